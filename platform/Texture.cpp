/*
 * Holds a picture's texels and lets them be dropped and fetched again. Either texels_ is filled,
 * or it is empty and the alpha is in alpha_ or uniformAlpha_. LetTexelsGo goes from the first
 * state to the second, and LockTexels goes back through ReadAgain and gives up the source.
 */
#include "platform/Texture.h"

#include <algorithm>
#include <new>

int Texture::AlphaAt(int x, int y) const {
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    if (!texels_.empty()) {
        return static_cast<int>(texels_[i] >> 24);
    }
    return alpha_.empty() ? uniformAlpha_ : alpha_[i];
}

bool Texture::ReadAgain(std::vector<uint32_t>& out) const {
    Image image;
    // A picture of another size than before is refused, so callers can index the result by width_
    // and height_.
    if (!source_ || !source_(image) || image.width != width_ || image.height != height_ ||
        image.texels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_)) {
        return false;
    }
    out = std::move(image.texels);
    return true;
}

const uint32_t* Texture::TexelsToSend(std::vector<uint32_t>& scratch) const {
    if (!texels_.empty()) {
        return texels_.data();
    }
    if (!ReadAgain(scratch)) {
        scratch.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u);
    }
    return scratch.data();
}

uint32_t* Texture::LockTexels() {
    if (texels_.empty()) {
        if (!ReadAgain(texels_)) {
            texels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0u);
        }
        alpha_.clear();
        alpha_.shrink_to_fit();
    }
    // Reading the source again would lose what the owner writes now. Without it LetTexelsGo does
    // nothing and the texels stay.
    source_ = nullptr;
    return texels_.data();
}

bool Texture::SwapTexels(std::vector<uint32_t>& texels) {
    if (texels_.empty() || texels.size() != texels_.size()) return false;
    texels_.swap(texels);
    source_ = nullptr;
    ++revision_;
    Upload();
    return true;
}

size_t Texture::LetTexelsGo() {
    if (!source_ || texels_.empty()) {
        return 0;
    }
    const uint8_t first = static_cast<uint8_t>(texels_.front() >> 24);
    const bool uniform =
        std::all_of(texels_.begin(), texels_.end(), [first](uint32_t t) { return (t >> 24) == first; });
    if (uniform) {
        uniformAlpha_ = first;
    } else {
        try {
            alpha_.resize(texels_.size());
        } catch (const std::bad_alloc&) {
            return 0;  // keeps the texels, which answer the probe as well
        }
        std::transform(texels_.begin(), texels_.end(), alpha_.begin(),
                       [](uint32_t t) { return static_cast<uint8_t>(t >> 24); });
    }
    // For 256 x 256 texels this is 262144 bytes when they share one alpha, since alpha_ is then
    // empty, and 196608 when a byte is kept for each.
    const size_t freed = texels_.size() * sizeof(uint32_t) - alpha_.size();
    texels_.clear();
    texels_.shrink_to_fit();
    return freed;
}
