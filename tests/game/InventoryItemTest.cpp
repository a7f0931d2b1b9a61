/*
 * Checks one inventory item from its file to its quad. The first group loads item files, good and
 * bad, without a game and looks at the fields that come out. The second runs in an InventoryScene
 * and follows an item through its states, comparing its fields with what reached the item's layer,
 * the counter font, the emitters and the tutorial. SetState ties these together: it decides
 * whether a layer exists, which texture cell is due and whether counter and trail live on, while
 * the quad itself is rewritten by SetRect, Show or Hide.
 */
#include "game/ui/InventoryItem.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "engine/EmitterManager.h"
#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/InventoryHUD.h"
#include "tests/support/InventoryScene.h"
#include "tests/support/ScratchFolder.h"

namespace {

// A file is a run of tokens split by whitespace: display name, key, picture and target scene. Two
// are enough, the last two may be missing, and underscores in the display name turn into spaces
// one for one. The first four may have up to 255 bytes; a longer one refuses the whole file, while
// anything after the fourth is not looked at, however long.
TEST(InventoryItemFile, TokenRules) {
    struct Case {
        const char* name;
        std::string text;
        bool loaded;
        const char* displayName;
        const char* key;
        const char* image;
        const char* target;
    };
    const std::string long255(255, 'k'), long256(256, 'k');
    // The rows hold plain pointers, also into long255, so that string has to be declared before
    // the table and outlive it.
    const Case cases[] = {
        {"three tokens", "Brass_Key Key1 ./data/gfx/Inventory/Key1.png\r\n", true, "Brass Key", "Key1",
         "./data/gfx/Inventory/Key1.png", ""},
        {"with target", "Card Card c.png C4Card", true, "Card", "Card", "c.png", "C4Card"},
        {"after the fourth ignored", "A B c.png T more " + long256, true, "A", "B", "c.png", "T"},
        {"any whitespace", "\t_Lead__Two_\n\nK\r\n  img.png  ", true, " Lead  Two ", "K", "img.png", ""},
        {"key without image", "Name Key", true, "Name", "Key", "", ""},
        {"token of 255", "N " + long255 + " x.png", true, "N", long255.c_str(), "x.png", ""},
        {"token of 256 refused", "N " + long256 + " x.png", false, "", "", "", ""},
        {"long target refused", "N K x.png " + long256, false, "", "", "", ""},
        {"no key refused", "Scissors\r\n", false, "", "", "", ""},
        {"empty refused", "", false, "", "", "", ""},
        {"bytes kept", "Caf\xe9_\x92s K x.png", true, "Caf\xe9 \x92s", "K", "x.png", ""},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder.Write("item.ivn", c.text));
        InventoryItem item;
        EXPECT_EQ(item.LoadFile((folder / "item.ivn").c_str()), c.loaded);
        // State 1 means defined. A refused file leaves the item in state 0 with its names empty,
        // so nothing of a half-read file remains.
        EXPECT_EQ(item.state, c.loaded ? 1 : 0);
        EXPECT_EQ(item.displayName, c.displayName);
        EXPECT_EQ(item.key, c.key);
        EXPECT_EQ(item.imageFile, c.image);
        EXPECT_EQ(item.targetScene, c.target);
        EXPECT_EQ(item.HasTargetScene(), *c.target != '\0');
        EXPECT_TRUE(item.scene.empty());
    }

    InventoryItem missing;
    EXPECT_FALSE(missing.LoadFile((folder / "none.ivn").c_str()));
    EXPECT_FALSE(missing.LoadFile(nullptr));
    EXPECT_EQ(missing.state, 0);

    // Loaded once: a second file changes nothing.
    ASSERT_TRUE(folder.Write("a.ivn", "First KeyA a.png"));
    ASSERT_TRUE(folder.Write("b.ivn", "Second KeyB b.png Target"));
    InventoryItem item;
    ASSERT_TRUE(item.LoadFile((folder / "a.ivn").c_str()));
    // The item is no longer in state 0, so the second load is refused before it can replace the
    // key or add a target.
    EXPECT_FALSE(item.LoadFile((folder / "b.ivn").c_str()));
    EXPECT_EQ(item.key, "KeyA");
    EXPECT_FALSE(item.HasTargetScene());
}

