/*
 * Gives scenes do-nothing defaults, so a derived class overrides just the operations it needs
 * besides Update, which has no default here.
 */
#include "game/Level.h"

Level::~Level() = default;

UICanvas* Level::GetCanvas() { return nullptr; }
void Level::OnMouseMove(Mouse*, int, int) {}
void Level::OnLeftButton(Mouse*, int) {}
void Level::OnRightButton(Mouse*, int) {}
void Level::OnMiddleButton(int, int) {}
void Level::OnKey(int, int) {}
void Level::LoadState(const char*) {}
void Level::SaveState(std::string&) {}
void Level::Enter() {}
void Level::Leave() {}
void Level::SetKind(int value) { kind = value; }

void Level::SetEntry(const char* value) {
    // A 300-character entry keeps its first 255, the same cap the level manager puts on a
    // requested entry.
    if (value) entry = std::string(value).substr(0, kEntryCapacity);
}

void Level::ShowMenu() {}
void Level::ShowHint() {}
void Level::OpenCaseFile() {}
void Level::OpenMap() {}
// 0 tells the caller that no item fitted.
int Level::UseItem(InventoryItem*, float, float, bool) { return 0; }
bool Level::IsMovieRunning() const { return false; }
void Level::TakeReward() {}
bool Level::IsCompletionPending() const { return false; }

// Text within the cap is stored whole, since substr stops at its end.
void Level::SetName(const std::string& text) { name = text.substr(0, kNameCapacity); }
void Level::SetStateText(const std::string& text) { stateText = text.substr(0, kStateTextCapacity); }
