/*
 * Turns strings into rows of textured quads cut from a bitmap font. The constructor fills tables
 * of cell corners and advances, indexed by character code. AddText and AddWrappedText make a
 * TextItem and send its glyphs through a GlyphWriter, which records the new quad ids in the item.
 * SetTextPosition runs the same layout again with a writer that rewrites those quads in turn, so
 * the layout must give the same glyphs in the same order each time.
 */
#include "engine/FontLayer.h"

#include "engine/Truncation.h"

#include <climits>
#include <cstring>

namespace {

// Shared by every font layer of the process; ids of removed texts are not
// handed out again.
int g_nextTextId = 0;

// Rows of the sheet; '\1' is an empty cell.
const char* const kSheetRows[8] = {
    "ABCDEFGHIJKLMNOP",
    "QRSTUVWXYZabcdef",
    "ghijklmnopqrstuv",
    "wxyz0123456789\1'",
    ",.?:!\1\1\1+-\1*_#@$",
    "[]|`<>^~{}\"()&=;",
    "/\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1",
    "\1\1\1\1\1\1\1\1\1\1\1\1\1\1\1 ",
};

struct AdvanceGroup {
    float factor;
    const char* characters;
};

const AdvanceGroup kAdvanceGroups[] = {
    {1.0f, "#*+@[]m"}, {0.88f, "Ww"}, {0.85f, "M"}, {0.8f, "AQXZ"}, {0.78f, "Y"},
    {0.75f, "KU"}, {0.72f, "DGHT"}, {0.7f, "$023456789LNOVu{}"}, {0.68f, "Rpq"},
    {0.67f, "B"}, {0.66f, "y"}, {0.65f, "CSbdgkx"}, {0.64f, "h"}, {0.63f, "n"},
    {0.62f, "FPav"}, {0.6f, "&/Eesz"}, {0.58f, "Jco"}, {0.55f, "rt"},
    {0.5f, " ,-.1;=?f"}, {0.45f, "i"}, {0.4f, "!\"():I"}, {0.35f, "j"}, {0.32f, "l"},
    {0.3f, "_"}, {0.25f, "'"}, {0.01f, "<>^`|~"},
};

// Characters without a glyph (codes 128 and above among them) draw an empty
// cell and leave a space's width.
constexpr int kBlankColumn = 0;
constexpr int kBlankRow = 7;
constexpr float kBlankFactor = 0.5f;

constexpr float kAdvanceScale = 0.48f;

// Drawn over the previous character.
bool IsAccent(unsigned char ch) {
    return ch == '<' || ch == '>' || ch == '^' || ch == '`' || ch == '|' || ch == '~';
}

}  // namespace

// Lets the same layout code serve adding and moving: it calls Write for each glyph and asks Full
// when to stop. It holds references to the layer and the quad list and must not outlive them.
class FontLayer::GlyphWriter {
public:
    // Adding: every glyph gets a new quad. Moving: the text's quads are
    // rewritten in turn.
    enum class Mode { Add, Move };

    GlyphWriter(Layer& layer, std::vector<int>& quads, Mode mode)
        : layer_(layer), quads_(quads), adding_(mode == Mode::Add) {}

    // False once the text has no room for another glyph (adding) or no quad
    // left to move.
    bool Full() const {
        return adding_ ? quads_.size() >= kMaxQuadsPerText : next_ >= quads_.size();
    }

    void Write(float left, float top, float right, float bottom, float u, float v, float u1,
               float v1) {
        if (Full()) {
            return;
        }
        if (adding_) {
            // Stored also when the layer had no room (-1).
            quads_.push_back(layer_.AddQuad(left, top, right, bottom, u, v, u1, v1, 0.0f));
        } else {
            // Entries of -1 use up their turn too, which keeps later glyphs matched to their own
            // quads; SetQuad changes nothing for -1.
            layer_.SetQuad(quads_[next_++], left, top, right, bottom, u, v, u1, v1, 0.0f);
        }
    }

private:
    Layer& layer_;
    std::vector<int>& quads_;
    bool adding_;
    std::size_t next_ = 0;
};

FontLayer::FontLayer(LayerManager* owner, const std::string& fullName,
                     const std::string& fontImage, int imageWidth, int imageHeight)
    : Layer(owner, fullName, fontImage), cellWidth_(imageWidth / 16), cellHeight_(imageHeight / 8) {
    BuildGlyphTable();
    // Texture coordinates 0..1 address the image as the caller sized it, even
    // where the texture is larger.
    if (texture_ != nullptr && textureWidth_ > 0 && textureHeight_ > 0) {
        // Replaces the scale set by LoadTexture: an 800-pixel image in a 1024-pixel texture gives
        // 0.78125.
        uScale_ = static_cast<float>(imageWidth) / static_cast<float>(textureWidth_);
        vScale_ = static_cast<float>(imageHeight) / static_cast<float>(textureHeight_);
    }
}

