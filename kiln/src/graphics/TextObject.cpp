/*
 * Turns a marked-up string with placeholders into positioned words, glyph quads per font page and
 * pictures, and draws them. Setters only mark the layout stale; enqueue(), drawNow() and
 * getHeight() call rebuild(), which substitutes, wraps words, places lines and builds vertices in
 * that order. The results live in numbered generations with use counts: a draw takes a use of the
 * current one and gives it back at the end of draw(), so a text that changes while draws are
 * waiting fills a new generation and leaves theirs alone. The color member carries the generation
 * number to draw().
 */
#include "kiln/src/graphics/TextObject.h"

#include <algorithm>
#include <cmath>

#include "kiln/src/app/DeviceHosts.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Font.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/DrawAttributes.h"
#include "kiln/src/render/Material.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/FontResource.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/ResourceManager.h"

namespace kiln {

namespace {

constexpr int kTriangleList = 2;
// A value may hold placeholders of its own: substitution passes go on while
// one replaced anything, but no further than this, and stop once the text is
// this long, so a value that holds its own placeholder cannot hang a layout.
constexpr int kMaxSubstitutionPasses = 16;
// 65536 UTF-16 units. The length is tested after a replacement, not before it, so a text can end
// up longer than this.
constexpr size_t kMaxSubstitutedLength = 1u << 16;

// A newline character merely separates words, as a space does; the token @newline is what breaks a
// line in layout().
bool isSeparator(char16_t c) {
    return c == u' ' || c == u'\n' || c == u'\t';
}

// The cast gives null for a resource of another type, so an id that names something other than a
// font is treated like a missing font.
Font* findFont(const std::string& id) {
    const auto* resource = dynamic_cast<FontResource*>(ResourceManager::getInstance().getResource(id));
    return resource ? resource->font() : nullptr;
}

Picture* findPicture(const std::string& id) {
    const auto* resource = dynamic_cast<PictureResource*>(definedResource(id));
    return resource ? resource->picture() : nullptr;
}

// Both attribute tables are filled on the first call and kept for the life of the program, so the
// returned reference stays valid after the call. Entry 1 differs from entry 0 only in its additive
// blend.
const DrawAttributes& glyphAttributes(bool additive) {
    static DrawAttributes attributes[2];
    static bool filled = false;
    if (!filled) {
        for (int i = 0; i < 2; ++i) {
            DrawAttributes& a = attributes[i];
            a[kAttrVertexColor].isSet = 1;
            a[kAttrVertexColor].value = 1;
            a[kAttrPosition].isSet = 1;
            a[kAttrPosition].value = 1;
            a[kAttrTexCoord1].isSet = 1;
            a[kAttrTexCoord1].value = 1;
            a[kAttrBlend].isSet = 1;
            a[kAttrBlend].value = i ? kBlendAdditive : kBlendNormal;
        }
        filled = true;
    }
    return attributes[additive ? 1 : 0];
}

std::u16string_view view(const std::u16string& s) {
    return s;
}

}  // namespace

// ---- text helpers ------------------------------------------------------------------

namespace text {

// Replaces in place and returns the number of replacements, which substitute() uses to decide on
// another pass. An empty pattern would match at every position, so it is turned away first.
int replaceAll(std::u16string& text, std::u16string_view pattern, std::u16string_view value) {
    if (pattern.empty()) return 0;
    // Looking again from the start would find the value's own copy of the
    // pattern for ever: such a value is put in once per occurrence.
    const bool holdsPattern = value.find(pattern) != std::u16string_view::npos;
    int count = 0;
    size_t from = 0;
    // With pattern $$ and value $, the text $$$$ becomes $$$, then $$, then $: the search steps
    // back far enough to see pairs formed by a replacement, so a whole run shrinks to one mark.
    for (size_t at; (at = text.find(pattern.data(), from, pattern.size())) != std::u16string::npos;) {
        text.replace(at, pattern.size(), value.data(), value.size());
        ++count;
        // Nothing before `at` changed and no occurrence started there: an
        // occurrence the replacement made starts at most pattern - 1 before it.
        from = holdsPattern ? at + value.size() : (at >= pattern.size() - 1 ? at - (pattern.size() - 1) : 0);
        if (text.size() > kMaxSubstitutedLength) break;
    }
    return count;
}

// Marks are taken in pairs from the left, and a closing mark never opens the next name: $a$b$c$
// yields a and c, not b. A doubled mark encloses an empty name and is passed over, and an unpaired
// last mark ends the scan.
std::vector<std::string> placeholderNames(const std::u16string& text, char16_t mark) {
    std::vector<std::string> names;
    size_t open = text.find(mark);
    while (open != std::u16string::npos) {
        const size_t close = text.find(mark, open + 1);
        if (close == std::u16string::npos) break;
        if (close > open + 1) names.push_back(wideToUtf8(view(text).substr(open + 1, close - open - 1)));
        open = text.find(mark, close + 1);
    }
    return names;
}

}  // namespace text

// ---- construction and state ------------------------------------------------------------

TextObject::TextObject(TextDescription d) {
    fontId = std::move(d.fontId);
    // A description without a text or extra text counts as empty. Setting the text does not lay
    // anything out, so the fields assigned after it are still in time for the first rebuild().
    setText(d.text ? *d.text : std::u16string(), d.extraText ? *d.extraText : std::u16string());
    boxWidth = d.boxWidth;
    boxHeight = d.boxHeight;
    x = d.x;
    y = d.y;
    z = d.z;
    verticalAlign = d.verticalAlign;
    horizontalAlign = d.horizontalAlign;
    baseColor = d.color;
    scaleX = scaleY = 1.0f;
    variableLineHeights = d.variableLineHeights;
    autoRefresh = d.autoRefresh;
    additive = false;
    lineGap = 0.0f;
    // setText() returns early when both strings are empty, so this call is what makes sure that
    // the current generation has an entry in that case.
    clearCurrentGeneration();
    if (fontSizeFactor() != 1.0f) scale = kSmallFontFactor;
}

TextObject::~TextObject() = default;

void TextObject::invalidate() {
    if (fontSizeFactor() != 1.0f) scale = kSmallFontFactor;
    markDirty();
}

// Indexing creates the entry when the generation is new. Call this only when no draw is waiting
// for the current generation, since it empties the vertices and pictures that such a draw would
// read.
void TextObject::clearCurrentGeneration() {
    TextGeneration& g = generations[generation];
    g.quads.clear();
    g.vertices.clear();
    g.pictures.clear();
}

// Discards the lines at once but keeps geometry that queued draws still need. If generation 3 has
// two waiting draws, the number moves to 4; the second release of 3 then erases it, because it is
// no longer current.
void TextObject::markDirty() {
    laidOut = false;
    lines.clear();
    if (pendingDraws(generation) != 0)
        ++generation;
    else
        clearCurrentGeneration();
}

// This setter and the ones for box width, alignment, scale and line gap do not compare with the
// old value, so calling them every frame costs a new layout every frame. The text and parameter
// setters do compare.
void TextObject::setFont(const std::string& id) {
    fontId = id;
    markDirty();
}

void TextObject::setBoxWidth(float width) {
    boxWidth = width;
    markDirty();
}

void TextObject::setAlignment(int32_t horizontal, int32_t vertical) {
    horizontalAlign = horizontal;
    verticalAlign = vertical;
    markDirty();
}

void TextObject::setScale(float sx, float sy) {
    scaleX = sx;
    scaleY = sy;
    markDirty();
}

void TextObject::setLineGap(float gap) {
    lineGap = gap;
    markDirty();
}

// Returns 1 when something changed, else 0. A change drops all parameter values, so callers have
// to set them again afterwards.
int32_t TextObject::setText(const std::u16string& newText, const std::u16string& newExtra) {
    if (newText == text && newExtra == extraText) return 0;
    text = newText;
    extraText = newExtra;
    markDirty();
    parameters.clear();
    resourceParameters.clear();
    // Indexing enters each name with an empty value; until a value is set, the placeholder
    // vanishes from the laid out text. The extra text is not laid out by substitute(), it just
    // declares further % names, such as those that occur only inside another parameter's value.
    for (std::string& name : text::placeholderNames(text, u'$')) resourceParameters[std::move(name)];
    for (std::string& name : text::placeholderNames(text, u'%')) parameters[std::move(name)];
    for (std::string& name : text::placeholderNames(extraText, u'%')) parameters[std::move(name)];
    return 1;
}

// Accepts only names that setText() found. Returns true when the value changed, and false for an
// unknown name or an equal value, which keeps the present layout.
bool TextObject::setParameter(const std::string& name, const std::u16string& value) {
    auto it = parameters.find(name);
    if (it == parameters.end() || it->second == value) return false;
    it->second = value;
    markDirty();
    return true;
}

bool TextObject::setResourceParameter(const std::string& name, const std::u16string& value) {
    auto it = resourceParameters.find(name);
    if (it == resourceParameters.end() || it->second == value) return false;
    it->second = value;
    markDirty();
    return true;
}

// Returns true when nothing changed, the opposite sense of the setters. Writing through
// setResourceParameter() inside the loop is sound because it changes values of existing entries
// and neither adds nor removes any.
bool TextObject::refreshResourceParameters() {
    bool unchanged = true;
    for (auto& [name, value] : resourceParameters)
        if (setResourceParameter(name, ResourceManager::getInstance().getString(name))) unchanged = false;
    return unchanged;
}

// ---- generations --------------------------------------------------------------------

const TextGeneration* TextObject::findGeneration(int32_t g) const {
    const auto it = generations.find(g);
    return it == generations.end() ? nullptr : &it->second;
}

int32_t TextObject::pendingDraws(int32_t g) const {
    const auto it = useCounts.find(g);
    return it == useCounts.end() ? 0 : it->second;
}

void TextObject::acquireGeneration(int32_t g) {
    ++useCounts[g];
}

// The current generation is kept even at a count of 0, so the next draw can use it without a new
// layout. An older one goes with its last use, since nothing will draw it again.
void TextObject::releaseGeneration(int32_t g) {
    if (--useCounts[g] <= 0 && g != generation) freeGeneration(g, true);
}

// With erase the entry and its use count disappear; without it the entry stays as an empty
// generation and the count is untouched.
void TextObject::freeGeneration(int32_t g, bool erase) {
    if (auto it = generations.find(g); it != generations.end()) {
        if (erase)
            generations.erase(it);
        else
            it->second = TextGeneration{};
    }
    if (erase) useCounts.erase(g);
}

// ---- layout ------------------------------------------------------------------------

std::u16string TextObject::substitute() const {
    std::u16string out = text;
    bool replaced = true;
    int passes = 0;
    // With the text %a%, a = %b% and b = x, one pass may leave %b% and the next turns it into x. A
    // pass that replaces nothing ends the loop, and the warning below is for a loop cut short by
    // either limit.
    while (replaced && passes < kMaxSubstitutionPasses && out.size() <= kMaxSubstitutedLength) {
        replaced = false;
        for (const auto& [name, value] : resourceParameters)
            if (text::replaceAll(out, u"$" + utf8ToWide(name) + u"$", value) > 0) replaced = true;
        for (const auto& [name, value] : parameters)
            if (text::replaceAll(out, u"%" + utf8ToWide(name) + u"%", value) > 0) replaced = true;
        ++passes;
    }
    if (replaced)
        KILN_WARNING("TextObject::substitute() The placeholders of text '%s' keep expanding: stopped after %d passes\n",
                     wideToUtf8(view(text).substr(0, 64)).c_str(), passes);
    // Doubled marks are reduced only after the passes, so that the single marks they leave are not
    // taken for placeholders: 100%% ends as 100%.
    text::replaceAll(out, u"$$", u"$");
    text::replaceAll(out, u"%%", u"%");
    return out;
}

// A stale or forced layout reads the resource strings again first. A valid one is checked against
// them only with autoRefresh, and is redone only if a string changed.
void TextObject::rebuild(bool force) {
    if (!laidOut || force) {
        // This has to come before layOut(): a changed string calls markDirty(), which would throw
        // away the finished lines and clear laidOut again.
        refreshResourceParameters();
        layOut();
    } else if (autoRefresh && !resourceParameters.empty()) {
        if (!refreshResourceParameters()) layOut();
    }
}

void TextObject::layOut() {
    lines.clear();
    textHeight = 0.0f;
    // A forced layout can arrive here without markDirty(), so the check for waiting draws is
    // repeated before the generation is emptied.
    if (pendingDraws(generation) != 0) ++generation;
    clearCurrentGeneration();
    // Set before the font is looked up, so a missing font leaves an empty layout of height 0 that
    // counts as done until something marks it dirty or forces it.
    laidOut = true;
    // An unknown font lays out nothing (the resource manager said why).
    const Font* font = findFont(fontId);
    if (!font) return;
    // The metrics are copied into members because finishLine(), placeLines() and buildGlyphQuads()
    // read them there; they must be current before layout() runs.
    lineSpacing = font->lineSpacing;
    lineHeight = font->lineHeight;
    spaceWidth = font->spaceWidth;
    charSpacing = font->charSpacing;
    offsetTop = font->offsetTop;
    offsetBottom = font->offsetBottom;
    offsetCenter = font->offsetCenter;
    offsetBaseline = font->offsetBaseline;
    layout(*font);
    TextGeneration& g = generations[generation];
    buildGlyphQuads(*font, g);
    buildVertexArrays(g);
}

void TextObject::layout(const Font& font) {
    const std::u16string source = substitute();
    // Starting with one empty line gives addWord() and finishLine() a last line to work on.
    // finishLine() keeps that up by appending another.
    lines.assign(1, TextLine{});
    // r is the width used so far on the current line, and c the colour for the words that follow;
    // a colour set by markup carries on across line breaks until the next colour token.
    float r = 0.0f;
    uint32_t c = baseColor;
    const float S = getScreenScale();
    const float scaleToFont = windowScaleX() * scale;

    size_t i = 0;
    const size_t n = source.size();
    while (i < n && isSeparator(source[i])) ++i;
    // Each round takes one token and the separators behind it. The token has at least one
    // character, because i always stands on a non-separator here, so token[0] below exists.
    while (i < n) {
        const size_t start = i;
        while (i < n && !isSeparator(source[i])) ++i;
        const size_t end = i;
        while (i < n && isSeparator(source[i])) ++i;
        const bool spaceAfter = i > end;
        std::u16string token = source.substr(start, end - start);

        std::string pictureId;
        // Markup is recognised only in a token that starts with @. Tokens for line breaks and
        // colours add no word and so take no width; @@ and @. give a literal @ and full stop; an
        // unrecognised @ token stays an ordinary word.
        if (token[0] == u'@') {
            if (token == u"@newline") {
                finishLine();
                r = 0.0f;
                continue;
            }
            if (token == u"@basecolor") {
                c = baseColor;
                continue;
            }
            if (token == u"@@") {
                token = u"@";
            } else if (token == u"@.") {
                token = u".";
            } else if (token.find(u"@image=") != std::u16string::npos) {
                pictureId = wideToUtf8(view(token).substr(std::min<size_t>(7, token.size())));
            } else if (token.find(u"@picture=") != std::u16string::npos) {
                pictureId = wideToUtf8(view(token).substr(std::min<size_t>(9, token.size())));
            } else if (token.find(u"@color=") != std::u16string::npos) {
                c = static_cast<uint32_t>(parseHexWide(view(token).substr(std::min<size_t>(7, token.size()))));
                continue;
            }
        }

        float w, h;
        Picture* picture = pictureId.empty() ? nullptr : findPicture(pictureId);
        if (!pictureId.empty() && !picture) {
            // An unknown picture is shown as readable text in its place; clearing the id makes the
            // word be measured and drawn as glyphs.
            token = u"<unknown picture:" + utf8ToWide(pictureId) + u">";
            pictureId.clear();
        }
        if (picture) {
            token.clear();
            w = picture->getWidth();
            h = picture->getHeight();
        } else {
            w = font.measureText(spaceWidth, charSpacing, token);
            // The measured width is divided by the window and font scale to get back to unscaled
            // units, as picture sizes and font metrics are; a scale of 0 skips the division.
            if (scaleToFont != 0.0f) w /= scaleToFont;
            h = lineHeight;
        }
        // Only the width is scaled at this point. The height stays unscaled in the word, and
        // finishLine() scales the tallest one for the line.
        w = S * scaleX * w;

        const float space = S * scaleX * spaceWidth;
        // With a box of 100, a space of 5 and 40 already used, a word of 60 needs 105 and moves to
        // a new line, where r becomes 60. A word of 55 needs exactly 100 and stays.
        if (space + r + w > boxWidth) {
            finishLine();
            r = 0.0f;
        } else {
            r += space;
        }
        addWord(w, h, std::move(token), std::move(pictureId), spaceAfter, c);
        r += w;
    }
    finishLine();
    placeLines();
}

void TextObject::addWord(float width, float height, std::u16string word, std::string pictureId, bool spaceAfter,
                         uint32_t color) {
    TextWord& added = lines.back().words.emplace_back();
    added.width = width;
    added.height = height;
    added.text = std::move(word);
    added.pictureId = std::move(pictureId);
    added.spaceAfter = spaceAfter;
    added.color = color;
}

void TextObject::finishLine() {
    const float S = getScreenScale();
    TextLine& line = lines.back();
    const size_t n = line.words.size();
    int gaps = 0;
    float W = 0.0f;
    line.height = 0.0f;
    for (size_t k = 0; k < n; ++k) {
        const TextWord& word = line.words[k];
        float g = 0.0f;
        // The space behind the last word is left out of the width, so it does not push centred or
        // right-aligned lines aside.
        if (k + 1 != n && word.spaceAfter) {
            ++gaps;
            g = std::trunc(S * spaceWidth * scaleX);
        }
        W += g + word.width;
        line.height = std::max(line.height, word.height);
    }
    if (!variableLineHeights) line.height = lineHeight;
    line.height = S * scaleY * line.height;

    float p = 0.0f, e = 0.0f;
    // x is the left edge of the line by default, its middle when centred and its right edge when
    // right-aligned: a width of 80 starts at x - 40 or x - 80. Justifying needs at least one gap,
    // which also keeps the division from meeting zero.
    switch (horizontalAlign) {
        case kAlignCenter:
            p = -W / 2.0f;
            break;
        case kAlignRight:
            p = -W;
            break;
        case kAlignJustify:
            if (gaps > 0) e = (boxWidth - W) / static_cast<float>(gaps);
            break;
        default:
            break;
    }
    for (size_t k = 0; k < n; ++k) {
        TextWord& word = line.words[k];
        word.left = x + p;
        p += word.width;
        if (k + 1 != n && word.spaceAfter) p += S * scaleX * (spaceWidth + e);
    }
    // The new line takes the following words; the one left over at the end of the text is removed
    // by placeLines().
    lines.emplace_back();
}

// Trailing empty lines are dropped first, so a final @newline adds no height. Without variable
// heights and at scale 1, two lines of height 20 with spacing 4 and no gap are centred at y + 10
// and y + 34, for a total of 44. Middle alignment then moves them up by 22, bottom alignment by
// 44.
void TextObject::placeLines() {
    while (!lines.empty() && lines.back().words.empty()) lines.pop_back();
    const float S = getScreenScale();
    float t = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine& line = lines[i];
        if (variableLineHeights) {
            line.centerY = y + t + line.height / 2.0f;
            t += line.height;
        } else {
            line.centerY = y + t + S * lineHeight * 0.5f * scaleY;
            t += S * lineHeight * scaleY;
        }
        if (i + 1 != lines.size()) t += S * lineSpacing * scaleY + lineGap;
    }
    textHeight = t;
    if (verticalAlign == kAlignMiddle) {
        for (TextLine& line : lines) line.centerY -= t / 2.0f;
    } else if (verticalAlign == kAlignBottom) {
        for (TextLine& line : lines) line.centerY -= t;
    } else if (variableLineHeights && !lines.empty()) {
        const float shift = (lines.front().height - S * lineHeight * scaleY) / 2.0f;
        for (TextLine& line : lines) line.centerY += shift;
    }
}

