/*
 * Runs one adventure scene from its level file to its removal. Construction turns the file into
 * layers, hotspots, indicator sprites and placed items, then lets the scene scripts add their
 * extras. Enter shows the scene and may start its initial movie, Update advances it frame by
 * frame, and Leave hides it without freeing it. LoadState and SaveState carry the hotspots' on/off
 * state as '0' and '1' characters. Layers the scene makes sit in its own group and are tracked in
 * ownLayers_ or videos_, while those found under LevelManager::kGroup are shared and are only
 * borrowed.
 */
#include "scenes/LevelAdventure.h"

#include <algorithm>

#include "engine/EmitterManager.h"
#include "engine/FirstFrameWait.h"
#include "engine/FontLayer.h"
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
#include "game/StringBank.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "game/ui/UICanvas.h"
#include "scenes/AdventureScripts.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "scenes/ScenePictures.h"

namespace {

constexpr const char* kBackgroundLayer = "LevelBackgroundLayer";
constexpr const char* kHidingLayer = "LevelHidingLayer";
constexpr const char* kBackAnimLayer = "LevelBackAnimLayer1";
constexpr const char* kAnimationLayer = "LevelAnimation1";
constexpr const char* kParticlesLayer = "IndicatorParticlesLayer";
// The order matters: kTravelRows refers to these entries by index. TakeHotspot compares the
// pointers, not the text, so a layer name has to come from this array to be recognised.
constexpr const char* kIndicatorLayers[3] = {"ArrowLeftLayer", "ArrowForwardLayer", "MagnifyingGlassAnim"};
constexpr int kEffectsChannel = 3;
constexpr int kVoiceChannel = 4;
constexpr int kMusicChannel = 1;

// The scene's own layers, shown by Enter and hidden by Leave.
constexpr const char* kShownLayers[] = {kAnimationLayer, kBackgroundLayer, kHidingLayer, kBackAnimLayer,
                                        LevelAdventure::kMovieLayer};

bool IsBarOpenOrOpening(const InventoryHUD* bar) { return bar && (bar->GetBarState() == 2 || bar->GetBarState() == 1); }

// Drops the fraction towards zero: edge 100 with size 51 gives 125.5 and so 125.
int Centre(float edge, float size) { return Truncation::TowardZero(edge + size / 2); }

}  // namespace

// Construction -------------------------------------------------------------

LevelAdventure::LevelAdventure(const char*, const char* path, const std::vector<uint8_t>* levelBytes) {
    Game* game = Game::Instance();
    layers_ = game->GetLayerManager();
    sounds_ = game->GetSoundManager();
    emitters_ = game->GetEmitterManager();
    // The text gets its full length before anything else, because StartInitialMovie writes at
    // kMovieFlag by index without checking the size.
    SetStateText(std::string(kStateTextCapacity, '0'));
    // The result is not looked at: after a failed read the scene simply has no hotspots or
    // pictures, and the steps below still run.
    LoadLevelFile(path ? path : "", levelBytes);
    hotspotSound_ = -1;
    chapterEnding_ = false;
    hintShown_ = false;
    hintCount_ = 0;
    hintNames_.reserve(kMaxHintNames);
    AddSceneVideos();
    AddIdleCharacterVideo();
    AdventureScripts::OnConstruct(*this);
    // Released only after the scripts have run, so the predecoded pictures last through all the
    // layer making of construction.
    pictures_.reset();
}

std::unique_ptr<Level> LevelAdventure::Create(const SceneRequest& request) {
    return std::make_unique<LevelAdventure>(request.chapter.c_str(), request.path.c_str(), request.levelFile.get());
}

// Tries the plain name first and then numbered ones: while a layer named
// "Level09_LevelBackgroundLayer" exists, a second "Level09" scene gets the group "Level09#2".
std::string LevelAdventure::FreeGroup(LayerManager* layers, const std::string& name) {
    // A scene replacing one of the same name is made before the old one goes:
    // the new one takes the next group that holds no layer.
    auto used = [layers](const std::string& group) {
        // The underscore keeps names that merely begin alike apart: layers of "Level10" don't make
        // "Level1" count as used.
        const std::string prefix = group + "_";
        for (int i = 0; layers && i < layers->GetLayerCount(); ++i) {
            if (layers->GetLayerAt(i)->GetName().rfind(prefix, 0) == 0) return true;
        }
        return false;
    };
    std::string group = name;
    for (int n = 2; used(group); ++n) group = name + "#" + std::to_string(n);
    return group;
}

