/*
 * Checks a puzzle in which four gems are carried to four sockets: first its zone arithmetic with
 * no game running, then the puzzle itself inside a PuzzleScene. Moves go in as presses at screen
 * positions: Put works out where to press for a gem and a socket, and Play sends the two presses
 * with an update after each. The outcome is read back from the puzzle, the vertices of the gem
 * layer and the level manager. The in-game tests get their puzzle from the fixture's Enter, whose
 * result must be checked for null before use.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "scenes/puzzles/PriestBox.h"
#include "scenes/puzzles/PriestBoxTables.h"
#include "tests/support/PuzzleScene.h"

namespace {

// Drop zones are strict, overlap, and the lower-numbered socket wins.
TEST(PriestBoxRules, ADropFallsInTheFirstZoneThatHoldsIt) {
    // The point of a drop and the socket it must fall in, -1 for no zone at all.
    struct Case {
        float x, y;
        int socket;
    };
    // Points one pixel apart pin the open bounds. Zone 0 runs from 252 to 412 and from 208 to 368,
    // so x = 253 and x = 411 are in while 252 and 412 are not; at 412 the drop falls to zone 1,
    // which overlaps it.
    const Case cases[] = {
        {400, 300, 0},  // zones 0 and 1 overlap
        {252, 300, -1}, {253, 300, 0},  {411, 300, 0}, {412, 300, 1}, {543, 300, 2}, {542, 300, 1},
        {500, 207, -1}, {500, 208, 1},  {650, 300, 2}, {700, 380, 3}, {776, 330, 3}, {777, 330, -1},
        {332, 208, -1}, {332, 209, 0},  {332, 367, 0}, {332, 368, -1}, {697, 402, 3}, {697, 403, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PriestBox::SocketAt(c.x, c.y), c.socket) << c.x << ", " << c.y;
    }
    // Each zone is its anchor +- 80.
    for (const PriestBoxSocket& s : PriestBoxTables::Sockets()) {
        EXPECT_EQ(s.right - s.left, 160.0f);
        EXPECT_EQ(s.anchorX - s.left, 80.0f);
        EXPECT_EQ(s.anchorY - s.top, 80.0f);
    }
}

struct Move {
    int pickX, pickY;  // the press that picks
    int dropX, dropY;  // the press that drops
};

// A gem's centre at its home, and the centre of a socket's anchor.
Move Put(int gem, int socket) {
    // Gems are 94 x 72 and 131 apart, so gem 2 is pressed at 247 + 262 = 509. The anchor is a
    // gem's top left corner, hence + 47 and + 36 for the centre: socket 0, anchored at (332, 288),
    // gives (379, 324).
    const PriestBoxSocket& s = PriestBoxTables::Sockets()[static_cast<size_t>(socket)];
    return {247 + 131 * gem, 61, static_cast<int>(s.anchorX) + 47, static_cast<int>(s.anchorY) + 36};
}

void Play(PuzzleScene& scene, const Move& move) {
    // A press picks or drops at once, but a held gem moves to the pointer only in an update, so
    // one runs between the two presses.
    scene.Click(move.pickX, move.pickY);
    scene.Update();
    scene.Click(move.dropX, move.dropY);
    scene.Update();
}

class PriestBoxInGame : public ::testing::Test {
protected:
    // Gives null when the scene is not ready or the level entered is not a PriestBox. The entry
    // carries a "V3" that the puzzle cuts off, so it reports "13_Bridge".
    PriestBox* Enter() {
        if (!scene_.Ready()) return nullptr;
        return dynamic_cast<PriestBox*>(scene_.Enter("PriestBox", "13_BridgeV3"));
    }
    PuzzleScene scene_;
};

TEST_F(PriestBoxInGame, DropsFillFreeSocketsAndSendTheRestHome) {
    struct Case {
        const char* name;
        std::vector<Move> moves;
        std::array<int, 4> values;
        std::array<int, 4> gemSocket;  // -1: at home
    };
    // Both presses hit the gem while it lies on socket 0, where it covers x 332 to 426 and y 288
    // to 360.
    const Move socket0From2 = {380, 320, 380, 320};  // gem 2 sitting in socket 0, dropped where it was
    // Values are listed by socket, 0 for an empty one, and gemSocket by gem. Gems 0 to 3 are worth
    // 5, 6, 3 and 4, so gem 2 in socket 0 reads {3, 0, 0, 0}. Putting a gem back on the socket it
    // came from empties that socket and sends the gem home.
    const Case cases[] = {
        {"one gem in", {Put(2, 0)}, {3, 0, 0, 0}, {-1, -1, 0, -1}},
        {"overlap goes low", {{509, 61, 400, 300}}, {3, 0, 0, 0}, {-1, -1, 0, -1}},
        {"an occupied socket keeps its gem", {Put(2, 0), Put(0, 0)}, {3, 0, 0, 0}, {-1, -1, 0, -1}},
        {"moved between sockets", {Put(2, 0), {380, 320, 510, 320}}, {0, 3, 0, 0}, {-1, -1, 1, -1}},
        {"taken out and back onto its own socket", {Put(2, 0), socket0From2}, {0, 0, 0, 0}, {-1, -1, -1, -1}},
        {"dropped outside every zone", {{247, 61, 900, 600}}, {0, 0, 0, 0}, {-1, -1, -1, -1}},
        {"all full, wrong", {Put(0, 0), Put(1, 1), Put(2, 2), Put(3, 3)}, {5, 6, 3, 4}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PriestBox* box = Enter();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetEntry(), "13_Bridge");
        for (const Move& move : c.moves) Play(scene_, move);
        EXPECT_EQ(box->GetSocketValues(), c.values);
        for (int gem = 0; gem < 4; ++gem) {
            const PriestBoxGem& g = box->GetGem(gem);
            const int socket = c.gemSocket[static_cast<size_t>(gem)];
            // A gem rests with its corner exactly on its home or on the socket's anchor, wherever
            // inside the zone it was dropped.
            const float x = socket < 0 ? g.homeX : PriestBoxTables::Sockets()[static_cast<size_t>(socket)].anchorX;
            const float y = socket < 0 ? g.homeY : PriestBoxTables::Sockets()[static_cast<size_t>(socket)].anchorY;
            EXPECT_EQ(g.x, x) << gem;
            EXPECT_EQ(g.y, y) << gem;
        }
        EXPECT_FALSE(box->IsSolved());
        EXPECT_FALSE(box->IsHolding());
        EXPECT_EQ(box->GetSelectedGem(), -1);
        // The box is unloaded between cases so that the next one starts with its gems at home.
        scene_.Levels().UnloadLevel();
        scene_.Update();
    }
}

TEST_F(PriestBoxInGame, AHeldGemHangsFromThePointerWithTheCursorHidden) {
    PriestBox* box = Enter();
    ASSERT_NE(box, nullptr);
    Layer* gems = Game::Instance()->GetLayerManager()->FindLayer("PriestBox", "Gems_PB");
    ASSERT_NE(gems, nullptr);
    // Presses on nothing and releases do nothing.
    scene_.Click(600, 600);
    EXPECT_FALSE(box->IsHolding());
    // A state of 0 stands for the release of the button.
    box->OnLeftButton(nullptr, 0);
    EXPECT_FALSE(box->IsHolding());

    scene_.Click(640, 40);  // gem 3: (593, 25)-(687, 97)
    EXPECT_TRUE(box->IsHolding());
    EXPECT_EQ(box->GetSelectedGem(), 3);
    EXPECT_EQ(box->GetGem(3).x, 593.0f);  // it moves with the next update
    scene_.Update();
    EXPECT_STREQ(Game::Instance()->GetCursor(), "HIDDEN");
    // The gem's corner, not its centre, goes to the pointer: pressed at (640, 40), it jumps from
    // (593, 25).
    EXPECT_EQ(box->GetGem(3).x, 640.0f);
    EXPECT_EQ(box->GetGem(3).y, 40.0f);
    scene_.PointerAt(300, 500);
    scene_.Update();
    EXPECT_EQ(box->GetGem(3).x, 300.0f);
    EXPECT_EQ(box->GetGem(3).y, 500.0f);
    // Stored as screen pixels with the half-pixel offset.
    const LayerVertex* quad = gems->FindQuadVertices(box->GetGem(3).quad);
    ASSERT_NE(quad, nullptr);
    // Vertex 0 is at the left edge, 300 + 0.5, and vertex 4 at the bottom edge, 500 + 72 + 0.5.
    EXPECT_EQ(quad[0].x, 300.5f);
    EXPECT_EQ(quad[4].y, 572.5f);

    // Under the pause menu the gem stays and presses are refused.
    box->ShowMenu();
    scene_.PointerAt(320, 520);
    scene_.Update();
    // The pointer has moved to 320 and an update has run, yet the gem keeps the 300 it had before
    // the menu opened.
    EXPECT_EQ(box->GetGem(3).x, 300.0f);
    scene_.Click(320, 520);
    EXPECT_TRUE(box->IsHolding());
    Puzzle::OnResumeButton();
    scene_.Click(900, 600);  // outside every zone
    // No update runs after the drop: the press itself frees the gem, brings the cursor back and
    // writes the home position into the quad.
    EXPECT_FALSE(box->IsHolding());
    EXPECT_STREQ(Game::Instance()->GetCursor(), "NORMAL");
    EXPECT_EQ(box->GetGem(3).x, 593.0f);
    EXPECT_EQ(gems->FindQuadVertices(box->GetGem(3).quad)[0].x, 593.5f);

    // Left with a gem on the pointer: nothing stays behind.
    scene_.Click(640, 40);
    scene_.Update();
    ASSERT_TRUE(box->IsHolding());
    scene_.Levels().UnloadLevel();
    scene_.Update();
    EXPECT_EQ(scene_.GroupLayers("PriestBox"), 0);
}

TEST_F(PriestBoxInGame, ThreeFourFiveSixOpensTheBoxAndLeadsToThePriestsDocuments) {
    PriestBox* box = Enter();
    ASSERT_NE(box, nullptr);
    // The stage is read before the solution so that the test counts the rise and not a fixed
    // number.
    const int stage = scene_.Stage("13_Bridge");
    Play(scene_, Put(2, 0));
    Play(scene_, Put(3, 1));
    Play(scene_, Put(0, 2));
    // Three right gems are not enough; the win needs the fourth socket filled.
    EXPECT_FALSE(box->IsSolved());
    Play(scene_, Put(1, 3));
    EXPECT_TRUE(box->IsSolved());
    EXPECT_EQ(box->GetSocketValues(), (std::array<int, 4>{3, 4, 5, 6}));
    // Solved: presses are refused.
    scene_.Click(380, 320);
    EXPECT_FALSE(box->IsHolding());
    // The solved sequence ends on its 301st update, and the next level is current by then.
    scene_.Update(301);
    Level* next = scene_.Levels().GetCurrentLevel();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetName(), "13_Bridge_PriestDocsPopup");
    EXPECT_EQ(next->GetEntry(), "13_Bridge_PriestPopup");
    EXPECT_EQ(scene_.Stage("13_Bridge"), stage + 1);
}

// Each picture missing in turn: the gems and sockets are there all the
// same, so the box still opens; nothing is left behind.
TEST_F(PriestBoxInGame, EachPictureMissingInTurnLeavesTheBoxSolvable) {
    ASSERT_TRUE(scene_.Ready());
    LayerManager* layers = Game::Instance()->GetLayerManager();
    const int before = layers->GetLayerCount();
    for (const char* file : {"Gems_PB.png", "Background_PB.jpg"}) {
        SCOPED_TRACE(file);
        const std::string path = scene_.Folder() / (std::string("data/gfx/puzzles/PriestBox/") + file);
        const std::string kept = path + ".kept";
        // The picture is renamed out of the way and put back at the end of the turn, so just one
        // of the two is missing at a time.
        ASSERT_EQ(std::rename(path.c_str(), kept.c_str()), 0);
        PriestBox* box = Enter();
        ASSERT_NE(box, nullptr);
        // Only the layer whose picture is still there gets made.
        EXPECT_EQ(scene_.GroupLayers("PriestBox"), 1);
        // Home and value do not depend on the picture: gem 1 lies at 378 - 47 = 331 and is worth
        // 6.
        EXPECT_EQ(box->GetGem(1).homeX, 331.0f);
        EXPECT_EQ(box->GetGem(1).value, 6);
        for (const Move& move : {Put(2, 0), Put(3, 1), Put(0, 2), Put(1, 3)}) Play(scene_, move);
        EXPECT_TRUE(box->IsSolved());
        scene_.Levels().UnloadLevel();
        scene_.Update();
        EXPECT_EQ(layers->GetLayerCount(), before);
        ASSERT_EQ(std::rename(kept.c_str(), path.c_str()), 0);
    }
}

}  // namespace
