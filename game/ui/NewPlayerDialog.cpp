/*
 * Runs the name entry: it puts up a picture, a prompt and an editable line, turns key presses into
 * letters, and passes the finished name to the profile manager. Open builds the layers and resets
 * the line, OnKey edits it and tells the caller what happened, and CreatePlayer reads it. The
 * methods share nameBuffer_, whose last character after Open is always the cursor mark, so its
 * size is one more than the letters typed. Open must therefore come before any key is handled.
 */
#include "game/ui/NewPlayerDialog.h"

#include "engine/FontLayer.h"
#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "game/Game.h"
#include "game/ProfileManager.h"
#include "game/ui/MainMenu.h"
#include "game/ui/UICanvas.h"
#include "platform/InputSource.h"
#include "platform/Window.h"

namespace {

constexpr const char* kTypingSoundFiles[3] = {
    "./data/sfx/Common/TypingSound1.ogg",
    "./data/sfx/Common/TypingSound2.ogg",
    "./data/sfx/Common/TypingSound3.ogg",
};
constexpr const char* kDialogImage = "./data/gfx/MainMenu/NewProfile.png";
constexpr int kDialogDepth = 400;
constexpr int kNameFontDepth = 433;
constexpr float kNameX = 460.0f;
constexpr float kNameY = 335.0f;
constexpr char kCursor = '_';
// The key table's mark for a key without a character.
constexpr char kNoCharacter = '.';

// Null both when the layer is missing and when it is not a font layer, since the cast passes null
// through.
FontLayer* NameFont() { return dynamic_cast<FontLayer*>(MainMenu::FindMenuLayer(NewPlayerDialog::kNameFontLayer)); }

bool CapsLockOn() {
    Window* window = Game::Instance()->GetWindow();
    return window != nullptr && window->Input().IsCapsLockOn();
}

bool ShiftDown(const Keyboard& keyboard) {
    return keyboard.IsKeyDown(NewPlayerDialog::kLeftShift) != 0 ||
           keyboard.IsKeyDown(NewPlayerDialog::kRightShift) != 0;
}

}  // namespace

NewPlayerDialog::NewPlayerDialog() {
    SoundManager* sound = Game::Instance()->GetSoundManager();
    if (sound == nullptr) return;
    for (size_t i = 0; i < typingSounds_.size(); ++i) typingSounds_[i] = sound->Load(kTypingSoundFiles[i], 3);
}

NewPlayerDialog::~NewPlayerDialog() {
    SoundManager* sound = Game::Instance()->GetSoundManager();
    if (sound == nullptr) return;
    for (int id : typingSounds_) sound->Remove(id);
}

void NewPlayerDialog::Open() {
    nameBuffer_.clear();
    nameText_ = 0;
    hasNameText_ = false;
    MainMenu::AddPictureQuad(MainMenu::AddMenuLayer(kDialogLayer, kDialogImage, kDialogDepth), 345.0f, 220.0f,
                             677.0f, 416.0f);
    if (FontLayer* big = dynamic_cast<FontLayer*>(MainMenu::FindMenuLayer(MainMenu::kBigFontLayer))) {
        big->Clear();
        const char* prompt = MainMenu::Lookup("ENTER YOUR NAME");
        // Centres the prompt on x = 505: one measuring 200 starts at 505 - 100 = 405.
        big->AddText(static_cast<float>(505 - big->MeasureText(prompt) / 2), 255.0f, prompt);
    }
    if (LayerManager* layers = Game::Instance()->GetLayerManager()) {
        layers->AddFontLayer(MainMenu::kGroup, kNameFontLayer, UICanvas::kFontImage, UICanvas::kFontImageSize,
                             UICanvas::kFontImageSize);
        layers->SetLayerDepth(MainMenu::kGroup, kNameFontLayer, kNameFontDepth);
    }
    nameBuffer_ = std::string(1, kCursor);
    if (FontLayer* font = NameFont()) {
        nameText_ = font->AddText(kNameX, kNameY, nameBuffer_);
        hasNameText_ = true;
    }
}

