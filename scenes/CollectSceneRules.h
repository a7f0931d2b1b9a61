#pragma once

#include <cstddef>

// What particular hidden-object scenes do differently, by exact scene name,
// and the quotes the wrong-click penalty shows.
struct CollectSceneRule {
    const char* scene;
    // Grouped clue lines centred at y 700 with this suffix key; null: the
    // slot grid and the empty suffix.
    const char* centredSuffixKey;
    // Depth of the back-animation layer; 0: the usual 101.
    int backAnimationDepth;
    // The music-box click animation (sound only).
    bool musicBox;
    // Completed at the completion check while it is open.
    const char* completionObjective;
};

class CollectSceneRules {
public:
    static constexpr int kBackAnimationDepth = 101;

    // The scene's row, or null.
    static const CollectSceneRule* Find(const char* scene);
    // The penalty quote (a string-bank key) for rand() mod 6.
    static const char* Quote(int r);
};