// LoadFile on another thread: 1 loaded, 0 refused, -1 thrown. A call still
// blocked after two seconds fails the test and is let go by a writer that
// comes and goes, which gives a FIFO's reader its end of file.
int LoadWithin(InventoryItem& item, const std::string& path) {
    // The lambda holds references to item and path. They stay valid because get() below waits for
    // the thread before the function returns.
    auto loaded = std::async(std::launch::async, [&] {
        try {
            return item.LoadFile(path.c_str()) ? 1 : 0;
        } catch (...) {
            return -1;
        }
    });
    if (loaded.wait_for(std::chrono::seconds(2)) == std::future_status::timeout) {
        ADD_FAILURE() << "blocked on " << path;
        // Without O_NONBLOCK this open could itself wait for a reader. Opening the write end
        // releases a reader waiting in open, and closing it ends the reader's input, so get() can
        // return.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    return loaded.get();
}

// A path that opens but is no readable item file is refused with false:
// nothing thrown, nothing blocked, the item left in state 0.
TEST(InventoryItemFile, FoldersFifosAndReadErrorsAreRefused) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("folder.ivn/inside.txt", "Name Key k.png"));
    // Opening a FIFO for reading normally waits until a writer comes, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe.ivn").c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
    };
    // The last row opens like a file, but its first read fails because nothing is mapped at
    // address 0. It covers a read error that comes after a successful open.
    const Case cases[] = {
        {"a folder", folder / "folder.ivn"},
        {"a FIFO without a writer", folder / "pipe.ivn"},
        {"a regular file whose first read fails", "/proc/self/mem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InventoryItem item;
        // 0 is a plain refusal. A thrown exception would give -1, so the two failures can be told
        // apart.
        EXPECT_EQ(LoadWithin(item, c.path), 0);
        EXPECT_EQ(item.state, 0);
        EXPECT_TRUE(item.key.empty());
    }
}

TEST(InventoryItemFile, AFileWithoutReadPermissionIsRefused) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root, which reads a file whatever its permissions";
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("locked.ivn", "Name Key k.png"));
    ASSERT_EQ(::chmod((folder / "locked.ivn").c_str(), 0), 0);
    InventoryItem item;
    EXPECT_EQ(LoadWithin(item, folder / "locked.ivn"), 0);
    EXPECT_EQ(item.state, 0);
}

// The parked rectangle lies outside the screen, with right and bottom less than left and top. -1
// stands for no slot, no emitter and no counter text, while quadId uses 0 for none.
TEST(InventoryItemFile, StartsClearedAndParked) {
    InventoryItem item;
    EXPECT_EQ(item.state, 0);
    EXPECT_FALSE(item.shown);
    EXPECT_EQ(item.quadId, 0);
    EXPECT_EQ(item.left, -1000.0f);
    EXPECT_EQ(item.top, -1000.0f);
    EXPECT_EQ(item.right, -1010.0f);
    EXPECT_EQ(item.bottom, -1010.0f);
    EXPECT_EQ(item.u1, 1.0f);
    EXPECT_EQ(item.v1, 1.0f);
    EXPECT_EQ(item.slot, -1);
    EXPECT_EQ(item.emitterId, -1);
    EXPECT_EQ(item.counterTextId, -1);
    EXPECT_FALSE(item.CreateLayer());  // nothing to show in state 0
}

struct Cell {
    float u0, v0, u1, v1;
};

class InventoryItemInGame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scene_.Ready()); }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; callers that
    // need the item check it again or rely on it being there.
    InventoryItem* Item(const std::string& key = "Coin") {
        InventoryItem* item = scene_.AddItem(key);
        EXPECT_NE(item, nullptr);
        return item;
    }
    static LayerManager& Layers() { return *Game::Instance()->GetLayerManager(); }
    // Item layers are found by the item's key, so two items with one key could not be told apart
    // here, and a reset item, whose key is empty, no longer leads to its old layer.
    static Layer* LayerOf(const InventoryItem& item) { return Layers().FindLayer("INVENTORY_ITEM", item.key); }
    // The stored texture rectangle of the item's quad (its first vertex's
    // and its opposite corner's).
    static Cell QuadCell(const InventoryItem& item) {
        // Without a layer or quad the cell comes back as -1 throughout, which is no cell of the
        // tables.
        const Layer* layer = LayerOf(item);
        const LayerVertex* v = layer ? layer->FindQuadVertices(item.quadId) : nullptr;
        if (!v) return {-1, -1, -1, -1};
        return {v[0].u, v[0].v, v[4].u, v[4].v};
    }
    static int QuadAlpha(const InventoryItem& item) {
        const Layer* layer = LayerOf(item);
        const LayerVertex* v = layer ? layer->FindQuadVertices(item.quadId) : nullptr;
        return v ? static_cast<int>(v[0].colour >> 24) : -1;
    }

    InventoryScene scene_;
};

