/*
 * Holds one player's progress and options, turns them into a flat list of text tokens, and pushes
 * them back into the running game. Format and ReadFrom walk the same fields in the same order, and
 * since the tokens carry no field names, a change to one must be matched in the other. Item and
 * scene records come solely from a file that was read, so a template or save has to be loaded
 * before marking items or changing stages has an effect. Objectives, tasks and case entries also
 * grow in play. ApplyToGame follows a load and copies the records into the game's own objects.
 */
#include "game/Profile.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryHUD.h"
#include "platform/FileSystem.h"

namespace {

// As long as kStateTextCapacity, so Fit stores it whole; it is also the answer for a scene that
// has no record.
const char kNoFlags[] = "0000000000000000000000000000000";  // 31 zeros

// Writer and reader share this test: what the writer turns into '_' is exactly what the reader
// splits on. Were the two sets to differ, a text could break into two tokens and shift the values
// after it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Counts bytes: with a capacity of 11, a 14-byte name keeps its first 11, and a shorter one is
// unchanged.
std::string Fit(const std::string& text, size_t capacity) {
    return text.size() > capacity ? text.substr(0, capacity) : text;
}

std::string SpacesFromUnderscores(std::string text) {
    for (char& c : text) {
        if (c == '_') c = ' ';
    }
    return text;
}

std::string PathOf(const std::string& folder, const std::string& fileName, const char* suffix) {
    return folder + "\\" + fileName + suffix;
}

// Scene names end up in level paths: a name read from a file is refused when
// it is absolute, climbs with "..", or holds a separator.
bool IsSceneName(const std::string& name) {
    // A profile without a saved scene is valid: Format writes kEmptyText for it, which reads back
    // as an empty string.
    if (name.empty()) return true;
    return FileSystem::IsSafeRelativeName(name) && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// The saved scene is written back cut, so the cut form must pass too.
bool IsSavedSceneName(const std::string& name) { return IsSceneName(name) && IsSceneName(Profile::CutVersion(name)); }

class ProfileWriter {
public:
    void Number(int32_t value) { Line(std::to_string(value)); }
    void Flag(bool value) { Line(value ? "1" : "0"); }
    // A text never shifts the values after it: an empty one takes the
    // placeholder token and every whitespace character becomes '_'.
    void Text(const std::string& text) {
        if (text.empty()) {
            Line(Profile::kEmptyText);
            return;
        }
        std::string token = text;
        for (char& c : token) {
            if (IsSpace(c)) c = '_';
        }
        Line(token);
    }
    std::string Take() { return std::move(out_); }

private:
    void Line(const std::string& value) {
        out_ += value;
        out_ += "\r\n";
    }
    std::string out_;
};

std::string Numbered(const char* what, size_t index) { return std::string(what) + " " + std::to_string(index + 1); }

// A token from the file as a message shows it: cut short, so that a huge one
// does not fill the terminal, and control bytes as '?'.
std::string Shown(std::string_view token) {
    // A 45-character token shows its first 40 and then "...", while one of exactly 40 is shown
    // whole.
    constexpr size_t kShown = 40;
    std::string out(token.substr(0, kShown));
    for (char& c : out) {
        // Where char is signed, bytes from 0x80 up would compare as negative; the cast lets them
        // through instead of turning them into '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return token.size() > kShown ? out + "..." : out;
}

}  // namespace

// Reads the file's tokens in order; the first value that does not read
// keeps, in Problem(), what it was and what is wrong with it.
class Profile::Reader {
public:
    // Tokens are taken as they are asked for: what lies past the last value
    // read costs nothing.
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool Number(int32_t& out, const std::string& what) {
        std::string_view token;
        if (!Next(token, what)) return false;
        const char* first = token.data();
        const char* last = token.data() + token.size();
        // std::from_chars takes a leading '-' but no '+', so that is stepped over here: "+5" reads
        // as 5. A lone "+" leaves nothing to read and fails below.
        if (first != last && *first == '+') ++first;
        int32_t value = 0;
        auto [end, error] = std::from_chars(first, last, value);
        // The whole token must be used up: "12x" stops at the 'x' and fails, and "3000000000" is
        // out of range for int32_t. In both cases out keeps its old value.
        if (error != std::errc() || end != last || first == last) {
            return Fail(what + ": \"" + Shown(token) + "\" is not a 32-bit number");
        }
        out = value;
        return true;
    }
    bool Flag(bool& out, const std::string& what) {
        int32_t value = 0;
        if (!Number(value, what)) return false;
        // Any nonzero number counts as set, so a 2 in the file is written back as 1.
        out = value != 0;
        return true;
    }
    bool Text(std::string& out, size_t capacity, const std::string& what) {
        std::string_view token;
        if (!Next(token, what)) return false;
        if (token == Profile::kEmptyText) {
            out.clear();
            return true;
        }
        // Overlong text is refused here, whereas the Add methods cut it beforehand, so what they
        // store fits when it is read back.
        if (token.size() > capacity) {
            return Fail(what + " is " + std::to_string(token.size()) + " characters long, more than " +
                        std::to_string(capacity));
        }
        out.assign(token);
        return true;
    }
    // A count no larger than the game holds; a file that ends before its
    // records fails on the first one missing.
    bool Count(size_t most, size_t& out, const std::string& what) {
        int32_t value = 0;
        if (!Number(value, "the " + what + " count")) return false;
        if (value < 0) return Fail("the " + what + " count " + std::to_string(value) + " is negative");
        const size_t count = static_cast<size_t>(value);
        // Checked before the caller sizes its list, so a count such as 2000000000 fails without
        // allocating that many records.
        if (count > most) {
            return Fail(std::to_string(count) + " " + what + " records, more than the game holds (" +
                        std::to_string(most) + ")");
        }
        out = count;
        return true;
    }
    bool Fail(const std::string& problem) {
        if (problem_.empty()) problem_ = problem;
        return false;
    }
    const std::string& Problem() const { return problem_; }

private:
    bool Next(std::string_view& out, const std::string& what) {
        while (at_ < bytes_.size() && IsSpace(bytes_[at_])) ++at_;
        const size_t start = at_;
        while (at_ < bytes_.size() && !IsSpace(bytes_[at_])) ++at_;
        if (at_ == start) return Fail("the file ends before " + what);
        // The view points into the caller's bytes and lasts only as long as they do; Text copies
        // what it keeps.
        out = bytes_.substr(start, at_ - start);
        return true;
    }
    std::string_view bytes_;
    size_t at_ = 0;
    std::string problem_;
};

// Hold the file limits equal to what the bar and the case file can take. If one of those
// capacities changes, the build stops here until the profile's limit follows.
static_assert(Profile::kMaxItemRecords == static_cast<size_t>(InventoryHUD::kMaxItems));
static_assert(Profile::kMaxObjectiveRecords == static_cast<size_t>(InventoryHUD::kObjectiveCapacity));
static_assert(Profile::kMaxTaskRecords == CaseFile::kTaskCapacity);
static_assert(Profile::kMaxEntryRecords == CaseFile::kEntryCapacity);

Profile::Profile(const std::string& name) : name_(Fit(name, kNameCapacity)) {}

void Profile::SetName(const std::string& name) { name_ = Fit(name, kNameCapacity); }

void Profile::SetVolumes(unsigned int music, unsigned int effects, unsigned int voice) {
    if (music <= 100) musicVolume_ = static_cast<int32_t>(music);
    if (effects <= 100) effectsVolume_ = static_cast<int32_t>(effects);
    if (voice <= 100) voiceVolume_ = static_cast<int32_t>(voice);
}

void Profile::GetVolumes(int& music, int& effects, int& voice) const {
    music = musicVolume_;
    effects = effectsVolume_;
    voice = voiceVolume_;
}

void Profile::SetSavedScene(const std::string& scene, const std::string& entry) {
    // An overlong name is dropped rather than cut, since a cut one would name another scene. The
    // two are tested apart, so one may change without the other.
    if (scene.size() <= kTextCapacity) savedScene_ = scene;
    if (entry.size() <= kTextCapacity) savedEntry_ = entry;
}

// Stops at the first match, unlike MarkItemUsed. State 4 is the one RestoreItems later places in
// the bar.
void Profile::MarkItemPicked(const std::string& key) {
    for (ItemRecord& item : items_) {
        if (item.name == key) {
            item.state = 4;
            return;
        }
    }
}

// Marks every record with this key; RestoreItems counts each used one towards its group.
void Profile::MarkItemUsed(const std::string& key) {
    for (ItemRecord& item : items_) {
        if (item.name == key) item.state = 6;
    }
}

// Compares the name as given, without CutVersion, so callers pass the base name. An unknown name
// also gives 0, the same answer as for a closed level.
int Profile::GetLevelStage(const std::string& name) const {
    for (const SceneRecord& scene : scenes_) {
        if (scene.name == name) return scene.stage;
    }
    return 0;
}

void Profile::SetLevelStage(const std::string& name, int stage) {
    for (SceneRecord& scene : scenes_) {
        if (scene.name == name) scene.stage = stage;
    }
}

void Profile::RaiseLevelStage(const std::string& name, int steps) {
    // Added in 64 bits because an int sum could overflow before the limit applies: 2147483647 plus
    // 1 stays at 2147483647.
    const int64_t raised = static_cast<int64_t>(GetLevelStage(name)) + steps;
    SetLevelStage(name, static_cast<int>(std::min<int64_t>(raised, std::numeric_limits<int32_t>::max())));
}

void Profile::SetLevelFlags(const std::string& name, const std::string& text) {
    // The versions of a level share one record: names ending in "V1" and "V2" reach the same state
    // text.
    std::string base = CutVersion(name);
    for (SceneRecord& scene : scenes_) {
        if (scene.name == base) {
            scene.stateText = Fit(text, kStateTextCapacity);
            return;
        }
    }
}

std::string Profile::GetLevelFlags(const std::string& name) const {
    std::string base = CutVersion(name);
    for (const SceneRecord& scene : scenes_) {
        if (scene.name == base) return scene.stateText;
    }
    return kNoFlags;
}

void Profile::CompleteLevel(const std::string& name) {
    std::string base = CutVersion(name);
    for (SceneRecord& scene : scenes_) {
        if (scene.name == base) {
            // Together with UnlockLevel this walks a level through 0, 1, 3, 2, 4. Stages 0, 3 and
            // 4 are left alone here, though the flags below are still cleared.
            if (scene.stage == 1) scene.stage = 3;
            else if (scene.stage == 2) scene.stage = 4;
            break;
        }
    }
    SetLevelFlags(base, kNoFlags);
}

void Profile::UnlockLevel(const std::string& name) {
    std::string base = CutVersion(name);
    for (SceneRecord& scene : scenes_) {
        if (scene.name == base) {
            // Stages 1, 2 and 4 stay as they are, so unlocking an open level again changes
            // nothing.
            if (scene.stage == 0) scene.stage = 1;
            else if (scene.stage == 3) scene.stage = 2;
            return;
        }
    }
}

// The lists stop where a profile stops being read back.
void Profile::AddObjective(const std::string& key, const std::string& text) {
    // At the limit a new record is dropped without notice. Duplicate keys are not checked for.
    if (objectives_.size() < kMaxObjectiveRecords) {
        objectives_.push_back({false, Fit(key, kTextCapacity), Fit(text, kTextCapacity)});
    }
}

void Profile::AddTask(const std::string& id, const std::string& text) {
    if (tasks_.size() < kMaxTaskRecords) tasks_.push_back({false, Fit(id, kTextCapacity), Fit(text, kTaskTextCapacity)});
}

void Profile::AddCaseEntry(const std::string& id) {
    // Starts neither flagged nor skipped; skip becomes true only through a file that says so.
    if (entries_.size() < kMaxEntryRecords) entries_.push_back({false, false, Fit(id, kTextCapacity)});
}

void Profile::SetObjectiveDone(const std::string& key) {
    for (ObjectiveRecord& objective : objectives_) {
        if (objective.key == key) objective.done = true;
    }
}

void Profile::SetTaskDone(const std::string& id) {
    for (TaskRecord& task : tasks_) {
        if (task.id == id) task.done = true;
    }
}

// Flags the first match only, while SetObjectiveDone and SetTaskDone mark every record that
// matches.
void Profile::FlagCaseEntry(const std::string& id) {
    for (EntryRecord& entry : entries_) {
        if (entry.id == id) {
            entry.flagged = true;
            return;
        }
    }
}

std::string Profile::CutVersion(const std::string& name) {
    // Whatever follows the 'V' goes with it, digit or not; "V6" alone becomes an empty name.
    if (name.size() >= 2 && name[name.size() - 2] == 'V') return name.substr(0, name.size() - 2);
    return name;
}

std::string Profile::Format() const {
    ProfileWriter w;
    w.Text(name_);
    w.Number(musicVolume_);
    w.Number(effectsVolume_);
    w.Number(voiceVolume_);
    w.Flag(fullScreen_);
    w.Flag(desktopResolution_);
    w.Flag(customCursor_);
    w.Flag(hardMode_);
    w.Number(fingerprints_);
    w.Number(jewelryPieces_);
    // The version is cut on the way out only: savedScene_ keeps it in memory, and a reload yields
    // the base name.
    w.Text(CutVersion(savedScene_));
    w.Text(CutVersion(savedEntry_));
    // Each list leads with its count because the reader has no other sign of where it ends. The
    // casts lose nothing: the limits keep every list at 1000 records or fewer.
    w.Number(static_cast<int32_t>(items_.size()));
    for (const ItemRecord& item : items_) {
        w.Text(item.name);
        w.Number(item.state);
    }
    w.Number(static_cast<int32_t>(scenes_.size()));
    for (const SceneRecord& scene : scenes_) {
        w.Text(scene.name);
        w.Number(scene.extra);
        w.Number(scene.stage);
        w.Text(scene.stateText);
    }
    w.Number(static_cast<int32_t>(objectives_.size()));
    for (const ObjectiveRecord& objective : objectives_) {
        w.Text(objective.key);
        w.Text(objective.text);
        w.Flag(objective.done);
    }
    w.Number(static_cast<int32_t>(tasks_.size()));
    for (const TaskRecord& task : tasks_) {
        w.Text(task.id);
        w.Text(task.text);
        w.Flag(task.done);
    }
    w.Number(static_cast<int32_t>(entries_.size()));
    for (const EntryRecord& entry : entries_) {
        w.Text(entry.id);
        w.Flag(entry.flagged);
        w.Flag(entry.skip);
    }
    return w.Take();
}

bool Profile::Parse(std::string_view bytes, std::string* problem) {
    Reader r(bytes);
    // Reading into a separate profile means a failure half way leaves this one untouched. On
    // success the whole object is replaced, restoring_ included. Tokens after the last expected
    // value are not looked at.
    Profile p("");
    if (!p.ReadFrom(r)) {
        if (problem) *problem = r.Problem();
        return false;
    }
    *this = std::move(p);
    return true;
}

bool Profile::ReadFrom(Reader& r) {
    // The chain runs left to right and stops at the first failure, so the order of these calls is
    // the file order and Problem() names the earliest bad value.
    if (!r.Text(name_, kNameCapacity, "the name") || !r.Number(musicVolume_, "the music volume") ||
        !r.Number(effectsVolume_, "the effects volume") || !r.Number(voiceVolume_, "the voice volume") ||
        !r.Flag(fullScreen_, "the full-screen option") || !r.Flag(desktopResolution_, "the widescreen option") ||
        !r.Flag(customCursor_, "the cursor option") || !r.Flag(hardMode_, "the hard-mode option") ||
        !r.Number(fingerprints_, "the fingerprint count") || !r.Number(jewelryPieces_, "the jewelry count") ||
        !r.Text(savedScene_, kTextCapacity, "the saved scene") ||
        !r.Text(savedEntry_, kTextCapacity, "the saved entry")) {
        return false;
    }
    if (!IsSavedSceneName(savedScene_)) return r.Fail("the saved scene \"" + Shown(savedScene_) + "\" is no scene name");
    if (!IsSavedSceneName(savedEntry_)) return r.Fail("the saved entry \"" + Shown(savedEntry_) + "\" is no scene name");

    // The options step volumes within 0..100 and add to them; the counters
    // only ever count up from 0.
    for (int32_t* volume : {&musicVolume_, &effectsVolume_, &voiceVolume_}) *volume = std::clamp(*volume, 0, 100);
    for (int32_t* counter : {&fingerprints_, &jewelryPieces_}) *counter = std::max(*counter, 0);

    size_t count = 0;
    if (!r.Count(kMaxItemRecords, count, "item")) return false;
    items_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ItemRecord& item = items_[i];
        const std::string what = Numbered("item", i);
        if (!r.Text(item.name, kTextCapacity, what + "'s key") || !r.Number(item.state, what + "'s state")) {
            return false;
        }
    }
    if (!r.Count(kMaxSceneRecords, count, "scene")) return false;
    scenes_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        SceneRecord& scene = scenes_[i];
        const std::string what = Numbered("scene", i);
        if (!r.Text(scene.name, kTextCapacity, what + "'s name")) return false;
        if (!IsSceneName(scene.name)) return r.Fail(what + "'s name \"" + Shown(scene.name) + "\" is no scene name");
        if (!r.Number(scene.extra, what + "'s second value") || !r.Number(scene.stage, what + "'s stage") ||
            !r.Text(scene.stateText, kStateTextCapacity, what + "'s state text")) {
            return false;
        }
    }
    // Objectives and tasks alike: a key, a text (their spaces stored as
    // '_') and a mark.
    const auto marked = [&r](const std::string& what, const char* keyName, std::string& key, std::string& text,
                             size_t textCapacity, bool& done) {
        if (!r.Text(key, kTextCapacity, what + "'s " + keyName) || !r.Text(text, textCapacity, what + "'s text") ||
            !r.Flag(done, what + "'s mark")) {
            return false;
        }
        // One character replaces another, so the length checked above still holds. Item keys,
        // scene names and case entry ids do not pass through here and keep their '_'.
        key = SpacesFromUnderscores(key);
        text = SpacesFromUnderscores(text);
        return true;
    };
    if (!r.Count(kMaxObjectiveRecords, count, "objective")) return false;
    objectives_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        ObjectiveRecord& objective = objectives_[i];
        if (!marked(Numbered("objective", i), "key", objective.key, objective.text, kTextCapacity, objective.done)) {
            return false;
        }
    }
    if (!r.Count(kMaxTaskRecords, count, "task")) return false;
    tasks_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        TaskRecord& task = tasks_[i];
        if (!marked(Numbered("task", i), "id", task.id, task.text, kTaskTextCapacity, task.done)) return false;
    }
    if (!r.Count(kMaxEntryRecords, count, "case-file entry")) return false;
    entries_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        EntryRecord& entry = entries_[i];
        const std::string what = Numbered("case-file entry", i);
        if (!r.Text(entry.id, kTextCapacity, what + "'s id") || !r.Flag(entry.flagged, what + "'s flag") ||
            !r.Flag(entry.skip, what + "'s second flag")) {
            return false;
        }
    }
    return true;
}

