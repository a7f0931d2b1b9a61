#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/FontLayer.h"
#include "engine/Mouse.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "platform/Image.h"
#include "tests/support/InventoryScene.h"
#include "tools/demodata/ImageWriter.h"
#include "tools/demodata/VideoWriter.h"

namespace {

// A scene the bar reaches through the level interface only: it answers drops
// as told, runs a movie when told, and counts what the bar asks of it.
class FakeScene : public Level {
public:
    explicit FakeScene(const std::string& name) { SetName(name); }
    int Update(float) override { return 0; }
    void OnLeftButton(Mouse*, int pressed) override {
        if (pressed) ++clicks;
    }
    int UseItem(InventoryItem* item, float x, float y, bool anywhere) override {
        uses.push_back(item->key + "@" + std::to_string(static_cast<int>(x)) + "," +
                       std::to_string(static_cast<int>(y)) + (anywhere ? " anywhere" : ""));
        return useResult;
    }
    bool IsMovieRunning() const override { return movie; }
    bool IsCompletionPending() const override { return pending; }
    void TakeReward() override { ++rewards; }
    // An adventure scene lays its items while it loads.
    void Enter() override {
        if (onEnter) onEnter(*this);
    }

    std::function<void(FakeScene&)> onEnter;

    int useResult = 0;
    bool movie = false;
    bool pending = false;
    int rewards = 0;
    int clicks = 0;
    std::vector<std::string> uses;
};

std::string Png(const Image& image) {
    const std::vector<uint8_t> bytes = ImageWriter::EncodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

// A full item sheet: its scene cell (the top-left 512 x 384) is clear but
// for an opaque block at (100, 100)-(400, 300); the other cells are opaque.
const std::string& ItemSheet() {
    static const std::string kSheet = [] {
    Image image;
    image.width = 1024;
    image.height = 768;
    image.texels.assign(1024u * 768u, 0xFF3060A0u);
    for (int y = 0; y < 384; ++y) {
        for (int x = 0; x < 512; ++x) {
            const bool block = x >= 100 && x < 400 && y >= 100 && y < 300;
            image.texels[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)] = block ? 0xFFC04020u : 0u;
        }
    }
    return Png(image);
    }();
    return kSheet;
}

const char* const kItemKeys[] = {"Key1", "Key2", "Key3", "Card", "Coin", "Lamp", "Rope", "FingerPrintPowder",
                                 "Print1", "Jewel1", "Map", "SecPicture"};

class InventoryPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene_.Ready());
        std::string text;
        for (const char* line : {"Blank", "60", "70", "80", "1", "1", "1", "0", "0", "0", "(null)", "(null)"}) {
            text += std::string(line) + "\r\n";
        }
        text += std::to_string(std::size(kItemKeys)) + "\r\n";
        for (const char* key : kItemKeys) text += std::string(key) + "\r\n0\r\n";
        text += "0\r\n0\r\n0\r\n0\r\n";
        ASSERT_TRUE(scene_.Folder().Write("data/Blank.upf", text));
        ASSERT_TRUE(Game::Instance()->GetProfileManager()->SelectOrCreate("Ann"));
        sheet_ = ItemSheet();
        // The game HUD waits for its clouds' first frame: a short video.
        VideoWriter::Options options;
        options.frames = 2;
        ASSERT_TRUE(scene_.Folder().Write("data/gfx/Videos/Clouds.avi", ""));
        ASSERT_TRUE(VideoWriter::WriteAvi(scene_.Folder() / "data/gfx/Videos/Clouds.avi", options, [](int, Image&) {}));
        LevelManager& levels = scene_.Levels();
        levels.Update(0);  // makes the game HUD
        for (SceneClass c : {SceneClass::Collect, SceneClass::Adventure}) {
            levels.SetSceneCreator(c, [this](const SceneRequest& request) {
                made_.push_back(request.name);
                // An adventure scene names itself with "V" and its stage.
                auto level = std::make_unique<FakeScene>(request.name + "V1");
                level->onEnter = onEnter_;
                scenes_[request.name] = level.get();
                return level;
            });
        }
        // A fake holds no layers: its name need not wait for an old fake's.
        levels.SetSceneNamer([](const SceneRequest& request) { return "fake " + request.name; });
        Bar().SetVisible(true);
        scene_.PointerAt(500, 300);
    }

    InventoryHUD& Bar() { return scene_.Bar(); }
    Profile& Player() { return *Game::Instance()->GetProfileManager()->GetCurrentProfile(); }
    int StoredState(const std::string& key) {
        for (const ItemRecord& record : Player().GetItems()) {
            if (record.name == key) return record.state;
        }
        return -2;
    }

    // The scene's level file says its kind (1 hidden-object, 4 adventure).
    FakeScene* Enter(const std::string& name, int kind = 4) {
        std::string header(8, '\0');
        header[4] = static_cast<char>(kind);
        scene_.Folder().Write("data/levels/" + name + "/" + name + "V0/" + name + "V0.lvl", header);
        scene_.Levels().GoToLevel(name.c_str(), nullptr, LevelManager::kAtOnceMode);
        return scenes_.count(name) ? scenes_[name] : nullptr;
    }

    // An item from its file, with its group, and its full sheet.
    InventoryItem* Add(const std::string& key, const std::string& displayName = "", const std::string& target = "") {
        const std::string path = scene_.WriteItemFile(key, displayName, target);
        scene_.Folder().Write("data/gfx/Inventory/" + key + ".png", sheet_);
        std::unique_ptr<InventoryItem> item = Bar().LoadItem(path.c_str(), 1);
        InventoryItem* kept = item.get();
        return Bar().AddItem(std::move(item)) ? kept : nullptr;
    }

    // Lays an item into a scene as the adventure scene does.
    static void Lay(InventoryItem& item, const std::string& scene, float x, float y) {
        item.SetState(2);
        item.SetScene(scene.c_str());
        item.SetRect(x, y, x + 512, y + 384, 0);
        item.Hide();
    }

    int Click(int x, int y) {
        scene_.PointerAt(x, y);
        return Bar().OnLeftButton(Game::Instance()->GetMouse(), 1);
    }

    // Runs the bar until the item's flight ends; the frames it took.
    int Fly(const InventoryItem& item, int limit = 2000) {
        int frames = 0;
        while ((item.state == 3 || item.state == 7) && frames < limit) {
            scene_.Update();
            ++frames;
        }
        return frames;
    }

    // Lays and picks an item in the current scene, then lets it land.
    void PickAndLand(InventoryItem& item, const std::string& scene) {
        Lay(item, scene, 100, 100);
        Bar().ShowSceneItems(scene.c_str());
        ASSERT_EQ(Click(300, 300), 1);
        ASSERT_EQ(item.state, 3);
        Fly(item);
    }

    void OpenItems() {
        scene_.PointerAt(300, 740);
        for (int i = 0; i < 60 && Bar().GetBarState() != InventoryHUD::kOpen; ++i) scene_.Update();
        ASSERT_EQ(Bar().GetBarState(), InventoryHUD::kOpen);
    }

    InventoryScene scene_;
    std::string sheet_;
    std::vector<std::string> made_;
    std::map<std::string, FakeScene*> scenes_;
    std::function<void(FakeScene&)> onEnter_;
};