// Requested by current state: result, layer, quad, cell, alpha and depth.
TEST_F(InventoryItemInGame, SetStateTable) {
    // What becomes of the quad: gone, kept under its id, or made anew because the layer had been
    // dropped.
    enum Quad { kNone, kSame, kNew };
    struct Case {
        int from;
        int requested;
        bool result;
        int state;
        bool layer;
        Quad quad;
        Cell cell;
    };
    // The picture is split into quarters: left top for the scene (states 2 and 3), right top for
    // the bar (4), left bottom for a held item (5 and 7).
    const Cell scene{0, 0, 0.5f, 0.5f}, bar{0.5f, 0, 1, 0.5f}, held{0, 0.5f, 0.5f, 1};
    const Case cases[] = {
        {1, 0, true, 0, false, kNone, {}},      {4, 1, true, 1, false, kNone, {}},
        {1, 2, true, 2, true, kNew, scene},     {2, 3, true, 3, true, kSame, scene},
        {4, 3, false, 4, true, kSame, bar},     {1, 3, false, 1, false, kNone, {}},
        {2, 4, true, 4, true, kSame, bar},      {4, 4, true, 4, true, kSame, bar},
        {4, 5, true, 5, true, kSame, held},     {5, 6, true, 6, false, kNone, {}},
        {5, 7, true, 7, true, kSame, held},     {6, 2, true, 2, true, kNew, scene},
        {7, 4, true, 4, true, kSame, bar},      {1, 8, false, 1, false, kNone, {}},
        {2, -1, false, 2, true, kSame, scene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " to " + std::to_string(c.requested));
        // The row's index goes into the key, so each row works with an item and a layer of its
        // own.
        InventoryItem* item = Item("Coin" + std::to_string(&c - cases));
        ASSERT_NE(item, nullptr);
        // State 3 can only be entered from 2 in this table. For 6 the detour gives the item a
        // layer first, so the row from 6 to 2 shows that a dropped layer is made again.
        if (c.from == 6 || c.from == 3) item->SetState(2);
        ASSERT_TRUE(item->SetState(c.from));
        item->Show();
        // Dims the quad first, so the 255 expected at the end shows that the alpha was brought
        // back. This holds for refused requests too, such as 4 to 3.
        item->SetAlpha(0.25f);
        const int quadBefore = item->quadId;
        EXPECT_EQ(item->SetState(c.requested), c.result);
        EXPECT_EQ(item->state, c.state);
        item->SetRect(10, 20, 522, 404, 0);  // the cell shows with the next rectangle
        Layer* layer = LayerOf(*item);
        EXPECT_EQ(layer != nullptr, c.layer);
        // The id is checked for 0 only after a request for 0 or 1, the two that take the item out
        // of play.
        if (c.quad == kNone && c.requested <= 1) { EXPECT_EQ(item->quadId, 0); }
        if (c.quad == kSame) { EXPECT_EQ(item->quadId, quadBefore); }
        if (c.quad == kNew) { EXPECT_NE(item->quadId, quadBefore); }
        if (!layer) continue;
        const Cell q = QuadCell(*item);
        EXPECT_FLOAT_EQ(q.u0, c.cell.u0);
        EXPECT_FLOAT_EQ(q.v0, c.cell.v0);
        EXPECT_FLOAT_EQ(q.u1, c.cell.u1);
        EXPECT_FLOAT_EQ(q.v1, c.cell.v1);
        EXPECT_EQ(layer->GetDepth(), 2010);
        EXPECT_EQ(QuadAlpha(*item), 255);
    }
}

// Going back to state 0 empties key, display name, picture and scene and drops the layer, but the
// target scene survives. Code that reuses an item after a reset has to reckon with the old target.
TEST_F(InventoryItemInGame, ResetKeepsTheTargetAndClearsTheNames) {
    ASSERT_TRUE(scene_.Folder().Write("data/inventory/t.ivn", "Card Card ./data/gfx/Inventory/Coin.png C4Card"));
    scene_.WriteItemFile("Coin", "Coin");
    InventoryItem item;
    // The path is given with backslashes and still has to find data/inventory/t.ivn.
    ASSERT_TRUE(item.LoadFile(".\\data\\inventory\\t.ivn"));
    item.SetState(2);
    item.SetScene("01_House");
    ASSERT_NE(LayerOf(item), nullptr);
    EXPECT_TRUE(item.SetState(0));
    EXPECT_TRUE(item.key.empty());
    EXPECT_TRUE(item.displayName.empty());
    EXPECT_TRUE(item.imageFile.empty());
    EXPECT_TRUE(item.scene.empty());
    EXPECT_EQ(item.targetScene, "C4Card");
    EXPECT_TRUE(item.HasTargetScene());
    EXPECT_EQ(Layers().FindLayer("INVENTORY_ITEM", "Card"), nullptr);
}

