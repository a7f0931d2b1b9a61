#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/ScratchFolder.h"
#include "tools/headless/MissingRecord.h"

namespace {

TEST(MissingRecord, ListsEachFileAndKeyOnceInOrderLeavingOutThePlayersFolder) {
    MissingRecord record("/runs/user/");
    record.NoteFile("./data/b.png");
    record.NoteFile(".\\data\\b.png");  // the same file spelt the other way
    record.NoteFile("./data/a.ogg");
    record.NoteFile("/runs/user/MVDTN/OVLEN/Profiles\\7719380_tmp.plf");
    record.NoteFile("/runs/user");
    record.NoteFile("/runs/user2/x.upf");  // another folder that only starts alike
    record.NoteKey("talk to the miller");
    record.NoteKey("");
    record.NoteKey("talk to the miller");
    EXPECT_EQ(record.Text(),
              "file ./data/a.ogg\n"
              "file ./data/b.png\n"
              "file /runs/user2/x.upf\n"
              "key \n"
              "key talk to the miller\n");
}

// The picture decoders note from their own threads.
TEST(MissingRecord, TakesNotesFromSeveralThreads) {
    MissingRecord record("");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&record, t] {
            for (int i = 0; i < 200; ++i) record.NoteFile("./data/" + std::to_string((i * 7 + t) % 100) + ".png");
        });
    }
    for (std::thread& thread : threads) thread.join();
    const std::string text = record.Text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
}

// The runner's --missing over a demo folder without its logo and without a
// text of the new-player dialog: both are listed, with the optional file the
// game reads at its end, and nothing of the player's own folder.
TEST(MissingRecord, TheRunnerListsWhatTheGameFolderLacks) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    ASSERT_TRUE(std::filesystem::remove(scratch / "game/data/gfx/Common/Logo.jpg"));
    std::string bank;
    ASSERT_TRUE(FileSystem::ReadText(scratch / "game/data/StringBank.txt", bank));
    const std::string pair = "\nCreate\n";
    const size_t at = bank.find(pair);
    ASSERT_NE(at, std::string::npos);
    bank.erase(at + 1, bank.find('\n', at + pair.size()) - at);
    std::ofstream(scratch / "game/data/StringBank.txt", std::ios::binary) << bank;

    std::string output;
    const std::string args = "--game " + scratch / "game" + " --frames 180 --frame-ms 100 --user-dir " +
                             scratch / "user" + " --missing " + scratch / "missing.txt";
    ASSERT_EQ(HeadlessRun::Run(args, output), 0) << output;
    const std::string listed = scratch.Read("missing.txt");
    EXPECT_NE(listed.find("file ./data/gfx/Common/Logo.jpg\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("file URL.xms\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("key Create\n"), std::string::npos) << listed;
    EXPECT_EQ(listed.find(scratch / "user"), std::string::npos) << listed;
    // The same run again lists the same.
    ASSERT_EQ(HeadlessRun::Run(args, output), 0) << output;
    EXPECT_EQ(scratch.Read("missing.txt"), listed);
}

}  // namespace
