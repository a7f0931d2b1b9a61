/*
 * Builds a hidden-object scene from its level file, restores and records which objects have been
 * found, and advances its timed effects on each update. The constructor reads the file first,
 * because that sets the scene name under which the layers are registered and finds the optional
 * rule that adjusts depth, clue layout and sound. An object's place in the list ties the parts
 * together: it is also its character position in the state text. Loading a state drops the found
 * objects and then builds the clue lines from those still active. Enter and Leave show and hide
 * the scene's layers, while the destructor removes them along with the sounds.
 */
#include "scenes/LevelCollect.h"

#include <algorithm>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/UICanvas.h"
#include "scenes/CollectSceneRules.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "scenes/ScenePictures.h"

namespace {

constexpr float kArrowRotation = 4.712f;
constexpr const char* kBackground = "LevelBackgroundLayer";
constexpr const char* kBackAnim = "LevelBackAnimLayer1";
constexpr const char* kObjectLayer = "LevelObjectLayer";
constexpr const char* kHiding = "LevelHidingLayer";
constexpr const char* kUpper = "LevelObjectLayerUpper";
constexpr const char* kClueFontLayer = "ClueFontLayer";
constexpr const char* kHintLayer = "HintLayer";
// Enter, Leave and the destructor all walk this table, so a layer added to the scene must be
// listed here to be shown, hidden and removed with it.
constexpr const char* const kSceneLayers[] = {kBackground, kBackAnim,      kObjectLayer, kHiding,
                                              kUpper,      kClueFontLayer, kHintLayer};

// New list position i takes the object of old position P[i].
constexpr int kListOrder[10] = {4, 1, 5, 8, 0, 2, 9, 7, 3, 6};

}  // namespace

LevelCollect::LevelCollect(const std::string&, const std::string& levelFile, const std::vector<uint8_t>* levelBytes) {
    // The clue font decodes beside the level file's pictures.
    const auto font = ScenePictures::Predecode(Layers(), {kClueFont});
    entry.clear();
    finished = false;
    flags = {};
    backArrow_ = std::make_unique<SpriteAnim>(448.0f, 618.0f, true, 5, 128, 0, SharedLayer("ArrowLeftLayer"));
    backArrow_->SetRotation(kArrowRotation);
    // The fresh state: no object found, at full width. LoadState compares a saved text with this
    // same string.
    SetStateText(std::string(kStateTextCapacity, '0'));
    // Must run before the font layer is added and the animations are made, because it sets the
    // scene name and rule_ that they use.
    ReadLevelFile(levelFile, levelBytes);
    SoundManager* sounds = Sounds();
    if (sounds) penaltySound_ = sounds->Load(kPenaltySound, kEffectsChannel);
    if (LayerManager* layers = Layers(); layers && layers->AddFontLayer(name, kClueFontLayer, kClueFont, 512, 512) == 0) {
        layers->SetLayerDepth(name, kClueFontLayer, 1200);
    }
    if (sounds) {
        for (int& id : wrongSounds_) id = sounds->Load("./data/sfx/Common/WrongClick.ogg", kEffectsChannel);
        successSounds_[0] = sounds->Load("./data/sfx/Common/ItemSuccess1.ogg", kEffectsChannel);
        successSounds_[1] = sounds->Load("./data/sfx/Common/ItemSuccess2.ogg", kEffectsChannel);
        successSounds_[2] = sounds->Load("./data/sfx/Common/ItemSuccess3.ogg", kEffectsChannel);
        nextWrong_ = 0;
        nextSuccess_ = 0;
    }
    MakeSceneAnimations();
    ShowIntro();
}

LevelCollect::~LevelCollect() {
    // Every element, the texts too: a scene gone in any state leaves no
    // window on the HUD.
    RemoveWindowElements();
    // Flights are started on the scene's upper object layer, so they and the animations go before
    // the layers are removed.
    objects_.clear();
    flights_.clear();
    clickAnims_.clear();
    backArrow_.reset();
    if (LayerManager* layers = Layers()) {
        for (const char* layer : kSceneLayers) layers->RemoveLayer(name, layer);
    }
    if (SoundManager* sounds = Sounds()) {
        for (int id : wrongSounds_) sounds->Remove(id);
        for (int id : successSounds_) sounds->Remove(id);
        sounds->Remove(penaltySound_);
        sounds->Remove(completionSound_);
    }
}