TEST_F(InventoryPlay, LoadsTheItemFilesInListingOrderWithTheirGroups) {
    const ScratchFolder& folder = scene_.Folder();
    const auto file = [&](const std::string& name, const std::string& key) {
        folder.Write("data/inventory/" + name, key + "_Name " + key + " ./data/gfx/Inventory/" + key + ".png\r\n");
    };
    file("charlie.ivn", "Charlie");
    file("Alpha.ivn", "Alpha");
    file("bravo.IVN", "NotTaken");     // the ending is lower case only
    file("Key2.ivn", "Key2");
    file("Stone.ivn", "Stone");
    file("xivn", "TooShort");          // four characters
    file(".dot.ivn", "Dotted");
    file("Nodotivn", "NoDot");         // the dot is not checked
    file("notes.txt", "Notes");
    folder.Write("data/inventory/broken.ivn", "");  // no key: skipped
    folder.Write("data/inventory/folder.ivn/inner.ivn", "Inner Inner x.png");

    InventoryHUD bar;
    std::vector<std::string> keys;
    for (int i = 0; i < bar.GetItemCount(); ++i) keys.push_back(bar.GetItem(i)->key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "Charlie", "Key2", "NoDot", "Stone"}));
    for (int i = 0; i < bar.GetItemCount(); ++i) EXPECT_EQ(bar.GetItem(i)->state, 1);

    const InventoryItem* key2 = bar.FindItem("Key2");
    ASSERT_NE(key2, nullptr);
    EXPECT_TRUE(key2->grouped);
    EXPECT_EQ(key2->groupName, "SecretRoomKeysGroup");
    EXPECT_EQ(key2->groupTotal, 4);
    EXPECT_EQ(key2->groupCount, 0);
    EXPECT_EQ(bar.FindItem("Stone")->groupName, "Lever");
    EXPECT_EQ(bar.FindItem("Stone")->groupTotal, 2);
    EXPECT_FALSE(bar.FindItem("Alpha")->grouped);
}

