#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TileBoardPlay.h"
#include "tests/support/DemoFolder.h"

namespace {

// The adventure scenes that hold the hotspots into the puzzles are not built
// yet: each leg enters its puzzle as the game sequence's level entry, with a
// player made beforehand from the demo template. At 100 ms frames the logos
// end near frame 135; Start Game is clicked at frame 171 and the puzzle is
// switched in at frame 182.
struct Leg {
    Leg(std::string name, std::string puzzle, std::string input, int frames, std::string extra,
        bool deleteVideos = false)
        : name(std::move(name)), puzzle(std::move(puzzle)), input(std::move(input)), frames(frames),
          extra(std::move(extra)), deleteVideos(deleteVideos) {}

    std::string name;
    std::string puzzle;
    std::string input;
    int frames;
    std::string extra;  // runner options
    bool deleteVideos = false;
    int status = -1;
    std::string output;
};

// The pointer leaves the spot at once: the game HUD's MENU button lies under Start Game.
const char* const kStart =
    "140 press left\n141 release left\n170 move 140 730\n171 press left\n172 release left\n173 move 600 300\n";

std::string Click(int frame, int x, int y) {
    // The move comes a frame first: buttons take a press only once hovered.
    return std::to_string(frame - 1) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame) + " press left\n" + std::to_string(frame + 1) + " release left\n";
}

class PuzzleWalkthrough : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DemoFolder::Write(scratch_ / "demo")); }

    // Every leg in a copy of the demo folder of its own, all at once.
    void RunLegs(std::vector<Leg>& legs) {
        for (Leg& leg : legs) {
            const std::string game = scratch_ / (leg.name + "/game");
            const std::string user = scratch_ / (leg.name + "/user");
            ASSERT_EQ(std::system(("mkdir -p " + scratch_ / leg.name + " && cp -r " + scratch_ / "demo" + " " + game)
                                      .c_str()),
                      0);
            scratch_.Write(leg.name + "/game/GameSequence.msf", "LEVEL_BEGIN File " + leg.puzzle + " 1 LEVEL_END\r\n");
            if (leg.deleteVideos) {
                ASSERT_EQ(std::system(("find " + game + "/data/gfx/puzzles -iname '*.avi' -delete").c_str()), 0);
            }
            scratch_.Write(leg.name + "/input.txt", leg.input);
            ASSERT_TRUE(DemoPlayer::Make(game, user));
        }
        std::vector<std::thread> threads;
        for (Leg& leg : legs) {
            threads.emplace_back([this, &leg] {
                const std::string at = scratch_ / leg.name;
                leg.status =
                    HeadlessRun::Run("--game " + at + "/game --user-dir " + at + "/user --frame-ms 100 --frames " +
                                         std::to_string(leg.frames) + " --input " + at + "/input.txt --sound-log " +
                                         at + "/sounds.log --state " + at + "/state.json " + leg.extra,
                                     leg.output);
            });
        }
        for (std::thread& thread : threads) thread.join();
    }

    std::string File(const std::string& leg, const std::string& name) const { return scratch_.Read(leg + "/" + name); }
    std::string At(const std::string& leg, const std::string& name) const { return scratch_ / (leg + "/" + name); }

    int Stage(const std::string& leg, const std::string& scene) const {
        Profile ann("Ann");
        if (!ann.Load(At(leg, "user/MVDTN/OVLEN/Profiles"), ProfileManager::ProfileFileName("Ann"))) return -1;
        return ann.GetLevelStage(scene);
    }

    ScratchFolder scratch_;
};

