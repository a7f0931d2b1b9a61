/*
 * Runs a scene where objects are picked up from a picture and dropped again, with a clue list, a
 * sliding back animation and extras chosen by the scene's name. The constructor decodes the level
 * file into objects and slots, makes the layers, clue lines, canvas, sounds and story content, and
 * then shows the intro. Layers are found by the scene's name plus a layer name, so the name must
 * be set before any layer is made. After that Update moves what is animated or carried, while the
 * input handlers offer events to the canvas before the scene uses them. The destructor takes all
 * this down in dependent order.
 */
#include "scenes/LevelMatch.h"

#include <algorithm>

#include "engine/FontLayer.h"
#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/StringBank.h"
#include "game/ui/UICanvas.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "scenes/MatchStoryTables.h"
#include "scenes/ScenePictures.h"

namespace {

constexpr const char* kMatchAnimImage = "./data/gfx/Anim/ObjectMatchAnimation.png";
constexpr const char* kWrongClickImage = "./data/gfx/Anim/WrongClick.png";
constexpr const char* kWellImage = "./data/gfx/Anim/Well.png";
constexpr const char* kDoneImage = "./data/gfx/Anim/Done.png";

// Every layer the scene may add to its group; the destructor removes them all.
constexpr const char* kSceneLayers[] = {
    "LevelBackAnimLayer1", "LevelBackgroundLayer", "LevelObjectRawLayer", "LevelHidingLayer",
    "LevelObjectPlacedLayer", "LevelObjectPickedLayer", "ClueFontLayer", "ObjectMatchAnimationLayer",
    "WrongClickAnimationLayer", "HintLayer", "WelldoneAnimationLayer1", "WelldoneAnimationLayer2",
    "LevelAnimation1", "LevelAnimation2", "LevelAnimation3", MatchStoryTables::kHelpLayer,
    MatchStoryTables::kCurtainLayer,
};

}  // namespace

// LoadLevelFile comes first because it sets the scene name, story_ and the objects that the later
// steps read. The clue list needs both the objects and the clue font layer, and the buttons need
// the canvas.
LevelMatch::LevelMatch(const std::string&, const std::string& levelFile, const std::vector<uint8_t>* levelBytes) {
    Game* game = Game::Instance();
    layers_ = game->GetLayerManager();
    sounds_ = game->GetSoundManager();
    finished = false;
    // The fixed pictures decode beside the level file's: the animations, the
    // clue font, the canvas's sheet, font and message picture.
    const auto fixedPictures = ScenePictures::Predecode(
        layers_, {kMatchAnimImage, kWrongClickImage, UICanvas::kFontImage, UICanvas::kLevelSheet,
                  UICanvas::kFontImage, UICanvas::kMessageImage, kWellImage, kDoneImage});

    LoadLevelFile(levelFile, levelBytes);

    if (layers_) {
        AddSceneLayer("ObjectMatchAnimationLayer", kMatchAnimImage, 1000);
        matchAnimLayer_ = FindLayer("ObjectMatchAnimationLayer");
        AddSceneLayer("WrongClickAnimationLayer", kWrongClickImage, 1300);
        // Removing first clears a layer of the same name before the new one is added.
        // AddFontLayer's result of 0 is taken as success, and the depth is set only then.
        layers_->RemoveLayer(name, "ClueFontLayer");
        if (layers_->AddFontLayer(name, "ClueFontLayer", UICanvas::kFontImage, UICanvas::kFontImageSize,
                                  UICanvas::kFontImageSize) == 0) {
            layers_->SetLayerDepth(name, "ClueFontLayer", 1200);
        }
    }
    BuildClueList();

    // These layers exist only for stories with helpAndCurtain set. The curtain starts fully opaque
    // and stays so until curtainOpening_ is set; Update then fades it.
    if (story_ && story_->helpAndCurtain) {
        helpMode_ = true;
        AddSceneLayer(MatchStoryTables::kHelpLayer, MatchStoryTables::kHelpImage, MatchStoryTables::kHelpDepth);
        AddSceneLayer(MatchStoryTables::kCurtainLayer, MatchStoryTables::kCurtainImage,
                      MatchStoryTables::kCurtainDepth);
        if (Layer* curtain = FindLayer(MatchStoryTables::kCurtainLayer)) {
            curtainQuad_ = curtain->AddQuad(0, 0, 800, 600, 0, 0, 1, 1, 0);
        }
        curtainAlpha_ = 1.0f;
        if (Layer* curtain = FindLayer(MatchStoryTables::kCurtainLayer)) curtain->SetQuadAlpha(curtainQuad_, 1.0f);
        curtainShown_ = true;
    }

    canvas_ = std::make_unique<UICanvas>(layers_);
    canvas_->Init(name, kCanvasName, UICanvas::kLevelSheet, UICanvas::kFontImage, 2000, UICanvas::kFontImageSize,
                  UICanvas::kFontImageSize);
    menuButton_ = canvas_->AddButton(10, 10, 75, 75, Lookup("MENU"), "ROUND", &LevelMatch::OnMenuButton, 0);
    hintButton_ = canvas_->AddButton(718, 515, 75, 75, Lookup("HINT"), "ROUND", &LevelMatch::OnHintButton, 0);

    LoadSounds();
    LoadStoryContent();
    AddSceneLayer("WelldoneAnimationLayer1", kWellImage, 2500);
    AddSceneLayer("WelldoneAnimationLayer2", kDoneImage, 2500);
    ShowIntro();
}

