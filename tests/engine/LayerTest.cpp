/*
 * Pins down the quad table of an image layer: how ids are given out, when removed slots are
 * squeezed out, and what the six vertices of a quad hold after each operation. Most tests work on
 * one empty layer made afresh by the fixture, and read slots and vertices directly without running
 * a frame. Operations answer 0 on success and -1 on refusal, while adding answers with the new id
 * or -1. The later tests cover texel alpha, which a second fixture checks on both devices, along
 * with unreadable pictures and a new layer's state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "platform/FileSystem.h"
#include "tools/demodata/ImageWriter.h"
#include "tests/support/LayerTestScene.h"

namespace {

// Quad tables on image layers of a windowed 1024 x 768 manager (scale 1, no
// offsets) on the software device, which every machine has.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene_.Ready()) << scene_.Problem();
        layer_ = scene_.AddPictureLayer("TEST", "QuadLayer", LayerTestScene::Solid(8, 8, 0xFF808080u));
        ASSERT_NE(layer_, nullptr);
    }

    // Adds an unturned 10 x 10 quad showing the whole texture; gives its id, or -1 when the table
    // refuses it.
    int Add(float left, float top) {
        return layer_->AddQuad(left, top, left + 10, top + 10, 0, 0, 1, 1, 0);
    }
    // Reads the alpha byte of the first vertex only. An unknown id gives 0xFFFFFFFF, which no
    // alpha byte can equal, so a lost quad fails the comparison.
    uint32_t AlphaOf(int id) const {
        const LayerVertex* v = layer_->FindQuadVertices(id);
        return v == nullptr ? 0xFFFFFFFFu : v[0].colour >> 24;
    }
    // Ids of the live slots in table order.
    std::vector<int> LiveIds() const {
        std::vector<int> ids;
        for (int i = 0; i < layer_->GetSlotCount(); ++i) {
            if (layer_->GetSlot(i).id != -1) ids.push_back(layer_->GetSlot(i).id);
        }
        return ids;
    }

    LayerTestScene scene_{LayerTestScene::Options{}};
    Layer* layer_ = nullptr;
};

TEST_F(LayerTest, QuadIdsComeFromOneCounterSharedByAllLayers) {
    Layer* other = scene_.AddPictureLayer("TEST", "OtherLayer", LayerTestScene::Solid(4, 4, 0xFFFFFFFFu));
    ASSERT_NE(other, nullptr);
    // The counter outlives a single test, so it is set back to make the ids below start at 0
    // whichever tests ran before. No quad exists yet on either layer, so no id can occur twice.
    Layer::ResetQuadIdCounter();
    EXPECT_EQ(Add(0, 0), 0);
    EXPECT_EQ(other->AddQuad(0, 0, 5, 5, 0, 0, 1, 1, 0), 1);
    EXPECT_EQ(Add(0, 0), 2);
    // A removed id is never handed out again.
    ASSERT_EQ(layer_->RemoveQuad(2), 0);
    EXPECT_EQ(other->AddQuad(0, 0, 5, 5, 0, 0, 1, 1, 0), 3);
    // The same id names a quad only together with its layer.
    EXPECT_EQ(layer_->SetQuadAlpha(1, 0.5f), -1);
    EXPECT_EQ(other->SetQuadAlpha(1, 0.5f), 0);
}

TEST_F(LayerTest, TheTableRefusesThe1000thQuadUnlessCompactionMakesRoom) {
    std::vector<int> ids;
    for (int i = 0; i < Layer::kQuadLimit; ++i) {
        // The position encodes the index, so a quad can be recognised later wherever its slot has
        // moved: quad 523 stands at (23, 5).
        ids.push_back(Add(static_cast<float>(i % 100), static_cast<float>(i / 100)));
        ASSERT_NE(ids.back(), -1) << "quad " << i + 1;
    }
    EXPECT_EQ(Add(0, 0), -1);
    EXPECT_EQ(layer_->GetSlotCount(), 999);

    // One removed quad: the full table compacts and the add succeeds.
    ASSERT_EQ(layer_->RemoveQuad(ids[10]), 0);
    const int added = Add(500, 500);
    ASSERT_NE(added, -1);
    EXPECT_EQ(layer_->GetSlotCount(), 999);
    // Zero shows that the removed slot was squeezed out. The new quad went to the end of the
    // table, not into the gap at index 10.
    EXPECT_EQ(layer_->GetRemovedCount(), 0);
    std::vector<int> expected = ids;
    expected.erase(expected.begin() + 10);
    expected.push_back(added);
    EXPECT_EQ(LiveIds(), expected);
    // Each live quad still has its own rectangle after moving down the table.
    for (int i : {0, 9, 10, 500, 997}) {
        const LayerVertex* v = layer_->FindQuadVertices(expected[i]);
        ASSERT_NE(v, nullptr);
        // Quads behind the removed one moved down a slot. Slot 500 now holds original quad 501,
        // placed at (1, 5), so its first vertex is at (1.5, 5.5) with the half-pixel offset.
        const int original = i < 10 ? i : i + 1;
        EXPECT_FLOAT_EQ(v[0].x, static_cast<float>(original % 100) + 0.5f) << i;
        EXPECT_FLOAT_EQ(v[0].y, static_cast<float>(original / 100) + 0.5f) << i;
    }
    // The table is full again and has no removed slot left to reclaim.
    EXPECT_EQ(Add(0, 0), -1);
}

TEST_F(LayerTest, MoreThan100RemovalsCompactTheTable) {
    std::vector<int> ids;
    for (int i = 0; i < 300; ++i) ids.push_back(Add(static_cast<float>(i), 0));
    std::vector<int> live;
    for (int i = 0; i < 300; ++i) {
        // Even indices from 0 to 200 make 101 removals. After the hundredth, at i = 198, all 300
        // slots must still be there; the one at i = 200 triggers the compaction and leaves 300 -
        // 101 = 199.
        if (i % 2 == 0 && i < 202) {
            ASSERT_EQ(layer_->RemoveQuad(ids[i]), 0);
            if (i < 200) {
                EXPECT_EQ(layer_->GetSlotCount(), 300) << "compacted early at removal " << i / 2 + 1;
            }
        } else {
            live.push_back(ids[i]);
        }
    }
    // The 101st removal compacted: only live quads, in their order.
    EXPECT_EQ(layer_->GetSlotCount(), 199);
    EXPECT_EQ(layer_->GetRemovedCount(), 0);
    EXPECT_EQ(LiveIds(), live);
    for (int id : live) {
        // Every surviving id must still lead to its quad although the slots have shifted.
        EXPECT_EQ(layer_->MoveQuad(id, 1, 2, 3, 4, 0), 0) << id;
    }
    EXPECT_EQ(layer_->SetQuadAlpha(ids[0], 1.0f), -1);
    // The quad whose removal set off the compaction is gone too, so removing it a second time is
    // refused.
    EXPECT_EQ(layer_->RemoveQuad(ids[200]), -1);
}

struct AlphaCase {
    float alpha;
    uint32_t byte;
};

TEST_F(LayerTest, AlphaKeepsTheLowByteOfTheTruncatedProduct) {
    // Alpha times 255 is cut to an integer and only its low byte kept, so values outside 0 to 1
    // wrap instead of being clamped: 1.2 gives 306, and 306 - 256 = 50; -0.1 gives -25, whose low
    // byte is 231; 2.0 gives 510, which leaves 254.
    const AlphaCase cases[] = {
        {1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {1.2f, 50}, {-0.1f, 231}, {2.0f, 254}, {0.999f, 254},
    };
    const int id = Add(0, 0);
    for (const AlphaCase& c : cases) {
        ASSERT_EQ(layer_->SetQuadAlpha(id, c.alpha), 0);
        const LayerVertex* v = layer_->FindQuadVertices(id);
        for (int i = 0; i < 6; ++i) {
            // All six vertices carry the same alpha, and the lower 24 bits stay white.
            EXPECT_EQ(v[i].colour, (c.byte << 24) | 0xFFFFFFu) << "alpha " << c.alpha << " vertex " << i;
        }
    }
}

TEST_F(LayerTest, MovingOrRetexturingAQuadMakesItOpaqueAgain) {
    struct Case {
        const char* what;
        std::function<int(Layer&, int)> change;
    };
    const Case cases[] = {
        {"MoveQuad", [](Layer& l, int id) { return l.MoveQuad(id, 20, 20, 40, 40, 0); }},
        {"SetQuad", [](Layer& l, int id) { return l.SetQuad(id, 20, 20, 40, 40, 0, 0, 0.5f, 0.5f, 0); }},
    };
    for (const Case& c : cases) {
        const int id = Add(0, 0);
        ASSERT_EQ(layer_->SetQuadAlpha(id, 0.25f), 0);
        // 0.25 * 255 = 63.75, cut to 63. Checked first, so that the 255 below is known to come
        // from the change.
        ASSERT_EQ(AlphaOf(id), 63u);
        ASSERT_EQ(c.change(*layer_, id), 0) << c.what;
        EXPECT_EQ(AlphaOf(id), 255u) << c.what;
    }
}

TEST_F(LayerTest, MoveQuadKeepsTheTextureCoordinatesAndSetQuadReplacesThem) {
    const int id = layer_->AddQuad(0, 0, 10, 10, 0.25f, 0.5f, 0.75f, 1.0f, 0);
    ASSERT_EQ(layer_->MoveQuad(id, 100, 100, 200, 150, 0), 0);
    const LayerVertex* v = layer_->FindQuadVertices(id);
    // The vertices form two triangles: top left, top right, bottom left, then top right, bottom
    // right, bottom left. Positions are stored half a pixel on, so 100 becomes 100.5.
    const float expectedU[6] = {0.25f, 0.75f, 0.25f, 0.75f, 0.75f, 0.25f};
    const float expectedV[6] = {0.5f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f};
    const float expectedX[6] = {100.5f, 200.5f, 100.5f, 200.5f, 200.5f, 100.5f};
    const float expectedY[6] = {100.5f, 100.5f, 150.5f, 100.5f, 150.5f, 150.5f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].u, expectedU[i]) << i;
        EXPECT_FLOAT_EQ(v[i].v, expectedV[i]) << i;
        EXPECT_FLOAT_EQ(v[i].x, expectedX[i]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expectedY[i]) << i;
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_EQ(v[i].rhw, 1.0f);
    }
    ASSERT_EQ(layer_->SetQuad(id, 100, 100, 200, 150, 0, 0, 1, 1, 0), 0);
    // Vertex 4 is the bottom-right corner, whose u was 0.75 until now. The pointer taken before
    // SetQuad is read again, as the quad is rewritten in its own slot.
    EXPECT_FLOAT_EQ(v[4].u, 1.0f);
    EXPECT_FLOAT_EQ(v[4].v, 1.0f);
}

TEST_F(LayerTest, AQuarterTurnStandsAWideQuadUpright) {
    const int id = layer_->AddQuad(100, 200, 300, 250, 0, 0, 1, 1, 3.14159265f / 2.0f);
    const LayerVertex* v = layer_->FindQuadVertices(id);
    ASSERT_NE(v, nullptr);
    // Centre (200, 225): the 200 x 50 quad becomes 50 x 200; the top-left
    // texture corner (vertex 0) lands at the top right.
    struct Corner {
        float x, y, u, v;
    };
    // Turning maps an offset (dx, dy) from the centre to (-dy, dx), with y pointing down. The
    // top-left corner at (-100, -25) goes to (25, -100), that is (225, 125), and the half pixel
    // makes it (225.5, 125.5).
    const Corner expected[6] = {
        {225.5f, 125.5f, 0, 0}, {225.5f, 325.5f, 1, 0}, {175.5f, 125.5f, 0, 1},
        {225.5f, 325.5f, 1, 0}, {175.5f, 325.5f, 1, 1}, {175.5f, 125.5f, 0, 1},
    };
    for (int i = 0; i < 6; ++i) {
        // Positions pass through a rounded angle and need a tolerance; texture coordinates are not
        // turned, so they must match exactly.
        EXPECT_NEAR(v[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(v[i].y, expected[i].y, 1e-3) << i;
        EXPECT_EQ(v[i].u, expected[i].u) << i;
        EXPECT_EQ(v[i].v, expected[i].v) << i;
    }
}

// Removed slots carry the id -1, so a search that merely compared ids would find one of them when
// asked for -1. A removed slot is therefore put in the table first.
TEST_F(LayerTest, IdMinusOneIsRefusedByEveryOperation) {
    const int kept = Add(0, 0);
    const int removed = Add(50, 50);
    ASSERT_EQ(layer_->RemoveQuad(removed), 0);
    // Six vertices to a quad, so index 6 is the first vertex of the second slot, the removed one.
    // It is copied, to have the earlier state to compare with.
    const LayerVertex parked = layer_->GetVertices()[6];
    const std::function<int(Layer&, int)> operations[] = {
        [](Layer& l, int id) { return l.SetQuad(id, 1, 1, 2, 2, 0, 0, 1, 1, 0); },
        [](Layer& l, int id) { return l.MoveQuad(id, 1, 1, 2, 2, 0); },
        [](Layer& l, int id) { return l.SetQuadAlpha(id, 0.5f); },
        [](Layer& l, int id) { return l.RemoveQuad(id); },
    };
    for (const auto& op : operations) {
        EXPECT_EQ(op(*layer_, -1), -1);
        EXPECT_EQ(op(*layer_, 987654), -1);
    }
    // The removed slot (id -1) was not touched, nor the removal count.
    const LayerVertex& now = layer_->GetVertices()[6];
    EXPECT_EQ(now.x, parked.x);
    EXPECT_EQ(now.colour, parked.colour);
    EXPECT_EQ(layer_->GetRemovedCount(), 1);
    EXPECT_EQ(layer_->GetSlotCount(), 2);
    EXPECT_EQ(AlphaOf(kept), 255u);
}

TEST_F(LayerTest, ARemovedQuadIsParkedAsAnEmptyQuadOffScreen) {
    const int id = Add(20, 30);
    ASSERT_EQ(layer_->RemoveQuad(id), 0);
    const LayerVertex* v = layer_->GetVertices();
    for (int i = 0; i < 6; ++i) {
        // All six vertices fall on one point, so the quad has no area, and 10000 is far beyond the
        // 1024 x 768 window.
        EXPECT_FLOAT_EQ(v[i].x, 10000.5f);
        EXPECT_FLOAT_EQ(v[i].y, 10000.5f);
        EXPECT_EQ(v[i].u, 0.0f);
    }
    // The slot itself stays in the table, marked by id -1, until a compaction or a reset takes it
    // out.
    EXPECT_EQ(layer_->GetSlot(0).id, -1);
}

TEST_F(LayerTest, ClearAndResetEmptyTheTable) {
    const int a = Add(0, 0);
    const int b = Add(10, 10);
    // The reset answers 0 and leaves the table alone while any quad is live. Only after both are
    // removed does it empty the table and answer 1.
    EXPECT_EQ(layer_->ResetIfAllRemoved(), 0);
    ASSERT_EQ(layer_->RemoveQuad(a), 0);
    EXPECT_EQ(layer_->ResetIfAllRemoved(), 0);
    ASSERT_EQ(layer_->RemoveQuad(b), 0);
    EXPECT_EQ(layer_->ResetIfAllRemoved(), 1);
    EXPECT_EQ(layer_->GetSlotCount(), 0);
    EXPECT_EQ(layer_->GetRemovedCount(), 0);

    const int c = Add(0, 0);
    // Unlike the reset, clearing also drops live quads, so the id held in c is refused afterwards.
    EXPECT_EQ(layer_->ClearQuads(), 0);
    EXPECT_EQ(layer_->GetSlotCount(), 0);
    EXPECT_EQ(layer_->MoveQuad(c, 0, 0, 1, 1, 0), -1);
}

TEST_F(LayerTest, TexelAlphaReadsTheKeptTexelsAndRefusesOutside) {
    Image picture = LayerTestScene::Solid(4, 3, 0xFF102030u);
    // Texels are stored row by row, index y * width + x: this one is (2, 1) and the next (3, 2).
    picture.texels[1 * 4 + 2] = 0x40102030u;
    picture.texels[2 * 4 + 3] = 0xFFFF00FFu;  // the colour key
    Layer* probe = scene_.AddPictureLayer("TEST", "ProbeLayer", picture);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetTextureWidth(), 4);
    EXPECT_EQ(probe->GetTextureHeight(), 3);
    EXPECT_EQ(probe->GetUScale(), 1.0f);
    struct Case {
        int x, y, alpha;
    };
    // The key-coloured texel reads as 0 although it was written with alpha 255. The -1 cases lie
    // just outside the 4 x 3 picture on each side, and -1 cannot be mistaken for an alpha.
    const Case cases[] = {
        {0, 0, 255}, {2, 1, 0x40}, {3, 2, 0}, {-1, 0, -1}, {0, -1, -1}, {4, 0, -1}, {0, 3, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probe->GetTexelAlpha(c.x, c.y), c.alpha) << c.x << ", " << c.y;
    }
}

// Hit tests read a picture's alpha: on either device the same answer for
// every texel, whether the picture was drawn, never drawn (its quad parked),
// left undrawn for a while, brought back by a reset, or its file gone since.
class LayerTexelProbe : public ::testing::TestWithParam<LayerTestScene::Device> {};

TEST_P(LayerTexelProbe, EveryTexelGivesTheSameAlphaWhateverTheDeviceHolds) {
    LayerTestScene::Options options;
    options.device = GetParam();
    LayerTestScene scene(options);
    if (!scene.Ready()) GTEST_SKIP() << scene.Problem();
    Image picture = LayerTestScene::Solid(16, 8, 0);
    // Since 37 is odd, the 128 texels all get different alphas, so reading a neighbour or a wrong
    // row shows up. Texel 10, for example, gets 370 - 256 = 114.
    for (int i = 0; i < 16 * 8; ++i) picture.texels[i] = static_cast<uint32_t>(i * 37 % 256) << 24 | 0x406080u;
    picture.texels[5] = 0xFFFF00FFu;  // the colour key
    Layer* shown = scene.AddPictureLayer("TEST", "ShownLayer", picture);
    Layer* parked = scene.AddPictureLayer("TEST", "ParkedLayer", picture);
    ASSERT_TRUE(shown && parked);
    ASSERT_NE(shown->AddQuad(10, 10, 26, 18, 0, 0, 1, 1, 0), -1);
    // The quad lies wholly off screen, so this layer's picture has a quad but is never seen.
    ASSERT_NE(parked->AddQuad(-1000, -1000, -984, -992, 0, 0, 1, 1, 0), -1);
    // Compares every texel of both layers and counts the mismatches, so a broken state gives one
    // failure with a number instead of hundreds. Texel (5, 0) is expected to be 0 because it holds
    // the colour key.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        int wrong = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                const int expected = x == 5 && y == 0 ? 0 : (y * 16 + x) * 37 % 256;
                wrong += shown->GetTexelAlpha(x, y) != expected || parked->GetTexelAlpha(x, y) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    };
    check("made");
    scene.Frame();
    check("drawn");
    for (int frame = 0; frame < 400; ++frame) scene.Frame();
    check("400 frames on");
    EXPECT_EQ(scene.Manager().ResetDevice(true), 1);
    scene.Frame();
    check("reset");
    // The file goes before the second reset, so the alphas must come out right even though the
    // picture can no longer be read from disk.
    ASSERT_TRUE(FileSystem::Remove(scene.Folder() / "TEST_ShownLayer.png"));
    EXPECT_EQ(scene.Manager().ResetDevice(true), 1);
    scene.Frame();
    check("its file gone");
}

INSTANTIATE_TEST_SUITE_P(BothDevices, LayerTexelProbe,
                         ::testing::Values(LayerTestScene::Device::Software, LayerTestScene::Device::Hardware),
                         [](const auto& info) {
                             // Names the runs after the device, so that a failure tells which one
                             // it was on.
                             return std::string(info.param == LayerTestScene::Device::Software ? "Software"
                                                                                               : "Hardware");
                         });

TEST_F(LayerTest, PicturesThatCannotBeReadGiveNoLayer) {
    LayerManager& manager = scene_.Manager();
    EXPECT_EQ(manager.AddImageLayer("TEST", "MissingLayer", scene_.Folder() / "absent.png"), -1);
    // Begins with the PNG signature but has no valid data after it, so a check of the first bytes
    // alone would accept it. The half file below goes further: it starts as a proper PNG and
    // breaks off midway.
    ASSERT_TRUE(scene_.Folder().Write("bad.png", "\x89PNG\r\n\x1a\n truncated"));
    EXPECT_EQ(manager.AddImageLayer("TEST", "BadLayer", scene_.Folder() / "bad.png"), -1);
    std::vector<uint8_t> png = ImageWriter::EncodePng(LayerTestScene::Solid(16, 16, 0xFF00FF00u));
    png.resize(png.size() / 2);
    ASSERT_TRUE(ImageWriter::WriteFile(scene_.Folder() / "half.png", png));
    EXPECT_EQ(manager.AddImageLayer("TEST", "HalfLayer", scene_.Folder() / "half.png"), -1);
    EXPECT_EQ(manager.FindLayer("TEST", "MissingLayer"), nullptr);
    EXPECT_EQ(manager.FindLayer("TEST", "BadLayer"), nullptr);
    // The one layer is QuadLayer from SetUp; the failed attempts left nothing behind.
    EXPECT_EQ(manager.GetLayerCount(), 1);
}

TEST_F(LayerTest, ANewLayerStartsVisibleEnabledAtDepthZero) {
    // The full name joins the scene and layer names with an underscore.
    EXPECT_EQ(layer_->GetName(), "TEST_QuadLayer");
    EXPECT_EQ(layer_->GetKind(), Layer::kImageLayer);
    EXPECT_TRUE(layer_->IsVisible());
    EXPECT_TRUE(layer_->IsEnabled());
    EXPECT_EQ(layer_->GetDepth(), 0);
    layer_->Disable();
    EXPECT_FALSE(layer_->IsEnabled());
    // Quad work goes on while the layer is disabled.
    EXPECT_NE(Add(0, 0), -1);
    EXPECT_EQ(layer_->Enable(), 0);
    EXPECT_TRUE(layer_->IsEnabled());
}

}  // namespace
