/*
 * Owns at most one CinematicSequence and passes time, keys, mouse and voice pauses on to it. Start
 * replaces the held one, and Stop destroys it; Update doesn't drop it, whatever it returns. With
 * none held, input is ignored and Update returns -1.
 */
#include "game/CinematicPlayer.h"

CinematicPlayer::CinematicPlayer() = default;

CinematicPlayer::CinematicPlayer(const CinematicSequence::Context& context) : hasContext_(true), context_(context) {}

CinematicPlayer::~CinematicPlayer() { Stop(); }

int CinematicPlayer::Start(const char* script) {
    // A second start would leave the held sequence's layers and sounds behind.
    Stop();
    // Without a context from the constructor, FromGame is called anew at each start.
    sequence_ = std::make_unique<CinematicSequence>(
        script, hasContext_ ? context_ : CinematicSequence::Context::FromGame());
    return 1;
}

int CinematicPlayer::Update(float dt) { return sequence_ ? sequence_->Update(dt) : -1; }

void CinematicPlayer::Stop() { sequence_.reset(); }

void CinematicPlayer::PauseVoice() {
    if (sequence_) sequence_->PauseVoice();
}

void CinematicPlayer::ResumeVoice() {
    if (sequence_) sequence_->ResumeVoice();
}

void CinematicPlayer::OnKey(int scanCode, int down) {
    if (sequence_) sequence_->OnKey(scanCode, down);
}

void CinematicPlayer::OnLeftButton(Mouse* mouse, int pressed) {
    if (sequence_) sequence_->OnLeftButton(mouse, pressed);
}

void CinematicPlayer::OnMouseMove(Mouse* mouse, int dx, int dy) {
    if (sequence_) sequence_->OnMouseMove(mouse, dx, dy);
}
