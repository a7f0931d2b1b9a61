// The objectives of the bar: the lines, their video and the story rules.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/ObjectiveStoryRules.h"

namespace {

// Keeps the list of objective lines: adds them, fades them in and out, places their text and runs
// the story rules when one settles or has faded away. AddObjective and CompleteObjective set a
// line's flags and ask for the video; UpdateObjectives then moves the line on, update by update,
// until it rests or leaves the list. A normal completion reaches the profile only after the fade,
// so RecordFadingObjectives covers the time between. The video and its cover share one alpha, and
// EndObjectiveVideo takes both down together.
constexpr const char* kVideoLayerName = "ObjectiveAddingVideo";
constexpr int kEffectsChannel = 3;
constexpr float kListX = 200.0f;
constexpr float kSilentY = 900.0f;
constexpr float kAppearY = 400.0f;

// Null without a profile manager; callers test for it, so the lines still work then but nothing is
// recorded.
Profile* CurrentProfile() {
    ProfileManager* players = Game::Instance()->GetProfileManager();
    return players ? players->GetCurrentProfile() : nullptr;
}

LevelManager* Levels() { return Game::Instance()->GetLevelManager(); }

// Without a bank the key itself comes back, so the line shows the text it was given.
const char* Lookup(const char* key) {
    const StringBank* bank = Game::Instance()->GetStringBank();
    return bank ? bank->Lookup(key) : key;
}

// A text longer than the capacity is cut there, a shorter one is taken whole. A line's key and
// text both pass through here.
std::string Fit(const char* text) {
    const size_t n = strnlen(text, Objective::kTextCapacity);
    return std::string(text, n);
}

// The current scene's name as the story rules pass it; null without a scene.
const char* CurrentSceneName() {
    LevelManager* levels = Levels();
    Level* current = levels ? levels->GetCurrentLevel() : nullptr;
    return current ? current->GetName().c_str() : nullptr;
}

}  // namespace

// Refuses before anything is changed: with 999 lines one more is taken, with 1000 none.
bool InventoryHUD::AddObjective(const char* key, const char* text, bool silent) {
    if (!key || !text || GetObjectiveCount() >= kObjectiveCapacity) return false;
    auto line = std::make_unique<Objective>();
    line->key = Fit(key);
    line->text = Fit(text);
    line->x = kListX;
    if (silent) {
        // A silent line skips the fade and the video. It is opaque at once but waits below the
        // 768-high screen until PlaceObjectiveLines or HideObjectiveLines moves it.
        line->y = kSilentY;
        line->alpha = 1.0f;
    } else {
        // This flag hands the line to UpdateObjectives and makes PlaceObjectiveLines and
        // HideObjectiveLines leave it alone until it settles.
        line->appearing = true;
        line->y = kAppearY;
        StartObjectiveVideo(kObjectiveVideo, kObjectiveSound);
    }
    if (font_) {
        // Centred on the width of the text as given (the bank key), not of
        // what the bank shows.
        const float w = static_cast<float>(font_->MeasureText(line->text));
        // A width of 300 gives 512 - 150 = 362. A line that appears glides from there to kListX
        // once it has faded in.
        const float x = 512.0f - w * 0.5f;
        const std::string shown = Lookup(line->text.c_str());
        if (!shown.empty()) {
            line->textId = font_->AddText(x, line->y, shown);
            font_->SetTextAlpha(line->textId, line->alpha);
        }
        line->x = x;
    }
    objectives.push_back(std::move(line));
    // A line added while the profile is restoring is listed but not recorded.
    if (Profile* profile = CurrentProfile(); profile && !profile->IsRestoring()) {
        profile->AddObjective(objectives.back()->key, objectives.back()->text);
    }
    return true;
}

// With removeNow the first line of that key goes at once, without fade, video or faded-out rules,
// and the profile is told here. Otherwise every line of that key is only marked, and
// UpdateObjectives fades it, removes it and tells the profile. A key that is not listed changes
// nothing either way.
void InventoryHUD::CompleteObjective(const char* key, bool removeNow) {
    if (!key) return;
    if (removeNow) {
        for (auto it = objectives.begin(); it != objectives.end(); ++it) {
            if ((*it)->key != key) continue;
            // The line holds the id of its text, so the text has to go before the line does.
            RemoveLineText(**it);
            objectives.erase(it);
            if (Profile* profile = CurrentProfile()) profile->SetObjectiveDone(key);
            return;
        }
        return;
    }
    bool any = false;
    for (const auto& line : objectives) {
        if (line->key != key) continue;
        line->completed = true;
        // A line still fading in would otherwise be held between the fade in
        // and the fade out for good.
        line->appearing = false;
        any = true;
    }
    // No other video is named for a completion: the adding one plays.
    if (any) StartObjectiveVideo(kObjectiveVideo, kObjectiveSound);
}

