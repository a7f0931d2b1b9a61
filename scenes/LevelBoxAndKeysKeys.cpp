// Finding a box, the box view and its letter keys.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/ui/UICanvas.h"
#include "scenes/LevelBoxAndKeys.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelObjectHit.h"

namespace {

// Each picture is a cell 0.3125 wide and 0.5 high, so the six fill three columns and two rows. The
// letters must occur in kKeyLetters, and the four within a word must differ, because a key leaves
// the row once seated and could not fill a second slot.
constexpr LevelBoxAndKeys::BoxWord kWords[] = {
    {"Amen", {'A', 'M', 'E', 'N'}, 0.3125f, 0.0f}, {"Gold", {'G', 'O', 'L', 'D'}, 0.0f, 0.0f},
    {"King", {'K', 'I', 'N', 'G'}, 0.0f, 0.5f},    {"Mage", {'M', 'A', 'G', 'E'}, 0.625f, 0.5f},
    {"Salt", {'S', 'A', 'L', 'T'}, 0.3125f, 0.5f}, {"Seal", {'S', 'E', 'A', 'L'}, 0.625f, 0.0f},
};

struct Point {
    int x, y;
};
// Where the pointer aims for each lock slot, and where its seated key is drawn.
constexpr Point kSlotCentres[LevelBoxAndKeys::kLockSlots] = {{384, 333}, {428, 319}, {480, 307}, {523, 295}};
// Each corner is its slot centre minus (169, 167), for example 384 - 169 = 215, so the two tables
// must be moved together.
constexpr Point kSlotQuads[LevelBoxAndKeys::kLockSlots] = {{215, 166}, {259, 152}, {311, 140}, {354, 128}};
// The distance must stay below this. For slot 0 at (384, 333) a drop at (394, 343) is 20 away and
// close enough, while (397, 345) is 25 away and refused.
constexpr int kSeatReach = 25;

// Keys are 100 wide but 50 apart, so neighbours overlap by half. Key 0 starts at 40 and key 11 at
// 590.
float KeyHomeX(int index) { return static_cast<float>(40 + 50 * index); }
constexpr float kKeyHomeY = 430.0f;

// Gives -1 without a layer, which the two helpers below take as no quad.
int AddKeyQuad(Layer* layer, const BoxKeyPicture& p) {
    return layer ? layer->AddQuad(p.x, p.y, p.x + p.w, p.y + p.h, p.leftU, p.topV, p.rightU, p.bottomV, p.rotation)
                 : -1;
}

void SetKeyQuad(Layer* layer, const BoxKeyPicture& p) {
    if (layer && p.quad >= 0) {
        layer->SetQuad(p.quad, p.x, p.y, p.x + p.w, p.y + p.h, p.leftU, p.topV, p.rightU, p.bottomV, p.rotation);
    }
}

// The layer passed must be the one holding the quad. The id is reset in either case, so a later
// call cannot act on an old one.
void RemoveKeyQuad(Layer* layer, BoxKeyPicture& p) {
    if (layer && p.quad >= 0) layer->RemoveQuad(p.quad);
    p.quad = -1;
}

}  // namespace

// The match is case sensitive, so "gold" finds nothing. The pointer leads into a constant table
// and stays valid.
const LevelBoxAndKeys::BoxWord* LevelBoxAndKeys::FindWord(const std::string& word) {
    for (const BoxWord& row : kWords) {
        if (word == row.word) return &row;
    }
    return nullptr;
}

// For (400, 330) slot 0 is 16 + 3 = 19 away and slot 1 is 28 + 11 = 39, so the result is 0 with
// distance 19.
int LevelBoxAndKeys::NearestSlot(int px, int py, int& distance) {
    int nearest = 0;
    distance = INT_MAX;
    for (int slot = 0; slot < kLockSlots; ++slot) {
        // Summed in 64 bits because extreme coordinates would overflow an int; the sum is then
        // clamped to fit the result.
        const int64_t d = std::llabs(int64_t{px} - kSlotCentres[slot].x) + std::llabs(int64_t{py} - kSlotCentres[slot].y);
        const int clamped = d > INT_MAX ? INT_MAX : static_cast<int>(d);
        // Strictly nearer only: a tie stays with the lower slot.
        if (clamped < distance) {
            distance = clamped;
            nearest = slot;
        }
    }
    return nearest;
}

