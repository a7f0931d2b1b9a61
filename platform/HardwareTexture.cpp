#include "platform/HardwareTexture.h"

#include <SDL.h>

#include "platform/HardwareRenderDevice.h"

HardwareTexture::HardwareTexture(HardwareRenderDevice* device, int width, int height)
    : Texture(width, height), device_(device) {}

HardwareTexture::~HardwareTexture() {
    if (device_) {
        device_->Unregister(this);
    }
    DestroyHandle();
}

bool HardwareTexture::CreateHandle(SDL_Renderer* renderer, int blendMode) {
    DestroyHandle();
    handle_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!handle_) {
        return false;
    }
    SDL_SetTextureBlendMode(handle_, static_cast<SDL_BlendMode>(blendMode));
    SDL_SetTextureScaleMode(handle_, SDL_ScaleModeLinear);
    pending_ = true;
    return true;
}

void HardwareTexture::DestroyHandle() {
    if (handle_) {
        SDL_DestroyTexture(handle_);
        handle_ = nullptr;
    }
}

void HardwareTexture::Detach() {
    DestroyHandle();
    device_ = nullptr;
}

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
