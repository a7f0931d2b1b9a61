#pragma once

#include <string>

// One line of the objectives list, owned by the bar.
struct Objective {
    static constexpr size_t kTextCapacity = 255;

    std::string key;   // compared exactly by the story code
    std::string text;  // as given: a string-bank key, shown through the bank
    bool completed = false;  // fading out after completion
    bool appearing = false;  // fading in and gliding to its place
    int textId = -1;         // on "ObjectivesFont"; -1 when no text was placed
    float alpha = 0.0f;
    float x = 0.0f, y = 0.0f;
};
