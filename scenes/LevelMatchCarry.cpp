// Picking up, carrying and dropping the objects, and the story rules a match
// runs.
#include <cmath>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/ui/UICanvas.h"
#include "scenes/LevelMatch.h"
#include "scenes/LevelObjectHit.h"
#include "scenes/MatchStoryTables.h"

// Looks for an unmatched object by its id name. DropObject clears active on a match, so a piece in
// hand still counts as active here.
bool LevelMatch::HasActiveObject(const char* idName) const {
    for (const auto& object : objects_) {
        if (object->active && object->idName == idName) return true;
    }
    return false;
}

// Takes the first hit in file order and moves its quad from the raw layer to the picked layer. The
// hand must be empty on entry, because carried_ and the saved rectangle are overwritten without a
// test.
void LevelMatch::PickObject(Mouse* mouse) {
    if (!mouse) return;
    const int px = mouse->GetX();
    const int py = mouse->GetY();
    Layer* raw = FindLayer("LevelObjectRawLayer");
    LevelObject* hit = nullptr;
    for (const auto& object : objects_) {
        // Without the raw layer there is no picture to test, so nothing is hit and the press goes
        // down the miss path.
        if (object->active && raw && LevelObjectHit::Hits(*object, *raw, px, py, 800.0f, 600.0f)) {
            hit = object.get();
            break;
        }
    }
    if (!hit) {
        // A miss on this spot, edges included, restarts the story animation instead of counting as
        // a wrong click. Where there is no story animation the press has no effect.
        const bool catSpot = story_ && story_->helpAndCurtain && MatchStoryTables::kCatLeft <= px &&
                             px <= MatchStoryTables::kCatRight && MatchStoryTables::kCatTop <= py &&
                             py <= MatchStoryTables::kCatBottom;
        if (!catSpot) {
            WrongClick(px, py);
        } else if (storyAnim_) {
            // Only where the story animation exists (the hardware device).
            storyAnim_->Restart();
        }
        return;
    }
    // Help mode accepts a single object. Any other one stays where it is and the press counts as a
    // wrong click.
    if (helpMode_ && hit->idName != MatchStoryTables::kHelpObject) {
        WrongClick(px, py);
        return;
    }
    // The quad id is valid for one layer, so the raw quad has to go before quadId takes the picked
    // layer's id.
    if (raw) raw->RemoveQuad(hit->quadId);
    // DropBack restores this rectangle, since carrying changes both the place and the size of the
    // object.
    savedX_ = hit->x;
    savedY_ = hit->y;
    savedW_ = hit->w;
    savedH_ = hit->h;
    Layer* picked = FindLayer("LevelObjectPickedLayer");
    hit->quadId = picked ? picked->AddQuad(hit->x, hit->y, hit->x + hit->w, hit->y + hit->h, hit->leftU, hit->topV,
                                           hit->rightU, hit->bottomV, hit->angle)
                         : -1;
    if (sounds_) sounds_->Play(buttonSound_);
    carried_ = hit;
    if (helpMode_) ShowHelpQuad(400, 150, 800, 450, 0.5f, 0.5f);
}

// Shared by presses that hit nothing and by failed drops; it does not count misses itself. The
// effect starts 50 pixels up and left of the pointer, so a press at (400, 300) puts it at (350,
// 250).
void LevelMatch::WrongClick(int px, int py) {
    if (Layer* layer = FindLayer("WrongClickAnimationLayer")) {
        AddAnimation(std::make_unique<SpriteAnim>(static_cast<float>(px - 50), static_cast<float>(py - 50), false, 1,
                                                  100, 0, layer));
    }
    if (sounds_) sounds_->Play(wrongClickSounds_[wrongClickIndex_]);
    // Steps through the three loaded sounds as 0, 1, 2, 0.
    wrongClickIndex_ = (wrongClickIndex_ + 1) % 3;
    if (helpMode_) helpAlpha_ = 0.0f;
}

