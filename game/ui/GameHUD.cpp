/*
 * Runs the in-game overlay: the button canvas, the hint recharge, the clouds video, the rain, the
 * new-entry animation and the notice ribbon. The constructor builds the layers and waits a limited
 * time for the clouds' first frame. After that Update drives everything by dt, each animation
 * being a pointer that is null while it is not playing. Presses go through the canvas to static
 * callbacks, which find the HUD and the current scene again through the level manager. The ribbon
 * shows one notice at a time and refuses others until it is idle.
 */
#include "game/ui/GameHUD.h"

#include "engine/EmitterManager.h"
#include "engine/EmitterRain.h"
#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SpriteAnim.h"
#include "engine/Truncation.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/StringBank.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/UIButton.h"
#include "game/ui/UICanvas.h"
#include "platform/Clock.h"

namespace {

constexpr float kAnimX = 899.0f;
constexpr float kAnimY = 625.0f;
constexpr float kEntryX = 0.0f;
constexpr float kEntryY = 608.0f;
constexpr float kRibbonTop = 110.0f;
constexpr float kRibbonBottom = 190.0f;
constexpr float kRibbonTextY = 135.0f;
// ShowNotice places the text 130 right of the ribbon's left edge; from the next Update on it is
// kept at 140.
constexpr int kTextOffsetAtNotice = 130;
constexpr int kTextOffsetInUpdate = 140;
constexpr const char* kRechargeImage = "./data/gfx/Common/UI/Recharge.png";
constexpr const char* kHintAvailableImage = "./data/gfx/Anim/HintAvailable.png";
constexpr const char* kEntryImage1 = "./data/gfx/Anim/EntryAdded1.png";
constexpr const char* kEntryImage2 = "./data/gfx/Anim/EntryAdded2.png";
constexpr const char* kRibbonImage = "./data/gfx/Common/UI/FingerPrintCount.png";
// The ribbon sheet's rows for notice kinds 1, 2 and 3.
constexpr float kRibbonRows[3][2] = {{0.0f, 0.33f}, {0.33f, 0.66f}, {0.66f, 1.0f}};

// The ribbon quads are created 600 wide; the jewelry one gets its 630 from the first MoveQuad in
// Update.
int RibbonWidth(int kind) { return kind == GameHUD::kJewelry ? 630 : 600; }

LevelManager* Levels() { return Game::Instance()->GetLevelManager(); }

// The button callbacks are static and have no object, so they look the HUD up here. Null when
// there is no level manager or it has no HUD.
GameHUD* TheHUD() {
    LevelManager* levels = Levels();
    return levels ? levels->GetGameHUD() : nullptr;
}

}  // namespace

GameHUD::GameHUD()
    : layers_(Game::Instance()->GetLayerManager()), sounds_(Game::Instance()->GetSoundManager()),
      emitters_(Game::Instance()->GetEmitterManager()), strings_(Game::Instance()->GetStringBank()) {
    // Every picture decodes meanwhile, the clouds' wait too.
    const auto pictures = layers_ ? layers_->PredecodeImages({UICanvas::kLevelSheet, UICanvas::kFontImage,
                                                              UICanvas::kMessageImage, kRechargeImage,
                                                              kHintAvailableImage, kRainTexture, kEntryImage1,
                                                              kEntryImage2, kRibbonImage})
                                  : nullptr;
    canvas_ = std::make_unique<UICanvas>(layers_);
    canvas_->Init(kGroup, kCanvasName, UICanvas::kLevelSheet, UICanvas::kFontImage, kCanvasDepth,
                  UICanvas::kFontImageSize, UICanvas::kFontImageSize);
    AddButtons();

    // A hint is not available until the first recharge has run.
    AddImageLayer(kRechargeLayer, kRechargeImage, kHintDepth);
    // Needs the recharge layer just added, and the hint button's id that AddButtons stored.
    StartHintRecharge();
    AddImageLayer(kHintAvailableLayer, kHintAvailableImage, kHintDepth);

    MakeCloudsLayer();
    WaitForClouds();

    CreateRain(false);

    AddImageLayer(kEntryLayer1, kEntryImage1, kEntryDepth);
    AddImageLayer(kEntryLayer2, kEntryImage2, kEntryDepth);

    AddImageLayer(kRibbonLayer, kRibbonImage, kRibbonDepth);
    AddRibbonQuads();
}

