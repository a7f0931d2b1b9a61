/*
 * A small software canvas over an image of 32-bit ARGB texels. Shapes and text all end in Set or
 * Fill, which clip to the picture, so callers may draw across its edges. Nothing is blended: a
 * later call replaces colour and alpha alike, and a translucent colour is stored as it is. Letters
 * come as bit rows from DemoDataGlyphs, drawn either in whole-pixel scales or stretched to a box.
 * The arithmetic is all in integers, which keeps the result the same on each run.
 */
#include "tools/demodata/DemoDataPicture.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "tools/demodata/DemoDataGlyphs.h"

// A negative size becomes zero, giving an empty picture on which later drawing has no effect.
DemoDataPicture::DemoDataPicture(int width, int height, uint32_t fill) {
    image_.width = std::max(0, width);
    image_.height = std::max(0, height);
    image_.texels.assign(static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height), fill);
}

// Texels lie row by row from the top left. Points outside are dropped silently, and the shapes
// below rely on that for clipping.
void DemoDataPicture::Set(int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    image_.texels[static_cast<size_t>(y) * static_cast<size_t>(image_.width) + static_cast<size_t>(x)] = argb;
}

uint32_t DemoDataPicture::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return kClear;
    return image_.texels[static_cast<size_t>(y) * static_cast<size_t>(image_.width) + static_cast<size_t>(x)];
}

// Mixes alpha like the colour channels. It multiplies before dividing to keep precision: 64
// towards 144 at 3/8 gives 64 + 240 / 8 = 94. A ratio outside 0 to 1 runs on past a or b until the
// clamp stops it.
uint32_t DemoDataPicture::Mix(uint32_t a, uint32_t b, int num, int den) {
    if (den <= 0) return a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        const int c = ca + (cb - ca) * num / den;
        out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
    }
    return out;
}

void DemoDataPicture::Fill(int x, int y, int w, int h, uint32_t argb) {
    // The right and bottom ends are exclusive: x -5 with w 8 leaves columns 0 to 2. A rectangle
    // clipped to nothing gives a negative count, which the max turns into zero.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(image_.width, x + w), y1 = std::min(image_.height, y + h);
    for (int yy = y0; yy < y1; ++yy) {
        std::fill_n(image_.texels.begin() + static_cast<ptrdiff_t>(yy) * image_.width + x0,
                    std::max(0, x1 - x0), argb);
    }
}

void DemoDataPicture::VerticalGradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom) {
    // Dividing by h - 1 makes the last row exactly the bottom colour: with h 5, row 2 is the
    // halfway mix. The max avoids a zero divisor for a single row, which gets the top colour.
    for (int row = 0; row < h; ++row) Fill(x, y + row, w, 1, Mix(top, bottom, row, std::max(1, h - 1)));
}

void DemoDataPicture::HorizontalGradient(int x, int y, int w, int h, uint32_t left, uint32_t right) {
    for (int col = 0; col < w; ++col) Fill(x + col, y, 1, h, Mix(left, right, col, std::max(1, w - 1)));
}

void DemoDataPicture::Frame(int x, int y, int w, int h, int thickness, uint32_t argb) {
    // The border lies inside the rectangle. The bars overlap at the corners, harmless because
    // texels are replaced, not blended.
    Fill(x, y, w, thickness, argb);
    Fill(x, y + h - thickness, w, thickness, argb);
    Fill(x, y, thickness, h, argb);
    Fill(x + w - thickness, y, thickness, h, argb);
}

// Spans 2 * radius + 1 texels, so radius 0 still paints one. A negative radius paints nothing.
void DemoDataPicture::Disc(int cx, int cy, int radius, uint32_t argb) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (dx * dx + dy * dy <= radius * radius) Set(cx + dx, cy + dy, argb);
        }
    }
}

void DemoDataPicture::Ring(int cx, int cy, int radius, int thickness, uint32_t argb) {
    // Texels exactly at the inner radius are left out, so a disc of that radius fits the hole
    // without gap or overlap. A thickness of radius or more still leaves the centre texel
    // unpainted.
    const int inner = std::max(0, radius - thickness);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int d = dx * dx + dy * dy;
            if (d <= radius * radius && d > inner * inner) Set(cx + dx, cy + dy, argb);
        }
    }
}

void DemoDataPicture::Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t argb) {
    const int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
    const int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
    // The sign tells which side of an edge the point is on. Accepting all non-negative or all
    // non-positive lets the corners come in either order, as happens when DrawArrow turns them.
    // Points on an edge count as inside.
    auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
        return static_cast<long long>(bx - ax) * (py - ay) - static_cast<long long>(by - ay) * (px - ax);
    };
    for (int y = minY; y <= maxY; ++y) {
        for (int x = minX; x <= maxX; ++x) {
            const long long e0 = edge(x0, y0, x1, y1, x, y);
            const long long e1 = edge(x1, y1, x2, y2, x, y);
            const long long e2 = edge(x2, y2, x0, y0, x, y);
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Set(x, y, argb);
        }
    }
}

void DemoDataPicture::Line(int x0, int y0, int x1, int y1, int thickness, uint32_t argb) {
    // One step per texel of the longer axis leaves no gaps. The minimum of 1 keeps a line of zero
    // length from dividing by zero and draws it as a dot.
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    // Thickness 7 gives radius 3 and a width of 7, but 14 gives radius 7 and a width of 15. The
    // discs also round the ends, which reach past the end points by the radius.
    const int r = std::max(0, thickness / 2);
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + (x1 - x0) * i / steps;
        const int y = y0 + (y1 - y0) * i / steps;
        if (r == 0) {
            Set(x, y, argb);
        } else {
            Disc(x, y, r, argb);
        }
    }
}

