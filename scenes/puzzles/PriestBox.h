#pragma once

#include <array>

#include "scenes/puzzles/PriestBoxGem.h"
#include "scenes/puzzles/PriestBoxTables.h"
#include "scenes/puzzles/Puzzle.h"

class Layer;

// The priest's box: four gems in a row and four sockets. A press picks a
// gem onto the pointer, the next press drops it; over a free socket it
// snaps in, anywhere else it goes back to the row. The box opens when the
// sockets hold 3, 4, 5, 6 from left to right.
class PriestBox : public Puzzle {
public:
    PriestBox();
    ~PriestBox() override;

    int Update(float dt) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void Enter() override;
    void Leave() override;
    void OnComplete() override;

    // The win test over the socket values.
    void CheckSockets();
    // The first socket whose zone holds (x, y), or -1.
    static int SocketAt(float x, float y);
    // The first gem under (x, y), or -1.
    int GemAt(float x, float y) const;

    const PriestBoxGem& GetGem(int gem) const { return gems_[static_cast<size_t>(gem)]; }
    int GetSelectedGem() const { return selected_; }
    bool IsHolding() const { return holding_; }
    const std::array<int, PriestBoxTables::kGems>& GetSocketValues() const { return socketValues_; }

private:
    Layer* GemsLayer() const;
    void ShowLayers(bool visible);
    void Drop(float x, float y);
    void PlaceQuad(const PriestBoxGem& gem);
    void RecomputeSockets();

    std::array<PriestBoxGem, PriestBoxTables::kGems> gems_;
    int selected_ = -1;
    bool holding_ = false;
    std::array<int, PriestBoxTables::kGems> socketValues_{};
    int previousX_ = 0;
    int previousY_ = 0;
};
