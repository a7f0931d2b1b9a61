/*
 * Turns mouse input in a collect scene into finds, misses, penalties and the way out, and runs the
 * flight of a found object towards its clue. A left press first serves an open window, then the
 * exit strip, then the object test, which ends in Found or Miss. Found switches objects off at
 * once and starts a flight; UpdateFlights moves it later and has the clue line rewritten when it
 * has faded out. Clue counts therefore follow the active flags in objects_, not the flights that
 * have landed.
 */
#include <algorithm>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/UICanvas.h"
#include "platform/Random.h"
#include "scenes/CollectSceneRules.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelObjectHit.h"

namespace {

Mouse* PointerOf(Mouse* mouse) { return mouse ? mouse : Game::Instance()->GetMouse(); }

bool InExitColumns(int px) { return 201 <= px && px <= 824; }

}  // namespace

void LevelCollect::OnMouseMove(Mouse* mouse, int, int) {
    Mouse* pointer = PointerOf(mouse);
    if (!pointer) return;
    // The arrow shows from y 671, the exit zone acts from y 669.
    if (InExitColumns(pointer->GetX()) && pointer->GetY() > 670) {
        arrowShown_ = true;
        backArrow_->SetActive(true);
        backArrow_->SetAlpha(1.0f);
    } else {
        arrowShown_ = false;
        backArrow_->SetActive(false);
        backArrow_->SetAlpha(0.0f);
        Game::Instance()->SetCursor("NORMAL");
    }
}

void LevelCollect::OnLeftButton(Mouse* mouse, int pressed) {
    // With elements up, a press anywhere closes the completion or intro window. Pause and hint
    // windows swallow it, as they close through their own buttons.
    const bool elementUp = elements_[0] != 0 || elements_[1] != 0 || elements_[2] != 0 || elements_[3] != 0;
    if (elementUp && pressed) {
        if (IsCompletionOpen()) {
            Complete();
        } else if (IsIntroOpen()) {
            Start();
        }
        return;
    }
    // windowOpen_ can be true with no elements up, as when CheckCompletion waits for an objective
    // video, so it needs its own test.
    if (windowOpen_ || penaltyOn_ || !pressed) return;
    LevelManager* levels = Levels();
    // Start sets step 6 to 1; the first press to get this far makes it 2, after which Start no
    // longer shows the popup. The same press still goes on to the tests below.
    if (levels && levels->GetTutorialStep(6) == 1) {
        levels->ShowTutorialPopup(0);
        levels->SetTutorialStep(6, 2);
    }
    Mouse* pointer = PointerOf(mouse);
    if (!pointer) return;
    const int px = pointer->GetX(), py = pointer->GetY();
    // With an empty entry there is no scene to return to, so a press in the strip falls through to
    // the object test.
    if (InExitColumns(px) && 669 <= py && py <= 767 && !entry.empty()) {
        if (levels) levels->GoToLevel(entry.c_str(), name.c_str(), LevelManager::kFadeMode);
        return;
    }
    const int hit = HitObject(px, py);
    if (hit >= 0) {
        Found(*objects_[static_cast<size_t>(hit)], hit, px, py);
    } else {
        Miss(px, py);
    }
}

// Returns the first active hit in list order, so the earlier entry wins where objects overlap. A
// missing layer also gives -1, which the caller counts as a miss.
int LevelCollect::HitObject(int px, int py) const {
    Layer* layer = SceneLayer("LevelObjectLayer");
    if (!layer) return -1;
    for (size_t i = 0; i < objects_.size(); ++i) {
        const LevelObject& o = *objects_[i];
        // Texels as on a 1024 x 768 objects image, whatever its real size.
        if (o.active && LevelObjectHit::Hits(o, *layer, px, py, 1024.0f, 768.0f)) return static_cast<int>(i);
    }
    return -1;
}

void LevelCollect::AddClickAnim(const char* layerName, float x, float y, bool loop, int frameTime) {
    Layer* layer = SharedLayer(layerName);
    if (!layer || static_cast<int>(clickAnims_.size()) >= kClickAnimLimit) return;
    clickAnims_.push_back(std::make_unique<SpriteAnim>(x, y, loop, frameTime, 128, 0, layer));
}

