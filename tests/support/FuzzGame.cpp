#include "tests/support/FuzzGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/EmitterManager.h"
#include "engine/EmitterRain.h"
#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/CaseFileTab.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "game/ui/Map.h"
#include "game/ui/UICanvas.h"
#include "platform/ClockAudioDevice.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "tests/support/GameDriver.h"

namespace {

constexpr uint32_t kStartMs = 1;

// The groups of the level manager's HUDs and screens, which come again with it.
bool MadeWithLevels(const std::string& layer) {
    for (const char* group : {GameHUD::kGroup, InventoryHUD::kGroup, CaseFile::kGroup, Map::kGroup}) {
        if (layer.rfind(std::string(group) + "_", 0) == 0) return true;
    }
    return false;
}

std::string Flag(bool on) { return on ? "1" : "0"; }

void AddLevelState(std::string& out, const LevelManager& levels) {
    out += "levels " + Flag(levels.GetCurrentLevel() != nullptr) + std::to_string(levels.GetPendingDeletions()) +
           Flag(levels.IsTransitionRunning()) + Flag(levels.IsActive()) + Flag(levels.IsLoading()) +
           Flag(levels.IsTutorialMode()) + Flag(levels.IsPopupShown()) + Flag(levels.IsHardMode()) +
           Flag(levels.IsRainSuppressed()) + " steps";
    for (int step = 1; step <= LevelManager::kTutorialSteps; ++step) out += std::to_string(levels.GetTutorialStep(step));
    out += " music " + std::to_string(levels.GetTrack()) + std::to_string(levels.GetRain()) +
           std::to_string(levels.GetAmbientSounds().size()) + " chapter " + levels.GetChapterName() + "\n";
    if (const GameHUD* hud = levels.GetGameHUD()) {
        out += "hud " + Flag(hud->IsVisible()) + Flag(hud->IsRecharging()) + " " +
               std::to_string(hud->GetRibbonState()) + " " + std::to_string(hud->GetRibbonKind()) + " " +
               std::to_string(hud->GetCanvas()->GetCount()) + "\n";
    }
    const InventoryHUD* bar = levels.GetInventoryHUD();
    out += "bar " + Flag(bar->IsVisible()) + Flag(bar->IsBarEnabled()) + Flag(bar->IsHoldingItem()) +
           Flag(bar->IsItemFlying()) + Flag(bar->IsObjectiveVideoShowing()) + " " + std::to_string(bar->GetBarState()) +
           " " + std::to_string(bar->GetMode()) + " " + std::to_string(bar->GetFirstVisible()) + " " +
           std::to_string(bar->GetObjectiveCount()) + " " + std::to_string(bar->GetSparkleCount());
    for (int i = 0; i < bar->GetItemCount(); ++i) {
        out += " " + bar->GetItem(i)->key + ":" + std::to_string(bar->GetItem(i)->state);
    }
    const CaseFile* caseFile = levels.GetCaseFile();
    out += "\ncasefile " + Flag(caseFile->IsOpen()) + " " + caseFile->GetReturnEntry() + " " +
           caseFile->GetCurrentTabName() + " " + std::to_string(caseFile->GetTasks().size()) + " " +
           std::to_string(caseFile->GetFirstTask());
    for (const auto& tab : caseFile->GetTabs()) out += " " + std::to_string(tab->GetEntries().size());
    out += "\nmap " + Flag(levels.GetMap()->IsOpen()) + " " + levels.GetMap()->GetReturnEntry() + "\n";
    out += "skip " + std::to_string(levels.GetSkipCanvas()->GetCount()) + "\n";
}

}  // namespace

void FuzzGame::SoundIds::OnSoundEvent(const char* event, int id, const std::string&, int, float) {
    const std::string what = event;
    if (what == "load") live.insert(id);
    if (what == "remove") live.erase(id);
    if (what == "play" || what == "loop") played.insert(id);
}

