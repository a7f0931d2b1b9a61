#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A texture made by a RenderDevice. Its ARGB texels are always kept in memory
// (texel probes, the software device and re-uploading after a render reset
// read them). Writes go through LockTexels/UnlockTexels; unlocking uploads.
class Texture {
public:
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row-major ARGB, pitch = Width() texels.
    const uint32_t* Texels() const { return texels_.data(); }

    uint32_t* LockTexels() { return texels_.data(); }
    void UnlockTexels() {
        ++revision_;
        Upload();
    }
    // Takes texels of the texture's size in place of its own, which go back
    // in the vector, and uploads them: a whole new picture without a copy.
    // False, with nothing changed, for a vector of another size.
    bool SwapTexels(std::vector<uint32_t>& texels) {
        if (texels.size() != texels_.size()) return false;
        texels_.swap(texels);
        ++revision_;
        Upload();
        return true;
    }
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

    int width_;
    int height_;
    std::vector<uint32_t> texels_;
    uint32_t revision_ = 0;
};
