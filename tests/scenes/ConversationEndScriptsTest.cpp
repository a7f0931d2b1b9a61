/*
 * Compares what a finished conversation leaves in a profile with a table of expected outcomes, one
 * row per video: scene stages, the closed and the new task, and the scene that follows. Start
 * stages become profile text, the profile parses that text, the end script is applied to it, and
 * the result is read back from the profile's records. Objectives take another path than tasks:
 * they go through the game's bar into the current player, so their effect shows only in the test
 * that runs a game. Each table row gets a profile of its own, as the scripts step stages from
 * whatever value they find.
 */
#include "scenes/ConversationEndScripts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryHUD.h"
#include "game/StringBank.h"
#include "scenes/LevelConversation.h"
#include "tests/support/InventoryScene.h"

namespace {

// The stages before each end script runs: open scenes at 1, the lounge at 5,
// halls at 0 (closed), 3 (completed) or 1, and one popup with no record.
const std::map<std::string, int> kStartStages = {
    {"01_House", 1}, {"02_Street", 1}, {"03_MayorLounge", 5}, {"03_MayorLounge_MayorPopup", 1},
    {"03_MayorLounge_ShelfPopup", 1}, {"04_MayorHallway", 1}, {"04_MayorHallway_DwarfPopup", 1},
    {"06_TownSquare", 1}, {"07_Shop", 1}, {"08_Crossroad1", 1}, {"09_CarnivalGate", 1},
    {"09_CarnivalGate_SentryPopup", 1}, {"10_CarnivalStalls", 1}, {"10_CarnivalStalls_CrowPopup", 1},
    {"11_CarnivalArena", 1}, {"11_CarnivalArena_SpiderPopup", 1}, {"12_CarnivalWagon", 1},
    {"12_CarnivalWagon2", 1}, {"13_Bridge", 1}, {"15_Blacksmith", 1}, {"15_Blacksmith_KilnPopup", 0},
    {"17_Crossroad2", 1}, {"19_MillerHouse", 1}, {"20_WindmillOutside", 1}, {"21_WindmillInside", 1},
    {"22_GraveyardGate", 1}, {"TownSquareHOL", 3}, {"Imaginarium", 3}, {"WagonHOL", 1}, {"ShopHOL", 0},
    {"ChestHOL", 0}, {"GateHOL", 0}, {"WoodcutterHOL", 0}, {"MillerFarmHOL", 0},
};

// The expected outcome of one video's script. The three middle pointers are null together when the
// script neither closes nor opens anything; otherwise the key in finished is closed and key is
// opened with the text looked up under textKey. The next scene is written without a stage ending,
// as ApplyEndScript returns it.
struct Row {
    const char* video;
    // The values are the stages afterwards, not the steps: avi_Mayor4 takes "06_TownSquare" from 1
    // to 2, and avi_Mayor1 leaves "02_Street" at 2. They may also go down, as "TownSquareHOL" does
    // from 3 to 2. A scene left out must keep its start stage.
    std::map<std::string, int> stages;  // the stages that change
    const char* finished;
    const char* key;
    const char* textKey;
    const char* next;
};

// Every conversation entered from "05_MagicRoomV1": blank next scenes
// return there.
const std::vector<Row> kRows = {
    {"avi_Intro.AVI", {}, nullptr, nullptr, nullptr, "01_House"},
    {"avi_Mayor1.AVI", {{"02_Street", 2}}, "Wife", "Find Book", "Find Book of Dunmarrow Legends", "03_MayorLounge"},
    {"avi_Mayor2.AVI", {{"03_MayorLounge", 6}, {"TownSquareHOL", 2}}, "Find Book", "Open Secret Room",
     "Open secret room in Mayor's house", "03_MayorLounge_KeyPopup"},
    {"avi_Mayor3.AVI", {}, "Canvas", "Carnival Ticket", "Get a ticket to the carnival", "05_MagicRoom"},
    {"avi_Mayor4.AVI", {{"06_TownSquare", 2}, {"03_MayorLounge", 6}}, nullptr, nullptr, nullptr, "05_MagicRoom"},
    {"avi_Mayor5.AVI",
     {{"03_MayorLounge", 6}, {"03_MayorLounge_MayorPopup", 2}, {"03_MayorLounge_ShelfPopup", 2},
      {"04_MayorHallway_DwarfPopup", 2}, {"04_MayorHallway", 2}, {"ChestHOL", 1}},
     "Go back", "Open Secret cabinet", "Find a way of accessing the town records", "05_MagicRoom"},
    // The skull popup has no record and gets none; the wagon hall stays open.
    {"avi_Mayor6.AVI",
     {{"08_Crossroad1", 2}, {"09_CarnivalGate_SentryPopup", 2}, {"10_CarnivalStalls", 2},
      {"10_CarnivalStalls_CrowPopup", 2}, {"11_CarnivalArena", 2}, {"11_CarnivalArena_SpiderPopup", 2},
      {"12_CarnivalWagon", 2}, {"03_MayorLounge", 8}},
     "Open Secret cabinet", "Zulaikha again", "Ask Zulaikha for help", "05_MagicRoom"},
    {"avi_Kid1.AVI", {{"06_TownSquare", 2}, {"ShopHOL", 1}}, nullptr, nullptr, nullptr, "05_MagicRoom"},
    {"avi_Shopkeeper1.AVI", {{"07_Shop", 2}, {"TownSquareHOL", 2}, {"ShopHOL", 1}}, nullptr, nullptr, nullptr,
     "05_MagicRoom"},
    {"avi_Ticketeer.AVI", {}, nullptr, nullptr, nullptr, "09_CarnivalGate"},
    {"avi_Clown1.AVI", {{"11_CarnivalArena", 2}, {"09_CarnivalGate", 2}, {"GateHOL", 1}, {"Imaginarium", 2}},
     nullptr, nullptr, nullptr, "11_CarnivalArena"},
    {"avi_Clown2.AVI", {{"10_CarnivalStalls", 2}}, "Go to the carnival", "Go to Zulaikha", "Go and meet Zulaikha",
     "11_CarnivalArena_GoldPopup"},
    {"avi_Zulaikha1.AVI", {{"12_CarnivalWagon", 2}}, nullptr, nullptr, nullptr, "12_CarnivalWagon"},
    {"avi_Zulaikha2.AVI", {{"12_CarnivalWagon", 2}, {"GateHOL", 1}, {"11_CarnivalArena", 2}}, "Go to Zulaikha",
     "Potion", "Get all the items Zulaikha needs for magic potion", "12_CarnivalWagon"},
    {"avi_Zulaikha3.AVI", {{"08_Crossroad1", 2}, {"12_CarnivalWagon", 2}, {"07_Shop", 2}}, "Potion",
     "Go to bridge", "Make your way across the bridge", "12_CarnivalWagon"},
    {"avi_Zulaikha4.AVI", {{"12_CarnivalWagon", 2}}, nullptr, nullptr, nullptr, "12_CarnivalWagon"},
    {"avi_Zulaikha5.AVI", {{"10_CarnivalStalls", 2}}, nullptr, nullptr, nullptr, "12_CarnivalWagon2"},
    {"avi_Zulaikha6.AVI",
     {{"17_Crossroad2", 2}, {"13_Bridge", 2}, {"22_GraveyardGate", 2}, {"12_CarnivalWagon2", 2}},
     "Zulaikha again", "Cemetery", "Go to the graveyard and find a way to get inside", "12_CarnivalWagon2"},
    {"avi_Blacksmith1.AVI", {{"15_Blacksmith", 2}}, "Go to bridge", "Get Wheel", "Find a way of fixing the wagon",
     "15_Blacksmith"},
    {"avi_Blacksmith2.AVI", {{"15_Blacksmith", 2}, {"WoodcutterHOL", 1}, {"15_Blacksmith_KilnPopup", 1}},
     "Get Wheel", "Fix Wheel", "Fire up the kiln to fix the wheel", "15_Blacksmith"},
    {"avi_Blacksmith3.AVI", {}, nullptr, nullptr, nullptr, "15_Blacksmith"},
    {"avi_Miller1.AVI", {{"19_MillerHouse", 2}}, "Find Miller's wife", "TruthPotion",
     "Make the miller tell the truth", "19_MillerHouse"},
    {"avi_Miller2.AVI", {{"19_MillerHouse", 2}, {"20_WindmillOutside", 2}, {"MillerFarmHOL", 1}}, "TruthPotion",
     "Go to windmill", "Find a way to enter the windmill", "19_MillerHouse"},
    {"avi_MillerWife1.AVI", {{"21_WindmillInside", 2}, {"03_MayorLounge", 6}}, "Talk to miller's wife", "Go back",
     "Go to the town and find where the curse began", "21_WindmillInside"},
    {"avi_Shopkeeper2.AVI", {}, "Carnival Ticket", "Go to the carnival", "Meet with Zulaikha the fortune teller",
     "07_Shop_TicketPopup"},
    {"avi_Kid2.AVI", {}, nullptr, nullptr, nullptr, "06_TownSquare_CoinPopup"},
    {"avi_EngMovie.AVI", {}, nullptr, nullptr, nullptr, "EndLevel"},
};

// Gives "Find_Book" for "Find Book", the form StartProfile writes into the profile's text. The
// scripts name the same key with its space and must still find the record, which the check on
// tasks[1].done relies on.
std::string Underscored(std::string text) {
    for (char& c : text) {
        if (c == ' ') c = '_';
    }
    return text;
}

// A profile with the start stages and, open, the objective and task of the
// key the row finishes (plus one older objective, so appending shows).
Profile StartProfile(const char* finished) {
    // The text is read by position, one value a line, so a line too many or too few shifts
    // whatever follows. These are 13 lines; the 13th is the item count, and with 0 items the scene
    // count comes next.
    std::string text = "Tess\r\n60\r\n70\r\n80\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n(null)\r\n(null)\r\n0\r\n";
    text += std::to_string(kStartStages.size()) + "\r\n";
    for (const auto& [scene, stage] : kStartStages) {
        // Four lines make one scene record: the name, a -1, the stage and a row of zeros. Their
        // number must agree with the count written above the loop, which is why both come from
        // kStartStages.
        text += scene + "\r\n-1\r\n" + std::to_string(stage) + "\r\n0000000000000000000000000000000\r\n";
    }
    // "Older" goes in first, so the key to finish is at index 1 of both lists. The tests count on
    // that place.
    std::vector<std::string> open = {"Older"};
    if (finished) open.push_back(finished);
    // Objectives and tasks have the same layout, so one body writes both: a count, then key, text
    // and a 0 for "not done" per entry. With "Wife" to finish, each list has the count 2.
    for (int list = 0; list < 2; ++list) {
        text += std::to_string(open.size()) + "\r\n";
        for (const std::string& key : open) text += Underscored(key) + "\r\n" + Underscored(key + " text") + "\r\n0\r\n";
    }
    text += "0\r\n";
    Profile profile("Tess");
    // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not compile
    // in a function that returns a Profile. After a failure the half-read profile still goes back
    // to the caller.
    EXPECT_TRUE(profile.Parse(text));
    return profile;
}

// Keyed by name, so the order of the records does not matter in a comparison. A record that a
// script wrongly creates appears as an extra key, and that is how a popup without a record is
// shown to get none.
std::map<std::string, int> Stages(const Profile& profile) {
    std::map<std::string, int> stages;
    for (const SceneRecord& scene : profile.GetScenes()) stages[scene.name] = scene.stage;
    return stages;
}

// Shown texts differ from their keys, so the lookup shows.
StringBank Bank() {
    // Two lines an entry: the key, then the same words with "!" at the end. A task whose text
    // lacks the "!" therefore got the key itself and not the looked-up text.
    std::string bytes;
    for (const Row& row : kRows) {
        if (row.textKey) bytes += std::string(row.textKey) + "\r\n" + row.textKey + "!\r\n";
    }
    StringBank bank(nullptr);
    bank.LoadBytes(bytes);
    return bank;
}

// Applies the scripts one by one and checks next scene, stages, objectives and tasks after each.
// The trace names the video, as the same expectations run for each row.
TEST(ConversationEndScripts, EveryRowAppliedToAProfile) {
    // A script added to or taken from the table without a matching row here stops the test before
    // the loop, so none goes unchecked by its absence.
    ASSERT_EQ(ConversationEndScripts::Rows().size(), kRows.size());
    const StringBank bank = Bank();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.video);
        // A new profile per row keeps the steps from adding up: several rows expect
        // "12_CarnivalWagon" at 2, which holds only when each of them starts from 1.
        Profile profile = StartProfile(row.finished);
        const std::string next = LevelConversation::ApplyEndScript(std::string("CONVERSATION_") + row.video,
                                                                   "05_MagicRoomV1", &profile, &bank);
        EXPECT_EQ(next, row.next);