TEST_F(InventoryPlay, KeepsTheFirst199ItemFiles) {
    for (int i = 0; i < 201; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "I%03d", i);
        scene_.Folder().Write(std::string("data/inventory/") + key + ".ivn", std::string("N ") + key + " p.png");
    }
    InventoryHUD bar;
    ASSERT_EQ(bar.GetItemCount(), InventoryHUD::kMaxItems);
    EXPECT_EQ(bar.GetItem(0)->key, "I000");
    EXPECT_EQ(bar.GetItem(198)->key, "I198");
    EXPECT_EQ(bar.FindItem("I199"), nullptr);
}

TEST_F(InventoryPlay, HitTestIsStrictAndReadsTheSceneCell) {
    InventoryItem* item = Add("Coin");
    ASSERT_NE(item, nullptr);
    Lay(*item, "01_HouseV1", 100, 100);
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {
        {300, 300, true},    // on the block (texel 200, 200)
        {150, 150, false},   // clear texel inside the rectangle
        {201, 201, true},    // first block texel (101, 101): left and top truncate
        {199, 250, false},   // texel 99: clear
        {100, 250, false},   // the left edge itself is outside
        {612, 250, false},   // the right edge too
    };
    for (const Case& c : cases) EXPECT_EQ(InventoryHUD::IsHit(*item, c.x, c.y), c.hit) << c.x << "," << c.y;
    // A rectangle that misses the pointer is never hit, whatever the texture.
    item->SetRect(700, 100, 1212, 484, 0);
    EXPECT_FALSE(InventoryHUD::IsHit(*item, 300, 300));
}

TEST_F(InventoryPlay, PickedItemFliesToTheDisplayPointThenToItsSlot) {
    InventoryItem* coin = Add("Coin");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(Enter("01_House"), nullptr);
    Lay(*coin, "01_HouseV1", 100, 100);
    Bar().ShowSceneItems("01_HouseV1");
    ASSERT_TRUE(coin->shown);
    ASSERT_EQ(Click(300, 300), 1);
    EXPECT_EQ(coin->state, 3);
    EXPECT_TRUE(coin->flyToDisplayPoint);
    EXPECT_NE(coin->GetEmitterId(), -1);
    EXPECT_EQ(StoredState("Coin"), 4);

    scene_.PointerAt(500, 300);
    scene_.Update();
    EXPECT_TRUE(Bar().IsItemFlying());
    EXPECT_EQ(Bar().GetBarState(), InventoryHUD::kOpening);  // the bar peeks
    EXPECT_FALSE(Bar().IsOpenedByHover());
    while (coin->flyToDisplayPoint && coin->state == 3) scene_.Update();
    EXPECT_LT(std::fabs(coin->left - 256) + std::fabs(coin->top - 19.2f), 20.0f);
    EXPECT_EQ(coin->state, 3);
    Fly(*coin);
    EXPECT_EQ(coin->state, 4);
    EXPECT_EQ(coin->slot, 1);
    EXPECT_FALSE(Bar().IsItemFlying());
    EXPECT_EQ(coin->GetEmitterId(), -1);
    EXPECT_EQ(coin->top, 770.0f);
    EXPECT_EQ(coin->left, 235.0f);
}

