#pragma once

#include "tools/demodata/DemoSection.h"

// The bitmap fonts: 16 x 8 cells laid out as the font layer's glyph table,
// each glyph a placeholder letter sized to the advance the layer gives it.
class DemoFontSection : public DemoSection {
public:
    struct Font {
        const char* path;
        int size;          // square sheet, pixels
        uint32_t ink;
        uint32_t outline;  // 0: none
    };

    // Keyed texels every glyph cell keeps along each of its edges.
    static constexpr int kCellMargin = 2;

    const char* Name() const override { return "fonts"; }
    void Write(DemoDataWriter& out) const override;

    static DemoDataPicture DrawSheet(int width, int height, uint32_t ink, uint32_t outline);
    // The character in a cell of the layout, '\0' for an empty cell.
    static char CellCharacter(int column, int row);
    static float AdvanceFactor(char ch);
};
