#include "platform/RefusedFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "platform/VideoDecoder.h"
#include "tests/support/FileOpenCount.h"
#include "tests/support/RefusalLines.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/ImageWriter.h"
#include "tools/demodata/VideoWriter.h"

// Refused data files are named on stderr once, with what is wrong; a file
// larger than its kind can be is refused by its size, never opened.

namespace {

// A file of that many bytes that takes no room on disk.
bool Sparse(const ScratchFolder& folder, const std::string& relative, size_t size) {
    return folder.Write(relative, "") && ::truncate((folder / relative).c_str(), static_cast<off_t>(size)) == 0;
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string SmallPng() {
    Image image;
    image.width = 16;
    image.height = 8;
    image.texels.assign(16 * 8, 0xFF336699u);
    return Bytes(ImageWriter::EncodePng(image));
}

TEST(BoundedRead, AFileOverItsKindIsRefusedUnopenedAndNamedOnce) {
    ScratchFolder folder;
    constexpr size_t kBound = 100;
    const FileKind kind{"a test file", kBound};
    struct Case {
        const char* name;
        const char* text;  // the contents, or null: a sparse file of size bytes
        size_t size;
        bool read;
        const char* asText;
    };
    const Case cases[] = {
        {"empty", "", 0, true, ""},
        {"text with CR LF", "a\r\nb\r\n", 6, true, "a\nb\n"},
        {"at the bound", nullptr, kBound, true, nullptr},
        {"one byte over", nullptr, kBound + 1, false, nullptr},
        {"a gigabyte", nullptr, size_t{1} << 30, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string relative = std::string(c.name) + ".dat";
        const std::string path = folder / relative;
        ASSERT_TRUE(c.text ? folder.Write(relative, c.text) : Sparse(folder, relative, c.size));
        FileOpenCount opens(path);
        ASSERT_TRUE(opens.Watching());
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string text = "untouched";
        bool binary = false, asText = false;
        const std::string said = RefusalLines::During([&] {
            binary = FileSystem::ReadBinary(path, kind, bytes);
            asText = FileSystem::ReadText(path, kind, text);
        });
        EXPECT_EQ(binary, c.read);
        EXPECT_EQ(asText, c.read);
        const std::vector<std::string> lines = RefusalLines::For(said, path);
        if (c.read) {
            EXPECT_EQ(opens.Opens(), 2);
            EXPECT_TRUE(lines.empty()) << said;
            EXPECT_EQ(bytes.size(), c.size);
            if (c.asText) { EXPECT_EQ(text, c.asText); }
            continue;
        }
        // Told by its size: the file is never opened, and named once.
        EXPECT_EQ(opens.Opens(), 0);
        ASSERT_EQ(lines.size(), 1u) << said;
        EXPECT_EQ(lines[0], "morvalene: refused " + path + ": " + std::to_string(c.size) +
                                " bytes, more than a test file can be (100 bytes at most); not read");
    }
    // A missing file is skipped without a word.
    std::vector<uint8_t> bytes;
    const std::string said =
        RefusalLines::During([&] { EXPECT_FALSE(FileSystem::ReadBinary(folder / "absent.dat", kind, bytes)); });
    EXPECT_TRUE(RefusalLines::All(said).empty()) << said;
}

// A file is known by where it lies, however the data spells its path, and
// is named once, as on disk, however many threads refuse it at once.
TEST(RefusedFiles, AFileIsNamedOnceHoweverItsPathIsSpeltAndFromAnyThread) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Write("data/Gfx/Sheet.png", "x"));
    ASSERT_TRUE(folder.Write("data/Gfx/Other.png", "x"));
    const std::string said = RefusalLines::During([&] {
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&] { RefusedFiles::Report(folder / "data\\gfx\\SHEET.png", "first"); });
        }
        for (std::thread& thread : threads) thread.join();
        RefusedFiles::Report(folder / "data/Gfx/Sheet.png", "spelt as on disk");
        RefusedFiles::Report(folder / "data/Gfx/../Gfx/Sheet.png", "through a folder and back");
        RefusedFiles::Report(folder / "data/Gfx/Other.png", "another file");
    });
    const std::vector<std::string> expected = {
        "morvalene: refused " + (folder / "data/Gfx/Sheet.png") + ": first",
        "morvalene: refused " + (folder / "data/Gfx/Other.png") + ": another file",
    };
    EXPECT_EQ(RefusalLines::All(said), expected) << said;
}

