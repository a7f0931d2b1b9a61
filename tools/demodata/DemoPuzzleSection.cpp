/*
 * Writes the art, videos and sounds of the ring, tile-swapping and pair-finding puzzles, and the
 * later stages of the scenes around them. Write runs one helper per kind of puzzle, the first two
 * of them driven by a table with a row per puzzle, and then encodes each level that Levels lists,
 * with a backdrop beside it. The entrance table stands apart from this: Hotspots and HotspotCentre
 * read it to tell other code where a scene's travels lie. Many coordinates are tied across
 * pictures that lie over one another, so a shifted one has to be followed in its partners.
 */
#include "tools/demodata/DemoPuzzleSection.h"

#include <cmath>
#include <string>

#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoSpriteSection.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kClear = DemoDataPicture::kClear;

// One rectangle that leads from a scene to its target, with x and y as the top-left corner. A
// scene may have several rows, as the arena has; their rectangles lie side by side without
// overlapping.
struct Entrance {
    const char* scene;
    const char* puzzle;
    float x, y, w, h;
};

// Travel hotspots (subtype 10) into each puzzle.
const Entrance kEntrances[] = {
    {"03_MayorLounge", "ChestRingClickRotate", 400, 420, 200, 140},
    {"23_Graves", "EvilEye", 400, 420, 200, 140},
    {"11_CarnivalArena", "ImaginariumClubs", 140, 300, 180, 140},
    {"11_CarnivalArena", "ImaginariumDust", 420, 300, 180, 140},
    {"11_CarnivalArena", "ImaginariumZulaikha", 700, 300, 180, 140},
    {"05_MagicRoom", "CanvasFlip", 400, 420, 200, 140},
    {"13_Bridge", "PriestBox", 400, 420, 200, 140},
    {"20_WindmillOutside", "WindmillFlowerCutting", 400, 420, 200, 140},
    {"10_CarnivalStalls", "DuckSmash", 400, 420, 200, 140},
    {"04_MayorHallway", "MagicRoomLockRotate", 400, 420, 200, 140},
    // Not puzzles: the travels into the match and place scenes.
    {"02_Street", "Level02", 600, 440, 160, 120},
    {"04_MayorHallway", "MagicPicture", 150, 420, 200, 140},
    {"12_CarnivalWagon", "PotionPuzzle", 400, 420, 200, 140},
    {"17_Crossroad2", "InvPotionPuzzle", 400, 420, 200, 140},
};

// Art of one ring puzzle; the four arrays run in parallel, with index 0 for the outer ring. An
// outer radius may not exceed half its quad side, or the band would be cut off: 238 fits a side of
// 480. In the first row each band ends where the next begins, as 238 - 55 = 183 and 183 - 52 =
// 131.
struct RingArt {
    const char* folder;
    const char* title;
    const char* background;
    const char* rings[3];  // outer, middle, inner
    int size[3];           // quad sides
    int outer[3];          // band outer radii on the picture
    int width[3];
    uint32_t colour[3];
};

const RingArt kRingArt[] = {
    {"ChestRingClickRotate/", "THE MAYOR'S CHEST", "Chest_Background.jpg", {"Chest_Ring_3.png", "Chest_Ring_2.png", "Chest_Ring_1.png"},
     {480, 370, 266}, {238, 183, 131}, {55, 52, 52}, {0xFFB07030u, 0xFF9060B0u, 0xFF40A080u}},
    {"EvilEye/", "THE EVIL EYE", "Background.jpg", {"Ring_3.png", "Ring_2.png", "Ring_1.png"},
     {451, 339, 244}, {225, 169, 119}, {56, 52, 52}, {0xFF6080C0u, 0xFFC05050u, 0xFFD0C040u}},
};

