#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Image.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/RunnerLegs.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoBoxesSection.h"

namespace {

// A new player enters the street as the game sequence's first entry (the
// logos end near frame 135, Start Game at 171, the street at 182) and takes
// its travel into the first boxes-and-keys file; the sequence's next entry is
// the end scene. 100 ms frames: dt 6, so the box's flight (90 ticks) takes 15
// frames and the opening fade (300 ticks) 50.
const char* const kStart =
    "140 press left\n141 release left\n170 move 140 730\n171 press left\n172 release left\n173 move 600 300\n";
const char* const kSequence = "LEVEL_BEGIN File 02_Street 1 LEVEL_END\r\nLEVEL_BEGIN File EndLevel 1 LEVEL_END\r\n";

std::string Line(int frame, const std::string& what) { return std::to_string(frame) + " " + what + "\n"; }

std::string Click(int frame, int x, int y) {
    // The move comes a frame first: buttons take a press only once hovered.
    return Line(frame - 1, "move " + std::to_string(x) + " " + std::to_string(y)) + Line(frame, "press left") +
           Line(frame + 1, "release left");
}

// Where the pointer picks a key of the row: k = trunc((x - 90) / 50).
int KeyX(char letter) {
    const std::string row = "ATSONMLKIGED";
    return 115 + 50 * static_cast<int>(row.find(letter));
}
constexpr int kKeyY = 480;
// The lock slots' centres.
const int kSlot[4][2] = {{384, 333}, {428, 319}, {480, 307}, {523, 295}};

class BoxesWalkthrough : public ::testing::Test {
protected:
    // One demo folder for every leg, its sequence the street and the end.
    void SetUp() override {
        ASSERT_TRUE(DemoFolder::Write(scratch_ / "demo"));
        ASSERT_TRUE(scratch_.Write("demo/GameSequence.msf", kSequence));
    }

    std::string Game() const { return scratch_ / "demo"; }
    std::string File(const std::string& leg, const std::string& name) const { return legs_.Read(leg, name); }
    std::string At(const std::string& leg, const std::string& name) const { return legs_.At(leg, name); }
    bool Has(const std::string& leg, const std::string& name, const std::string& text) const {
        return legs_.Has(leg, name, text);
    }