// The level bytes are passed as a plain pointer and stay owned by the request; the scene uses them
// only while it is being constructed.
std::unique_ptr<Level> LevelCollect::Create(const SceneRequest& request) {
    return std::make_unique<LevelCollect>(request.chapter, request.path, request.levelFile.get());
}

LayerManager* LevelCollect::Layers() { return Game::Instance()->GetLayerManager(); }
SoundManager* LevelCollect::Sounds() { return Game::Instance()->GetSoundManager(); }
LevelManager* LevelCollect::Levels() { return Game::Instance()->GetLevelManager(); }

UICanvas* LevelCollect::HUDCanvas() {
    LevelManager* levels = Levels();
    GameHUD* hud = levels ? levels->GetGameHUD() : nullptr;
    return hud ? hud->GetCanvas() : nullptr;
}

// Falls back to the key itself, both without a string bank and when the bank gives null, so the
// caller always has a text to draw.
std::string LevelCollect::Lookup(const std::string& key) {
    const StringBank* strings = Game::Instance()->GetStringBank();
    const char* text = strings ? strings->Lookup(key.c_str()) : key.c_str();
    return text ? text : key;
}

Layer* LevelCollect::SceneLayer(const char* layerName) const {
    LayerManager* layers = Layers();
    return layers ? layers->FindLayer(name, layerName) : nullptr;
}

// Looks in the level manager's group rather than the scene's own, so the constructor can fetch the
// arrow layer before the scene has its name.
Layer* LevelCollect::SharedLayer(const char* layerName) const {
    LayerManager* layers = Layers();
    return layers ? layers->FindLayer(LevelManager::kGroup, layerName) : nullptr;
}

FontLayer* LevelCollect::ClueFont() const { return dynamic_cast<FontLayer*>(SceneLayer(kClueFontLayer)); }

const char* LevelCollect::SuffixKey() const {
    return rule_ && rule_->centredSuffixKey ? rule_->centredSuffixKey : "";
}

void LevelCollect::ReadLevelFile(const std::string& path, const std::vector<uint8_t>* levelBytes) {
    LevelFile file;
    // On failure nothing below runs: the object list stays empty and rule_ stays null, which is
    // why the users of rule_ test it first.
    if (LevelFileReader::Read(path, levelBytes, LevelFileLayout::Collect, file) != LevelFileStatus::Ok) return;
    rewardItem_ = file.rewardItem.substr(0, LevelFile::kNameWidth - 1);
    SetName(file.sceneName);
    rule_ = CollectSceneRules::Find(name.c_str());
    introKey_ = file.introTextKey;
    completionKey_ = file.completionTextKey;
    folder_ = LevelFile::LevelFolder(path, name);
    // The objects image is listed twice because two layers are made from it, the normal one and
    // the upper one. The result is held until the function returns, so it outlives the layer calls
    // below.
    const auto pictures = ScenePictures::Predecode(
        Layers(), ScenePictures::InFolder(folder_, {file.backgroundImage, file.objectsImage, file.objectsImage,
                                                    file.hidingImage, file.backAnimationImage, "Hint.png"}));
    AddFileLayer(kBackground, file.backgroundImage, 100, &backgroundQuad_);
    AddFileLayer(kObjectLayer, file.objectsImage, 200, nullptr);
    AddFileLayer(kUpper, file.objectsImage, 600, nullptr);
    AddFileLayer(kHiding, file.hidingImage, 300, &hidingQuad_);
    SetUpBackAnimation(file.backAnimationImage, file.backAnimationSpeed, file.backAnimationY);
    AddFileLayer(kHintLayer, "Hint.png", 2200, nullptr);

    LevelFileReader::ActivateFirstObjects(file, LevelFileLayout::Collect);
    const size_t n = std::min(file.objects.size(), static_cast<size_t>(kMaxObjects));
    objects_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        auto object = std::make_unique<LevelObject>(file.objects[i]);
        // The run-time fields mean nothing in the file.
        object->clueTextId = -1;
        object->clueSlot = 0;
        // -1 means no quad; LoadState tests for it before removing one.
        object->quadId = -1;
        objects_.push_back(std::move(object));
    }
    // The fixed order reads ten records; with fewer the file order stays.
    if (objects_.size() >= 10) {
        // Goes through a second array because the moves cross: record 4 goes to position 0 while
        // record 0 goes to position 4. Objects from position 10 on keep their places. State text
        // refers to positions after this step, so another order would make existing saves mark
        // different objects.
        std::vector<std::unique_ptr<LevelObject>> first(10);
        for (int i = 0; i < 10; ++i) first[static_cast<size_t>(i)] = std::move(objects_[static_cast<size_t>(kListOrder[i])]);
        for (int i = 0; i < 10; ++i) objects_[static_cast<size_t>(i)] = std::move(first[static_cast<size_t>(i)]);
    }
    MakeObjectQuads();
}