bool InventoryHUD::HasObjective(const char* key) const {
    return key && std::any_of(objectives.begin(), objectives.end(), [&](const auto& l) { return l->key == key; });
}

// The first line of the key decides. The answer is true only while the completed line fades out:
// once it has left the list this returns false again.
bool InventoryHUD::IsObjectiveCompleted(const char* key) const {
    if (!key) return false;
    for (const auto& line : objectives) {
        if (line->key == key) return line->completed;
    }
    return false;
}

// Turns false as soon as the video finishes, though it is still fading out;
// IsObjectiveVideoShowing tests the cover and stays true until EndObjectiveVideo.
bool InventoryHUD::IsObjectiveVideoPlaying() const { return objectiveVideo && !objectiveVideo->IsFinished(); }

const Objective* InventoryHUD::GetObjective(int index) const {
    return index >= 0 && index < GetObjectiveCount() ? objectives[static_cast<size_t>(index)].get() : nullptr;
}

void InventoryHUD::RecordFadingObjectives() {
    Profile* profile = CurrentProfile();
    if (!profile) return;
    for (const auto& line : objectives) {
        if (line->completed) profile->SetObjectiveDone(line->key);
    }
}

// Recording and removing the texts come first because they need the keys and ids in the lines. The
// faded-out rules do not run for lines cleared this way.
void InventoryHUD::ClearObjectives() {
    RecordFadingObjectives();
    for (const auto& line : objectives) RemoveLineText(*line);
    objectives.clear();
    EndObjectiveVideo();
}

void InventoryHUD::RemoveLineText(const Objective& line) const {
    if (font_ && line.textId != -1) font_->RemoveText(line.textId);
}

void InventoryHUD::ApplyLine(const Objective& line) const {
    if (!font_ || line.textId == -1) return;
    font_->SetTextPosition(line.textId, line.x, line.y);
    font_->SetTextAlpha(line.textId, line.alpha);
}

// Does nothing while a video is held, even one that is fading out, so objectives added close
// together share one video. The pointer is stored only after the layer has proved usable; from
// then on EndObjectiveVideo has to undo the rest.
void InventoryHUD::StartObjectiveVideo(const char* video, const char* sound) {
    if (objectiveVideo || !layers_ || !video) return;
    if (layers_->AddVideoLayer(kGroup, kVideoLayerName, video, 0, 0, 0, -50) != 0) return;
    auto* layer = dynamic_cast<VideoLayer*>(layers_->FindLayer(kGroup, kVideoLayerName));
    // A video that does not run would never end: it shows nothing, gets no
    // cover and does not hold the bar open.
    if (!layer || !layer->GetRenderer()) {
        layers_->RemoveLayer(kGroup, kVideoLayerName);
        return;
    }
    objectiveVideo = layer;
    layers_->SetLayerDepth(kGroup, kVideoLayerName, 3000);
    objectiveVideoAlpha = 0.0f;
    objectiveVideo->SetAlpha(0.0f);
    // The sound is optional: without a manager or a name the id stays -1 and EndObjectiveVideo
    // skips it.
    if (SoundManager* sounds = Game::Instance()->GetSoundManager(); sounds && sound) {
        objectiveSoundId = sounds->Load(sound, kEffectsChannel);
        sounds->Play(objectiveSoundId);
    }
    if (videoLayer_) {
        // The cover has this depth only while the video is held; EndObjectiveVideo sets it to
        // 1800.
        layers_->SetLayerDepth(kGroup, "VideoBackground", 2000);
        videoLayer_->ClearQuads();
        videoBackgroundQuad = videoLayer_->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        videoLayer_->SetQuadAlpha(videoBackgroundQuad, 0.0f);
    }
}

