/*
 * Builds, runs and tears down the box search scene. The constructor reads the level file, which
 * gives the scene its name, then adds layers, canvas and sounds under that name. A press in
 * OnLeftButton goes to the canvas first, then to the key row while the box view is open, otherwise
 * to the hidden boxes. A found box becomes a flight, and UpdateFlights opens the box view once
 * that flight has faded out. When the last lock slot is filled, UpdateOpening fades the opened box
 * in and calls ShowCompletion.
 */
#include "scenes/LevelBoxAndKeys.h"

#include <algorithm>

#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/UICanvas.h"
#include "platform/FileSystem.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "scenes/ScenePictures.h"

namespace {

constexpr const char* kFoundAnimImage = "./data/gfx/Anim/ObjectFoundAnimation.png";
constexpr const char* kWrongClickImage = "./data/gfx/Anim/WrongClick.png";
constexpr const char* kWellImage = "./data/gfx/Anim/Well.png";
constexpr const char* kDoneImage = "./data/gfx/Anim/Done.png";

// Every layer the scene may add to its group.
constexpr const char* kSceneLayers[] = {
    "LevelBackgroundLayer",       "LevelObjectLayer",          "LevelObjectLayerUpper",
    "LevelHidingLayer",           "LevelAnimation1",           "LevelAnimation2",
    "BoxesAndKeysClosedBoxLayer", "BoxesAndKeysImagesLayer",   "KeysStraightLayer",
    "KeysInsertedLayer",          "KeysPickedLayer",           "BoxesAndKeysOpenedBoxLayer",
    "ObjectFoundAnimationLayer",  "WrongClickAnimationLayer",  "HintLayer",
    "WelldoneAnimationLayer1",    "WelldoneAnimationLayer2",
};

}  // namespace

LevelBoxAndKeys::LevelBoxAndKeys(const std::string& levelFile, const std::vector<uint8_t>* levelBytes) {
    Game* game = Game::Instance();
    layers_ = game->GetLayerManager();
    sounds_ = game->GetSoundManager();
    finished = false;
    SetName(levelFile);
    // The fixed pictures decode beside the level file's.
    const auto fixedPictures = ScenePictures::Predecode(
        layers_, {kFoundAnimImage, kWrongClickImage, UICanvas::kLevelSheet, UICanvas::kFontImage,
                  UICanvas::kMessageImage, kWellImage, kDoneImage, kClosedBoxImage, kWordImages, kKeysStraightImage,
                  kKeysInsertedImage, kKeysPickedImage, kOpenedBoxImage});

    // Must come before the layers below: it changes the name they are grouped under and removes
    // the layers in kSceneLayers from that group.
    LoadLevelFile(levelFile, levelBytes);

    AddSceneLayer("ObjectFoundAnimationLayer", kFoundAnimImage, 1900);
    foundAnimLayer_ = FindLayer("ObjectFoundAnimationLayer");
    AddSceneLayer("WrongClickAnimationLayer", kWrongClickImage, 1900);

    canvas_ = std::make_unique<UICanvas>(layers_);
    canvas_->Init(name, kCanvasName, UICanvas::kLevelSheet, UICanvas::kFontImage, 1500, UICanvas::kFontImageSize,
                  UICanvas::kFontImageSize);
    menuButton_ = canvas_->AddButton(10, 10, 75, 75, "MENU", "ROUND", &LevelBoxAndKeys::OnMenuButton, 0);
    hintButton_ = canvas_->AddButton(718, 515, 75, 75, "HINT", "ROUND", &LevelBoxAndKeys::OnHintButton, 0);

    LoadSounds();
    // The name compared here is the one stored in the level file, not the path given to the
    // constructor, unless that file could not be read.
    if (layers_ && layers_->IsHardware() && name == "Level01") AddAmbientAnimations();

    AddSceneLayer("WelldoneAnimationLayer1", kWellImage, 2500);
    AddSceneLayer("WelldoneAnimationLayer2", kDoneImage, 2500);
    // The box view layers get their quads later, from OpenBox, PickKey and DropKey. Depths 1300 to
    // 1350 keep them between the ambient animations at 900 and the click animations at 1900.
    AddSceneLayer("BoxesAndKeysClosedBoxLayer", kClosedBoxImage, 1300);
    AddSceneLayer("BoxesAndKeysImagesLayer", kWordImages, 1310);
    AddSceneLayer("KeysStraightLayer", kKeysStraightImage, 1320);
    AddSceneLayer("KeysInsertedLayer", kKeysInsertedImage, 1330);
    AddSceneLayer("KeysPickedLayer", kKeysPickedImage, 1340);
    AddSceneLayer("BoxesAndKeysOpenedBoxLayer", kOpenedBoxImage, 1350);
    ShowIntro();
}

