/*
 * Drives UICanvas as a container: how it makes and removes its layers, numbers its elements,
 * passes input to them and deletes them. Removal goes in two steps, since Remove only marks an
 * element and the next Update deletes it, and several tests look at the state in between. A button
 * press takes a longer path: the press starts a shine, later updates run it out and queue the
 * callback, and a game frame finally runs it. The fixture keeps the canvases, their layer scene
 * and the Game singleton in an order that lets each be taken down in turn.
 */
#include "game/ui/UICanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIMessage.h"
#include "game/ui/UIText.h"
#include "tests/support/LayerTestScene.h"
#include "tests/support/UICanvasScene.h"

namespace {

// The callback takes no arguments, so the count has to be global. SetUp sets it to 0, or runs from
// an earlier test would be counted.
int g_runs = 0;
void CountRun() { ++g_runs; }

// The canvas's surroundings with a plain sheet and banner, and the bare Game
// singleton, whose frame runs queued callbacks.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_ = std::make_unique<UICanvasScene>(LayerTestScene::Solid(64, 64, 0xFF804020u),
                                              LayerTestScene::Solid(64, 64, 0xFFE0C080u));
        // A fatal failure in SetUp keeps the test body from running, so no test works on a scene
        // that is not ready.
        ASSERT_TRUE(ui_->Ready()) << ui_->Problem();
        g_runs = 0;
    }
    void TearDown() override {
        // The canvases go first, because releasing one removes its layers from the manager that
        // ui_ owns.
        canvases_.clear();
        Game::DeleteGame();
        ui_.reset();
    }
    LayerManager& Manager() { return ui_->Manager(); }
    UICanvas& MakeCanvas(const std::string& group, const std::string& name, int depth = 100,
                         const std::string& sheet = UICanvas::kLevelSheet) {
        // Canvases are held by pointer so that the reference returned here stays valid when a
        // later call makes the vector grow.
        canvases_.push_back(std::make_unique<UICanvas>(&Manager()));
        canvases_.back()->Init(group, name, sheet, UICanvas::kFontImage, depth, 512, 512);
        return *canvases_.back();
    }
    const Mouse& PointerAt(int x, int y) { return ui_->PointerAt(x, y); }
    static UIButton& ButtonOf(UICanvas& canvas, int id) {
        // The id must be that of a living button: the kind is checked before the cast, but a
        // non-void function cannot use ASSERT to leave early.
        UIElement* element = canvas.Find(id);
        EXPECT_NE(element, nullptr);
        EXPECT_EQ(element->GetKind(), UIElementKind::Button);
        return *static_cast<UIButton*>(element);
    }

    std::unique_ptr<UICanvasScene> ui_;
    std::vector<std::unique_ptr<UICanvas>> canvases_;
};

TEST(UICanvasSheet, KnownCellsGiveTheirRectangleAndOthersLeaveTheValues) {
    struct Cell {
        int cell;
        float u0, v0, u1, v1;
    };
    // The expected corners are compared exactly, without tolerance, so they must be the same float
    // literals the sheet table uses.
    const Cell known[] = {
        {1, 0, 0, 0.073f, 0.078f},           {2, 0.073f, 0, 0.268f, 0.078f},
        {3, 0.268f, 0, 0.56f, 0.078f},       {4, 0.073f, 0.195f, 0.171f, 0.325f},
        {7, 0.293f, 0.195f, 0.342f, 0.26f},  {8, 0.371f, 0.195f, 0.444f, 0.293f},
        {9, 0.444f, 0.195f, 0.518f, 0.293f}, {15, 0, 0.078f, 0.073f, 0.156f},
        {16, 0.073f, 0.078f, 0.268f, 0.156f}, {17, 0.268f, 0.078f, 0.56f, 0.156f},
        {18, 0.171f, 0.195f, 0.268f, 0.325f}, {26, 0.75f, 0.391f, 1, 0.651f},
        {27, 0.561f, 0, 0.976f, 0.391f},     {28, 0, 0.391f, 0.75f, 1},
    };
    for (const Cell& c : known) {
        // No corner of a known cell is -1, so a value that was not written would show up.
        float u0 = -1, v0 = -1, u1 = -1, v1 = -1;
        EXPECT_TRUE(UICanvas::GetSheetCell(c.cell, u0, v0, u1, v1)) << c.cell;
        EXPECT_EQ(u0, c.u0) << c.cell;
        EXPECT_EQ(v0, c.v0) << c.cell;
        EXPECT_EQ(u1, c.u1) << c.cell;
        EXPECT_EQ(v1, c.v1) << c.cell;
    }
    // Numbers without a cell also occur between the known ones, such as 5, 6 and 10; a caller
    // cannot tell a good cell by its range. The four values must keep what the caller put there.
    for (int cell : {-1, 0, 5, 6, 10, 14, 19, 25, 29, 1000}) {
        float u0 = 0.25f, v0 = 0.5f, u1 = 0.75f, v1 = 1.5f;
        EXPECT_FALSE(UICanvas::GetSheetCell(cell, u0, v0, u1, v1)) << cell;
        EXPECT_EQ(u0, 0.25f);
        EXPECT_EQ(v0, 0.5f);
        EXPECT_EQ(u1, 0.75f);
        EXPECT_EQ(v1, 1.5f);
    }
}

