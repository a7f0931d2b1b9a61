/*
 * Prepares one game folder for the whole process, starts the real game on it with a user folder
 * for each fixture, and drives hidden-object scenes through the level manager. The constructor
 * starts the game and makes sure the reward item is in the inventory bar, which is what Ready()
 * reports. A test then builds a LevelFile from SheetObject and SceneFile, stores it with
 * WriteScene and opens it with Enter. Input and updates are passed on to GameDriver.
 */
#include "tests/support/CollectScene.h"

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "game/ui/UICanvas.h"
#include "platform/Window.h"
#include "scenes/LevelCollect.h"
#include "tools/demodata/DemoCollectSection.h"
#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/demodata/DemoFontSection.h"
#include "tools/demodata/DemoHUDSection.h"
#include "tools/demodata/DemoStringSection.h"
#include "tools/demodata/ImageWriter.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

// The sheet holds 8 columns by 6 rows of 128-pixel cells, which fill 1024 x 768 exactly: cell 47
// starts at (896, 640). SheetObject repeats this layout in texture coordinates, so the two must
// change together.
DemoDataPicture TestSheet() {
    DemoDataPicture sheet(1024, 768);
    for (int i = 0; i < 48; ++i) {
        const int left = (i % 8) * 128, top = (i / 8) * 128;
        sheet.Fill(left, top, 100, 100, 0xFF8060A0u);
        sheet.Fill(left, top, 10, 10, DemoDataPicture::kClear);
    }
    return sheet;
}

}  // namespace

// The static's initializer runs the lambda on the first call only, so later fixtures reuse the
// files. The folder itself is a static inside the lambda and lives until the process ends.
const ScratchFolder& CollectScene::GameFolder() {
    static ScratchFolder* folder = [] {
        static ScratchFolder made;
        DemoDataWriter out(made.Path());
        DemoFontSection().Write(out);
        // The shared layers the scene draws on, as small sheets: the demo's
        // own take long to make.
        for (const char* sheet : {"Anim/ArrowLeft.png", "Anim/ObjectFoundAnimation.png", "Anim/WrongClick.png",
                                  "Anim/Well.png", "Anim/Done.png", "Common/HOLUI.png"}) {
            out.Png(std::string("./data/gfx/") + sheet, DemoDataPicture(128, 96, 0xFF808080u));
        }
        DemoHUDSection().Write(out);
        DemoCollectSection().Write(out);
        DemoStringSection().Write(out);
        // The level manager's common effects, music and ambience are left
        // out but the wrong click: the scene runs without them.
        out.Ogg("./data/sfx/Common/Welldone.ogg", DemoDataSound(0.2).Tone(0, 0.2, 660).Pcm());
        out.Ogg("./data/sfx/Common/WrongClick.ogg", DemoDataSound(0.1).Tone(0, 0.1, 110).Pcm());
        std::vector<std::string> scenes = {"01_House", "HouseHOL"};
        for (const char* scene : kScenes) scenes.emplace_back(scene);
        // The number at the end announces how many scene entries follow, here 5, so it is taken
        // from the list that the next loop writes out.
        std::string blank = "Blank 60 70 80 1 1 1 0 0 0 (null) (null) 1 Key1 1 " + std::to_string(scenes.size());
        for (const std::string& scene : scenes) blank += " " + scene + " -1 1 " + std::string(31, '0');
        made.Write("data/Blank.upf", blank + " 0 0 0\r\n");
        made.Write("data/inventory/key1.ivn", "Brass_Key Key1 ./data/gfx/Inventory/Key1.png\r\n");
        ImageWriter::WriteFile(made / "data/gfx/Inventory/Key1.png", ImageWriter::EncodePng(TestSheet().GetImage()));
        // A level file with no objects set, under the scene name that Enter uses as its default
        // entry.
        LevelFile house;
        house.kind = static_cast<int32_t>(LevelFileLayout::Adventure);
        house.sceneName = "01_HouseV1";
        LevelFileWriter::Write(made / "data/levels/01_House/01_HouseV1/01_HouseV1.lvl", house,
                               LevelFileLayout::Adventure);
        made.Write("GameSequence.msf", "LEVEL_BEGIN File 01_House 1 LEVEL_END\r\n");
        return &made;
    }();
    return *folder;
}

