/*
 * Builds a small game folder on disk, runs a real LevelManager inside it and checks how it moves
 * between scenes. Start writes the pictures, the sequence file and the template profile, changes
 * into the folder, then creates the application and the manager; Stop takes them down again. The
 * scenes are probes that write their calls into log_, so a test writes level files, asks GoToLevel
 * for a scene, steps Update(1.0f) and compares log_ with the expected lines. The stage the profile
 * holds for a scene picks its level file, so the file for that stage must exist before the scene
 * is asked for.
 */
#include "tests/game/LevelManagerTest.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/Map.h"
#include "game/ui/UICanvas.h"
#include "platform/UserFolders.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/ImageWriter.h"
#include "tools/demodata/LevelFileWriter.h"
#include "tools/demodata/SoundWriter.h"

namespace {

// The flag text the template gives each scene. A scene whose flags a test has not changed gets it
// back in LoadState, which the same-name test below compares.
const char* const kZeros = "0000000000000000000000000000000";

// The template profile: every scene these tests and the demo folder name, at
// stage 1.
std::string BlankProfile() {
    // These names are put in by hand; the loop below adds the demo folder's.
    std::vector<std::string> scenes = {"03_MayorLounge", "PotionPuzzle", "V"};
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        // Boxes-and-keys levels sit at fixed paths with no stage in them, so they need no entry
        // here.
        if (level.layout != LevelFileLayout::BoxAndKeys) scenes.push_back(level.name);
    }
    std::string text = "Blank\r\n60\r\n70\r\n80\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n(null)\r\n(null)\r\n0\r\n";
    // The count must match the entries that follow. Each entry takes four lines: the name, -1, the
    // stage and the flags, so a scene added to the list is counted by itself.
    text += std::to_string(scenes.size()) + "\r\n";
    for (const std::string& scene : scenes) text += scene + "\r\n-1\r\n1\r\n" + kZeros + "\r\n";
    return text + "0\r\n0\r\n0\r\n";
}

}  // namespace

// The pictures and the template are written before the application and the manager exist, since
// the manager looks for its pictures when it is built. A failed ASSERT returns from here only, so
// Stop must cope with a half-built fixture.
void LevelManagerTest::Start(bool transitionLayer, bool withProfile) {
    char buf[4096];
    // If the folder can't be read, "." makes the chdir in Stop a step to nowhere instead of an
    // error.
    oldCwd_ = getcwd(buf, sizeof buf) ? buf : ".";
    folder_ = std::make_unique<ScratchFolder>();
    folder_->Write("GameSequence.msf", "CHAPTER_BEGIN File ./data/Chapters/Garden.chp 1 CHAPTER_END\r\n");
    folder_->Write("data/gfx/Common/Dark.jpg", Png4x4(0xFF000000u));
    // Without this picture the manager has no transition layer and TransitionLayer() gives null;
    // the fade's timeline runs all the same.
    if (transitionLayer) folder_->Write("data/gfx/Common/LevelTransition.png", Png4x4(0xFF000000u));
    folder_->Write("data/gfx/Common/Tutorial.png", Png4x4(0xFFFFFFFFu));
    folder_->Write("data/gfx/Common/Tutorial2.png", Png4x4(0xFFFFFFFFu));
    folder_->Write("data/Blank.upf", BlankProfile());
    // The manager's paths are relative, such as "./data/levels/...", so they reach the scratch
    // folder only from inside it.
    ASSERT_EQ(chdir(folder_->Path().c_str()), 0);
    // Set before the profile is created, so that the profile's files go into the scratch folder
    // and not into the real user's.
    UserFolders::SetBaseOverride(*folder_ / "user");
    app_ = std::make_unique<Application>();
    ASSERT_TRUE(app_->CreateGameWindow(320, 240));
    // The game HUD's wait for its clouds (none here) sleeps on this clock.
    Clock::SetSource(&clock_);
    if (withProfile) { ASSERT_TRUE(Game::Instance()->GetProfileManager()->SelectOrCreate("Tess")); }
    manager_ = std::make_unique<LevelManager>();
    manager_->SetChapterName("Garden");
    // The probes are registered on this manager alone. A test that resets manager_ and builds
    // another has no scenes until it registers or installs them again. The callback passes a new
    // probe to OnCreated, where a test's hook can be attached.
    ProbeLevel::RegisterAll(*manager_, &log_, false, [this](ProbeLevel& p) { OnCreated(p); });
}

