#include "game/ProfileManager.h"

#include "game/Game.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/UserFolders.h"

namespace {

const char kListName[] = "7719380.plf";
const char kListTempName[] = "7719380_tmp.plf";

// The name and its zero fit the list's slot, and it reads back: an empty
// slot is no name.
bool FitsSlot(const std::string& name) {
    return !name.empty() && name.size() <= ProfileManager::kMaxNameLength && name.find('\0') == std::string::npos;
}

// "<decimal number>.upf", the ending in any case as the original file system
// matched it.
bool IsProfileFileName(const std::string& file) {
    static const char kEnding[] = ".upf";
    const size_t digits = file.size() < 5 ? 0 : file.size() - 4;
    if (digits == 0) return false;
    for (size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(file[digits + i])) != kEnding[i]) return false;
    }
    for (size_t i = 0; i < digits; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(file[i]))) return false;
    }
    return true;
}

// One line on stderr about a file of the profile folder or the template.
void Say(const std::string& path, const std::string& what) {
    std::fprintf(stderr, "morvalene: %s: %s\n", FileSystem::Resolve(path).c_str(), what.c_str());
}

// A profile starting over: the template under the player's name. Null when
// the template does not read whole: without its scene records she could
// never start a chapter.
std::unique_ptr<Profile> FromTemplate(const std::string& name) {
    auto profile = std::make_unique<Profile>(name);
    std::string problem;
    if (!profile->LoadTemplate(&problem)) {
        Say(std::string(Profile::kTemplateFolder) + "\\" + Profile::kTemplateName + ".upf",
            "the new-player template is not read (" + problem + "); no player " + name + " is made");
        return nullptr;
    }
    profile->SetName(name);
    return profile;
}

}  // namespace

ProfileManager::ProfileManager() = default;

std::string ProfileManager::ChooseFolder() {
    std::string first, tried;
    for (const std::string& base : {UserFolders::RoamingAppData(), UserFolders::Documents(), UserFolders::LocalAppData()}) {
        if (base.empty()) continue;
        const std::string folder = base + "\\MVDTN\\OVLEN\\Profiles";
        if (FileSystem::CreateDirectories(folder) && FileSystem::CanWriteIn(folder)) return folder;
        if (first.empty()) first = folder;
        tried += (tried.empty() ? "" : ", ") + FileSystem::Resolve(folder);
    }
    std::fprintf(stderr, "morvalene: saved games cannot be written in any folder (tried: %s)\n",
                 tried.empty() ? "none known" : tried.c_str());
    return first;
}

ProfileManager::~ProfileManager() = default;

bool ProfileManager::Init() {
    folder_ = ChooseFolder();

    if (!LoadList() || names_.empty()) return false;
    if (static_cast<uint32_t>(currentIndex_) >= names_.size()) currentIndex_ = static_cast<int32_t>(names_.size()) - 1;
    current_ = LoadListed(names_[currentIndex_]);
    if (!current_) currentIndex_ = 0;
    return current_ != nullptr;
}

std::string ProfileManager::ProfilePath(const std::string& name) const {
    return folder_ + "\\" + ProfileFileName(name) + ".upf";
}

std::unique_ptr<Profile> ProfileManager::LoadListed(const std::string& name) const {
    auto profile = std::make_unique<Profile>(name);
    std::string problem;
    if (profile->Load(folder_, ProfileFileName(name), &problem)) return profile;
    Say(ProfilePath(name), name + "'s profile is not read (" + problem + "); she cannot be played");
    return nullptr;
}

std::string ProfileManager::KeepAside(const std::string& name) const {
    return FileSystem::MoveAside(ProfilePath(name), folder_ + "\\" + ProfileFileName(name) + "_kept", ".upf");
}

