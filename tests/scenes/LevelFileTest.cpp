/*
 * Pins the level file format from both ends. Bytes laid out by hand at known offsets are parsed
 * and encoded again, and sample files from LevelFileWriter go through LevelFileReader and must
 * come back equal. Most tests stay in memory: they build or encode a buffer, patch a count or a
 * text in it, call Parse and compare the resulting LevelFile, while the folder tests go through
 * real files. The later groups cover the rules around the format: which records become active,
 * which layout a kind selects, and how scene and image names become paths.
 */
#include "scenes/LevelFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/LevelManager.h"
#include "scenes/LevelFileReader.h"
#include "scenes/SubtitleFile.h"
#include "tests/support/RefusalLines.h"
#include "tools/demodata/LevelFileWriter.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The tests that loop over the layouts see only what is listed here, so a new layout needs an
// entry as well as a case in LayoutName.
constexpr LevelFileLayout kLayouts[] = {LevelFileLayout::Collect, LevelFileLayout::Place, LevelFileLayout::Match,
                                        LevelFileLayout::Adventure, LevelFileLayout::BoxAndKeys};

const char* LayoutName(LevelFileLayout layout) {
    switch (layout) {
        case LevelFileLayout::Collect: return "collect";
        case LevelFileLayout::Place: return "place";
        case LevelFileLayout::Match: return "match";
        case LevelFileLayout::Adventure: return "adventure";
        case LevelFileLayout::BoxAndKeys: return "boxes and keys";
    }
    // Reached only for a value outside the cases above. The switch has no default, so a compiler
    // that warns about unhandled enum values can still point at a layout left out.
    return "?";
}

// The counts are what is asked for, not what every layout stores: slots take bytes only in a match
// file, hotspots and placements only in an adventure file.
LevelFile MakeFile(LevelFileLayout layout, int objects, int slots, int hotspots, int placements) {
    return LevelFileWriter::Sample(layout, objects, slots, hotspots, placements);
}

LevelFile SmallFile(LevelFileLayout layout) { return MakeFile(layout, 1, 1, 1, 1); }