// The order matters: the manager goes while the Game that holds its layers still exists, the clock
// source is dropped before clock_ dies with the fixture, and the Game goes before the application.
void LevelManagerTest::Stop() {
    manager_.reset();
    Clock::SetSource(nullptr);
    // app_ is still null when Start gave up at its chdir.
    if (app_) Game::Instance()->Shutdown();
    Game::DeleteGame();
    app_.reset();
    UserFolders::SetBaseOverride("");
    // The process leaves the scratch folder before folder_ lets go of it. An empty oldCwd_ means
    // Start never got as far as reading it.
    if (!oldCwd_.empty()) { EXPECT_EQ(chdir(oldCwd_.c_str()), 0); }
    folder_.reset();
}

// The name is compared once, when the probe is made, so requestFrom_ and requestHook_ must be set
// before the scene is entered. A later scene of the same name gets the hook too, unless
// requestFrom_ has been cleared by then.
void LevelManagerTest::OnCreated(ProbeLevel& probe) {
    if (probe.GetName() == requestFrom_) probe.onUpdate = requestHook_;
}

// Expects a path that begins with "./", which substr(2) cuts off to place the file in the scratch
// folder. The body is a Collect sample whatever the kind, because the factory goes by the kind in
// the header: a file written with kind 4 still makes an adventure scene.
void LevelManagerTest::WriteLevel(const std::string& gamePath, int kind) {
    LevelFile file = LevelFileWriter::Sample(LevelFileLayout::Collect, 1, 0, 0, 0);
    file.kind = kind;
    ASSERT_TRUE(LevelFileWriter::Write(*folder_ / gamePath.substr(2), file, LevelFileLayout::Collect));
}

// Puts the file where the factory looks for it: "01_House" at stage 1 goes to
// ./data/levels/01_House/01_HouseV1/01_HouseV1.lvl. If the stage differs from the one in the
// profile, the factory does not find the file and makes no scene.
void LevelManagerTest::WriteScene(const std::string& base, int kind, int stage) {
    std::string path;
    ASSERT_TRUE(LevelManager::MakeLevelPath(base, stage, path));
    WriteLevel(path, kind);
}

// Null when Start was told to select no profile.
Profile* LevelManagerTest::CurrentProfile() { return Game::Instance()->GetProfileManager()->GetCurrentProfile(); }

Layer* LevelManagerTest::TransitionLayer() {
    return Game::Instance()->GetLayerManager()->FindLayer(LevelManager::kGroup, LevelManager::kTransitionLayer);
}

// Mode 1 switches within the call, so the scene is current without an Update. Clearing the log
// leaves a test with just what happens afterwards. If another scene was current, its delete line
// comes after the clear, in the next update.
void LevelManagerTest::Enter(const std::string& name) {
    manager_->GoToLevel(name.c_str(), "start", 1);
    ASSERT_NE(manager_->GetCurrentLevel(), nullptr) << name;
    log_.clear();
}

// The mark must come from the same log: one taken before a log_.clear() may lie past the end.
std::vector<std::string> LevelManagerTest::Since(size_t from) const {
    return std::vector<std::string>(log_.begin() + static_cast<long>(from), log_.end());
}

