#include <string>

#include "fuzz/SeedRegistry.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

Hotspot Spot(int type, int subtype, const char* target, const char* second, const char* third, float x, float y) {
    Hotspot h;
    h.active = 1;
    h.type = type;
    h.subtype = subtype;
    h.target = target;
    h.secondName = second;
    h.thirdName = third;
    h.soundName = "Clock";
    h.x = x;
    h.y = y;
    h.w = 120;
    h.h = 80;
    return h;
}

std::string Prefix(const std::string& state, const LevelFile& file) {
    const std::vector<uint8_t> bytes = LevelFileWriter::Encode(file, LevelFileLayout::Adventure);
    std::string run(1, static_cast<char>(state.size()));
    run += state;
    run += static_cast<char>(bytes.size() & 0xFF);
    run += static_cast<char>(bytes.size() >> 8);
    run.append(bytes.begin(), bytes.end());
    return run;
}

void Step(std::string& run, int what, int x, int y) {
    run += static_cast<char>(what);
    run += static_cast<char>(x / 4);
    run += static_cast<char>(y / 3);
}

// A house with a hotspot of every kind and the command words, clicked and
// hovered one by one; the pause window and the hint; items dropped.
void WriteSeeds(const std::string& dir) {
    LevelFile file;
    file.kind = 4;
    file.sceneName = "01_HouseV1";
    file.introTextKey = "Welcome";
    file.backgroundImage = "Background.png";
    file.backAnimationImage = "Background.png";
    file.backAnimationSpeed = 1.5f;
    file.backAnimationY = 20;
    file.hotspots = {
        Spot(4, 1, "02_Street", "", "", 20, 120),         Spot(4, 11, "03_MayorLounge", "", "", 160, 120),
        Spot(4, 5, "ChapterEnd", "", "", 300, 120),       Spot(1, 10, "02_Street", "", "", 440, 120),
        Spot(2, 0, "The old clock", "", "", 580, 120),    Spot(3, 10, "A knot", "Scissors", "01_House", 720, 120),
        Spot(3, 10, "Hollows", "GoldenRingsGroup", "03_MayorLounge", 20, 300),
        Spot(4, 10, "SET_MODE_HARD", "", "", 160, 300),   Spot(2, 10, "16th Feb", "", "", 300, 300),
    };
    file.itemPlacements = {{"Scissors", 520, 210, 512, 384}};
    std::string play = Prefix("1111111111011111111111111111111", file);
    for (const Hotspot& h : file.hotspots) {
        const int x = static_cast<int>(h.x + h.w / 2), y = static_cast<int>(h.y + h.h / 2);
        Step(play, 0, x, y);
        Step(play, 9, 42 * 4, 0);
        Step(play, 1, x, y);
        Step(play, 2, x, y);
        Step(play, 9, 42 * 4, 0);
    }
    SeedRegistry::WriteSeed(dir, "play", play);

    // A travel's fade, an examine text and the scene's own name asked for
    // at once and through the fade; then the map.
    std::string again = Prefix("1111111111011111111111111111111", file);
    for (int round = 0; round < 2; ++round) {
        Step(again, 1, 80, 160);
        Step(again, 10, 0, 3 * (1 - round));
        for (int i = 0; i < 30; ++i) Step(again, 9, 42 * 4, 0);
        Step(again, 1, 640, 160);
        Step(again, 9, 42 * 4, 0);
    }
    Step(again, 10, 4, 6);
    for (int i = 0; i < 30; ++i) Step(again, 9, 42 * 4, 0);
    SeedRegistry::WriteSeed(dir, "again", again);

    std::string overlays = Prefix(std::string(31, '0'), file);
    for (int what : {3, 9, 6, 4, 9, 1, 5, 9}) Step(overlays, what, 500, 300);
    SeedRegistry::WriteSeed(dir, "overlays", overlays);

    std::string items = Prefix("1", file);
    for (int i = 0; i < 6; ++i) Step(items, 7, 720 + 4 * i, 150);
    for (int i = 0; i < 20; ++i) Step(items, 9, 255 * 4, 0);
    SeedRegistry::WriteSeed(dir, "items", items);

    // The placed scissors and the ring pressed on where the bar shows them
    // in the scene (picked), then used on the hotspots.
    std::string pick = Prefix("1111111111011111111111111111111", file);
    for (int i = 0; i < 10; ++i) Step(pick, 9, 42 * 4, 0);
    for (int item = 0; item < 2; ++item) {
        for (int at : {0, 5, 10}) {
            Step(pick, 8, item * 4, (3 | at << 2) * 3);
            for (int i = 0; i < 3; ++i) Step(pick, 9, 42 * 4, 0);
        }
    }
    for (int spot = 0; spot < 9; ++spot) Step(pick, 8, spot * 4, (2 | 5 << 2) * 3);
    for (int i = 0; i < 10; ++i) Step(pick, 9, 255 * 4, 0);
    SeedRegistry::WriteSeed(dir, "pick", pick);

    // As a player uses an item: the scissors lying in the house pressed on,
    // flown into the bar, the bar raised and the scissors taken from its
    // first slot, dropped where they fit nothing (they fly back), taken
    // again and dropped on the knot, which takes them and leads on.
    std::string bar = Prefix(std::string(31, '1'), file);
    auto updates = [&bar](int count, int dtByte) {
        for (int i = 0; i < count; ++i) Step(bar, 9, dtByte * 4, 0);
    };
    auto click = [&bar, &updates](int x, int y) {
        Step(bar, 0, x, y);
        updates(2, 42);
        Step(bar, 1, x, y);
        Step(bar, 2, x, y);
    };
    auto raiseAndTake = [&bar, &updates, &click] {
        Step(bar, 0, 300, 720);  // the bar's items tab
        updates(24, 255);
        click(236, 720);  // its first slot
    };
    updates(10, 42);
    click(776, 402);  // the scissors' picture
    updates(40, 255);
    raiseAndTake();
    click(640, 159);  // the clock's examine spot: no item fits it
    updates(40, 255);
    raiseAndTake();
    click(780, 159);  // the knot
    updates(30, 255);
    SeedRegistry::WriteSeed(dir, "bar", bar);
}

static SeedRegistry::Add reg("adventure", &WriteSeeds);

}  // namespace
