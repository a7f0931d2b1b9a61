/*
 * Replaces real scenes with a level that writes the calls it gets to a shared log, so tests can
 * check what the level manager does and in which order. StandIn installs a Creator for the chosen
 * classes; each probe made there logs its making, may read its level file, and then runs the setup
 * hook. The log belongs to the caller and must outlive the probes, since their destructor writes
 * to it too.
 */
#include "tests/support/ProbeLevel.h"

#include <algorithm>
#include <utility>

#include "scenes/SceneCreators.h"

namespace {

// Returns false and leaves layout unset for classes without a level file layout here, such as
// Conversation and Puzzle, so the result must be tested first.
bool LayoutOf(SceneClass sceneClass, LevelFileLayout& layout) {
    switch (sceneClass) {
        case SceneClass::Collect: layout = LevelFileLayout::Collect; return true;
        case SceneClass::Place: layout = LevelFileLayout::Place; return true;
        case SceneClass::Match: layout = LevelFileLayout::Match; return true;
        case SceneClass::Adventure: layout = LevelFileLayout::Adventure; return true;
        case SceneClass::BoxAndKeys: layout = LevelFileLayout::BoxAndKeys; return true;
        default: return false;
    }
}

}  // namespace

ProbeLevel::ProbeLevel(const std::string& sceneName, Log* log) : log_(log) {
    SetName(sceneName);
    SetStateText(std::string(31, '0'));
}

ProbeLevel::~ProbeLevel() { Record("delete"); }

// Entries have the form "Level03:Enter". A null log turns recording off.
void ProbeLevel::Record(const std::string& call) {
    if (log_) log_->push_back(name + ":" + call);
}

// The entry comes before anything the hook logs, and the step is printed with six decimals, as
// "Update 1.000000". updateResult is read after the hook, so the hook can set this update's result
// but must not delete the probe.
int ProbeLevel::Update(float dt) {
    Record("Update " + std::to_string(dt));
    if (onUpdate) onUpdate(*this);
    return updateResult;
}

void ProbeLevel::OnMouseMove(Mouse*, int dx, int dy) {
    Record("OnMouseMove " + std::to_string(dx) + " " + std::to_string(dy));
}
void ProbeLevel::OnLeftButton(Mouse*, int pressed) { Record("OnLeftButton " + std::to_string(pressed)); }
void ProbeLevel::OnRightButton(Mouse*, int pressed) { Record("OnRightButton " + std::to_string(pressed)); }
void ProbeLevel::OnKey(int scanCode, int down) {
    Record("OnKey " + std::to_string(scanCode) + " " + std::to_string(down));
}

// Null is logged as "<null>", since a std::string cannot be made from it, and leaves the state
// text as it was.
void ProbeLevel::LoadState(const char* text) {
    Record(std::string("LoadState ") + (text ? text : "<null>"));
    if (text) SetStateText(text);
}

void ProbeLevel::Enter() { Record("Enter"); }
void ProbeLevel::Leave() { Record("Leave"); }

// The value is still passed to Level, so the probe keeps the kind as a real scene would.
void ProbeLevel::SetKind(int value) {
    Record("SetKind " + std::to_string(value));
    Level::SetKind(value);
}

void ProbeLevel::ShowMenu() { Record("ShowMenu"); }

void ProbeLevel::ShowHint() { Record("ShowHint"); }

void ProbeLevel::OpenMap() { Record("OpenMap"); }

void ProbeLevel::SetEntry(const char* value) {
    Record(std::string("SetEntry ") + (value ? value : "<null>"));
    Level::SetEntry(value);
}

SceneCreator ProbeLevel::Creator(Log* log, bool readFile, Hook setup) {
    return [log, readFile, setup](const SceneRequest& request) -> std::unique_ptr<Level> {
        if (log) log->push_back(request.name + ":new " + request.path);
        auto probe = std::make_unique<ProbeLevel>(request.name, log);
        LevelFileLayout layout;
        if (readFile && LayoutOf(request.sceneClass, layout)) {
            probe->fileStatus = LevelFileReader::Read(request.path, request.levelFile.get(), layout, probe->file);
            // Objects are activated only after a good read. A failed one is kept in fileStatus and
            // the probe is still returned.
            if (probe->fileStatus == LevelFileStatus::Ok) LevelFileReader::ActivateFirstObjects(probe->file, layout);
        }
        if (setup) setup(*probe);
        return probe;
    };
}

void ProbeLevel::StandIn(LevelManager& manager, std::initializer_list<SceneClass> classes, Log* log, bool readFile,
                         Hook setup) {
    // The namer below outlives this call, but the array behind an initializer_list may not, so the
    // classes are copied.
    std::vector<SceneClass> probed(classes);
    for (SceneClass c : probed) manager.SetSceneCreator(c, Creator(log, readFile, setup));
    // A probe holds no layers, so a new one never has to wait for an old one
    // of its name to go: the name given here only says that a scene is made.
    manager.SetSceneNamer([probed](const SceneRequest& request) {
        const bool probe = std::find(probed.begin(), probed.end(), request.sceneClass) != probed.end();
        return probe ? "probe " + request.name : SceneCreators::NameOf(request);
    });
}

void ProbeLevel::RegisterAll(LevelManager& manager, Log* log, bool readFile, Hook setup) {
    StandIn(manager,
            {SceneClass::Conversation, SceneClass::BoxAndKeys, SceneClass::Puzzle, SceneClass::Collect,
             SceneClass::Place, SceneClass::Match, SceneClass::Adventure},
            log, readFile, setup);
}