// Writes the value low byte first, as the format stores its integers: -5 becomes FB FF FF FF. The
// cast to unsigned comes before the shift so that negative values shift in zeros, and at() throws
// on an offset past the end, so a wrong offset fails the test instead of writing elsewhere.
void PutI32(Bytes& bytes, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

LevelFileStatus Parse(const Bytes& bytes, LevelFileLayout layout, LevelFile& file) {
    return LevelFileReader::Parse({bytes.data(), bytes.size()}, layout, file);
}

// Bytes placed at offsets in a zero-filled buffer, written out by hand.
struct Put {
    // Counted from the base handed to Place, not from the start of the file, so one table can
    // serve in two positions: kObjectTable lands at 3604 as an object and at 4432 as a match slot.
    size_t offset;
    Bytes bytes;
    Put(size_t offset, std::initializer_list<uint8_t> b) : offset(offset), bytes(b) {}
    // Takes the characters without their NUL, which the zero-filled buffer supplies. A text that
    // has bytes after a NUL must use the list constructor instead, because strlen would stop at
    // that NUL.
    Put(size_t offset, const char* text) : offset(offset), bytes(text, text + std::strlen(text)) {}
};

// The buffer must already reach past base + offset + length of each put, as nothing here grows it.
// Where two puts overlap, the later one wins.
void Place(Bytes& out, const std::vector<Put>& puts, size_t base) {
    for (const Put& p : puts) std::copy(p.bytes.begin(), p.bytes.end(), out.begin() + base + p.offset);
}

Bytes Build(size_t size, const std::vector<Put>& puts) {
    Bytes out(size, 0);
    Place(out, puts, 0);
    return out;
}

// One object record of 568 bytes: a 20-byte start, two texts of 256 bytes at 20 and 276, and nine
// floats from 532 on, 532 + 9 * 4 = 568. Nearly every field has a value of its own, so two fields
// read in the wrong order show up as a mismatch. Bytes 1 to 3 stay zero, since the active flag is
// a single byte and the next field starts at 4.
const std::vector<Put> kObjectTable = {
    {0, {0x01}},
    {4, {0x78, 0x56, 0x34, 0x12}},
    {8, {0xFF, 0xFF, 0xFF, 0xFF}},
    {12, {0x02, 0x00, 0x00, 0x00}},
    {16, {0x00, 0x01, 0x00, 0x00}},
    {20, "cup"},
    {276, "Cup key"},
    {532, {0x00, 0x00, 0xC0, 0x3F}},  // 1.5
    {536, {0x00, 0x00, 0x00, 0x40}},  // 2
    {540, {0x00, 0x00, 0xC8, 0x42}},  // 100
    {544, {0x00, 0x00, 0x50, 0xC0}},  // -3.25
    {548, {0x00, 0x00, 0x00, 0x3F}},  // 0.5
    {552, {0x00, 0x00, 0x80, 0x3E}},  // 0.25
    {556, {0x00, 0x00, 0x00, 0x3E}},  // 0.125
    {560, {0x00, 0x00, 0x40, 0x3F}},  // 0.75
    {564, {0x00, 0x00, 0x80, 0x3F}},  // 1
};

// Exact comparison of the floats is right here: each value in the table, such as 1.5 or -3.25, has
// an exact binary form, so reading the four bytes involves no rounding.
void ExpectTableObject(const LevelObject& o) {
    EXPECT_EQ(o.active, 1);
    EXPECT_EQ(o.unused, 0x12345678);
    EXPECT_EQ(o.clueTextId, -1);
    EXPECT_EQ(o.clueSlot, 2);
    EXPECT_EQ(o.quadId, 256);
    EXPECT_EQ(o.idName, "cup");
    EXPECT_EQ(o.displayKey, "Cup key");
    EXPECT_EQ(o.x, 1.5f);
    EXPECT_EQ(o.y, 2.0f);
    EXPECT_EQ(o.w, 100.0f);
    EXPECT_EQ(o.h, -3.25f);
    EXPECT_EQ(o.angle, 0.5f);
    EXPECT_EQ(o.leftU, 0.25f);
    EXPECT_EQ(o.topV, 0.125f);
    EXPECT_EQ(o.rightU, 0.75f);
    EXPECT_EQ(o.bottomV, 1.0f);
}

// One hotspot record of 1056 bytes: three leading fields, four texts of 256 bytes at 12, 268, 524
// and 780, an integer at 1036 and four floats from 1040 on, 1040 + 4 * 4 = 1056.
const std::vector<Put> kHotspotTable = {
    {0, {0x01}},
    {4, {0x03, 0x00, 0x00, 0x00}},
    {8, {0x07, 0x00, 0x00, 0x00}},
    {12, "02_Street"},
    {268, "Key"},
    {524, "03_Hall"},
    {780, "door"},
    {1036, {0xEF, 0xBE, 0xAD, 0xDE}},
    {1040, {0x00, 0x00, 0xC0, 0x3F}},
    {1044, {0x00, 0x00, 0x00, 0x40}},
    {1048, {0x00, 0x00, 0xC8, 0x42}},
    {1052, {0x00, 0x00, 0x50, 0xC0}},
};

// The named fields end at 524 + 4 = 528, yet a placement takes 532 bytes in the file. The last
// four stay zero here, and the encoder has to write them too.
const std::vector<Put> kPlacementTable = {
    {0, "Lantern"},
    {512, {0x00, 0x00, 0xC0, 0x3F}},
    {516, {0x00, 0x00, 0x00, 0x40}},
    {520, {0x00, 0x00, 0xC8, 0x42}},
    {524, {0x00, 0x00, 0x50, 0xC0}},
};

// The part of the head that has the same offsets in every layout; it ends at 3080 + 256 = 3336.
// What follows depends on whether the layout has a fourth image, so each test places the back
// animation fields itself.
const std::vector<Put> kHeadTable = {
    {0, {0x2A, 0x00, 0x00, 0x00}},
    {4, {0x04, 0x00, 0x00, 0x00}},
    {8, "Amulet"},
    {264, "01_HouseV1"},
    {520, "intro key"},
    {1544, "done key"},
    {2568, "bg.jpg"},
    {2824, "objects.png"},
    {3080, "hide.png"},
};

// Also checks the three back animation fields, which kHeadTable does not hold. A caller must first
// place back.png, the speed -1 (00 00 80 BF) and the y 300 (2C 01 00 00, 0x12C) at the offsets of
// its layout.
void ExpectTableHead(const LevelFile& f) {
    EXPECT_EQ(f.reserved, 42);
    EXPECT_EQ(f.kind, 4);
    EXPECT_EQ(f.rewardItem, "Amulet");
    EXPECT_EQ(f.sceneName, "01_HouseV1");
    EXPECT_EQ(f.introTextKey, "intro key");
    EXPECT_EQ(f.completionTextKey, "done key");
    EXPECT_EQ(f.backgroundImage, "bg.jpg");
    EXPECT_EQ(f.objectsImage, "objects.png");
    EXPECT_EQ(f.hidingImage, "hide.png");
    EXPECT_EQ(f.backAnimationImage, "back.png");
    EXPECT_EQ(f.backAnimationSpeed, -1.0f);
    EXPECT_EQ(f.backAnimationY, 300);
}

TEST(LevelFileRecords, ObjectFieldOffsets) {
    // A collect file holding the hand-made object as its only record.
    Bytes bytes = Build(3604 + 568, {{3600, {0x01, 0x00, 0x00, 0x00}}});
    // The record starts right after the object count at 3600, which Build set to 1. The file then
    // ends with the record, at 3604 + 568 = 4172.
    Place(bytes, kObjectTable, 3604);
    LevelFile f;
    ASSERT_EQ(Parse(bytes, LevelFileLayout::Collect, f), LevelFileStatus::Ok);
    ASSERT_EQ(f.objects.size(), 1u);
    ExpectTableObject(f.objects[0]);
    // Encoding the parsed object must give back the same 568 bytes, which ties the writer to the
    // hand-made offsets and not just to the reader.
    EXPECT_EQ(LevelFileWriter::EncodeObject(f.objects[0]), Bytes(bytes.begin() + 3604, bytes.end()));
}

TEST(LevelFileRecords, HeadOffsetsWithoutFourthImage) {
    for (LevelFileLayout layout : {LevelFileLayout::Collect, LevelFileLayout::BoxAndKeys, LevelFileLayout::Adventure}) {
        SCOPED_TRACE(LayoutName(layout));
        const bool adventure = layout == LevelFileLayout::Adventure;
        // An adventure file goes on after its objects even when it has none: 256 bytes for the
        // movie name and two counts of 4 bytes, 264 in all. With no objects the movie starts at
        // 3604.
        Bytes bytes = Build(3604 + (adventure ? 264 : 0), kHeadTable);
        Place(bytes,
              {{3336, "back.png"}, {3592, {0x00, 0x00, 0x80, 0xBF}}, {3596, {0x2C, 0x01, 0x00, 0x00}}, {3600, {0, 0, 0, 0}}},
              0);
        if (adventure) Place(bytes, {{3604, "intro.avi"}}, 0);
        LevelFile f;
        ASSERT_EQ(Parse(bytes, layout, f), LevelFileStatus::Ok);
        ExpectTableHead(f);
        EXPECT_EQ(f.fourthImage, "");
        EXPECT_EQ(f.initialMovie, adventure ? "intro.avi" : "");
        EXPECT_EQ(LevelFileWriter::Encode(f, layout), bytes);
    }
}

// The fourth image takes the 256 bytes at 3336 and pushes the rest of the head back by as much:
// the back image goes from 3336 to 3592, the speed from 3592 to 3848, and the first record from
// 3604 to 3860.
TEST(LevelFileRecords, HeadOffsetsWithFourthImage) {
    for (LevelFileLayout layout : {LevelFileLayout::Place, LevelFileLayout::Match}) {
        SCOPED_TRACE(LayoutName(layout));
        const bool match = layout == LevelFileLayout::Match;
        // The extra 4 bytes of a match file are its slot count, left at zero. Without them Parse
        // would find the file cut short.
        Bytes bytes = Build(3860 + (match ? 4 : 0), kHeadTable);
        Place(bytes,
              {{3336, "fourth.png"}, {3592, "back.png"}, {3848, {0x00, 0x00, 0x80, 0xBF}},
               {3852, {0x2C, 0x01, 0x00, 0x00}}},
              0);
        LevelFile f;
        ASSERT_EQ(Parse(bytes, layout, f), LevelFileStatus::Ok);
        ExpectTableHead(f);
        EXPECT_EQ(f.fourthImage, "fourth.png");
        EXPECT_EQ(LevelFileWriter::Encode(f, layout), bytes);
    }
}

TEST(LevelFileRecords, MatchSlotsFollowTheObjects) {
    // The slot count has no fixed place; it follows the last object: 3860 + 568 = 4428. The slot
    // itself starts 4 bytes later at 4432 and ends with the file at 5000.
    Bytes bytes = Build(3860 + 568 + 4 + 568, {{3856, {0x01, 0x00, 0x00, 0x00}}, {4428, {0x01, 0x00, 0x00, 0x00}}});
    Place(bytes, kObjectTable, 4432);
    LevelFile f;
    ASSERT_EQ(Parse(bytes, LevelFileLayout::Match, f), LevelFileStatus::Ok);
    ASSERT_EQ(f.objects.size(), 1u);
    // The object's bytes were left zero, so it must equal a default one. Were the two lists
    // swapped, the table values would turn up here.
    EXPECT_EQ(f.objects[0], LevelObject{});
    ASSERT_EQ(f.slots.size(), 1u);
    ExpectTableObject(f.slots[0]);
}

TEST(LevelFileRecords, AdventureTailOffsets) {
    // One zero object, then the movie at 4172, H at 4428, the hotspot at 4432,
    // P at 5488 and the placement at 5492.
    Bytes bytes = Build(6024, {{3600, {0x01, 0x00, 0x00, 0x00}},
                               {4172, "intro.avi"},
                               {4428, {0x01, 0x00, 0x00, 0x00}},
                               {5488, {0x01, 0x00, 0x00, 0x00}}});
    // Base 4432 is where the hotspot count ends. The record runs to 4432 + 1056 = 5488, which is
    // the offset of the placement count.
    Place(bytes, kHotspotTable, 4432);
    Place(bytes, kPlacementTable, 5492);
    LevelFile f;
    ASSERT_EQ(Parse(bytes, LevelFileLayout::Adventure, f), LevelFileStatus::Ok);
    EXPECT_EQ(f.initialMovie, "intro.avi");
    ASSERT_EQ(f.hotspots.size(), 1u);
    const Hotspot& h = f.hotspots[0];
    EXPECT_EQ(h.active, 1);
    EXPECT_EQ(h.type, static_cast<int32_t>(HotspotType::UseItem));
    EXPECT_EQ(h.subtype, 7);
    EXPECT_EQ(h.target, "02_Street");
    EXPECT_EQ(h.secondName, "Key");
    EXPECT_EQ(h.thirdName, "03_Hall");
    EXPECT_EQ(h.soundName, "door");
    // The field is a signed 32-bit integer, so the pattern DEADBEEF reads as a negative number and
    // the expected value needs the same cast.
    EXPECT_EQ(h.unused, static_cast<int32_t>(0xDEADBEEFu));
    EXPECT_EQ(h.x, 1.5f);
    EXPECT_EQ(h.y, 2.0f);
    EXPECT_EQ(h.w, 100.0f);
    EXPECT_EQ(h.h, -3.25f);
    ASSERT_EQ(f.itemPlacements.size(), 1u);
    const ItemPlacement& p = f.itemPlacements[0];
    EXPECT_EQ(p.itemKey, "Lantern");
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_EQ(p.w, 100.0f);
    EXPECT_EQ(p.h, -3.25f);
    EXPECT_EQ(LevelFileWriter::EncodeHotspot(h), Bytes(bytes.begin() + 4432, bytes.begin() + 5488));
    // Runs to the end of the file, 5492 + 532 = 6024, so the four bytes after the placement's last
    // float are compared as well.
    EXPECT_EQ(LevelFileWriter::EncodePlacement(p), Bytes(bytes.begin() + 5492, bytes.end()));
    EXPECT_EQ(LevelFileWriter::Encode(f, LevelFileLayout::Adventure), bytes);
}

TEST(LevelFileRoundTrip, EveryLayoutIsByteExact) {
    for (LevelFileLayout layout : kLayouts) {
        SCOPED_TRACE(LayoutName(layout));
        // Four different counts, so that a count used for the wrong list changes the size or the
        // content of the result.
        const LevelFile original = MakeFile(layout, 15, 13, 5, 4);
        const Bytes bytes = LevelFileWriter::Encode(original, layout);
        // Worked out from the record sizes, independently of the writer. A collect file comes to
        // 3604 + 15 * 568 = 12124 bytes, a match file to 3860 + 8520 + 4 + 7384 = 19768 and an
        // adventure file to 12124 + 256 + 4 + 5280 + 4 + 2128 = 19796.
        size_t expected = (LevelFile::HasFourthImage(layout) ? 3860 : 3604) + 15 * 568;
        if (layout == LevelFileLayout::Match) expected += 4 + 13 * 568;
        if (layout == LevelFileLayout::Adventure) expected += 256 + 4 + 5 * 1056 + 4 + 4 * 532;
        EXPECT_EQ(bytes.size(), expected);
        LevelFile decoded;
        ASSERT_EQ(Parse(bytes, layout, decoded), LevelFileStatus::Ok);
        // Holds only if the sample leaves out the lists its layout does not store. A collect file
        // has no bytes for the 13 slots asked for, so they could not come back from Parse.
        EXPECT_EQ(decoded, original);
        EXPECT_EQ(LevelFileWriter::Encode(decoded, layout), bytes);
    }
}

TEST(LevelFileRoundTrip, EmptyListsAndTexts) {
    for (LevelFileLayout layout : kLayouts) {
        SCOPED_TRACE(LayoutName(layout));
        LevelFile original;
        // The same kind goes into every layout. Parse must keep it as stored and follow the layout
        // it is given, not the kind in the head.
        original.kind = 3;
        const Bytes bytes = LevelFileWriter::Encode(original, layout);
        LevelFile decoded;
        ASSERT_EQ(Parse(bytes, layout, decoded), LevelFileStatus::Ok);
        EXPECT_EQ(decoded, original);
    }
}

TEST(LevelFileFolder, FileEntriesReadWhatTheWriterWrote) {
    ScratchFolder dir;
    std::string relative;
    ASSERT_TRUE(LevelFile::MakePath("01_House", 1, relative));
    // One path serves for all the layouts, so each write has to replace the file of the round
    // before.
    const std::string path = dir / relative;
    for (LevelFileLayout layout : kLayouts) {
        SCOPED_TRACE(LayoutName(layout));
        const LevelFile original = MakeFile(layout, 3, 2, 2, 2);
        ASSERT_TRUE(LevelFileWriter::Write(path, original, layout));
        LevelFile decoded;
        ASSERT_EQ(LevelFileReader::Read(path, layout, decoded), LevelFileStatus::Ok);
        EXPECT_EQ(decoded, original);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(LevelManager::ReadLevelFile(path, bytes));
        EXPECT_EQ(LevelManager::HeaderKind(bytes), original.kind);
    }
    // Starts out filled, so that the comparison with an empty LevelFile below shows that a failed
    // read clears what the caller passed in.
    LevelFile decoded = SmallFile(LevelFileLayout::Collect);
    EXPECT_EQ(LevelFileReader::Read(dir / "absent.lvl", LevelFileLayout::Collect, decoded),
              LevelFileStatus::NotOpened);
    EXPECT_EQ(decoded, LevelFile{});
}

// A level or subtitle file the scenes refuse, read twice as every visit of
// the scene reads it, is named once with what is wrong; one larger than its
// kind can be is refused by its size. A missing file says nothing.
TEST(LevelFileFolder, ARefusedFileIsNamedOnceWithWhatIsWrong) {
    const Bytes whole = LevelFileWriter::Encode(SmallFile(LevelFileLayout::Adventure), LevelFileLayout::Adventure);
    auto level = [](const std::string& path) {
        LevelFile file;
        return LevelFileReader::Read(path, LevelFileLayout::Adventure, file);
    };
    // Load only answers yes or no. Mapping no to NotOpened lets subtitle files share the table
    // with level files.
    auto subtitles = [](const std::string& path) {
        SubtitleFile file;
        return file.Load(path) ? LevelFileStatus::Ok : LevelFileStatus::NotOpened;
    };
    struct Case {
        const char* name;
        std::string bytes;  // empty: a sparse file of size bytes
        size_t size;
        std::function<LevelFileStatus(const std::string&)> read;
        LevelFileStatus status;
        const char* said;  // null: nothing
    };
    const Case cases[] = {
        {"whole", std::string(whole.begin(), whole.end()), 0, level, LevelFileStatus::Ok, nullptr},
        {"cut short", std::string(whole.begin(), whole.begin() + 3000), 0, level, LevelFileStatus::Truncated,
         "ends inside its head or a record, or a count asks for more records than it holds"},
        {"huge", "", LevelManager::kMaxLevelFileBytes + 1, level, LevelFileStatus::NotOpened,
         "16777217 bytes, more than a level file can be (16777216 bytes at most); not read"},
        {"absent", "", 0, level, LevelFileStatus::NotOpened, nullptr},
        {"huge subtitles", "", SubtitleFile::kMaxFileBytes + 1, subtitles, LevelFileStatus::NotOpened,
         "4194305 bytes, more than a subtitle file can be (4194304 bytes at most); not read"},
    };
    // The cut file keeps 3000 of its bytes and so ends inside the head, which alone takes 3604.
    // Both size limits are exceeded by exactly one byte, the smallest size that must be refused.
    ScratchFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".lvl");
        // A case with bytes is written as it stands, a case with only a size becomes a sparse
        // file, and a case with neither leaves no file at all, which is what "absent" needs.
        if (!c.bytes.empty()) {
            ASSERT_TRUE(dir.Write(std::string(c.name) + ".lvl", c.bytes));
        } else if (c.size > 0) {
            ASSERT_TRUE(dir.Write(std::string(c.name) + ".lvl", ""));
            // Stretches the empty file to its size without writing data, so the test need not
            // write 16 MiB to disk.
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
        }
        // Both reads happen inside one capture. The second must return the same status as the
        // first but add no line, which is why a single expected line is compared below.
        const std::string said = RefusalLines::During([&] {
            EXPECT_EQ(c.read(path), c.status);
            EXPECT_EQ(c.read(path), c.status);
        });
        const std::vector<std::string> lines = RefusalLines::All(said);
        if (!c.said) {
            EXPECT_TRUE(lines.empty()) << said;
            continue;
        }
        // Comparing the whole list checks the wording, the path and the number of lines in one go.
        const std::vector<std::string> expected = {"morvalene: refused " + path + ": " + c.said};
        EXPECT_EQ(lines, expected) << said;
    }
}