TEST_F(InventoryPlay, CountedItemsNeverReachTheBar) {
    ASSERT_NE(Enter("01_House"), nullptr);
    struct Case {
        const char* key;
        const char* displayName;
        int fingerprints, jewels;
    } cases[] = {{"Print1", "Fingerprint", 1, 0}, {"Jewel1", "JewelryPiece", 0, 1}, {"SecPicture", "", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const int prints = Player().GetFingerprints(), jewels = Player().GetJewelryPieces();
        InventoryItem* item = Add(c.key, c.displayName);
        ASSERT_NE(item, nullptr);
        Lay(*item, "01_HouseV1", 100, 100);
        Bar().ShowSceneItems("01_HouseV1");
        ASSERT_EQ(Click(300, 300), 1);
        scene_.PointerAt(500, 300);
        EXPECT_LT(Fly(*item), 2000);
        EXPECT_EQ(item->state, 6);
        EXPECT_EQ(StoredState(c.key), 6);
        EXPECT_EQ(Bar().GetBarState(), InventoryHUD::kCollapsed);  // no peek
        EXPECT_LT(std::fabs(item->left - 256) + std::fabs(item->top - 19.2f), 20.0f);
        EXPECT_EQ(Player().GetFingerprints() - prints, c.fingerprints);
        EXPECT_EQ(Player().GetJewelryPieces() - jewels, c.jewels);
        EXPECT_FALSE(Bar().IsItemFlying());
    }
}

TEST_F(InventoryPlay, GroupMembersJoinOneEntryAndRestoreWithTheSameCount) {
    InventoryItem* key1 = Add("Key1");
    InventoryItem* key2 = Add("Key2");
    InventoryItem* coin = Add("Coin");
    ASSERT_TRUE(key1 && key2 && coin);
    ASSERT_NE(Enter("01_House"), nullptr);
    PickAndLand(*key1, "01_HouseV1");
    EXPECT_EQ(key1->state, 4);
    EXPECT_EQ(key1->groupCount, 1);
    PickAndLand(*key2, "01_HouseV1");
    EXPECT_EQ(key2->state, 6);
    EXPECT_EQ(key1->groupCount, 2);
    EXPECT_EQ(StoredState("Key1"), 4);
    EXPECT_EQ(StoredState("Key2"), 6);

    // The entry misses two keys: its click is used and nothing happens.
    OpenItems();
    ASSERT_EQ(key1->slot - Bar().GetFirstVisible(), 1);
    EXPECT_EQ(Click(200, 700), 1);
    EXPECT_FALSE(Bar().IsHoldingItem());
    EXPECT_EQ(key1->state, 4);

    Player().ApplyToGame();
    EXPECT_EQ(key1->state, 4);
    EXPECT_EQ(key1->groupCount, 2);
    EXPECT_EQ(key2->state, 6);
    EXPECT_EQ(coin->state, 1);

    // Complete, it is taken like any item.
    key1->groupCount = key1->groupTotal;
    OpenItems();
    EXPECT_EQ(Click(200, 700), 1);
    EXPECT_TRUE(Bar().IsHoldingItem());
    EXPECT_EQ(key1->state, 5);
}

// A complete group's counter belongs to its bar entry: taken onto the pointer
// or flying back, the group shows none over the scene; landed, it shows its
// count again at its new place.
TEST_F(InventoryPlay, AGroupsCounterGoesWhileItIsCarriedAndComesBackInTheBar) {
    FakeScene* house = Enter("01_House");
    ASSERT_NE(house, nullptr);
    InventoryItem* key1 = Add("Key1");
    ASSERT_NE(key1, nullptr);
    PickAndLand(*key1, "01_HouseV1");
    ASSERT_EQ(key1->state, 4);
    key1->groupCount = key1->groupTotal;
    key1->UpdateGroupCounter();
    FontLayer* font = InventoryItem::GetCounterFont();
    ASSERT_NE(font, nullptr);
    auto counters = [&] {
        int count = 0;
        for (const std::string& text : font->GetTexts()) count += text == "4/4";
        return count;
    };
    ASSERT_EQ(counters(), 1);

    OpenItems();
    ASSERT_EQ(Click(200, 700), 1);
    ASSERT_EQ(key1->state, 5);
    EXPECT_EQ(key1->counterTextId, -1);
    EXPECT_EQ(counters(), 0);
    house->useResult = 0;
    EXPECT_EQ(Click(400, 200), 1);
    ASSERT_EQ(key1->state, 7);
    scene_.Update();
    EXPECT_EQ(key1->counterTextId, -1);
    EXPECT_EQ(counters(), 0);

    Fly(*key1);
    ASSERT_EQ(key1->state, 4);
    ASSERT_NE(key1->counterTextId, -1);
    EXPECT_EQ(counters(), 1);
    EXPECT_EQ(font->GetText(key1->counterTextId), "4/4");
    scene_.Update();
    EXPECT_FLOAT_EQ(font->GetTextX(key1->counterTextId), key1->left + 78.0f);
    EXPECT_FLOAT_EQ(font->GetTextY(key1->counterTextId), key1->top + 75.0f);
}

// The chapter's start, the main menu and a profile's restore reset the items:
// no flight and no hold outlives them, so nothing waits for a landing.
TEST_F(InventoryPlay, ResettingTheItemsEndsEveryFlightAndHold) {
    ASSERT_NE(Enter("01_House"), nullptr);
    InventoryItem* lamp = Add("Lamp");
    InventoryItem* rope = Add("Rope");
    ASSERT_TRUE(lamp && rope);
    lamp->Show();
    lamp->SetState(4);
    OpenItems();
    ASSERT_EQ(Click(200, 700), 1);
    ASSERT_TRUE(Bar().IsHoldingItem());
    Lay(*rope, "01_HouseV1", 100, 100);
    rope->Show();
    ASSERT_TRUE(Bar().PickItem(rope));
    scene_.Update();
    ASSERT_TRUE(Bar().IsItemFlying());
    Bar().ResetItems();
    EXPECT_FALSE(Bar().IsItemFlying());
    EXPECT_FALSE(Bar().IsHoldingItem());
    EXPECT_EQ(Bar().heldItem, nullptr);
    EXPECT_EQ(lamp->state, 1);
    EXPECT_EQ(rope->state, 1);
}

TEST_F(InventoryPlay, TakingAndDroppingHeldItems) {
    FakeScene* house = Enter("01_House");
    ASSERT_NE(house, nullptr);
    InventoryItem* lamp = Add("Lamp");
    InventoryItem* powder = Add("FingerPrintPowder");
    InventoryItem* rope = Add("Rope");
    ASSERT_TRUE(lamp && powder && rope);
    for (InventoryItem* item : {lamp, powder, rope}) {
        item->Show();
        item->SetState(4);
    }
    struct Case {
        InventoryItem* item;
        int x;  // its slot's zone
        int fits;
        int state;
    } cases[] = {{lamp, 200, 1, 6}, {powder, 200, 1, 7}, {rope, 300, 0, 7}};  // a used item leaves its slot
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->key);
        OpenItems();
        ASSERT_EQ(Click(c.x, 700), 1);
        ASSERT_TRUE(Bar().IsHoldingItem());
        EXPECT_EQ(Bar().heldItem, c.item);
        EXPECT_EQ(c.item->state, 5);
        scene_.PointerAt(400, 200);
        scene_.Update();
        EXPECT_EQ(c.item->left, 144.0f);  // centred on the pointer
        EXPECT_EQ(c.item->top, 8.0f);
        house->useResult = c.fits;
        house->uses.clear();
        EXPECT_EQ(Click(400, 200), 1);
        EXPECT_EQ(house->uses, std::vector<std::string>{c.item->key + "@400,200"});
        EXPECT_FALSE(Bar().IsHoldingItem());
        EXPECT_EQ(Bar().heldItem, nullptr);
        EXPECT_STREQ(Game::Instance()->GetCursor(), "NORMAL");
        EXPECT_EQ(c.item->state, c.state);
        if (c.state == 6) {
            EXPECT_EQ(c.item->scene, "01_HouseV1");
            EXPECT_EQ(StoredState(c.item->key), 6);
            continue;
        }
        EXPECT_FALSE(c.item->flyToDisplayPoint);
        EXPECT_EQ(StoredState(c.item->key), 0);
        // Flying back it fades as it nears the bar.
        float least = 1.0f;
        for (int i = 0; i < 2000 && c.item->state == 7; ++i) {
            scene_.Update();
            if (c.item->state == 7) least = std::min(least, c.item->alpha);
        }
        EXPECT_LT(least, 0.5f);
        EXPECT_EQ(c.item->state, 4);
    }

    // Outside an adventure scene nothing fits: the scene is not even asked.
    FakeScene* hall = Enter("04_Hall", 1);
    ASSERT_NE(hall, nullptr);
    OpenItems();
    ASSERT_EQ(Click(200, 700), 1);
    hall->useResult = 1;
    EXPECT_EQ(Click(400, 200), 1);
    EXPECT_TRUE(hall->uses.empty());
    EXPECT_EQ(Bar().GetItem(1)->state, 7);
}

