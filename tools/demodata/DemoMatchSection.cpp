/*
 * Builds a small piece-matching level and the pictures and sounds that go with it. The table
 * kPieces drives the level: File turns each row into a loose object and a slot, Write draws the
 * same rows into the pictures, and DropPoint and PickPoint derive pointer positions from them, so
 * a changed row stays in step everywhere. Write takes most picture names from the LevelFile that
 * File returns. Pictures and texture coordinates share one 800 x 600 frame, so a piece's position
 * is also its place in its picture.
 */
#include "tools/demodata/DemoMatchSection.h"

#include <string>

#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kClear = DemoDataPicture::kClear;

// One row of the level. The id needs to be unique, because a slot names its piece by it, while the
// clue may repeat. Both positions are top-left corners.
struct Piece {
    const char* id;
    const char* clue;  // display key: pieces sharing one make one clue line
    int x, y;          // lying in the picture
    int slotX, slotY;  // where it belongs
    uint32_t colour;
};

// Three candles share one clue line ("Candle X 3").
const Piece kPieces[] = {
    {"candle1", "Candle", 60, 400, 80, 70, 0xFFE0D060u},
    {"vase", "Vase", 200, 430, 240, 60, 0xFF4080D0u},
    {"candle2", "Candle", 340, 400, 400, 70, 0xFFE0D060u},
    {"clock", "Clock", 480, 430, 560, 60, 0xFFB06030u},
    {"candle3", "Candle", 620, 400, 680, 230, 0xFFE0D060u},
};
// Side of the square a piece takes up in the pictures, in its records and in its slot's outline. A
// piece stays inside the picture while x is at most 710 and y at most 510.
constexpr int kPieceSize = 90;

// Draws a piece inside its square from x, y: a black disc of radius 43, then a coloured one of
// radius 40 on top, which leaves a three-pixel rim. For a placed piece white is mixed into the
// colour, to set it apart from a loose one.
void DrawPiece(DemoDataPicture& p, const Piece& piece, int x, int y, bool placed) {
    const int c = kPieceSize / 2;
    p.Disc(x + c, y + c, c - 2, kBlack);
    p.Disc(x + c, y + c, c - 5, placed ? DemoDataPicture::Mix(piece.colour, kWhite, 1, 3) : piece.colour);
    p.Caption(x + c, y + c - 7, 2, piece.clue, kWhite, kBlack);
}

DemoDataPicture ObjectsPicture() {
    DemoDataPicture p(800, 600, kClear);
    for (const Piece& piece : kPieces) DrawPiece(p, piece, piece.x, piece.y, false);
    return p;
}

// Draws four panels in reading order: i % 2 picks the column and i / 2 the row, so caption 2 lands
// in the lower left panel. The ten-pixel inset leaves twenty clear pixels between neighbours.
DemoDataPicture Quarters(const char* const captions[4], uint32_t colour) {
    DemoDataPicture p(800, 600, kClear);
    for (int i = 0; i < 4; ++i) {
        const int x = (i % 2) * 400, y = (i / 2) * 300;
        p.Fill(x + 10, y + 10, 380, 280, DemoDataPicture::Mix(colour, kClear, 1, 4));
        p.Frame(x + 10, y + 10, 380, 280, 4, kWhite);
        p.Caption(x + 200, y + 140, 2, captions[i], kWhite, kBlack);
    }
    return p;
}

}  // namespace

LevelFile DemoMatchSection::File() {
    LevelFile f;
    f.kind = static_cast<int32_t>(LevelFileLayout::Match);
    f.sceneName = kScene;
    f.introTextKey = "Put each piece back where it belongs";
    f.completionTextKey = "Everything is back in its place";
    f.backgroundImage = "Background.jpg";
    f.objectsImage = "Objects.png";
    f.hidingImage = "Hiding.png";
    f.fourthImage = "Placed.png";
    // Fills the fields that objects and slots have in common; the texture rectangle is added
    // afterwards, since each kind is cut from a different picture.
    auto record = [](const std::string& id, const std::string& key, int x, int y) {
        LevelObject o;
        o.idName = id;
        o.displayKey = key;
        o.x = static_cast<float>(x);
        o.y = static_cast<float>(y);
        o.w = static_cast<float>(kPieceSize);
        o.h = static_cast<float>(kPieceSize);
        return o;
    };
    for (const Piece& piece : kPieces) {
        LevelObject object = record(piece.id, piece.clue, piece.x, piece.y);
        // The rectangle is divided by the picture's size: the vase at x 200 gets leftU 200 / 800 =
        // 0.25 and rightU 290 / 800 = 0.3625.
        object.leftU = static_cast<float>(piece.x) / 800.0f;
        object.topV = static_cast<float>(piece.y) / 600.0f;
        object.rightU = static_cast<float>(piece.x + kPieceSize) / 800.0f;
        object.bottomV = static_cast<float>(piece.y + kPieceSize) / 600.0f;
        f.objects.push_back(object);
        // A slot names the object that fits it; it shows the placed picture.
        LevelObject slot = record(std::string("slot_") + piece.id, piece.id, piece.slotX, piece.slotY);
        slot.leftU = static_cast<float>(piece.slotX) / 800.0f;
        slot.topV = static_cast<float>(piece.slotY) / 600.0f;
        slot.rightU = static_cast<float>(piece.slotX + kPieceSize) / 800.0f;
        slot.bottomV = static_cast<float>(piece.slotY + kPieceSize) / 600.0f;
        f.slots.push_back(slot);
    }
    return f;
}