// A small adventure file has 6024 bytes, so the cut falls inside every field, count and record in
// turn. The whole file is parsed last, to show that the last byte was the only thing still
// wanting.
TEST(LevelFileTruncation, EveryShorterPrefixFailsCleanly) {
    for (LevelFileLayout layout : kLayouts) {
        SCOPED_TRACE(LayoutName(layout));
        const Bytes bytes = LevelFileWriter::Encode(SmallFile(layout), layout);
        for (size_t size = 0; size < bytes.size(); ++size) {
            // Filled again for each size, because an empty one could not show that a failed Parse
            // clears its output.
            LevelFile f = SmallFile(layout);
            const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            // ASSERT, not EXPECT: one wrong bound would otherwise print a failure for thousands of
            // sizes.
            ASSERT_EQ(Parse(prefix, layout, f), LevelFileStatus::Truncated) << "size " << size;
            ASSERT_EQ(f, LevelFile{}) << "size " << size;
        }
        LevelFile f;
        EXPECT_EQ(Parse(bytes, layout, f), LevelFileStatus::Ok);
    }
}

// The kind fills bytes 4 to 7. From five bytes on its low byte, 3, is already there, and the
// answer must still be 0 until the whole field is held.
TEST(LevelFileTruncation, HeaderKindNeedsEightBytes) {
    const Bytes bytes = LevelFileWriter::Encode(SmallFile(LevelFileLayout::Match), LevelFileLayout::Match);
    for (size_t size = 0; size < 8; ++size) {
        EXPECT_EQ(LevelManager::HeaderKind({bytes.data(), size}), 0) << size;
    }
    EXPECT_EQ(LevelManager::HeaderKind({bytes.data(), 8}), 3);
}

