/*
 * Gives SubtitleFile byte strings and scratch files, and checks the pairs of delay and text it
 * keeps and the index it names as due at an elapsed time. Read turns one parse into a vector of
 * Pair, so a table of cases can compare whole results with operator==, and PrintTo makes a failed
 * comparison readable. The later tests use SubtitleFile directly, for its limit of pairs, a failed
 * load and the due index.
 */
#include "scenes/SubtitleFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace {

struct Pair {
    int delay;
    std::string text;
};

std::vector<Pair> Read(const std::string& bytes) {
    SubtitleFile file;
    file.LoadBytes(bytes);
    std::vector<Pair> out;
    for (int i = 0; i < file.GetCount(); ++i) out.push_back({file.Get(i).delay, file.Get(i).text});
    return out;
}

// Must stay in the namespace of Pair: comparing two vectors of Pair finds it by argument-dependent
// lookup, as gtest finds PrintTo.
bool operator==(const Pair& a, const Pair& b) { return a.delay == b.delay && a.text == b.text; }

void PrintTo(const Pair& p, std::ostream* os) { *os << "{" << p.delay << ", \"" << p.text << "\"}"; }

TEST(SubtitleFile, ReadsPairsOfLines) {
    const std::string longText(3000, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<Pair> expected;
    };
    // The NUL case passes its length of 16, since a string built from the bare literal would end
    // at the NUL. The lower limit is written -2147483647 - 1 because 2147483648 does not fit an
    // int.
    const std::vector<Case> cases = {
        {"CR LF lines", "30\r\nHello there.\r\n120\r\nBLANK\r\n", {{30, "Hello there."}, {120, "BLANK"}}},
        {"LF lines", "30\nHello\n", {{30, "Hello"}}},
        // Only a line end is cut: the marker on a last line without one stays whole.
        {"last line without a line end", "60\r\nEND_OF_SUBTITLES", {{60, "END_OF_SUBTITLES"}}},
        {"a delay line without its text", "30\r\nHi\r\n45\r\n", {{30, "Hi"}}},
        {"an empty file", "", {}},
        {"empty lines", "\r\n\r\n", {{0, ""}}},
        {"delays as atoi reads them", " \t+12abc\r\nA\r\n-7\r\nB\r\nxyz\r\nC\r\n  \r\nD\r\n",
         {{12, "A"}, {-7, "B"}, {0, "C"}, {0, "D"}}},
        {"delays beyond 32 bits stop at the limit", "99999999999\r\nA\r\n-99999999999\r\nB\r\n",
         {{2147483647, "A"}, {-2147483647 - 1, "B"}}},
        {"a NUL ends a text", std::string("5\r\nab\0cd\r\n6\r\nE\r\n", 16), {{5, "ab"}, {6, "E"}}},
        // A longer line is cut to the buffer and its rest never becomes the next line.
        {"an over-long line", "10\r\n" + longText + "\r\n20\r\nNext\r\n",
         {{10, longText.substr(0, SubtitleFile::kLineCapacity)}, {20, "Next"}}},
        {"a line of exactly the capacity", "10\r\n" + std::string(2047, 'y') + "\r\n", {{10, std::string(2047, 'y')}}},
        {"bytes kept as they are", "1\r\nmiller\x92s wife\r\n", {{1, "miller\x92s wife"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.bytes), c.expected) << c.what;
}

TEST(SubtitleFile, TakesTheFirstHundredPairs) {
    std::string bytes;
    for (int i = 0; i < 130; ++i) bytes += std::to_string(i) + "\r\nline " + std::to_string(i) + "\r\n";
    SubtitleFile file;
    file.LoadBytes(bytes);
    ASSERT_EQ(file.GetCount(), SubtitleFile::kCapacity);
    EXPECT_EQ(file.Get(99).text, "line 99");
    // The delays run from 0 to 99, so the due time of pair 99 is their sum, 4950, its own delay
    // included.
    EXPECT_EQ(file.DueTime(99), 99 * 100 / 2);
}

TEST(SubtitleFile, AMissingFileGivesNoSubtitles) {
    ScratchFolder scratch;
    SubtitleFile file;
    EXPECT_FALSE(file.Load(scratch / "none.AVI.txt"));
    EXPECT_EQ(file.GetCount(), 0);
    scratch.Write("a.txt", "3\r\nA\r\n");
    EXPECT_TRUE(file.Load(scratch / "a.txt"));
    EXPECT_EQ(file.GetCount(), 1);
    // The failed load must also drop the pair left by the load before it.
    EXPECT_FALSE(file.Load(scratch / "none.AVI.txt"));
    EXPECT_EQ(file.GetCount(), 0);
}

// The due subtitle is the last one whose summed delay lies before the elapsed
// ticks; negative delays make the sums fall back, so every pair counts.
TEST(SubtitleFile, TheDueSubtitleIsTheLastOneWhoseSumLiesBefore) {
    SubtitleFile file;
    // The sums are 30, 150 and 210; a sum equal to the elapsed ticks is not yet due.
    file.LoadBytes("30\r\nA\r\n120\r\nB\r\n60\r\nC\r\n");
    SubtitleFile back;
    // The sums are 50 and 10. At 20 ticks pair 1 is due although pair 0 is not, so a search may
    // not stop at the first sum that is too late.
    back.LoadBytes("50\r\nA\r\n-40\r\nB\r\n");
    struct Case {
        const SubtitleFile* file;
        float elapsed;
        int due;
    };
    const Case cases[] = {{&file, 0.0f, -1},  {&file, 30.0f, -1}, {&file, 30.01f, 0}, {&file, 150.0f, 0},
                          {&file, 150.5f, 1}, {&file, 210.0f, 1}, {&file, 211.0f, 2}, {&back, 10.0f, -1},
                          {&back, 20.0f, 1},  {&back, 60.0f, 1}};
    for (const Case& c : cases) EXPECT_EQ(c.file->DueIndex(c.elapsed), c.due) << c.elapsed;
    SubtitleFile empty;
    EXPECT_EQ(empty.DueIndex(1e9f), -1);
}

}  // namespace