void TextObject::buildGlyphQuads(const Font& font, TextGeneration& out) {
    const float S = getScreenScale();
    const float sx = scaleX, sy = scaleY;
    // One list per font page, even for pages that stay empty, so that the list index is the page
    // number draw() asks the font for.
    out.quads.assign(font.pages.size(), {});
    for (const TextLine& line : lines) {
        // The vertical origin of the line's glyphs, chosen so that the font's centre, bottom,
        // baseline or top offset falls on the matching part of the line.
        float reference;
        switch (verticalAlign) {
            case kAlignMiddle:
                reference = line.centerY - S * offsetCenter * sy;
                break;
            case kAlignBottom:
                reference = line.centerY + line.height / 2.0f - S * offsetBottom * sy;
                break;
            case kAlignBaseline:
                reference = line.centerY - line.height / 2.0f - S * offsetBaseline * sy;
                break;
            default:
                reference = line.centerY - line.height / 2.0f - S * offsetTop * sy;
                break;
        }
        for (const TextWord& word : line.words) {
            if (!word.pictureId.empty()) {
                TextPicture& picture = out.pictures.emplace_back();
                picture.scaleX = S * sx;
                picture.scaleY = S * sy;
                picture.pictureId = word.pictureId;
                picture.centerX = word.left + word.width / 2.0f;
                picture.color = word.color;
                if (verticalAlign == kAlignMiddle) {
                    picture.centerY = line.centerY;
                } else {
                    const float m = line.centerY - S * offsetCenter * sy;
                    float top;
                    if (verticalAlign == kAlignBottom)
                        top = m + line.height / 2.0f - S * offsetBottom * sy;
                    else if (verticalAlign == kAlignBaseline)
                        top = m - line.height / 2.0f - S * offsetBaseline * sy;
                    else
                        top = m - line.height / 2.0f - S * offsetTop * sy;
                    picture.centerY = top + S * sy * word.height / 2.0f;
                }
                continue;
            }
            float q = word.left;
            // A word without a picture always has text, since tokens are not empty, so this
            // subtraction cannot wrap around.
            const size_t last = word.text.size() - 1;
            for (size_t i = 0; i < word.text.size(); ++i) {
                const char16_t ch = word.text[i];
                const Glyph* G = font.getGlyph(ch);
                // A character the font lacks is drawn as a question mark; if that is missing too,
                // it is skipped and takes no width.
                if (!G) G = font.getGlyph(u'?');
                if (!G) continue;
                if (G->kerningCount > 0 && i > 0) {
                    // The kerning table belongs to the right-hand glyph of a pair and is looked up
                    // by the character before it, so the first character of a word gets none.
                    if (auto it = G->kerning.find(word.text[i - 1]); it != G->kerning.end()) q += S * sx * it->second;
                }
                q += S * sx * G->bearingBefore;
                GlyphQuad quad;
                // The left edge is rounded down and the top edge to the nearest whole number: 10.6
                // becomes 10 in x and 11 in y. The other two edges are measured from the rounded
                // ones, so rounding moves a glyph without changing its size. The pen position q
                // itself is not rounded, so errors do not add up along the word.
                quad.x0 = std::floor(S * sx * G->offsetX + q);
                quad.x1 = quad.x0 + S * sx * G->width;
                quad.y0 = std::floor(S * sy * G->offsetY + reference + 0.5f);
                quad.y1 = quad.y0 + S * sy * lineHeight;
                quad.texLeft = G->texLeft;
                quad.texRight = G->texRight;
                quad.texTop = G->texTop;
                quad.texBottom = G->texBottom;
                quad.color = word.color;
                q += S * sx * (G->advance + G->bearingAfter);
                if (i != last) q += S * sx * charSpacing;
                // The reader keeps every glyph on a page of its font.
                if (G->page >= 0 && static_cast<size_t>(G->page) < out.quads.size())
                    out.quads[static_cast<size_t>(G->page)].push_back(quad);
            }
        }
    }
}

