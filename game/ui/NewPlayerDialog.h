#pragma once

#include <array>
#include <string>

// The new-player dialog's picture and the name typed into it by scan code:
// letters only, Caps Lock and Shift as on a typewriter, at most nine
// characters, shown with a trailing '_' cursor on its own font layer, each
// typed key with the next of three typing sounds.
class NewPlayerDialog {
public:
    static constexpr const char* kDialogLayer = "ProfileDialog";
    static constexpr const char* kNameFontLayer = "ProfileNameFont";
    static constexpr int kMaxTyped = 9;
    static constexpr int kBackspace = 14;
    static constexpr int kEnter = 28;
    static constexpr int kLeftShift = 42;
    static constexpr int kRightShift = 54;

    enum class KeyResult { Ignored, Edited, Enter };

    // Loads the typing sounds (effects channel); the destructor removes them.
    NewPlayerDialog();
    ~NewPlayerDialog();
    NewPlayerDialog(const NewPlayerDialog&) = delete;
    NewPlayerDialog& operator=(const NewPlayerDialog&) = delete;

    // The dialog picture, the prompt on the menu's big font and the empty
    // name. The caller empties the canvas and adds the buttons.
    void Open();
    // Removes the dialog's two layers.
    void Close();
    // One key change while the dialog is open. Enter is left to the caller.
    KeyResult OnKey(int scanCode, int down);
    // The typed name made current (an existing one is selected); false with
    // nothing typed or when the profile manager refuses.
    bool CreatePlayer();

    const std::string& GetNameBuffer() const { return nameBuffer_; }
    int GetNameText() const { return hasNameText_ ? nameText_ : 0; }
    int GetTypingSound() const { return typingSound_; }

private:
    void Redraw();
    void PlayTypingSound();
    static char ApplyCase(char c, bool capsLock, bool shift);

    std::string nameBuffer_ = "_";
    int nameText_ = 0;
    // Text id 0 is a real id as well as the font's refusal value.
    bool hasNameText_ = false;
    int typingSound_ = 0;
    std::array<int, 3> typingSounds_{};
};