// Returns -1 before touching the scene when the file can't be read, otherwise 1. A missing
// picture, sound or movie is not a failure; the scene goes on without it.
int LevelAdventure::LoadLevelFile(const std::string& path, const std::vector<uint8_t>* levelBytes) {
    LevelFile file;
    if (LevelFileReader::Read(path, levelBytes, LevelFileLayout::Adventure, file) != LevelFileStatus::Ok) return -1;

    // The name decides the group, and the layers below are filed under the group, so both must be
    // set before a picture is loaded.
    SetName(file.sceneName);
    group_ = FreeGroup(layers_, name);
    introTextKey_ = file.introTextKey;
    if (!introTextKey_.empty()) {
        if (UICanvas* canvas = Canvas()) introMessage_ = canvas->ShowMessage(Text(introTextKey_.c_str()));
    }
    completionTextKey_ = file.completionTextKey;

    const std::string folder = LevelFile::LevelFolder(path, file.sceneName);
    pictures_ = ScenePictures::Predecode(layers_, ScenePictures::OfAdventure(file, folder));
    // The name is read from the file and becomes part of a path here, so one that fails the check
    // gets no ambient track.
    if (sounds_ && LevelFile::IsSafeSceneName(name)) {
        ambientSound_ = sounds_->Load((folder + "/" + name + ".ogg").c_str(), kMusicChannel);
    }
    std::string image;
    if (LevelFile::JoinFolder(folder, file.backgroundImage, image)) LoadPicture(kBackgroundLayer, image, 100);
    if (LevelFile::JoinFolder(folder, file.hidingImage, image)) LoadPicture(kHidingLayer, image, 1900);
    backAnimImage_ = file.backAnimationImage;
    backAnimSpeed_ = file.backAnimationSpeed;
    backAnimY_ = file.backAnimationY;
    backAnimOn_ = false;
    if (LevelFile::JoinFolder(folder, backAnimImage_, image)) LoadBackAnimation(image);

    objects_ = std::move(file.objects);
    if (objects_.size() > kMaxObjects) objects_.resize(kMaxObjects);
    // A path that can't be joined is cleared, because Enter takes an empty initialMovie_ to mean
    // that there is no movie.
    if (!LevelFile::JoinFolder(folder, file.initialMovie, initialMovie_)) initialMovie_.clear();

    Layer* indicatorLayers[3] = {};
    // The shared layers are looked up once for all hotspots. An entry may stay null, and then the
    // hotspots that would use it get no indicator.
    for (int i = 0; i < 3; ++i) indicatorLayers[i] = layers_ ? layers_->FindLayer(LevelManager::kGroup, kIndicatorLayers[i]) : nullptr;
    hotspots_.reserve(std::min(file.hotspots.size(), kMaxHotspots));
    for (const Hotspot& record : file.hotspots) {
        if (hotspots_.size() >= kMaxHotspots) break;
        TakeHotspot(record, indicatorLayers);
    }
    for (const ItemPlacement& placement : file.itemPlacements) {
        PlaceItem(placement.itemKey, placement.x, placement.y, placement.w, placement.h);
    }
    // With 20 objects, 0 to 11 are switched on here and 12 to 19 keep the value they came with.
    for (size_t i = 0; i < objects_.size() && i < 12; ++i) objects_[i].active = 1;
    return 1;
}

// Picks the pointer picture for a kind of hotspot; on false both outputs are left as they were.
// Travel goes by the table, so subtype 3 gives entry 0 turned by 3.141, while subtype 9 has no row
// and gives false. The other three kinds get a picture for subtype 10 alone, unrotated.
bool LevelAdventure::IndicatorFor(int type, int subtype, const char*& layer, float& rotation) {
    struct Row {
        int subtype;
        int layer;  // index into the shared indicator layers
        float rotation;
    };
    // The rotations are the stored numbers, 7.07 a little past a full turn.
    static const Row kTravelRows[] = {
        {1, 1, 0.0f},     {11, 1, 7.07f},  {12, 1, 5.5f},  {2, 0, 2.355f}, {3, 0, 3.141f}, {4, 0, 3.927f},
        {5, 0, 4.712f},   {6, 0, 5.5f},    {7, 0, 0.0f},   {8, 0, 7.07f},  {10, 2, 0.0f},
    };
    if (type == static_cast<int>(HotspotType::Travel)) {
        for (const Row& row : kTravelRows) {
            if (row.subtype == subtype) {
                layer = kIndicatorLayers[row.layer];
                rotation = row.rotation;
                return true;
            }
        }
        return false;
    }
    if ((type == static_cast<int>(HotspotType::Link) || type == static_cast<int>(HotspotType::Examine) ||
         type == static_cast<int>(HotspotType::UseItem)) &&
        subtype == 10) {
        layer = kIndicatorLayers[2];
        rotation = 0.0f;
        return true;
    }
    return false;
}

// Keeps a copy of the record, then hangs on it what its kind calls for: an indicator, a sparkle or
// a glow. It also settles whether the hotspot starts active, overruling the file for item hotspots
// that aren't relevant and for links whose target isn't open.
void LevelAdventure::TakeHotspot(const Hotspot& record, Layer* const indicatorLayers[3]) {
    // Each hotspot has its own allocation, so the addresses kept by the indicators and their
    // sprites stay valid when the vector grows or moves.
    hotspots_.push_back(std::make_unique<Hotspot>(record));
    Hotspot& hotspot = *hotspots_.back();
    const float cx = hotspot.x + hotspot.w / 2;
    const float cy = hotspot.y + hotspot.h / 2;

    const char* layerName = nullptr;
    float rotation = 0.0f;
    if (IndicatorFor(hotspot.type, hotspot.subtype, layerName, rotation) && indicators_.size() < kMaxIndicators) {
        Layer* layer = nullptr;
        for (int i = 0; i < 3; ++i) {
            if (kIndicatorLayers[i] == layerName) layer = indicatorLayers[i];
        }
        if (layer) {
            auto sprite = std::make_unique<SpriteAnim>(cx - 64, cy - 64, true, 5, 128, 0, layer);
            sprite->SetRotation(rotation);
            // Starts invisible; UpdateIndicators moves it to the pointer and raises its alpha
            // while the hotspot is hovered.
            sprite->SetAlpha(0.0f);
            sprite->SetUserData(&hotspot);
            indicators_.push_back({std::move(sprite), &hotspot});
        }
    }

    // A Travel hotspot of subtype 10 is treated like a UseItem one: it stays active only if
    // IsHotspotRelevant agrees.
    const bool itemHotspot = hotspot.type == static_cast<int>(HotspotType::UseItem) ||
                             (hotspot.type == static_cast<int>(HotspotType::Travel) && hotspot.subtype == 10);
    if (itemHotspot) {
        if (IsHotspotRelevant(hotspot)) {
            LevelManager* levels = Levels();
            Layer* particles = layers_ ? layers_->FindLayer(LevelManager::kGroup, kParticlesLayer) : nullptr;
            // Hard mode leaves out the sparkle only; the hotspot itself still works.
            if (!(levels && levels->IsHardMode()) && particles) {
                AddSprite(std::make_unique<SpriteAnim>(static_cast<float>(Truncation::TowardZero(cx)) - 57.0f,
                                                       static_cast<float>(Truncation::TowardZero(cy)) - 64.0f, true, 2,
                                                       128, 250, particles));
            }
        } else {
            hotspot.active = 0;
        }
    }
    if (hotspot.type == static_cast<int>(HotspotType::Link)) {
        const Profile* profile = CurrentProfile();
        // Without a profile the stage counts as 0, which switches the link off. Stages 1 and 2 are
        // the ones that glow and stay active. As StartLinkGlow replaces the glow before it, the
        // last such link in the file ends up with it.
        const int stage = profile ? profile->GetLevelStage(hotspot.target) : 0;
        if (stage == 1 || stage == 2) {
            StartLinkGlow(Truncation::TowardZero(cx), Truncation::TowardZero(cy));
        } else {
            hotspot.active = 0;
        }
    }
}

