/*
 * Runs a scene whose pieces wait in a bar, are taken with one press and tested against their
 * target with the next. Loading picks a script for the scene's name, and its settings steer
 * tolerances, buttons and completion. Each bar piece has a target record in objects_ and a bar
 * copy owned by its slot; the mouse handlers set the slot's state, and Update moves and draws the
 * copy from it. A piece that fits empties its slot and is noted in placementOrder_. The last one
 * leads to Complete, directly or through a test video, and from there through CloseCompletion to
 * RunProgression, which may leave the scene.
 */
#include "scenes/LevelPlace.h"

#include <algorithm>
#include <cmath>

#include "engine/FirstFrameWait.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "engine/Truncation.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/Map.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "scenes/PlaceScripts.h"
#include "scenes/ScenePictures.h"

namespace {

// Radians: about three quarters of a turn.
constexpr float kArrowRotation = 4.712f;
constexpr float kFullTurn = 6.283185f;
// Exactly half of kFullTurn, so counting whole turns and subtracting them in TestPlacement use the
// same length of turn.
constexpr float kPi = 3.1415925f;
// Radians, about 28.6 degrees to either side of the target angle.
constexpr float kAngleTolerance = 0.5f;
constexpr float kTimerStep = 16.6f;
constexpr const char* kWrongClickSound = "./data/sfx/Common/WrongClick.ogg";
constexpr const char* kSuccessSounds[] = {"./data/sfx/Common/ItemSuccess1.ogg", "./data/sfx/Common/ItemSuccess2.ogg",
                                          "./data/sfx/Common/ItemSuccess3.ogg"};
constexpr const char* kButtonSound = "./data/sfx/Common/ButtonClick.ogg";
constexpr const char* kWelldoneSound = "./data/sfx/Common/Welldone.ogg";

LevelManager* Levels() { return Game::Instance()->GetLevelManager(); }

// Falls back on the game's own pointer when the event brings none. The result can still be null,
// so callers test it.
Mouse* PointerOf(Mouse* mouse) { return mouse ? mouse : Game::Instance()->GetMouse(); }

Profile* CurrentProfile() {
    ProfileManager* players = Game::Instance()->GetProfileManager();
    return players ? players->GetCurrentProfile() : nullptr;
}

// Writes the new id into the record. A record holds one id, so a quad on another layer must be
// removed before this call; without a layer the old id stays.
void AddQuadFor(Layer* layer, LevelObject& o) {
    if (layer) o.quadId = layer->AddQuad(o.x, o.y, o.x + o.w, o.y + o.h, o.leftU, o.topV, o.rightU, o.bottomV, o.angle);
}

// The layer must be the one that gave the record its quadId, since ids are looked up per layer.
void SetQuadFor(Layer* layer, const LevelObject& o) {
    if (layer) layer->SetQuad(o.quadId, o.x, o.y, o.x + o.w, o.y + o.h, o.leftU, o.topV, o.rightU, o.bottomV, o.angle);
}

void RemoveQuadOf(Layer* layer, const LevelObject& o) {
    if (layer) layer->RemoveQuad(o.quadId);
}

}  // namespace

// The scene's own layers, shown by Enter, hidden by Leave and removed by the destructor. A layer
// added in LoadLevelFile belongs in this list too; the test video's layer comes and goes, so it is
// handled apart.
const char* const LevelPlace::kLayerNames[] = {"LevelBackgroundLayer", "LevelBackAnimLayer1",  "LevelObjectLayer",
                                               "LevelHidingLayer",     "LevelObjectSlotLayer", "LevelObjectPickedLayer",
                                               "HintLayer"};
const int LevelPlace::kLayerCount = static_cast<int>(std::size(LevelPlace::kLayerNames));

