#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "platform/ImageDecoder.h"
#include "platform/PictureBatch.h"
#include "tests/support/LayerManagerProbe.h"
#include "tests/support/LayerTestScene.h"
#include "tools/demodata/ImageWriter.h"

namespace {

// Layers made while a batch of pictures decoded ahead lives, on the software
// device (which keeps every texture's texels).
class PredecodedLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene_.Ready()) << scene_.Problem();
        Image keyed = LayerTestScene::Halves(6, 4, 0xFF204060u, ImageDecoder::kColourKey);
        first_ = scene_.WritePicture("first.png", LayerTestScene::Solid(8, 8, 0xFF336699u));
        keyed_ = scene_.WritePicture("keyed.png", keyed);
        font_ = scene_.WritePicture("font.png", LayerTestScene::Halves(32, 16, 0xFFFFFFFFu, 0x00000000u));
        broken_ = scene_.Folder() / "broken.png";
        std::vector<uint8_t> cut = ImageWriter::EncodePng(keyed);
        cut.resize(cut.size() - 30);
        ASSERT_TRUE(ImageWriter::WriteFile(broken_, cut));
        missing_ = scene_.Folder() / "missing.png";
    }
    LayerManager& Manager() { return scene_.Manager(); }
    static void ExpectTexelsOf(const Layer* layer, const std::string& path) {
        ASSERT_NE(layer, nullptr) << path;
        ASSERT_NE(layer->GetTexture(), nullptr) << path;
        Image alone;
        ASSERT_TRUE(ImageDecoder::DecodeFile(path, alone)) << path;
        const Texture& texture = *layer->GetTexture();
        ASSERT_EQ(texture.Width(), alone.width) << path;
        ASSERT_EQ(texture.Height(), alone.height) << path;
        const std::vector<uint32_t> texels(texture.Texels(), texture.Texels() + alone.texels.size());
        EXPECT_TRUE(texels == alone.texels) << path;
    }

    LayerTestScene scene_{LayerTestScene::Options{}};
    std::string first_, keyed_, font_, broken_, missing_;
};

// Image and font layers take the pictures the batch lists, as often as it
// lists them, and the very texels a layer made without it gets; anything
// else, and everything once the batch has gone, is decoded on the spot.
TEST_F(PredecodedLayersTest, LayersTakeTheirPicturesFromTheBatchWhileItLives) {
    const LayerManagerProbe::PictureCounts before = LayerManagerProbe::Pictures(Manager());
    {
        const auto batch = Manager().PredecodeImages({keyed_, first_, keyed_, font_});
        ASSERT_EQ(Manager().AddImageLayer("G", "First", first_), 0);
        ASSERT_EQ(Manager().AddImageLayer("G", "Keyed1", keyed_), 0);
        ASSERT_EQ(Manager().AddFontLayer("G", "Font", font_, 32, 16), 0);
        ASSERT_EQ(Manager().AddImageLayer("G", "Keyed2", keyed_), 0);
        EXPECT_EQ(LayerManagerProbe::Pictures(Manager()).fromBatch - before.fromBatch, 4);
        EXPECT_EQ(LayerManagerProbe::Pictures(Manager()).decodedHere - before.decodedHere, 0);
        ASSERT_EQ(Manager().AddImageLayer("G", "Keyed3", keyed_), 0);  // listed twice only
        EXPECT_EQ(LayerManagerProbe::Pictures(Manager()).decodedHere - before.decodedHere, 1);
    }
    ASSERT_EQ(Manager().AddImageLayer("G", "First2", first_), 0);
    EXPECT_EQ(LayerManagerProbe::Pictures(Manager()).fromBatch - before.fromBatch, 4);
    EXPECT_EQ(LayerManagerProbe::Pictures(Manager()).decodedHere - before.decodedHere, 2);
    ExpectTexelsOf(Manager().FindLayer("G", "First"), first_);
    for (const char* name : {"Keyed1", "Keyed2", "Keyed3"}) ExpectTexelsOf(Manager().FindLayer("G", name), keyed_);
    ExpectTexelsOf(Manager().FindLayer("G", "Font"), font_);
    ExpectTexelsOf(Manager().FindLayer("G", "First2"), first_);
    EXPECT_EQ(Manager().GetLayerAt(0)->GetName(), "G_First");
    EXPECT_EQ(Manager().GetLayerAt(2)->GetName(), "G_Font");
}

// A picture that does not decode is refused as it is without the batch: the
// image layer is not made, the font layer is kept without a texture.
TEST_F(PredecodedLayersTest, APictureThatFailsIsRefusedAsWithoutTheBatch) {
    const auto batch = Manager().PredecodeImages({missing_, broken_, broken_, first_});
    EXPECT_EQ(Manager().AddImageLayer("G", "Missing", missing_), -1);
    EXPECT_EQ(Manager().AddImageLayer("G", "Broken", broken_), -1);
    EXPECT_EQ(Manager().AddFontLayer("G", "Font", broken_, 32, 16), 0);
    EXPECT_EQ(Manager().FindLayer("G", "Missing"), nullptr);
    EXPECT_EQ(Manager().FindLayer("G", "Broken"), nullptr);
    const Layer* font = Manager().FindLayer("G", "Font");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetTexture(), nullptr);
    EXPECT_EQ(LayerManagerProbe::Pictures(Manager()).failedInBatch, 3);
    EXPECT_EQ(LayerManagerProbe::Pictures(Manager()).fromBatch, 0);
    ASSERT_EQ(Manager().AddImageLayer("G", "First", first_), 0);
    ExpectTexelsOf(Manager().FindLayer("G", "First"), first_);
}

// Two batches alive at once, as when one construction runs inside another:
// the inner one's layers take what it listed first, and what the outer one
// listed is still there for the outer construction afterwards.
TEST_F(PredecodedLayersTest, NestedBatchesBothServe) {
    const auto outer = Manager().PredecodeImages({first_, font_});
    {
        const auto inner = Manager().PredecodeImages({first_, keyed_});
        ASSERT_EQ(Manager().AddImageLayer("G", "A", first_), 0);
        ASSERT_EQ(Manager().AddImageLayer("G", "C", keyed_), 0);
    }
    ASSERT_EQ(Manager().AddImageLayer("G", "B", first_), 0);
    ASSERT_EQ(Manager().AddFontLayer("G", "Font", font_, 32, 16), 0);
    EXPECT_EQ(LayerManagerProbe::Pictures(Manager()).fromBatch, 4);
    EXPECT_EQ(LayerManagerProbe::Pictures(Manager()).decodedHere, 0);
    for (const char* name : {"A", "B"}) ExpectTexelsOf(Manager().FindLayer("G", name), first_);
    ExpectTexelsOf(Manager().FindLayer("G", "C"), keyed_);
}

}  // namespace
