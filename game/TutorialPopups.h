#pragma once

// The eight tutorial popups: four 512 x 384 pictures on each of the two
// "LEVELMANAGER" tutorial sheets, each shown as one quad at a fixed place.
class TutorialPopups {
public:
    struct Row {
        const char* layer;
        float left, top, right, bottom;
        float uLeft, vTop, uRight, vBottom;
    };
    static constexpr int kCount = 8;
    static constexpr const char* kLayer1 = "TutorialLayer";
    static constexpr const char* kLayer2 = "TutorialLayer2";

    // Popups 1 to 8; null for any other number.
    static const Row* Find(int popup);
    // The layer a number shows on: the second sheet above 4.
    static const char* LayerOf(int popup) { return popup > 4 ? kLayer2 : kLayer1; }
};