TEST_F(CanvasTest, InitMakesThreeLayersAtTheirDepthsAndReleaseRemovesThem) {
    // Taken before the picture layer is added. The count must return to this after Release, so the
    // canvas also removes the sprite layer it found already there.
    const int before = Manager().GetLayerCount();
    // A layer of the sprite layer's name already there is the one used.
    Layer* existing = ui_->Layers().AddPictureLayer("LEVEL", "CanvasLayer_Main", LayerTestScene::Solid(8, 8, 0xFFFFFFFFu));
    ASSERT_NE(existing, nullptr);
    auto canvas = std::make_unique<UICanvas>(&Manager());
    canvas->Init("LEVEL", "Main", UICanvas::kLevelSheet, UICanvas::kFontImage, 300, 512, 512);
    EXPECT_EQ(canvas->GetSpriteLayer(), existing);
    // The depth given to Init is applied to the found layer too; the banner and font layers then
    // stand 1 and 2 above it, at 301 and 302.
    EXPECT_EQ(existing->GetDepth(), 300);
    Layer* message = Manager().FindLayer("LEVEL", "UIMessageLayer");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetDepth(), 301);
    ASSERT_NE(canvas->GetFontLayer(), nullptr);
    EXPECT_EQ(canvas->GetFontLayer()->GetName(), "LEVEL_CanvasFontLayer_Main");
    EXPECT_EQ(canvas->GetFontLayer()->GetDepth(), 302);
    EXPECT_EQ(canvas->GetFontLayer()->GetCellWidth(), 32);

    // Gives Release a living element to remove along with the layers.
    canvas->AddWindow(10, 10, 100, 100, 0, "SMALL");
    canvas->Release();
    EXPECT_EQ(canvas->GetCount(), 0);
    EXPECT_EQ(Manager().FindLayer("LEVEL", "CanvasLayer_Main"), nullptr);
    EXPECT_EQ(Manager().FindLayer("LEVEL", "CanvasFontLayer_Main"), nullptr);
    EXPECT_EQ(Manager().FindLayer("LEVEL", "UIMessageLayer"), nullptr);
    EXPECT_EQ(Manager().GetLayerCount(), before);
    canvas.reset();  // a second release does nothing
}

TEST_F(CanvasTest, IdsCountUpAndRemovedElementsGoAtTheNextUpdate) {
    UICanvas& canvas = MakeCanvas("LEVEL", "Ids");
    EXPECT_EQ(canvas.AddWindow(0, 0, 100, 100, 0, "SMALL"), 1);
    EXPECT_EQ(canvas.AddWindow(0, 0, 100, 100, 0, "MEDIUM"), 2);
    EXPECT_EQ(canvas.AddText(0, 0, 200, 0, "Words"), 3);
    canvas.Remove(2);
    // An unknown id is ignored, and the count below stays at 3.
    canvas.Remove(99);  // no such element: nothing
    EXPECT_TRUE(canvas.Contains(2));
    EXPECT_EQ(canvas.GetCount(), 3);
    canvas.Update(1.0f);
    EXPECT_FALSE(canvas.Contains(2));
    EXPECT_EQ(canvas.Find(2), nullptr);
    ASSERT_EQ(canvas.GetCount(), 2);
    // Deletion closes the gap and keeps the order, so the positions 0 and 1 now hold the ids 1 and
    // 3.
    EXPECT_EQ(canvas.GetAt(0)->GetId(), 1);
    EXPECT_EQ(canvas.GetAt(1)->GetId(), 3);
    // The id 2 is not given out again; old ids therefore never come to mean a newer element.
    EXPECT_EQ(canvas.AddWindow(0, 0, 100, 100, 0, "LARGE"), 4);
}

