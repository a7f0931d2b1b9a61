/*
 * Plays a tile-swapping game on a running video. The constructor loads the sounds and layers,
 * Update lays the tiles once the video has a frame, and from then on a press on the board swaps
 * two tiles and tests for the win. Two arrays hold quad numbers by cell: home_ is fixed when the
 * tiles are laid and current_ follows the swaps, so the puzzle is solved when they match. Until
 * the tiles exist video_ is null, and presses and the win test do nothing. The name given to the
 * constructor is also the key for the layers and the completion row.
 */
#include "scenes/puzzles/ImaginariumClubs.h"

#include <utility>

#include "engine/FirstFrameWait.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/Truncation.h"
#include "engine/VideoLayer.h"
#include "scenes/puzzles/PuzzleCompletions.h"
#include "scenes/puzzles/TilePuzzleTables.h"

namespace {

constexpr int kVideoDepth = 1498;
constexpr int kGridDepth = 1499;
constexpr int kBackgroundDepth = 1500;
// The board is 600 x 500 pixels, which kCell cuts into exactly 6 x 5 cells. These values, the grid
// counts and the texture fractions in LayTiles have to change together.
constexpr float kLeft = 215.0f, kTop = 130.0f, kRight = 815.0f, kBottom = 630.0f;
constexpr float kCell = 100.0f;

float CellLeft(int column) { return kLeft + kCell * static_cast<float>(column); }
float CellTop(int row) { return kTop + kCell * static_cast<float>(row); }

}  // namespace

ImaginariumClubs::ImaginariumClubs() : ImaginariumClubs("ImaginariumClubs", TilePuzzleTables::Clubs()) {}

// The table is kept by reference, so it must outlive the puzzle.
ImaginariumClubs::ImaginariumClubs(const char* className, const TilePuzzleTable& table) : table_(table) {
    SetName(className);
    finished = false;
    if (SoundManager* sounds = Sounds()) {
        for (size_t i = 0; i < swapSounds_.size(); ++i) swapSounds_[i] = sounds->Load(table_.swapSounds[i], kEffectsChannel);
    }
    LayerManager* layers = Layers();
    if (!layers) return;
    // The two pictures decode while the video opens.
    const auto pictures = layers->PredecodeImages({table_.gridImage, table_.backgroundImage});
    if (layers->AddVideoLayer(name, table_.videoLayer, table_.videoFile, 1, 1.0f, 0.0f, 0.0f) == 0) {
        layers->SetLayerDepth(name, table_.videoLayer, kVideoDepth);
    }
    if (layers->AddImageLayer(name, table_.gridLayer, table_.gridImage) == 0) {
        layers->SetLayerDepth(name, table_.gridLayer, kGridDepth);
        // Three pixels right and up of the screen, as the board's art needs.
        if (Layer* grid = layers->FindLayer(name, table_.gridLayer)) grid->AddQuad(3, -3, 1027, 765, 0, 0, 1, 1, 0);
    }
    if (layers->AddImageLayer(name, table_.backgroundLayer, table_.backgroundImage) == 0) {
        layers->SetLayerDepth(name, table_.backgroundLayer, kBackgroundDepth);
        if (Layer* background = layers->FindLayer(name, table_.backgroundLayer)) {
            background->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        }
    }
}

ImaginariumClubs::~ImaginariumClubs() {
    if (LayerManager* layers = Layers()) {
        layers->RemoveLayer(name, table_.videoLayer);
        layers->RemoveLayer(name, table_.gridLayer);
        layers->RemoveLayer(name, table_.backgroundLayer);
    }
    if (SoundManager* sounds = Sounds()) {
        for (int id : swapSounds_) sounds->Remove(id);
    }
}

void ImaginariumClubs::ShowLayers(bool visible) {
    const char* names[] = {table_.videoLayer, table_.gridLayer, table_.backgroundLayer};
    SetLayersVisible(names, 3, visible);
}

void ImaginariumClubs::Enter() {
    Puzzle::Enter();
    // Clubs and Dust have no entry of their own: they go back where the
    // player came from.
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str()); row && row->entry) SetEntry(row->entry);
    ShowLayers(true);
}

void ImaginariumClubs::Leave() {
    Puzzle::Leave();
    ShowLayers(false);
}

int ImaginariumClubs::Update(float dt) {
    Puzzle::Update(dt);
    LayerManager* layers = Layers();
    auto* video = layers ? dynamic_cast<VideoLayer*>(layers->FindLayer(name, table_.videoLayer)) : nullptr;
    if (!video) return 1;
    // With the tiles laid, the video only has to play on; its moving picture shows through them.
    if (video_) {
        video->Update(dt);
        return 1;
    }
    // The first update waits for a frame once, bounded; a video that comes
    // late still gets its tiles, one that never comes leaves the board empty.
    if (!waited_) {
        // Set before the wait, so later updates take the other branch and merely look for a frame.
        waited_ = true;
        FirstFrameWait::Wait(video);
    } else {
        video->Update(dt);
    }
    if (video->HasFrame()) LayTiles(video);
    return 1;
}