// The ambient loop comes after LoadLevelFile because the script that names it is chosen there.
LevelPlace::LevelPlace(const std::string&, const std::string& path, const std::vector<uint8_t>* levelBytes) {
    Game* game = Game::Instance();
    layers_ = game->GetLayerManager();
    sounds_ = game->GetSoundManager();
    // Keeps script_ valid when the level file cannot be read, because later code uses it without a
    // null test.
    script_ = &PlaceScripts::Default();
    kind = static_cast<int32_t>(LevelKind::Place);
    entry.clear();
    flags = {};
    exitArrow_ = std::make_unique<SpriteAnim>(448.0f, 618.0f, true, 5, 128, 0, SharedLayer("ArrowLeftLayer"));
    exitArrow_->SetRotation(kArrowRotation);
    LoadLevelFile(path, levelBytes);
    // -1 marks a place in the order that has not been filled yet.
    placementOrder_.fill(-1);
    if (sounds_) {
        for (int& id : wrongSounds_) id = sounds_->Load(kWrongClickSound, kEffectsChannel);
        for (size_t i = 0; i < successSounds_.size(); ++i) {
            successSounds_[i] = sounds_->Load(kSuccessSounds[i], kEffectsChannel);
        }
        buttonSound_ = sounds_->Load(kButtonSound, kEffectsChannel);
        successSoundNext_ = 0;
        wrongSoundNext_ = 0;
        ambientSound_ = -1;
        // The loop plays on the hardware device alone; elsewhere ambientSound_ stays -1 and the
        // destructor skips it.
        if (script_->ambientLoop && layers_ && layers_->IsHardware()) {
            ambientSound_ = sounds_->Load(script_->ambientLoop, kAmbientChannel);
            sounds_->PlayLooping(ambientSound_);
        }
    }
    ShowIntro();
}

// Gives back what the scene put into the shared managers. The layers are found by scene name, so
// they are removed from the scene's own group and no other.
LevelPlace::~LevelPlace() {
    if (testVideo_) testVideo_->Stop();
    if (layers_ && testVideo_) layers_->RemoveLayer(name, PlaceScripts::kTestLayer);
    testVideo_ = nullptr;
    RemoveWindowElements();
    if (sounds_ && ambientSound_ > 0) {
        sounds_->Stop(ambientSound_);
        sounds_->Remove(ambientSound_);
    }
    if (Layer* placed = SceneLayer("LevelObjectLayer")) {
        for (int k = 0; k < placedCount_; ++k) {
            const int position = placementOrder_[static_cast<size_t>(k)];
            // Placed pieces have a quad on this layer only when drawPlaced is set, the same
            // condition under which Place adds it.
            if (position >= 0 && position < slotCount_ && script_->drawPlaced) {
                placed->RemoveQuad(objects_[static_cast<size_t>(position)].quadId);
            }
        }
    }
    // The effects draw on the level manager's shared layers, which outlive this scene, so removing
    // the scene's layers does not dispose of them.
    animations_.clear();
    for (int i = 0; layers_ && i < kLayerCount; ++i) layers_->RemoveLayer(name, kLayerNames[i]);
    if (sounds_) {
        for (int id : wrongSounds_) sounds_->Remove(id);
        for (int id : successSounds_) sounds_->Remove(id);
        // These three may never have been loaded, so ids that are not positive are skipped.
        for (int id : {buttonSound_, testSound_, completionSound_}) {
            if (id > 0) sounds_->Remove(id);
        }
    }
    exitArrow_.reset();
}

// The level bytes go in as a bare pointer that the constructor uses for the load and does not
// keep.
std::unique_ptr<Level> LevelPlace::Create(const SceneRequest& request) {
    return std::make_unique<LevelPlace>(request.chapter, request.path, request.levelFile.get());
}

// Looks in the group named after the scene, so it finds nothing useful before LoadLevelFile has
// set the name. Null without a layer manager.
Layer* LevelPlace::SceneLayer(const char* layerName) const {
    return layers_ ? layers_->FindLayer(name, layerName) : nullptr;
}

// Looks in the level manager's group, whose layers are used by other code as well; this scene
// draws on them but does not remove them.
Layer* LevelPlace::SharedLayer(const char* layerName) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    return layers ? layers->FindLayer(LevelManager::kGroup, layerName) : nullptr;
}

Layer* LevelPlace::AddSceneLayer(const char* layerName, const std::string& imagePath, int depth) {
    return layers_ ? layers_->ReplaceImageLayer(name, layerName, imagePath, depth) : nullptr;
}

