/*
 * Turns a popup number into a constant row holding its layer, screen rectangle and texture
 * quarter, with no state to set up.
 */
#include "game/TutorialPopups.h"

namespace {

// A row's index is its popup number less one, and the first four must stay on kLayer1: LayerOf
// picks the layer from the number without reading this table.
const TutorialPopups::Row kRows[TutorialPopups::kCount] = {
    {TutorialPopups::kLayer1, 440, 150, 952, 534, 0.0f, 0.0f, 0.5f, 0.5f},
    {TutorialPopups::kLayer1, 60, 180, 572, 564, 0.5f, 0.0f, 1.0f, 0.5f},
    {TutorialPopups::kLayer1, 225, 345, 737, 729, 0.0f, 0.5f, 0.5f, 1.0f},
    {TutorialPopups::kLayer1, 512, 30, 1024, 414, 0.5f, 0.5f, 1.0f, 1.0f},
    {TutorialPopups::kLayer2, 100, 170, 612, 554, 0.0f, 0.0f, 0.5f, 0.5f},
    {TutorialPopups::kLayer2, 480, 350, 992, 734, 0.5f, 0.0f, 1.0f, 0.5f},
    {TutorialPopups::kLayer2, 0, 290, 512, 674, 0.0f, 0.5f, 0.5f, 1.0f},
    {TutorialPopups::kLayer2, 430, 0, 942, 384, 0.5f, 0.5f, 1.0f, 1.0f},
};

}  // namespace

const TutorialPopups::Row* TutorialPopups::Find(int popup) {
    return popup >= 1 && popup <= kCount ? &kRows[popup - 1] : nullptr;
}
