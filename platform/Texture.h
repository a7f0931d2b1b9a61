#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Image.h"

// Reads a texture's picture again (from its file): the texels it was made
// with, or false when they cannot be had.
using TextureSource = std::function<bool(Image& out)>;

// A texture made by a RenderDevice, with its ARGB texels in memory: the
// software device composites from them and a device reset sends them again.
// A hardware texture made from a picture that can be read again keeps only
// its alpha once the driver holds the texels: the texel-alpha probe needs no
// more, and a reset reads the picture again. Writes go through
// LockTexels/UnlockTexels; unlocking uploads.
class Texture {
public:
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row-major ARGB, pitch = Width() texels; null while only the driver
    // holds them.
    const uint32_t* Texels() const { return texels_.empty() ? nullptr : texels_.data(); }
    // The alpha byte of texel (x, y), which the caller keeps inside the texture.
    int AlphaAt(int x, int y) const;

    // The texels to write: a texture that let them go reads them again, and
    // from now on keeps them (what its owner writes is no file's picture).
    uint32_t* LockTexels();
    void UnlockTexels() {
        ++revision_;
        Upload();
    }
    // Takes texels of the texture's size in place of its own, which go back
    // in the vector, and uploads them: a whole new picture without a copy.
    // False, with nothing changed, for a vector of another size.
    bool SwapTexels(std::vector<uint32_t>& texels);
    // Counts the pictures the texture was given: changes whenever it may
    // look otherwise.
    uint32_t Revision() const { return revision_; }

protected:
    Texture(int width, int height)
        : width_(width), height_(height), texels_(static_cast<size_t>(width) * height, 0u) {}
    // Takes texels of the given size as they are.
    Texture(int width, int height, std::vector<uint32_t>&& texels)
        : width_(width), height_(height), texels_(std::move(texels)) {}
    // Copies the texels to the device side; the software device has none.
    virtual void Upload() {}

    // The texels to send: the kept ones, else the picture read again into
    // scratch (transparent when it cannot be read as it was).
    const uint32_t* TexelsToSend(std::vector<uint32_t>& scratch) const;
    // Where the picture can be read again; with none, the texels stay.
    void SetSource(TextureSource source) { source_ = std::move(source); }
    // Keeps the alpha alone (one byte a texel, none when every texel has the
    // same) and frees the texels, if the picture can be read again. The
    // bytes freed.
    size_t LetTexelsGo();

    int width_;
    int height_;
    std::vector<uint32_t> texels_;
    uint32_t revision_ = 0;

private:
    bool ReadAgain(std::vector<uint32_t>& out) const;

    TextureSource source_;
    std::vector<uint8_t> alpha_;
    uint8_t uniformAlpha_ = 0;
};
