/*
 * Runs a puzzle in which gems are carried into sockets until the sockets hold the right values.
 * One press picks up a gem, Update hangs it from the pointer, and the next press drops it into a
 * free socket or sends it home. The gems' positions are the real state: socketValues_ is worked
 * out from them after a drop and then compared with the solution. holding_ tells whether the next
 * press picks or drops, and selected_ names the carried gem, or is -1.
 */
#include "scenes/puzzles/PriestBox.h"

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Game.h"
#include "scenes/puzzles/PuzzleCompletions.h"
#include "scenes/ScenePictures.h"

namespace {

constexpr int kClickSound = 1;

}  // namespace

PriestBox::PriestBox() {
    SetName("PriestBox");
    finished = false;
    LayerManager* layers = Layers();
    // Held until the constructor returns, so it spans the making of both layers.
    const auto pictures =
        ScenePictures::Predecode(layers, {PriestBoxTables::kBackgroundImage, PriestBoxTables::kGemsImage});
    if (layers && layers->AddImageLayer(name, PriestBoxTables::kBackgroundLayer, PriestBoxTables::kBackgroundImage) == 0) {
        layers->SetLayerDepth(name, PriestBoxTables::kBackgroundLayer, PriestBoxTables::kBackgroundDepth);
        if (Layer* background = layers->FindLayer(name, PriestBoxTables::kBackgroundLayer)) {
            background->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        }
    }
    if (layers && layers->AddImageLayer(name, PriestBoxTables::kGemsLayer, PriestBoxTables::kGemsImage) == 0) {
        layers->SetLayerDepth(name, PriestBoxTables::kGemsLayer, PriestBoxTables::kGemsDepth);
    }
    // The gems and sockets are set up whether or not their layer was made;
    // only the quads need it.
    Layer* layer = GemsLayer();
    for (int i = 0; i < PriestBoxTables::kGems; ++i) {
        PriestBoxGem& gem = gems_[static_cast<size_t>(i)];
        gem.homeX = PriestBoxTables::HomeX(i);
        gem.homeY = PriestBoxTables::HomeY();
        // The home position has to be set before this, and the quad below is then made where the
        // gem stands.
        gem.GoHome();
        gem.value = PriestBoxTables::Values()[static_cast<size_t>(i)];
        if (layer) {
            // The picture stacks the gems in rows of 72 out of 288 pixels, so gem 1 shows v 0.25
            // to 0.5.
            gem.quad = layer->AddQuad(gem.x, gem.y, gem.x + PriestBoxGem::kWidth, gem.y + PriestBoxGem::kHeight, 0,
                                      static_cast<float>(72 * i) / 288.0f, 1,
                                      static_cast<float>(72 * (i + 1)) / 288.0f, 0);
        }
    }
}

PriestBox::~PriestBox() {
    if (LayerManager* layers = Layers()) {
        layers->RemoveLayer(name, PriestBoxTables::kBackgroundLayer);
        layers->RemoveLayer(name, PriestBoxTables::kGemsLayer);
    }
}

// Looked up on each call instead of being stored; callers must allow for null.
Layer* PriestBox::GemsLayer() const {
    LayerManager* layers = Layers();
    return layers ? layers->FindLayer(name, PriestBoxTables::kGemsLayer) : nullptr;
}

void PriestBox::ShowLayers(bool visible) {
    const char* names[] = {PriestBoxTables::kBackgroundLayer, PriestBoxTables::kGemsLayer};
    SetLayersVisible(names, 2, visible);
}

void PriestBox::Enter() {
    Puzzle::Enter();
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str())) SetEntry(row->entry);
    ShowLayers(true);
}

void PriestBox::Leave() {
    Puzzle::Leave();
    ShowLayers(false);
}

int PriestBox::SocketAt(float x, float y) {
    const auto& sockets = PriestBoxTables::Sockets();
    for (size_t i = 0; i < sockets.size(); ++i) {
        if (sockets[i].Holds(x, y)) return static_cast<int>(i);
    }
    return -1;
}

// Where gems overlap, the one with the lowest index is taken.
int PriestBox::GemAt(float x, float y) const {
    for (size_t i = 0; i < gems_.size(); ++i) {
        if (gems_[i].Contains(x, y)) return static_cast<int>(i);
    }
    return -1;
}