TEST_F(InventoryPlay, BarClicksPageAndUseTheBarAreaOnlyWhileOpen) {
    scene_.AddBarItems(8);
    EXPECT_EQ(Click(500, 700), 0);  // collapsed: passed on
    EXPECT_FALSE(Bar().IsHoldingItem());
    OpenItems();
    // The arrows page and take nothing; the click lies in the bar area and
    // is used while the bar is open.
    EXPECT_EQ(Click(850, 700), 1);
    EXPECT_EQ(Bar().GetFirstVisible(), 1);
    EXPECT_EQ(Click(850, 700), 1);
    EXPECT_EQ(Bar().GetFirstVisible(), 2);
    EXPECT_EQ(Click(850, 700), 1);  // clamped
    EXPECT_EQ(Bar().GetFirstVisible(), 2);
    EXPECT_EQ(Click(100, 700), 1);
    EXPECT_EQ(Bar().GetFirstVisible(), 1);
    EXPECT_FALSE(Bar().IsHoldingItem());
    EXPECT_EQ(Bar().GetBarState(), InventoryHUD::kOpen);
    // Above the bar: not used, and the bar starts closing.
    EXPECT_EQ(Click(500, 400), 0);
    EXPECT_EQ(Bar().GetBarState(), InventoryHUD::kClosing);
    // Hidden, the bar takes nothing.
    OpenItems();
    Bar().SetVisible(false);
    EXPECT_EQ(Click(850, 700), 0);
    EXPECT_EQ(Bar().GetFirstVisible(), 1);
}

