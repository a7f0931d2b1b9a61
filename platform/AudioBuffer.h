#pragma once

#include <cstdint>

// One sound's static buffer. Volumes are hundredths of a decibel from -10000
// (silence) to 0 (full), gain 10^(volume / 2000). Main thread only;
// destroying the buffer releases it.
//
// Playback follows the static-buffer rules the sound code relies on:
// - Play on a buffer that is playing goes on playing (no restart); only the
//   looping choice is taken over.
// - Stop keeps the position, so the next Play resumes there.
// - A buffer that played to its end is stopped at position 0: the next Play
//   starts from the beginning.
class AudioBuffer {
public:
    virtual ~AudioBuffer() = default;

    virtual bool Play(bool looping) = 0;
    virtual bool Stop() = 0;
    virtual bool IsPlaying() const = 0;

    // False (volume unchanged) outside -10000..0.
    virtual bool SetVolume(long hundredthsDb) = 0;
    virtual long GetVolume() const = 0;

    // Play position in bytes from the start of the sound. Setting it is
    // refused (false) at or past the end; a position inside a block goes to
    // the block's start.
    virtual bool SetCurrentPosition(uint32_t byteOffset) = 0;
    virtual uint32_t GetCurrentPosition() const = 0;

    // Size of the sound in bytes (whole blocks).
    virtual uint32_t GetSize() const = 0;
};
