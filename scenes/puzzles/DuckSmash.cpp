/*
 * Runs a stall game in which a lever press starts a timed hammer swing at fruit moving along a
 * belt. OnLeftButton only starts the swing; UpdateSwing steps it through two hammer animations,
 * and HitTest judges the belt between them. A banana raises the count and the belt speed; another
 * fruit sets failed_, which makes UpdateBelt brake until Update can call Restart. Spawn feeds the
 * belt from the fixed set in targets_, whose quads are made once and reused.
 */
#include "scenes/puzzles/DuckSmash.h"

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "engine/Truncation.h"
#include "game/LevelManager.h"
#include "platform/Random.h"
#include "scenes/puzzles/PuzzleCompletions.h"
#include "scenes/ScenePictures.h"

namespace {

// Milliseconds per unit of dt: at dt 1 the handle's 400 ms are passed on the 25th update and the
// swing's 500 ms on the 31st.
constexpr float kStepMs = 16.66f;
constexpr int kMusicChannel = 1;
constexpr float kHammerX = 376.0f, kHammerY = 272.0f;
constexpr float kTumbleY = 424.0f;
constexpr float kBananaY = 120.0f;
constexpr int kBananaEndX = 748;
constexpr int kBananaGoneY = 530;

}  // namespace

DuckSmash::DuckSmash() {
    SetName("DuckSmash");
    finished = false;
    const auto pictures =
        ScenePictures::Predecode(Layers(), ScenePictures::Column(DuckSmashTables::Layers(), &DuckSmashLayer::image));
    for (const DuckSmashLayer& layer : DuckSmashTables::Layers()) AddLayer(layer.name, layer.image, layer.depth);
    for (const char* full : {DuckSmashTables::kBackground, DuckSmashTables::kForeground}) {
        if (Layer* layer = FindLayer(full)) layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    }
    // Both pictures fill the same rectangle, one from the upper half of the sheet, one from the
    // lower; SetHandle swaps their alpha.
    if (Layer* handle = FindLayer(DuckSmashTables::kHandle)) {
        handleUp_ = handle->AddQuad(537, 330, 603, 552, 0, 0, 1, 0.5f, 0);
        handleDown_ = handle->AddQuad(537, 330, 603, 552, 0, 0.5f, 1, 1, 0);
        handle->SetQuadAlpha(handleDown_, 0.0f);
    }
    // The targets are whole without their layer; only their quads need it.
    Layer* duckies = FindLayer(DuckSmashTables::kDuckies);
    for (size_t i = 0; i < targets_.size(); ++i) {
        const DuckSmashFruit& fruit = DuckSmashTables::Fruits()[i];
        targets_[i].fruit = fruit.fruit;
        if (duckies) {
            targets_[i].quad = duckies->AddQuad(0, DuckTarget::kTop, DuckTarget::kSize, DuckTarget::kTop + DuckTarget::kSize,
                                                fruit.uLeft, 0, fruit.uRight, 1, 0);
        }
    }
    // The resting hammer is 256 square with its corner at kHammerX, kHammerY, where StartPhase
    // puts the swing; the two must move together.
    if (Layer* hammer = FindLayer(DuckSmashTables::kHammer)) hammerQuad_ = hammer->AddQuad(376, 272, 632, 528, 0, 0, 1, 1, 0);
    if (Layer* banana = FindLayer(DuckSmashTables::kBananaAnim)) {
        banana_ = std::make_unique<SpriteAnim>(0.0f, kBananaY, true, 5, 128, 0, banana);
    }
    if (SoundManager* sounds = Sounds()) {
        lever_ = sounds->Load(DuckSmashTables::kLeverSound, kEffectsChannel);
        swoosh_ = sounds->Load(DuckSmashTables::kSwooshSound, kEffectsChannel);
        fall_ = sounds->Load(DuckSmashTables::kFallSound, kEffectsChannel);
        miss_ = sounds->Load(DuckSmashTables::kMissSound, kEffectsChannel);
        failedSound_ = sounds->Load(DuckSmashTables::kFailedSound, kEffectsChannel);
        music_ = sounds->Load(DuckSmashTables::kMusic, kMusicChannel);
    }
}

DuckSmash::~DuckSmash() {
    // The animations go first, as they were built on layers that are removed below.
    banana_.reset();
    hammer_.reset();
    tumble_.reset();
    if (SoundManager* sounds = Sounds()) {
        for (int id : {lever_, swoosh_, fall_, miss_, failedSound_, music_}) sounds->Remove(id);
    }
    if (LayerManager* layers = Layers()) {
        for (const DuckSmashLayer& layer : DuckSmashTables::Layers()) layers->RemoveLayer(name, layer.name);
    }
}

void DuckSmash::ShowLayers(bool visible) {
    LayerManager* layers = Layers();
    for (const DuckSmashLayer& layer : DuckSmashTables::Layers()) {
        if (layers) layers->SetLayerVisible(name, layer.name, visible);
    }
}

