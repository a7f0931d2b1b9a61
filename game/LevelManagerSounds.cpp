/*
 * Loads, plays and releases sounds through the ids the sound manager gives. Effects sit in
 * effects_ and are played by number, while music and ambience belong to a chapter: they load
 * behind its loading screen and go when the next one is loaded. The scene's name selects
 * currentGroups_, from which SelectRain decides whether the rain is heard or RunRainFade lets it
 * die away.
 */
#include "game/LevelManager.h"

#include <algorithm>

#include "engine/SoundManager.h"
#include "game/ui/GameHUD.h"

// The common effects, the chapter's music tracks and the ambient sounds.

void LevelManager::LoadCommonSfx() {
    // The order is the numbering: entry i becomes effect i + 1, and slot 0 is not filled here.
    // WrongClick takes slots 1 to 3 and Travel 4 to 6, so that PlaySfx can take turns among three
    // ids.
    static const char* const kFiles[kCommonEffects] = {
        "./data/sfx/Common/WrongClick.ogg",    "./data/sfx/Common/WrongClick.ogg",
        "./data/sfx/Common/WrongClick.ogg",    "./data/sfx/Common/Travel.ogg",
        "./data/sfx/Common/Travel.ogg",        "./data/sfx/Common/Travel.ogg",
        "./data/sfx/Common/Investigate.ogg",   "./data/sfx/Common/WindowOpen.ogg",
        "./data/sfx/Common/WindowClose.ogg",   "./data/sfx/Common/ItemCollect.ogg",
        "./data/sfx/Common/ItemWrongDrop.ogg", "./data/sfx/Common/ItemPlace.ogg",
        "./data/sfx/Common/PageTurn1.ogg",     "./data/sfx/Common/PageTurn2.ogg",
        "./data/sfx/Common/ClickGeneric.ogg",  "./data/sfx/Common/ItemPick.ogg",
        "./data/sfx/Common/ItemHover.ogg",     "./data/sfx/Common/GenericDrop.ogg",
        "./data/sfx/Common/Hint.ogg",
    };
    if (!sounds_) return;
    for (int i = 0; i < kCommonEffects; ++i) effects_[static_cast<size_t>(i) + 1] = sounds_->Load(kFiles[i], kEffectsChannel);
}

// Returns -1 for a number out of range and 1 otherwise, even when the slot is empty and nothing is
// heard.
int LevelManager::PlaySfx(int index) {
    if (index < 1 || index > kEffectSlots) return -1;
    // Index 100 is accepted but lies one past the table: it plays nothing.
    if (index == kEffectSlots) return 1;
    int slot = index;
    if (index == kWrongClickSfx) {
        // The counter moves before it is used: from 0, the plays take the second slot, the third,
        // then the first.
        wrongClickCounter_ = (wrongClickCounter_ + 1) % 3;
        slot = kWrongClickSfx + wrongClickCounter_;
    } else if (index == kTravelSfx) {
        travelCounter_ = (travelCounter_ + 1) % 3;
        slot = kTravelSfx + travelCounter_;
    }
    const int id = effects_[static_cast<size_t>(slot)];
    if (sounds_ && id != 0) sounds_->Play(id);
    return 1;
}

int LevelManager::GetEffect(int index) const {
    return index >= 0 && index < kEffectSlots ? effects_[static_cast<size_t>(index)] : 0;
}

void LevelManager::MuteMusic() {
    if (sounds_) sounds_->SetVolume(track_, 0);
}

// Takes the music channel's present volume, not one remembered by MuteMusic, so a setting changed
// in between counts.
void LevelManager::RestoreMusicVolume() {
    if (sounds_) sounds_->SetVolume(track_, sounds_->GetChannelVolume(kMusicChannel));
}

void LevelManager::LoadMusic() {
    if (!sounds_) return;
    track_ = sounds_->Load("./data/sfx/Background/Track.ogg", kMusicChannel);
    rain_ = sounds_->Load("./data/sfx/Background/Rain.ogg", kMusicChannel);
    quartersMusic_ = sounds_->Load("./data/sfx/Background/QuartersMusic.ogg", kMusicChannel);
    bedroomMusic_ = sounds_->Load("./data/sfx/Background/BedroomMusic.ogg", kMusicChannel);
}

void LevelManager::StartMusic() {
    if (!sounds_) return;
    sounds_->PlayLooping(track_);
    // The rain loops from the start, heard or not; SelectRain and RunRainFade only change its
    // volume.
    sounds_->PlayLooping(rain_);
}

void LevelManager::ReleaseMusic() {
    // Each id ends as -1, so a second call finds nothing to stop and RunRainFade leaves the rain
    // alone.
    for (int* id : {&track_, &rain_, &quartersMusic_, &bedroomMusic_}) {
        if (sounds_ && *id > 0) {
            sounds_->Stop(*id);
            sounds_->Remove(*id);
        }
        *id = -1;
    }
}

