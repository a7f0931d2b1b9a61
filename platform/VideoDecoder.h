#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/VideoSink.h"

struct VideoDecoderState;

// Plays the first stream of an AVI file. A streaming thread of its own
// decodes a few frames ahead, each converted once, straight into a 32-bit
// buffer that the sink finishes; which frame is shown is chosen by the owner's
// clock, not by the thread: Present hands over the newest frame whose
// presentation time the given time has reached, and waits for the thread to
// decode that far. So the same times always show the same frames. Only the
// AVI demuxer over regular files is used.
//
// The end of a pass through the stream comes when the last frame's time is
// over (its presentation time plus its duration). A looping decoder goes on
// with the next pass at once (times start again from 0); otherwise the thread
// waits at the end until Stop.
//
// Threads: everything here belongs to the owning thread; the sink is called on
// the streaming thread only.
class VideoDecoder {
public:
    // How long Present waits for the streaming thread to decode the frame that
    // the time asks for; a thread that takes longer (a broken file, a stalled
    // disk) gives no frame this time.
    static constexpr int kPresentWaitMs = 2000;
    // Frames decoded ahead of the one shown.
    static constexpr int kFramesAhead = 3;

    VideoDecoder();
    ~VideoDecoder();  // stops
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False, with nothing open, when the file is missing, is not an AVI, or
    // its first stream is not a video stream that can be decoded (a missing
    // codec); a file that is there but refused is named on stderr, once. The
    // file is read as it plays, never whole, so no size bounds it. Stops and
    // closes a video opened before.
    bool Open(const std::string& path);
    bool IsOpen() const;

    // Picture size of the first stream (0 when nothing is open).
    int GetWidth() const;
    int GetHeight() const;

    // Starts the streaming thread from the start of the stream. False when
    // nothing is open, the sink is null or it is running already. The sink is
    // not owned and must outlive Stop.
    bool Run(VideoSink* sink, bool loop);
    bool IsRunning() const;

    struct Presented {
        bool frame = false;  // texels now hold a new frame
        bool ended = false;  // the pass reached its end (once per pass)
    };
    // timeMs: the time into the current pass. When a new frame is due it is
    // swapped into texels (whose old buffer the decoder reuses), so no frame
    // is copied; frames passed over are dropped. The end of a pass is
    // reported once its time is reached, after its last frame; a looping
    // owner starts counting the next pass's time from 0 then.
    Presented Present(int64_t timeMs, std::vector<uint32_t>& texels);

    // Ends the streaming thread and joins it; returns as soon as the thread
    // leaves its current frame. The video stays open and can run again.
    void Stop();

private:
    void Stream();  // the streaming thread

    std::unique_ptr<VideoDecoderState> state_;
};
