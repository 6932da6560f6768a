#pragma once
// Text objects: the drawable of every text of the game. A wide string laid
// out in a bitmap font (Font.h) inside a box, with word wrap, horizontal and
// vertical alignment, a base colour, its own scale, an extra line gap, inline
// markup and two kinds of placeholders filled before layout.
//
// Markup tokens (a token is a run of characters up to the next space, line
// feed or tab; line feeds and tabs act as spaces, several count as one):
//   @newline        ends the line
//   @basecolor      back to the base colour
//   @@  @.          the words "@" and "."
//   @image=ID       the picture resource ID inline (also @picture=ID)
//   @color=AARRGGBB the colour of the following words
// Any other token starting with '@' is an ordinary word.
// Placeholders: %name% takes the value given with setParameter, $name$ the
// resource text of that name (ResourceManager::getString); "%%" and "$$"
// show one '%' and '$'.
//
// A layout is kept as generations: relaying out a text that still waits in
// the draw queue starts a new generation, and the queued draw draws the old
// one, which is freed when its last pending draw is done. The draw state's
// `color` word carries the generation of each filed draw; the text's own
// colour is `baseColor`.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"

namespace kiln {

class Font;

enum TextHorizontalAlign : int32_t { kAlignCenter = 0, kAlignLeft = 1, kAlignRight = 2, kAlignJustify = 3 };
enum TextVerticalAlign : int32_t { kAlignMiddle = 0, kAlignTop = 1, kAlignBottom = 2, kAlignBaseline = 3 };

struct TextDescription {
    std::string fontId;
    const std::u16string* text = nullptr;
    // A second text whose %name% placeholders are registered too; never shown.
    const std::u16string* extraText = nullptr;
    float boxWidth = 0;   // wrap width, screen pixels
    float boxHeight = 0;  // stored only
    int32_t horizontalAlign = kAlignCenter;
    int32_t verticalAlign = kAlignMiddle;
    uint32_t color = 0xFFFFFFFF;  // base colour, 0xAARRGGBB
    float x = 0, y = 0, z = 0;    // the anchor point of the alignment
    // false: every line is one font line high; true: as high as its highest word.
    bool variableLineHeights = false;
    // Re-read the $name$ values before every draw, relaying out when one changed.
    bool autoRefresh = false;
};

struct TextWord {
    float left = 0, width = 0, height = 0;
    std::u16string text;    // empty for a picture word
    std::string pictureId;  // non-empty marks a picture word
    bool spaceAfter = false;
    uint32_t color = 0;
};

struct TextLine {
    float height = 0;  // screen pixels
    float centerY = 0;
    std::vector<TextWord> words;
};

struct GlyphQuad {
    float x0, x1, y0, y1;  // screen pixels in the text's space
    float texLeft, texRight, texTop, texBottom;
    uint32_t color;
};

struct TextPicture {
    float scaleX, scaleY;
    std::string pictureId;
    float centerX, centerY;
    uint32_t color;
};

// One laid-out generation: glyph quads and their vertices per font page, and
// the inline pictures.
struct TextGeneration {
    std::vector<std::vector<GlyphQuad>> quads;
    std::vector<std::vector<TexturedVertex>> vertices;
    std::vector<TextPicture> pictures;
};

class TextObject : public GraphicObject {
public:
    // No layout is made yet. `scale` becomes 1.45 while the small fonts are in
    // use ("fontHD" 0).
    explicit TextObject(TextDescription description);

    void draw(const Matrix4& world) override;
    // After a device reset: the size factor again, and a new layout.
    void invalidate() override;

    // Drops the layout; a generation with pending draws is kept for them.
    void markDirty();
    void setFont(const std::string& id);
    void setBoxWidth(float width);
    void setAlignment(int32_t horizontal, int32_t vertical);
    void setScale(float sx, float sy);
    void setLineGap(float gap);
    // Stored only: callers follow with rebuild(true).
    void setBoxHeight(float height) { boxHeight = height; }
    void setPosition(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
    }
    void setColor(uint32_t value) { baseColor = value; }
    uint32_t getColor() const { return baseColor; }

    // 0 and nothing done when both equal the stored texts; else stores them,
    // registers their placeholders with empty values and answers 1.
    int32_t setText(const std::u16string& text, const std::u16string& extraText);
    // True when `name` is a placeholder of the text and its value changed.
    bool setParameter(const std::string& name, const std::u16string& value);
    bool setResourceParameter(const std::string& name, const std::u16string& value);
    // Every $name$ from the resource texts; true when no value changed.
    bool refreshResourceParameters();

    // Lays out when dirty or forced, or when auto refresh finds a new value.
    void rebuild(bool force);
    // Lays out when needed and files a draw of the current generation.
    void enqueue(const Matrix4& world);
    void drawNow(const Matrix4& world);
    // Always a full layout; the total height of the lines.
    float getHeight();

    // The text with every placeholder filled (one layout's input).
    std::u16string substitute() const;

    const std::vector<TextLine>& getLines() const { return lines; }
    // The generation's layout, or null when it has none.
    const TextGeneration* findGeneration(int32_t g) const;
    int32_t pendingDraws(int32_t g) const;
    size_t generationCount() const { return generations.size(); }

    float lineGap = 0;
    float scaleX = 1, scaleY = 1;
    std::string fontId;
    std::u16string text;
    std::u16string extraText;
    float boxWidth = 0, boxHeight = 0;
    float x = 0, y = 0, z = 0;
    // The font's metrics, copied at every layout.
    float lineSpacing = 0, lineHeight = 0, spaceWidth = 0, charSpacing = 0;
    float offsetTop = 0, offsetBottom = 0, offsetCenter = 0, offsetBaseline = 0;
    int32_t horizontalAlign = kAlignCenter, verticalAlign = kAlignMiddle;
    std::vector<TextLine> lines;
    uint32_t baseColor = 0xFFFFFFFF;
    bool additive = false;
    float textHeight = 0;
    bool variableLineHeights = false;
    bool laidOut = false;
    std::map<std::string, std::u16string> parameters;
    std::map<std::string, std::u16string> resourceParameters;
    bool autoRefresh = false;
    std::unordered_map<int32_t, int32_t> useCounts;
    int32_t generation = 0;
    std::unordered_map<int32_t, TextGeneration> generations;

protected:
    ~TextObject() override;

private:
    void acquireGeneration(int32_t g);
    void releaseGeneration(int32_t g);
    void freeGeneration(int32_t g, bool erase);
    void clearCurrentGeneration();
    void layOut();
    void layout(const Font& font);
    void finishLine();
    void placeLines();
    void addWord(float width, float height, std::u16string word, std::string pictureId, bool spaceAfter,
                 uint32_t color);
    void buildGlyphQuads(const Font& font, TextGeneration& out);
    void buildVertexArrays(TextGeneration& out);
};

// Text helpers of the layout, reachable by tests and fuzzers.
namespace text {
// Replaces every `pattern` in `text` with `value`, looking again from the
// start of the text after each replacement (so "$$$$" with "$$" -> "$" ends
// as "$"); a value that holds the pattern is put in once per occurrence.
// Answers the replacements made.
int replaceAll(std::u16string& text, std::u16string_view pattern, std::u16string_view value);
// The names between pairs of `mark` characters, in order (empty names skipped).
std::vector<std::string> placeholderNames(const std::u16string& text, char16_t mark);
}  // namespace text

}  // namespace kiln