GameHUD::~GameHUD() {
    if (canvas_) {
        canvas_->Release();
        canvas_.reset();
    }
    // The animations were made on the layers removed below, so they are destroyed first.
    recharge_.reset();
    hintAvailable_.reset();
    entryAnim1_.reset();
    entryAnim2_.reset();
    if (emitters_ && rain_ != -1) emitters_->Remove(rain_, true);
    rain_ = -1;
    if (layers_) {
        for (const char* name : {kRechargeLayer, kHintAvailableLayer, kCloudsLayer, kEntryLayer1, kEntryLayer2,
                                 kRibbonLayer}) {
            layers_->RemoveLayer(kGroup, name);
        }
    }
    clouds_ = nullptr;
}

Layer* GameHUD::FindLayer(const char* name) const { return layers_ ? layers_->FindLayer(kGroup, name) : nullptr; }

// The depth is set without looking at whether the layer was made.
void GameHUD::AddImageLayer(const char* name, const char* image, int depth) {
    if (!layers_) return;
    layers_->AddImageLayer(kGroup, name, image);
    layers_->SetLayerDepth(kGroup, name, depth);
}

// Without a string bank the key itself is shown, so the keys are readable English.
std::string GameHUD::Lookup(const char* key) const { return strings_ ? strings_->Lookup(key) : key; }

void GameHUD::AddButtons() {
    // Each call stores new ids, so RebuildQuads empties the canvas before calling it; otherwise
    // the old buttons would stay beside the new ones. Two of the four buttons ask for a hint, but
    // only the last is kept as hintButton_.
    buttons_[0] = canvas_->AddButton(6, 722, 150, 75, Lookup("MENU"), "ROUND", &GameHUD::OnMenuButton, 0);
    buttons_[1] = canvas_->AddButton(0, 660, 150, 60, "", "ROUND", &GameHUD::OnMapButton, 0);
    buttons_[2] = canvas_->AddButton(905, 722, 150, 150, Lookup("HINT"), "ROUND", &GameHUD::OnHintButton, 0);
    buttons_[3] = canvas_->AddButton(900, 660, 120, 60, "", "ROUND", &GameHUD::OnHintButton, 0);
    hintButton_ = buttons_[3];
    // No hover highlight; its presses still count.
    if (auto* button = dynamic_cast<UIButton*>(canvas_->Find(hintButton_))) button->SetEnabled(false);
}

void GameHUD::MakeCloudsLayer() {
    // Cleared first, so a failed creation leaves null instead of a pointer to a layer
    // WaitForClouds has just removed. Null also ends that method's loop.
    clouds_ = nullptr;
    if (!layers_ || layers_->AddVideoLayer(kGroup, kCloudsLayer, kCloudsVideo, 1, 0.5f, 0.0f, 0.0f) != 0) return;
    layers_->SetLayerDepth(kGroup, kCloudsLayer, kCloudsDepth);
    clouds_ = dynamic_cast<VideoLayer*>(layers_->FindLayer(kGroup, kCloudsLayer));
}

void GameHUD::WaitForClouds() {
    // 100 polls a layer; after the third re-creation the HUD goes on whether
    // a frame came or not.
    while (clouds_) {
        // The sleep is skipped once a frame is there. A layer without one costs 100 polls of 10
        // ms, about a second.
        for (int poll = 0; poll < kCloudsPolls && !clouds_->HasFrame(); ++poll) {
            clouds_->Update(1.0f);
            ++cloudsPolls_;
            if (clouds_->HasFrame()) break;
            Clock::SleepMs(10);
        }
        if (clouds_->HasFrame() || cloudsRecreations_ == kCloudsRecreations) return;
        layers_->RemoveLayer(kGroup, kCloudsLayer);
        MakeCloudsLayer();
        // The third new layer is not polled, so with no frame at all three layers are waited for,
        // about three seconds in total.
        if (++cloudsRecreations_ == kCloudsRecreations) return;
    }
}

