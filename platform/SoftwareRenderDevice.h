#pragma once

#include <memory>
#include <vector>

#include "platform/RenderDevice.h"

struct SDL_Rect;
struct SDL_Surface;
class Window;

// The software device: a 32-bit ARGB back buffer in memory that the layers
// composite into, copied to the window's surface (kept in memory, no GL and no
// SDL renderer), only the rows that changed. It never draws through SDL's own
// triangle rasteriser.
class SoftwareRenderDevice final : public RenderDevice {
public:
    static std::unique_ptr<SoftwareRenderDevice> Create(Window& window, const PresentParameters& params);
    ~SoftwareRenderDevice() override;

    Kind GetKind() const override { return Kind::Software; }
    std::unique_ptr<Texture> CreateTexture(int width, int height) override;
    // The software device composites from the texels: it keeps them all.
    std::unique_ptr<Texture> CreateTexture(Image& image, TextureSource source) override;
    using RenderDevice::CreateTexture;
    void BeginScene() override {}
    void EndScene() override {}
    void Clear(uint32_t argb) override;
    void ClearRect(int left, int top, int right, int bottom, uint32_t argb) override;
    void DrawTriangles(const Texture& texture, const ScreenVertex* vertices, int vertexCount) override {}
    bool LockBackBuffer(BackBufferLock& lock) override;
    void UnlockBackBuffer() override {}
    using RenderDevice::Present;
    DeviceResult Present(const DirtyRows& dirty) override;
    DeviceResult TestCooperativeLevel() override;
    bool Reset(const PresentParameters& params) override;
    int BackBufferWidth() const override { return params_.backBufferWidth; }
    int BackBufferHeight() const override { return params_.backBufferHeight; }
    bool ReadBackBuffer(Image& out) override;
    // How wide the layers may composite into the back buffer (the processor's
    // widest at first); kept across resets.
    void LimitCompositor(CompositorWidth widest) { widest_ = widest; }

private:
    explicit SoftwareRenderDevice(Window& window);
    bool Build(const PresentParameters& params);
    void Release();
    // The window's surface, or null; a new or resized one is shown whole.
    SDL_Surface* WindowSurface();
    // Rows [top, bottom) of the back buffer to a surface of its size.
    void CopyRows(SDL_Surface* surface, int top, int bottom);
    // A surface of another size: the frame stretched over it, each surface
    // pixel taking the nearest back-buffer pixel; only the surface rows whose
    // back-buffer row changed are written, each band of them into rects_.
    void StretchRows(SDL_Surface* surface, const DirtyRows& dirty);
    // Scans a back-buffer row out to one surface row.
    void WriteRow(SDL_Surface* surface, int sourceRow, int surfaceRow);

    Window& window_;
    PresentParameters params_;
    std::vector<uint32_t> back_;
    std::vector<uint32_t> presented_;
    std::vector<SDL_Rect> bands_;  // changed back-buffer rows
    std::vector<SDL_Rect> rects_;  // the surface rows written
    // For a surface of another size: the back-buffer column and row of each
    // surface column and row, and one surface row in ARGB before converting.
    std::vector<int> columnOf_;
    std::vector<int> rowOf_;
    std::vector<uint32_t> scanline_;
    SDL_Surface* lastSurface_ = nullptr;
    int lastSurfaceWidth_ = 0;
    int lastSurfaceHeight_ = 0;
    bool showWhole_ = true;
    bool lost_ = false;
    CompositorWidth widest_ = CompositorWidth::Widest;
};
