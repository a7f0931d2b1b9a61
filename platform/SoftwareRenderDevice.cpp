/*
 * Keeps a frame as 32-bit ARGB rows in memory and copies the changed ones to the window's surface.
 * Layers write into back_, and Present takes the rows marked dirty, stores them in presented_ and
 * sends them on, as they are or through a column and row map when the sizes differ. A window reset
 * or a missing surface sets lost_, and Present and TestCooperativeLevel then report failure until
 * Reset succeeds. showWhole_ overrides the dirty rows whenever the surface may not hold the
 * previous frame.
 */
#include "platform/SoftwareRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/RenderSupport.h"
#include "platform/SoftwareTexture.h"
#include "platform/Window.h"

namespace {

// Surface formats that lay a pixel out as the back buffer does (the alpha
// byte of the second is ignored), so rows are copied as they are.
bool SameLayout(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

constexpr uint32_t kBlack = 0xFF000000u;

}  // namespace

// The constructor only stores the window, and Build does the work that can fail. The device keeps
// a reference, so the window must outlive it.
std::unique_ptr<SoftwareRenderDevice> SoftwareRenderDevice::Create(Window& window, const PresentParameters& params) {
    if (!window.NativeHandle() || !render_support::ValidSize(params.backBufferWidth, params.backBufferHeight)) {
        return nullptr;
    }
    std::unique_ptr<SoftwareRenderDevice> device(new (std::nothrow) SoftwareRenderDevice(window));
    if (!device || !device->Build(params)) {
        return nullptr;
    }
    return device;
}

SoftwareRenderDevice::SoftwareRenderDevice(Window& window) : window_(window) {}

SoftwareRenderDevice::~SoftwareRenderDevice() { Release(); }

bool SoftwareRenderDevice::Build(const PresentParameters& params) {
    const size_t texels = static_cast<size_t>(params.backBufferWidth) * static_cast<size_t>(params.backBufferHeight);
    try {
        back_.assign(texels, 0u);
        presented_.assign(texels, 0u);
        // At least one unchanged row separates two bands, so a frame of 480 rows has at most 240
        // of them. With this room reserved, Present never has to grow bands_.
        bands_.reserve(static_cast<size_t>(params.backBufferHeight));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A hardware attempt before may have left the window made for GL.
    if (!window_.RecreateWithoutGl() || !SDL_GetWindowSurface(static_cast<SDL_Window*>(window_.NativeHandle()))) {
        return false;
    }
    params_ = params;
    // The window shows nothing of the new buffers yet, so the next Present sends every row. The
    // maps are emptied because they depend on the back buffer's size too, while StretchRows
    // compares them with the surface's size alone and would keep the old ones.
    showWhole_ = true;
    columnOf_.clear();
    rowOf_.clear();
    return true;
}

void SoftwareRenderDevice::Release() {
    // The window owns its surface.
    lastSurface_ = nullptr;
}

std::unique_ptr<Texture> SoftwareRenderDevice::CreateTexture(int width, int height) {
    if (!render_support::ValidSize(width, height)) {
        return nullptr;
    }
    try {
        return std::make_unique<SoftwareTexture>(width, height);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<Texture> SoftwareRenderDevice::CreateTexture(Image& image, TextureSource) {
    if (!render_support::ValidImage(image)) {
        return nullptr;
    }
    try {
        // The texels are moved out of the caller's image, not copied. The source is ignored, so
        // the texture has nothing to read again and keeps its texels.
        return std::make_unique<SoftwareTexture>(image.width, image.height, std::move(image.texels));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void SoftwareRenderDevice::Clear(uint32_t argb) { std::fill(back_.begin(), back_.end(), argb); }

void SoftwareRenderDevice::ClearRect(int left, int top, int right, int bottom, uint32_t argb) {
    const int width = params_.backBufferWidth;
    if (back_.empty() || !render_support::ClipRect(left, top, right, bottom, width, params_.backBufferHeight)) {
        return;
    }
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = back_.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        std::fill(row + left, row + right, argb);
    }
}

// Hands out back_ itself, so the pointer is good only until Reset reassigns the buffer. The pitch
// is in bytes: a width of 640 gives 2560.
bool SoftwareRenderDevice::LockBackBuffer(BackBufferLock& lock) {
    if (back_.empty()) {
        return false;
    }
    lock.pitch = params_.backBufferWidth * 4;
    lock.bits = reinterpret_cast<uint8_t*>(back_.data());
    lock.width = params_.backBufferWidth;
    lock.height = params_.backBufferHeight;
    lock.widest = widest_;
    return true;
}

SDL_Surface* SoftwareRenderDevice::WindowSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(static_cast<SDL_Window*>(window_.NativeHandle()));
    if (!surface) {
        return nullptr;
    }
    // The size is compared as well as the pointer, since a new surface can be allocated where the
    // old one was.
    if (surface != lastSurface_ || surface->w != lastSurfaceWidth_ || surface->h != lastSurfaceHeight_) {
        showWhole_ = true;
        lastSurface_ = surface;
        lastSurfaceWidth_ = surface->w;
        lastSurfaceHeight_ = surface->h;
    }
    return surface;
}

void SoftwareRenderDevice::CopyRows(SDL_Surface* surface, int top, int bottom) {
    const int width = params_.backBufferWidth;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const uint32_t* from = back_.data() + static_cast<size_t>(top) * static_cast<size_t>(width);
    auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(top) * surface->pitch;
    if (SameLayout(surface->format->format)) {
        // The back buffer is packed, while a surface row may end in padding, so each side advances
        // by its own step.
        for (int y = top; y < bottom; ++y, from += width, to += surface->pitch) {
            std::memcpy(to, from, rowBytes);
        }
        return;
    }
    SDL_ConvertPixels(width, bottom - top, SDL_PIXELFORMAT_ARGB8888, from, static_cast<int>(rowBytes),
                      surface->format->format, to, surface->pitch);
}

// A negative sourceRow lies outside the frame and is painted black. With a matching layout the
// pixels go straight into the surface; otherwise they are gathered as ARGB in scanline_, which
// StretchRows has sized to the surface's width, and converted from there.
void SoftwareRenderDevice::WriteRow(SDL_Surface* surface, int sourceRow, int surfaceRow) {
    auto* to = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(surfaceRow) * surface->pitch;
    const bool direct = SameLayout(surface->format->format);
    uint32_t* out = direct ? reinterpret_cast<uint32_t*>(to) : scanline_.data();
    if (sourceRow < 0) {
        std::fill(out, out + surface->w, kBlack);
    } else {
        const uint32_t* from =
            back_.data() + static_cast<size_t>(sourceRow) * static_cast<size_t>(params_.backBufferWidth);
        for (int x = 0; x < surface->w; ++x) {
            const int column = columnOf_[static_cast<size_t>(x)];
            out[x] = column < 0 ? kBlack : from[column];
        }
    }
    if (!direct) {
        SDL_ConvertPixels(surface->w, 1, SDL_PIXELFORMAT_ARGB8888, out, surface->w * 4, surface->format->format, to,
                          surface->pitch);
    }
}

void SoftwareRenderDevice::StretchRows(SDL_Surface* surface, const DirtyRows& dirty) {
    const int width = params_.backBufferWidth;
    const int height = params_.backBufferHeight;
    if (columnOf_.size() != static_cast<size_t>(surface->w) || rowOf_.size() != static_cast<size_t>(surface->h)) {
        columnOf_.resize(static_cast<size_t>(surface->w));
        rowOf_.resize(static_cast<size_t>(surface->h));
        scanline_.resize(static_cast<size_t>(surface->w));
        // The frame keeps its shape in the surface; each surface pixel takes
        // the back-buffer pixel under its centre, or black (-1) off the frame.
        const render_support::FrameRect fit = render_support::FitFrame(width, height, surface->w, surface->h);
        for (int x = 0; x < surface->w; ++x) {
            const int64_t inFrame = x - fit.x;
            // Twice the position plus one is the pixel's centre in half pixels, which keeps the
            // division in integers. With 640 columns fitted to 1280 at x 0, surface column 3 gives
            // 7 * 640 / 2560 = 1 and column 1279 gives 639, the last one. A zero fit.width is
            // never divided by, because the range test fails first.
            columnOf_[static_cast<size_t>(x)] =
                inFrame < 0 || inFrame >= fit.width
                    ? -1
                    : static_cast<int>((2 * inFrame + 1) * width / (2 * static_cast<int64_t>(fit.width)));
        }
        for (int y = 0; y < surface->h; ++y) {
            const int64_t inFrame = y - fit.y;
            rowOf_[static_cast<size_t>(y)] =
                inFrame < 0 || inFrame >= fit.height
                    ? -1
                    : static_cast<int>((2 * inFrame + 1) * height / (2 * static_cast<int64_t>(fit.height)));
        }
    }
    rects_.clear();
    for (int y = 0; y < surface->h; ++y) {
        const int source = rowOf_[static_cast<size_t>(y)];
        // dirty.rows is read only when showWhole_ is false, which Present allows only for a
        // non-null list of the back buffer's height. The black rows stay the same from frame to
        // frame, so they are drawn only with the whole.
        if (!showWhole_ && (source < 0 || dirty.rows[source] == 0)) {
            continue;
        }
        WriteRow(surface, source, y);
        if (!rects_.empty() && rects_.back().y + rects_.back().h == y) {
            ++rects_.back().h;
        } else {
            rects_.push_back(SDL_Rect{0, y, surface->w, 1});
        }
    }
}

DeviceResult SoftwareRenderDevice::Present(const DirtyRows& dirty) {
    if (window_.ConsumeRenderReset()) {
        lost_ = true;
    }
    if (lost_ || back_.empty()) {
        return DeviceResult::DeviceLost;
    }
    SDL_Surface* surface = WindowSurface();
    if (!surface) {
        lost_ = true;
        return DeviceResult::DeviceLost;
    }
    const int width = params_.backBufferWidth;
    const int height = params_.backBufferHeight;
    // Without exactly one flag for each back-buffer row nothing tells what changed, so the whole
    // frame goes. ConsumeExposure stands first so that the other conditions cannot keep it from
    // being called.
    if (window_.ConsumeExposure() || !dirty.rows || dirty.count != height) {
        showWhole_ = true;
    }
    const bool scaled = surface->w != width || surface->h != height;
    // Bands of consecutive changed rows, full width.
    bands_.clear();
    // With rows 3, 4, 5 and 9 dirty this makes the bands (y 3, h 3) and (y 9, h 1); with
    // showWhole_ it makes one band of the full height.
    for (int y = 0; y < height;) {
        if (!showWhole_ && dirty.rows[y] == 0) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < height && (showWhole_ || dirty.rows[y] != 0)) {
            ++y;
        }
        bands_.push_back(SDL_Rect{0, top, width, y - top});
    }
    if (bands_.empty()) {
        return DeviceResult::Ok;  // the window still shows this frame
    }
    const bool mustLock = SDL_MUSTLOCK(surface);
    if (mustLock && SDL_LockSurface(surface) != 0) {
        return DeviceResult::Ok;
    }
    for (const SDL_Rect& band : bands_) {
        const size_t first = static_cast<size_t>(band.y) * static_cast<size_t>(width);
        const size_t count = static_cast<size_t>(band.h) * static_cast<size_t>(width);
        // presented_ takes the rows whether or not the frame is scaled, so ReadBackBuffer returns
        // the frame at its own size and without what was drawn since.
        std::copy_n(back_.begin() + static_cast<ptrdiff_t>(first), count,
                    presented_.begin() + static_cast<ptrdiff_t>(first));
        if (!scaled) {
            CopyRows(surface, band.y, band.y + band.h);
        }
        stats_.rowsPresented += band.h;
    }
    if (scaled) {
        StretchRows(surface, dirty);
    }
    if (mustLock) {
        SDL_UnlockSurface(surface);
    }
    const std::vector<SDL_Rect>& shown = scaled ? rects_ : bands_;
    // A shrunken frame can skip every changed row: 480 rows fitted to 240 take rows 1, 3, 5 and so
    // on, so a change in row 0 alone leaves rects_ empty.
    if (!shown.empty()) {
        SDL_UpdateWindowSurfaceRects(static_cast<SDL_Window*>(window_.NativeHandle()), shown.data(),
                                     static_cast<int>(shown.size()));
    }
    showWhole_ = false;
    ++stats_.presents;
    return DeviceResult::Ok;
}

DeviceResult SoftwareRenderDevice::TestCooperativeLevel() {
    if (window_.ConsumeRenderReset()) {
        lost_ = true;
    }
    return lost_ || back_.empty() ? DeviceResult::DeviceNotReset : DeviceResult::Ok;
}

// A bad size is refused before anything is touched, so the device goes on as it was. A failed
// Build leaves it lost, and a later Reset may try again.
bool SoftwareRenderDevice::Reset(const PresentParameters& params) {
    if (!render_support::ValidSize(params.backBufferWidth, params.backBufferHeight)) {
        return false;
    }
    Release();
    if (!Build(params)) {
        lost_ = true;
        return false;
    }
    lost_ = false;
    return true;
}

bool SoftwareRenderDevice::ReadBackBuffer(Image& out) {
    out = Image{};
    if (presented_.empty()) {
        return false;
    }
    try {
        out.texels = presented_;
    } catch (const std::bad_alloc&) {
        return false;
    }
    out.width = params_.backBufferWidth;
    out.height = params_.backBufferHeight;
    return true;
}
