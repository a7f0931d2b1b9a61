#pragma once

#include <memory>
#include <vector>

#include "platform/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;
class Window;

// The software device: a 32-bit ARGB back buffer in memory that the layers
// composite into, shown through a streaming texture. It never draws through
// SDL's own triangle rasteriser.
class SoftwareRenderDevice final : public RenderDevice {
public:
    static std::unique_ptr<SoftwareRenderDevice> Create(Window& window, const PresentParameters& params);
    ~SoftwareRenderDevice() override;

    Kind GetKind() const override { return Kind::Software; }
    std::unique_ptr<Texture> CreateTexture(int width, int height) override;
    void BeginScene() override {}
    void EndScene() override {}
    void Clear(uint32_t argb) override;
    void ClearRect(int left, int top, int right, int bottom, uint32_t argb) override;
    void DrawTriangles(const Texture& texture, const ScreenVertex* vertices, int vertexCount) override {}
    bool LockBackBuffer(BackBufferLock& lock) override;
    void UnlockBackBuffer() override {}
    DeviceResult Present() override;
    DeviceResult TestCooperativeLevel() override;
    bool Reset(const PresentParameters& params) override;
    int BackBufferWidth() const override { return params_.backBufferWidth; }
    int BackBufferHeight() const override { return params_.backBufferHeight; }
    bool ReadBackBuffer(Image& out) override;

private:
    explicit SoftwareRenderDevice(Window& window) : window_(window) {}
    bool Build(const PresentParameters& params);
    void Release();

    Window& window_;
    PresentParameters params_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;
    std::vector<uint32_t> back_;
    std::vector<uint32_t> presented_;
    bool lost_ = false;
};
