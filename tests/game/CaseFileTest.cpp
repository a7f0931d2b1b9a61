/*
 * Tests the journal and map screens: how the entries text is parsed, how tasks and entries are
 * listed and recorded in the player's profile, how pages turn, and where things land on screen.
 * The parser test feeds plain strings to CaseFile::ReadEntries, while the fixture's tests start a
 * game in a demo folder shared by the suite, each with its own user folder. They drive the screens
 * by direct calls, clicks at fixed points and updates with chosen time steps, then read back
 * layers, fonts, the profile and the pending scene. A test that changes the entries file must do
 * so through WriteEntries, so that TearDown puts the demo text back for the next test.
 */
#include "game/ui/CaseFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/Map.h"
#include "game/ui/ScreenButton.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/GameDriver.h"
#include "tools/demodata/DemoCaseFileSection.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

// One record as the parser takes it: five tokens parted by white space, in the order id, picture,
// tab, heading, text. An underscore stands for a space inside a token, so the default text "a_b"
// reads back as "a b".
std::string Entry(const std::string& id, const std::string& tab, const std::string& text = "a_b") {
    return id + " ./data/gfx/CaseFile/Strike.png " + tab + " Head " + text + "\n";
}

// Where a quad lands on the logical screen: its vertices' extent, less the
// half pixel the layer stores.
struct QuadBox {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// The caller passes six vertices and checks for null first. Taking the extent makes the result
// independent of the order the corners are stored in. A left edge stored as 40.5 comes back as 40.
QuadBox BoxOf(const LayerVertex* quad) {
    QuadBox box{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
    for (int v = 0; v < 6; ++v) {
        box.left = std::min(box.left, quad[v].x);
        box.right = std::max(box.right, quad[v].x);
        box.top = std::min(box.top, quad[v].y);
        box.bottom = std::max(box.bottom, quad[v].y);
    }
    box.left -= 0.5f;
    box.top -= 0.5f;
    box.right -= 0.5f;
    box.bottom -= 0.5f;
    return box;
}

TEST(CaseFileEntries, ReadingStopsAtTheEndAndSkipsWhatDoesNotFit) {
    // A 256-character id or tab is one that the reader drops, along with its whole record; the
    // records after it must still be read in step.
    const std::string longToken(256, 'x');
    std::string thousandAndOne;
    // Ids run from e0 to e1000, one more than the reader keeps, so the last id kept tells whether
    // the surplus was cut from the end.
    for (int i = 0; i < 1001; ++i) thousandAndOne += Entry("e" + std::to_string(i), "MAID");
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> ids;
    } cases[] = {
        {"two entries", Entry("a", "MAID") + Entry("b", "BUTLER") + "END_OF_ENTRIES", {"a", "b"}},
        {"end first", "END_OF_ENTRIES " + Entry("a", "MAID"), {}},
        {"empty", "", {}},
        {"nothing after the end", Entry("a", "MAID") + "END_OF_ENTRIES\n" + Entry("b", "MAID"), {"a"}},
        // Without the end token the last whole entry still counts; a partial one is dropped.
        {"no end token", Entry("a", "MAID") + "b ./p.png MAID", {"a"}},
        {"long id", Entry(longToken, "MAID") + Entry("b", "MAID") + "END_OF_ENTRIES", {"b"}},
        {"long tab", Entry("a", longToken) + Entry("b", "MAID"), {"b"}},
        {"text of 2047", Entry("a", "MAID", std::string(2047, 't')), {"a"}},
        {"text of 2048", Entry("a", "MAID", std::string(2048, 't')) + Entry("b", "MAID"), {"b"}},
        {"tabs and CR LF", "a\t./p.png\r\nMAID NONE x\r\nEND_OF_ENTRIES\r\n", {"a"}},
    };
    // The expected ids are compared as a whole list, so a wrong order or an extra entry fails just
    // as a missing one does.
    for (const auto& c : cases) {
        std::vector<std::string> ids;
        for (const CaseFileEntry& entry : CaseFile::ReadEntries(c.text)) ids.push_back(entry.id);
        EXPECT_EQ(ids, c.ids) << c.name;
    }
    // The cap of 1000 keeps the first records: e0 to e999 stay and e1000 is dropped.
    const std::vector<CaseFileEntry> many = CaseFile::ReadEntries(thousandAndOne);
    ASSERT_EQ(many.size(), 1000u);
    EXPECT_EQ(many.back().id, "e999");

    // Each underscore becomes one space, so a double one gives two spaces and a trailing one a
    // trailing space. The heading "NONE" comes through as a plain token; the reader gives it no
    // special treatment.
    const std::vector<CaseFileEntry> one = CaseFile::ReadEntries("id pic.png SUMMARY NONE The_old__mill_ END_OF_ENTRIES");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].picture, "pic.png");
    EXPECT_EQ(one[0].tab, "SUMMARY");
    EXPECT_EQ(one[0].heading, "NONE");
    EXPECT_EQ(one[0].text, "The old  mill ");
}