// One stored count overwritten in an otherwise sound file. The four numbers say how many records
// the file really holds, and count is what the patched field claims.
struct CountCase {
    const char* name;
    LevelFileLayout layout;
    int objects, slots, hotspots, placements;
    size_t countOffset;  // from the start of the file
    int32_t count;
    LevelFileStatus status;
};

// INT32_MAX would upset a size check done in 32 bits: 2147483647 * 568 wraps round to -568, which
// looks as if it fits. The last case asks for two placements where one is held, so the file is one
// record of 532 bytes short. In a match file with one object, 4428 is the slot count, 3860 + 568.
TEST(LevelFileCounts, BoundedByTheBytesHeld) {
    // Objects start at 3604 (3860 with a fourth image); the adventure file
    // with 1 object and 1 hotspot has H at 4428 and P at 5488.
    const CountCase cases[] = {
        {"negative objects", LevelFileLayout::Collect, 0, 0, 0, 0, 3600, -5, LevelFileStatus::Ok},
        {"min int objects", LevelFileLayout::BoxAndKeys, 0, 0, 0, 0, 3600, INT32_MIN, LevelFileStatus::Ok},
        {"one more than held", LevelFileLayout::Collect, 2, 0, 0, 0, 3600, 3, LevelFileStatus::Truncated},
        {"max int objects", LevelFileLayout::Place, 1, 0, 0, 0, 3856, INT32_MAX, LevelFileStatus::Truncated},
        {"max int slots", LevelFileLayout::Match, 1, 1, 0, 0, 4428, INT32_MAX, LevelFileStatus::Truncated},
        {"max int hotspots", LevelFileLayout::Adventure, 1, 0, 1, 1, 4428, INT32_MAX, LevelFileStatus::Truncated},
        {"max int placements", LevelFileLayout::Adventure, 1, 0, 1, 1, 5488, INT32_MAX, LevelFileStatus::Truncated},
        {"a count worth a few bytes too many", LevelFileLayout::Adventure, 1, 0, 1, 1, 5488, 2,
         LevelFileStatus::Truncated},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = LevelFileWriter::Encode(MakeFile(c.layout, c.objects, c.slots, c.hotspots, c.placements), c.layout);
        // Only the count changes; the length of the buffer and the records in it stay as encoded.
        PutI32(bytes, c.countOffset, c.count);
        LevelFile f;
        EXPECT_EQ(Parse(bytes, c.layout, f), c.status);
        // Only the negative counts are expected to succeed, and they must read as no objects at
        // all.
        if (c.status == LevelFileStatus::Ok) {
            EXPECT_TRUE(f.objects.empty());
        }
    }
}

