/*
 * Runs a pair-matching puzzle on a grid of four by three tiles. The constructor makes the layers
 * and the invisible symbol quads; Update waits for the video's first frame before laying the
 * picture quads, then drives the flip sprites and two timers. A click opens a tile and calls
 * CheckPairs, which either starts a reveal that fades the video in on a matching pair or schedules
 * the closing of two tiles that do not match. Clicks are ignored while either is under way, so at
 * most two unmatched tiles are open.
 */
#include "scenes/puzzles/CanvasFlip.h"

#include <string_view>

#include "engine/FirstFrameWait.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "engine/Truncation.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "scenes/puzzles/CanvasFlipTables.h"
#include "scenes/puzzles/PuzzleCompletions.h"
#include "scenes/ScenePictures.h"

namespace {

// Side of a tile in screen pixels. TileRect, TileUV, TileX and TileY write the same 203 out, so a
// new size has to be changed there too.
constexpr float kTile = 203.0f;
constexpr uint32_t kHideMs = 1000;
constexpr uint32_t kRevealDelayMs = 700;
constexpr float kRevealFadeMs = 1000.0f;

// Milliseconds a frame adds to the uint32 timers: trunc(16.6 dt), none for a
// step that would go back.
uint32_t TimerStep(float dt) {
    // A dt of 1 counts as 16 ms, the fraction being dropped each time. The 1000 ms hide wait is
    // therefore passed after 63 such steps, at 1008.
    const int step = Truncation::TowardZero(16.6f * dt);
    return step > 0 ? static_cast<uint32_t>(step) : 0u;
}

// Position of a flip sprite, not of the tile: x starts 30 pixels left of the tile's edge. Column 2
// gives 486, while TileRect gives 516; the y values agree.
float TileX(int column) { return 203.0f * static_cast<float>(column) + 80.0f; }
float TileY(int row) { return 203.0f * static_cast<float>(row) + 85.0f; }

}  // namespace

// SetName comes first because the layer calls below look layers up by name. RemoveLayers then
// clears leftovers under that name before new layers are added. Without a layer manager the layer
// pointers stay null, and the puzzle takes no clicks.
CanvasFlip::CanvasFlip() {
    SetName("CanvasFlip");
    finished = false;
    symbolQuads_.fill(-1);
    pictureQuads_.fill(-1);
    RemoveLayers();
    LayerManager* layers = Layers();
    std::vector<std::string> pictures;
    for (const CanvasFlipLayer& layer : CanvasFlipTables::Layers()) {
        // The movie is a video, so it is kept out of the list of images to decode.
        if (std::string_view(layer.name) != CanvasFlipTables::kMovie) pictures.emplace_back(layer.source);
    }
    // Held in a local so that the batch lives until the layers below have been made.
    const auto batch = ScenePictures::Predecode(layers, pictures);
    for (const CanvasFlipLayer& layer : CanvasFlipTables::Layers()) {
        if (!layers) break;
        const bool movie = std::string_view(layer.name) == CanvasFlipTables::kMovie;
        const int made = movie ? layers->AddVideoLayer(name, layer.name, layer.source, 1, 1.0f, 0.0f, 0.0f)
                               : layers->AddImageLayer(name, layer.name, layer.source);
        // Zero means the layer was made; a layer that failed gets no depth.
        if (made == 0) layers->SetLayerDepth(name, layer.name, layer.depth);
    }
    if (Layer* background = FindLayer(CanvasFlipTables::kBackground)) {
        background->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    }
    for (const char* framed : {CanvasFlipTables::kForeground, CanvasFlipTables::kGrid}) {
        if (Layer* layer = FindLayer(framed)) layer->AddQuad(114, 89, 918, 686, 0, 0, 1, 1, 0);
    }
    // Null if the layer is missing or is not a video. Update then never lays the pictures, and
    // OnLeftButton refuses every click.
    movie_ = dynamic_cast<VideoLayer*>(FindLayer(CanvasFlipTables::kMovie));
    symbols_ = FindLayer(CanvasFlipTables::kSymbols);
    animation_ = FindLayer(CanvasFlipTables::kAnimation);
    if (SoundManager* sounds = Sounds()) {
        flipSound_ = sounds->Load(kFlipSound, kEffectsChannel);
        revealSound_ = sounds->Load(kRevealSound, kEffectsChannel);
    }
    // The picture quads are not added here: LayPictures adds them once the video has a frame.
    if (symbols_) AddTileQuads(*symbols_, symbolQuads_);
}