int DemoDataPicture::TextWidth(const std::string& text, int scale) {
    if (text.empty()) return 0;
    // Leaves out the gap after the last letter: three letters at scale 2 take 3 * 6 * 2 - 2 = 34
    // pixels. Newlines count as letters, so Caption splits the text first.
    return static_cast<int>(text.size()) * (DemoDataGlyphs::kWidth + 1) * scale - scale;
}

void DemoDataPicture::Glyph(int x, int y, int scale, char ch, uint32_t argb) {
    const auto rows = DemoDataGlyphs::Rows(ch);
    for (int r = 0; r < DemoDataGlyphs::kHeight; ++r) {
        for (int c = 0; c < DemoDataGlyphs::kWidth; ++c) {
            if (rows[r] & (1u << (DemoDataGlyphs::kWidth - 1 - c))) {
                Fill(x + c * scale, y + r * scale, scale, scale, argb);
            }
        }
    }
}

void DemoDataPicture::Text(int x, int y, int scale, const std::string& text, uint32_t argb) {
    for (char ch : text) {
        Glyph(x, y, scale, ch, argb);
        // Blank characters advance too, in step with TextWidth.
        x += (DemoDataGlyphs::kWidth + 1) * scale;
    }
}

void DemoDataPicture::OutlinedText(int x, int y, int scale, const std::string& text, uint32_t argb,
                                   uint32_t outline) {
    // Stamps the text in eight directions, one font pixel off, and only then the text itself, so
    // no outline covers a letter. The result reaches scale pixels beyond the plain text on each
    // side.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0) Text(x + dx * scale, y + dy * scale, scale, text, outline);
        }
    }
    Text(x, y, scale, text, argb);
}

void DemoDataPicture::Caption(int cx, int y, int scale, const std::string& text, uint32_t argb,
                              uint32_t outline) {
    // Each line is centred on its own width, and y is the top of the first. An empty line still
    // moves down by 9 * scale; empty text draws nothing.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        OutlinedText(cx - TextWidth(line, scale) / 2, y, scale, line, argb, outline);
        y += (DemoDataGlyphs::kHeight + 2) * scale;
    }
}

// Trims empty columns at both sides so that the ink fills the full width, but keeps empty rows so
// that a mark holds its height within the box. Each target pixel then takes the nearest source bit
// at or before it: with ink in columns 1 to 3 and w 12, each column is 4 pixels wide.
template <typename RowFn>
void DemoDataPicture::StretchRows(int x, int y, int w, int h, int rowCount, RowFn rowBits, uint32_t argb) {
    if (w <= 0 || h <= 0) return;
    int first = DemoDataGlyphs::kWidth, last = -1;
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < DemoDataGlyphs::kWidth; ++c) {
            if (rowBits(r) & (1u << (DemoDataGlyphs::kWidth - 1 - c))) {
                first = std::min(first, c);
                last = std::max(last, c);
            }
        }
    }
    // Still at its starting values when no bit was set: a blank glyph has no width to stretch.
    if (last < first) return;
    const int cols = last - first + 1;
    for (int py = 0; py < h; ++py) {
        const int r = py * rowCount / h;
        for (int px = 0; px < w; ++px) {
            const int c = first + px * cols / w;
            if (rowBits(r) & (1u << (DemoDataGlyphs::kWidth - 1 - c))) Set(x + px, y + py, argb);
        }
    }
}

void DemoDataPicture::StretchedGlyph(char ch, int x, int y, int w, int h, uint32_t argb) {
    const auto rows = DemoDataGlyphs::Rows(ch);
    StretchRows(x, y, w, h, DemoDataGlyphs::kHeight, [&](int r) { return rows[r]; }, argb);
}

void DemoDataPicture::StretchedAccent(char ch, int x, int y, int w, int h, uint32_t argb) {
    const auto rows = DemoDataGlyphs::AccentRows(ch);
    // Same stretching with only the accent's 3 rows, so the caller's box should cover the accent
    // alone, not the letter below.
    StretchRows(x, y, w, h, DemoDataGlyphs::kAccentHeight, [&](int r) { return rows[r]; }, argb);
}

DemoDataPicture DemoDataPicture::Poster(int width, int height, uint32_t top, uint32_t bottom,
                                        const std::string& caption) {
    DemoDataPicture picture(width, height);
    picture.VerticalGradient(0, 0, width, height, top, bottom);
    const int border = std::max(1, std::min(width, height) / 64);
    picture.Frame(0, 0, width, height, border, Mix(top, 0xFFFFFFFFu, 1, 2));
    int lines = 1, longest = 0, current = 0;
    for (char ch : caption) {
        if (ch == '\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    // The largest scale that fits inside a margin of two borders, held to 1 to 8. At 1024 x 768
    // the border is 12, so 25 letters on one line give 976 / 150 = 6. A caption too long even for
    // scale 1 runs over the margin.
    const int fitWidth = longest > 0 ? (width - 4 * border) / (longest * (DemoDataGlyphs::kWidth + 1)) : 1;
    const int fitHeight = (height - 4 * border) / (lines * (DemoDataGlyphs::kHeight + 2));
    const int scale = std::clamp(std::min(fitWidth, fitHeight), 1, 8);
    // Drops the gap below the last line so that the ink is centred: one line at scale 6 is 42 high
    // and starts at y 363 of 768.
    const int blockHeight = lines * (DemoDataGlyphs::kHeight + 2) * scale - 2 * scale;
    picture.Caption(width / 2, (height - blockHeight) / 2, scale, caption, 0xFFFFFFFFu, 0xFF000000u);
    return picture;
}