// The canvas goes first, then the sounds and quads, then the animations and their layers, and the
// objects last. Quad removal looks its layers up by name, so it must come before the loop that
// removes the layers.
LevelMatch::~LevelMatch() {
    if (canvas_) {
        for (int id : {window_, windowButton_, windowText_, menuButton_, hintButton_}) {
            if (id > 0) canvas_->Remove(id);
        }
        canvas_->Release();
        canvas_.reset();
    }
    // Here -1 means no ambient sound, while 0 marks an unloaded second music or completion sound
    // below.
    if (sounds_ && ambientSound_ != -1) {
        sounds_->Stop(ambientSound_);
        sounds_->Remove(ambientSound_);
    }
    if (Layer* raw = FindLayer("LevelObjectRawLayer")) {
        for (const auto& object : objects_) {
            // A carried object's quadId belongs to the picked layer, where Update moves it.
            // Removing that number from the raw layer could hit another object's quad, so it is
            // left to go with its own layer.
            if (object.get() != carried_ && object->quadId != -1) raw->RemoveQuad(object->quadId);
        }
    }
    if (Layer* placed = FindLayer("LevelObjectPlacedLayer")) {
        for (const auto& slot : slots_) {
            if (slot->quadId != -1) placed->RemoveQuad(slot->quadId);
        }
    }
    // storyAnim_ points into animations_ without owning the animation, so it is cleared before the
    // owner destroys it.
    storyAnim_ = nullptr;
    // Before the layers they draw on.
    animations_.clear();
    if (layers_) {
        for (const char* layer : kSceneLayers) layers_->RemoveLayer(name, layer);
    }
    if (sounds_) {
        if (secondMusic_ != 0) {
            sounds_->Stop(secondMusic_);
            sounds_->Remove(secondMusic_);
        }
        for (int id : wrongClickSounds_) sounds_->Remove(id);
        for (int id : successSounds_) sounds_->Remove(id);
        sounds_->Remove(buttonSound_);
        if (completionSound_ != 0) sounds_->Remove(completionSound_);
    }
    // carried_ points to an object that objects_ owns, so it must not outlive the list.
    carried_ = nullptr;
    objects_.clear();
    slots_.clear();
}

std::unique_ptr<Level> LevelMatch::Create(const SceneRequest& request) {
    return std::make_unique<LevelMatch>(request.chapter, request.path, request.levelFile.get());
}

Layer* LevelMatch::FindLayer(const char* layerName) const {
    return layers_ ? layers_->FindLayer(name, layerName) : nullptr;
}

// Falls back to the key itself when there is no string bank or no entry, so a missing text shows
// as its key.
std::string LevelMatch::Lookup(const std::string& key) const {
    const StringBank* bank = Game::Instance()->GetStringBank();
    const char* text = bank ? bank->Lookup(key.c_str()) : nullptr;
    return text ? text : key;
}

