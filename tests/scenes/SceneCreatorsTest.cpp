/*
 * Checks that installing the scene creators in a newly made game fills an empty catalogue with a
 * creator for each of seven scene classes.
 */
#include "scenes/SceneCreators.h"

#include <gtest/gtest.h>

#include "game/Game.h"
#include "game/SceneCatalog.h"

namespace {

// The one start-up call gives every scene class its creator.
TEST(SceneCreators, InstallGivesEverySceneClassACreator) {
    Game::DeleteGame();
    // A catalogue already filled would let the checks below pass without the install.
    EXPECT_TRUE(Game::Instance()->GetSceneCatalog().IsEmpty());
    SceneCreators::Install();
    const SceneCatalog& catalog = Game::Instance()->GetSceneCatalog();
    for (SceneClass c : {SceneClass::Conversation, SceneClass::BoxAndKeys, SceneClass::Puzzle, SceneClass::Collect,
                         SceneClass::Place, SceneClass::Match, SceneClass::Adventure}) {
        EXPECT_TRUE(catalog.GetCreator(c)) << static_cast<int>(c);
    }
    Game::DeleteGame();
}

}  // namespace