// Writes four vertices per quad, going round its corners from x0, y0. draw() counts on exactly
// four per quad and on this order matching the shared index list.
void TextObject::buildVertexArrays(TextGeneration& out) {
    out.vertices.assign(out.quads.size(), {});
    for (size_t page = 0; page < out.quads.size(); ++page) {
        std::vector<TexturedVertex>& v = out.vertices[page];
        v.reserve(out.quads[page].size() * 4);
        for (const GlyphQuad& q : out.quads[page]) {
            v.push_back({q.x0, q.y0, 0.0f, q.color, q.texLeft, q.texTop});
            v.push_back({q.x1, q.y0, 0.0f, q.color, q.texRight, q.texTop});
            v.push_back({q.x1, q.y1, 0.0f, q.color, q.texRight, q.texBottom});
            v.push_back({q.x0, q.y1, 0.0f, q.color, q.texLeft, q.texBottom});
        }
    }
}

// ---- drawing ------------------------------------------------------------------------

void TextObject::enqueue(const Matrix4& world) {
    rebuild(false);
    drawImmediately = 0;
    // Read after rebuild(), which may have moved to a new generation. The use is taken before the
    // draw is handed over, because draw() gives it back.
    color = static_cast<uint32_t>(generation);
    acquireGeneration(generation);
    enqueueToDrawQueue(0.0f, 0.0f, 0.0f, world, this);
}

