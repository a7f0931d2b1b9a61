#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScreenVertex.h"
#include "platform/Texture.h"

class LayerManager;

using LayerVertex = ScreenVertex;

// One quad's place in the layer's table: its id (-1 once removed) and its
// first vertex.
struct QuadSlot {
    int id = -1;
    int firstVertex = 0;
};

// A quad's rectangle in screen pixels before its turn, and whether it is
// turned (the software device then draws it from its stored corners).
struct QuadBox {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool turned = false;
};

// One texture and up to 999 textured quads drawn in one batch. Quads are
// given in logical pixels and stored in screen pixels, converted once with the
// manager's scale and offsets when written. Only LayerManager makes layers.
class Layer {
public:
    static constexpr int kImageLayer = 1;
    static constexpr int kBlankLayer = 2;
    static constexpr int kSlotCapacity = 1000;
    // The table refuses at 999 live quads although it has room for 1000.
    static constexpr int kQuadLimit = 999;
    static constexpr int kVertexCapacity = kSlotCapacity * 6;
    // Removals above this many compact the table.
    static constexpr int kCompactAfterRemovals = 100;

    // Image layer: loads the texture; enabled when it was made.
    Layer(LayerManager* owner, const std::string& fullName, const std::string& imageFile);
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    int AddQuad(float left, float top, float right, float bottom, float uLeft, float vTop,
                float uRight, float vBottom, float rotation);
    int SetQuad(int id, float left, float top, float right, float bottom, float uLeft, float vTop,
                float uRight, float vBottom, float rotation);
    int MoveQuad(int id, float left, float top, float right, float bottom, float rotation);
    int SetQuadAlpha(int id, float alpha);
    int RemoveQuad(int id);
    int ClearQuads();
    int ResetIfAllRemoved();
    // Alpha byte of a texel, or -1 without a texture or outside it.
    int GetTexelAlpha(int x, int y) const;

    const std::string& GetName() const { return name_; }
    const std::string& GetImagePath() const { return imagePath_; }
    int GetKind() const { return kind_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool IsVisible() const { return visible_; }
    int GetDepth() const { return depth_; }
    void SetDepth(int depth) { depth_ = depth; }
    bool IsEnabled() const { return enabled_; }
    void Disable() { enabled_ = false; }
    int Enable() {
        enabled_ = true;
        return 0;
    }
    int UnlockVertices();
    void Draw();
    // Hardware device: whether the layer would draw anything other than it
    // did in the last frame drawn (NoteDrawn records that frame). A quad
    // written again as it was is no change.
    bool ChangedSinceDrawn();
    void NoteDrawn();

    // The table as it stands: slots in use (removed ones included), removed
    // count, and the stored vertices.
    int GetSlotCount() const { return slotCount_; }
    int GetRemovedCount() const { return removedCount_; }
    const QuadSlot& GetSlot(int index) const { return slots_[index]; }
    const LayerVertex* GetVertices() const { return vertices_.data(); }
    // The six stored vertices of a quad, or null for an unknown id.
    const LayerVertex* FindQuadVertices(int id) const;
    const Texture* GetTexture() const { return texture_.get(); }
    int GetTextureWidth() const { return textureWidth_; }
    int GetTextureHeight() const { return textureHeight_; }
    float GetUScale() const { return uScale_; }
    float GetVScale() const { return vScale_; }

    // Restarts the process-wide id counter from 0, for tests that need a
    // fresh process's numbering.
    static void ResetQuadIdCounter();

protected:
    // Blank layer: no image, no texture; the derived class decides when it is
    // enabled.
    Layer(LayerManager* owner, const std::string& fullName);

    // Reads and decodes the file into a texture of the image's own size; null
    // when the file is missing or undecodable.
    std::unique_ptr<Texture> LoadTexture(const std::string& file);
    // Replaces the texture with a zeroed one of the given size; null on failure.
    Texture* CreateBlankTexture(int width, int height);
    Texture* GetTexture() { return texture_.get(); }
    // The unturned screen rectangle of the quad whose vertices start there.
    QuadBox StoredBox(int firstVertex) const;
    // The screen rectangle its pixels lie in: the unturned rectangle, or the
    // bounds of a turned quad's corners.
    QuadBox CoveredBox(int firstVertex) const;

    LayerManager* owner_;
    bool enabled_ = false;
    std::unique_ptr<Texture> texture_;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    float uScale_ = 1.0f;
    float vScale_ = 1.0f;

private:
    void ReserveVertices();
    int FindSlot(int id) const;
    void WriteQuad(int firstVertex, float left, float top, float right, float bottom, float uLeft,
                   float vTop, float uRight, float vBottom, float rotation);
    void WriteQuadPosition(int firstVertex, float left, float top, float right, float bottom,
                           float rotation);
    void Compact();
    // A rectangle in screen pixels.
    void MarkDirty(float left, float top, float right, float bottom);
    // The logical rectangle as the quad writer maps it (unrotated), and the
    // same marked.
    QuadBox FlatBox(float left, float top, float right, float bottom) const;
    void MarkDirtyLogical(float left, float top, float right, float bottom);
    // The screen rectangle a stored quad covers.
    void MarkDirtyStored(int firstVertex);
    // After a quad is written with a turn: its box as stored.
    void MarkDirtyTurned(int firstVertex, float rotation);
    // The software device's boxes, one per quad's vertices; none on the
    // hardware device.
    void MakeBoxes();
    // Draw would draw: visible, enabled, a texture and live quads.
    bool Draws() const;
    // Some live quad reaches into a back buffer of the size.
    bool AnyQuadOnScreen(int width, int height) const;
    void DrawSoftware();
    // A turned quad, from its corners, sampled linearly as the hardware
    // device samples; screen pixels below lastX and lastY.
    void DrawTurnedQuad(const LayerVertex* v, int lastX, int lastY);
    void BuildColumns(int w, float x0, float mf, float su, int lastX, int lastTx);

    int kind_;
    std::string name_;
    std::string imagePath_;
    int depth_ = 0;
    bool visible_ = true;
    bool hasVertexBuffer_ = false;
    int slotCount_ = 0;
    int removedCount_ = 0;
    std::array<QuadSlot, kSlotCapacity> slots_{};
    // Stands in for the device's vertex buffer and its copy in memory: the
    // device takes the vertices with each draw call.
    std::vector<LayerVertex> vertices_;
    std::vector<QuadBox> boxes_;
    // What the last frame drawn took from this layer (hardware device).
    bool drew_ = false;
    bool quadsWritten_ = true;
    bool textureReplaced_ = true;
    uint32_t drawnRevision_ = 0;
    std::vector<LayerVertex> drawnVertices_;
    // Scratch for the software compositor: the screen column and texel column
    // of each drawn column of a quad.
    std::vector<int32_t> columnX_;
    std::vector<int32_t> columnTexel_;
    // The texels of a turned quad's row, sampled.
    std::vector<uint32_t> turnedRow_;
};