TEST_F(InventoryItemInGame, TheCellChangesOnlyWithTheNextRectangleShowOrHide) {
    InventoryItem* item = Item();
    item->SetState(4);
    item->SetRect(100, 200, 612, 584, 0);  // not shown: the quad stays parked
    // The vertices are fetched once and read again after each call, so the expectations below see
    // what Show and Hide write into the same quad.
    const LayerVertex* v = LayerOf(*item)->FindQuadVertices(item->quadId);
    ASSERT_NE(v, nullptr);
    EXPECT_LT(v[0].x, -900.0f);
    item->Show();
    EXPECT_FLOAT_EQ(v[0].x, 100.5f);  // stored with the half pixel
    EXPECT_FLOAT_EQ(v[0].y, 200.5f);
    // This only stores the new cell; the quad still has the bar's v0 of 0 until Hide below
    // rewrites it with 0.5.
    item->SetTexRect(0.5f, 0.5f, 1, 1);
    EXPECT_FLOAT_EQ(QuadCell(*item).v0, 0.0f);
    item->Hide();
    EXPECT_LT(v[0].x, -900.0f);
    EXPECT_FLOAT_EQ(QuadCell(*item).v0, 0.5f);
    EXPECT_FLOAT_EQ(item->left, 100.0f);  // the stored rectangle stays
}

// A counter is made for a grouped item in state 4 and goes when the item leaves the bar. Hiding
// merely moves the text away: it keeps its id and returns to its place with Show.
TEST_F(InventoryItemInGame, TheCounterLivesOnlyInTheBar) {
    InventoryItem* item = Item("Key1");
    FontLayer* font = InventoryItem::GetCounterFont();
    ASSERT_NE(font, nullptr);
    item->grouped = true;
    item->groupCount = 2;
    item->groupTotal = 4;
    item->UpdateGroupCounter();
    EXPECT_EQ(item->counterTextId, -1);  // defined, not in the bar
    item->SetState(4);
    item->SetRect(300, 600, 812, 984, 0);
    item->UpdateGroupCounter();
    ASSERT_NE(item->counterTextId, -1);
    const int texts = font->GetTextCount();
    // The text stands 78 right of and 75 below the item's corner: 300 + 78 = 378 and 600 + 75 =
    // 675.
    EXPECT_FLOAT_EQ(font->GetTextX(item->counterTextId), 378.0f);
    EXPECT_FLOAT_EQ(font->GetTextY(item->counterTextId), 675.0f);
    item->Hide();
    EXPECT_FLOAT_EQ(font->GetTextX(item->counterTextId), -1000.0f);
    item->Show();
    EXPECT_FLOAT_EQ(font->GetTextY(item->counterTextId), 675.0f);
    item->UpdateGroupCounter();  // replaced, not added
    EXPECT_EQ(font->GetTextCount(), texts);
    item->SetState(6);
    EXPECT_EQ(item->counterTextId, -1);
    EXPECT_EQ(font->GetTextCount(), texts - 1);
}

// A reset during a flight leaves no emitter and no counter, so the item gets
// its trail again when it is picked anew.
TEST_F(InventoryItemInGame, AResetDuringAFlightStopsTheTrailAndTheCounter) {
    EmitterManager& emitters = *Game::Instance()->GetEmitterManager();
    FontLayer* font = InventoryItem::GetCounterFont();
    // Both ways back are tried: 0 clears the item completely and 1 leaves it defined.
    for (int reset : {0, 1}) {
        SCOPED_TRACE(reset);
        InventoryItem* item = Item("Flying" + std::to_string(reset));
        item->SetState(2);
        item->SetRect(100, 100, 612, 484, 0);
        item->SetState(3);
        item->StartParticles(3, "./data/gfx/Particles/Star_Yellow.png");
        const int id = item->GetEmitterId();
        ASSERT_NE(id, -1);
        item->StartParticles(3, "./data/gfx/Particles/Star_Yellow.png");  // one is enough
        EXPECT_EQ(item->GetEmitterId(), id);
        ASSERT_NE(emitters.Find(id), nullptr);
        item->grouped = true;
        item->groupTotal = 2;
        item->SetState(4);
        item->UpdateGroupCounter();
        // Counted with this item's counter in place, so one text less after the reset means that
        // exactly this one is gone.
        const int texts = font->GetTextCount();
        ASSERT_TRUE(item->SetState(reset));
        EXPECT_EQ(item->GetEmitterId(), -1);
        EXPECT_EQ(item->counterTextId, -1);
        EXPECT_EQ(font->GetTextCount(), texts - 1);
        // The item forgets its emitter at once, but the emitter lives on until its last particles
        // are gone. The limit of 200 updates ends the wait if they do not die.
        for (int i = 0; i < 200 && emitters.Find(id); ++i) emitters.UpdateAll(1.0f);
        EXPECT_EQ(emitters.Find(id), nullptr);  // its particles died out
    }
}

