/*
 * Drives the inventory bar through an InventoryScene and checks what it shows, which state it is
 * in and where it puts its items. A test moves the pointer, runs updates and then reads the bar's
 * getters and public fields, or the vertices written into its two layers, so the logic and the
 * finished quads are both covered. The InventoryBar fixture shows the bar before its tests run,
 * while the two rule tables build a scene for each row. Order matters: hovering takes effect with
 * the next update, and an update slides the bar before it tests the hover zones.
 */
#include "game/ui/InventoryHUD.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/UICanvas.h"
#include "tests/support/InventoryScene.h"

namespace {

struct Rect {
    float left, top, right, bottom;
};

Rect ItemRect(const InventoryItem& item) { return {item.left, item.top, item.right, item.bottom}; }

// The logical rectangle and texture rectangle a bar quad was written with.
struct QuadView {
    // The half pixel is already taken off, so the tables can state whole numbers such as 733.
    Rect rect;
    float u0, v0, u1, v1;
    // 0 to 255 from the top byte of the vertex colour, or -1 when there was no quad to read.
    int alpha;
};

// Vertex 0 gives the left top corner and vertex 4 the opposite one, which is enough for an upright
// rectangle. A missing layer or quad gives -1 in every field, so the expectations fail with
// readable values instead of reading through null.
QuadView ViewOf(const Layer* layer, int quad) {
    const LayerVertex* v = layer ? layer->FindQuadVertices(quad) : nullptr;
    if (!v) return {{-1, -1, -1, -1}, -1, -1, -1, -1, -1};
    // Stored with the half pixel.
    return {{v[0].x - 0.5f, v[0].y - 0.5f, v[4].x - 0.5f, v[4].y - 0.5f}, v[0].u, v[0].v, v[4].u, v[4].v,
            static_cast<int>(v[0].colour >> 24)};
}

class InventoryBar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene_.Ready());
        // The bar starts hidden, and a hidden bar does not react to the pointer: see the row
        // "hidden" of the zone table, which stays collapsed at a point that otherwise opens it.
        Bar().SetVisible(true);
    }
    InventoryHUD& Bar() { return scene_.Bar(); }
    // Opens the bar by the items tab and runs it until it is open.
    void OpenItems() {
        // The point lies inside the resting items tab, x 212 to 412 and y 700 to 775. It is also
        // below the closing line at 620, so the bar stays open while the pointer rests there.
        scene_.PointerAt(300, 740);
        // At dt 1 the opening takes 27 updates, so 40 leaves room and still ends the loop if the
        // bar gets stuck.
        for (int i = 0; i < 40 && Bar().GetBarState() != InventoryHUD::kOpen; ++i) scene_.Update();
        // A failing ASSERT returns from this helper alone; the test that called it goes on.
        ASSERT_EQ(Bar().GetBarState(), InventoryHUD::kOpen);
    }
    // Makes the game HUD, whose canvas holds the caption; its canvas, or null.
    UICanvas* CaptionCanvas() {
        scene_.Levels().Update(1.0f);
        GameHUD* hud = scene_.Levels().GetGameHUD();
        return hud ? hud->GetCanvas() : nullptr;
    }
    QuadView Upper(int quad) { return ViewOf(Bar().GetUpperLayer(), quad); }
    QuadView Base(int quad) { return ViewOf(Bar().GetBaseLayer(), quad); }

    InventoryScene scene_;
};