// Used for both the symbol and the movie layer, so a symbol and its picture part cover the same
// rectangle. Tiles are numbered row by row: row 1, column 2 is tile 6. All quads start
// transparent.
void CanvasFlip::AddTileQuads(Layer& layer, std::array<int, kTiles>& quads) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            float l, t, r, b, u0, v0, u1, v1;
            TileRect(row, column, l, t, r, b);
            TileUV(row, column, u0, v0, u1, v1);
            const size_t tile = static_cast<size_t>(column + kColumns * row);
            quads[tile] = layer.AddQuad(l, t, r, b, u0, v0, u1, v1, 0.0f);
            layer.SetQuadAlpha(quads[tile], 0.0f);
        }
    }
}

CanvasFlip::~CanvasFlip() {
    // The flip sprites go before the layer their quads lie on.
    for (auto& flip : flips_) flip.reset();
    RemoveLayers();
    if (SoundManager* sounds = Sounds()) {
        sounds->Remove(flipSound_);
        sounds->Remove(revealSound_);
    }
}

Layer* CanvasFlip::FindLayer(const char* layerName) const {
    LayerManager* layers = Layers();
    return layers ? layers->FindLayer(name, layerName) : nullptr;
}

// Also clears the cached layer pointers, which would otherwise point at removed layers.
void CanvasFlip::RemoveLayers() {
    LayerManager* layers = Layers();
    for (const CanvasFlipLayer& layer : CanvasFlipTables::Layers()) {
        if (layers) layers->RemoveLayer(name, layer.name);
    }
    symbols_ = nullptr;
    animation_ = nullptr;
    movie_ = nullptr;
}

// Neighbouring tiles share their edges. Row 1, column 2 spans x 516 to 719 and y 288 to 491.
void CanvasFlip::TileRect(int row, int column, float& left, float& top, float& right, float& bottom) {
    left = static_cast<float>(110 + 203 * column);
    top = static_cast<float>(85 + 203 * row);
    right = static_cast<float>(313 + 203 * column);
    bottom = static_cast<float>(288 + 203 * row);
}

// The texture is taken as 812 by 609, four by three tiles of 203. Row 1, column 2 covers u 0.5 to
// 0.75 and v 1/3 to 2/3.
void CanvasFlip::TileUV(int row, int column, float& u0, float& v0, float& u1, float& v1) {
    u0 = static_cast<float>(203 * column) / 812.0f;
    v0 = static_cast<float>(203 * row) / 609.0f;
    u1 = static_cast<float>(203 * column + 203) / 812.0f;
    v1 = static_cast<float>(203 * row + 203) / 609.0f;
}

// Gives the tile number under a point, or -1 outside the grid. The point (600, 300) lies in column
// 2 (490 / 203) and row 1 (215 / 203), so tile 6.
int CanvasFlip::TileAt(float x, float y) {
    if (!(110.0f <= x && x <= 922.0f && 85.0f <= y && y <= 694.0f)) return -1;
    const int column = Truncation::TowardZero((x - 110.0f) / kTile);
    const int row = Truncation::TowardZero((y - 85.0f) / kTile);
    // The bounds above are inclusive, so x = 922 gives column 4 and y = 694 gives row 3, both one
    // past the last.
    if (column >= kColumns || row >= kRows) return -1;
    return column + kColumns * row;
}

void CanvasFlip::ShowLayers(bool visible) {
    const char* names[] = {CanvasFlipTables::kSymbols, CanvasFlipTables::kMovie, CanvasFlipTables::kBackground,
                           CanvasFlipTables::kForeground, CanvasFlipTables::kGrid, CanvasFlipTables::kAnimation};
    // The 6 has to match the number of names listed above.
    SetLayersVisible(names, 6, visible);
}

void CanvasFlip::Enter() {
    Puzzle::Enter();
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str())) SetEntry(row->entry);
    ShowLayers(true);
}

