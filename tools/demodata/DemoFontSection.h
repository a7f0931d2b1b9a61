#pragma once

#include "tools/demodata/DemoSection.h"

// The bitmap fonts: 16 x 8 cells laid out as the font layer's glyph table,
// each glyph a placeholder letter sized to the advance the layer gives it and
// short enough for the line pitches its texts are drawn at (the hidden-object
// list's 20 pixels, the objectives' 21).
class DemoFontSection : public DemoSection {
public:
    // Where a font's letters stand, in rows from a text's y (25 rows below
    // the top of its cells): the letters fill rows top to top + height - 1;
    // an outline adds one row on each side.
    struct Placement {
        int top;
        int height;
    };
    // Letters from a text's y down, 14 rows: the fourth objective line
    // (y 753 with the bar open) still ends above the screen's edge.
    static constexpr Placement kTextPlacement{0, 14};
    // The journal's heading stands 10 pixels above its text (y 310 and 320):
    // its letters end above its y, the text's begin below.
    static constexpr Placement kHeadingPlacement{-9, 14};
    static constexpr Placement kJournalTextPlacement{2, 14};

    struct Font {
        const char* path;
        int size;          // square sheet, pixels
        uint32_t ink;
        uint32_t outline;  // 0: none
        Placement placement;
    };
    static const Font* Fonts(int& count);

    // Keyed texels every glyph cell keeps along each of its edges.
    static constexpr int kCellMargin = 2;

    const char* Name() const override { return "fonts"; }
    void Write(DemoDataWriter& out) const override;

    static DemoDataPicture DrawSheet(int width, int height, uint32_t ink, uint32_t outline,
                                     Placement placement = kTextPlacement);
    // The character in a cell of the layout, '\0' for an empty cell.
    static char CellCharacter(int column, int row);
    static float AdvanceFactor(char ch);
};
