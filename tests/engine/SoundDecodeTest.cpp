/*
 * Generated Ogg Vorbis and WAVE bytes, whole, cut, patched or replaced by junk, go to a scratch
 * file and are loaded as a Sound, and the bytes that reach the fake device's buffer are compared
 * with an expectation made apart from the loader. For Ogg that expectation is vorbisfile's own
 * output, for WAVE it is the source samples laid out again. Some tests also hand the same bytes
 * from memory straight to WaveFile or OggDecoder. Checks of a sound's format read the device's
 * newest buffer, so they must come straight after the load they belong to.
 */
#include "engine/OggDecoder.h"
#include "engine/Sound.h"
#include "engine/SoundManager.h"
#include "engine/WaveFile.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/RefusalLines.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/SoundWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// What vorbisfile itself makes of a file: the 16-bit samples up to the end or
// the first error, or nothing when it opens no stream.
std::optional<std::vector<uint8_t>> ReferenceDecode(const std::string& path)
{
    OggVorbis_File vorbis;
    // A nonzero return means no stream was opened, so there is nothing for ov_clear to free on
    // this path.
    if (ov_fopen(path.c_str(), &vorbis) != 0) return std::nullopt;
    std::vector<uint8_t> pcm;
    char chunk[4096];
    int section = 0;
    // ov_read gives the bytes it wrote, 0 at the end and a negative code for an error, so the loop
    // below ends on either of the last two. Its arguments 0, 2 and 1 ask for little-endian,
    // two-byte, signed samples.
    long got = 0;
    while ((got = ov_read(&vorbis, chunk, sizeof chunk, 0, 2, 1, &section)) > 0) pcm.insert(pcm.end(), chunk, chunk + got);
    // The total has to be asked for before ov_clear wipes the stream. A file whose headers open
    // but which yields no samples counts as nothing, just like one that does not open.
    const bool any = ov_pcm_total(&vorbis, -1) > 0 && !pcm.empty();
    ov_clear(&vorbis);
    if (!any) return std::nullopt;
    return pcm;
}

// The PCM bytes a WAVE file of these samples holds.
std::vector<uint8_t> WaveBytes(const SoundWriter::Pcm& pcm, int bits)
{
    std::vector<uint8_t> bytes;
    for (const int16_t sample : pcm.samples) {
        if (bits == 8) {
            // 8-bit WAVE samples are unsigned with silence at 128, so the high byte is shifted up:
            // -32768 gives 0, 0 gives 128 and 32767 gives 255.
            bytes.push_back(static_cast<uint8_t>((sample >> 8) + 128));
        } else {
            // Low byte first, written by hand so that the host's byte order plays no part: 0x1234
            // becomes 0x34, 0x12.
            bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
            bytes.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
        }
    }
    return bytes;
}

// Holds a SoundManager over a fake device. The manager owns the device and device_ only borrows
// it, so device_ is valid just as long as manager_ lives.
class SoundDecodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<FakeAudioDevice>();
        // The pointer must be taken before the move below, which leaves the local unique_ptr
        // empty.
        device_ = device.get();
        manager_ = std::make_unique<SoundManager>(std::move(device));
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // Tests pass the same name case after case, so each write replaces the file of the case
        // before. The path is returned even when the write failed; gtest's ASSERT macros cannot be
        // used in a function that returns a value.
        const std::string path = dir_ / name;
        EXPECT_TRUE(SoundWriter::WriteFile(path, bytes));
        return path;
    }
    // The bytes the sound's buffer holds, or nothing when it did not load.
    std::optional<std::vector<uint8_t>> Load(const std::string& path)
    {
        // The Sound lives only inside this function, and the buffer's bytes are copied into the
        // result before it is destroyed. Callers still read LastBuffer() afterwards, which relies
        // on the fake keeping its record of a buffer whose sound is gone.
        const size_t before = device_->BufferCount();
        Sound sound(manager_.get(), 2, path.c_str(), 3);
        if (!sound.IsLoaded()) {
            // Sounds from earlier calls are destroyed by now, so a live count of 0 shows that the
            // failed load left no buffer behind.
            EXPECT_EQ(device_->LiveBufferCount(), 0u);
            return std::nullopt;
        }
        EXPECT_EQ(device_->BufferCount(), before + 1);
        return device_->LastBuffer().bytes;
    }

    ScratchFolder dir_;
    FakeAudioDevice* device_ = nullptr;
    std::unique_ptr<SoundManager> manager_;
};

