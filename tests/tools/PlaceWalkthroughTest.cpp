#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/RunnerLegs.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Legs = RunnerLegs;
using Leg = RunnerLegs::Leg;

// At 100 ms frames the logos end near frame 135: the intro is skipped at 140,
// "Start Game" clicked at 171; the place scene is the sequence's first entry
// and comes up with its intro window, closed by its button at frame 200.
std::string Started() {
    return Legs::Press(140) + Legs::Click(171, 140, 730) + Legs::Move(173, 600, 300) + Legs::Click(200, 400, 462);
}

std::string Sequence(const std::string& scene) {
    return "LEVEL_BEGIN File " + scene + " 1 LEVEL_END\r\nLEVEL_BEGIN File EndLevel 1 LEVEL_END\r\n";
}

std::string RightPress(int frame) {
    return std::to_string(frame) + " press right\n" + std::to_string(frame + 1) + " release right\n";
}

// The carried object is drawn 256 pixels wide about the pointer and fits
// when its corner lies near its target's: the pointer goes 128 pixels right
// of and below the target's corner.
constexpr int kHalfCarried = 128;

// The turning picture's bar starts at x 50, y 45, a position every 75
// pixels; its pieces lie 200 pixels wide from (312, 184), two to a row,
// each turned a further quarter turn.
int PieceBarX(int position) { return 50 + 75 * position + 37; }
constexpr int kPieceBarY = 80;
int PieceX(int position) { return 312 + 200 * (position % 2) + kHalfCarried; }
int PieceY(int position) { return 184 + 200 * (position / 2) + kHalfCarried; }

// The potions' bar starts at x 200, a position every 100 pixels; the
// potions stand 150 pixels apart from (222, 200).
int PotionBarX(int position) { return 200 + 100 * position + 50; }
constexpr int kPotionBarY = 60;
int PotionX(int position) { return 222 + 150 * position + kHalfCarried; }
constexpr int kPotionY = 200 + kHalfCarried;

// The potions poured in this order from frame 220, one every 10 frames.
std::string Poured(const std::vector<int>& order) {
    std::string input = Started();
    int frame = 220;
    for (int position : order) {
        input += Legs::Click(frame, PotionBarX(position), kPotionBarY) +
                 Legs::Click(frame + 5, PotionX(position), kPotionY);
        frame += 10;
    }
    return input;
}

// The game HUD's hint button lies at the bottom right; the skip offer's
// "Yes" below its text; the way out is the bottom strip from x 201 to 824.
constexpr int kHintX = 950, kHintY = 745;
constexpr int kYesX = 400, kYesY = 460;
constexpr int kExitX = 512, kExitY = 700;

// The place scenes' videos, the order tests' and the success's conversation.
const char* const kPlaceVideos[] = {"data/gfx/Videos/PotionPuzzleSuccess.avi", "data/gfx/Videos/PotionPuzzleFailed.avi",
                                    "data/gfx/Videos/InvPotionPuzzleSuccess.avi",
                                    "data/gfx/Videos/InvPotionPuzzleFailed.avi",
                                    "data/gfx/Videos/Characters/avi_Zulaikha3.AVI"};

class PlaceWalkthrough : public ::testing::Test {
protected:
    // A demo folder for each scene the legs start in, copied from one made
    // once; the potions once more without any of the videos.
    void SetUp() override {
        ASSERT_TRUE(DemoFolder::Write(scratch_ / "demo"));
        const std::pair<const char*, const char*> folders[] = {{"MagicPicture", "MagicPicture"},
                                                                {"PotionPuzzle", "PotionPuzzle"},
                                                                {"InvPotionPuzzle", "InvPotionPuzzle"},
                                                                {"NoVideos", "PotionPuzzle"}};
        for (const auto& [folder, scene] : folders) {
            std::error_code ec;
            std::filesystem::copy(scratch_ / "demo", scratch_ / folder, std::filesystem::copy_options::recursive, ec);
            ASSERT_FALSE(ec) << ec.message();
            ASSERT_TRUE(scratch_.Write(std::string(folder) + "/GameSequence.msf", Sequence(scene)));
        }
        for (const char* video : kPlaceVideos) {
            ASSERT_TRUE(FileSystem::Remove(scratch_ / ("NoVideos/" + std::string(video)))) << video;
        }
    }