void Profile::AddFingerprint() {
    if (fingerprints_ < std::numeric_limits<int32_t>::max()) ++fingerprints_;
}

void Profile::AddJewelryPiece() {
    if (jewelryPieces_ < std::numeric_limits<int32_t>::max()) ++jewelryPieces_;
}

bool Profile::Save(const std::string& folder, const std::string& fileName, std::string* why) const {
    return FileSystem::ReplaceFile(PathOf(folder, fileName, ".upf"), PathOf(folder, fileName, "_tmp.upf"), Format(),
                                   why);
}

bool Profile::SaveNew(const std::string& folder, const std::string& fileName, std::string* why) const {
    return FileSystem::WriteNewFile(PathOf(folder, fileName, ".upf"), PathOf(folder, fileName, "_tmp.upf"), Format(),
                                    why);
}

bool Profile::Load(const std::string& folder, const std::string& fileName, std::string* problem) {
    const std::string path = PathOf(folder, fileName, ".upf");
    std::vector<uint8_t> bytes;
    // What the game can hold written out at the longest texts (200 items, a
    // thousand scenes, a thousand objectives, 249 tasks, a thousand case-file
    // entries) takes about 1.5 MiB: a larger file is refused unread.
    constexpr size_t kMaxFileBytes = size_t{8} << 20;
    // The message separates an entry that exists but could not be read, or was over the limit,
    // from one that is not there.
    if (!FileSystem::ReadBinary(path, FileKind{"a profile", kMaxFileBytes}, bytes)) {
        if (problem) *problem = FileSystem::HasEntry(path) ? "it cannot be read as a file" : "it is missing";
        return false;
    }
    // Parse copies each text it keeps, so nothing refers to bytes after this returns.
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), problem);
}

