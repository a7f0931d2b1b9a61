#include "platform/VorbisFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tools/demodata/SoundWriter.h"

namespace {

// Everything a stream reads from here on: the bytes of each section in turn.
std::vector<std::vector<uint8_t>> ReadSections(VorbisFile& file) {
    std::vector<std::vector<uint8_t>> sections;
    std::vector<uint8_t> chunk(4096);
    int section = -1;
    long got = 0;
    while ((got = file.Read(chunk.data(), static_cast<int>(chunk.size()), section)) > 0) {
        if (sections.size() <= static_cast<size_t>(section)) sections.resize(static_cast<size_t>(section) + 1);
        sections[static_cast<size_t>(section)].insert(sections[static_cast<size_t>(section)].end(), chunk.begin(),
                                                      chunk.begin() + got);
    }
    EXPECT_EQ(got, 0) << "no decoding error in a whole file";
    return sections;
}

// A chained file read from memory: the open finds both streams (it seeks
// about the bytes to do so), each stream gives its own format and length,
// reads run through both, and a seek back to the start gives the same
// samples again.
TEST(VorbisFile, ReadsEveryStreamOfAChainedFileFromMemory) {
    const SoundWriter::Pcm first = SoundWriter::Tone(440, 0.5, 22050, 1);
    const SoundWriter::Pcm second = SoundWriter::Noise(0.3, 44100, 2);
    std::vector<uint8_t> bytes = SoundWriter::EncodeOgg(first, 0.4f, 1);
    const std::vector<uint8_t> tail = SoundWriter::EncodeOgg(second, 0.4f, 2);
    ASSERT_FALSE(bytes.empty());
    ASSERT_FALSE(tail.empty());
    bytes.insert(bytes.end(), tail.begin(), tail.end());

    auto file = VorbisFile::Open(bytes.data(), bytes.size());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Streams(), 2);
    int channels = 0;
    long rate = 0;
    ASSERT_TRUE(file->Info(0, channels, rate));
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(rate, 22050);
    ASSERT_TRUE(file->Info(1, channels, rate));
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
    EXPECT_FALSE(file->Info(2, channels, rate));
    EXPECT_EQ(file->PcmTotal(0), static_cast<int64_t>(first.Frames()));
    EXPECT_EQ(file->PcmTotal(1), static_cast<int64_t>(second.Frames()));
    EXPECT_LT(file->PcmTotal(2), 0);

    ASSERT_TRUE(file->RawSeek(0));
    const auto sections = ReadSections(*file);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].size(), first.samples.size() * 2);
    EXPECT_EQ(sections[1].size(), second.samples.size() * 2);
    ASSERT_TRUE(file->RawSeek(0));
    EXPECT_EQ(ReadSections(*file), sections);
}

// Bytes that hold no stream open none, and a stream cut short of its headers
// is no stream either.
TEST(VorbisFile, OpensNothingFromBytesWithoutAStream) {
    const std::vector<uint8_t> good = SoundWriter::EncodeOgg(SoundWriter::Tone(440, 0.2, 22050, 1));
    ASSERT_GT(good.size(), 200u);
    std::vector<uint8_t> garbage(3000);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    std::memcpy(garbage.data(), "OggS", 4);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"capture pattern then garbage", garbage},
        {"cut in the headers", std::vector<uint8_t>(good.begin(), good.begin() + 58)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint8_t none = 0;
        EXPECT_EQ(VorbisFile::Open(c.bytes.empty() ? &none : c.bytes.data(), c.bytes.size()), nullptr);
    }
    EXPECT_EQ(VorbisFile::Open(nullptr, good.size()), nullptr);
}

}  // namespace
