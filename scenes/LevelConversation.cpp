/*
 * Plays a conversation video with voice and subtitles over a background, then applies the story
 * changes tied to it and moves to the next scene. The constructor builds layers, sound and skip
 * button, and Update drives the fades and the subtitles. A faded-out video, an end mark in the
 * subtitles and the skip button all lead to Finish, which acts once. Finish takes the next scene
 * from ApplyEndScript and leaves it pending; RequestNextScene sends it as soon as no transition is
 * running, trying again on each Update.
 */
#include "scenes/LevelConversation.h"

#include <algorithm>

#include "engine/FirstFrameWait.h"
#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/UICanvas.h"
#include "platform/FileSystem.h"
#include "scenes/ConversationEndScripts.h"

namespace {

constexpr const char* kIntroName = "CONVERSATION_avi_Intro.AVI";
constexpr const char* kEngMovieName = "CONVERSATION_avi_EngMovie.AVI";

// Accepts a bare file name that also passes the file system's check, because the name is appended
// to the video folder: "a.avi" can pass, "x/a.avi" cannot. A refused name gets no video, voice or
// subtitles, yet the conversation still runs to its end.
bool IsSafeVideoName(const std::string& name) {
    return !name.empty() && FileSystem::IsSafeRelativeName(name) && name.find_first_of("/\\") == std::string::npos;
}

LevelManager* Levels() { return Game::Instance()->GetLevelManager(); }

// Without a string bank the key itself serves as the text.
const char* Lookup(const StringBank* bank, const char* key) { return bank ? bank->Lookup(key) : key; }

// The end script's finished objective leaves the bar at once and its new one
// appears there; the bar records both into the current player's profile. The
// case file's task changes record themselves into that profile too; with no
// case file (no level manager) the given profile takes the task records, so
// nothing of the story is lost.
CaseFile* Tasks() { return Levels() ? Levels()->GetCaseFile() : nullptr; }

void CompleteObjective(Profile& profile, const char* key) {
    if (InventoryHUD* bar = Levels() ? Levels()->GetInventoryHUD() : nullptr) bar->CompleteObjective(key, true);
    if (CaseFile* tasks = Tasks()) {
        tasks->SetTaskDone(key, true);
    } else if (!profile.IsRestoring()) {
        profile.SetTaskDone(key);
    }
}

void AddObjective(Profile& profile, const char* key, const std::string& text) {
    if (InventoryHUD* bar = Levels() ? Levels()->GetInventoryHUD() : nullptr) bar->AddObjective(key, text.c_str(), false);
    if (CaseFile* tasks = Tasks()) {
        tasks->AddTask(key, text.c_str(), false);
        return;
    }
    if (profile.IsRestoring()) return;
    // The case file refuses a second task of the same id.
    const auto& records = profile.GetTasks();
    if (std::none_of(records.begin(), records.end(), [&](const auto& task) { return task.id == key; })) {
        profile.AddTask(key, text);
    }
}

}  // namespace

LevelConversation::LevelConversation(const std::string& videoName) {
    Game* game = Game::Instance();
    layers_ = game->GetLayerManager();
    sounds_ = game->GetSoundManager();
    SetStateText(std::string(kStateTextCapacity, '0'));
    // The name has to be set before the layers are added, since it is the group under which they
    // are created, found and removed.
    SetName(kNamePrefix + videoName);
    videoPath_ = kVideoFolder + videoName;
    const bool safe = IsSafeVideoName(videoName);

    if (layers_) {
        // A result of 0 means the layer was added, which is why FindLayer is used below without a
        // null test.
        if (layers_->AddImageLayer(name, "Background", kBackgroundImage) == 0) {
            layers_->SetLayerDepth(name, "Background", 1000);
            layers_->FindLayer(name, "Background")->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        }
        if (safe && layers_->AddVideoLayer(name, "Video", videoPath_, 0, 1.0f, 0.0f, 0.0f) == 0) {
            layers_->SetLayerDepth(name, "Video", 3100);
            video_ = dynamic_cast<VideoLayer*>(layers_->FindLayer(name, "Video"));
        }
    }
    if (video_) video_->SetAlpha(videoAlpha_);
    // A video that shows no frame counts as ended, so the conversation still
    // ends: its fade-out runs the full 100 ticks over the background.
    if (!FirstFrameWait::Wait(video_)) {
        if (video_) video_->Stop();
        noPicture_ = true;
        videoAlpha_ = 1.0f;
    }

    LevelManager* levels = Levels();
    UICanvas* skip = levels ? levels->GetSkipCanvas() : nullptr;
    // The EngMovie video gets no skip button; skipButton_ then keeps the -1 that the destructor
    // tests for.
    if (skip && name != kEngMovieName) {
        const char* key = name == kIntroName ? "Skip Intro" : "Skip Conversation";
        skipButton_ = skip->AddButton(337, 20, 350, 60, Lookup(game->GetStringBank(), key), "LARGE",
                                      &LevelConversation::OnSkip, 0);
    }
    if (Layer* bars = layers_ ? layers_->FindLayer(LevelManager::kGroup, "VideoBars") : nullptr) {
        if (name == kEngMovieName) {
            // Draws just the lower half of the bars: y from 384 to 768 with v from 0.5 to 1, so
            // that half keeps its usual place and scale.
            bars->AddQuad(0, 384, 1024, 768, 0, 0.5f, 1, 1, 0);
        } else {
            bars->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        }
    }
    if (safe && sounds_) {
        // The extension is added to the full video name, not swapped: "a.avi" has its voice in
        // "a.avi.ogg" and its subtitles in "a.avi.txt".
        voice_ = sounds_->Load((videoPath_ + ".ogg").c_str(), kVoiceChannel);
        if (voice_ > 0) sounds_->Play(voice_);
    }
    if (safe) subtitles_.Load(videoPath_ + ".txt");
}