void LevelAdventure::PlaceItem(const std::string& key, float x, float y, float w, float h) {
    InventoryHUD* bar = Bar();
    InventoryItem* item = bar ? bar->FindItem(key.c_str()) : nullptr;
    // Items in any other state are left alone. HandOverItem sets state 3, so an item already
    // handed over is not laid out again when the scene is rebuilt.
    if (!item || (item->state != 1 && item->state != 2)) return;
    item->SetState(2);
    item->SetScene(name.c_str());
    item->SetRect(x, y, x + w, y + h, 0);
    item->Hide();
    // Made also in hard mode, and without the layer (then it draws nothing).
    Layer* particles = layers_ ? layers_->FindLayer(LevelManager::kGroup, kParticlesLayer) : nullptr;
    AddSprite(std::make_unique<SpriteAnim>(static_cast<float>(Centre(x, w)) - 64.0f, static_cast<float>(Centre(y, h)) - 64.0f,
                                           true, 2, 128, 100000, particles));
}

// Gives null if the manager refuses the image. A layer that was made is entered in ownLayers_,
// which is what lets FindOwnLayer return it and the destructor remove it.
Layer* LevelAdventure::AddImageLayer(const char* layerName, const char* image, int depth) {
    if (!layers_ || !layerName || !image) return nullptr;
    if (layers_->AddImageLayer(group_, layerName, image) != 0) return nullptr;
    layers_->SetLayerDepth(group_, layerName, depth);
    Layer* layer = layers_->FindLayer(group_, layerName);
    if (layer) ownLayers_.push_back(layer);
    return layer;
}

void LevelAdventure::LoadPicture(const char* layerName, const std::string& path, int depth) {
    // Removing the former layer first means a repeated call replaces the picture instead of adding
    // a second layer of the same name.
    RemoveOwnLayer(layerName);
    Layer* layer = AddImageLayer(layerName, path.c_str(), depth);
    if (!layer) return;
    const int quad = layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    (layerName == kBackgroundLayer ? backgroundQuad_ : hidingQuad_) = quad;
}

// The image holds two halves of one long strip, one above the other. They become two quads of 800
// by 300 side by side, the upper half of the texture first.
void LevelAdventure::LoadBackAnimation(const std::string& path) {
    Layer* layer = AddImageLayer(kBackAnimLayer, path.c_str(), name == "Level09" ? 1 : 101);
    if (!layer) {
        backAnimOn_ = false;
        return;
    }
    // The first half starts one width back against the motion, at -800 when moving right and at
    // 800 when moving left.
    backAnimOffset_ = backAnimSpeed_ > 0 ? -800.0f : 800.0f;
    const float y = static_cast<float>(backAnimY_);
    backAnimQuads_[0] = layer->AddQuad(0, y, 800, y + 300, 0, 0, 1, 0.5f, 0);
    backAnimQuads_[1] = layer->AddQuad(800, y, 1600, y + 300, 0, 0.5f, 1, 1, 0);
    backAnimOn_ = true;
}

// Moves the first quad by the speed and sets the second exactly 800 beside it, so the strip has no
// gap. With speed 2 and dt 1, an offset of -800 becomes -798 and the second quad stands at 2; once
// the first passes 0, the second jumps to its other side. Without hardware drawing the quads stay
// where they were.
void LevelAdventure::ScrollBackAnimation(float dt) {
    if (!layers_ || !layers_->IsHardware()) return;
    Layer* layer = FindOwnLayer(kBackAnimLayer);
    if (!layer) return;
    backAnimOffset_ += backAnimSpeed_ * dt;
    const float y = static_cast<float>(backAnimY_);
    layer->MoveQuad(backAnimQuads_[0], backAnimOffset_, y, backAnimOffset_ + 800, y + 300, 0);
    float other;
    if (backAnimOffset_ < 0) {
        other = backAnimOffset_ + 800;
    } else if (backAnimOffset_ > 0) {
        other = backAnimOffset_ - 800;
    } else {
        // At exactly 0 neither side follows from the sign, so the second half goes behind the
        // motion: at -800 when moving right, at 800 otherwise.
        other = backAnimSpeed_ > 0 ? backAnimOffset_ - 800 : backAnimOffset_ + 800;
    }
    layer->MoveQuad(backAnimQuads_[1], other, y, other + 800, y + 300, 0);
    if (backAnimSpeed_ > 0) {
        if (backAnimOffset_ > 800) backAnimOffset_ = -800;
    } else if (backAnimOffset_ < -800) {
        backAnimOffset_ = 800;
    }
}

