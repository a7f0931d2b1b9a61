#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"

class DecodePool;
class HardwareRenderDevice;
class Layer;
class PictureBatch;

// Software device only: which back-buffer pixels must be composited again.
// Pixels (row-major, one byte each) and rows cover the whole back buffer; each
// row also keeps the span of columns marked in it, so that the compositor can
// skip the unmarked part of a row without reading its bytes.
struct DirtyMasks {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> rows;
    std::vector<int> rowLeft;   // first marked column of a row
    std::vector<int> rowRight;  // one past the last marked column
    std::vector<uint8_t> rowSolid;  // every pixel of the span is marked

    void Resize(int newWidth, int newHeight);
    void MarkAll();
    void ClearAll();
    // Columns [left, right) of rows [top, bottom), already clipped.
    void Mark(int left, int top, int right, int bottom);
};

// How the 1024 x 768 logical screen lands on the back buffer.
struct DisplayMapping {
    bool windowed = true;
    int backBufferWidth = 1024;
    int backBufferHeight = 768;
    float scale = 1.0f;
    int offsetX = 0;
    int offsetY = 0;
};

// The outer window and its client area as the placement rule computes them.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int clientWidth = 0;
    int clientHeight = 0;
};

// Owns the render device and up to 200 named layers kept in depth order, runs
// the frame (begin, draw, end, present), recovers a lost device, switches
// display modes and places the window.
class LayerManager {
public:
    static constexpr int kMaxLayers = 200;
    static constexpr int kMaxNameLength = 255;
    static constexpr int kLogicalWidth = 1024;
    static constexpr int kLogicalHeight = 768;
    static constexpr int kModeChangeAttempts = 10;
    static constexpr uint32_t kLostDeviceWaitMs = 500;

    LayerManager(Window& window, bool fullScreen, bool desktopResolution);
    ~LayerManager();
    LayerManager(const LayerManager&) = delete;
    LayerManager& operator=(const LayerManager&) = delete;

    // 0, or -1 when the name is taken, too long, the list is full, or the
    // image layer could not be made.
    int AddImageLayer(const std::string& group, const std::string& name,
                      const std::string& imageFile);
    // A scene's own layer made afresh: whatever layer of that name the group
    // holds goes first. The new layer at its depth, or null when the image
    // did not load.
    Layer* ReplaceImageLayer(const std::string& group, const std::string& name, const std::string& imageFile,
                             int depth);
    // Kept whether or not its image loaded (texts are still recorded). 0 or -1.
    int AddFontLayer(const std::string& group, const std::string& name, const std::string& fontImage,
                     int imageWidth, int imageHeight);
    // The video starts playing at once. 0 or -1.
    int AddVideoLayer(const std::string& group, const std::string& name, const std::string& aviFile, int loop,
                      float spare, float x, float y);
    Layer* FindLayer(const std::string& group, const std::string& name) const;
    int RemoveLayer(const std::string& group, const std::string& name);
    int RemoveLayerByPointer(Layer* layer);
    int SetLayerVisible(const std::string& group, const std::string& name, bool visible);
    int SetLayerDepth(const std::string& group, const std::string& name, int depth);
    int GetLayerCount() const { return static_cast<int>(layers_.size()); }
    // Layers in drawing order.
    Layer* GetLayerAt(int index) const;

    float GetScale() const { return mapping_.scale; }
    int GetOffsetX() const { return mapping_.offsetX; }
    int GetOffsetY() const { return mapping_.offsetY; }
    const DisplayMapping& GetMapping() const { return mapping_; }
    RenderDevice* GetDevice() const { return device_.get(); }
    bool IsHardware() const { return hardware_ != nullptr; }
    bool IsLowDesktop() const { return lowDesktop_; }
    bool IsFullScreen() const { return fullScreen_; }
    bool IsDesktopResolution() const { return desktopResolution_; }
    const BackBufferLock& GetBackBufferLock() const { return backBufferLock_; }
    DirtyMasks& GetMasks() { return masks_; }
    void SetWindowSize(int width, int height) {
        windowWidth_ = width;
        windowHeight_ = height;
    }

    // The pictures a construction is about to load, read and decoded side by
    // side on the decoding pool (made at the first call, joined with the
    // manager). While the returned batch lives, the layers made take their
    // pictures from it: keep it for the construction, then let it go.
    [[nodiscard]] std::shared_ptr<PictureBatch> PredecodeImages(const std::vector<std::string>& paths);
    // A layer's picture: from a live batch that lists it, else read and
    // decoded here. False when the file cannot be read or decoded.
    bool DecodeImage(const std::string& path, Image& out);

