#include "platform/HardwareTexture.h"

#include <SDL.h>

#include <utility>

#include "platform/HardwareRenderDevice.h"

HardwareTexture::HardwareTexture(HardwareRenderDevice* device, int width, int height)
    : Texture(width, height), device_(device) {}

HardwareTexture::HardwareTexture(HardwareRenderDevice* device, int width, int height,
                                 std::vector<uint32_t>&& texels)
    : Texture(width, height, std::move(texels)), device_(device) {}

HardwareTexture::~HardwareTexture() {
    if (device_) {
        device_->Unregister(this);
        device_->RecycleHandle(ReleaseHandle(), width_, height_);
    }
}

void HardwareTexture::SetHandle(SDL_Texture* handle) {
    handle_ = handle;
    pending_ = handle_ != nullptr;
}

SDL_Texture* HardwareTexture::ReleaseHandle() { return std::exchange(handle_, nullptr); }

void HardwareTexture::Upload() {
    if (handle_) {
        SDL_UpdateTexture(handle_, nullptr, texels_.data(), width_ * 4);
        pending_ = false;
    }
}

SDL_Texture* HardwareTexture::DrawHandle() const {
    if (pending_ && handle_) {
        SDL_UpdateTexture(handle_, nullptr, texels_.data(), width_ * 4);
        pending_ = false;
    }
    return handle_;
}
