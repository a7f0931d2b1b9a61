#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "tests/support/DemoChapterStart.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/RunnerLegs.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoAdventureLayout.h"
#include "tools/demodata/DemoCollectSection.h"
#include "tools/demodata/DemoLevelManagerSection.h"
#include "tools/demodata/DemoMatchSection.h"
#include "tools/demodata/DemoPuzzleSection.h"

namespace {

using Legs = RunnerLegs;

// At 100 ms frames the logos end near frame 135: the intro is skipped at 140,
// "Start Game" clicked at 171 (the pointer leaves the spot at once: the game
// HUD's MENU button lies under it).
std::string Started() { return Legs::Press(140) + Legs::Click(171, 140, 730) + Legs::Move(173, 600, 300); }

const DemoAdventureLayout::Spot& HouseSpot(const std::string& target) {
    const auto& spots = DemoAdventureLayout::kHouseSpots;
    return *std::find_if(std::begin(spots), std::end(spots), [&](const auto& s) { return target == s.target; });
}

struct Point {
    int x, y;
};

Point Centre(const DemoAdventureLayout::Spot& spot) { return {spot.rect.CentreX(), spot.rect.CentreY()}; }

// Object i of the search's file, at its disc's centre.
Point Thing(int i) {
    Point p{};
    DemoCollectSection::ObjectCentre(i, p.x, p.y);
    return p;
}

std::string Click(int frame, Point p) { return Legs::Click(frame, p.x, p.y); }

// The search's windows close by the button at their top-right corner; the
// way out is the bottom strip between x 201 and 824; the game HUD's hint
// button lies at the bottom right.
constexpr Point kWindowClose{868, 150};
constexpr Point kWayOut{512, 760};
constexpr Point kHint{950, 745};
// Where the pointer rests while the cursor is watched: its 100-pixel quad
// turns about (700, 620), on the floor and the clue bar, away from the clouds.
constexpr Point kRest{650, 570};
// File indices of the things the play names (a spoon of the group of three).
constexpr int kSpoon = 2, kHat = 8, kClock = 3, kBook = 1, kScissors = 6;

uint32_t Texel(const Image& image, int x, int y) {
    return image.texels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
}

// The search's play from the press on the glowing link at frame b: the
// search comes up at once with its intro window, closed at b + 19. Three
// quick presses on a clear texel (the scissors' rectangle corner, off its
// disc) at b + 29, 31 and 33: the third starts the penalty (5 s, to b + 82).
// A press on the book while it runs finds nothing; the spoon, the hat and
// the clock are found at b + 89, 94 and 99, each flight taking 8 frames.
// Then out to the house at b + 119 and back by the link at b + 149.
class SearchPlay {
public:
    explicit SearchPlay(int b) : b_(b) {}