// A started game in the demo folder (its "Entries.txt"), player "Ann"
// current, probes for every scene class.
class CaseFileTest : public ::testing::Test {
protected:
    // The demo folder is written once for the suite, as the tests only change its entries file.
    // That file's bytes are kept, read in binary so that line ends survive, and TearDown writes
    // them back after a test that replaced them.
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder();
        ASSERT_TRUE(DemoFolder::Write(*folder_ / "game"));
        std::ifstream in(*folder_ / "game/data/CaseFile/Entries.txt", std::ios::binary);
        demoEntries_ = std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // The order matters: the working folder is entered first so that the player list is saved in
    // this test's own user folder, and the list is saved before the application starts so that the
    // game finds "Ann" as its current player.
    void SetUp() override {
        working_ = std::make_unique<WorkingFolder>(*folder_ / "game", scratch_ / "user");
        ASSERT_TRUE(working_->Entered());
        {
            // The inner scope ends this manager before the game brings up its own, so the two
            // share only what was saved to disk.
            ProfileManager players;
            players.Init();
            ASSERT_TRUE(players.SelectOrCreate("Ann"));
            players.SaveList();
        }
        // Drops a game instance left from before, so that Instance() below cannot hand back an old
        // one.
        Game::DeleteGame();
        app_ = std::make_unique<Application>();
        ASSERT_TRUE(app_->CreateGameWindow(1024, 768));
        game_ = Game::Instance();
        levels_ = game_->GetLevelManager();
        // The probes take the log by address, so log_ has to outlive the game; as a fixture member
        // it does, since TearDown deletes the game first.
        ProbeLevel::RegisterAll(*levels_, &log_);
        levels_->Update(0.0f);
        file_ = levels_->GetCaseFile();
        ASSERT_NE(file_, nullptr);
    }
    // This also runs after SetUp has stopped at a failed assertion, hence the check of game_. The
    // game goes before the application it runs in, and the working folder is left last, once
    // nothing needs it any more.
    void TearDown() override {
        Clock::SetSource(nullptr);
        if (game_) game_->Shutdown();
        Game::DeleteGame();
        app_.reset();
        // This calls WriteEntries too and so sets rewrote_ again, which does no harm: each test
        // gets a new fixture object with the flag false.
        if (rewrote_) WriteEntries(demoEntries_);
        working_.reset();
    }
    // Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end
    // of the statement and a LoadEntries call straight after reads the full text. The running
    // journal keeps its old entries until that call.
    void WriteEntries(const std::string& text) {
        std::ofstream(*folder_ / "game/data/CaseFile/Entries.txt", std::ios::binary) << text;
        rewrote_ = true;
    }
    // Returns the game's own mouse, the object that the button handlers take, so a test can move
    // the pointer and pass it on in one expression.
    Mouse& PointerAt(int x, int y) {
        GameDriver::PointerAt(x, y);
        return *game_->GetMouse();
    }
    // Calls the journal's handler directly, without going through the level manager, so it works
    // even when the journal is not the current level.
    void Click(int x, int y) { file_->OnLeftButton(&PointerAt(x, y), 1); }
    Profile* Player() const { return game_->GetProfileManager()->GetCurrentProfile(); }
    bool Enabled(int id) const { return file_->FindButton(id)->IsEnabled(); }
    // Removed slots still count in GetSlotCount, so the strikes on show are the difference of the
    // two numbers.
    int StrikeCount() const {
        const Layer* strike = file_->GetStrikeLayer();
        return strike->GetSlotCount() - strike->GetRemovedCount();
    }
    // Each update passes a time step of 1, so the count is also the total time passed on.
    void Updates(int count) {
        for (int i = 0; i < count; ++i) levels_->Update(1.0f);
    }

    // Shared by the tests of the suite: made in SetUpTestSuite and deleted in TearDownTestSuite. A
    // test must leave its files as it found them.
    static ScratchFolder* folder_;
    static std::string demoEntries_;
    ScratchFolder scratch_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Application> app_;
    Game* game_ = nullptr;
    LevelManager* levels_ = nullptr;
    CaseFile* file_ = nullptr;
    ProbeLevel::Log log_;
    bool rewrote_ = false;
};

ScratchFolder* CaseFileTest::folder_ = nullptr;
std::string CaseFileTest::demoEntries_;

TEST_F(CaseFileTest, ConstructionMakesTheLayersButtonsAndTabsHidden) {
    LayerManager* layers = game_->GetLayerManager();
    const struct {
        const char* name;
        int depth;
    } kLayers[] = {{"FileBase", 500},      {"FileElements", 1000},      {"TabBase", 1200},
                   {"StrikeThrough", 3300}, {"EntryHeadingLayer", 3200}, {"EntryTextLayer", 3200}};
    for (const auto& layer : kLayers) {
        const Layer* found = layers->FindLayer("CASEFILE", layer.name);
        ASSERT_NE(found, nullptr) << layer.name;
        EXPECT_EQ(found->GetDepth(), layer.depth) << layer.name;
    }
    // The layers exist from construction on but stay hidden until the journal is entered.
    EXPECT_FALSE(layers->FindLayer("CASEFILE", "FileBase")->IsVisible());
    EXPECT_EQ(file_->GetKind(), 10);
    EXPECT_EQ(file_->GetEntry(), "DUMMY");
    EXPECT_EQ(file_->GetReturnEntry(), "DUMMY");
    std::vector<int> ids;
    for (const auto& button : file_->GetButtons()) ids.push_back(button->GetId());
    // The tab buttons 4 to 12 come first, in the order of the tab names below, so 9 is "BUTLER".
    // The close and page buttons follow, with their ids running down.
    EXPECT_EQ(ids, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 3, 2, 1}));
    std::vector<std::string> tabs;
    for (const auto& tab : file_->GetTabs()) tabs.push_back(tab->GetName());
    EXPECT_EQ(tabs, (std::vector<std::string>{"SUMMARY", "POSTMORTEM", "OBSERVATIONS", "ACTIVETASKS", "MRSEDWARD",
                                              "BUTLER", "SECRETARY", "MAID", "PHYSICIAN"}));
    EXPECT_EQ(file_->GetEntries().size(), 13u);
    // A null name is accepted and stored as the text "NULL", not as the "DUMMY" that construction
    // sets.
    file_->SetReturnEntry(nullptr);
    EXPECT_EQ(file_->GetReturnEntry(), "NULL");
}

