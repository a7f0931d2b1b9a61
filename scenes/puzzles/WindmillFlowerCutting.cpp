/*
 * Plays a puzzle of cutting flowers in a set order. A press swings the machete and looks up the
 * flower under the pointer; step_ counts the right cuts so far, and a wrong cut or a miss sets it
 * back to zero and asks for a regrow. Update then carries the result: the cut flower falls and
 * fades, and only after that do faded flowers grow back or, with all cuts made, does Solved run.
 * Layers may be missing, so the sprites built on them can be null.
 */
#include "scenes/puzzles/WindmillFlowerCutting.h"

#include <algorithm>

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
#include "game/StringBank.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryHUD.h"
#include "scenes/puzzles/PuzzleCompletions.h"
#include "scenes/ScenePictures.h"

namespace {

using Tables = WindmillFlowerTables;

constexpr int kFlowerCell = 128;
constexpr int kMacheteCell = 256;
constexpr int kMacheteFrameTime = 5;
constexpr int kCutFrameTime = 2;

}  // namespace

WindmillFlowerCutting::WindmillFlowerCutting() {
    // Comes first because name is the group under which the layers below are added and found.
    SetName("WindmillFlowerCutting");
    finished = false;
    LayerManager* layers = Layers();
    // Not read again, but as a local it lives until the constructor ends, past the AddImageLayer
    // calls.
    const auto pictures =
        ScenePictures::Predecode(layers, ScenePictures::Column(Tables::Layers(), &WindmillFlowerLayer::image));
    for (const WindmillFlowerLayer& layer : Tables::Layers()) {
        if (layers && layers->AddImageLayer(name, layer.name, layer.image) == 0) {
            layers->SetLayerDepth(name, layer.name, layer.depth);
        }
    }
    if (Layer* flowers = FindLayer(Tables::kFlower)) {
        for (size_t i = 0; i < flowers_.size(); ++i) {
            const WindmillFlower& row = Tables::Flowers()[i];
            flowers_[i] = std::make_unique<SpriteAnim>(row.homeX, row.homeY, true, row.frameTime, kFlowerCell, 0,
                                                       flowers);
            flowers_[i]->SetRotation(row.rotation);
        }
    }
    if (Layer* foreground = FindLayer(Tables::kForeground)) foreground->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    if (SoundManager* sounds = Sounds()) {
        headSound_ = sounds->Load(Tables::kHeadSound, kEffectsChannel);
        macheteSound_ = sounds->Load(Tables::kMacheteSound, kEffectsChannel);
        cuttingSound_ = sounds->Load(Tables::kCuttingSound, kEffectsChannel);
        calmSound_ = sounds->Load(Tables::kCalmSound, kEffectsChannel);
        sounds->SetVolume(calmSound_, Tables::kCalmVolume);
        // The calm sound loops from construction on, not from Enter, and runs until the destructor
        // removes it.
        sounds->PlayLooping(calmSound_);
    }
}

// Sprites go before the layers they were built on. The head video is a raw pointer obtained from
// the layer manager, so it is stopped and removed there, not deleted here.
WindmillFlowerCutting::~WindmillFlowerCutting() {
    machete_.reset();
    cut_.reset();
    LayerManager* layers = Layers();
    if (layers) {
        layers->RemoveLayer(name, Tables::Layers()[Tables::kMachete].name);
        layers->RemoveLayer(name, Tables::Layers()[Tables::kCut].name);
    }
    if (headVideo_) {
        headVideo_->Stop();
        if (layers) layers->RemoveLayerByPointer(headVideo_);
        headVideo_ = nullptr;
    }
    for (auto& flower : flowers_) flower.reset();
    if (layers) {
        layers->RemoveLayer(name, Tables::Layers()[Tables::kFlower].name);
        layers->RemoveLayer(name, Tables::Layers()[Tables::kForeground].name);
    }
    if (SoundManager* sounds = Sounds()) {
        for (int id : {headSound_, macheteSound_, cuttingSound_, calmSound_}) sounds->Remove(id);
    }
}

Layer* WindmillFlowerCutting::FindLayer(WindmillFlowerTables::LayerIndex index) const {
    LayerManager* layers = Layers();
    return layers ? layers->FindLayer(name, Tables::Layers()[static_cast<size_t>(index)].name) : nullptr;
}