// When the path cannot be joined or the layer is not made, the caller's quad id keeps its earlier
// value.
void LevelCollect::AddFileLayer(const char* layerName, const std::string& image, int depth, int* fullScreenQuad) {
    LayerManager* layers = Layers();
    std::string imagePath;
    if (!layers || !LevelFile::JoinFolder(folder_, image, imagePath)) return;
    Layer* layer = layers->ReplaceImageLayer(name, layerName, imagePath, depth);
    if (layer && fullScreenQuad) *fullScreenQuad = layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
}

void LevelCollect::SetUpBackAnimation(const std::string& image, float speed, int y) {
    // Turned on again only at the very end, so UpdateBackAnimation never runs with quads that were
    // not made.
    backAnimOn_ = false;
    LayerManager* layers = Layers();
    std::string imagePath;
    if (!layers || !LevelFile::JoinFolder(folder_, image, imagePath)) return;
    if (layers->AddImageLayer(name, kBackAnim, imagePath) != 0) return;
    // A depth of zero in the rule means the default one.
    const int depth = rule_ && rule_->backAnimationDepth ? rule_->backAnimationDepth : CollectSceneRules::kBackAnimationDepth;
    layers->SetLayerDepth(name, kBackAnim, depth);
    backAnimImage_ = image;
    backAnimSpeed_ = speed;
    backAnimY_ = y;
    Layer* layer = layers->FindLayer(name, kBackAnim);
    const float top = static_cast<float>(y), bottom = static_cast<float>(y) + 300.0f;
    // The image holds the two halves of a 1600-wide strip one above the other: the first quad
    // shows the upper half of the texture, the second the lower half, each 800 by 300.
    backQuadA_ = layer->AddQuad(0, top, 800, bottom, 0, 0, 1, 0.5f, 0);
    backQuadB_ = layer->AddQuad(800, top, 1600, bottom, 0, 0.5f, 1, 1, 0);
    // The position is the left edge of the first quad. Starting at -800 puts that quad just off
    // the left side, and the second one then covers 0 to 800.
    backAnimPosition_ = speed > 0.0f ? -800.0f : 800.0f;
    backAnimOn_ = true;
}

void LevelCollect::MakeObjectQuads() {
    Layer* layer = SceneLayer(kObjectLayer);
    for (const auto& o : objects_) {
        if (layer) o->quadId = layer->AddQuad(o->x, o->y, o->x + o->w, o->y + o->h, o->leftU, o->topV, o->rightU,
                                              o->bottomV, o->angle);
    }
}

void LevelCollect::MakeSceneAnimations() {
    if (!rule_ || !rule_->musicBox) return;
    // Made without a layer, so this entry is there for its sound; keeping it in clickAnims_ lets
    // Enter and Leave switch it with the others.
    auto anim = std::make_unique<SpriteAnim>(280.0f, 278.0f, true, 5, 128, 2000, nullptr);
    anim->SetSound("./data/sfx/Ambient/MusicBox.ogg", Sounds());
    clickAnims_.push_back(std::move(anim));
}

