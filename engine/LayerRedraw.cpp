// The hardware device draws every frame whole: a frame that would look as the
// one drawn before is left out. Each layer keeps what it drew last.
#include "engine/Layer.h"

#include <cstring>

bool Layer::ChangedSinceDrawn() {
    const bool draws = Draws();
    if (draws != drew_) {
        return true;
    }
    if (!draws) {
        return false;
    }
    if (textureReplaced_ || texture_->Revision() != drawnRevision_) {
        return true;
    }
    if (!quadsWritten_) {
        return false;
    }
    // Owners write many quads again every frame as they were (a quad set,
    // then its alpha restored): only the vertices as they now stand count.
    const size_t count = static_cast<size_t>(slotCount_) * 6;
    if (drawnVertices_.size() != count ||
        std::memcmp(drawnVertices_.data(), vertices_.data(), count * sizeof(LayerVertex)) != 0) {
        return true;
    }
    quadsWritten_ = false;
    return false;
}

void Layer::NoteDrawn() {
    drew_ = Draws();
    textureReplaced_ = false;
    quadsWritten_ = false;
    if (!drew_) {
        drawnVertices_.clear();
        return;
    }
    drawnRevision_ = texture_->Revision();
    drawnVertices_.assign(vertices_.begin(), vertices_.begin() + static_cast<ptrdiff_t>(slotCount_) * 6);
}