TEST(LevelFileCounts, NegativeObjectCountStillReadsTheTail) {
    LevelFile original = MakeFile(LevelFileLayout::Match, 0, 2, 0, 0);
    Bytes bytes = LevelFileWriter::Encode(original, LevelFileLayout::Match);
    // Replaces a stored 0. The slot count comes next, at 3860, so a negative count must not move
    // the reading position; if it did, the two slots would come out wrong.
    PutI32(bytes, 3856, -1);
    LevelFile f;
    ASSERT_EQ(Parse(bytes, LevelFileLayout::Match, f), LevelFileStatus::Ok);
    EXPECT_EQ(f, original);
}

// The cap limits what is kept, not what is read. The bytes of a dropped record still have to be
// passed over, or the list after it would start in the wrong place.
TEST(LevelFileCounts, RecordsPastTheCapAreReadAndDropped) {
    const LevelFile original = MakeFile(LevelFileLayout::Match, 1001, 2, 0, 0);
    const Bytes bytes = LevelFileWriter::Encode(original, LevelFileLayout::Match);
    LevelFile f;
    ASSERT_EQ(Parse(bytes, LevelFileLayout::Match, f), LevelFileStatus::Ok);
    ASSERT_EQ(f.objects.size(), LevelFile::kMaxRecords);
    // Index 999 is the thousandth record. The one left out is therefore the last of the 1001, and
    // the first ones are kept in order.
    EXPECT_EQ(f.objects.back(), original.objects[999]);
    // The slots lie behind the dropped object, so they match only if its 568 bytes were skipped.
    EXPECT_EQ(f.slots, original.slots);

    const LevelFile adventure = MakeFile(LevelFileLayout::Adventure, 0, 0, 1002, 3);
    // Reuses f, which still holds the match file, so the lists checked below must come from this
    // second parse.
    ASSERT_EQ(Parse(LevelFileWriter::Encode(adventure, LevelFileLayout::Adventure), LevelFileLayout::Adventure, f),
              LevelFileStatus::Ok);
    EXPECT_EQ(f.hotspots.size(), LevelFile::kMaxRecords);
    EXPECT_EQ(f.itemPlacements, adventure.itemPlacements);
}