// Only ResetRain asks for a depth. The rain starts hidden either way, so SetRainVisible must be
// called again after a reset.
void GameHUD::CreateRain(bool setDepth) {
    rain_ = -1;
    if (!emitters_) return;
    rain_ = emitters_->Create(EmitterRain::kKind);
    if (setDepth) {
        emitters_->SetTextureAndDepth(rain_, kRainTexture, kResetRainDepth);
    } else {
        emitters_->SetTexture(rain_, kRainTexture);
    }
    emitters_->SetPosition(rain_, 0.0f, -300.0f);
    emitters_->SetArea(rain_, 1024.0f, 300.0f);
    emitters_->SetVisible(rain_, false);
}

// Makes one quad for each notice kind, stored at the kind less one. They start at the current
// ribbonX_, so a rebuild during a notice keeps its place.
void GameHUD::AddRibbonQuads() {
    Layer* layer = FindLayer(kRibbonLayer);
    if (!layer) return;
    const float left = static_cast<float>(ribbonX_);
    for (size_t i = 0; i < ribbonQuads_.size(); ++i) {
        ribbonQuads_[i] = layer->AddQuad(left, kRibbonTop, left + 600.0f, kRibbonBottom, 0.0f, kRibbonRows[i][0],
                                         1.0f, kRibbonRows[i][1], 0.0f);
    }
}

// Gives -1 for a kind outside 1 to 3, which keeps the array index in range.
int GameHUD::GetRibbonQuad(int kind) const {
    return kind >= 1 && kind <= 3 ? ribbonQuads_[static_cast<size_t>(kind - 1)] : -1;
}

// False when no recharge animation exists, so a missing recharge layer leaves hints available at
// once.
bool GameHUD::IsRecharging() const { return recharge_ && !recharge_->IsFinished(); }

int GameHUD::Update(float dt) {
    canvas_->Update(dt);
    // Runs before the recharge block, so an animation created there gets its first update in the
    // next call.
    if (hintAvailable_) hintAvailable_->Update(dt);
    if (recharge_) {
        recharge_->Update(dt);
        if (recharge_->IsFinished()) {
            recharge_.reset();
            if (!hintAvailable_) {
                if (Layer* layer = FindLayer(kHintAvailableLayer)) {
                    hintAvailable_ = std::make_unique<SpriteAnim>(kAnimX, kAnimY, true, kHintAvailableFrameTime,
                                                                  kCellSize, 0, layer);
                }
            }
        } else {
            // The two animations share one place on screen, so the available one is dropped while
            // a recharge runs.
            hintAvailable_.reset();
        }
    }
    if (clouds_) clouds_->Update(dt);

    if (entryAnim1_) {
        entryAnim1_->Update(dt);
        if (entryAnim1_->IsFinished()) {
            // The second half starts as soon as the first has finished, and the block below
            // updates it with the same dt, leaving no gap between them.
            entryAnim1_.reset();
            if (Layer* layer = FindLayer(kEntryLayer2)) {
                entryAnim2_ = std::make_unique<SpriteAnim>(kEntryX, kEntryY, false, kEntryFrameTime, kCellSize, 0,
                                                           layer);
            }
        }
    }
    if (entryAnim2_) {
        entryAnim2_->Update(dt);
        if (entryAnim2_->IsFinished()) entryAnim2_.reset();
    }

    if (ribbonState_ != kRibbonIdle) {
        // Counts from ShowNotice on, so the hold time checked below includes the slide in.
        ribbonTimer_ += dt;
        switch (ribbonState_) {
        case kRibbonIn:
            // The position is stored in whole pixels and each step's fraction is lost: from 100
            // with dt 0.25, 102.5 becomes 102.
            ribbonX_ = Truncation::TowardZero(static_cast<float>(ribbonX_) + 10.0f * dt);
            if (ribbonX_ > kRibbonHoldX) {
                ribbonState_ = kRibbonHold;
                // Puts back any overshoot of a large step, so each notice is held at the same
                // place.
                ribbonX_ = kRibbonHoldX;
            }
            break;
        case kRibbonHold:
            if (ribbonTimer_ > kRibbonHoldTime) ribbonState_ = kRibbonOut;
            break;
        default:
            // Here truncation lengthens the step at positive positions: from 100 with dt 0.25,
            // 97.5 becomes 97, three pixels against two on the way in.
            ribbonX_ = Truncation::TowardZero(static_cast<float>(ribbonX_) - 10.0f * dt);
            if (ribbonX_ < kRibbonRestX) {
                // Idle is what lets ShowNotice accept another notice. The old text stays placed
                // until that call removes it.
                ribbonState_ = kRibbonIdle;
                ribbonTimer_ = 0.0f;
            }
            break;
        }
        const float left = static_cast<float>(ribbonX_);
        if (Layer* layer = FindLayer(kRibbonLayer)) {
            // Also runs in the call that turns the ribbon idle, so its last position is drawn.
            // Only the current kind's quad moves.
            layer->MoveQuad(GetRibbonQuad(ribbonKind_), left, kRibbonTop,
                            left + static_cast<float>(RibbonWidth(ribbonKind_)), kRibbonBottom, 0.0f);
        }
        if (FontLayer* font = canvas_->GetFontLayer(); font && ribbonText_ != -1) {
            font->SetTextPosition(ribbonText_, static_cast<float>(ribbonX_ + kTextOffsetInUpdate), kRibbonTextY);
        }
    }
    return 0;
}