TEST_F(SoundDecodeTest, OggGivesWhatVorbisfileGives)
{
    struct Case {
        int channels;
        int rate;
        double seconds;
        // Seconds times rate times channels times 2 bytes: 1.0 * 44100 * 2 * 2 = 176400 and 1.0 *
        // 22050 * 1 * 2 = 44100.
        size_t bytes;  // 0: not checked
    } cases[] = {
        {2, 44100, 1.0, 176400}, {1, 22050, 1.0, 44100}, {1, 44100, 0.5, 0}, {2, 22050, 0.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + "ch " + std::to_string(c.rate));
        const std::string path = Write("tone.ogg", SoundWriter::EncodeOgg(SoundWriter::Tone(440, c.seconds, c.rate, c.channels)));
        const auto reference = ReferenceDecode(path);
        // Without a reference there is nothing to compare, and reading an empty optional further
        // down would be undefined.
        ASSERT_TRUE(reference.has_value());
        const auto loaded = Load(path);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_TRUE(*loaded == *reference);
        if (c.bytes != 0) {
            EXPECT_EQ(loaded->size(), c.bytes);
        }
        const WaveFormat& format = device_->LastBuffer().format;
        // Tag 1 is plain PCM. The other fields follow from 16-bit samples: 44100 Hz stereo has
        // blocks of 4 bytes and 44100 * 4 = 176400 bytes a second.
        EXPECT_EQ(format.formatTag, 1);
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(format.samplesPerSec, static_cast<uint32_t>(c.rate));
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_EQ(format.blockAlign, 2 * c.channels);
        EXPECT_EQ(format.avgBytesPerSec, static_cast<uint32_t>(c.rate * 2 * c.channels));
    }
}