int ProfileManager::FindName(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

bool ProfileManager::Select(const std::string& name) {
    current_.reset();
    int found = FindName(name);
    if (found < 0) return false;
    current_ = LoadListed(name);
    if (!current_) return false;
    Game::Instance()->SelectFirstChapter();
    currentIndex_ = found;
    return true;
}

bool ProfileManager::SelectOrCreate(const std::string& name) {
    if (FindName(name) >= 0) return Select(name);
    return Create(name);
}

bool ProfileManager::Create(const std::string& name) {
    if (!FitsSlot(name) || GetCount() >= kMaxPlayers) return false;
    // Two listed players would share one file, each saving over the other.
    const std::string number = ProfileFileName(name);
    for (const std::string& listed : names_) {
        if (ProfileFileName(listed) == number) return false;
    }
    current_ = ClaimFile(name);
    if (current_) ListLastAsCurrent(name);
    Game::Instance()->SelectFirstChapter();
    return current_ != nullptr;
}

std::unique_ptr<Profile> ProfileManager::ClaimFile(const std::string& name) const {
    const std::string number = ProfileFileName(name);
    const std::string path = ProfilePath(name);
    // Any entry, a link that leads nowhere too: the new file never goes
    // where something stands.
    const bool taken = FileSystem::HasEntry(path);
    std::string problem;
    if (taken) {
        // A list lost or rebuilt without her leaves her file behind.
        auto found = std::make_unique<Profile>(name);
        if (found->Load(folder_, number, &problem)) {
            if (found->GetName() == name) return found;
            problem = "it is " + found->GetName() + "'s";
        }
    }
    // Only a whole template makes a player; nothing is moved or written
    // before it has read.
    std::unique_ptr<Profile> fresh = FromTemplate(name);
    if (!fresh) return nullptr;
    if (taken) {
        const std::string kept = KeepAside(name);
        if (kept.empty()) {
            Say(path, "not " + name + "'s profile (" + problem + ") and it cannot be kept aside; no player made");
            return nullptr;
        }
        Say(path, "not " + name + "'s profile (" + problem + "); kept as " + kept);
    }
    std::string why;
    if (!fresh->SaveNew(folder_, number, &why)) {
        std::fprintf(stderr, "morvalene: player %s cannot be made: %s\n", name.c_str(), why.c_str());
        return nullptr;
    }
    return fresh;
}

bool ProfileManager::Delete(const std::string& name) {
    // Her last state goes into her file while she is still listed.
    if (current_) SaveCurrent();
    const int found = FindName(name);
    if (found >= 0) {
        names_.erase(names_.begin() + found);
        // The index follows the player it pointed at.
        if (found < currentIndex_) --currentIndex_;
    }
    if (!WriteListFile()) return false;
    if (found < 0) return true;
    // Her game goes aside under another name: a player made under hers
    // starts from the template, and no rebuilt list brings her back. A file
    // another listed player's number shares stays his.
    for (const std::string& listed : names_) {
        if (ProfileFileName(listed) == ProfileFileName(name)) return true;
    }
    const std::string path = ProfilePath(name);
    if (!FileSystem::HasEntry(path) || !KeepAside(name).empty()) return true;
    Say(path, name + "'s profile cannot be kept aside; typing her name takes it back");
    return false;
}

bool ProfileManager::RestartCurrent() {
    if (!current_) return false;
    const std::string name = current_->GetName();
    const int found = FindName(name);
    if (found < 0 && GetCount() >= kMaxPlayers) return false;
    std::unique_ptr<Profile> fresh = FromTemplate(name);
    if (!fresh || !fresh->Save(folder_, ProfileFileName(name))) return false;
    current_ = std::move(fresh);
    if (found >= 0) names_.erase(names_.begin() + found);
    ListLastAsCurrent(name);
    Game::Instance()->SelectFirstChapter();
    return true;
}

void ProfileManager::ListLastAsCurrent(const std::string& name) {
    names_.push_back(name);
    currentIndex_ = GetCount() - 1;
    WriteListFile();
}

bool ProfileManager::SaveCurrent() {
    // A player taken off the list stays current until another is chosen,
    // but her file was kept aside: it is not made again.
    if (!current_ || FindName(current_->GetName()) < 0) return false;
    return current_->Save(folder_, ProfileFileName(current_->GetName()));
}

bool ProfileManager::ReadListFile(std::vector<uint8_t>& bytes, std::string& path) const {
    // Five players take 59 bytes: a list larger than some six thousand names
    // is refused unread.
    const FileKind kind{"a player list", size_t{64} << 10};
    for (const char* name : {kListName, kListTempName}) {
        path = folder_ + "\\" + name;
        if (FileSystem::ReadBinary(path, kind, bytes)) return true;
    }
    const std::string list = folder_ + "\\" + kListName;
    if (FileSystem::HasEntry(list)) Say(list, "the player list cannot be read as a file");
    return false;
}

bool ProfileManager::LoadList() {
    std::vector<uint8_t> bytes;
    std::string path;
    int32_t index = 0;
    std::vector<std::string> names;
    std::string problem;
    if (ReadListFile(bytes, path)) {
        // The index alone is a list whose players were all taken off.
        if (ParseList(bytes, index, names, &problem) && (!names.empty() || bytes.size() == 4)) {
            if (!problem.empty()) Say(path, problem);
            currentIndex_ = index;
            names_ = std::move(names);
            return true;
        }
        Say(path, "the player list names no player (" + problem + "); it is made again from the profiles");
    }
    // The list is the index of the folder's profiles: lost, it is made again
    // from them.
    return RebuildList();
}

bool ProfileManager::SaveList() {
    if (current_) SaveCurrent();
    return WriteListFile();
}

bool ProfileManager::WriteListFile() const {
    return FileSystem::ReplaceFile(folder_ + "\\" + kListName, folder_ + "\\" + kListTempName,
                                   FormatList(currentIndex_, names_));
}

bool ProfileManager::RebuildList() {
    struct Saved {
        std::string name;
        int64_t modified = 0;
    };
    std::vector<Saved> saved;
    for (const std::string& file : FileSystem::ListFolder(folder_, true)) {
        if (!IsProfileFileName(file)) continue;
        const std::string number = file.substr(0, file.size() - 4);  // the file name without ".upf"
        Profile profile(number);
        std::string problem;
        if (!profile.Load(folder_, number, &problem)) {
            Say(folder_ + "\\" + file, "a profile that is not read (" + problem + "); not listed");
            continue;
        }
        // Only a profile stored under its own name's number: Select reads that file.
        const std::string& name = profile.GetName();
        if (!FitsSlot(name) || ProfileFileName(name) != number) {
            Say(folder_ + "\\" + file, "the profile of \"" + name + "\", under another number than hers; not listed");
            continue;
        }
        // The same number spelt "upf" and "UPF" reads as one file.
        if (std::any_of(saved.begin(), saved.end(), [&](const Saved& s) { return s.name == name; })) continue;
        Saved entry{name, 0};
        FileSystem::ModifiedTime(folder_ + "\\" + file, entry.modified);
        saved.push_back(entry);
    }
    if (saved.empty()) return false;
    // The players played last; equal times keep the folder's order.
    std::stable_sort(saved.begin(), saved.end(),
                     [](const Saved& a, const Saved& b) { return a.modified > b.modified; });
    if (saved.size() > static_cast<size_t>(kMaxPlayers)) saved.resize(kMaxPlayers);  // the main menu shows five
    names_.clear();
    for (const Saved& entry : saved) names_.push_back(entry.name);
    currentIndex_ = 0;
    WriteListFile();
    return true;
}

void ProfileManager::Clear() {
    names_.clear();
    current_.reset();
}

uint32_t ProfileManager::HashName(const std::string& name) {
    uint32_t h = 0;
    for (char c : name) {
        // The original platform's char is signed: bytes above 127 count as negative.
        h = h * 65599u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    return h & 0x7FFFFFFFu;
}

std::string ProfileManager::ProfileFileName(const std::string& name) { return std::to_string(HashName(name)); }

std::string ProfileManager::FormatList(int32_t index, const std::vector<std::string>& names) {
    std::string out;
    uint32_t u = static_cast<uint32_t>(index);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    for (const std::string& name : names) {
        std::string slot(kSlotSize, '\0');
        std::memcpy(slot.data(), name.data(), std::min(name.size(), kMaxNameLength));
        out += slot;
    }
    return out;
}

bool ProfileManager::ParseList(const std::vector<uint8_t>& bytes, int32_t& index, std::vector<std::string>& names,
                               std::string* problem) {
    if (bytes.size() < 4) {
        if (problem) *problem = "it is shorter than its 4-byte index";
        return false;
    }
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    index = static_cast<int32_t>(u);
    names.clear();
    int32_t empty = 0, unended = 0, droppedBefore = 0;
    int32_t slot = 0;
    for (size_t at = 4; at + kSlotSize <= bytes.size(); at += kSlotSize, ++slot) {
        const uint8_t* bytesOfSlot = bytes.data() + at;
        const void* zero = std::memchr(bytesOfSlot, 0, kSlotSize);
        if (!zero || zero == bytesOfSlot) {
            ++(zero ? empty : unended);
            // The index counts stored slots; it follows the ones kept.
            if (slot < index) ++droppedBefore;
            continue;
        }
        names.emplace_back(reinterpret_cast<const char*>(bytesOfSlot),
                           static_cast<const uint8_t*>(zero) - bytesOfSlot);
    }
    index -= droppedBefore;
    const size_t partial = (bytes.size() - 4) % kSlotSize;
    if (problem) {
        std::string said;
        const auto add = [&said](const std::string& part) { said += (said.empty() ? "" : ", ") + part; };
        if (empty > 0) add(std::to_string(empty) + " empty slot" + (empty > 1 ? "s" : ""));
        if (unended > 0) add(std::to_string(unended) + " slot" + (unended > 1 ? "s" : "") + " without an end");
        if (partial > 0) add("a partial slot of " + std::to_string(partial) + " bytes at the end");
        *problem = said.empty() ? said : "dropped " + said;
    }
    return true;
}