void LevelMatch::AddSceneLayer(const char* layerName, const std::string& image, int depth) {
    if (layers_) layers_->ReplaceImageLayer(name, layerName, image, depth);
}

void LevelMatch::LoadLevelFile(const std::string& path, const std::vector<uint8_t>* levelBytes) {
    LevelFile file;
    // A file that is missing or cut short leaves the scene without objects.
    if (LevelFileReader::Read(path, levelBytes, LevelFileLayout::Match, file) != LevelFileStatus::Ok) return;
    // Must come before the lines below: the story lookup, the level's folder and the layers made
    // here all depend on name.
    SetName(file.sceneName);
    story_ = MatchStoryTables::Find(name);
    introKey_ = file.introTextKey;
    completionKey_ = file.completionTextKey;
    const std::string folder = LevelFile::LevelFolder(path, name);
    // The objects image is listed twice because two layers, raw and picked, are made from it
    // below.
    const auto pictures = ScenePictures::Predecode(
        layers_, ScenePictures::InFolder(folder, {file.backgroundImage, file.objectsImage, file.objectsImage,
                                                  file.hidingImage, file.fourthImage, file.backAnimationImage,
                                                  "Hint.png"}));
    std::string image;

    // image is reused for one picture after another and keeps its old value when JoinFolder
    // refuses a name, so it may be used only inside a successful test. An empty or unsafe name
    // simply leaves that layer out.
    if (LevelFile::JoinFolder(folder, file.backgroundImage, image)) {
        AddSceneLayer("LevelBackgroundLayer", image, 100);
        if (Layer* back = FindLayer("LevelBackgroundLayer")) backgroundQuad_ = back->AddQuad(0, 0, 800, 600, 0, 0, 1, 1, 0);
    }
    if (LevelFile::JoinFolder(folder, file.objectsImage, image)) {
        AddSceneLayer("LevelObjectRawLayer", image, 200);
        AddSceneLayer("LevelObjectPickedLayer", image, 1200);
    }
    if (LevelFile::JoinFolder(folder, file.hidingImage, image)) {
        AddSceneLayer("LevelHidingLayer", image, 300);
        if (Layer* hiding = FindLayer("LevelHidingLayer")) hidingQuad_ = hiding->AddQuad(0, 0, 800, 600, 0, 0, 1, 1, 0);
    }
    if (LevelFile::JoinFolder(folder, file.fourthImage, image)) AddSceneLayer("LevelObjectPlacedLayer", image, 600);
    if (LevelFile::JoinFolder(folder, file.backAnimationImage, image)) {
        LoadBackAnimation(image, file.backAnimationSpeed, file.backAnimationY);
    }
    AddSceneLayer("HintLayer", folder + "Hint.png", 2050);

    // Must run before the copies below, because they take over the active flag and BuildClueList
    // skips inactive objects.
    LevelFileReader::ActivateFirstObjects(file, LevelFileLayout::Match);
    Layer* raw = FindLayer("LevelObjectRawLayer");
    for (const LevelObject& record : file.objects) {
        if (objects_.size() >= kMaxRecords) break;
        auto object = std::make_unique<LevelObject>(record);
        // Text id, clue slot and quad id belong to the running scene, so the values stored in the
        // file are replaced. BuildClueList fills in the clue fields later.
        object->clueTextId = kNoText;
        object->clueSlot = 0;
        object->quadId = -1;
        if (raw) {
            // The record holds a corner and a size, while the quad wants two corners: x 100 with w
            // 50 gives a right edge of 150. Without a raw layer quadId stays -1, which the
            // destructor checks for.
            object->quadId = raw->AddQuad(object->x, object->y, object->x + object->w, object->y + object->h,
                                          object->leftU, object->topV, object->rightU, object->bottomV,
                                          object->angle);
        }
        objects_.push_back(std::move(object));
    }
    for (const LevelObject& record : file.slots) {
        if (slots_.size() >= kMaxRecords) break;
        auto slot = std::make_unique<LevelObject>(record);
        slot->clueTextId = kNoText;
        slot->clueSlot = 0;
        // Slots get no quad at load; -1 keeps the destructor from removing one that was never
        // made.
        slot->quadId = -1;
        slots_.push_back(std::move(slot));
    }
}