// Goes by the home row, not by a key's present size. Where two keys overlap the lower index wins:
// px 150 lies on keys 1 and 2, and (150 - 90) / 50 gives 1. Key 11 ends at 689, and py must be 431
// to 549.
int LevelBoxAndKeys::KeyUnder(int px, int py) {
    if (!(430 < py && py < 550)) return -1;
    // Truncation toward zero gives key 0 the whole range 40 < px < 140.
    const int64_t k = (int64_t{px} - 90) / 50;
    return k >= 0 && k < kKeyCount ? static_cast<int>(k) : -1;
}

// Shows only the first and last letter: for Gold, G at 0, underscores at 3 and 6, D at 10, and
// spaces elsewhere.
std::string LevelBoxAndKeys::HintLine(const char letters[kLockSlots]) {
    std::string line(22, ' ');
    line[0] = letters[0];
    line[3] = '_';
    line[6] = '_';
    line[10] = letters[3];
    return line;
}

// Steps through the three ids in turn, 0, 1, 2 and back to 0, and moves on even when there is no
// sound manager.
void LevelBoxAndKeys::PlaySuccess() {
    if (sounds_) sounds_->Play(successSounds_[static_cast<size_t>(successIndex_)]);
    successIndex_ = (successIndex_ + 1) % 3;
}

void LevelBoxAndKeys::PlayWrong() {
    if (sounds_) sounds_->Play(wrongSounds_[static_cast<size_t>(wrongIndex_)]);
    wrongIndex_ = (wrongIndex_ + 1) % 3;
}

// Takes the first active box under the point in list order. A miss costs only an animation and a
// sound, and the search goes on.
void LevelBoxAndKeys::SearchBoxes(int px, int py) {
    Layer* objects = FindLayer("LevelObjectLayer");
    LevelObject* hit = nullptr;
    for (const auto& box : boxes_) {
        if (box->active && objects && LevelObjectHit::Hits(*box, *objects, px, py, 800.0f, 600.0f)) {
            hit = box.get();
            break;
        }
    }
    if (!hit) {
        AddClickAnim("WrongClickAnimationLayer", px - 50, py - 50, false, 1, 0);
        PlayWrong();
        return;
    }
    AddClickAnim("ObjectFoundAnimationLayer", px - 50, py - 50, false, 1, 0);
    boxPicked_ = true;
    const int quad = hit->quadId;
    Layer* upper = FindLayer("LevelObjectLayerUpper");
    for (const auto& box : boxes_) {
        // Compared by quad id, so any box sharing the hit quad flies out too. A hit needs the
        // objects layer, so the pointer is not null here.
        if (box->quadId != quad) continue;
        LevelCollect::StartFoundAnimation(*box, upper, flights_);
        // The box stays active: it can be picked again after the box view.
        objects->SetQuadAlpha(box->quadId, 0.0f);
    }
    PlaySuccess();
}

// Undoes the zero alpha that SearchBoxes gives a found box.
void LevelBoxAndKeys::ShowAllBoxes() {
    Layer* objects = FindLayer("LevelObjectLayer");
    if (!objects) return;
    for (const auto& box : boxes_) {
        if (box->quadId >= 0) objects->SetQuadAlpha(box->quadId, 1.0f);
    }
}

void LevelBoxAndKeys::OpenBoxByWord(const std::string& word) {
    word_ = word;
    if (const BoxWord* row = FindWord(word)) {
        OpenBox(*row);
        return;
    }
    // A box of no known word opens nothing: the search goes on.
    boxPicked_ = false;
    ShowAllBoxes();
}