// The name comes first, since both the script and the layer group depend on it. The bar is built
// last, when its layer exists and objects_ has its final size.
void LevelPlace::LoadLevelFile(const std::string& path, const std::vector<uint8_t>* levelBytes) {
    LevelFile file;
    // A file that does not open or ends early leaves the scene without
    // objects and bar; the skip offer can still complete it.
    if (LevelFileReader::Read(path, levelBytes, LevelFileLayout::Place, file) != LevelFileStatus::Ok) return;
    SetName(file.sceneName);
    introTextKey_ = file.introTextKey;
    completionTextKey_ = file.completionTextKey;
    script_ = &PlaceScripts::Find(name);
    barX0_ = script_->barX0;
    barY0_ = script_->barY0;
    barStep_ = script_->barStep;
    zoomSize_ = script_->zoomSize;

    const std::string folder = LevelFile::LevelFolder(path, name);
    // The picked layer shows the slot picture or the objects picture again.
    const auto pictures = ScenePictures::Predecode(
        layers_, ScenePictures::InFolder(folder, {file.backgroundImage, file.objectsImage, file.hidingImage,
                                                  file.fourthImage, script_->pickedFromSlotImage ? file.fourthImage
                                                                                                 : file.objectsImage,
                                                  file.backAnimationImage, "Hint.png"}));
    std::string image;
    if (LevelFile::JoinFolder(folder, file.backgroundImage, image)) {
        if (Layer* layer = AddSceneLayer("LevelBackgroundLayer", image, 100)) {
            backgroundQuad_ = layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        }
    }
    // A scene that carries its pieces from the slot picture does not load
    // them from the objects picture first.
    std::string slotImage;
    // True only when the slot picture has a usable path. Otherwise the picked layer falls back on
    // the objects picture, so that pieces in hand still have a layer.
    const bool pickedFromSlots =
        script_->pickedFromSlotImage && LevelFile::JoinFolder(folder, file.fourthImage, slotImage);
    if (LevelFile::JoinFolder(folder, file.objectsImage, image)) {
        AddSceneLayer("LevelObjectLayer", image, 200);
        if (!pickedFromSlots) AddSceneLayer("LevelObjectPickedLayer", image, PlaceScripts::kPickedDepth);
    }
    if (LevelFile::JoinFolder(folder, file.hidingImage, image)) {
        if (Layer* layer = AddSceneLayer("LevelHidingLayer", image, 300)) {
            hidingQuad_ = layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        }
    }
    if (LevelFile::JoinFolder(folder, file.fourthImage, image)) {
        AddSceneLayer("LevelObjectSlotLayer", image, 600);
        if (pickedFromSlots) AddSceneLayer("LevelObjectPickedLayer", image, PlaceScripts::kPickedFromSlotDepth);
    }
    backAnimOn_ = false;
    if (LevelFile::JoinFolder(folder, file.backAnimationImage, image)) {
        SetUpBackAnimation(image, file.backAnimationSpeed, file.backAnimationY);
    }
    AddSceneLayer("HintLayer", folder + "Hint.png", 2100);
    objects_ = std::move(file.objects);
    // Records beyond the limit are dropped before the slots take pointers into the vector.
    if (objects_.size() > static_cast<size_t>(kMaxObjects)) objects_.resize(kMaxObjects);
    BuildBar();
}

// The picture holds two 300 pixel high strips, one above the other. They are laid end to end as a
// 2048 pixel wide band that UpdateBackAnimation moves.
void LevelPlace::SetUpBackAnimation(const std::string& imagePath, float speed, int y) {
    backAnimImage_ = imagePath;
    backAnimSpeed_ = speed;
    backAnimY_ = y;
    Layer* layer = AddSceneLayer("LevelBackAnimLayer1", imagePath, 101);
    if (!layer) return;
    // Starts at the end the band moves away from: a positive speed begins at -1024, any other at
    // 1024.
    backAnimPosition_ = speed > 0.0f ? -1024.0f : 1024.0f;
    const float top = static_cast<float>(y);
    backAnimQuadA_ = layer->AddQuad(0, top, 1024, top + 300, 0, 0, 1, 0.5f, 0);
    backAnimQuadB_ = layer->AddQuad(1024, top, 2048, top + 300, 0, 0.5f, 1, 1, 0);
    backAnimOn_ = true;
}

// Gives each of the first objects, up to kBarPositions, a slot with a square copy in the bar.
// Objects beyond that have no slot and take no part in placedCount_ or slotCount_.
void LevelPlace::BuildBar() {
    slotCount_ = std::min(static_cast<int>(objects_.size()), kBarPositions);
    Layer* bar = SceneLayer("LevelObjectSlotLayer");
    for (int i = 0; i < slotCount_; ++i) {
        auto slot = std::make_unique<PlaceSlot>();
        slot->barPosition = i;
        // Points into objects_, so the vector must not grow or shrink while slots exist.
        slot->target = &objects_[static_cast<size_t>(i)];
        slot->barCopy = std::make_unique<LevelObject>(*slot->target);
        LevelObject& c = *slot->barCopy;
        // With barX0_ 100 and barStep_ 60, the piece at position 2 starts at x 220.
        c.x = barX0_ + static_cast<float>(i) * barStep_;
        c.y = barY0_;
        c.w = barStep_;
        c.h = barStep_;
        AddQuadFor(bar, c);
        slots_[static_cast<size_t>(i)] = std::move(slot);
    }
}

