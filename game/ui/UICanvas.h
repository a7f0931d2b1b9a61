#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/ui/UIElement.h"

class FontLayer;
class Layer;
class LayerManager;
class Mouse;

// Up to 999 widgets bound to one layer group: a sprite layer showing cells of
// a UI sheet, a font layer for texts and the group's message layer. Input goes
// to the elements newest first until one takes it; elements marked dead are
// deleted at the next update, never during dispatch, so handlers may remove
// anything, themselves included.
class UICanvas {
public:
    static constexpr int kMaxElements = 999;
    static constexpr const char* kLevelSheet = "./data/gfx/Common/UI/LevelUI.png";
    static constexpr const char* kMenuSheet = "./data/gfx/MainMenu/UI.png";
    static constexpr const char* kFontImage = "./data/gfx/Common/Fonts/ClueFont.png";
    static constexpr int kFontImageSize = 512;
    static constexpr const char* kMessageImage = "./data/gfx/Common/UI/MessageUI.png";
    static constexpr const char* kMessageLayer = "UIMessageLayer";
    // Every banner's background lies on this group's message layer, whatever
    // canvas shows it.
    static constexpr const char* kMessageGroup = "GAMEHUD";

    // The layers come from the Game's layer manager, or from the one given.
    UICanvas();
    explicit UICanvas(LayerManager* manager);
    // Releases what Release has not: call it while the layer manager lives.
    ~UICanvas();
    UICanvas(const UICanvas&) = delete;
    UICanvas& operator=(const UICanvas&) = delete;

    // Adds the three layers (a name already taken in the group is kept and
    // used): the sheet at depth, the message layer at depth + 1, the font at
    // depth + 2.
    UICanvas* Init(const std::string& group, const std::string& canvasName,
                   const std::string& sheetImage, const std::string& fontImage, int depth,
                   int fontImageWidth, int fontImageHeight);
    // Deletes every element and removes the canvas layers and the group's
    // message layer.
    void Release();
    // Deletes dead elements, then updates the rest oldest first; an element
    // added meanwhile is updated in the same pass.
    void Update(float dt);

    // Ids from 1, never reused; -1 on a full canvas (or an empty text).
    int AddButton(int x, int y, int w, int h, const std::string& label, const std::string& style,
                  UICallback callback, int userValue);
    int AddWindow(int x, int y, int w, int h, int reserved, const std::string& style);
    int AddText(int x, int y, int maxWidth, int reserved, const std::string& text);
    int ShowMessage(const std::string& text);
    int ShowTimedMessage(const std::string& text, float duration);

    // Mark elements dead; they go at the next update.
    void Remove(int id);
    void RemoveAll();
    void RemoveMessages();
    // RemoveAll, and every text of the font layer disappears at once.
    void Clear();

    bool Contains(int id) const { return Find(id) != nullptr; }
    UIElement* Find(int id) const;
    // UIText::SetAlpha's result (1), or 0 when no text has the id.
    int SetTextAlpha(int id, float alpha);
    // The sprite and font layers and the group's message layer, where found.
    void SetVisible(bool visible);

    Layer* GetSpriteLayer() const { return spriteLayer_; }
    FontLayer* GetFontLayer() const { return fontLayer_; }
    LayerManager* GetLayerManager() const { return manager_; }
    // The layer every banner background lies on, or null.
    Layer* GetMessageLayer() const;
    const std::string& GetGroup() const { return group_; }
    int GetCount() const { return static_cast<int>(elements_.size()); }
    UIElement* GetAt(int index) const;

    int OnMouseMove(const Mouse& mouse, int dx, int dy);
    int OnLeftButton(const Mouse& mouse, int pressed);
    int OnRightButton(const Mouse& mouse, int pressed);
    int OnMiddleButton(int a, int b);
    int OnKey(int scanCode, int down);

    // A cell's texture rectangle on the UI sheet. An unknown cell leaves the
    // four values as they were (and gives false), so callers start from
    // defined values.
    static bool GetSheetCell(int cell, float& uLeft, float& vTop, float& uRight, float& vBottom);

private:
    int Append(std::unique_ptr<UIElement> element);
    bool IsFull() const { return static_cast<int>(elements_.size()) >= kMaxElements; }
    template <typename Handler>
    int Dispatch(Handler handler);

    LayerManager* manager_ = nullptr;
    bool initialised_ = false;
    std::string group_;
    std::string spriteName_;
    std::string fontName_;
    int nextId_ = 1;
    Layer* spriteLayer_ = nullptr;
    FontLayer* fontLayer_ = nullptr;
    // Stands in for the manager's font layers until it can make them.
    std::vector<std::unique_ptr<UIElement>> elements_;
};