void LevelMatch::LoadBackAnimation(const std::string& image, float speed, int y) {
    // Relies on story_ being set already; a scene without a story uses depth 101.
    AddSceneLayer("LevelBackAnimLayer1", image, story_ ? story_->backAnimationDepth : 101);
    Layer* layer = FindLayer("LevelBackAnimLayer1");
    if (!layer) {
        backAnimOn_ = false;
        return;
    }
    backAnimImage_ = image;
    backAnimSpeed_ = speed;
    backAnimY_ = y;
    // Starts the strip at the end of its run that it moves away from: -800 when moving right, 800
    // when moving left or standing still.
    backAnimPosition_ = speed > 0.0f ? -800.0f : 800.0f;
    const float top = static_cast<float>(y);
    const float bottom = top + 300.0f;
    // The picture holds two 800 by 300 halves, one above the other. The upper half goes on quad A
    // and the lower on quad B, side by side, until the first update moves them.
    backQuadA_ = layer->AddQuad(0, top, 800, bottom, 0, 0, 1, 0.5f, 0);
    backQuadB_ = layer->AddQuad(800, top, 1600, bottom, 0, 0.5f, 1, 1, 0);
    backAnimOn_ = true;
}

// Quad A sits at p and B fills whichever side A leaves open. Moving right, p = -200 puts A at -200
// to 600 and B at 600 to 1400; p = 200 puts A at 200 to 1000 and B at -600 to 200. At both 800 and
// -800, B covers 0 to 800 and A is off screen, so the jump between the ends does not show.
void LevelMatch::UpdateBackAnimation(float dt) {
    backAnimPosition_ += backAnimSpeed_ * dt;
    // Copied before the wrap below, so this frame is still drawn at the unwrapped position and the
    // jump takes effect in the next update. The distance past the end is dropped.
    const float p = backAnimPosition_;
    bool right;
    if (backAnimSpeed_ > 0.0f) {
        right = p < 0.0f;
        if (p > 800.0f) backAnimPosition_ = -800.0f;
    } else {
        right = !(p > 0.0f);
        if (p < -800.0f) backAnimPosition_ = 800.0f;
    }
    Layer* layer = FindLayer("LevelBackAnimLayer1");
    if (!layer) return;
    const float top = static_cast<float>(backAnimY_);
    const float bottom = top + 300.0f;
    layer->SetQuad(backQuadA_, p, top, p + 800.0f, bottom, 0, 0, 1, 0.5f, 0);
    if (right) {
        layer->SetQuad(backQuadB_, p + 800.0f, top, p + 1600.0f, bottom, 0, 0.5f, 1, 1, 0);
    } else {
        layer->SetQuad(backQuadB_, p - 800.0f, top, p, bottom, 0, 0.5f, 1, 1, 0);
    }
}

// Lays the clues out in three columns 205 apart and rows 15 apart. Slot 4 is column 1, row 1, so
// it lands at x 275, y 525.
int LevelMatch::AddClueLine(FontLayer& font, int slot, const std::string& text) {
    // Text ids start at 0, which is also the refusal value: the counter
    // tells whether a line was made.
    const int next = FontLayer::PeekNextTextId();
    const int id = font.AddText(static_cast<float>(70 + 205 * (slot % 3)), static_cast<float>(510 + 15 * (slot / 3)),
                                text);
    return FontLayer::PeekNextTextId() != next ? id : kNoText;
}