// A ring: its band, a bright notch at the top and its number, so the picture
// lines up only at a whole turn.
DemoDataPicture RingPicture(int size, int outer, int width, uint32_t colour, int number) {
    DemoDataPicture p(size, size, kClear);
    const int c = size / 2;
    p.Ring(c, c, outer, width, kBlack);
    // Two pixels less on the outside and four less in width leave a black outline of two pixels
    // along both edges of the band.
    p.Ring(c, c, outer - 2, width - 4, colour);
    // The notch spans just the coloured part: for size 480, outer 238 and width 55 it runs from y
    // 4 to y 55.
    p.Fill(c - 6, c - outer + 2, 12, width - 4, kWhite);
    p.Caption(c, c - outer + width / 2 - 7, 2, std::to_string(number), kWhite, kBlack);
    return p;
}

void WriteRings(DemoDataWriter& out) {
    for (const RingArt& art : kRingArt) {
        const std::string folder = std::string(DemoPuzzleSection::kFolder) + art.folder;
        DemoDataPicture back = DemoDataPicture::Poster(1024, 768, 0xFF403020u, 0xFF100808u, "");
        // The marks the notches line up with.
        back.Triangle(500, 60, 524, 60, 512, 96, kWhite);
        // Beside the rings, above where the inventory bar rises to (y 620)
        // when an objective's list peeks in.
        back.Caption(140, 260, 2, std::string(art.title) + "\n\nCLICK A RING\nTO TURN IT\n\nLINE THE MARKS\nUP UNDER\nTHE ARROW",
                     kWhite, kBlack);
        out.Jpeg(folder + art.background, back);
        for (int i = 0; i < 3; ++i) {
            // The number counts inwards from 3 to 1, which matches the digits in the ring file
            // names.
            out.Png(folder + art.rings[i], RingPicture(art.size[i], art.outer[i], art.width[i], art.colour[i], 3 - i));
        }
        out.Ogg(folder + "RingSlide.ogg", DemoDataSound(0.5).Glide(0, 0.45, 180, 240, 0.3).Pcm());
    }
}

// Art of one tile board. The video fills the tiles, while the grid and the background are
// full-screen pictures that have to line up with them.
struct TileArt {
    const char* folder;
    const char* title;
    const char* video;
    const char* grid;
    const char* background;
    uint32_t top, bottom;
};

const TileArt kTileArt[] = {
    {"ImaginariumClubs/", "THE CLUBS BOARD", "BoxPicture_IC.avi", "Grid_IC.png", "Background_IC.png", 0xFF305090u, 0xFF102040u},
    {"ImaginariumDust/", "THE DUST BOARD", "BoxPicture_ID.avi", "Grid_ID.png", "Background_ID.png", 0xFF806030u, 0xFF302010u},
    {"ImaginariumZulaikha/", "ZULAIKHA'S BOARD", "BoxPicture_IZ.avi", "Grid_IZ.png", "Background_IZ.png", 0xFF703070u, 0xFF200820u},
};

// 600 x 500: each 100-pixel cell shows its number in its top-left corner
// (the Welldone sprites' words pass over the cells' middles); a bar moves
// along the cells' bottoms from frame to frame, so every cell changes.
void DrawTileFrame(const TileArt& art, int index, Image& frame) {
    DemoDataPicture p(frame.width, frame.height);
    p.VerticalGradient(0, 0, frame.width, frame.height, art.top, art.bottom);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 6; ++column) {
            const int x = column * 100, y = row * 100;
            p.Frame(x + 4, y + 4, 92, 92, 2, 0xFF808080u);
            const std::string number = std::to_string(6 * row + column);
            // Caption centres its text on x, so half the text's width is added to make each number
            // start 12 pixels into its cell, whether it has one digit or two.
            p.Caption(x + 12 + DemoDataPicture::TextWidth(number, 3) / 2, y + 10, 3, number, kWhite, kBlack);
            // The bar moves 7 pixels a frame and starts again after ten frames; its right edge
            // gets no further than 8 + 63 + 14 = 85, which keeps it inside the cell's frame.
            p.Fill(x + 8 + (index * 7) % 70, y + 80, 14, 10, 0xFFF0E060u);
        }
    }
    // The frame's pixels are replaced as a whole, which works because the picture was made with
    // the frame's own width and height.
    frame.texels = p.GetImage().texels;
}

