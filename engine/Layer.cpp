#include "engine/Layer.h"

#include "engine/Truncation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/LayerManager.h"
#include "platform/Image.h"
#include "platform/ImageDecoder.h"
#include "platform/RenderDevice.h"

namespace {

// Shared by every layer of the process; ids are never handed out twice until
// the counter has gone all the way round.
int g_nextQuadId = 0;

constexpr float kParkedPosition = 10000.0f;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// Logical corner -> screen pixel, rotated about the rectangle's centre, with
// the half pixel added (the stored coordinates keep it on purpose).
struct CornerMapper {
    float scale;
    float offsetX;
    float offsetY;
    float cx;
    float cy;
    float c;
    float sn;

    float X(float px, float py) const {
        const float dx = px - cx;
        const float dy = py - cy;
        return offsetX + cx * scale + scale * (dx * c - dy * sn) + 0.5f;
    }
    float Y(float px, float py) const {
        const float dx = px - cx;
        const float dy = py - cy;
        return offsetY + cy * scale + scale * (dx * sn + dy * c) + 0.5f;
    }
};

CornerMapper MakeMapper(const LayerManager* owner, float left, float top, float right,
                        float bottom, float c, float sn) {
    CornerMapper m{};
    m.scale = owner != nullptr ? owner->GetScale() : 1.0f;
    m.offsetX = owner != nullptr ? static_cast<float>(owner->GetOffsetX()) : 0.0f;
    m.offsetY = owner != nullptr ? static_cast<float>(owner->GetOffsetY()) : 0.0f;
    m.cx = (left + right) * 0.5f;
    m.cy = (top + bottom) * 0.5f;
    m.c = c;
    m.sn = sn;
    return m;
}

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v && p < (1 << 30)) {
        p <<= 1;
    }
    return p;
}

}  // namespace

Layer::Layer(LayerManager* owner, const std::string& fullName, const std::string& imageFile)
    : owner_(owner), kind_(kImageLayer), name_(fullName), imagePath_(imageFile) {
    texture_ = LoadTexture(imageFile);
    if (texture_ != nullptr) {
        ReserveVertices();
        hasVertexBuffer_ = true;
        MakeBoxes();
    }
    enabled_ = texture_ != nullptr && hasVertexBuffer_;
}

Layer::Layer(LayerManager* owner, const std::string& fullName)
    : owner_(owner), kind_(kBlankLayer), name_(fullName), imagePath_("BLANK") {
    ReserveVertices();
    hasVertexBuffer_ = true;
    MakeBoxes();
}

void Layer::MakeBoxes() {
    if (owner_ != nullptr && !owner_->IsHardware()) {
        boxes_.assign(kSlotCapacity, QuadBox{});
    }
}

void Layer::ReserveVertices() {
    // Room for all 999 quads, so a quad's vertices never move, but written
    // only as quads come: most layers hold a quad or a few, and filling the
    // 168 KB of each new layer was most of what making a scene cost.
    vertices_.reserve(kVertexCapacity);
}

Layer::~Layer() {
    slotCount_ = 0;
}

void Layer::ResetQuadIdCounter() {
    g_nextQuadId = 0;
}

std::unique_ptr<Texture> Layer::LoadTexture(const std::string& file) {
    RenderDevice* device = owner_ != nullptr ? owner_->GetDevice() : nullptr;
    if (device == nullptr) {
        return nullptr;
    }
    Image image;
    if (!owner_->DecodeImage(file, image)) {
        return nullptr;
    }
    // At the image's own size, taking the decoded texels as they are; when
    // the device refuses that, at the sizes rounded up to powers of two with
    // the image in the top-left corner, and then the picture is taken to be
    // 800 x 600 (a rule the artwork relies on). The file is where the
    // picture is read again should the device need it.
    std::unique_ptr<Texture> texture =
        device->CreateTexture(image, [file](Image& out) { return ImageDecoder::DecodeFile(file, out); });
    const bool fallback = texture == nullptr;
    if (fallback) {
        texture = device->CreateTexture(NextPowerOfTwo(image.width), NextPowerOfTwo(image.height));
        if (texture == nullptr) {
            return nullptr;
        }
        uint32_t* texels = texture->LockTexels();
        const int copyWidth = std::min(image.width, texture->Width());
        const int copyHeight = std::min(image.height, texture->Height());
        for (int y = 0; y < copyHeight; ++y) {
            std::memcpy(texels + static_cast<size_t>(y) * texture->Width(),
                        image.texels.data() + static_cast<size_t>(y) * image.width,
                        static_cast<size_t>(copyWidth) * sizeof(uint32_t));
        }
        texture->UnlockTexels();
    }
    textureWidth_ = texture->Width();
    textureHeight_ = texture->Height();
    if (fallback) {
        uScale_ = 800.0f / static_cast<float>(textureWidth_);
        vScale_ = 600.0f / static_cast<float>(textureHeight_);
    } else {
        uScale_ = 1.0f;
        vScale_ = 1.0f;
    }
    return texture;
}

