/*
 * Plays cinematic scripts update by update and checks what reaches the layers, the canvas and a
 * recording audio device. Each test calls Start to build the scene, sounds and keyboard in a
 * scratch game folder; Load then writes a script there and builds a sequence from it, while the
 * last test lets a CinematicPlayer do so. Time moves only through Update or UpdateImage, where dt
 * 1 stands for about 16.6 ms. A voice plays to its end only when a test calls FinishPlayback, so a
 * line can be held or let go at will.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/Truncation.h"
#include "game/CinematicPlayer.h"
#include "game/CinematicSequence.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIElement.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/LayerTestScene.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"
#include "tools/demodata/ImageWriter.h"
#include "tools/demodata/SoundWriter.h"

namespace {

const char* const kScript = "./data/Cinematics/Test.txt";

// The path is relative, so it lands in the scratch folder only after Start has changed the working
// folder. A failed ASSERT_TRUE leaves this helper, not the test that called it.
void WriteScript(const std::string& text) {
    ASSERT_TRUE(SoundWriter::WriteFile(kScript, std::vector<uint8_t>(text.begin(), text.end())));
}

std::string Shot(const std::string& effect, const std::string& image, const std::string& voices,
                 const std::string& lines) {
    return "CINEMATIC_BEGIN\nZOOM_EFFECT " + effect + "\nBACKGROUND_IMAGE " + image + "\nNARRATION_SOUNDS " +
           voices + "\nNARRATION_BEGIN\n" + lines + "NARRATION_END\nCINEMATIC_END\n";
}

// A layer manager on the chosen device in a scratch game folder with shot
// pictures, the black bars, voices and a background sound, a sound manager
// over the recording device and a keyboard.
class CinematicSequenceTest : public ::testing::Test {
protected:
    // Builds things in the order they depend on each other: the scene supplies the folder, the
    // working folder makes the relative paths below valid, and the keyboard needs the scene's
    // window. GTEST_SKIP returns from this function alone, so a test that asks for the hardware
    // device must look at IsSkipped() before it goes on.
    void Start(LayerTestScene::Device kind = LayerTestScene::Device::Software) {
        LayerTestScene::Options options;
        options.device = kind;
        scene_ = std::make_unique<LayerTestScene>(options);
        if (!scene_->Ready()) GTEST_SKIP() << scene_->Problem();
        working_ = std::make_unique<WorkingFolder>(scene_->Folder().Path(), user_.Path());
        ASSERT_TRUE(working_->Entered());
        const Image picture = LayerTestScene::Solid(64, 48, 0xFF406080u);
        for (const char* image : {"./data/gfx/Cinematics/One.png", "./data/gfx/Cinematics/BlackBars.png"}) {
            ASSERT_TRUE(ImageWriter::WriteFile(image, ImageWriter::EncodePng(picture)));
        }
        const auto wave = SoundWriter::EncodeWave(SoundWriter::Tone(440, 0.1, 8000, 1));
        for (const char* sound : {"./data/sfx/narrations/a.wav", "./data/sfx/narrations/b.wav",
                                  "./data/sfx/narrations/c.wav", "./data/sfx/Background/Bg.wav", "./outside.wav"}) {
            ASSERT_TRUE(SoundWriter::WriteFile(sound, wave));
        }
        // The sound manager takes ownership of the device; audio_ is kept only to look into it and
        // is valid no longer than sounds_.
        auto device = std::make_unique<FakeAudioDevice>();
        audio_ = device.get();
        sounds_ = std::make_unique<SoundManager>(std::move(device));
        keyboard_ = std::make_unique<Keyboard>(scene_->GetWindow());
    }
    // The sequence goes first because its context holds plain pointers to the layer manager, the
    // sounds and the keyboard. A second call finds empty pointers and does nothing, which a test
    // calling it by hand relies on.
    void TearDown() override {
        sequence_.reset();
        keyboard_.reset();
        sounds_.reset();
        working_.reset();
        scene_.reset();
    }
    CinematicSequence::Context Context() { return {&scene_->Manager(), sounds_.get(), keyboard_.get()}; }
    CinematicSequence& Load(const std::string& text) {
        WriteScript(text);
        // The assignment alone would construct the new sequence before destroying the old one, so
        // the old one is dropped by hand.
        sequence_.reset();  // two sequences would share their layers
        sequence_ = std::make_unique<CinematicSequence>(kScript, Context());
        return *sequence_;
    }
    // The buffer the sound id plays on (ids from 2, buffers in load order).
    FakeAudioDevice::BufferRecord& Voice(int shot, int line) {
        return audio_->Buffer(static_cast<size_t>(sequence_->GetShot(shot).voices[static_cast<size_t>(line)] - 2));
    }
    int Buttons() const {
        int count = 0;
        UICanvas* canvas = sequence_->GetCanvas();
        for (int i = 0; i < canvas->GetCount(); ++i) {
            const UIElement* element = canvas->GetAt(i);
            if (element->GetKind() == UIElementKind::Button && !element->IsDead()) ++count;
        }
        return count;
    }
    Layer* Find(const char* name) { return scene_->Manager().FindLayer(CinematicSequence::kGroup, name); }
    // Updates at dt 1 until the condition holds; false after the limit.
    template <typename Until>
    bool RunUntil(Until until, int limit = 20000) {
        for (int i = 0; i < limit && !until(); ++i) sequence_->Update(1.0f);
        return until();
    }

    ScratchFolder user_;
    std::unique_ptr<LayerTestScene> scene_;
    std::unique_ptr<WorkingFolder> working_;
    FakeAudioDevice* audio_ = nullptr;
    std::unique_ptr<SoundManager> sounds_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<CinematicSequence> sequence_;
};

const std::string kHead = "BACKGROUND_SOUND ./data/sfx/Background/Bg.wav\n";

TEST_F(CinematicSequenceTest, VoicesComeFromTheNarrationFolderAndPathsLeavingTheGameFolderLoadNothing) {
    Start();
    CinematicSequence& s = Load(kHead + Shot("DATE", "./data/gfx/Cinematics/One.png", "a.wav,b.wav", "1\n2\n3\n") +
                                Shot("DATE", "../One.png", "../outside.wav,/outside.wav,x/../../outside.wav,c.wav",
                                     "1\n2\n3\n4\n"));
    ASSERT_EQ(s.GetShotCount(), 2);
    EXPECT_EQ(s.GetBackgroundSound(), 2);
    EXPECT_GT(s.GetShot(0).voices[0], 0);
    EXPECT_GT(s.GetShot(0).voices[1], 0);
    EXPECT_EQ(s.GetShot(0).voices[2], 0);  // a third line has no voice
    EXPECT_EQ(s.GetShot(1).voices[0], 0);
    EXPECT_EQ(s.GetShot(1).voices[1], 0);
    EXPECT_EQ(s.GetShot(1).voices[2], 0);
    EXPECT_GT(s.GetShot(1).voices[3], 0);
    EXPECT_EQ(audio_->BufferCount(), 4u);  // background and three voices
    EXPECT_EQ(Buttons(), 2);               // NEXT and SKIP from the start

    // The release takes every sound and both layers with it.
    sequence_.reset();
    EXPECT_EQ(audio_->LiveBufferCount(), 0u);
    EXPECT_EQ(Find(CinematicSequence::kBarsLayer), nullptr);

    Load("BACKGROUND_SOUND ../outside.wav\n");
    EXPECT_EQ(sequence_->GetBackgroundSound(), 0);
    sequence_.reset();  // one sequence at a time: they share their layers
    for (const char* path : {"../x/Test.txt", "/tmp/Test.txt"}) {
        CinematicSequence outside(path, Context());
        EXPECT_FALSE(outside.LoadScript(path)) << path;
    }
}

// The start rectangle and one update at dt 1 (a = 0.2, b = 0.075) per effect
// and device; every rectangle at rest is 800 x 600.
TEST_F(CinematicSequenceTest, ZoomsMoveTheImageOnTheHardwareDeviceOnly) {
    // Rectangles are left, top, right and bottom edges. ZOOM_IN_RIGHT keeps the right edge at 800
    // and moves the left one by a, while zooming out starts 1.4 times as large, 1120 x 840, and
    // shrinks.
    struct Case {
        const char* word;
        bool hardware;
        float start[4];
        float moved[4];
    };
    const float a = 0.8f * 1.0f * 0.25f, b = 0.6f * 1.0f * 0.125f;
    const Case cases[] = {
        {"ZOOM_IN_RIGHT", true, {0, 0, 800, 600}, {-a, -b, 800, 600 + b}},
        {"ZOOM_IN_LEFT", true, {0, 0, 800, 600}, {0, -b, 800 + a, 600 + b}},
        {"ZOOM_OUT_RIGHT", true, {0, -120, 1120, 720}, {0, -120 + b, 1120 - a, 720 - b}},
        {"ZOOM_OUT_LEFT", true, {-320, -120, 800, 720}, {-320 + a, -120 + b, 800, 720 - b}},
        {"PAN", true, {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"DATE", true, {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"ZOOM_OUT_LEFT", false, {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"ZOOM_IN_RIGHT", false, {0, 0, 800, 600}, {0, 0, 800, 600}},
    };
    for (bool hardware : {true, false}) {
        Start(hardware ? LayerTestScene::Device::Hardware : LayerTestScene::Device::Software);
        if (IsSkipped()) return;
        for (const Case& c : cases) {
            if (c.hardware != hardware) continue;
            SCOPED_TRACE(std::string(c.word) + (hardware ? " hardware" : " software"));
            CinematicSequence& s = Load(kHead + Shot(c.word, "./data/gfx/Cinematics/One.png", "a.wav", "x\n"));
            s.NextShot();
            for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s.GetImageRect()[static_cast<size_t>(i)], c.start[i]);
            s.UpdateImage(1.0f);
            for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s.GetImageRect()[static_cast<size_t>(i)], c.moved[i]);
            // The quad follows the rectangle (stored with the half pixel).
            Layer* image = Find(CinematicSequence::kImageLayer);
            ASSERT_NE(image, nullptr);
            const LayerVertex* v = image->FindQuadVertices(image->GetSlot(0).id);
            ASSERT_NE(v, nullptr);
            EXPECT_NEAR(v[0].x, c.moved[0] + 0.5f, 1e-3f);
            EXPECT_NEAR(v[0].y, c.moved[1] + 0.5f, 1e-3f);
            sequence_.reset();
        }
        // Called by hand so that the next pass builds its own device from nothing. The software
        // pass shows that without hardware the zoom words leave the image at rest.
        TearDown();
    }
}

TEST_F(CinematicSequenceTest, ZoomsStopAtTheirLimits) {
    Start(LayerTestScene::Device::Hardware);
    if (IsSkipped()) return;
    // Zooming out ends at rest; zooming in grows for 20 s, then holds.
    CinematicSequence& out = Load(kHead + Shot("ZOOM_OUT_RIGHT", "./data/gfx/Cinematics/One.png", "a.wav", "x\n"));
    // The right edge has 320 to cover at 0.2 an update and the top 120 at 0.075, so both arrive
    // after 1600 updates. That is beyond 20 s, so the hold that stops zooming in does not apply to
    // zooming out.
    for (int i = 0; i < 3000; ++i) out.UpdateImage(1.0f);
    EXPECT_EQ(out.GetImageRect(), (std::array<float, 4>{0, 0, 800, 600}));
    CinematicSequence& in = Load(kHead + Shot("ZOOM_IN_LEFT", "./data/gfx/Cinematics/One.png", "a.wav", "x\n"));
    in.UpdateImage(1.0f);
    // Shot time advances in whole milliseconds, 16 at dt 1, so the loop stops just short of 20000
    // after about 1249 updates. By then the right edge has grown by about 250; the two further
    // updates reach the limit and must change nothing.
    const float perUpdateMs = static_cast<float>(Truncation::TowardZero(16.6f));
    int updates = 1;
    while (in.GetShotElapsed() + perUpdateMs < 20000.0f) {
        in.UpdateImage(1.0f);
        ++updates;
    }
    const std::array<float, 4> atLimit = in.GetImageRect();
    in.UpdateImage(1.0f);
    in.UpdateImage(1.0f);
    EXPECT_EQ(in.GetImageRect(), atLimit);
    EXPECT_NEAR(atLimit[2], 800.0f + 0.2f * static_cast<float>(updates), 0.5f);
}

// Image fade, the 500 ms wait, a line held until its voice ends, the fade-out
// and the next line; NEXT stopping a voice; the last line taking the image
// with it; the date card without text, bars or buttons.
TEST_F(CinematicSequenceTest, LinesFollowTheirVoicesAndTheDateCardShowsOnlyItsImage) {
    Start();
    CinematicSequence& s = Load(kHead + Shot("ZOOM_IN_RIGHT", "./data/gfx/Cinematics/One.png", "a.wav,b.wav",
                                             "First\nSecond\n") +
                                Shot("DATE", "./data/gfx/Cinematics/One.png", "c.wav", "Autumn\n"));
    ASSERT_EQ(s.GetShotCount(), 2);
    EXPECT_EQ(s.Update(1.0f), 1);
    EXPECT_TRUE(audio_->Buffer(0).playing && audio_->Buffer(0).looping);  // background
    EXPECT_EQ(s.GetCurrentShot(), 0);
    // Two lines of 90000 ms and the 500 ms wait make 180500 ms; the date card below gets 7000 ms
    // instead.
    EXPECT_FLOAT_EQ(s.GetShotDuration(), 2 * 90000.0f + 500.0f);
    EXPECT_EQ(Buttons(), 0);  // cleared with the shot
    ASSERT_TRUE(RunUntil([&] { return s.GetCurrentLine() == 0; }));
    // In steps of 16 ms the first time past 500 is 512, and 540 leaves room for one more step.
    EXPECT_GT(s.GetShotElapsed(), 500.0f);
    EXPECT_LT(s.GetShotElapsed(), 540.0f);
    EXPECT_TRUE(Voice(0, 0).playing);
    EXPECT_EQ(Buttons(), 2);
    s.Update(1.0f);
    // The text fades over 1500 ms and counts the full 16.6 ms, not the 16 of the shot's clock. Two
    // steps are already in: the update that started the line and this one.
    EXPECT_NEAR(s.GetTextAlpha(), 2 * 16.6f / 1500.0f, 1e-4f);
    EXPECT_LT(s.GetImageAlpha(), 1.0f);

    // Held while the voice plays, however long.
    for (int i = 0; i < 1000; ++i) s.Update(1.0f);
    EXPECT_EQ(s.GetCurrentLine(), 0);
    EXPECT_FLOAT_EQ(s.GetTextAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(s.GetImageAlpha(), 1.0f);
    // Ending the voice moves the line's clock forward to its fade-out, 1500 ms before the end of
    // its 90000, which is why it reads above 88500 after only some 17 s of updates.
    audio_->FinishPlayback(static_cast<size_t>(s.GetShot(0).voices[0] - 2));
    s.Update(1.0f);
    EXPECT_GT(s.GetLineElapsed(), 88500.0f);
    EXPECT_FALSE(s.IsLastLineFading());
    // A 1500 ms fade takes about 91 updates of 16.6 ms, so 100 are enough.
    ASSERT_TRUE(RunUntil([&] { return s.GetCurrentLine() == 1; }, 100));
    EXPECT_TRUE(Voice(0, 1).playing);

    // NEXT during the fade-in: the voice stops; the last line gone, the date card.
    for (int i = 0; i < 10; ++i) s.Update(1.0f);
    s.NextLine();
    EXPECT_FALSE(Voice(0, 1).playing);
    EXPECT_EQ(s.GetCurrentShot(), 1);
    EXPECT_FLOAT_EQ(s.GetShotDuration(), 7000.0f);
    int updates = 0;
    ASSERT_TRUE(RunUntil([&] {
        // Counts calls, two more than the updates made; the 120 ms allowed below, about seven
        // updates, takes that in.
        ++updates;
        if (s.GetCurrentLine() == 0) {
            EXPECT_EQ(Buttons(), 0);
            EXPECT_EQ(sequence_->GetCanvas()->SetTextAlpha(s.GetTextId(), 0.5f), 1);  // the text exists...
            // Put back to 0 so that the probe does not itself show the text.
            sequence_->GetCanvas()->SetTextAlpha(s.GetTextId(), 0.0f);
        }
        return s.IsFinished();
    }));
    // ... but the date card never shows it: about 7000 ms of image alone.
    EXPECT_NEAR(static_cast<float>(updates) * 16.6f, 7000.0f, 120.0f);
    EXPECT_EQ(Find(CinematicSequence::kImageLayer), nullptr);
    EXPECT_EQ(s.Update(1.0f), -1);  // nothing moves past the last shot
}

// A shot's image fades in over 4000 ms of whole-millisecond steps (16 at dt 1).
TEST_F(CinematicSequenceTest, TheImageFadesInOverFourSeconds) {
    Start();
    CinematicSequence& s = Load(kHead + Shot("STILL", "./data/gfx/Cinematics/One.png", "a.wav", "Only\n"));
    // The counts are totals, because done carries over from step to step. At 200 updates 3200 of
    // 4000 ms have passed, giving 0.8. The byte is cut, not rounded: half of 255 is 127.5 and is
    // stored as 127.
    const struct {
        int updates;
        float alpha;
        int alphaByte;  // -1: not checked
    } steps[] = {{1, 0.004f, 1}, {125, 0.5f, 127}, {200, 0.8f, -1}, {249, 0.996f, -1}, {250, 1.0f, 255},
                 {400, 1.0f, 255}};
    int done = 0;
    for (const auto& step : steps) {
        for (; done < step.updates; ++done) s.Update(1.0f);
        EXPECT_FLOAT_EQ(s.GetShotElapsed(), 16.0f * static_cast<float>(step.updates));
        EXPECT_FLOAT_EQ(s.GetImageAlpha(), step.alpha) << step.updates;
        const Layer* image = Find(CinematicSequence::kImageLayer);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetSlotCount(), 1);
        const LayerVertex* quad = image->FindQuadVertices(image->GetSlot(0).id);
        ASSERT_NE(quad, nullptr);
        if (step.alphaByte >= 0) {
            EXPECT_EQ(static_cast<int>(quad[0].colour >> 24), step.alphaByte) << step.updates;
        }
    }
}

TEST_F(CinematicSequenceTest, TheLastLineFadesTheImageOutAndAShotWithoutItsImageStillRuns) {
    Start();
    CinematicSequence& s = Load(kHead + Shot("ZOOM_IN_RIGHT", "./data/gfx/Cinematics/Missing.png", "a.wav", "Only\n") +
                                Shot("STILL", "./data/gfx/Cinematics/One.png", "b.wav", "Next\n"));
    ASSERT_TRUE(RunUntil([&] { return s.GetCurrentLine() == 0; }));
    // Without a picture there is no image layer, yet the image's alpha runs on as usual, so the
    // timing of the shot does not depend on the file.
    EXPECT_EQ(Find(CinematicSequence::kImageLayer), nullptr);
    EXPECT_EQ(Buttons(), 2);  // lines, bars and buttons over black
    for (int i = 0; i < 300; ++i) s.Update(1.0f);
    EXPECT_FLOAT_EQ(s.GetImageAlpha(), 1.0f);
    audio_->FinishPlayback(static_cast<size_t>(s.GetShot(0).voices[0] - 2));
    s.Update(1.0f);
    EXPECT_TRUE(s.IsLastLineFading());
    // Starts above any alpha, so the first comparison holds. The check for shot 0 keeps the next
    // shot's own fade-in out of the falling values.
    float last = 2.0f;
    ASSERT_TRUE(RunUntil([&] {
        if (s.GetCurrentShot() == 0) {
            EXPECT_LE(s.GetImageAlpha(), last);
            last = s.GetImageAlpha();
        }
        return s.GetCurrentShot() == 1;
    }, 200));
    EXPECT_NE(Find(CinematicSequence::kImageLayer), nullptr);
}

TEST_F(CinematicSequenceTest, AMalformedScriptShowsOnlyNextAndSkipUntilTheOneKey) {
    Start();
    CinematicSequence& s = Load(kHead + "CINEMATIC_BEGIN ZOOM_EFFECT DATE\n");
    EXPECT_EQ(s.GetShotCount(), 0);
    // About ten seconds of updates: a script without shots does not finish by itself, and here it
    // takes the 1 key to end it.
    for (int i = 0; i < 600; ++i) EXPECT_EQ(s.Update(1.0f), -1);
    EXPECT_EQ(Buttons(), 2);
    EXPECT_FALSE(s.IsFinished());
    s.NextLine();  // NEXT without a shot does nothing
    EXPECT_EQ(s.GetCurrentShot(), -1);
    EXPECT_EQ(Find(CinematicSequence::kImageLayer), nullptr);
    // The second argument is 1 for a key going down and 0 for one going up; only the press of 1
    // ends the sequence.
    s.OnKey(3, 1);  // '2'
    s.OnKey(2, 0);  // '1' going up
    EXPECT_FALSE(s.IsFinished());
    s.OnKey(2, 1);
    EXPECT_TRUE(s.IsFinished());
}

// The window's deactivation stops only a voice that is playing, and its
// activation plays on only that voice: a voice that had ended stays silent.
TEST_F(CinematicSequenceTest, ResumePlaysOnOnlyAVoiceThatPauseStopped) {
    Start();
    CinematicPlayer player(Context());
    player.PauseVoice();
    player.ResumeVoice();  // nothing held: nothing happens
    WriteScript(kHead + Shot("STILL", "./data/gfx/Cinematics/One.png", "a.wav,b.wav", "1\n2\n"));
    EXPECT_EQ(player.Start(kScript), 1);
    CinematicSequence& s = *player.GetSequence();
    player.PauseVoice();  // no line yet
    // Buffer 1 is the first voice, after the background sound on buffer 0.
    EXPECT_EQ(audio_->Buffer(1).stopCalls, 0);
    for (int i = 0; i < 40 && s.GetCurrentLine() < 0; ++i) EXPECT_EQ(player.Update(1.0f), 1);
    ASSERT_EQ(s.GetCurrentLine(), 0);
    FakeAudioDevice::BufferRecord& voice = audio_->Buffer(static_cast<size_t>(s.GetShot(0).voices[0] - 2));
    // A position other than 0 lets the checks tell a pause that keeps its place from a stop that
    // rewinds.
    voice.position = 4000;
    player.PauseVoice();
    EXPECT_FALSE(voice.playing);
    EXPECT_EQ(voice.position, 4000u);
    const int plays = voice.playCalls;
    player.ResumeVoice();
    EXPECT_TRUE(voice.playing);
    EXPECT_EQ(voice.playCalls, plays + 1);
    player.ResumeVoice();  // once only
    EXPECT_EQ(voice.playCalls, plays + 1);

    // Now the voice ends by itself, so the pause finds nothing playing and leaves nothing for the
    // resume to start.
    audio_->FinishPlayback(static_cast<size_t>(s.GetShot(0).voices[0] - 2));
    player.PauseVoice();
    player.ResumeVoice();
    EXPECT_FALSE(voice.playing);
    EXPECT_EQ(voice.playCalls, plays + 1);
    player.Stop();
    EXPECT_FALSE(player.IsActive());
    EXPECT_EQ(player.Update(1.0f), -1);
    EXPECT_EQ(audio_->LiveBufferCount(), 0u);
}

}  // namespace
