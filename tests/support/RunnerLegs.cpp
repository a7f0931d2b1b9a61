/*
 * Runs game legs in waves of parallel threads and reads their results back from each leg's folder.
 * A leg joins a wave once the leg it carries on from has finished, because its player starts as a
 * copy of that leg's user folder. The query methods reopen the saved files on every call, so they
 * are meant for after Run; the static methods build the lines of input scripts.
 */
#include "tests/support/RunnerLegs.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/FileSystem.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/HeadlessRun.h"

// With legs A, B (from A) and C, the first wave is A and C, the second B. A true result means that
// the legs were run, not that they succeeded: each leg's status tells that.
bool RunnerLegs::Run(std::vector<Leg>& legs) const {
    std::vector<bool> done(legs.size(), false);
    for (size_t left = legs.size(); left > 0;) {
        // The legs whose player is ready: new, or carried on from a leg that has run.
        std::vector<Leg*> wave;
        for (size_t i = 0; i < legs.size(); ++i) {
            if (done[i]) continue;
            bool ready = legs[i].from.empty();
            // Only legs earlier in the list are searched, so one that names itself or a later leg
            // never becomes ready.
            for (size_t j = 0; j < i && !ready; ++j) ready = done[j] && legs[j].name == legs[i].from;
            if (ready) wave.push_back(&legs[i]);
        }
        // Legs are left but none can start; without this return the loop would never end.
        if (wave.empty()) return false;
        // The players are made one after another: the working folder is the process's.
        for (Leg* leg : wave) {
            if (!MakePlayer(*leg)) return false;
        }
        std::vector<std::thread> threads;
        // Each thread holds its own leg pointer and writes only that leg's status and output, so
        // no lock is needed for them. The legs vector must not be resized while the pointers are
        // in use.
        for (Leg* leg : wave) {
            threads.emplace_back([this, leg] {
                std::string args = "--game " + leg->game + " --user-dir " + At(leg->name, "user") + " --frame-ms " +
                                   std::to_string(leg->frameMs) + " --frames " + std::to_string(leg->frames) +
                                   " --input " + At(leg->name, "input.txt") + " --sound-log " +
                                   At(leg->name, "sounds.log") + " --state " + At(leg->name, "state.json") + " " +
                                   leg->options;
                for (int shot : leg->shots) {
                    args += " --shot " + std::to_string(shot) + ":" + At(leg->name, std::to_string(shot) + ".png");
                }
                leg->status = HeadlessRun::Run(args, leg->output);
            });
        }
        // Joining before the legs are marked done ensures that the next wave copies user folders
        // nobody is still writing.
        for (std::thread& thread : threads) thread.join();
        for (Leg* leg : wave) done[static_cast<size_t>(leg - legs.data())] = true;
        left -= wave.size();
    }
    return true;
}

// Creating the user folder also creates the leg's folder above it, where the input script goes. A
// leg with a "from" copies that leg's user folder over its own; the others get a new demo player.
bool RunnerLegs::MakePlayer(const Leg& leg) const {
    std::error_code ec;
    std::filesystem::create_directories(At(leg.name, "user"), ec);
    std::ofstream(At(leg.name, "input.txt"), std::ios::binary) << leg.input;
    if (ec || !FileSystem::Exists(At(leg.name, "input.txt"))) return false;
    if (!leg.from.empty()) {
        std::filesystem::copy(At(leg.from, "user"), At(leg.name, "user"),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                              ec);
        return !ec;
    }
    return DemoPlayer::Make(leg.game, At(leg.name, "user"));
}

std::string RunnerLegs::At(const std::string& leg, const std::string& name) const {
    return root_ + "/" + leg + "/" + name;
}

std::string RunnerLegs::Read(const std::string& leg, const std::string& name) const {
    std::string text;
    return FileSystem::ReadText(At(leg, name), text) ? text : "<missing>";
}

// A missing file is searched as the text "<missing>", so it normally counts as not having the
// text.
bool RunnerLegs::Has(const std::string& leg, const std::string& name, const std::string& text) const {
    return Read(leg, name).find(text) != std::string::npos;
}

std::vector<int> RunnerLegs::SoundFrames(const std::string& leg, const std::string& event,
                                         const std::string& path) const {
    std::vector<int> frames;
    std::istringstream lines(Read(leg, "sounds.log"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int frame = 0;
        std::string what, file;
        // Lines that do not begin with a frame number, an event and a path are skipped.
        if (fields >> frame >> what >> file && what == event && file == path) frames.push_back(frame);
    }
    return frames;
}

// Loads the profile from disk each time, so it shows what the leg saved.
int RunnerLegs::Stage(const std::string& leg, const std::string& scene) const {
    Profile ann("Ann");
    if (!ann.Load(At(leg, "user/MVDTN/OVLEN/Profiles"), ProfileManager::ProfileFileName("Ann"))) return -1;
    return ann.GetLevelStage(scene);
}

std::string RunnerLegs::Flags(const std::string& leg, const std::string& scene) const {
    Profile ann("Ann");
    if (!ann.Load(At(leg, "user/MVDTN/OVLEN/Profiles"), ProfileManager::ProfileFileName("Ann"))) return "";
    return ann.GetLevelFlags(scene);
}

std::string RunnerLegs::Move(int frame, int x, int y) {
    return std::to_string(frame) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

std::string RunnerLegs::Press(int frame) {
    return std::to_string(frame) + " press left\n" + std::to_string(frame + 1) + " release left\n";
}

// Click(10, 5, 6) gives "9 move 5 6", "10 press left" and "11 release left".
std::string RunnerLegs::Click(int frame, int x, int y) { return Move(frame - 1, x, y) + Press(frame); }