TEST(LevelFileCounts, TrailingBytesAreIgnored) {
    const LevelFile original = SmallFile(LevelFileLayout::Adventure);
    Bytes bytes = LevelFileWriter::Encode(original, LevelFileLayout::Adventure);
    // The added bytes are not zero, so reading any of them into a field or a record would show in
    // the comparison.
    bytes.resize(bytes.size() + 100, 0xEE);
    LevelFile f;
    ASSERT_EQ(Parse(bytes, LevelFileLayout::Adventure, f), LevelFileStatus::Ok);
    EXPECT_EQ(f, original);
}

TEST(LevelFileTexts, EndAtTheirNulOrTheirWidth) {
    Bytes bytes = LevelFileWriter::Encode(LevelFile{}, LevelFileLayout::Collect);
    // Fills the 256 bytes of the field to the last one. The text must then stop at its width and
    // not run on into the scene name at 264.
    std::fill(bytes.begin() + 8, bytes.begin() + 264, 'r');   // reward item without a NUL
    // The bytes after the NUL must be dropped, so "zz" does not appear in the scene name. The byte
    // 0x92 lies outside ASCII and must come back unchanged. The escape ends at the k, which is not
    // a hex digit.
    Place(bytes, {{264, {'a', 'b', 0, 'z', 'z'}}, {520, "\x92key"}}, 0);
    LevelFile f;
    ASSERT_EQ(Parse(bytes, LevelFileLayout::Collect, f), LevelFileStatus::Ok);
    EXPECT_EQ(f.rewardItem, std::string(256, 'r'));
    EXPECT_EQ(f.sceneName, "ab");
    EXPECT_EQ(f.introTextKey, "\x92key");
    // Over-wide texts are cut at the width when written.
    LevelFile wide;
    // 300 characters in a field of 256: the last 44 are lost, and what is left fills the field
    // with no NUL.
    wide.sceneName = std::string(300, 's');
    ASSERT_EQ(Parse(LevelFileWriter::Encode(wide, LevelFileLayout::Collect), LevelFileLayout::Collect, f),
              LevelFileStatus::Ok);
    EXPECT_EQ(f.sceneName, std::string(256, 's'));
}