TEST_F(InventoryPlay, TravelItemsGoToTheirSceneUnlessItIsTheCurrentOne) {
    InventoryItem* map = Add("Map", "", "02_Street");
    ASSERT_NE(map, nullptr);
    map->Show();
    map->SetState(4);
    for (const char* name : {"02_Street", "01_House"}) Enter(name);  // the street's level file first
    ASSERT_EQ(scene_.Levels().GetCurrentLevel()->GetName(), "01_HouseV1");
    made_.clear();
    OpenItems();
    EXPECT_EQ(Click(200, 700), 1);  // travels; the open bar's area uses the click
    EXPECT_EQ(made_, std::vector<std::string>{"02_Street"});
    EXPECT_EQ(scene_.Levels().GetCurrentLevel()->GetEntry(), "01_HouseV1");
    EXPECT_EQ(map->state, 4);
    EXPECT_FALSE(Bar().IsHoldingItem());

    // In "02_StreetV1" it is the base scene: nothing happens.
    ASSERT_EQ(scene_.Levels().GetCurrentLevel()->GetName(), "02_StreetV1");
    made_.clear();
    OpenItems();
    EXPECT_EQ(Click(200, 700), 1);
    EXPECT_TRUE(made_.empty());
    EXPECT_EQ(map->state, 4);

    // A target that would leave the game folder takes the player nowhere:
    // the scene stays current.
    for (const char* target : {"../02_Street", "/tmp/02_Street"}) {
        map->targetScene = target;
        EXPECT_EQ(Click(200, 700), 1);
        EXPECT_TRUE(made_.empty());
        ASSERT_NE(scene_.Levels().GetCurrentLevel(), nullptr);
        EXPECT_EQ(scene_.Levels().GetCurrentLevel()->GetName(), "02_StreetV1");
    }
}

