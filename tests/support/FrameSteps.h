#pragma once

#include <string>
#include <vector>

#include "tools/headless/HeadlessOptions.h"

class LevelAdventure;
class Window;

// A walkthrough's phases counted in frames, for a runner's frame hook: each
// phase starts when the previous one calls next(), and its moves and clicks
// fall at frames since.
class FrameSteps {
public:
    void At(int frame) { frame_ = frame; }
    void next() {
        ++phase;
        phaseFrame_ = frame_;
    }
    int since() const { return frame_ - phaseFrame_; }
    int frame() const { return frame_; }
    // The pointer there at frame `at`; a click moves there two frames
    // before its press and lets go two frames after it.
    void moveTo(Window* window, int at, int x, int y) const;
    void clickAt(Window* window, int at, int x, int y) const;
    // The runner on root's "game" folder with the player folder "user",
    // at these frames, for at most that many.
    static HeadlessOptions RunnerOptions(const std::string& root, int frameMs, int frames);
    // Phases 0 and 1: the logos run out, the intro stops and "Start Game" is
    // asked for; true from phase 2 on.
    bool PastTheMenu();
    // The x of a point over the item bar's slot 1 while the bar is open.
    static int SlotOneX();
    // The current scene when it is an adventure scene, else null.
    static LevelAdventure* Adventure();
    // The current adventure scene has this name and no transition runs.
    static bool Settled(const char* name);

    // A failed check, noted with its phase for the test to report after the run.
    void Expect(bool ok, const std::string& what);
    // True, with a note, once the phase has run more than this many frames.
    bool TimedOut(int frames);

    int phase = 0;
    std::vector<std::string> failures;

private:
    int frame_ = 0;
    int phaseFrame_ = 0;
};