bool LevelPlace::BarPositionAt(int x, int y, int& position) const {
    position = Truncation::TowardZero((static_cast<float>(x) - barX0_) / barStep_);
    return position >= 0 && position <= kBarPositions - 1 && static_cast<float>(y) < barY0_ + zoomSize_ &&
           slots_[static_cast<size_t>(position)];
}

// With a piece in hand nothing changes here: the hover marks and the exit arrow keep their state
// until the hand is empty.
void LevelPlace::OnMouseMove(Mouse* mouse, int, int) {
    if (carried_) return;
    Mouse* pointer = PointerOf(mouse);
    if (!pointer) return;
    const int x = pointer->GetX();
    const int y = pointer->GetY();
    exitArrowShown_ = x >= 201 && x <= 824 && y > 670;
    exitArrow_->SetActive(exitArrowShown_);
    exitArrow_->SetAlpha(exitArrowShown_ ? 1.0f : 0.0f);
    Game::Instance()->SetCursor("NORMAL");
    // All marks are cleared before one is set, so at most one piece is enlarging at a time.
    for (auto& slot : slots_) {
        if (slot) slot->hover = false;
    }
    int position = 0;
    if (BarPositionAt(x, y, position)) slots_[static_cast<size_t>(position)]->hover = true;
}

// The order of the tests matters: completion first, then the test video, the exit, and last the
// piece. One press takes a piece and the next tests it, so the mouse button need not be held.
void LevelPlace::OnLeftButton(Mouse* mouse, int pressed) {
    if (!pressed) return;
    if (IsWindowUp()) {
        // A press beside the window's buttons ends a completion under it.
        if (IsCompleting()) {
            CloseCompletion();
            return;
        }
    } else if (IsCompleting()) {
        return;
    }
    if (testing_) return;
    Mouse* pointer = PointerOf(mouse);
    if (!pointer) return;
    const int x = pointer->GetX();
    const int y = pointer->GetY();
    // The exit comes before the placement test, also with an object in hand.
    if (x >= 201 && x <= 824 && y >= 669 && y <= 767 && !entry.empty()) {
        if (LevelManager* levels = Levels()) levels->GoToLevel(entry.c_str(), name.c_str(), LevelManager::kFadeMode);
        return;
    }
    if (carried_) {
        TestPlacement(x, y);
        return;
    }
    int position = 0;
    if (BarPositionAt(x, y, position)) Take(position);
}

// Moves the piece's quad from the bar layer to the picked layer. The slot must be filled, which
// BarPositionAt has checked; DrawCopy brings the copy to the pointer at the next update.
void LevelPlace::Take(int position) {
    PlaceSlot& slot = *slots_[static_cast<size_t>(position)];
    carried_ = &slot;
    // The trip back to the bar ends without clearing this mark, so a piece sent back before would
    // otherwise glide away as soon as it is taken again.
    slot.returning = false;
    LevelObject& c = *slot.barCopy;
    RemoveQuadOf(SceneLayer("LevelObjectSlotLayer"), c);
    // Upright scenes drop the stored angle, so the target is compared with 0 unless the piece is
    // turned by hand.
    if (script_->upright) c.angle = 0.0f;
    AddQuadFor(SceneLayer("LevelObjectPickedLayer"), c);
    if (sounds_) sounds_->Play(buttonSound_);
}

// Compares the top-left corners and angles of the copy and its target. The copy's place is the one
// DrawCopy last gave it; x and y only say where the effect appears.
void LevelPlace::TestPlacement(int x, int y) {
    const LevelObject& c = *carried_->barCopy;
    const LevelObject& t = *carried_->target;
    const float dx = std::fabs(c.x - t.x);
    const float dy = std::fabs(c.y - t.y);
    const float tolerance = script_->tolerance;
    // Takes off whole turns gathered by quarter turns: an angle of 7.0 holds one turn and leaves
    // about 0.717.
    const int turns = Truncation::TowardZero(c.angle / kFullTurn);
    const float a = c.angle - static_cast<float>(turns) * 2.0f * kPi;
    // Some scripts also accept a piece held above its target, by less than kNearAbove, beyond the
    // usual tolerance.
    const bool vertical = dy < tolerance || (script_->nearAbove && t.y - c.y > 0.0f &&
                                             t.y - c.y < PlaceScripts::kNearAbove);
    // The target angle is compared as stored: one beyond a full turn never fits.
    if (dx < tolerance && vertical && std::fabs(t.angle - a) < kAngleTolerance) {
        Place(x, y);
    } else {
        Miss(x, y);
    }
}

