#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "platform/Random.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/LayerTestScene.h"
#include "tools/demodata/SoundWriter.h"

namespace {

struct CellCase {
    int index;
    int cellSize;
    float u, v, width, height;
};

class CellUVTest : public ::testing::TestWithParam<CellCase> {};

// Exact single-precision results: u and v are whole column and row fractions
// of the sheet, not pixel offsets over 1024 and 768.
TEST_P(CellUVTest, GivesTheCellsTextureRectangle) {
    const CellCase& c = GetParam();
    float u = -1, v = -1, width = -1, height = -1;
    SpriteAnim::GetCellUV(c.index, &u, &v, &width, &height, c.cellSize);
    EXPECT_EQ(u, c.u);
    EXPECT_EQ(v, c.v);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, CellUVTest,
    ::testing::Values(CellCase{13, 64, 13.0f / 16.0f, 0.0f, 0.0625f, 1.0f / 12.0f},
                      CellCase{13, 100, 3.0f / 10.0f, 1.0f / 7.0f, 100.0f / 1024.0f, 100.0f / 768.0f},
                      CellCase{69, 100, 9.0f / 10.0f, 6.0f / 7.0f, 100.0f / 1024.0f, 100.0f / 768.0f},
                      CellCase{0, 128, 0.0f, 0.0f, 0.125f, 1.0f / 6.0f},
                      CellCase{47, 128, 7.0f / 8.0f, 5.0f / 6.0f, 0.125f, 1.0f / 6.0f},
                      CellCase{9, 128, 1.0f / 8.0f, 1.0f / 6.0f, 0.125f, 1.0f / 6.0f},
                      CellCase{1, 512, 1.0f / 2.0f, 0.0f, 0.5f, 512.0f / 768.0f},
                      // No whole cell on the sheet: no division by zero.
                      CellCase{5, 0, 0.0f, 0.0f, 0.0f, 0.0f},
                      CellCase{3, 800, 0.0f, 0.0f, 800.0f / 1024.0f, 800.0f / 768.0f},
                      CellCase{3, 2000, 0.0f, 0.0f, 2000.0f / 1024.0f, 2000.0f / 768.0f}));

TEST(SpriteSheetTest, FrameCountIsWholeColumnsTimesWholeRows) {
    EXPECT_EQ(SpriteAnim::GetFrameCount(128), 48);
    EXPECT_EQ(SpriteAnim::GetFrameCount(64), 192);
    EXPECT_EQ(SpriteAnim::GetFrameCount(100), 70);
    EXPECT_EQ(SpriteAnim::GetFrameCount(512), 2);
    EXPECT_EQ(SpriteAnim::GetFrameCount(0), 0);
    EXPECT_EQ(SpriteAnim::GetFrameCount(800), 0);
    // No negative cells: (1024 div -64) x (768 div -64) would give 192.
    EXPECT_EQ(SpriteAnim::GetFrameCount(-1), 0);
    EXPECT_EQ(SpriteAnim::GetFrameCount(-64), 0);
}

// Animations on an image layer of a windowed 1024 x 768 manager (scale 1, no
// offsets), so a quad's stored corners are its logical ones plus 0.5.
class SpriteAnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        Random::Seed(1);
        ASSERT_TRUE(scene_.Ready()) << scene_.Problem();
        layer_ = scene_.AddPictureLayer("TEST", "AnimLayer", LayerTestScene::Solid(16, 16, 0xFFFFFFFFu));
        ASSERT_NE(layer_, nullptr);
    }

    const LayerVertex* Quad(const SpriteAnim& anim) const { return layer_->FindQuadVertices(anim.GetQuadId()); }
    // The cell the quad shows, from its top-left texture corner; -1 when the
    // quad is gone or shows no cell of the sheet.
    int ShownCell(const SpriteAnim& anim, int cellSize) const {
        const LayerVertex* q = Quad(anim);
        if (q == nullptr) return -1;
        for (int cell = 0; cell < SpriteAnim::GetFrameCount(cellSize); ++cell) {
            float u, v, w, h;
            SpriteAnim::GetCellUV(cell, &u, &v, &w, &h, cellSize);
            if (q[0].u == u && q[0].v == v && q[4].u == u + w && q[4].v == v + h) return cell;
        }
        return -1;
    }
    uint32_t AlphaByte(const SpriteAnim& anim) const {
        const LayerVertex* q = Quad(anim);
        return q == nullptr ? 0xFFFFFFFFu : q[0].colour >> 24;
    }

    LayerTestScene scene_{LayerTestScene::Options{}};
    Layer* layer_ = nullptr;
};

