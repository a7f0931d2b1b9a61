/*
 * Closes an OpenAL device with its context, and switches contexts when another is current.
 */
#include "platform/OpenALAudioContext.h"

OpenALAudioContext::~OpenALAudioContext()
{
    // A context must not be current when destroyed, and must go before its device closes.
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

bool OpenALAudioContext::MakeCurrent()
{
    if (alcGetCurrentContext() == context_) return true;
    return alcMakeContextCurrent(context_) == ALC_TRUE;
}