// Makes a picture of one colour, sixteen texels for 4 by 4. The top byte of argb is the alpha, so
// 0xFF000000 is opaque black. The bytes go into a string because ScratchFolder::Write takes one.
std::string LevelManagerTest::Png4x4(uint32_t argb) {
    Image image;
    image.width = image.height = 4;
    image.texels.assign(16, argb);
    const std::vector<uint8_t> bytes = ImageWriter::EncodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

namespace {

// The old scene's update is still on the call stack when it asks for the switch, so deleting it
// there would pull the object from under its own code. It is left at once, counted as pending and
// deleted at the start of the next update.
TEST_F(LevelManagerTest, AtOnceSwitchInsideASceneUpdateDeletesItAtTheNextUpdate) {
    WriteScene("01_House");
    WriteScene("02_Street");
    requestFrom_ = "01_HouseV1";
    requestHook_ = [this](ProbeLevel& self) {
        self.onUpdate = nullptr;
        manager_->GoToLevel("02_StreetV1", "01_HouseV1", 1);
        // The scene's own code goes on after the switch.
        log_.push_back(self.GetName() + ":still running");
    };
    Enter("01_HouseV1");
    // The profile keeps flags under the name without its version, while the scene is asked for as
    // "02_StreetV1"; the text must still arrive in LoadState.
    CurrentProfile()->SetLevelFlags("02_Street", "0100000000000000000000000000000");

    EXPECT_EQ(manager_->Update(1.0f), 0);
    // The old scene is left before the new one is made. The new one's own Leave belongs to its
    // making; the entry and the saved state reach it before Enter, so it can rely on both when it
    // is shown.
    const std::vector<std::string> first = {
        "01_HouseV1:Update 1.000000",
        "01_HouseV1:Leave",
        "02_StreetV1:new ./data/levels/02_Street/02_StreetV1/02_StreetV1.lvl",
        "02_StreetV1:SetKind 4",
        "02_StreetV1:Leave",
        "02_StreetV1:SetEntry 01_HouseV1",
        "02_StreetV1:LoadState 0100000000000000000000000000000",
        "02_StreetV1:Enter",
        "01_HouseV1:still running",
    };
    EXPECT_EQ(log_, first);
    EXPECT_EQ(manager_->GetCurrentLevel()->GetName(), "02_StreetV1");
    EXPECT_EQ(manager_->GetPendingDeletions(), 1);
    EXPECT_EQ(CurrentProfile()->GetSavedScene(), "02_StreetV1");
    EXPECT_EQ(CurrentProfile()->GetSavedEntry(), "01_HouseV1");

    log_.clear();
    manager_->Update(1.0f);
    // The deletion comes before the new scene's first update.
    const std::vector<std::string> second = {"01_HouseV1:delete", "02_StreetV1:Update 1.000000"};
    EXPECT_EQ(log_, second);
    EXPECT_EQ(manager_->GetPendingDeletions(), 0);
}

TEST_F(LevelManagerTest, TwoSwitchesBeforeAnUpdateDeleteBothReplacedScenes) {
    for (const char* s : {"01_House", "02_Street", "07_Shop"}) WriteScene(s);
    Enter("01_HouseV1");
    manager_->GoToLevel("02_StreetV1", "a", 1);
    manager_->GoToLevel("07_ShopV1", "b", 1);
    // 02_StreetV1 was replaced before it ever had an update, and still has to wait its turn like
    // the first scene.
    EXPECT_EQ(manager_->GetPendingDeletions(), 2);
    log_.clear();
    manager_->Update(1.0f);
    // The last line is the current scene's update; the ones before it are the deletions. They are
    // sorted because the order of the two does not matter here.
    std::vector<std::string> deleted(log_.begin(), log_.end() - 1);
    std::sort(deleted.begin(), deleted.end());
    const std::vector<std::string> expected = {"01_HouseV1:delete", "02_StreetV1:delete"};
    EXPECT_EQ(deleted, expected);
    EXPECT_EQ(log_.back(), "07_ShopV1:Update 1.000000");
}

// A scene asked for while a scene of its name is current takes the same layer
// names, which the old one's destructor removes by name: the old one goes
// first. At once, from the old scene's own code, the new one waits for the
// next update, which deletes the old one; through the fade both happen in the
// switch's update. (Different names keep the order above: made, then deleted.)
TEST_F(LevelManagerTest, ASceneAskedForByTheCurrentScenesNameIsMadeAfterTheOldOneWent) {
    std::string path;
    ASSERT_TRUE(LevelManager::MakeLevelPath("01_House", 1, path));
    LevelFile file;
    file.kind = 4;
    file.sceneName = "01_HouseV1";
    ASSERT_TRUE(LevelFileWriter::Write(*folder_ / path.substr(2), file, LevelFileLayout::Adventure));
    // What one making of the scene logs, from new to Enter. The fade loop below looks for the
    // first line only.
    const std::vector<std::string> made = {
        "01_HouseV1:new " + path,  "01_HouseV1:SetKind 4", "01_HouseV1:Leave", "01_HouseV1:SetEntry start",
        "01_HouseV1:LoadState " + std::string(kZeros), "01_HouseV1:Enter",
    };

    // A probe takes the request's name, so the switch is told that name.
    manager_->SetSceneNamer([](const SceneRequest& request) { return request.name; });
    requestFrom_ = "01_HouseV1";
    requestHook_ = [this](ProbeLevel& self) {
        // The new scene has the same name, so without this OnCreated would give it the hook as
        // well and it would ask for itself again in its own first update.
        requestFrom_.clear();
        self.onUpdate = nullptr;
        manager_->GoToLevel("01_HouseV1", "start", 1);
        // The scene's own code goes on after the switch.
        log_.push_back(self.GetName() + ":still running");
    };
    Enter("01_HouseV1");
    manager_->Update(1.0f);
    // No "new" line yet: between the two updates the old scene is left and no scene is current.
    const std::vector<std::string> first = {"01_HouseV1:Update 1.000000", "01_HouseV1:Leave",
                                            "01_HouseV1:still running"};
    EXPECT_EQ(log_, first);
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    EXPECT_TRUE(manager_->IsActive());  // so the game goes on updating the manager
    EXPECT_EQ(manager_->GetPendingDeletions(), 1);

    log_.clear();
    manager_->Update(1.0f);
    // One update does it all: it deletes the old scene, makes and enters the new one, then updates
    // it.
    std::vector<std::string> second = {"01_HouseV1:delete"};
    second.insert(second.end(), made.begin(), made.end());
    second.push_back("01_HouseV1:Update 1.000000");
    EXPECT_EQ(log_, second);
    ASSERT_NE(manager_->GetCurrentLevel(), nullptr);
    EXPECT_EQ(manager_->GetCurrentLevel()->GetEntry(), "start");
    EXPECT_EQ(manager_->GetPendingDeletions(), 0);

    // Through the fade, from outside the scene's code.
    manager_->GoToLevel("01_HouseV1", "start", 2);
    std::vector<int> deletedAt, madeAt;
    for (int update = 1; update <= 30; ++update) {
        const size_t mark = log_.size();
        manager_->Update(1.0f);
        for (const std::string& entry : Since(mark)) {
            if (entry == "01_HouseV1:delete") deletedAt.push_back(update);
            if (entry == made.front()) madeAt.push_back(update);
        }
    }
    // Ten updates bring the fade to black and the eleventh switches. Both lists hold 11, whereas a
    // scene replaced by one of another name is deleted in update 12.
    EXPECT_EQ(deletedAt, std::vector<int>{11});
    EXPECT_EQ(madeAt, std::vector<int>{11});

    // An unload drops a switch still waiting.
    manager_->GoToLevel("01_HouseV1", "start", 1);
    manager_->UnloadLevel();
    // This update would have made the waiting scene.
    manager_->Update(1.0f);
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    EXPECT_FALSE(manager_->IsActive());
}

// The fade at dt 1: ten updates up to black, the switch in the eleventh, then
// thirteen down to the end in the twenty-fourth.
TEST_F(LevelManagerTest, FadeSwitchesInTheUpdateAfterBlackAndEndsTwelveUpdatesLater) {
    WriteScene("01_House");
    WriteScene("02_Street");
    Enter("01_HouseV1");
    manager_->GoToLevel("02_StreetV1", "01_HouseV1", 2);
    ASSERT_TRUE(manager_->IsTransitionRunning());
    Layer* layer = TransitionLayer();
    ASSERT_NE(layer, nullptr);
    const int quad = manager_->GetTransitionQuad();
    ASSERT_NE(quad, -1);
    ASSERT_NE(layer->FindQuadVertices(quad), nullptr);
    // The top byte of a vertex colour is its alpha: the quad exists from the request on, but
    // starts fully clear.
    EXPECT_EQ(layer->FindQuadVertices(quad)[0].colour >> 24, 0u);

    // A request while the fade runs is dropped.
    manager_->GoToLevel("07_ShopV1", "x", 1);
    // A request dropped during a fade leaves the pending name alone, while one the travel rules
    // refuse overwrites it.
    EXPECT_EQ(manager_->GetPendingName(), "02_StreetV1");

    std::vector<int> switchedAt, deletedAt;
    std::vector<uint32_t> alphaBytes;
    int endedAt = 0;
    for (int update = 1; update <= 30; ++update) {
        const size_t mark = log_.size();
        manager_->Update(1.0f);
        for (const std::string& entry : Since(mark)) {
            if (entry == "02_StreetV1:Enter") switchedAt.push_back(update);
            if (entry == "01_HouseV1:delete") deletedAt.push_back(update);
        }
        const LayerVertex* v = layer->FindQuadVertices(quad);
        // 999 lies outside the range of an alpha byte, 0 to 255, so it can only mean that the quad
        // is gone.
        alphaBytes.push_back(v ? v[0].colour >> 24 : 999u);
        if (!manager_->IsTransitionRunning() && endedAt == 0) endedAt = update;
    }
    EXPECT_EQ(switchedAt, std::vector<int>{11});
    EXPECT_EQ(deletedAt, std::vector<int>{12});
    EXPECT_EQ(endedAt, 24);
    // Entry i is what update i + 1 left behind. Alpha rises by 0.1 an update and falls by 0.08
    // after the switch, and the byte is cut, not rounded: 0.5 * 255 = 127.5 gives 127. Entry 22 is
    // the twelfth step down, 1 - 12 * 0.08 = 0.04, or 10; the step after it ends the fade.
    EXPECT_EQ(alphaBytes[0], 25u);    // 0.1
    EXPECT_EQ(alphaBytes[4], 127u);   // 0.5
    EXPECT_EQ(alphaBytes[9], 255u);   // limited to 1
    EXPECT_EQ(alphaBytes[10], 255u);  // the switch update
    EXPECT_EQ(alphaBytes[11], 234u);  // 0.92
    EXPECT_EQ(alphaBytes[22], 10u);   // 0.04
    EXPECT_EQ(alphaBytes[23], 999u);  // cleared
    // The slot count still includes removed slots, so the difference is the number of quads left.
    EXPECT_EQ(layer->GetSlotCount() - layer->GetRemovedCount(), 0);
    EXPECT_EQ(manager_->GetTransitionQuad(), -1);
    EXPECT_EQ(manager_->GetCurrentLevel()->GetName(), "02_StreetV1");
    EXPECT_EQ(manager_->GetCurrentLevel()->GetEntry(), "01_HouseV1");
}

// The parameter says whether the transition picture is written, and so whether the manager has a
// transition layer.
class LevelManagerInputTest : public LevelManagerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { Start(GetParam(), true); }
};

// Refused from the request to the end of the fade, with or without the
// transition layer: the timeline runs either way.
TEST_P(LevelManagerInputTest, InputIsRefusedExactlyWhileTheFadeRuns) {
    WriteScene("01_House");
    WriteScene("02_Street");
    Enter("01_HouseV1");
    EXPECT_EQ(TransitionLayer() != nullptr, GetParam());
    Mouse* mouse = Game::Instance()->GetMouse();
    // Offers one input of each sort and returns how many lines they added to the log: 4 when the
    // scene got them all, 0 when the manager held them back.
    auto offerInput = [&] {
        const size_t mark = log_.size();
        manager_->OnMouseMove(mouse, 3, -2);
        manager_->OnLeftButton(mouse, 1);
        manager_->OnRightButton(mouse, 0);
        manager_->OnKey(57, 1);
        return log_.size() - mark;
    };
    EXPECT_EQ(offerInput(), 4u);
    const std::vector<std::string> calls(log_.end() - 4, log_.end());
    const std::vector<std::string> expected = {"01_HouseV1:OnMouseMove 3 -2", "01_HouseV1:OnLeftButton 1",
                                               "01_HouseV1:OnRightButton 0", "01_HouseV1:OnKey 57 1"};
    EXPECT_EQ(calls, expected);

    manager_->GoToLevel("02_StreetV1", "01_HouseV1", 2);
    EXPECT_EQ(offerInput(), 0u);
    std::vector<int> taken;
    for (int update = 1; update <= 26; ++update) {
        manager_->Update(1.0f);
        // The input is offered after the update, so update 24, which ends the fade, already lets
        // it through. In updates 11 to 23 the new scene is current but still gets none.
        if (offerInput() == 4u) taken.push_back(update);
    }
    const std::vector<int> expectedTaken = {24, 25, 26};
    EXPECT_EQ(taken, expectedTaken);
    EXPECT_EQ(manager_->GetCurrentLevel()->GetName(), "02_StreetV1");
    EXPECT_EQ(manager_->GetTransitionQuad(), -1);
    // A new request is taken again.
    manager_->GoToLevel("01_HouseV1", "x", 2);
    EXPECT_TRUE(manager_->IsTransitionRunning());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutLayer, LevelManagerInputTest, ::testing::Bool());

TEST_F(LevelManagerTest, PersistentScreensAreReusedAndNeverDeleted) {
    WriteScene("01_House");
    // The pointers are kept to show later that the same two objects are used, and not new ones of
    // the same name.
    Level* map = manager_->GetMap();
    Level* caseFile = manager_->GetCaseFile();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(caseFile, nullptr);
    EXPECT_EQ(map->GetName(), "MAP");
    EXPECT_EQ(caseFile->GetName(), "CASEFILE");
    EXPECT_EQ(map->GetKind(), 10);
    Enter("01_HouseV1");
    CurrentProfile()->SetSavedScene("01_HouseV1", "start");

    // The second visit shows the reuse. The update after each switch gives the manager its chance
    // to delete what was replaced: the house must go, the map must not.
    for (int visit = 0; visit < 2; ++visit) {
        manager_->GoToLevel("MAP", "01_HouseV1", 1);
        EXPECT_EQ(manager_->GetCurrentLevel(), map);
        EXPECT_EQ(map->GetEntry(), "01_HouseV1");
        manager_->Update(1.0f);
        manager_->GoToLevel("01_HouseV1", "MAP", 1);
        manager_->Update(1.0f);
    }
    manager_->GoToLevel("CASEFILE", "01_HouseV1", 1);
    EXPECT_EQ(manager_->GetCurrentLevel(), caseFile);
    // The persistent screens are no place to resume a game from.
    EXPECT_EQ(CurrentProfile()->GetSavedScene(), "01_HouseV1");
    // Left by the last return from the map; going on to the case file did not touch it.
    EXPECT_EQ(CurrentProfile()->GetSavedEntry(), "MAP");
    manager_->GoToLevel("MAP", "CASEFILE", 1);
    manager_->Update(1.0f);

    EXPECT_EQ(manager_->UnloadLevel(), 1);
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    EXPECT_FALSE(manager_->IsActive());
    EXPECT_EQ(manager_->GetMap(), map);
    EXPECT_EQ(manager_->GetCaseFile(), caseFile);
    // Three houses were made, one by Enter and one at the end of each visit, and each was deleted
    // in the update after it was left.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "01_HouseV1:delete"), 3);
    EXPECT_FALSE(manager_->GetMap()->IsOpen());
    EXPECT_EQ(manager_->Update(1.0f), -1);
}

TEST_F(LevelManagerTest, UnloadEndsTheSceneAtOnce) {
    WriteScene("01_House");
    Enter("01_HouseV1");
    EXPECT_EQ(manager_->UnloadLevel(), 1);
    // Unlike a switch, an unload does not put the deletion off: both lines are there without an
    // Update.
    const std::vector<std::string> expected = {"01_HouseV1:Leave", "01_HouseV1:delete"};
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    // With nothing loaded, an unload still answers 1.
    EXPECT_EQ(manager_->UnloadLevel(), 1);
}

TEST_F(LevelManagerTest, ARequestWithoutEntryCarriesNullTextAndOtherModesOnlyRecord) {
    WriteScene("01_House");
    manager_->GoToLevel("01_HouseV1", "kept", 3);
    // Mode 3 is neither the at-once mode 1 nor the fade mode 2, so the request leaves its name
    // behind and nothing else happens.
    EXPECT_EQ(manager_->GetPendingName(), "01_HouseV1");
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    EXPECT_FALSE(manager_->IsTransitionRunning());

    manager_->GoToLevel("01_HouseV1", nullptr, 1);
    ASSERT_NE(manager_->GetCurrentLevel(), nullptr);
    // A null entry turns into the text "(null)", and the profile stores that same text.
    EXPECT_EQ(manager_->GetCurrentLevel()->GetEntry(), "(null)");
    EXPECT_EQ(CurrentProfile()->GetSavedEntry(), "(null)");

    // A conversation is no place to resume from either.
    manager_->GoToLevel("avi_Wedding", "01_HouseV1", 1);
    EXPECT_EQ(manager_->GetCurrentLevel()->GetKind(), 6);
    EXPECT_EQ(CurrentProfile()->GetSavedScene(), "01_HouseV1");
}

// A name that makes no scene (no level file, a header of no scene kind) is
// refused before the current scene is left, at once and through the fade:
// the player stays where she is. With no scene to stay in, the scene counts
// as missing until the level is unloaded.
TEST_F(LevelManagerTest, ANameThatMakesNoSceneKeepsTheCurrentOne) {
    WriteScene("01_House");
    // The file exists but its kind is outside 1 to 4, so this name fails later than "Nowhere",
    // which has no file at all.
    WriteScene("07_Shop", 9);
    Enter("01_HouseV1");
    Level* house = manager_->GetCurrentLevel();
    for (const char* name : {"Nowhere", "07_Shop"}) {
        for (int mode : {LevelManager::kAtOnceMode, LevelManager::kFadeMode}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(mode));
            log_.clear();
            manager_->GoToLevel(name, "01_HouseV1", mode);
            EXPECT_EQ(manager_->GetCurrentLevel(), house);
            EXPECT_FALSE(manager_->IsTransitionRunning());
            EXPECT_FALSE(manager_->IsSceneMissing());
            EXPECT_EQ(manager_->Update(1.0f), 0);
            // No Leave line: the refusal came before the scene was touched.
            EXPECT_EQ(log_, std::vector<std::string>{"01_HouseV1:Update 1.000000"});
        }
    }
    EXPECT_EQ(CurrentProfile()->GetSavedScene(), "01_HouseV1");

    manager_->UnloadLevel();
    manager_->GoToLevel("Nowhere", nullptr, LevelManager::kAtOnceMode);
    EXPECT_EQ(manager_->GetCurrentLevel(), nullptr);
    EXPECT_TRUE(manager_->IsSceneMissing());
    EXPECT_FALSE(manager_->IsActive());
    EXPECT_EQ(manager_->Update(1.0f), -1);
    manager_->OnKey(1, 1);  // nothing to route to
    manager_->UnloadLevel();
    EXPECT_FALSE(manager_->IsSceneMissing());

    manager_->GoToLevel("01_HouseV1", "x", 1);
    EXPECT_FALSE(manager_->IsSceneMissing());
    // Update hands the scene's own result back to the caller. A result of 7 does not finish the
    // level; IsFinished follows the scene's Finish instead. The cast holds because the house is a
    // probe, which the map and the case file are not.
    static_cast<ProbeLevel*>(manager_->GetCurrentLevel())->updateResult = 7;
    EXPECT_EQ(manager_->Update(1.0f), 7);
    EXPECT_FALSE(manager_->IsFinished());
    static_cast<ProbeLevel*>(manager_->GetCurrentLevel())->Finish();
    EXPECT_TRUE(manager_->IsFinished());
}