// Adds the miss count to a wrong click. Misses in help mode are not counted, so the object stays
// in hand however often the drop fails.
void LevelMatch::WrongDrop(int px, int py) {
    const bool help = helpMode_;
    WrongClick(px, py);
    if (help) return;
    // The third counted miss sends the object home, and DropBack sets the count to zero again.
    if (++missCount_ == kMissesToReturn) DropBack();
}

// Runs in a fixed order: find a slot, end help mode, let the story rules refuse, then change the
// object, the slot and the counters. Up to the refusal nothing of the match has been recorded.
void LevelMatch::DropObject(Mouse* mouse) {
    if (!mouse || !carried_) return;
    const int px = mouse->GetX();
    const int py = mouse->GetY();
    LevelObject& object = *carried_;
    // Corners, not centres: the first fitting slot in file order wins a tie.
    LevelObject* slot = nullptr;
    // A slot names its object in displayKey, which is compared with the object's idName. Both
    // corner distances must be below 50: a drop at (130, 149) fits a slot at (100, 100), one at
    // (130, 150) does not.
    for (const auto& candidate : slots_) {
        if (candidate->active && candidate->displayKey == object.idName &&
            std::fabs(candidate->x - object.x) < kDropReach && std::fabs(candidate->y - object.y) < kDropReach) {
            slot = candidate.get();
            break;
        }
    }
    if (!slot) {
        WrongDrop(px, py);
        return;
    }
    // Help ends as soon as a slot fits, even if a story rule then refuses the match, so that
    // refusal is counted as an ordinary miss.
    if (helpMode_) EndHelpMode();
    // On a refusal RunStoryRules has already put the object back and emptied the hand, so
    // WrongDrop adds the effect, the sound and one miss.
    if (!RunStoryRules(object)) {
        WrongDrop(px, py);
        return;
    }
    if (Layer* picked = FindLayer("LevelObjectPickedLayer")) picked->RemoveQuad(object.quadId);
    // Must run while the object is still active, because UpdateClueText counts it and subtracts
    // one.
    if (FindLayer("ClueFontLayer")) UpdateClueText(object);
    object.active = 0;
    slot->active = 0;
    if (Layer* placed = FindLayer("LevelObjectPlacedLayer")) {
        // Drawn with the slot's own rectangle and texture coordinates, so the piece lands exactly
        // whatever the drop's offset was.
        slot->quadId = placed->AddQuad(slot->x, slot->y, slot->x + slot->w, slot->y + slot->h, slot->leftU,
                                       slot->topV, slot->rightU, slot->bottomV, slot->angle);
    }
    if (matchAnimLayer_) {
        AddAnimation(std::make_unique<SpriteAnim>(static_cast<float>(px - 50), static_cast<float>(py - 50), false, 1,
                                                  100, 0, matchAnimLayer_));
    }
    if (sounds_) sounds_->Play(successSounds_[successIndex_]);
    successIndex_ = (successIndex_ + 1) % 3;
    ++matchedCount_;
    missCount_ = 0;
    // The hand is emptied before Complete can open a window or finish the scene.
    carried_ = nullptr;
    if (matchedCount_ == GetObjectCount()) Complete();
}

// Undoes PickObject: old rectangle, quad back on the raw layer, hand empty, misses zero. With
// nothing in hand it changes nothing, the miss count included.
void LevelMatch::DropBack() {
    if (!carried_) return;
    LevelObject& object = *carried_;
    object.x = savedX_;
    object.y = savedY_;
    object.w = savedW_;
    object.h = savedH_;
    if (Layer* picked = FindLayer("LevelObjectPickedLayer")) picked->RemoveQuad(object.quadId);
    Layer* raw = FindLayer("LevelObjectRawLayer");
    object.quadId = raw ? raw->AddQuad(object.x, object.y, object.x + object.w, object.y + object.h, object.leftU,
                                       object.topV, object.rightU, object.bottomV, object.angle)
                        : -1;
    missCount_ = 0;
    carried_ = nullptr;
}