// While the scene waits to complete (its chapter ending, a completion delay)
// the bar takes the player nowhere: a travel item stays put, a held item is
// not offered to the scene and flies back, and a close-up stays shut for the
// whole flight. Any of them would take the scene away before it is seen done.
TEST_F(InventoryPlay, APendingCompletionRefusesTravelItemUseAndCloseUps) {
    InventoryItem* map = Add("Map", "", "02_Street");
    InventoryItem* lamp = Add("Lamp");
    InventoryItem* card = Add("Card");
    ASSERT_TRUE(map && lamp && card);
    for (InventoryItem* item : {map, lamp}) {
        item->Show();
        item->SetState(4);
    }
    for (const char* name : {"02_Street", "C4Card", "01_House"}) Enter(name);
    FakeScene* house = scenes_["01_House"];
    LevelManager& levels = scene_.Levels();
    ASSERT_EQ(levels.GetCurrentLevel(), house);
    house->pending = true;
    house->useResult = 1;
    made_.clear();

    OpenItems();
    EXPECT_EQ(Click(200, 700), 1);  // the map: the open bar's click, no travel
    EXPECT_EQ(levels.GetCurrentLevel(), house);
    ASSERT_EQ(Click(300, 700), 1);  // the lamp onto the pointer
    ASSERT_TRUE(Bar().IsHoldingItem());
    EXPECT_EQ(Click(400, 200), 1);
    EXPECT_TRUE(house->uses.empty());
    EXPECT_EQ(lamp->state, 7);
    EXPECT_EQ(StoredState("Lamp"), 0);
    EXPECT_EQ(map->state, 4);

    Lay(*card, "01_HouseV1", 100, 100);
    Bar().ShowSceneItems("01_HouseV1");
    ASSERT_EQ(Click(300, 300), 1);
    ASSERT_EQ(card->state, 3);
    scene_.PointerAt(500, 300);
    for (int i = 0; i < 3000 && (card->state == 3 || lamp->state == 7); ++i) levels.Update(1.0f);
    EXPECT_EQ(card->state, 4);
    EXPECT_EQ(lamp->state, 4);
    EXPECT_TRUE(made_.empty());
    EXPECT_FALSE(levels.IsTransitionRunning());
    EXPECT_EQ(levels.GetCurrentLevel(), house);
}

TEST_F(InventoryPlay, CloseUpOpensOncePerFlight) {
    InventoryItem* card = Add("Card");
    ASSERT_NE(card, nullptr);
    Enter("C4Card");  // its level file
    ASSERT_NE(Enter("01_House"), nullptr);
    made_.clear();
    Lay(*card, "01_HouseV1", 100, 100);
    Bar().ShowSceneItems("01_HouseV1");
    ASSERT_EQ(Click(300, 300), 1);
    scene_.PointerAt(500, 300);
    LevelManager& levels = scene_.Levels();
    int frames = 0;
    bool back = false;
    while (card->state == 3 && frames++ < 3000) {
        levels.Update(1.0f);  // runs the fade and the bar
        if (!back && levels.GetCurrentLevel() && levels.GetCurrentLevel()->GetName() == "C4CardV1" &&
            !levels.IsTransitionRunning()) {
            // Leaving the close-up during the flight does not open it again.
            levels.GoToLevel("01_House", nullptr, LevelManager::kAtOnceMode);
            back = true;
        }
    }
    EXPECT_TRUE(back);
    EXPECT_EQ(card->state, 4);
    EXPECT_EQ(made_, (std::vector<std::string>{"C4Card", "01_House"}));

    // In the close-up scene itself ("C4CardV1" is "C4Card" with its stage)
    // the chart's close-up stays shut.
    InventoryItem* chart = Add("BoilerChart");
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(Enter("C4Card"), nullptr);
    made_.clear();
    Lay(*chart, "C4CardV1", 100, 100);
    Bar().ShowSceneItems("C4CardV1");
    ASSERT_EQ(Click(300, 300), 1);
    scene_.PointerAt(500, 300);
    for (int i = 0; i < 3000 && chart->state == 3; ++i) levels.Update(1.0f);
    EXPECT_EQ(chart->state, 4);
    EXPECT_TRUE(made_.empty());
}