// Sets up a fresh lock and a full row of keys for one word. boxPicked_ must be cleared here, or
// OnLeftButton would go on ignoring presses.
void LevelBoxAndKeys::OpenBox(const BoxWord& row) {
    openValue_ = 0.0f;
    for (int i = 0; i < kLockSlots; ++i) lockLetters_[static_cast<size_t>(i)] = row.letters[i];
    boxPicked_ = false;
    boxViewOpen_ = true;
    insertedCount_ = 0;
    opening_ = false;
    if (Layer* closed = FindLayer("BoxesAndKeysClosedBoxLayer")) closed->AddQuad(0, 0, 800, 600, 0, 0, 1, 1, 0);
    if (Layer* images = FindLayer("BoxesAndKeysImagesLayer")) {
        images->AddQuad(270, -75, 520, 225, row.u, row.v, row.u + 0.3125f, row.v + 0.5f, 0);
    }
    Layer* straight = FindLayer("KeysStraightLayer");
    // Dropped before the keys it may point to are destroyed.
    heldKey_ = nullptr;
    keys_.clear();
    for (int i = 0; i < kKeyCount; ++i) {
        auto key = std::make_unique<BoxKey>();
        key->index = i;
        key->picture = std::make_unique<BoxKeyPicture>();
        BoxKeyPicture& p = *key->picture;
        p.index = i;
        p.letter = kKeyLetters[i];
        p.x = KeyHomeX(i);
        p.y = kKeyHomeY;
        p.w = 100.0f;
        p.h = 100.0f;
        // The sheet has four columns and three rows. Key 6, the L, is in column 2 of row 1, so u
        // runs from 0.5 to 0.75 and v from 1/3 to 2/3.
        p.leftU = static_cast<float>(i % 4) * 0.25f;
        p.topV = static_cast<float>(i / 4) / 3.0f;
        p.rightU = p.leftU + 0.25f;
        p.bottomV = p.topV + 1.0f / 3.0f;
        p.quad = AddKeyQuad(straight, p);
        keys_.push_back(std::move(key));
    }
    if (canvas_) {
        selectButton_ = canvas_->AddButton(278, 555, 244, 45, kSelectAnotherBox, "LARGE",
                                           &LevelBoxAndKeys::OnSelectAnotherBox, 0);
    }
}

void LevelBoxAndKeys::PickKey(int px, int py) {
    const int k = KeyUnder(px, py);
    if (k < 0 || static_cast<size_t>(k) >= keys_.size() || !keys_[static_cast<size_t>(k)]) return;
    BoxKey& key = *keys_[static_cast<size_t>(k)];
    heldKey_ = &key;
    // The flag is still set if this key slid home earlier; left so, UpdateKeys would send it
    // straight back instead of following the pointer.
    key.returning = false;
    // The quad moves from the row's layer to the picked one and gets a new id there. Its place and
    // size follow at the next UpdateKeys.
    RemoveKeyQuad(FindLayer("KeysStraightLayer"), *key.picture);
    key.picture->quad = AddKeyQuad(FindLayer("KeysPickedLayer"), *key.picture);
    if (sounds_) sounds_->Play(keySound_);
}

// Needs a held key, which OnLeftButton checks. Only the nearest slot is tried: with Gold, the O
// dropped at (430, 320) is 3 away from slot 1 and fits, but the same key at slot 0 is refused.
void LevelBoxAndKeys::DropKey(int px, int py) {
    BoxKey& key = *heldKey_;
    int distance = 0;
    const int slot = NearestSlot(px, py, distance);
    const char lock = lockLetters_[static_cast<size_t>(slot)];
    if (lock == ' ' || distance >= kSeatReach || key.picture->letter != lock) {
        AddClickAnim("WrongClickAnimationLayer", px - 50, py - 50, false, 1, 0);
        PlayWrong();
        // heldKey_ stays set during the slide, so no other key can be picked until UpdateKeys has
        // brought this one home.
        key.returning = true;
        return;
    }
    AddClickAnim("ObjectFoundAnimationLayer", px - 50, py - 50, false, 1, 0);
    if (Layer* inserted = FindLayer("KeysInsertedLayer")) {
        const float x = static_cast<float>(kSlotQuads[slot].x);
        const float y = static_cast<float>(kSlotQuads[slot].y);
        const BoxKeyPicture& p = *key.picture;
        inserted->AddQuad(x, y, x + 200.0f, y + 200.0f, p.leftU, p.topV, p.rightU, p.bottomV, 0);
    }
    RemoveKeyQuad(FindLayer("KeysPickedLayer"), *key.picture);
    // The key leaves the row for good.
    heldKey_ = nullptr;
    // This destroys the key, so the reference must not be used afterwards; its quad has already
    // been removed above.
    keys_[static_cast<size_t>(key.index)].reset();
    PlaySuccess();
    ++insertedCount_;
    if (insertedCount_ < kLockSlots) return;
    // Must run before opening_ is set, because CloseBox returns at once while the box is opening.
    CloseBox();
    opening_ = true;
    openValue_ = 0.0f;
    if (Layer* opened = FindLayer("BoxesAndKeysOpenedBoxLayer")) {
        openedBoxQuad_ = opened->AddQuad(0, 0, 800, 600, 0, 0, 1, 1, 0);
        // Starts invisible; UpdateOpening raises the alpha.
        opened->SetQuadAlpha(openedBoxQuad_, 0.0f);
    }
}