TEST_F(InventoryItemInGame, APictureOutsideTheGameFolderMakesNoLayer) {
    const std::string outside = scene_.Folder() / "data/gfx/Inventory/Coin.png";
    scene_.WriteItemFile("Coin", "Coin");
    // Four pictures that must not give a layer: a path through the scratch folder itself, one that
    // climbs out with "..", one that uses ".." although it comes back to data, and one that does
    // not exist.
    for (const std::string& image : {outside, std::string("../outside.png"), std::string("./data/../data/x.png"),
                                     std::string("./data/gfx/Inventory/Missing.png")}) {
        SCOPED_TRACE(image);
        ASSERT_TRUE(scene_.Folder().Write("data/inventory/bad.ivn", "Bad Bad " + image));
        InventoryItem item;
        ASSERT_TRUE(item.LoadFile(".\\data\\inventory\\bad.ivn"));
        EXPECT_FALSE(item.CreateLayer());
        // An item without a layer still moves through its states, so the calls that follow have to
        // cope with having no quad to write.
        EXPECT_TRUE(item.SetState(4));  // the state is taken, the quad operations do nothing
        item.Show();
        item.SetAlpha(0.5f);
        EXPECT_EQ(item.GetLayer(), nullptr);
        EXPECT_EQ(Layers().FindLayer("INVENTORY_ITEM", "Bad"), nullptr);
    }
}

// Walks the tutorial through the items' states. A step is 0 before it is shown, 1 while it is
// shown and 2 when done, and a finished step does not go back: the ring held later leaves step 4
// at 2.
TEST_F(InventoryItemInGame, TutorialSteps) {
    LevelManager& levels = scene_.Levels();
    levels.SetTutorialMode(true);
    // The key matters: popup 2 belongs to the scissors, and the coin entering the bar first leaves
    // step 2 at 0.
    InventoryItem* scissors = Item("Scissors");
    InventoryItem* coin = Item("Coin");

    // Coming into the bar: step 1 done; the scissors show popup 2 once.
    coin->SetState(4);
    EXPECT_EQ(levels.GetTutorialStep(1), 2);
    EXPECT_EQ(levels.GetTutorialStep(2), 0);
    EXPECT_TRUE(scene_.TutorialQuads().empty());
    scissors->SetState(4);
    EXPECT_EQ(levels.GetTutorialStep(2), 1);
    const std::vector<int> popup = scene_.TutorialQuads();
    EXPECT_EQ(popup.size(), 1u);
    // State 4 may be requested again while the item is already in it, so the popup must depend on
    // step 2 and not on the call, or the quads would pile up.
    for (int frame = 0; frame < 3; ++frame) scissors->SetState(4);  // the hovered item's re-request
    EXPECT_EQ(scene_.TutorialQuads(), popup);

    // Held: popup 4 and step 4 shown, until used.
    coin->SetState(5);
    EXPECT_EQ(levels.GetTutorialStep(4), 1);
    EXPECT_NE(scene_.TutorialQuads(), popup);
    coin->SetState(6);
    EXPECT_EQ(levels.GetTutorialStep(4), 2);
    InventoryItem* ring = Item("Ring");
    ring->SetState(5);
    EXPECT_EQ(levels.GetTutorialStep(4), 2);

    // Picked while step 5 is shown: the popups go and the step is done.
    levels.SetTutorialStep(5, 1);
    // The ring was held, and a flight starts from state 2, so it goes there before 3 is requested.
    ring->SetState(2);
    ASSERT_TRUE(ring->SetState(3));
    EXPECT_EQ(levels.GetTutorialStep(5), 2);
    EXPECT_TRUE(scene_.TutorialQuads().empty());

    // Once step 2 is done the scissors show nothing any more.
    levels.SetTutorialStep(2, 2);
    // Leaves the bar first, so that the next call is a real entry and not a repeated request.
    scissors->SetState(1);
    scissors->SetState(4);
    EXPECT_TRUE(scene_.TutorialQuads().empty());
}

}  // namespace
