/*
 * Loads sounds into a table, looks them up by id and passes play, stop and volume calls on to
 * them. Levels are worked out here as percent times master and pushed into the sounds, so a
 * channel or master change walks the whole table. FadeIn and FadeOut only start a fade; Update
 * moves it on, and erases a sound once its fade out has reached zero, after which its id is
 * unknown. DecodeOgg keeps a small cache of decoded files, separate from the table.
 */
#include "engine/SoundManager.h"

#include <algorithm>

#include "platform/OpenALAudioDevice.h"

namespace {

// The float nearest to 0.01: fade speeds are in hundredths per frame.
constexpr float kFadeUnit = 0.01f;

bool IsStoredChannel(int channel)
{
    return channel >= 1 && channel <= SoundManager::kChannels;
}

}  // namespace

SoundManager::SoundManager(Window*) : SoundManager(OpenALAudioDevice::Open()) {}

SoundManager::SoundManager(std::unique_ptr<AudioDevice> device) : device_(std::move(device))
{
    if (!device_) return;
    sounds_.reserve(kMaxSounds);
    channelVolumes_ = {60, 70, 70, 80};
    ready_ = true;
}

SoundManager::~SoundManager() = default;

Sound* SoundManager::Find(int id) const
{
    for (const auto& sound : sounds_) {
        if (sound->GetId() == id) return sound.get();
    }
    return nullptr;
}

float SoundManager::ChannelLevel(int channel) const
{
    // Channel 1 at 60 percent with master 0.5 gives 0.3. A channel outside 1..4 counts as 0
    // percent, so a sound loaded on one starts at level 0.
    return static_cast<float>(GetChannelVolume(channel)) / 100.0f * masterVolume_;
}

int SoundManager::Load(const char* path, int channel)
{
    if (!ready_) return -1;
    ++lastId_;
    if (sounds_.size() >= kMaxSounds) return 0;
    auto sound = std::make_unique<Sound>(this, lastId_, path, channel);
    if (!sound->IsLoaded()) return 0;
    sound->SetVolume(ChannelLevel(channel));
    Report("load", sound.get());
    sounds_.push_back(std::move(sound));
    return lastId_;
}

bool SoundManager::DecodeOgg(const std::vector<uint8_t>& bytes, DecodedSound& out)
{
    for (auto it = decoded_.begin(); it != decoded_.end(); ++it) {
        if (it->bytes != bytes) continue;
        // Copied before the rotate, after which the iterator may refer to another entry. The
        // rotate brings the hit to the front: A, B, C with a hit on C becomes C, A, B.
        out = it->sound;
        std::rotate(decoded_.begin(), it, it + 1);
        return true;
    }
    if (!OggDecoder::Decode(bytes.data(), bytes.size(), out)) return false;
    // Sounds with more than 2 MiB of PCM are handed out but not kept, so one of them cannot push
    // out many short ones.
    if (out.pcm.size() > kDecodeCacheLargest) return true;
    decoded_.insert(decoded_.begin(), DecodedFile{bytes, out});
    decodedBytes_ += out.pcm.size();
    // Drops the entries unused for longest, from the back. With 15 MiB held, a new 2 MiB sound
    // makes 17, and entries go until 16 or less remain; the new one, at the front, stays.
    while (decodedBytes_ > kDecodeCacheBytes && !decoded_.empty()) {
        decodedBytes_ -= decoded_.back().sound.pcm.size();
        decoded_.pop_back();
    }
    return true;
}

void SoundManager::Report(const char* event, const Sound* sound) const
{
    if (listener_ && sound) {
        listener_->OnSoundEvent(event, sound->GetId(), sound->GetPath(), sound->GetChannel(), sound->GetVolume());
    }
}

int SoundManager::Play(int id)
{
    if (!ready_) return -1;
    Sound* sound = Find(id);
    if (!sound) return 0;
    Report("play", sound);
    return sound->Play();
}

int SoundManager::PlayLooping(int id)
{
    if (!ready_) return -1;
    Sound* sound = Find(id);
    if (!sound) return 0;
    Report("loop", sound);
    return sound->PlayLooping();
}

int SoundManager::Stop(int id)
{
    if (!ready_) return -1;
    Sound* sound = Find(id);
    if (!sound) return 0;
    Report("stop", sound);
    return sound->Stop();
}

