#include "scenes/SceneCreators.h"

#include "game/Game.h"
#include "game/SceneCatalog.h"
#include "scenes/LevelAdventure.h"
#include "scenes/LevelBoxAndKeys.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelConversation.h"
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
}
