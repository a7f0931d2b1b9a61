#pragma once

class LevelAdventure;

// The per-scene extras of the adventure scenes, chosen by the scene's own name
// with its version: ambient and idle-character videos and decorative
// animations made at construction, actions on entering, and actions once the
// initial movie has ended. The rows live in AdventureScripts.cpp.
class AdventureScripts {
public:
    static void AddSceneVideos(LevelAdventure& scene);
    static void AddIdleCharacterVideo(LevelAdventure& scene);
    // The decorative animations and objective fixes of construction.
    static void OnConstruct(LevelAdventure& scene);
    static void OnEnter(LevelAdventure& scene);
    static void OnMovieEnded(LevelAdventure& scene);
};