TEST_F(CaseFileTest, TasksAndEntriesGiveTheirResultsAndAreRecorded) {
    Profile* player = Player();
    ASSERT_NE(player, nullptr);
    // A new player's journal holds the template's first entries.
    const size_t start = player->GetEntries().size();
    // The steps build on one another and must run in this order. "Open Boutique" gives 1, then -1
    // because the id is already listed, and it keeps its first text. "05_ButlerKeys" is in the
    // entries file but not yet in the journal, so flagging it gives 0, while adding it further
    // down gives 1.
    const struct {
        const char* what;
        std::function<int()> call;
        int result;
    } steps[] = {
        {"task", [&] { return file_->AddTask("Open Boutique", "Open the boutique", false); }, 1},
        {"same task", [&] { return file_->AddTask("Open Boutique", "Again", false); }, -1},
        {"second task", [&] { return file_->AddTask("Find Miller", "Find the miller", true); }, 1},
        {"done", [&] { return file_->SetTaskDone("Open Boutique", true); }, 1},
        {"done, absent", [&] { return file_->SetTaskDone("Nope", true); }, 0},
        // Marking a task open again still records it done, as the profile only knows done.
        {"not done", [&] { return file_->SetTaskDone("Find Miller", false); }, 1},
        {"entry", [&] { return file_->AddEntry(DemoCaseFileSection::kCalendarEntry); }, 1},
        {"entry again", [&] { return file_->AddEntry(DemoCaseFileSection::kCalendarEntry); }, 0},
        {"unknown entry", [&] { return file_->AddEntry("NoSuchEntry"); }, 0},
        {"null entry", [&] { return file_->AddEntry(nullptr); }, 0},
        {"flag", [&] { return file_->FlagEntry(DemoCaseFileSection::kCalendarEntry); }, 1},
        {"flag unlisted", [&] { return file_->FlagEntry("05_ButlerKeys"); }, 0},
        {"open tab", [&] { return file_->OpenTab("MAID"); }, 1},
        {"open unknown tab", [&] { return file_->OpenTab("KITCHEN"); }, 0},
    };
    for (const auto& step : steps) EXPECT_EQ(step.call(), step.result) << step.what;

    EXPECT_TRUE(file_->HasTask("Open Boutique"));
    // Task ids are matched with case.
    EXPECT_FALSE(file_->HasTask("open boutique"));
    ASSERT_NE(file_->FindTask("Find Miller"), nullptr);
    // The journal's own task is open again, while the profile below still has it as done.
    EXPECT_FALSE(file_->FindTask("Find Miller")->done);
    EXPECT_EQ(levels_->GetGameHUD()->GetRibbonString(),
              game_->GetStringBank()->Lookup("New Task Added in Case File"));
    EXPECT_EQ(levels_->GetGameHUD()->GetRibbonKind(), GameHUD::kCaseFileNotice);

    ASSERT_EQ(player->GetTasks().size(), 2u);
    EXPECT_EQ(player->GetTasks()[0].id, "Open Boutique");
    EXPECT_EQ(player->GetTasks()[0].text, "Open the boutique");
    EXPECT_TRUE(player->GetTasks()[0].done);
    EXPECT_TRUE(player->GetTasks()[1].done);
    // One entry more than at the start: the repeated, unknown and null calls recorded nothing.
    ASSERT_EQ(player->GetEntries().size(), start + 1);
    EXPECT_EQ(player->GetEntries()[start].id, DemoCaseFileSection::kCalendarEntry);
    EXPECT_TRUE(player->GetEntries()[start].flagged);
    // The newest entry's tab opens next, at its page.
    EXPECT_EQ(file_->GetCurrentTabName(), "MAID");
    file_->SetCurrentTab("");
    EXPECT_EQ(file_->AddEntry("05_ButlerKeys"), 1);
    EXPECT_EQ(file_->GetCurrentTabName(), "BUTLER");
    EXPECT_EQ(file_->FindTab("BUTLER")->GetCurrentEntry(), "05_ButlerKeys");

    // The restore rebuilds both from the profile and records nothing again.
    file_->ClearTasks();
    file_->ResetEntries();
    file_->AddTask("Stray", "x", false);
    player->ApplyToGame();
    // "Stray" was recorded before the restore, so it comes back too.
    ASSERT_EQ(file_->GetTasks().size(), 3u);
    EXPECT_TRUE(file_->GetTasks()[0]->done);
    EXPECT_FALSE(file_->GetTasks()[2]->done);
    EXPECT_EQ(file_->GetCurrentTabName(), "BUTLER");
    const auto& butler = file_->FindTab("BUTLER")->GetEntries();
    // The calendar entry comes first, its flag restored with it, and "05_ButlerKeys" second.
    ASSERT_EQ(butler.size(), 2u);
    EXPECT_TRUE(butler[0].flagged);
    EXPECT_EQ(player->GetTasks().size(), 3u);
    EXPECT_EQ(player->GetEntries().size(), start + 2);
}