bool SoundManager::IsPlaying(int id) const
{
    if (!ready_) return false;
    const Sound* sound = Find(id);
    return sound && sound->IsPlaying();
}

int SoundManager::Remove(int id)
{
    if (!ready_) return -1;
    const auto it = std::find_if(sounds_.begin(), sounds_.end(),
                                 [id](const std::unique_ptr<Sound>& sound) { return sound->GetId() == id; });
    if (it == sounds_.end()) return 0;
    // Reported while the sound still exists, as the erase below destroys it.
    Report("remove", it->get());
    (*it)->Stop();
    sounds_.erase(it);
    return 1;
}

int SoundManager::SetVolume(int id, int percent)
{
    if (!ready_) return -1;
    Sound* sound = Find(id);
    if (!sound) return 0;
    // The next SetChannelVolume for its channel overwrites this level, and so does SetMasterVolume
    // for channels 1 to 4.
    sound->SetVolume(static_cast<float>(percent) / 100.0f * masterVolume_);
    Report("volume", sound);
    return 1;
}

int SoundManager::GetVolume(int id) const
{
    if (!ready_) return -1;
    const Sound* sound = Find(id);
    return sound ? static_cast<int>(sound->GetVolume() * 100.0f) : 0;
}

int SoundManager::SetChannelVolume(int channel, int percent)
{
    if (!ready_) return -1;
    // Channel 0 or 5 would index outside the array, so its percent is not stored, but sounds
    // loaded on it still get the level below.
    if (IsStoredChannel(channel)) channelVolumes_[channel - 1] = percent;
    const float level = static_cast<float>(percent) / 100.0f * masterVolume_;
    for (const auto& sound : sounds_) {
        if (sound->GetChannel() == channel) sound->SetVolume(level);
    }
    return 0;
}

int SoundManager::GetChannelVolume(int channel) const
{
    if (!ready_ || !IsStoredChannel(channel)) return 0;
    return channelVolumes_[channel - 1];
}

int SoundManager::SetMasterVolume(float master)
{
    if (!ready_) return -1;
    masterVolume_ = std::clamp(master, 0.0f, 1.0f);
    for (const auto& sound : sounds_) {
        // ChannelLevel gives 0 for a channel outside 1..4, so without the test a master change
        // would set the sounds there to 0.
        if (IsStoredChannel(sound->GetChannel())) sound->SetVolume(ChannelLevel(sound->GetChannel()));
    }
    return 0;
}

int SoundManager::FadeIn(int id, float speed, bool loop)
{
    if (!ready_) return 0;
    Sound* sound = Find(id);
    if (!sound) return 0;
    // Silent before it starts, so that the first moments are not heard at
    // the old volume. A sound fading out turns around from where it is.
    if (sound->GetFadeState() == 0) sound->SetVolume(0.0f);
    if (loop) sound->PlayLooping();
    else sound->Play();
    sound->StartFadeIn(speed);
    return 1;
}

int SoundManager::FadeOut(int id, float speed)
{
    if (!ready_) return -1;
    Sound* sound = Find(id);
    if (!sound || !sound->IsPlaying()) return 0;
    sound->StartFadeOut(speed);
    return 1;
}

int SoundManager::Update(float dt)
{
    if (!ready_) return -1;
    // Fades in rise to the music channel's level whatever their own channel,
    // without the master volume.
    const float target = static_cast<float>(channelVolumes_[0]) / 100.0f;
    for (size_t i = 0; i < sounds_.size();) {
        Sound& sound = *sounds_[i];
        // With dt 1 and speed 2 a step is 0.02, so a rise from 0 to 0.6 takes about 30 updates.
        const float step = dt * sound.GetFadeSpeed() * kFadeUnit;
        if (sound.GetFadeState() == 1) {
            // The rise stops exactly at the target and the next update clears the fade. A sound
            // already above the target is not lowered.
            if (sound.GetVolume() < target) sound.SetVolume(std::min(sound.GetVolume() + step, target));
            else sound.ClearFade();
        } else if (sound.GetFadeState() == 2) {
            if (sound.GetVolume() > 0.0f) {
                sound.SetVolume(std::max(sound.GetVolume() - step, 0.0f));
            } else {
                // The next sound moves into this place: look at it next.
                sound.Stop();
                // The erase destroys the object that the reference points to, so nothing after it
                // in this pass may use it.
                sounds_.erase(sounds_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
    return 1;
}
