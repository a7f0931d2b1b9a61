#include "platform/SoftwareRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <new>

#include "platform/RenderSupport.h"
#include "platform/SoftwareTexture.h"
#include "platform/Window.h"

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

SoftwareRenderDevice::~SoftwareRenderDevice() { Release(); }

bool SoftwareRenderDevice::Build(const PresentParameters& params) {
    const size_t texels = static_cast<size_t>(params.backBufferWidth) * static_cast<size_t>(params.backBufferHeight);
    try {
        back_.assign(texels, 0u);
        presented_.assign(texels, 0u);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Any renderer will do: it only shows one texture per frame.
    renderer_ = SDL_CreateRenderer(static_cast<SDL_Window*>(window_.NativeHandle()), -1,
                                   params.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!renderer_) {
        return false;
    }
    frame_ = render_support::CreateFrameTexture(renderer_, SDL_TEXTUREACCESS_STREAMING, params.backBufferWidth,
                                                params.backBufferHeight);
    if (!frame_) {
        Release();
        return false;
    }
    params_ = params;
    return true;
}

void SoftwareRenderDevice::Release() {
    if (frame_) {
        SDL_DestroyTexture(frame_);
        frame_ = nullptr;
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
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

bool SoftwareRenderDevice::LockBackBuffer(BackBufferLock& lock) {
    if (back_.empty()) {
        return false;
    }
    lock.pitch = params_.backBufferWidth * 4;
    lock.bits = reinterpret_cast<uint8_t*>(back_.data());
    lock.width = params_.backBufferWidth;
    lock.height = params_.backBufferHeight;
    return true;
}

DeviceResult SoftwareRenderDevice::Present() {
    if (window_.ConsumeRenderReset()) {
        lost_ = true;
    }
    if (lost_ || !renderer_) {
        return DeviceResult::DeviceLost;
    }
    std::copy(back_.begin(), back_.end(), presented_.begin());
    SDL_UpdateTexture(frame_, nullptr, back_.data(), params_.backBufferWidth * 4);
    render_support::ShowFrame(renderer_, frame_);
    return DeviceResult::Ok;
}

DeviceResult SoftwareRenderDevice::TestCooperativeLevel() {
    if (window_.ConsumeRenderReset()) {
        lost_ = true;
    }
    return lost_ || !renderer_ ? DeviceResult::DeviceNotReset : DeviceResult::Ok;
}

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
