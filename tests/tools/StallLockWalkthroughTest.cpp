#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/DemoFolder.h"

namespace {

// Each puzzle entered as the game sequence's level entry, at 100 ms frames
// (dt about 6): the logos end near frame 135, Start Game is clicked at frame
// 171 and the puzzle is switched in at frame 182.
const char* const kStart =
    "140 press left\n141 release left\n170 move 140 730\n171 press left\n172 release left\n173 move 600 300\n";

std::string Line(int frame, const std::string& what) { return std::to_string(frame) + " " + what + "\n"; }

std::string Click(int frame, int x, int y) {
    return Line(frame - 1, "move " + std::to_string(x) + " " + std::to_string(y)) + Line(frame, "press left") +
           Line(frame + 1, "release left");
}

struct Leg {
    std::string name, puzzle, input;
    int frames;
    std::string shots;
    int status = -1;
    std::string output;
};

TEST(StallLockWalkthrough, TheStallSwingsAndTheLockTurnsThroughTheRunner) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "demo"));
    auto at = [&scratch](const std::string& leg, const std::string& file) { return scratch / (leg + "/" + file); };
    // Five pulls of the lever, then out through the exit area.
    std::string stall = kStart;
    for (int pull = 0; pull < 5; ++pull) stall += Click(190 + 20 * pull, 556, 382);
    stall += Click(300, 500, 740);
    // The bottom knob held and dragged right, released; a press just above
    // the lock's exit strip stays, one inside it leaves.
    std::string lock = std::string(kStart) + Line(189, "move 550 660") + Line(190, "press left");
    for (int i = 1; i <= 10; ++i) lock += Line(190 + i, "move " + std::to_string(550 + 5 * i) + " 660");
    lock += Line(203, "release left") + Click(220, 500, 700) + Click(240, 500, 740);
    std::vector<Leg> legs = {
        {"stall", "DuckSmash", stall, 320,
         "--shot 189:" + at("stall", "rest.png") + " --shot 199:" + at("stall", "swing.png") + " --shot 230:" +
             at("stall", "inside.png"),
         -1, ""},
        {"lock", "MagicRoomLockRotate", lock, 260,
         "--shot 189:" + at("lock", "start.png") + " --shot 202:" + at("lock", "turned.png") + " --shot 230:" +
             at("lock", "stayed.png"),
         -1, ""},
    };
    for (Leg& leg : legs) {
        const std::string game = scratch / (leg.name + "/game");
        ASSERT_EQ(std::system(("mkdir -p " + scratch / leg.name + " && cp -r " + scratch / "demo" + " " + game).c_str()),
                  0);
        scratch.Write(leg.name + "/game/GameSequence.msf", "LEVEL_BEGIN File " + leg.puzzle + " 1 LEVEL_END\r\n");
        scratch.Write(leg.name + "/input.txt", leg.input);
        ASSERT_TRUE(DemoPlayer::Make(game, scratch / (leg.name + "/user")));
    }
    std::vector<std::thread> threads;
    for (Leg& leg : legs) {
        threads.emplace_back([&scratch, &leg] {
            const std::string dir = scratch / leg.name;
            leg.status =
                HeadlessRun::Run("--game " + dir + "/game --user-dir " + dir + "/user --frame-ms 100 --frames " +
                                     std::to_string(leg.frames) + " --input " + dir + "/input.txt --sound-log " + dir +
                                     "/sounds.log --state " + dir + "/state.json " + leg.shots,
                                 leg.output);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const Leg& leg : legs) ASSERT_EQ(leg.status, 0) << leg.name << ": " << leg.output;

    // The stall: its music loops, the lever, the fall and one hit test per pull.
    const std::string sounds = scratch.Read("stall/sounds.log");
    const std::string folder = " ./data/gfx/puzzles/DuckSmash/Sounds/";
    for (const char* heard : {"loop", "play"}) {
        SCOPED_TRACE(heard);
        const std::string sound = std::string(heard) == "loop" ? "BackgroundMusic.ogg" : "Lever.ogg";
        EXPECT_NE(sounds.find(std::string(" ") + heard + folder + sound), std::string::npos) << sounds;
    }
    EXPECT_NE(sounds.find(" play" + folder + "Swoosh.ogg"), std::string::npos);
    EXPECT_TRUE(sounds.find(" play" + folder + "Miss.ogg") != std::string::npos ||
                sounds.find(" play" + folder + "Fall.ogg") != std::string::npos);
    const Image rest = HeadlessRun::Picture(at("stall", "rest.png")),
                swing = HeadlessRun::Picture(at("stall", "swing.png"));
    EXPECT_GT(HeadlessRun::DifferingTexels(rest, swing, 376, 272, 632, 528), 1000);  // the hammer falling
    // Out through the exit area: the puzzle is left for the way back.
    EXPECT_EQ(scratch.Read("stall/state.json").find("\"scene\": {\"name\": \"DuckSmash\""), std::string::npos);

    // The lock: half A slid right; the press above the strip stayed.
    const Image start = HeadlessRun::Picture(at("lock", "start.png")),
                turned = HeadlessRun::Picture(at("lock", "turned.png"));
    EXPECT_GT(HeadlessRun::DifferingTexels(start, turned, 374, 277, 800, 427), 1000);
    EXPECT_GT(HeadlessRun::DifferingTexels(start, turned, 528, 610, 572, 710), 100);  // the knob turned
    EXPECT_EQ(HeadlessRun::DifferingTexels(turned, HeadlessRun::Picture(at("lock", "stayed.png")), 374, 277, 800, 427),
              0);
    EXPECT_EQ(scratch.Read("lock/state.json").find("\"scene\": {\"name\": \"MagicRoomLockRotate\""),
              std::string::npos);
}

}  // namespace