// The limit holds for every kind of element. A refused element gives -1 and uses up no id: after
// 999 elements and five refusals the next accepted one is 1000.
TEST_F(CanvasTest, HoldsAtMost999Elements) {
    UICanvas& canvas = MakeCanvas("LEVEL", "Full");
    // Round buttons without a label make no quads, so the layers do not fill.
    for (int i = 1; i <= 999; ++i) {
        ASSERT_EQ(canvas.AddButton(0, 0, 10, 10, "", "ROUND", &CountRun, i), i);
    }
    EXPECT_EQ(canvas.AddButton(0, 0, 10, 10, "", "ROUND", &CountRun, 0), -1);
    EXPECT_EQ(canvas.AddWindow(0, 0, 10, 10, 0, "SMALL"), -1);
    EXPECT_EQ(canvas.AddText(0, 0, 100, 0, "x"), -1);
    EXPECT_EQ(canvas.ShowMessage("x"), -1);
    EXPECT_EQ(canvas.ShowTimedMessage("x", 4.0f), -1);
    EXPECT_EQ(canvas.GetCount(), 999);
    EXPECT_EQ(canvas.GetSpriteLayer()->GetSlotCount(), 0);
    // Room again after a removal, with a fresh id.
    canvas.Remove(500);
    // The place of a removed element comes free only at this update, not at Remove.
    canvas.Update(1.0f);
    EXPECT_EQ(canvas.AddWindow(0, 0, 10, 10, 0, "SMALL"), 1000);
}

TEST_F(CanvasTest, EmptyTextsAreRefusedAndUseNoId) {
    UICanvas& canvas = MakeCanvas("LEVEL", "Empty");
    EXPECT_EQ(canvas.AddText(0, 0, 100, 0, ""), -1);
    EXPECT_EQ(canvas.ShowMessage(""), -1);
    EXPECT_EQ(canvas.ShowTimedMessage("", 1.5f), -1);
    EXPECT_EQ(canvas.GetCount(), 0);
    // The first id is still 1 after three refusals, so an empty text is turned away before an id
    // is drawn.
    EXPECT_EQ(canvas.AddText(0, 0, 100, 0, "x"), 1);
}

// The two buttons overlap: the older covers x 100 to 250 and y 100 to 150, the newer x 120 to 270
// and y 110 to 160. The pointer at (200, 130) is in both, so only the order of asking decides who
// takes the press.
TEST_F(CanvasTest, InputGoesNewestFirstUntilAnElementTakesIt) {
    UICanvas& canvas = MakeCanvas("LEVEL", "Input");
    const int older = canvas.AddButton(100, 100, 150, 50, "Older", "MEDIUM", &CountRun, 1);
    const int newer = canvas.AddButton(120, 110, 150, 50, "Newer", "MEDIUM", &CountRun, 2);

    // Moves reach every element: no button takes them.
    EXPECT_EQ(canvas.OnMouseMove(PointerAt(200, 130), 0, 0), 0);
    EXPECT_TRUE(ButtonOf(canvas, older).IsHovered());
    EXPECT_TRUE(ButtonOf(canvas, newer).IsHovered());

    EXPECT_EQ(canvas.OnLeftButton(PointerAt(200, 130), 1), 1);
    EXPECT_EQ(ButtonOf(canvas, newer).GetShineState(), UIButton::kShinePress);
    // The older button still shows the hover shine from the move; the press never reached it.
    EXPECT_EQ(ButtonOf(canvas, older).GetShineState(), UIButton::kShineHover);

    // A release, the other buttons and keys are taken by nobody.
    EXPECT_EQ(canvas.OnLeftButton(PointerAt(200, 130), 0), 0);
    EXPECT_EQ(canvas.OnRightButton(PointerAt(200, 130), 1), 0);
    EXPECT_EQ(canvas.OnMiddleButton(1, 1), 0);
    EXPECT_EQ(canvas.OnKey(28, 1), 0);
    EXPECT_EQ(canvas.OnLeftButton(PointerAt(600, 600), 1), 0);

    // A button without callback lets the press through to older ones.
    const int deaf = canvas.AddButton(90, 90, 300, 100, "Deaf", "LARGE", nullptr, 3);
    canvas.Update(1.0f);
    // (110, 105) lies in the button without a callback and in the older one, but left of the
    // newer, which starts at x 120. The press falls through to the older.
    EXPECT_EQ(canvas.OnLeftButton(PointerAt(110, 105), 1), 1);
    EXPECT_EQ(ButtonOf(canvas, deaf).GetShineState(), UIButton::kShineNone);
    EXPECT_EQ(ButtonOf(canvas, older).GetShineState(), UIButton::kShinePress);
}

