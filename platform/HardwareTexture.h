#pragma once

#include <cstdint>
#include <vector>

#include "platform/Texture.h"

struct SDL_Texture;
class HardwareRenderDevice;

// A texture of the hardware device: its texels in an SDL texture, and in
// memory too unless the picture can be read again (then only its alpha stays
// once sent). A picture gets its SDL texture when it is first drawn, so the
// driver holds no picture that was never shown; one not drawn for a while
// after it was made lets its texels go until then. The device keeps a
// registry of live textures so that it can re-create their SDL side after a
// reset.
class HardwareTexture final : public Texture {
public:
    HardwareTexture(HardwareRenderDevice* device, int width, int height);
    // Takes the texels (width x height of them) as its own; with a source
    // they go once the SDL texture has them.
    HardwareTexture(HardwareRenderDevice* device, int width, int height, std::vector<uint32_t>&& texels,
                    TextureSource source, long madeAtFrame);
    ~HardwareTexture() override;

    // The handle to draw with: made now if there is none, and texels not
    // sent since go now. Null when the SDL texture cannot be made.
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
    // A picture made at least `frames` frames before `frame` and never drawn
    // since lets its texels go (it reads them again when drawn).
    void ForgetIfUndrawn(long frame, long frames);

protected:
    void Upload() override;

private:
    // Sends the texels to the SDL texture; true when it took them.
    bool Send() const;
    // Lets the texels go where they can be read again, telling the device.
    void Forget();

    HardwareRenderDevice* device_;
    mutable SDL_Texture* handle_ = nullptr;
    mutable bool pending_ = false;
    mutable bool drawn_ = false;
    long madeAtFrame_ = 0;
};
