/*
 * Draws textured triangles through an SDL renderer into two off-screen targets, one being drawn
 * while the other keeps the frame last presented. Build makes the renderer and targets, Release
 * takes them down, and Reset runs one after the other, while the texture objects live on in live_
 * and get new SDL handles later. Handles given back wait in spares_ for a texture of the same
 * size. A render reset or a failed Reset sets lost_; until a Reset succeeds, clears and draws do
 * nothing and presents report DeviceLost. A frame runs from BeginScene through clears and draws to
 * Present, which swaps the roles of the targets.
 */
#include "platform/HardwareRenderDevice.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/HardwareTexture.h"
#include "platform/Heap.h"
#include "platform/RenderSupport.h"
#include "platform/Window.h"

namespace {

// Direct3D 9 puts pixel centres on integer coordinates and SDL on halves; the
// layers store positions with half a pixel added. Taking it off again puts a
// quad on exactly the pixels its rectangle names, as the software device
// composites it, and samples texel centres at a scale of one.
constexpr float kPixelCentreShift = -0.5f;

// Exactly "1" counts as yes; an unset variable, "true" or "01" is a no.
bool SoftwareRendererAllowed() {
    const char* value = SDL_getenv("MORVALENE_ALLOW_SOFTWARE_RENDERER");
    return value && std::strcmp(value, "1") == 0;
}


// Direct3D's SRCALPHA / INVSRCALPHA blends the alpha channel with the same
// factors as the colour; SDL's own blend mode does not.
SDL_BlendMode LayerBlendMode() {
    // With source alpha 0.5 over a target alpha of 1, this leaves 0.5 * 0.5 + 1 * 0.5 = 0.75 in
    // the alpha channel; SDL_BLENDMODE_BLEND would leave 1.
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_SRC_ALPHA,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// SDL's GL renderer binds its textures as GL_TEXTURE_2D when sizes need not
// be powers of two; swizzling needs GL 3.3 or the extension.
void* SwizzleEntry(const SDL_RendererInfo& info) {
    // The name is tested first, so GL is asked about extensions only when the renderer has a GL
    // context. A null result sends NewHandle down its plain ARGB way.
    if (SDL_strcmp(info.name, "opengl") != 0 || !SDL_GL_ExtensionSupported("GL_ARB_texture_non_power_of_two") ||
        (!SDL_GL_ExtensionSupported("GL_ARB_texture_swizzle") && !SDL_GL_ExtensionSupported("GL_EXT_texture_swizzle"))) {
        return nullptr;
    }
    return SDL_GL_GetProcAddress("glTexParameteri");
}

}  // namespace

// Null on any failure. The device keeps a reference to the window, so the window must outlive it.
std::unique_ptr<HardwareRenderDevice> HardwareRenderDevice::Create(Window& window, const PresentParameters& params) {
    if (!window.NativeHandle() || !render_support::ValidSize(params.backBufferWidth, params.backBufferHeight)) {
        return nullptr;
    }
    if (Window::SoftwareRenderingAsked() && !SoftwareRendererAllowed()) {
        return nullptr;
    }
    std::unique_ptr<HardwareRenderDevice> device(new (std::nothrow) HardwareRenderDevice(window));
    // The constructor touches no SDL state, so everything that can fail there happens in Build,
    // and a device that fails it is destroyed here.
    if (!device || !device->Build(params)) {
        return nullptr;
    }
    return device;
}

HardwareRenderDevice::HardwareRenderDevice(Window& window) : window_(window) {}

// Textures may outlive the device. Release takes their SDL handles while the renderer still
// stands, then Detach tells each texture that its device is going.
HardwareRenderDevice::~HardwareRenderDevice() {
    Release();
    for (HardwareTexture* texture : live_) {
        texture->Detach();
    }
    live_.clear();
}

// Expects no renderer or targets to be held, as after construction or Release, because it
// overwrites the pointers. Each failure after the renderer is made goes through Release, so no
// half-built state stays behind.
bool HardwareRenderDevice::Build(const PresentParameters& params) {
    const bool allowSoftware = SoftwareRendererAllowed();
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
    if (!allowSoftware) {
        flags |= SDL_RENDERER_ACCELERATED;
    }
    if (params.vsync) {
        flags |= SDL_RENDERER_PRESENTVSYNC;
    }
    Window::KeepGlLoaded();  // without GL the renderers do without
    renderer_ = SDL_CreateRenderer(static_cast<SDL_Window*>(window_.NativeHandle()), -1, flags);
    if (!renderer_) {
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || (!allowSoftware && !(info.flags & SDL_RENDERER_ACCELERATED)) ||
        !(info.flags & SDL_RENDERER_TARGETTEXTURE)) {
        Release();
        return false;
    }
    texParameteri_ = reinterpret_cast<TexParameteri>(SwizzleEntry(info));
    maxTextureWidth_ = info.max_texture_width;
    maxTextureHeight_ = info.max_texture_height;
    // A limit of 0 means the driver names none. With a limit of 4096, a back buffer 5120 wide is
    // refused.
    if ((maxTextureWidth_ > 0 && params.backBufferWidth > maxTextureWidth_) ||
        (maxTextureHeight_ > 0 && params.backBufferHeight > maxTextureHeight_)) {
        Release();
        return false;
    }
    for (SDL_Texture*& target : targets_) {
        target = render_support::CreateFrameTexture(renderer_, SDL_TEXTUREACCESS_TARGET, params.backBufferWidth,
                                                    params.backBufferHeight);
        if (!target || SDL_SetRenderTarget(renderer_, target) != 0) {
            Release();
            return false;
        }
        // A new target's contents are undefined, and the second one can be shown or read back
        // before anything is drawn to it, so both start as transparent black.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
    }
    // Renderers without custom blending (SDL's software one) get SDL's blend.
    const SDL_BlendMode custom = LayerBlendMode();
    // The first target serves as a trial: setting the mode fails when the renderer cannot do it.
    // The next line takes the trial mode off again, so the frame is copied without blending.
    blendMode_ = SDL_SetTextureBlendMode(targets_[0], custom) == 0 ? custom : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(targets_[0], SDL_BLENDMODE_NONE);
    drawTarget_ = 0;
    SDL_SetRenderTarget(renderer_, targets_[drawTarget_]);
    params_ = params;
    return true;
}

// Textures go before the renderer, since destroying an SDL renderer frees its textures too and
// would leave these handles dangling. live_ keeps its entries for the next renderer. A second call
// finds nothing left to free.
void HardwareRenderDevice::Release() {
    for (HardwareTexture* texture : live_) {
        if (SDL_Texture* handle = texture->ReleaseHandle()) {
            SDL_DestroyTexture(handle);
        }
    }
    for (const Spare& spare : spares_) {
        SDL_DestroyTexture(spare.handle);
    }
    spares_.clear();
    for (SDL_Texture*& target : targets_) {
        if (target) {
            SDL_DestroyTexture(target);
            target = nullptr;
        }
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
}

void HardwareRenderDevice::NoteReset() {
    if (window_.ConsumeRenderReset()) {
        // Set here and not cleared when a later call finds no new reset; a successful Reset clears
        // it.
        lost_ = true;
    }
}

// live_ holds plain pointers, so a texture must be taken out before it is destroyed, or Release
// and NextFrame would follow a dead one.
void HardwareRenderDevice::Unregister(HardwareTexture* texture) { std::erase(live_, texture); }

// Takes over the handle; null is ignored. Spares stand in the order they were freed, so when the
// list is full the front one is the oldest and is destroyed to make room.
void HardwareRenderDevice::RecycleHandle(SDL_Texture* handle, int width, int height) {
    if (!handle) {
        return;
    }
    if (spares_.size() == kMaxSpares) {
        SDL_DestroyTexture(spares_.front().handle);
        spares_.erase(spares_.begin());
    }
    spares_.push_back({handle, width, height, frame_});
}

// Both kinds of present call this, so ages count unchanged frames too. A spare is dropped at the
// first sweep that finds it at least kIdleFrames old, which can be some frames after it reaches
// that age.
void HardwareRenderDevice::NextFrame() {
    ++frame_;
    if (frame_ % kSweepFrames != 0) {
        return;
    }
    // Spares no picture took and pictures never drawn for a while cost the
    // driver and the memory for nothing.
    std::erase_if(spares_, [this](const Spare& spare) {
        if (frame_ - spare.freedAtFrame < kIdleFrames) return false;
        SDL_DestroyTexture(spare.handle);
        return true;
    });
    for (HardwareTexture* texture : live_) {
        texture->ForgetIfUndrawn(frame_, kIdleFrames);
    }
    // The count starts again from zero, so the heap is not asked at each sweep but after another
    // kGiveBackBytes have been freed.
    if (freedBytes_ >= kGiveBackBytes) {
        Heap::GiveBackFreed();
        freedBytes_ = 0;
    }
}

// Looks for a spare of exactly this size, the latest freed first, before making a new handle. A
// reused handle still holds its former picture until new texels are uploaded.
SDL_Texture* HardwareRenderDevice::AcquireHandle(int width, int height) {
    if (!renderer_) {
        return nullptr;
    }
    for (auto spare = spares_.rbegin(); spare != spares_.rend(); ++spare) {
        if (spare->width == width && spare->height == height) {
            SDL_Texture* handle = spare->handle;
            // A reverse iterator's base is one place past its element, so the next one's base is
            // the spare just found: with three spares, the first step gives index 2.
            spares_.erase(std::next(spare).base());
            return handle;
        }
    }
    return NewHandle(width, height);
}

SDL_Texture* HardwareRenderDevice::NewHandle(int width, int height) {
    if (texParameteri_) {
        // The texels' bytes (B, G, R, A) land in GL's R, G, B, A as they are.
        SDL_Texture* handle =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
        // The swizzle applies to whichever texture is bound, so binding comes first. When it
        // fails, the handle is dropped and the ARGB way below is taken.
        if (handle && SDL_GL_BindTexture(handle, nullptr, nullptr) == 0) {
            // An opaque red texel has the bytes 00 00 FF FF, which GL stores as blue and alpha.
            // Reading red from blue and blue from red gives red again, with no conversion of the
            // texels.
            texParameteri_(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_BLUE);
            texParameteri_(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
            SDL_GL_UnbindTexture(handle);
            SDL_SetTextureBlendMode(handle, static_cast<SDL_BlendMode>(blendMode_));
            SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
            return handle;
        }
        if (handle) {
            SDL_DestroyTexture(handle);
        }
    }
    SDL_Texture* handle =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (handle) {
        SDL_SetTextureBlendMode(handle, static_cast<SDL_BlendMode>(blendMode_));
        SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    }
    return handle;
}

// Does what can fail before a texture object is made. True with a null handle is a valid result:
// the texture is then made without its SDL side.
bool HardwareRenderDevice::Prepare(int width, int height, bool now, SDL_Texture*& handle) {
    handle = nullptr;
    if (!render_support::ValidSize(width, height) || (maxTextureWidth_ > 0 && width > maxTextureWidth_) ||
        (maxTextureHeight_ > 0 && height > maxTextureHeight_)) {
        return false;
    }
    try {
        // With room set aside, the push_back in Admit cannot throw after the texture has been
        // given its handle.
        live_.reserve(live_.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // While lost the SDL side comes with the reset.
    if (renderer_ && now) {
        handle = AcquireHandle(width, height);
        // A missing handle is a failure only while the device is sound; when lost, the texture is
        // accepted without one.
        return handle || lost_;
    }
    return true;
}

std::unique_ptr<Texture> HardwareRenderDevice::Admit(std::unique_ptr<HardwareTexture> texture, SDL_Texture* handle) {
    texture->SetHandle(handle);
    live_.push_back(texture.get());
    return texture;
}

std::unique_ptr<Texture> HardwareRenderDevice::CreateTexture(int width, int height) {
    SDL_Texture* handle = nullptr;
    if (!Prepare(width, height, true, handle)) {
        return nullptr;
    }
    try {
        return Admit(std::make_unique<HardwareTexture>(this, width, height), handle);
    } catch (const std::bad_alloc&) {
        // Only the allocation can throw here, before Admit has the handle, so the handle is still
        // ours and goes to the spares. A null one is ignored.
        RecycleHandle(handle, width, height);
        return nullptr;
    }
}

std::unique_ptr<Texture> HardwareRenderDevice::CreateTexture(Image& image, TextureSource source) {
    // A picture that can be read again gets its SDL side when first drawn.
    SDL_Texture* handle = nullptr;
    // Passing !source as now makes the handle at once for a picture without a source, so a failure
    // shows here. The test must come before source is moved from below.
    if (!render_support::ValidImage(image) || !Prepare(image.width, image.height, !source, handle)) {
        return nullptr;
    }
    std::unique_ptr<Texture> texture;
    try {
        // Allocated before the texels move: a failure leaves them in the image.
        texture = Admit(std::make_unique<HardwareTexture>(this, image.width, image.height, std::move(image.texels),
                                                          std::move(source), frame_),
                        handle);
    } catch (const std::bad_alloc&) {
        RecycleHandle(handle, image.width, image.height);
        return nullptr;
    }
    texture->UnlockTexels();
    return texture;
}

// Selects the target but does not clear it: it still holds what was drawn there before the last
// swap, so a scene must clear or cover what it does not want to keep.
void HardwareRenderDevice::BeginScene() {
    if (renderer_) {
        SDL_SetRenderTarget(renderer_, targets_[drawTarget_]);
    }
}

void HardwareRenderDevice::Clear(uint32_t argb) {
    if (!renderer_ || lost_) {
        return;
    }
    // Each cast keeps the low byte: 0x80FF2010 gives red FF, green 20, blue 10 and alpha 80.
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                           static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24));
    SDL_RenderClear(renderer_);
}

void HardwareRenderDevice::ClearRect(int left, int top, int right, int bottom, uint32_t argb) {
    if (!renderer_ || lost_ ||
        !render_support::ClipRect(left, top, right, bottom, params_.backBufferWidth, params_.backBufferHeight)) {
        return;
    }
    // Without blending the colour and its alpha replace what is there, so a fill with alpha 0
    // really makes the area transparent.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                           static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24));
    // Right and bottom are exclusive: left 10 and right 30 fill the 20 columns 10 to 29.
    const SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_RenderFillRect(renderer_, &rect);
}

void HardwareRenderDevice::DrawTriangles(const Texture& texture, const ScreenVertex* vertices, int vertexCount) {
    if (!renderer_ || lost_ || !vertices || vertexCount < 3) {
        return;
    }
    const auto* hardware = dynamic_cast<const HardwareTexture*>(&texture);
    // An SDL texture belongs to the renderer that made it, so one from another device cannot be
    // drawn here.
    if (!hardware || hardware->Device() != this) {
        return;
    }
    SDL_Texture* handle = hardware->DrawHandle();
    if (!handle) {
        return;
    }
    // Vertices short of a whole triangle are dropped: 8 become 6. The buffer is a member, so its
    // memory is reused from call to call.
    const int count = vertexCount - vertexCount % 3;
    vertices_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const ScreenVertex& from = vertices[i];
        SDL_Vertex& to = vertices_[static_cast<size_t>(i)];
        // A stored position of 100.5 becomes 100.0, the left edge of pixel 100 in SDL's
        // coordinates.
        to.position.x = from.x + kPixelCentreShift;
        to.position.y = from.y + kPixelCentreShift;
        to.color.r = static_cast<Uint8>(from.colour >> 16);
        to.color.g = static_cast<Uint8>(from.colour >> 8);
        to.color.b = static_cast<Uint8>(from.colour);
        to.color.a = static_cast<Uint8>(from.colour >> 24);
        to.tex_coord.x = from.u;
        to.tex_coord.y = from.v;
    }
    SDL_RenderGeometry(renderer_, handle, vertices_.data(), count, nullptr, 0);
    ++stats_.drawCalls;
}

// Notes the window size the frame is shown at, which PresentUnchanged compares with later. Both
// callers select the draw target again afterwards.
void HardwareRenderDevice::Show(SDL_Texture* target) {
    SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(window_.NativeHandle()), &shownWidth_, &shownHeight_);
    render_support::ShowFrame(renderer_, target);
    ++stats_.presents;
    stats_.rowsPresented += params_.backBufferHeight;
}

// The dirty rows are ignored, since the whole frame is copied each time.
DeviceResult HardwareRenderDevice::Present(const DirtyRows&) {
    NextFrame();
    NoteReset();
    if (lost_ || !renderer_) {
        return DeviceResult::DeviceLost;
    }
    window_.ConsumeExposure();  // the whole window is drawn anew
    Show(targets_[drawTarget_]);
    // Flips 0 to 1 and back, after the frame is shown. From here drawTarget_ ^ 1 is the frame last
    // presented, which PresentUnchanged and ReadBackBuffer rely on.
    drawTarget_ ^= 1;
    SDL_SetRenderTarget(renderer_, targets_[drawTarget_]);
    return DeviceResult::Ok;
}

DeviceResult HardwareRenderDevice::PresentUnchanged() {
    NextFrame();
    NoteReset();
    if (lost_ || !renderer_) {
        return DeviceResult::DeviceLost;
    }
    // The window's own buffer holds nothing to rely on once shown (GL leaves
    // it undefined after a swap): when the window needs its picture again it
    // is copied whole from the target last shown, which the other keeps.
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(window_.NativeHandle()), &width, &height);
    // A window grown from 800x600 to 1024x768 is drawn again even without an exposure. When
    // neither applies, nothing is swapped, so the call does not wait for vsync.
    if (window_.ConsumeExposure() || width != shownWidth_ || height != shownHeight_) {
        Show(targets_[drawTarget_ ^ 1]);
        SDL_SetRenderTarget(renderer_, targets_[drawTarget_]);
    }
    return DeviceResult::Ok;
}