void WriteTiles(DemoDataWriter& out) {
    for (const TileArt& art : kTileArt) {
        const std::string folder = std::string(DemoPuzzleSection::kFolder) + art.folder;
        VideoWriter::Options options;
        // Six columns and five rows of 100 pixels, the layout that DrawTileFrame draws and the
        // grid and window below repeat.
        options.width = 600;
        options.height = 500;
        options.fps = 6;
        options.frames = DemoPuzzleSection::kTileVideoFrames;
        options.bitRate = 600000;
        out.Avi(folder + art.video, options, [&art](int index, Image& frame) { DrawTileFrame(art, index, frame); });
        // The grid lies three pixels left and down of its quad's offset.
        DemoDataPicture grid(1024, 768, kClear);
        // Six columns need seven lines and five rows need six. The extra - 1 centres a three-pixel
        // line on its cell border, so the first one covers x 211 to 213 around 212.
        for (int column = 0; column <= 6; ++column) grid.Fill(215 - 3 + 100 * column - 1, 130 + 3, 3, 500, kBlack);
        for (int row = 0; row <= 5; ++row) grid.Fill(215 - 3, 130 + 3 + 100 * row - 1, 600, 3, kBlack);
        out.Png(folder + art.grid, grid);
        DemoDataPicture back = DemoDataPicture::Poster(1024, 768, 0xFF504030u, 0xFF181008u, "");
        // This hole is why the background is a PNG: JPEG has no transparency. It must keep the
        // position and the size of the tile area.
        back.Fill(215, 130, 600, 500, kClear);  // the window the tiles show through
        back.Caption(512, 640, 2, std::string(art.title), 0xFFF0D890u, kBlack);
        back.Caption(512, 664, 2, "A CLICK SWAPS A TILE WITH THE ONE BELOW IT", kWhite, kBlack);
        out.Png(folder + art.background, back);
        for (int i = 1; i <= 3; ++i) {
            out.Ogg(folder + "Sound" + std::to_string(i) + ".ogg",
                    DemoDataSound(0.2).Tone(0, 0.15, 300.0 + 120.0 * i, 0.3).Pcm());
        }
    }
}

// Tiles pair by symbol: the pair's index drawn as a shape and a letter.
int PairOf(int tile) {
    static const int kPairs[12] = {0, 1, 2, 0, 3, 2, 4, 3, 5, 4, 5, 1};
    return kPairs[tile];
}