void LevelAdventure::StartLinkGlow(int cx, int cy) {
    // The scene has one pair of glow emitters at most, so a new glow always takes the place of the
    // old one.
    RemoveGlow();
    if (!emitters_) return;
    const char* const images[2] = {"./data/gfx/Particles/Glowing.png", "./data/gfx/Particles/Star_Yellow.png"};
    for (int i = 0; i < 2; ++i) {
        const int id = emitters_->Create(1);
        // A failed emitter leaves its slot at -1, and the other one is still tried.
        if (id < 0) continue;
        emitters_->SetTextureAndDepth(id, images[i], 1900);
        // In float: a centre truncated from a huge coordinate sits at the int range's end.
        emitters_->SetPosition(id, static_cast<float>(cx) - 130.0f, static_cast<float>(cy) - 30.0f);
        emitters_->SetArea(id, 200, 80);
        // Hidden at first; Enter shows whatever ids stand in glow_, and Leave hides them again.
        emitters_->SetVisible(id, false);
        glow_[i] = id;
    }
}

// Slots return to -1, the mark for empty, so a second call does nothing.
void LevelAdventure::RemoveGlow() {
    for (int& id : glow_) {
        if (id != -1 && emitters_) emitters_->Remove(id, true);
        id = -1;
    }
}

void LevelAdventure::AddSceneVideos() { AdventureScripts::AddSceneVideos(*this); }

void LevelAdventure::AddIdleCharacterVideo() { AdventureScripts::AddIdleCharacterVideo(*this); }

// Takes the sprite over in any case: when the list is full, a refused sprite is destroyed on
// return, so the caller must not keep a raw pointer to it without checking the result.
bool LevelAdventure::AddSprite(std::unique_ptr<SpriteAnim> sprite) {
    if (!sprite || sprites_.size() >= kMaxSprites) return false;
    sprites_.push_back(std::move(sprite));
    return true;
}

Hotspot* LevelAdventure::GetHotspot(int index) const {
    if (index < 0 || index >= GetHotspotCount()) return nullptr;
    return hotspots_[index].get();
}

// State text -----------------------------------------------------------------

void LevelAdventure::LoadState(const char* stateText) {
    std::string text = stateText ? stateText : "";
    // A short text would leave the movie mark out of reach: the rest reads '0'.
    if (text.size() < kStateTextCapacity) text.resize(kStateTextCapacity, '0');
    SetStateText(text);
    // Hotspots go by the text as given, not the padded one, or the padding would switch them off.
    // Given "01", hotspot 0 goes off, hotspot 1 is not switched off, and hotspot 2 has no
    // character and isn't either.
    const std::string given = stateText ? stateText : "";
    for (size_t i = 0; i < hotspots_.size(); ++i) {
        Hotspot& hotspot = *hotspots_[i];
        const bool link = hotspot.type == static_cast<int>(HotspotType::Link);
        // Past the text's end (and past the 31st hotspot) no character governs.
        if (i < given.size() && i < kStateTextCapacity && given[i] == '0') {
            hotspot.active = 0;
            // Any link switched off takes the glow with it, even another link's.
            if (link) RemoveGlow();
        } else if (link) {
            // A link not switched off is judged anew by its target's present stage and can become
            // active again here. For the other kinds a '1' changes nothing, so what TakeHotspot
            // decided stands.
            const Profile* profile = CurrentProfile();
            const int stage = profile ? profile->GetLevelStage(hotspot.target) : 0;
            if (stage == 1 || stage == 2) {
                StartLinkGlow(Truncation::TowardZero(hotspot.x + hotspot.w / 2),
                              Truncation::TowardZero(hotspot.y + hotspot.h / 2));
                hotspot.active = 1;
            }
        }
    }
    // The mark can only set moviePlayed_; a '0' does not clear it, so a movie already started in
    // this scene isn't repeated.
    if (this->stateText[kMovieFlag] == '1') moviePlayed_ = true;
}

// Builds the text afresh from the hotspots and brings it to exactly kStateTextCapacity characters.
// Three hotspots that are on, off and on give "101", filled up with '0'.
void LevelAdventure::SaveState(std::string& out) {
    out.clear();
    for (size_t i = 0; i < hotspots_.size() && i < kStateTextCapacity; ++i) out += hotspots_[i]->active ? '1' : '0';
    out.resize(kStateTextCapacity, '0');
}

// Becoming current and leaving ------------------------------------------------

void LevelAdventure::SetVisibleLayers(bool visible) {
    for (const char* layerName : kShownLayers) {
        if (Layer* layer = FindOwnLayer(layerName)) layer->SetVisible(visible);
    }
}

void LevelAdventure::Enter() {
    SetVisibleLayers(true);
    if (UICanvas* canvas = Canvas()) {
        // The message may already be showing since construction, so it is taken down before it is
        // shown again, or two would stand on the canvas.
        if (introMessage_ != 0) canvas->Remove(introMessage_);
        introMessage_ = introTextKey_.empty() ? 0 : canvas->ShowMessage(Text(introTextKey_.c_str()));
    }
    AdventureScripts::OnEnter(*this);

    indicatorAlpha_ = 0.0f;
    for (Indicator& indicator : indicators_) {
        indicator.sprite->SetAlpha(0.0f);
        indicator.sprite->SetActive(true);
        indicator.sprite->Update(1.0f);
    }
    for (auto& sprite : sprites_) {
        sprite->SetActive(true);
        sprite->Update(1.0f);
    }
    // Both LoadState and StartInitialMovie set moviePlayed_, so coming back to the scene doesn't
    // play the movie again.
    if (!moviePlayed_ && !initialMovie_.empty()) StartInitialMovie();
    for (int id : glow_) {
        if (id != -1 && emitters_) emitters_->SetVisible(id, true);
    }
    if (InventoryHUD* bar = Bar()) {
        static const char* const kBarless[] = {"TutorialQuestionLevelV1", "ModeQuestionLevelV1", "EndLevelV1",
                                               "EndLevelV2"};
        // The bar is set both ways on purpose: any scene outside the list switches it on again
        // after one of the listed scenes has switched it off.
        const bool barless = std::find(std::begin(kBarless), std::end(kBarless), name) != std::end(kBarless);
        bar->SetBarEnabled(!barless);
    }
    UpdateCursor();
    if (ambientSound_ > 0 && sounds_) sounds_->FadeIn(ambientSound_, 0.5f, true);
}