TEST_F(SpriteAnimTest, CellZeroShowsFromConstructionAtItsPlace) {
    SpriteAnim anim(100, 50, false, 4, 128, 0, layer_);
    ASSERT_NE(anim.GetQuadId(), -1);
    const LayerVertex* q = Quad(anim);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q[0].x, 100.5f);
    EXPECT_EQ(q[0].y, 50.5f);
    EXPECT_EQ(q[4].x, 228.5f);
    EXPECT_EQ(q[4].y, 178.5f);
    EXPECT_EQ(ShownCell(anim, 128), 0);
    EXPECT_EQ(anim.GetAlpha(), 1.0f);
    EXPECT_FALSE(anim.IsFinished());
}

TEST_F(SpriteAnimTest, FourTicksPerCellThenTheLastUpdateRemovesTheQuad) {
    SpriteAnim anim(0, 0, false, 4, 128, 0, layer_);
    const int quad = anim.GetQuadId();
    // Cell k shows from update 4k to 4k + 3; the 192nd update ends the run.
    for (int update = 1; update < 192; ++update) {
        ASSERT_EQ(anim.Update(1.0f), 1);
        ASSERT_EQ(anim.GetFrame(), update / 4) << "update " << update;
        ASSERT_EQ(ShownCell(anim, 128), update / 4) << "update " << update;
    }
    EXPECT_FALSE(anim.IsFinished());
    EXPECT_EQ(anim.Update(1.0f), 1);
    EXPECT_TRUE(anim.IsFinished());
    EXPECT_EQ(layer_->FindQuadVertices(quad), nullptr);
    // The only quad was removed, so the layer's table was emptied.
    EXPECT_EQ(layer_->GetSlotCount(), 0);

    // Restart after the end changes nothing on screen and stays finished.
    EXPECT_EQ(anim.Restart(), 1);
    EXPECT_EQ(anim.Update(1.0f), 1);
    EXPECT_TRUE(anim.IsFinished());
    EXPECT_EQ(layer_->GetSlotCount(), 0);
}

struct AdvanceCase {
    const char* name;
    float dt;
    int frameTime;
    int cellSize;
    bool loop;
    std::vector<int> frames;  // after each update; -1: finished
};