// Activation sets flags and clears none. Record 12 stays at 0, the first past the limit, and
// record 13 keeps its stored 5, so the method must neither go one too far nor reset the rest. The
// slots need at least 14 entries for index 13 to exist.
TEST(LevelFileActivation, FirstTwelveObjectsBecomeActive) {
    LevelFile stored = MakeFile(LevelFileLayout::Match, 15, 14, 0, 0);
    for (auto* list : {&stored.objects, &stored.slots}) {
        for (LevelObject& o : *list) o.active = 0;
        (*list)[13].active = 5;
    }
    for (LevelFileLayout layout : kLayouts) {
        SCOPED_TRACE(LayoutName(layout));
        LevelFile f = stored;
        LevelFileReader::ActivateFirstObjects(f, layout);
        // A place file is left as stored. The other layouts treat both lists alike, even those
        // whose files hold no slots, because the method works on the lists it is handed.
        const bool activates = layout != LevelFileLayout::Place;
        for (auto* list : {&f.objects, &f.slots}) {
            for (size_t i = 0; i < list->size(); ++i) {
                // With activation on, the records read 1 for 0 to 11, then 0, then 5, then 0 for
                // the fifteenth object.
                const uint8_t expected = i < 12 && activates ? 1 : (i == 13 ? 5 : 0);
                EXPECT_EQ((*list)[i].active, expected) << "record " << i;
            }
        }
    }
}

TEST(LevelFilePaths, LayoutForKind) {
    struct Case {
        int32_t kind;
        bool known;
        LevelFileLayout layout;
    };
    // No kind here leads to BoxAndKeys. Those files are told apart by their path, through
    // IsBoxAndKeysPath.
    const Case cases[] = {{1, true, LevelFileLayout::Collect},  {2, true, LevelFileLayout::Place},
                          {3, true, LevelFileLayout::Match},    {4, true, LevelFileLayout::Adventure},
                          {0, false, LevelFileLayout::Collect}, {5, false, LevelFileLayout::Collect},
                          {6, false, LevelFileLayout::Collect}, {10, false, LevelFileLayout::Collect},
                          {-1, false, LevelFileLayout::Collect}};
    for (const Case& c : cases) {
        LevelFileLayout layout = LevelFileLayout::Collect;
        EXPECT_EQ(LevelFile::LayoutForKind(c.kind, layout), c.known) << c.kind;
        EXPECT_EQ(layout, c.layout) << c.kind;
    }
}

// A V counts only when a character follows it, whatever that is: "AVx" gives "A", while "AV" and
// "V" stay whole. In each shortened case the V is the second-last character. The match is case
// sensitive, so "01_Housev1" is left alone.
TEST(LevelFilePaths, BaseNameCutsVersionOnlyAfterV) {
    const std::pair<const char*, const char*> cases[] = {
        {"01_HouseV1", "01_House"}, {"01_House", "01_House"}, {"13_BridgeV5", "13_Bridge"},
        {"HouseHOL", "HouseHOL"},   {"AVx", "A"},            {"xVV", "x"},
        {"V1", ""},                 {"V", "V"},              {"", ""},
        {"AV", "AV"},               {"01_Housev1", "01_Housev1"},
    };
    for (const auto& [name, base] : cases) EXPECT_EQ(LevelFile::BaseName(name), base) << name;
}