// The list takes 249 tasks, t0 to t248, and refuses the next with -1, the same result as for a
// repeated id.
TEST_F(CaseFileTest, TaskListStopsAt249AndOpenIdsAtTheCallersCapacity) {
    for (int i = 0; i < 249; ++i) ASSERT_EQ(file_->AddTask(("t" + std::to_string(i)).c_str(), "x", false), 1);
    EXPECT_EQ(file_->AddTask("t249", "x", false), -1);
    // Marks t0, t2 and so on up to t18 as done, which leaves 239 of the 249 open.
    for (int i = 0; i < 10; ++i) file_->SetTaskDone(("t" + std::to_string(i * 2)).c_str(), true);
    // The open ids come in list order. With a capacity of 50 they are the nine odd ones from t1 to
    // t17 and then t19 to t59, 41 more. A capacity of 300 is more than there are, so all 239 come
    // back, ending at t248.
    const struct {
        int capacity;
        size_t count;
        const char* first;
        const char* last;
    } cases[] = {{50, 50, "t1", "t59"}, {3, 3, "t1", "t5"}, {1, 1, "t1", "t1"}, {300, 239, "t1", "t248"}};
    for (const auto& c : cases) {
        std::vector<std::string> ids;
        EXPECT_EQ(file_->GetOpenTaskIds(ids, c.capacity), static_cast<int>(c.count)) << c.capacity;
        ASSERT_EQ(ids.size(), c.count);
        EXPECT_EQ(ids.front(), c.first);
        EXPECT_EQ(ids.back(), c.last);
    }
    // The list passed in is cleared even when the capacity is 0, so a caller never sees ids from
    // an earlier call.
    std::vector<std::string> none{"stale"};
    EXPECT_EQ(file_->GetOpenTaskIds(none, 0), 0);
    EXPECT_TRUE(none.empty());
    file_->ClearTasks();
    // Clearing also frees the ids: t0 is no repeat any more.
    EXPECT_EQ(file_->AddTask("t0", "again", false), 1);
}

TEST_F(CaseFileTest, TheTaskPageShows18RowsWithStrikesAndTurnsWithItsClamps) {
    // A click on next moves on by 18 while the new first row is at most the number of tasks. With
    // 17 tasks 18 is too far and the page stays at 0; with 18 it moves to 18, an empty page, and
    // the second click stops there; with 37 two clicks reach 36.
    const struct {
        int tasks;
        int afterNext;
    } cases[] = {{0, 0}, {17, 0}, {18, 18}, {36, 36}, {37, 36}};
    for (const auto& c : cases) {
        file_->ClearTasks();
        for (int i = 0; i < c.tasks; ++i) file_->AddTask(("t" + std::to_string(i)).c_str(), "x", false);
        file_->OpenTab("ACTIVETASKS");
        Click(574, 710);  // next
        Click(574, 710);
        EXPECT_EQ(file_->GetFirstTask(), c.afterNext) << c.tasks;
        // At most two clicks are needed to come back from 36, so the third one tests the stop at
        // 0.
        Click(450, 710);  // previous
        Click(450, 710);
        Click(450, 710);
        EXPECT_EQ(file_->GetFirstTask(), 0) << c.tasks;
    }
    file_->ClearTasks();
    for (int i = 0; i < 20; ++i) file_->AddTask(("t" + std::to_string(i)).c_str(), "x", false);
    file_->SetTaskDone("t1", true);
    file_->SetTaskDone("t19", true);
    file_->OpenTab("ACTIVETASKS");
    EXPECT_TRUE(Enabled(CaseFile::kNextPage));
    EXPECT_TRUE(Enabled(CaseFile::kPreviousPage));
    // Only t1 is struck here, as t19 is row 19 and lies on the second page.
    EXPECT_EQ(StrikeCount(), 1);
    const Layer* strike = file_->GetStrikeLayer();
    // The last slot is taken, not the first, because slots of removed strikes stay in the list and
    // have no vertices to find.
    const LayerVertex* quad = strike->FindQuadVertices(strike->GetSlot(strike->GetSlotCount() - 1).id);
    ASSERT_NE(quad, nullptr);
    EXPECT_FLOAT_EQ(BoxOf(quad).top, 164.5f);  // row 1: 133 + 31.5
    EXPECT_FLOAT_EQ(BoxOf(quad).bottom, 196.5f);
    Click(574, 710);
    EXPECT_EQ(file_->GetFirstTask(), 18);
    EXPECT_EQ(StrikeCount(), 1);  // t19 on the second page
}

// Ann turns to her second page of tasks; the tasks of the next game, Bob's
// or her own after starting over, are restored into the journal and start
// on their first page.
TEST_F(CaseFileTest, ARestoredTaskListStartsOnItsFirstPage) {
    ProfileManager& players = *game_->GetProfileManager();
    // The second round selects Ann again, since the first leaves Bob as the current player.
    for (bool startOver : {false, true}) {
        SCOPED_TRACE(startOver ? "Ann starting over" : "Bob");
        ASSERT_TRUE(players.SelectOrCreate("Ann"));
        Player()->ApplyToGame();
        // The results are not checked: in the second round Ann may already hold these tasks from
        // the first, and a repeated id gives -1.
        for (int i = 0; i < 20; ++i) file_->AddTask(("t" + std::to_string(i)).c_str(), "x", false);
        file_->OpenTab("ACTIVETASKS");
        Click(574, 710);  // next
        // Without this the test would prove nothing, as the page has to be turned before the other
        // list is restored.
        ASSERT_EQ(file_->GetFirstTask(), 18);
        ASSERT_TRUE(startOver ? players.RestartCurrent() : players.SelectOrCreate("Bob"));
        Player()->ApplyToGame();
        ASSERT_EQ(file_->AddTask("First", "The first task", false), 1);
        file_->OpenTab("ACTIVETASKS");
        EXPECT_EQ(file_->GetFirstTask(), 0);
        // The drawn texts are checked as well as the index: a one-task list still starting at row
        // 18 would show an empty page.
        const std::vector<std::string> texts = file_->GetTextFont()->GetTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "The first task"), texts.end());
    }
}

