#include "tools/demodata/DemoConversationSection.h"

#include "scenes/ConversationEndScripts.h"
#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoFlowSection.h"

namespace {

// A speaking voice: gliding square syllables, a pause every fourth.
SoundWriter::Pcm Speech(double seconds, double pitch) {
    DemoDataSound voice(seconds);
    for (int syllable = 0; syllable * 0.3 + 0.25 < seconds; ++syllable) {
        if (syllable % 4 == 3) continue;
        const double hz = pitch + 30 * (syllable % 3);
        voice.Add({0.05 + syllable * 0.3, 0.22, hz, hz * 0.85, 0.3, DemoDataSound::Wave::Square});
    }
    return voice.Pcm();
}

}  // namespace

const std::vector<DemoConversationSection::Conversation>& DemoConversationSection::Conversations() {
    // The intro ends with its video, the mayor's talk by its end marker; the
    // last movie shows over the lower half only.
    static const std::vector<Conversation> kConversations = {
        {"avi_Intro.AVI", 40, 0xFF3A5A3Au, 0xFF102010u, 4.0,
         {"30", "Welcome to Dunmarrow Town, stranger.", "120", "BLANK", "40", "The mayor is expecting you."}},
        {"avi_Mayor1.AVI", 120, 0xFF5A3A5Au, 0xFF201020u, 5.0,
         {"20", "My wife has been gone for three days.", "100", "The old book of legends may tell us where.",
          "100", "END_OF_SUBTITLES"}},
        {"avi_EngMovie.AVI", 32, 0xFF283850u, 0xFF080C18u, 3.0, {"20", "And so the first chapter ends."}},
    };
    return kConversations;
}

void DemoConversationSection::Write(DemoDataWriter& out) const {
    out.Jpeg("./data/gfx/Common/VideoBackground.jpg",
             DemoDataPicture::Poster(1024, 768, 0xFF403020u, 0xFF100804u, "\n\n\n\n\n\n\n\nVIDEO BACKGROUND"));
    double pitch = 150;
    for (const Conversation& c : Conversations()) {
        const std::string path = std::string(kFolder) + c.video;
        VideoWriter::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.fps = kFps;
        options.frames = c.frames;
        const std::string caption = c.video;
        const uint32_t top = c.top, bottom = c.bottom;
        out.Avi(path, options, [caption, top, bottom](int index, Image& frame) {
            DemoFlowSection::DrawVideoFrame(frame, index, top, bottom, caption);
        });
        out.Ogg(path + ".ogg", Speech(c.voiceSeconds, pitch));
        pitch += 40;
        out.Text(path + ".txt", c.subtitles);
    }

    out.AddKeys({"Skip Intro", "Skip Conversation"});
    for (const ConversationEndScript& row : ConversationEndScripts::Rows()) {
        if (row.newObjectiveTextKey) out.AddKeys({row.newObjectiveTextKey});
    }
}
