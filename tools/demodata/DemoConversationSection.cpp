/*
 * Builds the talk videos from one static table, each with a voice and a subtitle file beside it.
 * Write goes down the table in order: DrawPortrait paints each frame on request from the video
 * writer, and Speech synthesises a voice whose pitch depends on the row's position. The text keys
 * are only named here, on the writer shared with the other sections, so this section has to run
 * before the one that writes the string bank.
 */
#include "tools/demodata/DemoConversationSection.h"

#include "scenes/ConversationEndScripts.h"
#include "tools/demodata/DemoDataSound.h"

namespace {

// A speaking voice: gliding square syllables, a pause every fourth.
SoundWriter::Pcm Speech(double seconds, double pitch) {
    // Syllables start 0.3 s apart, and the loop stops when one no longer fits. For 1.5 s the
    // indices run 0 to 4 and 3 is the pause, so tones start at 0.05, 0.35, 0.65 and 1.25 s.
    DemoDataSound voice(seconds);
    for (int syllable = 0; syllable * 0.3 + 0.25 < seconds; ++syllable) {
        if (syllable % 4 == 3) continue;
        const double hz = pitch + 30 * (syllable % 3);
        voice.Add({0.05 + syllable * 0.3, 0.22, hz, hz * 0.85, 0.3, DemoDataSound::Wave::Square});
    }
    return voice.Pcm();
}

}  // namespace

// Paints back to front, since later shapes replace earlier texels. The frame must arrive with its
// size set, and index must not be negative because it picks the mouth height.
void DemoConversationSection::DrawPortrait(Image& frame, int index, uint32_t top, uint32_t bottom,
                                           const std::string& speaker) {
    const int w = frame.width, h = frame.height;
    DemoDataPicture p(w, h);
    p.VerticalGradient(0, 0, w, h, top, bottom);
    // A window behind the speaker, its light shifting as the talk goes on.
    p.Fill(w * 5 / 8, h / 8, w / 4, h / 3, DemoDataPicture::Mix(0xFF405878u, 0xFF90A8C0u, index % 8, 8));
    p.Frame(w * 5 / 8, h / 8, w / 4, h / 3, 4, 0xFF302018u);
    // At 512 x 384 the head is centred at x 205 and the shoulders end at x 307, which leaves the
    // window from x 320 in view.
    const int cx = w / 2 - w / 10, headY = h * 2 / 5;
    p.Fill(cx - w / 5, headY + h / 6, w * 2 / 5, h, DemoDataPicture::Mix(top, 0xFF000000u, 2, 3));  // shoulders
    p.Disc(cx, headY, h / 6, 0xFFE0B090u);
    p.Disc(cx - h / 18, headY - h / 30, 4, 0xFF201008u);
    p.Disc(cx + h / 18, headY - h / 30, 4, 0xFF201008u);
    static const int kMouth[] = {2, 8, 4, 10, 2, 6, 12, 4};  // open and shut as it speaks
    p.Fill(cx - h / 24, headY + h / 12, h / 12, kMouth[index % 8], 0xFF602020u);
    p.Fill(0, h - 34, w, 34, 0xC0000000u);
    p.Caption(w / 2, h - 24, 2, speaker, 0xFFF0E4C0u, 0xFF000000u);
    frame.texels = p.GetImage().texels;
}

// Built on the first call and kept, so the returned reference stays valid. Each voice is no longer
// than its video: 40 frames at 8 fps last 5 s against 4 s of speech.
const std::vector<DemoConversationSection::Conversation>& DemoConversationSection::Conversations() {
    // The intro ends with its video, the mayor's talk by its end marker; the
    // last movie shows over the lower half only.
    static const std::vector<Conversation> kConversations = {
        {"avi_Intro.AVI", "THE STORYTELLER", 40, 0xFF3A5A3Au, 0xFF102010u, 4.0,
         {"30", "Welcome to Dunmarrow Town, stranger.", "120", "BLANK", "40", "The mayor is expecting you."}},
        {"avi_Mayor1.AVI", "THE MAYOR", 120, 0xFF5A3A5Au, 0xFF201020u, 5.0,
         {"20", "My wife has been gone for three days.", "100", "The old book of legends may tell us where.",
          "100", "END_OF_SUBTITLES"}},
        {"avi_EngMovie.AVI", "THE STORYTELLER", 32, 0xFF283850u, 0xFF080C18u, 3.0,
         {"20", "And so the first chapter ends."}},
        {"avi_Shopkeeper1.AVI", "THE SHOPKEEPER", 16, 0xFF5A4A2Au, 0xFF201808u, 2.0,
         {"10", "Welcome! Ask around the square, they all come by my shop."}},
        // The canvas puzzle's end leads here.
        {"avi_Mayor3.AVI", "THE MAYOR", 12, 0xFF5A3A5Au, 0xFF201020u, 1.5,
         {"5", "The canvas shows the way. Take this ticket to the carnival."}},
    };
    return kConversations;
}

void DemoConversationSection::Write(DemoDataWriter& out) const {
    // Behind the talks, between the letterbox bars: a stage and its curtains.
    DemoDataPicture stage = DemoDataPicture::Poster(1024, 768, 0xFF403020u, 0xFF100804u, "");
    // Eight folds of 26 pixels cover 208 on each side, which stays clear of the centred video
    // starting at x 256.
    for (int fold = 0; fold < 8; ++fold) {
        const uint32_t red = fold % 2 ? 0xFF702028u : 0xFF581820u;
        stage.Fill(fold * 26, 0, 26, 768, red);
        stage.Fill(1024 - (fold + 1) * 26, 0, 26, 768, red);
    }
    out.Jpeg("./data/gfx/Common/VideoBackground.jpg", stage);
    // Pitch follows the row, not the speaker: the mayor speaks at 190 and later at 310, so
    // reordering the table changes the voices.
    double pitch = 150;
    for (const Conversation& c : Conversations()) {
        const std::string path = std::string(kFolder) + c.video;
        VideoWriter::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.fps = kFps;
        options.frames = c.frames;
        const std::string speaker = c.speaker;
        const uint32_t top = c.top, bottom = c.bottom;
        out.Avi(path, options, [speaker, top, bottom](int index, Image& frame) {
            DrawPortrait(frame, index, top, bottom, speaker);
        });
        out.Ogg(path + ".ogg", Speech(c.voiceSeconds, pitch));
        pitch += 40;
        out.Text(path + ".txt", c.subtitles);
    }

    out.AddKeys({"Skip Intro", "Skip Conversation"});
    for (const ConversationEndScript& row : ConversationEndScripts::Rows()) {
        // Rows with a null key name no text and are skipped.
        if (row.newObjectiveTextKey) out.AddKeys({row.newObjectiveTextKey});
    }
}
