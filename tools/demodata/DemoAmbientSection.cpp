/*
 * Paints short looping videos and sprite sheets frame by frame and hands them to the demo data
 * writer. A video's draw function gets a frame number and an image whose size is already set,
 * paints a picture of that size and copies its texels over. Motion depends on the frame number
 * alone and repeats after the video's frame count, so the last frame leads back into the first.
 * The fixed loops are written first; then a pass over the adventure levels gathers the remaining
 * paths from the script rows, merges them by path and writes one plain loop or sheet for each.
 */
#include "tools/demodata/DemoAmbientSection.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scenes/AdventureScriptTables.h"
#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoSpriteSection.h"

namespace {

constexpr float kPi = 3.14159265f;

int Round(float v) { return static_cast<int>(std::lround(v)); }

// At 10 frames a second, 8 frames last 0.8 seconds and 10 frames one second.
VideoWriter::Options Loop(DemoAmbientSection::Size size, int frames) {
    VideoWriter::Options options;
    options.width = size.width;
    options.height = size.height;
    options.fps = 10;
    options.frames = frames;
    return options;
}

// Flames over a log in a dark hearth, each a different height every frame.
void DrawFire(int index, Image& frame) {
    const int w = frame.width, h = frame.height;
    DemoDataPicture p(w, h, 0xFF180C08u);
    p.Frame(0, 0, w, h, 6, 0xFF5A3A2Au);
    p.Fill(w / 6, h - 26, w * 2 / 3, 12, 0xFF4A2A14u);
    static const int kFlicker[] = {0, 9, 4, 13, 2, 11, 6, 15};
    for (int flame = 0; flame < 4; ++flame) {
        const int cx = w / 5 + flame * w / 5;
        // A smaller top is a taller flame: the table moves the tip between 18 and 48. Stepping 3
        // entries per flame keeps the four apart; in frame 0 they read entries 0, 3, 6 and 1, so
        // the tips are at 18, 44, 30 and 36.
        const int top = 18 + kFlicker[(index + flame * 3) % 8] * 2;
        p.Triangle(cx - 18, h - 24, cx + 18, h - 24, cx + (flame % 2 ? 4 : -4), top, 0xFFE86018u);
        p.Triangle(cx - 9, h - 24, cx + 9, h - 24, cx, top + 24, 0xFFF8C040u);
    }
    frame.texels = p.GetImage().texels;
}

// A bob on a rod swinging from the top of a tall clock case.
void DrawClock(int index, int frames, Image& frame) {
    const int w = frame.width, h = frame.height;
    DemoDataPicture p(w, h, 0xFF3A2414u);
    p.Frame(0, 0, w, h, 8, 0xFF8A5A30u);
    p.Disc(w / 2, 40, 30, 0xFFE8DCC0u);
    p.Line(w / 2, 40, w / 2, 18, 3, 0xFF202020u);
    // One full sine wave over the frames, reaching at most 0.4 radians to either side. Frame 0
    // hangs straight down, and so would frame number `frames`, which is why the loop closes
    // without a jump.
    const float angle = 0.4f * std::sin(2 * kPi * static_cast<float>(index) / static_cast<float>(frames));
    // The rod takes its length from the height: 126 pixels in a picture 256 high, which puts the
    // hanging bob's centre at 206.
    const int pivotY = 80, length = h - 130;
    const int bx = w / 2 + Round(static_cast<float>(length) * std::sin(angle));
    const int by = pivotY + Round(static_cast<float>(length) * std::cos(angle));
    p.Line(w / 2, pivotY, bx, by, 3, 0xFFD0A040u);
    p.Disc(bx, by, 16, 0xFFF0C050u);
    frame.texels = p.GetImage().texels;
}

// The mayor standing, his head nodding from side to side.
void DrawMayor(int index, Image& frame) {
    const int w = frame.width, h = frame.height;
    DemoDataPicture p(w, h, 0xFF403050u);
    static const int kNod[] = {0, 3, 6, 3, 0, -3, -6, -3};
    p.Fill(w / 4, h / 3, w / 2, h * 2 / 3 - 10, 0xFF283870u);
    p.Fill(w / 4 + 10, h / 3 + 10, w / 2 - 20, 20, 0xFFD0B040u);
    // Head and hat take the same offset, so the hat stays on while the head moves up to 6 pixels
    // each way.
    p.Disc(w / 2 + kNod[index % 8], h / 5 + 6, 34, 0xFFE0B090u);
    p.Fill(w / 2 - 30 + kNod[index % 8], h / 5 - 40, 60, 18, 0xFF202020u);
    p.Caption(w / 2, h - 34, 2, "MAYOR", 0xFFFFFFFFu, 0xFF000000u);
    frame.texels = p.GetImage().texels;
}

using Rect = DemoLevelsSection::Rect;

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A loop's place: where a video layer puts a picture of that size.
Rect LoopRect(int x, int y, DemoAmbientSection::Size size) {
    // x and y are offsets of the loop's centre from (512, 384). A 128 x 96 loop at (0, 0) has its
    // top left corner at (448, 336).
    return {static_cast<float>(512 + x - size.width / 2), static_cast<float>(384 + y - size.height / 2),
            static_cast<float>(size.width), static_cast<float>(size.height)};
}

// The largest loop size, halved in turn, that covers no spot's name; the
// smallest when none does.
DemoAmbientSection::Size ClearSize(int x, int y, const std::vector<Rect>& spots) {
    DemoAmbientSection::Size size = DemoAmbientSection::kLoopSize;
    // The sizes tried are 128 x 96 and 64 x 48; 32 x 24 ends the loop untested. For a loop at (0,
    // 0) and a name at x 560, y 380, the first spans x 448 to 576 and covers it, the second spans
    // 480 to 544 and is taken.
    while (size.width > DemoAmbientSection::kSmallestLoop.width) {
        const Rect place = LoopRect(x, y, size);
        if (std::none_of(spots.begin(), spots.end(), [&](const Rect& s) { return Overlap(place, s); })) break;
        size = {size.width / 2, size.height / 2};
    }
    return size;
}

// A small panel with the file's name, a light running along its foot.
void DrawLoop(int index, const std::string& label, Image& frame) {
    const int w = frame.width, h = frame.height;
    DemoDataPicture p(w, h, 0xFF283040u);
    p.Frame(0, 0, w, h, 2, 0xFFC0A060u);
    // Eight steps cross the panel once per loop: 14 pixels each at width 128, 2 at width 32. The
    // minimum of 1 keeps the light moving in a very narrow picture.
    const int step = std::max(1, (w - 12) / 8);
    p.Fill(4 + (index % 8) * step, h - 10, 8, 6, 0xFFF0D060u);
    // A name too wide for the panel is left out rather than cut off.
    if (DemoDataPicture::TextWidth(label, 1) <= w - 4) p.Caption(w / 2, h / 2 - 8, 1, label, 0xFFFFFFFFu, 0xFF000000u);
    frame.texels = p.GetImage().texels;
}

// The folders go first, because the name is cut at its first dot and a path may begin with "./".
// "./data/gfx/Videos/Characters/Idle_Mayor.AVI" gives "IDLE_MAYOR"; only a to z are changed.
std::string Stem(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.find('.'));
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    return name;
}

