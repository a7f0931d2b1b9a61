#pragma once

#include <array>
#include <string>

// The place scenes that change the bar, the placement test or what follows
// the last placement, each recognised by its exact stored scene name. Every
// other scene takes the default row.
struct PlaceScript {
    enum class RightButton {
        None,
        SendBack,     // any change of the button sends a carried object back
        QuarterTurn,  // a press turns a carried object by a quarter turn
    };

    // The order test of the last four placements and the videos that follow.
    struct PotionTest {
        std::array<int, 4> successOrder;  // bar positions, first placed first
        const char* successVideo;
        const char* failureVideo;
        const char* stageScene;  // set to the other stage after a failure
        int failureStage;
    };

    // What the closing completion changes on the profile and where it goes.
    struct Progression {
        std::array<const char*, 2> raised;  // stage + 1 each, null = none
        const char* unlocked;
        const char* flagsScene;
        const char* flags;
        const char* target;
        const char* targetEntry;
    };

    const char* scene;
    float barX0;
    float barY0;
    float barStep;
    float zoomSize;
    float tolerance;
    bool pickedFromSlotImage;  // the carried object shows its bar picture
    const char* forcedEntry;   // applied on every entering; null = none
    const char* ambientLoop;   // loaded on channel 1 on the hardware device only
    bool upright;              // the bar copy's angle is 0 when it is taken
    RightButton rightButton;
    bool nearAbove;    // a top edge less than 50 pixels above the target's also fits
    bool drawPlaced;   // a placed object is drawn in the picture
    const char* lastLeft;  // completes when only this object lies in the bar
    int missesInHand;      // misses in a row that keep the object in the hand
    const PotionTest* potionTest;
    bool delayedCompletion;  // the Welldone animations for 3000 ms first
    const Progression* progression;
};

class PlaceScripts {
public:
    static constexpr int kPickedDepth = 1200;
    static constexpr int kPickedFromSlotDepth = 1800;
    static constexpr float kQuarterTurn = 1.5707963f;
    static constexpr float kNearAbove = 50.0f;
    static constexpr float kDelayedCompletionMs = 3000.0f;
    static constexpr const char* kTestLayer = "TestResultMovie";

    // The row of a stored scene name; the default row for any other name.
    static const PlaceScript& Find(const std::string& scene);
    static const PlaceScript& Default();
    // Every named row, in table order (for tests and the fuzz target).
    static int Count();
    static const PlaceScript& At(int index);
    // A video's sound track: its name with ".ogg" appended.
    static std::string TrackOf(const char* video);
};