    int At(int offset) const { return b_ + offset; }
    std::string Entered() const { return Click(b_, Link()); }
    std::string Playing() const { return Entered() + Click(At(19), kWindowClose); }
    std::string Penalised() const {
        const Point clear{Thing(kScissors).x - 47, Thing(kScissors).y - 47};
        return Playing() + Legs::Move(At(28), clear.x, clear.y) + Legs::Press(At(29)) + Legs::Press(At(31)) +
               Legs::Press(At(33)) + Legs::Move(At(35), kRest.x, kRest.y);
    }
    std::string Found() const {
        return Penalised() + Click(At(49), Thing(kBook)) + Click(At(89), Thing(kSpoon)) + Click(At(94), Thing(kHat)) +
               Click(At(99), Thing(kClock)) + Legs::Move(At(102), kRest.x, kRest.y);
    }
    std::string Returned() const { return Found() + Click(At(119), kWayOut) + Click(At(149), Link()); }
    // Every listed thing found from b + 29, 5 frames apart: the completion
    // window with the reward comes with the last, at b + 84; a press at
    // b + 109 hands the reward over and goes back to the house.
    std::string Handed() const {
        std::string all = Playing();
        for (int i = 0; i < 12; ++i) all += Click(At(29 + 5 * i), Thing(i));
        return all + Legs::Move(At(86), 600, 300) + Click(At(109), {512, 400}) + Legs::Move(At(112), 300, 300);
    }
    static Point Link() { return Centre(HouseSpot(DemoCollectSection::kScene)); }

private:
    int b_;
};

class CollectWalkthrough : public ::testing::Test {
protected:
    void SetUp() override {
        // Popup 6 needs the tutorial, which the demo's own flow starts (its
        // chapter, here opening on "01_HouseV1"); the other legs of the
        // search start in the house as the sequence's first entry, those of
        // the match scene in the street, the end scene after it.
        ASSERT_TRUE(DemoFolder::Write(scratch_ / "demo"));
        ASSERT_TRUE(DemoChapterStart::OpenOnHouse(scratch_ / "demo"));
        for (const char* first : {"01_House", "02_Street"}) {
            std::error_code ec;
            std::filesystem::copy(scratch_ / "demo", scratch_ / first, std::filesystem::copy_options::recursive, ec);
            ASSERT_FALSE(ec);
            ASSERT_TRUE(scratch_.Write(std::string(first) + "/GameSequence.msf",
                                       std::string("LEVEL_BEGIN File ") + first +
                                           " 1 LEVEL_END\r\nLEVEL_BEGIN File EndLevel 1 LEVEL_END\r\n"));
        }
    }

    Image Shot(const std::string& leg, int frame) const {
        return HeadlessRun::Picture(legs_.At(leg, std::to_string(frame) + ".png"));
    }

