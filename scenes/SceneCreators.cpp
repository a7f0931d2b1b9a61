#include "scenes/SceneCreators.h"

#include "game/LevelManager.h"
#include "scenes/LevelConversation.h"

void SceneCreators::Install(LevelManager& manager) {
    struct Row {
        SceneClass sceneClass;
        SceneCreator creator;
    };
    const Row kRows[] = {
        {SceneClass::Conversation, &LevelConversation::Create},
    };
    for (const Row& row : kRows) manager.SetSceneCreator(row.sceneClass, row.creator);
}