void WindmillFlowerCutting::ShowLayers(bool visible) {
    // The head video's layer is not made before the first update.
    const auto& l = Tables::Layers();
    const char* names[] = {l[Tables::kMachete].name, l[Tables::kCut].name, l[Tables::kFlower].name,
                           l[Tables::kForeground].name, Tables::kHeadLayer};
    // The count must match the names array above.
    SetLayersVisible(names, 5, visible);
}

void WindmillFlowerCutting::Enter() {
    Puzzle::Enter();
    // The forced entry makes the exit lead to 20_WindmillOutside, whatever scene the player came
    // from.
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str())) SetEntry(row->entry);
    ShowLayers(true);
}

void WindmillFlowerCutting::Leave() {
    Puzzle::Leave();
    ShowLayers(false);
}

// Tests the table's fixed zones, not the sprites, so a flower that is falling or has faded out can
// still be hit at its home place. Where zones overlap, the first row wins.
int WindmillFlowerCutting::FlowerAt(float x, float y) {
    const auto& flowers = Tables::Flowers();
    for (size_t i = 0; i < flowers.size(); ++i) {
        if (flowers[i].Holds(x, y)) return static_cast<int>(i);
    }
    return -1;
}

// Restores position and rotation only; alpha is left alone, so a cut flower comes home invisible.
void WindmillFlowerCutting::FlowersHome() {
    for (size_t i = 0; i < flowers_.size(); ++i) {
        const WindmillFlower& row = Tables::Flowers()[i];
        if (flowers_[i]) flowers_[i]->SetPosition(row.homeX, row.homeY, row.rotation);
    }
}

void WindmillFlowerCutting::OnLeftButton(Mouse* mouse, int pressed) {
    Puzzle::OnLeftButton(mouse, pressed);
    // modal_ holds while a dialog is open and from Solved on, so no stroke counts then.
    if (modal_ || !pressed) return;
    Mouse* pointer = PointerOf(mouse);
    if (!pointer) return;
    const float x = static_cast<float>(pointer->GetX());
    const float y = static_cast<float>(pointer->GetY());
    SoundManager* sounds = Sounds();
    // Every stroke swings the machete, also over the exit area.
    machete_.reset();
    if (Layer* layer = FindLayer(Tables::kMachete)) {
        // The offset puts the pointer at (200, 150) inside the 256-pixel cell: a press at (512,
        // 400) places the sprite at (312, 250).
        machete_ = std::make_unique<SpriteAnim>(x - 200.0f, y - 150.0f, false, kMacheteFrameTime, kMacheteCell, 0,
                                                layer);
        if (sounds) sounds->Play(macheteSound_);
    }
    // Without the flower layer there are no flowers: every stroke misses.
    const int flower = flowers_[0] ? FlowerAt(x, y) : -1;
    if (flower >= 0) {
        const WindmillFlower& row = Tables::Flowers()[static_cast<size_t>(flower)];
        // Compared before step_ moves on. Cutting the same flower again in the same run is
        // therefore wrong, as step_ has passed its number.
        const bool right = step_ == row.rightAtStep;
        if (right) ++step_;
        // A cut during a fall takes the fall over at its current alpha; the
        // earlier flower keeps its partial alpha until a regrow.
        falling_ = flower;
        cut_.reset();
        if (Layer* layer = FindLayer(Tables::kCut)) {
            cut_ = std::make_unique<SpriteAnim>(row.homeX, row.homeY, false, kCutFrameTime, kFlowerCell, 0, layer);
        }
        if (sounds) sounds->Play(cuttingSound_);
        // A right cut ends here; anything else falls through to the reset.
        if (right) return;
    }
    // A wrong cut or a miss undoes the run (even in the sixth flower's fall);
    // a wrongly cut flower still falls.
    step_ = 0;
    // Only a request: Update holds the regrow back until no flower is falling, so a wrongly cut
    // flower fades out first and then returns with the rest.
    regrowing_ = true;
    FlowersHome();
}

// Called from Update for as long as headVideo_ is null, so the video starts with the first update
// that can make its layer rather than in the constructor.
void WindmillFlowerCutting::StartHeadVideo() {
    LayerManager* layers = Layers();
    // A refused layer is asked for again at the next update.
    if (!layers || layers->AddVideoLayer(name, Tables::kHeadLayer, Tables::kHeadVideo, 1, 1.0f, 0.0f, 0.0f) != 0) {
        return;
    }
    layers->SetLayerDepth(name, Tables::kHeadLayer, Tables::kHeadDepth);
    headVideo_ = dynamic_cast<VideoLayer*>(layers->FindLayer(name, Tables::kHeadLayer));
    if (!headVideo_) return;
    headVideo_->SetAlpha(1.0f);
    // Bounded: a video that never shows a frame leaves the puzzle without
    // the head, and its sound silent.
    if (FirstFrameWait::Wait(headVideo_)) {
        // The sound starts only once a frame has shown, so it is not heard without a picture.
        if (SoundManager* sounds = Sounds()) sounds->PlayLooping(headSound_);
    }
}