    ScratchFolder scratch_;
    Legs legs_{scratch_ / "legs"};
};

TEST_F(CollectWalkthrough, ANewPlayerSearchesTheHouseAndPutsThePiecesBackInTheStreet) {
    const std::string chapter = scratch_ / "demo", house = scratch_ / "01_House", street = scratch_ / "02_Street";
    const Point toStreet = Centre(HouseSpot("02_Street"));
    // Under the chapter its video plays to its end near frame 281, then the
    // house's arrival movie to 315: the link at 331. As the first entry the
    // house comes at 182, its movie over at 216; the street's way is tried
    // at 220 (refused), the link at 235. The hint recharges for 64 s from
    // the house's entry: refused at b + 269, taken at 825.
    const SearchPlay tutorial(331), search(235);
    const int hintAt = 825;
    const std::string hinted = search.Returned() + Click(search.At(269), kHint) + Click(hintAt, kHint);
    const std::string walked = Started() + Click(220, toStreet) + search.Handed() + Click(search.At(159), toStreet);

    // The match scene: the street's travel at 220, its intro closed at 300.
    Point travel{};
    ASSERT_TRUE(DemoPuzzleSection::HotspotCentre("02_Street", "Level02", travel.x, travel.y));
    const Point close{400, 462}, menu{47, 47}, quit{400, 332}, nowhere{450, 330};
    const std::string matching = Started() + Click(220, travel) + Click(300, close);
    Point vase{};
    DemoMatchSection::PickPoint(1, vase.x, vase.y);
    const std::string threeWrong =
        matching + Click(320, vase) + Click(330, nowhere) + Click(335, nowhere) + Click(340, nowhere);
    std::string matched = threeWrong;
    for (int i = 0; i < 5; ++i) {
        Point pick{}, drop{};
        DemoMatchSection::PickPoint(i, pick.x, pick.y);
        DemoMatchSection::DropPoint(i, drop.x, drop.y);
        matched += Click(360 + 12 * i, pick) + Click(365 + 12 * i, drop);
    }

    const int p = tutorial.At(0), s = search.At(0);
    std::vector<Legs::Leg> legs = {
        {"intro", house, Started() + search.Entered(), s + 15},
        {"penalty", chapter, Started() + tutorial.Penalised(), p + 41, {p + 26, p + 37, p + 38, p + 40}},
        {"finds", house, Started() + search.Found(), s + 101},
        {"hint", house, Started() + hinted, hintAt + 15, {s + 84, s + 85, s + 109, hintAt - 5, hintAt + 10}},
        {"reward", house, Started() + search.Handed(), s + 99, {s + 79, s + 94}},
        {"street", house, walked, s + 179, {218, 226, s + 110, s + 124}},
        {"wrong", street, threeWrong, 350, {315, 337, 349}},
        {"matched", street, matched, 430},
        {"next", street, matched + Click(440, close), 465},
        {"quit", street, matching + Click(320, menu) + Click(340, quit), 365},
    };
    ASSERT_TRUE(legs_.Run(legs));
    for (const Legs::Leg& leg : legs) ASSERT_EQ(leg.status, 0) << leg.name << ": " << leg.output;
    const std::string common = "./data/sfx/Common/";
    const std::string scene = DemoCollectSection::kScene;

    // The link enters the search with its intro window up.
    EXPECT_TRUE(legs_.Has("intro", "state.json", "\"scene\": {\"name\": \"HouseHOLV1\", \"kind\": 1}"))
        << legs_.Read("intro", "state.json");
    EXPECT_TRUE(legs_.Has("intro", "state.json",
                          "\"collect\": {\"found\": 0, \"foundObjects\": [], \"left\": 12, \"flights\": 0, "
                          "\"penaltyOn\": false, \"penaltyTimer\": 0, \"window\": \"intro\", \"windowOpen\": true"));

    // Closing the intro raises tutorial popup 6; the first press in the
    // scene takes it down (step 6 done). That press, on a clear texel, is a
    // miss, and so are the next two: the third, 4 frames on, starts the
    // penalty with its looping sound and a quote in the banner.
    const std::string penalty = legs_.Read("penalty", "state.json");
    EXPECT_NE(penalty.find("\"tutorial\": {\"mode\": true, \"steps\": [2, 0, 0, 0, 0, 2, 0, 0]"), std::string::npos)
        << penalty;
    EXPECT_NE(penalty.find("\"found\": 0, \"foundObjects\": [], \"left\": 12, \"flights\": 0, \"penaltyOn\": true"),
              std::string::npos)
        << penalty;
    EXPECT_EQ(legs_.SoundFrames("penalty", "play", common + "WrongClick.ogg"),
              (std::vector<int>{p + 29, p + 31, p + 33}));
    EXPECT_EQ(legs_.SoundFrames("penalty", "loop", common + "Penalty.ogg"), std::vector<int>{p + 33});
    const Image popup = Shot("penalty", p + 26), quote = Shot("penalty", p + 37);
    const DemoLevelManagerSection::Note& note = DemoLevelManagerSection::kNotes[5];  // the popup's note gone
    EXPECT_GT(HeadlessRun::DifferingTexels(popup, quote, note.x, note.y, note.x + note.w, note.y + note.h), 3000);
    EXPECT_GT(HeadlessRun::DifferingTexels(popup, quote, 100, 0, 1000, 20), 10000);    // the banner down
    // The cursor turns while the pointer rests.
    EXPECT_GT(HeadlessRun::DifferingTexels(Shot("penalty", p + 38), Shot("penalty", p + 40), 620, 540, 780, 700),
              200);

    // Five seconds later the sound stops and the cursor is still; the press
    // during the penalty found nothing, the three after it sound in turn.
    std::vector<int> stops = legs_.SoundFrames("finds", "stop", common + "Penalty.ogg");
    stops.erase(std::remove_if(stops.begin(), stops.end(), [&](int frame) { return frame <= s + 33; }), stops.end());
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.front(), s + 82);
    EXPECT_EQ(legs_.SoundFrames("finds", "play", common + "ItemSuccess1.ogg"), std::vector<int>{s + 89});
    EXPECT_EQ(legs_.SoundFrames("finds", "play", common + "ItemSuccess2.ogg"), std::vector<int>{s + 94});
    EXPECT_EQ(legs_.SoundFrames("finds", "play", common + "ItemSuccess3.ogg"), std::vector<int>{s + 99});
    EXPECT_TRUE(legs_.Has("finds", "state.json",
                          "\"collect\": {\"found\": 3, \"foundObjects\": [\"Hat8\", \"Spoon2\", \"Clock3\"], "
                          "\"left\": 9, \"flights\": 1, \"penaltyOn\": false"))
        << legs_.Read("finds", "state.json");
    EXPECT_EQ(HeadlessRun::DifferingTexels(Shot("hint", s + 84), Shot("hint", s + 85), 620, 540, 780, 700), 0);

