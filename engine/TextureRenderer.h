#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/VideoSink.h"

// The video layer's frame sink. On the streaming thread it turns each 24-bit
// bottom-up frame into a 32-bit top-down buffer with softened edges; the main
// thread copies that buffer into the layer's texture. The buffer is guarded by
// the layer's busy flag: whichever side takes it with a test-and-set works on
// the buffer and the other side skips its work, so a frame that arrives during
// a copy is dropped. Nothing here blocks.
class CTextureRenderer final : public VideoSink {
public:
    static constexpr uint32_t kEdgeAlpha = 15;
    static constexpr uint32_t kInnerAlpha = 255;

    // The busy flag belongs to the layer and must outlive the renderer.
    explicit CTextureRenderer(std::atomic_flag& busy);
    ~CTextureRenderer() override;
    CTextureRenderer(const CTextureRenderer&) = delete;
    CTextureRenderer& operator=(const CTextureRenderer&) = delete;

    // The frame size, set before the stream runs: allocates the zeroed buffer.
    // Once a buffer exists its size is fixed, because the main thread may be
    // reading it: another size is refused (false), the same size is kept.
    bool SetMediaType(int width, int height);

    // Streaming thread. A sample of another size or pitch than the media type,
    // or shorter than the frame it claims, is dropped.
    void OnFrame(const uint8_t* bgr, int pitch, int width, int height, size_t bytes) override;
    void OnEndOfStream() override;

    // Main thread.
    bool HasBuffer() const { return !buffer_.empty(); }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetPitch() const { return pitch_; }
    // ARGB texels, width per row, top row first (bytes blue, green, red, alpha).
    // Read only while holding the busy flag.
    const uint32_t* GetFrameBuffer() const { return buffer_.data(); }
    bool HasNewFrame() const { return newFrame_.load(std::memory_order_acquire); }
    void ClearNewFrame() { newFrame_.store(false, std::memory_order_relaxed); }
    // True once for each end of stream the decoder reported.
    bool TakeEndOfStream() { return endOfStream_.exchange(false, std::memory_order_acq_rel); }
    void RequestStop() { stopRequest_.store(true, std::memory_order_release); }
    bool IsStopRequested() const { return stopRequest_.load(std::memory_order_acquire); }
    // Set by the first sample offered after the stop request.
    bool IsStopAnswered() const { return stopAnswer_.load(std::memory_order_acquire); }

    // The conversion alone: source rows bottom-up, pitch bytes apart, into a
    // buffer of width * height texels. Row 0 of the buffer is not written.
    static void Convert(const uint8_t* bgr, int pitch, int width, int height, uint32_t* out);

private:
    std::atomic_flag& busy_;
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    std::vector<uint32_t> buffer_;
    std::atomic<bool> stopRequest_{false};
    std::atomic<bool> stopAnswer_{false};
    std::atomic<bool> newFrame_{false};
    std::atomic<bool> endOfStream_{false};
};