void LevelAdventure::StartInitialMovie() {
    // Marked as played, and stored in the profile, before the movie is opened. A movie that fails
    // to open is therefore not tried again at the next Enter.
    moviePlayed_ = true;
    stateText[kMovieFlag] = '1';
    if (Profile* profile = CurrentProfile()) profile->SetLevelFlags(LevelFile::BaseName(name), stateText);

    if (layers_ && layers_->AddVideoLayer(group_, kMovieLayer, initialMovie_, 0, 1.0f, 0.0f, 0.0f) == 0) {
        layers_->SetLayerDepth(group_, kMovieLayer, 5000);
        movieLayer_ = dynamic_cast<VideoLayer*>(layers_->FindLayer(group_, kMovieLayer));
        if (movieLayer_) ownLayers_.push_back(movieLayer_);
    }
    if (!movieLayer_) {
        // No layer: the movie is over before it began, and what follows its
        // end runs at the next frame.
        afterMoviePending_ = true;
        return;
    }
    movieLayer_->SetAlpha(1.0f);
    movieAlpha_ = 1.0f;
    // A movie that shows no first frame is not waited for: its sound isn't started, and
    // UpdateMovie goes straight to the fade and then the ending.
    movieWithoutPicture_ = !FirstFrameWait::Wait(movieLayer_);
    if (sounds_) {
        // These three scenes load their movie sound on the voice channel, all others on the
        // effects channel.
        const bool voice = name == "C1L3V2" || name == "C2L5V1" || name == "C2BL4V1";
        movieSound_ = sounds_->Load((initialMovie_ + ".ogg").c_str(), voice ? kVoiceChannel : kEffectsChannel);
        if (movieSound_ > 0 && !movieWithoutPicture_) sounds_->Play(movieSound_);
    }
}

// Puts the scene out of sight but keeps its layers, sprites and sounds, so that Enter can bring it
// back. The message ids go to 0 once removed, which keeps the destructor from removing them a
// second time.
void LevelAdventure::Leave() {
    SetVisibleLayers(false);
    if (UICanvas* canvas = Canvas()) {
        if (introMessage_ != 0) canvas->Remove(introMessage_);
        if (examineMessage_ != 0) canvas->Remove(examineMessage_);
    }
    introMessage_ = 0;
    examineMessage_ = 0;
    indicatorAlpha_ = 0.0f;
    for (Indicator& indicator : indicators_) {
        indicator.sprite->SetAlpha(0.0f);
        indicator.sprite->SetActive(false);
        indicator.sprite->Update(1.0f);
    }
    for (auto& sprite : sprites_) {
        sprite->SetActive(false);
        sprite->Update(1.0f);
    }
    for (int id : glow_) {
        if (id != -1 && emitters_) emitters_->SetVisible(id, false);
    }
    if (ambientSound_ > 0 && sounds_) sounds_->FadeOut(ambientSound_, 0.5f);
    SetCursor("NORMAL");
}

// False during the fade-out as well, although movieLayer_ is still set then and UpdateCursor still
// hides the pointer.
bool LevelAdventure::IsMovieRunning() const {
    return movieLayer_ != nullptr && !movieLayer_->IsFinished() && !movieWithoutPicture_;
}

// The pointer ----------------------------------------------------------------

void LevelAdventure::OnMouseMove(Mouse*, int, int) { UpdateCursor(); }

// The edges don't count: with x 100 and width 50, the pointer is inside from 101 to 149. A hotspot
// of zero width or height is never hit.
bool LevelAdventure::InsideStrict(const Hotspot& hotspot, float px, float py) const {
    return hotspot.x < px && px < hotspot.x + hotspot.w && hotspot.y < py && py < hotspot.y + hotspot.h;
}

// Where active hotspots overlap, the one that comes first in the level file wins.
Hotspot* LevelAdventure::HotspotAt(float px, float py) const {
    for (const auto& hotspot : hotspots_) {
        if (hotspot->active && InsideStrict(*hotspot, px, py)) return hotspot.get();
    }
    return nullptr;
}

void LevelAdventure::UpdateCursor() {
    const Mouse* mouse = Game::Instance()->GetMouse();
    if (!mouse) return;
    // While the movie layer exists, its fade included, the function ends here and hover_ keeps its
    // last value.
    if (movieLayer_) {
        SetCursor("HIDDEN");
        return;
    }
    hover_ = false;
    if (!overlayOpen_) {
        if (const Hotspot* hotspot = HotspotAt(static_cast<float>(mouse->GetX()), static_cast<float>(mouse->GetY()))) {
            const int s = hotspot->subtype;
            // These are the subtypes that have a row in IndicatorFor; 9 has none, so it doesn't
            // raise the indicator's alpha.
            hover_ = (s >= 1 && s <= 8) || (s >= 10 && s <= 12);
        }
    }
    SetCursor("NORMAL");
}

// The frame --------------------------------------------------------------------

