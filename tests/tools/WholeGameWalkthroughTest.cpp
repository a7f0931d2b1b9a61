#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/RunnerLegs.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TileBoardPlay.h"
#include "scenes/LevelFile.h"
#include "tools/demodata/DemoAdventureLayout.h"
#include "tools/demodata/DemoCaseFileSection.h"
#include "tools/demodata/DemoCollectSection.h"
#include "tools/demodata/DemoLevelManagerSection.h"
#include "tools/demodata/DemoSoundSection.h"

namespace {

using Legs = RunnerLegs;
using Leg = RunnerLegs::Leg;

// A leg's input script, built line by line.
class Script {
public:
    Script& Move(int frame, int x, int y) { return Add(Legs::Move(frame, x, y)); }
    Script& Press(int frame) { return Add(Legs::Press(frame)); }
    Script& Click(int frame, int x, int y) { return Add(Legs::Click(frame, x, y)); }
    Script& Right(int frame) {
        return Add(std::to_string(frame) + " press right\n" + std::to_string(frame + 1) + " release right\n");
    }
    // A knob held and the pointer moved 5 pixels a frame for `frames` frames.
    Script& Drag(int frame, int x, int y, int frames, int step) {
        Move(frame - 1, x, y).Add(std::to_string(frame) + " press left\n");
        for (int i = 1; i <= frames; ++i) Move(frame + i, x + step * i, y);
        return Add(std::to_string(frame + frames + 1) + " release left\n");
    }
    // Start Game from the main menu at 100 ms frames (the logos end near
    // frame 135, the intro is skipped at 140, Start Game pressed at 172) or
    // at 50 ms (all twice, the press at 343).
    Script& Started(int scale = 1) {
        return Press(140 * scale).Click(171 * scale + 1, 140, 730).Move(173 * scale, 600, 300);
    }
    Script& Rest(int frame) { return Move(frame, 600, 300); }
    const std::string& Text() const { return text_; }

private:
    Script& Add(const std::string& lines) {
        text_ += lines;
        return *this;
    }
    std::string text_;
};

// The places of the demo the walk presses: the chain's links at the sides,
// every puzzle's and talk's entrance, the question scenes' boxes.
constexpr int kRightLinkX = 964, kLeftLinkX = 60, kLinkY = 400;
constexpr int kEntranceX = 500, kEntranceY = 490;  // the puzzles at (400, 420, 200, 140)
constexpr int kTalkX = 250, kTalkY = 525;
constexpr int kFirstBoxX = 337, kThirdBoxX = 812, kBoxY = 360;
// The journal's spot in every town scene, and its nine tabs' buttons.
constexpr int kJournalX = 964, kJournalY = 155;
struct Tab {
    const char* name;
    int x, y;
};
constexpr Tab kTabs[] = {{"SUMMARY", 150, 70},   {"POSTMORTEM", 350, 70}, {"OBSERVATIONS", 550, 70},
                         {"ACTIVETASKS", 750, 70}, {"MRSEDWARD", 950, 160}, {"BUTLER", 950, 280},
                         {"SECRETARY", 950, 400}, {"MAID", 950, 520},      {"PHYSICIAN", 950, 640}};
constexpr int kFirstTabFrame = 820;
// A find of the journal's in a scene version.
const DemoAdventureLayout::Rect& Find(const char* scene) {
    for (const DemoAdventureLayout::Find& find : DemoAdventureLayout::kFinds) {
        if (std::string(find.scene) == scene) return find.rect;
    }
    return DemoAdventureLayout::kFinds[0].rect;
}

// The puzzles' plays, from their first press.
// The chest's rings: 3 presses on the outer ring, 4 on the middle, 9 on the inner.
void Chest(Script& s, int frame) {
    for (auto [y, count] : {std::pair{562, 3}, {509, 4}, {457, 9}}) {
        for (int i = 0; i < count; ++i, frame += 12) s.Click(frame, 510, y);
    }
}
// The evil eye's rings turn otherwise: 1 outer, 2 middle, 5 inner.
void EvilEye(Script& s, int frame) {
    for (auto [y, count] : {std::pair{575, 1}, {520, 2}, {468, 5}}) {
        for (int i = 0; i < count; ++i, frame += 12) s.Click(frame, 510, y);
    }
    s.Rest(frame);
}
// A tile board sorted back by swaps of neighbours, column by column.
void Tiles(Script& s, int frame) {
    for (auto [x, y] : TileBoardPlay::Presses()) {
        s.Click(frame, x, y);
        frame += 4;
    }
}
// The canvas: each pair's two tiles.
void Canvas(Script& s, int frame) {
    for (auto [a, b] : {std::pair{0, 3}, {1, 11}, {2, 5}, {4, 7}, {6, 9}, {8, 10}}) {
        for (int tile : {a, b}) {
            s.Click(frame, 211 + 203 * (tile % 4), 186 + 203 * (tile / 4));
            frame += 3;
        }
        frame += 20;
    }
}
// The priest's box: gems 2, 3, 0, 1 carried into sockets 0 to 3.
void PriestBox(Script& s, int frame) {
    const int sockets[4][2] = {{332, 288}, {463, 287}, {587, 293}, {697, 323}};
    for (auto [gem, socket] : {std::pair{2, 0}, {3, 1}, {0, 2}, {1, 3}}) {
        s.Click(frame, 247 + 131 * gem, 61).Click(frame + 5, sockets[socket][0] + 47, sockets[socket][1] + 36);
        frame += 10;
    }
    s.Rest(frame);
}
// The flower bed cut in its order, a fall apart.
void Flowers(Script& s, int frame) {
    for (auto [x, y] : {std::pair{800, 530}, {300, 480}, {650, 300}, {700, 480}, {200, 500}, {350, 300}}) {
        s.Click(frame, x, y);
        frame += 9;
    }
    s.Rest(frame);
}
// The stall's lever pulled where the process's random stream (unseeded,
// the same every run; every emitter of the stalls' scene and the HUD draws
// from it too) has put a banana under the hammer when it comes down eleven
// frames on, and keeps it there a frame before and after: eight bananas in
// a row and no other fruit.
void DuckSmash(Script& s) {
    for (int frame : {339, 358, 516, 560, 603, 624, 641, 881}) s.Click(frame, 556, 382);
    s.Rest(883);
}
// The picture on the hallway's wall: four pieces from the bar, each turned
// as its place asks; the first is dropped off its place and glides back.
void MagicPicture(Script& s, int d) {
    auto barX = [](int p) { return 50 + 75 * p + 37; };
    auto placeX = [](int p) { return 312 + 200 * (p % 2) + 128; };
    auto placeY = [](int p) { return 184 + 200 * (p / 2) + 128; };
    constexpr int kBarY = 80;
    s.Click(d, 400, 462);  // the intro window's button
    s.Move(d + 9, barX(0), kBarY).Move(d + 10, barX(0) + 1, kBarY);
    s.Click(d + 20, barX(0), kBarY).Click(d + 25, 700, 600);
    s.Click(d + 60, barX(0), kBarY).Click(d + 65, placeX(0), placeY(0));
    s.Click(d + 70, barX(1), kBarY).Right(d + 72).Click(d + 80, placeX(1), placeY(1));
    s.Click(d + 85, barX(2), kBarY).Right(d + 87).Right(d + 89).Click(d + 95, placeX(2), placeY(2));
    s.Click(d + 100, barX(3), kBarY).Right(d + 102).Right(d + 104).Right(d + 106).Click(d + 110, placeX(3), placeY(3));
    s.Rest(d + 112);
}

// The lines of a leg's --missing list that the demo does not leave out on
// purpose. Left out, each for its reason:
std::vector<std::string> Unexplained(const std::string& listed, const std::string& game) {
    std::vector<std::string> left;
    size_t at = 0;
    while (at < listed.size()) {
        const size_t end = listed.find('\n', at);
        const std::string line = listed.substr(at, end - at);
        at = end == std::string::npos ? listed.size() : end + 1;
        // The options' close button carries an empty label.
        if (line == "key ") continue;
        // The optional web address opened at exit: the demo opens none.
        if (line == "file URL.xms") continue;
        if (line.rfind("file ./data/levels/", 0) == 0) {
            const std::string rest = line.substr(19);
            const std::string base = rest.substr(0, rest.find('/'));
            const size_t folderEnd = rest.find('/', base.size() + 1);
            const std::string version = rest.substr(base.size() + 1, folderEnd - base.size() - 1);
            const bool versionOfBase = version.size() == base.size() + 2 && version.rfind(base + "V", 0) == 0;
            // The factory reads a level file for every name, also for the
            // puzzles and talks it makes by their names alone.
            SceneClass kind;
            if (versionOfBase && rest == base + "/" + version + "/" + version + ".lvl" &&
                LevelManager::ChooseSceneClass(base, 0, kind)) {
                continue;
            }
            // The scene's own loop, which the game looks for first: the
            // demo's scenes play their ambient groups instead.
            if (versionOfBase && rest == base + "/" + version + "//" + version + ".ogg") continue;
        }
        // The sound track beside a looping scene or idle-character video,
        // which the game looks for with every video: the loops play silent
        // (a talk's video keeps its voice).
        const std::string video = line.size() > 9 ? line.substr(5, line.size() - 9) : "";
        const std::string name = video.substr(video.find_last_of('/') + 1);
        if (line.size() > 9 && line.compare(line.size() - 4, 4, ".ogg") == 0 && name.rfind("avi_", 0) != 0 &&
            FileSystem::IsRegularFile(FileSystem::Resolve(game + "/" + video))) {
            continue;
        }
        left.push_back(line);
    }
    return left;
}

class WholeGameWalkthrough : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DemoFolder::Write(scratch_ / "game"));
    }

    std::string Game() const { return scratch_ / "game"; }
    Image Shot(const std::string& leg, int frame) const {
        return HeadlessRun::Picture(legs_.At(leg, std::to_string(frame) + ".png"));
    }
    bool Heard(const std::string& leg, const std::string& event, const std::string& path) const {
        return !legs_.SoundFrames(leg, event, path).empty();
    }
    std::string Scene(const std::string& leg) const {
        const std::string state = legs_.Read(leg, "state.json");
        const size_t at = state.find("\"scene\": ");
        return at == std::string::npos ? std::string("<none>") : state.substr(at, state.find('\n', at) - at);
    }

    ScratchFolder scratch_;
    Legs legs_{scratch_ / "legs"};
};

