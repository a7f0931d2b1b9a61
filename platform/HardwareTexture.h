#pragma once

#include "platform/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;
class HardwareRenderDevice;

// A texture of the hardware device: the texels plus their copy in an SDL
// texture. The device keeps a registry of live textures so that it can
// re-create their SDL side after a reset.
class HardwareTexture final : public Texture {
public:
    HardwareTexture(HardwareRenderDevice* device, int width, int height);
    ~HardwareTexture() override;

    SDL_Texture* Handle() const { return handle_; }
    // The handle to draw with: texels not sent since it was made go now.
    SDL_Texture* DrawHandle() const;
    const HardwareRenderDevice* Device() const { return device_; }
    // Makes the SDL texture on the renderer. Its texels are sent at the next
    // upload or, at the latest, when it is first drawn: a new texture is
    // mostly filled at once, and sending its zeros first would double that.
    bool CreateHandle(SDL_Renderer* renderer, int blendMode);
    void DestroyHandle();
    // The device is going away: forget it and drop the SDL side.
    void Detach();

protected:
    void Upload() override;

private:
    HardwareRenderDevice* device_;
    SDL_Texture* handle_ = nullptr;
    mutable bool pending_ = false;
};