    // The spoons' one line ("X 3") counts down once the spoon's flight is
    // over; the column of lines left alone does not change.
    const Image before = Shot("hint", s + 84), after = Shot("hint", s + 109);
    EXPECT_GT(HeadlessRun::DifferingTexels(before, after, 700, 688, 770, 720), 50);
    EXPECT_EQ(HeadlessRun::DifferingTexels(before, after, 410, 668, 500, 740), 0);

    // Out to the house (the link sounds there) and back: the finds are kept,
    // also in the saved player, and the intro does not show again. The hint
    // is refused while it recharges; recharged, its window shows the first
    // thing left (a spoon) on the hint sheet's ground.
    EXPECT_EQ(legs_.SoundFrames("hint", "play", common + "Travel.ogg"), (std::vector<int>{s, s + 149}));
    EXPECT_EQ(legs_.SoundFrames("hint", "play", common + "WindowOpen.ogg"),
              (std::vector<int>{s + 2, s + 151, hintAt + 2}));
    const std::string hint = legs_.Read("hint", "state.json");
    EXPECT_NE(hint.find("\"collect\": {\"found\": 3, \"foundObjects\": [\"Hat8\", \"Spoon2\", \"Clock3\"], "
                        "\"left\": 9, \"flights\": 0, \"penaltyOn\": false, \"penaltyTimer\": 0, \"window\": \"hint\", "
                        "\"windowOpen\": true, \"hintQuad\": true"),
              std::string::npos)
        << hint;
    EXPECT_EQ(legs_.Flags("hint", scene).substr(0, 12), "000101001000");
    EXPECT_EQ(legs_.Stage("hint", scene), 1);
    const Image waiting = Shot("hint", hintAt - 5), shown = Shot("hint", hintAt + 10);
    EXPECT_GT(HeadlessRun::DifferingTexels(waiting, shown, 384, 200, 640, 456), 40000);
    ASSERT_EQ(shown.width, 1024);
    EXPECT_EQ(Texel(shown, 390, 205), 0xFF302840u);

    // All twelve found: the completion window with the reward and its sound.
    EXPECT_TRUE(legs_.Has("reward", "state.json",
                          "\"found\": 12, \"foundObjects\": [\"Spoon4\", \"Book1\", \"Glasses5\", \"Hat8\", "
                          "\"Candle0\", \"Spoon2\", \"Lamp9\", \"Spoon7\", \"Clock3\", \"Scissors6\", \"Shoe10\", "
                          "\"Vase11\"], \"left\": 0"))
        << legs_.Read("reward", "state.json");
    EXPECT_TRUE(legs_.Has("reward", "state.json", "\"window\": \"completion\", \"windowOpen\": true"));
    EXPECT_EQ(legs_.SoundFrames("reward", "play", common + "Welldone.ogg"), std::vector<int>{s + 84});
    EXPECT_GT(HeadlessRun::DifferingTexels(Shot("reward", s + 79), Shot("reward", s + 94), 440, 370, 590, 520), 10000);