FuzzGame::FuzzGame(const std::string& folder, SetUp setUp) : setUp_(std::move(setUp)) {
    std::error_code error;
    std::filesystem::copy(folder, folder_.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    if (folder.empty() || error) return;
    Clock::SetSource(&clock_);
    driver_ = std::make_unique<GameDriver>();
    const bool started = driver_->Start(folder_.Path(), folder_ / "user", nullptr, true, [this](Game& game) {
        game.SetSoundListener(&sounds_);
        game.UseAudioDevice(std::make_unique<ClockAudioDevice>());
    });
    Game* game = Game::Instance();
    if (!started || !game->GetProfileManager()->GetCurrentProfile()) return;
    profile_ = std::make_unique<Profile>(Player());

    // What the first level manager leaves behind tells the Game's own layers
    // and the shared ones apart from those that come with every manager.
    RebuildLevels();
    screens_ = {Levels().GetCaseFile()->GetReturnEntry(), Levels().GetCaseFile()->GetCurrentTabName(),
                Levels().GetMap()->GetReturnEntry()};
    for (int i = 0; i < game->GetLayerManager()->GetLayerCount(); ++i) {
        const std::string& name = game->GetLayerManager()->GetLayerAt(i)->GetName();
        if (!MadeWithLevels(name)) keptLayers_.insert(name);
    }
    ResetInPlace();
    Restore();
    baseline_ = Fingerprint();
    baselineHash_ = std::hash<std::string>()(baseline_);
    ready_ = Levels().GetGameHUD() != nullptr;
}

FuzzGame::~FuzzGame() {
    if (driver_) Game::Instance()->SetSoundListener(nullptr);
    driver_.reset();
    Clock::SetSource(nullptr);
}

LevelManager& FuzzGame::Levels() const { return GameDriver::Levels(); }

Profile& FuzzGame::Player() const { return *Game::Instance()->GetProfileManager()->GetCurrentProfile(); }

void FuzzGame::RebuildLevels() {
    Game* game = Game::Instance();
    LevelManager* levels = game->GetLevelManager();
    std::destroy_at(levels);
    RemoveEmitters(-1);
    LayerManager* layers = game->GetLayerManager();
    for (int i = layers->GetLayerCount() - 1; i >= 0; --i) {
        Layer* layer = layers->GetLayerAt(i);
        if (keptLayers_.empty() ? MadeWithLevels(layer->GetName()) : keptLayers_.count(layer->GetName()) == 0) {
            layers->RemoveLayerByPointer(layer);
        } else if (layer->GetName().rfind(std::string(LevelManager::kGroup) + "_", 0) == 0) {
            if (auto* font = dynamic_cast<FontLayer*>(layer)) {
                font->Clear();
            } else {
                layer->ClearQuads();
            }
        }
    }
    // Every sound goes, the interface's own too (a stopped sound would
    // resume where it stopped); the Game's and the new manager's are loaded
    // again, from the decoder's cache.
    SoundManager* sounds = game->GetSoundManager();
    for (int id : std::set<int>(sounds_.live)) sounds->Remove(id);
    game->LoadUISounds();
    std::construct_at(levels);
    if (setUp_) setUp_(*this);
    levels->Update(1.0f);  // the game HUD is made at the first update
}

void FuzzGame::RemoveEmitters(int keep) {
    // Ids come from one counter: a probe's id bounds those made since the
    // last look. An emitter a scene let go would live on until its particles
    // are gone; the HUD's rain would have spawned its own.
    EmitterManager* emitters = Game::Instance()->GetEmitterManager();
    const int probe = emitters->Create(EmitterRain::kKind);
    if (keptEmitter_ != keep && emitters->Find(keptEmitter_)) emitters->Remove(keptEmitter_, true);
    for (int id = nextEmitter_; id < probe; ++id) {
        if (id != keep && emitters->Find(id)) emitters->Remove(id, true);
    }
    emitters->Remove(probe, true);
    nextEmitter_ = probe + 1;
    keptEmitter_ = keep;
}

void FuzzGame::ResetInPlace() {
    LevelManager& levels = Levels();
    // Scenes replaced during the input go at the next update.
    levels.Update(0.0f);
    levels.SetTutorialMode(false);
    for (int step = 1; step <= LevelManager::kTutorialSteps; ++step) levels.SetTutorialStep(step, 0);
    levels.SetHardMode(false);
    int rain = -1;
    if (GameHUD* hud = levels.GetGameHUD()) {
        hud->GetCanvas()->RemoveMessages();
        // Long enough for every button's shine to run out.
        hud->GetCanvas()->Update(1000.0f);
        hud->StopNewEntryAnimation();
        hud->SetVisible(false);
        hud->StartHintRecharge();
        hud->SetRainVisible(false);
        rain = hud->GetRain();
    }
    RemoveEmitters(rain);
    // The screens' own texts as a new manager has them (its map's entry is
    // empty, its case file's "DUMMY").
    levels.GetCaseFile()->SetReturnEntry(screens_.caseFileEntry.c_str());
    levels.GetCaseFile()->SetCurrentTab(screens_.caseFileTab.c_str());
    levels.GetMap()->SetReturnEntry(screens_.mapEntry.c_str());
    levels.GetCaseFile()->ClearTasks();
    levels.GetCaseFile()->ResetEntries();
    levels.GetSkipCanvas()->RemoveAll();
    levels.GetSkipCanvas()->Update(0.0f);
    InventoryHUD* bar = levels.GetInventoryHUD();
    bar->ClearObjectives();
    bar->ClearPickSparkles();
    bar->ResetItems();
    bar->SetBarEnabled(true);
    bar->CollapseNow();
    bar->SetVisible(false);
    LayerManager* layers = Game::Instance()->GetLayerManager();
    for (int i = 0; i < layers->GetLayerCount(); ++i) layers->GetLayerAt(i)->ResetIfAllRemoved();
    // A stopped sound would resume where it stopped: each that played is
    // played through to its end by the clock (Restore sets it back).
    SoundManager* sounds = Game::Instance()->GetSoundManager();
    std::vector<int> played;
    for (int id : sounds_.played) {
        if (sounds_.live.count(id) == 0) continue;
        sounds->Stop(id);
        sounds->Play(id);
        played.push_back(id);
    }
    for (int round = 0; round < 100 && std::any_of(played.begin(), played.end(), [sounds](int id) {
                            return sounds->IsPlaying(id);
                        });
         ++round) {
        clock_.Advance(600000);
    }
    sounds_.played.clear();
}

void FuzzGame::Restore() {
    Game* game = Game::Instance();
    Player() = *profile_;
    SoundManager* sounds = game->GetSoundManager();
    sounds->SetMasterVolume(1.0f);
    int music = 0, effects = 0, voice = 0;
    profile_->GetVolumes(music, effects, voice);
    sounds->SetChannelVolume(1, music);
    sounds->SetChannelVolume(2, 70);
    sounds->SetChannelVolume(3, effects);
    sounds->SetChannelVolume(4, voice);
    game->SetCursor("NORMAL");
    game->SetCursorRotation(0.0f);
    clock_ = ManualClock(kStartMs);
    Random::Seed(1);
    PointerAt(512, 384);
}

void FuzzGame::Reset() {
    if (trace_) std::fprintf(stderr, "fuzz-input %d end %zx\n", inputs_, std::hash<std::string>()(Fingerprint()));
    ++inputs_;
    Levels().UnloadLevel();
    for (const auto& [relative, old] : written_) {
        if (old) {
            folder_.Write(relative, *old);
        } else {
            std::remove((folder_ / relative).c_str());
        }
    }
    written_.clear();
    ResetInPlace();
    Restore();
    // What the input changed that cannot be put back in place goes with the
    // level manager, made again. Compared by hash: libFuzzer takes the
    // operands of every memcmp for its dictionary.
    std::string now = Fingerprint();
    if (std::hash<std::string>()(now) == baselineHash_) return;
    if (trace_) std::fprintf(stderr, "fuzz-input %d made the level manager again\n", inputs_ - 1);
    ++rebuilds_;
    RebuildLevels();
    ResetInPlace();
    Restore();
    now = Fingerprint();
    if (std::hash<std::string>()(now) != baselineHash_) {
        std::fprintf(stderr, "FuzzGame: the reset left state behind\n--- after the start\n%s--- now\n%s",
                     baseline_.c_str(), now.c_str());
        std::abort();
    }
}

void FuzzGame::Update(int updates, float dt) {
    for (int i = 0; i < updates; ++i) {
        clock_.Advance(17);
        Step(dt);
    }
}

void FuzzGame::Step(float dt) {
    // A frame's sound fades, then the level manager. The emitters stay put:
    // the HUD's rain keeps 349 particles going in every scene, each update
    // looking its quads up one by one.
    Game::Instance()->GetSoundManager()->Update(dt);
    Levels().Update(dt);
}

void FuzzGame::Request(int a, int b, const std::vector<std::string>& names) {
    LevelManager& levels = Levels();
    const std::string own = levels.GetCurrentLevel() ? levels.GetCurrentLevel()->GetName() : "";
    const size_t pick = static_cast<size_t>(a) % (names.size() + 3);
    const std::string name = pick == 0   ? own
                             : pick == 1 ? LevelManager::kMapName
                             : pick == 2 ? LevelManager::kCaseFileName
                                         : names[pick - 3];
    levels.GoToLevel(name.c_str(), (b & 2) ? own.c_str() : nullptr,
                     (b & 1) ? LevelManager::kAtOnceMode : LevelManager::kFadeMode);
}

void FuzzGame::Keep(const std::string& relative) {
    if (written_.count(relative) != 0) return;
    const bool exists = FileSystem::Exists(folder_ / relative);
    written_[relative] = exists ? std::optional<std::string>(folder_.Read(relative)) : std::nullopt;
}

bool FuzzGame::Write(const std::string& relative, const std::string& bytes) {
    Keep(relative);
    return folder_.Write(relative, bytes);
}

void FuzzGame::Remove(const std::string& relative) {
    Keep(relative);
    std::remove((folder_ / relative).c_str());
}

void FuzzGame::PointerAt(int x, int y) { GameDriver::PointerAt(x, y); }

void FuzzGame::PointInside(float x, float y, float w, float h, int a, int b) {
    const float fx = x + w * static_cast<float>(1 + a % 15) / 16.0f;
    const float fy = y + h * static_cast<float>(1 + b % 15) / 16.0f;
    // Far off the screen is as good as its edge, and stays inside int (a
    // file's rectangle may be anything, not a number too).
    const auto clamp = [](float v) { return v > -4096.0f ? (v < 4096.0f ? static_cast<int>(v) : 4096) : -4096; };
    PointerAt(clamp(fx), clamp(fy));
}

bool FuzzGame::AddItem(const std::string& file, const std::string& group) {
    auto item = std::make_unique<InventoryItem>();
    if (!item->LoadFile(file.c_str())) return false;
    InventoryHUD* bar = Levels().GetInventoryHUD();
    // The bar may have listed it from the item folder already.
    if (InventoryItem* listed = bar->FindItem(item->key.c_str())) return listed->SetState(1);
    if (!item->SetState(1)) return false;
    item->grouped = !group.empty();
    item->groupName = group;
    return bar->AddItem(std::move(item));
}

std::string FuzzGame::Fingerprint() const {
    Game* game = Game::Instance();
    std::vector<std::string> lines;
    LayerManager* layers = game->GetLayerManager();
    for (int i = 0; i < layers->GetLayerCount(); ++i) {
        const Layer* layer = layers->GetLayerAt(i);
        // An emitter's layer is named after its id, which only ever grows.
        std::string name = layer->GetName();
        if (name.rfind("Emitter_", 0) == 0) name = "Emitter" + name.substr(name.find('_', 8));
        // Live quads: where the removed ones left gaps is the table's own affair.
        std::string line = "layer " + name + " " + Flag(layer->IsVisible()) + " " + std::to_string(layer->GetDepth()) +
                           " " + std::to_string(layer->GetSlotCount() - layer->GetRemovedCount());
        if (const auto* font = dynamic_cast<const FontLayer*>(layer)) line += " " + std::to_string(font->GetTextCount());
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    SoundManager* sounds = game->GetSoundManager();
    out += "sounds " + std::to_string(sounds_.live.size()) + " master " + std::to_string(sounds->GetMasterVolume());
    for (int channel = 1; channel <= SoundManager::kChannels; ++channel) {
        out += " " + std::to_string(sounds->GetChannelVolume(channel));
    }
    for (int id : sounds_.live) out += " " + Flag(sounds->IsPlaying(id)) + std::to_string(sounds->GetVolume(id));
    out += "\nemitters " + std::to_string(game->GetEmitterManager()->GetEmitterCount()) + "\n";
    AddLevelState(out, Levels());
    out += "game " + std::string(game->GetCursor()) + " " + std::to_string(game->GetSkipCanvas() ? game->GetSkipCanvas()->GetCount() : -1);
    out += "\nmouse " + std::to_string(game->GetMouse()->GetX()) + " " + std::to_string(game->GetMouse()->GetY());
    out += "\nprofile " + Player().Format() + "\n";
    return out;
}
