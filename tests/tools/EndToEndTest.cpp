#include <gtest/gtest.h>

#include <string>

#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "tests/support/DemoFolder.h"
#include "tools/demodata/DemoCinematicSection.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/ScratchFolder.h"

namespace {

int RunRunner(const std::string& args, std::string* output = nullptr) {
    std::string text;
    const int status = HeadlessRun::Run(args, text);
    if (output) *output = text;
    return status;
}

// The demo folder played as a new player would: logos, the intro skipped by a
// click, the main menu with its music, the new-player dialog typed by scan
// code, the title's welcome, and the music volume changed in the options.
TEST(EndToEnd, ANewPlayerIsCreatedAndKeepsTheOptionsAcrossARestart) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    // At 16 ms frames the logos end near frame 830 and the intro shows.
    scratch.Write("input.txt",
                  "840 press left\n841 release left\n"
                  "960 key 42 down\n961 key 30 down\n962 key 30 up\n963 key 42 up\n"  // Shift + a
                  "964 key 49 down\n965 key 49 up\n966 key 49 down\n967 key 49 up\n"  // n n
                  "968 key 28 down\n969 key 28 up\n"                                   // Enter
                  "1060 move 385 730\n1061 press left\n1062 release left\n"             // Options
                  "1100 move 625 230\n1101 press left\n1102 release left\n"             // music -
                  "1140 press left\n1141 release left\n");                              // music -
    const std::string common = "--game " + scratch / "game" + " --user-dir " + scratch / "user";
    std::string output;
    ASSERT_EQ(RunRunner(common + " --frames 1200 --frame-ms 16 --input " + scratch / "input.txt" + " --sound-log " +
                      scratch / "sounds.log" + " --shot 1050:" + scratch / "welcome.png" + " --state " +
                      scratch / "state.json",
                  &output),
              0)
        << output;

    const std::string state = scratch.Read("state.json");
    EXPECT_NE(state.find("\"currentPlayer\": \"Ann\""), std::string::npos) << state;
    EXPECT_NE(state.find("\"mainMenu\": true"), std::string::npos) << state;
    const std::string sounds = scratch.Read("sounds.log");
    EXPECT_NE(sounds.find(" play ./data/sfx/Background/Logos.ogg"), std::string::npos);
    EXPECT_NE(sounds.find(" loop ./data/sfx/Background/MainMenu.ogg 1"), std::string::npos);
    EXPECT_TRUE(FileSystem::Exists(scratch / "welcome.png"));

    const std::string folder = scratch / "user/MVDTN/OVLEN/Profiles";
    std::vector<uint8_t> list;
    ASSERT_TRUE(FileSystem::ReadBinary(folder + "/7719380.plf", list));
    EXPECT_EQ(list.size(), 15u);  // the index and one 11-byte slot
    const std::string file = ProfileManager::ProfileFileName("Ann");
    ASSERT_TRUE(FileSystem::Exists(folder + "/" + file + ".upf")) << file;
    auto musicVolume = [&] {
        Profile ann("Ann");
        int music = -1, effects = -1, voice = -1;
        if (!ann.Load(folder, file)) return -1;
        ann.GetVolumes(music, effects, voice);
        return music;
    };
    EXPECT_EQ(musicVolume(), 50);  // 60 less two steps of 5

    // A second run starts with the same player and keeps the volume.
    ASSERT_EQ(RunRunner(common + " --frames 3 --state " + scratch / "state2.json", &output), 0) << output;
    EXPECT_NE(scratch.Read("state2.json").find("\"currentPlayer\": \"Ann\""), std::string::npos);
    EXPECT_EQ(musicVolume(), 50);
}

Image Screenshot(const std::string& path) {
    std::vector<uint8_t> bytes;
    Image image;
    if (!FileSystem::ReadBinary(path, bytes) || !ImageDecoder::DecodePng(bytes.data(), bytes.size(), image)) return {};
    return image;
}

uint32_t Pixel(const Image& image, int x, int y) {
    return image.width > x && image.height > y ? image.texels[static_cast<size_t>(y * image.width + x)] : 0;
}

// The NEXT button's face (brown cell of the UI sheet) at its centre.
bool ShowsNextButton(const Image& image) {
    const uint32_t p = Pixel(image, 500, 495);
    const int r = static_cast<int>(p >> 16 & 0xFF), b = static_cast<int>(p & 0xFF);
    return r > b + 40;
}