// An effect is dropped silently when its shared layer is absent or the list is full.
void LevelPlace::AddAnimation(const char* sharedLayer, float x, float y, bool loop, int ticks) {
    Layer* layer = SharedLayer(sharedLayer);
    if (!layer || animations_.size() >= static_cast<size_t>(kMaxAnimations)) return;
    animations_.push_back(std::make_unique<SpriteAnim>(x, y, loop, ticks, 128, 0, layer));
}

// Empties the slot, notes the order and decides whether the scene is done. The piece is drawn from
// the target record, so it sits exactly in place however loosely it was dropped.
void LevelPlace::Place(int x, int y) {
    PlaceSlot& slot = *carried_;
    AddAnimation("ObjectFoundAnimationLayer", static_cast<float>(x - 50), static_cast<float>(y - 50), false, 1);
    if (script_->drawPlaced) AddQuadFor(SceneLayer("LevelObjectLayer"), *slot.target);
    RemoveQuadOf(SceneLayer("LevelObjectPickedLayer"), *slot.barCopy);
    // Copied out because the reset below destroys the slot and its bar copy, after which the
    // reference is dead. carried_ is cleared first for the same reason.
    const int position = slot.barPosition;
    carried_ = nullptr;
    slots_[static_cast<size_t>(position)].reset();
    // Stores bar positions in the order of placement: the first piece placed goes to index 0.
    // StartPotionTest compares this list.
    placementOrder_[static_cast<size_t>(placedCount_)] = position;
    ++placedCount_;
    if (sounds_) sounds_->Play(successSounds_[static_cast<size_t>(successSoundNext_)]);
    successSoundNext_ = (successSoundNext_ + 1) % 3;
    missCount_ = 0;
    // With eight slots this is reached after the seventh piece: if the one still in the bar is the
    // named object, the scene completes without it.
    if (script_->lastLeft && placedCount_ == slotCount_ - 1) {
        for (const auto& left : slots_) {
            if (left && left->target->idName == script_->lastLeft) Complete();
        }
    }
    if (placedCount_ == slotCount_) {
        if (script_->potionTest) {
            StartPotionTest();
        } else {
            Complete();
        }
    }
}

// The piece stays in hand until the script's number of misses is reached; a fitting piece sets the
// count back to zero.
void LevelPlace::Miss(int x, int y) {
    AddAnimation("WrongClickAnimationLayer", static_cast<float>(x - 50), static_cast<float>(y - 50), false, 1);
    if (sounds_) sounds_->Play(wrongSounds_[static_cast<size_t>(wrongSoundNext_)]);
    wrongSoundNext_ = (wrongSoundNext_ + 1) % 3;
    ++missCount_;
    if (missCount_ >= script_->missesInHand) StartReturning();
}

// Only marks the piece. carried_ stays set until DrawCopy has brought it home, so no other piece
// can be taken on the way.
void LevelPlace::StartReturning() {
    if (carried_) carried_->returning = true;
    missCount_ = 0;
}

void LevelPlace::OnRightButton(Mouse*, int pressed) {
    if (!carried_) return;
    switch (script_->rightButton) {
    case PlaceScript::RightButton::None: break;
    case PlaceScript::RightButton::SendBack: StartReturning(); break;
    case PlaceScript::RightButton::QuarterTurn:
        // Acts on the press alone; the release also arrives here and would turn the piece a second
        // time. Angles may pass a full turn, which TestPlacement takes off.
        if (pressed) {
            LevelObject& c = *carried_->barCopy;
            c.angle += PlaceScripts::kQuarterTurn;
            if (Layer* layer = SceneLayer("LevelObjectPickedLayer")) {
                layer->MoveQuad(c.quadId, c.x, c.y, c.x + c.w, c.y + c.h, c.angle);
            }
        }
        break;
    }
}