TEST(LevelFilePaths, PathRule) {
    // The base name appears three times in the path, twice with V and the stage added. The stage
    // is not checked, so 0 and -1 are formatted like any other number. Two dots inside a name, as
    // in "a..b", are allowed because they do not name a parent folder.
    const std::tuple<const char*, int, const char*> good[] = {
        {"01_House", 1, "./data/levels/01_House/01_HouseV1/01_HouseV1.lvl"},
        {"13_Bridge", 12, "./data/levels/13_Bridge/13_BridgeV12/13_BridgeV12.lvl"},
        {"02_Street", 0, "./data/levels/02_Street/02_StreetV0/02_StreetV0.lvl"},
        {"02_Street", -1, "./data/levels/02_Street/02_StreetV-1/02_StreetV-1.lvl"},
        {"a..b", 1, "./data/levels/a..b/a..bV1/a..bV1.lvl"},
    };
    for (const auto& [base, stage, expected] : good) {
        std::string path = "unchanged";
        EXPECT_TRUE(LevelFile::MakePath(base, stage, path)) << base;
        EXPECT_EQ(path, expected);
    }
    // A name with a version and one without must lead to the same file once BaseName has been
    // applied, since the stage is added afresh.
    std::string a, b;
    ASSERT_TRUE(LevelFile::MakePath(LevelFile::BaseName("01_HouseV1"), 2, a));
    ASSERT_TRUE(LevelFile::MakePath(LevelFile::BaseName("01_House"), 2, b));
    EXPECT_EQ(a, b);

    // A scene name must be a single path component, so separators of both kinds, a drive prefix
    // and ".." are refused. The caller's path must stay untouched on refusal.
    for (const char* bad : {"", "..", "/etc", "\\evil", "a/b", "a\\b", "../x", "C:x", "x/.."}) {
        std::string path = "unchanged";
        EXPECT_FALSE(LevelFile::IsSafeSceneName(bad)) << bad;
        EXPECT_FALSE(LevelFile::MakePath(bad, 1, path)) << bad;
        EXPECT_EQ(path, "unchanged");
    }
}

TEST(LevelFilePaths, BoxAndKeysPaths) {
    for (int i = 1; i <= 6; ++i) {
        EXPECT_TRUE(LevelFile::IsBoxAndKeysPath("./data/levels/BoxesAndKeys0" + std::to_string(i) + ".lvl"));
    }
    // The numbers just outside 1 to 6, a name in lower case, a bare name without folder and
    // extension, and a number of one digit: only the exact path counts.
    for (const char* other : {"./data/levels/BoxesAndKeys00.lvl", "./data/levels/BoxesAndKeys07.lvl",
                              "./data/levels/boxesandkeys01.lvl", "BoxesAndKeys01", "./data/levels/BoxesAndKeys1.lvl"}) {
        EXPECT_FALSE(LevelFile::IsBoxAndKeysPath(other)) << other;
    }
}

TEST(LevelFilePaths, LevelFolderCutsNameAndExtension) {
    const std::string path = "./data/levels/01_House/01_HouseV1/01_HouseV1.lvl";
    // The folder is found by length alone: the name's length plus 4 for ".lvl" is cut from the
    // end, and the name's letters are never compared. "01_HouseV1" cuts 14 characters and leaves
    // the slash, "01_HouseV12" cuts 15 and takes it away, and "House" cuts 9 and leaves "01_Ho".
    // With "b.lvl" and "b" the cut takes the whole path, 1 + 4 = 5.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {path, "01_HouseV1", "./data/levels/01_House/01_HouseV1/"},
        // A stored name of another length gives a wrong folder, as it always did.
        {path, "01_HouseV12", "./data/levels/01_House/01_HouseV1"},
        {path, "House", "./data/levels/01_House/01_HouseV1/01_Ho"},
        {path, "", "./data/levels/01_House/01_HouseV1/01_HouseV1"},
        // Longer than the path: the path's own folder.
        {"./a/b.lvl", std::string(300, 'n'), "./a/"},
        {"a\\b.lvl", std::string(10, 'n'), "a\\"},
        {"b.lvl", std::string(10, 'n'), ""},
        {"b.lvl", "b", ""},
    };
    for (const auto& [p, name, folder] : cases) EXPECT_EQ(LevelFile::LevelFolder(p, name), folder) << p << " " << name;
}

TEST(LevelFilePaths, JoinFolderRefusesUnsafeNames) {
    std::string path = "unchanged";
    EXPECT_TRUE(LevelFile::JoinFolder("./data/levels/x/xV1/", "bg.png", path));
    EXPECT_EQ(path, "./data/levels/x/xV1/bg.png");
    // Unlike a scene name, a file name may contain a subfolder, and its backslash is kept as
    // written.
    EXPECT_TRUE(LevelFile::JoinFolder("./f/", "sub\\pic.png", path));
    EXPECT_EQ(path, "./f/sub\\pic.png");
    // "a/../b.png" would end up inside the folder, yet it is refused too: a ".." component is
    // enough, wherever the path would lead.
    for (const char* bad : {"", "/etc/passwd", "..\\..\\x.png", "a/../b.png", "C:\\x.png"}) {
        path = "unchanged";
        EXPECT_FALSE(LevelFile::JoinFolder("./f/", bad, path)) << bad;
        EXPECT_EQ(path, "unchanged");
    }
}

}  // namespace
