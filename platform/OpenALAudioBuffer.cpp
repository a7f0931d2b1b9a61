/*
 * Loads PCM into an OpenAL buffer, attaches it to a source and maps play, stop, seek and volume
 * onto that source. Whether it plays is not stored but asked of OpenAL through State, which also
 * makes the shared context current for the calls that follow it. Volume and a position set while
 * stopped are remembered here.
 */
#include "platform/OpenALAudioBuffer.h"

#include <cmath>

namespace {

ALenum FormatOf(const WaveFormat& format)
{
    if (format.channels == 1) return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

}  // namespace

std::unique_ptr<AudioBuffer> OpenALAudioBuffer::Create(std::shared_ptr<OpenALAudioContext> context,
                                                       const WaveFormat& format, const uint8_t* pcm,
                                                       size_t bytes)
{
    if (!context || !pcm || bytes == 0 || !AudioDevice::IsSupportedFormat(format)) return nullptr;
    // The size is passed on as ALsizei, a signed 32-bit count, hence the upper limit.
    if (bytes % format.blockAlign != 0 || bytes > 0x7FFFFFFF) return nullptr;
    if (!context->MakeCurrent()) return nullptr;
    // Clears an error left by earlier calls, which would otherwise be blamed on alGenBuffers.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    alBufferData(buffer, FormatOf(format), pcm, static_cast<ALsizei>(bytes),
                 static_cast<ALsizei>(format.samplesPerSec));
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    // Plain playback: no distance, no position.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // OpenAL keeps the first error until it is read, so one check covers the four settings above.
    if (alGetError() != AL_NO_ERROR) {
        // The source goes first: a buffer still attached to a source cannot be deleted.
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        return nullptr;
    }
    return std::unique_ptr<AudioBuffer>(new OpenALAudioBuffer(
        std::move(context), buffer, source, static_cast<uint32_t>(bytes), format.blockAlign));
}

OpenALAudioBuffer::OpenALAudioBuffer(std::shared_ptr<OpenALAudioContext> context, ALuint buffer,
                                     ALuint source, uint32_t size, uint32_t blockAlign)
    : context_(std::move(context)), buffer_(buffer), source_(source), size_(size), blockAlign_(blockAlign)
{
}

OpenALAudioBuffer::~OpenALAudioBuffer()
{
    context_->MakeCurrent();
    alSourceStop(source_);
    // Detached before deletion, since OpenAL refuses to delete a buffer that a source still uses.
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(1, &buffer_);
}

ALint OpenALAudioBuffer::State() const
{
    // Stays AL_INITIAL when the context cannot be made current, so callers then see a sound that
    // was never played.
    ALint state = AL_INITIAL;
    if (context_->MakeCurrent()) alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
}

bool OpenALAudioBuffer::Play(bool looping)
{
    if (!context_->MakeCurrent()) return false;
    alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    // Playing: go on (only the looping choice changes). Paused: resume.
    // Stopped at the end or never played: from the start, or from a position
    // set meanwhile.
    if (State() != AL_PLAYING) alSourcePlay(source_);
    // The source now reports its own offset, so the remembered one no longer counts.
    hasPending_ = false;
    return true;
}

bool OpenALAudioBuffer::Stop()
{
    // A paused, finished or unplayed source is left as it is, and that counts as success.
    if (State() == AL_PLAYING) alSourcePause(source_);
    return true;
}

bool OpenALAudioBuffer::IsPlaying() const
{
    return State() == AL_PLAYING;
}

float OpenALAudioBuffer::GainFromVolume(long hundredthsDb)
{
    // The formula alone would give 0.00001 here, not silence.
    if (hundredthsDb <= -10000) return 0.0f;
    // Hundredths of a decibel to amplitude: 0 gives 1.0, -2000 (-20 dB) gives 0.1.
    return std::pow(10.0f, static_cast<float>(hundredthsDb) / 2000.0f);
}

bool OpenALAudioBuffer::SetVolume(long hundredthsDb)
{
    if (hundredthsDb < -10000 || hundredthsDb > 0) return false;
    if (!context_->MakeCurrent()) return false;
    alSourcef(source_, AL_GAIN, GainFromVolume(hundredthsDb));
    volume_ = hundredthsDb;
    return true;
}

bool OpenALAudioBuffer::SetCurrentPosition(uint32_t byteOffset)
{
    if (byteOffset >= size_) return false;
    // Rounded down to a block start, so that playback never begins inside a sample: with blocks of
    // 4 bytes, offset 10 becomes 8.
    const uint32_t aligned = byteOffset - byteOffset % blockAlign_;
    const ALint state = State();
    alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(aligned));
    // A playing or paused source takes the offset at once and reports it itself; in the other
    // states the value must be remembered for GetCurrentPosition.
    hasPending_ = state != AL_PLAYING && state != AL_PAUSED;
    pending_ = aligned;
    return true;
}

uint32_t OpenALAudioBuffer::GetCurrentPosition() const
{
    const ALint state = State();
    if (hasPending_ && state != AL_PLAYING && state != AL_PAUSED) return pending_;
    ALint offset = 0;
    alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
    return offset > 0 ? static_cast<uint32_t>(offset) : 0;
}