        // Starting from the full map and overwriting the listed scenes makes the comparison cover
        // the unlisted ones too: a stage moved by mistake fails just like one not moved.
        std::map<std::string, int> expected = kStartStages;
        for (const auto& [scene, stage] : row.stages) expected[scene] = stage;
        EXPECT_EQ(Stages(profile), expected);

        // The finished task is done, the new one appended. The objectives go
        // through the game's bar, which records into the current player: with
        // no game running this profile's objective records stay as they were.
        const auto& objectives = profile.GetObjectives();
        const auto& tasks = profile.GetTasks();
        // "Older" alone gives 1, with a key to finish 2. For avi_Mayor1.AVI that makes 2 + 1 = 3
        // tasks, for avi_Intro.AVI 1 + 0 = 1. The sizes are asserted first because the lines below
        // index into the list.
        const size_t open = row.finished ? 2 : 1;
        ASSERT_EQ(tasks.size(), open + (row.key ? 1 : 0));
        ASSERT_EQ(objectives.size(), open);
        // Index 0 is "Older", which no script names; closing it would mean that the script closes
        // tasks by something other than their key.
        EXPECT_FALSE(tasks[0].done);
        for (const auto& objective : objectives) EXPECT_FALSE(objective.done);
        if (row.finished) {
            EXPECT_TRUE(tasks[1].done);
        }
        if (row.key) {
            const std::string text = std::string(row.textKey) + "!";
            EXPECT_EQ(tasks.back().id, row.key);
            EXPECT_EQ(tasks.back().text, text);
            EXPECT_FALSE(tasks.back().done);
        }
    }
}