class SpriteAdvanceTest : public SpriteAnimTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(SpriteAdvanceTest, FramesFollowTheSinglePrecisionAccumulator) {
    const AdvanceCase& c = GetParam();
    SpriteAnim anim(0, 0, c.loop, c.frameTime, c.cellSize, 0, layer_);
    for (size_t i = 0; i < c.frames.size(); ++i) {
        anim.Update(c.dt);
        if (c.frames[i] == -1) {
            EXPECT_TRUE(anim.IsFinished()) << "update " << i + 1;
        } else {
            EXPECT_FALSE(anim.IsFinished()) << "update " << i + 1;
            EXPECT_EQ(anim.GetFrame(), c.frames[i]) << "update " << i + 1;
            EXPECT_EQ(ShownCell(anim, c.cellSize), c.frames[i]) << "update " << i + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SpriteAdvanceTest,
    ::testing::Values(
        // Two cells of 512 pixels: a looping run goes 1, 0, 1, 0, ...
        AdvanceCase{"LoopAtDt1", 1.0f, 1, 512, true, {1, 0, 1, 0, 1}},
        AdvanceCase{"NoLoopAtDt1", 1.0f, 1, 512, false, {1, -1, -1}},
        AdvanceCase{"HalfDt", 0.5f, 1, 512, true, {0, 1, 1, 0, 0, 1}},
        AdvanceCase{"FrameTime3", 1.0f, 3, 512, true, {0, 0, 1, 1, 1, 0, 0}},
        // Ten steps of 0.1 sum to just over 1 in single precision, so the
        // tenth update shows cell 1 (in double it would still be cell 0).
        AdvanceCase{"TenthDt", 0.1f, 1, 512, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        // A dt 2.5 step skips cells; the loop wraps to 0, not to the remainder.
        AdvanceCase{"BigDt", 2.5f, 1, 128, true, {2, 5, 7, 10}},
        // A frame time below 1 advances like a frame time of 1.
        AdvanceCase{"FrameTimeZero", 1.0f, 0, 512, true, {1, 0, 1}},
        AdvanceCase{"FrameTimeMinusOne", 1.0f, -1, 512, true, {1, 0, 1}},
        AdvanceCase{"FrameTimeNegative", 1.0f, -30, 512, true, {1, 0, 1}},
        AdvanceCase{"FrameTimeNegativeNoLoop", 1.0f, -30, 512, false, {1, -1}}),
    [](const ::testing::TestParamInfo<AdvanceCase>& info) { return std::string(info.param.name); });

// A cell size of 0 or less gives no frames: a run ends at once, a looping
// one keeps starting over at cell 0.
TEST_F(SpriteAnimTest, CellSizeZeroOrLessEndsOrLoopsWithoutFrames) {
    for (const int cellSize : {0, -1, -64}) {
        SCOPED_TRACE(cellSize);
        SpriteAnim once(10, 10, false, 2, cellSize, 0, layer_);
        once.Update(1.0f);
        EXPECT_TRUE(once.IsFinished());

        SpriteAnim looping(10, 10, true, 2, cellSize, 0, layer_);
        for (int i = 0; i < 5; ++i) looping.Update(1.0f);
        EXPECT_FALSE(looping.IsFinished());
        EXPECT_EQ(looping.GetFrame(), 0);
        const LayerVertex* q = Quad(looping);
        ASSERT_NE(q, nullptr);
        for (int corner = 0; corner < 6; ++corner) {
            EXPECT_FALSE(std::isnan(q[corner].u) || std::isnan(q[corner].v));
        }
        // Cell 0 of the sheet, at its place.
        EXPECT_EQ(q[0].u, 0.0f);
        EXPECT_EQ(q[0].v, 0.0f);
        EXPECT_EQ(q[0].x, 10.5f);
    }
}

TEST_F(SpriteAnimTest, RandomStartDelaysAreDrawnInConstructionOrder) {
    // The stream from 1 begins 41, 18467, 6334.
    SpriteAnim first(0, 0, true, 1, 512, 100, layer_);
    SpriteAnim second(0, 0, true, 1, 512, 1000, layer_);
    EXPECT_EQ(first.GetFrame(), -41);
    EXPECT_EQ(second.GetFrame(), -467);
    EXPECT_EQ(Random::Next(), 6334);
}

TEST_F(SpriteAnimTest, ALoopingRunWaitsAgainShowingItsLastCell) {
    SpriteAnim anim(0, 0, true, 1, 512, 100, layer_);
    ASSERT_EQ(anim.GetFrame(), -41);
    // Cell 0 stays visible through the wait.
    for (int update = 1; update <= 41; ++update) {
        anim.Update(1.0f);
        ASSERT_EQ(ShownCell(anim, 512), 0) << "update " << update;
    }
    EXPECT_EQ(anim.GetFrame(), 0);
    anim.Update(1.0f);
    EXPECT_EQ(anim.GetFrame(), 1);
    // The run ends: the next delay is 18467 mod 100; cell 1 stays meanwhile.
    anim.Update(1.0f);
    EXPECT_EQ(anim.GetFrame(), -67);
    EXPECT_EQ(ShownCell(anim, 512), 1);
    for (int update = 0; update < 66; ++update) anim.Update(1.0f);
    EXPECT_EQ(anim.GetFrame(), -1);
    EXPECT_EQ(ShownCell(anim, 512), 1);
    anim.Update(1.0f);
    EXPECT_EQ(ShownCell(anim, 512), 0);
}

TEST_F(SpriteAnimTest, AlphaIsKeptAcrossUpdatesAndMoves) {
    SpriteAnim anim(0, 0, true, 1, 128, 0, layer_);
    anim.SetAlpha(0.5f);
    EXPECT_EQ(AlphaByte(anim), 127u);
    anim.Update(1.0f);
    EXPECT_EQ(AlphaByte(anim), 127u);
    EXPECT_EQ(anim.GetAlpha(), 0.5f);
}

TEST_F(SpriteAnimTest, PositionAndRotationApplyFromTheNextUpdate) {
    SpriteAnim anim(0, 0, true, 1, 128, 0, layer_);
    anim.SetPosition(-3.7f, 20.9f, 0.25f);
    int x = 0, y = 0;
    anim.GetPosition(&x, &y);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(anim.GetRotation(), 0.25f);
    EXPECT_EQ(Quad(anim)[0].x, 0.5f);
    anim.SetRotation(0.0f);
    anim.Update(1.0f);
    EXPECT_NEAR(Quad(anim)[0].x, -3.2f, 1e-4f);
    EXPECT_NEAR(Quad(anim)[0].y, 21.4f, 1e-4f);
}

TEST_F(SpriteAnimTest, AnInactiveAnimationParksItsQuadAndDoesNotAdvance) {
    SpriteAnim anim(100, 100, true, 1, 128, 0, layer_);
    anim.Update(1.0f);
    anim.Update(1.0f);
    anim.SetAlpha(0.5f);
    anim.SetActive(false);
    for (int i = 0; i < 3; ++i) anim.Update(1.0f);
    EXPECT_EQ(anim.GetFrame(), 2);
    const LayerVertex* q = Quad(anim);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q[0].x, -999.5f);
    EXPECT_EQ(q[0].y, -999.5f);
    EXPECT_EQ(q[4].x, -1009.5f);  // negative size
    EXPECT_EQ(q[0].u, 0.0f);
    EXPECT_EQ(q[4].u, 1.0f);
    EXPECT_EQ(AlphaByte(anim), 127u);

    anim.SetActive(true);
    anim.Update(1.0f);
    EXPECT_EQ(anim.GetFrame(), 3);
    EXPECT_EQ(ShownCell(anim, 128), 3);
    EXPECT_EQ(Quad(anim)[0].x, 100.5f);
}

TEST_F(SpriteAnimTest, UserDataAndLayerAreTheOwnersTags) {
    int tag = 0;
    SpriteAnim anim(0, 0, true, 1, 128, 0, layer_);
    EXPECT_EQ(anim.GetUserData(), nullptr);
    anim.SetUserData(&tag);
    EXPECT_EQ(anim.GetUserData(), &tag);
    EXPECT_EQ(anim.GetLayer(), layer_);
}

TEST_F(SpriteAnimTest, WithoutALayerItStillRuns) {
    SpriteAnim anim(0, 0, false, 1, 512, 0, nullptr);
    EXPECT_EQ(anim.GetQuadId(), -1);
    anim.Update(1.0f);
    anim.Update(1.0f);
    EXPECT_TRUE(anim.IsFinished());
}

TEST_F(SpriteAnimTest, DeletingTheAnimationRemovesItsQuad) {
    int quad = -1;
    {
        SpriteAnim anim(0, 0, true, 1, 128, 0, layer_);
        quad = anim.GetQuadId();
        ASSERT_NE(layer_->FindQuadVertices(quad), nullptr);
    }
    EXPECT_EQ(layer_->FindQuadVertices(quad), nullptr);
}

// The animation's sound: a tone on a recording device.
class SpriteSoundTest : public SpriteAnimTest {
protected:
    void SetUp() override {
        SpriteAnimTest::SetUp();
        auto device = std::make_unique<FakeAudioDevice>();
        device_ = device.get();
        sounds_ = std::make_unique<SoundManager>(std::move(device));
        tone_ = scene_.Folder() / "tone.wav";
        ASSERT_TRUE(SoundWriter::WriteFile(tone_, SoundWriter::EncodeWave(SoundWriter::Tone(440, 0.05, 22050, 1))));
    }

    FakeAudioDevice* device_ = nullptr;
    std::unique_ptr<SoundManager> sounds_;
    std::string tone_;
};

TEST_F(SpriteSoundTest, TheSoundStartsWithEveryRun) {
    SpriteAnim anim(0, 0, true, 2, 512, 0, layer_);
    ASSERT_EQ(anim.SetSound(tone_.c_str(), sounds_.get()), 0);
    const int id = anim.GetSoundId();
    ASSERT_GT(id, 1);
    EXPECT_FALSE(sounds_->IsPlaying(id));
    anim.Update(1.0f);  // finds cell 0
    EXPECT_TRUE(sounds_->IsPlaying(id));
    device_->FinishPlayback(0);
    anim.Update(1.0f);  // still cell 0 before the step: started again
    EXPECT_TRUE(sounds_->IsPlaying(id));
    device_->FinishPlayback(0);
    anim.Update(1.0f);  // finds cell 1: no sound
    anim.Update(1.0f);  // the run ends: back at cell 0, still silent
    EXPECT_EQ(anim.GetFrame(), 0);
    EXPECT_FALSE(sounds_->IsPlaying(id));
    anim.Update(1.0f);  // the new run's first update finds cell 0
    EXPECT_TRUE(sounds_->IsPlaying(id));
}

TEST_F(SpriteSoundTest, ReplacingOrDeletingReleasesTheSound) {
    auto anim = std::make_unique<SpriteAnim>(0, 0, true, 2, 512, 0, layer_);
    ASSERT_EQ(anim->SetSound(tone_.c_str(), sounds_.get()), 0);
    const int first = anim->GetSoundId();
    anim->Update(1.0f);
    ASSERT_TRUE(sounds_->IsPlaying(first));
    ASSERT_EQ(anim->SetSound(tone_.c_str(), sounds_.get()), 0);
    const int second = anim->GetSoundId();
    EXPECT_NE(second, first);
    // The replaced sound was stopped and left the manager.
    EXPECT_TRUE(device_->Buffer(0).released);
    EXPECT_EQ(sounds_->Play(first), 0);
    EXPECT_EQ(device_->LiveBufferCount(), 1u);

    anim.reset();
    EXPECT_EQ(device_->LiveBufferCount(), 0u);
    EXPECT_EQ(sounds_->Play(second), 0);
}

TEST_F(SpriteSoundTest, AFailedLoadGivesMinusOneAndNoSound) {
    SpriteAnim anim(0, 0, true, 2, 512, 0, layer_);
    ASSERT_EQ(anim.SetSound(tone_.c_str(), sounds_.get()), 0);
    EXPECT_EQ(anim.SetSound((scene_.Folder() / "missing.wav").c_str(), sounds_.get()), -1);
    EXPECT_EQ(anim.GetSoundId(), 0);
    EXPECT_EQ(device_->LiveBufferCount(), 0u);
    anim.Update(1.0f);
    EXPECT_EQ(anim.SetSound(tone_.c_str(), nullptr), -1);
}

TEST_F(SpriteSoundTest, AManagerThatIsNotReadyGivesIdMinusOneAndZero) {
    SoundManager silent(std::unique_ptr<AudioDevice>{});
    ASSERT_FALSE(silent.IsReady());
    {
        SpriteAnim anim(0, 0, true, 2, 512, 0, layer_);
        EXPECT_EQ(anim.SetSound(tone_.c_str(), &silent), 0);
        EXPECT_EQ(anim.GetSoundId(), -1);
        anim.Update(1.0f);
    }
}

}  // namespace