void GameHUD::OnMouseMove(Mouse* mouse, int dx, int dy) {
    if (visible_ && mouse) canvas_->OnMouseMove(*mouse, dx, dy);
}

int GameHUD::OnLeftButton(Mouse* mouse, int pressed) {
    return visible_ && mouse ? canvas_->OnLeftButton(*mouse, pressed) : 0;
}

int GameHUD::OnRightButton(Mouse* mouse, int pressed) {
    return visible_ && mouse ? canvas_->OnRightButton(*mouse, pressed) : 0;
}

// Kept: keys reach the canvas of a hidden HUD too.
void GameHUD::OnKey(int scanCode, int down) { canvas_->OnKey(scanCode, down); }

// The ribbon, the entry animation, the clouds and the rain are not touched; the rain has its own
// switch.
void GameHUD::SetVisible(bool visible) {
    visible_ = visible;
    if (layers_) {
        layers_->SetLayerVisible(kGroup, kRechargeLayer, visible);
        layers_->SetLayerVisible(kGroup, kHintAvailableLayer, visible);
    }
    canvas_->SetVisible(visible);
}

// Restarts from the beginning even if a recharge is already running.
void GameHUD::StartHintRecharge() {
    recharge_.reset();
    hintAvailable_.reset();
    if (Layer* layer = FindLayer(kRechargeLayer)) {
        LevelManager* levels = Levels();
        // The mode is read when a recharge starts, so a later change affects only the next one.
        // Without a level manager the normal time is used.
        const int frameTime = levels && levels->IsHardMode() ? kHardRechargeFrameTime : kRechargeFrameTime;
        recharge_ = std::make_unique<SpriteAnim>(kAnimX, kAnimY, false, frameTime, kCellSize, 0, layer);
        // The length of the whole recharge: one frame's time multiplied by the number of frames.
        rechargeTime_ = frameTime * SpriteAnim::GetFrameCount(kCellSize);
    }
    if (auto* button = dynamic_cast<UIButton*>(canvas_->Find(hintButton_))) button->SetEnabled(false);
}

// Returns 1 only when a scene was asked to show its hint. The recharge is not started here.
int GameHUD::UseHint() {
    if (IsRecharging()) return 0;
    LevelManager* levels = Levels();
    if (!levels) return 0;
    // Tutorial step 3 moves on only from state 1, so a hint used earlier does not complete it.
    if (levels->GetTutorialStep(3) == 1) levels->SetTutorialStep(3, 2);
    levels->ShowTutorialPopup(0);
    Level* scene = levels->GetCurrentLevel();
    if (!scene) return 0;
    scene->ShowHint();
    return 1;
}

void GameHUD::ShowNotice(int kind, const std::string& text) {
    // A notice that comes while the ribbon is out is dropped, not queued.
    if (ribbonState_ != kRibbonIdle) return;
    ribbonState_ = kRibbonIn;
    FontLayer* font = canvas_->GetFontLayer();
    // The last notice's text goes before the count below is tested, so its slot is free for the
    // new one.
    if (font && ribbonText_ != -1) font->RemoveText(ribbonText_);
    ribbonText_ = -1;
    ribbonTimer_ = 0.0f;
    ribbonKind_ = kind;
    ribbonString_ = text;
    // The font layer's refusal value 0 is also a real id: only a text it
    // really placed is kept, and later removed.
    if (font && !text.empty() && font->GetTextCount() < FontLayer::kMaxTexts) {
        ribbonText_ = font->AddText(static_cast<float>(ribbonX_ + kTextOffsetAtNotice), kRibbonTextY, text);
    }
}