void WriteCanvas(DemoDataWriter& out) {
    const std::string folder = std::string(DemoPuzzleSection::kFolder) + "CanvasFlip/";
    // Four columns and three rows of 203-pixel tiles make 812 x 609.
    DemoDataPicture symbols(812, 609, 0xFF283848u);
    for (int tile = 0; tile < 12; ++tile) {
        const int x = 203 * (tile % 4), y = 203 * (tile / 4);
        symbols.Frame(x + 4, y + 4, 195, 195, 3, 0xFFA0A0A0u);
        // The pair number out of 5 sets the mix of the two colours, so both tiles of a pair get
        // the same shade and different pairs can be told apart.
        symbols.Disc(x + 101, y + 90, 50, DemoDataPicture::Mix(0xFFE04040u, 0xFF40A0E0u, PairOf(tile), 5));
        symbols.Caption(x + 101, y + 150, 4, std::string(1, static_cast<char>('A' + PairOf(tile))), kWhite, kBlack);
    }
    out.Png(folder + "Symbols.png", symbols);
    VideoWriter::Options options;
    options.width = 812;
    options.height = 608;
    options.fps = 6;
    options.frames = DemoPuzzleSection::kCanvasVideoFrames;
    options.bitRate = 800000;
    out.Avi(folder + "CanvasMovie.avi", options, [](int index, Image& frame) {
        DemoDataPicture p(frame.width, frame.height);
        p.VerticalGradient(0, 0, frame.width, frame.height, 0xFF80A0D0u, 0xFF304060u);
        // The disc returns to its start after twelve frames. Its centre stays between x 100 and
        // 650, so with a radius of 80 it never leaves the picture.
        p.Disc(100 + (index * 50) % 600, 300, 80, 0xFFF0D040u);
        p.Caption(406, 40, 5, "THE MAGIC CANVAS", kWhite, kBlack);
        frame.texels = p.GetImage().texels;
    });
    // The background lies over the tiles (depth 1501 over 1497 to 1500): a
    // frame round the tiles' area (110, 85)-(922, 694), with what to do.
    DemoDataPicture back = DemoDataPicture::Poster(1024, 768, 0xFF302838u, 0xFF100810u, "");
    // The tiles show through this hole, so it has to match the size of the symbols picture.
    back.Fill(110, 85, 812, 609, kClear);
    back.Caption(512, 18, 2, "TURN OVER TWO TILES AT A TIME", kWhite, kBlack);
    back.Caption(512, 46, 2, "AND FIND THE SIX PAIRS OF SYMBOLS", kWhite, kBlack);
    back.Caption(512, 712, 3, "THE MAGIC CANVAS", 0xFFF0D890u, kBlack);
    out.Png(folder + "Background.png", back);
    // At (114, 89)-(918, 686), under the symbols: the tiles' backs, 203
    // pixels apart from (-4, -4).
    DemoDataPicture backs(804, 597, kClear);
    for (int tile = 0; tile < 12; ++tile) {
        // The picture starts four pixels right of and below the tiles' area, hence the -4: each
        // back then lies under the symbol of the same tile.
        const int x = -4 + 203 * (tile % 4), y = -4 + 203 * (tile / 4);
        backs.VerticalGradient(x + 8, y + 8, 187, 187, 0xFF5A4070u, 0xFF2A1838u);
        backs.Frame(x + 8, y + 8, 187, 187, 3, 0xFFB89850u);
        backs.Caption(x + 101, y + 75, 6, "?", 0xFFE8D8A0u, 0xFF201020u);
    }
    // Drawn after the backs, because the bottom row reaches the picture's edge (402 + 8 + 187 =
    // 597) and would otherwise paint over the border.
    backs.Frame(0, 0, 804, 597, 4, 0xFF806020u);
    out.Png(folder + "Foreground.png", backs);
    DemoDataPicture grid(804, 597, kClear);
    // Each line runs down the middle of the gap between two backs: the first back ends at x 191
    // and the next begins at 207, and the line covers 197 to 200.
    for (int column = 1; column < 4; ++column) grid.Fill(203 * column - 6, 0, 4, 597, 0xFF806020u);
    for (int row = 1; row < 3; ++row) grid.Fill(0, 203 * row - 6, 804, 4, 0xFF806020u);
    out.Png(folder + "Foreground_Grid.png", grid);
    out.Png(folder + "SymbolAppear.png", DemoSpriteSection::Sheet(256, [](DemoDataPicture& p, int cx, int cy, int, float t) {
                // The ring grows from radius 20 to 100 as t goes from 0 to 1, which stays inside a
                // 256-pixel cell.
                p.Ring(cx, cy, 20 + static_cast<int>(80 * t), 8, 0xC0FFFFFFu);
            }));
    out.Ogg(folder + "Appear.ogg", DemoDataSound(0.3).Glide(0, 0.25, 600, 900, 0.3).Pcm());
    out.Ogg(folder + "PictureAppear.ogg", DemoDataSound(0.8).Tone(0, 0.7, 523, 0.3).Tone(0.2, 0.6, 784, 0.2).Pcm());
}

}  // namespace

