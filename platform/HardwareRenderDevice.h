#pragma once

#include <memory>
#include <vector>

#include "platform/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
class HardwareTexture;
class Window;

// The accelerated device: an SDL_Renderer drawing into a target texture of
// the back-buffer size, copied scaled to the window on present. Two targets
// take turns, so the one last shown can still be read back.
class HardwareRenderDevice final : public RenderDevice {
public:
    // Null when no accelerated renderer can be made (or SDL_RENDER_DRIVER is
    // "software"). MORVALENE_ALLOW_SOFTWARE_RENDERER=1 lets SDL's software
    // renderer stand in, for tests on machines without one.
    static std::unique_ptr<HardwareRenderDevice> Create(Window& window, const PresentParameters& params);
    ~HardwareRenderDevice() override;

    Kind GetKind() const override { return Kind::Hardware; }
    std::unique_ptr<Texture> CreateTexture(int width, int height) override;
    std::unique_ptr<Texture> CreateTexture(Image& image, TextureSource source) override;
    using RenderDevice::CreateTexture;
    void BeginScene() override;
    void EndScene() override {}
    void Clear(uint32_t argb) override;
    void ClearRect(int left, int top, int right, int bottom, uint32_t argb) override;
    void DrawTriangles(const Texture& texture, const ScreenVertex* vertices, int vertexCount) override;
    bool LockBackBuffer(BackBufferLock& lock) override { return false; }
    void UnlockBackBuffer() override {}
    using RenderDevice::Present;
    DeviceResult Present(const DirtyRows& dirty) override;
    // For a frame that was not drawn because it would look as the last one
    // shown: nothing is drawn or shown, except that a window that lost its
    // picture (exposed, resized) is given the last frame again. DeviceLost
    // as Present says it.
    DeviceResult PresentUnchanged();
    DeviceResult TestCooperativeLevel() override;
    bool Reset(const PresentParameters& params) override;
    int BackBufferWidth() const override { return params_.backBufferWidth; }
    int BackBufferHeight() const override { return params_.backBufferHeight; }
    bool ReadBackBuffer(Image& out) override;

    // Called by a texture's destructor.
    void Unregister(HardwareTexture* texture);
    // Keeps a texture's SDL side for the next texture of its size.
    void RecycleHandle(SDL_Texture* handle, int width, int height);
    // An SDL texture of the size for a texture, a spare if there is one.
    SDL_Texture* AcquireHandle(int width, int height);
    // A texture let this many bytes of texels go.
    void NoteFreed(size_t bytes) { freedBytes_ += bytes; }

private:
    // An SDL texture kept for reuse: scenes load pictures of the sizes the
    // last one freed.
    struct Spare {
        SDL_Texture* handle;
        int width;
        int height;
        long freedAtFrame;
    };
    static constexpr size_t kMaxSpares = 8;
    // A spare not taken, or a picture not drawn, within this many frames
    // (5 s at 60 a second) is let go; looked at every kSweepFrames frames.
    static constexpr long kIdleFrames = 300;
    static constexpr long kSweepFrames = 60;
    // Texels let go since the last sweep worth giving back to the system.
    static constexpr size_t kGiveBackBytes = size_t{1} << 20;
    using TexParameteri = void (*)(unsigned, unsigned, int);

    explicit HardwareRenderDevice(Window& window);
    bool Build(const PresentParameters& params);
    void Release();
    void NoteReset();
    // Copies the target to the window and shows it; notes the window's size.
    void Show(SDL_Texture* target);
    // Room in the registry and the SDL side for a texture of the size.
    // With now, the SDL side too.
    bool Prepare(int width, int height, bool now, SDL_Texture*& handle);
    // Counts a frame; now and then lets idle spares and pictures go.
    void NextFrame();
    std::unique_ptr<Texture> Admit(std::unique_ptr<HardwareTexture> texture, SDL_Texture* handle);
    SDL_Texture* NewHandle(int width, int height);

    Window& window_;
    PresentParameters params_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* targets_[2] = {nullptr, nullptr};
    int drawTarget_ = 0;  // the other one holds the frame last shown
    int blendMode_ = 0;
    int maxTextureWidth_ = 0;
    int maxTextureHeight_ = 0;
    bool lost_ = false;
    long frame_ = 0;
    size_t freedBytes_ = 0;
    int shownWidth_ = 0;  // the window's size in pixels at the last present
    int shownHeight_ = 0;
    // Set on GL renderers that swizzle: textures take the texels in GL's own
    // byte order, red and blue swapped back when sampled, which spares the
    // driver a conversion pass on every upload.
    TexParameteri texParameteri_ = nullptr;
    std::vector<HardwareTexture*> live_;
    std::vector<Spare> spares_;  // oldest first
    std::vector<SDL_Vertex> vertices_;
};