    // Before the search the street's way is refused with a message in the
    // banner. After it the press hands the key over: it leaves the window's
    // place in the house and flies into the bar's first slot; the search is
    // at its stage 3 in the saved player, and the street's way is open.
    EXPECT_GT(HeadlessRun::DifferingTexels(Shot("street", 218), Shot("street", 226), 100, 0, 1000, 20), 10000);
    EXPECT_EQ(legs_.SoundFrames("street", "play", common + "ItemCollect.ogg"), std::vector<int>{s + 109});
    const Image handed = Shot("street", s + 110), landing = Shot("street", s + 124);
    EXPECT_GT(HeadlessRun::DifferingTexels(handed, landing, 450, 330, 580, 460), 5000);
    EXPECT_GT(HeadlessRun::DifferingTexels(handed, landing, 240, 570, 370, 700), 5000);
    EXPECT_TRUE(legs_.Has("street", "state.json", "\"scene\": {\"name\": \"02_StreetV1\""))
        << legs_.Read("street", "state.json");
    EXPECT_TRUE(legs_.Has("street", "state.json", "{\"key\": \"Key1\", \"state\": 4, \"slot\": 1"));
    EXPECT_EQ(legs_.Stage("street", scene), 3);

    // The match scene: two drops where no slot is keep the vase in hand, the
    // third returns it to where it lay.
    EXPECT_TRUE(legs_.Has("wrong", "state.json", "\"scene\": {\"name\": \"Level02V1\", \"kind\": 3}"))
        << legs_.Read("wrong", "state.json");
    EXPECT_TRUE(legs_.Has("wrong", "state.json",
                          "\"match\": {\"matched\": 0, \"objects\": 5, \"carried\": null, \"misses\": 0, "
                          "\"windowOpen\": false, \"finished\": false}"));
    EXPECT_EQ(legs_.SoundFrames("wrong", "play", common + "WrongClick.ogg"), (std::vector<int>{330, 335, 340}));
    // Where the vase lay: empty after the second drop, the vase again after the third.
    const Image lying = Shot("wrong", 315);
    const int left = vase.x - 45, top = vase.y - 45, right = vase.x + 45, bottom = vase.y + 45;
    EXPECT_GT(HeadlessRun::DifferingTexels(lying, Shot("wrong", 337), left, top, right, bottom), 2000);
    EXPECT_EQ(HeadlessRun::DifferingTexels(lying, Shot("wrong", 349), left, top, right, bottom), 0);

    // Every piece dropped on its slot fills it; the last opens the
    // completion window; Close goes on to the sequence's next entry.
    EXPECT_TRUE(legs_.Has("matched", "state.json",
                          "\"match\": {\"matched\": 5, \"objects\": 5, \"carried\": null, \"misses\": 0, "
                          "\"windowOpen\": true, \"finished\": false}"))
        << legs_.Read("matched", "state.json");
    EXPECT_TRUE(legs_.Has("matched", "state.json", "{\"name\": \"Level02V1_LevelObjectPlacedLayer\", \"depth\": 600, "
                                                   "\"visible\": true, \"quads\": 5}"));
    EXPECT_EQ(legs_.SoundFrames("matched", "play", common + "ItemSuccess1.ogg"), (std::vector<int>{365, 401}));
    EXPECT_EQ(legs_.SoundFrames("matched", "play", common + "Welldone.ogg"), std::vector<int>{413});
    EXPECT_TRUE(legs_.Has("next", "state.json", "\"scene\": {\"name\": \"EndLevelV1\""))
        << legs_.Read("next", "state.json");
    EXPECT_FALSE(legs_.Has("next", "state.json", "\"match\":"));

    // "Quit to Main Menu" from the match scene's pause menu.
    EXPECT_TRUE(legs_.Has("quit", "state.json", "\"mainMenu\": true")) << legs_.Read("quit", "state.json");
    EXPECT_TRUE(legs_.Has("quit", "state.json", "\"scene\": null"));
}

}  // namespace