// Every picture and video the platform refuses, read twice as a scene read
// at each visit: one line each, saying what is wrong; a missing file and a
// good one say nothing.
TEST(PlatformReaders, EachRefusedPictureAndVideoIsNamedOnceWithWhatIsWrong) {
    ScratchFolder folder;
    const std::string png = SmallPng();
    Image picture;
    picture.width = 16;
    picture.height = 16;
    picture.texels.assign(256, 0xFF808080u);
    const std::string jpeg = Bytes(ImageWriter::EncodeJpeg(picture));
    VideoWriter::Options small;
    small.frames = 2;
    ASSERT_TRUE(folder.Write("Videos/Good.avi", ""));
    ASSERT_TRUE(VideoWriter::WriteAvi(folder / "Videos/Good.avi", small, [](int, Image&) {}));
    ASSERT_TRUE(VideoWriter::WriteUndecodableAvi(folder / "Videos/Codec.avi", small));
    ASSERT_TRUE(VideoWriter::WriteAudioFirstAvi(folder / "Videos/AudioFirst.avi", small));
    ASSERT_TRUE(folder.Write("Videos/Text.avi", "RIFF? no, a note"));
    ASSERT_TRUE(folder.Write("Pictures/Good.png", png));
    ASSERT_TRUE(folder.Write("Pictures/Text.png", "not a picture at all"));
    ASSERT_TRUE(folder.Write("Pictures/Cut.png", png.substr(0, png.size() / 2)));
    ASSERT_TRUE(folder.Write("Pictures/Cut.jpg", jpeg.substr(0, 40)));
    ASSERT_TRUE(Sparse(folder, "Pictures/Huge.png", ImageDecoder::kMaxFileBytes + 1));

    auto picture2 = [](const std::string& path) {
        Image out;
        ImageDecoder::DecodeFile(path, out);
        ImageDecoder::DecodeFile(path, out);
    };
    auto video2 = [](const std::string& path) {
        VideoDecoder video;
        video.Open(path);
        video.Open(path);
    };
    struct Case {
        const char* file;
        std::function<void(const std::string&)> read;
        const char* said;  // null: nothing
    };
    const Case cases[] = {
        {"Pictures/Good.png", picture2, nullptr},
        {"Pictures/Absent.png", picture2, nullptr},
        {"Pictures/Text.png", picture2, "not a PNG or JPEG picture"},
        {"Pictures/Cut.png", picture2, "a PNG picture that does not decode"},
        {"Pictures/Cut.jpg", picture2, "a JPEG picture that does not decode"},
        {"Pictures/Huge.png", picture2, "67108865 bytes, more than a picture can be (67108864 bytes at most)"},
        {"Videos/Good.avi", video2, nullptr},
        {"Videos/Absent.avi", video2, nullptr},
        {"Videos/Text.avi", video2, "not an AVI video"},
        {"Videos/Codec.avi", video2, "its video stream names no known codec"},
        {"Videos/AudioFirst.avi", video2, "an AVI whose first stream is no video"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder / c.file;
        const std::string said = RefusalLines::During([&] { c.read(path); });
        const std::vector<std::string> lines = RefusalLines::All(said);
        if (!c.said) {
            EXPECT_TRUE(lines.empty()) << said;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << said;
        EXPECT_EQ(lines[0].rfind("morvalene: refused " + path + ": " + c.said, 0), 0u) << lines[0];
    }
}

}  // namespace