TEST_F(CaseFileTest, PageButtonsShowByTabAndTurnPairsStillWhenHidden) {
    // The counts are chosen by page, two entries to each: five make three pages with the last half
    // full, two make just one, and 101 go one past what a tab can list.
    std::string text;
    for (int i = 0; i < 5; ++i) text += Entry("s" + std::to_string(i), "SUMMARY");
    for (int i = 0; i < 5; ++i) text += Entry("b" + std::to_string(i), "BUTLER");
    for (int i = 0; i < 2; ++i) text += Entry("m" + std::to_string(i), "MAID");
    for (int i = 0; i < 101; ++i) text += Entry("p" + std::to_string(i), "PHYSICIAN");
    // The three "SECRETARY" entries make two pages: "abs" with a picture inside the game folder
    // and "abs2" with an absolute path share the first, and "up", whose path climbs out of the
    // folder, stands alone on the second.
    text += Entry("abs", "SECRETARY") + "abs2 /etc/x.png SECRETARY H t\n" + "up ../x.png SECRETARY H t\n";
    WriteEntries(text + "END_OF_ENTRIES\n");
    file_->LoadEntries();
    // Adding in file order makes the last entry of each tab its newest, which is the one a tab
    // opens at.
    for (const auto& entry : file_->GetEntries()) file_->AddEntry(entry.id.c_str());
    // A tab lists at most 100.
    EXPECT_EQ(file_->FindTab("PHYSICIAN")->GetEntries().size(), 100u);
    // p100 is the 101st of its tab. It was refused in the loop above and is refused again here,
    // because the tab is full and not because it is already listed.
    EXPECT_EQ(file_->AddEntry("p100"), 0);

    // "BUTLER" has more than one page and "MAID" has not. "ACTIVETASKS" shows the buttons even
    // with no tasks, and "SUMMARY" hides them although its five entries fill three pages.
    const struct {
        const char* tab;
        bool pageButtons;
    } cases[] = {{"SUMMARY", false}, {"POSTMORTEM", false}, {"BUTLER", true},
                 {"MAID", false},    {"ACTIVETASKS", true}, {"OBSERVATIONS", false}};
    for (const auto& c : cases) {
        file_->OpenTab(c.tab);
        EXPECT_EQ(Enabled(CaseFile::kNextPage), c.pageButtons) << c.tab;
        EXPECT_EQ(Enabled(CaseFile::kPreviousPage), c.pageButtons) << c.tab;
        EXPECT_TRUE(Enabled(CaseFile::kClose)) << c.tab;
    }

    // Turning: the pair of the current entry, the last pair at most, never below the first.
    file_->OpenTab("BUTLER");
    CaseFileTab* butler = file_->FindTab("BUTLER");
    EXPECT_EQ(butler->GetShownEntryA(), "b4");  // the newest entry's page
    EXPECT_EQ(butler->GetShownEntryB(), "");
    // From b4 two clicks back reach b0, and a third stays there; two clicks on reach b4 again,
    // where the next one stays too. The second place is empty beside b4, as five entries leave the
    // last page with one.
    const struct {
        int x;
        const char* a;
        const char* b;
    } turns[] = {{450, "b2", "b3"}, {450, "b0", "b1"}, {450, "b0", "b1"}, {574, "b2", "b3"}, {574, "b4", ""},
                 {574, "b4", ""}};
    for (const auto& turn : turns) {
        Click(turn.x, 710);
        EXPECT_EQ(butler->GetShownEntryA(), turn.a);
        EXPECT_EQ(butler->GetShownEntryB(), turn.b);
    }
    LayerManager* layers = game_->GetLayerManager();
    // A shown picture has its own layer, named by the entry's id in a group named after the tab.
    // The layer of b2 is gone because turning the page removed it.
    EXPECT_NE(layers->FindLayer("CASEFILETAB_BUTLER", "b4"), nullptr);
    EXPECT_NE(layers->FindLayer("CASEFILETAB", "BUTLER"), nullptr);
    EXPECT_EQ(layers->FindLayer("CASEFILETAB_BUTLER", "b2"), nullptr);

    // The summary hides its page buttons, yet they still turn its pages.
    file_->OpenTab("SUMMARY");
    CaseFileTab* summary = file_->FindTab("SUMMARY");
    EXPECT_EQ(summary->GetShownEntryA(), "s4");
    Click(450, 710);
    EXPECT_EQ(summary->GetShownEntryA(), "s2");

    // A picture outside the game folder shows none; the texts still show.
    file_->OpenTab("SECRETARY");
    CaseFileTab* secretary = file_->FindTab("SECRETARY");
    EXPECT_EQ(secretary->GetShownEntryA(), "up");
    EXPECT_EQ(layers->FindLayer("CASEFILETAB_SECRETARY", "up"), nullptr);
    // The heading is still drawn for "up", whose picture was refused.
    EXPECT_GT(file_->GetHeadingFont()->GetSlotCount() - file_->GetHeadingFont()->GetRemovedCount(), 0);
    Click(450, 710);
    EXPECT_EQ(secretary->GetShownEntryA(), "abs");
    EXPECT_EQ(secretary->GetShownEntryB(), "abs2");
    EXPECT_NE(layers->FindLayer("CASEFILETAB_SECRETARY", "abs"), nullptr);
    EXPECT_EQ(layers->FindLayer("CASEFILETAB_SECRETARY", "abs2"), nullptr);

    // Closing the tab removes its layers.
    file_->Leave();
    EXPECT_EQ(layers->FindLayer("CASEFILETAB", "SECRETARY"), nullptr);
    EXPECT_EQ(layers->FindLayer("CASEFILETAB_SECRETARY", "abs"), nullptr);
    EXPECT_EQ(file_->GetOpenTab(), nullptr);
}

