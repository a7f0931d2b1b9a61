#pragma once

#include <cstdint>
#include <string>

#include "platform/Image.h"

// A picture of the demo folder, drawn by code: filled shapes, gradients and
// labels in the built-in 5 x 7 letters. Colours are ARGB; drawing replaces
// texels (no blending), and everything is clipped to the picture.
class DemoDataPicture {
public:
    static constexpr uint32_t kMagenta = 0xFFFF00FFu;  // the decoders' colour key
    static constexpr uint32_t kClear = 0x00000000u;

    DemoDataPicture(int width, int height, uint32_t fill = kClear);

    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    const Image& GetImage() const { return image_; }

    void Set(int x, int y, uint32_t argb);
    uint32_t Get(int x, int y) const;

    void Fill(int x, int y, int w, int h, uint32_t argb);
    void VerticalGradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom);
    void HorizontalGradient(int x, int y, int w, int h, uint32_t left, uint32_t right);
    void Frame(int x, int y, int w, int h, int thickness, uint32_t argb);
    void Disc(int cx, int cy, int radius, uint32_t argb);
    void Ring(int cx, int cy, int radius, int thickness, uint32_t argb);
    void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, uint32_t argb);
    void Line(int x0, int y0, int x1, int y1, int thickness, uint32_t argb);

    // Labels: 5 x 7 letters scaled by a whole factor, one column of space
    // between letters. Outlined labels get a one-texel border of the second
    // colour at every scale step.
    static int TextWidth(const std::string& text, int scale);
    void Text(int x, int y, int scale, const std::string& text, uint32_t argb);
    void OutlinedText(int x, int y, int scale, const std::string& text, uint32_t argb, uint32_t outline);
    // Centred on cx; lines split at '\n', 9 x scale apart.
    void Caption(int cx, int y, int scale, const std::string& text, uint32_t argb, uint32_t outline);

    // One letter stretched to a box (the font sheets): its empty columns are
    // cut first so narrow letters fill their box too.
    void StretchedGlyph(char ch, int x, int y, int w, int h, uint32_t argb);
    void StretchedAccent(char ch, int x, int y, int w, int h, uint32_t argb);

    // A labelled placeholder: gradient, frame and the caption in the middle.
    static DemoDataPicture Poster(int width, int height, uint32_t top, uint32_t bottom,
                                  const std::string& caption);

    static uint32_t Mix(uint32_t a, uint32_t b, int num, int den);

private:
    template <typename RowFn>
    void StretchRows(int x, int y, int w, int h, int rowCount, RowFn rowBits, uint32_t argb);
    void Glyph(int x, int y, int scale, char ch, uint32_t argb);

    Image image_;
};