TEST_F(LevelManagerTest, TravelRulesRefuseByTheProfileStages) {
    for (const char* s : {"01_House", "02_Street", "08_Crossroad1"}) WriteScene(s);
    Profile* profile = CurrentProfile();
    struct Case {
        const char* name;
        const char* stageOf;
        int stage;
        bool refused;
    };
    // Each row sets one stage on top of values that let both scenes through. With HouseHOL at 1
    // the street is refused, at 3 it is open; with 03_MayorLounge at 9 it is closed again.
    const Case cases[] = {
        {"02_Street", "HouseHOL", 1, true},       {"02_Street", "HouseHOL", 3, false},
        {"02_Street", "03_MayorLounge", 9, true}, {"02_Street", "03_MayorLounge", 8, false},
        {"08_Crossroad1", "07_Shop", 3, true},    {"08_Crossroad1", "07_Shop", 4, false},
        {"02_StreetV1", "HouseHOL", 1, false},  // the rules compare whole names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.stageOf + " " + std::to_string(c.stage));
        // The passing stages are put back first and the row's own stage is set last, so no row
        // inherits a refusal from the one before.
        profile->SetLevelStage("HouseHOL", 3);
        profile->SetLevelStage("03_MayorLounge", 1);
        profile->SetLevelStage("07_Shop", 4);
        profile->SetLevelStage(c.stageOf, c.stage);
        Enter("01_HouseV1");
        manager_->GoToLevel(c.name, "01_HouseV1", 2);
        EXPECT_EQ(manager_->GetPendingName(), c.name);  // overwritten either way
        EXPECT_EQ(manager_->IsTransitionRunning(), !c.refused);
        while (manager_->IsTransitionRunning()) manager_->Update(1.0f);
        EXPECT_EQ(manager_->GetCurrentLevel()->GetName(), c.refused ? "01_HouseV1" : c.name);
    }
}

