/*
 * Starts the game with a prepared player so that place scenes can be played through their bar and
 * slots. The constructor must write the data and the player template before it enters the folder
 * and makes the player, and the player before the Game starts. Place scenes stay real, while the
 * scenes they lead to are probes that write to log_. Tests enter a scene, carry pieces with the
 * pointer helpers, then read the outcome from the profile, the layers or the log. Input and
 * queries go to the single Game::Instance().
 */
#include "scenes/SceneCreators.h"
#include "tests/support/PlaceScene.h"

#include <cstdio>
#include <utility>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/Window.h"
#include "scenes/LevelPlace.h"
#include "tests/support/GameDriver.h"
#include "tools/demodata/DemoCursorSection.h"
#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/demodata/DemoHUDSection.h"
#include "tools/demodata/DemoPlaceSection.h"
#include "tools/demodata/DemoSpriteSection.h"
#include "tools/demodata/DemoStringSection.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

// Scenes of the player's template with their stages (0 = closed).
const std::pair<const char*, int> kScenes[] = {
    {"PotionPuzzle", 1},    {"InvPotionPuzzle", 1}, {"MagicPicture", 1},   {"12_CarnivalWagon", 1},
    {"17_Crossroad2", 1},   {"03_MayorLounge", 1},  {"04_MayorHallway", 1}, {"GraveyardGateHOL", 0},
    {"TestPlace", 1},       {"Level03", 1},         {"SymbolMatch", 1},    {"Puzzle", 1},
};

// Adventure scenes the progressions and exits reach, for the probes.
const char* const kAdventure[] = {"12_CarnivalWagon", "17_Crossroad2", "03_MayorLounge", "04_MayorHallway"};

// SetVideos renames these as a set under data/gfx/Videos.
const char* const kVideos[] = {"PotionPuzzleSuccess.avi", "PotionPuzzleFailed.avi", "InvPotionPuzzleSuccess.avi",
                               "InvPotionPuzzleFailed.avi"};

}  // namespace

PlaceScene::PlaceScene(bool withVideos) {
    DemoDataWriter out(folder_.Path());
    DemoPlaceSection().Write(out);
    DemoSpriteSection().Write(out);
    DemoCursorSection().Write(out);
    DemoHUDSection().Write(out);
    DemoStringSection().Write(out);
    out.Ogg("./data/sfx/Common/Welldone.ogg", DemoDataSound(0.5).Tone(0, 0.4, 784).Pcm());
    // The template states the number of scenes, here 12, and then gives four fields for each:
    // name, -1, stage and 31 zero flags. Taking the count from kScenes keeps it in step with the
    // loop below when a scene is added.
    std::string blank = "Blank 60 70 80 1 1 1 0 0 0 (null) (null) 0 " + std::to_string(std::size(kScenes));
    for (const auto& [scene, stage] : kScenes) {
        blank += std::string(" ") + scene + " -1 " + std::to_string(stage) + " " + std::string(31, '0');
    }
    folder_.Write("data/Blank.upf", blank + " 0 0 0\r\n");
    for (const char* scene : kAdventure) {
        // Stage 2 of 03_MayorLounge, for example, gets
        // data/levels/03_MayorLounge/03_MayorLoungeV2/03_MayorLoungeV2.lvl, with the same name
        // stored inside as sceneName.
        for (int stage = 1; stage <= 3; ++stage) {
            LevelFile file;
            file.kind = static_cast<int32_t>(LevelFileLayout::Adventure);
            file.sceneName = std::string(scene) + "V" + std::to_string(stage);
            const std::string v = file.sceneName;
            LevelFileWriter::Write(folder_ / ("data/levels/" + std::string(scene) + "/" + v + "/" + v + ".lvl"), file,
                                   LevelFileLayout::Adventure);
        }
    }
    folder_.Write("GameSequence.msf", "LEVEL_BEGIN File PotionPuzzle 1 LEVEL_END\r\n");
    working_ = std::make_unique<WorkingFolder>(folder_.Path(), folder_ / "user");
    if (!working_->Entered() || !out.Ok()) return;
    {
        // The player is made by a separate manager whose block ends before the Game exists, so two
        // managers do not work on the profiles at once. It needs the template written above and
        // the folder already entered.
        ProfileManager players;
        players.Init();
        if (!players.SelectOrCreate("Ann")) return;
    }
    Game::DeleteGame();
    SceneCreators::Install();
    app_ = std::make_unique<Application>();
    if (!app_->CreateGameWindow(1024, 768) || !Game::Instance()->GetLevelManager()) return;
    // This follows CreateGameWindow because the level manager is reached through the Game. The
    // probes keep a pointer to log_, not a copy.
    ProbeLevel::StandIn(Levels(), {SceneClass::Adventure, SceneClass::Conversation}, &log_);
    Levels().Update(1.0f);  // the game HUD is made at the first update
    ready_ = Levels().GetGameHUD() != nullptr;
    if (!withVideos) SetVideos(false);
}

