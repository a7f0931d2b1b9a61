#pragma once

#include <cstddef>
#include <cstring>

// Where the demo's adventure scenes put what the player clicks, for the
// walkthroughs to point at: hotspot rectangles (a point strictly inside is a
// hit) and the points where the placed items show ink. Logical pixels; all
// below the message banner (y 0 to 110) and above the bars (y 640 on).
struct DemoAdventureLayout {
    struct Rect {
        float x, y, w, h;
        constexpr int CentreX() const { return static_cast<int>(x + w / 2); }
        constexpr int CentreY() const { return static_cast<int>(y + h / 2); }
    };
    struct Spot {
        int stages;  // bit 1: in the stage-1 file, bit 2: in the stage-2 file
        int type;    // HotspotType: 1 Link, 2 Examine, 3 UseItem, 4 Travel
        int subtype;
        const char* target;
        const char* secondName;
        const char* thirdName;
        const char* soundName;
        Rect rect;
    };
    static constexpr int kStage1 = 1, kStage2 = 2, kBoth = 3;

    // "01_HouseV1" and "01_HouseV2": the chain's own two hotspots come first
    // (the way on to "02_Street", whose arrow points east, and the
    // look-around examine), then the rows below that carry the file's stage,
    // in this order. A scene shows at most ten indicators, so the arrows are
    // shared out over the two stages.
    static constexpr int kChainSpots = 2;
    static constexpr Spot kHouseSpots[] = {
        // The level manager refuses the street while the house's search
        // ("HouseHOL") is at its first stage, as the template has it.
        {kBoth, 4, 1, "02_Street", "", "", "", {20, 120, 120, 80}},
        {kStage1, 4, 11, "03_MayorLounge", "", "", "", {160, 120, 120, 80}},
        {kStage1, 4, 12, "04_MayorHallway", "", "", "", {300, 120, 120, 80}},
        {kStage1, 4, 2, "05_MagicRoom", "", "", "", {440, 120, 120, 80}},
        {kStage1, 4, 4, "07_Shop", "", "", "", {720, 120, 120, 80}},
        {kStage1, 4, 5, "14_HutsPath", "", "", "", {20, 210, 120, 80}},
        {kStage1, 4, 6, "09_CarnivalGate", "", "", "", {160, 210, 120, 80}},
        // A second use hotspot, for a key the house never gives: the
        // scissors dropped here are refused.
        {kStage1, 3, 0, "The sewing box is locked", "Key4", "01_House", "", {300, 470, 120, 100}},
        // Hotspot 10 of the stage-1 file: its state-text character is also
        // the initial-movie mark, '0' in the template, so this examine is off
        // on the first visit (the one that plays the movie) and on after it.
        {kStage1, 2, 0, "The old clock has stopped at midnight", "", "", "Clock", {300, 210, 120, 80}},
        // The glowing link (the last link of the file whose target is open)
        // into the house's search; the way out to the street is refused
        // until the search is done.
        {kBoth, 1, 10, "HouseHOL", "", "", "", {440, 210, 120, 80}},
        {kStage1, 3, 10, "The curtain cord is tied in a tight knot", "Scissors", "01_House", "Curtain",
         {580, 210, 120, 80}},
        {kBoth, 2, 0, "This must be Mrs. Edwards's boutique. The door is locked!", "", "", "DoorLocked",
         {20, 470, 120, 100}},
        {kStage2, 4, 7, "10_CarnivalStalls", "", "", "", {160, 470, 120, 100}},
        {kStage2, 4, 8, "11_CarnivalArena", "", "", "", {300, 470, 120, 100}},
        {kStage2, 4, 10, "13_Bridge", "", "", "", {440, 470, 120, 100}},
        {kStage2, 2, 10, "16th Feb, the date of the murder!! Why would Winston Mark mark this date on his calendar??",
         "", "", "Calendar", {580, 470, 120, 100}},
    };
    static constexpr int kMovieMarkHotspot = 10;
    // The house's row with this target; the first row when none has it.
    static const Spot& HouseSpot(const char* target) {
        for (const Spot& spot : kHouseSpots) {
            if (std::strcmp(spot.target, target) == 0) return spot;
        }
        return kHouseSpots[0];
    }

