/*
 * Owns a screen's interface elements and the sheet, message and font layers they draw on. Init
 * must come first, as it creates the layers; the adding methods then build an element, give it an
 * id and append it. Input goes from the newest element to the oldest until one claims it. Removal
 * has two steps: the remove methods only mark elements dead, and the next Update destroys them, so
 * handlers can remove elements, even themselves, while the list is being walked.
 */
#include "game/ui/UICanvas.h"

#include <algorithm>
#include <utility>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/ui/UIButton.h"
#include "game/ui/UIMessage.h"
#include "game/ui/UIText.h"
#include "game/ui/UIWindow.h"

namespace {

struct SheetCell {
    int cell;
    float uLeft, vTop, uRight, vBottom;
};

// Rectangles are fractions of the sheet. Hovered cells 15 to 17 lie directly below 1 to 3, while
// 18 lies to the right of 4. Cell 0 has no row, so looking it up fails.
const SheetCell kSheetCells[] = {
    {1, 0.0f, 0.0f, 0.073f, 0.078f},        {2, 0.073f, 0.0f, 0.268f, 0.078f},
    {3, 0.268f, 0.0f, 0.56f, 0.078f},       {4, 0.073f, 0.195f, 0.171f, 0.325f},
    {7, 0.293f, 0.195f, 0.342f, 0.26f},     {8, 0.371f, 0.195f, 0.444f, 0.293f},
    {9, 0.444f, 0.195f, 0.518f, 0.293f},    {15, 0.0f, 0.078f, 0.073f, 0.156f},
    {16, 0.073f, 0.078f, 0.268f, 0.156f},   {17, 0.268f, 0.078f, 0.56f, 0.156f},
    {18, 0.171f, 0.195f, 0.268f, 0.325f},   {26, 0.75f, 0.391f, 1.0f, 0.651f},
    {27, 0.561f, 0.0f, 0.976f, 0.391f},     {28, 0.0f, 0.391f, 0.75f, 1.0f},
};

}  // namespace

UICanvas::UICanvas() : UICanvas(nullptr) {}

UICanvas::UICanvas(LayerManager* manager) : manager_(manager) { elements_.reserve(kMaxElements); }

UICanvas::~UICanvas() { Release(); }

// For an unknown cell the four outputs keep whatever the caller had in them.
bool UICanvas::GetSheetCell(int cell, float& uLeft, float& vTop, float& uRight, float& vBottom) {
    for (const SheetCell& c : kSheetCells) {
        if (c.cell == cell) {
            uLeft = c.uLeft;
            vTop = c.vTop;
            uRight = c.uRight;
            vBottom = c.vBottom;
            return true;
        }
    }
    return false;
}

UICanvas* UICanvas::Init(const std::string& group, const std::string& canvasName,
                         const std::string& sheetImage, const std::string& fontImage, int depth,
                         int fontImageWidth, int fontImageHeight) {
    // A second Init starts afresh: the old elements and layers go while group_ and the layer names
    // still refer to them. Ids restart at 1 below, so an id kept from before may match a new
    // element.
    Release();
    if (manager_ == nullptr) {
        manager_ = Game::Instance()->GetLayerManager();
    }
    group_ = group;
    spriteName_ = "CanvasLayer_" + canvasName;
    fontName_ = "CanvasFontLayer_" + canvasName;
    nextId_ = 1;
    // Set even without a layer manager: the canvas then still takes elements, with null sheet and
    // font layers.
    initialised_ = true;
    if (manager_ == nullptr) {
        return this;
    }
    manager_->AddImageLayer(group_, spriteName_, sheetImage);
    manager_->SetLayerDepth(group_, spriteName_, depth);
    spriteLayer_ = manager_->FindLayer(group_, spriteName_);

    manager_->AddFontLayer(group_, fontName_, fontImage, fontImageWidth, fontImageHeight);
    fontLayer_ = dynamic_cast<FontLayer*>(manager_->FindLayer(group_, fontName_));
    // The message layer takes the depth between sheet and font: a depth of 10 gives 10 for the
    // sheet, 11 for messages and 12 for the font.
    manager_->SetLayerDepth(group_, fontName_, depth + 2);

    manager_->AddImageLayer(group_, kMessageLayer, kMessageImage);
    manager_->SetLayerDepth(group_, kMessageLayer, depth + 1);
    return this;
}

void UICanvas::Release() {
    // Elements go before the layers, because their destructors still remove quads and texts from
    // them. Slots already freed are null during this loop, so an element's destructor must not
    // search the canvas.
    for (std::unique_ptr<UIElement>& element : elements_) {
        element.reset();
    }
    elements_.clear();
    if (initialised_ && manager_ != nullptr) {
        manager_->RemoveLayer(group_, spriteName_);
        manager_->RemoveLayer(group_, fontName_);
        manager_->RemoveLayer(group_, kMessageLayer);
    }
    spriteLayer_ = nullptr;
    fontLayer_ = nullptr;
    initialised_ = false;
}

void UICanvas::Update(float dt) {
    for (;;) {
        // Dead elements are destroyed before the others are updated. A button removed while its
        // press shine runs therefore loses its callback unless FinishPress was called first. The
        // search restarts each time because erase invalidates the iterator.
        auto dead = std::find_if(elements_.begin(), elements_.end(),
                                 [](const std::unique_ptr<UIElement>& e) { return e->IsDead(); });
        if (dead == elements_.end()) {
            break;
        }
        // Taken out of the list before it is destroyed, so its destructor runs with no dead or
        // empty slot of its own left behind.
        std::unique_ptr<UIElement> doomed = std::move(*dead);
        elements_.erase(dead);
        doomed.reset();
    }
    // Indexed, with the size read at each step: an update may add elements.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        // An element added during this loop gets its first update in the same pass, and one marked
        // dead here stays until the next Update.
        elements_[i]->Update(dt);
    }
}

