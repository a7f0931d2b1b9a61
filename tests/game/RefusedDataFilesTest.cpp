/*
 * Runs a table of good, faulty, oversized and absent data files through the game's own readers and
 * checks the refusal lines that come out. Each row gets a scratch folder, in which its file is
 * written or stretched to a size, and the process then enters that folder. The row's reader runs
 * twice while the lines are collected, and either no line or exactly one with the expected words
 * must appear. The readers are small functions behind one std::function type, so the loop needs no
 * knowledge of the file kinds.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "game/AmbientGroups.h"
#include "game/ChapterFile.h"
#include "game/CinematicScript.h"
#include "game/CinematicSequence.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryItem.h"
#include "tests/support/RefusalLines.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

// Every data file of the framework that the game refuses, read twice: named
// once on stderr with what is wrong; one larger than its kind can be refused
// by its size. A missing file, and a good one, say nothing.

namespace {

struct Case {
    const char* name;
    const char* file;  // where it lies in the game folder; null: nowhere
    const char* text;  // its bytes; null: a sparse file of size bytes
    // Counts only when text is null and file is not; rows with text pass 0 and take the length of
    // the text itself.
    size_t size;
    // Matched as a part of the line, so a row may leave out the file name and whatever follows the
    // words it gives.
    const char* said;  // what the line says; null: nothing is said
    std::function<void()> read;
};

void Sequence() { Game::Instance()->LoadGameSequence(); }
// The lambda keeps the pointer, not the characters, so path has to outlive the table. The string
// literals passed below do.
std::function<void()> Chapter(const char* path) {
    return [path] {
        ChapterFile file;
        ChapterFile::Read(path, file);
    };
}
// Construction is the read: the default constructor loads data/StringBank.txt relative to the
// working folder, so it must run after the folder has been entered.
void Bank() { StringBank bank; }
void Entries() { CaseFile file; }
void Item() {
    InventoryItem item;
    // The rows write this file as data/inventory/Key.ivn. If the backslashes were not turned into
    // folder separators, the faulty rows would find no file and fail for want of a line.
    item.LoadFile(".\\data\\inventory\\Key.ivn");
}
void Script() { CinematicSequence sequence("./data/Cinematics/Intro.txt", CinematicSequence::Context{}); }
// A fresh object for each read: one line out of two reads then means that the memory of what was
// already named outlives the reader object.
void Scenes() { AmbientGroups().LoadLevels("./data/sfx/Levels.slvl"); }
void Sounds() { AmbientGroups().LoadGroups("./data/sfx/Groups.sgrp", {"./data/sfx/Ambient/Owl.ogg"}); }
void Template() { Profile("Ann").Load(".\\data", "Blank"); }
void Players() { ProfileManager().Init(); }

TEST(RefusedDataFiles, EachIsNamedOnceWithWhatIsWrong) {
    // 256 characters is one past the longest word allowed (255), the smallest length that must be
    // refused.
    const std::string longWord(256, 'w');
    // The built strings are named variables because the table stores only their c_str() pointers;
    // a temporary would be gone before the loop reads it.
    const std::string sequenceWithLongPath = "LEVEL_BEGIN File " + std::string(256, 'p') + " 1 LEVEL_END\n";
    const std::string longItem = "Name Key " + longWord;
    const std::string longChapter = "Garden DUMMY " + longWord;
    const std::string longEntry = "a p.png MAID NONE " + std::string(2048, 't') + " END_OF_ENTRIES";
    const char* kSequence = "GameSequence.msf";
    const char* kChapter = "data/Chapters/Garden.chp";
    const char* kEntries = "data/CaseFile/Entries.txt";
    const char* kItem = "data/inventory/Key.ivn";
    const char* kScript = "data/Cinematics/Intro.txt";
    // The oversized rows mostly take a reader's own limit plus one, while the expected words spell
    // the number out: a limit of 4194304 bytes gives a file of 4194305. A changed limit therefore
    // fails its row until the words are changed too.
    const Case cases[] = {
        {"good sequence", kSequence, "LEVEL_BEGIN File 01_House 1 LEVEL_END\n", 0, nullptr, Sequence},
        {"sequence of a wrong block", kSequence, "LEVEL_BEGIN Path x 1 LEVEL_END\n", 0,
         "a LEVEL_BEGIN block not of the form File, path, number, LEVEL_END", Sequence},
        {"sequence of a long path", kSequence, sequenceWithLongPath.c_str(), 0, "a path of 256 characters (255 at most)",
         Sequence},
        {"sequence without an entry", kSequence, "stray words only\n", 0, "holds no entry", Sequence},
        {"huge sequence", kSequence, nullptr, Game::kMaxSequenceFileBytes + 1,
         "4194305 bytes, more than a game sequence can be (4194304 bytes at most); not read", Sequence},
        {"good chapter", kChapter, "Garden DUMMY 01_HouseV1\n", 0, nullptr, Chapter("./data/Chapters/Garden.chp")},
        {"chapter of two names", kChapter, "Garden DUMMY\n", 0, "fewer than three names (chapter, video, first scene)",
         Chapter("./data/Chapters/Garden.chp")},
        {"chapter of a long name", kChapter, longChapter.c_str(), 0, "word 3 has 256 characters (255 at most)",
         Chapter("./data/Chapters/Garden.chp")},
        {"chapter with a control byte", kChapter, "Garden DU\x01MY 01_HouseV1", 0, "a control byte in name 2",
         Chapter("./data/Chapters/Garden.chp")},
        {"huge chapter", kChapter, nullptr, ChapterFile::kMaxFileBytes + 1,
         "1048577 bytes, more than a chapter file can be", Chapter("./data/Chapters/Garden.chp")},
        {"absent chapter", nullptr, nullptr, 0, nullptr, Chapter("./data/Chapters/Absent.chp")},
        {"good string bank", "data/StringBank.txt", "MENU\nMenu\n", 0, nullptr, Bank},
        {"huge string bank", "data/StringBank.txt", nullptr, StringBank::kMaxFileBytes + 1,
         "67108865 bytes, more than a string bank can be", Bank},
        {"good entries", kEntries, "a p.png MAID NONE Text END_OF_ENTRIES\n", 0, nullptr, Entries},
        {"entries cut short", kEntries, "a p.png MAID NONE Text b p.png\n", 0,
         "the last entry, b, is cut short; dropped", Entries},
        {"entry of a long text", kEntries, longEntry.c_str(), 0, "entry a has a word longer than its field; skipped",
         Entries},
        {"huge entries", kEntries, nullptr, CaseFile::kMaxEntriesFileBytes + 1,
         "16777217 bytes, more than a case-file entries file can be", Entries},
        {"good item", kItem, "Old_Key Key ./data/gfx/Inventory/Key.png", 0, nullptr, Item},
        {"item of one word", kItem, "Key", 0, "fewer than two words (a name and a key)", Item},
        {"item of a long word", kItem, longItem.c_str(), 0, "a word over 255 characters", Item},
        // The item file of 200 MB, refused by its size before a byte is read.
        {"huge item", kItem, nullptr, size_t{200} << 20,
         "209715200 bytes, more than an item file can be (65536 bytes at most); not read", Item},
        {"script without its sound", kScript, "CINEMATIC_BEGIN", 0, "does not begin with BACKGROUND_SOUND and a sound",
         Script},
        {"script of a broken shot", kScript, "BACKGROUND_SOUND a.ogg CINEMATIC_BEGIN x", 0,
         "a shot not of the form CINEMATIC_BEGIN ... CINEMATIC_END", Script},
        {"huge script", kScript, nullptr, CinematicScript::kMaxFileBytes + 1,
         "1048577 bytes, more than a cinematic script can be", Script},
        {"good scene groups", "data/sfx/Levels.slvl", "LevelStart 02_Street Rain LevelEnd\n", 0, nullptr, Scenes},
        {"scene groups with a stray word", "data/sfx/Levels.slvl", "LevelStart 02_Street LevelEnd Oops\n", 0,
         "\"Oops\" where LevelStart should stand; the rest is not read", Scenes},
        {"sound groups with a stray word", "data/sfx/Groups.sgrp", "Rain GroupStart\n", 0,
         "\"Rain\" where GroupStart should stand; the rest is not read", Sounds},
        {"huge sound groups", "data/sfx/Groups.sgrp", nullptr, AmbientGroups::kMaxFileBytes + 1,
         "1048577 bytes, more than a sound-group file can be", Sounds},
        // Twenty megabytes of item records, refused by their size.
        {"huge profile", "data/Blank.upf", nullptr, size_t{20} << 20,
         "20971520 bytes, more than a profile can be (8388608 bytes at most); not read", Template},
        // Read at shutdown: one web address.
        {"huge web address", "URL.xms", nullptr, size_t{1} << 20,
         "1048576 bytes, more than a web-address file can be (65536 bytes at most); not read",
         [] { Game::Instance()->Shutdown(); }},
        {"huge player list", "../user/MVDTN/OVLEN/Profiles/7719380.plf", nullptr, size_t{1} << 20,
         "1048576 bytes, more than a player list can be (65536 bytes at most); not read", Players},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own: each file is named once a run.
        ScratchFolder folder;
        // Gives the game folder a file in every row. The absent chapter writes no data file, and
        // without this there would be no folder to enter.
        ASSERT_TRUE(folder.Write("game/.keep", ""));
        if (c.file) {
            // The path is taken from the game folder, so the player list, which starts with
            // ../user, lands in the user folder beside it.
            const std::string relative = std::string("game/") + c.file;
            ASSERT_TRUE(folder.Write(relative, c.text ? c.text : ""));
            // The empty file is stretched without writing its bytes, so even the row of 200 MB is
            // quick to make. Any read of it would give zeros.
            if (!c.text) { ASSERT_EQ(::truncate((folder / relative).c_str(), static_cast<off_t>(c.size)), 0); }
        }
        WorkingFolder working(folder / "game", folder / "user");
        ASSERT_TRUE(working.Entered());
        // Both reads share one collection; a second line from the second read would raise the
        // count below to two.
        const std::string said = RefusalLines::During([&] {
            c.read();
            c.read();
        });
        const std::vector<std::string> lines = RefusalLines::All(said);
        // A good or absent file must print no refusal at all, so the whole collection has to be
        // empty.
        if (!c.said) {
            EXPECT_TRUE(lines.empty()) << said;
            continue;
        }
        // ASSERT rather than EXPECT, because the next line indexes lines[0]. It ends the test, so
        // later rows do not run after such a failure.
        ASSERT_EQ(lines.size(), 1u) << said;
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
    }
}

}  // namespace