void LevelCollect::BuildClueList() {
    FontLayer* font = ClueFont();
    // Old lines are dropped first, since every build numbers the slots from zero again.
    if (font) font->Clear();
    int slot = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        LevelObject& o = *objects_[i];
        if (!o.active) continue;
        // A group gets its line at its last active member, so earlier ones are skipped. With keys
        // A, B, A, the first A is passed over, B takes slot 0 and the last A takes slot 1 with a
        // count of 2.
        const bool sharedLater = std::any_of(objects_.begin() + static_cast<long>(i) + 1, objects_.end(),
                                             [&](const auto& later) { return later->active && later->displayKey == o.displayKey; });
        if (sharedLater) continue;
        const int count = static_cast<int>(std::count_if(objects_.begin(), objects_.end(), [&](const auto& other) {
            return other->active && other->displayKey == o.displayKey;
        }));
        std::string line;
        if (count > 1) {
            Game::Instance()->FormatClueText(o.displayKey.c_str(), line, count, SuffixKey());
        } else {
            line = Lookup(o.displayKey);
        }
        const int text = AddClueLine(line, count > 1, slot);
        if (count > 1) {
            // The whole group shares one text id and slot. Only the key is compared, so members
            // already found receive them too.
            for (const auto& other : objects_) {
                if (other->displayKey != o.displayKey) continue;
                other->clueTextId = text;
                other->clueSlot = slot;
            }
        } else {
            o.clueTextId = text;
            o.clueSlot = slot;
        }
        ++slot;
    }
}

int LevelCollect::AddClueLine(const std::string& text, bool grouped, int slot) {
    FontLayer* font = ClueFont();
    if (!font) return -1;
    if (grouped && rule_ && rule_->centredSuffixKey) {
        // Centred on x 512: a text 100 wide starts at 462. The slot is not used here.
        return font->AddText(static_cast<float>(512 - font->MeasureText(text) / 2), 700.0f, text);
    }
    // Three columns, filled row by row: slot 4 is column 1 of row 1, which gives x 410 and y 690.
    return font->AddText(static_cast<float>(180 + 230 * (slot % 3)), static_cast<float>(670 + 20 * (slot / 3)), text);
}

void LevelCollect::LoadState(const char* text) {
    const std::string value = text ? text : "";
    // A shorter text is ignored entirely: the state stays as it was and no clue lines are built.
    if (value.size() < 12) return;
    SetStateText(value);
    Layer* layer = SceneLayer(kObjectLayer);
    for (size_t i = 0; i < objects_.size() && i < stateText.size(); ++i) {
        if (stateText[i] != '1') continue;
        LevelObject& o = *objects_[i];
        if (layer && o.quadId >= 0) layer->RemoveQuad(o.quadId);
        o.quadId = -1;
        // Clearing active must come before BuildClueList, which counts and lists only active
        // objects.
        o.active = 0;
    }
    BuildClueList();
    // A text equal to the fresh state does not call Start; one with finds in it resumes play
    // directly.
    if (value != std::string(kStateTextCapacity, '0')) Start();
}

void LevelCollect::SaveState(std::string& out) {
    // Begins with every place marked as done and then clears those still active, so places past
    // the end of a short list read '1'. With ten objects, two of them found, eight characters are
    // '0' and four are '1'.
    out.assign(kListed, '1');
    for (size_t i = 0; i < out.size(); ++i) {
        if (i < objects_.size() && objects_[i]->active) out[i] = '0';
    }
}

void LevelCollect::RecordFound(int position) {
    // The text is padded to its full width first, so a find past the
    // profile's own text lands at its place; past the width nothing is kept.
    std::string text = stateText;
    text.resize(kStateTextCapacity, '0');
    if (position >= 0 && position < static_cast<int>(kStateTextCapacity)) text[static_cast<size_t>(position)] = '1';
    SetStateText(text);
    ProfileManager* players = Game::Instance()->GetProfileManager();
    // The profile is updated at each find, without waiting for SaveState.
    if (Profile* profile = players ? players->GetCurrentProfile() : nullptr) profile->SetLevelFlags(name, stateText);
}

void LevelCollect::Enter() {
    if (LayerManager* layers = Layers()) {
        for (const char* layer : kSceneLayers) layers->SetLayerVisible(name, layer, true);
    }
    Game::Instance()->SetCursor("NORMAL");
    LevelManager* levels = Levels();
    if (InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr) bar->SetBarEnabled(false);
    if (levels) levels->ShowHolUi(true);
    for (const auto& anim : clickAnims_) {
        anim->SetActive(true);
        anim->Update(1.0f);
    }
}

