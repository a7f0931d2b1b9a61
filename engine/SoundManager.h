#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/OggDecoder.h"
#include "engine/Sound.h"
#include "platform/AudioDevice.h"

class Window;

// Hears what the game does with its sounds (the headless runner's log).
class SoundListener {
public:
    virtual ~SoundListener() = default;
    // event: "load", "play", "loop", "stop", "volume" or "remove"; volume is
    // the sound's 0..1 level after the event.
    virtual void OnSoundEvent(const char* event, int id, const std::string& path, int channel, float volume) = 0;
};

// Plays the game's sounds: up to 300 loaded sounds addressed by id, four
// volume channels in percent (1 music and ambience, 2 unused, 3 effects and
// interface, 4 voice), a master volume 0..1 and per-frame fades. Without a
// device the manager is not ready and every operation gives its not-ready
// value. Main thread only.
class SoundManager {
public:
    static constexpr int kMaxSounds = 300;
    static constexpr int kChannels = 4;

    // Opens the default output device. The window plays no part here (the
    // game mutes sound itself while it is inactive).
    explicit SoundManager(Window* window);
    // Over the given device; null is the not-ready state.
    explicit SoundManager(std::unique_ptr<AudioDevice> device);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // A new id (2, 3, ... from one counter, also used up by a failed load);
    // 0 when the file does not load or the table is full; -1 not ready.
    int Load(const char* path, int channel);
    // 1; 0 for an unknown id; -1 not ready.
    int Play(int id);
    int PlayLooping(int id);
    int Stop(int id);
    bool IsPlaying(int id) const;
    int Remove(int id);
    // The sound's volume becomes percent / 100 x master (its channel aside).
    int SetVolume(int id, int percent);
    int GetVolume(int id) const;
    // 0, or -1 not ready. Channels 1..4 are stored; any number sets the
    // sounds loaded on it.
    int SetChannelVolume(int channel, int percent);
    int GetChannelVolume(int channel) const;
    int SetMasterVolume(float master);
    float GetMasterVolume() const { return masterVolume_; }
    bool IsReady() const { return ready_; }
    // The device the decoders make buffers on; null when not ready.
    AudioDevice* GetDirectSound() const { return ready_ ? device_.get() : nullptr; }

    // 1, or 0 for an unknown id and when not ready.
    int FadeIn(int id, float speed, bool loop);
    // 1; 0 for an unknown id or a sound that is not playing; -1 not ready.
    int FadeOut(int id, float speed);
    // Runs the fades once; dt 1 is one 60 Hz frame.
    int Update(float dt);

    // Not owned; nullptr stops the reports.
    void SetListener(SoundListener* listener) { listener_ = listener; }

    // An Ogg Vorbis file's bytes decoded. The last few short sounds decoded
    // are kept by their bytes: a scene loads one effect under several ids,
    // and the next scene the common ones again. False when it is no stream.
    bool DecodeOgg(const std::vector<uint8_t>& bytes, DecodedSound& out);
    static constexpr size_t kDecodeCacheBytes = 16u << 20;
    static constexpr size_t kDecodeCacheLargest = 2u << 20;

private:
    struct DecodedFile {
        std::vector<uint8_t> bytes;
        DecodedSound sound;
    };

    Sound* Find(int id) const;
    void Report(const char* event, const Sound* sound) const;
    // Volume of a sound on the channel: its percent / 100 x master.
    float ChannelLevel(int channel) const;

    std::unique_ptr<AudioDevice> device_;
    int lastId_ = 1;
    // Declared after the device: buffers go first.
    std::vector<std::unique_ptr<Sound>> sounds_;
    std::array<int, kChannels> channelVolumes_{};
    float masterVolume_ = 1.0f;
    bool ready_ = false;
    SoundListener* listener_ = nullptr;
    // Newest first; the PCM they hold stays within kDecodeCacheBytes.
    std::vector<DecodedFile> decoded_;
    size_t decodedBytes_ = 0;
};