// Pins the layout of the collapsed bar at its resting offset of 35. The base's top is 768 less the
// offset, 768 - 35 = 733, and the items tab's is 735 - 35 = 700. The tests of the moving bar build
// on the same numbers, so a changed layout has to be changed there too.
TEST_F(InventoryBar, LayersAndRestQuads) {
    LayerManager& layers = *Game::Instance()->GetLayerManager();
    const struct {
        const char* name;
        int depth;
    } kLayers[] = {{"VideoBackground", 1800}, {"AdventureUIBase", 1890}, {"AdventureUIUpper", 1900}, {"ObjectivesFont", 3100}};
    for (const auto& l : kLayers) {
        const Layer* layer = layers.FindLayer("INVENTORY", l.name);
        ASSERT_NE(layer, nullptr) << l.name;
        EXPECT_EQ(layer->GetDepth(), l.depth) << l.name;
    }
    // These are quad ids. Base and Upper look up the vertices at each call, so a QuadView is a
    // snapshot and does not follow the bar afterwards.
    const InventoryHUD::Quads q = Bar().GetQuads();
    struct Row {
        const char* name;
        QuadView view;
        Rect rect;
        float u0, v0, u1, v1;
    };
    // Both corners use the same texture cell. Its highlighted version lies half a texture lower,
    // which HighlightCells checks by v0 going from 0 to 0.5.
    const Row rows[] = {
        {"bar base", Base(q.barBase), {0, 733, 1024, 883}, 0, 0, 1, 0.333f},
        {"left tab", Base(q.leftTab), {0, 603, 128, 753}, 0, 0.333f, 0.125f, 0.666f},
        {"right tab", Base(q.rightTab), {896, 603, 1024, 753}, 0.125f, 0.333f, 0.25f, 0.666f},
        {"left corner", Upper(q.leftCorner), {-5, 710, 145, 785}, 0, 0, 0.146f, 0.5f},
        {"right corner", Upper(q.rightCorner), {890, 710, 1036, 785}, 0, 0, 0.146f, 0.5f},
        {"book", Upper(q.caseBook), {-20, 608, 130, 758}, 0.3418f, 0, 0.488f, 1},
        {"items tab", Upper(q.itemsTab), {212, 700, 412, 775}, 0.146f, 0, 0.3418f, 0.5f},
        {"objectives tab", Upper(q.objectivesTab), {650, 700, 850, 775}, 0.146f, 0.5f, 0.3418f, 1},
        {"left arrow", Upper(q.leftArrow), {140, 680, 240, 755}, 0.655f, 0, 0.752f, 0.5f},
        {"right arrow", Upper(q.rightArrow), {788, 680, 888, 755}, 0.752f, 0, 0.85f, 0.5f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FLOAT_EQ(r.view.rect.left, r.rect.left);
        EXPECT_FLOAT_EQ(r.view.rect.top, r.rect.top);
        EXPECT_FLOAT_EQ(r.view.rect.right, r.rect.right);
        EXPECT_FLOAT_EQ(r.view.rect.bottom, r.rect.bottom);
        EXPECT_FLOAT_EQ(r.view.u0, r.u0);
        EXPECT_FLOAT_EQ(r.view.v0, r.v0);
        EXPECT_FLOAT_EQ(r.view.u1, r.u1);
        EXPECT_FLOAT_EQ(r.view.v1, r.v1);
    }
    // The level manager made it hidden; the scenes show it.
    InventoryHUD& bar = Bar();
    // Hiding the bar acts on its two picture layers; the objectives' font layer keeps its own
    // visibility.
    bar.SetVisible(false);
    EXPECT_FALSE(layers.FindLayer("INVENTORY", "AdventureUIBase")->IsVisible());
    EXPECT_FALSE(layers.FindLayer("INVENTORY", "AdventureUIUpper")->IsVisible());
    EXPECT_TRUE(layers.FindLayer("INVENTORY", "ObjectivesFont")->IsVisible());
}

// A page holds six items, so the largest firstVisible is the item count less 6: with nine items an
// 8 is cut to 3. A flying item pulls the page to itself: the second of nine gives 2 - 1 = 1 in
// place of 3, and the ninth gives 8, cut to 3 again. Paging left is possible while firstVisible is
// above 0, paging right while it is below that largest value.
TEST(InventoryBarRules, AssignSlots) {
    struct Case {
        const char* name;
        int items;
        int flying;  // 1-based list position of an item in state 3, 0 for none
        int firstBefore;
        // slotEnd is one past the last slot in use. Slots count from 1, so nine items give 10.
        int slotEnd, firstVisible;
        bool left, right;
    };
    const Case cases[] = {
        {"six", 6, 0, 2, 7, 0, false, false},
        {"seven", 7, 0, 0, 8, 0, false, true},
        {"seven at the end", 7, 0, 5, 8, 1, true, false},
        {"nine", 9, 0, 0, 10, 0, false, true},
        {"nine, page 3", 9, 0, 3, 10, 3, true, false},
        {"nine, clamped", 9, 0, 8, 10, 3, true, false},
        {"nine, the second flies", 9, 2, 3, 10, 1, true, true},
        {"nine, the last flies", 9, 9, 0, 10, 3, true, false},
        {"six, the fifth flies", 6, 5, 0, 7, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryScene scene;
        ASSERT_TRUE(scene.Ready());
        scene.AddBarItems(c.items);
        InventoryHUD& bar = scene.Bar();
        // A defined and a held item: one takes no slot, the other keeps its gap.
        InventoryItem* defined = scene.AddItem("Spare");
        if (c.flying) {
            InventoryItem* item = bar.GetItem(c.flying - 1);
            // State 3 is reached by way of 2, because SetState refuses to go to 3 from 1 or from
            // 4.
            item->SetState(1);
            item->SetState(2);
            item->SetState(3);
        }
        // Stands for the page left over from earlier. AssignSlots has to keep it where it fits,
        // like 3 of nine items, and correct it where it does not, like 2 of six.
        bar.firstVisible = c.firstBefore;
        bar.AssignSlots();
        EXPECT_EQ(bar.GetSlotEnd(), c.slotEnd);
        EXPECT_EQ(bar.GetFirstVisible(), c.firstVisible);
        EXPECT_EQ(bar.CanPageLeft(), c.left);
        EXPECT_EQ(bar.CanPageRight(), c.right);
        // The slot follows from the place in the list and not from the page, and the flying item
        // is counted like the others.
        for (int i = 0; i < c.items; ++i) EXPECT_EQ(bar.GetItem(i)->slot, i + 1);
        EXPECT_EQ(defined->slot, -1);
    }
}

// Each row sets a bar state by hand, runs one update and checks the state and mode that come out.
// The limits are tested on both sides: y 700 is still outside the items tab, and an open bar
// closes at 619 but not at 620. A bar that is opening or closing is not turned round by the
// pointer.
TEST(InventoryBarRules, HoverZonesByBarStateAndFlags) {
    struct Case {
        const char* name;
        int x, y;
        int state;
        bool enabled, visible;
        // At 1 the popup of step 2 is showing and the objectives tab does not open the bar; at 0
        // it does.
        int tutorialStep2;
        int expectState, expectMode;
    };
    using H = InventoryHUD;
    const Case cases[] = {
        {"items tab", 300, 740, H::kCollapsed, true, true, 0, H::kOpening, H::kItemsMode},
        {"items strip", 600, 760, H::kCollapsed, true, true, 0, H::kOpening, H::kItemsMode},
        {"strip over the objectives tab: items win", 655, 760, H::kCollapsed, true, true, 0, H::kOpening, H::kItemsMode},
        {"items tab top edge", 300, 700, H::kCollapsed, true, true, 0, H::kCollapsed, H::kItemsMode},
        {"objectives tab", 700, 720, H::kCollapsed, true, true, 0, H::kOpening, H::kObjectivesMode},
        {"objectives while step 2 shows", 700, 720, H::kCollapsed, true, true, 1, H::kCollapsed, H::kItemsMode},
        {"disabled", 300, 740, H::kCollapsed, false, true, 0, H::kCollapsed, H::kItemsMode},
        {"hidden", 700, 720, H::kCollapsed, true, false, 0, H::kCollapsed, H::kItemsMode},
        {"open, above 620", 500, 619, H::kOpen, true, true, 0, H::kClosing, H::kItemsMode},
        {"open, at 620", 500, 620, H::kOpen, true, true, 0, H::kOpen, H::kItemsMode},
        {"opening, above 620", 500, 100, H::kOpening, true, true, 0, H::kOpening, H::kItemsMode},
        {"closing, in the tab", 300, 740, H::kClosing, true, true, 0, H::kClosing, H::kItemsMode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryScene scene;
        ASSERT_TRUE(scene.Ready());
        InventoryHUD& bar = scene.Bar();
        scene.Levels().SetTutorialMode(true);
        scene.Levels().SetTutorialStep(2, c.tutorialStep2);
        bar.SetVisible(c.visible);
        bar.SetBarEnabled(c.enabled);
        bar.barState = c.state;
        // 35 is the resting offset. 100 lies between it and the open 148, so a bar set to opening
        // or closing is under way and does not arrive during the test.
        bar.barOffset = c.state == H::kCollapsed ? 35.0f : 100.0f;
        // Marks the bar as opened by the pointer. A bar opening without this flag is a peek, which
        // closes by itself on arrival.
        bar.openedByHover = true;
        scene.PointerAt(c.x, c.y);
        // With a dt of 0 nothing slides, so a change of state can come from the zones alone.
        scene.Update(0.0f);
        EXPECT_EQ(bar.GetBarState(), c.expectState);
        EXPECT_EQ(bar.GetMode(), c.expectMode);
    }
}

// Opening by the items tab marks tutorial step 2 done and clears the popups.
TEST_F(InventoryBar, OpeningByTheItemsTabCompletesTutorialStepTwo) {
    LevelManager& levels = scene_.Levels();
    levels.SetTutorialMode(true);
    levels.ShowTutorialPopup(2);
    levels.SetTutorialStep(2, 1);
    // The popup has to be there first, or the empty list at the end would prove nothing.
    ASSERT_FALSE(scene_.TutorialQuads().empty());
    scene_.PointerAt(700, 720);  // the objectives wait for step 2
    scene_.Update();
    EXPECT_EQ(Bar().GetBarState(), InventoryHUD::kCollapsed);
    scene_.PointerAt(300, 740);
    scene_.Update();
    EXPECT_EQ(Bar().GetBarState(), InventoryHUD::kOpening);
    EXPECT_EQ(levels.GetTutorialStep(2), 2);
    EXPECT_TRUE(scene_.TutorialQuads().empty());
}

// With dt 1 the speeds show directly: 4.5 an update going up and 4 going down. The 113 pixels
// between 35 and 148 are a multiple of neither, so both ends depend on the offset being cut to the
// exact limit.
TEST_F(InventoryBar, OffsetsPerUpdateAtDtOne) {
    scene_.AddBarItems(2);
    InventoryHUD& bar = Bar();
    const InventoryHUD::Quads q = bar.GetQuads();
    scene_.PointerAt(300, 740);
    std::vector<float> offsets;
    // The limit is above the 27 updates expected, so a bar that misses its end fails the size
    // check below instead of looping on.
    for (int i = 0; i < 30; ++i) {
        scene_.Update(1.0f);
        offsets.push_back(bar.GetBarOffset());
        if (bar.GetBarState() == InventoryHUD::kOpen) break;
    }
    // The zone is tested after the sliding: the first update only starts it.
    // Then 35 + 4.5 per update; past 148 it stops there and is open.
    ASSERT_EQ(offsets.size(), 27u);
    EXPECT_FLOAT_EQ(offsets[0], 35.0f);
    EXPECT_FLOAT_EQ(offsets[1], 39.5f);
    // 35 + 25 * 4.5 = 147.5. One more step would give 152, which is cut to 148.
    EXPECT_FLOAT_EQ(offsets[25], 147.5f);
    EXPECT_FLOAT_EQ(offsets[26], 148.0f);
    // The items mode's base rides up, its tab with it, the other tab sinks.
    scene_.PointerAt(500, 300);
    // This update finds the pointer above 620 and starts the closing, with the offset still at
    // 148. The next one takes off the first 4.
    scene_.Update(1.0f);
    EXPECT_EQ(bar.GetBarState(), InventoryHUD::kClosing);
    scene_.Update(1.0f);
    EXPECT_FLOAT_EQ(bar.GetBarOffset(), 144.0f);
    // At offset 144 the base's top is 768 - 144 = 624 and the items tab's is 735 - 144 = 591. The
    // objectives tab goes the other way, 665 + 144 = 809.
    EXPECT_FLOAT_EQ(Base(q.barBase).rect.top, 624.0f);
    EXPECT_FLOAT_EQ(Base(q.barBase).v0, 0.666f);
    EXPECT_FLOAT_EQ(Upper(q.itemsTab).rect.top, 591.0f);
    EXPECT_FLOAT_EQ(Upper(q.objectivesTab).rect.top, 809.0f);
    // The sliding items follow: slot d at 80 + 105 d, 803 - c.
    EXPECT_FLOAT_EQ(bar.GetItem(1)->left, 290.0f);
    EXPECT_FLOAT_EQ(bar.GetItem(1)->top, 659.0f);
    // Begins at 1 for the update that took the bar to 144; the one that started the closing is not
    // counted. After 28 updates the offset is 148 - 112 = 36, still above the resting place.
    int updates = 1;
    while (bar.GetBarState() != InventoryHUD::kCollapsed && updates < 40) {
        scene_.Update(1.0f);
        ++updates;
    }
    // 148 less 4 a update: the 29th goes below 35 and rests at 35.
    EXPECT_EQ(updates, 29);
    EXPECT_FLOAT_EQ(bar.GetBarOffset(), 35.0f);
    EXPECT_FLOAT_EQ(Upper(q.itemsTab).rect.top, 700.0f);
    EXPECT_FLOAT_EQ(Upper(q.objectivesTab).rect.top, 700.0f);
    // Kept: the items mode's base cell stays after closing.
    EXPECT_FLOAT_EQ(Base(q.barBase).v0, 0.666f);
    EXPECT_FLOAT_EQ(bar.GetItem(0)->top, 1200.0f);  // parked
}

// A peek is a bar that opens with openedByHover false, and it turns from opening to closing within
// one update. Being disabled does not stop the slide; it shows once the bar has collapsed, when
// the base goes down to 768 instead of resting at 733 and the tabs become invisible.
TEST_F(InventoryBar, APeekClosesAtOnceAndADisabledBarSinksAfterClosing) {
    InventoryHUD& bar = Bar();
    const InventoryHUD::Quads q = bar.GetQuads();
    scene_.PointerAt(500, 300);
    bar.barState = InventoryHUD::kOpening;
    bar.openedByHover = false;
    bar.barOffset = 146.0f;
    bar.enabled = false;  // disabled by the scene while the peek ran
    scene_.Update(1.0f);
    EXPECT_EQ(bar.GetBarState(), InventoryHUD::kClosing);
    EXPECT_FLOAT_EQ(bar.GetBarOffset(), 144.0f);  // reached 148, then closed 4 in the same update
    while (bar.GetBarState() != InventoryHUD::kCollapsed) scene_.Update(1.0f);
    EXPECT_FLOAT_EQ(Base(q.barBase).rect.top, 768.0f);
    EXPECT_EQ(Upper(q.itemsTab).alpha, 0);
    // Enabling takes effect without an update: the base returns to 733 and the tabs are visible
    // again. It also puts the base back to the neutral cell, v0 0, whereas closing alone keeps the
    // cell of the last mode.
    bar.SetBarEnabled(true);
    EXPECT_FLOAT_EQ(Base(q.barBase).rect.top, 733.0f);
    EXPECT_FLOAT_EQ(Base(q.barBase).v0, 0.0f);
    EXPECT_EQ(Upper(q.objectivesTab).alpha, 255);
}

// An item's top in the open bar is 803 - 148 - 20 * hover, so a hover of 0.5 gives 645. The steps
// continue from one another: after 1 + 4 + 6 updates the hover would be 1.1 and is held at 1. With
// the pointer gone, 3 updates bring it to 0.7 and the next 10 stop at 0.
TEST_F(InventoryBar, RectanglesByOffsetAndHover) {
    scene_.AddBarItems(7);
    OpenItems();
    InventoryHUD& bar = Bar();
    struct Step {
        int x, y;
        int updates;
        float hover;  // of the first item
        float top;
    };
    // On slot 1 (x 185 to 289): the hover rises 0.1 an update, the item 2 pixels.
    const Step steps[] = {
        {200, 700, 1, 0.1f, 653}, {200, 700, 4, 0.5f, 645}, {200, 700, 6, 1.0f, 635},
        {200, 700, 5, 1.0f, 635}, {400, 700, 3, 0.7f, 641}, {400, 700, 10, 0.0f, 655},
    };
    for (const Step& s : steps) {
        scene_.PointerAt(s.x, s.y);
        for (int i = 0; i < s.updates; ++i) scene_.Update(1.0f);
        InventoryItem& first = *bar.GetItem(0);
        // Compared with a tolerance, because repeated steps of 0.1 do not add up exactly in float.
        EXPECT_NEAR(first.hover, s.hover, 1e-5f);
        EXPECT_NEAR(first.top, s.top, 1e-4f);
        EXPECT_FLOAT_EQ(first.left, 185.0f);
        // The item rises as a whole: its height stays 384 at any hover.
        EXPECT_NEAR(first.bottom, s.top + 384, 1e-4f);
    }
    // The seventh is beyond the page: parked.
    EXPECT_FLOAT_EQ(ItemRect(*bar.GetItem(6)).top, 1200.0f);
    EXPECT_FLOAT_EQ(ItemRect(*bar.GetItem(6)).left, 0.0f);
}

// A highlight is a change of texture cell: v0 for corners and arrows, u0 for the book. The zones
// are not the quads' rectangles. The point (100, 721) lies within the book's resting rectangle,
// yet the corner lights and the book does not, and (100, 700) is left of the arrow's quad but
// lights it on a later page. Zones can overlap, so two quads may light together.
TEST_F(InventoryBar, HighlightCells) {
    scene_.AddBarItems(9);
    InventoryHUD& bar = Bar();
    const InventoryHUD::Quads q = bar.GetQuads();
    struct Case {
        const char* name;
        int x, y;
        // With nine items the pages run from 0 to 3. The left arrow stays dark at 0 and the right
        // one at 3.
        int firstVisible;
        float leftCorner, rightCorner, book, leftArrow, rightArrow;  // v0 of the corners and arrows, u0 of the book
    };
    const Case cases[] = {
        {"nothing", 500, 690, 0, 0, 0, 0.3418f, 0, 0},
        {"left corner", 100, 721, 0, 0.5f, 0, 0.3418f, 0, 0},
        {"right corner", 1000, 767, 0, 0, 0.5f, 0.3418f, 0, 0.5f},
        {"book", 11, 621, 0, 0, 0, 0.488f, 0, 0},
        {"book edge", 140, 700, 0, 0, 0, 0.3418f, 0, 0},
        {"left arrow, first page", 100, 700, 0, 0, 0, 0.488f, 0, 0},
        {"left arrow, later page", 100, 700, 2, 0, 0, 0.488f, 0.5f, 0},
        {"right arrow", 860, 700, 0, 0, 0, 0.3418f, 0, 0.5f},
        {"right arrow, last page", 860, 700, 3, 0, 0, 0.3418f, 0, 0},
    };
    // Opening once is enough for the whole table: its points have y 621 or more, below the closing
    // line, so the bar stays open from row to row.
    OpenItems();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar.firstVisible = c.firstVisible;
        scene_.PointerAt(c.x, c.y);
        scene_.Update(1.0f);
        ASSERT_EQ(bar.GetBarState(), InventoryHUD::kOpen);
        EXPECT_FLOAT_EQ(Upper(q.leftCorner).v0, c.leftCorner);
        EXPECT_FLOAT_EQ(Upper(q.rightCorner).v0, c.rightCorner);
        EXPECT_FLOAT_EQ(Upper(q.caseBook).u0, c.book);
        EXPECT_FLOAT_EQ(Upper(q.leftArrow).v0, c.leftArrow);
        EXPECT_FLOAT_EQ(Upper(q.rightArrow).v0, c.rightArrow);
        EXPECT_EQ(Upper(q.leftArrow).alpha, 255);
        EXPECT_FLOAT_EQ(Upper(q.leftArrow).rect.top, 670.0f);
    }
    // Collapsed, the arrows are hidden and the corners still light up.
    bar.CollapseNow();
    scene_.PointerAt(100, 730);
    scene_.Update(1.0f);
    EXPECT_EQ(Upper(q.leftArrow).alpha, 0);
    EXPECT_EQ(Upper(q.rightArrow).alpha, 0);
    EXPECT_FLOAT_EQ(Upper(q.leftCorner).v0, 0.5f);
}

// The three items stand 105 apart from x 185, so x 200, 300 and 400 point at the first, the second
// and the third.
TEST_F(InventoryBar, HoverSoundHighlightAndCaption) {
    UICanvas* captions = CaptionCanvas();
    ASSERT_NE(captions, nullptr);
    UICanvas& canvas = *captions;
    scene_.AddBarItems(3);
    InventoryHUD& bar = Bar();
    // An incomplete group is never hovered.
    InventoryItem& group = *bar.GetItem(1);
    // With one member of two collected the entry keeps its place in the bar but gets neither
    // highlight nor caption.
    group.grouped = true;
    group.groupCount = 1;
    group.groupTotal = 2;
    OpenItems();

    scene_.PointerAt(200, 700);
    scene_.Update(1.0f);
    EXPECT_EQ(bar.GetHoveredItem(), bar.GetItem(0));
    const int caption = bar.GetCaptionId();
    ASSERT_NE(caption, -1);
    EXPECT_TRUE(canvas.Contains(caption));
    EXPECT_FLOAT_EQ(bar.GetItem(0)->v0, 0.5f);  // the highlighted cell
    for (int i = 0; i < 3; ++i) scene_.Update(1.0f);
    EXPECT_EQ(bar.GetCaptionId(), caption);  // the same item keeps its caption

    scene_.PointerAt(300, 700);  // the incomplete group
    scene_.Update(1.0f);
    EXPECT_EQ(bar.GetHoveredItem(), nullptr);
    EXPECT_EQ(bar.GetCaptionId(), -1);
    canvas.Update(1.0f);  // removal marks; the canvas deletes at its update
    EXPECT_FALSE(canvas.Contains(caption));
    EXPECT_FLOAT_EQ(group.v0, 0.0f);
    EXPECT_FLOAT_EQ(bar.GetItem(0)->v0, 0.0f);

    scene_.PointerAt(400, 700);
    scene_.Update(1.0f);
    ASSERT_NE(bar.GetCaptionId(), -1);
    // Collapsing at once needs no update: when the call returns, the state is collapsed, the
    // caption is gone and the items are parked.
    bar.CollapseNow();
    EXPECT_EQ(bar.GetCaptionId(), -1);
    EXPECT_EQ(bar.GetBarState(), InventoryHUD::kCollapsed);
    EXPECT_FLOAT_EQ(bar.GetItem(2)->top, 1200.0f);
}

// The caption shows exactly while an item is hovered in the open bar: it
// comes back when the bar opens again under a pointer resting on the same
// item, and goes with the bar however the bar closes.
TEST_F(InventoryBar, TheCaptionShowsOnlyWhileAnItemIsHoveredInTheOpenBar) {
    UICanvas* canvas = CaptionCanvas();
    ASSERT_NE(canvas, nullptr);
    scene_.AddBarItems(3);
    InventoryItem* rested = Bar().GetItem(1);  // slot 2, under the items tab
    InventoryHUD& bar = Bar();
    OpenItems();
    // The point is on slot 2, x 290 to 394, and also inside the collapsed bar's items tab. That is
    // why a pointer resting here opens the bar again after CollapseNow.
    scene_.PointerAt(300, 720);
    scene_.Update(1.0f);
    ASSERT_EQ(bar.GetHoveredItem(), rested);
    ASSERT_NE(bar.GetCaptionId(), -1);

    // Collapsed at once (an objective arriving), then opened again by the
    // pointer that never left the item.
    bar.CollapseNow();
    EXPECT_EQ(bar.GetCaptionId(), -1);
    for (int i = 0; i < 40 && bar.GetBarState() != InventoryHUD::kOpen; ++i) scene_.Update(1.0f);
    ASSERT_EQ(bar.GetBarState(), InventoryHUD::kOpen);
    // The loop ends as soon as the bar is open; one more update tests the hover with the bar
    // already open.
    scene_.Update(1.0f);
    EXPECT_EQ(bar.GetHoveredItem(), rested);
    const int caption = bar.GetCaptionId();
    ASSERT_NE(caption, -1);
    EXPECT_TRUE(canvas->Contains(caption));

    // Off the item and a click outside the bar before the next update: the
    // bar closes, and the caption goes with it.
    scene_.PointerAt(300, 500);
    // No update has run since the pointer left, so the hover is still that of the last update when
    // the click starts the closing.
    EXPECT_EQ(bar.OnLeftButton(Game::Instance()->GetMouse(), 1), 0);
    ASSERT_EQ(bar.GetBarState(), InventoryHUD::kClosing);
    scene_.Update(1.0f);
    EXPECT_EQ(bar.GetCaptionId(), -1);
    canvas->Update(1.0f);
    EXPECT_FALSE(canvas->Contains(caption));
}

// RebuildHUDs makes new quads for the same bar object, so the reference stays usable while the ids
// in before are out of date. The new quads have to come up looking disabled without another call
// of SetBarEnabled.
TEST_F(InventoryBar, RebuildKeepsTheEnabledState) {
    InventoryHUD& bar = Bar();
    bar.SetBarEnabled(false);
    const InventoryHUD::Quads before = bar.GetQuads();
    scene_.Levels().RebuildHUDs();
    const InventoryHUD::Quads after = bar.GetQuads();
    EXPECT_NE(after.barBase, before.barBase);
    // Slots less removed ones gives the live quads: the base and two tabs make 3 here, and two
    // corners, the book, two tabs and two arrows make 7 in the upper layer. More would mean that
    // old quads were left behind.
    EXPECT_EQ(Bar().GetBaseLayer()->GetSlotCount() - Bar().GetBaseLayer()->GetRemovedCount(), 3);
    EXPECT_EQ(Bar().GetUpperLayer()->GetSlotCount() - Bar().GetUpperLayer()->GetRemovedCount(), 7);
    EXPECT_FLOAT_EQ(Base(after.barBase).rect.top, 768.0f);
    EXPECT_EQ(Upper(after.itemsTab).alpha, 0);
}

// Keys are matched by case, and a null key finds nothing. ResetSceneItems returns an item in state
// 2 to 1 but leaves one in state 4 in the bar; ResetItems takes that one back as well.
TEST_F(InventoryBar, FindResetAndTheListsCapacity) {
    InventoryHUD& bar = Bar();
    InventoryItem* a = scene_.AddItem("Alpha");
    InventoryItem* b = scene_.AddItem("Beta");
    EXPECT_EQ(bar.FindItem("Beta"), b);
    EXPECT_EQ(bar.FindItem("beta"), nullptr);
    EXPECT_EQ(bar.FindItem(nullptr), nullptr);
    a->SetState(2);
    b->SetState(4);
    bar.ResetSceneItems();
    EXPECT_EQ(a->state, 1);
    EXPECT_EQ(b->state, 4);
    bar.ResetItems();
    EXPECT_EQ(b->state, 1);
    while (bar.GetItemCount() < InventoryHUD::kMaxItems) bar.AddItem(std::make_unique<InventoryItem>());
    // At kMaxItems the list is full: AddItem reports it with false and the count stays at 199.
    EXPECT_FALSE(bar.AddItem(std::make_unique<InventoryItem>()));
    EXPECT_EQ(bar.GetItemCount(), 199);
}

// The restore puts the stored bar items back in their slots by key and
// counts used group members back into their entry.
TEST_F(InventoryBar, TheProfileRestoresTheBar) {
    InventoryHUD& bar = Bar();
    InventoryItem* coin = scene_.AddItem("Coin");
    InventoryItem* key1 = scene_.AddItem("Key1");
    InventoryItem* key2 = scene_.AddItem("Key2");
    InventoryItem* wheel = scene_.AddItem("Wheel");
    InventoryItem* stray = scene_.AddItem("Stray");
    // Both keys name the same group, which is what lets the used second key count towards the
    // first one's entry.
    for (InventoryItem* key : {key1, key2}) {
        key->grouped = true;
        key->groupName = "SecretRoomKeysGroup";
        key->groupTotal = 4;
    }
    stray->SetState(4);  // not stored in the bar: reset
    Profile profile("Tess");
    // The item part is a count, 6, followed by a key and a state for each entry. NoSuchItem
    // matches no item and must be passed over without losing the Stray entry after it.
    ASSERT_TRUE(profile.Parse("Tess\r\n60\r\n70\r\n80\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n(null)\r\n(null)\r\n"
                              "6\r\nCoin\r\n4\r\nKey1\r\n4\r\nKey2\r\n6\r\nWheel\r\n6\r\nNoSuchItem\r\n4\r\nStray\r\n1\r\n"
                              "0\r\n0\r\n0\r\n0\r\n"));
    profile.ApplyToGame();
    EXPECT_EQ(coin->state, 4);
    EXPECT_EQ(key1->state, 4);
    EXPECT_EQ(key2->state, 6);
    EXPECT_EQ(wheel->state, 6);
    EXPECT_EQ(stray->state, 1);
    // Slots go to the two items restored in state 4, in list order: Coin gets 1 and Key1 gets 2.
    EXPECT_EQ(coin->slot, 1);
    EXPECT_EQ(key1->slot, 2);
    // This gives 340. The restore places its items from 130, not from the 80 of the sliding bar,
    // which would give 290 for the same slot.
    EXPECT_FLOAT_EQ(key1->left, 130.0f + 105.0f * 2);
    EXPECT_FLOAT_EQ(key1->top, 770.0f);
    EXPECT_EQ(key1->groupCount, 2);  // itself and the used second key
    EXPECT_NE(key1->counterTextId, -1);
    // The restore is complete when ApplyToGame returns: the items are put in place without a
    // flight.
    EXPECT_FALSE(bar.IsItemFlying());
    EXPECT_FALSE(profile.IsRestoring());
}

}  // namespace
