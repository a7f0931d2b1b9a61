#pragma once

#include <string>
#include <vector>

#include "tools/demodata/DemoSection.h"

// The character conversations: each video (640 x 480) with its voice and
// subtitle file in "./data/gfx/Videos/Characters/", the background behind
// them, and the texts the skip buttons and the end scripts look up.
class DemoConversationSection : public DemoSection {
public:
    static constexpr const char* kFolder = "./data/gfx/Videos/Characters/";
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kFps = 8;

    struct Conversation {
        const char* video;
        int frames;
        uint32_t top, bottom;  // the picture's gradient
        double voiceSeconds;
        std::vector<std::string> subtitles;  // delay and text lines in turn
    };
    static const std::vector<Conversation>& Conversations();

    const char* Name() const override { return "conversations"; }
    void Write(DemoDataWriter& out) const override;
};