TEST_F(CanvasTest, AnElementMarkedDeadTakesInputUntilTheNextUpdate) {
    UICanvas& canvas = MakeCanvas("LEVEL", "Dead");
    const int older = canvas.AddButton(100, 100, 150, 50, "A", "MEDIUM", &CountRun, 1);
    const int newer = canvas.AddButton(100, 100, 150, 50, "B", "MEDIUM", &CountRun, 2);
    // Only marks the element, so the newer button still stands in front of the older for the press
    // below.
    canvas.Remove(newer);
    EXPECT_EQ(canvas.OnLeftButton(PointerAt(120, 120), 1), 1);
    EXPECT_EQ(ButtonOf(canvas, newer).GetShineState(), UIButton::kShinePress);
    EXPECT_EQ(ButtonOf(canvas, older).GetShineState(), UIButton::kShineNone);
    canvas.Update(1.0f);
    EXPECT_FALSE(canvas.Contains(newer));
    EXPECT_EQ(canvas.OnLeftButton(PointerAt(120, 120), 1), 1);
    EXPECT_EQ(ButtonOf(canvas, older).GetShineState(), UIButton::kShinePress);
    // The deleted button's press never queues its callback.
    for (int i = 0; i < 20; ++i) canvas.Update(1.0f);
    Game::Instance()->Frame();
    EXPECT_EQ(g_runs, 1);
}

TEST_F(CanvasTest, RemoveAllWaitsForTheUpdateAndClearTakesTextsAtOnce) {
    UICanvas& canvas = MakeCanvas("LEVEL", "Clear");
    FontLayer* font = canvas.GetFontLayer();
    ASSERT_NE(font, nullptr);
    canvas.AddText(10, 10, 500, 0, "Some words here");
    canvas.AddButton(10, 100, 150, 50, "Label", "MEDIUM", &CountRun, 0);
    // One line of words and one button label make two texts on the shared font layer.
    EXPECT_EQ(font->GetTextCount(), 2);

    canvas.RemoveAll();
    EXPECT_EQ(canvas.GetCount(), 2);
    EXPECT_EQ(font->GetTextCount(), 2);
    canvas.Update(1.0f);
    EXPECT_EQ(canvas.GetCount(), 0);
    EXPECT_EQ(font->GetTextCount(), 0);

    canvas.AddText(10, 10, 500, 0, "Some words here");
    canvas.AddButton(10, 100, 150, 50, "Label", "MEDIUM", &CountRun, 0);
    // Unlike RemoveAll, this takes the texts off the font layer at once, while the elements
    // themselves still wait for the update.
    canvas.Clear();
    EXPECT_EQ(font->GetTextCount(), 0);
    EXPECT_EQ(canvas.GetCount(), 2);
    canvas.Update(1.0f);
    EXPECT_EQ(canvas.GetCount(), 0);
}

TEST_F(CanvasTest, RemoveMessagesTakesOnlyBanners) {
    // Banner backgrounds lie on the message layer of the GAMEHUD group, so that canvas has to
    // exist for this one to show them.
    MakeCanvas("GAMEHUD", "Hud");
    UICanvas& canvas = MakeCanvas("LEVEL", "Banners");
    canvas.AddWindow(0, 200, 100, 100, 0, "SMALL");
    canvas.ShowMessage("Stays until removed");
    canvas.AddText(0, 400, 300, 0, "Text");
    canvas.ShowTimedMessage("Goes by itself", 4.0f);
    canvas.RemoveMessages();
    canvas.Update(1.0f);
    ASSERT_EQ(canvas.GetCount(), 2);
    EXPECT_EQ(canvas.GetAt(0)->GetKind(), UIElementKind::Window);
    EXPECT_EQ(canvas.GetAt(1)->GetKind(), UIElementKind::Text);
    // Removed slots still count as slots, so the difference is the number of quads left. It must
    // be 0 for both banners.
    EXPECT_EQ(canvas.GetMessageLayer()->GetSlotCount() - canvas.GetMessageLayer()->GetRemovedCount(), 0);
}

