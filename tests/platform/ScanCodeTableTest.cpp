#include "platform/ScanCodeTable.h"

#include <gtest/gtest.h>

namespace {

// SDL scancodes are the USB keyboard usage numbers.
struct Key {
    int scanCode;
    int sdl;
};

constexpr Key kKnown[] = {
    {1, 41},     // Escape
    {2, 30},     // 1
    {11, 39},    // 0
    {14, 42},    // Backspace
    {15, 43},    // Tab
    {16, 20},    // Q
    {28, 40},    // Enter
    {30, 4},     // A
    {42, 225},   // left Shift
    {44, 29},    // Z
    {50, 16},    // M
    {54, 229},   // right Shift
    {57, 44},    // Space
    {58, 57},    // Caps Lock
    {59, 58},    // F1
    {68, 67},    // F10
    {87, 68},    // F11
    {88, 69},    // F12
    {0x9C, 88},  // keypad Enter
    {0xC8, 82},  // Up
    {0xCB, 80},  // Left
    {0xCD, 79},  // Right
    {0xD0, 81},  // Down
    {0xC7, 74},  // Home
    {0xD3, 76},  // Delete
};

TEST(ScanCodeTable, KnownKeysBothWays) {
    for (const Key& k : kKnown) {
        EXPECT_EQ(ScanCodeTable::FromSdl(k.sdl), k.scanCode) << k.sdl;
        EXPECT_EQ(ScanCodeTable::ToSdl(k.scanCode), k.sdl) << k.scanCode;
    }
}

TEST(ScanCodeTable, EveryMappedCodeRoundTrips) {
    for (int code = 0; code < 256; ++code) {
        const int sdl = ScanCodeTable::ToSdl(code);
        if (sdl != 0) {
            EXPECT_EQ(ScanCodeTable::FromSdl(sdl), code) << code;
        }
    }
    // The main block, Escape to the slash, has no gaps.
    for (int code = 1; code <= 53; ++code) {
        EXPECT_NE(ScanCodeTable::ToSdl(code), 0) << code;
    }
}

TEST(ScanCodeTable, UnknownAndOutOfRangeAreZero) {
    EXPECT_EQ(ScanCodeTable::ToSdl(0), 0);
    EXPECT_EQ(ScanCodeTable::ToSdl(256), 0);
    EXPECT_EQ(ScanCodeTable::ToSdl(-3), 0);
    EXPECT_EQ(ScanCodeTable::FromSdl(0), 0);
    EXPECT_EQ(ScanCodeTable::FromSdl(-1), 0);
    EXPECT_EQ(ScanCodeTable::FromSdl(100000), 0);
}

}  // namespace
