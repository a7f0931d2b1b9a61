#pragma once

#include <memory>

#include "game/CinematicSequence.h"

class Mouse;

// Holds at most one cinematic; the game flow starts, updates and stops it and
// the Game's input callbacks forward events to it.
class CinematicPlayer {
public:
    CinematicPlayer();
    // Sequences work with the given managers instead of the Game's.
    explicit CinematicPlayer(const CinematicSequence::Context& context);
    ~CinematicPlayer();
    CinematicPlayer(const CinematicPlayer&) = delete;
    CinematicPlayer& operator=(const CinematicPlayer&) = delete;

    // Makes the sequence of the script (called only while none is held); 1.
    int Start(const char* script);
    // The sequence's update, -1 without one.
    int Update(float dt);
    bool IsActive() const { return sequence_ != nullptr; }
    bool IsFinished() const { return sequence_ && sequence_->IsFinished(); }
    void Stop();
    void PauseVoice();
    void ResumeVoice();
    void OnKey(int scanCode, int down);
    void OnLeftButton(Mouse* mouse, int pressed);
    void OnMouseMove(Mouse* mouse, int dx, int dy);

    CinematicSequence* GetSequence() const { return sequence_.get(); }

private:
    bool hasContext_ = false;
    CinematicSequence::Context context_;
    std::unique_ptr<CinematicSequence> sequence_;
};