void LevelCollect::Found(LevelObject& object, int position, int px, int py) {
    AddClickAnim("ObjectFoundAnimationLayer", static_cast<float>(px - 50), static_cast<float>(py - 50), false, 1);
    StartFoundAnimation(object, SceneLayer("LevelObjectLayerUpper"), flights_);
    Layer* layer = SceneLayer("LevelObjectLayer");
    // Copied first because the loop overwrites object.quadId. Objects sharing the quad go
    // together: if two have quad 7, a click on one switches off both. With a negative id just the
    // clicked object goes.
    const int quad = object.quadId;
    for (const auto& other : objects_) {
        if (other.get() != &object && (quad < 0 || other->quadId != quad)) continue;
        if (layer && other->quadId >= 0) layer->RemoveQuad(other->quadId);
        other->quadId = -1;
        other->active = 0;
    }
    RecordFound(position);
    if (SoundManager* sounds = Sounds()) sounds->Play(successSounds_[static_cast<size_t>(nextSuccess_)]);
    nextSuccess_ = (nextSuccess_ + 1) % 3;
    missCounter_ = 0.0f;
}

void LevelCollect::Miss(int px, int py) {
    AddClickAnim("WrongClickAnimationLayer", static_cast<float>(px - 50), static_cast<float>(py - 50), false, 1);
    if (SoundManager* sounds = Sounds()) sounds->Play(wrongSounds_[static_cast<size_t>(nextWrong_)]);
    nextWrong_ = (nextWrong_ + 1) % 3;
    missCounter_ += 1.0f;
    // Starting from 0, and if nothing else changes the counter, misses make it 1, 2, then 3, so
    // the third one passes 2.5.
    if (missCounter_ > 2.5f) StartPenalty();
}

void LevelCollect::StartPenalty() {
    // Set before the canvas test, so clicks are blocked even when no message can be shown.
    penaltyOn_ = true;
    penaltyTimer_ = 3.0f;
    UICanvas* canvas = HUDCanvas();
    if (!canvas) return;
    canvas->ShowTimedMessage(Lookup(CollectSceneRules::Quote(Random::Next() % 6)), 5.0f);
    if (SoundManager* sounds = Sounds()) sounds->PlayLooping(penaltySound_);
}

void LevelCollect::StartFoundAnimation(const LevelObject& object, Layer* upperLayer,
                                       std::vector<std::unique_ptr<FoundObjectFlight>>& flights) {
    if (static_cast<int>(flights.size()) >= kMaxFlights) return;
    auto flight = std::make_unique<FoundObjectFlight>(object);
    flight->AddQuad(upperLayer);
    flights.push_back(std::move(flight));
}

void LevelCollect::UpdateFlights(float dt) {
    Layer* upper = SceneLayer("LevelObjectLayerUpper");
    FontLayer* font = ClueFont();
    size_t i = 0;
    while (i < flights_.size()) {
        FoundObjectFlight& flight = *flights_[i];
        flight.StepTowardsClueCorner(dt);
        flight.PlaceQuad(upper);
        // The clue dims with the flight but stays within 0.3 to 1.0: a flight alpha of 1.4 gives
        // 1.0, and 0.1 gives 0.3.
        if (font) font->SetTextAlpha(flight.clueTextId, std::max(std::min(flight.alpha, 1.0f), 0.3f));
        if (flight.alpha < 0.0f) {
            flight.RemoveQuad(upper);
            // Must run before the erase, which destroys the flight it reads.
            RefreshClue(flight);
            flights_.erase(flights_.begin() + static_cast<long>(i));
            // The pass starts again from the first flight.
            i = 0;
            continue;
        }
        ++i;
    }
}

void LevelCollect::RefreshClue(const FoundObjectFlight& flight) {
    const int count = static_cast<int>(std::count_if(objects_.begin(), objects_.end(), [&](const auto& o) {
        return o->active && o->clueTextId == flight.clueTextId;
    }));
    // A line whose objects are all found stays, dimmed.
    if (count == 0) return;
    FontLayer* font = ClueFont();
    if (font) font->RemoveText(flight.clueTextId);
    std::string text;
    Game::Instance()->FormatClueText(flight.displayKey.c_str(), text, count, SuffixKey());
    const int line = AddClueLine(text, true, flight.clueSlot);
    // The new line has its own id. Objects left with the old one would not be counted at the next
    // refresh, which matches by clueTextId.
    for (const auto& o : objects_) {
        if (o->active && o->displayKey == flight.displayKey) o->clueTextId = line;
    }
}
