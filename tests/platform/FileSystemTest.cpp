/*
 * Checks file access on a case-sensitive disk for callers that spell paths in any case and with
 * backslashes, and the folders chosen for a user's data. Most tests lay out real files, links,
 * FIFOs or folders in a scratch folder, make a call through a relative path, and compare what is
 * on disk afterwards with what was there before. The write fault, the link fallback, the
 * missing-file observer and the base override are shared by the whole process, so a test that sets
 * one has to put it back.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/RegularFile.h"
#include "platform/UserFolders.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/SavedEnvironment.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TinyMount.h"

namespace {

// Runs each test inside its own scratch folder, as the game runs inside its
// game folder, so that "./data/..." paths mean something.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        // Given a null buffer, getcwd allocates the string itself, so it is copied into oldCwd_
        // and freed here.
        char* cwd = ::getcwd(nullptr, 0);
        oldCwd_ = cwd;
        std::free(cwd);
        ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
    }
    void TearDown() override {
        // Reset here as well as in the tests, because a failed ASSERT leaves a test early and the
        // fault would carry over into the next one.
        FileSystem::SetWriteFaultForTest(0);
        // The way back comes before dir_ is destroyed, so the process does not stand in a folder
        // that is being taken away.
        ASSERT_EQ(::chdir(oldCwd_.c_str()), 0);
    }

    ScratchFolder dir_;
    std::string oldCwd_;
};

// An input and the result expected for it. The text mode test uses the same pair for file contents
// instead of paths.
struct ResolveCase {
    const char* asked;
    const char* expected;
};

TEST_F(FileSystemTest, ResolvesWithoutRegardToCase) {
    ASSERT_TRUE(dir_.Write("data/gfx/logoBackground.jpg", "jpg"));
    ASSERT_TRUE(dir_.Write("data/levels/Puzzles/Ring.lvl", "ring"));
    ASSERT_TRUE(dir_.Write("data/sfx/Common/Click.ogg", "ogg"));

    // Backslashes become slashes, and each part that exists takes its spelling on disk. Doubled
    // and trailing slashes and ".." stay as asked, so the result is not a shortened path. In
    // "./DATA/Profiles/New.upf" the first folder is found as "data"; nothing matches "Profiles"
    // there, so the rest is returned as written.
    const ResolveCase cases[] = {
        {"./data/gfx/logoBackground.jpg", "./data/gfx/logoBackground.jpg"},
        {"./data/gfx/LogoBackground.jpg", "./data/gfx/logoBackground.jpg"},
        {".\\data\\gfx\\LOGOBACKGROUND.JPG", "./data/gfx/logoBackground.jpg"},
        {"./data/levels/puzzles/ring.lvl", "./data/levels/Puzzles/Ring.lvl"},
        {"DATA\\SFX\\common\\click.OGG", "data/sfx/Common/Click.ogg"},
        {"./data/SFX/", "./data/sfx/"},
        {"./data//gfx/LOGOBACKGROUND.jpg", "./data//gfx/logoBackground.jpg"},
        {"./data/gfx/../GFX/logobackground.jpg", "./data/gfx/../gfx/logoBackground.jpg"},
        // Matched as far as it exists, the rest kept as written.
        {"./DATA/Profiles/New.upf", "./data/Profiles/New.upf"},
        {"./nothing/here.txt", "./nothing/here.txt"},
        {".\\nothing\\here.txt", "./nothing/here.txt"},
        {"", ""},
    };
    for (const ResolveCase& c : cases) {
        EXPECT_EQ(FileSystem::Resolve(c.asked), c.expected) << c.asked;
    }
}

TEST_F(FileSystemTest, ResolvesAbsolutePaths) {
    ASSERT_TRUE(dir_.Write("Data/Chapters/Garden.chp", "x"));
    // The scratch folder's own path is given in its right spelling; only the part below it differs
    // in case and separators.
    EXPECT_EQ(FileSystem::Resolve(dir_.Path() + "\\data\\CHAPTERS\\garden.CHP"),
              dir_.Path() + "/Data/Chapters/Garden.chp");
    EXPECT_TRUE(FileSystem::Exists(dir_.Path() + "/DATA/chapters/GARDEN.chp"));
}

// Both spellings on disk: the exact one wins, else the first in listing order.
TEST_F(FileSystemTest, PrefersExactMatchAmongSeveralSpellings) {
    ASSERT_TRUE(dir_.Write("data/puzzles/Lower.lvl", "lower"));
    ASSERT_TRUE(dir_.Write("data/Puzzles/Upper.lvl", "upper"));

    // Each part is settled before the next one is looked at, with no going back.
    // "puzzles/upper.lvl" matches the folder "puzzles" exactly, and as that holds only Lower.lvl
    // the name stays as asked, although "Puzzles" has an Upper.lvl. "pUZZLES" has no exact match
    // and takes "Puzzles", which sorts first because 'P' comes before 'p' in byte order.
    const ResolveCase cases[] = {
        {"./data/puzzles/Lower.lvl", "./data/puzzles/Lower.lvl"},
        {"./data/Puzzles/Upper.lvl", "./data/Puzzles/Upper.lvl"},
        {"./data/puzzles/upper.lvl", "./data/puzzles/upper.lvl"},
        {"./data/PUZZLES/Upper.lvl", "./data/Puzzles/Upper.lvl"},
        {"./data/pUZZLES/lower.lvl", "./data/Puzzles/lower.lvl"},
    };
    for (const ResolveCase& c : cases) {
        EXPECT_EQ(FileSystem::Resolve(c.asked), c.expected) << c.asked;
    }
}

TEST_F(FileSystemTest, EveryCallResolvesItsPath) {
    ASSERT_TRUE(dir_.Write("data/Text.txt", "a\r\nb"));
    ASSERT_TRUE(dir_.Write("data/Inventory/Key.ivn", "k"));

    EXPECT_TRUE(FileSystem::Exists(".\\DATA\\text.TXT"));
    EXPECT_TRUE(FileSystem::IsDirectory("./data/inventory"));
    EXPECT_FALSE(FileSystem::IsDirectory("./data/text.txt"));
    EXPECT_FALSE(FileSystem::Exists("./data/none.txt"));

    std::vector<uint8_t> bytes;
    // The same file read both ways: the binary read keeps the CR LF pair, the text read turns it
    // into a single LF.
    ASSERT_TRUE(FileSystem::ReadBinary(".\\data\\TEXT.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a\r\nb");
    std::string text;
    ASSERT_TRUE(FileSystem::ReadText("./Data/text.txt", text));
    EXPECT_EQ(text, "a\nb");
    EXPECT_EQ(FileSystem::ListFolder(".\\DATA\\INVENTORY", true), std::vector<std::string>{"Key.ivn"});

    // "DATA" is found as the existing "data", while "Profiles" and "Deep" are new and get the
    // spelling asked for. The save after it then asks for "profiles" and must land in that same
    // folder, not in a second one.
    ASSERT_TRUE(FileSystem::CreateDirectories("./DATA/Profiles/Deep"));
    EXPECT_TRUE(FileSystem::IsDirectory("./data/Profiles/Deep"));
    ASSERT_TRUE(FileSystem::ReplaceFile("./DATA/profiles/a.upf", "./DATA/profiles/a_tmp.upf", "new"));
    EXPECT_EQ(dir_.Read("data/Profiles/a.upf"), "new");
    EXPECT_TRUE(FileSystem::Remove("./data/PROFILES/A.UPF"));
    EXPECT_EQ(dir_.Read("data/Profiles/a.upf"), "<missing>");

    EXPECT_FALSE(FileSystem::ReadBinary("./data", bytes));
    EXPECT_FALSE(FileSystem::ReadText("./data/none.txt", text));
    // The 15 bytes are the 13 of "data/Text.txt", a NUL and an 'x'. Passed on as a C string, the
    // path would end at the NUL and name a file that exists.
    EXPECT_FALSE(FileSystem::Exists(std::string("data/Text.txt\0x", 15)));
}

// A FIFO without a writer would block the open, a device would never end:
// only regular files are read.
TEST_F(FileSystemTest, ReadsOnlyRegularFiles) {
    ASSERT_EQ(::mkdir("data", 0755), 0);
    ASSERT_EQ(::mkfifo("data/pipe.txt", 0644), 0);
    std::vector<uint8_t> bytes;
    std::string text;
    EXPECT_FALSE(FileSystem::ReadBinary("./data/pipe.txt", bytes));
    // Asked in another case, the name is first resolved to the FIFO and then refused for its kind.
    EXPECT_FALSE(FileSystem::ReadText("./data/PIPE.txt", text));
    EXPECT_FALSE(FileSystem::ReadBinary("/dev/zero", bytes));
    EXPECT_FALSE(FileSystem::ReadBinary("./data", bytes));
    ASSERT_TRUE(dir_.Write("data/Plain.txt", "x"));
    EXPECT_TRUE(FileSystem::ReadBinary("./DATA/plain.txt", bytes));
    EXPECT_FALSE(FileSystem::ReadBinary("./data/none.txt", bytes));
}

// What can lie where the game expects a file, each refused by the open
// itself: nothing waits for a FIFO's other end, nothing is emptied or
// written but a regular file.
TEST_F(FileSystemTest, OpensOnlyRegularFilesAndNeverWaits) {
    ASSERT_TRUE(dir_.Write("plain.bin", "regular bytes"));
    ASSERT_TRUE(FifoWatch::Make(dir_ / "lonely.fifo"));
    ASSERT_TRUE(FifoWatch::Make(dir_ / "held.fifo"));
    ASSERT_EQ(::symlink((dir_ / "lonely.fifo").c_str(), (dir_ / "link.fifo").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", (dir_ / "null.dev").c_str()), 0);
    ASSERT_EQ(::mkdir((dir_ / "folder").c_str(), 0755), 0);
    // The other end held open: the open itself goes through, the kind is
    // what refuses it.
    const int held = ::open((dir_ / "held.fifo").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // On Linux, opening a FIFO for both reading and writing succeeds at once and supplies both
    // ends, so later opens of held.fifo find a partner for as long as this descriptor is open.
    ASSERT_GE(held, 0);

    // The refusal says why: the observer of missing files and the messages
    // read it from there, not from errno after the fact.
    struct Case {
        // The two errors are errno values, with 0 standing for an open that succeeds. Reading and
        // creating fail for different reasons on the same entry, so each has its own column.
        const char* name;
        bool regular;
        int readError;
        int createError;
    };
    // Creating fails with EEXIST on whatever stands at the name, links included. "plain.bin/x"
    // fails both ways with ENOTDIR, as a file cannot hold entries. "missing" is the one name that
    // can be created, and its read is tried first, while it is still absent.
    const Case cases[] = {
        {"plain.bin", true, 0, EEXIST},         {"lonely.fifo", false, EINVAL, EEXIST},
        {"held.fifo", false, EINVAL, EEXIST},   {"link.fifo", false, EINVAL, EEXIST},
        {"null.dev", false, EINVAL, EEXIST},    {"folder", false, EISDIR, EEXIST},
        {"plain.bin/x", false, ENOTDIR, ENOTDIR}, {"missing", false, ENOENT, 0},
    };
    // link.fifo leads to lonely.fifo, so watching these two covers all three names.
    std::vector<std::string> fifos = {dir_ / "lonely.fifo", dir_ / "held.fifo"};
    FifoWatch watch(fifos, std::chrono::seconds(10));
    for (const Case& c : cases) {
        const std::string path = dir_ / c.name;
        // Filled beforehand, so that a refused read which cleared or changed the caller's bytes
        // would show.
        std::vector<uint8_t> bytes = {1, 2, 3};
        const RegularFile read = RegularFile::OpenForReading(path);
        EXPECT_EQ(read.IsOpen(), c.regular) << c.name;
        EXPECT_EQ(read.Error(), c.readError) << c.name;
        EXPECT_EQ(FileSystem::ReadBinary(path, bytes), c.regular) << c.name;
        if (c.regular) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "regular bytes");
            // Seven of the file's 13 bytes are asked for, which is just the word "regular".
            ASSERT_TRUE(FileSystem::ReadPrefix(path, 7, bytes));
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "regular");
        } else {
            EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3})) << c.name << ": a refusal changes nothing";
            EXPECT_FALSE(FileSystem::ReadPrefix(path, 7, bytes)) << c.name;
        }
        const RegularFile made = RegularFile::CreateNew(path);
        EXPECT_EQ(made.IsOpen(), c.createError == 0) << c.name;
        EXPECT_EQ(made.Error(), c.createError) << c.name;
    }
    EXPECT_TRUE(watch.Finish()) << "an open waited for a FIFO's other end";
    ::close(held);

    // CreateNew makes only a missing file; whatever stands anywhere else
    // stays, a regular file with its bytes.
    EXPECT_EQ(dir_.Read("plain.bin"), "regular bytes");
    // The loop's CreateNew made this file and wrote nothing, so it now reads as empty instead of
    // "<missing>".
    EXPECT_EQ(dir_.Read("missing"), "");
    struct stat st;
    for (const char* fifo : {"lonely.fifo", "held.fifo"}) {
        ASSERT_EQ(::stat((dir_ / fifo).c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << fifo;
    }
    // lstat looks at the link itself; stat would follow it and report on /dev/null.
    ASSERT_EQ(::lstat((dir_ / "null.dev").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(FileSystem::IsDirectory(dir_ / "folder"));
}

// A socket file at path, its listening end closed again.
bool MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its closing NUL must fit into sun_path, so a path of exactly that size is
    // refused too. A scratch folder with a very long path therefore fails at the test's ASSERT on
    // make().
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // bind is what creates the file. Closing the descriptor does not remove it, so the entry stays
    // for the save to meet.
    const bool made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
}

// Whatever stands at the temporary name is removed before the save makes its
// own file there, and never written through: a link to another save or to a
// file outside the folder, a hard link to either, a FIFO (with a reader or
// without, never waited for), a socket. Only a folder there refuses the save,
// saying so. Every entry of the folder, and the files the links name, hold
// their bytes afterwards; only the saved file is new and the temporary name
// is gone.
TEST_F(FileSystemTest, WhateverStandsAtTheTemporaryNameIsNeverWrittenThrough) {
    struct Case {
        const char* what;
        std::function<bool()> make;  // puts it at p/a_tmp.upf
        bool saved;
    };
    const std::string temp = dir_ / "p/a_tmp.upf";
    // A relative link target is read from the folder the link is in: "other.upf" means
    // p/other.upf, and "nowhere" would be p/nowhere. The targets outside the folder are given as
    // full paths.
    const Case cases[] = {
        {"nothing", [] { return true; }, true},
        {"a leftover file", [&] { return dir_.Write("p/a_tmp.upf", std::string(5000, 'z')); }, true},
        {"a link to another save", [&] { return ::symlink("other.upf", temp.c_str()) == 0; }, true},
        {"a link outside the folder", [&] { return ::symlink((dir_ / "outside/precious").c_str(), temp.c_str()) == 0; },
         true},
        {"a hard link to another save", [&] { return ::link((dir_ / "p/other.upf").c_str(), temp.c_str()) == 0; }, true},
        {"a hard link outside the folder",
         [&] { return ::link((dir_ / "outside/precious").c_str(), temp.c_str()) == 0; }, true},
        {"a link that leads nowhere", [&] { return ::symlink("nowhere", temp.c_str()) == 0; }, true},
        {"a link to a folder", [&] { return ::symlink((dir_ / "outside").c_str(), temp.c_str()) == 0; }, true},
        {"a FIFO without a reader", [&] { return FifoWatch::Make(temp); }, true},
        {"a FIFO with a reader", [&] { return FifoWatch::Make(temp); }, true},
        {"a socket", [&] { return MakeSocket(temp); }, true},
        {"a folder", [&] { return dir_.Write("p/a_tmp.upf/inside", "inside"); }, false},
    };
    // The whole table runs twice, once through ReplaceFile over an old save and once through
    // WriteNewFile with no p/a.upf there, since both go through the temporary name.
    for (const bool newFile : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(newFile ? "new file, " : "replace, ") + c.what);
            std::error_code ec;
            // Each case starts from fresh folders, so nothing left by the one before can count as
            // an entry. remove_all takes away a link itself and does not follow it.
            std::filesystem::remove_all(dir_ / "p", ec);
            std::filesystem::remove_all(dir_ / "outside", ec);
            ASSERT_TRUE(dir_.Write("outside/precious", "not a save"));
            ASSERT_TRUE(dir_.Write("p/other.upf", "another player's save"));
            if (!newFile) {
                ASSERT_TRUE(dir_.Write("p/a.upf", "old save"));
            }
            ASSERT_TRUE(c.make());
            // Taken after make(), so the obstacle itself is part of the picture, and the save's
            // whole effect can be told from the difference.
            const std::map<std::string, std::string> before = dir_.Entries();

            // A reader at a FIFO's other end would see anything written into it.
            const bool fifo = std::string(c.what).rfind("a FIFO", 0) == 0;
            const bool withReader = std::string(c.what) == "a FIFO with a reader";
            // Opened without waiting, since a plain open for reading would block until a writer
            // came. With this end open a writer's open would succeed, so here only the refusal to
            // write through the FIFO protects its reader.
            const int reader = withReader ? ::open(temp.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
            FifoWatch watch(fifo ? std::vector<std::string>{temp} : std::vector<std::string>{},
                            std::chrono::seconds(10));
            std::string why;
            const bool ok = newFile ? FileSystem::WriteNewFile("./p/a.upf", "./p/a_tmp.upf", "new save", &why)
                                    : FileSystem::ReplaceFile("./p/a.upf", "./p/a_tmp.upf", "new save", &why);
            EXPECT_TRUE(watch.Finish()) << "the save waited for a FIFO's other end";
            if (reader >= 0) {
                char buffer[64];
                // With nothing written, read gives 0 when no writer has the FIFO open, or -1 when
                // one does but sent nothing. Only a positive count means that bytes arrived.
                EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "nothing was written into the FIFO";
                ::close(reader);
            }

            // The expected folder is worked out from the one before: a save removes the temporary
            // name and sets p/a.upf, adding it in the new file round. A refusal changes nothing,
            // so the folder at the temporary name keeps its inner file.
            std::map<std::string, std::string> expected = before;
            if (c.saved) {
                expected.erase("p/a_tmp.upf");
                expected["p/a.upf"] = "new save";
            }
            EXPECT_EQ(ok, c.saved);
            EXPECT_EQ(dir_.Entries(), expected);
            if (!c.saved) {
                // The message names the path as the caller wrote it, not the resolved one.
                EXPECT_EQ(why, "./p/a_tmp.upf is a folder");
            }
        }
    }
}

// Where the file system lacks the no-replace rename, a hard link and the old
// name's removal stand in for it. When that removal fails, the new name goes
// again: the file is never left under two names, the move or the save is
// refused, and every entry is as before.
TEST_F(FileSystemTest, TheLinkFallbackNeverLeavesAFileUnderTwoNames) {
    // The fixture's TearDown does not reset this switch, so a destructor does it, also when an
    // ASSERT ends the test early.
    struct Restore {
        ~Restore() { FileSystem::SetLinkFallbackForTest(false); }
    } restore;
    ASSERT_TRUE(dir_.Write("p/a.upf", "a save"));
    FileSystem::SetLinkFallbackForTest(true);
    // MoveAside builds the name from the stem, a number counted from 1 and the suffix, and returns
    // the path it used.
    EXPECT_EQ(FileSystem::MoveAside("./p/a.upf", "./p/a_kept", ".upf"), "./p/a_kept1.upf");
    ASSERT_TRUE(FileSystem::WriteNewFile("./p/b.upf", "./p/b_tmp.upf", "new save"));
    EXPECT_FALSE(FileSystem::WriteNewFile("./p/b.upf", "./p/b_tmp.upf", "newer save"));
    EXPECT_EQ(dir_.Entries("p"), (std::map<std::string, std::string>{{"a_kept1.upf", "a save"}, {"b.upf", "new save"}}));

    // The second argument is the error with which the old name's removal is made to fail.
    FileSystem::SetLinkFallbackForTest(true, EBUSY);
    const std::map<std::string, std::string> before = dir_.Entries();
    // An empty result means that nothing was moved. The comparison after it also shows that no
    // b_kept1.upf was left as a second name.
    EXPECT_EQ(FileSystem::MoveAside("./p/b.upf", "./p/b_kept", ".upf"), "");
    EXPECT_EQ(dir_.Entries(), before);
    std::string why;
    EXPECT_FALSE(FileSystem::WriteNewFile("./p/c.upf", "./p/c_tmp.upf", "new save", &why));
    // Neither c.upf nor c_tmp.upf may be left, so the temporary file is cleared away even though
    // the step after the link failed.
    EXPECT_EQ(dir_.Entries(), before);
    // The reason handed back carries the system's text for the injected error, so the cause is not
    // lost in the clean-up.
    EXPECT_NE(why.find(std::strerror(EBUSY)), std::string::npos) << why;
}

TEST_F(FileSystemTest, ListsFoldersInCaseInsensitiveOrder) {
    // Compared upper-cased, "aB" comes before "a_b" because 'B' is 0x42 and '_' is 0x5F. Compared
    // in lower case, 'b' would be 0x62 and the two would change places.
    for (const char* name : {"b.txt", "aB", "a_b", "A.txt", "C", "x", "X", "[1]"}) {
        ASSERT_TRUE(dir_.Write(std::string("items/") + name, "."));
    }
    ASSERT_TRUE(dir_.Write("items/Dir/inner", "."));
    ASSERT_TRUE(dir_.Write("items/dir2/inner", "."));

    // Letters compare upper-cased, as NTFS orders them: '_' and '[' come after
    // every letter; equal names without case keep byte order.
    const std::vector<std::string> files = {"A.txt", "aB", "a_b", "b.txt", "C", "X", "x", "[1]"};
    const std::vector<std::string> all = {"A.txt", "aB", "a_b", "b.txt", "C", "Dir", "dir2", "X", "x", "[1]"};
    // With true only files are listed; with false folders are sorted in among them, not put first
    // or last.
    EXPECT_EQ(FileSystem::ListFolder("./items", true), files);
    EXPECT_EQ(FileSystem::ListFolder("./items", false), all);
    // A folder that is not there gives an empty list, the same as one without entries.
    EXPECT_TRUE(FileSystem::ListFolder("./missing", false).empty());
}

TEST_F(FileSystemTest, ReadsTextAsWindowsTextModeDoes) {
    // Only a CR directly before an LF is dropped. In "a\r\r\nb" the second CR goes and the first
    // stays, and a CR at the very end has no LF to pair with. Bytes above 0x7F pass unchanged, and
    // 0x1A does not end the text.
    const ResolveCase cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\rb", "a\rb"},
        {"a\r\r\nb", "a\r\nb"},
        {"\n\r", "\n\r"},
        {"end\r", "end\r"},
        {"\r\n\r\n", "\n\n"},
        {"caf\xe9 \x80\x1a!", "caf\xe9 \x80\x1a!"},
        {"", ""},
    };
    for (const ResolveCase& c : cases) {
        ASSERT_TRUE(dir_.Write("t.txt", c.asked));
        std::string text;
        ASSERT_TRUE(FileSystem::ReadText("./t.txt", text));
        EXPECT_EQ(text, c.expected) << testing::PrintToString(std::string(c.asked));
    }
}

TEST_F(FileSystemTest, ReplaceFileSwapsInTheNewBytes) {
    ASSERT_TRUE(dir_.Write("p/a.upf", "old"));
    std::string data(100000, '\0');
    // Multiplying by 7 runs through all 256 byte values, CR, LF and NUL among them, so any text
    // conversion or cut at a NUL would change the result.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);

    ASSERT_TRUE(FileSystem::ReplaceFile("./p/a.upf", "./p/a_tmp.upf", data));
    EXPECT_EQ(dir_.Read("p/a.upf"), data);
    EXPECT_EQ(dir_.Read("p/a_tmp.upf"), "<missing>");

    // Short writes are carried on until every byte is out.
    FileSystem::SetWriteFaultForTest(0, 333);
    // The 0 lets no write fail and 333 limits each one, so the 100000 bytes need 301 writes. A
    // loop that wrote from the start again, or stopped after one call, would give other contents.
    ASSERT_TRUE(FileSystem::ReplaceFile("./p/b.upf", "./p/b_tmp.upf", data));
    EXPECT_EQ(dir_.Read("p/b.upf"), data);

    // A leftover temporary file is overwritten, not appended to.
    ASSERT_TRUE(dir_.Write("p/c_tmp.upf", std::string(5000, 'z')));
    // Five bytes over a leftover of 5000: anything but a fresh file would leave some of the 'z'
    // bytes in the save.
    ASSERT_TRUE(FileSystem::ReplaceFile("./p/c.upf", "./p/c_tmp.upf", "short"));
    EXPECT_EQ(dir_.Read("p/c.upf"), "short");
}

TEST_F(FileSystemTest, FailedReplaceLeavesTheOldFileByteIdentical) {
    const std::string old = "old\r\ncontents\r\n\x00\xff";
    const std::string data(4000, 'n');
    ASSERT_TRUE(dir_.Write("p/a.upf", old));
    ASSERT_TRUE(dir_.Write("plain", "a regular file"));
    ASSERT_TRUE(dir_.Write("p/dir.upf/inside", "x"));

    // failAt counts writes from 1, and 0 means that none fails. chunk is the most one write takes,
    // and 0 sets no limit.
    struct FailCase {
        const char* what;
        int failAt;
        size_t chunk;
        const char* finalPath;
        const char* tempPath;
    };
    // 4000 bytes in chunks of 1000 take four writes, so failing the third leaves 2000 bytes in the
    // temporary file and failing the fourth leaves 3000. "./P/A.upf" resolves to the final file
    // itself; writing there first would destroy the old save before the new one was complete.
    const FailCase cases[] = {
        {"first write fails", 1, 0, "./p/a.upf", "./p/a_tmp.upf"},
        {"a later write fails", 3, 1000, "./p/a.upf", "./p/a_tmp.upf"},
        {"last write fails", 4, 1000, "./p/a.upf", "./p/a_tmp.upf"},
        {"folder is a regular file", 0, 0, "./plain/a.upf", "./plain/a_tmp.upf"},
        {"final name is a folder", 0, 0, "./p/dir.upf", "./p/dir_tmp.upf"},
        {"temporary name is the final name", 0, 0, "./p/a.upf", "./P/A.upf"},
        {"temporary name is a folder", 0, 0, "./p/a.upf", "./p"},
    };
    for (const FailCase& c : cases) {
        FileSystem::SetWriteFaultForTest(c.failAt, c.chunk);
        EXPECT_FALSE(FileSystem::ReplaceFile(c.finalPath, c.tempPath, data)) << c.what;
        FileSystem::SetWriteFaultForTest(0);
        EXPECT_EQ(dir_.Read("p/a.upf"), old) << c.what;
        // A failed save also takes its partly written temporary file away again.
        EXPECT_EQ(dir_.Read("p/a_tmp.upf"), "<missing>") << c.what;
        EXPECT_EQ(dir_.Read("p/dir_tmp.upf"), "<missing>") << c.what;
        EXPECT_EQ(dir_.Read("plain"), "a regular file") << c.what;
    }
    EXPECT_TRUE(FileSystem::IsDirectory("./p/dir.upf"));
    EXPECT_TRUE(FileSystem::IsDirectory("./p"));
}

// Neither ever replaces an entry: a new file goes only where nothing is, and
// a file moved aside takes the first free number.
TEST_F(FileSystemTest, NewFilesAndFilesMovedAsideReplaceNothing) {
    ASSERT_TRUE(dir_.Write("p/a.upf", "old"));
    EXPECT_FALSE(FileSystem::WriteNewFile("./p/a.upf", "./p/a_tmp.upf", "new"));
    // The path is resolved before the check. Taken literally, the name would be free on a
    // case-sensitive disk, and a second save would appear beside the first.
    EXPECT_FALSE(FileSystem::WriteNewFile("./P/A.UPF", "./p/a_tmp.upf", "new"));  // spelt otherwise, the same file
    EXPECT_EQ(dir_.Read("p/a.upf"), "old");
    EXPECT_EQ(dir_.Read("p/a_tmp.upf"), "<missing>");
    // The link leads nowhere, so a check that follows links would call the name free. The link
    // itself is an entry and must not be replaced.
    ASSERT_EQ(::symlink("nowhere", (dir_ / "p/link.upf").c_str()), 0);
    EXPECT_FALSE(FileSystem::WriteNewFile("./p/link.upf", "./p/link_tmp.upf", "new"));
    EXPECT_EQ(dir_.Read("p/link_tmp.upf"), "<missing>");
    ASSERT_TRUE(FileSystem::WriteNewFile("./p/b.upf", "./p/b_tmp.upf", "new"));
    EXPECT_EQ(dir_.Read("p/b.upf"), "new");
    EXPECT_EQ(dir_.Read("p/b_tmp.upf"), "<missing>");

    struct AsideCase {
        const char* what;
        std::vector<const char*> taken;  // kept names there already
        const char* expected;
    };
    // The number is the lowest free one, not one past the highest: with 1 and 3 taken it is 2. A
    // name that differs only in case takes its number as well, because callers could not tell the
    // two apart.
    const AsideCase cases[] = {
        {"none kept yet", {}, "./p/a_kept1.upf"},
        {"the first taken", {"a_kept1.upf"}, "./p/a_kept2.upf"},
        {"the first taken in capitals", {"A_KEPT1.UPF"}, "./p/a_kept2.upf"},
        {"a gap", {"a_kept1.upf", "a_kept3.upf"}, "./p/a_kept2.upf"},
    };
    for (const AsideCase& c : cases) {
        // The file holds the case's own name, so the check below proves that this file was moved
        // and not one left from an earlier case.
        ASSERT_TRUE(dir_.Write("p/a.upf", c.what));
        for (const char* name : c.taken) ASSERT_TRUE(dir_.Write(std::string("p/") + name, name));
        EXPECT_EQ(FileSystem::MoveAside("./p/a.upf", "./p/a_kept", ".upf"), c.expected) << c.what;
        // substr(2) drops the leading "./", as dir_ takes names relative to the scratch folder.
        EXPECT_EQ(dir_.Read(std::string(c.expected).substr(2)), c.what) << c.what;
        EXPECT_FALSE(FileSystem::Exists("./p/a.upf")) << c.what;
        for (const char* name : c.taken) EXPECT_EQ(dir_.Read(std::string("p/") + name), name) << c.what;
        // The kept files are cleared so that the next case counts from 1 again. Both spellings are
        // searched because find regards case.
        for (const std::string& name : FileSystem::ListFolder("./p", true)) {
            if (name.find("kept") != std::string::npos || name.find("KEPT") != std::string::npos) {
                FileSystem::Remove("./p/" + name);
            }
        }
    }
    // With no file to move, the result is empty and no kept name is created.
    EXPECT_EQ(FileSystem::MoveAside("./p/missing.upf", "./p/missing_kept", ".upf"), "");
    EXPECT_EQ(dir_.Read("p/missing_kept1.upf"), "<missing>");
}

TEST_F(FileSystemTest, FullOrReadOnlyFileSystemLeavesTheOldFile) {
    ASSERT_EQ(::mkdir((dir_ / "small").c_str(), 0755), 0);
    TinyMount mount(dir_ / "small", 16384);
    // Mounting usually needs rights that a test run may lack, so the test is skipped then, not
    // failed.
    if (!mount.IsMounted()) GTEST_SKIP() << "cannot mount a tmpfs here; the injected write failure covers it";
    const std::string old = "old contents";
    ASSERT_TRUE(dir_.Write("small/a.upf", old));

    // 64 KiB are four times what the 16384-byte mount can hold, so a real write runs out of space
    // partway. The old file must survive, and the partial temporary file must go.
    EXPECT_FALSE(FileSystem::ReplaceFile("./small/a.upf", "./small/a_tmp.upf", std::string(64 * 1024, 'n')));
    EXPECT_EQ(dir_.Read("small/a.upf"), old);
    EXPECT_EQ(dir_.Read("small/a_tmp.upf"), "<missing>");

    ASSERT_TRUE(mount.MakeReadOnly());
    // Here not even the temporary file can be made, so the save fails before any byte is written.
    EXPECT_FALSE(FileSystem::ReplaceFile("./small/a.upf", "./small/a_tmp.upf", "new"));
    EXPECT_EQ(dir_.Read("small/a.upf"), old);
}

TEST(FileSystemNames, RefusesUnsafeRelativeNames) {
    struct NameCase {
        const char* name;
        bool safe;
    };
    // Either slash separates parts, and a part that is exactly ".." is refused wherever it stands.
    // "..x" and "x.." are ordinary names. A leading slash of either kind or a drive letter is
    // refused too, as the name would no longer be relative to the folder it is joined to.
    const NameCase cases[] = {
        {"02_Street", true},
        {"levels/13_Bridge", true},
        {"a\\b.txt", true},
        {"..x", true},
        {"x..", true},
        {".", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\windows", false},
        {"C:", false},
        {"c:file", false},
        {"..", false},
        {"../up", false},
        {"a/../b", false},
        {"a\\..\\b", false},
        {"a/..", false},
        {"..\\", false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(FileSystem::IsSafeRelativeName(c.name), c.safe) << c.name;
    }
    // All seven bytes count, also those after the NUL; read as a C string this would be just "a"
    // and pass.
    EXPECT_FALSE(FileSystem::IsSafeRelativeName(std::string("a\0/../b", 7)));
}

class UserFoldersTest : public ::testing::Test {
protected:
    // The override belongs to the process, not to the fixture, so it is lifted even when a test
    // stops early.
    void TearDown() override { UserFolders::SetBaseOverride(""); }

    // The test below changes these four variables for the whole process; one that touches another
    // should add it here.
    SavedEnvironment environment_{{"HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_STATE_HOME"}};
};

TEST_F(UserFoldersTest, FollowsTheXdgVariablesElseHome) {
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    ::setenv("XDG_DOCUMENTS_DIR", "/docs", 1);
    ::setenv("XDG_STATE_HOME", "/state", 1);
    EXPECT_EQ(UserFolders::RoamingAppData(), "/data/home");
    EXPECT_EQ(UserFolders::Documents(), "/docs");
    EXPECT_EQ(UserFolders::LocalAppData(), "/state");

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("XDG_DOCUMENTS_DIR", "", 1);
    ::setenv("XDG_STATE_HOME", "relative/state", 1);  // relative values are ignored
    // Three ways of having no usable value, each falling back to its own folder under HOME: the
    // first variable is unset, the second is empty, the third is relative.
    EXPECT_EQ(UserFolders::RoamingAppData(), "/home/player/.local/share");
    EXPECT_EQ(UserFolders::Documents(), "/home/player/Documents");
    EXPECT_EQ(UserFolders::LocalAppData(), "/home/player/.local/state");

    // The override goes before both the variables and HOME and gives one folder for all three
    // kinds. Lifting it brings the earlier answer back.
    UserFolders::SetBaseOverride("/tmp/users");
    EXPECT_EQ(UserFolders::RoamingAppData(), "/tmp/users");
    EXPECT_EQ(UserFolders::Documents(), "/tmp/users");
    EXPECT_EQ(UserFolders::LocalAppData(), "/tmp/users");
    UserFolders::SetBaseOverride("");
    EXPECT_EQ(UserFolders::RoamingAppData(), "/home/player/.local/share");
}

// What the missing-file observer is told: the path as asked, each time a
// read or an existence check finds nothing there; never a file that is
// there under another case, a folder asked whether it is a file, or a type
// probe.
class FileSystemMissing : public FileSystemTest {
protected:
    void SetUp() override {
        FileSystemTest::SetUp();
        // The observer keeps a pointer to this fixture, which is why TearDown removes it before
        // anything else.
        FileSystem::SetMissingObserver([this](const std::string& path) { told_.push_back(path); });
    }
    void TearDown() override {
        FileSystem::SetMissingObserver({});
        FileSystemTest::TearDown();
    }
    std::vector<std::string> told_;
};

TEST_F(FileSystemMissing, TellsEveryPathThatLeadsNowhereAndNothingElse) {
    ASSERT_TRUE(dir_.Write("data/gfx/Logo.png", "png"));
    std::vector<uint8_t> bytes;
    std::string text;
    // told lists the paths the observer should receive, in order; an empty list means that it must
    // not be called.
    struct Case {
        const char* name;
        std::function<bool()> ask;
        bool found;
        std::vector<std::string> told;
    };
    // Paths are told with the caller's own backslashes and case, not as resolved. Reading through
    // a file counts as missing, since nothing can be there; reading a folder does not, since
    // something is. Resolving "logo.PNG" finds Logo.png, so no word of the first spelling gets
    // out. An empty path is just not found.
    const Case cases[] = {
        {"read, there", [&] { return FileSystem::ReadBinary("./data/gfx/Logo.png", bytes); }, true, {}},
        {"read, other case", [&] { return FileSystem::ReadBinary(".\\DATA\\gfx\\logo.PNG", bytes); }, true, {}},
        {"read, absent", [&] { return FileSystem::ReadBinary(".\\data\\gfx\\Hint.png", bytes); }, false,
         {".\\data\\gfx\\Hint.png"}},
        {"text, absent", [&] { return FileSystem::ReadText("URL.xms", text); }, false, {"URL.xms"}},
        {"read, a folder", [&] { return FileSystem::ReadBinary("./data/gfx", bytes); }, false, {}},
        {"read, through a file", [&] { return FileSystem::ReadBinary("./data/gfx/Logo.png/x", bytes); }, false,
         {"./data/gfx/Logo.png/x"}},
        {"exists, there", [] { return FileSystem::Exists("./data/GFX"); }, true, {}},
        {"exists, absent", [] { return FileSystem::Exists("./data/sfx/Loop.ogg"); }, false, {"./data/sfx/Loop.ogg"}},
        {"file, absent", [] { return FileSystem::IsRegularFile("./data/a/a.lvl"); }, false, {"./data/a/a.lvl"}},
        {"file, a folder", [] { return FileSystem::IsRegularFile("./data/gfx"); }, false, {}},
        {"folder, absent", [] { return FileSystem::IsDirectory("./data/none"); }, false, {}},
        {"empty", [] { return FileSystem::Exists(""); }, false, {}},
    };
    for (const Case& c : cases) {
        told_.clear();
        EXPECT_EQ(c.ask(), c.found) << c.name;
        EXPECT_EQ(told_, c.told) << c.name;
    }
    FileSystem::SetMissingObserver({});
    told_.clear();
    // Without an observer the answer is the same and nothing is told.
    EXPECT_FALSE(FileSystem::Exists("./data/sfx/Loop.ogg"));
    EXPECT_TRUE(told_.empty());
}

// The picture decoders ask for files on threads of their own while the
// observer may be swapped: a swap waits for a call under way, and the
// observer it replaced is never called after it returns.
TEST_F(FileSystemMissing, AnObserverSwappedOutIsNeverCalledAgain) {
    // Counts kept for one observer. inside is the number of calls running in it now, retired is
    // set once its replacement has returned, and late counts calls that break the rule. calls
    // shows that it was used at all.
    struct Watched {
        std::atomic<int> inside{0};
        std::atomic<bool> retired{false};
        std::atomic<int> late{0};
        std::atomic<int> calls{0};
    };
    // The observer shares ownership of its counts with the test, so they can still be read after
    // the observer itself is gone.
    const auto make = [](const std::shared_ptr<Watched>& watched) {
        // The string makes the observer too large to be stored in place:
        // one destroyed under a call would be read after it was freed.
        return [watched, padding = std::string(64, 'x')](const std::string& path) {
            ++watched->inside;
            if (watched->retired) ++watched->late;
            ++watched->calls;
            if (path.empty() || padding.empty()) ++watched->late;
            // Staying inside for a while makes it likely that a swap arrives in the middle of a
            // call, the case under test.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            --watched->inside;
        };
    };
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&stop, t] {
            std::vector<uint8_t> bytes;
            // None of these files exist, so each read ends in a call to the observer, if one is
            // set.
            const std::string path = "./data/gfx/Missing" + std::to_string(t) + ".png";
            while (!stop) FileSystem::ReadBinary(path, bytes);
        });
    }
    std::vector<std::shared_ptr<Watched>> all;
    int late = 0;
    for (int swap = 0; swap < 300; ++swap) {
        auto watched = std::make_shared<Watched>();
        all.push_back(watched);
        FileSystem::SetMissingObserver(make(watched));
        // Gives the readers time to enter the new observer before it is swapped out in the next
        // round.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        // The first observer replaced nothing. From then on, the one before last was swapped out
        // by the call above, so no call may still be inside it; those that come after retired is
        // set count themselves as late.
        if (all.size() > 1) {
            Watched& old = *all[all.size() - 2];
            old.retired = true;
            if (old.inside > 0) ++late;
        }
    }
    FileSystem::SetMissingObserver({});
    // The last observer was removed, not replaced, and the same wait is required there.
    all.back()->retired = true;
    if (all.back()->inside > 0) ++late;
    stop = true;
    // The readers are joined before the counts are added up, so no call can still change them;
    // they also use stop, which is local to this test.
    for (std::thread& reader : readers) reader.join();
    int calls = 0;
    for (const auto& watched : all) {
        late += watched->late;
        calls += watched->calls;
    }
    EXPECT_EQ(late, 0);
    // Without this, a run in which no observer was ever called would pass as well.
    EXPECT_GT(calls, 0);
}

}  // namespace
