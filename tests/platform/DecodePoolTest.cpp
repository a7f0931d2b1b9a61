#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/DecodePool.h"
#include "platform/ImageDecoder.h"
#include "platform/PictureBatch.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/ImageWriter.h"

namespace {

// A picture of its own for every index, with a magenta texel that the colour
// key must clear.
Image Pattern(int index, int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.texels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t v = static_cast<uint32_t>(x * 7 + y * 13 + index * 31);
            image.texels[static_cast<size_t>(y) * width + x] =
                0xFF000000u | ((v & 0xFF) << 16) | (((v >> 2) & 0xFF) << 8) | ((v * 3) & 0xFF);
        }
    }
    image.texels[0] = ImageDecoder::kColourKey;
    return image;
}

class DecodePoolTest : public ::testing::Test {
protected:
    // count pictures "p0.png" ... of the given size; "photo.jpg"; "broken.png"
    // (cut inside its pixels); "noise.png" (not a picture); "missing.png" is
    // not written.
    void Write(int count, int width = 96, int height = 64) {
        paths_.clear();
        for (int i = 0; i < count; ++i) {
            const std::string path = scratch_ / ("p" + std::to_string(i) + ".png");
            ASSERT_TRUE(ImageWriter::WriteFile(path, ImageWriter::EncodePng(Pattern(i, width, height))));
            paths_.push_back(path);
        }
        ASSERT_TRUE(ImageWriter::WriteFile(Photo(), ImageWriter::EncodeJpeg(Pattern(99, 80, 60))));
        std::vector<uint8_t> cut = ImageWriter::EncodePng(Pattern(7, width, height));
        cut.resize(cut.size() / 2);
        ASSERT_TRUE(ImageWriter::WriteFile(Broken(), cut));
        ASSERT_TRUE(ImageWriter::WriteFile(Noise(), std::vector<uint8_t>(300, 0x5A)));
    }
    std::string Photo() const { return scratch_ / "photo.jpg"; }
    std::string Broken() const { return scratch_ / "broken.png"; }
    std::string Noise() const { return scratch_ / "noise.png"; }
    std::string Missing() const { return scratch_ / "missing.png"; }

    // What a layer gets without the pool.
    static Image Alone(const std::string& path) {
        Image image;
        ImageDecoder::DecodeFile(path, image);
        return image;
    }
    static void ExpectSame(const Image& got, const Image& want, const std::string& path) {
        EXPECT_EQ(got.width, want.width) << path;
        EXPECT_EQ(got.height, want.height) << path;
        EXPECT_TRUE(got.texels == want.texels) << path;
    }

    ScratchFolder scratch_;
    std::vector<std::string> paths_;
};

TEST(DecodePoolThreads, OneWorkerForEachCoreBesidesTheMainThreadUpToEight) {
    const struct {
        unsigned cores;
        int threads;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {4, 3}, {9, 8}, {16, 8}, {256, 8}};
    for (const auto& c : cases) EXPECT_EQ(DecodePool::ThreadsForCores(c.cores), c.threads) << c.cores << " cores";
    DecodePool pool(3);
    EXPECT_EQ(pool.GetThreadCount(), 3);
}

// Taken in any order, each picture is the one its file decodes to alone; a
// path listed twice is handed out twice, then no more.
TEST_F(DecodePoolTest, PicturesComeOutAsDecodedAloneWhateverTheOrderOfTaking) {
    Write(10);
    std::vector<std::string> listed = paths_;
    listed.push_back(Photo());
    listed.push_back(paths_[3]);
    for (const int workers : {0, 1, 4}) {
        SCOPED_TRACE(workers);
        DecodePool pool(workers);
        std::shared_ptr<PictureBatch> batch = pool.Decode(listed);
        ASSERT_EQ(batch->GetEntryCount(), 11u);
        std::vector<std::string> order(listed.rbegin(), listed.rend());
        for (const std::string& path : order) {
            Image image;
            ASSERT_EQ(batch->TakePicture(path, image), PictureBatch::Take::Decoded) << path;
            ExpectSame(image, Alone(path), path);
        }
        Image spare;
        EXPECT_EQ(batch->TakePicture(paths_[3], spare), PictureBatch::Take::NotListed);
        EXPECT_EQ(batch->TakePicture(Missing(), spare), PictureBatch::Take::NotListed);
        EXPECT_TRUE(spare.texels.empty());
    }
}

