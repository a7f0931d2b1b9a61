/*
 * Turns the runner's command line into a HeadlessOptions and holds its help text. Parse walks the
 * arguments once, from left to right, and writes each value straight into the result; ParseInt
 * checks the numbers. The first argument it cannot accept ends the walk with a message.
 */
#include "tools/headless/HeadlessOptions.h"

#include <cstdlib>

namespace {
// Accepts a whole decimal number from 0 to 100000000 and leaves out alone otherwise. The upper
// limit keeps the cast to int in range, and a number too big for long is refused as well, since
// strtol then returns its largest value.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves end on the x and is
    // refused.
    if (*end != '\0' || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

// The text is kept by hand: a new option needs a branch in Parse and a line here, and a changed
// default in HeadlessOptions has to be changed here too.
const char* HeadlessOptions::Usage() {
    return "usage: morvalene-headless [options]\n"
           "Runs the game loop without a display: a fixed frame time, input from a script,\n"
           "screenshots of the back buffer, a log of the sounds, the state at the end.\n"
           "\n"
           "  --game DIR          the game folder (holds GameSequence.msf and data/); default .\n"
           "  --frames N          frames to run; default 1 (0 starts and stops the game)\n"
           "  --frame-ms MS       simulated milliseconds per frame; default 16\n"
           "  --window WxH        window size in pixels; default 1024x768\n"
           "  --device KIND       hardware or software; default hardware\n"
           "  --user-dir DIR      folder for the player list and profiles; default a fresh\n"
           "                      temporary folder, named on stderr (never your own saves)\n"
           "                      and removed at the end\n"
           "  --keep-user-dir     keep that temporary folder\n"
           "  --input FILE        input script (below); a pipe too, - is standard input\n"
           "  --shot FRAME:FILE   PNG screenshot after frame FRAME (from 0); repeatable\n"
           "  --sound-log FILE    one line per sound event: frame, event, path, channel, volume\n"
           "  --state FILE        JSON dump of the layers, scene, HUDs and profile at the end\n"
           "  --missing FILE      every file the game looked for and did not find (\"file PATH\"),\n"
           "                      then every text without a string-bank value (\"key TEXT\")\n"
           "  --help              this text\n"
           "\n"
           "Input script: one event a line, applied before the frame it names, no frame\n"
           "earlier than the line before; pointer positions are window pixels; blank lines\n"
           "and lines starting with # are skipped.\n"
           "  FRAME move X Y\n"
           "  FRAME press left|right\n"
           "  FRAME release left|right\n"
           "  FRAME key SCANCODE down|up    (PC set-1 codes: Escape 1, '1' 2, Enter 28, Space 57)\n"
           "\n"
           "Exit status: 0 done, 1 the game or an output failed, 2 bad command line or input.\n";
}

// Values given before a bad argument stay in out, so the result is of use only when this returns
// true. A repeated option replaces the earlier value, except --shot, which adds to the list.
bool HeadlessOptions::Parse(int argc, char** argv, HeadlessOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It is taken whatever it looks like, which lets "-" through for --input.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument later in the line still gives an
            // error.
            out.help = true;
        } else if (arg == "--game") {
            if (!value(out.gameDir)) return false;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            // The comma operator sets the message and then returns false in one statement.
            if (!ParseInt(v, out.frames)) return error = "bad --frames", false;
        } else if (arg == "--frame-ms") {
            if (!value(v)) return false;
            if (!ParseInt(v, out.frameMs)) return error = "bad --frame-ms", false;
        } else if (arg == "--window") {
            if (!value(v)) return false;
            // For "800x600" the x is at 3, giving 800 and 600. "800x" fails because ParseInt
            // refuses an empty string, and a zero side is refused by the checks below.
            const size_t x = v.find('x');
            if (x == std::string::npos || !ParseInt(v.substr(0, x), out.windowWidth) ||
                !ParseInt(v.substr(x + 1), out.windowHeight) || out.windowWidth < 1 ||
                out.windowHeight < 1)
                return error = "bad --window (WxH)", false;
        } else if (arg == "--device") {
            if (!value(v)) return false;
            if (v == "hardware") out.software = false;
            else if (v == "software") out.software = true;
            else return error = "bad --device (hardware|software)", false;
        } else if (arg == "--user-dir") {
            if (!value(out.userDir)) return false;
        } else if (arg == "--keep-user-dir") {
            out.keepUserDir = true;
        } else if (arg == "--input") {
            if (!value(out.inputFile)) return false;
        } else if (arg == "--shot") {
            if (!value(v)) return false;
            // Splits at the first colon, so the file name may contain more of them: "5:a:b.png" is
            // frame 5 and file "a:b.png". The last test refuses "5:", which names no file.
            const size_t colon = v.find(':');
            Shot shot;
            if (colon == std::string::npos || !ParseInt(v.substr(0, colon), shot.frame) ||
                colon + 1 >= v.size())
                return error = "bad --shot (FRAME:FILE.png)", false;
            shot.file = v.substr(colon + 1);
            out.shots.push_back(shot);
        } else if (arg == "--sound-log") {
            if (!value(out.soundLog)) return false;
        } else if (arg == "--state") {
            if (!value(out.stateFile)) return false;
        } else if (arg == "--missing") {
            if (!value(out.missingFile)) return false;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}
