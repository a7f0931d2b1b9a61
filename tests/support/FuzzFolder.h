#pragma once

#include <string>

// The game folders the scene fuzzers start from: a fixture's folder with its
// pictures and videos cut down to a few texels a side, so that a scene made
// for one input decodes next to little. The pictures the scenes probe by
// texel keep their size, as the probes take it for the sheet's. Each is made once under the fuzz build's folder (the
// build runs "fuzz_seeds --folder NAME DIR") and copied by every run of its
// target; a target that finds none makes it itself.
class FuzzFolder {
public:
    // Pictures keep their aspect and at most this many texels a side,
    // sampled at their nearest texel, so clear and opaque areas stay where
    // they were.
    static constexpr int kMaxSide = 32;
    // Marks a folder that was made whole.
    static constexpr const char* kReadyFile = "FUZZ_FOLDER_READY";

    // The fixture of the named target ("match", "puzzles", ...) built, its
    // folder shrunk into dir and marked ready. False for an unknown name or a
    // failed write.
    static bool Make(const std::string& name, const std::string& folder);
    // dir when it holds a ready folder, else dir made now (a missing build
    // step costs only time); empty when that fails too.
    static std::string Find(const std::string& name, const std::string& dir);

    // Copies the tree below from into to (made first), leaving out the
    // per-user folder "user"; PNG and JPEG files become small PNGs under
    // their own names (the decoder goes by the signature), but for the
    // objects pictures the level files name and the item files' pictures,
    // which become palette PNGs of their own size; AVI files 16 x 16
    // videos of as many frames at the same rate, anything else is copied as
    // it is.
    static bool Shrink(const std::string& from, const std::string& to);
};