    ScratchFolder scratch_;
    RunnerLegs legs_{scratch_ / "legs"};
};

TEST_F(BoxesWalkthrough, ANewPlayerOpensTheGoldBoxFromTheStreetAndMovesOn) {
    const int travelX = static_cast<int>(DemoBoxesSection::kEntranceX + DemoBoxesSection::kEntranceW / 2);
    const int travelY = static_cast<int>(DemoBoxesSection::kEntranceY + DemoBoxesSection::kEntranceH / 2);
    int goldX = 0, goldY = 0;
    ASSERT_TRUE(DemoBoxesSection::BoxPoint(1, "Gold", goldX, goldY));
    // Into the scene, the intro closed, the Gold box clicked: its view opens
    // near frame 336. 'O' is dropped on the first slot and flies back (about
    // 25 frames), then G, O, L and D go into slots 1 to 4.
    const std::string enter = kStart + Click(220, travelX, travelY) + Click(300, 400, 462);
    const std::string wrong = enter + Click(320, goldX, goldY) + Click(350, KeyX('O'), kKeyY) +
                              Click(355, kSlot[0][0], kSlot[0][1]);
    std::string three = wrong;
    int frame = 390;
    for (int slot = 0; slot < 3; ++slot, frame += 10) {
        three += Click(frame, KeyX("GOLD"[slot]), kKeyY) + Click(frame + 5, kSlot[slot][0], kSlot[slot][1]);
    }
    const std::string four = three + Click(420, KeyX('D'), kKeyY) + Click(425, kSlot[3][0], kSlot[3][1]);
    // The fade ends near frame 476; Close on the completion window.
    const std::string solve = four + Click(490, 400, 462);
    using Leg = RunnerLegs::Leg;
    std::vector<Leg> legs = {
        // A click on the box while the intro window is up finds nothing.
        {"intro", Game(), kStart + Click(220, travelX, travelY) + Click(280, goldX, goldY), 290},
        {"wrong", Game(), wrong, 357},
        {"three", Game(), three, 418},
        {"four", Game(), four, 485},
        // The street with the travel's frame, the box view, the completion.
        {"solve", Game(), solve, 560, {215, 345, 485}},
        {"solve2", Game(), solve, 560, {345, 485}},
        // MENU, then "Quit to Main Menu" in the pause window.
        {"quit", Game(), enter + Click(320, 47, 47) + Click(340, 400, 332), 380},
        // The '1' key (scan code 2) ends the scene at once.
        {"skip", Game(), enter + Line(320, "key 2 down") + Line(321, "key 2 up"), 380},
    };
    ASSERT_TRUE(legs_.Run(legs));
    for (const Leg& leg : legs) ASSERT_EQ(leg.status, 0) << leg.name << ": " << leg.output;

    // The travel made the scene: its slow tune loops from the start.
    EXPECT_TRUE(Has("solve", "sounds.log", "220 play ./data/sfx/Common/Travel.ogg"));
    EXPECT_TRUE(Has("solve", "sounds.log", " loop ./data/sfx/Ambient/SlowPiano.ogg")) << File("solve", "sounds.log");

    EXPECT_TRUE(Has("intro", "state.json",
                    "\"boxes\": {\"word\": \"\", \"boxViewOpen\": false, \"boxPicked\": false, \"flights\": 0"))
        << File("intro", "state.json");
    EXPECT_TRUE(Has("intro", "state.json", "\"windowOpen\": true, \"finished\": false"));
    EXPECT_FALSE(Has("intro", "sounds.log", " play ./data/sfx/Common/ItemSuccess"));

    // The wrong key: the pick clicks, the drop is refused and the key flies back.
    EXPECT_TRUE(Has("wrong", "sounds.log", "350 play ./data/sfx/Common/buttonClick.ogg"));
    EXPECT_TRUE(Has("wrong", "sounds.log", "355 play ./data/sfx/Common/WrongClick.ogg")) << File("wrong", "sounds.log");
    const std::string scene = "\"scene\": {\"name\": \"Level01\", \"kind\": 5}";
    EXPECT_TRUE(Has("wrong", "state.json", scene)) << File("wrong", "state.json");
    EXPECT_TRUE(Has("wrong", "state.json",
                    "\"boxes\": {\"word\": \"Gold\", \"boxViewOpen\": true, \"boxPicked\": false, \"flights\": 0, "
                    "\"inserted\": 0, \"heldKey\": \"O\", \"heldReturning\": true, \"keysInRow\": 12, "
                    "\"opening\": false"))
        << File("wrong", "state.json");

    // Three right keys seated, the 'O' among them back from its wrong drop.
    EXPECT_TRUE(Has("three", "state.json",
                    "\"word\": \"Gold\", \"boxViewOpen\": true, \"boxPicked\": false, \"flights\": 0, "
                    "\"inserted\": 3, \"heldKey\": null, \"heldReturning\": false, \"keysInRow\": 9, "
                    "\"opening\": false"))
        << File("three", "state.json");
    const std::string threeSounds = File("three", "sounds.log");
    for (const char* heard : {"395 play ./data/sfx/Common/ItemSuccess2.ogg", "405 play ./data/sfx/Common/ItemSuccess3.ogg",
                              "415 play ./data/sfx/Common/ItemSuccess1.ogg"}) {
        EXPECT_NE(threeSounds.find(heard), std::string::npos) << heard << "\n" << threeSounds;
    }

    // The fourth opens the box: the view closes, the fade runs out into the
    // completion window with its sound.
    EXPECT_TRUE(Has("four", "state.json", "\"boxViewOpen\": false")) << File("four", "state.json");
    EXPECT_TRUE(Has("four", "state.json", "\"opening\": true, \"openValue\": 3"));
    EXPECT_TRUE(Has("four", "state.json", "\"windowOpen\": true, \"finished\": false"));
    EXPECT_TRUE(Has("four", "sounds.log", " play ./data/sfx/Common/Welldone.ogg"));

    // Close: the scene is done and the flow goes on to its next entry.
    EXPECT_TRUE(Has("solve", "state.json", "\"scene\": {\"name\": \"EndLevelV1\"")) << File("solve", "state.json");
    EXPECT_FALSE(Has("solve", "state.json", "\"boxes\":"));
    EXPECT_TRUE(Has("solve", "sounds.log", " stop ./data/sfx/Ambient/SlowPiano.ogg"));

    // The pictures: the street with the travel's frame, the box view over the
    // search, the opened box behind the completion window.
    const Image street = HeadlessRun::Picture(At("solve", "215.png"));
    const Image view = HeadlessRun::Picture(At("solve", "345.png"));
    const Image done = HeadlessRun::Picture(At("solve", "485.png"));
    ASSERT_EQ(view.width, 1024);
    ASSERT_EQ(street.width, 1024);
    // The key row, absent from the search picture at the same place.
    EXPECT_GT(HeadlessRun::DifferingTexels(street, view, 40, 430, 700, 530), 5000);
    EXPECT_GT(HeadlessRun::DifferingTexels(view, done, 150, 450, 650, 530), 5000);

    // The same input gives the same run.
    EXPECT_EQ(File("solve", "sounds.log"), File("solve2", "sounds.log"));
    for (const char* shot : {"345.png", "485.png"}) {
        EXPECT_EQ(HeadlessRun::DifferingTexels(HeadlessRun::Picture(At("solve", shot)),
                                               HeadlessRun::Picture(At("solve2", shot)), 0, 0, 1024, 768),
                  0)
            << shot;
    }

    // Quit to Main Menu from the pause window.
    EXPECT_TRUE(Has("quit", "state.json", "\"mainMenu\": true")) << File("quit", "state.json");
    EXPECT_TRUE(Has("quit", "state.json", "\"scene\": null"));
    // The '1' key: straight on to the next entry.
    EXPECT_TRUE(Has("skip", "state.json", "\"scene\": {\"name\": \"EndLevelV1\"")) << File("skip", "state.json");
}

}  // namespace