// Objects with the same displayKey share one clue line. With three of them left, matching one
// replaces the line by one for 2; matching the last removes the line and leaves kNoText.
void LevelMatch::UpdateClueText(LevelObject& object) {
    auto* font = dynamic_cast<FontLayer*>(FindLayer("ClueFontLayer"));
    if (!font || object.clueTextId == kNoText) return;
    int count = 0;
    for (const auto& other : objects_) {
        if (other->active && other->displayKey == object.displayKey) ++count;
    }
    font->RemoveText(object.clueTextId);
    int id = kNoText;
    if (count - 1 >= 1) {
        std::string text;
        Game::Instance()->FormatClueText(object.displayKey.c_str(), text, count - 1, "");
        id = AddClueLine(*font, object.clueSlot, text);
    }
    // The old text id is gone, so all active sharers need the new one, or the next match would
    // remove a line that no longer exists.
    for (const auto& other : objects_) {
        if (other->active && other->displayKey == object.displayKey) other->clueTextId = id;
    }
}

// Applies the rules for this object in table order. A refusal returns at once, and effects of
// rules before it stay in force.
bool LevelMatch::RunStoryRules(const LevelObject& object) {
    if (!story_) return true;
    for (const MatchStoryRule& rule : story_->rules) {
        if (object.idName != rule.object) continue;
        // Refused as long as the named object is still unmatched, which makes one match wait for
        // another.
        if (rule.refusedWhile && HasActiveObject(rule.refusedWhile)) {
            ShowMessage(rule.refusalMessage);
            DropBack();
            return false;
        }
        if (rule.restartStoryAnim && storyAnim_) storyAnim_->Restart();
        if (rule.openCurtain) curtainOpening_ = true;
        for (const MatchStoryAnim& anim : rule.anims) StartStoryAnim(anim, false);
        if (rule.playSecondMusic && sounds_ && secondMusic_ != 0) sounds_->PlayLooping(secondMusic_);
        // A volume of -1 in the rule leaves the ambient sound as it is; an ambientSound_ of -1
        // means none was loaded.
        if (rule.ambientVolume != -1 && sounds_ && ambientSound_ != -1) {
            sounds_->SetVolume(ambientSound_, rule.ambientVolume);
        }
        if (rule.timedMessage) ShowTimedMessage(rule.timedMessage);
    }
    return true;
}

void LevelMatch::ShowTimedMessage(const char* text) {
    if (canvas_) canvas_->ShowTimedMessage(text, 1.5f);
}

// Replaces the help quad with one quarter of the help picture: uLeft 0 and vTop 0.5 select the
// lower left one. It starts at alpha 0, so it is invisible until the alpha is raised.
void LevelMatch::ShowHelpQuad(float left, float top, float right, float bottom, float uLeft, float vTop) {
    Layer* help = FindLayer(MatchStoryTables::kHelpLayer);
    if (!help) return;
    if (helpQuad_ != -1) help->RemoveQuad(helpQuad_);
    helpQuad_ = help->AddQuad(left, top, right, bottom, uLeft, vTop, uLeft + 0.5f, vTop + 0.5f, 0);
    helpAlpha_ = 0.0f;
    help->SetQuadAlpha(helpQuad_, helpAlpha_);
}

// Removes the whole help layer, not just its quad, so a later ShowHelpQuad finds no layer and
// returns.
void LevelMatch::EndHelpMode() {
    if (Layer* help = FindLayer(MatchStoryTables::kHelpLayer); help && helpQuad_ != -1) help->RemoveQuad(helpQuad_);
    if (layers_) layers_->RemoveLayer(name, MatchStoryTables::kHelpLayer);
    helpQuad_ = -1;
    helpMode_ = false;
}
