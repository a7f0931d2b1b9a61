#pragma once

#include <functional>
#include <string>
#include <vector>

#include "scenes/ObjectiveChange.h"
#include "scenes/SceneStageChange.h"

class InventoryHUD;
class Profile;

// Made at construction, after the ambient videos: a decorative looping sprite
// on an image layer of its own, or the windmill's objective fix.
struct ConstructionExtraRow {
    enum class Kind { Sprite, ObjectiveFix };

    Kind kind;
    std::vector<const char*> scenes;  // own names with version, exact
    // Sprite
    const char* layer = nullptr;
    const char* image = nullptr;
    int depth = 0;
    int x = 0, y = 0;
    int ticksPerFrame = 0;
    int cellSize = 0;
    int randomDelay = 0;  // 0: no start delay
    // ObjectiveFix: made only while this objective does not exist yet
    const char* unlessObjective = nullptr;
    ObjectiveChange objectives{};
};

// A looping ambient video of the scene (layer in the scene's group, centred
// at 512 + x, 384 + y). A row with a condition item plays pathWhenUsed while
// that item is used (state 6), else path.
struct AmbientVideoRow {
    std::vector<const char*> scenes;
    const char* layer;
    const char* path;
    int x, y, depth;
    const char* conditionItem = nullptr;
    const char* pathWhenUsed = nullptr;
};

// The one idle character of a scene, looping at depth 1800; with a stage
// condition only while that scene is at that stage.
struct IdleCharacterRow {
    std::vector<const char*> scenes;
    const char* layer;
    const char* path;
    int x, y;
    const char* stageScene = nullptr;
    int stage = 0;
};

// What entering a scene version does, in this order.
struct EntryActionRow {
    enum class Kind {
        // Popup `step` shown and the step set to 1 when the step passes its
        // test and every step of stepsDone is 2.
        TutorialPopup,
        // The intro message replaced by a persistent message, unless the
        // stage of stageScene is `stage`.
        PersistentMessage,
        // The first Travel hotspot leads to the scene's entry.
        RetargetBackArrow,
        // The item, when it exists and lies in a scene (state 2), shown and handed over.
        HandOver,
    };
    enum class StepTest { None, NotDone };  // step is 0; step is not 2

    Kind kind;
    const char* scene;
    int step = 0;
    StepTest test = StepTest::None;
    std::vector<int> stepsDone = {};
    const char* textKey = nullptr;
    const char* stageScene = nullptr;
    int stage = 0;
    const char* item = nullptr;
};

// What a scene version does once its initial movie has gone, in this order.
struct AfterMovieRow {
    enum class Kind {
        GoToLevel,     // level, entry, mode
        Objectives,    // objectives
        TimedMessage,  // the intro message replaced by textKey for `seconds`
        HandOver,      // the item, when it exists, handed over without a state test
        Stage,         // stage
    };

    Kind kind;
    const char* scene;
    const char* level = nullptr;
    const char* entry = nullptr;
    int mode = 0;
    ObjectiveChange objectives{};
    const char* textKey = nullptr;
    int seconds = 0;
    const char* item = nullptr;
    SceneStageChange stage{};
};

// The per-scene extras of the adventure scene as rows, looked up by the
// scene's own name with its version (exact, whole, case-sensitive).
class AdventureScriptTables {
public:
    static constexpr int kVideoDepth = 1800;
    // Handing an item over: placed over the screen's middle, then flying to the bar.
    static constexpr float kHandOverLeft = 256.0f, kHandOverTop = 192.0f;
    static constexpr float kHandOverRight = 768.0f, kHandOverBottom = 576.0f;
    static constexpr int kHandOverParticles = 3;
    static constexpr const char* kHandOverParticleImage = "./data/gfx/Particles/Star_Yellow.png";
    static constexpr int kHandOverSfx = 10;

    // Each table in the story's order.
    static const std::vector<ConstructionExtraRow>& ConstructionExtras();
    static const std::vector<AmbientVideoRow>& AmbientVideos();
    static const std::vector<IdleCharacterRow>& IdleCharacters();
    static const std::vector<EntryActionRow>& EntryActions();
    static const std::vector<AfterMovieRow>& AfterMovieActions();

    // The rows of one scene version, in table order.
    static std::vector<const ConstructionExtraRow*> ConstructionExtrasFor(const std::string& scene);
    static std::vector<const AmbientVideoRow*> AmbientVideosFor(const std::string& scene);
    static std::vector<const IdleCharacterRow*> IdleCharactersFor(const std::string& scene);
    static std::vector<const EntryActionRow*> EntryActionsFor(const std::string& scene);
    static std::vector<const AfterMovieRow*> AfterMovieActionsFor(const std::string& scene);

    // The AVI a row plays, given its condition item's state (-1: no such item,
    // which counts as not used).
    static const char* VideoPath(const AmbientVideoRow& row, int conditionItemState);
    static const char* VideoPath(const AmbientVideoRow& row, const InventoryHUD* bar);
    // Without a profile (or a record) a stage reads as 0.
    static bool IdleConditionHolds(const IdleCharacterRow& row, const Profile* profile);
    // stepState gives a tutorial step's state (0 none, 1 shown, 2 done).
    static bool TutorialDue(const EntryActionRow& row, const std::function<int(int)>& stepState);
    static bool MessageDue(const EntryActionRow& row, const Profile* profile);
};
