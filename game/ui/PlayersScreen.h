#pragma once

#include <string>

// The list part of the players screen: the base picture, up to five names on
// the menu's big font, the highlight of the selected row, and the row a click
// picks. The menu owns the screen flags and the buttons' flow.
class PlayersScreen {
public:
    static constexpr const char* kHighlightLayer = "ProfileNameHighlight";
    static constexpr const char* kBaseLayer = "ProfileBase";
    static constexpr int kMaxRows = 5;

    // Adds the two layers, the names and the current player's highlight. A
    // selection left from before is dropped first.
    void Open();
    // Removes the two layers; the caller clears the font and the canvas.
    void Close();
    // The row under a press at (x, y) becomes selected and highlighted; true
    // when a row was hit. Without players nothing is hit.
    bool HitRow(int x, int y);

    // Makes the selected row's player current and hands it the volumes now
    // set; false without a selected row.
    bool SelectHighlighted();
    // Takes the selected row's player off the list; false without one.
    bool DeleteHighlighted();

    int GetSelectedRow() const { return selectedRow_; }
    void ClearSelection() { selectedRow_ = -1; }

private:
    // The name of the selected row, or false when the row is not a listed player.
    bool SelectedName(std::string& name) const;
    void Highlight(int row);

    int selectedRow_ = -1;
};