// A page's two entries: the first in the upper half, the second in the lower,
// each with its picture, heading and text at the fixed places.
TEST_F(CaseFileTest, APageDrawsItsTwoEntriesAtTheirPlaces) {
    WriteEntries("m0 ./data/gfx/CaseFile/Strike.png MAID Upper upper_text\n"
                 "m1 ./data/gfx/CaseFile/Strike.png MAID Lower lower_text\nEND_OF_ENTRIES\n");
    file_->LoadEntries();
    ASSERT_EQ(file_->AddEntry("m0"), 1);
    ASSERT_EQ(file_->AddEntry("m1"), 1);
    // Text ids are handed out in rising order by one counter for the class, so those drawn by
    // OpenTab lie from firstText up to, but not including, endText, whichever of the two fonts
    // drew them.
    const int firstText = FontLayer::PeekNextTextId();
    ASSERT_EQ(file_->OpenTab("MAID"), 1);
    const int endText = FontLayer::PeekNextTextId();

    LayerManager* layers = game_->GetLayerManager();
    // The second entry repeats the first one 200 lower: pictures at 300 and 500, headings 10 below
    // the picture's top and texts 20 below it.
    const struct {
        const char* id;
        int depth;
        QuadBox picture;
        const char* heading;
        const char* text;
        float top;
    } rows[] = {
        {"m0", 2900, {40.0f, 300.0f, 890.0f, 500.0f}, "Upper", "upper text", 300.0f},
        {"m1", 3000, {40.0f, 500.0f, 890.0f, 700.0f}, "Lower", "lower text", 500.0f},
    };
    for (const auto& row : rows) {
        const Layer* picture = layers->FindLayer("CASEFILETAB_MAID", row.id);
        ASSERT_NE(picture, nullptr) << row.id;
        EXPECT_EQ(picture->GetDepth(), row.depth) << row.id;
        ASSERT_EQ(picture->GetSlotCount(), 1) << row.id;
        const LayerVertex* quad = picture->FindQuadVertices(picture->GetSlot(0).id);
        ASSERT_NE(quad, nullptr) << row.id;
        const QuadBox box = BoxOf(quad);
        EXPECT_FLOAT_EQ(box.left, row.picture.left) << row.id;
        EXPECT_FLOAT_EQ(box.top, row.picture.top) << row.id;
        EXPECT_FLOAT_EQ(box.right, row.picture.right) << row.id;
        EXPECT_FLOAT_EQ(box.bottom, row.picture.bottom) << row.id;

        const struct {
            const FontLayer* font;
            const char* text;
            float y;
        } lines[] = {{file_->GetHeadingFont(), row.heading, row.top + 10.0f},
                     {file_->GetTextFont(), row.text, row.top + 20.0f}};
        for (const auto& line : lines) {
            int found = 0;
            // Every id in the range is asked of this one font, including ids that belong to the
            // other; those must not match the text looked for.
            for (int id = firstText; id < endText; ++id) {
                if (line.font->GetText(id) != line.text) continue;
                ++found;
                EXPECT_FLOAT_EQ(line.font->GetTextX(id), 300.0f) << line.text;
                EXPECT_FLOAT_EQ(line.font->GetTextY(id), line.y) << line.text;
            }
            // Exactly one match: this fails for a text drawn twice as well as for a missing one.
            EXPECT_EQ(found, 1) << line.text;
        }
    }
}

TEST_F(CaseFileTest, ButtonsSlideAndShowTheirHoverCell) {
    file_->Enter();
    PointerAt(960, 280);  // over "BUTLER", kind 2
    const ScreenButton* butler = file_->FindButton(9);
    // Under the pointer the button slides by 1.5 for each unit of time, so nine updates give 13.5
    // and the tenth gives 15.
    for (int i = 0; i < 9; ++i) file_->Update(1.0f);
    EXPECT_FLOAT_EQ(butler->GetSlide(), 13.5f);
    file_->Update(1.0f);
    EXPECT_FLOAT_EQ(butler->GetSlide(), 15.0f);
    EXPECT_TRUE(butler->IsHover());
    PointerAt(10, 760);
    // Away from the pointer it slides back at the same rate, scaled by the time step: 15 - 4 * 1.5
    // = 9.
    file_->Update(4.0f);
    EXPECT_FLOAT_EQ(butler->GetSlide(), 9.0f);
    EXPECT_FALSE(butler->IsHover());
    // A page button of a tab without pages is parked off screen.
    file_->OpenTab("SUMMARY");
    file_->Update(1.0f);
    const Layer* elements = game_->GetLayerManager()->FindLayer("CASEFILE", "FileElements");
    // The disabled button keeps its quad, which is only moved far to the right of the 1024-wide
    // screen, so its id must still be found.
    const LayerVertex* parked = elements->FindQuadVertices(file_->FindButton(CaseFile::kNextPage)->GetQuadId());
    ASSERT_NE(parked, nullptr);
    EXPECT_GE(parked[0].x, 2000.0f);
}