// Called once all pieces are placed. The outcome is settled here by the order of placement and the
// video merely shows it; placementOrder_ must be at least as long as successOrder.
void LevelPlace::StartPotionTest() {
    const PlaceScript::PotionTest& test = *script_->potionTest;
    testSuccess_ = std::equal(test.successOrder.begin(), test.successOrder.end(), placementOrder_.begin());
    const char* video = testSuccess_ ? test.successVideo : test.failureVideo;
    testVideoPath_ = video;
    if (sounds_) testSound_ = sounds_->Load(PlaceScripts::TrackOf(video).c_str(), kEffectsChannel);
    // Makes OnLeftButton ignore presses and UpdateTestVideo follow the video until EndTestVideo
    // clears it.
    testing_ = true;
    if (layers_ && layers_->AddVideoLayer(name, PlaceScripts::kTestLayer, video, 0, 1.0f, 0.0f, 0.0f) == 0) {
        layers_->SetLayerDepth(name, PlaceScripts::kTestLayer, 1700);
        testVideo_ = dynamic_cast<VideoLayer*>(layers_->FindLayer(name, PlaceScripts::kTestLayer));
    }
    if (sounds_ && testSound_ > 0) sounds_->Play(testSound_);
    // A video that shows no frame (or has no layer) counts as ended at once,
    // so the test's outcome still follows at the next update.
    testNoPicture_ = !FirstFrameWait::Wait(testVideo_);
}

// False means the test has failed and FailedTest has asked for another scene, so Update does no
// more work in that call. It is true while the video runs, after a success and when there is no
// test.
bool LevelPlace::UpdateTestVideo(float dt) {
    if (!testing_) return true;
    if (testVideo_ && !testNoPicture_) {
        testVideo_->Update(dt);
        if (!testVideo_->IsFinished()) return true;
    }
    // The test is closed before its outcome is acted on, so testing_ is off when Complete or the
    // scene change runs.
    EndTestVideo();
    if (testSuccess_) {
        Complete();
        return true;
    }
    FailedTest();
    return false;
}

void LevelPlace::EndTestVideo() {
    if (testVideo_) {
        testVideo_->Stop();
        if (layers_) layers_->RemoveLayer(name, PlaceScripts::kTestLayer);
    }
    // The pointer was found through the layer manager and is not owned here, so it must not be
    // kept once the layer is removed.
    testVideo_ = nullptr;
    testing_ = false;
    testNoPicture_ = false;
}

// The stage is stored before the scene change is asked for, so the scene entered finds it in the
// profile.
void LevelPlace::FailedTest() {
    const PlaceScript::PotionTest& test = *script_->potionTest;
    if (Profile* profile = CurrentProfile()) profile->SetLevelStage(test.stageScene, test.failureStage);
    if (LevelManager* levels = Levels()) levels->GoToLevel(test.stageScene, entry.c_str(), LevelManager::kAtOnceMode);
}

int LevelPlace::Update(float dt) {
    if (!UpdateTestVideo(dt)) return 1;
    if (backAnimOn_) UpdateBackAnimation(dt);
    for (auto& animation : animations_) animation->Update(dt);
    UpdateBar(dt);
    if (exitArrowShown_) exitArrow_->Update(dt);
    if (script_->delayedCompletion && IsCompleting()) {
        // Whole milliseconds per update, as the timer always counted them.
        completionTimer_ += static_cast<float>(Truncation::TowardZero(dt * kTimerStep));
        if (completionTimer_ > PlaceScripts::kDelayedCompletionMs) CloseCompletion();
    }
    return 1;
}

// p is the left edge of the first strip and runs between -1024 and 1024. The second strip sits on
// the side that is open: at p -300 they cover -300 to 724 and 724 to 1748, at p 300 the second
// covers -724 to 300.
void LevelPlace::UpdateBackAnimation(float dt) {
    Layer* layer = SceneLayer("LevelBackAnimLayer1");
    backAnimPosition_ += backAnimSpeed_ * dt;
    // Copied before the wrap below, so this update still draws the old position and the jump shows
    // at the next one.
    const float p = backAnimPosition_;
    const float top = static_cast<float>(backAnimY_);
    bool right = false;
    if (backAnimSpeed_ > 0.0f) {
        right = p < 0.0f;
        if (p > 1024.0f) backAnimPosition_ = -1024.0f;
    } else {
        right = !(p > 0.0f);
        if (p < -1024.0f) backAnimPosition_ = 1024.0f;
    }
    if (!layer) return;
    layer->SetQuad(backAnimQuadA_, p, top, p + 1024, top + 300, 0, 0, 1, 0.5f, 0);
    if (right) {
        layer->SetQuad(backAnimQuadB_, p + 1024, top, p + 2048, top + 300, 0, 0.5f, 1, 1, 0);
    } else {
        layer->SetQuad(backAnimQuadB_, p - 1024, top, p, top + 300, 0, 0.5f, 1, 1, 0);
    }
}

