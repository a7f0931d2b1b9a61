#pragma once

#include <span>
#include <string>

// The story content of the match scenes that have any ("Level02",
// "Level12"), found by exact scene name: what their construction adds and
// what their matches do. Rows keep the order in which they run.
struct MatchStoryLayer {
    const char* name;
    const char* image;
    int depth;
};

// A sprite animation a story starts: on a layer of the scene (null: sound
// only), looping, 100-pixel cells.
struct MatchStoryAnim {
    const char* layer;
    float x, y;
    int frameTime;
    int randomDelay;
    const char* sound;  // null: none
};

struct MatchStoryRule {
    const char* object;          // the carried object's id name
    const char* refusedWhile;    // an active object of this id name refuses the match; null: never
    const char* refusalMessage;  // message window key of a refusal
    const char* timedMessage;    // shown as written; null: none
    bool restartStoryAnim;
    bool openCurtain;
    bool playSecondMusic;
    int ambientVolume;           // -1: left as it is
    std::span<const MatchStoryAnim> anims;  // started only where their layer exists
};

struct MatchStory {
    const char* scene;
    bool helpAndCurtain;
    int backAnimationDepth;
    const char* ambientSound;  // channel 1, looped; hardware device only
    const char* secondMusic;   // channel 3, loaded only; hardware device only
    std::span<const MatchStoryLayer> layers;        // hardware device only
    const MatchStoryAnim* storyAnim;                // hardware device only; null: none
    std::span<const MatchStoryAnim> soundAnims;     // hardware device only
    std::span<const MatchStoryRule> rules;
};

class MatchStoryTables {
public:
    static constexpr const char* kHelpLayer = "FirstTimeHelpLayer";
    static constexpr const char* kHelpImage = "./data/gfx/special/LevelPlaceHelp.png";
    static constexpr int kHelpDepth = 2000;
    static constexpr const char* kCurtainLayer = "MinhaRoomCurtainLayer";
    static constexpr const char* kCurtainImage = "./data/gfx/Special/MinhaRoomCurtain.png";
    static constexpr int kCurtainDepth = 400;
    // Only this object can be taken while the first-time help shows.
    static constexpr const char* kHelpObject = "curtain";
    // The cat spot of the help scene: a press there on no object restarts
    // the story animation, inclusive bounds.
    static constexpr int kCatLeft = 126, kCatTop = 388, kCatRight = 224, kCatBottom = 486;

    // The story of a scene name; null for a scene without one.
    static const MatchStory* Find(const std::string& scene);
    static std::span<const MatchStory> All();
};
