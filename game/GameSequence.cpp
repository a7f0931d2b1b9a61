#include "game/Game.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "game/CinematicPlayer.h"
#include "game/LevelManager.h"
#include "game/ProfileManager.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "platform/FileSystem.h"
#include "platform/RefusedFiles.h"

// The game sequence: reading "./GameSequence.msf" and starting its entries
// one after another.

const SequenceEntry* Game::GetEntry(int index) const {
    if (index < 0 || index >= GetEntryCount()) return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

bool Game::ParseGameSequence(const std::string& text, std::vector<SequenceEntry>& entries, std::string* why) {
    auto refuse = [why](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    struct Block {
        const char* begin;
        const char* end;
        int kind;
    };
    static const Block kBlocks[] = {
        {"LEVEL_BEGIN", "LEVEL_END", SequenceEntry::kLevel},
        {"CINEMATIC_BEGIN", "CINEMATIC_END", SequenceEntry::kCinematic},
        {"CHAPTER_BEGIN", "CHAPTER_END", SequenceEntry::kChapter},
    };
    entries.clear();
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const Block* block = nullptr;
        for (const Block& b : kBlocks) {
            if (token == b.begin) block = &b;
        }
        if (!block) continue;  // stray tokens between blocks are skipped
        std::string file, path, number, end;
        in >> file >> path >> number >> end;  // a missing token stays empty
        if (file != "File" || end != block->end) {
            return refuse(std::string("a ") + block->begin + " block not of the form File, path, number, " +
                          block->end);
        }
        // A longer path would have been cut into another name.
        if (path.size() > static_cast<size_t>(kMaxPathLength)) {
            return refuse("a path of " + std::to_string(path.size()) + " characters (" +
                          std::to_string(kMaxPathLength) + " at most)");
        }
        if (entries.size() >= static_cast<size_t>(kMaxSequenceEntries)) continue;
        SequenceEntry entry;
        entry.kind = block->kind;
        entry.number = std::atoi(number.c_str());
        entry.path = path;
        entries.push_back(std::move(entry));
    }
    return true;
}

bool Game::LoadGameSequence() {
    static constexpr const char* kPath = "./GameSequence.msf";
    std::string text;
    if (!FileSystem::ReadText(kPath, FileKind{"a game sequence", kMaxSequenceFileBytes}, text)) return false;
    std::vector<SequenceEntry> entries;
    std::string why;
    if (!ParseGameSequence(text, entries, &why)) {
        RefusedFiles::Report(kPath, why);
        return false;
    }
    // A file without an entry would start nothing: refused as a missing one.
    if (entries.empty()) {
        RefusedFiles::Report(kPath, "holds no entry");
        return false;
    }
    entries_ = std::move(entries);
    return true;
}

void Game::SelectFirstChapter() {
    sequenceIndex_ = -1;
    if (!profileManager_ || !profileManager_->GetCurrentProfile()) return;
    for (int i = 0; i < GetEntryCount(); ++i) {
        if (entries_[static_cast<size_t>(i)].path == "./data/Chapters/Garden.chp") sequenceIndex_ = i;
    }
}

void Game::AdvanceSequence() {
    if (sequenceIndex_ < GetEntryCount() - 1) {
        const SequenceEntry& entry = entries_[static_cast<size_t>(sequenceIndex_ + 1)];
        currentEntryNumber_ = entry.number;
        switch (entry.kind) {
        case SequenceEntry::kLevel:
            if (levelManager_) {
                // The scene is asked for by the name it gives itself, learned
                // from its level file, which the switch then reads no more.
                const std::string name = levelManager_->LearnSceneName(entry.path);
                // A path that makes no scene is refused there, which leads
                // back to the main menu.
                levelManager_->GoToLevel(name.empty() ? entry.path.c_str() : name.c_str(), nullptr, 2);
            }
            break;
        case SequenceEntry::kCinematic:
            if (cinematicPlayer_) cinematicPlayer_->Start(entry.path.c_str());
            break;
        default:
            StartChapter(entry.path);
            break;
        }
        ++sequenceIndex_;
        return;
    }
    sequenceIndex_ = -1;
    OpenMainMenu(true);
    if (GameHUD* hud = levelManager_ ? levelManager_->GetGameHUD() : nullptr) hud->SetVisible(false);
    if (InventoryHUD* bar = levelManager_ ? levelManager_->GetInventoryHUD() : nullptr) bar->SetVisible(false);
    StartMenuMusic();
}

void Game::StartChapter(const std::string& path) {
    if (!levelManager_ || levelManager_->LoadChapter(path.c_str())) return;
    // Nothing would be active and nothing could leave it: back to the menu,
    // whose Start Game tries the same chapter again.
    std::fprintf(stderr, "morvalene: cannot load the chapter %s (missing, unreadable or not a chapter file); "
                 "back to the main menu\n", path.c_str());
    OpenMainMenu(false);
    StartMenuMusic();
}

void Game::PlayCurrentEntry() {
    // The entry at the index again, by its kind: handing a cinematic's or a
    // level's path to the chapter loader would start nothing.
    --sequenceIndex_;
    AdvanceSequence();
}