void LevelCollect::Leave() {
    if (LayerManager* layers = Layers()) {
        for (const char* layer : kSceneLayers) layers->SetLayerVisible(name, layer, false);
    }
    LevelManager* levels = Levels();
    if (InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr) bar->SetBarEnabled(true);
    if (levels) levels->ShowHolUi(false);
    for (const auto& anim : clickAnims_) {
        anim->SetActive(false);
        anim->Update(1.0f);
    }
    backArrow_->SetActive(false);
    // Update advances the arrow only while arrowShown_ is set, so the change is applied here by
    // hand.
    backArrow_->Update(1.0f);
    // Only the sound and the cursor's turn end here; penaltyOn_ and its timer are left as they
    // are.
    if (SoundManager* sounds = Sounds()) sounds->Stop(penaltySound_);
    Game::Instance()->SetCursorRotation(0.0f);
}

void LevelCollect::SetEntry(const char* value) {
    Level::SetEntry(value);
    // The base class stores the value first; the stored entry is then cut down in place.
    entry = LevelFile::BaseName(entry);
}

int LevelCollect::Update(float dt) {
    // Misses fade with time, so only those close together add up. The floor at zero keeps a quiet
    // stretch from building credit against later ones.
    missCounter_ = std::max(missCounter_ - 0.015f * dt, 0.0f);
    UpdatePenalty(dt);
    UpdateBackAnimation(dt);
    for (const auto& anim : clickAnims_) anim->Update(dt);
    UpdateFlights(dt);
    // Runs after the flights, so it sees them as this step left them.
    CheckCompletion();
    if (arrowShown_) backArrow_->Update(dt);
    return 1;
}

void LevelCollect::UpdatePenalty(float dt) {
    if (!penaltyOn_) return;
    penaltyTimer_ -= 0.01f * dt;
    if (penaltyTimer_ < 0.0f) {
        // Clamped before the rotation is set below, so the last step turns the cursor back to
        // exactly 0. With the timer at 2 the rotation is 30, and it takes 200 units of dt to run
        // out.
        penaltyTimer_ = 0.0f;
        penaltyOn_ = false;
        Game::Instance()->SetCursor("NORMAL");
        if (SoundManager* sounds = Sounds()) sounds->Stop(penaltySound_);
    }
    Game::Instance()->SetCursorRotation(15.0f * penaltyTimer_);
}

void LevelCollect::UpdateBackAnimation(float dt) {
    LayerManager* layers = Layers();
    // Without hardware rendering the strip stays where SetUpBackAnimation placed it.
    if (!backAnimOn_ || !layers || !layers->IsHardware()) return;
    Layer* layer = layers->FindLayer(name, kBackAnim);
    backAnimPosition_ += backAnimSpeed_ * dt;
    const float p = backAnimPosition_;
    const float top = static_cast<float>(backAnimY_), bottom = top + 300.0f;
    // The second quad goes on the side the first leaves uncovered. At -200 the first spans -200 to
    // 600 and the second follows from 600; at 200 the first starts at 200 and the second ends
    // there.
    bool right = p < 0.0f;
    // At exactly 0 the first quad fills the 800 width alone, so the second waits on the side it
    // will enter from: the left when moving right, otherwise the right.
    if (p == 0.0f) right = !(backAnimSpeed_ > 0.0f);
    if (layer) {
        layer->SetQuad(backQuadA_, p, top, p + 800.0f, bottom, 0, 0, 1, 0.5f, 0);
        if (right) {
            layer->SetQuad(backQuadB_, p + 800.0f, top, p + 1600.0f, bottom, 0, 0.5f, 1, 1, 0);
        } else {
            layer->SetQuad(backQuadB_, p - 800.0f, top, p, bottom, 0, 0.5f, 1, 1, 0);
        }
    }
    if (backAnimSpeed_ > 0.0f) {
        // At 800 and at -800 alike the second quad covers 0 to 800, so the jump does not show as a
        // change of picture. Any overshoot past the limit is dropped.
        if (backAnimPosition_ > 800.0f) backAnimPosition_ = -800.0f;
    } else if (backAnimPosition_ < -800.0f) {
        backAnimPosition_ = 800.0f;
    }
}