TEST_F(LevelManagerTest, CrossroadRequestKeepsTheRainOffBeforeItsThirdStage) {
    WriteScene("08_Crossroad1");
    Profile* profile = CurrentProfile();
    // The travel rules let the crossroad through at this stage; at 3 they would refuse the
    // request.
    profile->SetLevelStage("07_Shop", 4);
    profile->SetLevelStage("08_Crossroad1", 2);
    // The profile's stage picks the file, so each stage the test uses needs one of its own.
    WriteScene("08_Crossroad1", 4, 2);
    manager_->GoToLevel("08_Crossroad1", "x", 1);
    EXPECT_TRUE(manager_->IsRainSuppressed());
    ASSERT_NE(manager_->GetCurrentLevel(), nullptr);
    profile->SetLevelStage("08_Crossroad1", 3);
    WriteScene("08_Crossroad1", 4, 3);
    manager_->GoToLevel("08_Crossroad1", "x", 1);
    // The request itself settles the rain: no update has run since.
    EXPECT_FALSE(manager_->IsRainSuppressed());
}

TEST_F(LevelManagerTest, SharedLayersAndTheSkipCanvasLiveInTheManagersGroup) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    Layer* transition = TransitionLayer();
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->GetDepth(), 10000);
    // Pictures this game folder lacks leave their layers out.
    EXPECT_EQ(layers->FindLayer(LevelManager::kGroup, "HOLUI"), nullptr);
    ASSERT_NE(manager_->GetSkipCanvas(), nullptr);
    EXPECT_EQ(manager_->GetSkipCanvas()->GetGroup(), LevelManager::kGroup);
    // Releasing drops the skip canvas, and a second call finds nothing left to drop and must do no
    // harm.
    manager_->Release();
    EXPECT_EQ(manager_->GetSkipCanvas(), nullptr);
    manager_->Release();
}

