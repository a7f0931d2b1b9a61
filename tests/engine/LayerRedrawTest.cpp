/*
 * Uses the device's running counts of presents and draw calls to show that the hardware path
 * leaves out a frame that would look like the last one and draws a changed one once. Each test
 * starts from a scene already drawn: a background quad covering 1024 x 768 and a half-transparent
 * sprite. A test then changes quads, layers, the clip or the device, runs frames and looks at how
 * far the counts moved. Two tests also read the window back, to check that the picture is right
 * and not just the counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/VideoLayer.h"
#include "tests/support/LayerTestScene.h"
#include "tools/demodata/VideoWriter.h"

namespace {

constexpr uint32_t kBackground = 0xFF203040u;
constexpr uint32_t kRed = 0xFFC02020u;

// The hardware device draws each frame whole: a frame that would look as the
// last one drawn is neither drawn nor presented, and any change is.
class HardwareRedraw : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a usable hardware device the tests are skipped, not failed; a skip in SetUp also
        // keeps the test body from running.
        if (!scene_.Ready()) GTEST_SKIP() << scene_.Problem();
        back_ = scene_.AddPictureLayer("SCENE", "BackLayer", LayerTestScene::Solid(64, 48, kBackground));
        sprite_ = scene_.AddPictureLayer("SCENE", "SpriteLayer", LayerTestScene::Solid(8, 8, kRed));
        ASSERT_TRUE(back_ && sprite_);
        backId_ = back_->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        ASSERT_NE(backId_, -1);
        spriteId_ = sprite_->AddQuad(100, 100, 228, 228, 0, 0, 1, 1, 0);
        ASSERT_NE(spriteId_, -1);
        ASSERT_EQ(sprite_->SetQuadAlpha(spriteId_, 0.5f), 0);
        // Draws the new layers now, so that the first frame a test counts is compared with a
        // picture already shown.
        scene_.Frame();
    }
    static LayerTestScene::Options Hardware() {
        LayerTestScene::Options options;
        options.device = LayerTestScene::Device::Hardware;
        return options;
    }
    const RenderStats& Stats() { return scene_.Manager().GetDevice()->GetStats(); }
    Image Shot() {
        Image shot;
        EXPECT_TRUE(scene_.Capture(shot));
        return shot;
    }
    // Frames run; the presents and draw calls they made.
    std::pair<long, long> Frames(int count) {
        // Stats() hands out a reference to counters that keep running, so the values are copied
        // before the frames and subtracted afterwards. Whatever SetUp or Shot() added earlier
        // drops out.
        const long presents = Stats().presents;
        const long draws = Stats().drawCalls;
        for (int i = 0; i < count; ++i) scene_.Frame();
        return {Stats().presents - presents, Stats().drawCalls - draws};
    }

    LayerTestScene scene_{Hardware()};
    Layer* back_ = nullptr;
    Layer* sprite_ = nullptr;
    int backId_ = -1;
    int spriteId_ = -1;
};

TEST_F(HardwareRedraw, AFrameWithNoChangeIsNeitherDrawnNorPresented) {
    const Image shown = Shot();
    EXPECT_EQ(Frames(5), std::make_pair(0L, 0L));
    // What owners do every frame, leaving things as they were: the quad set
    // again (opaque for a moment) and its alpha given back, moved to where it
    // is, the depth set to what it is, a shown layer shown.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(sprite_->SetQuad(spriteId_, 100, 100, 228, 228, 0, 0, 1, 1, 0), 0);
        ASSERT_EQ(sprite_->SetQuadAlpha(spriteId_, 0.5f), 0);
        ASSERT_EQ(back_->MoveQuad(backId_, 0, 0, 1024, 768, 0), 0);
        ASSERT_EQ(scene_.Manager().SetLayerDepth("SCENE", "SpriteLayer", 0), 0);
        scene_.Manager().SetLayerVisible("SCENE", "BackLayer", true);
        // Counted only after all the calls above, so the moment between SetQuad and SetQuadAlpha
        // when the quad is opaque never reaches a frame.
        EXPECT_EQ(Frames(1), std::make_pair(0L, 0L)) << i;
    }
    // The window still shows the frame drawn last.
    const Image kept = Shot();
    EXPECT_EQ(kept.texels, shown.texels);
}

TEST_F(HardwareRedraw, EveryChangeIsDrawnOnce) {
    LayerManager& manager = scene_.Manager();
    VideoWriter::Options video;
    video.width = 32;
    video.height = 16;
    // At 10 frames a second one picture lasts 100 ms, the step by which the video case below moves
    // the clock.
    video.fps = 10;
    video.frames = 4;
    const std::string avi = scene_.Folder() / "clip.avi";
    ASSERT_TRUE(VideoWriter::WriteIndexedAvi(avi, video));
    ASSERT_EQ(manager.AddVideoLayer("SCENE", "VideoLayer", avi, 1, 1.0f, 0.0f, 0.0f), 0);
    auto* clip = dynamic_cast<VideoLayer*>(manager.FindLayer("SCENE", "VideoLayer"));
    ASSERT_NE(clip, nullptr);
    // The clip's first picture is loaded and drawn before the cases start, and two still frames
    // show the counts at rest. Otherwise its first appearance would be charged to the first case.
    clip->Update(1.0f);
    ASSERT_TRUE(clip->HasFrame());
    scene_.Frame();
    ASSERT_EQ(Frames(2), std::make_pair(0L, 0L));

    struct Case {
        const char* what;
        std::function<void()> change;
        int frames;  // a lost device is noticed at the first, drawn at the second
    };
    // The cases share one scene and run in this order, each starting from what the last one left.
    // The turned quad keeps the moved quad's rectangle, so only the angle differs, and the quad
    // added at 600 keeps the sprite layer non-empty for the hide, show and clear cases. Nothing
    // may use sprite_ after SpriteLayer is removed.
    const Case cases[] = {
        {"a quad moved", [&] { sprite_->MoveQuad(spriteId_, 300, 100, 428, 228, 0); }, 1},
        {"a quad turned", [&] { sprite_->MoveQuad(spriteId_, 300, 100, 428, 228, 0.25f); }, 1},
        {"a quad's alpha", [&] { sprite_->SetQuadAlpha(spriteId_, 0.75f); }, 1},
        {"a quad's texture corners", [&] { sprite_->SetQuad(spriteId_, 300, 100, 428, 228, 0, 0, 0.5f, 1, 0.25f); }, 1},
        {"a quad added", [&] { sprite_->AddQuad(600, 100, 700, 200, 0, 0, 1, 1, 0); }, 1},
        {"a quad removed", [&] { sprite_->RemoveQuad(spriteId_); }, 1},
        {"a layer hidden", [&] { manager.SetLayerVisible("SCENE", "SpriteLayer", false); }, 1},
        {"a layer shown", [&] { sprite_->SetVisible(true); }, 1},
        {"the quads cleared", [&] { sprite_->ClearQuads(); }, 1},
        {"a layer added", [&] {
             Layer* added = scene_.AddPictureLayer("SCENE", "AddedLayer", LayerTestScene::Solid(4, 4, kRed));
             if (added) added->AddQuad(10, 10, 50, 50, 0, 0, 1, 1, 0);
         }, 1},
        {"layers put in another order", [&] { manager.SetLayerDepth("SCENE", "BackLayer", 5); }, 1},
        {"a layer removed", [&] { manager.RemoveLayer("SCENE", "AddedLayer"); }, 1},
        {"a layer removed and another added", [&] {
             // One layer goes and one comes before the next frame, so the number of layers is the
             // same as before; a comparison by count alone would miss the change.
             manager.RemoveLayer("SCENE", "SpriteLayer");
             Layer* other = scene_.AddPictureLayer("SCENE", "OtherLayer", LayerTestScene::Solid(4, 4, kRed));
             if (other) other->AddQuad(10, 10, 50, 50, 0, 0, 1, 1, 0);
         }, 1},
        {"a video frame", [&] {
             scene_.GetClock().Advance(100);
             clip->Update(1.0f);
         }, 1},
        {"the device reset", [&] { scene_.GetWindow().InjectRenderReset(); }, 2},
        {"a display-mode change", [&] { manager.SetDisplayMode(false, false); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int framesBefore = clip->GetFramesShown();
        c.change();
        const auto [presents, draws] = Frames(c.frames);
        // One present in total, even for the reset, which is given two frames. The number of draw
        // calls depends on the layers standing at that point, so only a minimum is asked for.
        EXPECT_EQ(presents, 1);
        EXPECT_GE(draws, 1);
        // Makes sure the redraw came with a new picture from the clip.
        if (std::string(c.what) == "a video frame") {
            EXPECT_GT(clip->GetFramesShown(), framesBefore);
        }
        EXPECT_EQ(Frames(2), std::make_pair(0L, 0L)) << "drawn again without a change";
    }
}

// Frames left out and frames drawn: each shows the sprite where it now is
// (opaque since moved) and the background where it was.
TEST_F(HardwareRedraw, EachFrameShowsTheLayersAsTheyNowStand) {
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        // Integer division gives x = 100, 100, 300, 300, 500, 500: even steps move the sprite, odd
        // steps run a frame with nothing changed. Step 0 moves it to where it already is, but the
        // move drops the half alpha, so the picture still changes.
        const int x = 100 + 200 * (step / 2);
        if (step % 2 == 0) {
            ASSERT_EQ(sprite_->MoveQuad(spriteId_, x, 100, x + 128, 228, 0), 0);
        }
        scene_.Frame();
        const Image shot = Shot();
        EXPECT_EQ(LayerTestScene::ColourDistance(LayerTestScene::PixelAt(shot, x + 10, 110), kRed), 0);
        if (step >= 2) {
            // x - 90 lies inside the sprite's previous place: at step 2 the sprite covers 300 to
            // 428 and the probe reads 210, which was within 100 to 228. Red there would mean the
            // old picture had not been painted over.
            EXPECT_EQ(LayerTestScene::ColourDistance(LayerTestScene::PixelAt(shot, x - 90, 110), kBackground), 0);
        }
    }
}

}  // namespace