int WindmillFlowerCutting::Update(float dt) {
    Puzzle::Update(dt);
    if (!headVideo_) StartHeadVideo();
    if (headVideo_) headVideo_->Update(dt);
    // Looked up afresh on each update; without the layer the flowers neither animate, fall nor
    // regrow.
    const bool bed = FindLayer(Tables::kFlower) != nullptr;
    if (bed) {
        for (auto& flower : flowers_) {
            if (flower) flower->Update(dt);
        }
    }
    for (std::unique_ptr<SpriteAnim>* anim : {&machete_, &cut_}) {
        if (!*anim) continue;
        (*anim)->Update(dt);
        // The machete and cut sprites play once and are released here when done; a new stroke may
        // replace them earlier.
        if ((*anim)->IsFinished()) anim->reset();
    }
    if (bed && falling_ >= 0) Fall(dt);
    // Tested after Fall, which may just have cleared falling_, so a waiting regrow starts in the
    // same update that ends the fall.
    if (bed && regrowing_ && falling_ < 0) Regrow(dt);
    return 1;
}

void WindmillFlowerCutting::Fall(float dt) {
    SpriteAnim& flower = *flowers_[static_cast<size_t>(falling_)];
    // Clamped to exactly 0, which the comparison below relies on to detect the end of the fall.
    fallAlpha_ = std::max(fallAlpha_ - kFadeStep * dt, 0.0f);
    flower.SetAlpha(fallAlpha_);
    int x = 0, y = 0;
    flower.GetPosition(&x, &y);
    // The position is read back as whole pixels, so fractions are lost on each update: a step of
    // 2.5 takes 100 to 102 and then 104, not 105.
    y = Truncation::TowardZero(static_cast<float>(y) + kFallStep * dt);
    flower.SetPosition(static_cast<float>(x), static_cast<float>(y), flower.GetRotation());
    if (fallAlpha_ != 0.0f) return;
    // Resets the fade for the next cut; the fallen flower itself keeps alpha 0 until a regrow.
    fallAlpha_ = 1.0f;
    falling_ = -1;
    FlowersHome();
    // Checked at the end of the fall, so the last flower is seen dropping before the solved
    // sequence starts. A wrong stroke during that fall has already set step_ to 0.
    if (step_ == Tables::kFlowers) Solved();
}

// All faded flowers share one rising alpha, so one left at 0.4 by an interrupted fall drops to the
// shared value and rises with the others. Flowers at full alpha are skipped. A new cut pauses the
// regrow, and regrowAlpha_ keeps its value meanwhile.
void WindmillFlowerCutting::Regrow(float dt) {
    regrowAlpha_ = std::min(regrowAlpha_ + kFadeStep * dt, 1.0f);
    for (auto& flower : flowers_) {
        if (flower && flower->GetAlpha() < 1.0f) flower->SetAlpha(regrowAlpha_);
    }
    // Exact comparison works because min caps the value at 1.
    if (regrowAlpha_ == 1.0f) {
        regrowAlpha_ = 0.0f;
        regrowing_ = false;
    }
}

void WindmillFlowerCutting::OnComplete() {
    const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str());
    LevelManager* levels = Levels();
    // Puzzle::Lookup is private, so its fallback to the key is repeated here.
    const StringBank* strings = Game::Instance()->GetStringBank();
    const char* key = "Break down the door of the windmill to enter";
    const char* text = strings ? strings->Lookup(key) : key;
    if (!text) text = key;
    // The objectives move on before the switch the completion row makes.
    if (InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr) {
        bar->CompleteObjective("Go to windmill", true);
    }
    CaseFile* caseFile = levels ? levels->GetCaseFile() : nullptr;
    if (caseFile) caseFile->SetTaskDone("Go to windmill", true);
    // The bar and the case file get the same key and text, which keeps the two lists in step; each
    // is skipped if absent.
    if (InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr) bar->AddObjective("BreakDoor", text, false);
    if (caseFile) caseFile->AddTask("BreakDoor", text, false);
    if (row) Complete(*row);
}