// The hidden-object bar is one quad over the bottom 128 lines, taken from
// the bottom sixth of the sheet; hiding it clears the layer.
TEST_F(LevelManagerTest, HolUiShowsOneBarQuadAndHidesIt) {
    folder_->Write("data/gfx/Common/HOLUI.png", Png4x4(0xFF808080u));
    // The picture was written after Start, and the manager looks for it only when it is built, so
    // a new one is needed. The old one goes first because both use the same layer group.
    manager_.reset();
    manager_ = std::make_unique<LevelManager>();
    Layer* bar = Game::Instance()->GetLayerManager()->FindLayer(LevelManager::kGroup, "HOLUI");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetDepth(), 1000);
    manager_->ShowHolUi(true);
    // Showing the bar twice must not stack a second quad.
    manager_->ShowHolUi(true);
    ASSERT_EQ(bar->GetSlotCount() - bar->GetRemovedCount(), 1);
    const LayerVertex* v = bar->FindQuadVertices(bar->GetSlot(bar->GetSlotCount() - 1).id);
    ASSERT_NE(v, nullptr);
    // The limits start at the wrong ends, so the first vertex read replaces them.
    float minV = 1.0f, maxV = 0.0f, minU = 1.0f, maxU = 0.0f;
    // Six vertices, two triangles for one quad.
    for (int i = 0; i < 6; ++i) {
        minU = std::min(minU, v[i].u), maxU = std::max(maxU, v[i].u);
        minV = std::min(minV, v[i].v), maxV = std::max(maxV, v[i].v);
    }
    EXPECT_FLOAT_EQ(minU, 0.0f);
    EXPECT_FLOAT_EQ(maxU, 1.0f);
    // The bottom sixth begins at 5/6 of the sheet's height, 0.8333.
    EXPECT_FLOAT_EQ(minV, 0.8333f);
    EXPECT_FLOAT_EQ(maxV, 1.0f);
    manager_->ShowHolUi(false);
    EXPECT_EQ(bar->GetSlotCount() - bar->GetRemovedCount(), 0);
}