// Takes down canvas elements, sounds, quads and layers in turn. An id of 0 stands for no element
// and -1 for no music or no quad, so those are skipped.
LevelBoxAndKeys::~LevelBoxAndKeys() {
    if (canvas_) {
        for (int id : windowElements_) {
            if (id != 0) canvas_->Remove(id);
        }
        for (int id : {selectButton_, menuButton_, hintButton_}) {
            if (id != 0) canvas_->Remove(id);
        }
        canvas_->Release();
        canvas_.reset();
    }
    if (sounds_ && ambientMusic_ != -1) {
        sounds_->Stop(ambientMusic_);
        sounds_->Remove(ambientMusic_);
    }
    if (Layer* objects = FindLayer("LevelObjectLayer")) {
        for (const auto& box : boxes_) {
            if (box->quadId >= 0) objects->RemoveQuad(box->quadId);
        }
    }
    // Before the layers they draw on.
    clickAnims_.clear();
    if (layers_) {
        for (const char* layer : kSceneLayers) layers_->RemoveLayer(name, layer);
    }
    // heldKey_ points into keys_, so it is cleared first.
    heldKey_ = nullptr;
    keys_.clear();
    flights_.clear();
    boxes_.clear();
    if (sounds_) {
        // LoadSounds ran with the same sounds_ pointer, so these ids have been set. It does not
        // set completionSound_, which starts at 0 and is therefore tested.
        for (int id : successSounds_) sounds_->Remove(id);
        for (int id : wrongSounds_) sounds_->Remove(id);
        sounds_->Remove(keySound_);
        if (completionSound_ != 0) {
            sounds_->Stop(completionSound_);
            sounds_->Remove(completionSound_);
        }
    }
}

std::unique_ptr<Level> LevelBoxAndKeys::Create(const SceneRequest& request) {
    // With no bytes in the request the pointer is null, and the constructor reads the file at the
    // path instead.
    return std::make_unique<LevelBoxAndKeys>(request.path, request.levelFile.get());
}

// Reads the numbered files from 1 upwards and stops at the first whose stored name matches. A file
// that cannot be read is passed over, and path is left untouched when the result is false.
bool LevelBoxAndKeys::FindStoredScene(const std::string& sceneName, std::string& path) {
    if (sceneName.empty()) return false;
    for (int i = 1; i <= LevelManager::kBoxAndKeysFiles; ++i) {
        const std::string candidate = LevelManager::BoxAndKeysPath(i);
        LevelFile file;
        if (LevelFileReader::Read(candidate, LevelFileLayout::BoxAndKeys, file) == LevelFileStatus::Ok &&
            file.sceneName == sceneName) {
            path = candidate;
            return true;
        }
    }
    return false;
}

Layer* LevelBoxAndKeys::FindLayer(const char* layerName) const {
    return layers_ ? layers_->FindLayer(name, layerName) : nullptr;
}

// A seated key leaves a null pointer in its place instead of being erased, so an index keeps
// standing for the same letter.
const BoxKey* LevelBoxAndKeys::GetKey(int index) const {
    if (index < 0 || index >= static_cast<int>(keys_.size())) return nullptr;
    return keys_[static_cast<size_t>(index)].get();
}

void LevelBoxAndKeys::AddSceneLayer(const char* layerName, const std::string& image, int depth) {
    if (layers_) layers_->ReplaceImageLayer(name, layerName, image, depth);
}