// The texels of a box of a shot within 30 of one of the colours (RGB) on
// every channel.
int TexelsNear(const Image& shot, int left, int top, int right, int bottom, std::initializer_list<uint32_t> colours) {
    auto near = [](uint32_t p, uint32_t c) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((c >> shift) & 0xFF)) > 30) return false;
        }
        return true;
    };
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const uint32_t p = shot.texels[static_cast<size_t>(y) * static_cast<size_t>(shot.width) + x];
            count += std::any_of(colours.begin(), colours.end(), [&](uint32_t c) { return near(p, c); }) ? 1 : 0;
        }
    }
    return count;
}
// The journal's letters: its text font's dark blue, its headings' brown.
int JournalInk(const Image& shot, int left, int top, int right, int bottom) {
    return TexelsNear(shot, left, top, right, bottom, {0x1E2440u, 0x5C2E0Cu});
}
// A tutorial note's dark edge.
int NoteEdge(const Image& shot, int left, int top, int right, int bottom) {
    return TexelsNear(shot, left, top, right, bottom, {0x302010u});
}

// A new player's whole game, leg by leg, each leg starting the game again
// and resuming the player the last one saved (Start Game loads the chapter,
// then the saved scene). Frames are 100 ms, the heart lock's 50 ms: its
// knobs step 3 pixels an update, at 100 ms too far for its tolerance.
TEST_F(WholeGameWalkthrough, ANewPlayerPlaysTheDemoFromStartGameToItsEnd) {
    // 1. Start Game: the fade, the loading screen (177 to 251), the
    // chapter video with Skip Story at 258; normal mode at 280, the tutorial at 290;
    // the intro conversation (292) skipped at 331; the house with its
    // arrival movie (337 to 371). The search (link at 380, its intro closed
    // at 399, the twelve things 5 frames apart, the key handed over at 489),
    // the street (541) the search opened, where the maid's door is looked
    // at (547), the lounge (552) and the mayor's
    // talk (565 to 614, ended by its subtitles), the chest (627, solved at
    // 926, back in the lounge's second stage at 976, whose calendar is
    // looked at, 982), the hallway (992), its
    // picture (1012, solved at 1140) and the hallway's second stage, whose
    // movie (1170 to 1204) opens the heart lock.
    Script opening;
    opening.Started().Click(258, 899, 50).Rest(260);
    opening.Click(280, kFirstBoxX, kBoxY).Click(290, kFirstBoxX, kBoxY);
    opening.Click(331, 512, 50).Rest(333);
    const int b = 380;
    opening.Click(b, 500, 250).Click(b + 19, 868, 150);
    for (int i = 0; i < 12; ++i) {
        int x = 0, y = 0;
        DemoCollectSection::ObjectCentre(i, x, y);
        opening.Click(b + 29 + 5 * i, x, y);
    }
    opening.Rest(b + 86).Click(b + 109, 512, 400).Move(b + 112, 300, 300);
    opening.Click(b + 159, 80, 160);
    opening.Click(547, Find("02_StreetV1").CentreX(), Find("02_StreetV1").CentreY());
    opening.Click(550, kRightLinkX, kLinkY).Rest(552).Click(565, kTalkX, kTalkY).Rest(567);
    opening.Click(625, kEntranceX, kEntranceY).Rest(627);
    Chest(opening, 740);
    opening.Click(982, Find("03_MayorLoungeV2").CentreX(), Find("03_MayorLoungeV2").CentreY());
    opening.Click(990, kRightLinkX, kLinkY).Rest(992).Click(1010, 250, 490).Rest(1012);
    MagicPicture(opening, 1030);

    // 2. The lock at 50 ms frames (it comes up at 437): the bottom knob
    // slides half A 3 steps right, the left one half B 17 steps down, the
    // right one turns A 9 steps back, the top one B 4 steps on: the halves
    // meet at home, solved at 595, the hallway's third stage at 604.
    Script lock;
    lock.Started(2).Drag(450, 550, 660, 3, 5).Drag(460, 196, 390, 17, 5).Drag(485, 826, 380, 9, -5);
    lock.Drag(500, 557, 100, 4, 5).Rest(510);

    // 3. In the hallway (251) the butler's diary looked at (256), on into
    // the magic room (262) and its movie (to
    // 296); the canvas (302, solved at 463) into the mayor's talk (its voice
    // from 512 to 548), and the room's second stage; the
    // square (607), the shop and its two talks (642, over at 683, then the
    // wedding picture looked at, 697, and 709,
    // ended by its voice at 740): the second raises the shop to its fourth
    // stage and leads to the wagon, whose link goes back to the arena (749),
    // and on to the stalls (764).
    Script town;
    town.Started().Click(256, Find("04_MayorHallwayV3").CentreX(), Find("04_MayorHallwayV3").CentreY());
    town.Click(260, kRightLinkX, kLinkY).Click(300, kEntranceX, kEntranceY).Rest(302);
    Canvas(town, 330);
    town.Click(605, kRightLinkX, kLinkY).Click(620, kRightLinkX, kLinkY).Rest(622);
    town.Click(640, kTalkX, kTalkY).Rest(642);
    town.Click(697, Find("07_ShopV3").CentreX(), Find("07_ShopV3").CentreY()).Click(707, kTalkX, kTalkY).Rest(709);
    town.Click(747, kLeftLinkX, kLinkY).Click(762, kLeftLinkX, kLinkY).Rest(764);

    // 4. The stall (262): eight bananas, solved at 891, its popup at 941.
    Script stall;
    stall.Started().Click(260, kEntranceX, kEntranceY).Rest(262);
    DuckSmash(stall);

    // 5. Back to the stalls (262), the arena (277): the clubs (292, solved
    // at 425), the fortune teller's board (487, solved at 620) into the
    // arena's second area (669), back (682), the dust (697, solved at 830),
    // the bridge (892) and the priest's box (907, solved at 963) into its
    // documents' popup (1012), whose arrow leads back where the box's
    // completion says the player came from, the priest's popup (1022), and
    // that one's back to the bridge (1037).
    Script carnival;
    carnival.Started().Click(260, kLeftLinkX, kLinkY).Click(275, kRightLinkX, kLinkY);
    carnival.Click(290, 230, 370).Rest(292);
    Tiles(carnival, 333);
    carnival.Click(485, 790, 370).Rest(487);
    Tiles(carnival, 528);
    carnival.Click(680, kLeftLinkX, kLinkY).Click(695, 510, 370).Rest(697);
    Tiles(carnival, 738);
    carnival.Click(890, kRightLinkX, kLinkY).Click(905, kEntranceX, kEntranceY).Rest(907);
    PriestBox(carnival, 928);
    carnival.Click(1020, kLeftLinkX, kLinkY).Click(1035, kLeftLinkX, kLinkY).Rest(1037);

    // 6. On the bridge (251), six ways on to the windmill (352), the
    // flower bed (367, solved at 438), the mill (497), the graves (512) and
    // the evil eye (527, solved at 710), the graves' second stage (760), the
    // tomb (787). There the journal (800): each tab in turn, 6 frames apart
    // from 820, its page shot 4 frames after the press, and closed (878);
    // back in the tomb, the chapter's last movie (902) and the end scene
    // (962).
    Script windmill;
    windmill.Started();
    for (int frame = 275; frame <= 350; frame += 15) windmill.Click(frame, kRightLinkX, kLinkY);
    windmill.Click(365, kEntranceX, kEntranceY).Rest(367);
    Flowers(windmill, 388);
    windmill.Click(495, kRightLinkX, kLinkY).Click(510, kRightLinkX, kLinkY).Click(525, kEntranceX, kEntranceY);
    windmill.Rest(527);
    EvilEye(windmill, 620);
    windmill.Click(770, kRightLinkX, kLinkY).Click(785, kRightLinkX, kLinkY);
    windmill.Click(800, kJournalX, kJournalY);
    for (size_t i = 0; i < std::size(kTabs); ++i) {
        windmill.Click(kFirstTabFrame + 6 * static_cast<int>(i), kTabs[i].x, kTabs[i].y);
    }
    windmill.Click(878, 970, 40).Rest(880).Click(900, kRightLinkX, kLinkY).Rest(902);

    // 7. The end scene (251): "ChapterEnd" (270), then, when its sound has
    // played (278), the cinematic (283): NEXT at 345,
    // SKIP at 380, the main menu with its music. Or "GAMEEND": the program
    // ends.
    Script ending;
    ending.Started().Click(270, 212, kBoxY).Rest(272).Click(345, 549, 502).Click(380, 709, 502).Rest(382);
    Script gameEnd;
    gameEnd.Started().Click(270, kThirdBoxX, kBoxY);

    std::vector<int> windmillShots = {375, 441, 535, 713};
    for (size_t i = 0; i < std::size(kTabs); ++i) windmillShots.push_back(kFirstTabFrame + 6 * static_cast<int>(i) + 4);
    std::vector<Leg> legs = {
        {"opening", Game(), opening.Text(), 1210, {200, 236, 256, 270, 320, 345, 420, 575, 620, 640, 930, 1020, 1142}},
        {"lock", Game(), lock.Text(), 615, {440, 508}, "opening", 50},
        {"town", Game(), town.Text(), 772, {270, 310, 466, 660, 746}, "lock"},
        {"stall", Game(), stall.Text(), 950, {270, 894}, "town"},
        {"stall2", Game(), stall.Text(), 950, {270, 894}, "town"},
        {"carnival", Game(), carnival.Text(), 1050, {300, 428, 495, 623, 700, 833, 910, 966}, "stall"},
        {"windmill", Game(), windmill.Text(), 990, windmillShots, "carnival"},
        {"ending", Game(), ending.Text(), 430, {300, 355, 420}, "windmill"},
        {"gameEnd", Game(), gameEnd.Text(), 400, {}, "windmill"},
    };
    for (Leg& leg : legs) leg.options += " --missing " + legs_.At(leg.name, "missing.txt");
    ASSERT_TRUE(legs_.Run(legs));
    for (const Leg& leg : legs) ASSERT_EQ(leg.status, 0) << leg.name << ": " << leg.output;
    // Every file the walk looked for is there and every text has its value,
    // but what the demo leaves out on purpose.
    for (const Leg& leg : legs) {
        const std::string listed = legs_.Read(leg.name, "missing.txt");
        ASSERT_NE(listed, "<missing>") << leg.name;
        EXPECT_EQ(Unexplained(listed, Game()), std::vector<std::string>{}) << leg.name << ":\n" << listed;
    }
    const std::string common = "./data/sfx/Common/";
    const std::string welldone = common + "Welldone.ogg";
    const std::string puzzles = "./data/gfx/puzzles/";

    // The opening: the story's track on the voice channel, cut by Skip
    // Story; the questions, the intro's voice on channel 4 cut by Skip Intro
    // before its video ends; the house's movie.
    EXPECT_TRUE(legs_.Has("opening", "sounds.log", "\n251 play ./data/gfx/Videos/GardenIntro.avi.ogg 4 "));
    EXPECT_EQ(legs_.SoundFrames("opening", "remove", "./data/gfx/Videos/GardenIntro.avi.ogg"), std::vector<int>{260});
    EXPECT_TRUE(legs_.Has("opening", "sounds.log", "292 play ./data/gfx/Videos/Characters/avi_Intro.AVI.ogg 4 "));
    EXPECT_EQ(legs_.SoundFrames("opening", "remove", "./data/gfx/Videos/Characters/avi_Intro.AVI.ogg"),
              std::vector<int>{338});
    EXPECT_EQ(legs_.SoundFrames("opening", "play", "./data/levels/01_House/01_HouseV1/Arrival.avi.ogg"),
              std::vector<int>{337});
    // The house's tip, shown over the house as it opens, stands clear of its
    // spots and the journal's frame: its note where the demo puts it, none
    // of it over the first row of spots.
    const DemoLevelManagerSection::Note& tip = DemoLevelManagerSection::kNotes[0];
    const Image house = Shot("opening", 345);
    ASSERT_EQ(house.width, 1024);
    EXPECT_GT(NoteEdge(house, tip.x, tip.y, tip.x + tip.w, tip.y + tip.h), 500);
    EXPECT_EQ(NoteEdge(house, 440, 120, 1024, 200), 0);
    // The loading screen, the chapter video, the mode question and the
    // intro: four different pictures.
    const std::vector<int> firstShots = {200, 256, 270, 320, 345};
    for (size_t i = 0; i + 1 < firstShots.size(); ++i) {
        EXPECT_GT(HeadlessRun::DifferingTexels(Shot("opening", firstShots[i]), Shot("opening", firstShots[i + 1]), 0,
                                               0, 1024, 768),
                  50000)
            << firstShots[i];
    }
    // The search done (stage 3), the mayor's talk: the street a stage on,
    // "Find Book" its objective.
    EXPECT_EQ(legs_.Stage("opening", DemoCollectSection::kScene), 3);
    EXPECT_TRUE(Heard("opening", "play", "./data/gfx/Videos/Characters/avi_Mayor1.AVI.ogg"));
    EXPECT_EQ(legs_.Stage("opening", "02_Street"), 2);
    EXPECT_TRUE(legs_.Has("opening", "state.json", "\"tutorial\": {\"mode\": true"));
    EXPECT_EQ(Scene("opening"), "\"scene\": {\"name\": \"MagicRoomLockRotate\", \"kind\": 5},")
        << legs_.Read("opening", "state.json");

    // Each puzzle solved by play: its own sounds, Welldone once, a picture
    // of the solved puzzle unlike the one of its start.
    struct Solved {
        const char* leg;
        const char* sound;  // one of the puzzle's own
        int welldone;
        int start, shot;  // the shots' frames
        int left, top, right, bottom;  // where they differ
    };
    const Solved solved[] = {
        {"opening", "./data/gfx/puzzles/ChestRingClickRotate/RingSlide.ogg", 926, 640, 930, 390, 225, 646, 353},
        {"lock", "./data/gfx/Puzzles/MagicRoomLockRotate/Scroll.ogg", 505, 440, 508, 374, 277, 800, 427},
        {"town", "./data/gfx/Puzzles/CanvasFlip/PictureAppear.ogg", 463, 310, 466, 390, 225, 646, 353},
        {"stall", "./data/gfx/puzzles/DuckSmash/Sounds/Fall.ogg", 891, 270, 894, 390, 225, 646, 353},
        {"carnival", "./data/gfx/Puzzles/ImaginariumClubs/Sound1.ogg", 425, 300, 428, 390, 225, 646, 353},
        {"carnival", "./data/gfx/Puzzles/ImaginariumZulaikha/Sound1.ogg", 620, 495, 623, 390, 225, 646, 353},
        {"carnival", "./data/gfx/Puzzles/ImaginariumDust/Sound1.ogg", 830, 700, 833, 390, 225, 646, 353},
        {"carnival", "./data/sfx/Common/ButtonClick.ogg", 963, 910, 966, 390, 225, 646, 353},
        {"windmill", "./data/gfx/Puzzles/WindmillFlowerCutting/Cutting.ogg", 438, 375, 441, 390, 225, 646, 353},
        {"windmill", "./data/gfx/puzzles/EvilEye/RingSlide.ogg", 710, 535, 713, 390, 225, 646, 353},
    };
    for (const Solved& p : solved) {
        SCOPED_TRACE(std::string(p.leg) + " " + p.sound);
        const std::vector<int> dones = legs_.SoundFrames(p.leg, "play", welldone);
        EXPECT_NE(std::find(dones.begin(), dones.end(), p.welldone), dones.end()) << legs_.Read(p.leg, "sounds.log");
        EXPECT_TRUE(Heard(p.leg, "play", p.sound));
        const Image start = Shot(p.leg, p.start), done = Shot(p.leg, p.shot);
        ASSERT_EQ(done.width, 1024);
        EXPECT_GT(HeadlessRun::DifferingTexels(start, done, p.left, p.top, p.right, p.bottom), 1000);
    }
    // The stall: eight pulls, eight bananas down, no miss, its music muted
    // the scene's while it looped.
    EXPECT_EQ(legs_.SoundFrames("stall", "play", puzzles + "DuckSmash/Sounds/Lever.ogg").size(), 8u);
    EXPECT_TRUE(legs_.SoundFrames("stall", "play", puzzles + "DuckSmash/Sounds/Miss.ogg").empty());
    EXPECT_TRUE(legs_.SoundFrames("stall", "play", puzzles + "DuckSmash/Sounds/Failed.ogg").empty());
    EXPECT_TRUE(Heard("stall", "loop", puzzles + "DuckSmash/Sounds/BackgroundMusic.ogg"));
    EXPECT_EQ(Scene("stall"), "\"scene\": {\"name\": \"10_CarnivalStalls_PuzzlePopupV2\", \"kind\": 4},");
    // The magic room's movie, the talks, the last movie and the end scene.
    EXPECT_EQ(legs_.SoundFrames("town", "play", "./data/levels/05_MagicRoom/05_MagicRoomV1/Visitor.avi.ogg"),
              std::vector<int>{262});
    // The canvas's end leads into the mayor's talk, which has its voice.
    EXPECT_EQ(legs_.SoundFrames("town", "play", "./data/gfx/Videos/Characters/avi_Mayor3.AVI.ogg"),
              std::vector<int>{512});
    // The shop's first talk plays its video and voice to their end; the
    // second ends with its voice, at the same frame on any machine: the
    // runner's sounds play by its clock.
    const std::string shopkeeper = "./data/gfx/Videos/Characters/avi_Shopkeeper1.AVI.ogg";
    EXPECT_EQ(legs_.SoundFrames("town", "play", shopkeeper), std::vector<int>{642});
    EXPECT_EQ(legs_.SoundFrames("town", "remove", shopkeeper), std::vector<int>{683});
    EXPECT_EQ(legs_.SoundFrames("town", "remove", "./data/gfx/Videos/Characters/avi_Zulaikha3.AVI.ogg"),
              std::vector<int>{740});
    EXPECT_TRUE(legs_.Has("windmill", "sounds.log", " play ./data/gfx/Videos/Characters/avi_EngMovie.AVI.ogg 4 "));
    EXPECT_EQ(Scene("windmill"), "\"scene\": {\"name\": \"EndLevelV1\", \"kind\": 4},");
    EXPECT_TRUE(legs_.Has("windmill", "state.json", "\"hud\": {\"visible\": false"))
        << legs_.Read("windmill", "state.json");

    // The saved player at the end: every completion's stage, the hallway's
    // flags, the windmill's objective and task.
    const std::pair<const char*, int> stages[] = {
        {"03_MayorLounge", 3},    {"04_MayorHallway", 3}, {"05_MagicRoom", 2},      {"07_Shop", 4},
        {"10_CarnivalStalls", 3}, {"10_CarnivalStalls_PuzzlePopup", 2},        {"11_CarnivalArena", 3},
        {"12_CarnivalWagon", 3},  {"13_Bridge", 2},       {"20_WindmillOutside", 2}, {"23_Graves", 2},
    };
    for (const auto& [scene, stage] : stages) EXPECT_EQ(legs_.Stage("windmill", scene), stage) << scene;
    EXPECT_EQ(legs_.Flags("windmill", "04_MayorHallway").substr(0, 10), "1111111111");
    EXPECT_EQ(legs_.Flags("lock", "04_MayorHallway").substr(0, 31), "1111111111000000000000000000000");
    Profile ann("Ann");
    ASSERT_TRUE(ann.Load(legs_.At("windmill", "user/MVDTN/OVLEN/Profiles"), ProfileManager::ProfileFileName("Ann")));
    EXPECT_TRUE(std::any_of(ann.GetObjectives().begin(), ann.GetObjectives().end(),
                            [](const ObjectiveRecord& r) { return r.key == "BreakDoor"; }));
    EXPECT_TRUE(std::any_of(ann.GetTasks().begin(), ann.GetTasks().end(),
                            [](const TaskRecord& r) { return r.id == "BreakDoor"; }));
    EXPECT_FALSE(ann.IsHardMode());
    // Every town scene has a level file at the stage the story left it at,
    // where its neighbours' arrows lead.
    for (const std::string& scene : DemoSoundSection::SceneNames()) {
        std::string path;
        ASSERT_TRUE(LevelFile::MakePath(scene, legs_.Stage("windmill", scene), path)) << scene;
        EXPECT_TRUE(FileSystem::IsRegularFile(FileSystem::Resolve(Game() + "/" + path))) << path;
    }

    // The journal by the game's end, opened in the tomb: the entries a new
    // player starts with and the four the scenes' finds added where they
    // were looked at, each with the new-entry sound; every tab shows
    // something, the task page its page buttons whole below the page.
    for (const char* leg : {"opening", "town"}) {
        EXPECT_EQ(legs_.SoundFrames(leg, "play", common + "EntryAdded.ogg").size(), 2u) << leg;
    }
    std::vector<std::string> ids, found = DemoCaseFileSection::StartingEntries();
    for (const EntryRecord& record : ann.GetEntries()) ids.push_back(record.id);
    for (const DemoAdventureLayout::Find& find : DemoAdventureLayout::kFinds) found.emplace_back(find.entry);
    EXPECT_EQ(ids, found);
    const std::string end = legs_.Read("windmill", "state.json");
    for (const Tab& tab : kTabs) {
        if (std::string(tab.name) == "ACTIVETASKS") continue;
        EXPECT_EQ(end.find("\"" + std::string(tab.name) + "\": []"), std::string::npos) << tab.name << "\n" << end;
    }
    Image previous;
    for (size_t i = 0; i < std::size(kTabs); ++i) {
        SCOPED_TRACE(kTabs[i].name);
        const Image page = Shot("windmill", kFirstTabFrame + 6 * static_cast<int>(i) + 4);
        ASSERT_EQ(page.width, 1024);
        // The journal's page, with letters on it, unlike the tab before.
        const uint32_t paper = page.texels[250 * 1024 + 60];
        EXPECT_LT(std::abs(static_cast<int>((paper >> 16) & 0xFF) - 0xEE), 16) << std::hex << paper;
        EXPECT_LT(std::abs(static_cast<int>(paper & 0xFF) - 0xC8), 16) << std::hex << paper;
        EXPECT_GT(JournalInk(page, 60, 185, 890, 670), 100);
        if (i > 0) {
            EXPECT_GT(HeadlessRun::DifferingTexels(previous, page, 60, 125, 890, 670), 1000);
        }
        previous = page;
    }
    const Image tasks = Shot("windmill", kFirstTabFrame + 6 * 3 + 4);
    // The buttons' blue, from their tops to their bottoms, beside their arrows.
    for (int x : {415, 485, 539, 609}) {
        for (int y : {686, 710, 733}) {
            const uint32_t p = tasks.texels[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
            EXPECT_GT(static_cast<int>(p & 0xFF), static_cast<int>((p >> 16) & 0xFF) + 40) << x << "," << y;
        }
    }

    // ChapterEnd: its sound, the cinematic with its music and voices, NEXT
    // and SKIP, the main menu with its music.
    EXPECT_EQ(legs_.SoundFrames("ending", "play", common + "ChapterEnd.ogg"), std::vector<int>{270});
    EXPECT_TRUE(Heard("ending", "loop", "./data/sfx/Background/Prologue.ogg"));
    EXPECT_TRUE(Heard("ending", "play", "./data/sfx/narrations/Prologue2.wav"));
    EXPECT_TRUE(Heard("ending", "loop", "./data/sfx/Background/MainMenu.ogg"));
    EXPECT_TRUE(legs_.Has("ending", "state.json", "\"mainMenu\": true"));
    EXPECT_GT(HeadlessRun::DifferingTexels(Shot("ending", 355), Shot("ending", 420), 0, 0, 1024, 768), 50000);
    // GAMEEND: the program ends there, exit code 0 (checked above).
    const std::string last = legs_.Read("gameEnd", "sounds.log");
    EXPECT_EQ(last.substr(last.rfind('\n', last.size() - 2) + 1, 4), "270 ");

    // The same input gives the same run: the stall's pulls meet the same
    // fruit (its state differs only in the folder the player lives in).
    EXPECT_EQ(legs_.Read("stall", "sounds.log"), legs_.Read("stall2", "sounds.log"));
    std::string state2 = legs_.Read("stall2", "state.json");
    state2.replace(state2.find("/stall2/"), 8, "/stall/");
    EXPECT_EQ(legs_.Read("stall", "state.json"), state2);
    EXPECT_EQ(legs_.Read("stall", "894.png"), legs_.Read("stall2", "894.png"));
}

// The journal is reached the way a town scene offers it: the house's spot at
// the top right opens it, and its close button goes back to the house.
TEST_F(WholeGameWalkthrough, TheJournalSpotOfATownSceneOpensTheJournalAndItsCloseComesBack) {
    // As the whole game's opening, the tutorial declined, into the house
    // (its arrival movie over by 372); the journal's spot at 380, its close
    // button at 410.
    Script open;
    open.Started().Click(258, 899, 50).Rest(260);
    open.Click(280, kFirstBoxX, kBoxY).Click(290, 687, kBoxY);
    open.Click(331, 512, 50).Rest(333).Click(380, 964, 155).Rest(382);
    Script closed = open;
    closed.Click(410, 970, 40).Rest(412);
    std::vector<Leg> legs = {{"open", Game(), open.Text(), 400}, {"closed", Game(), closed.Text(), 440}};
    ASSERT_TRUE(legs_.Run(legs));
    for (const Leg& leg : legs) ASSERT_EQ(leg.status, 0) << leg.name << ": " << leg.output;
    EXPECT_EQ(Scene("open"), "\"scene\": {\"name\": \"CASEFILE\", \"kind\": 10},") << legs_.Read("open", "state.json");
    EXPECT_TRUE(legs_.Has("open", "state.json", "\"caseFile\": {\"open\": true"));
    EXPECT_EQ(Scene("closed"), "\"scene\": {\"name\": \"01_HouseV1\", \"kind\": 4},") << legs_.Read("closed", "state.json");
    EXPECT_TRUE(legs_.Has("closed", "state.json", "\"caseFile\": {\"open\": false"));
}

}  // namespace