// Runs at each update, not on mouse events, because gliding and zooming go on while the mouse
// rests.
void LevelPlace::UpdateBar(float dt) {
    Mouse* mouse = Game::Instance()->GetMouse();
    const float px = mouse ? static_cast<float>(mouse->GetX()) : 0.0f;
    const float py = mouse ? static_cast<float>(mouse->GetY()) : 0.0f;
    for (auto& slot : slots_) {
        if (slot) DrawCopy(*slot, px, py, dt);
    }
}

// Handles a piece in hand, one on its way back and one in the bar, then applies the hover zoom and
// writes the result to the layer that holds its quad.
void LevelPlace::DrawCopy(PlaceSlot& slot, float px, float py, float dt) {
    LevelObject& c = *slot.barCopy;
    Layer* picked = SceneLayer("LevelObjectPickedLayer");
    Layer* bar = SceneLayer("LevelObjectSlotLayer");
    if (carried_ == &slot && !slot.returning) {
        // Centres the copy on the pointer.
        c.x = px - kCarriedSize / 2;
        c.y = py - kCarriedSize / 2;
        c.w = kCarriedSize;
        c.h = kCarriedSize;
        slot.hover = false;
    } else if (carried_ == &slot) {
        const float bx = barX0_ + static_cast<float>(slot.barPosition) * barStep_;
        const float ex = c.x - bx;
        const float ey = c.y - barY0_;
        // The glide below gets ever slower, so within two pixels the piece is put exactly in place
        // and its quad returns to the bar layer. Clearing carried_ frees the hand.
        if (std::fabs(ex) < 2.0f && std::fabs(ey) < 2.0f) {
            c.x = bx;
            c.y = barY0_;
            c.w = barStep_;
            c.h = barStep_;
            slot.hover = false;
            RemoveQuadOf(picked, c);
            AddQuadFor(bar, c);
            carried_ = nullptr;
        } else {
            // Each update covers a fifth of the remaining way, whatever dt is: 100 pixels become
            // 80, then 64.
            c.x -= 0.2f * ex;
            c.y -= 0.2f * ey;
            c.w = barStep_;
            c.h = barStep_;
            slot.hover = false;
        }
    }
    if (slot.hover && c.w < zoomSize_) {
        // Grows about its centre and stops exactly at zoomSize_. From 60 to 80 at dt 1 the width
        // goes 65, 70, 75, 80 while x moves 2.5 to the left each time.
        const float g = std::min(5.0f * dt, zoomSize_ - c.w);
        c.x -= g / 2;
        c.y -= g / 2;
        c.w += g;
        c.h += g;
    } else if (!slot.hover && c.w > barStep_) {
        // Shrinks at a third of that speed and stops exactly at barStep_.
        const float s = std::min(5.0f * dt / 3.0f, c.w - barStep_);
        c.x += s / 2;
        c.y += s / 2;
        c.w -= s;
        c.h -= s;
    }
    // The quad id belongs to the picked layer while the piece is in hand and to the bar layer
    // otherwise.
    if (carried_ == &slot) {
        SetQuadFor(picked, c);
    } else if (layers_ && layers_->IsHardware()) {
        // The software device keeps the bar quads as they were added.
        SetQuadFor(bar, c);
    }
}

// Writes one character per bar position: 0 for a piece still in the bar or in hand, 1 for a placed
// one or a position without an object. Three objects with the middle one placed give 010, then
// ones.
void LevelPlace::SaveState(std::string& out) {
    out.assign(kBarPositions, '1');
    for (int i = 0; i < std::min(static_cast<int>(objects_.size()), kBarPositions); ++i) {
        if (slots_[static_cast<size_t>(i)]) out[static_cast<size_t>(i)] = '0';
    }
}

// Shows the scene's layers again and switches the inventory bar off; Leave does the reverse. A
// script may replace the entry, and with it the scene the exit leads to.
void LevelPlace::Enter() {
    if (script_->forcedEntry) SetEntry(script_->forcedEntry);
    if (layers_) {
        if (testVideo_) layers_->SetLayerVisible(name, PlaceScripts::kTestLayer, true);
        for (int i = 0; i < kLayerCount; ++i) layers_->SetLayerVisible(name, kLayerNames[i], true);
    }
    Game::Instance()->SetCursor("NORMAL");
    LevelManager* levels = Levels();
    if (InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr) bar->SetBarEnabled(false);
}