// The id is set only after construction, so an element's constructor cannot use it. Ids count up
// and are not reused until the next Init.
int UICanvas::Append(std::unique_ptr<UIElement> element) {
    const int id = nextId_++;
    element->SetId(id);
    element->SetDead(false);
    elements_.push_back(std::move(element));
    return id;
}

int UICanvas::AddButton(int x, int y, int w, int h, const std::string& label,
                        const std::string& style, UICallback callback, int userValue) {
    // Checked before construction, since the button's constructor already places quads and text on
    // the layers.
    if (IsFull()) {
        return -1;
    }
    return Append(std::make_unique<UIButton>(this, x, y, w, h, label, style, callback, userValue));
}

int UICanvas::AddWindow(int x, int y, int w, int h, int reserved, const std::string& style) {
    if (IsFull()) {
        return -1;
    }
    return Append(std::make_unique<UIWindow>(this, x, y, w, h, reserved, style));
}

int UICanvas::AddText(int x, int y, int maxWidth, int reserved, const std::string& text) {
    if (IsFull() || text.empty()) {
        return -1;
    }
    return Append(std::make_unique<UIText>(this, x, y, maxWidth, reserved, text));
}

int UICanvas::ShowMessage(const std::string& text) {
    if (IsFull() || text.empty()) {
        return -1;
    }
    return Append(std::make_unique<UIMessage>(this, text));
}

int UICanvas::ShowTimedMessage(const std::string& text, float duration) {
    if (IsFull() || text.empty()) {
        return -1;
    }
    return Append(std::make_unique<UIMessage>(this, text, duration));
}

// The element stays in the list, can still be found and still receives input until the next
// Update. An unknown id does nothing.
void UICanvas::Remove(int id) {
    if (UIElement* element = Find(id)) {
        element->SetDead(true);
    }
}

void UICanvas::RemoveAll() {
    for (const std::unique_ptr<UIElement>& element : elements_) {
        element->SetDead(true);
    }
}

void UICanvas::RemoveMessages() {
    for (const std::unique_ptr<UIElement>& element : elements_) {
        if (element->GetKind() == UIElementKind::Message) {
            element->SetDead(true);
        }
    }
}

// The texts vanish at once, but the elements and their quads stay until the next Update.
void UICanvas::Clear() {
    RemoveAll();
    if (fontLayer_ != nullptr) {
        fontLayer_->Clear();
    }
}

UIElement* UICanvas::Find(int id) const {
    for (const std::unique_ptr<UIElement>& element : elements_) {
        if (element->GetId() == id) {
            return element.get();
        }
    }
    return nullptr;
}

// Positions shift when Update removes dead elements, so keep an id, not an index, across frames.
UIElement* UICanvas::GetAt(int index) const {
    if (index < 0 || index >= static_cast<int>(elements_.size())) {
        return nullptr;
    }
    return elements_[static_cast<std::size_t>(index)].get();
}

int UICanvas::SetTextAlpha(int id, float alpha) {
    UIElement* element = Find(id);
    // The kind check is what makes the cast below valid; an id of another kind gives 0, as an
    // unknown one does.
    if (element == nullptr || element->GetKind() != UIElementKind::Text) {
        return 0;
    }
    return static_cast<UIText*>(element)->SetAlpha(alpha);
}

Layer* UICanvas::GetMessageLayer() const {
    return manager_ != nullptr ? manager_->FindLayer(kMessageGroup, kMessageLayer) : nullptr;
}

void UICanvas::SetVisible(bool visible) {
    if (manager_ == nullptr || !initialised_) {
        return;
    }
    if (Layer* layer = manager_->FindLayer(group_, spriteName_)) {
        layer->SetVisible(visible);
    }
    if (fontLayer_ != nullptr) {
        fontLayer_->SetVisible(visible);
    }
    if (Layer* layer = manager_->FindLayer(group_, kMessageLayer)) {
        layer->SetVisible(visible);
    }
}

// Walks from the newest element down, so a button added after the window it lies on is asked
// first. A result of 1 claims the event and stops the walk. Elements appended by a handler lie
// above the starting point and do not see the event that created them.
template <typename Handler>
int UICanvas::Dispatch(Handler handler) {
    // Handlers only mark elements dead or append new ones, so the indices
    // below the starting point stay valid.
    for (std::size_t i = elements_.size(); i-- > 0;) {
        if (handler(*elements_[i]) == 1) {
            return 1;
        }
    }
    return 0;
}

int UICanvas::OnMouseMove(const Mouse& mouse, int dx, int dy) {
    return Dispatch([&](UIElement& e) { return e.OnMouseMove(mouse, dx, dy); });
}

int UICanvas::OnLeftButton(const Mouse& mouse, int pressed) {
    return Dispatch([&](UIElement& e) { return e.OnLeftButton(mouse, pressed); });
}

int UICanvas::OnRightButton(const Mouse& mouse, int pressed) {
    return Dispatch([&](UIElement& e) { return e.OnRightButton(mouse, pressed); });
}

int UICanvas::OnMiddleButton(int a, int b) {
    return Dispatch([&](UIElement& e) { return e.OnMiddleButton(a, b); });
}

int UICanvas::OnKey(int scanCode, int down) {
    return Dispatch([&](UIElement& e) { return e.OnKey(scanCode, down); });
}
