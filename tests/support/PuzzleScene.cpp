/*
 * Fills a scratch folder with demo data, a profile template, level files and a game sequence, then
 * starts the game on it. The files must all be in place before the start, and a failed demo write
 * leaves the game unstarted with Ready() false. Afterwards input and updates go through
 * GameDriver's static functions, while results are read back from the Game instance.
 */
#include "tests/support/PuzzleScene.h"

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/Window.h"
#include "scenes/puzzles/Puzzle.h"
#include "tools/demodata/DemoCursorSection.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/demodata/DemoHUDSection.h"
#include "tools/demodata/DemoPriestBoxSection.h"
#include "tools/demodata/DemoPuzzleSection.h"
#include "tools/demodata/DemoWindmillFlowerSection.h"
#include "tools/demodata/LevelFileWriter.h"
#include "tools/demodata/DemoSpriteSection.h"
#include "tools/demodata/DemoStallLockSection.h"
#include "tools/demodata/DemoStringSection.h"

namespace {

// Used twice below, for the template's scene records and for the level files, so a scene added
// here gets both.
const char* const kScenes[] = {"03_MayorLounge", "23_Graves", "11_CarnivalArena", "11_CarnivalArena2",
                               "10_CarnivalStalls", "12_CarnivalWagon", "07_Shop", "05_MagicRoom",
                               "13_Bridge", "13_Bridge_PriestDocsPopup", "20_WindmillOutside",
                               "10_CarnivalStalls_PuzzlePopup", "04_MayorHallway"};

}  // namespace

PuzzleScene::PuzzleScene(bool withVideos) {
    DemoDataWriter out(folder_.Path());
    DemoPuzzleSection().Write(out);
    DemoPriestBoxSection().Write(out);
    DemoWindmillFlowerSection().Write(out);
    DemoStallLockSection().Write(out);
    DemoSpriteSection().Write(out);
    DemoCursorSection().Write(out);
    DemoHUDSection().Write(out);
    DemoStringSection().Write(out);
    // The sections have written their videos by now, so leaving them out means deleting those
    // files from the host folder again.
    if (!withVideos) {
        for (const DemoDataWriter::File& file : out.Files()) {
            if (file.kind == DemoDataWriter::Kind::Avi) std::remove(out.HostPath(file.path).c_str());
        }
    }
    // The same value order as a profile file, but parted by spaces: no items, then the scene count
    // taken from the array, then for each scene its name, -1, stage 1 and 31 zeros.
    std::string blank = "Blank 60 70 80 1 1 1 0 0 0 (null) (null) 0 " + std::to_string(std::size(kScenes));
    for (const char* scene : kScenes) blank += std::string(" ") + scene + " -1 1 " + std::string(31, '0');
    folder_.Write("data/Blank.upf", blank + " 0 0 0\r\n");
    // Adventure level files at the stages the completions reach, for the probes.
    for (const char* scene : kScenes) {
        // Stage 2 of 07_Shop, for example, lands in data/levels/07_Shop/07_ShopV2/07_ShopV2.lvl.
        for (int stage = 1; stage <= 3; ++stage) {
            LevelFile file;
            file.kind = static_cast<int32_t>(LevelFileLayout::Adventure);
            file.sceneName = std::string(scene) + "V" + std::to_string(stage);
            const std::string v = file.sceneName;
            LevelFileWriter::Write(folder_ / ("data/levels/" + std::string(scene) + "/" + v + "/" + v + ".lvl"), file,
                                   LevelFileLayout::Adventure);
        }
    }
    folder_.Write("GameSequence.msf", "LEVEL_BEGIN File ChestRingClickRotate 1 LEVEL_END\r\n");
    if (!out.Ok()) return;
    ready_ = game_.Start(folder_.Path(), folder_ / "user", &log_);
}

// Members go in reverse order of declaration, so game_ is destroyed while the log and the folder
// it was started with still exist.
PuzzleScene::~PuzzleScene() = default;

LevelManager& PuzzleScene::Levels() const { return GameDriver::Levels(); }

Puzzle* PuzzleScene::Enter(const std::string& name, const char* entry) {
    Levels().GoToLevel(name.c_str(), entry, LevelManager::kAtOnceMode);
    Update();
    return Current();
}

// Null also when the current level is not a puzzle, such as an adventure probe.
Puzzle* PuzzleScene::Current() const { return dynamic_cast<Puzzle*>(Levels().GetCurrentLevel()); }

void PuzzleScene::Update(int updates, float dt) { GameDriver::Update(updates, dt); }

void PuzzleScene::PointerAt(int x, int y) { GameDriver::PointerAt(x, y); }

void PuzzleScene::Click(int x, int y) { GameDriver::Click(x, y); }

// -1 means there is no current profile.
int PuzzleScene::Stage(const std::string& scene) const {
    const Profile* profile = Game::Instance()->GetProfileManager()->GetCurrentProfile();
    return profile ? profile->GetLevelStage(scene) : -1;
}

int PuzzleScene::GroupLayers(const std::string& group) const { return GameDriver::GroupLayers(group); }

// Removed quads still occupy slots, so they are subtracted; -1 tells a missing layer from an empty
// one, which gives 0.
int PuzzleScene::SharedQuads(const char* layer) const {
    const Layer* found = Game::Instance()->GetLayerManager()->FindLayer(LevelManager::kGroup, layer);
    return found ? found->GetSlotCount() - found->GetRemovedCount() : -1;
}
