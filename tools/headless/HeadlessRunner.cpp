/*
 * Plays the game for a set number of frames without a display and records what happened. Run
 * prepares the paths, the input script and the player folder; RunGame installs the simulated
 * clock, the audio device and the observers, then hands control to the application's loop. The
 * loop calls back into BeforeFrame, which sets time and input, and AfterFrame, which takes
 * screenshots and finally the state text. The JSON helpers build that text in pieces, and RunGame
 * writes it after the loop has returned. A failed screenshot sets failed_, which changes the exit
 * status without stopping the run.
 */
#include "scenes/SceneCreators.h"
#include "tools/headless/HeadlessRunner.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/Map.h"
#include "game/ui/GameHUD.h"
#include "game/ui/UIButton.h"
#include "game/ui/UICanvas.h"
#include "platform/ClockAudioDevice.h"
#include "platform/FileSystem.h"
#include "platform/RenderDevice.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "scenes/LevelAdventure.h"
#include "scenes/LevelBoxAndKeys.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelMatch.h"
#include "scenes/LevelPlace.h"
#include "tools/demodata/ImageWriter.h"
#include "tools/headless/SceneStateJson.h"

namespace {
std::string JsonString(const std::string& s) { return SceneStateJson::String(s); }

std::string Number(float value) { return SceneStateJson::Number(value); }

// The bar's figures and every listed item's key, state, slot and rectangle.
std::string InventoryJson(const InventoryHUD& bar) {
    auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    // The text starts with a comma because it is appended after an earlier member; StateJson can
    // then leave the whole block out when there is no bar. The other block helpers, for the
    // journal and the map, do the same.
    std::string json = ",\n  \"inventory\": {\"visible\": " + flag(bar.IsVisible()) +
                       ", \"enabled\": " + flag(bar.IsBarEnabled()) +
                       ", \"barState\": " + std::to_string(bar.GetBarState()) +
                       ", \"barOffset\": " + Number(bar.GetBarOffset()) + ", \"mode\": " + std::to_string(bar.GetMode()) +
                       ", \"firstVisible\": " + std::to_string(bar.GetFirstVisible()) +
                       ", \"slotEnd\": " + std::to_string(bar.GetSlotEnd()) +
                       ", \"canPageLeft\": " + flag(bar.CanPageLeft()) + ", \"canPageRight\": " + flag(bar.CanPageRight()) +
                       ", \"caption\": " + std::to_string(bar.GetCaptionId()) +
                       ", \"itemFlying\": " + flag(bar.IsItemFlying()) + ", \"items\": [";
    for (int i = 0; i < bar.GetItemCount(); ++i) {
        const InventoryItem& item = *bar.GetItem(i);
        json += i ? ",\n" : "\n";
        json += "    {\"key\": " + JsonString(item.key) + ", \"state\": " + std::to_string(item.state) +
                ", \"slot\": " + std::to_string(item.slot) + ", \"rect\": [" + Number(item.left) + ", " +
                Number(item.top) + ", " + Number(item.right) + ", " + Number(item.bottom) + "]}";
    }
    json += "], \"objectiveVideo\": " + flag(bar.IsObjectiveVideoShowing()) + ", \"objectives\": [";
    for (int i = 0; i < bar.GetObjectiveCount(); ++i) {
        const Objective& line = *bar.GetObjective(i);
        json += i ? ",\n" : "\n";
        json += "    {\"key\": " + JsonString(line.key) + ", \"text\": " + JsonString(line.text) +
                ", \"appearing\": " + flag(line.appearing) + ", \"completed\": " + flag(line.completed) +
                ", \"alpha\": " + Number(line.alpha) + ", \"x\": " + Number(line.x) + ", \"y\": " + Number(line.y) + "}";
    }
    return json + "]}";
}

// The journal's tab, tasks and the entries each tab lists.
std::string CaseFileJson(const CaseFile& file) {
    // No tab may be open, which is written as null; currentTab is written either way.
    const CaseFileTab* open = file.GetOpenTab();
    std::string json = ",\n  \"caseFile\": {\"open\": " + std::string(file.IsOpen() ? "true" : "false") +
                       ", \"tab\": " + (open ? JsonString(open->GetName()) : std::string("null")) +
                       ", \"currentTab\": " + JsonString(file.GetCurrentTabName()) +
                       ", \"returnEntry\": " + JsonString(file.GetReturnEntry()) +
                       ", \"firstTask\": " + std::to_string(file.GetFirstTask()) + ", \"tasks\": [";
    bool first = true;
    for (const auto& task : file.GetTasks()) {
        json += first ? "" : ", ";
        first = false;
        json += "{\"id\": " + JsonString(task->id) + ", \"text\": " + JsonString(task->text) +
                ", \"done\": " + (task->done ? "true" : "false") + "}";
    }
    json += "], \"entries\": {";
    first = true;
    for (const auto& tab : file.GetTabs()) {
        json += first ? "" : ", ";
        first = false;
        json += JsonString(tab->GetName()) + ": [";
        for (size_t i = 0; i < tab->GetEntries().size(); ++i) {
            const ListedEntry& listed = tab->GetEntries()[i];
            // The std::string is needed here: without it the + would have two plain character
            // pointers to add, which does not compile.
            json += (i ? ", " : "") + std::string("{\"id\": ") + JsonString(listed.id) +
                    ", \"flagged\": " + (listed.flagged ? "true" : "false") + "}";
        }
        json += "]";
    }
    return json + "}}";
}

// The map and its sign: the rectangle of the last Enter.
std::string MapJson(const Map& map) {
    std::string json = ",\n  \"map\": {\"open\": " + std::string(map.IsOpen() ? "true" : "false") + ", \"sign\": ";
    // A second quad of -1 stands for no sign and is written as null. Otherwise the rectangle is
    // built from the top left corner and a fixed size of 200 x 100: a sign at 40, 60 gives [40,
    // 60, 240, 160].
    if (map.GetSignQuadB() == -1) {
        json += "null";
    } else {
        json += "[" + std::to_string(map.GetSignX()) + ", " + std::to_string(map.GetSignY()) + ", " +
                std::to_string(map.GetSignX() + 200) + ", " + std::to_string(map.GetSignY() + 100) + "]";
    }
    return json + ", \"pulseAlpha\": " + Number(map.GetPulseAlpha()) + "}";
}

// Uses the error_code form so that a failure does not throw; the path is then returned as it came.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

// The runner's own input is no game data: a pipe or "-" (standard input) is
// read to its end as well as a file.
bool ReadInputScript(const std::string& path, std::string& text) {
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::error_code ec;
    // Opening a folder for reading can succeed on POSIX systems, so it is refused before the open.
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// $TMPDIR (else /tmp), taken before the runner enters the game folder.
std::string TemporaryParent() {
    // An empty TMPDIR counts as unset. A relative one is resolved against the current folder,
    // which is why the call has to come before chdir.
    const char* tmp = std::getenv("TMPDIR");
    return Absolute(tmp && tmp[0] ? tmp : "/tmp");
}

// A fresh folder for a run that names no --user-dir, so a tool run never reads
// or writes the player's own saves; "" when it cannot be made.
std::string FreshUserFolder(const std::string& parent) {
    std::string pattern = parent + "/morvalene-headless-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable copy. The copy is
    // made from the string's characters alone, hence the terminating zero added by hand.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return ::mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}
}  // namespace

HeadlessRunner::HeadlessRunner(const HeadlessOptions& options) : options_(options) {}

// Returns the exit status. Everything that depends on the starting folder is done before chdir,
// and the temporary folder is made last, so a bad script or game folder leaves nothing behind to
// remove.
int HeadlessRunner::Run() {
    // Output paths are taken relative to where the runner was started.
    for (auto& shot : options_.shots) shot.file = Absolute(shot.file);
    if (!options_.stateFile.empty()) options_.stateFile = Absolute(options_.stateFile);
    if (!options_.soundLog.empty()) options_.soundLog = Absolute(options_.soundLog);
    if (!options_.missingFile.empty()) options_.missingFile = Absolute(options_.missingFile);
    if (!options_.userDir.empty()) options_.userDir = Absolute(options_.userDir);
    const std::string tmpParent = TemporaryParent();

    if (!options_.inputFile.empty()) {
        std::string text, error;
        // "-" must reach ReadInputScript unchanged; made absolute it would name a file called "-"
        // in the current folder.
        if (!ReadInputScript(options_.inputFile == "-" ? "-" : Absolute(options_.inputFile), text)) {
            std::fprintf(stderr, "morvalene-headless: cannot read input script %s\n", options_.inputFile.c_str());
            return 2;
        }
        if (!InputScript::Parse(text, events_, error)) {
            std::fprintf(stderr, "morvalene-headless: %s: %s\n", options_.inputFile.c_str(), error.c_str());
            return 2;
        }
    }
    if (chdir(options_.gameDir.c_str()) != 0) {
        std::fprintf(stderr, "morvalene-headless: cannot enter game folder %s\n", options_.gameDir.c_str());
        return 2;
    }

    // A folder named by the caller is used as it is and never removed; only one made below is
    // cleaned up.
    if (!options_.userDir.empty()) return RunGame();
    options_.userDir = FreshUserFolder(tmpParent);
    if (options_.userDir.empty()) {
        std::fprintf(stderr, "morvalene-headless: cannot make a folder in %s; give --user-dir\n", tmpParent.c_str());
        return 2;
    }
    std::fprintf(stderr, "morvalene-headless: no --user-dir given, player files go to %s\n",
                 options_.userDir.c_str());
    // The status is kept and not returned at once, because the folder can be removed only when the
    // game has finished with it.
    const int status = RunGame();
    if (options_.keepUserDir) {
        std::fprintf(stderr, "morvalene-headless: kept the temporary folder %s\n", options_.userDir.c_str());
        return status;
    }
    std::error_code ec;
    std::filesystem::remove_all(options_.userDir, ec);
    if (ec) {
        std::fprintf(stderr, "morvalene-headless: cannot remove %s\n", options_.userDir.c_str());
        // A failed removal turns success into 1 but does not hide a status the game run has
        // already set.
        return status == 0 ? 1 : status;
    }
    std::fprintf(stderr, "morvalene-headless: removed the temporary folder %s\n", options_.userDir.c_str());
    return status;
}

// Sets up the process-wide hooks, runs the loop and writes the outputs. The order matters:
// environment, player folder, clock and audio device are in place before the window is created, so
// the game starts with them.
int HeadlessRunner::RunGame() {
    // The last argument 0 keeps a value already in the environment, so the caller can choose
    // another driver. The --device software line passes 1 and overrides it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (options_.software) setenv("SDL_RENDER_DRIVER", "software", 1);
    UserFolders::SetBaseOverride(options_.userDir);
    Clock::SetSource(&clock_);
    // Sounds end by the simulated clock, so a talk ended by its voice ends at
    // the same frame on any machine.
    Game::Instance()->UseAudioDevice(std::make_unique<ClockAudioDevice>());

    if (!options_.soundLog.empty()) {
        soundLog_ = std::fopen(options_.soundLog.c_str(), "wb");
        if (!soundLog_) {
            std::fprintf(stderr, "morvalene-headless: cannot write %s\n", options_.soundLog.c_str());
            return 2;
        }
        Game::Instance()->SetSoundListener(this);
    }

    SceneCreators::Install();
    // Started before the window is created, so files looked for during start-up are recorded too.
    StartMissingRecord();
    Application app;
    if (!app.CreateGameWindow(options_.windowWidth, options_.windowHeight)) {
        std::fprintf(stderr, "morvalene-headless: %s\n", app.GetStartError().c_str());
        // The hooks refer to objects owned by this runner, so they are taken out on this early way
        // out. The game goes before the sound log is closed, as it has this runner as its sound
        // listener.
        FileSystem::SetMissingObserver({});
        Game::DeleteGame();
        Clock::SetSource(nullptr);
        if (soundLog_) std::fclose(soundLog_);
        return 1;
    }
    // The observer keeps a plain pointer to the record, which stays valid because missing_ owns it
    // for longer than the game runs.
    if (missing_ && Game::Instance()->GetStringBank()) {
        Game::Instance()->GetStringBank()->SetMissingKeyObserver(
            [record = missing_.get()](const char* key) { record->NoteKey(key); });
    }
    // With no frames to run, the game is told to stop before the loop is entered, so it starts and
    // shuts down.
    if (options_.frames == 0) Game::Instance()->SetRunning(false);
    app.Run(this);
    Clock::SetSource(nullptr);
    // A record that cannot be written is remembered and not returned at once, so the sound log is
    // still closed and the state still written.
    if (!WriteMissingRecord()) failed_ = true;
    if (soundLog_) {
        std::fclose(soundLog_);
        soundLog_ = nullptr;
    }

    // The text was put together in AfterFrame while the game existed; here it only goes to disk.
    if (!options_.stateFile.empty()) {
        std::ofstream out(options_.stateFile, std::ios::binary);
        out << state_;
        if (!out) {
            std::fprintf(stderr, "morvalene-headless: cannot write %s\n", options_.stateFile.c_str());
            return 1;
        }
    }
    return failed_ ? 1 : 0;
}

// Without --missing no record is made, and missing_ staying null is what the later steps test. The
// record is given the player folder as well, so options_.userDir must be settled by now.
void HeadlessRunner::StartMissingRecord() {
    if (options_.missingFile.empty()) return;
    missing_ = std::make_unique<MissingRecord>(options_.userDir);
    FileSystem::SetMissingObserver([record = missing_.get()](const std::string& path) { record->NoteFile(path); });
}

bool HeadlessRunner::WriteMissingRecord() {
    if (!missing_) return true;
    // The game and its string bank are gone by now; only the files' observer is left.
    FileSystem::SetMissingObserver({});
    std::ofstream out(options_.missingFile, std::ios::binary);
    out << missing_->Text();
    if (out) return true;
    std::fprintf(stderr, "morvalene-headless: cannot write %s\n", options_.missingFile.c_str());
    return false;
}

// Does nothing without an open log. The frame number is the one BeforeFrame stored last. Volume is
// written as a rounded percentage: 0.756 becomes 75.6 + 0.5 and is cut to 76.
void HeadlessRunner::OnSoundEvent(const char* event, int /*id*/, const std::string& path, int channel, float volume) {
    if (!soundLog_) return;
    std::fprintf(soundLog_, "%d %s %s %d %d\n", frame_, event, path.c_str(), channel,
                 static_cast<int>(volume * 100.0f + 0.5f));
}

// Prepares one frame: first the time, then the scripted input, then the hook, which therefore
// finds both already set.
void HeadlessRunner::BeforeFrame(int frame, Window& window) {
    frame_ = frame;
    // Time is worked out from the frame number and not added up, so frame 3 at 16 ms is always
    // 1048. Frame 0 gives 1000, the clock's own starting value. The unsigned arithmetic wraps on
    // very long runs and does not overflow.
    clock_.Set(1000u + static_cast<uint32_t>(frame) * static_cast<uint32_t>(options_.frameMs));
    // nextEvent_ only moves forward, so each event is used at most once; this relies on the events
    // being in frame order. Several events for one frame are applied in script order.
    while (nextEvent_ < events_.size() && events_[nextEvent_].frame <= frame) {
        const InputEvent& e = events_[nextEvent_++];
        // An event whose frame has already passed is used up without being applied.
        if (e.frame < frame) continue;
        switch (e.type) {
        case InputEvent::Type::Move: window.InjectPointer(e.x, e.y); break;
        case InputEvent::Type::Button: window.InjectButton(e.button, e.down); break;
        case InputEvent::Type::Key: window.InjectKey(e.scanCode, e.down); break;
        }
    }
    if (frameHook_) frameHook_(frame);
}

// Screenshots and state come before the window is destroyed, because both read from the live game.
void HeadlessRunner::AfterFrame(int frame, Window& window) {
    for (const auto& shot : options_.shots) {
        if (shot.frame == frame && !WriteShot(shot.file)) {
            std::fprintf(stderr, "morvalene-headless: cannot write screenshot %s\n", shot.file.c_str());
            failed_ = true;
        }
    }
    for (const std::string& file : extraShots_) {
        if (!WriteShot(file)) {
            std::fprintf(stderr, "morvalene-headless: cannot write screenshot %s\n", file.c_str());
            failed_ = true;
        }
    }
    // These shots are asked for one frame at a time, so the list is emptied even when a write
    // failed.
    extraShots_.clear();
    // Set before StateJson is called, which prints it. Frames count from 0, so after frame 9 ten
    // have run.
    framesRun_ = frame + 1;
    // The state is taken while the layers still exist: at the last frame, or
    // when the game itself stops (its close button, Exit).
    const bool last = frame + 1 >= options_.frames || endRequested_;
    // If the game stops early the state is taken here, but the window is left to the game's own
    // shutdown; only the runner's own end destroys it.
    if (last || !Game::Instance()->IsRunning()) state_ = StateJson();
    if (last) window.Destroy();
}

// Returns false, and writes no file, when there is no layer manager or device or the back buffer
// cannot be read.
bool HeadlessRunner::WriteShot(const std::string& file) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    if (!layers || !layers->GetDevice()) return false;
    Image image;
    if (!layers->GetDevice()->ReadBackBuffer(image)) return false;
    // As the screen shows it: the back buffer's alpha is not part of the picture.
    for (uint32_t& texel : image.texels) texel |= 0xFF000000u;
    return ImageWriter::WriteFile(file, ImageWriter::EncodePng(image));
}

// Gives null when there is no HUD, so the "hud" member is present either way.
std::string HeadlessRunner::HudJson(const GameHUD* hud) {
    if (!hud) return "null";
    std::string json = "{\"visible\": ";
    json += hud->IsVisible() ? "true" : "false";
    json += ", \"ribbon\": {\"state\": " + std::to_string(hud->GetRibbonState()) +
            ", \"kind\": " + std::to_string(hud->GetRibbonKind()) + ", \"x\": " + std::to_string(hud->GetRibbonX()) +
            ", \"text\": " + JsonString(hud->GetRibbonString()) + "}";
    // The lookup may find nothing, or something that is not a UIButton. The cast gives null in
    // both cases, and the button is then reported as not enabled.
    const auto* second = dynamic_cast<const UIButton*>(hud->GetCanvas()->Find(hud->GetHintButton()));
    json += ", \"hint\": {\"recharging\": ";
    json += hud->IsRecharging() ? "true" : "false";
    json += ", \"rechargeTime\": " + std::to_string(hud->GetRechargeTime());
    // -1 stands for no recharge animation, as a real one may be at frame 0.
    json += ", \"rechargeFrame\": " + std::to_string(hud->GetRecharge() ? hud->GetRecharge()->GetFrame() : -1);
    json += ", \"available\": ";
    json += hud->GetHintAvailable() ? "true" : "false";
    json += ", \"secondButtonEnabled\": ";
    json += second && second->IsEnabled() ? "true" : "false";
    // 1 or 2 tells which entry animation exists, the first winning if both do; 0 means neither.
    json += "}, \"newEntry\": " + std::to_string(hud->GetEntryAnim1() ? 1 : hud->GetEntryAnim2() ? 2 : 0);
    json += ", \"rain\": " + std::to_string(hud->GetRain()) + "}";
    return json;
}

// Builds the whole dump by appending. Parts of the game that do not exist are written as null or
// left out, so this also works when the game has no levels or player. Each block after the first
// brings its own leading comma.
std::string HeadlessRunner::StateJson() const {
    Game* game = Game::Instance();
    std::string json = "{\n  \"layers\": [";
    if (LayerManager* layers = game->GetLayerManager()) {
        for (int i = 0; i < layers->GetLayerCount(); ++i) {
            const Layer* layer = layers->GetLayerAt(i);
            json += i ? ",\n" : "\n";
            // Removed quads still take up slots, so they are subtracted: 12 slots with 3 removed
            // are reported as 9.
            json += "    {\"name\": " + JsonString(layer->GetName()) +
                    ", \"depth\": " + std::to_string(layer->GetDepth()) +
                    ", \"visible\": " + (layer->IsVisible() ? "true" : "false") +
                    ", \"quads\": " + std::to_string(layer->GetSlotCount() - layer->GetRemovedCount()) + "}";
        }
        json += "\n  ],\n  \"device\": ";
        json += layers->IsHardware() ? "\"hardware\"" : "\"software\"";
    } else {
        json += "],\n  \"device\": null";
    }
    const LevelManager* levels = game->GetLevelManager();
    const Level* scene = levels ? levels->GetCurrentLevel() : nullptr;
    if (scene) {
        json += ",\n  \"scene\": {\"name\": " + JsonString(scene->GetName()) +
                ", \"kind\": " + std::to_string(scene->GetKind()) + "}";
    } else {
        json += ",\n  \"scene\": null";
    }
    // The scene's class decides which extra block is added. A cast from a null scene gives null,
    // so without a scene none of these lines adds anything.
    if (const auto* boxes = dynamic_cast<const LevelBoxAndKeys*>(scene)) json += SceneStateJson::Boxes(*boxes);
    if (const auto* search = dynamic_cast<const LevelCollect*>(scene)) json += SceneStateJson::Collect(*search);
    if (const auto* match = dynamic_cast<const LevelMatch*>(scene)) json += SceneStateJson::Match(*match);
    if (const auto* place = dynamic_cast<const LevelPlace*>(scene)) json += SceneStateJson::Place(*place);
    if (const auto* adventure = dynamic_cast<const LevelAdventure*>(scene)) json += SceneStateJson::Adventure(*adventure);
    if (const InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr) json += InventoryJson(*bar);
    if (levels) {
        json += ",\n  \"tutorial\": {\"mode\": ";
        json += levels->IsTutorialMode() ? "true" : "false";
        json += ", \"steps\": [";
        // Tutorial steps are numbered from 1, so the array's first element is step 1.
        for (int step = 1; step <= LevelManager::kTutorialSteps; ++step) {
            json += (step > 1 ? ", " : "") + std::to_string(levels->GetTutorialStep(step));
        }
        json += "], \"popupShown\": ";
        json += levels->IsPopupShown() ? "true" : "false";
        json += "},\n  \"hardMode\": ";
        json += levels->IsHardMode() ? "true" : "false";
        json += ",\n  \"hud\": " + HudJson(levels->GetGameHUD());
        if (const CaseFile* caseFile = levels->GetCaseFile()) json += CaseFileJson(*caseFile);
        if (const Map* map = levels->GetMap()) json += MapJson(*map);
        json += ",\n  \"chapter\": {\"name\": " + JsonString(levels->GetChapterName()) + ", \"loading\": ";
        json += levels->IsLoading() ? "true" : "false";
        json += ", \"step\": " + std::to_string(levels->GetLoadingStep()) +
                ", \"stepCount\": " + std::to_string(levels->GetStepCount()) + ", \"video\": ";
        json += levels->GetChapterVideoLayer() ? "true" : "false";
        json += ", \"firstScene\": " + JsonString(levels->GetFirstScene()) + "}";
    }
    json += ",\n  \"mainMenu\": ";
    json += game->GetMainMenu() ? "true" : "false";
    if (ProfileManager* profiles = game->GetProfileManager()) {
        std::string folder = profiles->GetFolder();
        // Backslashes become slashes, so the folder reads the same whichever separator the game
        // used. Only this copy is changed.
        std::replace(folder.begin(), folder.end(), '\\', '/');
        json += ",\n  \"profileFolder\": " + JsonString(folder);
        const Profile* profile = profiles->GetCurrentProfile();
        // No current profile is written as null, which keeps it apart from a player whose name is
        // the text "null".
        json += ",\n  \"currentPlayer\": " + (profile ? JsonString(profile->GetName()) : std::string("null"));
    }
    json += ",\n  \"frames\": " + std::to_string(framesRun_);
    json += ",\n  \"playTimeMs\": " + std::to_string(game->GetPlayTimeMs()) + "\n}\n";
    return json;
}
