/*
 * Draws the font sheets as 16 x 8 grids of placeholder letters. For each cell, DrawSheet asks
 * CellCharacter what stands there and AdvanceFactor how wide it is, then stretches the letter into
 * a box placed by the font's Placement. Write runs this over kFonts, the same table Fonts() hands
 * out. The layout and the factors are tied together: a character added to kLayout needs an entry
 * in kFactors, or it gets the default width.
 */
#include "tools/demodata/DemoFontSection.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// '\1' marks an empty cell; the space's cell draws nothing either.
const char* const kLayout[8] = {
    "ABCDEFGHIJKLMNOP", "QRSTUVWXYZabcdef", "ghijklmnopqrstuv", "wxyz0123456789\1'",
    ",.?:!\1\1\1+-\1*_#@$", "[]|`<>^~{}\"()&=;", "/\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1",
    "\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1 ",
};

struct Factor {
    float value;
    const char* characters;
};

// The groups are searched in order and the first match counts, so a character belongs in one group
// only.
const Factor kFactors[] = {
    {1.0f, "#*+@[]m"}, {0.88f, "Ww"}, {0.85f, "M"}, {0.8f, "AQXZ"}, {0.78f, "Y"}, {0.75f, "KU"},
    {0.72f, "DGHT"}, {0.7f, "$023456789LNOVu{}"}, {0.68f, "Rpq"}, {0.67f, "B"}, {0.66f, "y"},
    {0.65f, "CSbdgkx"}, {0.64f, "h"}, {0.63f, "n"}, {0.62f, "FPav"}, {0.6f, "&/Eesz"},
    {0.58f, "Jco"}, {0.55f, "rt"}, {0.5f, " ,-.1;=?f"}, {0.45f, "i"}, {0.4f, "!\"():I"},
    {0.35f, "j"}, {0.32f, "l"}, {0.3f, "_"}, {0.25f, "'"}, {0.01f, "<>^`|~"},
};

// The sheet size sets the cell: 512 gives 32 x 64 texels, 384 gives 24 x 48.
const DemoFontSection::Font kFonts[] = {
    {"./data/gfx/Common/Fonts/ClueFont.png", 512, 0xFFFFFFFFu, 0xFF1C1C1Cu, DemoFontSection::kTextPlacement},
    {"./data/gfx/Common/Fonts/SmallFont.png", 384, 0xFFFFF2C8u, 0xFF201810u, DemoFontSection::kTextPlacement},
    {"./data/gfx/Common/Fonts/CaseFileHeadingFont.png", 512, 0xFF5C2E0Cu, 0, DemoFontSection::kHeadingPlacement},
    {"./data/gfx/Common/Fonts/CaseFileNormalFont.png", 512, 0xFF1E2440u, 0, DemoFontSection::kJournalTextPlacement},
};

}  // namespace

const DemoFontSection::Font* DemoFontSection::Fonts(int& count) {
    count = static_cast<int>(std::size(kFonts));
    return kFonts;
}

char DemoFontSection::CellCharacter(int column, int row) {
    // The range test must come before the lookup, and a layout row must hold 16 characters, since
    // the column is not checked against its length.
    if (column < 0 || column > 15 || row < 0 || row > 7) return '\0';
    const char ch = kLayout[row][column];
    return ch == '\1' ? '\0' : ch;
}

float DemoFontSection::AdvanceFactor(char ch) {
    // strchr also finds a string's closing '\0', so without this line an empty cell would match
    // the first group and get 1.0.
    if (ch == '\0') return 0.5f;
    for (const Factor& f : kFactors) {
        if (std::strchr(f.characters, ch) != nullptr) return f.value;
    }
    return 0.5f;
}

DemoDataPicture DemoFontSection::DrawSheet(int width, int height, uint32_t ink, uint32_t outline,
                                           Placement placement) {
    DemoDataPicture sheet(width, height);
    const int cellW = width / 16;
    const int cellH = height / 8;
    // Texts stand 25 pixels below the top of their cells.
    const int top = 25 + placement.top;
    const int letterH = placement.height;
    const int accentH = std::max(3, letterH / 4);
    // In a 512 sheet this is 0.6 x 32 x 0.48 = 9.2, cut to 9, less 1: 8 texels. By the same rule
    // an 'A' with factor 0.8 is 11 wide.
    const int accentW = static_cast<int>(0.6f * static_cast<float>(cellW) * 0.48f) - 1;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 16; ++column) {
            const char ch = CellCharacter(column, row);
            if (ch == '\0' || ch == ' ') continue;
            // Two keyed texels before the outline: a hardware device filters
            // linearly, and a quad drawn up to a cell's right edge must not
            // pull in the next letter's edge.
            const int x = column * cellW + kCellMargin + 1;
            const int y = row * cellH;
            // The 0.01 group falls below this limit and the next smallest factor is 0.25, so just
            // that group is drawn as accents.
            const bool accent = AdvanceFactor(ch) < 0.05f;
            const int w = accent ? accentW
                                 : static_cast<int>(AdvanceFactor(ch) * static_cast<float>(cellW) * 0.48f) - 1;
            // With text placement and 14-row letters an accent fills rows 20 to 22 of its cell.
            // Its outline ends at row 23, just above row 24, where a letter's outline begins.
            const int boxY = accent ? y + top - 2 - accentH : y + top;
            const int h = accent ? accentH : letterH;
            auto draw = [&](int dx, int dy, uint32_t colour) {
                if (accent) {
                    sheet.StretchedAccent(ch, x + dx, boxY + dy, w, h, colour);
                } else {
                    sheet.StretchedGlyph(ch, x + dx, boxY + dy, w, h, colour);
                }
            };
            // The outline is the shape drawn at nine offsets. The ink must come last, because
            // drawing replaces texels and the outline would otherwise cover it.
            if (outline != 0) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) draw(dx, dy, outline);
                }
            }
            draw(0, 0, ink);
        }
    }
    return sheet;
}

void DemoFontSection::Write(DemoDataWriter& out) const {
    for (const Font& font : kFonts) {
        out.Png(font.path, DrawSheet(font.size, font.size, font.ink, font.outline, font.placement));
    }
}