int LevelAdventure::Update(float dt) {
    // The scene is finished only once the closing sound has ended. Without a sound manager there
    // is nothing to wait for, and it finishes at once.
    if (chapterEnding_ && !(sounds_ && sounds_->IsPlaying(chapterEndSound_))) {
        finished = true;
        RemoveSound(chapterEndSound_, 0);
    }
    if (backAnimOn_) ScrollBackAnimation(dt);
    // One alpha serves all indicators: it takes 20 ticks to fade in and 10 to fade out.
    indicatorAlpha_ += hover_ ? 0.05f * dt : -0.1f * dt;
    indicatorAlpha_ = std::clamp(indicatorAlpha_, 0.0f, 1.0f);

    InventoryHUD* bar = Bar();
    if (FontLayer* caption = layers_ ? dynamic_cast<FontLayer*>(layers_->FindLayer(LevelManager::kGroup, kCaptionLayer))
                                     : nullptr) {
        // The caption is written anew each frame. It has to be cleared before UpdateIndicators,
        // which adds the text for the hovered hotspot through WriteCaption.
        caption->Clear();
        caption->ClearQuads();
    }
    // Set before UpdateIndicators, which hides the cursor again when an indicator takes its place.
    if (!(bar && bar->IsPointerOverSceneItem())) SetCursor("NORMAL");
    UpdateIndicators(dt);

    for (size_t i = 0; i < sprites_.size();) {
        sprites_[i]->Update(dt);
        if (sprites_[i]->IsFinished()) {
            // The next sprite moves into this index, so i stays put; stepping on would skip one.
            // The video loop below works the same way.
            sprites_.erase(sprites_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    UpdateMovie(dt);
    for (size_t i = 0; i < videos_.size();) {
        VideoLayer* video = videos_[i];
        video->Update(dt);
        if (video->IsFinished()) {
            RemoveVideo(video);
        } else {
            ++i;
        }
    }
    if (hotspotSound_ != -1 && !(sounds_ && sounds_->IsPlaying(hotspotSound_))) RemoveSound(hotspotSound_, -1);
    ReapOneShots();
    // Comes last so that it overrules the hidden cursor UpdateIndicators may have set: an open
    // pause window or bar needs a visible pointer.
    if (pauseWindow_ != 0 || (bar && bar->GetBarState() == 2)) SetCursor("NORMAL");
    return 1;
}

// Shows the indicator of the hotspot under the pointer and blanks the rest. A held item, or
// tutorial step 7 standing at 1, suppresses them all. Unlike HotspotAt this doesn't stop at the
// first hit, so overlapping hotspots each show theirs.
void LevelAdventure::UpdateIndicators(float dt) {
    const Mouse* mouse = Game::Instance()->GetMouse();
    const float px = mouse ? static_cast<float>(mouse->GetX()) : -1.0f;
    const float py = mouse ? static_cast<float>(mouse->GetY()) : -1.0f;
    LevelManager* levels = Levels();
    InventoryHUD* bar = Bar();
    const bool holding = bar && bar->IsHoldingItem();
    const bool step7Shown = levels && levels->GetTutorialStep(7) == 1;
    for (Indicator& indicator : indicators_) {
        const Hotspot& hotspot = *indicator.hotspot;
        SpriteAnim& sprite = *indicator.sprite;
        if (mouse && hotspot.active && !holding && !step7Shown && InsideStrict(hotspot, px, py)) {
            WriteCaption(hotspot);
            SetCursor("HIDDEN");
            // The indicator replaces the cursor: it follows the pointer, set back by 64 both ways,
            // and keeps its rotation.
            sprite.SetPosition(px - 64, py - 64, sprite.GetRotation());
            sprite.SetAlpha(indicatorAlpha_);
        } else {
            sprite.SetAlpha(0.0f);
        }
        sprite.Update(dt);
    }
    if (IsBarOpenOrOpening(bar)) {
        for (Indicator& indicator : indicators_) {
            // An open or opening bar blanks indicators whose hotspot reaches beyond x 700, even if
            // the loop above has just lit them: x 650 with width 100 ends at 750 and is hidden.
            if (indicator.hotspot->x + indicator.hotspot->w > 700) {
                indicator.sprite->SetAlpha(0.0f);
                indicator.sprite->Update(dt);
            }
        }
    }
}

// Writes the target's title above the hotspot's centre. Nothing is written under an overlay, while
// the bar is open or opening, or for a target without a title.
void LevelAdventure::WriteCaption(const Hotspot& hotspot) {
    if (overlayOpen_ || IsBarOpenOrOpening(Bar())) return;
    LevelManager* levels = Levels();
    FontLayer* font = layers_ ? dynamic_cast<FontLayer*>(layers_->FindLayer(LevelManager::kGroup, kCaptionLayer))
                              : nullptr;
    if (!levels || !font) return;
    const char* title = levels->GetSceneTitle(hotspot.target.c_str());
    if (!title || !*title) return;
    const std::string text = Text(title);
    // Half the text width is taken off the centre to centre the line. For a hotspot at x 200 with
    // width 100 and a text 100 wide, the line starts at 200. Travel subtype 11 lowers half to 30,
    // so it starts at 220, 20 further right; subtype 12 moves it 20 left.
    int half = font->MeasureText(text) / 2;
    int lift = 45;
    if (hotspot.type == static_cast<int>(HotspotType::Travel)) {
        if (hotspot.subtype == 11) half -= 20;
        if (hotspot.subtype == 12) half += 20;
        if (hotspot.subtype == 5) lift = 60;
        if (hotspot.subtype == 10) lift = 50;
    }
    font->AddText(hotspot.x + hotspot.w / 2 - static_cast<float>(half), hotspot.y + hotspot.h / 2 - static_cast<float>(lift),
                  text);
}

void LevelAdventure::UpdateMovie(float dt) {
    if (afterMoviePending_) {
        // Cleared before EndMovie so that the ending of a movie that never opened runs just once.
        afterMoviePending_ = false;
        EndMovie();
        return;
    }
    if (!movieLayer_) return;
    if (!movieWithoutPicture_ && !movieLayer_->IsFinished()) {
        movieLayer_->Update(dt);
        return;
    }
    // From here the movie is over and only fades: alpha falls from 1 by 0.05 a tick, about 20
    // ticks. The layer stays until alpha drops below 0.
    movieAlpha_ -= 0.05f * dt;
    if (movieAlpha_ >= 0) {
        movieLayer_->SetAlpha(movieAlpha_);
        return;
    }
    VideoLayer* movie = movieLayer_;
    // Must be null before EndMovie, whose UpdateCursor would otherwise keep the pointer hidden.
    // The layer also leaves ownLayers_ before it is removed, so the destructor can't remove it
    // twice.
    movieLayer_ = nullptr;
    movie->Stop();
    ownLayers_.erase(std::remove(ownLayers_.begin(), ownLayers_.end(), movie), ownLayers_.end());
    if (layers_) layers_->RemoveLayerByPointer(movie);
    RemoveSound(movieSound_, 0);
    EndMovie();
}

// The common ending for a movie that has faded out and for one that got no layer. The count goes
// up before the scripts run, so they already see this ending included.
void LevelAdventure::EndMovie() {
    UpdateCursor();
    ++movieEndings_;
    AdventureScripts::OnMovieEnded(*this);
}

// Ambient videos -------------------------------------------------------------

bool LevelAdventure::AddVideo(const char* layerName, const char* aviPath, int x, int y, bool loop, int depth) {
    if (!layers_ || !layerName || !aviPath || videos_.size() >= kMaxVideos) return false;
    if (layers_->AddVideoLayer(group_, layerName, aviPath, loop ? 1 : 0, 1.0f, static_cast<float>(x),
                               static_cast<float>(y)) != 0) {
        return false;
    }
    layers_->SetLayerDepth(group_, layerName, depth);
    auto* video = dynamic_cast<VideoLayer*>(layers_->FindLayer(group_, layerName));
    if (!video) return false;
    video->SetAlpha(1.0f);
    // The track's name is the full video name with ".ogg" added, so "rain.avi" looks for
    // "rain.avi.ogg". A video without a track still plays.
    const int sound = sounds_ ? sounds_->Load((std::string(aviPath) + ".ogg").c_str(), kEffectsChannel) : 0;
    if (!FirstFrameWait::Wait(video)) {
        // A video that shows nothing is not kept: its layer and track go.
        video->Stop();
        layers_->RemoveLayerByPointer(video);
        if (sounds_ && sound > 0) sounds_->Remove(sound);
        return false;
    }
    if (sounds_ && sound > 0) {
        if (loop) {
            sounds_->PlayLooping(sound);
        } else {
            sounds_->Play(sound);
        }
    }
    videos_.push_back(video);
    // Stored even when there is no sound, because videos_ and videoSounds_ are matched by index.
    videoSounds_.push_back(sound);
    return true;
}

// Removes the layer together with its track. The pointer must not be used after a true result;
// false means the video isn't in this scene's list and nothing was touched.
bool LevelAdventure::RemoveVideo(VideoLayer* video) {
    auto found = std::find(videos_.begin(), videos_.end(), video);
    if (found == videos_.end()) return false;
    // The index is worked out before the erase, which makes the iterator invalid, and then finds
    // the matching sound.
    const auto index = found - videos_.begin();
    video->Stop();
    if (layers_) layers_->RemoveLayerByPointer(video);
    videos_.erase(found);
    int sound = videoSounds_[static_cast<size_t>(index)];
    RemoveSound(sound, 0);
    videoSounds_.erase(videoSounds_.begin() + index);
    return true;
}

// Sounds -----------------------------------------------------------------------

void LevelAdventure::RemoveSound(int& id, int none) {
    if (id > 0 && sounds_) {
        sounds_->Stop(id);
        sounds_->Remove(id);
    }
    // The id is reset even when there was nothing to remove, to whatever the field uses for no
    // sound: -1 for hotspotSound_, 0 for the others.
    id = none;
}

// The id is kept in oneShots_ so that ReapOneShots can unload the sound once it has stopped. A
// sound that fails to load is dropped silently.
void LevelAdventure::PlayOneShot(const std::string& path) {
    if (!sounds_) return;
    const int id = sounds_->Load(path.c_str(), kEffectsChannel);
    if (id <= 0) return;
    sounds_->Play(id);
    oneShots_.push_back(id);
}

void LevelAdventure::ReapOneShots() {
    for (size_t i = 0; i < oneShots_.size();) {
        if (sounds_ && sounds_->IsPlaying(oneShots_[i])) {
            ++i;
        } else {
            RemoveSound(oneShots_[i], 0);
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Destruction --------------------------------------------------------------------

LevelAdventure::~LevelAdventure() {
    // The backdrop is shared: only this scene's own hint clears it.
    if (hintShown_ && layers_) {
        if (Layer* list = layers_->FindLayer(LevelManager::kGroup, "HintList")) list->ClearQuads();
    }
    RemoveOwnLayer(kHintLayer);
    RemovePauseWindow();
    hintNames_.clear();
    objects_.clear();
    if (UICanvas* canvas = Canvas()) {
        if (introMessage_ != 0) canvas->Remove(introMessage_);
        if (examineMessage_ != 0) canvas->Remove(examineMessage_);
    }
    RemoveGlow();
    // Indicators go before the hotspots they point to, and the sprites before the scene's layers
    // are removed.
    indicators_.clear();
    sprites_.clear();
    hotspots_.clear();
    while (!videos_.empty()) RemoveVideo(videos_.back());
    // Only stopped here; the layer itself goes in the loop below, which finds it by name.
    if (movieLayer_) movieLayer_->Stop();
    for (const char* layerName : {kAnimationLayer, kHidingLayer, kBackgroundLayer, kBackAnimLayer, kMovieLayer}) {
        RemoveOwnLayer(layerName);
    }
    movieLayer_ = nullptr;
    // Whatever is left of this scene's layers (the scripts' own image layers).
    while (!ownLayers_.empty()) {
        Layer* layer = ownLayers_.back();
        ownLayers_.pop_back();
        if (layers_) layers_->RemoveLayerByPointer(layer);
    }
    RemoveSound(hotspotSound_, -1);
    RemoveSound(movieSound_, 0);
    RemoveSound(chapterEndSound_, 0);
    // A loop fading out removes itself at silence; one never started goes now.
    if (ambientSound_ > 0 && sounds_ && !sounds_->IsPlaying(ambientSound_)) sounds_->Remove(ambientSound_);
    ambientSound_ = 0;
    // An item's sound outlives the scene change it comes with: a next
    // adventure scene reaps it, else it stops here.
    LevelManager* levels = Levels();
    // Looks at whichever scene is current by now. If that is another adventure scene, it takes
    // over the sounds still playing, and its own ReapOneShots unloads them later.
    auto* next = levels ? dynamic_cast<LevelAdventure*>(levels->GetCurrentLevel()) : nullptr;
    for (int& id : oneShots_) {
        if (next && next != this && sounds_ && sounds_->IsPlaying(id)) {
            next->oneShots_.push_back(id);
        } else {
            RemoveSound(id, 0);
        }
    }
    oneShots_.clear();
    if (layers_) {
        if (auto* caption = dynamic_cast<FontLayer*>(layers_->FindLayer(LevelManager::kGroup, kCaptionLayer))) {
            caption->Clear();
            caption->ClearQuads();
        }
    }
}

// Finds the layer by name and then checks it against ownLayers_. A layer in the group that isn't
// listed there, such as an ambient video's, gives null.
Layer* LevelAdventure::FindOwnLayer(const char* layerName) const {
    Layer* layer = layers_ ? layers_->FindLayer(group_, layerName) : nullptr;
    return std::find(ownLayers_.begin(), ownLayers_.end(), layer) != ownLayers_.end() ? layer : nullptr;
}

void LevelAdventure::RemoveOwnLayer(const char* layerName) {
    Layer* layer = FindOwnLayer(layerName);
    if (!layer) return;
    // Struck from the list before it is removed, so ownLayers_ never holds a pointer to a layer
    // that is gone. A name without a layer is simply ignored.
    ownLayers_.erase(std::remove(ownLayers_.begin(), ownLayers_.end(), layer), ownLayers_.end());
    layers_->RemoveLayerByPointer(layer);
}

// Shared services ------------------------------------------------------------------

LevelManager* LevelAdventure::Levels() const { return Game::Instance()->GetLevelManager(); }

// Null as soon as one link of the chain is missing, so callers test the result. Bar and Case work
// the same way.
UICanvas* LevelAdventure::Canvas() const {
    LevelManager* levels = Levels();
    GameHUD* hud = levels ? levels->GetGameHUD() : nullptr;
    return hud ? hud->GetCanvas() : nullptr;
}

InventoryHUD* LevelAdventure::Bar() const {
    LevelManager* levels = Levels();
    return levels ? levels->GetInventoryHUD() : nullptr;
}

CaseFile* LevelAdventure::Case() const {
    LevelManager* levels = Levels();
    return levels ? levels->GetCaseFile() : nullptr;
}

Profile* LevelAdventure::CurrentProfile() const {
    ProfileManager* players = Game::Instance()->GetProfileManager();
    return players ? players->GetCurrentProfile() : nullptr;
}

// Without a string bank the key itself is returned as the text, so the key must not be null.
std::string LevelAdventure::Text(const char* key) const {
    const StringBank* bank = Game::Instance()->GetStringBank();
    return bank ? bank->Lookup(key) : key;
}

void LevelAdventure::SetCursor(const char* state) const { Game::Instance()->SetCursor(state); }

// Zero or negative seconds show the text without a time limit. The id takes the place of the intro
// message's, so Enter, Leave and the destructor remove this message too.
void LevelAdventure::ReplaceIntroMessage(const std::string& text, float seconds) {
    UICanvas* canvas = Canvas();
    if (!canvas) return;
    if (introMessage_ != 0) canvas->Remove(introMessage_);
    introMessage_ = seconds > 0 ? canvas->ShowTimedMessage(text, seconds) : canvas->ShowMessage(text);
}

// Gives a scene's item to the player: it is placed in a 512 by 384 rectangle centred at (512,
// 384), the middle of a 1024 by 768 picture, and flagged to fly from there. The pick is noted in
// the profile, and state 3 makes PlaceItem pass the item over from now on.
void LevelAdventure::HandOverItem(InventoryItem& item) {
    item.SetRect(256, 192, 768, 576, 0);
    if (Profile* profile = CurrentProfile()) profile->MarkItemPicked(item.key);
    item.SetState(3);
    item.hover = 0.0f;
    item.flyToDisplayPoint = true;
    item.StartParticles(3, "./data/gfx/Particles/Star_Yellow.png");
    if (LevelManager* levels = Levels()) levels->PlaySfx(10);
}
