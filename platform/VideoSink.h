#pragma once

#include <cstddef>
#include <cstdint>

// Receives the frames of a running VideoDecoder. Both calls come on the
// decoder's streaming thread, never on the thread that runs the decoder.
class VideoSink {
public:
    virtual ~VideoSink() = default;

    // One decoded frame, as a 24-bit RGB video sample: rows bottom-up (the
    // first row is the bottom of the picture), pitch bytes apart (3 * width
    // rounded up to a multiple of 4), 3 bytes per pixel in the order blue,
    // green, red. bytes = pitch * height. The data is valid during the call
    // only.
    virtual void OnFrame(const uint8_t* bgr, int pitch, int width, int height, size_t bytes) = 0;

    // The stream ended (the completion event): once per pass through the
    // stream, after its last frame.
    virtual void OnEndOfStream() = 0;
};
