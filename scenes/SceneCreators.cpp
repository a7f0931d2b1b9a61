/*
 * Connects scene classes to the functions that make them, and works out the name a scene will
 * carry without making it. Install fills a catalog and hands it to the Game; Fill registers the
 * creators and also NameOf and the stored-scene finder of LevelBoxAndKeys, so the catalog reaches
 * all of them through function pointers.
 */
#include "scenes/SceneCreators.h"

#include "game/Game.h"
#include "game/Level.h"
#include "game/SceneCatalog.h"
#include "scenes/LevelAdventure.h"
#include "scenes/LevelBoxAndKeys.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelConversation.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "scenes/LevelMatch.h"
#include "scenes/LevelPlace.h"
#include "scenes/puzzles/Puzzle.h"

void SceneCreators::Install() {
    SceneCatalog catalog;
    Fill(catalog);
    Game::Instance()->InstallScenes(catalog);
}

void SceneCreators::Fill(SceneCatalog& catalog) {
    struct Row {
        SceneClass sceneClass;
        SceneCreator creator;
    };
    const Row kRows[] = {
        {SceneClass::Conversation, &LevelConversation::Create},
        {SceneClass::Collect, &LevelCollect::Create},
        {SceneClass::Puzzle, &Puzzle::Create},
        {SceneClass::Match, &LevelMatch::Create},
        {SceneClass::Adventure, &LevelAdventure::Create},
        {SceneClass::Place, &LevelPlace::Create},
        {SceneClass::BoxAndKeys, &LevelBoxAndKeys::Create},
    };
    for (const Row& row : kRows) catalog.SetCreator(row.sceneClass, row.creator);
    catalog.SetStoredBoxesFinder(&LevelBoxAndKeys::FindStoredScene);
    catalog.SetSceneNamer(&SceneCreators::NameOf);
}

std::string SceneCreators::NameOf(const SceneRequest& request) {
    // BoxAndKeys is the starting layout, so its case below just breaks while the other file-based
    // classes replace it. Conversation and Puzzle return at once, without reading a level file.
    LevelFileLayout layout = LevelFileLayout::BoxAndKeys;
    switch (request.sceneClass) {
        case SceneClass::Conversation: return LevelConversation::kNamePrefix + request.name;
        case SceneClass::Puzzle: return request.name;
        case SceneClass::BoxAndKeys: break;
        case SceneClass::Collect: layout = LevelFileLayout::Collect; break;
        case SceneClass::Place: layout = LevelFileLayout::Place; break;
        case SceneClass::Match: layout = LevelFileLayout::Match; break;
        case SceneClass::Adventure: layout = LevelFileLayout::Adventure; break;
    }
    LevelFile file;
    if (LevelFileReader::Read(request.path, request.levelFile.get(), layout, file) == LevelFileStatus::Ok) {
        // Cut to kNameCapacity characters; substr returns a shorter or empty name whole.
        return file.sceneName.substr(0, Level::kNameCapacity);
    }
    // What the scene is left with when its file does not read.
    return request.sceneClass == SceneClass::BoxAndKeys ? request.path : std::string();
}