struct LoopPlace {
    int x = 0, y = 0;
    std::vector<Rect> spots;  // the spots' names, of every demo scene version that shows it
};

// Every video and sprite sheet the script rows name for the demo's adventure
// scenes, with the spots of those scenes.
void WriteSceneLoops(DemoDataWriter& out) {
    // Taken once, before anything is written here, so files the writer already lists keep their
    // contents.
    std::set<std::string> written;
    for (const DemoDataWriter::File& file : out.Files()) written.insert(file.path);
    std::map<std::string, LoopPlace> videos;
    std::map<std::string, int> sheets;  // with their cell sizes
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        if (level.layout != LevelFileLayout::Adventure) continue;
        const std::string version = level.name + "V" + std::to_string(level.stage);
        std::vector<Rect> spots;
        for (const Hotspot& h : DemoLevelsSection::File(level).hotspots) spots.push_back(DemoLevelsSection::NameBand(h));
        auto add = [&](const char* path, int x, int y) {
            // The null test must come first, since the lookup builds a std::string from the path.
            if (!path || written.count(path)) return;
            LoopPlace& loop = videos[path];
            // Several scene versions may show the same file, which is written once: the place is
            // that of the last row added, while the spots of all those versions pile up for the
            // size choice.
            loop.x = x;
            loop.y = y;
            loop.spots.insert(loop.spots.end(), spots.begin(), spots.end());
        };
        for (const AmbientVideoRow* row : AdventureScriptTables::AmbientVideosFor(version)) {
            add(row->path, row->x, row->y);
            // The picture shown after use lies at the same place, so it is sized against the same
            // spots.
            add(row->pathWhenUsed, row->x, row->y);
        }
        for (const IdleCharacterRow* row : AdventureScriptTables::IdleCharactersFor(version)) add(row->path, row->x, row->y);
        for (const ConstructionExtraRow* row : AdventureScriptTables::ConstructionExtrasFor(version)) {
            if (row->kind == ConstructionExtraRow::Kind::Sprite && !written.count(row->image))
                sheets[row->image] = row->cellSize;
        }
    }
    for (const auto& [path, loop] : videos) {
        const std::string label = Stem(path);
        out.Avi(path, Loop(ClearSize(loop.x, loop.y, loop.spots), 8),
                [label](int index, Image& frame) { DrawLoop(index, label, frame); });
    }
    // A ball rolling round each cell.
    for (const auto& [sheet, cell] : sheets) {
        // The ball circles at 0.3 of the cell from its centre and is a third of that in radius,
        // but at least 3 pixels. In a 64-pixel cell that is about 19 plus 6, inside the 32 to the
        // edge.
        const float radius = static_cast<float>(cell) * 0.3f;
        out.Png(sheet, DemoSpriteSection::Sheet(cell, [radius](DemoDataPicture& p, int cx, int cy, int, float t) {
            p.Disc(cx + Round(radius * std::cos(2 * kPi * t)), cy + Round(radius * std::sin(2 * kPi * t)),
                   std::max(3, Round(radius / 3)), 0xFFE0C080u);
        }));
    }
}

}  // namespace

