#pragma once

#include <array>
#include <cstdint>

// The demo folder's own 5 x 7 pixel letters, used for the labels on its
// pictures and as the shapes of its bitmap-font sheets.
class DemoDataGlyphs {
public:
    static constexpr int kWidth = 5;
    static constexpr int kHeight = 7;

    // One row per element, bit 4 is the leftmost column. Characters without
    // a drawing (and the space) give empty rows.
    static std::array<uint8_t, kHeight> Rows(char ch);
    static bool Has(char ch);

    // Small marks drawn above a letter: the font's accent characters.
    static constexpr int kAccentHeight = 3;
    static std::array<uint8_t, kAccentHeight> AccentRows(char ch);
    static bool IsAccent(char ch);
};