// "Start Game" as a new player, the sequence holding only the cinematic (the
// chapter has walkthroughs of its own): the zooming first shot with its
// line, voice and background loop, NEXT to the second line, NEXT on to the
// date card (no buttons, no text), the zooming-out third shot, SKIP, and the
// main menu with its music once the sequence is over.
TEST(EndToEnd, StartGamePlaysTheCinematicThroughNextTheDateCardAndSkip) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    ASSERT_TRUE(scratch.Write("game/GameSequence.msf", std::string("CINEMATIC_BEGIN\r\nFile ") +
                                                           DemoCinematicSection::kScriptPath + " 2\r\nCINEMATIC_END\r\n"));
    scratch.Write("input.txt",
                  "840 press left\n841 release left\n"
                  "960 key 42 down\n961 key 30 down\n962 key 30 up\n963 key 42 up\n"  // Shift + a
                  "964 key 49 down\n965 key 49 up\n966 key 49 down\n967 key 49 up\n"  // n n
                  "968 key 28 down\n969 key 28 up\n"                                   // Enter
                  "1060 move 140 730\n1061 press left\n1062 release left\n"           // Start Game
                  "1320 move 549 502\n1321 press left\n1322 release left\n"           // NEXT
                  "1440 press left\n1441 release left\n"                               // NEXT
                  "2060 move 709 502\n2061 press left\n2062 release left\n");         // SKIP
    std::string shots;
    for (const char* shot : {"1250:zoom1", "1300:line1", "1420:line2", "1700:date", "2050:zoomout", "2130:menu"}) {
        const std::string spec(shot);
        shots += " --shot " + spec.substr(0, spec.find(':')) + ":" + scratch / (spec.substr(spec.find(':') + 1) + ".png");
    }
    std::string output;
    ASSERT_EQ(RunRunner("--game " + scratch / "game" + " --user-dir " + scratch / "user" +
                            " --frames 2140 --frame-ms 16 --input " + scratch / "input.txt" + " --sound-log " +
                            scratch / "sounds.log" + shots + " --state " + scratch / "state.json",
                        &output),
              0)
        << output;

    const std::string sounds = scratch.Read("sounds.log");
    size_t at = 0;
    for (const char* event : {" loop ./data/sfx/Background/Prologue.ogg 1", " play ./data/sfx/narrations/Prologue1.wav 4",
                              " stop ./data/sfx/narrations/Prologue1.wav 4", " play ./data/sfx/narrations/Prologue2.wav 4",
                              " stop ./data/sfx/narrations/Prologue2.wav 4", " play ./data/sfx/narrations/Date1.wav 4",
                              " play ./data/sfx/narrations/Prologue3.wav 4", " remove ./data/sfx/Background/Prologue.ogg",
                              " loop ./data/sfx/Background/MainMenu.ogg 1"}) {
        const size_t found = sounds.find(event, at);
        ASSERT_NE(found, std::string::npos) << event << "\n" << sounds;
        at = found;
    }

    const Image zoom1 = Screenshot(scratch / "zoom1.png"), line1 = Screenshot(scratch / "line1.png");
    const Image line2 = Screenshot(scratch / "line2.png"), date = Screenshot(scratch / "date.png");
    const Image zoomOut = Screenshot(scratch / "zoomout.png"), menu = Screenshot(scratch / "menu.png");
    for (const Image* image : {&zoom1, &line1, &line2, &date, &zoomOut, &menu}) ASSERT_EQ(image->width, 1024);
    EXPECT_TRUE(ShowsNextButton(line1));
    EXPECT_TRUE(ShowsNextButton(line2));
    EXPECT_FALSE(ShowsNextButton(date));
    EXPECT_TRUE(ShowsNextButton(zoomOut));
    // The first shot zooms in: its lower edge moves down between two frames.
    int moved = 0;
    for (int y = 590; y < 640; ++y) moved += Pixel(zoom1, 100, y) != Pixel(line1, 100, y);
    EXPECT_GT(moved, 0);
    // The line's text sits on the bars below the image's middle (its letters
    // on rows 528 to 541).
    int text = 0;
    for (int x = 50; x < 400; ++x) text += (Pixel(line1, x, 534) & 0xFF) > 0xE0;
    EXPECT_GT(text, 10);
    EXPECT_NE(scratch.Read("state.json").find("\"mainMenu\": true"), std::string::npos);
    EXPECT_EQ(scratch.Read("state.json").find("CINEMATICSEQUENCE"), std::string::npos);
}

TEST(EndToEnd, WithoutTheIntroTheCodecWindowShowsAndItsCloseButtonEndsTheGame) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    ASSERT_TRUE(FileSystem::Remove(scratch / "game/data/gfx/Videos/Intro.avi"));
    // The close button of the window sits at (818, 100)-(918, 200).
    scratch.Write("input.txt", "900 move 868 150\n901 press left\n902 release left\n");
    std::string output;
    ASSERT_EQ(RunRunner("--game " + scratch / "game" + " --user-dir " + scratch / "user" + " --frames 3000 --input " +
                      scratch / "input.txt" + " --state " + scratch / "state.json",
                  &output),
              0)
        << output;
    const std::string state = scratch.Read("state.json");
    EXPECT_NE(state.find("GAMEMAIN_CanvasLayer_SkipCanvas"), std::string::npos) << state;
    EXPECT_EQ(state.find("IntroMovieLayer"), std::string::npos);
    EXPECT_EQ(state.find("\"mainMenu\": true"), std::string::npos);
    // The program ended well before its 3000 frames.
    const size_t at = state.find("\"frames\": ");
    ASSERT_NE(at, std::string::npos);
    const int frames = std::atoi(state.c_str() + at + 10);
    EXPECT_GT(frames, 900);
    EXPECT_LT(frames, 1000);
}

}  // namespace