// Moves, resizes and redraws the keys. While a window element is up it returns at once, so the
// keys stand still.
void LevelBoxAndKeys::UpdateKeys(float dt) {
    if (WindowElementUp()) return;
    Mouse* mouse = Game::Instance()->GetMouse();
    Layer* straight = FindLayer("KeysStraightLayer");
    Layer* picked = FindLayer("KeysPickedLayer");
    const bool hardware = layers_ && layers_->IsHardware();
    for (const auto& slot : keys_) {
        if (!slot) continue;
        BoxKey& key = *slot;
        BoxKeyPicture& p = *key.picture;
        if (&key == heldKey_ && !key.returning) {
            if (mouse) {
                p.x = static_cast<float>(mouse->GetX() - 178);
                p.y = static_cast<float>(mouse->GetY() - 178);
            }
            p.w = 256.0f;
            p.h = 256.0f;
            key.hover = false;
        } else if (&key == heldKey_) {
            // Each update covers a fifth of the way left. A key 100 pixels off is at 80, then 64,
            // and after 18 updates about 1.8, so the next one snaps it home and puts it back in
            // the row's layer.
            const float dx = p.x - KeyHomeX(key.index);
            const float dy = p.y - kKeyHomeY;
            p.w = 100.0f;
            p.h = 100.0f;
            key.hover = false;
            if (std::fabs(dx) < 2.0f && std::fabs(dy) < 2.0f) {
                p.x = KeyHomeX(key.index);
                p.y = kKeyHomeY;
                RemoveKeyQuad(picked, p);
                p.quad = AddKeyQuad(straight, p);
                heldKey_ = nullptr;
            } else {
                // Per update, whatever the frame time.
                p.x -= 0.2f * dx;
                p.y -= 0.2f * dy;
            }
        }
        if (key.hover) {
            if (p.w < 200.0f) {
                // Taking the step from x and y as well keeps the right and bottom edges fixed: key
                // 0 grows from 40..140 to -60..140. Shrinking reverses this at a third of the
                // speed and ends at the home position.
                const float step = std::min(3.0f * dt, 200.0f - p.w);
                p.x -= step;
                p.y -= step;
                p.w += step;
                p.h += step;
            }
        } else if (p.w > 100.0f) {
            const float step = std::min(dt, p.w - 100.0f);
            p.x += step;
            p.y += step;
            p.w -= step;
            p.h -= step;
        }
        // The held key is redrawn with or without hardware layers, while the row is redrawn only
        // with them.
        if (&key == heldKey_) {
            SetKeyQuad(picked, p);
        } else if (hardware) {
            SetKeyQuad(straight, p);
        }
    }
}

// Leaves the box view and returns to the search, discarding any keys already seated. Does nothing
// while a window element is up or the box is opening.
void LevelBoxAndKeys::CloseBox() {
    if (WindowElementUp() || opening_) return;
    openValue_ = 0.0f;
    heldKey_ = nullptr;
    insertedCount_ = 0;
    for (const char* layerName : {"KeysStraightLayer", "KeysPickedLayer", "KeysInsertedLayer",
                                  "BoxesAndKeysClosedBoxLayer", "BoxesAndKeysImagesLayer"}) {
        // Clearing whole layers removes the key quads too, so the keys can be destroyed below
        // without removing each quad.
        if (Layer* layer = FindLayer(layerName)) layer->ClearQuads();
    }
    keys_.clear();
    if (canvas_ && selectButton_ != 0) canvas_->Remove(selectButton_);
    selectButton_ = 0;
    ShowAllBoxes();
    boxViewOpen_ = false;
    boxPicked_ = false;
}
