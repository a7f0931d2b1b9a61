#pragma once

#include <cstdint>

#include "platform/VideoSink.h"

// The video layer's frame sink: on the streaming thread it finishes each
// decoded frame, already 32-bit texels in the texture's layout, in place by
// softening its edges. The finished frames wait in the decoder until the
// layer's clock asks for them; the layer then swaps the frame's buffer with
// its texture's texels.
class CTextureRenderer final : public VideoSink {
public:
    static constexpr uint32_t kEdgeAlpha = 15;
    static constexpr uint32_t kInnerAlpha = 255;

    // The frame size, set before the stream runs. Refuses sizes of 0 or less
    // and frames too large to count in ints; once set the size is fixed:
    // another size is refused, the same size is kept.
    bool SetMediaType(int width, int height);
    bool HasMediaType() const { return width_ > 0; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    // Streaming thread. A frame of another size than the media type is left
    // as it is (the decoder only gives frames of its own size).
    void OnFrame(uint32_t* texels, int width, int height) override;

    // The finishing pass alone, on width x height opaque texels, top row
    // first. The picture's top row was never shown: it becomes transparent
    // (0). The next row and the bottom row, and the first and last columns,
    // get the low alpha; a picture one row high shows nothing.
    static void SoftenEdges(uint32_t* texels, int width, int height);

private:
    int width_ = 0;
    int height_ = 0;
};