// When the script names no next scene, the entry scene is returned with a "V" and stage digit cut
// from its end: "05_MagicRoomV1" gives "05_MagicRoom", while "03_MayorLounge" has no such ending
// and stays whole. A script with its own next scene, such as the intro's, ignores the entry.
TEST(ConversationEndScripts, TheDefaultNextSceneIsTheEntryWithoutItsStage) {
    struct Case {
        const char* scene;
        const char* entry;
        const char* next;
    };
    const Case cases[] = {
        {"CONVERSATION_avi_Unknown.AVI", "05_MagicRoomV1", "05_MagicRoom"},
        {"CONVERSATION_avi_Mayor3.AVI", "03_MayorLoungeV2", "03_MayorLounge"},
        {"CONVERSATION_avi_Mayor3.AVI", "03_MayorLounge", "03_MayorLounge"},
        {"CONVERSATION_avi_Mayor3.AVI", "(null)", "(null)"},
        // The cut needs two characters.
        {"CONVERSATION_avi_Mayor3.AVI", "V", "V"},
        {"CONVERSATION_avi_Mayor3.AVI", "", ""},
        {"CONVERSATION_avi_Intro.AVI", "TutorialQuestionLevelV1", "01_House"},
        // The key is the whole name, compared exactly.
        {"avi_Intro.AVI", "02_StreetV1", "02_Street"},
        {"CONVERSATION_avi_intro.AVI", "02_StreetV1", "02_Street"},
    };
    // Profile and bank are both null here: the next scene must come out without either.
    for (const Case& c : cases) {
        EXPECT_EQ(LevelConversation::ApplyEndScript(c.scene, c.entry, nullptr, nullptr), c.next) << c.scene << " "
                                                                                                 << c.entry;
    }
    // No bank: the key is the text.
    Profile profile = StartProfile(nullptr);
    // "Wife", which this script finishes, is not in the profile. The missing key does not hold up
    // the rest: the new task is still appended, at index 1 behind "Older".
    LevelConversation::ApplyEndScript("CONVERSATION_avi_Mayor1.AVI", "", &profile, nullptr);
    ASSERT_EQ(profile.GetTasks().size(), 2u);
    EXPECT_EQ(profile.GetTasks()[1].text, "Find Book of Dunmarrow Legends");
}

