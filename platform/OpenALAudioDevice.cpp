/*
 * Opens the default output device and creates sounds on it. The context is shared with each buffer
 * made, so it closes when the last holder goes. Muting sets the listener's gain, which silences
 * all sounds at once and leaves their own volumes alone.
 */
#include "platform/OpenALAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/OpenALAudioBuffer.h"
#include "platform/OpenALAudioContext.h"

std::unique_ptr<AudioDevice> OpenALAudioDevice::Open()
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    // Sounds may be mono or stereo; ask for the whole table of either.
    const ALCint attributes[] = {ALC_MONO_SOURCES, kMinSources, ALC_STEREO_SOURCES, kMinSources, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    // The shared object owns both handles from here, so a failed MakeCurrent closes them on
    // return.
    auto shared = std::make_shared<OpenALAudioContext>(device, context);
    if (!shared->MakeCurrent()) return nullptr;
    return std::unique_ptr<AudioDevice>(new OpenALAudioDevice(std::move(shared)));
}

OpenALAudioDevice::OpenALAudioDevice(std::shared_ptr<OpenALAudioContext> context)
    : context_(std::move(context))
{
}

OpenALAudioDevice::~OpenALAudioDevice() = default;

std::unique_ptr<AudioBuffer> OpenALAudioDevice::CreateBuffer(const WaveFormat& format, const uint8_t* pcm,
                                                            size_t bytes)
{
    if (!IsSupportedFormat(format)) return nullptr;
    // Create refuses a partial block, so the tail is cut: 10 bytes in blocks of 4 become 8. Less
    // than one block becomes 0 and gives null.
    return OpenALAudioBuffer::Create(context_, format, pcm, bytes - bytes % format.blockAlign);
}

void OpenALAudioDevice::SetFocusMuted(bool muted)
{
    if (!context_->MakeCurrent()) return;
    alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
    muted_ = muted;
}

bool OpenALAudioDevice::IsFocusMuted() const
{
    return muted_;
}