// A probe still alive records its deletion in log_. The game therefore has to go here, while log_
// exists: left to the members' own destruction, log_ would go before app_.
PlaceScene::~PlaceScene() {
    if (app_) Game::Instance()->Shutdown();
    Game::DeleteGame();
    app_.reset();
    working_.reset();
}

// Puts back the stages and the 31 zero flags that the template gave. Without a current profile it
// does nothing.
void PlaceScene::ResetProfile() {
    Profile* profile = Game::Instance()->GetProfileManager()->GetCurrentProfile();
    if (!profile) return;
    for (const auto& [scene, stage] : kScenes) {
        profile->SetLevelStage(scene, stage);
        profile->SetLevelFlags(scene, std::string(31, '0'));
    }
}

// A video is hidden by adding ".aside" to its name, as in PotionPuzzleSuccess.avi.aside. Calling
// this twice with the same value is harmless: the second rename finds no source file and changes
// nothing.
void PlaceScene::SetVideos(bool present) {
    for (const char* video : kVideos) {
        const std::string path = folder_ / (std::string("data/gfx/Videos/") + video);
        const std::string aside = path + ".aside";
        if (present) {
            std::rename(aside.c_str(), path.c_str());
        } else {
            std::rename(path.c_str(), aside.c_str());
        }
    }
}

LevelManager& PlaceScene::Levels() const { return *Game::Instance()->GetLevelManager(); }

LevelObject PlaceScene::Object(const std::string& id, float x, float y, float size, float angle) {
    LevelObject o;
    o.idName = id;
    o.x = x;
    o.y = y;
    o.w = size;
    o.h = size;
    o.angle = angle;
    o.rightU = 0.5f;
    o.bottomV = 0.5f;
    return o;
}

void PlaceScene::WriteLevel(const std::string& base, const std::string& stored,
                            const std::vector<LevelObject>& objects, const std::string& introKey,
                            const std::function<void(LevelFile&)>& adjust) {
    LevelFile file;
    file.kind = static_cast<int32_t>(LevelFileLayout::Place);
    file.sceneName = stored;
    file.introTextKey = introKey;
    file.backgroundImage = "Background.png";
    file.objectsImage = "Objects.png";
    file.fourthImage = "Slots.png";
    file.objects = objects;
    // Runs after the defaults are set, so it can replace any of them, the objects included. The
    // picture folder below is still worked out from stored, so a sceneName changed here does not
    // move the pictures.
    if (adjust) adjust(file);
    const std::string folder = "./data/levels/" + base + "/" + base + "V1/";
    DemoDataWriter out(folder_.Path());
    out.Binary(folder + base + "V1.lvl", LevelFileWriter::Encode(file, LevelFileLayout::Place));
    // The reader finds the pictures beside a file named after its scene.
    const std::string at = LevelFile::LevelFolder(folder + base + "V1.lvl", stored);
    out.Png(at + "Background.png", DemoDataPicture(64, 48, 0xFF304050u));
    out.Png(at + "Objects.png", DemoDataPicture(64, 64, 0xFFC04040u));
    out.Png(at + "Slots.png", DemoDataPicture(64, 64, 0xFF40C040u));
    out.Png(at + "Back.png", DemoDataPicture(64, 64, 0xFF4040C0u));
}

// The result is null when the scene reached is not a place scene, for instance when a probe stands
// there.
LevelPlace* PlaceScene::Enter(const std::string& name, const char* entry) {
    Levels().GoToLevel(name.c_str(), entry, LevelManager::kAtOnceMode);
    Update();
    return Current();
}

