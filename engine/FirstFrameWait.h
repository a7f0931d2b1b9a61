#pragma once

class VideoLayer;

// The main thread's wait for a video's first frame: VideoLayer::Update(1.0)
// and a 10 ms sleep per poll. It ends at once when the video did not open,
// else with the frame or after the polls run out.
class FirstFrameWait {
public:
    static constexpr int kPolls = 500;
    static constexpr int kPollMs = 10;

    // True when the video shows a frame.
    static bool Wait(VideoLayer* video, int polls = kPolls);
};
