#pragma once
// Bitmap fonts: glyph rectangles on one or more page textures, with spacing
// metrics. A font is made by the "font" resource kind from its font file and
// the metric parameters of its resource-list entry.
//
// The font file (little-endian, every field 4 bytes unless said):
//   0   int32       not read
//   4   float32     lineHeight: height of a line and of every glyph cell
//   8   float32     base: distance from the top of a line to the baseline
//   12  6 float32   kept as read; nothing uses them
//   36  int32       glyphCount
//   40  glyphCount glyph records, back to back:
//         int32 character code (only the low 16 bits are used),
//         float32 texLeft, texRight, texTop, texBottom, width, offsetX,
//                 offsetY, advance, bearingBefore, bearingAfter,
//         int32 page, int32 kerningCount,
//         kerningCount entries of 8 bytes: uint16 previous character,
//                 2 bytes padding, float32 amount
//   then int32 pageCount, pageCount page records of 12 bytes (int32 byte size
//   of the page image and two int32 values that nothing uses), then the page
//   images back to back (PNG when bytes 1 to 3 read "PNG", else DDS).
//
// Every count and size is checked against the length of the file: a file cut
// short or holding a count it cannot hold is refused with one log line.
//
// Main thread only (page textures are device objects).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/src/app/Params.h"

namespace kiln {

class Texture;

struct Glyph {
    float texLeft = 0, texRight = 0;  // texture coordinates of the glyph cell (0..1)
    float texTop = 0, texBottom = 0;
    float width = 0;          // width of the glyph quad, font units
    float offsetX = 0;        // horizontal offset of the quad from the pen
    float offsetY = 0;        // vertical offset of the quad from the line's reference
    float advance = 0;        // main advance of the pen after the glyph
    float bearingBefore = 0;  // pen advance before the quad is placed
    float bearingAfter = 0;   // further pen advance after the glyph
    int32_t kerningCount = 0;
    // Keyed by the character that comes before this glyph: extra advance
    // applied before it.
    std::map<uint16_t, float> kerning;
    int32_t page = 0;
};

// A font file as read, before any texture is made.
struct FontFile {
    struct Page {
        const uint8_t* bytes = nullptr;  // into the file's bytes
        size_t size = 0;
        int32_t value1 = 0, value2 = 0;
    };
    float lineHeight = 0, base = 0;
    float headerValues[6] = {};
    int32_t glyphCount = 0;
    std::vector<std::pair<uint16_t, Glyph>> glyphs;  // in file order
    std::vector<Page> pages;
};

// Reads a font file. False, with one error line naming `name`, when the bytes
// are not a whole font file: cut short, a negative count, or a glyph on a
// page the file does not have.
bool readFontFile(const uint8_t* bytes, size_t size, FontFile& out, const std::string& name = "");

// The glyph store switches from an ordered map to a direct table of every
// UTF-16 code at this many glyphs.
constexpr int32_t kGlyphTableThreshold = 1024;
// Texts and measures are this much larger while the small fonts are in use
// (the resource value "fontHD" is 0).
constexpr float kSmallFontFactor = 1.45f;
// 1.45 when "fontHD" is 0, else 1.
float fontSizeFactor();

class Font {
public:
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // A font from the bytes of its file and the entry's parameters
    // ("defaultSpaceWidth", "defaultBetweenLineSpace",
    // "defaultBetweenCharactersOffset", "fontOffsetForTop",
    // "fontOffsetForBottom", "fontOffsetForCenter", "fontOffsetForBaseline").
    // Null, with one error line, for a malformed file. A page image that
    // cannot be decoded leaves its page without a texture (one error line);
    // glyphs of such a page are never drawn.
    static Font* load(const ParamMap& params, const uint8_t* bytes, size_t size, const std::string& name = "");
    // The same from a file already read; the page textures are made from its pages.
    static Font* fromFile(const ParamMap& params, const FontFile& file, const std::string& name = "");

    // Frees the glyphs and hands every page texture to the deferred release.
    void clear();

    // With the glyph map: the glyph of `code`, else of '?', else the glyph of
    // the lowest code. With the glyph table: the entry of `code`, possibly null.
    const Glyph* getGlyph(char16_t code) const;

    // The width of `text` in screen pixels: spaces (32 and 160) add
    // `spaceWidth`; other characters their glyph's (or '?''s) advance and
    // bearings, their kerning after the previous character and `charSpacing`
    // between two characters; the sum times the device's getScaleX and
    // fontSizeFactor().
    float measureText(float spaceWidth, float charSpacing, std::u16string_view text) const;

    // The page texture, or null when the page has none (or does not exist).
    Texture* pageTexture(int32_t page) const;

    float spaceWidth = 0;
    float lineSpacing = 0;
    float charSpacing = 0;
    float offsetTop = 0;
    float offsetBottom = 0;
    float offsetCenter = 0;
    float offsetBaseline = 0;
    float lineHeight = 0;
    float base = 0;
    float headerValues[6] = {};
    int32_t glyphCount = 0;
    std::vector<Texture*> pages;
    bool useGlyphMap = true;
    std::unique_ptr<const Glyph*[]> glyphTable;  // 65536 entries, table mode only
    std::map<uint16_t, const Glyph*> glyphMap;

private:
    std::vector<std::unique_ptr<Glyph>> glyphs_;  // every glyph read, replaced ones too
};

}  // namespace kiln
