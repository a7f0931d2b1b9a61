#include "scenes/SceneCreators.h"

#include "game/LevelManager.h"
#include "scenes/LevelAdventure.h"
#include "scenes/LevelBoxAndKeys.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelConversation.h"
#include "scenes/LevelMatch.h"
#include "scenes/LevelPlace.h"
#include "scenes/puzzles/Puzzle.h"

void SceneCreators::Install(LevelManager& manager) {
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
    for (const Row& row : kRows) manager.SetSceneCreator(row.sceneClass, row.creator);
}
