#pragma once

#include <string>

// Input and layer counts for tests that run the real Game: the pointer is
// injected into its window and polled into its mouse, presses go through the
// level manager's routing.
class GamePointer {
public:
    // The pointer to (x, y), polled into the Game's mouse, then moved.
    static void MoveTo(int x, int y);
    // A press and a release at (x, y): button 0 left, 1 right.
    static void Click(int x, int y, int button = 0);
    // Layers of the Game's layer manager in a group.
    static int GroupLayers(const std::string& group);
};