CollectScene::CollectScene() {
    // log_ and user_ are declared before game_, so they are destroyed after it and the pointer to
    // the log stays valid for the game's lifetime.
    if (!game_.Start(GameFolder().Path(), user_.Path(), &log_)) return;
    // The bar does not list the item folder by itself yet: the reward is handed to it.
    if (!Reward()) {
        auto item = std::make_unique<InventoryItem>();
        // The item is handed over only if both steps succeed; otherwise it is dropped here and the
        // lookup below leaves ready_ false.
        if (item->LoadFile(".\\data\\inventory\\key1.ivn") && item->SetState(1)) {
            Levels().GetInventoryHUD()->AddItem(std::move(item));
        }
    }
    ready_ = Reward() != nullptr;
}

CollectScene::~CollectScene() = default;

LevelManager& CollectScene::Levels() const { return GameDriver::Levels(); }

// Dereferences the current profile without a check, so it needs a fixture that started.
Profile& CollectScene::Player() const { return *Game::Instance()->GetProfileManager()->GetCurrentProfile(); }

// A scene "TestHOLV1" with the base name "TestHOL" goes to
// "data/levels/TestHOL/TestHOLV1/TestHOLV1.lvl". The folder is shared by the process, so the scene
// stays there for later fixtures, and writing the same name again replaces it.
void CollectScene::WriteScene(const LevelFile& file) const {
    const std::string base = LevelFile::BaseName(file.sceneName);
    const std::string folder = "data/levels/" + base + "/" + file.sceneName + "/";
    LevelFileWriter::Write(GameFolder() / (folder + file.sceneName + ".lvl"), file, LevelFileLayout::Collect);
    const std::vector<uint8_t> sheet = ImageWriter::EncodePng(TestSheet().GetImage());
    ImageWriter::WriteFile(GameFolder() / (folder + "Objects.png"), sheet);
    ImageWriter::WriteFile(GameFolder() / (folder + "Hint.png"), sheet);
}

LevelObject CollectScene::SheetObject(int i, const std::string& key, float x, float y) {
    LevelObject o;
    // The index keeps ids apart while the display key stays shared, so several objects can carry
    // the same key.
    o.idName = key + std::to_string(i);
    o.displayKey = key;
    o.x = x;
    o.y = y;
    o.w = 100;
    o.h = 100;
    // For i = 10 the cell is column 2, row 1: leftU is 256 / 1024 = 0.25 and topV is 128 / 768,
    // about 0.167. The right and bottom edges add 100 pixels, not 128, leaving out the empty strip
    // between cells.
    o.leftU = static_cast<float>((i % 8) * 128) / 1024.0f;
    o.topV = static_cast<float>((i / 8) * 128) / 768.0f;
    o.rightU = o.leftU + 100.0f / 1024.0f;
    o.bottomV = o.topV + 100.0f / 768.0f;
    return o;
}

LevelFile CollectScene::SceneFile(const std::string& sceneName, const std::vector<LevelObject>& objects) {
    LevelFile f;
    f.kind = static_cast<int32_t>(LevelFileLayout::Collect);
    // The same item name that Reward() looks up in the inventory bar.
    f.rewardItem = "Key1";
    f.sceneName = sceneName;
    f.objectsImage = "Objects.png";
    f.objects = objects;
    return f;
}

LevelCollect* CollectScene::Enter(const std::string& name, const char* entry) {
    Levels().GoToLevel(name.c_str(), entry, LevelManager::kAtOnceMode);
    Update();
    return Current();
}

LevelCollect* CollectScene::Current() const { return dynamic_cast<LevelCollect*>(Levels().GetCurrentLevel()); }

void CollectScene::Update(int updates, float dt) { GameDriver::Update(updates, dt); }

void CollectScene::PointerAt(int x, int y) { GameDriver::PointerAt(x, y); }

void CollectScene::Click(int x, int y) { GameDriver::Click(x, y); }

InventoryItem* CollectScene::Reward() const { return Levels().GetInventoryHUD()->FindItem("Key1"); }

int CollectScene::HUDElements() const {
    GameHUD* hud = Levels().GetGameHUD();
    // -1 tells a missing HUD from a canvas with no elements, which gives 0.
    return hud ? hud->GetCanvas()->GetCount() : -1;
}

int CollectScene::GroupLayers(const std::string& group) const { return GameDriver::GroupLayers(group); }
