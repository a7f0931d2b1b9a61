/*
 * Builds a small game folder on disk, starts the real game on it and gives tests short calls to
 * add levels, media and items and to step the scenes. The constructor works in stages (data files,
 * working folder, saved player, window, first level update) and returns at the first that fails,
 * leaving Ready() false. Levels() and Player() dereference what the running game holds, so they
 * need a true Ready() first. Level files must be written before the scene that reads them is
 * entered.
 */
#include "scenes/SceneCreators.h"
#include "tests/support/AdventureScene.h"

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "platform/Window.h"
#include "scenes/LevelAdventure.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/demodata/LevelFileWriter.h"
#include "tests/support/GameDriver.h"

AdventureScene::AdventureScene() {
    Clock::SetSource(&clock_);
    DemoDataWriter out(folder_.Path());
    out.Text("./GameSequence.msf", {"LEVEL_BEGIN", "File 01_House 1", "LEVEL_END"});
    for (const char* picture : {"./data/gfx/Anim/ArrowLeft.png", "./data/gfx/Anim/ArrowForward.png",
                                "./data/gfx/Anim/Investigate.png", "./data/gfx/Anim/Sparkle.png",
                                "./data/gfx/Common/HintList.png"}) {
        out.Png(picture, DemoDataPicture(64, 48, 0xFF808080u));
    }
    out.Ogg("./data/sfx/Common/ChapterEnd.ogg", SoundWriter::Tone(440, 5.0, 22050, 1));
    out.Ogg("./data/sfx/Common/ItemCollect.ogg", SoundWriter::Tone(880, 0.2, 22050, 1));  // common effect 10
    // The scene count, 7 here, comes before the entries and is taken from kScenes, so the two stay
    // in step when a scene is added.
    std::string blank = "Blank 60 70 80 1 1 1 0 0 0 (null) (null) 0 " + std::to_string(std::size(kScenes));
    // Every hotspot on; character 10 clear, so that an initial movie plays.
    for (const char* scene : kScenes) blank += std::string(" ") + scene + " -1 1 " + kStartText;
    folder_.Write("data/Blank.upf", blank + " 0 0 0\r\n");
    working_ = std::make_unique<WorkingFolder>(folder_.Path(), folder_ / "user");
    if (!working_->Entered() || !out.Ok()) return;
    {
        // This manager lives only in this block, so it is gone before the game brings its own;
        // ready_ later checks that the game's manager has a current profile.
        ProfileManager players;
        players.Init();
        if (!players.SelectOrCreate("Ann")) return;
    }
    Game::DeleteGame();
    SceneCreators::Install();
    app_ = std::make_unique<Application>();
    // app_ is already set here, so the destructor shuts the game down even when the window fails.
    if (!app_->CreateGameWindow(1024, 768) || !Game::Instance()->GetLevelManager()) return;
    Game::Instance()->SetSoundListener(&sounds_);
    Levels().Update(1.0f);  // the game HUD is made at the first update
    ready_ = Levels().GetGameHUD() != nullptr && Game::Instance()->GetProfileManager()->GetCurrentProfile();
}

// Undoes the constructor in reverse and copes with one that stopped early: without app_ there is
// nothing to shut down. The working folder is left before folder_, the first member declared, is
// destroyed.
AdventureScene::~AdventureScene() {
    if (app_) {
        Game::Instance()->SetSoundListener(nullptr);
        Game::Instance()->Shutdown();
    }
    Game::DeleteGame();
    app_.reset();
    working_.reset();
    Clock::SetSource(nullptr);
}

LevelManager& AdventureScene::Levels() const { return *Game::Instance()->GetLevelManager(); }

Profile& AdventureScene::Player() const { return *Game::Instance()->GetProfileManager()->GetCurrentProfile(); }

// Stage 3 of 02_Street goes to data/levels/02_Street/02_StreetV3/02_StreetV3.lvl. The file is
// taken by value, so setting its kind and name leaves the caller's copy alone; a scene name
// already set is kept.
void AdventureScene::WriteLevel(const std::string& scene, int stage, LevelFile file) const {
    const std::string version = scene + "V" + std::to_string(stage);
    file.kind = static_cast<int32_t>(LevelFileLayout::Adventure);
    if (file.sceneName.empty()) file.sceneName = version;
    LevelFileWriter::Write(folder_ / ("data/levels/" + scene + "/" + version + "/" + version + ".lvl"), file,
                           LevelFileLayout::Adventure);
}

void AdventureScene::WritePicture(const std::string& path) const {
    DemoDataWriter out(folder_.Path());
    out.Png(path, DemoDataPicture(32, 24, 0xFF405060u));
}

void AdventureScene::WriteVideo(const std::string& path, int frames) const {
    DemoDataWriter out(folder_.Path());
    VideoWriter::Options options;
    options.frames = frames;
    // The painter draws nothing; a test chooses only the number of frames.
    out.Avi(path, options, [](int, Image&) {});
}

void AdventureScene::WriteSound(const std::string& path, double seconds) const {
    DemoDataWriter out(folder_.Path());
    out.Ogg(path, SoundWriter::Tone(660, seconds, 22050, 1));
}

InventoryItem* AdventureScene::AddItem(const std::string& key, const std::string& group) {
    DemoDataWriter out(folder_.Path());
    const std::string picture = "./data/gfx/Inventory/" + key + ".png";
    out.Png(picture, DemoDataPicture(8, 6, 0xFF30C030u));
    out.Text("./data/inventory/" + key + ".ivn", {key + " " + key + " " + picture});
    auto item = std::make_unique<InventoryItem>();
    if (!item->LoadFile((".\\data\\inventory\\" + key + ".ivn").c_str())) return nullptr;
    item->SetState(1);
    item->grouped = !group.empty();
    item->groupName = group;
    // The pointer is taken before the move, which empties item. The bar owns the item from then
    // on, so callers must not delete it.
    InventoryItem* kept = item.get();
    return Levels().GetInventoryHUD()->AddItem(std::move(item)) ? kept : nullptr;
}

LevelAdventure* AdventureScene::Enter(const std::string& name, const char* entry) {
    Levels().GoToLevel(name.c_str(), entry, LevelManager::kAtOnceMode);
    // A namesake replaced goes first: the next update makes the scene.
    if (Levels().IsSwitchWaiting()) Update();
    return Current();
}

// Null both when there is no current level and when it is of another kind.
LevelAdventure* AdventureScene::Current() const { return dynamic_cast<LevelAdventure*>(Levels().GetCurrentLevel()); }

// The clock moves before the levels, so each update sees its new time: 60 updates make 1020 ms. dt
// is passed on as given and is not derived from those 17 ms.
void AdventureScene::Update(int updates, float dt) {
    for (int i = 0; i < updates; ++i) {
        clock_.Advance(17);
        Levels().Update(dt);
    }
}

void AdventureScene::PointerAt(int x, int y) { GameDriver::PointerAt(x, y); }

void AdventureScene::Click(int x, int y) { GameDriver::Click(x, y); }

int AdventureScene::GroupLayers(const std::string& group) const { return GameDriver::GroupLayers(group); }

int AdventureScene::SharedQuads(const char* layer) const {
    const Layer* found = Game::Instance()->GetLayerManager()->FindLayer(LevelManager::kGroup, layer);
    // Removed slots still count in GetSlotCount, so 5 slots with 2 removed give 3. A missing layer
    // gives -1, which keeps it apart from an empty one at 0.
    return found ? found->GetSlotCount() - found->GetRemovedCount() : -1;
}