// Objects with the same display key share one line, made when the loop reaches the last of them.
// For active objects lamp, key, lamp, the first lamp is passed over, the key takes slot 0, and the
// second lamp makes slot 1 with a count of 2. Both lamps then hold that line's id and slot.
// Without the font layer no clue is made and the ids stay at kNoText.
void LevelMatch::BuildClueList() {
    auto* font = dynamic_cast<FontLayer*>(FindLayer("ClueFontLayer"));
    if (!font) return;
    int k = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        LevelObject& object = *objects_[i];
        if (!object.active) continue;
        const bool laterTwin = std::any_of(objects_.begin() + static_cast<std::ptrdiff_t>(i) + 1, objects_.end(),
                                           [&](const auto& other) { return other->displayKey == object.displayKey; });
        if (laterTwin) continue;
        const int count = static_cast<int>(std::count_if(objects_.begin(), objects_.end(), [&](const auto& other) {
            return other->active && other->displayKey == object.displayKey;
        }));
        std::string text;
        // Only a repeated key goes through FormatClueText, which receives the count; a single
        // object shows its looked-up text.
        if (count > 1) {
            Game::Instance()->FormatClueText(object.displayKey.c_str(), text, count, "");
        } else {
            text = Lookup(object.displayKey);
        }
        const int id = AddClueLine(*font, k, text);
        if (count > 1) {
            for (const auto& other : objects_) {
                if (other->displayKey != object.displayKey) continue;
                other->clueTextId = id;
                other->clueSlot = k;
            }
        } else {
            object.clueTextId = id;
            object.clueSlot = k;
        }
        // Advances only when a line was attempted, so skipped objects leave no gap in the layout.
        ++k;
    }
}

void LevelMatch::LoadSounds() {
    if (!sounds_) return;
    // The same file is loaded once for each entry, which matches the destructor's one Remove for
    // each entry.
    for (int& id : wrongClickSounds_) id = sounds_->Load(kWrongClickSound, kEffectsChannel);
    for (int i = 0; i < 3; ++i) successSounds_[i] = sounds_->Load(kSuccessSounds[i], kEffectsChannel);
    buttonSound_ = sounds_->Load(kButtonSound, kEffectsChannel);
    wrongClickIndex_ = 0;
    successIndex_ = 0;
    // Set before the return below, so that the destructor does not take an unloaded ambient sound
    // for a real one.
    ambientSound_ = -1;
    // Story sounds need a story and hardware layers, the same test LoadStoryContent makes. The
    // ambient loop starts at once, while the second music is only loaded here.
    if (!story_ || !layers_ || !layers_->IsHardware()) return;
    if (story_->secondMusic) secondMusic_ = sounds_->Load(story_->secondMusic, kEffectsChannel);
    if (story_->ambientSound) {
        ambientSound_ = sounds_->Load(story_->ambientSound, kAmbientChannel);
        sounds_->PlayLooping(ambientSound_);
    }
}

void LevelMatch::AddAnimation(std::unique_ptr<SpriteAnim> anim) {
    // At the cap the animation is destroyed on return, so a pointer taken from it beforehand would
    // dangle.
    if (animations_.size() >= kMaxAnimations) return;
    animations_.push_back(std::move(anim));
}

// A row without a layer name still gets an animation, with a null layer, so it can serve for its
// sound alone. A row that names a layer which does not exist is skipped.
void LevelMatch::StartStoryAnim(const MatchStoryAnim& row, bool storyAnim) {
    Layer* layer = row.layer ? FindLayer(row.layer) : nullptr;
    if (row.layer && !layer) return;
    // Checked here as well as in AddAnimation, because storyAnim_ is set before the animation is
    // handed over and must not point to one that the cap would discard.
    if (animations_.size() >= kMaxAnimations) return;
    auto anim = std::make_unique<SpriteAnim>(row.x, row.y, true, row.frameTime, 100, row.randomDelay, layer);
    if (row.sound) anim->SetSound(row.sound, sounds_);
    if (storyAnim) storyAnim_ = anim.get();
    AddAnimation(std::move(anim));
}

void LevelMatch::LoadStoryContent() {
    if (!story_ || !layers_ || !layers_->IsHardware()) return;
    // The story's layers must exist before its animations start, since StartStoryAnim finds them
    // by name.
    for (const MatchStoryLayer& layer : story_->layers) AddSceneLayer(layer.name, layer.image, layer.depth);
    if (story_->storyAnim) StartStoryAnim(*story_->storyAnim, true);
    for (const MatchStoryAnim& row : story_->soundAnims) StartStoryAnim(row, false);
}

