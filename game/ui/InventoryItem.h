#pragma once

#include <array>
#include <istream>
#include <string>

class FontLayer;
class Layer;
class LayerManager;

// Where an item is in its life; the cell of its 2 x 2 sheet follows from it.
enum class InventoryItemState {
    Cleared = 0,
    Defined = 1,
    InScene = 2,
    Picked = 3,
    InBar = 4,
    Held = 5,
    Used = 6,
    Returning = 7,
};

// One collectable thing of the story, defined by an item file (.ivn). While
// in play it owns the layer "INVENTORY_ITEM"/key with exactly one quad; it
// stores a rectangle and a texture cell and applies them to that quad, and
// knows nothing of the bar's layout.
class InventoryItem {
public:
    static constexpr const char* kLayerGroup = "INVENTORY_ITEM";
    static constexpr int kLayerDepth = 2010;
    static constexpr int kEmitterDepth = 1900;
    static constexpr std::size_t kMaxTokenLength = 255;
    static constexpr int kTokens = 4;
    static constexpr float kParked = -1000.0f;
    static constexpr float kParkedEnd = -1010.0f;

    InventoryItem();
    ~InventoryItem() = default;
    InventoryItem(const InventoryItem&) = delete;
    InventoryItem& operator=(const InventoryItem&) = delete;

    // Four words of at most 255 characters take 1 KiB; what follows them is
    // ignored, so a file may hold more, but not more than this.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 10;

    // Only in state 0. False when the file cannot be opened, is larger than
    // kMaxFileBytes, a token is longer than 255 characters or there is no key;
    // the item then stays in state 0 and a file that is there is named on
    // stderr, once.
    bool LoadFile(const char* path);
    // The first four whitespace-separated tokens of an item file; nothing
    // after them is read. False for a token over 255 characters.
    static bool ReadTokens(std::istream& in, std::array<std::string, kTokens>& tokens, int& count);

    bool CreateLayer();
    bool SetState(int state);
    void SetRect(float left, float top, float right, float bottom, float rotation);
    void SetTexRect(float u0, float v0, float u1, float v1);
    void SetScene(const char* name);
    void SetAlpha(float alpha);
    void Show();
    void Hide();
    void StartParticles(int kind, const char* texture);
    void StopParticles();
    int GetEmitterId() const { return emitterId; }
    bool HasTargetScene() const { return hasTargetScene; }
    void UpdateGroupCounter();
    // A group entry still missing members cannot be taken or hovered.
    bool IsIncompleteGroup() const { return grouped && groupCount < groupTotal; }

    // The layer this item made, or null while it has none.
    Layer* GetLayer() const { return layer_; }
    // The bar's counter font layer ("INVENTORY"/"ObjectivesFont"), or null.
    static FontLayer* GetCounterFont();

    int state = 0;
    bool shown = false;
    bool hasTargetScene = false;
    std::string displayName;
    std::string key;
    std::string imageFile;
    std::string targetScene;
    std::string scene;
    int quadId = 0;
    float left = kParked, right = kParkedEnd, top = kParked, bottom = kParkedEnd;
    float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
    float rotation = 0.0f;
    float alpha = 1.0f;
    int slot = -1;
    float hover = 0.0f;
    bool flyToDisplayPoint = false;
    int emitterId = -1;
    bool grouped = false;
    std::string groupName;
    int groupCount = 0;
    int groupTotal = 0;
    int counterTextId = -1;

private:
    static LayerManager* Layers();
    // States 2, 3, 4, 5 and 7 own the layer.
    bool OwnsLayerState() const;
    void RemoveLayer();
    void RemoveCounterText();
    void MoveCounterText(float x, float y);
    // A texture cell: the rectangle is stored and alpha becomes 1; the quad
    // shows it at the next SetRect, Show or Hide.
    void SelectCell(float cu0, float cv0, float cu1, float cv1);
    void SetLayerDepth();
    void WriteQuad(float l, float t, float r, float b);

    // Kept from CreateLayer until this item removes it: an item whose key
    // another item's layer already holds never writes on that layer.
    Layer* layer_ = nullptr;
};
