/*
 * Moves a picture's texels from memory into its SDL texture, at the latest when drawn. pending_
 * marks a handle still owed its texels; only a successful Send clears it while the handle stays,
 * so a failed one is tried again at the next draw. Texels are let go only after a send or a long
 * undrawn spell.
 */
#include "platform/HardwareTexture.h"

#include <SDL.h>

#include <utility>

#include "platform/HardwareRenderDevice.h"

HardwareTexture::HardwareTexture(HardwareRenderDevice* device, int width, int height)
    : Texture(width, height), device_(device) {}

HardwareTexture::HardwareTexture(HardwareRenderDevice* device, int width, int height,
                                 std::vector<uint32_t>&& texels, TextureSource source, long madeAtFrame)
    : Texture(width, height, std::move(texels)), device_(device), madeAtFrame_(madeAtFrame) {
    SetSource(std::move(source));
}

HardwareTexture::~HardwareTexture() {
    // After Detach the device already has the handle, so nothing is handed back.
    if (device_) {
        device_->Unregister(this);
        device_->RecycleHandle(ReleaseHandle(), width_, height_);
    }
}

void HardwareTexture::SetHandle(SDL_Texture* handle) {
    handle_ = handle;
    pending_ = handle_ != nullptr;
}

SDL_Texture* HardwareTexture::ReleaseHandle() {
    pending_ = false;
    return std::exchange(handle_, nullptr);
}

bool HardwareTexture::Send() const {
    if (!handle_) {
        return false;
    }
    std::vector<uint32_t> scratch;
    // The pitch is in bytes: 256 texels wide gives 1024.
    if (SDL_UpdateTexture(handle_, nullptr, TexelsToSend(scratch), width_ * 4) != 0) {
        return false;
    }
    pending_ = false;
    return true;
}

void HardwareTexture::Forget() {
    const size_t freed = LetTexelsGo();
    if (device_ && freed > 0) {
        device_->NoteFreed(freed);
    }
}

void HardwareTexture::Upload() {
    if (Send()) {
        Forget();
    }
}

SDL_Texture* HardwareTexture::DrawHandle() const {
    if (!handle_ && device_) {
        handle_ = device_->AcquireHandle(width_, height_);
        pending_ = handle_ != nullptr;
    }
    // Set even when no handle was made, so ForgetIfUndrawn keeps the texels for another try.
    drawn_ = true;
    if (pending_ && Send()) {
        // Sent once drawn: what the driver holds is all that is needed now.
        const_cast<HardwareTexture*>(this)->Forget();
    }
    return handle_;
}

void HardwareTexture::ForgetIfUndrawn(long frame, long frames) {
    // Made at frame 100 with frames 300, it qualifies from frame 400.
    if (!drawn_ && frame - madeAtFrame_ >= frames) {
        Forget();
    }
}