namespace {

// The arrow animation's yellow (the indicator's and the cursor's travel
// sheets) in a box of a shot.
int ArrowTexels(const Image& shot, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const uint32_t p = shot.texels[static_cast<size_t>(y) * static_cast<size_t>(shot.width) + x];
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 0xD0 && g > 0xB0 && b < 0x80) ++count;
        }
    }
    return count;
}

// A town scene's way on shows where it leads as a player rests the pointer
// on it: the arrow, turned east, stands in for the pointer and the next
// place's title is written above the spot.
TEST_F(WholeGameWalkthrough, TheWayOnOfATownSceneShowsItsArrowAndThePlacesTitle) {
    // As the journal's walk, into the house (its arrival movie over by 372);
    // the pointer off every spot, then on the way to the street from 380.
    Script rest;
    rest.Started().Click(258, 899, 50).Rest(260);
    rest.Click(280, kFirstBoxX, kBoxY).Click(290, 687, kBoxY);
    rest.Click(331, 512, 50).Rest(333).Move(380, kRightLinkX, kLinkY).Move(381, kRightLinkX + 1, kLinkY);
    std::vector<Leg> legs = {{"way", Game(), rest.Text(), 400, {378, 399}}};
    ASSERT_TRUE(legs_.Run(legs));
    ASSERT_EQ(legs[0].status, 0) << legs[0].output;
    EXPECT_EQ(Scene("way"), "\"scene\": {\"name\": \"01_HouseV1\", \"kind\": 4},") << legs_.Read("way", "state.json");
    EXPECT_TRUE(legs_.Has("way", "state.json", "\"captions\": [\"Street\"]")) << legs_.Read("way", "state.json");
    const Image off = Shot("way", 378), on = Shot("way", 399);
    ASSERT_EQ(on.width, 1024);
    // The arrow is drawn around the pointer (its 128-pixel cell centred there).
    EXPECT_EQ(ArrowTexels(off, kRightLinkX - 64, kLinkY - 64, 1024, kLinkY + 64), 0);
    EXPECT_GT(ArrowTexels(on, kRightLinkX - 64, kLinkY - 64, 1024, kLinkY + 64), 200);
}

}  // namespace