// The vase's slot at (240, 60) gives (368, 188). The index goes into kPieces unchecked, so object
// has to be 0 to 4.
void DemoMatchSection::DropPoint(int object, int& x, int& y) {
    // The carried picture's top-left corner is the pointer less 128.
    x = kPieces[object].slotX + 128;
    y = kPieces[object].slotY + 128;
}

// Takes the middle of the piece's disc, well away from the empty corners of its square: the vase
// at (200, 430) gives (245, 475). The index has the same range as in DropPoint.
void DemoMatchSection::PickPoint(int object, int& x, int& y) {
    x = kPieces[object].x + kPieceSize / 2;
    y = kPieces[object].y + kPieceSize / 2;
}

void DemoMatchSection::Write(DemoDataWriter& out) const {
    const LevelFile file = File();
    out.Binary(kPath, LevelFileWriter::Encode(file, LevelFileLayout::Match));
    const std::string folder = kFolder;

    DemoDataPicture back = DemoDataPicture::Poster(800, 600, 0xFF6A5040u, 0xFF2A1E18u, "");
    back.Fill(0, 495, 800, 105, 0xFF181010u);  // under the clue list
    for (const Piece& piece : kPieces) {
        back.Frame(piece.slotX, piece.slotY, kPieceSize, kPieceSize, 3, 0xFFD0C0A0u);
        back.Caption(piece.slotX + kPieceSize / 2, piece.slotY + kPieceSize + 4, 1, piece.clue, kWhite, kBlack);
    }
    out.Jpeg(folder + file.backgroundImage, back);
    out.Png(folder + file.objectsImage, ObjectsPicture());
    DemoDataPicture placed(800, 600, kClear);
    // The pieces must be drawn at slotX and slotY, where File cuts the slots' texture rectangles;
    // anywhere else a filled slot would show the wrong part of this picture.
    for (const Piece& piece : kPieces) DrawPiece(placed, piece, piece.slotX, piece.slotY, true);
    out.Png(folder + file.fourthImage, placed);
    DemoDataPicture hiding(800, 600, kClear);
    hiding.Frame(0, 0, 800, 600, 8, 0xFF402818u);
    out.Png(folder + file.hidingImage, hiding);
    // The hint shows the first piece left at its place in the objects image.
    out.Png(folder + "Hint.png", ObjectsPicture());

    // The find sounds ("ItemSuccess1" to "3") come with the house's search.

    // The story scenes' own files ("Level02", "Level12").
    const char* const help[4] = {"", "", "CLICK THE CURTAIN", "DROP IT ON THE WINDOW"};
    out.Png("./data/gfx/special/LevelPlaceHelp.png", Quarters(help, 0xFF3060A0u));
    DemoDataPicture curtain(800, 600, 0xFF802030u);
    for (int x = 0; x < 800; x += 40) curtain.Fill(x, 0, 12, 600, 0xFF601828u);
    out.Png("./data/gfx/Special/MinhaRoomCurtain.png", curtain);
    out.Ogg("./data/sfx/Music/Piano.ogg", DemoDataSound(3.0).Tune({262, 330, 294}, 1.0, 0.12).Pcm());
    out.Ogg("./data/sfx/Music/Gramophone.ogg", DemoDataSound(3.0).Tune({196, 247, 220}, 1.0, 0.12).Pcm());
    out.Ogg("./data/sfx/Ambient/River.ogg", DemoDataSound(2.0).Hiss(0, 2.0, 0.1).Pcm());
    out.Ogg("./data/sfx/Random/Cat.ogg", DemoDataSound(0.5).Glide(0, 0.4, 700, 500, 0.3).Pcm());
    out.Ogg("./data/sfx/Random/Robin.ogg", DemoDataSound(0.4).Glide(0, 0.1, 2000, 2600).Glide(0.15, 0.1, 2200, 2800).Pcm());
    out.Ogg("./data/sfx/Random/DoorOpenClose.ogg", DemoDataSound(0.6).Glide(0, 0.3, 180, 120).Hiss(0.4, 0.1, 0.4).Pcm());
    out.Ogg("./data/sfx/Random/GrandfatherClock.ogg", DemoDataSound(1.0).Tone(0, 0.4, 330).Tone(0.5, 0.4, 262).Pcm());

    out.AddKeys({file.introTextKey, file.completionTextKey, "MENU", "HINT", "Close", "Resume Game",
                 "Quit to Main Menu", "X 2", "X 3",
                 "You have to open the jewelry box first! Use the key to open it.",
                 "You must place the candles in the stand before lighting them!"});
    // The clue texts come from the table, so a new piece brings its own key along.
    for (const Piece& piece : kPieces) out.AddKeys({piece.clue});
}