void PriestBox::OnLeftButton(Mouse* mouse, int pressed) {
    Puzzle::OnLeftButton(mouse, pressed);
    // Gems are picked and dropped by presses; releases do nothing.
    if (finished || modal_ || !pressed) return;
    Mouse* pointer = PointerOf(mouse);
    if (!pointer) return;
    const float x = static_cast<float>(pointer->GetX());
    const float y = static_cast<float>(pointer->GetY());
    Game* game = Game::Instance();
    // The first press only selects. A press that hits no gem changes nothing, so the next one
    // tries to pick again.
    if (!holding_) {
        const int gem = GemAt(x, y);
        if (gem < 0) return;
        selected_ = gem;
        holding_ = true;
        game->SetCursor("HIDDEN");
        game->PlayUISound(kClickSound);
        return;
    }
    holding_ = false;
    if (selected_ < 0) return;
    game->PlayUISound(kClickSound);
    // The order matters: Drop needs selected_ and the old socket values, RecomputeSockets needs
    // the gem's new position, and CheckSockets needs the new values.
    Drop(x, y);
    RecomputeSockets();
    game->SetCursor("NORMAL");
    selected_ = -1;
    CheckSockets();
}

void PriestBox::Drop(float x, float y) {
    PriestBoxGem& gem = gems_[static_cast<size_t>(selected_)];
    // The point tested is the pointer, where the carried gem's top-left corner hangs, not the
    // middle of the gem.
    const int socket = SocketAt(x, y);
    // An occupied socket keeps its gem, also the one just taken out of it:
    // the values are only recomputed after this drop.
    if (socket >= 0 && socketValues_[static_cast<size_t>(socket)] == 0) {
        const PriestBoxSocket& s = PriestBoxTables::Sockets()[static_cast<size_t>(socket)];
        gem.MoveTo(s.anchorX, s.anchorY);
    } else {
        gem.GoHome();
    }
    PlaceQuad(gem);
}

// Must follow each change of a gem's position, since moving the gem does not move its picture.
// Without the layer only the picture is skipped, and the puzzle's state stays right.
void PriestBox::PlaceQuad(const PriestBoxGem& gem) {
    if (Layer* layer = GemsLayer()) {
        layer->MoveQuad(gem.quad, gem.x, gem.y, gem.x + PriestBoxGem::kWidth, gem.y + PriestBoxGem::kHeight, 0);
    }
}

// Starts from zero, so a socket whose gem was carried off becomes free again. Zero means empty to
// Drop, so a gem's value must not be 0.
void PriestBox::RecomputeSockets() {
    socketValues_.fill(0);
    const auto& sockets = PriestBoxTables::Sockets();
    for (const PriestBoxGem& gem : gems_) {
        for (size_t s = 0; s < sockets.size(); ++s) {
            // A gem counts only when it stands at the socket's anchor, which is where Drop puts
            // it; one that went home fills no socket.
            if (gem.IsAt(sockets[s].anchorX, sockets[s].anchorY)) socketValues_[s] = gem.value;
        }
    }
}

void PriestBox::CheckSockets() {
    // Every socket must match, including any that the solution leaves at 0.
    if (socketValues_ == PriestBoxTables::Solution()) Solved();
}

int PriestBox::Update(float dt) {
    Puzzle::Update(dt);
    // Outside a carry there is nothing to move, and the cursor is left alone.
    if (selected_ < 0 || modal_) return 1;
    Game* game = Game::Instance();
    game->SetCursor("HIDDEN");
    Mouse* pointer = game->GetMouse();
    if (!pointer) return 1;
    const int x = pointer->GetX(), y = pointer->GetY();
    // A pointer that has not moved leaves the gem and its quad where they are.
    if (x == previousX_ && y == previousY_) return 1;
    // The gem hangs from the pointer by its top-left corner.
    PriestBoxGem& gem = gems_[static_cast<size_t>(selected_)];
    gem.MoveTo(static_cast<float>(x), static_cast<float>(y));
    PlaceQuad(gem);
    previousX_ = x;
    previousY_ = y;
    return 1;
}

// Without a completion row for this name, solving has no further effect here.
void PriestBox::OnComplete() {
    if (const PuzzleCompletion* row = PuzzleCompletions::Find(name.c_str())) Complete(*row);
}