// A step from a stage read at the largest value stays there; the other
// steps of the row go on.
TEST(ConversationEndScripts, AStepFromTheLargestStageStaysThere) {
    Profile profile = StartProfile(nullptr);
    // This is the largest value of a 32-bit int. One more would overflow, which is undefined for
    // signed numbers, so the step has to be held back before the addition.
    profile.SetLevelStage("06_TownSquare", 2147483647);
    LevelConversation::ApplyEndScript("CONVERSATION_avi_Mayor4.AVI", "05_MagicRoomV1", &profile, nullptr);
    EXPECT_EQ(profile.GetLevelStage("06_TownSquare"), 2147483647);
    EXPECT_EQ(profile.GetLevelStage("03_MayorLounge"), 6);
}

TEST(ConversationEndScripts, AppliedTwiceStepsTwiceButTheCaseFileKeepsOneTask) {
    // The scene runs its script once (tested with the scene); the script
    // itself adds one objective line to the bar each time, while the case
    // file refuses a task it already holds.
    InventoryScene scene;
    ASSERT_TRUE(scene.Ready());
    ASSERT_TRUE(Game::Instance()->GetProfileManager()->SelectOrCreate("Tess"));
    // A reference to the current player's profile, not a copy: the bar records objectives there,
    // while the script writes to the profile it is given. Both must be the same object for the
    // counts below.
    Profile& profile = *Game::Instance()->GetProfileManager()->GetCurrentProfile();
    const std::string key = ConversationEndScripts::Find("CONVERSATION_avi_Mayor1.AVI")->newObjectiveKey;
    const std::string finished = ConversationEndScripts::Find("CONVERSATION_avi_Mayor1.AVI")->finishedObjective;
    InventoryHUD& bar = scene.Bar();
    // The script closes this key, so it has to be in the bar beforehand. This also makes the first
    // of the profile's objective records.
    bar.AddObjective(finished.c_str(), "Before", true);
    LevelConversation::ApplyEndScript("CONVERSATION_avi_Mayor1.AVI", "", &profile, nullptr);
    // The finished one left the bar at once and is recorded done.
    EXPECT_FALSE(bar.HasObjective(finished.c_str()));
    // The finished objective leaves the bar but keeps its record, at index 0; the new one is the
    // second.
    ASSERT_EQ(profile.GetObjectives().size(), 2u);
    EXPECT_TRUE(profile.GetObjectives()[0].done);
    LevelConversation::ApplyEndScript("CONVERSATION_avi_Mayor1.AVI", "", &profile, nullptr);
    // Each run added a line under the same key, so the bar holds two, and the profile three
    // records with the finished one.
    ASSERT_EQ(bar.GetObjectiveCount(), 2);
    EXPECT_EQ(bar.GetObjective(0)->key, key);
    EXPECT_EQ(bar.GetObjective(1)->key, key);
    EXPECT_TRUE(bar.GetObjective(1)->appearing);
    EXPECT_EQ(profile.GetObjectives().size(), 3u);
    // The tasks go through the game's case file, which shows them at once.
    const CaseFile* caseFile = scene.Levels().GetCaseFile();
    ASSERT_NE(caseFile, nullptr);
    EXPECT_TRUE(caseFile->HasTask(key.c_str()));
    // One and not two: the second run's task was refused. The finished key was put into the bar
    // only, so it adds no task either.
    EXPECT_EQ(profile.GetTasks().size(), 1u);
}

}  // namespace
