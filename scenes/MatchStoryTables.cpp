/*
 * Holds the constant story data for two scenes, Level02 and Level12, and looks it up by scene
 * name. Each kStories record ties together a scene's layers, animations, sounds and rules, which
 * are defined above it as separate arrays. Animations refer to layers by name, so a renamed layer
 * must be changed in both places.
 */
#include "scenes/MatchStoryTables.h"

namespace {

// "Level02"
const MatchStoryLayer kLevel02Layers[] = {
    {"LevelAnimation1", "./data/gfx/Anim/TeaSmoke.png", 1300},
    {"LevelAnimation2", "./data/gfx/Anim/Cat.png", 390},
};
// Layer names have meaning only within one story: LevelAnimation2 is the cat picture here but the
// disc picture in Level12.
const MatchStoryAnim kLevel02Cat = {"LevelAnimation2", 125, 387, 2, 1500, "./data/sfx/Random/Cat.ogg"};
// These entries carry a sound file but no layer name, so their zero coordinates place nothing.
const MatchStoryAnim kLevel02Sounds[] = {
    {nullptr, 0, 0, 2, 1400, "./data/sfx/Random/Robin.ogg"},
    {nullptr, 0, 0, 2, 1700, "./data/sfx/Random/DoorOpenClose.ogg"},
    {nullptr, 0, 0, 2, 1700, "./data/sfx/Random/GrandfatherClock.ogg"},
};
const MatchStoryAnim kTeaSmoke[] = {{"LevelAnimation1", 462, 323, 4, 0, nullptr}};
// The last field lists a rule's animations, and {} means none. Only jbox names a second item,
// "key", paired with the message shown for opening the box first; the other rules leave both null.
const MatchStoryRule kLevel02Rules[] = {
    {"wall", nullptr, nullptr, "The maid must have put this here", false, false, false, -1, {}},
    {"pot", nullptr, nullptr, "These flowers need water, they are already drooping", false, false, false, -1, {}},
    {"cat", nullptr, nullptr, "There you go little kitty", true, false, false, -1, {}},
    {"curtain", nullptr, nullptr, nullptr, false, true, false, -1, {}},
    {"jbox", "key", "You have to open the jewelry box first! Use the key to open it.", nullptr, false, false, false,
     -1, {}},
    {"tea", nullptr, nullptr, nullptr, false, false, false, -1, kTeaSmoke},
};

// "Level12"
const MatchStoryLayer kLevel12Layers[] = {
    {"LevelAnimation1", "./data/gfx/Anim/Flame2.png", 1300},
    {"LevelAnimation2", "./data/gfx/Anim/Disc.png", 1300},
    {"LevelAnimation3", "./data/gfx/Anim/SnowBall.png", 1300},
};
const MatchStoryAnim kLevel12SnowBall = {"LevelAnimation3", 163, 332, 5, 0, nullptr};
// Three entries share one flame layer at different positions, and the "light" rule takes them as a
// group.
const MatchStoryAnim kCandles[] = {
    {"LevelAnimation1", 648, 170, 2, 20, nullptr},
    {"LevelAnimation1", 695, 98, 2, 20, nullptr},
    {"LevelAnimation1", 742, 166, 2, 20, nullptr},
};
const MatchStoryAnim kDisc[] = {{"LevelAnimation2", 110, 316, 4, 0, nullptr}};
const MatchStoryRule kLevel12Rules[] = {
    {"light", "stand", "You must place the candles in the stand before lighting them!",
     "Now that lightens things up, I hope the wind doesn't blow them off", false, false, false, -1, kCandles},
    {"music", nullptr, nullptr, "I love this song, good that we brought it with us from Iquitos", false, false, true,
     80, kDisc},
    {"cat", nullptr, nullptr, "Meow..Purrr...", false, false, false, -1, {}},
};

// The records refer to the arrays above instead of repeating them, so those must be defined first.
// Level12 passes {} where Level02 has its list of sounds.
const MatchStory kStories[] = {
    {"Level02", true, 101, "./data/sfx/Music/Piano.ogg", nullptr, kLevel02Layers, &kLevel02Cat, kLevel02Sounds,
     kLevel02Rules},
    {"Level12", false, 1, "./data/sfx/Ambient/River.ogg", "./data/sfx/Music/Gramophone.ogg", kLevel12Layers,
     &kLevel12SnowBall, {}, kLevel12Rules},
};

}  // namespace

// Compares whole names, case included: "Level12" gives the second record, "level12" gives null.
// The result points into the static table, so callers must check for null and never free it.
const MatchStory* MatchStoryTables::Find(const std::string& scene) {
    for (const MatchStory& story : kStories) {
        if (scene == story.scene) return &story;
    }
    return nullptr;
}

std::span<const MatchStory> MatchStoryTables::All() { return kStories; }