// Undoes what the constructor set up. The video is stopped first, while its layer still exists.
// The skip canvas, subtitle layer and bars belong to the level manager's group and outlive the
// scene, so they are emptied rather than removed.
LevelConversation::~LevelConversation() {
    if (video_) video_->Stop();
    if (layers_) {
        layers_->RemoveLayer(name, "Video");
        layers_->RemoveLayer(name, "Background");
    }
    if (sounds_ && voice_ > 0) sounds_->Remove(voice_);
    LevelManager* levels = Levels();
    if (UICanvas* skip = levels ? levels->GetSkipCanvas() : nullptr; skip && skipButton_ != -1) {
        skip->Remove(skipButton_);
    }
    if (FontLayer* subtitles = SubtitleLayer()) subtitles->Clear();
    subtitleTextId_ = -1;
    if (Layer* bars = layers_ ? layers_->FindLayer(LevelManager::kGroup, "VideoBars") : nullptr) bars->ClearQuads();
}

std::unique_ptr<Level> LevelConversation::Create(const SceneRequest& request) {
    return std::make_unique<LevelConversation>(request.name);
}

FontLayer* LevelConversation::SubtitleLayer() const {
    return layers_ ? dynamic_cast<FontLayer*>(layers_->FindLayer(LevelManager::kGroup, "SubtitleLayer")) : nullptr;
}

// Either of the first two steps may call Finish. The last one retries a scene request that was
// held back by a running transition.
int LevelConversation::Update(float dt) {
    UpdateVideo(dt);
    UpdateSubtitles(dt);
    RequestNextScene();
    return 1;
}

void LevelConversation::UpdateVideo(float dt) {
    if (!video_ && !noPicture_) {
        // No layer at all (its name was taken, or the name was refused): the
        // video counts as ended too.
        noPicture_ = true;
        videoAlpha_ = 1.0f;
    }
    // video_ cannot be null here: the block above sets noPicture_ when there is no layer, and the
    // test then stops early.
    if (!noPicture_ && !video_->IsFinished()) {
        videoAlpha_ = std::min(videoAlpha_ + 0.05f * dt, 1.0f);
        video_->SetAlpha(videoAlpha_);
        video_->Update(dt);
        return;
    }
    // Fades out at 0.01 per tick, a fifth of the fade-in speed, from whatever alpha was reached:
    // about 100 ticks from 1.0, about 50 from 0.5. The member must drop below 0 to trigger Finish,
    // so just the value given to the layer is clamped.
    videoAlpha_ -= 0.01f * dt;
    if (video_) video_->SetAlpha(std::max(videoAlpha_, 0.0f));
    if (videoAlpha_ < 0.0f) Finish();
}

