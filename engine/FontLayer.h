#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"

class LayerManager;

// A layer whose texture is a bitmap font: 16 x 8 equal cells, one glyph per
// cell, laid out by the built-in glyph table. Texts are placed as rows of
// glyph quads and addressed by id.
class FontLayer : public Layer {
public:
    static constexpr int kMaxTexts = 999;
    static constexpr std::size_t kMaxStoredCharacters = 2047;
    static constexpr std::size_t kMaxQuadsPerText = 1000;
    // Texts stand this many pixels below the top of their glyph cells.
    static constexpr float kBaselineOffset = 25.0f;

    // The font image and its size in pixels. A font that did not load still
    // records texts; their quads are -1 and nothing is drawn.
    FontLayer(LayerManager* owner, const std::string& fullName, const std::string& fontImage,
              int imageWidth, int imageHeight);
    ~FontLayer() override;

    // Text id, or 0 when the layer holds 999 texts or the text is empty. Ids
    // come from one counter shared by all font layers, so the very first text
    // gets 0 too.
    int AddText(float x, float y, const std::string& text);
    int AddWrappedText(float x, float y, float maxWidth, const std::string& text, bool centre);
    // 0, or -1 for an unknown id. The text keeps its line breaks.
    int SetTextPosition(int id, float x, float y);
    // 0, also for an unknown id.
    int SetTextAlpha(int id, float alpha);
    int RemoveText(int id);
    // The result of ClearQuads.
    int Clear();

    int MeasureText(const std::string& text) const;
    int GetLineHeight() const { return cellHeight_ - 25; }
    // As given; 0 for an unknown id.
    float GetTextX(int id) const;
    float GetTextY(int id) const;
    // The characters as given; empty for an unknown id.
    std::string GetText(int id) const;
    // Every text shown, in the order added.
    std::vector<std::string> GetTexts() const;

    int GetCellWidth() const { return cellWidth_; }
    int GetCellHeight() const { return cellHeight_; }
    int GetTextCount() const { return static_cast<int>(texts_.size()); }
    // The quads of a text in order (-1 where the layer had no room), or null
    // for an unknown id.
    const std::vector<int>* GetTextQuads(int id) const;
    // How far the pen moves after a character, in pixels.
    float Advance(unsigned char ch) const;

    static int PeekNextTextId();
    static void ResetTextIdCounter();

private:
    // One emitted line of a wrapped text: its number and its characters
    // (the leading space, if any, still in front).
    struct WrappedLine {
        int number = 0;
        std::string characters;
    };

    struct TextItem {
        std::string text;
        float x = 0.0f;
        float y = 0.0f;
        float top = 0.0f;
        int id = 0;
        std::vector<int> quads;
        bool wrapped = false;
        float maxWidth = 0.0f;
        bool centre = false;
        std::vector<WrappedLine> lines;
    };

    // Gives each glyph a new quad, or moves the text's existing quads in turn
    // from quads[next] on.
    class GlyphWriter;

    void BuildGlyphTable();
    TextItem* FindText(int id);
    const TextItem* FindText(int id) const;
    std::unique_ptr<TextItem> NewText(float x, float y, const std::string& text);
    void LayOutSingleLine(const TextItem& item, GlyphWriter& writer) const;
    void LayOutWrapped(const TextItem& item, GlyphWriter& writer) const;
    void LayOutLine(const TextItem& item, const WrappedLine& line, GlyphWriter& writer) const;
    // The quad of one glyph with its left edge at pen.
    void PlaceGlyph(unsigned char ch, float pen, float top, GlyphWriter& writer) const;

    int cellWidth_;
    int cellHeight_;
    float cellU_ = 1.0f / 16.0f;
    float cellV_ = 1.0f / 8.0f;
    std::array<float, 256> glyphU_{};
    std::array<float, 256> glyphV_{};
    std::array<float, 256> advanceFactor_{};
    std::vector<std::unique_ptr<TextItem>> texts_;
};