// A chained file plays its first stream alone, in that stream's format,
// whatever the streams after it hold.
TEST_F(SoundDecodeTest, ChainedOggDecodesItsFirstStreamOnly)
{
    const SoundWriter::Pcm firstPcm = SoundWriter::Tone(440, 0.5, 22050, 1);
    const std::vector<uint8_t> first = SoundWriter::EncodeOgg(firstPcm, 0.4f, 1);
    const std::string firstPath = Write("first.ogg", first);
    // Taken from a file holding the first stream alone, because ov_read on a chained file would
    // run on into the next stream.
    const auto reference = ReferenceDecode(firstPath);
    ASSERT_TRUE(reference.has_value());
    struct Case {
        const char* what;
        int channels;
        int rate;
    } cases[] = {
        {"same format", 1, 22050},
        {"other channels", 2, 22050},
        {"other rate", 1, 44100},
        {"other channels and rate", 2, 48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Chaining in Ogg is plain concatenation of complete streams, so appending the second
        // one's bytes is enough. The second holds 0.7 s of noise, so running on into it would
        // lengthen the result even in the "same format" case.
        std::vector<uint8_t> chained = first;
        const std::vector<uint8_t> second =
            SoundWriter::EncodeOgg(SoundWriter::Noise(0.7, c.rate, c.channels), 0.4f, 2);
        // An empty second stream would leave the chained file equal to the first, and the case
        // would pass without testing a chain.
        ASSERT_FALSE(second.empty());
        chained.insert(chained.end(), second.begin(), second.end());
        const auto loaded = Load(Write("chained.ogg", chained));
        ASSERT_TRUE(loaded.has_value());
        EXPECT_TRUE(*loaded == *reference);
        const WaveFormat& format = device_->LastBuffer().format;
        // These values are the first stream's in each case, also when the second is 48000 Hz
        // stereo.
        EXPECT_EQ(format.channels, 1);
        EXPECT_EQ(format.samplesPerSec, 22050u);
        EXPECT_EQ(format.blockAlign, 2);
    }
}

// Vorbisfile is the judge here: the loader must succeed exactly when the reference does and give
// the same bytes. The mustFail flag adds a fixed answer for input that must be refused, so that
// both sides agreeing on a wrong success would still be caught.
TEST_F(SoundDecodeTest, BrokenOggFailsOrKeepsWhatDecodedBeforeTheBreak)
{
    const auto good = SoundWriter::EncodeOgg(SoundWriter::Noise(0.5, 22050, 2));
    // Keeps the cuts and the 64 changed bytes below inside the stream, and the cut at a third of
    // the size well beyond the fixed cuts of up to 200 bytes.
    ASSERT_GT(good.size(), 2000u);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // False does not mean that the sound must load, only that vorbisfile's verdict decides.
        bool mustFail;
    };
    std::vector<Case> cases;
    for (size_t cut : {size_t{0}, size_t{1}, size_t{4}, size_t{27}, size_t{58}, size_t{200}})
        cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.begin() + cut), true});
    for (size_t cut : {good.size() / 3, good.size() / 2, good.size() - 1})
        cases.push_back({"cut", std::vector<uint8_t>(good.begin(), good.begin() + cut), false});
    auto flipped = good;
    // XOR with a nonzero mask changes each of the 64 bytes, whatever they held.
    for (size_t i = good.size() / 2; i < good.size() / 2 + 64; ++i) flipped[i] ^= 0xA5;
    cases.push_back({"corrupt middle", flipped, false});
    std::vector<uint8_t> garbage(3000);
    // Repeatable junk: 11, 48, 85 and so on, modulo 256. Neighbouring bytes differ by 37, so the
    // doubled "g" of "OggS" cannot turn up by chance.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    cases.push_back({"garbage", garbage, true});
    auto capture = garbage;
    // Only the first four bytes become Ogg's page marker, so recognising the marker alone must not
    // be enough to load.
    std::memcpy(capture.data(), "OggS", 4);
    cases.push_back({"capture pattern then garbage", capture, true});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.bytes.size()));
        const std::string path = Write("broken.ogg", c.bytes);
        const auto reference = ReferenceDecode(path);
        const auto loaded = Load(path);
        EXPECT_EQ(loaded.has_value(), reference.has_value());
        if (c.mustFail) {
            EXPECT_FALSE(loaded.has_value());
        }
        if (loaded && reference) {
            EXPECT_TRUE(*loaded == *reference);
        }
        // The same bytes straight from memory must get the same verdict as through a file. For the
        // cut at 0 the size is 0 and data() may be null.
        DecodedSound decoded;
        EXPECT_EQ(OggDecoder::Decode(c.bytes.data(), c.bytes.size(), decoded), reference.has_value());
    }
    EXPECT_FALSE(Load((dir_ / "missing.ogg")).has_value());
}

TEST_F(SoundDecodeTest, WaveFilesOfEveryLayoutLoad)
{
    struct Case {
        int bits;
        int channels;
        bool list;
        bool odd;
        bool fact;
        uint32_t fmtSize;
    } cases[] = {
        {16, 1, false, false, false, 0}, {16, 2, false, false, false, 0}, {8, 1, false, false, false, 0},
        {8, 2, false, false, false, 0},  {16, 2, true, true, true, 0},    {8, 1, true, true, false, 0},
        {16, 1, false, true, false, 18}, {8, 2, true, false, true, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + "bit " + std::to_string(c.channels) + "ch list " +
                     std::to_string(c.list) + " odd " + std::to_string(c.odd) + " fmt " + std::to_string(c.fmtSize));
        // 2205 frames: an odd-sized "data" chunk at 8-bit mono.
        const auto pcm = SoundWriter::Tone(440, 0.1, 22050, c.channels);
        SoundWriter::WaveOptions options;
        options.bits = c.bits;
        options.listChunk = c.list;
        options.oddChunk = c.odd;
        options.factChunk = c.fact;
        options.fmtSize = c.fmtSize;
        const auto loaded = Load(Write("sound.wav", SoundWriter::EncodeWave(pcm, options)));
        ASSERT_TRUE(loaded.has_value());
        // At 8-bit mono the data is 2205 bytes, and RIFF pads a chunk of odd size to an even
        // length. The pad byte must not reach the buffer, and neither may bytes of the optional
        // chunks.
        EXPECT_TRUE(*loaded == WaveBytes(pcm, c.bits));
        const WaveFormat& format = device_->LastBuffer().format;
        EXPECT_EQ(format.channels, c.channels);
        EXPECT_EQ(format.samplesPerSec, 22050u);
        EXPECT_EQ(format.bitsPerSample, c.bits);
        EXPECT_EQ(format.blockAlign, c.channels * c.bits / 8);
        // Holds for the 18 and 40 byte format chunks too, since these files are PCM.
        EXPECT_TRUE(format.extra.empty());
    }
}