void CanvasFlip::Leave() {
    Puzzle::Leave();
    ShowLayers(false);
}

// Needs a non-null movie_. The quads already on the layer are dropped, so the video shows through
// the tile quads alone, each hidden until its pair is revealed.
void CanvasFlip::LayPictures() {
    picturesLaid_ = true;
    movie_->ClearQuads();
    AddTileQuads(*movie_, pictureQuads_);
}

int CanvasFlip::Update(float dt) {
    Puzzle::Update(dt);
    if (movie_) {
        if (picturesLaid_) {
            movie_->Update(dt);
        } else {
            // One bounded wait; a frame that comes later still lays the
            // pictures, a video that never shows one leaves the tiles shut.
            if (!waited_) {
                waited_ = true;
                FirstFrameWait::Wait(movie_);
            } else {
                movie_->Update(dt);
            }
            if (movie_->HasFrame()) LayPictures();
        }
    }
    for (auto& flip : flips_) {
        if (!flip) continue;
        flip->Update(dt);
        // Freeing the slot lets OnLeftButton accept another click, since it refuses clicks while
        // both slots are taken.
        if (flip->IsFinished()) {
            Game::Instance()->SetCursor("NORMAL");
            flip.reset();
        }
    }
    // These two do not overlap: CheckPairs schedules a hide only when no reveal is running, and
    // clicks are refused during both.
    if (hidePending_) HideUnmatched(dt);
    if (revealing_) UpdateReveal(dt);
    return 1;
}

void CanvasFlip::OnLeftButton(Mouse* mouse, int pressed) {
    Puzzle::OnLeftButton(mouse, pressed);
    // Modal is not consulted: tiles turn under an open dialog too.
    if (finished || !pressed || hidePending_ || revealing_ || !picturesLaid_) return;
    // Both flip sprites are still running, so there is no slot for a third.
    if (flips_[0] && flips_[1]) return;
    Mouse* pointer = PointerOf(mouse);
    if (!pointer) return;
    const int tile = TileAt(static_cast<float>(pointer->GetX()), static_cast<float>(pointer->GetY()));
    // An open tile is refused too; otherwise a second click on it would raise openCount_ to 2 with
    // a single tile open.
    if (tile < 0 || matched_[static_cast<size_t>(tile)] || flipped_[static_cast<size_t>(tile)]) return;
    // Set before CheckPairs, which finds a pair by looking at the flipped_ marks.
    flipped_[static_cast<size_t>(tile)] = true;
    ++openCount_;
    StartFlipAnimation(TileX(tile % kColumns), TileY(tile / kColumns));
    if (SoundManager* sounds = Sounds()) sounds->Play(flipSound_);
    SetSymbolAlpha(tile, 1.0f);
    CheckPairs();
}

void CanvasFlip::StartFlipAnimation(float x, float y) {
    for (auto& flip : flips_) {
        if (flip) continue;
        flip = std::make_unique<SpriteAnim>(x, y, false, 5, 256, 0, animation_);
        if (SoundManager* sounds = Sounds()) sounds->Play(flipSound_);
        return;
    }
}

// Starts one closing sprite per slot. A slot whose opening sprite is still running keeps it, and
// that tile closes without a sprite. The sound goes with slot 0, so it is not started twice for
// the two tiles.
void CanvasFlip::StartHideAnimations(float x1, float y1, float x2, float y2) {
    const float xs[2] = {x1, x2};
    const float ys[2] = {y1, y2};
    for (size_t slot = 0; slot < flips_.size(); ++slot) {
        std::unique_ptr<SpriteAnim>& flip = flips_[slot];
        if (flip && !flip->IsFinished()) continue;
        flip = std::make_unique<SpriteAnim>(xs[slot], ys[slot], false, 2, 256, 0, animation_);
        if (slot == 0) {
            if (SoundManager* sounds = Sounds()) sounds->Play(flipSound_);
        }
    }
}

