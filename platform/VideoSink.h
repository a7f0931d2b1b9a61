#pragma once

#include <cstdint>

// Finishes the frames of a running VideoDecoder. Called on the decoder's
// streaming thread, never on the thread that runs the decoder.
class VideoSink {
public:
    virtual ~VideoSink() = default;

    // One decoded frame, as width x height 32-bit texels (bytes blue, green,
    // red, alpha 255), top row first, width texels a row. The sink may change
    // the texels in place (its finishing pass) before the frame is queued for
    // presentation.
    virtual void OnFrame(uint32_t* texels, int width, int height) = 0;
};