void ImaginariumClubs::LayTiles(VideoLayer* video) {
    // Must be set before Scramble, because SwapTiles moves quads only through video_.
    video_ = video;
    video->ClearQuads();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Cells are numbered row by row. Row 1, column 2 is cell 8: its quad starts at (415,
            // 230) and shows u 200/600 to 300/600 and v 100/500 to 200/500.
            const int k = kColumns * row + column;
            const float u0 = static_cast<float>(100 * column) / 600.0f;
            const float v0 = static_cast<float>(100 * row) / 500.0f;
            const float u1 = static_cast<float>(100 * column + 100) / 600.0f;
            const float v1 = static_cast<float>(100 * row + 100) / 500.0f;
            current_[static_cast<size_t>(k)] = home_[static_cast<size_t>(k)] =
                video->AddQuad(CellLeft(column), CellTop(row), CellLeft(column) + kCell, CellTop(row) + kCell, u0,
                               v0, u1, v1, 0.0f);
        }
    }
    // home_ is complete by now, so the scramble disturbs only current_.
    Scramble();
}

void ImaginariumClubs::Scramble() {
    // The swaps build on one another, so their order in the table decides the final arrangement.
    for (const TileSwap& swap : TilePuzzleTables::Scramble()) SwapTiles(swap.rowA, swap.rowB, swap.column);
}

void ImaginariumClubs::SwapTiles(int rowA, int rowB, int column) {
    // A swap that names a cell outside the grid leaves the board as it was.
    if (rowA < 0 || rowB < 0 || rowA >= kRows || rowB >= kRows || column < 0 || column >= kColumns) return;
    const size_t a = static_cast<size_t>(kColumns * rowA + column);
    const size_t b = static_cast<size_t>(kColumns * rowB + column);
    // Each quad moves to the other's row. For rows 3 and 4 in column 2, the quad of cell 20 goes
    // to top 530 and that of cell 26 to top 430, both at left 415. The entries are exchanged
    // afterwards, so the moves still use the old owners.
    if (video_) {
        const float left = CellLeft(column);
        video_->MoveQuad(current_[a], left, CellTop(rowB), left + kCell, CellTop(rowB) + kCell, 0.0f);
        video_->MoveQuad(current_[b], left, CellTop(rowA), left + kCell, CellTop(rowA) + kCell, 0.0f);
    }
    std::swap(current_[a], current_[b]);
}

bool ImaginariumClubs::CellAt(float x, float y, int& row, int& column) {
    // The edges count as inside here, but x = 815 gives column 6 and is turned away below, while y
    // = 630 gives row 5 and is folded.
    if (!(kLeft <= x && x <= kRight && kTop <= y && y <= kBottom)) return false;
    column = Truncation::TowardZero(static_cast<float>(Truncation::TowardZero(x - kLeft)) / kCell);
    row = Truncation::TowardZero(static_cast<float>(Truncation::TowardZero(y - kTop)) / kCell);
    if (column >= kColumns) return false;
    // The caller swaps with row + 1, which must exist. A press at (450, 600) gives column 2 and
    // row 4, folded to 3, so rows 3 and 4 change places.
    if (row >= kRows - 1) row = kRows - 2;
    return true;
}

void ImaginariumClubs::OnLeftButton(Mouse* mouse, int pressed) {
    Puzzle::OnLeftButton(mouse, pressed);
    if (finished || modal_ || !pressed || !video_) return;
    Mouse* pointer = PointerOf(mouse);
    int row = 0, column = 0;
    if (!pointer ||
        !CellAt(static_cast<float>(pointer->GetX()), static_cast<float>(pointer->GetY()), row, column)) {
        return;
    }
    SwapTiles(row, row + 1, column);
    if (SoundManager* sounds = Sounds()) sounds->Play(swapSounds_[static_cast<size_t>(soundTurn_)]);
    // The sounds take turns as 0, 1, 2, 0; a press off the board does not advance them.
    soundTurn_ = (soundTurn_ + 1) % 3;
    CheckTiles();
}

void ImaginariumClubs::CheckTiles() {
    // Before the tiles are laid both arrays are all zeros and would match, hence the test of
    // video_.
    if (!video_ || current_ != home_) return;
    if (LayerManager* layers = Layers()) layers->SetLayerVisible(name, table_.gridLayer, false);
    Solved();
}

void ImaginariumClubs::OnComplete() {
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str())) Complete(*row);
}