TEST_F(InventoryPlay, SparklesFollowThePointerOnlyOverAPickableItem) {
    FakeScene* house = Enter("01_House");
    ASSERT_NE(house, nullptr);
    std::vector<InventoryItem*> laid;
    for (int i = 0; i < 11; ++i) {
        InventoryItem* item = Add("Item" + std::to_string(i));
        ASSERT_NE(item, nullptr);
        Lay(*item, "01_HouseV1", static_cast<float>(-300 + 60 * i), 400);
        laid.push_back(item);
    }
    InventoryItem* elsewhere = Add("Coin");
    Lay(*elsewhere, "02_StreetV1", 0, 0);
    Bar().ShowSceneItems("01_HouseV1");
    ASSERT_EQ(Bar().GetSparkleCount(), InventoryHUD::kSparkleCapacity);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Bar().GetSparkleKey(i), laid[static_cast<size_t>(i)]->key);
        EXPECT_FALSE(Bar().GetSparkle(i)->IsActive());
        EXPECT_EQ(Bar().GetSparkle(i)->GetAlpha(), 0.0f);
    }
    EXPECT_FALSE(elsewhere->shown);
    EXPECT_TRUE(laid[10]->shown);

    // Item0's block spans x -200 to 100 at y 500 to 700 (the blocks of
    // Item1 to Item4 hold the point too, each lighting its own sparkle).
    scene_.PointerAt(50, 600);
    scene_.Update();
    EXPECT_TRUE(Bar().IsPointerOverSceneItem());
    EXPECT_STREQ(Game::Instance()->GetCursor(), "HIDDEN");
    SpriteAnim* sparkle = Bar().GetSparkle(0);
    EXPECT_TRUE(sparkle->IsActive());
    EXPECT_EQ(sparkle->GetAlpha(), 1.0f);
    int x = 0, y = 0;
    sparkle->GetPosition(&x, &y);
    EXPECT_EQ(x, -14);
    EXPECT_EQ(y, 536);

    // Outside every rectangle: gone.
    scene_.PointerAt(1000, 420);
    scene_.Update();
    EXPECT_FALSE(Bar().IsPointerOverSceneItem());
    EXPECT_FALSE(sparkle->IsActive());
    EXPECT_EQ(sparkle->GetAlpha(), 0.0f);

    // Not while the scene's movie runs, nor in another kind of scene.
    house->movie = true;
    scene_.PointerAt(50, 600);
    scene_.Update();
    EXPECT_FALSE(Bar().IsPointerOverSceneItem());
    house->movie = false;
    house->SetKind(1);
    scene_.Update();
    EXPECT_FALSE(Bar().IsPointerOverSceneItem());
    house->SetKind(4);

    // The eleventh has no sparkle but is picked all the same.
    scene_.PointerAt(650, 600);  // only Item10's block (x 400 to 700) covers it
    scene_.Update();
    EXPECT_FALSE(Bar().IsPointerOverSceneItem());
    EXPECT_EQ(Click(650, 600), 1);
    EXPECT_EQ(laid[10]->state, 3);

    Bar().ClearPickSparkles();
    EXPECT_EQ(Bar().GetSparkleCount(), 0);
}

TEST_F(InventoryPlay, HiddenObjectRewardCompletesTheScene) {
    FakeScene* hall = Enter("04_Hall", 1);
    ASSERT_NE(hall, nullptr);
    InventoryItem* coin = Add("Coin");
    Lay(*coin, "04_HallV1", 100, 100);
    Bar().ShowSceneItems("04_HallV1");
    EXPECT_EQ(Click(300, 300), 1);
    EXPECT_EQ(hall->rewards, 1);
    EXPECT_EQ(coin->state, 2);
    EXPECT_EQ(StoredState("Coin"), 0);
}

TEST_F(InventoryPlay, LevelManagerRoutesClicksToTheBarFirstAndShowsTheNewSceneItems) {
    InventoryItem* coin = Add("Coin");
    InventoryItem* lamp = Add("Lamp");
    ASSERT_TRUE(coin && lamp);
    onEnter_ = [&](FakeScene&) {
        Lay(*coin, "01_HouseV1", 100, 100);
        Lay(*lamp, "02_StreetV1", 100, 100);
    };
    Enter("02_Street");
    FakeScene* house = Enter("01_House");
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(coin->shown);
    EXPECT_FALSE(lamp->shown);
    EXPECT_EQ(Bar().GetSparkleCount(), 1);

    Mouse* mouse = Game::Instance()->GetMouse();
    scene_.PointerAt(50, 50);
    scene_.Levels().OnLeftButton(mouse, 1);
    EXPECT_EQ(house->clicks, 1);  // nothing for the bar: the scene gets it
    scene_.PointerAt(300, 300);
    scene_.Levels().OnLeftButton(mouse, 1);
    EXPECT_EQ(coin->state, 3);
    EXPECT_EQ(house->clicks, 1);  // used by the bar
}

}  // namespace