TEST_F(SoundDecodeTest, FormatRecordRules)
{
    const auto pcm = SoundWriter::Tone(440, 0.01, 22050, 1);
    struct Case {
        uint16_t tag;
        uint32_t fmtSize;
        bool opens;
        // What the chunk holds past the 16-byte record and the 2-byte cbSize: 50 - 18 = 32 for tag
        // 2. At 17 bytes only half of cbSize would fit, so it is taken as absent.
        size_t extra;
    } cases[] = {
        {1, 14, false, 0},  // too short for the record
        {1, 16, true, 0},  {1, 18, true, 0}, {1, 50, true, 0},  // PCM takes no extra bytes
        {2, 16, true, 0},  {2, 17, true, 0},                    // no cbSize in the chunk
        {2, 18, true, 0},  {2, 50, true, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tag " + std::to_string(c.tag) + " fmt " + std::to_string(c.fmtSize));
        SoundWriter::WaveOptions options;
        options.formatTag = c.tag;
        options.fmtSize = c.fmtSize;
        const auto bytes = SoundWriter::EncodeWave(pcm, options);
        WaveFile reader;
        reader.OpenMemory(bytes.data(), bytes.size());
        EXPECT_EQ(reader.GetSize() > 0, c.opens);
        // A refused file has no format to look at, so the remaining checks are skipped.
        if (!c.opens) continue;
        ASSERT_NE(reader.GetFormat(), nullptr);
        EXPECT_EQ(reader.GetFormat()->formatTag, c.tag);
        EXPECT_EQ(reader.GetFormat()->extra, std::vector<uint8_t>(c.extra, 0x5A));
        // Only PCM makes a buffer.
        EXPECT_EQ(Load(Write("format.wav", bytes)).has_value(), c.tag == 1);
    }

    // cbSize claiming more than the chunk holds.
    SoundWriter::WaveOptions options;
    options.formatTag = 2;
    options.fmtSize = 20;
    auto bytes = SoundWriter::EncodeWave(pcm, options);
    // The low byte of cbSize: 12 bytes of RIFF header, 8 of chunk header and 16 of record come
    // before it. It should read 20 - 18 = 2, which proves the offset before the patch makes it
    // claim 100.
    ASSERT_EQ(bytes[36], 2);
    bytes[36] = 100;
    WaveFile reader;
    reader.OpenMemory(bytes.data(), bytes.size());
    // The whole open is refused; the reader does not fall back to a format with fewer extra bytes.
    EXPECT_EQ(reader.GetSize(), 0u);
    EXPECT_EQ(reader.GetFormat(), nullptr);
}

TEST_F(SoundDecodeTest, TruncatedWaveLoadsOnlyTheBytesPresent)
{
    // 16-bit stereo, 100 frames: headers of 44 bytes, then 400 bytes of data.
    const auto pcm = SoundWriter::Tone(440, 100.0 / 44100, 44100, 2);
    const auto full = WaveBytes(pcm, 16);
    // The table below counts on exactly 100 frames of 4 bytes, so the test stops if the length in
    // seconds came out as another number of frames.
    ASSERT_EQ(full.size(), 400u);
    struct Case {
        size_t cut;
        // Whatever lies past the 44 header bytes, even part of a block: a cut at 243 leaves 243 -
        // 44 = 199.
        uint32_t present;  // the reader's size
        // The same count rounded down to blocks of 4 bytes: 199 gives 196. Cuts at 45 and 47 leave
        // less than one block, so the reader has a size and the load still fails.
        size_t loaded;     // whole blocks in the buffer; 0: the load fails
    } cases[] = {
        {0, 0, 0},    {8, 0, 0},    {11, 0, 0},   {12, 0, 0},   {20, 0, 0},   {35, 0, 0},   {36, 0, 0},
        {43, 0, 0},   {44, 0, 0},   {45, 1, 0},   {47, 3, 0},   {48, 4, 4},   {243, 199, 196},
        {443, 399, 396}, {444, 400, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cut at " + std::to_string(c.cut));
        SoundWriter::WaveOptions options;
        options.truncateTo = c.cut;
        const auto bytes = SoundWriter::EncodeWave(pcm, options);
        WaveFile reader;
        reader.OpenMemory(bytes.data(), bytes.size());
        EXPECT_EQ(reader.GetSize(), c.present);
        const auto loaded = Load(Write("cut.wav", bytes));
        EXPECT_EQ(loaded.has_value(), c.loaded > 0);
        if (loaded) {
            EXPECT_TRUE(*loaded == std::vector<uint8_t>(full.begin(), full.begin() + c.loaded));
        }
    }
}

TEST_F(SoundDecodeTest, CorruptWaveFailsCleanly)
{
    const auto pcm = SoundWriter::Tone(440, 100.0 / 44100, 44100, 2);
    const auto good = SoundWriter::EncodeWave(pcm);
    // Each call patches a fresh copy of the good file, so changes do not add up from case to case.
    // The offsets used follow the 44-byte header: format size at 16, channels at 22, block
    // alignment at 32, bits at 34, the data chunk at 36 and its size at 40. Nothing checks the
    // range, so a patch must fit inside the file.
    const auto patched = [&good](size_t at, const std::vector<uint8_t>& with) {
        auto bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    // As a RIFF or data size this is held to the bytes present, and all 400 load. As the format
    // size it must count as past the end: added to offset 20 in 32 bits it would wrap round to 19.
    const std::vector<uint8_t> huge{0xFF, 0xFF, 0xFF, 0xFF};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t loaded;  // 0: the load fails
    } cases[] = {
        {"empty", {}, 0},
        {"not RIFF", patched(0, {'R', 'I', 'F', 'X'}), 0},
        {"not WAVE", patched(8, {'A', 'V', 'I', ' '}), 0},
        {"no fmt", patched(12, {'f', 'm', 't', 'x'}), 0},
        {"no data", patched(36, {'d', 'a', 't', 'x'}), 0},
        {"fmt size skips past data", patched(16, huge), 0},
        {"RIFF size 0", patched(4, {0, 0, 0, 0}), 0},
        {"RIFF size too large", patched(4, huge), 400},
        {"data size too large", patched(40, huge), 400},
        {"no channels", patched(22, {0, 0}), 0},
        {"block alignment wrong", patched(32, {3, 0}), 0},
        {"12 bits", patched(34, {12, 0}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto loaded = Load(Write("corrupt.wav", c.bytes));
        EXPECT_EQ(loaded.has_value(), c.loaded > 0);
        if (loaded) {
            EXPECT_EQ(loaded->size(), c.loaded);
        }
    }
    // A path that cannot be read must fail like a damaged file, without leaving a buffer.
    EXPECT_FALSE(Load(dir_ / "missing.wav").has_value());
    EXPECT_FALSE(Load(dir_.Path()).has_value());  // a folder
}

TEST_F(SoundDecodeTest, WaveReaderReadsInPiecesAndRewinds)
{
    const auto pcm = SoundWriter::Tone(440, 100.0 / 44100, 44100, 2);
    const auto bytes = SoundWriter::EncodeWave(pcm);
    const auto expected = WaveBytes(pcm, 16);

    WaveFile reader;
    // Smaller than the 400 bytes of data, so that one read cannot take them all.
    uint8_t buffer[300];
    unsigned read = 7;
    EXPECT_EQ(reader.Read(buffer, sizeof buffer, &read), WaveFile::kNotOpen);
    reader.OpenMemory(bytes.data(), bytes.size());
    ASSERT_EQ(reader.GetSize(), 400u);
    // The refused calls must not move the read position; the comparison with expected further down
    // would show it.
    EXPECT_EQ(reader.Read(nullptr, 10, &read), WaveFile::kInvalidArgument);
    EXPECT_EQ(reader.Read(buffer, 10, nullptr), WaveFile::kInvalidArgument);

    std::vector<uint8_t> got;
    // The reads give 300, 100 and 0 bytes. The third is a success that must set the count to 0; a
    // count left at 100 would append the last piece again.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(reader.Read(buffer, sizeof buffer, &read), 0);
        got.insert(got.end(), buffer, buffer + read);
    }
    EXPECT_TRUE(got == expected);
    // Goes back to the first sample, not to the start of the file: the next 4 bytes must equal the
    // start of the data.
    reader.ResetFile();
    ASSERT_EQ(reader.Read(buffer, 4, &read), 0);
    EXPECT_EQ(read, 4u);
    EXPECT_TRUE(std::equal(buffer, buffer + 4, expected.begin()));
    reader.Close();
    EXPECT_EQ(reader.GetSize(), 0u);
    EXPECT_EQ(reader.Read(buffer, 4, &read), WaveFile::kNotOpen);
}

// Each sound file refused, loaded twice as a scene loads it at each visit,
// is named once with what is wrong; one larger than any sound can be is
// refused by its size. A missing file and a good one say nothing.
TEST_F(SoundDecodeTest, ARefusedSoundFileIsNamedOnceWithWhatIsWrong)
{
    const SoundWriter::Pcm tone = SoundWriter::Tone(440, 0.1, 22050, 1);
    SoundWriter::WaveOptions shortFormat;
    shortFormat.fmtSize = 14;
    // Makes a file of the given length without writing its bytes: truncate stretches an empty
    // file, and the added part reads as zeros. That makes files of over 128 and 256 MiB cheap to
    // set up on file systems that store holes.
    auto sparse = [this](const std::string& name, size_t size) {
        const std::string path = Write(name, {});
        EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
        return path;
    };
    struct Case {
        std::string path;
        const char* said;  // null: nothing
    };
    // The files are all written here, before the first load, so each needs a name of its own. The
    // two huge ones are one byte over their limits, the smallest sizes that must be refused.
    const Case cases[] = {
        {Write("Good.ogg", SoundWriter::EncodeOgg(tone)), nullptr},
        {Write("Good.wav", SoundWriter::EncodeWave(tone)), nullptr},
        {dir_ / "Absent.ogg", nullptr},
        {dir_ / "Absent.wav", nullptr},
        {Write("Noise.ogg", std::vector<uint8_t>(300, 0x41)), "not an Ogg Vorbis stream, or nothing in it decodes"},
        {Write("Noise.wav", std::vector<uint8_t>(300, 0x41)), "not a RIFF WAVE sound"},
        // Only a name ending in "ogg" exactly is read as Ogg Vorbis.
        {Write("Loud.OGG", SoundWriter::EncodeOgg(tone)), "not a RIFF WAVE sound"},
        {Write("Short.wav", SoundWriter::EncodeWave(tone, shortFormat)), "not a RIFF WAVE sound"},
        {sparse("Huge.ogg", Sound::kMaxOggFileBytes + 1),
         "134217729 bytes, more than an Ogg Vorbis sound can be (134217728 bytes at most); not read"},
        {sparse("Huge.wav", WaveFile::kMaxFileBytes + 1),
         "268435457 bytes, more than a WAVE sound can be (268435456 bytes at most); not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The results of the two loads are dropped because only the printed lines count here; Load
        // still checks that a refused file leaves no live buffer.
        const std::string said = RefusalLines::During([&] {
            Load(c.path);
            Load(c.path);
        });
        const std::vector<std::string> lines = RefusalLines::All(said);
        if (!c.said) {
            EXPECT_TRUE(lines.empty()) << said;
            continue;
        }
        // Two loads and one line: the second refusal of the same file must stay silent.
        ASSERT_EQ(lines.size(), 1u) << said;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix
        // and leaves the line free to say more after it.
        EXPECT_EQ(lines[0].rfind("morvalene: refused " + c.path + ": " + c.said, 0), 0u) << lines[0];
    }
}

}  // namespace
