#pragma once

#include <cstdint>
#include <vector>

#include "platform/Texture.h"

struct SDL_Texture;
class HardwareRenderDevice;

// A texture of the hardware device: the texels plus their copy in an SDL
// texture. The device keeps a registry of live textures so that it can
// re-create their SDL side after a reset.
class HardwareTexture final : public Texture {
public:
    HardwareTexture(HardwareRenderDevice* device, int width, int height);
    // Takes the texels (width x height of them) as its own.
    HardwareTexture(HardwareRenderDevice* device, int width, int height, std::vector<uint32_t>&& texels);
    ~HardwareTexture() override;

    SDL_Texture* Handle() const { return handle_; }
    // The handle to draw with: texels not sent since it was made go now.
    SDL_Texture* DrawHandle() const;
    const HardwareRenderDevice* Device() const { return device_; }
    // Takes an SDL texture of its size. Its texels are sent at the next
    // upload or, at the latest, when it is first drawn: a new texture is
    // mostly filled at once, and sending its zeros first would double that.
    void SetHandle(SDL_Texture* handle);
    // Gives up the SDL texture, null when there is none.
    SDL_Texture* ReleaseHandle();
    // The device is going away and has taken the SDL side: forget it.
    void Detach() { device_ = nullptr; }

protected:
    void Upload() override;

private:
    HardwareRenderDevice* device_;
    SDL_Texture* handle_ = nullptr;
    mutable bool pending_ = false;
};
