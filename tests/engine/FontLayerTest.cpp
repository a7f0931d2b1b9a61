/*
 * Checks how a font layer turns strings into glyph quads: which cell a character samples, where
 * the pen goes, how lines wrap and centre, and how texts are recorded, moved and removed. The
 * fixture writes a made-up font sheet to disk, builds a layer from it and resets the process-wide
 * id counters, since many expectations name exact ids. The tests read the quads back from the
 * stored vertices instead of drawing them, so a glyph is known by its texture rectangle and its
 * place by its corners. The character widths settled in the measuring test are the numbers behind
 * the wrapping and centring cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "tests/support/LayerTestScene.h"

namespace {

// A font sheet of 16 x 8 cells, each cell one colour of its own (column in
// red, row in green) so that a drawn glyph shows which cell it sampled. The
// cell of characters without a glyph (column 0 of the last row) is clear.
uint32_t CellColour(int column, int row) {
    if (column == 0 && row == 7) return 0;
    // The largest values, 15 * 16 + 8 = 248 for red and 7 * 32 + 8 = 232 for green, still fit
    // their bytes, so no cell's colour spills into the next channel.
    return 0xFF000000u | static_cast<uint32_t>(column * 16 + 8) << 16 | static_cast<uint32_t>(row * 32 + 8) << 8 | 0x80u;
}

Image FontSheet(int width, int height) {
    Image sheet;
    sheet.width = width;
    sheet.height = height;
    sheet.texels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The cell sizes are whole-number divisions, so the width must be a multiple of 16 and
            // the height a multiple of 8, or the last texels could land in a column 16 or a row 8.
            // A 384 x 384 sheet has cells of 24 x 48, and its texel (25, 50) is in column 1, row
            // 1.
            const int column = x / (width / 16);
            const int row = y / (height / 8);
            sheet.texels[static_cast<size_t>(y) * width + x] = CellColour(column, row);
        }
    }
    return sheet;
}

// Left, top, right, bottom and the texture rectangle of a stored quad, in
// logical pixels (the manager's scale is 1 and the stored corners carry half a
// pixel).
struct Placed {
    float left, top, right, bottom;
    float u0, v0, u1, v1;
    uint32_t alpha;
};

class FontLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene_.Ready()) << scene_.Problem();
        clue_ = MakeFont("ClueFont", 512, 512);
        // Both counters belong to the process and not to a layer. Without the resets the first id
        // in a test would depend on the tests that ran before it.
        FontLayer::ResetTextIdCounter();
        Layer::ResetQuadIdCounter();
    }

    std::unique_ptr<FontLayer> MakeFont(const std::string& name, int width, int height) {
        const std::string path = scene_.WritePicture(name + ".png", FontSheet(width, height));
        return std::make_unique<FontLayer>(&scene_.Manager(), "FONTS_" + name, path, width, height);
    }

    // Takes the rectangle from two opposite corners, vertices 0 and 4, and the alpha from the top
    // byte of the first one's colour. A stored 100.5 reads as 100. A quad the layer does not know
    // comes back with -1 in each coordinate and alpha 0.
    static Placed At(const FontLayer& layer, int quad) {
        const LayerVertex* v = layer.FindQuadVertices(quad);
        if (v == nullptr) return Placed{-1, -1, -1, -1, -1, -1, -1, -1, 0};
        return Placed{v[0].x - 0.5f, v[0].y - 0.5f, v[4].x - 0.5f, v[4].y - 0.5f, v[0].u, v[0].v, v[4].u, v[4].v,
                      v[0].colour >> 24};
    }
    // Keeps the order of the layer's own list, which the tests rely on when they match a quad to a
    // character by index. An unknown id gives an empty vector, so indexing the result needs a text
    // that exists.
    static std::vector<Placed> Quads(const FontLayer& layer, int id) {
        std::vector<Placed> out;
        const std::vector<int>* quads = layer.GetTextQuads(id);
        if (quads != nullptr) {
            for (int q : *quads) out.push_back(At(layer, q));
        }
        return out;
    }

    // Declared before the font so that it is destroyed after it: the font layer is built with a
    // pointer to this scene's manager.
    LayerTestScene scene_{LayerTestScene::Options{}};
    std::unique_ptr<FontLayer> clue_;
};

TEST_F(FontLayerTest, OneGlyphIsOneCellSizedQuad) {
    // The sheet is 16 cells wide and 8 high: 512 / 16 = 32 and 512 / 8 = 64.
    EXPECT_EQ(clue_->GetCellWidth(), 32);
    EXPECT_EQ(clue_->GetCellHeight(), 64);
    EXPECT_EQ(clue_->GetLineHeight(), 39);
    const int id = clue_->AddText(100, 200, "A");
    EXPECT_EQ(id, 0);  // the first text of the process
    const std::vector<Placed> quads = Quads(*clue_, id);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].left, 100);
    // The cell starts 25 above the y that was given, 200 - 25 = 175, and ends at 175 + 64 = 239.
    // This is why other tests pass y = 25 or 125: their tops come out as 0 and 100.
    EXPECT_FLOAT_EQ(quads[0].top, 175);
    EXPECT_FLOAT_EQ(quads[0].right, 132);
    EXPECT_FLOAT_EQ(quads[0].bottom, 239);
    EXPECT_FLOAT_EQ(quads[0].u0, 0);
    EXPECT_FLOAT_EQ(quads[0].v0, 0);
    EXPECT_FLOAT_EQ(quads[0].u1, 0.0625f);
    EXPECT_FLOAT_EQ(quads[0].v1, 0.125f);
    EXPECT_FLOAT_EQ(clue_->GetTextX(id), 100);
    EXPECT_FLOAT_EQ(clue_->GetTextY(id), 200);  // as given, not the cell top
}

TEST_F(FontLayerTest, GlyphCellsFollowTheTable) {
    struct Case {
        unsigned char ch;
        int column, row;
    };
    // 0xE9 has no glyph: indexed as an unsigned byte it takes the clear cell.
    const Case cases[] = {{'A', 0, 0}, {'P', 15, 0}, {'Q', 0, 1}, {'f', 15, 1}, {'g', 0, 2},
                          {'9', 13, 3}, {'\'', 15, 3}, {',', 0, 4}, {'+', 8, 4}, {'$', 15, 4},
                          {'[', 0, 5}, {'"', 10, 5}, {';', 15, 5}, {'/', 0, 6}, {' ', 15, 7},
                          {'%', 0, 7}, {'\\', 0, 7}, {0xE9, 0, 7}, {0x80, 0, 7}, {0xFF, 0, 7}};
    for (const Case& c : cases) {
        // Where char is signed, 0xE9 turns negative in the string, and a table indexed with that
        // value as it stands would be read before its start.
        const int id = clue_->AddText(0, 25, std::string(1, static_cast<char>(c.ch)));
        const std::vector<Placed> quads = Quads(*clue_, id);
        ASSERT_EQ(quads.size(), 1u) << int(c.ch);
        EXPECT_FLOAT_EQ(quads[0].u0, c.column / 16.0f) << int(c.ch);
        EXPECT_FLOAT_EQ(quads[0].v0, c.row / 8.0f) << int(c.ch);
        EXPECT_FLOAT_EQ(quads[0].u1, c.column / 16.0f + 0.0625f) << int(c.ch);
        EXPECT_FLOAT_EQ(quads[0].v1, c.row / 8.0f + 0.125f) << int(c.ch);
    }
}

// A character measures its scaled width cut to a whole number, plus 1, and a text measures the
// sum. For 'A' in a 32 wide cell that is trunc(12.288) + 1 = 13; in a 24 wide cell it is
// trunc(12.288 * 24 / 32) + 1 = 10. The cut is made per character, so a change to cut the sum
// instead would shift the limits at which wrapped lines break.
TEST_F(FontLayerTest, MeasuringTruncatesEachCharacter) {
    std::unique_ptr<FontLayer> small = MakeFont("SmallFont", 384, 384);
    struct Case {
        const FontLayer* font;
        const char* text;
        int width;
    };
    const Case cases[] = {
        {clue_.get(), "", 0},
        {clue_.get(), "AB", 24},  // 13 + 11
        {clue_.get(), "aaaa", 40},
        {clue_.get(), " ", 8},
        {clue_.get(), "aaaa bbbb", 88},
        {clue_.get(), "e^", 10 + 1},  // accents count: trunc(0.1536) + 1
        {clue_.get(), "Mm", 14 + 16},
        {clue_.get(), "\xE9", 8},  // no glyph: a space's width
        {small.get(), "A", 10},  // trunc(9.216) + 1
        {small.get(), "aaaa bbbb", 8 * 4 + 6 + 8 * 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.font->MeasureText(c.text), c.width) << c.text;
    }
}

// Drawing and measuring use different widths: 'A' measures 13 but moves the pen by 13.288, and a
// space measures 8 but moves it by 8.68. The last glyph of "A A" therefore starts at 21.968, where
// the measured widths would put it at 21.
TEST_F(FontLayerTest, ThePenMovesByTheUntruncatedAdvance) {
    EXPECT_FLOAT_EQ(clue_->Advance('A'), 13.288f);
    EXPECT_FLOAT_EQ(clue_->Advance(' '), 8.68f);
    const std::vector<Placed> quads = Quads(*clue_, clue_->AddText(0, 25, "A A"));
    ASSERT_EQ(quads.size(), 3u);  // the space gets a quad too
    EXPECT_FLOAT_EQ(quads[0].left, 0);
    EXPECT_FLOAT_EQ(quads[1].left, 13.288f);
    EXPECT_FLOAT_EQ(quads[2].left, 13.288f + 8.68f);
    EXPECT_FLOAT_EQ(quads[1].u0, 15 / 16.0f);
    EXPECT_FLOAT_EQ(quads[1].v0, 7 / 8.0f);
}

TEST_F(FontLayerTest, AccentsSitOnThePreviousCharacter) {
    const float e = clue_->Advance('e');
    {
        const std::vector<Placed> q = Quads(*clue_, clue_->AddText(50, 25, "e^x"));
        ASSERT_EQ(q.size(), 3u);
        // Both quads start at 50, so the accent is drawn over the 'e'.
        EXPECT_FLOAT_EQ(q[1].left, q[0].left);
        EXPECT_FLOAT_EQ(q[2].left, 50 + e);  // the pen is back after the 'e'
    }
    {
        // An accent first does not move the pen.
        const std::vector<Placed> q = Quads(*clue_, clue_->AddText(50, 25, "~e"));
        ASSERT_EQ(q.size(), 2u);
        EXPECT_FLOAT_EQ(q[0].left, 50);
        EXPECT_FLOAT_EQ(q[1].left, 50);
    }
    {
        // Two accents: the second goes back by the first one's own advance
        // from where the pen stood after the 'e'.
        const std::vector<Placed> q = Quads(*clue_, clue_->AddText(50, 25, "e^`"));
        ASSERT_EQ(q.size(), 3u);
        EXPECT_FLOAT_EQ(q[2].left, 50 + e - clue_->Advance('^'));
    }
}

TEST_F(FontLayerTest, RefusalsReturnZero) {
    ASSERT_EQ(clue_->AddText(0, 0, "first"), 0);  // id 0 is also the refusal value
    EXPECT_EQ(clue_->AddText(0, 0, ""), 0);
    EXPECT_EQ(clue_->AddWrappedText(0, 0, 100, "", false), 0);
    EXPECT_EQ(clue_->GetTextCount(), 1);
    EXPECT_EQ(FontLayer::PeekNextTextId(), 1);  // a refusal takes no id
    // Ids on this layer start at 1 because clue_ took id 0, and that lets the loop below read 0 as
    // a refusal without doubt. The limit is counted per layer, so the text on clue_ takes no room
    // here.
    std::unique_ptr<FontLayer> other = MakeFont("Other", 512, 512);
    for (int i = 0; i < FontLayer::kMaxTexts; ++i) {
        ASSERT_NE(other->AddText(0, 0, " "), 0) << i;
    }
    EXPECT_EQ(other->AddText(0, 0, "x"), 0);
    EXPECT_EQ(other->AddWrappedText(0, 0, 100, "x", true), 0);
    EXPECT_EQ(other->GetTextCount(), FontLayer::kMaxTexts);
}

TEST_F(FontLayerTest, TextIdsAreSharedByAllFontLayers) {
    std::unique_ptr<FontLayer> small = MakeFont("SmallFont", 384, 384);
    EXPECT_EQ(clue_->AddText(10, 40, "one"), 0);
    EXPECT_EQ(small->AddText(10, 40, "two"), 1);
    EXPECT_EQ(clue_->AddWrappedText(10, 40, 300, "three", false), 2);
    ASSERT_EQ(clue_->RemoveText(2), 0);
    EXPECT_EQ(clue_->AddText(10, 40, "four"), 3);  // removed ids are not reused
    // Id 0 is a real text: it can be moved.
    EXPECT_EQ(clue_->SetTextPosition(0, 300, 400), 0);
    EXPECT_FLOAT_EQ(Quads(*clue_, 0)[0].left, 300);
    EXPECT_FLOAT_EQ(Quads(*clue_, 0)[0].top, 375);
    // An id names a text only on its own layer.
    EXPECT_EQ(small->SetTextPosition(0, 1, 1), -1);
    // An unknown id reads as 0, not as the 10 at which this layer's own text stands.
    EXPECT_FLOAT_EQ(small->GetTextX(0), 0);
}

TEST_F(FontLayerTest, MovingLaysTheTextOutAgainOpaque) {
    const int id = clue_->AddText(10, 40, "e^x");
    ASSERT_EQ(clue_->SetTextAlpha(id, 0.5f), 0);
    // 0.5 * 255 = 127.5 is cut to 127.
    EXPECT_EQ(At(*clue_, (*clue_->GetTextQuads(id))[0]).alpha, 127u);
    // The move lays the text out at full alpha again, so a caller that fades a text has to set its
    // alpha once more after moving it.
    ASSERT_EQ(clue_->SetTextPosition(id, 200.5f, 300), 0);
    const std::vector<Placed> moved = Quads(*clue_, id);
    std::unique_ptr<FontLayer> fresh = MakeFont("Fresh", 512, 512);
    const std::vector<Placed> expected = Quads(*fresh, fresh->AddText(200.5f, 300, "e^x"));
    ASSERT_EQ(moved.size(), expected.size());
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_FLOAT_EQ(moved[i].left, expected[i].left) << i;
        EXPECT_FLOAT_EQ(moved[i].top, expected[i].top) << i;
        EXPECT_EQ(moved[i].alpha, 255u) << i;
    }
    EXPECT_FLOAT_EQ(clue_->GetTextX(id), 200.5f);
    EXPECT_FLOAT_EQ(clue_->GetTextY(id), 300);
    // For an unknown id a move reports -1, while setting the alpha or removing the text returns 0
    // as if it had worked.
    EXPECT_EQ(clue_->SetTextPosition(99, 0, 0), -1);
    EXPECT_EQ(clue_->SetTextAlpha(99, 0.5f), 0);
    EXPECT_EQ(clue_->RemoveText(99), 0);
}

// The drawn lines of a wrapped text: each row's characters (by the cell they
// sample) and the left edge of its first glyph.
struct Row {
    int line;
    std::string characters;
    float firstLeft;
};

std::vector<Row> RowsOf(const FontLayer& layer, const std::vector<Placed>& quads, float top) {
    static const char* const kRows[8] = {
        "ABCDEFGHIJKLMNOP", "QRSTUVWXYZabcdef", "ghijklmnopqrstuv", "wxyz0123456789?'",
        ",.?:!???+-?*_#@$", "[]|`<>^~{}\"()&=;", "/???????????????", "??????????????? ",
    };
    std::vector<Row> rows;
    const float half = static_cast<float>(layer.GetCellHeight()) * 0.5f;
    for (const Placed& p : quads) {
        const int line = static_cast<int>((p.top - top) / half + 0.5f);
        // Adding 0.5 before the cast picks the nearest cell, so a product that comes out as 2.9999
        // still selects cell 3.
        const char ch = kRows[static_cast<int>(p.v0 * 8 + 0.5f)][static_cast<int>(p.u0 * 16 + 0.5f)];
        if (rows.empty() || rows.back().line != line) rows.push_back(Row{line, "", p.left});
        rows.back().characters += ch;
    }
    return rows;
}

TEST_F(FontLayerTest, WordWrapping) {
    struct Case {
        const char* what;
        const char* text;
        float maxWidth;
        std::vector<Row> rows;  // lines with no glyph do not show
    };
    const Case cases[] = {
        {"fits: one line", "aaaa bbbb", 100, {{0, "aaaa bbbb", 0}}},
        {"exactly the width fits", "aaaa bbbb", 88, {{0, "aaaa bbbb", 0}}},
        {"one pixel short", "aaaa bbbb", 87, {{0, "aaaa", 0}, {1, "bbbb", 0}}},
        {"second word on line 1, its space skipped", "aaaa bbbb", 60, {{0, "aaaa", 0}, {1, "bbbb", 0}}},
        {"a first word too wide leaves line 0 empty", "aaaaaaa bb", 30, {{1, "aaaaaaa", 0}, {2, "bb", 0}}},
        {"a lone space makes an empty line", "a  b", 10, {{0, "a", 0}, {2, "b", 0}}},
        {"a leading space of the text is skipped", " ab", 100, {{0, "ab", 0}}},
        {"three lines", "ab cd ef", 30, {{0, "ab", 0}, {1, "cd", 0}, {2, "ef", 0}}},
    };
    for (const Case& c : cases) {
        const int id = clue_->AddWrappedText(0, 125, c.maxWidth, c.text, false);
        const std::vector<Row> rows = RowsOf(*clue_, Quads(*clue_, id), 100);
        ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].line, c.rows[i].line) << c.what;
            EXPECT_EQ(rows[i].characters, c.rows[i].characters) << c.what;
            EXPECT_FLOAT_EQ(rows[i].firstLeft, c.rows[i].firstLeft) << c.what;
        }
        // Empties the layer so that the quads of earlier cases do not use up its room.
        ASSERT_EQ(clue_->Clear(), 0);
    }
}

TEST_F(FontLayerTest, LinesAreHalfACellApartAndAdvanceWithoutTruncation) {
    const std::vector<Placed> q = Quads(*clue_, clue_->AddWrappedText(10, 125, 60, "aaaa bbbb", false));
    // Nine characters give eight quads: the space at the break is not drawn, so index 4 is the
    // first 'b'.
    ASSERT_EQ(q.size(), 8u);
    EXPECT_FLOAT_EQ(q[0].top, 100);
    // Lines are 64 / 2 = 32 apart, which is not the 39 that GetLineHeight returns.
    EXPECT_FLOAT_EQ(q[4].top, 132);
    EXPECT_FLOAT_EQ(q[4].left, 10);
    EXPECT_FLOAT_EQ(q[5].left, 10 + clue_->Advance('b'));
    // Accents get no special treatment in wrapped text.
    const std::vector<Placed> e = Quads(*clue_, clue_->AddWrappedText(10, 125, 300, "e^x", false));
    ASSERT_EQ(e.size(), 3u);
    EXPECT_FLOAT_EQ(e[1].left, 10 + clue_->Advance('e'));
}

TEST_F(FontLayerTest, CentredLinesEachCentreOnTheirOwnMeasure) {
    // "aaaa" 40, " bbbb" 48, " cc" 26, each measured with its leading space.
    const int id = clue_->AddWrappedText(100, 125, 50, "aaaa bbbb cc", true);
    const std::vector<Row> rows = RowsOf(*clue_, Quads(*clue_, id), 100);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].characters, "aaaa");
    EXPECT_FLOAT_EQ(rows[0].firstLeft, 105);
    EXPECT_EQ(rows[1].characters, "bbbb");
    EXPECT_FLOAT_EQ(rows[1].firstLeft, 101);
    EXPECT_EQ(rows[2].characters, "cc");
    EXPECT_FLOAT_EQ(rows[2].firstLeft, 112);
}

TEST_F(FontLayerTest, MovingAWrappedTextKeepsItsLineBreaks) {
    std::unique_ptr<FontLayer> fresh = MakeFont("Fresh", 512, 512);
    for (bool centre : {false, true}) {
        const char* text = "aaaaaaa bb cc dddd";
        const int id = clue_->AddWrappedText(0, 125, 60, text, centre);
        // The call passes neither width nor centring, so whatever the layout needs of them must be
        // kept with the text. The same text added at the new place on another layer gives the
        // expected quads.
        ASSERT_EQ(clue_->SetTextPosition(id, 333.25f, 410), 0);
        const std::vector<Placed> moved = Quads(*clue_, id);
        const std::vector<Placed> expected = Quads(*fresh, fresh->AddWrappedText(333.25f, 410, 60, text, centre));
        ASSERT_EQ(moved.size(), expected.size()) << centre;
        for (size_t i = 0; i < moved.size(); ++i) {
            EXPECT_FLOAT_EQ(moved[i].left, expected[i].left) << centre << " " << i;
            EXPECT_FLOAT_EQ(moved[i].top, expected[i].top) << centre << " " << i;
            EXPECT_FLOAT_EQ(moved[i].u0, expected[i].u0) << centre << " " << i;
        }
        // Not all on one row.
        EXPECT_NE(moved.front().top, moved.back().top);
    }
}

TEST_F(FontLayerTest, ATextLongerThanTheQuadCapacityStopsThere) {
    const std::string longText(1500, 'a');
    const int id = clue_->AddText(0, 25, longText);
    const std::vector<int>* quads = clue_->GetTextQuads(id);
    ASSERT_NE(quads, nullptr);
    ASSERT_EQ(quads->size(), FontLayer::kMaxQuadsPerText);
    // The layer holds 999; the last glyph found no room.
    EXPECT_EQ(clue_->GetSlotCount(), Layer::kQuadLimit);
    // The list is one entry longer than the layer has room for: index 998 is the last real quad
    // and the entry after it is -1. Code that walks a text's quads has to expect such entries.
    EXPECT_EQ(quads->back(), -1);
    EXPECT_NE((*quads)[998], -1);
    EXPECT_EQ(clue_->SetTextPosition(id, 5, 30), 0);
    EXPECT_EQ(clue_->RemoveText(id), 0);

    std::string words;
    // This makes 1800 characters, 1200 of them letters, so the limit is reached even with the
    // spaces at line starts left out.
    for (int i = 0; i < 600; ++i) words += "ab ";
    const int wrapped = clue_->AddWrappedText(0, 25, 200, words, true);
    ASSERT_NE(clue_->GetTextQuads(wrapped), nullptr);
    EXPECT_EQ(clue_->GetTextQuads(wrapped)->size(), FontLayer::kMaxQuadsPerText);
    EXPECT_EQ(clue_->SetTextPosition(wrapped, 5, 30), 0);
}

TEST_F(FontLayerTest, RemovingAndClearing) {
    const int keep = clue_->AddText(0, 25, "keep");
    const int gone = clue_->AddText(0, 75, "gone");
    // Copied, because the list behind the returned pointer goes away with the text.
    const std::vector<int> goneQuads = *clue_->GetTextQuads(gone);
    ASSERT_EQ(clue_->RemoveText(gone), 0);
    EXPECT_EQ(clue_->GetTextQuads(gone), nullptr);
    for (int q : goneQuads) EXPECT_EQ(clue_->FindQuadVertices(q), nullptr);
    EXPECT_EQ(clue_->GetTextCount(), 1);
    EXPECT_NE(clue_->FindQuadVertices((*clue_->GetTextQuads(keep))[0]), nullptr);
    EXPECT_EQ(clue_->Clear(), 0);
    EXPECT_EQ(clue_->GetTextCount(), 0);
    EXPECT_EQ(clue_->GetSlotCount(), 0);
    // The text stood at y = 25; after Clear its id is unknown and reads as 0.
    EXPECT_FLOAT_EQ(clue_->GetTextY(keep), 0);
}

TEST_F(FontLayerTest, AFontThatDidNotLoadStillRecordsTexts) {
    FontLayer missing(&scene_.Manager(), "FONTS_Missing", scene_.Folder() / "NoSuchFont.png", 512, 512);
    EXPECT_FALSE(missing.IsEnabled());
    const int id = missing.AddText(40, 60, "ab");
    EXPECT_EQ(id, 0);
    // The text keeps its id and place and gets one entry of -1 per character, so a caller can move
    // and measure it as with a loaded font.
    EXPECT_EQ(*missing.GetTextQuads(id), (std::vector<int>{-1, -1}));
    EXPECT_FLOAT_EQ(missing.GetTextX(id), 40);
    EXPECT_EQ(missing.SetTextPosition(id, 1, 2), 0);
    EXPECT_EQ(missing.MeasureText("AB"), 24);
    EXPECT_EQ(missing.Clear(), -1);  // no vertex buffer
}

}  // namespace