void DemoAmbientSection::Write(DemoDataWriter& out) const {
    out.Avi(kFire, Loop(kFireSize, 8), DrawFire);
    // The sound's name is the video's full name with ".ogg" added, extension included:
    // "Fire.AVI.ogg".
    out.Ogg(std::string(kFire) + ".ogg", DemoDataSound(1.0).Hiss(0, 1.0, 0.08).Hiss(0.3, 0.05, 0.3).Hiss(0.7, 0.04, 0.3).Pcm());

    // 128-pixel cells, 48 a swing: the rod from the cell's top middle.
    out.Png(kHousePendulum, DemoSpriteSection::Sheet(128, [](DemoDataPicture& p, int cx, int cy, int, float t) {
        const float angle = 0.5f * std::sin(2 * kPi * t);
        // The pivot is 4 pixels below the cell's top. The hanging bob ends at 4 + 96 + 14 = 114,
        // and at 0.5 radians it reaches about 60 pixels sideways, so it stays within the 128-pixel
        // cell.
        const int px = cx, py = cy - 60;
        const int bx = px + Round(96 * std::sin(angle)), by = py + Round(96 * std::cos(angle));
        p.Line(px, py, bx, by, 3, 0xFFC8A050u);
        p.Disc(bx, by, 14, 0xFF202020u);
        p.Disc(bx, by, 11, 0xFFF0C040u);
    }));

    // Serves as both the video's frame count and the swing's period; if the two differed, the
    // pendulum would jump where the loop restarts.
    constexpr int kSwing = 10;
    out.Avi(kLoungePendulum, Loop(kLoungePendulumSize, kSwing),
            [](int index, Image& frame) { DrawClock(index, kSwing, frame); });
    // Tick at the swing's one end, tock at the other.
    out.Ogg(std::string(kLoungePendulum) + ".ogg", DemoDataSound(1.0).Tone(0, 0.05, 1800).Tone(0.5, 0.05, 1500).Pcm());
    out.Avi(kMayorIdle, Loop(kMayorIdleSize, 8), DrawMayor);
    // Must come last: it skips paths already written, so a script row naming one of the files
    // above does not replace it with a plain panel.
    WriteSceneLoops(out);
}