TEST_F(DecodePoolTest, AFileThatDoesNotDecodeFailsAndTheOthersStillCome) {
    Write(3);
    DecodePool pool(2);
    std::shared_ptr<PictureBatch> batch = pool.Decode({paths_[0], Missing(), Broken(), Noise(), paths_[1], Noise()});
    for (const std::string& path : {Missing(), Broken(), Noise(), Noise()}) {
        Image image;
        image.width = 5;
        EXPECT_EQ(batch->TakePicture(path, image), PictureBatch::Take::Failed) << path;
        EXPECT_EQ(image.width, 0) << path;
        EXPECT_TRUE(image.texels.empty()) << path;
        EXPECT_FALSE(ImageDecoder::DecodeFile(path, image)) << path;
    }
    for (const std::string& path : {paths_[1], paths_[0]}) {
        Image image;
        ASSERT_EQ(batch->TakePicture(path, image), PictureBatch::Take::Decoded) << path;
        ExpectSame(image, Alone(path), path);
    }
}

TEST_F(DecodePoolTest, AnEmptyBatchListsNothing) {
    Write(1);
    DecodePool pool(2);
    std::shared_ptr<PictureBatch> batch = pool.Decode({});
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->GetEntryCount(), 0u);
    Image image;
    EXPECT_EQ(batch->TakePicture(paths_[0], image), PictureBatch::Take::NotListed);
    EXPECT_EQ(batch->TakePicture("", image), PictureBatch::Take::NotListed);
}

// The pool goes while most of its work is still queued: it joins at once
// (the running decodes end, the queued ones are dropped), and the batches
// decode what nobody started when it is taken.
TEST_F(DecodePoolTest, GoingWithWorkPendingLeavesThePicturesToTheTaker) {
    Write(12, 512, 384);
    std::vector<std::shared_ptr<PictureBatch>> batches;
    const auto start = std::chrono::steady_clock::now();
    {
        DecodePool pool(1);
        for (int i = 0; i < 4; ++i) batches.push_back(pool.Decode(paths_));
    }
    // Four batches of twelve decoded one at a time would take far longer
    // than the one or two decodes the worker may have been in.
    const double joinedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (const auto& batch : batches) {
        for (const std::string& path : paths_) {
            Image image;
            ASSERT_EQ(batch->TakePicture(path, image), PictureBatch::Take::Decoded) << path;
            ExpectSame(image, Alone(path), path);
        }
    }
    double oneMs = 1e9;
    for (const std::string& path : paths_) {
        Image image;
        const auto decodeStart = std::chrono::steady_clock::now();
        ImageDecoder::DecodeFile(path, image);
        oneMs = std::min(oneMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                          decodeStart).count());
    }
    EXPECT_LT(joinedMs, 24 * oneMs) << "one decode " << oneMs << " ms";
}

// Batch after batch on one pool, some overlapping, some let go untaken (the
// workers skip what is left of them): every picture taken is right.
TEST_F(DecodePoolTest, ManyBatchesInARow) {
    Write(6);
    DecodePool pool(3);
    std::shared_ptr<PictureBatch> kept = pool.Decode({paths_[5], Photo()});
    for (int round = 0; round < 60; ++round) {
        const std::string& a = paths_[static_cast<size_t>(round % 5)];
        const std::string& b = paths_[static_cast<size_t>((round + 2) % 5)];
        std::shared_ptr<PictureBatch> batch = pool.Decode({a, b, Photo()});
        if (round % 3 == 0) {
            pool.Decode(paths_).reset();  // let go at once
            continue;
        }
        for (const std::string& path : {b, a}) {
            Image image;
            ASSERT_EQ(batch->TakePicture(path, image), PictureBatch::Take::Decoded) << round << " " << path;
            ExpectSame(image, Alone(path), path);
        }
    }
    for (const std::string& path : {Photo(), paths_[5]}) {
        Image image;
        ASSERT_EQ(kept->TakePicture(path, image), PictureBatch::Take::Decoded) << path;
        ExpectSame(image, Alone(path), path);
    }
}

}  // namespace