bool Profile::LoadTemplate(std::string* problem) { return Load(kTemplateFolder, kTemplateName, problem); }

void Profile::ApplyToGame() {
    // LevelManager::SetHardMode sees this through IsRestoring and skips its write back to the
    // profile. It has to be cleared on every way out: an early return added below would leave
    // later hard-mode changes unrecorded.
    restoring_ = true;
    if (LevelManager* levels = Game::Instance()->GetLevelManager()) {
        // Steps first, then the mode: steps 1 to 7 only take the reset while
        // the tutorial still runs.
        for (int step = 1; step <= LevelManager::kTutorialSteps; ++step) levels->SetTutorialStep(step, 0);
        levels->SetTutorialMode(false);
        levels->SetHardMode(hardMode_);
        // The bar and the case file are each optional; when one is null, its records simply stay
        // in the profile.
        if (InventoryHUD* bar = levels->GetInventoryHUD()) {
            RestoreItems(*bar);
            RestoreObjectives(*bar);
        }
        if (CaseFile* caseFile = levels->GetCaseFile()) RestoreCaseFile(*caseFile);
    }
    restoring_ = false;
}

void Profile::RestoreObjectives(InventoryHUD& bar) const {
    bar.ClearObjectives();
    // Silent, and nothing is recorded twice: the profile is restoring.
    for (const ObjectiveRecord& record : objectives_) {
        // Finished objectives are kept out of the bar but remain in objectives_, so the next save
        // still lists them.
        if (!record.done) bar.AddObjective(record.key.c_str(), record.text.c_str(), true);
    }
}

