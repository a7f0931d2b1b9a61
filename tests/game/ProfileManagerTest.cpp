/*
 * Runs ProfileManager against real files in scratch folders and compares return values, the bytes
 * left on disk and the text on stderr. The fixture makes one scratch folder the working directory,
 * so that the new-player template is found by its relative path, and another the per-user base;
 * both are process-wide settings, undone after each test. Most tests plant profiles and a list,
 * build a manager, call Init before anything else, then act and read the folder back, often
 * starting a second manager to see what a restart would find. The two classes derived from the
 * fixture add a child process killed in the middle of saving, and folders chosen from environment
 * variables.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/ProfileManager.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"
#include "tests/support/ProfileFixtures.h"
#include "tests/support/SavedEnvironment.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TinyMount.h"

namespace {

// Takes ints rather than chars so that bytes above 127, such as 0xff, can stand in a braced list
// without a narrowing error; the cast keeps their bit pattern.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Builds one stored name: 11 bytes, zero-filled behind the text. replace overwrites as many zeros
// as the name has letters, so the length stays 11: "Bob" gives three letters and eight zeros. An
// eleven-letter name would leave no closing zero, which is why the cases for that spell the bytes
// out instead.
std::string Slot(const std::string& name) {
    std::string slot(11, '\0');
    slot.replace(0, name.size(), name);
    return slot;
}

// The hashes name files on disk, so a changed value would cut players off from their saves. The
// single byte 0xE9 shows the sign rule: read as -23 and kept to 31 bits it gives 2147483648 - 23 =
// 2147483625, where an unsigned reading would start from 233. The empty name hashes to 0.
TEST(ProfileManagerHash, HashesSignedBytesAsTheOriginalDid) {
    struct HashCase {
        std::string name;
        uint32_t hash;
    };
    const HashCase cases[] = {
        {"abc", 807794786u},
        {"", 0u},
        {"Bob", 552540917u},
        // Bytes above 127 count as negative: 0xE9 is -23.
        {"\xe9", 2147483625u},
        {"a\xe9", 6363080u},
    };
    for (const HashCase& c : cases) {
        EXPECT_EQ(ProfileManager::HashName(c.name), c.hash) << c.name;
    }
    // The file name is the hash in decimal, without extension; callers append ".upf", "_tmp.upf"
    // or "_kept1.upf" to it.
    EXPECT_EQ(ProfileManager::ProfileFileName("abc"), "807794786");
}

// ParseList is tried on bytes alone, with no file or folder involved. A list is a signed 4-byte
// little-endian index followed by 11-byte slots, and only fewer than four bytes make the parse
// fail; a list with no usable slot still parses, with no names.
TEST(ProfileManagerList, ReadsSlotsUpToTheirFirstZero) {
    struct ListCase {
        const char* what;
        std::string bytes;
        bool ok;
        int32_t index;
        std::vector<std::string> names;
    };
    // The index is not clamped here, only moved down by the number of dropped slots before it.
    // Stored index 2 over Ann, an empty slot, Cid and Dan means Cid, who is second once the empty
    // slot is gone, hence 1. Index 5 with one slot dropped becomes 4, still past the end, and
    // negative values stay as they are. Bytes 02 01 00 00 read as 2 + 256 = 258.
    const ListCase cases[] = {
        {"one player", Bytes({0, 0, 0, 0}) + Slot("Bob"), true, 0, {"Bob"}},
        {"index only", Bytes({7, 0, 0, 0}), true, 7, {}},
        {"negative index", Bytes({0xff, 0xff, 0xff, 0xff}) + Slot("A") + Slot("B"), true, -1, {"A", "B"}},
        {"little-endian index", Bytes({0x02, 0x01, 0, 0}), true, 258, {}},
        {"partial last slot dropped", Bytes({0, 0, 0, 0}) + Slot("Ann") + std::string("Bob\0\0", 5), true, 0, {"Ann"}},
        {"slot without a zero dropped", Bytes({1, 0, 0, 0}) + "ElevenBytes" + Slot("Ann"), true, 0, {"Ann"}},
        {"ten characters fit", Bytes({0, 0, 0, 0}) + std::string("TenLetters") + '\0', true, 0, {"TenLetters"}},
        {"bytes after the zero ignored", Bytes({0, 0, 0, 0}) + std::string("Al\0junkjunk", 11), true, 0, {"Al"}},
        {"empty slot dropped", Bytes({0, 0, 0, 0}) + Slot("") + Slot("Ann"), true, 0, {"Ann"}},
        // The index counts stored slots: it follows the ones kept.
        {"index past a dropped slot", Bytes({2, 0, 0, 0}) + Slot("Ann") + Slot("") + Slot("Cid") + Slot("Dan"), true,
         1, {"Ann", "Cid", "Dan"}},
        {"index at a dropped slot", Bytes({1, 0, 0, 0}) + Slot("Ann") + Slot("") + Slot("Cid"), true, 1,
         {"Ann", "Cid"}},
        {"index before a dropped slot", Bytes({0, 0, 0, 0}) + Slot("Ann") + Slot("") + Slot("Cid"), true, 0,
         {"Ann", "Cid"}},
        {"index past the end", Bytes({5, 0, 0, 0}) + Slot("") + Slot("Ann") + Slot("Cid"), true, 4, {"Ann", "Cid"}},
        {"negative index beside a dropped slot", Bytes({0xfe, 0xff, 0xff, 0xff}) + Slot("") + Slot("Ann"), true, -2,
         {"Ann"}},
        {"shorter than the index", Bytes({0, 0, 0}), false, 0, {}},
        {"empty file", "", false, 0, {}},
    };
    for (const ListCase& c : cases) {
        // Both outputs start with values that no case expects, so a successful parse has to set
        // the index and replace the old names rather than append to them. After a failed parse
        // their contents are left unchecked.
        int32_t index = 99;
        std::vector<std::string> names = {"old"};
        bool ok = ProfileManager::ParseList(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()), index, names);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (ok) {
            EXPECT_EQ(index, c.index) << c.what;
            EXPECT_EQ(names, c.names) << c.what;
        }
    }
}

// A game folder holding the template, a per-user base folder, and the
// manager's folder below it.
class ProfileManagerTest : public ::testing::Test {
protected:
    // The working directory must be the game folder before a manager makes a player, since the
    // template is looked up relative to it. The base override has to be set before a manager is
    // built for the same reason: without it the tests would work in the user's real profile
    // folder.
    void SetUp() override {
        ASSERT_TRUE(ProfileFixtures::WriteBlankTemplate(game_.Path()));
        // With a null buffer getcwd allocates the string itself, so it is copied into oldCwd_ and
        // then freed.
        char* cwd = ::getcwd(nullptr, 0);
        oldCwd_ = cwd;
        std::free(cwd);
        ASSERT_EQ(::chdir(game_.Path().c_str()), 0);
        UserFolders::SetBaseOverride(users_.Path());
        folder_ = "MVDTN/OVLEN/Profiles/";
    }
    // The write fault, the base override and the working directory belong to the process and would
    // leak into the next test. This also runs after a test body stopped at a failed ASSERT, so a
    // fault still armed there is cleared here. The scratch folders are members and are destroyed
    // later, when the process has already left game_.
    void TearDown() override {
        FileSystem::SetWriteFaultForTest(0);
        UserFolders::SetBaseOverride("");
        ASSERT_EQ(::chdir(oldCwd_.c_str()), 0);
    }

    // Gives a path relative to users_, fit for users_.Read and users_.Write; system calls need it
    // joined with users_ first.
    std::string ProfileFile(const std::string& name) {
        return folder_ + ProfileManager::ProfileFileName(name) + ".upf";
    }
    // The name a profile has while it is being written. Finding it after a save means that the
    // save was interrupted or did not clean up.
    std::string TempFile(const std::string& name) {
        return folder_ + ProfileManager::ProfileFileName(name) + "_tmp.upf";
    }
    std::string Read(const std::string& relative) { return users_.Read(relative); }
    // An ASSERT in a void helper returns from the helper only, so a failed write here marks the
    // test as failed but lets its body go on.
    void WriteList(const std::string& bytes) { ASSERT_TRUE(users_.Write(folder_ + "7719380.plf", bytes)); }
    void WriteProfile(const std::string& name, const Profile& p) { ASSERT_TRUE(users_.Write(ProfileFile(name), p.Format())); }
    // The file as last written at that second.
    void SetModified(const std::string& relative, time_t second) {
        // The first entry is the access time and the second the modification time. Whole seconds
        // with zero nanoseconds let a test give two files exactly the same time, which the
        // ordering tests for equal saves depend on.
        const struct timespec times[2] = {{second, 0}, {second, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (users_ / relative).c_str(), times, 0), 0) << relative;
    }
    void SetSaved(const std::string& name, time_t second) { SetModified(ProfileFile(name), second); }
    // Every entry of the profile folder with its bytes, or what it is when
    // it is no file ("<folder>", "<link to ...>", "<fifo>", "<socket>").
    std::map<std::string, std::string> FolderBytes() { return users_.Entries(folder_); }
    // Puts at a name of the profile folder what FolderBytes shows: bytes, or
    // a folder, a link, a hard link ("<hard link to NAME>"), a FIFO, a socket.
    void Put(const std::string& file, const std::string& what) {
        // Each form is recognised by its text, and anything that fits none of them is written as
        // plain bytes. A file whose real content read "<folder>" could therefore not be planted
        // with this helper.
        const std::string path = users_ / (folder_ + file);
        const std::string link = "<link to ", hard = "<hard link to ";
        if (what == "<folder>") {
            ASSERT_TRUE(FileSystem::CreateDirectories(path));
        } else if (what.rfind(link, 0) == 0) {
            // The target is what stands between the prefix and the closing ">". "<link to
            // nowhere>" has 17 characters and the prefix 9, so 17 - 9 - 1 = 7 characters remain,
            // "nowhere". symlink stores that text unchanged, so a bare file name points to a
            // neighbour in the profile folder, and the target need not exist.
            ASSERT_EQ(::symlink(what.substr(link.size(), what.size() - link.size() - 1).c_str(), path.c_str()), 0);
        } else if (what.rfind(hard, 0) == 0) {
            // Unlike a symbolic link, a hard link needs its target to exist, so the profile it
            // names must be written before Put is called. Afterwards both names share the same
            // bytes, and writing through either one would change the other.
            const std::string target = users_ / (folder_ + what.substr(hard.size(), what.size() - hard.size() - 1));
            ASSERT_EQ(::link(target.c_str(), path.c_str()), 0);
        } else if (what == "<fifo>") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        } else if (what == "<socket>") {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // A socket address holds only a short path. The strict comparison leaves room for the
            // closing zero, which the copy of size + 1 bytes takes along.
            ASSERT_LT(path.size(), sizeof address.sun_path);
            std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ASSERT_GE(fd, 0);
            // EXPECT instead of ASSERT, so that the descriptor is closed even when bind fails.
            // Closing it does not remove the socket's name from the folder, and that name is all
            // the test wants.
            EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        } else {
            ASSERT_TRUE(users_.Write(folder_ + file, what));
        }
    }
    // Folders go with their contents, while a symbolic link is removed itself and what it points
    // to stays. Tests that loop over cases call this first, because a kept file from an earlier
    // case would shift the next one from "_kept1" to "_kept2".
    void EmptyFolder() {
        std::error_code ec;
        for (const std::string& name : FileSystem::ListFolder(users_ / folder_, false)) {
            ASSERT_GT(std::filesystem::remove_all(users_ / (folder_ + name), ec), 0u) << name;
        }
    }
    // The exact text a new player's profile should have: the blank template with only the name
    // changed. The "x" is a placeholder that SetName replaces in the end. EXPECT is used because a
    // function that returns a value cannot contain gtest's ASSERT macros.
    static std::string Template(const std::string& name) {
        Profile p("x");
        EXPECT_TRUE(p.Parse(ProfileFixtures::BlankTemplateText()));
        p.SetName(name);
        return p.Format();
    }

    ScratchFolder game_;
    ScratchFolder users_;
    // Relative to users_ and ending in a slash, so that file names can be appended directly. The
    // small-disk test points it at another folder, and the helpers follow.
    std::string folder_;
    std::string oldCwd_;
};

// Init returns false when there is no player to play, even though it made the folder successfully.
// Callers therefore cannot take false as a sign that the disk is unusable.
TEST_F(ProfileManagerTest, FirstStartMakesTheFolderAndHasNoPlayer) {
    ProfileManager pm;
    EXPECT_FALSE(pm.Init());
    EXPECT_TRUE(FileSystem::IsDirectory(users_ / "MVDTN/OVLEN/Profiles"));
    EXPECT_EQ(pm.GetCurrentProfile(), nullptr);
    EXPECT_EQ(pm.GetCount(), 0);

    WriteList(Bytes({0, 0, 0, 0}));  // the index alone: no players
    EXPECT_FALSE(pm.Init());
}

// Checks the on-disk format byte for byte. The file name 552540917.upf is written out here rather
// than computed, so a change of the hash shows up as a lost file and not as two matching mistakes.
TEST_F(ProfileManagerTest, CreatingAPlayerWritesTheListAndAProfileFromTheTemplate) {
    ProfileManager pm;
    pm.Init();
    ASSERT_TRUE(pm.SelectOrCreate("Bob"));
    ASSERT_NE(pm.GetCurrentProfile(), nullptr);
    EXPECT_EQ(pm.GetCurrentProfile()->GetName(), "Bob");

    // One player gives 4 index bytes plus one 11-byte slot, 15 in all. The explicit length is
    // needed because a string built from the bare literal would stop at its first zero.
    EXPECT_EQ(Read(folder_ + "7719380.plf"), Bytes({0, 0, 0, 0}) + std::string("Bob\0\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(Read(folder_ + "7719380.plf").size(), 15u);
    Profile expected("x");
    ASSERT_TRUE(expected.Parse(ProfileFixtures::BlankTemplateText()));
    expected.SetName("Bob");
    EXPECT_EQ(Read(folder_ + "552540917.upf"), expected.Format());
    EXPECT_EQ(Read(folder_ + "552540917_tmp.upf"), "<missing>");
    EXPECT_EQ(Read(folder_ + "7719380_tmp.plf"), "<missing>");

    // A second start finds the same player.
    ProfileManager again;
    // A fresh manager shares no memory with the first, so what it knows about Bob can only come
    // from the files.
    ASSERT_TRUE(again.Init());
    EXPECT_EQ(again.GetNames(), std::vector<std::string>{"Bob"});
    EXPECT_EQ(again.GetCurrentProfile()->Format(), expected.Format());
}

// Init, unlike ParseList, brings the index into range. With three players, 3 is the first value
// past the end, and it, 7 and -1 all select position 2, Cid. Profiles are written for all three
// players, so a wrong choice would load and show itself by name.
TEST_F(ProfileManagerTest, StoredIndexOutsideTheListSelectsTheLastPlayer) {
    for (const char* name : {"Ann", "Bob", "Cid"}) WriteProfile(name, ProfileFixtures::FullProfile(name));
    for (int32_t stored : {7, -1, 3}) {
        // The bytes are cut from an unsigned copy so that the shifts are well defined for negative
        // numbers: -1 becomes 0xffffffff and gives four bytes of 255.
        uint32_t u = static_cast<uint32_t>(stored);
        WriteList(Bytes({int(u & 0xff), int((u >> 8) & 0xff), int((u >> 16) & 0xff), int(u >> 24)}) + Slot("Ann") +
                  Slot("Bob") + Slot("Cid"));
        ProfileManager pm;
        ASSERT_TRUE(pm.Init()) << stored;
        EXPECT_EQ(pm.GetCurrentIndex(), 2) << stored;
        EXPECT_EQ(pm.GetCurrentProfile()->GetName(), "Cid") << stored;
    }
}

// Covers the state where only the temporary list exists and the real name is gone. It is complete
// here, so the player in it must be found.
TEST_F(ProfileManagerTest, ReadsTheTemporaryListWhenTheListIsMissing) {
    WriteProfile("Ann", ProfileFixtures::FullProfile("Ann"));
    ASSERT_TRUE(users_.Write(folder_ + "7719380_tmp.plf", Bytes({0, 0, 0, 0}) + Slot("Ann")));
    ProfileManager pm;
    ASSERT_TRUE(pm.Init());
    EXPECT_EQ(pm.GetNames(), std::vector<std::string>{"Ann"});
}

// A profile that fails to load must leave no current profile at all. A blank one in its place
// would be written over the damaged file at the next save, and whatever could still be recovered
// from it would be lost.
TEST_F(ProfileManagerTest, UnreadableProfileNeverBecomesABlankCurrentProfile) {
    WriteProfile("Ann", ProfileFixtures::FullProfile("Ann"));
    ASSERT_TRUE(users_.Write(ProfileFile("Bob"), "Bob\r\n60\r\ncut short"));
    WriteList(Bytes({1, 0, 0, 0}) + Slot("Ann") + Slot("Bob"));
    const std::string corrupt = Read(ProfileFile("Bob"));

    ProfileManager pm;
    EXPECT_FALSE(pm.Init());
    EXPECT_EQ(pm.GetCurrentProfile(), nullptr);
    // The list stores index 1, but after the failed load the index is back at 0 while the profile
    // is null. Code that wants the player must test the profile pointer and not rely on the index.
    EXPECT_EQ(pm.GetCurrentIndex(), 0);

    ASSERT_TRUE(pm.Select("Ann"));
    EXPECT_EQ(pm.GetCurrentIndex(), 0);
    // A failed Select also gives up the player who was current before: Ann was loaded a moment
    // ago, and now nobody is.
    EXPECT_FALSE(pm.Select("Bob"));
    EXPECT_EQ(pm.GetCurrentProfile(), nullptr);
    EXPECT_EQ(pm.GetCurrentIndex(), 0);
    EXPECT_FALSE(pm.SaveCurrent());  // nothing to autosave over the file
    // SaveList differs from SaveCurrent here: with no current profile it skips that part and still
    // writes the list successfully.
    EXPECT_TRUE(pm.SaveList());
    EXPECT_EQ(Read(ProfileFile("Bob")), corrupt);

    EXPECT_FALSE(pm.Select("Nobody"));
    EXPECT_EQ(pm.GetCurrentProfile(), nullptr);
}

// Typing a name already on the list must load that player's saved game, without adding a second
// entry or touching the template. Bob is current at first, so the index has to move from 1 to 0.
TEST_F(ProfileManagerTest, SelectOrCreateOfAListedNameSelectsIt) {
    Profile ann = ProfileFixtures::FullProfile("Ann");
    WriteProfile("Ann", ann);
    WriteProfile("Bob", ProfileFixtures::FullProfile("Bob"));
    WriteList(Bytes({1, 0, 0, 0}) + Slot("Ann") + Slot("Bob"));
    ProfileManager pm;
    ASSERT_TRUE(pm.Init());
    ASSERT_TRUE(pm.SelectOrCreate("Ann"));
    EXPECT_EQ(pm.GetCount(), 2);
    EXPECT_EQ(pm.GetCurrentIndex(), 0);
    EXPECT_EQ(pm.GetCurrentProfile()->Format(), ann.Format());  // not the template
}

// Cid is current at index 2 of four. Deleting Ann, listed before her, moves the index to 1;
// deleting Dan, behind her, leaves it. Deleting Cid herself also leaves it at 2, where Dan now
// stands, while her profile stays loaded in memory. Eve is not listed, and that deletion counts as
// a success that changes nothing.
TEST_F(ProfileManagerTest, DeletingKeepsTheIndexOnTheCurrentPlayer) {
    struct DeleteCase {
        const char* deleted;
        int indexAfter;
        std::vector<std::string> namesAfter;
    };
    const DeleteCase cases[] = {
        {"Ann", 1, {"Bob", "Cid", "Dan"}},  // listed before the current player
        {"Dan", 2, {"Ann", "Bob", "Cid"}},  // after it
        {"Cid", 2, {"Ann", "Bob", "Dan"}},  // the current player itself
        {"Eve", 2, {"Ann", "Bob", "Cid", "Dan"}},
    };
    for (const DeleteCase& c : cases) {
        EmptyFolder();
        for (const char* name : {"Ann", "Bob", "Cid", "Dan"}) WriteProfile(name, ProfileFixtures::FullProfile(name));
        WriteList(Bytes({2, 0, 0, 0}) + Slot("Ann") + Slot("Bob") + Slot("Cid") + Slot("Dan"));
        ProfileManager pm;
        ASSERT_TRUE(pm.Init());
        ASSERT_EQ(pm.GetCurrentProfile()->GetName(), "Cid");

        EXPECT_TRUE(pm.Delete(c.deleted)) << c.deleted;
        EXPECT_EQ(pm.GetCurrentIndex(), c.indexAfter) << c.deleted;
        EXPECT_EQ(pm.GetNames(), c.namesAfter) << c.deleted;
        ASSERT_NE(pm.GetCurrentProfile(), nullptr);
        EXPECT_EQ(pm.GetCurrentProfile()->GetName(), "Cid") << c.deleted;
        // The others' files stay; hers is kept aside.
        for (const char* name : {"Ann", "Bob", "Cid", "Dan"}) {
            const bool deleted = std::string(name) == c.deleted;
            EXPECT_EQ(Read(ProfileFile(name)), deleted ? "<missing>" : ProfileFixtures::FullProfile(name).Format())
                << c.deleted << ", " << name;
            EXPECT_EQ(Read(folder_ + ProfileManager::ProfileFileName(name) + "_kept1.upf"),
                      deleted ? ProfileFixtures::FullProfile(name).Format() : "<missing>")
                << c.deleted << ", " << name;
        }

        ProfileManager again;
        ASSERT_TRUE(again.Init());
        EXPECT_EQ(again.GetNames(), c.namesAfter) << c.deleted;
        // The second start goes by the stored index alone. With Cid deleted, index 2 of Ann, Bob,
        // Dan is Dan; in the other cases it still points to Cid.
        const char* expectedCurrent = std::string(c.deleted) == "Cid" ? "Dan" : "Cid";
        EXPECT_EQ(again.GetCurrentProfile()->GetName(), expectedCurrent) << c.deleted;
    }
}

// The list indexes the folder's profiles. Deleted, or holding no whole slot,
// it is made again at start from the profiles that load whole, the one saved
// last first and current, and saved: a player who types her name again finds
// her game rather than the template saved over it. A broken profile beside
// them stays as it was.
TEST_F(ProfileManagerTest, ALostOrGarbledListIsRebuiltFromTheProfiles) {
    struct ListCase {
        const char* what;
        bool present;
        std::string bytes;
    };
    // None of these yields a single usable name. The noise and the zeros are 4 + 2 * 11 = 26 bytes
    // long, an index and two whole slots: the first two slots have no closing zero, the second two
    // are empty. The list cut inside a slot keeps 5 of Ann's 11 bytes, too few even though they
    // contain her whole name.
    const ListCase lists[] = {
        {"deleted", false, ""},
        {"emptied", true, ""},
        {"cut inside the index", true, Bytes({1, 0})},
        {"cut inside a slot", true, Bytes({0, 0, 0, 0}) + Slot("Ann").substr(0, 5)},
        {"noise", true, std::string(4 + 2 * 11, '\xa5')},
        {"zeros", true, std::string(4 + 2 * 11, '\0')},
    };
    // In the folder's order "544213825.upf" (Ann) comes before "552540917.upf"
    // (Bob); Bob was saved last.
    const std::vector<std::vector<std::string>> savedPlayers = {{"Ann"}, {"Ann", "Bob"}};
    // A profile whose third line is no number, so it cannot load. It is planted beside the good
    // ones to show that a rebuild passes over it and leaves its bytes alone.
    const std::string broken = "Cid\r\n60\r\ncut short";
    for (const std::vector<std::string>& players : savedPlayers) {
        for (const ListCase& c : lists) {
            SCOPED_TRACE(std::to_string(players.size()) + " players, list " + c.what);
            std::vector<std::string> saved;
            std::string list = Bytes({static_cast<int>(players.size()) - 1, 0, 0, 0});
            for (size_t i = 0; i < players.size(); ++i) {
                Profile profile = ProfileFixtures::FullProfile(players[i]);
                // The first player gets stage 2 and the second stage 3, so a profile mixed up with
                // the other player's, or replaced by the template, is told apart from the right
                // one.
                profile.SetLevelStage("13_Bridge", static_cast<int>(i) + 2);
                WriteProfile(players[i], profile);
                // Each player is saved one second after the one before, 1000 and then 1001.
                // Without set times the files could carry nearly the same moment and their order
                // would be left to chance.
                SetSaved(players[i], 1000 + static_cast<time_t>(i));
                saved.push_back(profile.Format());
                list += Slot(players[i]);
            }
            // Save times grow along players, so reversing it gives the order a rebuild should
            // produce, with players.back() first and current.
            const std::vector<std::string> newestFirst(players.rbegin(), players.rend());
            ASSERT_TRUE(users_.Write(ProfileFile("Cid"), broken));
            WriteList(list);
            ASSERT_TRUE(FileSystem::Remove(users_ / (folder_ + "7719380.plf")));
            if (c.present) WriteList(c.bytes);

            ProfileManager pm;
            ASSERT_TRUE(pm.Init());
            EXPECT_EQ(pm.GetNames(), newestFirst);
            EXPECT_EQ(pm.GetCurrentIndex(), 0);
            EXPECT_EQ(pm.GetCurrentProfile()->GetName(), players.back());
            EXPECT_EQ(Read(folder_ + "7719380.plf"), ProfileManager::FormatList(0, newestFirst));
            for (size_t i = 0; i < players.size(); ++i) {
                ASSERT_TRUE(pm.Select(players[i]));
                EXPECT_EQ(pm.GetCurrentProfile()->GetLevelStage("13_Bridge"), static_cast<int>(i) + 2);
                EXPECT_EQ(pm.GetCurrentProfile()->Format(), saved[i]);
                EXPECT_EQ(Read(ProfileFile(players[i])), saved[i]);
            }
            EXPECT_EQ(Read(ProfileFile("Cid")), broken);

            // Reading the list again while it runs takes the same rule, and
            // a player deleted meanwhile stays off it.
            if (c.present) WriteList(c.bytes);
            else ASSERT_TRUE(FileSystem::Remove(users_ / (folder_ + "7719380.plf")));
            ProfileManager again;
            ASSERT_TRUE(again.Init());
            ASSERT_TRUE(again.Delete(players.back()));
            if (c.present) WriteList(c.bytes);
            else ASSERT_TRUE(FileSystem::Remove(users_ / (folder_ + "7719380.plf")));
            // The player deleted is the one saved last, who stands first in the rebuilt list. With
            // one player nothing remains and LoadList must return false; with two, only Ann is
            // left.
            const std::vector<std::string> left(newestFirst.begin() + 1, newestFirst.end());
            EXPECT_EQ(again.LoadList(), !left.empty());
            EXPECT_EQ(again.GetNames(), left);
            // Clears the profiles for the next round. Files kept aside by the deletion stay and
            // pile up over the rounds, which is harmless as long as a rebuild does not list files
            // under kept names; the list itself is written anew at the top of the loop.
            for (const char* name : {"Ann", "Bob", "Cid"}) FileSystem::Remove(users_ / ProfileFile(name));
        }
    }
}

// A list with whole slots is read as it stands: a partial last slot, an
// empty slot or one without a zero is dropped and the rest keep their order
// and index, however the folder's profiles would rebuild it.
TEST_F(ProfileManagerTest, AListWithSomeWholeSlotsIsKeptAsItStands) {
    struct KeptCase {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
        const char* current;
    };
    // The first case stores index 1 for Ann. "Cid" has its closing zero there, but only 4 of the
    // 11 bytes, so the slot is partial and dropped. In the case with index 2 behind an empty slot,
    // the stored position 2 is Bob, who ends up at 1 of three.
    const KeptCase cases[] = {
        {"a partial last slot", Bytes({1, 0, 0, 0}) + Slot("Bob") + Slot("Ann") + std::string("Cid\0", 4),
         {"Bob", "Ann"}, "Ann"},
        {"a last slot cut to one byte", Bytes({0, 0, 0, 0}) + Slot("Bob") + "C", {"Bob"}, "Bob"},
        {"an empty slot between", Bytes({1, 0, 0, 0}) + Slot("Ann") + Slot("") + Slot("Bob"), {"Ann", "Bob"}, "Bob"},
        {"an empty slot before the current player", Bytes({2, 0, 0, 0}) + Slot("Ann") + Slot("") + Slot("Bob") + Slot("Cid"),
         {"Ann", "Bob", "Cid"}, "Bob"},
        {"a slot without a zero", Bytes({0, 0, 0, 0}) + Slot("Bob") + "ElevenBytes", {"Bob"}, "Bob"},
    };
    // A rebuild would list Cid first and make her current.
    int second = 100;
    for (const char* name : {"Ann", "Bob", "Cid"}) {
        WriteProfile(name, ProfileFixtures::FullProfile(name));
        // The sum is made before the call, so the times are 200, 300 and 400 for Ann, Bob and Cid.
        SetSaved(name, second += 100);
    }
    for (const KeptCase& c : cases) {
        WriteList(c.bytes);
        const std::map<std::string, std::string> before = FolderBytes();
        ProfileManager pm;
        ASSERT_TRUE(pm.Init()) << c.what;
        EXPECT_EQ(pm.GetNames(), c.names) << c.what;
        EXPECT_EQ(pm.GetCurrentProfile()->GetName(), c.current) << c.what;
        // Dropped slots are left out in memory only. The list on disk keeps its exact bytes until
        // something saves it, so merely starting the game does not alter a partly damaged list.
        EXPECT_EQ(FolderBytes(), before) << c.what << ": reading writes nothing";

        pm.Clear();
        WriteList(c.bytes);
        // Clear empties the manager first, so the names checked next come from LoadList alone and
        // not from what Init had read.
        ASSERT_TRUE(pm.LoadList()) << c.what;
        EXPECT_EQ(pm.GetNames(), c.names) << c.what;
    }
}

// A list that reads whole is the index as it stands, also when the folder
// holds the profiles of players taken off it.
TEST_F(ProfileManagerTest, AWholeListIsNeverRebuilt) {
    for (const char* name : {"Ann", "Bob"}) WriteProfile(name, ProfileFixtures::FullProfile(name));
    WriteList(Bytes({0, 0, 0, 0}) + Slot("Bob"));
    ProfileManager pm;
    ASSERT_TRUE(pm.Init());
    EXPECT_EQ(pm.GetNames(), std::vector<std::string>{"Bob"});

    WriteList(Bytes({0, 0, 0, 0}));  // every player taken off
    // A list of just the index is whole and simply has no players, unlike one cut short. Ann's and
    // Bob's profiles still lie in the folder, and neither may come back.
    ProfileManager none;
    EXPECT_FALSE(none.Init());
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(Read(folder_ + "7719380.plf"), Bytes({0, 0, 0, 0}));
}

// Only a whole profile stored under its own name's number is listed, once,
// at most the five players the main menu shows; without one no list is
// written. Profiles saved at the same time keep the folder's order.
TEST_F(ProfileManagerTest, TheRebuiltListTakesWholeProfilesUnderTheirOwnNumber) {
    // Three files that look like saves but are none of a listed player's: a whole profile under a
    // number that is not its own, a name with ".bak" behind it, and a temporary file. With only
    // these, Init finds nobody and must not write an empty list, which a later start would accept
    // as whole.
    ASSERT_TRUE(users_.Write(folder_ + "1.upf", ProfileFixtures::FullProfile("Ann").Format()));  // not Ann's number
    ASSERT_TRUE(users_.Write(ProfileFile("Ann") + ".bak", ProfileFixtures::FullProfile("Ann").Format()));
    ASSERT_TRUE(users_.Write(TempFile("Bob"), ProfileFixtures::FullProfile("Bob").Format()));
    ProfileManager empty;
    EXPECT_FALSE(empty.Init());
    EXPECT_EQ(Read(folder_ + "7719380.plf"), "<missing>");

    const std::vector<std::string> six = {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay"};
    std::vector<std::pair<std::string, std::string>> byFile;
    for (const std::string& name : six) {
        WriteProfile(name, ProfileFixtures::FullProfile(name));
        // All six share one save time, so only the folder's order can decide which five are
        // listed.
        SetSaved(name, 5000);
        byFile.emplace_back(ProfileManager::ProfileFileName(name), name);
    }
    // One file under two spellings is one player.
    const std::string capitals = folder_ + ProfileManager::ProfileFileName("Cid") + ".UPF";
    ASSERT_TRUE(users_.Write(capitals, ProfileFixtures::FullProfile("Cid").Format()));
    SetModified(capitals, 5000);
    // Sorts by the decimal file name as text, the order expected of the folder for equal times; by
    // that rule "10" would stand before "9". The second member carries the player's name along,
    // and the sixth entry is the one that must be left out.
    std::sort(byFile.begin(), byFile.end());
    std::vector<std::string> firstFive;
    for (size_t i = 0; i < 5; ++i) firstFive.push_back(byFile[i].second);
    ProfileManager pm;
    ASSERT_TRUE(pm.Init());
    EXPECT_EQ(pm.GetNames(), firstFive);
    EXPECT_EQ(pm.GetCurrentProfile()->GetName(), firstFive[0]);
}

// Players deleted long ago keep their files; the five saved last are the
// ones still played.
TEST_F(ProfileManagerTest, TheRebuiltListPrefersTheMostRecentlySavedProfiles) {
    struct OrderCase {
        const char* what;
        std::vector<std::pair<std::string, time_t>> saved;
        std::vector<std::string> names;
    };
    // In the first case the times in falling order are Bob 700, Dan 600, Fay 500, Gil 400 and Cid
    // 300; Eve at 200 and Ann at 100 fall off the end. The seven names make sure that the cut to
    // five happens after the sort by time, since a cut before it would lose Gil.
    const OrderCase cases[] = {
        {"saved out of the folder's order",
         {{"Ann", 100}, {"Bob", 700}, {"Cid", 300}, {"Dan", 600}, {"Eve", 200}, {"Fay", 500}, {"Gil", 400}},
         {"Bob", "Dan", "Fay", "Gil", "Cid"}},
        {"the folder's first ones deleted long ago",
         {{"Ann", 10}, {"Bob", 20}, {"Cid", 9000}, {"Dan", 8000}, {"Eve", 7000}, {"Fay", 6000}, {"Gil", 5000}},
         {"Cid", "Dan", "Eve", "Fay", "Gil"}},
        {"fewer than five", {{"Eve", 300}, {"Ann", 200}, {"Gil", 400}}, {"Gil", "Eve", "Ann"}},
    };
    for (const OrderCase& c : cases) {
        EmptyFolder();
        for (const auto& [name, second] : c.saved) {
            WriteProfile(name, ProfileFixtures::FullProfile(name));
            SetSaved(name, second);
        }
        ProfileManager pm;
        ASSERT_TRUE(pm.Init()) << c.what;
        EXPECT_EQ(pm.GetNames(), c.names) << c.what;
        EXPECT_EQ(pm.GetCurrentIndex(), 0) << c.what;
        EXPECT_EQ(pm.GetCurrentProfile()->GetName(), c.names[0]) << c.what;
        EXPECT_EQ(Read(folder_ + "7719380.plf"), ProfileManager::FormatList(0, c.names)) << c.what;
    }
}

// Six saves and the list lost: the one left off, or one deleted to make
// room, types her name and plays on where she was.
TEST_F(ProfileManagerTest, APlayerLeftOffALostListGetsHerGameBack) {
    std::map<std::string, std::string> saved;
    time_t second = 1000;
    for (const char* name : {"Ann", "Bob", "Cid", "Dan", "Eve", "Fay"}) {
        Profile profile = ProfileFixtures::FullProfile(name);
        profile.SetLevelStage("13_Bridge", static_cast<int>(second % 5));
        WriteProfile(name, profile);
        // The step is added before the call, so Ann gets 1010 and Fay 1060. Ann is the oldest of
        // the six and the one left off the list of five.
        SetSaved(name, second += 10);
        saved[name] = profile.Format();
    }
    ProfileManager pm;
    ASSERT_TRUE(pm.Init());
    ASSERT_EQ(pm.GetNames(), (std::vector<std::string>{"Fay", "Eve", "Dan", "Cid", "Bob"}));

    // A full list refuses new names, so a place has to be freed before Ann can be typed. She is
    // not on the list, but her file is whole and carries her name, so it is taken back instead of
    // being replaced; she is added at the end, index 4.
    ASSERT_TRUE(pm.Delete("Bob"));
    ASSERT_TRUE(pm.SelectOrCreate("Ann"));
    EXPECT_EQ(pm.GetCurrentProfile()->Format(), saved["Ann"]);
    EXPECT_EQ(Read(ProfileFile("Ann")), saved["Ann"]);
    EXPECT_EQ(pm.GetNames(), (std::vector<std::string>{"Fay", "Eve", "Dan", "Cid", "Ann"}));
    EXPECT_EQ(pm.GetCurrentIndex(), 4);

    // The one deleted to make room starts over: her old game was kept aside.
    ASSERT_TRUE(pm.Delete("Cid"));
    // Bob's case looks like Ann's but ends differently: the deletion moved his file to a kept
    // name, so nothing stands under his number and he gets the template. The kept copies are then
    // checked to hold the old games byte for byte.
    ASSERT_TRUE(pm.SelectOrCreate("Bob"));
    EXPECT_EQ(pm.GetCurrentProfile()->Format(), Template("Bob"));
    EXPECT_EQ(Read(ProfileFile("Bob")), Template("Bob"));
    EXPECT_EQ(Read(folder_ + ProfileManager::ProfileFileName("Bob") + "_kept1.upf"), saved["Bob"]);
    EXPECT_EQ(Read(folder_ + ProfileManager::ProfileFileName("Cid") + "_kept1.upf"), saved["Cid"]);

    ProfileManager again;
    ASSERT_TRUE(again.Init());
    EXPECT_EQ(again.GetNames(), (std::vector<std::string>{"Fay", "Eve", "Dan", "Ann", "Bob"}));
    EXPECT_EQ(again.GetCurrentProfile()->Format(), Template("Bob"));
}

// A player taken off the list leaves her game behind under another name,
// never over an earlier one: her name typed again starts from the template,
// a rebuilt list does not bring her back, and while she stays current she
// is not saved again. Only the list changes and her file moves; a file
// another listed player's number shares stays his.
TEST_F(ProfileManagerTest, ADeletedPlayerStartsOverAndNeverComesBack) {
    const std::string ann = ProfileManager::ProfileFileName("Ann");
    for (const char* name : {"Ann", "Bob"}) WriteProfile(name, ProfileFixtures::FullProfile(name));
    WriteList(Bytes({1, 0, 0, 0}) + Slot("Ann") + Slot("Bob"));
    ProfileManager pm;
    ASSERT_TRUE(pm.Init());
    // From here on expected is a model of the folder that is changed by hand with each step and
    // compared whole. A stray temporary file or a change to Bob's profile would fail the
    // comparison as surely as a wrong list.
    std::map<std::string, std::string> expected = FolderBytes();

    testing::internal::CaptureStderr();
    ASSERT_TRUE(pm.Delete("Ann"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expected[ann + "_kept1.upf"] = expected.at(ann + ".upf");
    expected.erase(ann + ".upf");
    // Bob was current at index 1, and the entry before him has gone, so the list is saved with 0.
    expected["7719380.plf"] = ProfileManager::FormatList(0, {"Bob"});
    EXPECT_EQ(FolderBytes(), expected);

    // Typed again she starts over.
    ASSERT_TRUE(pm.SelectOrCreate("Ann"));
    EXPECT_EQ(pm.GetCurrentProfile()->Format(), Template("Ann"));
    expected[ann + ".upf"] = Template("Ann");
    expected["7719380.plf"] = ProfileManager::FormatList(1, {"Bob", "Ann"});
    EXPECT_EQ(FolderBytes(), expected);

    // Deleted while she plays: her last state goes with her, beside the
    // first kept file; she stays current but nothing saves her again.
    pm.GetCurrentProfile()->AddFingerprint();
    // Taken before the deletion, with the fingerprint only in memory so far. The second kept file
    // must equal this text, which shows that Delete saves the current player's state before moving
    // her file away.
    const std::string played = pm.GetCurrentProfile()->Format();
    ASSERT_TRUE(pm.Delete("Ann"));
    ASSERT_NE(pm.GetCurrentProfile(), nullptr);
    EXPECT_EQ(pm.GetCurrentProfile()->GetName(), "Ann");
    // SaveCurrent refuses because she is no longer listed. Writing her again would put a file
    // under her number, and typing her name or rebuilding the list would then bring the old game
    // back.
    EXPECT_FALSE(pm.SaveCurrent());
    EXPECT_TRUE(pm.SaveList());
    expected.erase(ann + ".upf");
    expected[ann + "_kept2.upf"] = played;
    // The index stays 1 over a list with one name, because Ann was both current and last. Such a
    // value past the end is valid on disk: the next Init turns it into the last player.
    expected["7719380.plf"] = ProfileManager::FormatList(1, {"Bob"});
    EXPECT_EQ(FolderBytes(), expected);

    // A list made again from the folder lists only Bob.
    ASSERT_TRUE(FileSystem::Remove(users_ / (folder_ + "7719380.plf")));
    ProfileManager rebuilt;
    ASSERT_TRUE(rebuilt.Init());
    EXPECT_EQ(rebuilt.GetNames(), std::vector<std::string>{"Bob"});

    // Two listed players sharing one file: the one deleted leaves it to
    // the other.
    EmptyFolder();
    WriteProfile("ljQuz", ProfileFixtures::FullProfile("ljQuz"));
    // ljQuz is current at index 1, and the shared file holds her profile. Moving it aside on
    // behalf of tipUr would take a listed player's game away, so the deletion succeeds while
    // touching only the list.
    WriteList(ProfileManager::FormatList(1, {"tipUr", "ljQuz"}));
    ProfileManager sharing;
    ASSERT_TRUE(sharing.Init());
    ASSERT_TRUE(sharing.Delete("tipUr"));
    EXPECT_EQ(Read(ProfileFile("ljQuz")), ProfileFixtures::FullProfile("ljQuz").Format());
    ASSERT_TRUE(sharing.Select("ljQuz"));
}

// When her file cannot be kept aside the deletion says so and is not a
// success: the list is saved without her, her file stays as it was.
TEST_F(ProfileManagerTest, ADeletionWhoseFileCannotBeKeptAsideFails) {
    // A guard whose destructor switches the fallback off again, also when an ASSERT leaves the
    // test early. TearDown does not reset this setting, so it would otherwise stay on for later
    // tests.
    struct Restore {
        ~Restore() { FileSystem::SetLinkFallbackForTest(false); }
    } restore;
    for (const char* name : {"Ann", "Bob"}) WriteProfile(name, ProfileFixtures::FullProfile(name));
    WriteList(Bytes({1, 0, 0, 0}) + Slot("Ann") + Slot("Bob"));
    ProfileManager pm;
    ASSERT_TRUE(pm.Init());
    std::map<std::string, std::string> expected = FolderBytes();

    FileSystem::SetLinkFallbackForTest(true, EBUSY);  // the move aside cannot drop her file's name
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pm.Delete("Ann"));
    const std::string said = testing::internal::GetCapturedStderr();
    // The list is already saved without Ann when the move fails, so a false result from Delete
    // does not mean that nothing happened. The index still follows Bob, from 1 to 0.
    expected["7719380.plf"] = ProfileManager::FormatList(0, {"Bob"});
    EXPECT_EQ(FolderBytes(), expected);
    EXPECT_EQ(said, "morvalene: " + FileSystem::Resolve(users_ / ProfileFile("Ann")) +
                        ": Ann's profile cannot be kept aside; typing her name takes it back\n");
}

// Making a player never writes over a profile file, nor through a link.
// Whatever the folder holds under the typed name's number or her temporary
// name, every file's bytes afterwards are those it had (the files the links
// name among them), or stand under a kept name beside it; only the list and
// the new player's own file are written, and whatever stood at her temporary
// name is gone. A refusal says why on stderr.
TEST_F(ProfileManagerTest, MakingAPlayerNeverWritesOverAProfileFile) {
    // What is expected of the folder. kNew: a template profile is written under her number.
    // kTakenBack: her own whole profile is adopted and keeps its bytes. kKeptAside: whatever stood
    // there moves to a kept name and the template takes its place. kRefused: nothing changes, the
    // list included.
    enum class Outcome { kNew, kTakenBack, kKeptAside, kRefused };
    struct ClaimCase {
        const char* what;
        std::vector<std::string> listed;
        std::vector<std::pair<std::string, std::string>> files;  // beside the listed players' profiles
        std::string typed;
        Outcome outcome;
        std::string kept;  // the name her old file is kept under
        std::string said;  // what stderr says, in part; "" when nothing
    };
    // "tipUr" and "ljQuz" share one number.
    const std::string bob = ProfileManager::ProfileFileName("Bob");
    const std::string ann = ProfileManager::ProfileFileName("Ann");
    const std::string tip = ProfileManager::ProfileFileName("tipUr");
    const std::string damaged = "Bob\r\n60\r\ncut short";
    // An absolute path beside the profile folder, not below it. A write that followed a planted
    // link would land there, so its content is checked after each case.
    const std::string outside = users_ / "outside/precious";
    const ClaimCase cases[] = {
        {"nothing under the name", {"Ann"}, {}, "Bob", Outcome::kNew, "", ""},
        {"a deleted player's file", {"Ann"}, {{bob + ".upf", ProfileFixtures::FullProfile("Bob").Format()}}, "Bob",
         Outcome::kTakenBack, "", ""},
        {"her file spelt in capitals", {"Ann", "Cid", "Dan", "Eve"},
         {{bob + ".UPF", ProfileFixtures::FullProfile("Bob").Format()}}, "Bob", Outcome::kTakenBack, "", ""},
        {"a damaged save", {"Ann"}, {{bob + ".upf", damaged}}, "Bob", Outcome::kKeptAside, bob + "_kept1.upf",
         "the effects volume: \"cut\" is not a 32-bit number"},
        {"a damaged save beside earlier kept ones", {"Ann"},
         {{bob + ".upf", damaged}, {bob + "_kept1.upf", "first"}, {bob + "_kept2.upf", "second"}}, "Bob",
         Outcome::kKeptAside, bob + "_kept3.upf", ""},
        {"another player's whole profile under her number", {"Ann"},
         {{tip + ".upf", ProfileFixtures::FullProfile("ljQuz").Format()}}, "tipUr", Outcome::kKeptAside,
         tip + "_kept1.upf", "it is ljQuz's"},
        {"a folder under her file name", {"Ann"}, {{bob + ".upf", "<folder>"}}, "Bob", Outcome::kKeptAside,
         bob + "_kept1.upf", ""},
        {"a link that leads nowhere under her file name", {"Ann"}, {{bob + ".upf", "<link to nowhere>"}}, "Bob",
         Outcome::kKeptAside, bob + "_kept1.upf", ""},
        {"a link to another player's profile under her file name", {"Ann"},
         {{bob + ".upf", "<link to " + ann + ".upf>"}}, "Bob", Outcome::kKeptAside, bob + "_kept1.upf", ""},
        {"a folder at her temporary name", {"Ann"}, {{bob + "_tmp.upf", "<folder>"}}, "Bob", Outcome::kRefused, "",
         "player Bob cannot be made: " + FileSystem::Resolve(users_ / (folder_ + bob + "_tmp.upf")) + " is a folder"},
        {"a FIFO at her temporary name", {"Ann"}, {{bob + "_tmp.upf", "<fifo>"}}, "Bob", Outcome::kNew, "", ""},
        {"a socket at her temporary name", {"Ann"}, {{bob + "_tmp.upf", "<socket>"}}, "Bob", Outcome::kNew, "", ""},
        {"a link at her temporary name to another player's profile", {"Ann"},
         {{bob + "_tmp.upf", "<link to " + ann + ".upf>"}}, "Bob", Outcome::kNew, "", ""},
        {"a hard link at her temporary name to another player's profile", {"Ann"},
         {{bob + "_tmp.upf", "<hard link to " + ann + ".upf>"}}, "Bob", Outcome::kNew, "", ""},
        {"a link at her temporary name to a file outside the folder", {"Ann"},
         {{bob + "_tmp.upf", "<link to " + outside + ">"}}, "Bob", Outcome::kNew, "", ""},
        {"a listed player's number", {"Ann", "ljQuz"}, {}, "tipUr", Outcome::kRefused, "", ""},
        {"a full list", {"Ann", "Cid", "Dan", "Eve", "Fay"},
         {{bob + ".upf", ProfileFixtures::FullProfile("Bob").Format()}}, "Bob", Outcome::kRefused, "", ""},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyFolder();
        ASSERT_TRUE(users_.Write("outside/precious", "not a save"));
        // Profiles come before the planted entries because a hard link among those needs its
        // target to exist already.
        for (const std::string& name : c.listed) WriteProfile(name, ProfileFixtures::FullProfile(name));
        for (const auto& [file, what] : c.files) ASSERT_NO_FATAL_FAILURE(Put(file, what));
        WriteList(ProfileManager::FormatList(0, c.listed));
        ProfileManager pm;
        ASSERT_TRUE(pm.Init());
        // Taken after Init and just before the name is typed, so that the differences found later
        // come from SelectOrCreate alone.
        const std::map<std::string, std::string> before = FolderBytes();

        testing::internal::CaptureStderr();
        const bool made = pm.SelectOrCreate(c.typed);
        const std::string said = testing::internal::GetCapturedStderr();

        // Starts from the folder as it was and applies only what the outcome allows. A player
        // taken back changes nothing but the list, so a file spelt ".UPF" must also keep its
        // spelling.
        std::map<std::string, std::string> expected = before;
        std::vector<std::string> names = c.listed;
        const std::string own = ProfileManager::ProfileFileName(c.typed) + ".upf";
        if (c.outcome != Outcome::kRefused) {
            names.push_back(c.typed);
            expected["7719380.plf"] = ProfileManager::FormatList(static_cast<int32_t>(names.size()) - 1, names);
        }
        if (c.outcome == Outcome::kKeptAside) {
            // The entry itself moves, not what it leads to: for a folder the kept name must show
            // "<folder>", and for a link the same "<link to ...>" text, with the linked profile
            // unchanged under its own name.
            expected[c.kept] = before.at(own);
            expected[own] = Template(c.typed);
        } else if (c.outcome == Outcome::kNew) {
            expected[own] = Template(c.typed);
            // A link, FIFO or socket at the temporary name has to give way before the new profile
            // is written. Opening it instead would write into the linked file, or wait on a FIFO
            // without a reader. Where no such entry was planted, erase does nothing.
            expected.erase(ProfileManager::ProfileFileName(c.typed) + "_tmp.upf");
        }
        EXPECT_EQ(made, c.outcome != Outcome::kRefused);
        EXPECT_EQ(FolderBytes(), expected);
        EXPECT_EQ(users_.Read("outside/precious"), "not a save");
        EXPECT_EQ(pm.GetNames(), names);
        if (c.outcome == Outcome::kKeptAside) {
            EXPECT_NE(said.find("kept as " + FileSystem::Resolve(users_ / (folder_ + c.kept))), std::string::npos)
                << said;
        }
        if (!c.said.empty()) {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
        // Counting newlines catches a second message that the search for a fragment would
        // overlook. Keeping a file aside must be reported even where the table names no text for
        // it; the remaining cases must be silent.
        if (c.outcome == Outcome::kKeptAside || !c.said.empty()) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        if (c.outcome == Outcome::kTakenBack) {
            EXPECT_EQ(pm.GetCurrentProfile()->Format(), ProfileFixtures::FullProfile(c.typed).Format());
        } else if (made) {
            EXPECT_EQ(pm.GetCurrentProfile()->Format(), Template(c.typed));
        }
    }
}

// A profile or a list the game does not take is named on stderr, once,
// with what is wrong with it.
TEST_F(ProfileManagerTest, RefusedFilesAreNamedOnStderrWithWhatIsWrong) {
    const std::string list = FileSystem::Resolve(users_ / (folder_ + "7719380.plf"));
    const std::string bob = FileSystem::Resolve(users_ / ProfileFile("Bob"));
    const std::string cutShort = "Bob\r\n60\r\ncut short";
    // make spoils the folder, after it was emptied and given Ann's whole profile. act is the part
    // whose stderr is compared, and it gets a manager on which Init has not been called yet.
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void(ProfileManager&)> act;
        std::string said;
    };
    // The result of Init is ignored on purpose, since some cases end with a player and others
    // without; only the message matters here.
    const auto start = [](ProfileManager& pm) { pm.Init(); };
    const Case cases[] = {
        {"her profile damaged at start",
         [&] {
             ASSERT_TRUE(users_.Write(ProfileFile("Bob"), cutShort));
             WriteList(ProfileManager::FormatList(1, {"Ann", "Bob"}));
         },
         start,
         bob + ": Bob's profile is not read (the effects volume: \"cut\" is not a 32-bit number); she cannot be played"},
        {"her profile missing at start", [&] { WriteList(ProfileManager::FormatList(1, {"Ann", "Bob"})); }, start,
         bob + ": Bob's profile is not read (it is missing); she cannot be played"},
        {"her profile damaged when chosen",
         [&] {
             ASSERT_TRUE(users_.Write(ProfileFile("Bob"), cutShort));
             WriteList(ProfileManager::FormatList(0, {"Ann", "Bob"}));
         },
         [](ProfileManager& pm) {
             ASSERT_TRUE(pm.Init());
             EXPECT_FALSE(pm.Select("Bob"));
         },
         bob + ": Bob's profile is not read (the effects volume: \"cut\" is not a 32-bit number); she cannot be played"},
        {"a list of noise", [&] { WriteList(std::string(4 + 2 * 11, '\xa5')); }, start,
         list + ": the player list names no player (dropped 2 slots without an end); it is made again from the profiles"},
        {"a list cut inside its index", [&] { WriteList(Bytes({1, 0})); }, start,
         list + ": the player list names no player (it is shorter than its 4-byte index); it is made again from the "
                "profiles"},
        {"a list with slots dropped",
         [&] { WriteList(Bytes({0, 0, 0, 0}) + Slot("Ann") + Slot("") + "ElevenBytes" + "Bo"); }, start,
         list + ": dropped 1 empty slot, 1 slot without an end, a partial slot of 2 bytes at the end"},
        {"a list that is a folder", [&] { ASSERT_TRUE(users_.Write(folder_ + "7719380.plf/x", "x")); }, start,
         list + ": the player list cannot be read as a file"},
        {"a profile under another number found by a rebuild",
         [&] { ASSERT_TRUE(users_.Write(folder_ + "1.upf", ProfileFixtures::FullProfile("Cid").Format())); }, start,
         FileSystem::Resolve(users_ / (folder_ + "1.upf")) +
             ": the profile of \"Cid\", under another number than hers; not listed"},
        {"a damaged profile found by a rebuild", [&] { ASSERT_TRUE(users_.Write(ProfileFile("Bob"), cutShort)); },
         start,
         bob + ": a profile that is not read (the effects volume: \"cut\" is not a 32-bit number); not listed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyFolder();
        WriteProfile("Ann", ProfileFixtures::FullProfile("Ann"));
        c.make();
        ProfileManager pm;
        testing::internal::CaptureStderr();
        c.act(pm);
        // The whole output is compared, not a part of it, so a message printed twice or an extra
        // one fails. In the case with dropped slots the text counts them: one empty, "ElevenBytes"
        // without a closing zero, and "Bo" as 2 leftover bytes.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "morvalene: " + c.said + "\n");
    }
}

TEST_F(ProfileManagerTest, RefusesASixthPlayerAndOverlongNames) {
    ProfileManager pm;
    pm.Init();
    for (const char* name : {"Ann", "Bob", "Cid", "Dan", "Eve"}) ASSERT_TRUE(pm.SelectOrCreate(name));
    const std::string list = Read(folder_ + "7719380.plf");

    // The refusal comes before anything is dropped: Eve, the last one made, stays current, unlike
    // after a failed save of a new player, which leaves nobody current.
    EXPECT_FALSE(pm.SelectOrCreate("Fay"));
    EXPECT_EQ(pm.GetCount(), 5);
    ASSERT_NE(pm.GetCurrentProfile(), nullptr);
    EXPECT_EQ(pm.GetCurrentProfile()->GetName(), "Eve");
    EXPECT_EQ(Read(ProfileFile("Fay")), "<missing>");
    EXPECT_EQ(Read(folder_ + "7719380.plf"), list);

    // Frees a place first, so that the next refusal can only come from the length. "ElevenChars"
    // would fill all 11 bytes of a slot and leave no zero to end it, while "TenLetters" just fits.
    ASSERT_TRUE(pm.Delete("Ann"));
    EXPECT_FALSE(pm.SelectOrCreate("ElevenChars"));
    EXPECT_EQ(pm.GetCount(), 4);
    EXPECT_TRUE(pm.SelectOrCreate("TenLetters"));
    EXPECT_EQ(pm.GetNames().back(), "TenLetters");
}

// Bob stands first and is made current with a fingerprint and an item saved. After the restart the
// order is Ann, Bob and the index 1: he is taken out and added again at the end, with the template
// in place of his game.
TEST_F(ProfileManagerTest, RestartStartsThePlayerOverAtTheEndOfTheList) {
    ProfileManager pm;
    pm.Init();
    ASSERT_TRUE(pm.SelectOrCreate("Bob"));
    ASSERT_TRUE(pm.SelectOrCreate("Ann"));
    ASSERT_TRUE(pm.Select("Bob"));
    pm.GetCurrentProfile()->AddFingerprint();
    pm.GetCurrentProfile()->MarkItemPicked("Key");
    ASSERT_TRUE(pm.SaveCurrent());
    const std::string played = Read(ProfileFile("Bob"));
    const std::string list = Read(folder_ + "7719380.plf");

    FileSystem::SetWriteFaultForTest(1);  // the template's save fails: she plays on
    EXPECT_FALSE(pm.RestartCurrent());
    FileSystem::SetWriteFaultForTest(0);
    EXPECT_EQ(Read(ProfileFile("Bob")), played);
    EXPECT_EQ(Read(folder_ + "7719380.plf"), list);
    // The fingerprint count shows that the game in memory survived as well. Had the template been
    // put in place before its save succeeded, this would no longer be 1.
    EXPECT_EQ(pm.GetCurrentProfile()->GetFingerprints(), 1);

    ASSERT_TRUE(pm.RestartCurrent());
    EXPECT_EQ(pm.GetNames(), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(pm.GetCurrentIndex(), 1);
    Profile expected("x");
    ASSERT_TRUE(expected.Parse(ProfileFixtures::BlankTemplateText()));
    expected.SetName("Bob");
    EXPECT_EQ(pm.GetCurrentProfile()->Format(), expected.Format());
    EXPECT_EQ(Read(ProfileFile("Bob")), expected.Format());
}

// Without a whole template no player is made: she would have no scene
// records and could never start a chapter. Nothing is written, a damaged
// file under her number is not even moved, and stderr names the template
// with what is wrong, once for each refusal; a restart is refused alike.
// Once the template is back, the name makes a player from it.
TEST_F(ProfileManagerTest, WithoutAWholeTemplateNoPlayerIsMade) {
    // The path for the tests' own writes. The manager asks for the template in another spelling,
    // so the expected message is built from that one through FileSystem::Resolve.
    const std::string blank = game_ / "Data/blank.UPF";
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string problem;
    };
    const Case cases[] = {
        {"missing", [&] { std::remove(blank.c_str()); }, "it is missing"},
        {"cut short", [&] { ASSERT_TRUE(game_.Write("Data/blank.UPF", "Blank\r\n60\r\n")); },
         "the file ends before the effects volume"},
        {"a folder", [&] { std::remove(blank.c_str()); ASSERT_TRUE(game_.Write("Data/blank.UPF/x", "x")); },
         "it cannot be read as a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmptyFolder();
        std::error_code ec;
        // The case before may have left a folder or nothing at this path. remove_all copes with
        // either, and the error code keeps it from throwing.
        std::filesystem::remove_all(blank, ec);
        ASSERT_TRUE(ProfileFixtures::WriteBlankTemplate(game_.Path()));
        WriteProfile("Ann", ProfileFixtures::FullProfile("Ann"));
        ASSERT_TRUE(users_.Write(ProfileFile("Bob"), "Bob\r\n60\r\ncut short"));
        WriteList(ProfileManager::FormatList(0, {"Ann"}));
        ProfileManager pm;
        ASSERT_TRUE(pm.Init());
        // The template is spoilt only after Init, which has to succeed without needing it for a
        // listed player. Ann is then current when the restart is refused, and her game can be
        // checked to be unharmed.
        c.spoil();
        const std::map<std::string, std::string> before = FolderBytes();

        testing::internal::CaptureStderr();
        EXPECT_FALSE(pm.RestartCurrent());
        ASSERT_NE(pm.GetCurrentProfile(), nullptr);
        EXPECT_EQ(pm.GetCurrentProfile()->Format(), ProfileFixtures::FullProfile("Ann").Format());
        EXPECT_FALSE(pm.SelectOrCreate("Bob"));
        const std::string said = testing::internal::GetCapturedStderr();
        // Bob's damaged file has to be where it was. Moving it aside before the template was known
        // to load would leave his number empty with no new player to fill it.
        EXPECT_EQ(FolderBytes(), before);
        EXPECT_EQ(pm.GetNames(), std::vector<std::string>{"Ann"});
        const std::string line = "morvalene: " + FileSystem::Resolve(".\\data\\Blank.upf") +
                                 ": the new-player template is not read (" + c.problem + "); no player ";
        // The restart speaks first and names Ann, then the typed name follows with Bob, each
        // refusal with its own line.
        EXPECT_EQ(said, line + "Ann is made\n" + line + "Bob is made\n");

        std::filesystem::remove_all(blank, ec);
        ASSERT_TRUE(ProfileFixtures::WriteBlankTemplate(game_.Path()));
        // Making Bob now moves his damaged file aside and says so on stderr. That text is tested
        // elsewhere, so it is captured here only to keep it out of the test's output.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(pm.SelectOrCreate("Bob"));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(pm.GetCurrentProfile()->Format(), Template("Bob"));
        EXPECT_EQ(Read(ProfileFile("Bob")), Template("Bob"));
    }
}

// Each failing save returns false and leaves both files as they were.
TEST_F(ProfileManagerTest, FailedWritesLoseNothing) {
    ProfileManager pm;
    pm.Init();
    ASSERT_TRUE(pm.SelectOrCreate("Bob"));
    const std::string profile = Read(ProfileFile("Bob"));
    const std::string list = Read(folder_ + "7719380.plf");
    // The current profile now differs from its file. Without this change a save that went through
    // could not be told from one that did not.
    pm.GetCurrentProfile()->AddFingerprint();

    FileSystem::SetWriteFaultForTest(1);  // the profile's write
    EXPECT_FALSE(pm.SaveCurrent());
    EXPECT_EQ(Read(ProfileFile("Bob")), profile);

    // The fault counts writes from this call on and hits the one with the given number. SaveList
    // writes the current profile first and the list second, so 2 lets the profile through, and the
    // two files end up from different moments, each whole in itself.
    FileSystem::SetWriteFaultForTest(2);  // the list's write, after the profile
    EXPECT_FALSE(pm.SaveList());
    EXPECT_EQ(Read(folder_ + "7719380.plf"), list);
    EXPECT_NE(Read(ProfileFile("Bob")), profile);  // that one went through
    const std::string savedProfile = Read(ProfileFile("Bob"));

    FileSystem::SetWriteFaultForTest(1);  // a new player's first save
    EXPECT_FALSE(pm.SelectOrCreate("Ann"));
    FileSystem::SetWriteFaultForTest(0);
    // The failed creation leaves no current player, since Bob was given up before Ann's save was
    // tried. His file holds his last saved state and he is still listed, so he can be selected
    // again.
    EXPECT_EQ(pm.GetCurrentProfile(), nullptr);
    EXPECT_EQ(pm.GetNames(), std::vector<std::string>{"Bob"});
    EXPECT_EQ(Read(ProfileFile("Ann")), "<missing>");
    EXPECT_EQ(Read(folder_ + "7719380.plf"), list);
    EXPECT_EQ(Read(ProfileFile("Bob")), savedProfile);
    EXPECT_EQ(Read(folder_ + "7719380_tmp.plf"), "<missing>");
}

// With a file where the first folder of the path should be, no folder can be made and every save
// must fail. Creating a player has to be undone in memory too, or the count would show somebody
// who was never stored.
TEST_F(ProfileManagerTest, FolderPathThatIsARegularFileSavesNothing) {
    ASSERT_TRUE(users_.Write("MVDTN", "not a folder"));
    ProfileManager pm;
    EXPECT_FALSE(pm.Init());
    EXPECT_FALSE(pm.SelectOrCreate("Bob"));
    EXPECT_EQ(pm.GetCurrentProfile(), nullptr);
    EXPECT_EQ(pm.GetCount(), 0);
    EXPECT_FALSE(pm.SaveList());
    EXPECT_EQ(Read("MVDTN"), "not a folder");
}

TEST_F(ProfileManagerTest, FullOrReadOnlyDiskLosesNothing) {
    ASSERT_EQ(::mkdir((users_ / "small").c_str(), 0755), 0);
    // The write faults elsewhere are simulated; this uses a real file system of 64 KiB that can be
    // filled up. Mounting one needs rights that a test run may not have, in which case the test is
    // skipped rather than failed.
    TinyMount mount(users_ / "small", 64 * 1024);
    if (!mount.IsMounted()) GTEST_SKIP() << "cannot mount a tmpfs here; the injected write failure covers it";
    UserFolders::SetBaseOverride(users_ / "small");
    // Has to follow the base override, since the helpers build their paths from it and would
    // otherwise read the folder outside the mount.
    folder_ = "small/MVDTN/OVLEN/Profiles/";
    ProfileManager pm;
    pm.Init();
    ASSERT_TRUE(pm.SelectOrCreate("Bob"));
    const std::string profile = Read(ProfileFile("Bob"));
    const std::string list = Read(folder_ + "7719380.plf");
    // The new profile needs more than the space left.
    for (int i = 0; i < 40; ++i) pm.GetCurrentProfile()->AddTask("Task_" + std::to_string(i), std::string(1000, 't'));

    {
        int fd = ::open((users_ / "small/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        std::string block(4096, 'f');
        // Writes until the disk refuses. A short write at the very end still counts as progress,
        // and the next attempt then returns an error and ends the loop.
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    // The profile is written first and fails, and the list must then stay as it was. The
    // half-written temporary file is removed as well, so that it does not hold the little space
    // there is.
    EXPECT_FALSE(pm.SaveList());
    EXPECT_EQ(Read(ProfileFile("Bob")), profile);
    EXPECT_EQ(Read(folder_ + "7719380.plf"), list);
    EXPECT_EQ(Read(TempFile("Bob")), "<missing>");

    // Frees the space first, so that the failures below come from the read-only mount and not from
    // the full disk.
    ASSERT_EQ(std::remove((users_ / "small/filler").c_str()), 0);
    ASSERT_TRUE(mount.MakeReadOnly());
    EXPECT_FALSE(pm.SaveCurrent());
    EXPECT_FALSE(pm.SaveList());
    EXPECT_FALSE(pm.SelectOrCreate("Ann"));
    EXPECT_EQ(Read(ProfileFile("Bob")), profile);
    EXPECT_EQ(Read(folder_ + "7719380.plf"), list);
}

// The child saves the two players' profiles and the list over and over; the
// test kills it at random moments and checks what is on disk each time.
class ProfileCrashTest : public ProfileManagerTest {
protected:
    static constexpr int kKills = 200;

    // Version v of a player's profile: every part of it says v.
    static void Stamp(Profile& p, int v) {
        // Starts over from a bare profile with the same name, so nothing of an earlier version
        // remains. Version 27 gets the volumes 27, 189 % 101 = 88 and 351 % 101 = 48, 27
        // fingerprints, and 47 tasks of 100 times 'b'. The length varies with the version, so a
        // file with a new beginning and an old tail would not match either version.
        p = Profile(p.GetName());
        p.SetVolumes(v % 101, (v * 7) % 101, (v * 13) % 101);
        for (int i = 0; i < v; ++i) p.AddFingerprint();
        p.SetSavedScene("S" + std::to_string(v), "E" + std::to_string(v));
        for (int i = 0; i < 40 + v % 20; ++i) p.AddTask("T" + std::to_string(v), std::string(100, 'a' + v % 26));
    }
    // The version a profile holds, or -1 when its parts disagree.
    static int VersionOf(const Profile& p) {
        // The fingerprint count is taken as the claimed version, a profile of that version is
        // built, and the two texts are compared. One differing part is enough for -1.
        int v = p.GetFingerprints();
        Profile expected(p.GetName());
        Stamp(expected, v);
        return expected.Format() == p.Format() ? v : -1;
    }

    // Odd versions go to Ann and even ones to Bob, each a higher number than the last, which the
    // parent uses to tell whose save it reads and whether it went backwards. Selecting the other
    // player is harmless because SaveList has just stored the current one. _exit leaves without
    // running the exit handlers and buffers copied from the test process, and the codes 3 and 4
    // tell which call failed.
    [[noreturn]] static void RunChild(int first) {
        FileSystem::SetWriteFaultForTest(0, 64);  // many small writes: a wider window to be killed in
        ProfileManager pm;
        pm.Init();
        for (int v = first;; ++v) {
            if (!pm.Select(v % 2 ? "Ann" : "Bob")) ::_exit(3);
            Stamp(*pm.GetCurrentProfile(), v);
            if (!pm.SaveList()) ::_exit(4);
        }
    }
};

TEST_F(ProfileCrashTest, KilledSavesLeaveOldOrNewFilesNeverAMix) {
    {
        ProfileManager pm;
        pm.Init();
        // Bob is made first and Ann second, which fixes the order the list must keep after each
        // kill. Their versions 0 and 1 fit the child's rule of even and odd.
        ASSERT_TRUE(pm.SelectOrCreate("Bob"));
        Stamp(*pm.GetCurrentProfile(), 0);
        // Selecting another player drops the current profile unsaved: without
        // this save Bob stays the template until the child's first save.
        ASSERT_TRUE(pm.SaveCurrent());
        ASSERT_TRUE(pm.SelectOrCreate("Ann"));
        Stamp(*pm.GetCurrentProfile(), 1);
        ASSERT_TRUE(pm.SaveList());
    }
    // The fixed seed repeats the same delays in each run, though where the child stands when it is
    // killed still depends on scheduling. Delays from 0 to 12 milliseconds include kills before
    // the child has saved anything, after which the old files must still be whole.
    std::mt19937 rng(20240607);
    std::uniform_int_distribution<int> delayUs(0, 12000);
    int bobVersion = 0;
    int annVersion = 1;
    int caughtMidSave = 0;
    auto start = std::chrono::steady_clock::now();
    for (int kill = 0; kill < kKills; ++kill) {
        // Starts above both known versions, so each save the child completes is newer than
        // anything on disk. Reusing a number would hide a save that was lost.
        int next = std::max(bobVersion, annVersion) + 1;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) RunChild(next);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits for the child to be gone before the folder is read; until then it could still be
        // writing. The status then has to show the kill signal, because a child that exited with 3
        // or 4 had failed to select or save.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself: " << status;

        // A leftover temporary file shows that the kill struck during a save. It is only counted,
        // since no run can promise such a hit, and it is left in place so that the Init below has
        // to cope with it.
        if (Read(TempFile("Bob")) != "<missing>" || Read(TempFile("Ann")) != "<missing>" ||
            Read(folder_ + "7719380_tmp.plf") != "<missing>") {
            ++caughtMidSave;
        }

        ProfileManager pm;
        ASSERT_TRUE(pm.Init()) << "kill " << kill;
        ASSERT_EQ(pm.GetNames(), (std::vector<std::string>{"Bob", "Ann"})) << "kill " << kill;
        // Either player may be current, depending on which list was the last to be completed.
        ASSERT_TRUE(pm.GetCurrentIndex() == 0 || pm.GetCurrentIndex() == 1) << "kill " << kill;
        Profile bob("x"), ann("x");
        // Both profiles are read straight from their files, because the manager loads only the
        // current player and would leave the other one unchecked.
        ASSERT_TRUE(bob.Load(users_ / "MVDTN/OVLEN/Profiles", ProfileManager::ProfileFileName("Bob"))) << kill;
        ASSERT_TRUE(ann.Load(users_ / "MVDTN/OVLEN/Profiles", ProfileManager::ProfileFileName("Ann"))) << kill;
        int b = VersionOf(bob);
        int a = VersionOf(ann);
        // The version may stay or grow but not fall, so a completed save cannot be undone by a
        // later kill. A mixed file gives -1 and fails here too, as the versions start at 0 and 1.
        ASSERT_GE(b, bobVersion) << "kill " << kill;
        ASSERT_GE(a, annVersion) << "kill " << kill;
        ASSERT_EQ(b % 2, 0);
        ASSERT_EQ(a % 2, 1);
        bobVersion = b;
        annVersion = a;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "crash safety: " << kKills << " kills, " << caughtMidSave
              << " left a temporary file behind, profiles reached versions " << bobVersion << " and "
              << annVersion << ", " << seconds << " s" << std::endl;
    // At least one child must have completed a save. If each had been killed too early, the checks
    // above would have looked at the same untouched files two hundred times.
    EXPECT_GT(std::max(bobVersion, annVersion), 1);
}

// The per-user folders as the environment names them, no override: the
// profile folder goes under the first of them where it can be made and
// written, as the README lists them.
class ProfileFolderTest : public ProfileManagerTest {
protected:
    // The base class sets an override that would hide the environment, so it is cleared after its
    // SetUp has run. All four variables point below users_, which keeps the tests out of the real
    // home folder.
    void SetUp() override {
        ProfileManagerTest::SetUp();
        UserFolders::SetBaseOverride("");
        ::setenv("HOME", (users_ / "home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (users_ / "data").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (users_ / "docs").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (users_ / "state").c_str(), 1);
    }

    // Init and a list save; the folder chosen (relative to the users'
    // folder, "" when outside it), what stderr got, whether the list was
    // written there.
    struct Outcome {
        std::string folder;
        std::string said;
        bool saved = false;
    };
    // The save is part of the outcome because choosing a folder proves little unless a list can be
    // stored in it. With no players that list is the index alone, four zero bytes, and it is read
    // back from the folder the manager reported.
    Outcome Start() {
        Outcome out;
        ProfileManager pm;
        ::testing::internal::CaptureStderr();
        pm.Init();
        out.said = ::testing::internal::GetCapturedStderr();
        const std::string folder = FileSystem::Resolve(pm.GetFolder());
        // The slash at the end keeps a neighbouring folder whose name merely begins with the same
        // letters from counting as inside. The prefix is then cut off, so the tables can give
        // paths without the scratch folder's own name.
        const std::string root = users_.Path() + "/";
        out.folder = folder.rfind(root, 0) == 0 ? folder.substr(root.size()) : "";
        out.saved = pm.SaveList() && users_.Read(out.folder + "/7719380.plf") == Bytes({0, 0, 0, 0});
        return out;
    }

    // As a member it is built before SetUp changes these four variables and destroyed after
    // TearDown, so it spans the whole time in which they are altered.
    SavedEnvironment environment_{{"HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_STATE_HOME"}};
};

TEST_F(ProfileFolderTest, TakesTheFirstFolderThatCanBeWritten) {
    struct Case {
        const char* what;
        const char* data;  // XDG_DATA_HOME below the users' folder; nullptr unsets it
        const char* expected;
    };
    const Case cases[] = {
        {"all three known", "data", "data/MVDTN/OVLEN/Profiles"},
        {"data folder unset", nullptr, "home/.local/share/MVDTN/OVLEN/Profiles"},
        {"data folder relative", "", "home/.local/share/MVDTN/OVLEN/Profiles"},
    };
    // An unset variable and a relative path are treated alike: both fall back to .local/share
    // below HOME. The relative value is set outright because an empty string in the table only
    // marks that case.
    for (const Case& c : cases) {
        if (!c.data) {
            ::unsetenv("XDG_DATA_HOME");
        } else if (c.data[0] == '\0') {
            ::setenv("XDG_DATA_HOME", "relative/data", 1);
        } else {
            ::setenv("XDG_DATA_HOME", (users_ / c.data).c_str(), 1);
        }
        const Outcome out = Start();
        EXPECT_EQ(out.folder, c.expected) << c.what;
        EXPECT_TRUE(out.saved) << c.what;
        EXPECT_EQ(out.said, "") << c.what;
    }
    // Only the chosen folders were made; the probe left nothing behind.
    EXPECT_FALSE(FileSystem::Exists(users_ / "docs"));
    // The documents and state folders come later in the order and must not be created while an
    // earlier one works.
    EXPECT_FALSE(FileSystem::Exists(users_ / "state"));
    EXPECT_EQ(FileSystem::ListFolder(users_ / "data/MVDTN/OVLEN/Profiles", false),
              std::vector<std::string>{"7719380.plf"});
}

// As root no permission bit stops a write: a file where a folder should be
// does.
TEST_F(ProfileFolderTest, AProfileFolderThatCannotBeWrittenGivesWayToTheNext) {
    // Each case blocks one or more of the three places, at different depths: the top folder, a
    // folder on the way, or the profile folder itself. The search has to move on from each of them
    // and may not settle for a folder that exists but cannot be written.
    struct Case {
        const char* what;
        std::vector<const char*> files;     // regular files put in the way
        std::vector<const char*> readOnly;  // folders that exist but take no file
        const char* expected;               // "" when none can be written
    };
    const Case cases[] = {
        {"the data folder is a file", {"data"}, {}, "docs/MVDTN/OVLEN/Profiles"},
        {"its profile folder is a file", {"data/MVDTN/OVLEN/Profiles"}, {}, "docs/MVDTN/OVLEN/Profiles"},
        {"its profile folder exists but takes no file", {}, {"data/MVDTN/OVLEN/Profiles"},
         "docs/MVDTN/OVLEN/Profiles"},
        {"data and documents are files", {"data/MVDTN", "docs"}, {}, "state/MVDTN/OVLEN/Profiles"},
        {"all three are files", {"data", "docs/MVDTN/OVLEN", "state"}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // Removes what the case before planted or created, so that the first folder in the order
        // is free again unless this case blocks it.
        for (const char* folder : {"data", "docs", "state"}) std::filesystem::remove_all(users_ / folder, ec);
        for (const char* file : c.files) ASSERT_TRUE(users_.Write(file, "in the way"));
        // A folder of /proc takes no new file, also from root (whom no
        // permission bit stops).
        for (const char* folder : c.readOnly) {
            const std::string path = users_ / folder;
            // Only the folders above the last one are made, since the link itself takes the last
            // name.
            ASSERT_TRUE(FileSystem::CreateDirectories(path.substr(0, path.rfind('/'))));
            ASSERT_EQ(::symlink("/proc/self/fdinfo", path.c_str()), 0);
            // Makes sure the link is seen as a folder. Otherwise the case would only repeat the
            // one with a file in the way, and a check for existence alone would pass it.
            ASSERT_TRUE(FileSystem::IsDirectory(path));
        }
        const Outcome out = Start();
        if (c.expected[0] != '\0') {
            EXPECT_EQ(out.folder, c.expected);
            EXPECT_TRUE(out.saved);
            EXPECT_EQ(out.said, "");
        } else {
            // With no place left the manager must say so in a single line that names all three
            // folders tried, so that the player knows where to look.
            EXPECT_FALSE(out.saved);
            EXPECT_NE(out.said.find("saved games cannot be written"), std::string::npos) << out.said;
            for (const char* folder : {"data", "docs", "state"}) {
                EXPECT_NE(out.said.find(users_ / folder), std::string::npos) << out.said;
            }
            EXPECT_EQ(std::count(out.said.begin(), out.said.end(), '\n'), 1) << out.said;
        }
        // The files in the way belong to somebody else as far as the game can tell, so looking for
        // a folder may neither replace nor empty them.
        for (const char* file : c.files) EXPECT_EQ(users_.Read(file), "in the way") << file;
    }
}

}  // namespace