TEST_F(CanvasTest, SetTextAlphaReachesTextsOnly) {
    UICanvas& canvas = MakeCanvas("LEVEL", "Alpha");
    const int text = canvas.AddText(10, 10, 500, 0, "Hi");
    const int button = canvas.AddButton(10, 100, 150, 50, "Label", "MEDIUM", &CountRun, 0);
    EXPECT_EQ(canvas.SetTextAlpha(text, 0.5f), 1);
    // A button has a label on the font layer, but it is not a text element: the call reports 0, as
    // for an unknown id.
    EXPECT_EQ(canvas.SetTextAlpha(button, 0.5f), 0);
    EXPECT_EQ(canvas.SetTextAlpha(77, 0.5f), 0);
    FontLayer* font = canvas.GetFontLayer();
    ASSERT_NE(font, nullptr);
    const int textId = static_cast<const UIText*>(canvas.Find(text))->GetLineTexts().at(0);
    for (int quad : *font->GetTextQuads(textId)) {
        // The alpha is the top byte of the colour, and 0.5 x 255 = 127.5 is cut to 127.
        EXPECT_EQ(font->FindQuadVertices(quad)[0].colour >> 24, 127u);
    }
}

TEST_F(CanvasTest, HidingTheHudCanvasHidesTheBannersOfEveryCanvas) {
    UICanvas& hud = MakeCanvas("GAMEHUD", "Hud", 900);
    UICanvas& level = MakeCanvas("LEVEL", "Scene", 100);
    Layer* banners = Manager().FindLayer("GAMEHUD", "UIMessageLayer");
    ASSERT_NE(banners, nullptr);
    const int id = level.ShowTimedMessage("On the hud's layer", 4.0f);
    const auto* message = static_cast<const UIMessage*>(level.Find(id));
    // The banner belongs to the level canvas, yet its quad is found on the hud's layer. That is
    // why hiding the hud hides it.
    EXPECT_NE(banners->FindQuadVertices(message->GetBackgroundQuad()), nullptr);
    EXPECT_EQ(level.GetSpriteLayer()->GetSlotCount(), 0);

    hud.SetVisible(false);
    EXPECT_FALSE(banners->IsVisible());
    EXPECT_FALSE(hud.GetSpriteLayer()->IsVisible());
    EXPECT_FALSE(hud.GetFontLayer()->IsVisible());
    EXPECT_TRUE(level.GetSpriteLayer()->IsVisible());
    // The level's own message layer stays visible; hiding acts on the layers of the hud canvas
    // alone.
    EXPECT_TRUE(Manager().FindLayer("LEVEL", "UIMessageLayer")->IsVisible());
    hud.SetVisible(true);
    EXPECT_TRUE(banners->IsVisible());
}

TEST_F(CanvasTest, ButtonsOnACanvasWithoutItsSheetStillRunTheirCallbacks) {
    // The sheet path names no picture, so there is no sprite layer. The font layer does not depend
    // on it, and the button keeps its label.
    UICanvas& canvas = MakeCanvas("LEVEL", "NoSheet", 100, "./data/gfx/Missing.png");
    EXPECT_EQ(canvas.GetSpriteLayer(), nullptr);
    const int id = canvas.AddButton(100, 100, 150, 50, "Go", "MEDIUM", &CountRun, 0);
    canvas.AddWindow(0, 0, 300, 300, 0, "LARGE");
    EXPECT_EQ(ButtonOf(canvas, id).GetSheetQuad(), -1);
    EXPECT_TRUE(ButtonOf(canvas, id).HasLabel());
    // The window on top lets the press through.
    EXPECT_EQ(canvas.OnLeftButton(PointerAt(150, 120), 1), 1);
    // The shine must run out even with nothing to draw: from 50 it reaches 0 after ten steps of 5
    // and falls below at the eleventh, which queues the callback for the frame.
    for (int i = 0; i < 11; ++i) canvas.Update(1.0f);
    Game::Instance()->Frame();
    EXPECT_EQ(g_runs, 1);
}

}  // namespace