// Each part is tested by itself, so the call also works with no video held, as it may happen from
// ClearObjectives.
void InventoryHUD::EndObjectiveVideo() {
    if (objectiveVideo) {
        objectiveVideo->Stop();
        if (layers_) layers_->RemoveLayer(kGroup, kVideoLayerName);
    }
    if (objectiveSoundId != -1) {
        if (SoundManager* sounds = Game::Instance()->GetSoundManager()) sounds->Remove(objectiveSoundId);
    }
    if (videoLayer_ && videoBackgroundQuad != -1) {
        videoLayer_->ClearQuads();
        if (layers_) layers_->SetLayerDepth(kGroup, "VideoBackground", 1800);
    }
    // The layer has been removed, so the pointer must not be kept. Null also lets
    // StartObjectiveVideo run again.
    objectiveVideo = nullptr;
    objectiveSoundId = -1;
    videoBackgroundQuad = -1;
    objectiveVideoAlpha = 0.0f;
}

// At dt 1 the alpha rises by 0.01, full after about 100 updates, and falls by 0.02 once the video
// has finished, gone after about 50.
void InventoryHUD::UpdateObjectiveVideo(float dt) {
    if (!objectiveVideo) return;
    if (!objectiveVideo->IsFinished()) {
        objectiveVideoAlpha = std::min(objectiveVideoAlpha + 0.01f * dt, 1.0f);
    } else {
        objectiveVideoAlpha -= 0.02f * dt;
        if (objectiveVideoAlpha < 0.0f) {
            EndObjectiveVideo();
            // The video pointer is null now, so the lines below must not be reached.
            return;
        }
    }
    if (videoLayer_ && videoBackgroundQuad != -1) videoLayer_->SetQuadAlpha(videoBackgroundQuad, objectiveVideoAlpha);
    objectiveVideo->SetAlpha(objectiveVideoAlpha);
    objectiveVideo->Update(dt);
}

// An open items page is collapsed first, so that the second test can open the bar again with the
// list. A closing bar is turned round to opening; a disabled one is not opened.
void InventoryHUD::ForceObjectivesIntoView() {
    if ((barState == kOpening || barState == kOpen) && mode == kItemsMode) CollapseNow();
    if (barState != kOpening && barState != kOpen && enabled) {
        mode = kObjectivesMode;
        barState = kOpening;
        openedByHover = false;
    }
}

void InventoryHUD::UpdateObjectives(float dt) {
    const float c = Raise();
    bool changing = false;
    for (size_t i = 0; i < objectives.size();) {
        Objective& line = *objectives[i];
        if (line.appearing) {
            changing = true;
            line.alpha += 0.005f * dt;
            // The glide waits for the end of the fade. Later updates push alpha over 1 again and
            // clamp it back, which is how they get in here until the line settles.
            if (line.alpha > 1.0f) {
                line.alpha = 1.0f;
                // Rows are 21 apart: index 3 gives 838 + 63 = 901, less c. Index and c are read
                // anew each update, so the target follows when a line above leaves or c changes.
                const float target = 838.0f + 21.0f * static_cast<float>(i) - c;
                // Each step covers a share of the gap left: at dt 1 a gap of 100 shrinks by 4 in x
                // and by 8 in y. The steps get ever smaller, so less than 2 for both gaps together
                // counts as arrived.
                line.x += (kListX - line.x) * dt * 0.04f;
                line.y += (target - line.y) * dt * 0.08f;
                if (std::fabs(target - line.y) + std::fabs(kListX - line.x) < 2.0f) {
                    line.appearing = false;
                    RunSettleRules(line);
                }
            }
            ApplyLine(line);
        }
        if (line.completed) {
            changing = true;
            // At dt 1 a full line takes about 200 updates to fade out.
            line.alpha -= 0.005f * dt;
            if (line.alpha < 0.0f) {
                RemoveLineText(line);
                // The rules may add or remove lines: the line leaves the list first.
                const std::unique_ptr<Objective> gone = std::move(objectives[i]);
                objectives.erase(objectives.begin() + static_cast<std::ptrdiff_t>(i));
                RunFadedOutRules(*gone);
                if (Profile* profile = CurrentProfile()) profile->SetObjectiveDone(gone->key);
                // The next line has moved down to index i, so i must not advance.
                continue;
            }
            ApplyLine(line);
        }
        ++i;
    }
    if (changing) ForceObjectivesIntoView();
    UpdateObjectiveVideo(dt);
}