// Fills the scene from the level file. On a failed read it returns before changing anything: the
// name stays the path, and the texts and the image folder stay empty.
void LevelBoxAndKeys::LoadLevelFile(const std::string& path, const std::vector<uint8_t>* levelBytes) {
    LevelFile file;
    // A missing or short file leaves the scene without boxes.
    if (LevelFileReader::Read(path, levelBytes, LevelFileLayout::BoxAndKeys, file) != LevelFileStatus::Ok) return;
    // Comes first because the layer removal below and the image folder both go by the new name.
    SetName(file.sceneName);
    // What an earlier scene of this group left behind.
    if (layers_) {
        for (const char* layer : kSceneLayers) layers_->RemoveLayer(name, layer);
    }
    introText_ = file.introTextKey;
    completionText_ = file.completionTextKey;
    // An absolute name or one climbing out with ".." names no folder.
    imageFolder_.clear();
    if (FileSystem::IsSafeRelativeName(name)) imageFolder_ = "./data/gfx/" + name + "/";

    std::string image;
    if (!imageFolder_.empty()) {
        const auto pictures = ScenePictures::Predecode(
            layers_, ScenePictures::InFolder(imageFolder_, {file.backgroundImage, file.objectsImage,
                                                            file.objectsImage, file.hidingImage, "Hint.png"}));
        if (LevelFile::JoinFolder(imageFolder_, file.backgroundImage, image)) {
            AddSceneLayer("LevelBackgroundLayer", image, 100);
            if (Layer* back = FindLayer("LevelBackgroundLayer")) {
                backgroundQuad_ = back->AddQuad(0, 0, 800, 600, 0, 0, 1, 1, 0);
            }
        }
        // Two layers share the objects image: the lower one holds boxes in place, the upper one
        // those flying out. Neither gets a quad here; the loop below and the flights see to that.
        if (LevelFile::JoinFolder(imageFolder_, file.objectsImage, image)) {
            AddSceneLayer("LevelObjectLayer", image, 200);
            AddSceneLayer("LevelObjectLayerUpper", image, 600);
        }
        if (LevelFile::JoinFolder(imageFolder_, file.hidingImage, image)) {
            AddSceneLayer("LevelHidingLayer", image, 300);
            if (Layer* hiding = FindLayer("LevelHidingLayer")) {
                hidingQuad_ = hiding->AddQuad(0, 0, 800, 600, 0, 0, 1, 1, 0);
            }
        }
        AddSceneLayer("HintLayer", imageFolder_ + "Hint.png", 2200);
    }

    // Works on the file's own records, so it must run before the loop copies them into boxes_.
    LevelFileReader::ActivateFirstObjects(file, LevelFileLayout::BoxAndKeys);
    Layer* objects = FindLayer("LevelObjectLayer");
    for (const LevelObject& record : file.objects) {
        if (boxes_.size() >= kMaxBoxes) break;
        auto box = std::make_unique<LevelObject>(record);
        box->clueTextId = -1;
        box->clueSlot = 0;
        // A quad takes corners, so x 100 with w 40 gives a right edge of 140. Without the layer
        // the id is -1, which ShowAllBoxes and the destructor skip.
        box->quadId = objects ? objects->AddQuad(box->x, box->y, box->x + box->w, box->y + box->h, box->leftU,
                                                 box->topV, box->rightU, box->bottomV, box->angle)
                              : -1;
        boxes_.push_back(std::move(box));
    }
}

void LevelBoxAndKeys::LoadSounds() {
    if (!sounds_) return;
    for (int i = 0; i < 3; ++i) successSounds_[static_cast<size_t>(i)] = sounds_->Load(kSuccessSounds[i], kEffectsChannel);
    // The same sound is loaded three times to give PlayWrong three ids to rotate through.
    for (int& id : wrongSounds_) id = sounds_->Load(kWrongSound, kEffectsChannel);
    keySound_ = sounds_->Load(kKeySound, kEffectsChannel);
    // Without hardware layers ambientMusic_ stays -1, and the destructor then leaves it alone.
    if (layers_ && layers_->IsHardware()) {
        ambientMusic_ = sounds_->Load(kAmbientMusic, kAmbientChannel);
        sounds_->PlayLooping(ambientMusic_);
    }
}

void LevelBoxAndKeys::AddAmbientAnimations() {
    // The layers come first, since AddClickAnim finds them by name and does nothing when one is
    // missing.
    AddSceneLayer("LevelAnimation1", kWaterDropImage, 900);
    AddSceneLayer("LevelAnimation2", kButterflyImage, 900);
    AddClickAnim("LevelAnimation1", 620, 385, true, 2, 150, kDropSound);
    AddClickAnim("LevelAnimation2", -15, 320, true, 2, 10);
}

void LevelBoxAndKeys::AddClickAnim(const char* layerName, int x, int y, bool loop, int frameTime, int randomDelay,
                                   const char* sound) {
    Layer* layer = FindLayer(layerName);
    // With 200 animations in the list a new one is dropped silently; the click that asked for it
    // still takes effect.
    if (!layer || clickAnims_.size() >= kMaxClickAnims) return;
    auto anim = std::make_unique<SpriteAnim>(static_cast<float>(x), static_cast<float>(y), loop, frameTime, 100,
                                             randomDelay, layer);
    if (sound) anim->SetSound(sound, sounds_);
    clickAnims_.push_back(std::move(anim));
}

// The order lets one call carry a box all the way: a flight that ends in UpdateFlights opens the
// box view, and UpdateKeys then already runs for the new keys.
int LevelBoxAndKeys::Update(float dt) {
    for (const auto& anim : clickAnims_) anim->Update(dt);
    if (opening_) UpdateOpening(dt);
    UpdateFlights(dt);
    if (canvas_) canvas_->Update(dt);
    if (boxViewOpen_) UpdateKeys(dt);
    return 1;
}

