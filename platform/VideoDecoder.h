#pragma once

#include <memory>
#include <string>

#include "platform/VideoSink.h"

struct VideoDecoderState;

// Plays the first stream of an AVI file into a VideoSink on a streaming thread
// of its own: each frame is delivered at its presentation time against a
// steady clock that starts when the video runs (the real clock, not the
// game's replaceable one). Only the AVI demuxer and plain files are used.
// The end of the stream is reported when the last frame's time is over (its
// presentation time plus its duration); the thread then waits, as a graph at
// its end does, until SeekToStart or Stop.
//
// Threads: Open, Run, SeekToStart, Stop, IsRunning, the getters and the
// destructor belong to the owning thread. The sink is called on the streaming
// thread only. Stop and SeekToStart called from inside a sink call only set
// their request (the owner's next Stop or the destructor joins).
class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();  // stops
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False, with nothing open, when the file is missing, is not an AVI, or
    // its first stream is not a video stream that can be decoded (a missing
    // codec). Stops and closes a video opened before.
    bool Open(const std::string& path);
    bool IsOpen() const;

    // Picture size of the first stream (0 when nothing is open), and the
    // pitch of the rows handed to the sink.
    int GetWidth() const;
    int GetHeight() const;
    int GetPitch() const;

    // Starts the streaming thread from the start of the stream. False when
    // nothing is open, the sink is null or it is running already. The sink is
    // not owned and must outlive Stop.
    bool Run(VideoSink* sink);
    bool IsRunning() const;

    // Rewinds to the first frame and restarts the timeline now (looping); also
    // after the end of the stream, which then plays again and ends again.
    void SeekToStart();

    // Ends the streaming thread and joins it; returns as soon as the thread
    // leaves its current frame. The video stays open and can run again.
    void Stop();

private:
    void Stream();  // the streaming thread

    std::unique_ptr<VideoDecoderState> state_;
};