// The crossroad rule turns the rain scenes' rain off until the crossroad is
// entered at its third stage; the rain scene keeps its group meanwhile.
TEST_F(LevelManagerTest, CrossroadRuleKeepsARainSceneDry) {
    SoundManager* sounds = Game::Instance()->GetSoundManager();
    if (!sounds || !sounds->IsReady()) GTEST_SKIP() << "no audio device";
    const std::vector<uint8_t> ogg = SoundWriter::EncodeOgg(SoundWriter::Tone(220, 0.05, 22050, 1));
    folder_->Write("data/sfx/Background/Rain.ogg", std::string(ogg.begin(), ogg.end()));
    // Puts 02_Street into the Outdoor and Rain groups. Like the sound above, it must be on disk
    // before LoadMusic and LoadAmbience run.
    folder_->Write("data/sfx/Levels.slvl", "LevelStart 02_Street Outdoor Rain LevelEnd\r\n");
    WriteScene("02_Street");
    WriteScene("08_Crossroad1", 4, 2);
    WriteScene("08_Crossroad1", 4, 3);
    Profile* profile = CurrentProfile();
    profile->SetLevelStage("07_Shop", 4);
    profile->SetLevelStage("08_Crossroad1", 2);
    manager_->LoadMusic();
    manager_->LoadAmbience();
    ASSERT_GT(manager_->GetRain(), 0);
    manager_->StartMusic();
    manager_->Update(1.0f);

    manager_->GoToLevel("08_Crossroad1", "x", 1);
    // The version in the name matters: the travel rules compare whole names, so "02_StreetV1"
    // passes whatever the other scenes' stages are.
    manager_->GoToLevel("02_StreetV1", "x", 1);
    EXPECT_TRUE(manager_->GetCurrentGroups()[AmbientGroups::kRainGroup]);
    EXPECT_TRUE(manager_->IsRainFading());

    // Entering the crossroad at stage 3 lifts the rule, so the next visit to the street has its
    // rain at full volume.
    profile->SetLevelStage("08_Crossroad1", 3);
    manager_->GoToLevel("08_Crossroad1", "x", 1);
    manager_->GoToLevel("02_StreetV1", "x", 1);
    EXPECT_FALSE(manager_->IsRainFading());
    EXPECT_EQ(sounds->GetVolume(manager_->GetRain()), 100);
    manager_->UnloadLevel();
    // Unloading gives the rain sound up as well; -1 stands for none.
    EXPECT_EQ(manager_->GetRain(), -1);
}

}  // namespace
