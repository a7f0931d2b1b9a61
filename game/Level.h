#pragma once

#include <array>
#include <cstdint>
#include <string>

class InventoryItem;
class Mouse;
class UICanvas;

enum class LevelKind : int32_t {
    Collect = 1,
    Place = 2,
    Match = 3,
    Adventure = 4,
    Puzzle = 5,  // the puzzles and the boxes-and-keys scene
    Conversation = 6,
    Persistent = 10,  // the case file and the map
};

// Base of everything the level manager can show as the current screen. The
// level manager drives a scene only through these operations; a new scene is
// created hidden and becomes current with Enter.
class Level {
public:
    static constexpr size_t kNameCapacity = 255;
    static constexpr size_t kEntryCapacity = 255;
    static constexpr size_t kStateTextCapacity = 31;

    virtual ~Level();
    virtual int Update(float dt) = 0;
    virtual UICanvas* GetCanvas();
    virtual void OnMouseMove(Mouse* mouse, int dx, int dy);
    virtual void OnLeftButton(Mouse* mouse, int pressed);
    virtual void OnRightButton(Mouse* mouse, int pressed);
    virtual void OnMiddleButton(int a, int b);
    virtual void OnKey(int scanCode, int down);
    virtual void LoadState(const char* stateText);
    virtual void SaveState(std::string& out);
    virtual void Enter();
    virtual void Leave();
    virtual void SetKind(int kind);
    // A null entry leaves the stored one as it was.
    virtual void SetEntry(const char* entry);
    virtual void ShowMenu();
    virtual void ShowHint();
    virtual void OpenCaseFile();
    virtual void OpenMap();
    // The inventory bar's hooks into the current scene, which it reaches only
    // through this interface. An adventure scene takes dropped items (1 when
    // one fitted) and tells whether its initial movie runs; a hidden-object
    // scene completes when its reward item is clicked.
    virtual int UseItem(InventoryItem* item, float x, float y, bool anywhere);
    virtual bool IsMovieRunning() const;
    virtual void TakeReward();
    // The scene waits to complete (a chapter-end sound, a completion delay, a
    // solved puzzle's sequence): a switch away now would lose its finished
    // flag or its own switch, so the bar takes nobody anywhere meanwhile.
    virtual bool IsCompletionPending() const;

    int GetKind() const { return kind; }
    bool IsFinished() const { return finished; }
    const std::string& GetName() const { return name; }
    const std::string& GetEntry() const { return entry; }
    const std::string& GetStateText() const { return stateText; }

protected:
    Level() = default;

    // Capped to the fields' widths, as the fixed text fields held them.
    void SetName(const std::string& text);
    void SetStateText(const std::string& text);

    int32_t kind = 0;
    bool finished = false;
    std::array<bool, 2> flags{};
    std::string name;
    std::string entry;
    std::string stateText;
};