void NewPlayerDialog::Close() {
    if (LayerManager* layers = Game::Instance()->GetLayerManager()) {
        layers->RemoveLayer(MainMenu::kGroup, kDialogLayer);
        layers->RemoveLayer(MainMenu::kGroup, kNameFontLayer);
    }
    // The text went with its layer, so the old id must not be used for a removal later.
    hasNameText_ = false;
}

// Shift undoes Caps Lock: 'a' with both becomes 'A' and then 'a' again. The argument must be a
// lowercase letter, because upper shifts its input without a range check; OnKey tests for this
// first.
char NewPlayerDialog::ApplyCase(char c, bool capsLock, bool shift) {
    const auto upper = [](char ch) { return static_cast<char>(ch - 'a' + 'A'); };
    const auto lower = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; };
    if (capsLock) c = upper(c);
    if (shift) c = capsLock ? lower(c) : upper(c);
    return c;
}

NewPlayerDialog::KeyResult NewPlayerDialog::OnKey(int scanCode, int down) {
    if (down == 0) return KeyResult::Ignored;
    Keyboard* keyboard = Game::Instance()->GetKeyboard();
    // A negative code has to be turned away before the cast, which would make it a huge unsigned
    // value.
    if (keyboard == nullptr || scanCode < 0) return KeyResult::Ignored;
    const char c = keyboard->GetKeyCharacter(static_cast<unsigned>(scanCode));
    // Backspace and Enter are let through even if the key table has no character for them.
    if (c == kNoCharacter && scanCode != kBackspace && scanCode != kEnter) return KeyResult::Ignored;
    if (scanCode == kEnter) return KeyResult::Enter;
    if (scanCode == kBackspace) {
        // Erases the letter before the cursor: "AB_" becomes "A_". With only the cursor left
        // nothing is erased, but the key still counts as an edit.
        if (nameBuffer_.size() > 1) {
            nameBuffer_.erase(nameBuffer_.size() - 2, 1);
        }
        Redraw();
        return KeyResult::Edited;
    }
    // The extra one is the cursor. This test comes after Enter and Backspace so that both still
    // work on a full name.
    if (nameBuffer_.size() >= static_cast<size_t>(kMaxTyped + 1)) return KeyResult::Ignored;
    if (c >= 'a' && c <= 'z') {
        // The letter overwrites the cursor and a new cursor follows: "A_" plus 'b' becomes "Ab"
        // and then "Ab_". Other characters leave the buffer alone, yet still reach the sound and
        // the redraw.
        nameBuffer_.back() = ApplyCase(c, CapsLockOn(), ShiftDown(*keyboard));
        nameBuffer_.push_back(kCursor);
    }
    PlayTypingSound();
    Redraw();
    return KeyResult::Edited;
}

void NewPlayerDialog::PlayTypingSound() {
    if (SoundManager* sound = Game::Instance()->GetSoundManager()) {
        sound->Play(typingSounds_[static_cast<size_t>(typingSound_)]);
    }
    // Steps through 0, 1, 2 and back to 0, even when there is no sound manager to play them.
    typingSound_ = (typingSound_ + 1) % 3;
}

void NewPlayerDialog::Redraw() {
    FontLayer* font = NameFont();
    if (font == nullptr) return;
    // The old text is taken out first, or each edit would draw over the one before.
    if (hasNameText_) font->RemoveText(nameText_);
    nameText_ = font->AddText(kNameX, kNameY, nameBuffer_);
    hasNameText_ = true;
}

bool NewPlayerDialog::CreatePlayer() {
    // Fewer than two characters means only the cursor is there, so an empty name is refused.
    if (nameBuffer_.size() < 2) return false;
    ProfileManager* profiles = Game::Instance()->GetProfileManager();
    if (profiles == nullptr) return false;
    // Drops the cursor: "Ann_" is passed on as "Ann".
    return profiles->SelectOrCreate(nameBuffer_.substr(0, nameBuffer_.size() - 1));
}
