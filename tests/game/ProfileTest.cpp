/*
 * Checks how a Profile turns into text, comes back from it, and changes during play. Most tests
 * build a token list, join it with Lines, give it to Parse or Load, then look at the getters and
 * at Format, whose text must read back unchanged. The file is a flat run of tokens with no field
 * names, so a token's position is its meaning, and tests reach a field by its index. Other tests
 * drive the setters and counters directly, or go through real files in a ScratchFolder to cover
 * Save, Load and their failures. Each test makes its own profiles and folders; the working
 * directory and the write fault are process-wide, so the tests that touch them put them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/Profile.h"
#include "platform/FileSystem.h"
#include "tests/support/ProfileFixtures.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Ends every value with CR LF, the last one included, because Format does the same and the tests
// compare whole texts byte for byte.
std::string Lines(const std::vector<std::string>& values) {
    std::string out;
    for (const std::string& v : values) out += v + "\r\n";
    return out;
}

// The state text a scene has after CompleteLevel, and also what GetLevelFlags returns for a scene
// that has no record.
const char kZeros[] = "0000000000000000000000000000000";

// Pins the defaults and the order that the index-based tests below rely on.
TEST(Profile, NewProfileWritesTheFileLayoutWithCrLf) {
    Profile p("Bob");
    // By index: 0 is the name, 1 to 3 the music, effects and voice volumes, 4 to 7 the options
    // with hard mode last, 8 and 9 the fingerprint and jewelry counters, 10 and 11 the saved scene
    // and entry. Tokens 12 to 16 count the items, scenes, objectives, tasks and case entries; each
    // list's records come straight after its own count, so a filled list pushes the later counts
    // down.
    EXPECT_EQ(p.Format(), Lines({"Bob", "60", "70", "80", "1", "1", "1", "0", "0", "0", "(empty)", "(empty)",
                                 "0", "0", "0", "0", "0"}));
}

TEST(Profile, FullProfileRoundTripsThroughItsFile) {
    ScratchFolder dir;
    Profile saved = ProfileFixtures::FullProfile("Bob");
    ASSERT_TRUE(saved.Save(dir.Path(), "807794786"));
    // Once the save has succeeded, nothing may be left under the temporary name; only the final
    // file stays.
    EXPECT_EQ(dir.Read("807794786_tmp.upf"), "<missing>");
    const std::string bytes = dir.Read("807794786.upf");
    EXPECT_EQ(bytes, saved.Format());
    // Spelled out by hand, since comparing with Format alone would accept a layout change made in
    // the writer and the reader together. An item takes two tokens, a scene four (name, a number,
    // stage, state text), and objectives, tasks and entries three each.
    EXPECT_EQ(bytes, Lines({"Bob", "15", "25", "100", "0", "0", "0", "1", "2", "1", "13_Bridge", "02_Street",
                            "4", "Key", "4", "Lamp", "6", "Rope", "1", "Key", "0",
                            "3", "02_Street", "-1", "3", kZeros, "13_Bridge", "-1", "1",
                            "1010000000000000000000000000001", "22_GraveyardGate_FlowerPopup", "5", "2", kZeros,
                            "2", "Find_the_key", "Look_under_the_mat", "1", "Open_gate", "Use_the_key", "0",
                            "2", "Visit_the_smith", "Ask_about_the_horseshoe", "0", "Read", "The_letter", "1",
                            "2", "Entry_Smith", "0", "0", "Entry_Letter", "1", "0"}));

    // Starts with another name and default values, so each value checked below that differs from a
    // default must have come from the file.
    Profile loaded("someone else");
    ASSERT_TRUE(loaded.Load(dir.Path(), "807794786"));
    EXPECT_EQ(loaded.GetName(), "Bob");
    int music, effects, voice;
    loaded.GetVolumes(music, effects, voice);
    EXPECT_EQ(music, 15);
    EXPECT_EQ(effects, 25);
    EXPECT_EQ(voice, 100);
    EXPECT_FALSE(loaded.IsFullScreen());
    EXPECT_TRUE(loaded.IsHardMode());
    EXPECT_EQ(loaded.GetFingerprints(), 2);
    EXPECT_EQ(loaded.GetSavedScene(), "13_Bridge");
    EXPECT_EQ(loaded.GetLevelStage("02_Street"), 3);
    // The flags are looked up with the version cut off, so "13_BridgeV2" finds the "13_Bridge"
    // record.
    EXPECT_EQ(loaded.GetLevelFlags("13_BridgeV2"), "1010000000000000000000000000001");
    ASSERT_EQ(loaded.GetObjectives().size(), 2u);
    // Objective and task texts get their spaces back; entry ids keep '_'.
    EXPECT_EQ(loaded.GetObjectives()[0].key, "Find the key");
    EXPECT_EQ(loaded.GetObjectives()[0].text, "Look under the mat");
    EXPECT_TRUE(loaded.GetObjectives()[0].done);
    EXPECT_EQ(loaded.GetTasks()[0].text, "Ask about the horseshoe");
    EXPECT_EQ(loaded.GetEntries()[1].id, "Entry_Letter");
    EXPECT_TRUE(loaded.GetEntries()[1].flagged);
    // Writing the loaded profile must give the same bytes, which also covers the fields that have
    // no check of their own here.
    EXPECT_EQ(loaded.Format(), bytes);
}

// The cut takes the last two characters when the first of them is 'V': "15_BlacksmithV6" loses
// "V6", and "LevelVV" loses "VV". The character after the 'V' need not be a digit.
TEST(Profile, SavedSceneAndEntryAreWrittenWithoutTheirVersion) {
    struct CutCase {
        const char* scene;
        const char* written;
    };
    const CutCase cases[] = {
        {"15_BlacksmithV6", "15_Blacksmith"},
        {"02_Street", "02_Street"},
        {"(null)", "(null)"},
        {"V1", "(empty)"},  // cut to nothing: the placeholder keeps the line
        {"V", "V"},         // too short to have a version
        {"", "(empty)"},
        {"LevelVV", "Level"},
    };
    for (const CutCase& c : cases) {
        Profile p("Bob");
        // The same string goes in as scene and as entry, so one row checks the cut on both lines.
        p.SetSavedScene(c.scene, c.scene);
        std::string expected = Lines({"Bob", "60", "70", "80", "1", "1", "1", "0", "0", "0", c.written, c.written,
                                      "0", "0", "0", "0", "0"});
        EXPECT_EQ(p.Format(), expected) << c.scene;
        Profile back("x");
        ASSERT_TRUE(back.Parse(p.Format())) << c.scene;
        // The placeholder reads back as an empty string, while "(null)" is ordinary text and comes
        // back as it was written.
        EXPECT_EQ(back.GetSavedScene(), std::string(c.written) == "(empty)" ? "" : c.written);
    }

    Profile p("Bob");
    p.SetSavedScene("02_Street", "(null)");
    // Each argument is judged by itself: 256 characters are too many, so the scene keeps
    // "02_Street", while the entry of 255 is taken.
    p.SetSavedScene(std::string(256, 's'), std::string(255, 'e'));  // only the second fits
    EXPECT_EQ(p.GetSavedScene(), "02_Street");
    EXPECT_EQ(p.GetSavedEntry(), std::string(255, 'e'));
}

// Stage changes as traced here: CompleteLevel adds 2 unless the stage is 0 (2 to 4, 1 to 3) and
// resets the state text either way. UnlockLevel turns 0 into 1 and 3 into 2, and leaves 1 alone.
// Both cut the version from the name, as SetLevelFlags and GetLevelFlags do.
TEST(Profile, SceneRecordsFollowTheStageRules) {
    Profile p("Bob");
    ASSERT_TRUE(p.Parse(ProfileFixtures::BlankTemplateText()));

    p.SetLevelFlags("22_GraveyardGate_FlowerPopupV2", "1111111111111111111111111111111");
    EXPECT_EQ(p.GetScenes()[2].stateText, "1111111111111111111111111111111");
    p.CompleteLevel("22_GraveyardGate_FlowerPopupV2");  // stage 2
    EXPECT_EQ(p.GetLevelStage("22_GraveyardGate_FlowerPopup"), 4);
    EXPECT_EQ(p.GetLevelFlags("22_GraveyardGate_FlowerPopup"), kZeros);

    p.SetLevelFlags("13_Bridge", "1");
    p.CompleteLevel("13_BridgeV1");  // stage 0: stays, text still reset
    EXPECT_EQ(p.GetLevelStage("13_Bridge"), 0);
    EXPECT_EQ(p.GetLevelFlags("13_Bridge"), kZeros);

    p.UnlockLevel("13_BridgeV1");
    EXPECT_EQ(p.GetLevelStage("13_Bridge"), 1);
    // Unlocking twice must not move the stage on, so a repeated call does no harm.
    p.UnlockLevel("13_BridgeV1");
    EXPECT_EQ(p.GetLevelStage("13_Bridge"), 1);
    p.CompleteLevel("13_BridgeV1");
    EXPECT_EQ(p.GetLevelStage("13_Bridge"), 3);
    // Stage 3 is what completing at stage 1 gave; unlocking now lowers it to 2 instead of raising
    // it.
    p.UnlockLevel("13_BridgeV1");
    EXPECT_EQ(p.GetLevelStage("13_Bridge"), 2);

    // Stages are set and read by base name, without the cut.
    p.SetLevelStage("02_StreetV1", 4);
    EXPECT_EQ(p.GetLevelStage("02_Street"), 1);
    p.SetLevelStage("02_Street", 4);
    EXPECT_EQ(p.GetLevelStage("02_Street"), 4);

    // Nothing matches: nothing changes, nothing is added.
    p.UnlockLevel("99_Nowhere");
    p.SetLevelFlags("99_Nowhere", "1");
    // An unknown scene reads as stage 0, the same as a record that is at 0, so only the record
    // count below shows that nothing was added.
    EXPECT_EQ(p.GetLevelStage("99_Nowhere"), 0);
    EXPECT_EQ(p.GetLevelFlags("99_NowhereV1"), kZeros);
    EXPECT_EQ(p.GetScenes().size(), 3u);

    // A state text longer than its field is cut to 31 characters.
    p.SetLevelFlags("02_Street", std::string(40, '1'));
    EXPECT_EQ(p.GetLevelFlags("02_Street"), std::string(31, '1'));
}

// Picking sets state 4 and using sets state 6. The template has two records for "Key", at 0 and 3,
// which is what tells a first-match update from an update of every match.
TEST(Profile, ItemsAreOnlyUpdated) {
    Profile p("Bob");
    ASSERT_TRUE(p.Parse(ProfileFixtures::BlankTemplateText()));
    p.MarkItemPicked("Key");    // the first record only
    p.MarkItemPicked("Ghost");  // no record: nothing added
    EXPECT_EQ(p.GetItems().size(), 4u);
    EXPECT_EQ(p.GetItems()[0].state, 4);
    EXPECT_EQ(p.GetItems()[3].state, 0);
    p.MarkItemUsed("Key");  // every record
    EXPECT_EQ(p.GetItems()[0].state, 6);
    EXPECT_EQ(p.GetItems()[3].state, 6);
    p.MarkItemUsed("key");
    EXPECT_EQ(p.GetItems()[1].state, 0);
}

// Each of the three volumes on its own: 0 to 100 is taken, anything above
// 100 (as an unsigned number, so also a negative one) keeps the old value.
TEST(Profile, VolumesAboveOneHundredAreKept) {
    struct Case {
        unsigned int value;
        bool taken;
    } cases[] = {{0, true}, {55, true}, {100, true}, {101, false}, {120, false}, {static_cast<unsigned int>(-1), false}};
    // Puts the tested value in one volume at a time with good values in the other two, to show
    // that one refused value does not hold back the rest. With 101 in the effects volume, the
    // result is 33, 70, 77.
    for (int channel = 0; channel < 3; ++channel) {
        for (const Case& c : cases) {
            SCOPED_TRACE("channel " + std::to_string(channel) + " value " + std::to_string(c.value));
            // A new profile for each case, so that the value kept after a refusal is the known
            // default 60, 70 or 80 and not one left by an earlier case.
            Profile p("Bob");
            unsigned int set[3] = {33, 44, 77};
            set[channel] = c.value;
            p.SetVolumes(set[0], set[1], set[2]);
            int got[3] = {};
            p.GetVolumes(got[0], got[1], got[2]);
            const int defaults[3] = {60, 70, 80};
            for (int i = 0; i < 3; ++i) {
                const bool takes = i != channel || c.taken;
                EXPECT_EQ(got[i], takes ? static_cast<int>(set[i]) : defaults[i]) << "volume " << i;
            }
        }
    }
}

// The options add to a volume and show it: whatever a file holds, a volume
// read is the nearest of 0..100.
TEST(Profile, VolumesReadAreHeldToZeroToOneHundred) {
    // The stored values are strings so that they reach the reader as a file would hold them, sign
    // included: "+7" is a valid number and reads as 7.
    struct Case {
        const char* stored;
        int read;
    } cases[] = {{"0", 0},   {"55", 55}, {"100", 100}, {"101", 100}, {"2147483647", 100},
                 {"-1", 0},  {"-5", 0},  {"+7", 7},    {"-2147483648", 0}};
    for (int channel = 0; channel < 3; ++channel) {
        for (const Case& c : cases) {
            SCOPED_TRACE("volume " + std::to_string(channel) + " stored as " + c.stored);
            std::vector<std::string> lines = {"Bob", "33", "44", "77", "1", "1", "1", "0", "0", "0",
                                              "(empty)", "(empty)", "0", "0", "0", "0", "0"};
            // The volumes are tokens 1 to 3, right after the name. Unlike SetVolumes, which keeps
            // the old value, reading from a file moves a value to the nearest limit: "101" gives
            // 100 and "-5" gives 0.
            lines[1 + channel] = c.stored;
            ScratchFolder dir;
            ASSERT_TRUE(dir.Write("p/1.upf", Lines(lines)));
            Profile p("x");
            ASSERT_TRUE(p.Load(dir / "p", "1"));
            int got[3] = {};
            p.GetVolumes(got[0], got[1], got[2]);
            const int others[3] = {33, 44, 77};
            for (int i = 0; i < 3; ++i) EXPECT_EQ(got[i], i == channel ? c.read : others[i]) << "volume " << i;
        }
    }
}

// The counters only ever count up from 0: one read below it is held there
// and written back so.
TEST(Profile, CountersReadAreHeldAtZeroAndUp) {
    struct Case {
        const char* stored;
        int read;
    } cases[] = {{"0", 0}, {"3", 3}, {"2147483647", 2147483647}, {"-1", 0}, {"-2147483648", 0}};
    for (int counter = 0; counter < 2; ++counter) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(counter == 0 ? "fingerprints" : "jewelry pieces") + " stored as " + c.stored);
            std::vector<std::string> lines = {"Bob", "60", "70", "80", "1", "1", "1", "0", "4", "5",
                                              "(empty)", "(empty)", "0", "0", "0", "0", "0"};
            // Token 8 is the fingerprints and token 9 the jewelry pieces. The one not under test
            // keeps its 4 or 5, which shows that the two are not mixed up.
            lines[8 + counter] = c.stored;
            Profile p("x");
            ASSERT_TRUE(p.Parse(Lines(lines)));
            EXPECT_EQ(p.GetFingerprints(), counter == 0 ? c.read : 4);
            EXPECT_EQ(p.GetJewelryPieces(), counter == 1 ? c.read : 5);
            // The same list now becomes the expected output: a stored "-1" has to be written as
            // "0", with every other line unchanged.
            lines[8 + counter] = std::to_string(c.read);
            EXPECT_EQ(p.Format(), Lines(lines));
        }
    }
}

// Each record list holds what the game can: a file with one more is
// refused before anything is made of it, and the lists that grow in play
// stop there, so that what the game saves always reads back.
TEST(Profile, EachListHoldsWhatTheGameCan) {
    struct ListCase {
        const char* what;
        size_t count;  // the position of the list's count among the tokens
        size_t most;
        std::string record;  // one record's lines
    };
    const ListCase lists[] = {
        {"item", 12, Profile::kMaxItemRecords, Lines({"Key", "4"})},
        {"scene", 13, Profile::kMaxSceneRecords, Lines({"02_Street", "-1", "1", kZeros})},
        {"objective", 14, Profile::kMaxObjectiveRecords, Lines({"Key", "Text", "0"})},
        {"task", 15, Profile::kMaxTaskRecords, Lines({"Id", "Text", "1"})},
        {"case-file entry", 16, Profile::kMaxEntryRecords, Lines({"E", "0", "0"})},
    };
    // Pins two of the limits as plain numbers, because the rest of the test takes its sizes from
    // the constants and would follow any change to them.
    EXPECT_EQ(Profile::kMaxItemRecords, 199u);
    EXPECT_EQ(Profile::kMaxTaskRecords, 249u);
    for (const ListCase& list : lists) {
        // Tries the limit itself, which must be read, and one above it, which must be refused.
        for (const size_t count : {list.most, list.most + 1}) {
            SCOPED_TRACE(std::to_string(count) + " " + list.what + " records");
            std::vector<std::string> head = {"Bob", "60", "70", "80", "1", "1", "1", "0", "0", "0",
                                             "(empty)", "(empty)", "0", "0", "0", "0", "0"};
            std::string text;
            for (size_t i = 0; i < head.size(); ++i) {
                // Copies the empty profile's tokens and, at the list's count, puts in the new
                // count followed at once by that many records. The other lists stay at 0.
                if (i != list.count) {
                    text += head[i] + "\r\n";
                    continue;
                }
                text += std::to_string(count) + "\r\n";
                for (size_t r = 0; r < count; ++r) text += list.record;
            }
            Profile p("x");
            std::string problem;
            EXPECT_EQ(p.Parse(text, &problem), count == list.most);
            if (count > list.most) {
                EXPECT_EQ(problem, std::to_string(count) + " " + list.what + " records, more than the game holds (" +
                                       std::to_string(list.most) + ")");
            } else {
                // A full list must also be written back to the same text, so a profile at the
                // limit can be saved and loaded again.
                EXPECT_EQ(p.Format(), text);
            }
        }
    }

    Profile played("Bob");
    // One loop fills three lists, so its bound has to pass the entry and task limits as well as
    // the objective limit; otherwise the size checks below would fail. Numbered names make every
    // add a different record.
    for (size_t i = 0; i < Profile::kMaxObjectiveRecords + 5; ++i) {
        played.AddObjective("Key" + std::to_string(i), "Text");
        played.AddCaseEntry("Entry" + std::to_string(i));
        played.AddTask("Task" + std::to_string(i), "Text");
    }
    EXPECT_EQ(played.GetObjectives().size(), Profile::kMaxObjectiveRecords);
    EXPECT_EQ(played.GetEntries().size(), Profile::kMaxEntryRecords);
    EXPECT_EQ(played.GetTasks().size(), Profile::kMaxTaskRecords);
    // A full list ignores further adds and does not drop its oldest record: with a limit of 249,
    // the last task kept is "Task248".
    EXPECT_EQ(played.GetTasks().back().id, "Task" + std::to_string(Profile::kMaxTaskRecords - 1));
    Profile again("x");
    ASSERT_TRUE(again.Parse(played.Format()));
    EXPECT_EQ(again.Format(), played.Format());
}

// A profile of 20 MB of well-formed item records is refused by its count,
// read no further than that.
TEST(Profile, AHugeListIsRefusedByItsCount) {
    const size_t records = 2000000;
    std::string text = Lines({"Bob", "60", "70", "80", "1", "1", "1", "0", "0", "0", "(empty)", "(empty)"});
    text += std::to_string(records) + "\r\n";
    text.reserve(text.size() + records * 10);
    // Each record is 12 bytes (7 and 1 characters plus two line ends), so two million of them make
    // 24 million bytes, above the 20 million asserted below.
    for (size_t i = 0; i < records; ++i) text += "ItemKey\r\n4\r\n";
    text += Lines({"0", "0", "0", "0"});
    ASSERT_GT(text.size(), 20u * 1000 * 1000);
    Profile p("x");
    std::string problem;
    // The clock starts after the text is built, so only Parse is timed. The time is the evidence
    // here: the refusal message alone would be the same if the records had been read first.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(p.Parse(text, &problem));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(problem, "2000000 item records, more than the game holds (199)");
    EXPECT_LT(took, std::chrono::milliseconds(100)) << "the records past the count were read";
    EXPECT_TRUE(p.GetItems().empty());
}

// Found once more at the largest value, a counter stays there (it would
// otherwise overflow) and is written back as it is.
TEST(Profile, CountersStopAtTheirLargestValue) {
    Profile p("x");
    ASSERT_TRUE(p.Parse(Lines({"Bob", "60", "70", "80", "1", "1", "1", "0", "2147483646", "2147483647", "(empty)",
                               "(empty)", "0", "0", "0", "0", "0"})));
    // Goes from one below the largest value to the largest, so the limit can still be reached; the
    // loop after it then adds to counters that are already there.
    p.AddFingerprint();
    EXPECT_EQ(p.GetFingerprints(), 2147483647);
    for (int i = 0; i < 2; ++i) {
        p.AddFingerprint();
        p.AddJewelryPiece();
    }
    EXPECT_EQ(p.GetFingerprints(), 2147483647);
    EXPECT_EQ(p.GetJewelryPieces(), 2147483647);
    EXPECT_EQ(p.Format(), Lines({"Bob", "60", "70", "80", "1", "1", "1", "0", "2147483647", "2147483647", "(empty)",
                                 "(empty)", "0", "0", "0", "0", "0"}));
    // Shows that the two counters go up separately and by one for each call.
    Profile fresh("y");
    fresh.AddFingerprint();
    fresh.AddJewelryPiece();
    fresh.AddJewelryPiece();
    EXPECT_EQ(fresh.GetFingerprints(), 1);
    EXPECT_EQ(fresh.GetJewelryPieces(), 2);
}

// A story rule raises a stage read from the file; at the largest value it
// stays there (the sum would overflow), and a scene without a record still
// gets none.
TEST(Profile, RaisingAStageStopsAtTheLargestValue) {
    struct Case {
        const char* what;
        int stage, steps, raised;
    };
    const Case cases[] = {
        {"one step", 1, 1, 2},
        {"three steps", 2, 3, 5},
        {"at the largest", 2147483647, 1, 2147483647},
        {"three steps to beyond it", 2147483646, 3, 2147483647},
    };
    for (const Case& c : cases) {
        Profile p("x");
        // The second scene is a bystander: raising "13_Bridge" must leave its stage at 1.
        ASSERT_TRUE(p.Parse(ProfileFixtures::StagesText({{"13_Bridge", c.stage}, {"01_House", 1}})));
        // The result is held at the limit even when the start is below it: 2147483646 plus 3 gives
        // 2147483647, not a wrapped negative number.
        p.RaiseLevelStage("13_Bridge", c.steps);
        EXPECT_EQ(p.GetLevelStage("13_Bridge"), c.raised) << c.what;
        EXPECT_EQ(p.GetLevelStage("01_House"), 1) << c.what;
        p.RaiseLevelStage("02_Street", c.steps);
        EXPECT_EQ(p.GetScenes().size(), 2u) << c.what;
    }
}

TEST(Profile, TextsNeverShiftTheFieldsAfterThem) {
    Profile p("Bob");
    p.AddObjective("", "");
    p.AddObjective("tab\there", "new\r\nline");
    p.AddTask("", "two  spaces");
    p.AddCaseEntry("");
    p.SetSavedScene("", "");
    Profile back("x");
    ASSERT_TRUE(back.Parse(p.Format()));
    ASSERT_EQ(back.GetObjectives().size(), 2u);
    EXPECT_EQ(back.GetObjectives()[0].key, "");
    EXPECT_EQ(back.GetObjectives()[0].text, "");
    EXPECT_EQ(back.GetObjectives()[1].key, "tab here");
    EXPECT_EQ(back.GetObjectives()[1].text, "new  line");
    ASSERT_EQ(back.GetTasks().size(), 1u);
    EXPECT_EQ(back.GetTasks()[0].text, "two  spaces");
    ASSERT_EQ(back.GetEntries().size(), 1u);
    EXPECT_EQ(back.GetEntries()[0].id, "");
    // The tab and the line break are lost in the first writing, but from then on the text no
    // longer changes.
    EXPECT_EQ(back.Format(), p.Format());
}

TEST(Profile, ReadsTheTokensAsTheOriginalWrote) {
    // Any whitespace separates; an option value other than 0 is true; the
    // name read from the file replaces the constructor's.
    std::string text = "Ann \t61\n71\r\n81 7 0 -2 0 +3 4 02_StreetV1 (null) 1 Key 4 0 0 0 0 trailing tokens";
    Profile p("Bob");
    ASSERT_TRUE(p.Parse(text));
    EXPECT_EQ(p.GetName(), "Ann");
    EXPECT_TRUE(p.IsFullScreen());
    EXPECT_FALSE(p.IsDesktopResolution());
    EXPECT_TRUE(p.IsCustomCursor());
    EXPECT_FALSE(p.IsHardMode());
    EXPECT_EQ(p.GetFingerprints(), 3);
    EXPECT_EQ(p.GetJewelryPieces(), 4);
    // Reading keeps the version that is in the file; the cut shows only in the text made from
    // names given to SetSavedScene.
    EXPECT_EQ(p.GetSavedScene(), "02_StreetV1");
    EXPECT_EQ(p.GetSavedEntry(), "(null)");
    ASSERT_EQ(p.GetItems().size(), 1u);
    EXPECT_EQ(p.GetItems()[0].state, 4);
}

// By index in the good list: 12 to 14 are the item count and item, 15 to 19 the scene, 20 to 23
// the objective, 24 to 27 the task, 28 to 31 the entry. Adding a field moves these, and the token
// numbers in the cases have to move with them.
TEST(Profile, RefusesFilesThatDoNotReadWholeAndChangesNothing) {
    const std::vector<std::string> good = {"Bob", "60", "70", "80", "1", "1", "1", "0", "0", "0", "02_Street",
                                           "(null)", "1", "Key", "4", "1", "02_Street", "-1", "1", kZeros,
                                           "1", "Key_a", "Text_a", "0", "1", "Id", "Text", "1", "1", "E", "0", "0"};
    {
        Profile p("x");
        // Proves that the unchanged list is accepted, so each refusal below comes from the one
        // token that was replaced.
        ASSERT_TRUE(p.Parse(Lines(good)));
    }
    // Each is refused with what is wrong, for the line on stderr.
    struct BadCase {
        const char* what;
        size_t token;
        std::string value;
        std::string problem;
    };
    // A wrong count is noticed only where the types stop fitting. With an item count of 5, item 1
    // is "Key" and "4", then item 2 takes the scene count "1" as its key and "02_Street" as its
    // state, which is no number. Names are checked after the version cut too, so "..V1" is refused
    // because it would become "..".
    const BadCase cases[] = {
        {"name longer than its field", 0, "TwelveChars_", "the name is 12 characters long, more than 11"},
        {"volume not a number", 1, "sixty", "the music volume: \"sixty\" is not a 32-bit number"},
        {"number with trailing junk", 2, "70x", "the effects volume: \"70x\" is not a 32-bit number"},
        {"number beyond 32 bits", 3, "4294967296", "the voice volume: \"4294967296\" is not a 32-bit number"},
        {"option not a number", 5, "yes", "the widescreen option: \"yes\" is not a 32-bit number"},
        {"saved scene absolute", 10, "/etc/passwd", "the saved scene \"/etc/passwd\" is no scene name"},
        {"saved scene climbs", 10, "..", "the saved scene \"..\" is no scene name"},
        {"saved entry with a separator", 11, "levels\\02_Street",
         "the saved entry \"levels\\02_Street\" is no scene name"},
        {"saved entry with a drive", 11, "C:02_Street", "the saved entry \"C:02_Street\" is no scene name"},
        {"saved scene that climbs once cut", 10, "..V1", "the saved scene \"..V1\" is no scene name"},
        {"negative count", 12, "-1", "the item count -1 is negative"},
        {"count beyond what the game holds", 12, "1000000", "1000000 item records, more than the game holds (199)"},
        {"count beyond the file", 12, "5", "item 2's state: \"02_Street\" is not a 32-bit number"},
        {"item name too long", 13, std::string(256, 'k'), "item 1's key is 256 characters long, more than 255"},
        {"scene name climbs", 16, "../02_Street", "scene 1's name \"../02_Street\" is no scene name"},
        {"state text too long", 19, std::string(32, '0'), "scene 1's state text is 32 characters long, more than 31"},
        {"task text too long", 26, std::string(1024, 't'), "task 1's text is 1024 characters long, more than 1023"},
        {"empty number", 20, "+", "the objective count: \"+\" is not a 32-bit number"},
        {"control bytes shown as '?'", 1, "\x1b[2J\x7f", "the music volume: \"?[2J?\" is not a 32-bit number"},
        {"a long token shown cut", 20, std::string(50, '9'),
         "the objective count: \"" + std::string(40, '9') + "...\" is not a 32-bit number"},
    };
    for (const BadCase& c : cases) {
        std::vector<std::string> tokens = good;
        tokens[c.token] = c.value;
        // Uses a filled profile as the target, so a parse that stored fields before it met the bad
        // token would change Format's text.
        Profile p = ProfileFixtures::FullProfile("Bob");
        const std::string before = p.Format();
        std::string problem;
        EXPECT_FALSE(p.Parse(Lines(tokens), &problem)) << c.what;
        EXPECT_EQ(problem, c.problem) << c.what;
        EXPECT_EQ(p.Format(), before) << c.what;
    }
    // Every cut before the last token.
    for (size_t n = 0; n < good.size(); ++n) {
        Profile p = ProfileFixtures::FullProfile("Bob");
        const std::string before = p.Format();
        std::string problem;
        // Keeps only the first n tokens, from none up to all but one. Since even a missing last
        // token is refused, a file that was cut short between tokens cannot pass as a smaller
        // profile.
        EXPECT_FALSE(p.Parse(Lines(std::vector<std::string>(good.begin(), good.begin() + n)), &problem)) << n;
        // rfind with position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(problem.rfind("the file ends before ", 0), 0u) << problem;
        EXPECT_EQ(p.Format(), before) << n;
    }
    {
        std::string problem;
        Profile p("x");
        // 21 tokens end just after the objective count of 1, so the next token wanted is that
        // objective's key.
        EXPECT_FALSE(p.Parse(Lines(std::vector<std::string>(good.begin(), good.begin() + 21)), &problem));
        EXPECT_EQ(problem, "the file ends before objective 1's key");
    }
    // Fields at their full size are fine.
    std::vector<std::string> full = good;
    // The longest accepted lengths are 11 for the name, 255 for an item key, 31 for a state text
    // and 1023 for a task text, each one less than the length refused above.
    full[0] = "ElevenChars";
    full[13] = std::string(255, 'k');
    full[19] = std::string(31, '1');
    full[26] = std::string(1023, 't');
    Profile p("x");
    EXPECT_TRUE(p.Parse(Lines(full)));
    EXPECT_EQ(p.GetTasks()[0].text, std::string(1023, 't'));
}

TEST(Profile, LoadsTheTemplateFromTheGameFolder) {
    ScratchFolder game;
    ASSERT_TRUE(ProfileFixtures::WriteBlankTemplate(game.Path()));
    // With a null buffer getcwd allocates the result itself, so it is copied into a string and
    // then freed.
    char* cwd = ::getcwd(nullptr, 0);
    std::string old = cwd;
    std::free(cwd);
    ASSERT_EQ(::chdir(game.Path().c_str()), 0);
    Profile p("Bob");
    // LoadTemplate takes no folder and finds the template through the working directory. The
    // result is only stored here, because a failing ASSERT leaves the test at once and would leave
    // later tests running in the scratch folder.
    bool loaded = p.LoadTemplate();
    ASSERT_EQ(::chdir(old.c_str()), 0);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(p.GetName(), "Blank");
    EXPECT_EQ(p.GetItems().size(), 4u);
    EXPECT_EQ(p.GetSavedEntry(), "(null)");

    Profile missing("Bob");
    std::string problem;
    EXPECT_FALSE(missing.Load(game.Path(), "nothing", &problem));
    EXPECT_EQ(problem, "it is missing");
    // A failed load leaves the profile as the constructor made it.
    EXPECT_EQ(missing.Format(), Profile("Bob").Format());
    // Writing a file inside "folder.upf" makes that name a directory. It exists but cannot be
    // read, and this must be reported differently from a missing file.
    ASSERT_TRUE(game.Write("folder.upf/inside", "x"));
    EXPECT_FALSE(missing.Load(game.Path(), "folder", &problem));
    EXPECT_EQ(problem, "it cannot be read as a file");
}

TEST(Profile, FailedSaveLeavesTheOldFile) {
    ScratchFolder dir;
    Profile p = ProfileFixtures::FullProfile("Bob");
    ASSERT_TRUE(p.Save(dir.Path(), "1"));
    const std::string old = dir.Read("1.upf");
    // Makes the profile differ from the file on disk, so a save that wrote anything over it would
    // show.
    p.AddFingerprint();

    FileSystem::SetWriteFaultForTest(1);
    // This is an EXPECT and not an ASSERT so that the next line always runs and clears the fault,
    // which would otherwise stay on for later writes.
    EXPECT_FALSE(p.Save(dir.Path(), "1"));
    FileSystem::SetWriteFaultForTest(0);
    EXPECT_EQ(dir.Read("1.upf"), old);
    // A failed save must also clean up its temporary file.
    EXPECT_EQ(dir.Read("1_tmp.upf"), "<missing>");

    ASSERT_TRUE(dir.Write("file", "x"));
    // Here the target folder is a plain file, so nothing can be created in it; the save has to
    // report failure and leave that file's content alone.
    EXPECT_FALSE(p.Save(dir / "file", "1"));
    EXPECT_EQ(dir.Read("file"), "x");
}

}  // namespace