FontLayer::~FontLayer() = default;

// Gives all 256 codes the blank cell first, then overwrites those with a glyph, so a lookup by
// unsigned char needs no range check.
void FontLayer::BuildGlyphTable() {
    glyphU_.fill(static_cast<float>(kBlankColumn) / 16.0f);
    glyphV_.fill(static_cast<float>(kBlankRow) / 8.0f);
    advanceFactor_.fill(kBlankFactor);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 16; ++column) {
            const auto ch = static_cast<unsigned char>(kSheetRows[row][column]);
            if (ch == '\1') {
                continue;
            }
            // The letter 'a', in row 1 and column 10, gets u = 0.625 and v = 0.125.
            glyphU_[ch] = static_cast<float>(column) / 16.0f;
            glyphV_[ch] = static_cast<float>(row) / 8.0f;
        }
    }
    for (const AdvanceGroup& group : kAdvanceGroups) {
        for (const char* p = group.characters; *p != '\0'; ++p) {
            advanceFactor_[static_cast<unsigned char>(*p)] = group.factor;
        }
    }
}

int FontLayer::PeekNextTextId() { return g_nextTextId; }

// Texts still held keep their ids, so a later text may share one; lookups in that layer then find
// the older text.
void FontLayer::ResetTextIdCounter() { g_nextTextId = 0; }

float FontLayer::Advance(unsigned char ch) const {
    return advanceFactor_[ch] * static_cast<float>(cellWidth_) * kAdvanceScale + 1.0f;
}

// Cuts each advance to whole pixels before adding, so the sum can be less than the pen's travel:
// in a 64-pixel cell 'A' counts 25, while Advance gives 64 * 0.8 * 0.48 + 1 = 25.576.
int FontLayer::MeasureText(const std::string& text) const {
    int width = 0;
    for (const char c : text) {
        const auto ch = static_cast<unsigned char>(c);
        width += 1 + Truncation::TowardZero(static_cast<float>(cellWidth_) * advanceFactor_[ch] * kAdvanceScale);
    }
    return width;
}

FontLayer::TextItem* FontLayer::FindText(int id) {
    for (const auto& item : texts_) {
        if (item->id == id) {
            return item.get();
        }
    }
    return nullptr;
}

const FontLayer::TextItem* FontLayer::FindText(int id) const {
    for (const auto& item : texts_) {
        if (item->id == id) {
            return item.get();
        }
    }
    return nullptr;
}

// Uses up an id and stores the text cut to its limit; the caller lays it out and adds it to
// texts_.
std::unique_ptr<FontLayer::TextItem> FontLayer::NewText(float x, float y, const std::string& text) {
    auto item = std::make_unique<TextItem>();
    item->id = g_nextTextId++;
    item->x = x;
    item->y = y;
    item->top = y - kBaselineOffset;
    item->text = text.substr(0, kMaxStoredCharacters);
    return item;
}

// Draws the full cell whatever the character's advance, so neighbouring quads normally overlap and
// rely on the empty parts of the cells.
void FontLayer::PlaceGlyph(unsigned char ch, float pen, float top, GlyphWriter& writer) const {
    writer.Write(pen, top, pen + static_cast<float>(cellWidth_), top + static_cast<float>(cellHeight_),
                 glyphU_[ch], glyphV_[ch], glyphU_[ch] + cellU_, glyphV_[ch] + cellV_);
}

void FontLayer::LayOutSingleLine(const TextItem& item, GlyphWriter& writer) const {
    float pen = item.x;
    for (std::size_t i = 0; i < item.text.size() && !writer.Full(); ++i) {
        const auto ch = static_cast<unsigned char>(item.text[i]);
        // An accent that opens the text has nothing to stand over: it is drawn at x and the pen
        // stays there.
        if (IsAccent(ch) && i > 0) {
            // Over the previous character; the pen ends where it was.
            const float back = Advance(static_cast<unsigned char>(item.text[i - 1]));
            pen -= back;
            PlaceGlyph(ch, pen, item.top, writer);
            pen += back;
        } else {
            PlaceGlyph(ch, pen, item.top, writer);
            if (!IsAccent(ch)) {
                pen += Advance(ch);
            }
        }
    }
}

void FontLayer::LayOutLine(const TextItem& item, const WrappedLine& line, GlyphWriter& writer) const {
    const float top = item.top + static_cast<float>(cellHeight_ * line.number) * 0.5f;
    float pen = item.x;
    if (item.centre) {
        // A line measuring 120 in a maxWidth of 200 starts 40 pixels right of x. The measure
        // includes a leading space.
        pen = item.x + (item.maxWidth - static_cast<float>(MeasureText(line.characters))) * 0.5f;
    }
    // A wrapped line begins with the space that came before its first word; skipping that one
    // space keeps the left edges level.
    std::size_t i = !line.characters.empty() && line.characters[0] == ' ' ? 1 : 0;
    // No accent rule here: every character advances the pen.
    for (; i < line.characters.size() && !writer.Full(); ++i) {
        const auto ch = static_cast<unsigned char>(line.characters[i]);
        PlaceGlyph(ch, pen, top, writer);
        pen += Advance(ch);
    }
}