    // 1, or -1 after ten failed resets.
    int SetDisplayMode(bool fullScreen, bool desktopResolution);
    // The work-area rule with the frame sizes known now; a window's back
    // buffer and mapping then follow its client (FitToClient).
    void PlaceWindow();
    // Windowed: when the client is no longer the size the back buffer was
    // made for (the window was placed again, or the window manager gave it
    // another size), the device is made anew for it and the mapping
    // follows. True when they changed: quads written before keep their old
    // places, and the mouse is to be given the new scale.
    bool FitToClient();

    void BeginFrame();
    void DrawLayers();
    void EndFrame();
    void Present();
    // Disables the layers, resets the device and enables them again; without
    // force only when the device says a reset can be tried. 1 after a reset.
    int ResetDevice(bool force);

    // The display-mode rule: windowed at the client size; full screen at the
    // desktop size with letterbox offsets (chosen, or forced by a desktop under
    // 768 pixels high); else full screen at 1024 x 768.
    static DisplayMapping ComputeDisplayMapping(bool fullScreen, bool desktopResolution,
                                                int clientWidth, int clientHeight,
                                                int desktopWidth, int desktopHeight);
    // The letterbox bars around the picture, reaching the back buffer's edges.
    // Returns how many (0 or 2) were written.
    static int ComputeLetterboxBars(const DisplayMapping& mapping, WindowRect bars[2]);
    // The work-area rule of the game window (4:3 client, centred, 5 pixels
    // below the top); the application shell uses it too.
    static WindowPlacement ComputeWindowPlacement(const WindowRect& workArea,
                                                  const FrameMetrics& metrics);
    static bool BuildFullName(const std::string& group, const std::string& name,
                              std::string& out);

private:
    // Reads pictureCounts_.
    friend class LayerManagerProbe;
    // How the layers' pictures came: handed out by a batch (or found broken
    // there), or read and decoded on the spot.
    struct PictureCounts {
        long fromBatch = 0;
        long failedInBatch = 0;
        long decodedHere = 0;
    };

    int CreateDevice();
    int CreateSoftwareDevice();
    // The only writers of the device: hardware_ is it exactly when it is the
    // hardware one, which the frame's skip path needs.
    void UseHardwareDevice(std::unique_ptr<HardwareRenderDevice> device);
    void UseSoftwareDevice(std::unique_ptr<RenderDevice> device);
    // Full screen: switched to 1024 x 768 where the system offers it and
    // neither the desktop option nor a low desktop says otherwise, else over
    // the desktop.
    void ApplyScreenForm(bool desktopResolution);
    // Full screen on a display that did not switch: drawn at the desktop's
    // size with letterbox bars.
    bool DrawsAtDesktopSize() const;
    // From the form the screen took.
    int BuildPresentParameters();
    bool TryReset(bool force);
    // New present parameters for the screen's form and the client, and the
    // device reset with them; on failure the layers stay disabled, as on a
    // lost device.
    bool RebuildDevice();
    // The window by the work-area rule; in full screen only brought to the
    // front (the place is kept for its return).
    void PositionWindow();
    // Appends a made layer; -1 (and the layer is deleted) when its name is
    // taken or the list is full.
    int AppendLayer(std::unique_ptr<Layer> layer);
    // The full name is free, not too long, and the list has room.
    bool CanAdd(const std::string& group, const std::string& name, std::string& fullName) const;
    int IndexOf(const std::string& fullName) const;
    void ResetMasks();
    // Hardware device: the frame would show anything other than the one
    // drawn last (a layer drawing otherwise, the order, a removal, a reset).
    bool FrameChanged();

    Window& window_;
    // The client the windowed back buffer is made for.
    WindowRect clientRect_;
    std::unique_ptr<RenderDevice> device_;
    HardwareRenderDevice* hardware_ = nullptr;
    PresentParameters params_;
    BackBufferLock backBufferLock_;
    // Declared after the device: layers release their textures first.
    std::vector<std::unique_ptr<Layer>> layers_;
    bool fullScreen_;
    DisplayMapping mapping_;
    DirtyMasks masks_;
    // Hardware device: a frame that would look as the last one drawn is
    // neither drawn nor presented again; the window keeps showing it.
    bool mustDraw_ = true;
    bool skipFrame_ = false;
    std::vector<const Layer*> drawnOrder_;
    bool desktopResolution_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    int desktopWidth_ = 0;
    int desktopHeight_ = 0;
    bool lowDesktop_ = false;
    std::unique_ptr<DecodePool> decodePool_;
    std::vector<std::weak_ptr<PictureBatch>> batches_;
    PictureCounts pictureCounts_;
};
