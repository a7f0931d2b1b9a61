/*
 * Holds the constant rules of the place scenes that differ from the default and finds them by
 * name. Find walks kRows and falls back to kDefault, so an unknown name still gets a usable row.
 * Rows point at the potion tests and progressions defined above them; all of these are constants
 * with static storage, so returned references stay valid while the program runs.
 */
#include "scenes/PlaceScripts.h"

#include <iterator>

namespace {

using RB = PlaceScript::RightButton;

// Success means that the object of bar position 2 was placed first, then 1, then 3, and 0 last.
// The closing 2 is the stage a failure sets on PotionPuzzle.
const PlaceScript::PotionTest kPotionV1 = {{2, 1, 3, 0},
                                           "./data/gfx/Videos/PotionPuzzleSuccess.avi",
                                           "./data/gfx/Videos/PotionPuzzleFailed.avi",
                                           "PotionPuzzle",
                                           2};
// Copies V1 except for the stage, so it has to stand after V1. A failure in V1 sets stage 2 and a
// failure in V2 sets stage 1, so failing swaps between the two.
const PlaceScript::PotionTest kPotionV2 = {kPotionV1.successOrder, kPotionV1.successVideo, kPotionV1.failureVideo,
                                           kPotionV1.stageScene, 1};
const PlaceScript::PotionTest kInvPotionV1 = {{0, 3, 2, 1},
                                              "./data/gfx/Videos/InvPotionPuzzleSuccess.avi",
                                              "./data/gfx/Videos/InvPotionPuzzleFailed.avi",
                                              "InvPotionPuzzle",
                                              2};
const PlaceScript::PotionTest kInvPotionV2 = {kInvPotionV1.successOrder, kInvPotionV1.successVideo,
                                              kInvPotionV1.failureVideo, kInvPotionV1.stageScene, 1};

// The second raised entry is null, so one scene gains a stage. Target and targetEntry differ here,
// unlike in the two progressions below.
const PlaceScript::Progression kPotionDone = {
    {"12_CarnivalWagon", nullptr}, nullptr, nullptr, nullptr, "avi_Zulaikha3.AVI", "12_CarnivalWagon"};
const PlaceScript::Progression kInvPotionDone = {
    {"17_Crossroad2", nullptr}, "GraveyardGateHOL", nullptr, nullptr, "17_Crossroad2", "17_Crossroad2"};
const PlaceScript::Progression kMagicPictureDone = {{"03_MayorLounge", "04_MayorHallway"},
                                                    nullptr,
                                                    "04_MayorHallway",
                                                    "1111111111000000000000000000000",
                                                    "04_MayorHallway",
                                                    "04_MayorHallway"};

// Columns: scene; bar x0, y0, step, zoom size; tolerance; carried object from
// the slot image; forced entry; ambient loop; upright in the hand; right
// button; near-above rule; placed objects drawn; last object left; misses
// kept in the hand; order test; delayed completion; story progression.
const PlaceScript kDefault = {nullptr, 50, 10, 75, 175, 25, false, nullptr, nullptr,
                              false, RB::None, false, true, nullptr, 1, nullptr, false, nullptr};

// Values follow PlaceScript's field order, so a field added in the middle shifts the later values
// of every row and of kDefault. A scene name here must not be null, since Find compares it with a
// std::string; kDefault has a null one and must stay out of this table.
const PlaceScript kRows[] = {
    {"PotionPuzzleV1", 200, 0, 100, 155, 125, true, "12_CarnivalWagon", nullptr,
     false, RB::SendBack, false, true, nullptr, 1, &kPotionV1, false, &kPotionDone},
    {"PotionPuzzleV2", 200, 0, 100, 155, 125, true, "12_CarnivalWagon", nullptr,
     false, RB::SendBack, false, true, nullptr, 1, &kPotionV2, false, &kPotionDone},
    {"InvPotionPuzzleV1", 200, 0, 100, 155, 125, true, "12_CarnivalWagon", nullptr,
     false, RB::SendBack, false, true, nullptr, 1, &kInvPotionV1, false, &kInvPotionDone},
    {"InvPotionPuzzleV2", 200, 0, 100, 155, 125, true, "12_CarnivalWagon", nullptr,
     false, RB::SendBack, false, true, nullptr, 1, &kInvPotionV2, false, &kInvPotionDone},
    {"MagicPictureV1", 50, 45, 75, 175, 25, false, "04_MayorHallway", nullptr,
     true, RB::QuarterTurn, false, true, nullptr, 1, nullptr, true, &kMagicPictureDone},
    {"Level03", 50, 10, 75, 175, 25, false, nullptr, "./data/sfx/Ambient/Rain.ogg",
     false, RB::None, true, true, nullptr, 3, nullptr, false, nullptr},
    {"SymbolMatch", 50, 10, 75, 175, 25, false, nullptr, nullptr,
     false, RB::None, false, false, nullptr, 1, nullptr, false, nullptr},
    {"Puzzle", 50, 10, 75, 175, 25, false, nullptr, nullptr,
     false, RB::None, false, true, "JewelTeddy", 1, nullptr, false, nullptr},
};

}  // namespace

const PlaceScript& PlaceScripts::Default() { return kDefault; }

const PlaceScript& PlaceScripts::Find(const std::string& scene) {
    for (const PlaceScript& row : kRows) {
        if (scene == row.scene) return row;
    }
    return kDefault;
}

int PlaceScripts::Count() { return static_cast<int>(std::size(kRows)); }

// The caller keeps index from 0 to Count() - 1, which is 0 to 7 with the present rows.
const PlaceScript& PlaceScripts::At(int index) { return kRows[index]; }

// The video's own extension stays: "a.avi" gives "a.avi.ogg". The name must not be null.
std::string PlaceScripts::TrackOf(const char* video) { return std::string(video) + ".ogg"; }
