#include <string>
#include <utility>
#include <vector>

#include "fuzz/SeedRegistry.h"
#include "tests/support/TileBoardPlay.h"

namespace {

// Frames of about 100 ms (dt 6).
void Wait(std::string& run, int frames) {
    for (int i = 0; i < frames; ++i) run += std::string("\x08\xff\0", 3);
}

// A press and a release at (x, y), the pointer there first, then frames.
void Click(std::string& run, int x, int y, int frames) {
    for (char what : {'\0', '\x01'}) {
        run += what;
        run += static_cast<char>(x / 4);
        run += static_cast<char>(y / 3);
    }
    run += std::string("\x02\0\0", 3);
    Wait(run, frames);
}

// The puzzles solved by play as a player solves them, after the entry's
// shuffle has run.
void WriteSolved(const std::string& dir) {
    // Clicks on each ring at x 510 (its band's height, how often), each turn
    // waited out: the chest's, then the eye's, whose rings turn otherwise.
    const std::vector<std::pair<int, int>> kRingClicks[] = {{{562, 3}, {509, 4}, {457, 9}},
                                                            {{574, 1}, {520, 2}, {468, 5}}};
    for (int puzzle : {0, 1}) {
        std::string rings(1, static_cast<char>(puzzle));
        Wait(rings, 50);
        for (auto [y, count] : kRingClicks[puzzle]) {
            for (int i = 0; i < count; ++i) Click(rings, 510, y, 12);
        }
        Wait(rings, 20);
        SeedRegistry::WriteSeed(dir, "solve" + std::to_string(puzzle), rings);
    }
    // The three tile boards share their scramble.
    for (int puzzle : {2, 3, 4}) {
        std::string tiles(1, static_cast<char>(puzzle));
        Wait(tiles, 30);
        for (auto [x, y] : TileBoardPlay::Presses()) Click(tiles, x, y, 4);
        Wait(tiles, 20);
        SeedRegistry::WriteSeed(dir, "solve" + std::to_string(puzzle), tiles);
    }
    std::string canvas(1, '\x05');
    Wait(canvas, 30);
    for (auto [a, b] : {std::pair{0, 3}, {1, 11}, {2, 5}, {4, 7}, {6, 9}, {8, 10}}) {
        for (int tile : {a, b}) Click(canvas, 211 + 203 * (tile % 4), 186 + 203 * (tile / 4), 3);
        Wait(canvas, 17);
    }
    SeedRegistry::WriteSeed(dir, "solve5", canvas);
    std::string box(1, '\x06');
    Wait(box, 30);
    const int sockets[4][2] = {{332, 288}, {463, 287}, {587, 293}, {697, 323}};
    for (auto [gem, socket] : {std::pair{2, 0}, {3, 1}, {0, 2}, {1, 3}}) {
        Click(box, 247 + 131 * gem, 61, 5);
        Click(box, sockets[socket][0] + 47, sockets[socket][1] + 36, 5);
    }
    Wait(box, 20);
    SeedRegistry::WriteSeed(dir, "solve6", box);
    std::string flowers(1, '\x07');
    Wait(flowers, 30);
    for (auto [x, y] : {std::pair{800, 530}, {300, 480}, {650, 300}, {700, 480}, {200, 500}, {350, 300}}) {
        Click(flowers, x, y, 9);
    }
    Wait(flowers, 20);
    SeedRegistry::WriteSeed(dir, "solve7", flowers);
}

// A few runs per puzzle: updates, clicks on the board and the exit area, the
// dialogs and the skip.
void WriteSeeds(const std::string& dir) {
    for (int puzzle = 0; puzzle < 10; ++puzzle) {
        std::string run(1, static_cast<char>(puzzle));
        for (int step = 0; step < 40; ++step) {
            run += static_cast<char>(8);                 // update
            run += static_cast<char>(42 + step % 3);     // dt about 1
            run += '\0';
            run += static_cast<char>(1);                 // press
            run += static_cast<char>(60 + step * 3);     // across the board
            run += static_cast<char>(60 + (step * 7) % 150);
            run += static_cast<char>(2);
            run += "\0\0";
        }
        SeedRegistry::WriteSeed(dir, "play" + std::to_string(puzzle), run);
        std::string skip(1, static_cast<char>(puzzle));
        skip += std::string("\x04\0\0\x06\x01\0", 6);
        for (int step = 0; step < 60; ++step) skip += std::string("\x08\xff\0", 3);
        SeedRegistry::WriteSeed(dir, "skip" + std::to_string(puzzle), skip);
        std::string menu(1, static_cast<char>(puzzle | 0x80));
        menu += std::string("\x03\0\0\x01\x7d\xe9\x02\0\0\x08\x2a\0\x07\0\0", 15);
        SeedRegistry::WriteSeed(dir, "menu" + std::to_string(puzzle), menu);
        // A press on the board, then the puzzle's own name asked for at
        // once, again through the fade, and the map.
        std::string again(1, static_cast<char>(puzzle));
        for (int round = 0; round < 2; ++round) {
            for (int step = 0; step < 30; ++step) again += std::string("\x08\x2a\0", 3);
            again += std::string("\x01\x42\x3c\x02\0\0", 6);
            again += std::string("\x0a\0", 2) + static_cast<char>(1 - round);
        }
        for (int step = 0; step < 30; ++step) again += std::string("\x08\x2a\0", 3);
        again += std::string("\x0a\x01\x02", 3);
        for (int step = 0; step < 30; ++step) again += std::string("\x08\x2a\0", 3);
        SeedRegistry::WriteSeed(dir, "again" + std::to_string(puzzle), again);
    }
    // The stall's lever pulled again and again, and a knob of the lock held
    // and dragged both ways.
    std::string lever(1, '\x08');
    for (int pull = 0; pull < 6; ++pull) {
        lever += std::string("\x01\x8b\x7f\x02\0\0", 6);
        for (int step = 0; step < 40; ++step) lever += std::string("\x08\x2a\0", 3);
    }
    SeedRegistry::WriteSeed(dir, "lever", lever);
    std::string knob(1, '\x09');
    knob += std::string("\x01\x89\xdc", 3);
    for (int step = 0; step < 60; ++step) {
        knob += '\0';
        knob += static_cast<char>(step < 30 ? 0x89 + step : 0xa7 - (step - 30));
        knob += '\xdc';
        knob += std::string("\x08\x2a\0", 3);
    }
    knob += std::string("\x02\0\0", 3);
    SeedRegistry::WriteSeed(dir, "knob", knob);
    WriteSolved(dir);
}

static SeedRegistry::Add reg("puzzles", &WriteSeeds);

}  // namespace