void DuckSmash::Enter() {
    Puzzle::Enter();
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str())) SetEntry(row->entry);
    if (LevelManager* levels = Levels()) levels->MuteMusic();
    ShowLayers(true);
    if (SoundManager* sounds = Sounds()) sounds->PlayLooping(music_);
}

void DuckSmash::Leave() {
    Puzzle::Leave();
    if (LevelManager* levels = Levels()) levels->RestoreMusicVolume();
    // The stall's music goes on until the puzzle is deleted.
    ShowLayers(false);
}

bool DuckSmash::OnLever(int x, int y) { return 506 < x && x < 606 && 292 < y && y < 472; }

void DuckSmash::SetHandle(bool down) {
    if (Layer* handle = FindLayer(DuckSmashTables::kHandle)) {
        handle->SetQuadAlpha(handleUp_, down ? 0.0f : 1.0f);
        handle->SetQuadAlpha(handleDown_, down ? 1.0f : 0.0f);
    }
}

void DuckSmash::OnLeftButton(Mouse* mouse, int pressed) {
    Puzzle::OnLeftButton(mouse, pressed);
    if (modal_ || !pressed) return;
    Mouse* pointer = PointerOf(mouse);
    // A pull during a swing is dropped, not queued; swinging_ holds until the second animation
    // ends.
    if (!pointer || !OnLever(pointer->GetX(), pointer->GetY()) || swinging_) return;
    swingTimer_ = 0.0f;
    swinging_ = true;
    SetHandle(true);
    if (SoundManager* sounds = Sounds()) sounds->Play(lever_);
    handleBack_ = false;
}

// hammer_ and hammerPhase_ change together, so the phase means something only while hammer_ is
// set. If hammer_ stays null, UpdateSwing asks for phase 1 again on its next run.
void DuckSmash::StartPhase(int phase) {
    Layer* layer = FindLayer(phase == 1 ? DuckSmashTables::kHammerAnim1 : DuckSmashTables::kHammerAnim2);
    // Without its sheet a phase is not made: the swing waits for it.
    if (!layer) return;
    hammer_ = std::make_unique<SpriteAnim>(kHammerX, kHammerY, false, 3, 256, 0, layer);
    hammerPhase_ = phase;
}

void DuckSmash::UpdateSwing(float dt) {
    swingTimer_ += dt * kStepMs;
    if (!handleBack_ && swingTimer_ > kHandleBackMs) {
        SetHandle(false);
        handleBack_ = true;
    }
    if (swingTimer_ <= kSwingMs) return;
    SoundManager* sounds = Sounds();
    // Asked every frame of the fall; a playing sound goes on.
    if (sounds) sounds->Play(swoosh_);
    LayerManager* layers = Layers();
    // An empty hammer_ means the fall has not begun; this frame only creates the animation and
    // hides the resting picture.
    if (!hammer_) {
        StartPhase(1);
        if (layers) layers->SetLayerVisible(name, DuckSmashTables::kHammer, false);
        return;
    }
    hammer_->Update(dt);
    if (!hammer_->IsFinished()) return;
    // The end of the first animation is the blow, so the belt is judged here. The reset comes
    // before StartPhase because that may leave hammer_ as it finds it.
    if (hammerPhase_ == 1) {
        hammer_.reset();
        StartPhase(2);
        HitTest();
    } else {
        if (layers) layers->SetLayerVisible(name, DuckSmashTables::kHammer, true);
        swinging_ = false;
        hammer_.reset();
    }
}

void DuckSmash::HitTest() {
    SoundManager* sounds = Sounds();
    Layer* tumbleLayer = FindLayer(DuckSmashTables::kTumble);
    Layer* duckies = FindLayer(DuckSmashTables::kDuckies);
    // Keeps the miss sound for a swing with nothing under it; a target in the window that cannot
    // tumble is not a miss.
    bool inWindow = false;
    for (DuckTarget& target : targets_) {
        if (!target.active || !target.InHitWindow()) continue;
        inWindow = true;
        // The hit is the tumble: without its sheet the target is passed over.
        if (!tumbleLayer) continue;
        // One tumble at a time: a second hit replaces the first.
        tumble_.reset();
        tumble_ = std::make_unique<SpriteAnim>(target.x, kTumbleY, false, 5, 128, 0, tumbleLayer);
        if (sounds) sounds->Play(fall_);
        target.x = 0.0f;
        target.active = false;
        if (target.IsBanana()) {
            bananaCount_ += 1;
            if (bananaCount_ == kWinningBananas) Solved();
            // Three bananas give 2.5 + 0.35 * 3 = 3.55; eight give 5.3.
            speed_ = kStartSpeed + kSpeedPerBanana * static_cast<float>(bananaCount_);
        } else {
            // A wrong fruit first drops the belt to its starting speed; UpdateBelt then brakes
            // from there, and Restart brings the music back.
            speed_ = kStartSpeed;
            failed_ = true;
            bananaCount_ = 0;
            if (sounds) {
                sounds->Play(failedSound_);
                sounds->Stop(music_);
            }
        }
        // UpdateBelt skips inactive targets, so the quad has to follow x here.
        target.MoveQuad(duckies);
        return;
    }
    if (!inWindow && sounds) sounds->Play(miss_);
}