void FontLayer::LayOutWrapped(const TextItem& item, GlyphWriter& writer) const {
    for (const WrappedLine& line : item.lines) {
        LayOutLine(item, line, writer);
    }
}

int FontLayer::AddText(float x, float y, const std::string& text) {
    // Checked before NewText, so a refused text uses up no id.
    if (static_cast<int>(texts_.size()) >= kMaxTexts || text.empty()) {
        return 0;
    }
    std::unique_ptr<TextItem> item = NewText(x, y, text);
    GlyphWriter writer(*this, item->quads, GlyphWriter::Mode::Add);
    LayOutSingleLine(*item, writer);
    const int id = item->id;
    texts_.push_back(std::move(item));
    return id;
}

// Fills lines greedily: a word joins the line while the measured width stays within maxWidth,
// otherwise it opens the next one. If "ab cd" fits but "ab cd ef" does not, the lines are "ab cd"
// and " ef".
int FontLayer::AddWrappedText(float x, float y, float maxWidth, const std::string& text, bool centre) {
    if (static_cast<int>(texts_.size()) >= kMaxTexts || text.empty()) {
        return 0;
    }
    std::unique_ptr<TextItem> item = NewText(x, y, text);
    item->wrapped = true;
    item->maxWidth = maxWidth;
    item->centre = centre;

    // A word is the character at the position (the space before it, after the
    // first word) and everything up to the next space. A first word wider
    // than the line leaves line 0 empty.
    std::string current;
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Starting one past pos steps over the word's own leading space and guarantees progress
        // through runs of spaces.
        std::size_t end = pos + 1;
        while (end < text.size() && text[end] != ' ') {
            ++end;
        }
        const std::string word = text.substr(pos, end - pos);
        pos = end;
        std::string candidate = current + word;
        if (static_cast<float>(MeasureText(candidate)) <= maxWidth) {
            current = std::move(candidate);
        } else {
            item->lines.push_back(WrappedLine{number++, std::move(current)});
            // Not split, even when the word alone is wider than maxWidth.
            current = word;
        }
    }
    item->lines.push_back(WrappedLine{number, std::move(current)});

    GlyphWriter writer(*this, item->quads, GlyphWriter::Mode::Add);
    LayOutWrapped(*item, writer);
    const int id = item->id;
    texts_.push_back(std::move(item));
    return id;
}

// Rewriting a quad also resets its colour to opaque white, so an alpha set earlier must be set
// again after a move.
int FontLayer::SetTextPosition(int id, float x, float y) {
    TextItem* item = FindText(id);
    if (item == nullptr) {
        return -1;
    }
    item->x = x;
    item->y = y;
    item->top = y - kBaselineOffset;
    GlyphWriter writer(*this, item->quads, GlyphWriter::Mode::Move);
    if (item->wrapped) {
        LayOutWrapped(*item, writer);
    } else {
        LayOutSingleLine(*item, writer);
    }
    return 0;
}

int FontLayer::SetTextAlpha(int id, float alpha) {
    if (const TextItem* item = FindText(id)) {
        for (const int quad : item->quads) {
            SetQuadAlpha(quad, alpha);
        }
    }
    return 0;
}

int FontLayer::RemoveText(int id) {
    for (auto it = texts_.begin(); it != texts_.end(); ++it) {
        if ((*it)->id == id) {
            for (const int quad : (*it)->quads) {
                // This may compact the layer, which moves vertices but keeps ids, so the remaining
                // ids stay valid.
                RemoveQuad(quad);
            }
            texts_.erase(it);
            break;
        }
    }
    return 0;
}

// ClearQuads empties the whole slot table at once, so quads added to this layer outside its texts
// go too.
int FontLayer::Clear() {
    texts_.clear();
    return ClearQuads();
}

float FontLayer::GetTextX(int id) const {
    const TextItem* item = FindText(id);
    return item != nullptr ? item->x : 0.0f;
}

std::string FontLayer::GetText(int id) const {
    const TextItem* item = FindText(id);
    return item != nullptr ? item->text : std::string();
}

std::vector<std::string> FontLayer::GetTexts() const {
    std::vector<std::string> texts;
    for (const auto& item : texts_) texts.push_back(item->text);
    return texts;
}

float FontLayer::GetTextY(int id) const {
    const TextItem* item = FindText(id);
    return item != nullptr ? item->y : 0.0f;
}

// The pointer leads into the item and is valid until that text is removed or the layer cleared;
// adding other texts does not move it.
const std::vector<int>* FontLayer::GetTextQuads(int id) const {
    const TextItem* item = FindText(id);
    return item != nullptr ? &item->quads : nullptr;
}
