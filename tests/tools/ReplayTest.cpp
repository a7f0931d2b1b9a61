#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "platform/ImageDecoder.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(FileSystem::ReadBinary(path, bytes)) << path;
    return bytes;
}

// The main-menu walkthrough (logos, the intro skipped by a click, the main
// menu with its looping video) run twice through the runner on each device:
// every screenshot, the sound log and the state come out byte for byte the
// same, and the screenshots are opaque as the screen shows them.
TEST(Replay, TheMainMenuWalkthroughGivesTheSameBytesEveryRunOnEachDevice) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    // At 33 ms frames the logos end near frame 415 and the intro shows; the
    // menu opens some 25 frames after the click.
    scratch.Write("input.txt", "425 press left\n426 release left\n");
    const std::vector<int> shotFrames = {419, 436, 470, 495};
    for (const char* device : {"hardware", "software"}) {
        SCOPED_TRACE(device);
        for (int run = 0; run < 2; ++run) {
            const std::string out = scratch / (std::string(device) + std::to_string(run));
            // Each run starts as a new player, in the same folder (the state
            // names it).
            std::filesystem::remove_all(scratch / "user");
            std::string args = "--game " + scratch / "game" + " --user-dir " + scratch / "user" + " --device " + device +
                               " --frames 500 --frame-ms 33 --input " + scratch / "input.txt" + " --sound-log " +
                               out + "-sounds.log --state " + out + "-state.json";
            for (int frame : shotFrames) args += " --shot " + std::to_string(frame) + ":" + out + "-" +
                                                 std::to_string(frame) + ".png";
            std::string output;
            ASSERT_EQ(HeadlessRun::Run(args, output), 0) << output;
        }
        const std::string first = scratch / (std::string(device) + "0");
        const std::string second = scratch / (std::string(device) + "1");
        const std::string state = scratch.Read(std::string(device) + "0-state.json");
        EXPECT_NE(state.find("\"mainMenu\": true"), std::string::npos) << state;
        EXPECT_NE(state.find("MAINMENU_"), std::string::npos) << state;
        EXPECT_EQ(state.find("IntroMovieLayer"), std::string::npos) << state;
        EXPECT_EQ(Bytes(first + "-state.json"), Bytes(second + "-state.json"));
        EXPECT_EQ(Bytes(first + "-sounds.log"), Bytes(second + "-sounds.log"));
        for (int frame : shotFrames) {
            SCOPED_TRACE(frame);
            const std::string suffix = "-" + std::to_string(frame) + ".png";
            const std::vector<uint8_t> shot = Bytes(first + suffix);
            EXPECT_EQ(shot, Bytes(second + suffix));
            Image image;
            ASSERT_TRUE(ImageDecoder::Decode(shot.data(), shot.size(), image));
            for (uint32_t texel : image.texels) ASSERT_EQ(texel >> 24, 0xFFu);
        }
    }
}

}  // namespace