Texture* Layer::CreateBlankTexture(int width, int height) {
    RenderDevice* device = owner_ != nullptr ? owner_->GetDevice() : nullptr;
    if (device == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    std::unique_ptr<Texture> texture = device->CreateTexture(width, height);
    if (texture == nullptr) {
        return nullptr;
    }
    texture_ = std::move(texture);
    textureReplaced_ = true;
    textureWidth_ = width;
    textureHeight_ = height;
    uScale_ = 1.0f;
    vScale_ = 1.0f;
    return texture_.get();
}

int Layer::FindSlot(int id) const {
    if (id == -1) {
        return -1;
    }
    for (int i = 0; i < slotCount_; ++i) {
        if (slots_[i].id == id) {
            return i;
        }
    }
    return -1;
}

const LayerVertex* Layer::FindQuadVertices(int id) const {
    const int slot = FindSlot(id);
    return slot < 0 ? nullptr : &vertices_[slots_[slot].firstVertex];
}

void Layer::WriteQuad(int firstVertex, float left, float top, float right, float bottom,
                      float uLeft, float vTop, float uRight, float vBottom, float rotation) {
    WriteQuadPosition(firstVertex, left, top, right, bottom, rotation);
    const float ul = uLeft * uScale_;
    const float ur = uRight * uScale_;
    const float vt = vTop * vScale_;
    const float vb = vBottom * vScale_;
    LayerVertex* v = &vertices_[firstVertex];
    v[0].u = ul;
    v[0].v = vt;
    v[1].u = ur;
    v[1].v = vt;
    v[2].u = ul;
    v[2].v = vb;
    v[3].u = ur;
    v[3].v = vt;
    v[4].u = ur;
    v[4].v = vb;
    v[5].u = ul;
    v[5].v = vb;
}

void Layer::WriteQuadPosition(int firstVertex, float left, float top, float right, float bottom,
                              float rotation) {
    const CornerMapper m =
        MakeMapper(owner_, left, top, right, bottom, std::cos(rotation), std::sin(rotation));
    // Top-left, top-right, bottom-left, top-right, bottom-right, bottom-left.
    const float px[6] = {left, right, left, right, right, left};
    const float py[6] = {top, top, bottom, top, bottom, bottom};
    LayerVertex* v = &vertices_[firstVertex];
    quadsWritten_ = true;
    for (int i = 0; i < 6; ++i) {
        v[i].x = m.X(px[i], py[i]);
        v[i].y = m.Y(px[i], py[i]);
        v[i].z = 0.0f;
        v[i].rhw = 1.0f;
        v[i].colour = kOpaqueWhite;
    }
    if (boxes_.empty()) {
        return;
    }
    // Unturned, the box is the vertices' own corners to the bit.
    if (m.c == 1.0f && m.sn == 0.0f) {
        boxes_[firstVertex / 6] = QuadBox{v[0].x, v[0].y, v[4].x, v[4].y, false};
    } else {
        QuadBox box = FlatBox(left, top, right, bottom);
        box.turned = true;
        boxes_[firstVertex / 6] = box;
    }
}

QuadBox Layer::FlatBox(float left, float top, float right, float bottom) const {
    const CornerMapper m = MakeMapper(owner_, left, top, right, bottom, 1.0f, 0.0f);
    return QuadBox{m.X(left, top), m.Y(left, top), m.X(right, bottom), m.Y(right, bottom)};
}

QuadBox Layer::StoredBox(int firstVertex) const {
    if (!boxes_.empty()) {
        return boxes_[firstVertex / 6];
    }
    const LayerVertex* v = &vertices_[firstVertex];
    return QuadBox{v[0].x, v[0].y, v[4].x, v[4].y};
}

QuadBox Layer::CoveredBox(int firstVertex) const {
    const QuadBox box = StoredBox(firstVertex);
    if (!box.turned) {
        return box;
    }
    const LayerVertex* v = &vertices_[firstVertex];
    QuadBox bounds{v[0].x, v[0].y, v[0].x, v[0].y, true};
    for (int i : {1, 2, 4}) {
        bounds.left = std::min(bounds.left, v[i].x);
        bounds.top = std::min(bounds.top, v[i].y);
        bounds.right = std::max(bounds.right, v[i].x);
        bounds.bottom = std::max(bounds.bottom, v[i].y);
    }
    // A pixel is drawn where the corners hold the point half a pixel past
    // its centre; a pixel more on each side is left for rounding.
    bounds.left -= 2.0f;
    bounds.top -= 2.0f;
    bounds.right += 1.0f;
    bounds.bottom += 1.0f;
    return bounds;
}

int Layer::AddQuad(float left, float top, float right, float bottom, float uLeft, float vTop,
                   float uRight, float vBottom, float rotation) {
    if (!hasVertexBuffer_) {
        return -1;
    }
    if (slotCount_ >= kQuadLimit) {
        Compact();
        if (slotCount_ >= kQuadLimit) {
            return -1;
        }
    }
    const int id = g_nextQuadId;
    g_nextQuadId = g_nextQuadId == INT_MAX ? 0 : g_nextQuadId + 1;
    slots_[slotCount_] = QuadSlot{id, slotCount_ * 6};
    const size_t used = static_cast<size_t>(slotCount_ + 1) * 6;
    if (vertices_.size() < used) vertices_.resize(used);
    WriteQuad(slotCount_ * 6, left, top, right, bottom, uLeft, vTop, uRight, vBottom, rotation);
    MarkDirtyLogical(left, top, right, bottom);
    MarkDirtyTurned(slotCount_ * 6, rotation);
    ++slotCount_;
    return id;
}

int Layer::SetQuad(int id, float left, float top, float right, float bottom, float uLeft,
                   float vTop, float uRight, float vBottom, float rotation) {
    if (!hasVertexBuffer_) {
        return -1;
    }
    const int slot = FindSlot(id);
    if (slot < 0) {
        return -1;
    }
    const int first = slots_[slot].firstVertex;
    MarkDirtyLogical(left, top, right, bottom);
    MarkDirtyStored(first);
    WriteQuad(first, left, top, right, bottom, uLeft, vTop, uRight, vBottom, rotation);
    MarkDirtyTurned(first, rotation);
    return 0;
}

int Layer::MoveQuad(int id, float left, float top, float right, float bottom, float rotation) {
    if (!hasVertexBuffer_) {
        return -1;
    }
    const int slot = FindSlot(id);
    if (slot < 0) {
        return -1;
    }
    const int first = slots_[slot].firstVertex;
    MarkDirtyLogical(left, top, right, bottom);
    MarkDirtyStored(first);
    WriteQuadPosition(first, left, top, right, bottom, rotation);
    MarkDirtyTurned(first, rotation);
    return 0;
}

int Layer::SetQuadAlpha(int id, float alpha) {
    if (!hasVertexBuffer_) {
        return -1;
    }
    const int slot = FindSlot(id);
    if (slot < 0) {
        return -1;
    }
    const int first = slots_[slot].firstVertex;
    MarkDirtyStored(first);
    // Not clamped: only the low byte is kept, so 1.2 wraps to 50.
    const uint32_t a = static_cast<uint32_t>(Truncation::TowardZero(alpha * 255.0f)) & 0xFFu;
    const uint32_t colour = (a << 24) | 0xFFFFFFu;
    quadsWritten_ = true;
    for (int i = 0; i < 6; ++i) {
        vertices_[first + i].colour = colour;
    }
    return 0;
}

int Layer::RemoveQuad(int id) {
    if (!hasVertexBuffer_) {
        return -1;
    }
    const int slot = FindSlot(id);
    if (slot < 0) {
        return -1;
    }
    const int first = slots_[slot].firstVertex;
    MarkDirtyStored(first);
    // Parked as a zero-size quad far off screen: it stays in the batch and
    // covers nothing.
    WriteQuad(first, kParkedPosition, kParkedPosition, kParkedPosition, kParkedPosition, 0.0f,
              0.0f, 0.0f, 0.0f, 0.0f);
    slots_[slot].id = -1;
    ++removedCount_;
    if (removedCount_ > kCompactAfterRemovals) {
        Compact();
    }
    return 0;
}

void Layer::Compact() {
    if (removedCount_ == 0 || !hasVertexBuffer_) {
        return;
    }
    int live = 0;
    for (int i = 0; i < slotCount_; ++i) {
        if (slots_[i].id == -1) {
            continue;
        }
        const int from = slots_[i].firstVertex;
        const int to = live * 6;
        if (from != to) {
            std::memmove(&vertices_[to], &vertices_[from], 6 * sizeof(LayerVertex));
            if (!boxes_.empty()) {
                boxes_[to / 6] = boxes_[from / 6];
            }
        }
        slots_[live] = QuadSlot{slots_[i].id, to};
        ++live;
    }
    slotCount_ = live;
    removedCount_ = 0;
    quadsWritten_ = true;
}

int Layer::ClearQuads() {
    if (!hasVertexBuffer_) {
        return -1;
    }
    for (int i = 0; i < slotCount_; ++i) {
        MarkDirtyStored(slots_[i].firstVertex);
    }
    slotCount_ = 0;
    removedCount_ = 0;
    quadsWritten_ = true;
    return 0;
}

int Layer::ResetIfAllRemoved() {
    if (removedCount_ != slotCount_) {
        return 0;
    }
    slotCount_ = 0;
    removedCount_ = 0;
    quadsWritten_ = true;
    return 1;
}

int Layer::GetTexelAlpha(int x, int y) const {
    if (texture_ == nullptr || x < 0 || y < 0 || x >= texture_->Width() ||
        y >= texture_->Height()) {
        return -1;
    }
    return texture_->AlphaAt(x, y);
}

int Layer::UnlockVertices() {
    // The vertices live in memory; there is nothing to unlock.
    return 0;
}

bool Layer::Draws() const {
    // A table of removed quads only would draw parked quads that cover nothing.
    return visible_ && texture_ != nullptr && enabled_ && slotCount_ - removedCount_ > 0 && owner_ != nullptr;
}

void Layer::Draw() {
    if (!Draws()) {
        return;
    }
    RenderDevice* device = owner_->GetDevice();
    if (device == nullptr) {
        return;
    }
    if (owner_->IsHardware()) {
        // Quads wholly off the back buffer (parked ones) give no pixel: a
        // layer of only those is not sent, and its picture stays out of the
        // driver.
        if (AnyQuadOnScreen(device->BackBufferWidth(), device->BackBufferHeight())) {
            device->DrawTriangles(*texture_, vertices_.data(), slotCount_ * 6);
        }
    } else {
        DrawSoftware();
    }
}

bool Layer::AnyQuadOnScreen(int width, int height) const {
    // Stored positions are half a pixel past the pixel centres they are
    // drawn at; a pixel's margin more is left on each side.
    const float right = static_cast<float>(width) + 2.0f;
    const float bottom = static_cast<float>(height) + 2.0f;
    for (int i = 0; i < slotCount_; ++i) {
        if (slots_[i].id == -1) {
            continue;
        }
        const LayerVertex* v = &vertices_[slots_[i].firstVertex];
        float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
        for (int k = 1; k < 6; ++k) {
            minX = std::min(minX, v[k].x);
            maxX = std::max(maxX, v[k].x);
            minY = std::min(minY, v[k].y);
            maxY = std::max(maxY, v[k].y);
        }
        // A NaN corner fails every test and counts as on screen.
        if (!(maxX < -1.0f || maxY < -1.0f || minX > right || minY > bottom)) {
            return true;
        }
    }
    return false;
}

void Layer::MarkDirty(float left, float top, float right, float bottom) {
    if (owner_ == nullptr || owner_->IsHardware()) {
        return;
    }
    DirtyMasks& masks = owner_->GetMasks();
    if (masks.width <= 0 || masks.height <= 0) {
        return;
    }
    const int rowFrom = std::max(Truncation::TowardZero(top), 0);
    const int rowTo = std::min(Truncation::TowardZero(bottom), masks.height);
    const int colFrom = std::max(Truncation::TowardZero(left), 0);
    const int colTo = std::min(Truncation::TowardZero(right), masks.width);
    if (rowFrom >= rowTo) {
        return;
    }
    masks.Mark(colFrom, rowFrom, colTo, rowTo);
}

void Layer::MarkDirtyLogical(float left, float top, float right, float bottom) {
    if (owner_ == nullptr || owner_->IsHardware()) {
        return;
    }
    const CornerMapper m = MakeMapper(owner_, left, top, right, bottom, 1.0f, 0.0f);
    MarkDirty(m.X(left, top), m.Y(left, top), m.X(right, bottom), m.Y(right, bottom));
}

void Layer::MarkDirtyStored(int firstVertex) {
    const QuadBox box = CoveredBox(firstVertex);
    MarkDirty(box.left, box.top, box.right, box.bottom);
}

void Layer::MarkDirtyTurned(int firstVertex, float rotation) {
    // The logical rectangle just marked is the box itself for an unturned
    // quad; a turned one covers its corners' bounds, marked as stored.
    if (rotation != 0.0f) {
        MarkDirtyStored(firstVertex);
    }
}
