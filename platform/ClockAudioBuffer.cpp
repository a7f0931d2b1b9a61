/*
 * Works out a sound's position only when asked: calls that read or change playback first run
 * Advance, which adds the time since the last look.
 */
#include "platform/ClockAudioBuffer.h"

#include "platform/Clock.h"

ClockAudioBuffer::ClockAudioBuffer(uint32_t size, uint32_t blockAlign, uint32_t bytesPerSec)
    : size_(size), blockAlign_(blockAlign), bytesPerSec_(bytesPerSec)
{
}

void ClockAudioBuffer::Advance() const
{
    if (!playing_) return;
    const uint32_t now = Clock::NowMs();
    // The tick counter wraps; the difference does not care.
    const uint32_t elapsed = now - sinceMs_;
    sinceMs_ = now;
    // At 88200 bytes a second, 10 ms add 882000 thousandths, which is 882 bytes with nothing
    // rounded away.
    milliBytes_ += static_cast<uint64_t>(elapsed) * bytesPerSec_;
    const uint64_t end = static_cast<uint64_t>(size_) * 1000;
    if (milliBytes_ < end) return;
    if (looping_) {
        // The remainder keeps the overshoot, so a late look does not shift the loop.
        milliBytes_ %= end;
    } else {
        playing_ = false;
        milliBytes_ = 0;
    }
}

bool ClockAudioBuffer::Play(bool looping)
{
    // Comes before looping_ changes, so time already passed is judged by the old choice.
    Advance();
    looping_ = looping;
    if (!playing_) {
        playing_ = true;
        // Time spent stopped must not count as played.
        sinceMs_ = Clock::NowMs();
    }
    return true;
}

bool ClockAudioBuffer::Stop()
{
    Advance();
    playing_ = false;
    return true;
}

bool ClockAudioBuffer::IsPlaying() const
{
    Advance();
    return playing_;
}

bool ClockAudioBuffer::SetVolume(long hundredthsDb)
{
    if (hundredthsDb < -10000 || hundredthsDb > 0) return false;
    volume_ = hundredthsDb;
    return true;
}

bool ClockAudioBuffer::SetCurrentPosition(uint32_t byteOffset)
{
    if (byteOffset >= size_) return false;
    // Otherwise time from before the jump would later be added to the new position.
    Advance();
    milliBytes_ = static_cast<uint64_t>(byteOffset - byteOffset % blockAlign_) * 1000;
    return true;
}

uint32_t ClockAudioBuffer::GetCurrentPosition() const
{
    Advance();
    const auto bytes = static_cast<uint32_t>(milliBytes_ / 1000);
    return bytes - bytes % blockAlign_;
}