void TextObject::drawNow(const Matrix4& world) {
    rebuild(false);
    color = static_cast<uint32_t>(generation);
    acquireGeneration(generation);
    draw(world);
}

// Forces a full layout on each call, and a new generation if draws are waiting, so it is worth
// keeping the result rather than asking repeatedly.
float TextObject::getHeight() {
    rebuild(true);
    return textHeight;
}

// Must be paired with one acquireGeneration() for the number in color. The release at the end is
// reached even when there is no renderer, font or geometry, so the count stays balanced.
void TextObject::draw(const Matrix4& world) {
    const auto g = static_cast<int32_t>(color);
    const TextGeneration* drawn = findGeneration(g);
    bool hasQuads = false;
    if (drawn)
        for (const auto& page : drawn->quads) hasQuads = hasQuads || !page.empty();
    Renderer* renderer = currentRenderer();
    if (hasQuads && renderer) {
        const Font* font = findFont(fontId);
        RenderTechnique* technique = fixedFunctionTechnique();
        const DrawAttributes& attributes = glyphAttributes(additive);
        for (size_t page = 0; font && technique && page < drawn->vertices.size(); ++page) {
            const std::vector<TexturedVertex>& v = drawn->vertices[page];
            // A page without a texture is never drawn.
            Texture* texture = font->pageTexture(static_cast<int32_t>(page));
            if (v.empty() || !texture) continue;
            Material material;
            material.reset();
            material.textures[kSlotDiffuse] = texture;
            renderer->pushTechnique(technique);
            // The shared index list serves kQuadIndexQuads quads per draw.
            const size_t quads = v.size() / 4;
            for (size_t first = 0; first < quads; first += kQuadIndexQuads) {
                const size_t count = std::min<size_t>(kQuadIndexQuads, quads - first);
                // Each batch starts at its own first vertex, so the indices can begin at 0 again.
                // With a limit of 1000, 2500 quads would go out as 1000, 1000 and 500, with 4
                // vertices and 6 indices per quad.
                drawIndexedQuads(&attributes, kTriangleList, &world, v.data() + first * 4,
                                 static_cast<int>(sizeof(TexturedVertex)), static_cast<int>(count * 4),
                                 getQuadIndexData(), static_cast<int>(count * 6), &material);
            }
            renderer->popTechnique();
        }
    }
    if (drawn) {
        for (const TextPicture& p : drawn->pictures) {
            Picture* picture = findPicture(p.pictureId);
            if (!picture) continue;
            picture->setColor(p.color);
            // Scale on the diagonal and the centre as translation place the picture within the
            // text; the world matrix is applied on top.
            Matrix4 m = Matrix4::identity();
            m.m[0] = p.scaleX;
            m.m[5] = p.scaleY;
            m.m[12] = p.centerX;
            m.m[13] = p.centerY;
            m.m[14] = z;
            multiplyMatrices(m, m, world);
            picture->enqueue(m);
        }
    }
    // Has to stay last: it may erase the generation that drawn points to.
    releaseGeneration(g);
}

}  // namespace kiln