// Opening the journal or the map from a scene and closing it goes back to
// that scene with the opener's own entry; a one-character name is not cut.
TEST_F(CaseFileTest, ClosingTheScreensReturnsToTheOpener) {
    // The opener's name loses its last two characters when they are a "V" and a digit:
    // "01_HouseV1" leads back to "01_House", and the journal's "startV1" to "start". "door" has no
    // such ending and stays whole, and "V" is too short to be cut.
    const struct {
        const char* screen;
        const char* opener;
        const char* back;
        const char* scene;
        const char* entry;
    } cases[] = {
        {"CASEFILE", "01_HouseV1", "startV1", "01_House", "start"},
        {"MAP", "01_HouseV1", "door", "01_House", "door"},
        {"CASEFILE", "V", "V", "V", "V"},
        {"MAP", "V", "V", "V", "V"},
    };
    for (const auto& c : cases) {
        log_.clear();
        // The journal and the map each hold their own return entry, so it has to be set on the
        // screen about to be opened.
        if (std::string(c.screen) == "MAP") {
            levels_->GetMap()->SetReturnEntry(c.back);
        } else {
            file_->SetReturnEntry(c.back);
        }
        levels_->GoToLevel(c.screen, c.opener, 1);
        Level* screen = levels_->GetCurrentLevel();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetName(), c.screen);
        EXPECT_EQ(screen->GetEntry(), c.opener);
        EXPECT_FALSE(levels_->GetInventoryHUD()->IsBarEnabled());
        // Both screens have their close button at this point, and the call through Level reaches
        // the handler of whichever is current.
        screen->OnLeftButton(&PointerAt(970, 40), 1);
        // The click only queues the change of scene. The pending names have to be read before the
        // updates that carry it out.
        EXPECT_EQ(levels_->GetPendingName(), c.scene);
        EXPECT_EQ(levels_->GetPendingEntry(), c.entry);
        Updates(12);
        if (std::string(c.scene) != "V") {  // "V" makes no scene
            ASSERT_NE(levels_->GetCurrentLevel(), nullptr);
            EXPECT_EQ(levels_->GetCurrentLevel()->GetName(), c.scene);
            EXPECT_EQ(levels_->GetCurrentLevel()->GetEntry(), c.entry);
            EXPECT_TRUE(levels_->GetInventoryHUD()->IsBarEnabled());
        }
        Updates(15);
    }
    // Enter opens the newest entry's tab, else the summary.
    levels_->GoToLevel("CASEFILE", "01_HouseV1", 1);
    EXPECT_EQ(file_->GetOpenTab()->GetName(), "SUMMARY");
    EXPECT_TRUE(file_->IsOpen());
    // Leaves the journal first, so that the next GoToLevel enters it anew and picks the tab again.
    levels_->GoToLevel("01_House", "x", 1);
    file_->AddEntry(DemoCaseFileSection::kCalendarEntry);
    levels_->GoToLevel("CASEFILE", "01_HouseV1", 1);
    EXPECT_EQ(file_->GetOpenTab()->GetName(), "BUTLER");
    EXPECT_TRUE(game_->GetLayerManager()->FindLayer("CASEFILE", "FileBase")->IsVisible());
}

}  // namespace

namespace {

TEST_F(CaseFileTest, MapRowsPlaceTheSign) {
    Map* map = levels_->GetMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetRows().size(), 123u);
    EXPECT_EQ(map->GetRows().front().scene, "01_House");
    EXPECT_EQ(map->GetRows().front().x, 38);
    EXPECT_EQ(map->GetRows().front().y, 619);
    EXPECT_EQ(map->GetRows().back().scene, "26_TombInside");
    // A name ending in "V" and one more character is looked up without those two, so
    // "03_MayorLoungeV2" and "03_MayorLounge" give the same place. A name that matches no row, and
    // a null one, gives (500, 300).
    const struct {
        const char* scene;
        int x, y;
    } cases[] = {
        {"03_MayorLoungeV2", 184, 643},
        {"03_MayorLounge", 184, 643},
        {"26_TombInside", 901, 182},
        {"07_ShopV2", 552, 643},
        {"13_Bridge_PriestPopupV1", 449, 258},  // listed twice
        {"HouseHOLV1", 18, 609},
        {"01_HouseV", 500, 300},  // second-to-last is not 'V': used whole
        {"V", 500, 300},
        {"", 500, 300},
        {nullptr, 500, 300},
        {"02_street", 500, 300},
        {"99_NowhereV1", 500, 300},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows up a lookup that leaves the outputs unwritten.
        int x = -1, y = -1;
        map->FindScenePosition(c.scene, &x, &y);
        EXPECT_EQ(x, c.x) << (c.scene ? c.scene : "(null)");
        EXPECT_EQ(y, c.y) << (c.scene ? c.scene : "(null)");
    }
}

