#pragma once

#include <string>
#include <vector>

#include "tools/demodata/DemoSection.h"

// The character conversations: each video (512 x 384, the speaker's
// portrait) with its voice and subtitle file in
// "./data/gfx/Videos/Characters/", the background behind them, and the texts
// the skip buttons and the end scripts look up.
class DemoConversationSection : public DemoSection {
public:
    static constexpr const char* kFolder = "./data/gfx/Videos/Characters/";
    // Centred, the video spans y 192 to 576: between the letterbox bars.
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 384;
    static constexpr int kFps = 8;

    struct Conversation {
        const char* video;
        const char* speaker;  // the portrait's name plate
        int frames;
        uint32_t top, bottom;  // the picture's gradient
        double voiceSeconds;
        std::vector<std::string> subtitles;  // delay and text lines in turn
    };
    static const std::vector<Conversation>& Conversations();
    // One frame of a talk's video: the speaker over a gradient, talking.
    static void DrawPortrait(Image& frame, int index, uint32_t top, uint32_t bottom, const std::string& speaker);

    const char* Name() const override { return "conversations"; }
    void Write(DemoDataWriter& out) const override;
};