    std::string Game(const char* scene) const { return scratch_ / scene; }
    std::string File(const std::string& leg, const std::string& name) const { return legs_.Read(leg, name); }
    std::string At(const std::string& leg, const std::string& name) const { return legs_.At(leg, name); }
    bool Has(const std::string& leg, const std::string& name, const std::string& text) const {
        return legs_.Has(leg, name, text);
    }

    ScratchFolder scratch_;
    RunnerLegs legs_{scratch_ / "legs"};
};

TEST_F(PlaceWalkthrough, ANewPlayerPlaysTheTurningPictureThePotionsSkipsLeavesAndQuits) {
    // The picture: position 0 hovered from 210 (zoomed by 215), taken at 220
    // and dropped off its place at 225, so it glides back to the bar.
    const std::string hovered = Started() + Legs::Move(210, PieceBarX(0), kPieceBarY);
    const std::string taken = hovered + Legs::Click(220, PieceBarX(0), kPieceBarY);
    const std::string missed = taken + Legs::Click(225, 700, 600);
    // Back in the bar by 260: piece 1 placed as it lies; piece 2 taken at 270
    // and turned once at 272.
    const std::string first = missed + Legs::Click(260, PieceBarX(0), kPieceBarY) +
                              Legs::Click(265, PieceX(0), PieceY(0));
    const std::string turned = first + Legs::Click(270, PieceBarX(1), kPieceBarY) + RightPress(272);
    // Pieces 2 to 4, each turned as often as its place asks; the last placed
    // at 310 starts the Welldone animations for 3 s.
    const std::string complete =
        turned + Legs::Click(280, PieceX(1), PieceY(1)) + Legs::Click(285, PieceBarX(2), kPieceBarY) +
        RightPress(287) + RightPress(289) + Legs::Click(295, PieceX(2), PieceY(2)) +
        Legs::Click(300, PieceBarX(3), kPieceBarY) + RightPress(302) + RightPress(304) + RightPress(306) +
        Legs::Click(310, PieceX(3), PieceY(3));
    // Potions: the shelf asks for positions 2, 1, 3, 0; the last pour
    // (frame 255) starts the order test's video.
    const std::string wrong = Poured({0, 1, 2, 3});
    const std::string right = Poured({2, 1, 3, 0});
    // The HUD's MENU button (bottom left), then "Quit to Main Menu" in the
    // pause window.
    const std::string quit = Started() + Legs::Click(220, 60, 750) + Legs::Click(240, 512, 430);
    // The potions' reverse test skipped: the hint button refused at 300 while
    // it recharges (48 cells of 80 time units, 6.02 a frame, from the first
    // scene near frame 180: ready near 818), taken at 825; "Yes" at 835.
    const std::string skipped = Started() + Legs::Click(300, kHintX, kHintY) + Legs::Click(825, kHintX, kHintY) +
                                Legs::Click(835, kYesX, kYesY);
    // The way out with a potion in the hand, and out of the picture.
    const std::string leftCarrying =
        Started() + Legs::Click(220, PotionBarX(0), kPotionBarY) + Legs::Click(230, kExitX, kExitY);
    const std::string leftPicture = Started() + Legs::Click(220, kExitX, kExitY);
    std::vector<Leg> legs = {
        {"hovered", Game("MagicPicture"), hovered, 216},
        {"taken", Game("MagicPicture"), taken, 222, {209, 215}},
        {"missed", Game("MagicPicture"), missed, 228},
        {"turned", Game("MagicPicture"), turned, 274, {271, 273}},
        {"complete", Game("MagicPicture"), complete, 312},
        {"next", Game("MagicPicture"), complete, 360},
        {"next2", Game("MagicPicture"), complete, 360},
        {"testing", Game("PotionPuzzle"), wrong, 257},
        {"wrong", Game("PotionPuzzle"), wrong, 320},
        {"wrong2", Game("PotionPuzzle"), wrong, 320},
        {"right", Game("PotionPuzzle"), right, 320},
        {"quit", Game("PotionPuzzle"), quit, 260},
        {"skipped", Game("InvPotionPuzzle"), skipped, 845},
        {"leftCarrying", Game("PotionPuzzle"), leftCarrying, 250},
        {"leftPicture", Game("MagicPicture"), leftPicture, 240},
        {"noVideoWrong", Game("NoVideos"), wrong, 258},
        {"noVideoWrong2", Game("NoVideos"), wrong, 258},
        {"noVideoRight", Game("NoVideos"), right, 300},
    };
    ASSERT_TRUE(legs_.Run(legs));
    for (const Leg& leg : legs) ASSERT_EQ(leg.status, 0) << leg.name << ": " << leg.output;

    const auto place = [this](const std::string& leg) {
        const std::string state = File(leg, "state.json");
        const size_t at = state.find("\"place\": {");
        return at == std::string::npos ? std::string("<none>") : state.substr(at, state.find('}', at) - at + 1);
    };
    const auto scene = [this](const std::string& leg) {
        const std::string state = File(leg, "state.json");
        const size_t at = state.find("\"scene\": ");
        return at == std::string::npos ? std::string("<none>") : state.substr(at, state.find('\n', at) - at);
    };
    const auto heard = [this](const std::string& leg, const std::string& line) {
        return Has(leg, "sounds.log", line);
    };

    // The intro closed, the hovered piece zooms out of the bar.
    EXPECT_EQ(scene("hovered"), "\"scene\": {\"name\": \"MagicPictureV1\", \"kind\": 2},");
    EXPECT_NE(place("hovered").find("\"bar\": [\"Piece1\", \"Piece2\", \"Piece3\", \"Piece4\"], \"hover\": 0, "
                                    "\"carried\": null"),
              std::string::npos)
        << place("hovered");
    EXPECT_NE(place("hovered").find("\"window\": \"none\", \"windowOpen\": false"), std::string::npos);
    const Image before = HeadlessRun::Picture(At("taken", "209.png"));
    const Image zoomed = HeadlessRun::Picture(At("taken", "215.png"));
    ASSERT_EQ(zoomed.width, 1024);
    // The zoomed piece reaches below the bar's 75 pixels and left of its start.
    EXPECT_GT(HeadlessRun::DifferingTexels(before, zoomed, 0, 120, 200, 230), 2000);
    EXPECT_GT(HeadlessRun::DifferingTexels(before, zoomed, 0, 0, 50, 120), 500);

    // Taken upright, with the pick's click; the miss sends it gliding back.
    EXPECT_NE(place("taken").find("\"carried\": \"Piece1\", \"carriedAngle\": 0, \"returning\": false"),
              std::string::npos)
        << place("taken");
    EXPECT_TRUE(heard("taken", "220 play ./data/sfx/Common/ButtonClick.ogg 3"));
    EXPECT_TRUE(heard("missed", "225 play ./data/sfx/Common/WrongClick.ogg 3")) << File("missed", "sounds.log");
    EXPECT_NE(place("missed").find("\"carried\": \"Piece1\", \"carriedAngle\": 0, \"returning\": true, "
                                   "\"misses\": 0, \"placed\": 0"),
              std::string::npos)
        << place("missed");

    // Back in the bar and placed: the second piece in the hand turned once.
    EXPECT_TRUE(heard("turned", "265 play ./data/sfx/Common/ItemSuccess1.ogg 3")) << File("turned", "sounds.log");
    EXPECT_NE(place("turned").find("\"bar\": [null, \"Piece2\", \"Piece3\", \"Piece4\"], \"hover\": -1, "
                                   "\"carried\": \"Piece2\", \"carriedAngle\": 1.5708, \"returning\": false, "
                                   "\"misses\": 0, \"placed\": 1, \"order\": [0]"),
              std::string::npos)
        << place("turned");
    const Image held = HeadlessRun::Picture(At("turned", "271.png"));
    const Image turnedShot = HeadlessRun::Picture(At("turned", "273.png"));
    // The piece about the pointer (162, 80), its arrow now pointing right.
    EXPECT_GT(HeadlessRun::DifferingTexels(held, turnedShot, 40, 0, 290, 210), 5000);
    EXPECT_EQ(HeadlessRun::DifferingTexels(held, turnedShot, 300, 400, 1024, 600), 0);

    // All four placed: no bar left, Welldone, the scene waits 3 s.
    EXPECT_NE(place("complete").find("\"bar\": [null, null, null, null], \"hover\": -1, \"carried\": null"),
              std::string::npos)
        << place("complete");
    EXPECT_NE(place("complete").find("\"placed\": 4, \"order\": [0, 1, 2, 3]"), std::string::npos);
    EXPECT_NE(place("complete").find("\"completing\": true, \"completionTimer\": 198"), std::string::npos);
    EXPECT_NE(place("complete").find("\"finished\": true"), std::string::npos);
    EXPECT_EQ(legs_.SoundFrames("next", "play", "./data/sfx/Common/Welldone.ogg"), std::vector<int>{310})
        << File("next", "sounds.log");
    // 99 ms a frame: past 3000 after 31 frames; the hallway's next stage follows.
    EXPECT_EQ(legs_.SoundFrames("next", "stop", "./data/sfx/Common/Welldone.ogg"), std::vector<int>{340});
    EXPECT_EQ(scene("next"), "\"scene\": {\"name\": \"04_MayorHallwayV2\", \"kind\": 4},");
    EXPECT_EQ(place("next"), "<none>");
    EXPECT_EQ(legs_.Stage("next", "03_MayorLounge"), legs_.Stage("taken", "03_MayorLounge") + 1);
    EXPECT_EQ(legs_.Stage("next", "04_MayorHallway"), legs_.Stage("taken", "04_MayorHallway") + 1);
    EXPECT_EQ(legs_.Stage("next", "04_MayorHallway"), 2);
    // The completion's flags, the hallway's movie (which opens the heart lock) since marked played.
    EXPECT_EQ(legs_.Flags("next", "04_MayorHallway").substr(0, 31), "1111111111100000000000000000000");

    // Potions in the wrong order: the failure video with its track on the
    // effects channel, then the scene's second stage from its intro.
    EXPECT_NE(place("testing").find("\"placed\": 4, \"order\": [0, 1, 2, 3], \"testing\": true, \"testVideo\": true, "
                                    "\"testVideoPath\": \"./data/gfx/Videos/PotionPuzzleFailed.avi\", "
                                    "\"testSuccess\": false"),
              std::string::npos)
        << place("testing");
    EXPECT_TRUE(heard("wrong", "255 play ./data/gfx/Videos/PotionPuzzleFailed.avi.ogg 3 "))
        << File("wrong", "sounds.log");
    EXPECT_FALSE(heard("wrong", "PotionPuzzleSuccess"));
    EXPECT_EQ(scene("wrong"), "\"scene\": {\"name\": \"PotionPuzzleV2\", \"kind\": 2},");
    EXPECT_NE(place("wrong").find("\"bar\": [\"BLUE\", \"GREEN\", \"RED\", \"GOLD\"]"), std::string::npos)
        << place("wrong");
    EXPECT_NE(place("wrong").find("\"placed\": 0, \"order\": [], \"testing\": false"), std::string::npos);
    EXPECT_NE(place("wrong").find("\"window\": \"intro\", \"windowOpen\": true"), std::string::npos);
    EXPECT_EQ(legs_.Stage("wrong", "PotionPuzzle"), 2);

    // The shelf's order: the success video, then on to the wagon a stage on.
    EXPECT_TRUE(heard("right", "255 play ./data/gfx/Videos/PotionPuzzleSuccess.avi.ogg 3 "))
        << File("right", "sounds.log");
    EXPECT_FALSE(heard("right", "PotionPuzzleFailed"));
    EXPECT_EQ(scene("right"), "\"scene\": {\"name\": \"12_CarnivalWagonV3\", \"kind\": 4},");
    EXPECT_EQ(legs_.Stage("right", "12_CarnivalWagon"), 3);

    // Quit to Main Menu from the pause window.
    EXPECT_TRUE(heard("quit", "222 play ./data/sfx/Common/WindowOpen.ogg 3")) << File("quit", "sounds.log");
    EXPECT_TRUE(Has("quit", "state.json", "\"mainMenu\": true")) << File("quit", "state.json");
    EXPECT_EQ(scene("quit"), "\"scene\": null,");

    // The success's talk: its voice once the success video has ended.
    const std::string talk = "./data/gfx/Videos/Characters/avi_Zulaikha3.AVI.ogg";
    EXPECT_EQ(legs_.SoundFrames("right", "play", talk), std::vector<int>{275}) << File("right", "sounds.log");

    // The skip offer: refused while the hint recharges, then up with its
    // window sound; "Yes" completes the reverse test with nothing placed and
    // no test video, and its story goes on.
    const std::string window = "./data/sfx/Common/WindowOpen.ogg";
    EXPECT_EQ(legs_.SoundFrames("skipped", "play", window), (std::vector<int>{181, 827}))
        << File("skipped", "sounds.log");
    EXPECT_EQ(legs_.SoundFrames("skipped", "play", "./data/sfx/Common/ButtonClick.ogg"),
              (std::vector<int>{171, 200, 300, 825, 835}));
    EXPECT_FALSE(heard("skipped", "InvPotionPuzzleSuccess"));
    EXPECT_EQ(scene("skipped"), "\"scene\": {\"name\": \"17_Crossroad2V2\", \"kind\": 4},");
    EXPECT_EQ(legs_.Stage("leftCarrying", "17_Crossroad2"), 1);
    EXPECT_EQ(legs_.Stage("leftCarrying", "GraveyardGateHOL"), 0);
    EXPECT_EQ(legs_.Stage("skipped", "17_Crossroad2"), 2);
    EXPECT_EQ(legs_.Stage("skipped", "GraveyardGateHOL"), 1);
    EXPECT_EQ(legs_.Stage("skipped", "InvPotionPuzzle"), 1);

    // The way out leads to the scene's forced entry; with a potion in the
    // hand the exit comes before the placement test (no miss).
    EXPECT_EQ(scene("leftCarrying"), "\"scene\": {\"name\": \"12_CarnivalWagonV1\", \"kind\": 4},");
    EXPECT_FALSE(heard("leftCarrying", "play ./data/sfx/Common/WrongClick.ogg")) << File("leftCarrying", "sounds.log");
    EXPECT_EQ(legs_.Stage("leftCarrying", "PotionPuzzle"), 1);
    EXPECT_EQ(legs_.Stage("leftCarrying", "12_CarnivalWagon"), 1);
    EXPECT_EQ(scene("leftPicture"), "\"scene\": {\"name\": \"04_MayorHallwayV1\", \"kind\": 4},");

    // Without the videos each branch goes on in the frame of the last pour:
    // the second stage's intro window opens at 255, where with the videos it
    // waits for the failure video's end; the failure's track goes with the
    // old scene. The success's talk starts at 255 too and, without its
    // picture, fades out into the wagon.
    const std::string failed = "./data/gfx/Videos/PotionPuzzleFailed.avi.ogg";
    EXPECT_EQ(legs_.SoundFrames("noVideoWrong", "play", window), (std::vector<int>{181, 255}))
        << File("noVideoWrong", "sounds.log");
    EXPECT_EQ(legs_.SoundFrames("wrong", "play", window), (std::vector<int>{181, 275}));
    EXPECT_EQ(legs_.SoundFrames("noVideoWrong", "play", failed), std::vector<int>{255});
    EXPECT_EQ(legs_.SoundFrames("noVideoWrong", "remove", failed), std::vector<int>{256});
    EXPECT_EQ(scene("noVideoWrong"), "\"scene\": {\"name\": \"PotionPuzzleV2\", \"kind\": 2},");
    EXPECT_NE(place("noVideoWrong").find("\"placed\": 0, \"order\": [], \"testing\": false, \"testVideo\": false"),
              std::string::npos)
        << place("noVideoWrong");
    EXPECT_EQ(legs_.Stage("noVideoWrong", "PotionPuzzle"), 2);
    EXPECT_EQ(legs_.SoundFrames("noVideoRight", "play", "./data/gfx/Videos/PotionPuzzleSuccess.avi.ogg"),
              std::vector<int>{255});
    EXPECT_EQ(legs_.SoundFrames("noVideoRight", "play", talk), std::vector<int>{255})
        << File("noVideoRight", "sounds.log");
    EXPECT_EQ(scene("noVideoRight"), "\"scene\": {\"name\": \"12_CarnivalWagonV3\", \"kind\": 4},");
    EXPECT_EQ(legs_.Stage("noVideoRight", "12_CarnivalWagon"), 3);
    EXPECT_EQ(legs_.Stage("noVideoRight", "PotionPuzzle"), 1);

    // The same input gives the same run.
    EXPECT_EQ(File("next", "sounds.log"), File("next2", "sounds.log"));
    EXPECT_EQ(File("wrong", "sounds.log"), File("wrong2", "sounds.log"));
    EXPECT_EQ(place("wrong"), place("wrong2"));
    EXPECT_EQ(File("noVideoWrong", "sounds.log"), File("noVideoWrong2", "sounds.log"));
    // The state, but for the leg's own profile folder.
    const auto played = [this](const std::string& leg) {
        std::string state = File(leg, "state.json");
        const size_t at = state.find("  \"profileFolder\"");
        return at == std::string::npos ? state : state.erase(at, state.find('\n', at) - at);
    };
    EXPECT_EQ(played("noVideoWrong"), played("noVideoWrong2"));

}

}  // namespace