void LevelManager::AddAmbientSound(const char* path, float period, float factor) {
    if (!sounds_ || !path || ambientSounds_.size() >= static_cast<size_t>(kMaxAmbientSounds)) return;
    const int id = sounds_->Load(path, kMusicChannel);
    if (id == 0) return;
    // The factor already counts once here: Barking, 2800 with 1.1, starts with a period and a
    // timer of 3080.
    const float grown = period * factor;
    ambientSounds_.push_back({path, id, grown, grown, factor});
}

void LevelManager::ReleaseAmbience() {
    for (const AmbientSound& sound : ambientSounds_) {
        if (sounds_ && sound.soundId > 0) {
            sounds_->Stop(sound.soundId);
            sounds_->Remove(sound.soundId);
        }
    }
    ambientSounds_.clear();
}

void LevelManager::LoadAmbience() {
    struct Ambient {
        const char* path;
        float period;
        float factor;
    };
    static const Ambient kAmbience[] = {
        {"./data/sfx/Ambient/Airplane.ogg", 6100, 1.0f},
        {"./data/sfx/Ambient/Barking.ogg", 2800, 1.1f},
        {"./data/sfx/Ambient/Cat.ogg", 5200, 1.1f},
        {"./data/sfx/Ambient/Owl.ogg", 3200, 1.05f},
        {"./data/sfx/Ambient/Wind.ogg", 3000, 1.05f},
        {"./data/sfx/Ambient/Coin.ogg", 9000, 1.1f},
        {"./data/sfx/Ambient/Dishes.ogg", 4100, 1.0f},
        {"./data/sfx/Ambient/DoorOpenClose.ogg", 5400, 1.0f},
        {"./data/sfx/Ambient/GrandfatherClock.ogg", 4700, 1.1f},
        {"./data/sfx/Ambient/Lady.ogg", 12200, 1.1f},
        {"./data/sfx/Ambient/Stairs.ogg", 5100, 1.05f},
    };
    for (const Ambient& ambient : kAmbience) AddAmbientSound(ambient.path, ambient.period, ambient.factor);

    groups_.Clear();
    currentGroups_ = {};
    // ambientSounds_ must be filled by now; a sound that failed to load is missing from these
    // names.
    std::vector<std::string> names;
    names.reserve(ambientSounds_.size());
    for (const AmbientSound& sound : ambientSounds_) names.push_back(sound.name);
    groups_.LoadGroups("./data/sfx/Groups.sgrp", names);
    groups_.LoadLevels("./data/sfx/Levels.slvl");
}

void LevelManager::SelectLevelGroups(const char* sceneName) {
    // The last two characters go whatever they are ("MAP" looks up "M"); a
    // shorter name looks up the empty text, which no scene has.
    std::string base = sceneName ? sceneName : "";
    // A scene named "GardenV1" thus looks up "Garden", the same at each one-digit stage.
    base.resize(base.size() >= 2 ? base.size() - 2 : 0);
    currentGroups_ = groups_.FindScene(base);
}

// Needs gameHUD_ to be set, as it is used without a check.
void LevelManager::SelectRain() {
    if (currentGroups_[AmbientGroups::kRainGroup] && !rainSuppressed_) {
        gameHUD_->SetRainVisible(true);
        rainVolume_ = 1.0f;
        rainFading_ = false;
        if (sounds_) sounds_->SetVolume(rain_, 100);
    } else {
        gameHUD_->SetRainVisible(false);
        // Only starts the fade, which goes on from the present rainVolume_, so the rain does not
        // break off at once.
        rainFading_ = true;
    }
}

void LevelManager::RunRainFade(float dt) {
    if (!rainFading_ || rain_ == 0 || rain_ == -1) return;
    // From full volume the fade takes about 200 units of dt, and max holds it at 0 from then on.
    rainVolume_ = std::max(0.0f, rainVolume_ - 0.005f * dt);
    if (sounds_) sounds_->SetVolume(rain_, static_cast<int>(rainVolume_ * 100.0f));
}

void LevelManager::UpdateAmbience(float dt) {
    // A long frame skips the timers altogether.
    if (dt > 1.0f) return;
    for (AmbientSound& sound : ambientSounds_) {
        sound.timer -= dt;
        if (sound.timer >= 0.0f) continue;
        if (current_) SelectLevelGroups(current_->GetName().c_str());
        // The period grows first and the factor then counts again in the timer: Barking goes from
        // 3080 to 3388 and waits 3726.8. A factor of 1 keeps the wait the same.
        sound.period *= sound.factor;
        sound.timer = sound.factor * sound.period;
    }
}