// Advances the back animation, the sprites, the help and curtain fades, the carried object and the
// canvas. The result is 1 in every case, whatever finished holds.
int LevelMatch::Update(float dt) {
    if (backAnimOn_) UpdateBackAnimation(dt);
    for (const auto& anim : animations_) anim->Update(dt);
    if (helpMode_ && helpQuad_ != -1) {
        // The help picture takes a total dt of 50 to go from clear to opaque, and the minimum
        // stops it at 1. Nothing happens while helpQuad_ is -1.
        if (helpAlpha_ < 1.0f) helpAlpha_ = std::min(helpAlpha_ + 0.02f * dt, 1.0f);
        if (Layer* help = FindLayer(MatchStoryTables::kHelpLayer)) help->SetQuadAlpha(helpQuad_, helpAlpha_);
    }
    if (curtainShown_ && curtainOpening_) {
        curtainAlpha_ -= 0.01f * dt;
        // From 1 the curtain needs a total dt of about 100 to get here. The layer is then removed,
        // not just hidden, so curtainQuad_ is reset along with the flags that lead back to this
        // block.
        if (curtainAlpha_ < 0.0f) {
            if (layers_) layers_->RemoveLayer(name, MatchStoryTables::kCurtainLayer);
            curtainAlpha_ = 0.0f;
            curtainShown_ = false;
            curtainOpening_ = false;
            curtainQuad_ = -1;
        } else if (Layer* curtain = FindLayer(MatchStoryTables::kCurtainLayer)) {
            curtain->SetQuadAlpha(curtainQuad_, curtainAlpha_);
        }
    }
    if (carried_) {
        if (Mouse* mouse = Game::Instance()->GetMouse()) {
            // The carried object's own position and size are overwritten at each update while
            // there is a mouse, so code that needs the level file's values cannot read them from
            // it.
            carried_->x = static_cast<float>(mouse->GetX() - kCarriedHalf);
            carried_->y = static_cast<float>(mouse->GetY() - kCarriedHalf);
            carried_->w = static_cast<float>(kCarriedSize);
            carried_->h = static_cast<float>(kCarriedSize);
            if (Layer* picked = FindLayer("LevelObjectPickedLayer")) {
                // quadId is used as a picked layer id here, so an object must own a quad on that
                // layer by the time carried_ points to it.
                picked->SetQuad(carried_->quadId, carried_->x, carried_->y, carried_->x + carried_->w,
                                carried_->y + carried_->h, carried_->leftU, carried_->topV, carried_->rightU,
                                carried_->bottomV, carried_->angle);
            }
        }
    }
    if (canvas_) canvas_->Update(dt);
    return 1;
}

UICanvas* LevelMatch::GetCanvas() { return canvas_.get(); }

void LevelMatch::OnMouseMove(Mouse* mouse, int dx, int dy) {
    // A null mouse stands for the game's own; without either, the event is dropped.
    Mouse* pointer = mouse ? mouse : Game::Instance()->GetMouse();
    if (canvas_ && pointer) canvas_->OnMouseMove(*pointer, dx, dy);
}

void LevelMatch::OnLeftButton(Mouse* mouse, int pressed) {
    if (!pressed) return;
    Mouse* pointer = mouse ? mouse : Game::Instance()->GetMouse();
    if (!pointer) return;
    // The canvas gets the click first, so a button over the picture does not also pick or drop an
    // object. The order also keeps buttons working while a window is open, since windowOpen_
    // blocks only the scene's own handling.
    if (canvas_ && canvas_->OnLeftButton(*pointer, pressed)) {
        callbackQueued_ = true;
        return;
    }
    if (windowOpen_) return;
    // One button does both jobs: the first click picks an object up and the next one drops it.
    if (carried_) {
        DropObject(pointer);
    } else {
        PickObject(pointer);
    }
}

void LevelMatch::OnRightButton(Mouse*, int pressed) {
    if (pressed && !windowOpen_) DropBack();
}

void LevelMatch::OnKey(int scanCode, int down) {
    // The canvas gets key releases as well as presses; the test below reacts to presses only.
    if (canvas_) canvas_->OnKey(scanCode, down);
    Keyboard* keyboard = Game::Instance()->GetKeyboard();
    if (down && keyboard && keyboard->GetKeyCharacter(static_cast<unsigned>(scanCode)) == '1') finished = true;
}