TEST_F(PuzzleWalkthrough, EachPuzzleIsPlayedLeftSkippedAndSolvedThroughTheRunner) {
    // The chest: 3 clicks on the outer ring, 4 on the middle, 9 on the inner.
    std::string chest = kStart;
    int frame = 225;
    for (auto [y, count] : {std::pair{562, 3}, {509, 4}, {457, 9}}) {
        for (int i = 0; i < count; ++i, frame += 12) chest += Click(frame, 510, y);
    }
    // The board solved by swaps of neighbours, column by column.
    std::string tiles = kStart;
    frame = 220;
    for (auto [x, y] : TileBoardPlay::Presses()) {
        tiles += Click(frame, x, y);
        frame += 4;
    }
    // The canvas: each pair's two tiles, then time for the reveal.
    std::string canvas = kStart;
    frame = 200;
    for (auto [a, b] : {std::pair{0, 3}, {1, 11}, {2, 5}, {4, 7}, {6, 9}, {8, 10}}) {
        for (int tile : {a, b}) {
            canvas += Click(frame, 211 + 203 * (tile % 4), 186 + 203 * (tile / 4));
            frame += 3;
        }
        frame += 20;
    }
    // The priest's box: gems 2, 3, 0, 1 into sockets 0 to 3, each picked,
    // carried by the pointer and dropped.
    std::string box = kStart;
    frame = 200;
    const int sockets[4][2] = {{332, 288}, {463, 287}, {587, 293}, {697, 323}};
    for (auto [gem, socket] : {std::pair{2, 0}, {3, 1}, {0, 2}, {1, 3}}) {
        box += Click(frame, 247 + 131 * gem, 61) + Click(frame + 5, sockets[socket][0] + 47, sockets[socket][1] + 36);
        frame += 10;
    }
    // The flower bed cut in its order, a fall (6 frames at 100 ms) apart.
    std::string flowers = kStart;
    frame = 200;
    for (auto [x, y] : {std::pair{800, 530}, {300, 480}, {650, 300}, {700, 480}, {200, 500}, {350, 300}}) {
        flowers += Click(frame, x, y);
        frame += 9;
    }
    std::vector<Leg> legs = {
        {"box", "PriestBox", box, 330, ""},
        {"flowers", "WindmillFlowerCutting", flowers, 330, ""},
        {"flowersnohead", "WindmillFlowerCutting", flowers, 330, "", true},
        {"chest", "ChestRingClickRotate", chest, 480,
         "--shot 184:" + At("chest", "whole.png") + " --shot 215:" + At("chest", "scrambled.png") + " --shot 425:" +
             At("chest", "welldone.png")},
        // The hint recharges for 3840 time units after the entry.
        {"eye", "EvilEye", kStart + Click(840, 950, 745) + Click(870, 400, 460), 960, ""},
        {"zulaikha", "ImaginariumZulaikha", tiles, 400,
         "--shot 200:" + At("zulaikha", "a.png") + " --shot 210:" + At("zulaikha", "b.png")},
        {"zulaikhasw", "ImaginariumZulaikha", kStart, 212,
         "--device software --shot 200:" + At("zulaikhasw", "a.png") + " --shot 210:" + At("zulaikhasw", "b.png")},
        {"clubs", "ImaginariumClubs", kStart + Click(200, 500, 720), 240, "", true},
        {"canvas", "CanvasFlip", canvas, 420, ""},
        {"quit", "ImaginariumDust", kStart + Click(200, 80, 745) + Click(220, 512, 430), 260, ""},
    };
    RunLegs(legs);
    for (const Leg& leg : legs) ASSERT_EQ(leg.status, 0) << leg.name << ": " << leg.output;

    // Solved by clicks: the slide and the Welldone sound, the lounge a stage on.
    const std::string chestSounds = File("chest", "sounds.log");
    EXPECT_NE(chestSounds.find(" play ./data/gfx/puzzles/ChestRingClickRotate/RingSlide.ogg"), std::string::npos);
    EXPECT_NE(chestSounds.find(" play ./data/sfx/Common/Welldone.ogg"), std::string::npos);
    EXPECT_EQ(Stage("chest", "03_MayorLounge"), 2);
    const Image whole = HeadlessRun::Picture(At("chest", "whole.png")),
                scrambled = HeadlessRun::Picture(At("chest", "scrambled.png"));
    const Image welldone = HeadlessRun::Picture(At("chest", "welldone.png"));
    EXPECT_GT(HeadlessRun::DifferingTexels(whole, scrambled, 272, 105, 752, 585), 1000);
    EXPECT_GT(HeadlessRun::DifferingTexels(scrambled, welldone, 390, 225, 646, 353), 1000);  // the Welldone sprites

    // Skipped by the hint and "Yes".
    EXPECT_NE(File("eye", "sounds.log").find(" play ./data/sfx/Common/Welldone.ogg"), std::string::npos);
    EXPECT_EQ(Stage("eye", "23_Graves"), 2);

    // The board solved; the video plays inside the tiles on both devices.
    EXPECT_EQ(Stage("zulaikha", "10_CarnivalStalls"), 2);
    EXPECT_EQ(Stage("zulaikha", "12_CarnivalWagon"), 2);
    // Shots a second of game time apart, before any swap: the video moves
    // inside the top-left tile.
    for (const char* leg : {"zulaikha", "zulaikhasw"}) {
        const Image a = HeadlessRun::Picture(At(leg, "a.png")), b = HeadlessRun::Picture(At(leg, "b.png"));
        ASSERT_EQ(a.width, 1024) << leg;
        EXPECT_GT(HeadlessRun::DifferingTexels(a, b, 220, 135, 310, 225), 100) << leg;
    }
    EXPECT_NE(File("zulaikhasw", "state.json").find("\"name\": \"ImaginariumZulaikha_BoxPicture_IZ\", \"depth\": 1498, "
                                                   "\"visible\": true, \"quads\": 30"),
              std::string::npos);
    EXPECT_NE(File("zulaikhasw", "state.json").find("\"device\": \"software\""), std::string::npos);

    // Without its video the clubs board still offers the way out: back to
    // where the level entry came from, which is no scene, so the player
    // stays on the board, and stderr says so.
    EXPECT_NE(File("clubs", "state.json").find("\"scene\": {\"name\": \"ImaginariumClubs\""), std::string::npos)
        << File("clubs", "state.json");
    for (const Leg& leg : legs) {
        if (leg.name == "clubs") {
            EXPECT_NE(leg.output.find("cannot make the scene"), std::string::npos) << leg.output;
        }
    }

    // The canvas solved into its conversation, whose movie the demo leaves
    // out: it ends at once, its end script run, back in the magic room at
    // the stage the completion gave it.
    EXPECT_NE(File("canvas", "state.json").find("\"scene\": {\"name\": \"05_MagicRoomV2\""), std::string::npos)
        << File("canvas", "state.json");
    EXPECT_NE(File("canvas", "state.json").find("Get a ticket to the carnival"), std::string::npos);
    EXPECT_NE(File("canvas", "sounds.log").find(" play ./data/gfx/Puzzles/CanvasFlip/PictureAppear.ogg"),
              std::string::npos);
    EXPECT_EQ(Stage("canvas", "07_Shop"), 2);
    EXPECT_EQ(Stage("canvas", "05_MagicRoom"), 2);

    // The box opened by the pointer: every pick and drop clicks.
    const std::string boxSounds = File("box", "sounds.log");
    size_t clicks = 0;
    for (size_t at = boxSounds.find(" play ./data/sfx/Common/ButtonClick.ogg"); at != std::string::npos;
         at = boxSounds.find(" play ./data/sfx/Common/ButtonClick.ogg", at + 1)) {
        ++clicks;
    }
    EXPECT_GE(clicks, 8u);
    EXPECT_EQ(Stage("box", "13_Bridge"), 2);

    // The flowers cut in order, with and without the head: the calm tune
    // loops from the start, the head's sound only with its video; the
    // windmill a stage on and the new objective recorded.
    for (const char* leg : {"flowers", "flowersnohead"}) {
        SCOPED_TRACE(leg);
        const std::string sounds = File(leg, "sounds.log");
        EXPECT_NE(sounds.find(" loop ./data/gfx/Puzzles/WindmillFlowerCutting/Calm.ogg"), std::string::npos);
        EXPECT_EQ(sounds.find(" loop ./data/gfx/Puzzles/WindmillFlowerCutting/Head.ogg") != std::string::npos,
                  std::string(leg) == "flowers");
        EXPECT_NE(sounds.find(" play ./data/gfx/Puzzles/WindmillFlowerCutting/Cutting.ogg"), std::string::npos);
        EXPECT_NE(sounds.find(" play ./data/sfx/Common/Welldone.ogg"), std::string::npos);
        EXPECT_EQ(Stage(leg, "20_WindmillOutside"), 2);
        Profile ann("Ann");
        ASSERT_TRUE(ann.Load(At(leg, "user/MVDTN/OVLEN/Profiles"), ProfileManager::ProfileFileName("Ann")));
        bool breakDoor = false;
        for (const ObjectiveRecord& record : ann.GetObjectives()) breakDoor = breakDoor || record.key == "BreakDoor";
        EXPECT_TRUE(breakDoor);
    }

    // "Quit to Main Menu" from the pause menu.
    EXPECT_NE(File("quit", "state.json").find("\"mainMenu\": true"), std::string::npos) << File("quit", "state.json");
}

}  // namespace