TEST_F(CaseFileTest, OpeningTheMapClearsThePopupAndMarksItsTutorialStepDone) {
    // Step 7, the one the map finishes, starts at 1 and has to reach 2. Step 5 is already at 2 and
    // has to stay there.
    levels_->SetTutorialMode(true);
    levels_->SetTutorialStep(7, 1);
    levels_->SetTutorialStep(5, 2);
    levels_->ShowTutorialPopup(7);
    ASSERT_TRUE(levels_->IsPopupShown());
    levels_->GoToLevel("MAP", "01_HouseV1", 1);
    ASSERT_TRUE(levels_->GetMap()->IsOpen());
    EXPECT_FALSE(levels_->IsPopupShown());
    const Layer* popups = game_->GetLayerManager()->FindLayer("LEVELMANAGER", "TutorialLayer2");
    ASSERT_NE(popups, nullptr);
    // The popup layer itself stays; what must be gone is its quads, counted without the removed
    // slots.
    EXPECT_EQ(popups->GetSlotCount() - popups->GetRemovedCount(), 0);
    EXPECT_EQ(levels_->GetTutorialStep(7), 2);
    EXPECT_EQ(levels_->GetTutorialStep(5), 2);
    // Done stays done: a second visit changes nothing.
    levels_->GoToLevel("01_House", "MAP", 1);
    levels_->GoToLevel("MAP", "01_HouseV1", 1);
    EXPECT_EQ(levels_->GetTutorialStep(7), 2);
}

TEST_F(CaseFileTest, MapSignIsReplacedOnEveryEnterAndPulses) {
    Map* map = levels_->GetMap();
    LayerManager* layers = game_->GetLayerManager();
    // There is no sign until the map is first entered.
    EXPECT_EQ(map->GetSignQuadA(), -1);
    // This is the speed before any visit. Entering sets it to 0.02, which the frame count further
    // down depends on: at 0.1 the rise would take about ten frames.
    EXPECT_FLOAT_EQ(map->GetPulseSpeed(), 0.1f);
    EXPECT_FALSE(layers->FindLayer("MAP", "MapBase")->IsVisible());
    levels_->GoToLevel("MAP", "03_MayorLoungeV2", 1);
    EXPECT_TRUE(map->IsOpen());
    EXPECT_TRUE(layers->FindLayer("MAP", "MapBase")->IsVisible());
    EXPECT_EQ(map->GetSignX(), 184);
    EXPECT_EQ(map->GetSignY(), 643);
    const Layer* elements = layers->FindLayer("MAP", "MapElements");
    const LayerVertex* sign = elements->FindQuadVertices(map->GetSignQuadB());
    ASSERT_NE(sign, nullptr);
    const QuadBox box = BoxOf(sign);
    // The sign's top-left corner lies on the scene's point, and the quad is 200 by 100.
    EXPECT_FLOAT_EQ(box.left, 184.0f);
    EXPECT_FLOAT_EQ(box.right, 384.0f);
    EXPECT_FLOAT_EQ(box.top, 643.0f);
    EXPECT_FLOAT_EQ(box.bottom, 743.0f);

    // At dt 1 the glow rises to 1 and falls back, 0.02 a frame.
    int rising = 0;
    // The speed turns negative when the glow reaches its top, which ends the loop; the limit of
    // 100 keeps a glow that never turns from hanging the test. A rise of 1 / 0.02 takes 50 frames,
    // or 51 when the rounded sum falls just short of 1.
    while (map->GetPulseSpeed() > 0.0f && rising < 100) {
        map->Update(1.0f);
        ++rising;
    }
    EXPECT_GE(rising, 50);
    EXPECT_LE(rising, 51);
    EXPECT_FLOAT_EQ(map->GetPulseAlpha(), 1.0f);
    // One long step falls by 10 * 0.02 = 0.2, from 1 to 0.8.
    map->Update(10.0f);
    EXPECT_NEAR(map->GetPulseAlpha(), 0.8f, 1e-5f);

    const int oldA = map->GetSignQuadA();
    levels_->GoToLevel("01_House", "MAP", 1);
    EXPECT_FALSE(layers->FindLayer("MAP", "MapElements")->IsVisible());
    levels_->GoToLevel("MAP", "26_TombInside", 1);
    // Entering makes a new quad and removes the old one from the same layer, so the old id finds
    // nothing, and the layer pointer taken on the first visit is still good.
    EXPECT_NE(map->GetSignQuadA(), oldA);
    EXPECT_EQ(elements->FindQuadVertices(oldA), nullptr);
    EXPECT_EQ(map->GetSignX(), 901);
    // The pulse goes on from where it was, at the slow step again.
    EXPECT_NEAR(map->GetPulseAlpha(), 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(map->GetPulseSpeed(), 0.02f);

    // A rebuild makes the base quad and the close button again.
    const int oldButton = map->GetCloseButton()->GetQuadId();
    levels_->RebuildHUDs();
    EXPECT_NE(map->GetCloseButton()->GetQuadId(), oldButton);
    EXPECT_EQ(elements->FindQuadVertices(oldButton), nullptr);
    const Layer* base = layers->FindLayer("MAP", "MapBase");
    // One live quad means that the rebuild replaced the background and did not lay a second one
    // over it. The journal's base, rebuilt by the same call, must hold to this too.
    EXPECT_EQ(base->GetSlotCount() - base->GetRemovedCount(), 1);
    const Layer* fileBase = layers->FindLayer("CASEFILE", "FileBase");
    EXPECT_EQ(fileBase->GetSlotCount() - fileBase->GetRemovedCount(), 1);
}

}  // namespace