// A count of 5 reads "5 of 17 fingerprints collected" when the strings are not translated. The
// idle test saves building a text ShowNotice would refuse.
void GameHUD::ShowFingerprintCount(int count) {
    if (ribbonState_ != kRibbonIdle) return;
    ShowNotice(kFingerprints,
               std::to_string(count) + " " + Lookup("of") + " 17 " + Lookup("fingerprints collected"));
}

void GameHUD::ShowJewelryCount(int count) {
    if (ribbonState_ != kRibbonIdle) return;
    ShowNotice(kJewelry, std::to_string(count) + " " + Lookup("of") + " 20 " + Lookup("jewelry pieces collected"));
}

void GameHUD::ShowCaseFileNotice(int type) {
    if (ribbonState_ != kRibbonIdle) return;
    // Any type other than 1 reads as a task, as the original's two-way choice did.
    ShowNotice(kCaseFileNotice,
               Lookup(type == 1 ? "New Entry Added in Case File" : "New Task Added in Case File"));
}

void GameHUD::PlayNewEntryAnimation() {
    // Either half still playing means the animation is under way, so a second request is ignored.
    if (entryAnim1_ || entryAnim2_) return;
    Layer* layer = FindLayer(kEntryLayer1);
    if (!layer) return;
    entryAnim1_ = std::make_unique<SpriteAnim>(kEntryX, kEntryY, false, kEntryFrameTime, kCellSize, 0, layer);
    // Only the first half gets the sound, so it is not started again when the second half follows.
    entryAnim1_->SetSound(kEntrySound, sounds_);
}

void GameHUD::StopNewEntryAnimation() {
    for (std::unique_ptr<SpriteAnim>* anim : {&entryAnim1_, &entryAnim2_}) {
        if (*anim) {
            (*anim)->SetActive(false);
            anim->reset();
        }
    }
}

void GameHUD::SetRainVisible(bool visible) {
    if (emitters_ && rain_ != -1) emitters_->SetVisible(rain_, visible);
}

void GameHUD::ResetRain() {
    if (!emitters_) return;
    // The old emitter has to go first, because CreateRain overwrites its id and it could no longer
    // be reached.
    if (rain_ != -1) emitters_->Remove(rain_, false);
    CreateRain(true);
}

void GameHUD::RebuildQuads() {
    // Buttons and ribbon quads get new ids here, which replace the stored ones. The layers stay,
    // and each is cleared before its quads are added again.
    canvas_->RemoveAll();
    AddButtons();
    if (Layer* layer = FindLayer(kRibbonLayer)) {
        layer->ClearQuads();
        AddRibbonQuads();
    }
    if (Layer* layer = FindLayer(kCloudsLayer)) {
        layer->ClearQuads();
        layer->AddQuad(0.0f, 0.0f, 1024.0f, 768.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    }
}

namespace {

// Refused while an inventory item flies.
Level* ButtonScene() {
    // A HUD can only be found through a level manager, so this test also covers the two uses of
    // Levels() below.
    if (!TheHUD()) return nullptr;
    const InventoryHUD* bar = Levels()->GetInventoryHUD();
    if (bar && bar->IsItemFlying()) return nullptr;
    return Levels()->GetCurrentLevel();
}

}  // namespace

void GameHUD::OnMenuButton() {
    // The callback runs a frame after the press, perhaps after a switch that
    // made no scene.
    if (Level* scene = ButtonScene()) scene->ShowMenu();
}

void GameHUD::OnMapButton() {
    if (Level* scene = ButtonScene()) scene->OpenMap();
}

void GameHUD::OnHintButton() {
    // Does not go through ButtonScene, so a hint can be asked for while an inventory item flies.
    if (GameHUD* hud = TheHUD()) hud->UseHint();
}
