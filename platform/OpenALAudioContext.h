#pragma once

#include <AL/alc.h>

// An open OpenAL device with its context. Shared by the device object and its
// buffers, so that a buffer released after the device still has a context to
// release into.
class OpenALAudioContext {
public:
    OpenALAudioContext(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    ~OpenALAudioContext();
    OpenALAudioContext(const OpenALAudioContext&) = delete;
    OpenALAudioContext& operator=(const OpenALAudioContext&) = delete;

    // Makes this context current (several devices may exist, one at a time
    // is current). False when OpenAL refuses.
    bool MakeCurrent();

private:
    ALCdevice* device_;
    ALCcontext* context_;
};