// Changes lines in three stages spread over several calls: fade out the old line, swap the text at
// alpha 0, then fade in the new one. At 0.02 per tick a full fade takes about 50 ticks. The due
// line is looked up anew each time, so the swap shows whichever line is due by then.
void LevelConversation::UpdateSubtitles(float dt) {
    FontLayer* layer = SubtitleLayer();
    elapsed_ += dt;
    const int due = subtitles_.DueIndex(elapsed_);
    if (due == -1 || due == currentSubtitle_) {
        subtitleAlpha_ += 0.02f * dt;
    } else if (subtitleAlpha_ > 0.0f) {
        // The line on screen fades out before the next one takes its place.
        subtitleAlpha_ -= 0.02f * dt;
    } else {
        subtitleAlpha_ = 0.0f;
        currentSubtitle_ = due;
        if (layer) {
            layer->Clear();
            // Clear removes the old text, so its id must not reach SetTextAlpha below.
            subtitleTextId_ = -1;
        }
        const std::string& text = subtitles_.Get(due).text;
        // The end mark is never displayed. It ends the conversation even if the video is still
        // playing, once the previous line has faded out.
        if (text == SubtitleFile::kEnd) {
            Finish();
        } else if (layer) {
            subtitleTextId_ = layer->AddWrappedText(72, 680, 800, text == SubtitleFile::kBlank ? " " : text, true);
        }
    }
    subtitleAlpha_ = std::clamp(subtitleAlpha_, 0.0f, 1.0f);
    if (layer && subtitleTextId_ != -1) layer->SetTextAlpha(subtitleTextId_, subtitleAlpha_);
}

void LevelConversation::Enter() {
    if (layers_) {
        layers_->SetLayerVisible(name, "Video", true);
        layers_->SetLayerVisible(name, "Background", true);
    }
    Game::Instance()->SetCursor("NORMAL");
}

void LevelConversation::Leave() {
    if (!layers_) return;
    layers_->SetLayerVisible(name, "Video", false);
    layers_->SetLayerVisible(name, "Background", false);
}

void LevelConversation::Finish() {
    // Finish is called again on later ticks while the faded-out scene waits to be left. Without
    // this guard the end script would run each time, and a Step change would raise a level's stage
    // again and again.
    if (finishing_) return;
    finishing_ = true;
    ProfileManager* players = Game::Instance()->GetProfileManager();
    nextScene_ = ApplyEndScript(name, entry, players ? players->GetCurrentProfile() : nullptr,
                                Game::Instance()->GetStringBank());
    requestPending_ = true;
    RequestNextScene();
}

void LevelConversation::RequestNextScene() {
    LevelManager* levels = Levels();
    // A request made while a fade runs would be dropped: it waits for the
    // fade's end instead, so the conversation never stays on screen for good.
    if (!requestPending_ || !levels || levels->IsTransitionRunning()) return;
    // Cleared before the call, so one Finish leads to one level change.
    requestPending_ = false;
    levels->GoToLevel(nextScene_.c_str(), nullptr, LevelManager::kFadeMode);
}

// The button passes no scene, so the current level is fetched and must be a conversation;
// otherwise the press is ignored.
void LevelConversation::OnSkip() {
    LevelManager* levels = Levels();
    Level* current = levels ? levels->GetCurrentLevel() : nullptr;
    if (!current || current->GetKind() != static_cast<int>(LevelKind::Conversation)) return;
    if (auto* conversation = dynamic_cast<LevelConversation*>(current)) conversation->Finish();
}

// Applies the scene's row of story changes to the profile and returns the name of the next scene.
// Without a row, that is the entry after CutVersion. Without a profile the changes are skipped,
// but the row's next scene still counts.
std::string LevelConversation::ApplyEndScript(const std::string& sceneName, const std::string& entry,
                                              Profile* profile, const StringBank* bank) {
    std::string next = Profile::CutVersion(entry);
    const ConversationEndScript* row = ConversationEndScripts::Find(sceneName);
    if (!row) return next;
    if (profile) {
        for (const ConversationEndScript::StageChange& change : row->stages) {
            switch (change.change) {
            case ConversationEndScript::Change::Step:
                // Step is relative and adds 1 to the stage, whereas Set below writes a fixed
                // value, so repeating a Step changes the result.
                profile->RaiseLevelStage(change.scene, 1);
                break;
            case ConversationEndScript::Change::Set: profile->SetLevelStage(change.scene, change.stage); break;
            case ConversationEndScript::Change::Unlock: profile->UnlockLevel(change.scene); break;
            }
        }
        // The finished objective is closed before the new one is added, so the old one has left
        // the bar when its successor appears.
        if (row->finishedObjective) CompleteObjective(*profile, row->finishedObjective);
        if (row->newObjectiveKey) {
            AddObjective(*profile, row->newObjectiveKey, Lookup(bank, row->newObjectiveTextKey));
        }
    }
    // A next scene named in the row takes precedence over the entry set at the top.
    if (row->next) next = row->next;
    return next;
}