// openValue_ runs from 0 to 3 at 0.01 per unit of dt. With dt 1 the opened box is fully visible
// after about 100 updates, stays so for about 200 more, and then ShowCompletion is called.
void LevelBoxAndKeys::UpdateOpening(float dt) {
    if (openValue_ < kOpenEnd) {
        openValue_ += 0.01f * dt;
        if (Layer* opened = FindLayer("BoxesAndKeysOpenedBoxLayer")) {
            opened->SetQuadAlpha(openedBoxQuad_, std::min(openValue_, 1.0f));
        }
    }
    if (openValue_ >= kOpenEnd) ShowCompletion();
}

void LevelBoxAndKeys::UpdateFlights(float dt) {
    Layer* upper = FindLayer("LevelObjectLayerUpper");
    size_t i = 0;
    while (i < flights_.size()) {
        FoundObjectFlight& flight = *flights_[i];
        flight.StepTowardsBoxView(dt);
        flight.PlaceQuad(upper);
        // A flight is over once its alpha drops below zero. The word is copied before the erase,
        // because erasing destroys the flight that holds it.
        if (flight.alpha < 0.0f) {
            flight.RemoveQuad(upper);
            const std::string word = flight.idName;
            flights_.erase(flights_.begin() + static_cast<std::ptrdiff_t>(i));
            OpenBoxByWord(word);
            // The pass starts again from the first flight.
            i = 0;
            continue;
        }
        ++i;
    }
}

UICanvas* LevelBoxAndKeys::GetCanvas() { return canvas_.get(); }

// Passes the move to the canvas, then marks at most one key as hovered, which UpdateKeys turns
// into growth. While a key is held no other key is marked.
void LevelBoxAndKeys::OnMouseMove(Mouse* mouse, int dx, int dy) {
    Mouse* pointer = mouse ? mouse : Game::Instance()->GetMouse();
    if (!pointer) return;
    if (canvas_) canvas_->OnMouseMove(*pointer, dx, dy);
    if (!boxViewOpen_ || boxPicked_ || heldKey_) return;
    for (const auto& key : keys_) {
        if (key) key->hover = false;
    }
    const int k = KeyUnder(pointer->GetX(), pointer->GetY());
    // The place is empty once its key sits in the lock.
    if (k >= 0 && keys_.size() > static_cast<size_t>(k) && keys_[static_cast<size_t>(k)]) {
        keys_[static_cast<size_t>(k)]->hover = true;
    }
}

void LevelBoxAndKeys::OnLeftButton(Mouse* mouse, int pressed) {
    Mouse* pointer = mouse ? mouse : Game::Instance()->GetMouse();
    if (!pointer) return;
    // The canvas comes first so that a press on a button does not also pick a box or a key lying
    // under it.
    if (canvas_ && canvas_->OnLeftButton(*pointer, pressed)) {
        callbackQueued_ = true;
        return;
    }
    // boxPicked_ is true from finding a box until its flight ends, so a second box cannot be
    // picked meanwhile. Releases do nothing here: one press picks a key up and the next one drops
    // it.
    if (WindowElementUp() || opening_ || !pressed || boxPicked_) return;
    const int px = pointer->GetX();
    const int py = pointer->GetY();
    if (boxViewOpen_) {
        if (heldKey_) {
            DropKey(px, py);
        } else {
            PickKey(px, py);
        }
        return;
    }
    SearchBoxes(px, py);
}

void LevelBoxAndKeys::OnRightButton(Mouse* mouse, int pressed) {
    Mouse* pointer = mouse ? mouse : Game::Instance()->GetMouse();
    // Unlike left presses, right and middle ones do not reach the canvas while a window is open.
    if (canvas_ && pointer && !windowOpen_) canvas_->OnRightButton(*pointer, pressed);
}

void LevelBoxAndKeys::OnMiddleButton(int a, int b) {
    if (canvas_ && !windowOpen_) canvas_->OnMiddleButton(a, b);
}

void LevelBoxAndKeys::OnKey(int scanCode, int down) {
    if (canvas_) canvas_->OnKey(scanCode, down);
    Keyboard* keyboard = Game::Instance()->GetKeyboard();
    // The character 1 sets finished on the way down, whatever window or box view is up; the canvas
    // has already had the key.
    if (down && keyboard && keyboard->GetKeyCharacter(static_cast<unsigned>(scanCode)) == '1') finished = true;
}