void DuckSmash::Restart() {
    speed_ = kStartSpeed;
    failed_ = false;
    // Stop kept the position: the music resumes where it was.
    if (SoundManager* sounds = Sounds()) sounds->PlayLooping(music_);
    bananaX_ = 0;
    if (banana_) banana_->SetPosition(0.0f, kBananaY, 0.0f);
    Layer* duckies = FindLayer(DuckSmashTables::kDuckies);
    for (DuckTarget& target : targets_) target.Park(duckies);
}

void DuckSmash::UpdateBanana(float dt) {
    if (!banana_) return;
    banana_->Update(dt);
    // Each banana is worth 100 pixels, so three bring it to 300. At dt 1 the 1.25 truncates to 1
    // pixel, so one stretch takes 100 updates.
    if (bananaCount_ < kWinningBananas && bananaX_ < 100 * bananaCount_) {
        // Truncated every update: the walk relies on dt staying near 1.
        bananaX_ = Truncation::TowardZero(static_cast<float>(bananaX_) + 1.25f * dt);
        banana_->SetPosition(static_cast<float>(bananaX_), kBananaY, 0.0f);
    } else if (bananaCount_ == kWinningBananas) {
        // After the win it walks on to x 748, then drops: at dt 1 it falls 6 pixels an update from
        // y 120 and passes 530 on the 69th, when it is hidden.
        int x = 0, y = 0;
        banana_->GetPosition(&x, &y);
        if (x < kBananaEndX) {
            x = Truncation::TowardZero(static_cast<float>(x) + 1.25f * dt);
        } else {
            y = Truncation::TowardZero(static_cast<float>(y) + 6.0f * dt);
        }
        if (y > kBananaGoneY) banana_->SetAlpha(0.0f);
        banana_->SetPosition(static_cast<float>(x), static_cast<float>(y), 0.0f);
    }
}

void DuckSmash::UpdateBelt(float dt) {
    Layer* duckies = FindLayer(DuckSmashTables::kDuckies);
    for (DuckTarget& target : targets_) {
        if (!target.active) continue;
        // Once per active target: a fuller belt stops sooner.
        if (failed_) speed_ -= kSlowDown * dt;
        // The clamp gives the exact 0.0 that Update compares with. With four targets on the belt
        // at dt 1, 2.5 falls by 0.05 an update and lasts about 50.
        if (speed_ < 0.0f) speed_ = 0.0f;
        target.x += speed_ * dt;
        if (target.x > 1024.0f) {
            target.x = 0.0f;
            target.active = false;
        }
        target.MoveQuad(duckies);
    }
}

void DuckSmash::Spawn(float dt) {
    spawnTimer_ += dt * kStepMs;
    if (spawnTimer_ <= spawnInterval_) return;
    bool room = false;
    for (const DuckTarget& target : targets_) room = room || !target.active;
    // A full belt spawns nothing; the timer keeps running.
    if (!room) return;
    // The room test above guarantees a free target, so redrawing until one turns up can end. The
    // result is an index, so Next() must not be negative.
    int r = Random::Next() % DuckSmashTables::kTargets;
    while (targets_[static_cast<size_t>(r)].active) r = Random::Next() % DuckSmashTables::kTargets;
    targets_[static_cast<size_t>(r)].active = true;
    spawnTimer_ = 0.0f;
    // The next wait is 1500 to 2499 ms; the first is kFirstSpawnMs.
    spawnInterval_ = static_cast<float>(Random::Next() % 1000 + 1500);
}

int DuckSmash::Update(float dt) {
    Puzzle::Update(dt);
    if (swinging_) UpdateSwing(dt);
    if (tumble_) {
        tumble_->Update(dt);
        if (tumble_->IsFinished()) tumble_.reset();
    }
    // Waits for the tumble to end and the belt to stop. An empty belt does not brake, but Spawn
    // goes on during a failure and brings a target that makes it.
    if (failed_ && !tumble_ && speed_ == 0.0f) Restart();
    UpdateBanana(dt);
    UpdateBelt(dt);
    Spawn(dt);
    return 1;
}

void DuckSmash::SetTarget(int index, float x, bool active) {
    DuckTarget& target = targets_[static_cast<size_t>(index)];
    target.x = x;
    target.active = active;
    target.MoveQuad(FindLayer(DuckSmashTables::kDuckies));
}

void DuckSmash::OnComplete() {
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str())) Complete(*row);
}