void LevelPlace::Leave() {
    if (layers_) {
        if (testVideo_) layers_->SetLayerVisible(name, PlaceScripts::kTestLayer, false);
        for (int i = 0; i < kLayerCount; ++i) layers_->SetLayerVisible(name, kLayerNames[i], false);
    }
    LevelManager* levels = Levels();
    if (InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr) bar->SetBarEnabled(true);
    // The arrow draws on a shared layer, so hiding the scene's own layers does not cover it and it
    // is switched off separately.
    exitArrow_->SetActive(false);
    exitArrow_->Update(1.0f);
}

// Reduces the stored entry to its base name, the form in which it is passed on when the player
// leaves.
void LevelPlace::SetEntry(const char* value) {
    Level::SetEntry(value);
    entry = LevelFile::BaseName(entry);
}

void LevelPlace::Complete() {
    // Refused under a window, and nothing asks again later.
    if (IsWindowUp()) return;
    // Stays set until CloseCompletion clears it.
    flags[0] = true;
    if (script_->delayedCompletion) {
        StartDelayedCompletion();
    } else {
        // Without a delay the scene goes straight on to its progression, with no animation or
        // sound.
        CloseCompletion();
    }
}

// Only adds the animations and the sound. The end comes from the timer in Update or from a press.
void LevelPlace::StartDelayedCompletion() {
    if (!HUDCanvas()) return;
    Layer* well = SharedLayer("WelldoneAnimationLayer1");
    Layer* done = SharedLayer("WelldoneAnimationLayer2");
    if (well && done) {
        for (auto [x, layer] : {std::pair{380.0f, well}, std::pair{508.0f, done}}) {
            if (animations_.size() < static_cast<size_t>(kMaxAnimations)) {
                animations_.push_back(std::make_unique<SpriteAnim>(x, 220.0f, true, 2, 128, 0, layer));
            }
        }
    }
    if (sounds_) {
        // Gives back a sound left from an earlier completion before its id is overwritten.
        if (completionSound_ > 0) sounds_->Remove(completionSound_);
        completionSound_ = sounds_->Load(kWelldoneSound, kEffectsChannel);
        sounds_->Play(completionSound_);
    }
}

// Cleans up the completion and then moves on. It also runs when no delay was used, so the sound
// and the animations may be absent.
void LevelPlace::CloseCompletion() {
    flags[0] = false;
    RemoveWindowElements();
    if (sounds_ && completionSound_ > 0) {
        sounds_->Stop(completionSound_);
        sounds_->Remove(completionSound_);
    }
    completionSound_ = 0;
    // The animations go before the quads of their layers are cleared, so none is left to draw on
    // them. Hit and miss effects end here too.
    animations_.clear();
    Layer* well = SharedLayer("WelldoneAnimationLayer1");
    Layer* done = SharedLayer("WelldoneAnimationLayer2");
    if (well && done) {
        well->ClearQuads();
        done->ClearQuads();
    }
    // Comes last because it may ask for another scene.
    RunProgression();
}

// Without a progression the player stays in the completed scene. The profile is updated before the
// scene change, and the change happens even when there is no profile.
void LevelPlace::RunProgression() {
    const PlaceScript::Progression* step = script_->progression;
    if (!step) return;
    if (Profile* profile = CurrentProfile()) {
        for (const char* scene : step->raised) {
            // The list may hold null entries, which are skipped.
            if (scene) profile->RaiseLevelStage(scene, 1);
        }
        if (step->unlocked) profile->UnlockLevel(step->unlocked);
        if (step->flagsScene) profile->SetLevelFlags(step->flagsScene, step->flags);
    }
    if (LevelManager* levels = Levels()) levels->GoToLevel(step->target, step->targetEntry, LevelManager::kAtOnceMode);
}

// The case file is entered with this scene's name as its entry. This scene's own entry is handed
// over separately as the return entry, so that it is not lost on the way.
void LevelPlace::OpenCaseFile() {
    LevelManager* levels = Levels();
    if (Refused() || !levels || !levels->GetCaseFile() || name == LevelManager::kCaseFileName) return;
    levels->GetCaseFile()->SetReturnEntry(entry.c_str());
    levels->GoToLevel(LevelManager::kCaseFileName, name.c_str(), LevelManager::kFadeMode);
}

// Works like OpenCaseFile, and is likewise refused when the target does not exist or is the
// current scene.
void LevelPlace::OpenMap() {
    LevelManager* levels = Levels();
    if (Refused() || !levels || !levels->GetMap() || name == LevelManager::kMapName) return;
    levels->GetMap()->SetReturnEntry(entry.c_str());
    levels->GoToLevel(LevelManager::kMapName, name.c_str(), LevelManager::kFadeMode);
}
