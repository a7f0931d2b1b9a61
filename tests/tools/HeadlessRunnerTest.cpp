/*
 * Checks the built headless runner from the outside, as a child process, and three of its parts
 * from within: the option parser, the input script parser and the JSON string writer. The process
 * tests set up a scratch folder, build a command line from paths in it, wait for the runner to end
 * and then read what it left there: screenshots, state, sound log and messages. One helper returns
 * output and errors as a single text, the other sends them to two files so that a test can tell
 * which stream a line came from. In the path expressions "/" binds tighter than "+", so each path
 * is complete before it is joined to the command line.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "platform/ImageDecoder.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/ScratchFolder.h"
#include "tools/headless/HeadlessOptions.h"
#include "tools/headless/InputScript.h"
#include "tools/headless/SceneStateJson.h"

namespace {

// The status stays -1 until a run has filled it in, so an unused result cannot pass for exit
// status 0.
struct RunResult {
    int status = -1;
    std::string output;  // stdout and stderr
};

RunResult RunRunner(const std::string& args) {
    RunResult result;
    result.status = HeadlessRun::Run(args, result.output);
    return result;
}

// Runs 120 frames of 16 ms with a shot early on and one on the last frame; frames count from 0, so
// 119 is the last.
TEST(HeadlessRunner, RunsTheDemoFolderAndWritesShotAndState) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    // The shot option takes FRAME:FILE. No window size is given here, so the 1024 by 768 checked
    // below is what the runner uses by itself.
    const RunResult run = RunRunner("--game " + scratch / "game" + " --frames 120 --frame-ms 16 --user-dir " +
                                    scratch / "user" + " --shot 9:" + scratch / "x.png" + " --shot 119:" +
                                    scratch / "y.png" + " --state " + scratch / "state.json");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* name : {"x.png", "y.png"}) {
        std::vector<uint8_t> bytes;
        // Stops the test if the shot is not there, since the decoder below needs its bytes.
        ASSERT_TRUE(FileSystem::ReadBinary(scratch / name, bytes)) << name;
        Image image;
        ASSERT_TRUE(ImageDecoder::Decode(bytes.data(), bytes.size(), image));
        EXPECT_EQ(image.width, 1024);
        EXPECT_EQ(image.height, 768);
    }
    std::string state;
    ASSERT_TRUE(FileSystem::ReadText(scratch / "state.json", state));
    // Name and depth are searched as one piece of text, so a depth of 5000 on some other layer
    // would not do.
    EXPECT_NE(state.find("\"GAMEMAIN_TransitionBackgroundLayer\", \"depth\": 5000"), std::string::npos) << state;
    // Play time follows the fixed frame length and not the clock: 120 frames of 16 ms are 1920 ms,
    // however long the run really took.
    EXPECT_NE(state.find("\"playTimeMs\": 1920"), std::string::npos) << state;
}

// Every byte of a well-formed UTF-8 text.
bool IsUtf8(const std::string& text) {
    // The index moves on by a whole sequence at the end of the body, so it stands on a lead byte
    // at each turn. An empty text passes.
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length of the sequence. 0xC3 shifted by 5 is 0x6,
        // so two bytes; 0xE9 shifted by 4 is 0xE, so three; 0x80 fits no pattern and gives 0,
        // which marks a byte that cannot start a character.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The second half catches a sequence cut off by the end of the text, and keeps the loop
        // below from reading past it.
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            // A following byte must have 10 as its top two bits: 0xA9 shifted by 6 is 2 and
            // passes, while a "/" (0x2F) gives 0 and fails.
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        }
        i += length;
    }
    return true;
}

TEST(SceneStateJsonTest, WritesEveryByteAsJsonText) {
    struct Case {
        const char* what;
        std::string text;
        std::string json;
    };
    // The control bytes case passes its length of 5, as a string made from the bare literal would
    // end at the zero byte. Bytes from 0x80 up are escaped one at a time by their value and not
    // decoded, so the two bytes of a UTF-8 letter come out as two escapes.
    const Case cases[] = {
        {"plain", "01_HouseV1", "\"01_HouseV1\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"control bytes", std::string("a\tb\0c", 5), "\"a\\u0009b\\u0000c\""},
        {"Windows-1252 bytes", "Caf\xe9 \x80\xff", "\"Caf\\u00e9 \\u0080\\u00ff\""},
        {"UTF-8 bytes are bytes too", "\xc3\xa9", "\"\\u00c3\\u00a9\""},
        {"DEL stays", "\x7f", "\"\x7f\""},
    };
    for (const Case& c : cases) {
        const std::string json = SceneStateJson::String(c.text);
        EXPECT_EQ(json, c.json) << c.what;
        // Checked apart from the expected text: inputs such as a lone 0xE9 are not UTF-8
        // themselves, but what is written for them must be.
        EXPECT_TRUE(IsUtf8(json)) << c.what;
    }
}

// A profile folder whose name holds a byte that is not UTF-8 still gives a
// state file that is JSON text.
TEST(HeadlessRunner, TheStateIsUtf8WhateverBytesItsTextsHold) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    // The 0xE9 announces a three-byte sequence, but a "/" follows it in the profile path. Written
    // out raw it would fail the check below.
    const std::string user = scratch / "user\xe9";
    const RunResult run = RunRunner("--game " + scratch / "game" + " --frames 2 --user-dir " + user + " --state " +
                                    scratch / "state.json");
    ASSERT_EQ(run.status, 0) << run.output;
    std::string state;
    ASSERT_TRUE(FileSystem::ReadText(scratch / "state.json", state));
    EXPECT_TRUE(IsUtf8(state));
    // The doubled backslash makes this search for the six characters of the escape itself,
    // followed by the slash of the path.
    EXPECT_NE(state.find("user\\u00e9/"), std::string::npos) << state;
}

TEST(HeadlessRunner, LogsTheSoundsTheGamePlays) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    const RunResult run = RunRunner("--game " + scratch / "game" + " --frames 3 --user-dir " + scratch / "user" +
                                    " --sound-log " + scratch / "sounds.log");
    ASSERT_EQ(run.status, 0) << run.output;
    std::string log;
    ASSERT_TRUE(FileSystem::ReadText(scratch / "sounds.log", log));
    // A log line starts with the frame, then the event and the file. The line break at the end is
    // part of the search, so a last number with more digits would not match.
    for (const char* line : {"0 load ./data/sfx/Common/ButtonClick.ogg 3 70\n",
                             "0 volume ./data/sfx/Common/ButtonHighlight.ogg 3 50\n",
                             "0 load ./data/sfx/Background/Logos.ogg 3 70\n",
                             "0 play ./data/sfx/Background/Logos.ogg 3 70\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
}

TEST(HeadlessRunner, BothDevicesAndOtherWindowSizesRun) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    for (const char* extra : {"--device software --window 640x480", "--device hardware --window 800x450"}) {
        // The blank inside "user " ends the folder's path and parts it from the extra options that
        // follow. Both runs share the user folder and overwrite the same shot, as only the exit
        // status counts here.
        const RunResult run = RunRunner("--game " + scratch / "game" + " --frames 3 --user-dir " +
                                        scratch / "user " + extra + " --shot 2:" + scratch / "s.png");
        EXPECT_EQ(run.status, 0) << extra << run.output;
    }
}

// No demo folder is written here: the first case names a folder that does not exist, the second
// one that exists but holds no game.
TEST(HeadlessRunner, RefusesToStartWithOneClearLine) {
    ScratchFolder scratch;
    struct Case {
        std::string args;
        const char* message;
    };
    const std::string user = " --user-dir " + scratch / "user";
    const Case cases[] = {
        {"--game " + scratch / "nothing-here" + user, "cannot enter game folder"},
        {"--game " + scratch.Path() + " --frames 1" + user, "GameSequence.msf"},
    };
    for (const Case& c : cases) {
        const RunResult run = RunRunner(c.args);
        EXPECT_NE(run.status, 0) << c.args;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // Exactly one line break in stdout and stderr together means one message and nothing else,
        // no help text either.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

// The runner as a shell runs it, its standard output and error kept apart.
struct ShellRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The env words stand ahead of the program as shell assignments, so they hold for this one command
// and leave the test's own environment alone. Nothing is quoted, so paths must be free of blanks.
// Each call overwrites out.txt and err.txt, which is why both are read before it returns.
ShellRun RunSeparated(const ScratchFolder& scratch, const std::string& env, const std::string& args) {
    const std::string command = env + " " + MORVALENE_BUILD_DIR + "/tools/morvalene-headless " + args + " >" +
                                scratch / "out.txt" + " 2>" + scratch / "err.txt";
    ShellRun run;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code has to be taken; -1 stands for a
    // shell that did not exit normally.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = scratch.Read("out.txt");
    run.err = scratch.Read("err.txt");
    return run;
}

TEST(HeadlessRunner, HelpNamesEveryOptionAndABadLinePrintsItToStderr) {
    // Every option with a value the parser takes: the help must name each, and
    // name no option the parser does not know.
    const std::vector<std::vector<const char*>> options = {
        {"--game", "g"},        {"--frames", "7"},     {"--frame-ms", "33"}, {"--window", "800x600"},
        {"--device", "software"}, {"--user-dir", "u"}, {"--input", "i"},     {"--shot", "3:a.png"},
        {"--sound-log", "s"},   {"--state", "st"},     {"--missing", "m"},  {"--keep-user-dir"},
        {"--help"},
    };
    ScratchFolder scratch;
    const ShellRun help = RunSeparated(scratch, "", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out, HeadlessOptions::Usage());
    std::set<std::string> known;
    for (const auto& option : options) {
        known.insert(option[0]);
        // The parser gets its arguments as main does, with the program's name in front, here just
        // "x".
        std::vector<const char*> argv = {"x"};
        argv.insert(argv.end(), option.begin(), option.end());
        HeadlessOptions parsed;
        std::string error;
        EXPECT_TRUE(HeadlessOptions::Parse(static_cast<int>(argv.size()), const_cast<char**>(argv.data()), parsed,
                                           error))
            << option[0] << ": " << error;
        // The blanks around the name make it match as a whole: "--user-dir" is not found inside
        // "--keep-user-dir", nor "--frame" style beginnings inside a longer name.
        EXPECT_NE(help.out.find(std::string("  ") + option[0] + " "), std::string::npos) << option[0];
    }
    std::istringstream words(help.out);
    // The other direction: words are split at white space and must match a known option exactly,
    // so an option written in the help with a comma or bracket attached fails here too.
    for (std::string word; words >> word;) {
        if (word.rfind("--", 0) == 0) {
            EXPECT_TRUE(known.count(word)) << word << " is in the help only";
        }
    }
    // The input script's four event lines.
    for (const char* line : {"FRAME move X Y", "FRAME press left|right", "FRAME release left|right",
                             "FRAME key SCANCODE down|up"}) {
        EXPECT_NE(help.out.find(line), std::string::npos) << line;
    }

    // A line the runner does not understand: one line saying why, then the
    // help, on stderr only, exit status 2.
    struct Case {
        std::string args;
        std::string first;
    };
    // The last value begins with a digit, so it shows that the whole word must be a number and
    // that 1x is not read as 1.
    const Case bad[] = {
        {"--bogus", "morvalene-headless: unknown option --bogus\n"},
        {"--frames many", "morvalene-headless: bad --frames\n"},
        {"--game", "morvalene-headless: --game needs a value\n"},
        {"--frames", "morvalene-headless: --frames needs a value\n"},
        {"--frame-ms", "morvalene-headless: --frame-ms needs a value\n"},
        {"--frame-ms 1x", "morvalene-headless: bad --frame-ms\n"},
    };
    for (const Case& c : bad) {
        const ShellRun run = RunSeparated(scratch, "", c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        EXPECT_EQ(run.err, c.first + HeadlessOptions::Usage()) << c.args;
    }
    // A bad input line: the line itself on stderr, exit status 2, nothing run.
    ASSERT_TRUE(scratch.Write("input.txt", "3 move 10 10\n2 press left\n"));
    // The scratch folder holds no game, yet the script's error is the one reported: the script is
    // read and refused before the game files are missed. The help is not printed for this kind of
    // error.
    const ShellRun input = RunSeparated(scratch, "", "--game " + scratch.Path() + " --input " + scratch / "input.txt");
    EXPECT_EQ(input.status, 2);
    EXPECT_EQ(input.out, "");
    EXPECT_EQ(input.err, "morvalene-headless: " + scratch / "input.txt" +
                             ": line 2: frame 2 is earlier than frame 3 before it: \"2 press left\"\n");
}

// The script is the tool's own input: a file, standard input ("-" or
// /dev/stdin, a pipe or a redirection) and a named pipe all read to their
// end. A script whose second line is bad shows that its text got through.
TEST(HeadlessRunner, ReadsItsInputFromFilesAndPipes) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    // The good script mixes a Windows line end, a comment and two events on the same frame, all of
    // which must be accepted.
    ASSERT_TRUE(scratch.Write("good.txt", "0 move 10 20\r\n# a comment\n0 press left\n"));
    ASSERT_TRUE(scratch.Write("bad.txt", "0 move 10 20\n0 jump\n"));
    const std::string run = "--game " + scratch / "game" + " --frames 1 --user-dir " + scratch / "user";
    struct Case {
        const char* what;
        std::string before;  // shell words ahead of the runner
        std::string input;   // the --input value; @ stands for the script
        std::string after;   // shell words after the runner's arguments
    };
    const std::string fifo = scratch / "script.fifo";
    // In the named pipe case the writer runs in the background, because opening a pipe for writing
    // waits for a reader. The pipe is removed and made again for each script.
    const Case cases[] = {
        {"a file", "", "@", ""},
        {"- from a pipe", "cat @ |", "-", ""},
        {"- from a redirection", "", "-", "<@"},
        {"/dev/stdin from a pipe", "cat @ |", "/dev/stdin", ""},
        {"a named pipe", "rm -f " + fifo + "; mkfifo " + fifo + "; (cat @ >" + fifo + " &);", fifo, ""},
    };
    for (const Case& c : cases) {
        for (const char* script : {"good.txt", "bad.txt"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + script);
            auto place = [&](std::string words) {
                // Puts the script's path in place of each @ until none is left, so the path itself
                // must not contain one.
                for (size_t at; (at = words.find('@')) != std::string::npos;) words.replace(at, 1, scratch / script);
                return words;
            };
            const std::string command = place(c.before) + " " + MORVALENE_BUILD_DIR + "/tools/morvalene-headless " +
                                        run + " --input " + place(c.input) + " " + place(c.after) + " >" +
                                        scratch / "out.txt" + " 2>" + scratch / "err.txt";
            // The single quotes hand pipes and redirections to the shell as one text, so no path
            // may contain such a quote. A pipeline's status is that of its last command, hence the
            // runner's and not that of cat.
            const int status = std::system(("sh -c '" + command + "'").c_str());
            // A writer left waiting on the named pipe by a runner that never
            // opened it is let go.
            const int left = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            // In the cases before the named pipe one the pipe does not exist yet, and the open
            // gives -1.
            if (left >= 0) ::close(left);
            const std::string err = scratch.Read("err.txt");
            ASSERT_TRUE(WIFEXITED(status));
            if (std::string(script) == "good.txt") {
                EXPECT_EQ(WEXITSTATUS(status), 0) << err;
                // A good script must leave no complaint, and the runner's messages about a script
                // would contain this word.
                EXPECT_EQ(err.find("input"), std::string::npos) << err;
            } else {
                EXPECT_EQ(WEXITSTATUS(status), 2) << err;
                EXPECT_NE(err.find("line 2: cannot read \"0 jump\""), std::string::npos) << err;
            }
        }
    }
    // What is not there still stops the runner with one line.
    const int status = std::system((MORVALENE_BUILD_DIR + std::string("/tools/morvalene-headless ") + run +
                                    " --input " + scratch / "none.txt" + " 2>" + scratch / "err.txt")
                                       .c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(scratch.Read("err.txt").find("cannot read input script"), std::string::npos);
}

TEST(HeadlessRunner, WithoutUserDirPlaysInAFreshTemporaryFolder) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    // The player's own folders, all three the profile manager could choose.
    for (const char* folder : {"data", "docs", "state", "tmp"}) {
        ASSERT_TRUE(std::filesystem::create_directories(scratch / folder));
    }
    // TMPDIR points into the scratch folder, so the temporary folder the runner makes can be found
    // and looked at from here.
    const std::string env = "XDG_DATA_HOME=" + scratch / "data" + " XDG_DOCUMENTS_DIR=" + scratch / "docs" +
                            " XDG_STATE_HOME=" + scratch / "state" + " TMPDIR=" + scratch / "tmp";
    const std::string said = "morvalene-headless: no --user-dir given, player files go to ";
    // The folder the run played in, from its first line; its last says what
    // became of it.
    auto folderOf = [&](const ShellRun& run, const std::string& end) {
        EXPECT_EQ(run.err.rfind(said, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
        const size_t eol = run.err.find('\n');
        // The checks above do not stop the test, so a message of another form gives an empty name,
        // and the caller's assertion ends the test there.
        if (run.err.rfind(said, 0) != 0 || eol == std::string::npos) return std::string();
        // The folder is what stands between the fixed words and the end of the first line.
        const std::string folder = run.err.substr(said.size(), eol - said.size());
        EXPECT_EQ(run.err.substr(eol + 1), "morvalene-headless: " + end + " the temporary folder " + folder + "\n");
        return folder;
    };
    // The order matters: the run that keeps its folder leaves it in tmp, so the run that must
    // leave tmp empty has to come first.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "--keep-user-dir" : "by default");
        const ShellRun run = RunSeparated(scratch, env,
                                          "--game " + scratch / "game" + " --frames 3 --state " + scratch / "state.json" +
                                              (keep ? " --keep-user-dir" : ""));
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* untouched : {"data", "docs", "state"}) {
            EXPECT_TRUE(std::filesystem::is_empty(scratch / untouched)) << untouched;
        }
        const std::string folder = folderOf(run, keep ? "kept" : "removed");
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.rfind(scratch / "tmp/morvalene-headless-", 0), 0u) << folder;
        // Where the folder was removed, the question for a directory inside it is simply answered
        // with false, so one line covers both runs.
        EXPECT_EQ(std::filesystem::is_directory(folder + "/MVDTN/OVLEN/Profiles"), keep) << folder;
        EXPECT_EQ(std::filesystem::is_empty(scratch / "tmp"), !keep);
        // The state file lies outside the temporary folder and outlives it, so it can still tell
        // where the profiles were during the run.
        EXPECT_NE(scratch.Read("state.json").find("\"profileFolder\": \"" + folder + "/MVDTN/OVLEN/Profiles\""),
                  std::string::npos)
            << scratch.Read("state.json");
    }
}

TEST(InputScriptTest, ReadsEveryKindOfEventAndRefusesTheRest) {
    std::vector<InputEvent> events;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("# comment\n\n3 move 10 20\n3 press left\n4 release right\n5 key 28 down\n"
                                   "6 key 57 up\n",
                                   events, error))
        << error;
    // Seven lines give five events: the comment and the empty line are skipped.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, InputEvent::Type::Move);
    EXPECT_EQ(events[0].x, 10);
    // Left is button 0 and right is button 1; press and release differ only in the down flag.
    EXPECT_EQ(events[1].button, 0);
    EXPECT_TRUE(events[1].down);
    EXPECT_EQ(events[2].button, 1);
    EXPECT_FALSE(events[2].down);
    EXPECT_EQ(events[3].scanCode, 28);
    EXPECT_TRUE(events[3].down);
    EXPECT_FALSE(events[4].down);
    // In turn: a missing coordinate, an unknown button, a scan code out of range, an unknown key
    // state, a frame that is no number, an unknown event and a word too many.
    for (const char* bad : {"1 move 10", "1 press middle", "1 key 300 down", "1 key 28 sideways", "x move 1 2",
                            "1 jump", "1 move 1 2 3"}) {
        events.clear();
        EXPECT_FALSE(InputScript::Parse(bad, events, error)) << bad;
    }
    // A frame earlier than a line before it is a bad line, named in the error.
    events.clear();
    EXPECT_FALSE(InputScript::Parse("5 move 1 2\n# later\n5 press left\n4 release left\n6 key 28 up\n", events, error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    EXPECT_NE(error.find("\"4 release left\""), std::string::npos) << error;
}

TEST(HeadlessOptionsTest, ParsesTheFixedInterface) {
    const char* argv[] = {"x", "--game", "g", "--frames", "7", "--frame-ms", "33", "--window", "800x600",
                          "--device", "software", "--user-dir", "u", "--input", "i", "--shot", "3:a.png",
                          "--shot", "5:b.png", "--sound-log", "s", "--state", "st", "--missing", "m"};
    HeadlessOptions o;
    std::string error;
    ASSERT_TRUE(HeadlessOptions::Parse(static_cast<int>(std::size(argv)), const_cast<char**>(argv), o, error));
    EXPECT_EQ(o.gameDir, "g");
    EXPECT_EQ(o.frames, 7);
    EXPECT_EQ(o.frameMs, 33);
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_TRUE(o.software);
    // A repeated shot option adds to the list in the order given, and its value is split at the
    // colon: "5:b.png" becomes frame 5 and file b.png.
    ASSERT_EQ(o.shots.size(), 2u);
    EXPECT_EQ(o.shots[1].frame, 5);
    EXPECT_EQ(o.shots[1].file, "b.png");
    EXPECT_EQ(o.soundLog, "s");
    EXPECT_EQ(o.stateFile, "st");
    EXPECT_EQ(o.missingFile, "m");
}

}  // namespace
