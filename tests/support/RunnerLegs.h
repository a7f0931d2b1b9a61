#pragma once

#include <string>
#include <utility>
#include <vector>

// Walkthrough legs through the headless runner, at 100 ms frames unless a
// leg asks for others: each leg a folder of its own below a root, with a
// player "Ann" made from the game folder's template or carried on from an
// earlier leg's saved user folder, its input script, sound log, state dump
// and screenshots. Legs run at once as soon as the leg they carry on from
// has run.
class RunnerLegs {
public:
    struct Leg {
        Leg(std::string name, std::string game, std::string input, int frames, std::vector<int> shots = {},
            std::string from = "", int frameMs = 100, std::string options = "")
            : name(std::move(name)), game(std::move(game)), input(std::move(input)), frames(frames),
              shots(std::move(shots)), from(std::move(from)), frameMs(frameMs), options(std::move(options)) {}

        std::string name;
        std::string game;  // the game folder; legs may share one
        std::string input;
        int frames = 0;
        std::vector<int> shots;  // written as "<frame>.png" in the leg's folder
        std::string from;        // the leg whose saved user folder this one starts from
        int frameMs = 100;
        std::string options;  // further runner options ("--device software")
        int status = -1;
        std::string output;
    };

    explicit RunnerLegs(std::string root) : root_(std::move(root)) {}

    // The players made, then every leg run, each after the leg it carries on
    // from; false when a player could not be made or a leg's "from" names no
    // leg before it (the legs left are not run then).
    bool Run(std::vector<Leg>& legs) const;

    // A file of a leg's folder ("sounds.log", "state.json", "user/...").
    std::string At(const std::string& leg, const std::string& name) const;
    // Its bytes, or "<missing>".
    std::string Read(const std::string& leg, const std::string& name) const;
    bool Has(const std::string& leg, const std::string& name, const std::string& text) const;
    // The frames of the sound log's lines with this event and path, in order.
    std::vector<int> SoundFrames(const std::string& leg, const std::string& event, const std::string& path) const;
    // Ann's stage of a scene and its state text in the saved profile; -1 and
    // "" when the profile cannot be read.
    int Stage(const std::string& leg, const std::string& scene) const;
    std::string Flags(const std::string& leg, const std::string& scene) const;

    // Script lines. A click's move comes a frame before its press, as a
    // hand's does (a move and a press in one frame act alike); the release
    // follows a frame after the press.
    static std::string Move(int frame, int x, int y);
    static std::string Press(int frame);
    static std::string Click(int frame, int x, int y);

private:
    bool MakePlayer(const Leg& leg) const;

    std::string root_;
};