std::vector<DemoLevelsSection::Level> DemoPuzzleSection::Levels() {
    struct Stage {
        const char* scene;
        int stage;
    };
    // The completions raise these scenes and go to these.
    static const Stage kStages[] = {
        {"03_MayorLounge", 2}, {"23_Graves", 2},      {"11_CarnivalArena", 2}, {"10_CarnivalStalls", 2},
        {"12_CarnivalWagon", 1}, {"12_CarnivalWagon", 2}, {"07_Shop", 2},      {"05_MagicRoom", 2},
        {"11_CarnivalArena2", 1}, {"13_Bridge", 2}, {"13_Bridge_PriestDocsPopup", 1}, {"20_WindmillOutside", 2},
        {"10_CarnivalStalls_PuzzlePopup", 1}, {"10_CarnivalStalls_PuzzlePopup", 2}, {"10_CarnivalStalls", 3},
        {"04_MayorHallway", 3}, {"12_CarnivalWagon", 3}, {"17_Crossroad2", 2},
        // The priest's box names it as the scene its documents' popup leads
        // back to.
        {"13_Bridge_PriestPopup", 1},
    };
    std::vector<DemoLevelsSection::Level> levels;
    for (const Stage& s : kStages) levels.push_back(DemoLevelsSection::At(s.scene, s.stage));
    return levels;
}

// Returns a scene's entrances in table order, or an empty list for a scene that has none.
std::vector<Hotspot> DemoPuzzleSection::Hotspots(const std::string& scene) {
    std::vector<Hotspot> hotspots;
    for (const Entrance& e : kEntrances) {
        if (scene != e.scene) continue;
        hotspots.push_back(DemoLevelsSection::MakeHotspot(HotspotType::Travel, 10, e.puzzle, e.x, e.y, e.w, e.h));
    }
    return hotspots;
}

// Scene and puzzle must both match, since one scene can lead to several puzzles. ImaginariumDust
// in the arena gives (420 + 90, 300 + 70) = (510, 370). Without a match it returns false and
// leaves x and y as they were.
bool DemoPuzzleSection::HotspotCentre(const std::string& scene, const std::string& puzzle, int& x, int& y) {
    for (const Entrance& e : kEntrances) {
        if (scene == e.scene && puzzle == e.puzzle) {
            x = static_cast<int>(e.x + e.w / 2);
            y = static_cast<int>(e.y + e.h / 2);
            return true;
        }
    }
    return false;
}

void DemoPuzzleSection::Write(DemoDataWriter& out) const {
    WriteRings(out);
    WriteTiles(out);
    WriteCanvas(out);
    // The later stages, written as the levels section writes its stage-1 files.
    for (const DemoLevelsSection::Level& level : Levels()) {
        // The encoder and the backdrop share one record, so the picture is drawn from the same
        // data as the level that is written.
        const LevelFile file = DemoLevelsSection::File(level);
        out.Binary(level.path, LevelFileWriter::Encode(file, level.layout));
        out.Jpeg(level.path.substr(0, level.path.rfind('/') + 1) + "Background.jpg",
                 DemoLevelsSection::Backdrop(file, 0xFF506070u, 0xFF202830u));
    }
    // Three rising notes, each starting as the one before it ends; the last is held twice as long
    // and fills the 1.2 seconds.
    out.Ogg("./data/sfx/Common/Welldone.ogg",
            DemoDataSound(1.2).Tone(0, 0.3, 523, 0.3).Tone(0.3, 0.3, 659, 0.3).Tone(0.6, 0.6, 784, 0.3).Pcm());
    out.AddKeys({"Resume Game", "Quit to Main Menu",
                 "Sorry, no hints are available for this level. Do you want to skip this level instead?", "Yes",
                 "No"});
}