// Uses the same target as the glide in UpdateObjectives, so a line that has just settled has less
// than 2 left to move. Appearing lines are skipped, or their glide would be cut short.
void InventoryHUD::PlaceObjectiveLines() {
    const float c = Raise();
    for (size_t i = 0; i < objectives.size(); ++i) {
        Objective& line = *objectives[i];
        if (line.appearing) continue;
        line.x = kListX;
        line.y = 838.0f + 21.0f * static_cast<float>(i) - c;
        if (font_ && line.textId != -1) font_->SetTextPosition(line.textId, line.x, line.y);
    }
}

void InventoryHUD::HideObjectiveLines() {
    for (const auto& line : objectives) {
        if (line->appearing) continue;
        line->x = 0.0f;
        // Far below the screen: the text is kept and only moved out of sight.
        line->y = 2000.0f;
        if (font_ && line->textId != -1) font_->SetTextPosition(line->textId, line->x, line->y);
    }
}

// Runs once for a line, when its glide ends. A line completed before that never gets here, since
// CompleteObjective clears its appearing flag.
void InventoryHUD::RunSettleRules(const Objective& line) {
    Profile* profile = CurrentProfile();
    LevelManager* levels = Levels();
    for (const ObjectiveRule& rule : ObjectiveStoryRules::OnSettle()) {
        if (line.key != rule.key) continue;
        switch (rule.effect) {
        case ObjectiveRule::Effect::CaseFileEntry:
            if (CaseFile* caseFile = levels ? levels->GetCaseFile() : nullptr) {
                if (caseFile->AddEntry(rule.entry) == 1) {
                    if (GameHUD* hud = levels->GetGameHUD()) hud->PlayNewEntryAnimation();
                }
            }
            break;
        case ObjectiveRule::Effect::PhysicianArrives:
            // Without a profile, or with that stage already at 1, neither the stage nor the scene
            // changes.
            if (profile && profile->GetLevelStage("27_QuartersEntrance") != 1) {
                profile->RaiseLevelStage("06_LivingGround", 1);
                if (levels) levels->GoToLevel(rule.entry, CurrentSceneName(), 2);
            }
            break;
        // Left to RunFadedOutRules, which handles this effect alone.
        case ObjectiveRule::Effect::SecretaryArrives: break;
        }
    }
}

// The line has left the list by now; UpdateObjectives keeps it alive for the length of this call.
void InventoryHUD::RunFadedOutRules(const Objective& line) {
    Profile* profile = CurrentProfile();
    LevelManager* levels = Levels();
    for (const ObjectiveRule& rule : ObjectiveStoryRules::OnFadedOut()) {
        if (line.key != rule.key || rule.effect != ObjectiveRule::Effect::SecretaryArrives) continue;
        const InventoryItem* bucket = FindItem("BucketFilled");
        // State 6 is given to used items: a bucket still carried in the bar or lying in a scene
        // does not count.
        if (!bucket || bucket->state != 6) continue;
        if (profile) profile->SetLevelStage("09_Drawing", 3);
        if (levels) levels->GoToLevel(rule.entry, CurrentSceneName(), 2);
    }
}

// FlyToBar calls this for a freshly picked item only, so an item coming back after a refused drop
// does not run its rules again.
void InventoryHUD::OnItemArrived(InventoryItem* item) {
    if (!item) return;
    LevelManager* levels = Levels();
    for (const ItemArrivalRule& rule : ObjectiveStoryRules::OnItemArrived()) {
        if (item->key != rule.itemKey) continue;
        if (rule.effect == ItemArrivalRule::Effect::GoToScene) {
            if (levels) levels->GoToLevel(rule.scene, rule.scene, 1);
            continue;
        }
        // The \x92 byte is part of the key given to the bank; a plain apostrophe would make it a
        // different key.
        const std::string text = Lookup("Go to the farm to find miller\x92s wife");
        CaseFile* caseFile = levels ? levels->GetCaseFile() : nullptr;
        // The old line goes at once and starts no video, so the one video comes from the line
        // added next.
        CompleteObjective("Fix Wheel", true);
        if (caseFile) caseFile->SetTaskDone("Fix Wheel", true);
        AddObjective("Find Miller's wife", text.c_str(), false);
        if (caseFile) caseFile->AddTask("Find Miller's wife", text.c_str(), false);
        if (Profile* profile = CurrentProfile()) profile->SetLevelFlags("13_Bridge", "1111111111000000000000000000000");
    }
}
