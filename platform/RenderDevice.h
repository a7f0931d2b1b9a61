#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Image.h"
#include "platform/ScreenVertex.h"
#include "platform/Texture.h"

class Window;

struct PresentParameters {
    bool windowed = true;
    int backBufferWidth = 1024;
    int backBufferHeight = 768;
    bool vsync = true;  // false: present immediately
    bool lockableBackBuffer = false;
};

// The widest instructions the layers may composite with on the software
// device: the processor's best, or narrower. Every width gives the same
// pixels; tests narrow it to show that.
enum class CompositorWidth { Widest, Avx2, Sse2, OnePixel };

struct BackBufferLock {
    int pitch = 0;  // bytes per row
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    CompositorWidth widest = CompositorWidth::Widest;
};

enum class DeviceResult { Ok, DeviceLost, DeviceNotReset, Failed };

// The rows of the back buffer drawn since the last present: one byte a row,
// non-zero where the row changed. No rows (null) stands for the whole frame.
struct DirtyRows {
    const uint8_t* rows = nullptr;
    int count = 0;
};

// What a device has done, for tests and benchmarks.
struct RenderStats {
    long drawCalls = 0;     // batches of triangles submitted
    long presents = 0;      // frames shown
    long rowsPresented = 0;  // back-buffer rows copied to the window, all frames
};

// Stands in for the Direct3D 9 device. Hardware: an accelerated SDL_Renderer
// drawing each batch with SDL_RenderGeometry (source-alpha blending, linear
// filtering, vertex alpha x texel alpha) into a back buffer of the present
// parameters' size, shown scaled to the window on present. Software: a
// lockable 32-bit back buffer in memory that the layers composite into
// themselves, copied row by row to the window's surface in memory (no GL).
class RenderDevice {
public:
    enum class Kind { Hardware, Software };

    // Null when the device cannot be made. Hardware also fails when no
    // accelerated renderer exists, or when SDL_RENDER_DRIVER=software.
    static std::unique_ptr<RenderDevice> Create(Window& window, Kind kind,
                                                const PresentParameters& params);
    virtual ~RenderDevice() = default;

    virtual Kind GetKind() const = 0;
    // A texture of the given size with zeroed texels; null on failure.
    virtual std::unique_ptr<Texture> CreateTexture(int width, int height) = 0;
    // A texture of the image's size taking its texels, which leaves the
    // image without them; null on failure, the image as it was. With a
    // source the hardware device keeps only the alpha once the driver has
    // the texels, and reads the picture again when it must send them anew.
    virtual std::unique_ptr<Texture> CreateTexture(Image& image, TextureSource source) = 0;
    std::unique_ptr<Texture> CreateTexture(Image& image) { return CreateTexture(image, TextureSource{}); }

    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    // The whole back buffer, or a rectangle of it (clipped), to a colour.
    virtual void Clear(uint32_t argb) = 0;
    virtual void ClearRect(int left, int top, int right, int bottom, uint32_t argb) = 0;
    // Hardware: a triangle list of vertexCount vertices sampling the texture.
    // The software device ignores it.
    virtual void DrawTriangles(const Texture& texture, const ScreenVertex* vertices,
                               int vertexCount) = 0;
    // Software: the back buffer for the layers to composite into (32-bit
    // ARGB pixels). Hardware: false.
    virtual bool LockBackBuffer(BackBufferLock& lock) = 0;
    virtual void UnlockBackBuffer() = 0;

    // Shows the frame. The software device copies only the dirty rows (all of
    // them after a reset, an exposure or a change of the window's surface)
    // and shows nothing again for a frame without any; the hardware device
    // shows the whole frame. DeviceLost after a render reset, until Reset
    // succeeds.
    virtual DeviceResult Present(const DirtyRows& dirty) = 0;
    DeviceResult Present() { return Present(DirtyRows{}); }
    // DeviceNotReset when a reset can be tried, DeviceLost while not yet, Ok.
    virtual DeviceResult TestCooperativeLevel() = 0;
    // New present parameters; textures come back from their texels.
    virtual bool Reset(const PresentParameters& params) = 0;

    virtual int BackBufferWidth() const = 0;
    virtual int BackBufferHeight() const = 0;
    // The last presented back buffer as ARGB (for screenshots and tests).
    virtual bool ReadBackBuffer(Image& out) = 0;

    const RenderStats& GetStats() const { return stats_; }

protected:
    RenderStats stats_;
};