// Answers DeviceNotReset rather than DeviceLost, so a caller may try Reset straight away.
DeviceResult HardwareRenderDevice::TestCooperativeLevel() {
    NoteReset();
    return lost_ || !renderer_ ? DeviceResult::DeviceNotReset : DeviceResult::Ok;
}

bool HardwareRenderDevice::Reset(const PresentParameters& params) {
    // A bad size is refused before anything is released, so the present renderer and its targets
    // stay in use.
    if (!render_support::ValidSize(params.backBufferWidth, params.backBufferHeight)) {
        return false;
    }
    // The renderer is made anew: after a device reset nothing of the old one
    // can be trusted.
    Release();
    if (!Build(params)) {
        // Build has left no renderer behind, but the textures are still registered, so Reset can
        // be tried again later.
        lost_ = true;
        return false;
    }
    // Each texture gets its SDL side again when next drawn.
    lost_ = false;
    return true;
}

bool HardwareRenderDevice::ReadBackBuffer(Image& out) {
    out = Image{};
    if (!renderer_) {
        return false;
    }
    const int width = params_.backBufferWidth;
    const int height = params_.backBufferHeight;
    try {
        out.texels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Reads the frame last presented, not the one being drawn.
    SDL_SetRenderTarget(renderer_, targets_[drawTarget_ ^ 1]);
    const bool ok =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.texels.data(), width * 4) == 0;
    // Restored before the result is looked at, so later draws reach the right target even when
    // reading failed.
    SDL_SetRenderTarget(renderer_, targets_[drawTarget_]);
    if (!ok) {
        out = Image{};
        return false;
    }
    out.width = width;
    out.height = height;
    return true;
}