    // Items lie in a rectangle as large as their picture's scene cell
    // (512 x 384): the ink, a disc, is at (x + 256, y + 190).
    struct Placement {
        const char* scene;  // with its stage
        const char* item;
        float x, y;
        constexpr int InkX() const { return static_cast<int>(x) + 256; }
        constexpr int InkY() const { return static_cast<int>(y) + 190; }
    };
    static constexpr float kItemWidth = 512, kItemHeight = 384;
    static constexpr Placement kPlacements[] = {
        {"01_HouseV1", "Scissors", 520, 210},
        {"02_StreetV1", "GoldenRing1", 0, 10},
        {"03_MayorLoungeV1", "GoldenRing2", 0, 10},
        {"03_MayorLoungeV2", "GoldenRing2", 0, 10},
        // Clear of the raised house's hotspots and of its backdrop's title:
        // the disc at (800, 230).
        {"01_HouseV2", "Wheel", 544, 40},
        // Handed over when the owl's movie ends: the disc at (256, 410),
        // right of the way back.
        {"13_Bridge_OwlPopupV1", "OwlFeather", 0, 220},
        // The same for the venom the snake's movie hands over.
        {"08_Crossroad1V2", "Venom", 0, 220},
    };
    // The placement of an item in a scene (with its stage); the first when none.
    static const Placement& PlacementOf(const char* scene, const char* item) {
        for (const Placement& p : kPlacements) {
            if (std::strcmp(p.scene, scene) == 0 && std::strcmp(p.item, item) == 0) return p;
        }
        return kPlacements[0];
    }

    // In "03_MayorLoungeV1" and "V2", after the chain's hotspots and the
    // puzzle's entrance: the rings fit here and the lounge goes up a stage.
    static constexpr Spot kRingsSpot = {kBoth, 3, 10, "Two ring-shaped hollows are carved into the mantelpiece",
                                        "GoldenRingsGroup", "03_MayorLounge", "Hollows", {640, 120, 200, 150}};

    // Finds for the journal: examine spots whose texts the scenes' story
    // rules answer with a journal entry, each in a scene version a player
    // reaches by a find, a solved puzzle or a talk, clear of its other spots,
    // items and loops. The magnifying glass shows over them.
    struct Find {
        const char* scene;  // with its stage
        const char* text;
        const char* entry;  // the entry the rule adds for the text
        const char* soundName;
        Rect rect;
    };
    static constexpr Find kFinds[] = {
        // Out in the street the house's search opened.
        {"02_StreetV1",
         "The maid has wandered off after locking her door....it seems she doesn't want her quarter to be searched",
         "18_MaidDoor", "MaidDoor", {150, 450, 200, 140}},
        // In the lounge, once its chest is open.
        {"03_MayorLoungeV2",
         "16th Feb, the date of the murder!! Why would Winston Mark mark this date on his calendar??",
         "08_ButlerCalendar", "Calendar", {150, 450, 200, 140}},
        // In the hallway, once the heart lock is open.
        {"04_MayorHallwayV3", "The butler has written a number in his diary. I should note it down", "15_PorchCode",
         "Diary", {150, 130, 200, 140}},
        // In the shop, after the shopkeeper's talk.
        {"07_ShopV3", "This broken wedding picture tells a lot about the dire state of their marriage!",
         "10_BrokenFrame", "WeddingPicture", {150, 130, 200, 140}},
    };

    // Talks: a travel hotspot into a conversation in one scene version, clear
    // of the scene's links, puzzle entrance, examine spot and items.
    struct Talk {
        const char* scene;  // with its stage
        const char* conversation;
        Rect rect;
    };
    static constexpr Talk kTalks[] = {
        {"03_MayorLoungeV1", "avi_Mayor1.AVI", {150, 450, 200, 150}},
        // The shop's two talks raise it twice: the way on past the crossroad opens.
        {"07_ShopV2", "avi_Shopkeeper1.AVI", {150, 450, 200, 150}},
        {"07_ShopV3", "avi_Zulaikha3.AVI", {150, 450, 200, 150}},
    };

    // The question scenes and the last scene: travel commands only.
    struct Command {
        const char* scene;  // with its stage
        const char* word;
        Rect rect;
    };
    static constexpr Command kCommands[] = {
        {"ModeQuestionLevelV1", "SET_MODE_NORMAL", {212, 260, 250, 200}},
        {"ModeQuestionLevelV1", "SET_MODE_HARD", {562, 260, 250, 200}},
        {"TutorialQuestionLevelV1", "SET_TUTORIAL_ON", {212, 260, 250, 200}},
        {"TutorialQuestionLevelV1", "SET_TUTORIAL_OFF", {562, 260, 250, 200}},
        {"EndLevelV1", "ChapterEnd", {87, 260, 250, 200}},
        {"EndLevelV1", "MainMenu", {387, 260, 250, 200}},
        {"EndLevelV1", "GAMEEND", {687, 260, 250, 200}},
    };
};