LevelPlace* PlaceScene::Current() const { return dynamic_cast<LevelPlace*>(Levels().GetCurrentLevel()); }

void PlaceScene::Update(int updates, float dt) {
    for (int i = 0; i < updates; ++i) Levels().Update(dt);
}

void PlaceScene::PointerAt(int x, int y) { GameDriver::PointerAt(x, y); }

void PlaceScene::Click(int x, int y) { GameDriver::Click(x, y); }

// Button 1 is the right one; PressHere uses 0 for the left.
void PlaceScene::Right(int pressed) { GameDriver::Button(1, pressed != 0); }

void PlaceScene::PressHere() {
    GameDriver::Button(0, true);
    GameDriver::Button(0, false);
}

void PlaceScene::Carry(int position, float x, float y) {
    LevelPlace* place = Current();
    if (!place) return;
    // One pixel inside the cell's left edge, so rounding down cannot land in the cell before. With
    // a bar at 100 and a step of 60, position 2 is clicked at x = 221.
    const int bx = static_cast<int>(place->GetBarX0() + place->GetBarStep() * static_cast<float>(position)) + 1;
    Click(bx, static_cast<int>(place->GetBarY0()) + 1);
    // An update with dt 0 sets the copy to 256 about the pointer and shrinks
    // it by nothing: its corner lies 128 up and left of the pointer.
    PointerAt(static_cast<int>(x) + 128, static_cast<int>(y) + 128);
    Update(1, 0.0f);
}

// Expects a piece already carried. For a corner at (300, 200) the pointer goes to (428, 328), and
// the update brings the copy there before the press.
void PlaceScene::MoveAndPress(float x, float y) {
    PointerAt(static_cast<int>(x) + 128, static_cast<int>(y) + 128);
    Update(1, 0.0f);
    PressHere();
}

// The bar object at position p goes to the target of slot p, so the two orders must agree. Piece 0
// is not turned, piece 3 gets three right clicks.
void PlaceScene::PlaceTurnedPieces() {
    LevelPlace* place = Current();
    for (int p = 0; place && p < place->GetSlotCount(); ++p) {
        const LevelObject& target = *place->GetSlot(p)->target;
        Carry(p, target.x, target.y);
        for (int i = 0; i < p; ++i) {
            Right(1);
            Right(0);
        }
        // Carry has already left the pointer here and the turns do not move it, so the click drops
        // the piece with its corner on the target.
        Click(static_cast<int>(target.x) + 128, static_cast<int>(target.y) + 128);
    }
}

void PlaceScene::CarryAndClick(int position, float x, float y) {
    Carry(position, x, y);
    PressHere();
}

// Returns -1 when there is no current profile, which differs from stage 0, a closed scene.
int PlaceScene::Stage(const std::string& scene) const {
    const Profile* profile = Game::Instance()->GetProfileManager()->GetCurrentProfile();
    return profile ? profile->GetLevelStage(scene) : -1;
}

std::string PlaceScene::Flags(const std::string& scene) const {
    const Profile* profile = Game::Instance()->GetProfileManager()->GetCurrentProfile();
    return profile ? profile->GetLevelFlags(scene) : "";
}

int PlaceScene::GroupLayers(const std::string& group) const {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    int count = 0;
    for (int i = 0; layers && i < layers->GetLayerCount(); ++i) {
        // rfind from position 0 tests for a prefix. Group "Bar" counts "Bar_1" but not "Bars_1";
        // it also counts "Bar_Top_1", whose group may be "Bar_Top".
        if (layers->GetLayerAt(i)->GetName().rfind(group + "_", 0) == 0) ++count;
    }
    return count;
}

// Returns -1 when the layer does not exist and 0 when it exists with its quads all removed; 12
// slots with 5 removed give 7. The layer manager is not tested for null, so the scene must be
// ready.
int PlaceScene::LiveQuads(const std::string& group, const char* layer) const {
    const Layer* found = Game::Instance()->GetLayerManager()->FindLayer(group, layer);
    return found ? found->GetSlotCount() - found->GetRemovedCount() : -1;
}