// Runs after each opened tile. With one tile open nothing matches and openCount_ is 1, so the
// puzzle just waits for the second click.
void CanvasFlip::CheckPairs() {
    for (const CanvasFlipPair& pair : CanvasFlipTables::Pairs()) {
        const size_t a = static_cast<size_t>(pair.a), b = static_cast<size_t>(pair.b);
        if (matched_[a] || matched_[b] || !flipped_[a] || !flipped_[b]) continue;
        ++pairsFound_;
        matched_[a] = matched_[b] = true;
        StartReveal(pair.a / kColumns, pair.a % kColumns, pair.b / kColumns, pair.b % kColumns);
    }
    // A match found above has set revealing_, which keeps its two tiles from being scheduled for
    // closing. In that case UpdateReveal resets openCount_ when the fade ends.
    if (!revealing_ && openCount_ == 2) {
        hidePending_ = true;
        openCount_ = 0;
    }
    // Six pairs are all twelve tiles. Solved is called as soon as the last pair is found, before
    // its picture has faded in.
    if (pairsFound_ == 6) {
        if (LayerManager* layers = Layers()) layers->SetLayerVisible(name, CanvasFlipTables::kGrid, false);
        Solved();
    }
}

void CanvasFlip::StartReveal(int row1, int column1, int row2, int column2) {
    // Stored as row, column, row, column; UpdateReveal reads the pairs at 0 and 2.
    revealTiles_ = {row1, column1, row2, column2};
    revealing_ = true;
    if (SoundManager* sounds = Sounds()) sounds->Play(revealSound_);
    revealAlpha_ = 0.0f;
    revealTimer_ = 0;
}

void CanvasFlip::UpdateReveal(float dt) {
    revealTimer_ += TimerStep(dt);
    // Besides holding the symbols in view for a moment, this return keeps the unsigned subtraction
    // below from wrapping.
    if (revealTimer_ <= kRevealDelayMs) return;
    // With the timer at 1200 the alpha is (1200 - 700) / 1000 = 0.5.
    revealAlpha_ = static_cast<float>(revealTimer_ - kRevealDelayMs) / kRevealFadeMs;
    // Exactly 1.0, at 1700 ms, does not end the reveal yet; the next larger value is clamped and
    // unlocks clicks.
    if (revealAlpha_ > 1.0f) {
        revealAlpha_ = 1.0f;
        revealing_ = false;
        revealTimer_ = 0;
        openCount_ = 0;
    }
    for (int i : {0, 2}) {
        const int tile = revealTiles_[static_cast<size_t>(i + 1)] + kColumns * revealTiles_[static_cast<size_t>(i)];
        SetPictureAlpha(tile, revealAlpha_);
        // The symbol vanishes on the first step of the fade and is not blended with the picture.
        SetSymbolAlpha(tile, 0.0f);
    }
}

void CanvasFlip::HideUnmatched(float dt) {
    // The step that carries the timer past the limit still returns here, so the tiles close on the
    // following update.
    if (hideTimer_ <= kHideMs) {
        hideTimer_ += TimerStep(dt);
        return;
    }
    int a = -1, b = -1;
    // Collects the open tiles without a match, lower number first, and marks them closed so that
    // they can be clicked again.
    for (int tile = 0; tile < kTiles; ++tile) {
        if (matched_[static_cast<size_t>(tile)] || !flipped_[static_cast<size_t>(tile)]) continue;
        (a == -1 ? a : b) = tile;
        flipped_[static_cast<size_t>(tile)] = false;
    }
    hideTimer_ = 0;
    hidePending_ = false;
    // The state is already reset by now, so leaving here cannot keep clicks blocked.
    if (a == -1 || b == -1) return;
    StartHideAnimations(TileX(a % kColumns), TileY(a / kColumns), TileX(b % kColumns), TileY(b / kColumns));
    SetSymbolAlpha(a, 0.0f);
    SetSymbolAlpha(b, 0.0f);
}

void CanvasFlip::SetSymbolAlpha(int tile, float alpha) {
    if (symbols_) symbols_->SetQuadAlpha(symbolQuads_[static_cast<size_t>(tile)], alpha);
}

void CanvasFlip::SetPictureAlpha(int tile, float alpha) {
    if (movie_) movie_->SetQuadAlpha(pictureQuads_[static_cast<size_t>(tile)], alpha);
}

void CanvasFlip::OnComplete() {
    // Without a completion row for this name nothing happens.
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str())) Complete(*row);
}