void Profile::RestoreCaseFile(CaseFile& caseFile) const {
    caseFile.SetCurrentTab("");
    caseFile.ClearTasks();
    for (const TaskRecord& task : tasks_) {
        caseFile.AddTask(task.id.c_str(), task.text.c_str(), false);
        if (task.done) caseFile.SetTaskDone(task.id.c_str(), true);
    }
    caseFile.ResetEntries();
    for (const EntryRecord& record : entries_) {
        // A skipped record is not added to the case file, yet it stays in entries_ and is saved
        // again.
        if (!record.skip) caseFile.AddEntry(record.id.c_str());
        if (record.flagged) caseFile.FlagEntry(record.id.c_str());
    }
}

void Profile::RestoreItems(InventoryHUD& bar) const {
    bar.ResetItems();
    for (const ItemRecord& record : items_) {
        InventoryItem* item = bar.FindItem(record.name.c_str());
        // A key the bar does not know is passed over, but its record stays and is saved again.
        if (!item) continue;
        // Only 4 and 6 change the item; a record at the default -1 leaves it as ResetItems did.
        // For 4 the item goes through states 2 and 3 in turn, and slots are assigned before it is
        // placed in the bar.
        if (record.state == 4) {
            item->Show();
            item->SetState(2);
            item->SetState(3);
            bar.AssignSlots();
            bar.PlaceInBar(item);
        } else if (record.state == 6) {
            item->Show();
            item->SetState(6);
            bar.AssignSlots();
        }
    }
    // Group members after the first are stored as used: they count back
    // into their group's entry.
    for (const ItemRecord& record : items_) {
        InventoryItem* item = bar.FindItem(record.name.c_str());
        if (item && record.state == 6) bar.CountGroupMember(item);
    }
}
