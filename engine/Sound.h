#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"

class SoundManager;

// One sound held whole in its own device buffer, with its channel, its
// volume (0..1) and its fade state.
class Sound {
public:
    // Loads the file at once: a path ending in "ogg" (exactly so) as Ogg
    // Vorbis, any other as RIFF WAVE. IsLoaded tells whether it worked.
    Sound(SoundManager* owner, int id, const char* path, int channel);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    int Play();
    int PlayLooping();
    int Stop();
    bool IsPlaying() const;

    void SetVolume(float v);
    float GetVolume() const { return volume_; }

    int GetId() const { return id_; }
    int GetChannel() const { return channel_; }
    const std::string& GetPath() const { return path_; }
    bool IsLoaded() const { return loaded_; }

    void StartFadeIn(float speed);
    void StartFadeOut(float speed);
    void ClearFade();
    // 1 fading in, 2 fading out, 0 none.
    int GetFadeState() const;
    float GetFadeSpeed() const;

    // An Ogg Vorbis stream is about a third of its PCM at the most, and the
    // PCM is held in one buffer of at most WaveFile::kMaxFileBytes: a larger
    // file is refused unread.
    static constexpr size_t kMaxOggFileBytes = size_t{128} << 20;

    // 0, or -1 when the file does not load (the sound keeps no buffer); a
    // file that is there but refused is named on stderr, once.
    int LoadOgg(const char* path);
    int LoadWav(const char* path);

    // The buffer volume in hundredths of a decibel for a volume 0..1: about
    // 18 dB less for every halving, -10000 (silence) at the lowest.
    static long BufferVolume(float v);

private:
    int MakeBuffer(const WaveFormat& format, const std::vector<uint8_t>& pcm);

    SoundManager* owner_;
    int id_;
    bool loaded_ = false;
    int channel_;
    std::string path_;
    float volume_ = 1.0f;
    bool fadingIn_ = false;
    bool fadingOut_ = false;
    float fadeSpeed_ = 0.0f;
    std::unique_ptr<AudioBuffer> buffer_;
};
