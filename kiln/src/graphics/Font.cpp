/*
 * Turns the bytes of a bitmap font file into a drawable font and measures text with it. Parsing
 * and building are separate steps: the reader fills a plain FontFile whose pages point into the
 * caller's bytes, then the builder copies the glyphs, applies the parameters and makes the page
 * textures. Those bytes must therefore stay alive until the builder returns. Lookup goes through
 * either an ordered map or a direct table, both holding plain pointers to glyphs the font owns.
 * Measuring sums in font units and scales to the screen once at the end.
 */
#include "kiln/src/graphics/Font.h"

#include <cstring>

#include "kiln/src/app/ByteOrder.h"
#include "kiln/src/app/DeviceHosts.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/resource/ResourceManager.h"

namespace kiln {

namespace {

// 4 skipped bytes, 8 floats and the glyph count: 4 + 32 + 4 = 40. The fixed part of a glyph record
// is the code, 10 floats and 2 integers: 4 + 40 + 8 = 52.
constexpr size_t kHeaderBytes = 40;
constexpr size_t kGlyphRecordBytes = 52;
constexpr size_t kKerningEntryBytes = 8;
constexpr size_t kPageRecordBytes = 12;
constexpr char16_t kQuestionMark = u'?';

// A little-endian reader that never goes past the end of its bytes.
class LeReader {
public:
    // Null bytes count as size 0, so the first has() fails before anything is read.
    LeReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(bytes ? size : 0) {}

    size_t remaining() const { return size_ - pos_; }
    bool has(size_t n) const { return n <= remaining(); }
    const uint8_t* here() const { return bytes_ + pos_; }
    void skip(size_t n) { pos_ += n; }

    // The reads and skip() check nothing themselves; has() or an equivalent count check must come
    // first, which also keeps remaining() from wrapping below zero.
    uint32_t u32() {
        const uint8_t* p = bytes_ + pos_;
        pos_ += 4;
        return loadLE32(p);
    }
    uint16_t u16() {
        const uint8_t* p = bytes_ + pos_;
        pos_ += 2;
        return loadLE16(p);
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() {
        const uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t pos_ = 0;
};

// Answers false so that a caller can log and leave in one return statement.
bool refuse(const std::string& name, const char* what) {
    KILN_ERROR("Font::load() Font file '%s' is malformed: %s; the font is not made\n", name.c_str(), what);
    return false;
}

bool isPng(const FontFile::Page& page) {
    // The size test comes first because the comparison reads bytes 1 to 3.
    return page.size >= 4 && std::memcmp(page.bytes + 1, "PNG", 3) == 0;
}

}  // namespace

bool readFontFile(const uint8_t* bytes, size_t size, FontFile& out, const std::string& name) {
    // Clears results of an earlier read. After a refusal `out` may hold a partly read font, so use
    // it only when the answer is true.
    out = FontFile{};
    LeReader in(bytes, size);
    if (!in.has(kHeaderBytes)) return refuse(name, "the header is cut short");
    in.skip(4);
    out.lineHeight = in.f32();
    out.base = in.f32();
    for (float& value : out.headerValues) value = in.f32();
    out.glyphCount = in.i32();
    if (out.glyphCount < 0) return refuse(name, "the glyph count is negative");
    // Each record takes at least its fixed part: a count the rest of the file
    // cannot hold is refused before anything is reserved for it.
    if (static_cast<size_t>(out.glyphCount) > in.remaining() / kGlyphRecordBytes)
        return refuse(name, "the glyph records are cut short");
    out.glyphs.reserve(static_cast<size_t>(out.glyphCount));
    for (int32_t i = 0; i < out.glyphCount; ++i) {
        // Checked again per record, since kerning entries use up bytes the check on the count left
        // out: a record with 3 entries takes 52 + 24 = 76 bytes.
        if (!in.has(kGlyphRecordBytes)) return refuse(name, "the glyph records are cut short");
        Glyph g;
        const auto code = static_cast<uint16_t>(in.u32() & 0xFFFF);
        g.texLeft = in.f32();
        g.texRight = in.f32();
        g.texTop = in.f32();
        g.texBottom = in.f32();
        g.width = in.f32();
        g.offsetX = in.f32();
        g.offsetY = in.f32();
        g.advance = in.f32();
        g.bearingBefore = in.f32();
        g.bearingAfter = in.f32();
        g.page = in.i32();
        g.kerningCount = in.i32();
        if (g.kerningCount < 0) return refuse(name, "a kerning count is negative");
        // Dividing the bytes left avoids an overflowing product: with 100 bytes left, 12 entries
        // pass and 13 are refused.
        if (static_cast<size_t>(g.kerningCount) > in.remaining() / kKerningEntryBytes)
            return refuse(name, "the kerning entries are cut short");
        for (int32_t k = 0; k < g.kerningCount; ++k) {
            const uint16_t previous = in.u16();
            in.skip(2);
            // A later entry for the same previous character replaces the earlier.
            g.kerning[previous] = in.f32();
        }
        out.glyphs.emplace_back(code, std::move(g));
    }

    if (!in.has(4)) return refuse(name, "the page count is missing");
    const int32_t pageCount = in.i32();
    if (pageCount < 0) return refuse(name, "the page count is negative");
    if (static_cast<size_t>(pageCount) > in.remaining() / kPageRecordBytes)
        return refuse(name, "the page records are cut short");
    out.pages.resize(static_cast<size_t>(pageCount));
    for (FontFile::Page& page : out.pages) {
        const int32_t pageSize = in.i32();
        page.value1 = in.i32();
        page.value2 = in.i32();
        if (pageSize < 0) return refuse(name, "a page size is negative");
        page.size = static_cast<size_t>(pageSize);
    }
    // The images start only after the last page record, so all sizes are read before any image is
    // located.
    for (FontFile::Page& page : out.pages) {
        if (!in.has(page.size)) return refuse(name, "a page image is cut short");
        page.bytes = in.here();
        in.skip(page.size);
    }
    // This has to wait until here because the page count follows the glyph records in the file.
    for (const auto& [code, glyph] : out.glyphs)
        if (glyph.page < 0 || glyph.page >= pageCount) return refuse(name, "a glyph lies on a page the file lacks");
    return true;
}

float fontSizeFactor() {
    return ResourceManager::getInstance().getInt("fontHD") == 0 ? kSmallFontFactor : 1.0f;
}

Font::~Font() {
    clear();
}

Font* Font::load(const ParamMap& params, const uint8_t* bytes, size_t size, const std::string& name) {
    FontFile file;
    if (!readFontFile(bytes, size, file, name)) return nullptr;
    return fromFile(params, file, name);
}

// The caller owns the font returned. Metrics derived from the header are set before the parameters
// are read, so the parameters can override them.
Font* Font::fromFile(const ParamMap& params, const FontFile& file, const std::string& name) {
    auto font = std::make_unique<Font>();
    Font& f = *font;
    f.lineHeight = file.lineHeight;
    f.base = file.base;
    std::memcpy(f.headerValues, file.headerValues, sizeof f.headerValues);
    f.glyphCount = file.glyphCount;
    f.offsetTop = 0.0f;
    f.offsetBottom = f.lineHeight;
    f.offsetCenter = f.base * 0.5f;
    f.offsetBaseline = f.base;

    // 1023 records still use the map, 1024 the table. Repeated codes count too, as this is the
    // file's record count.
    f.useGlyphMap = f.glyphCount < kGlyphTableThreshold;
    if (!f.useGlyphMap) {
        f.glyphTable = std::make_unique<const Glyph*[]>(65536);
        for (size_t i = 0; i < 65536; ++i) f.glyphTable[i] = nullptr;
    }
    f.glyphs_.reserve(file.glyphs.size());
    for (const auto& [code, source] : file.glyphs) {
        // Each glyph has its own allocation, so the pointers in the map or table stay valid.
        f.glyphs_.push_back(std::make_unique<Glyph>(source));
        const Glyph* glyph = f.glyphs_.back().get();
        // A later record of the same code replaces the earlier.
        if (f.useGlyphMap)
            f.glyphMap[code] = glyph;
        else
            f.glyphTable[code] = glyph;
    }

    // Without a space glyph, map mode falls back to '?' or the lowest code, while table mode gives
    // width 0.
    const Glyph* space = f.useGlyphMap ? f.getGlyph(u' ') : f.glyphTable[u' '];
    f.spaceWidth = space ? space->advance : 0.0f;
    f.lineSpacing = 0.0f;
    f.charSpacing = 0.0f;
    readParamFloat(params, "defaultSpaceWidth", f.spaceWidth);
    readParamFloat(params, "defaultBetweenLineSpace", f.lineSpacing);
    readParamFloat(params, "defaultBetweenCharactersOffset", f.charSpacing);
    readParamFloat(params, "fontOffsetForTop", f.offsetTop);
    readParamFloat(params, "fontOffsetForBottom", f.offsetBottom);
    readParamFloat(params, "fontOffsetForCenter", f.offsetCenter);
    readParamFloat(params, "fontOffsetForBaseline", f.offsetBaseline);

    // A page that fails to decode keeps its null slot, so the glyphs' page indices still match.
    f.pages.assign(file.pages.size(), nullptr);
    for (size_t i = 0; i < file.pages.size(); ++i) {
        const FontFile::Page& page = file.pages[i];
        const int count = static_cast<int>(page.size);
        f.pages[i] = isPng(page) ? loadTextureFromImageData(0, 0, page.bytes, count)
                                 : loadTextureFromDdsData(0, 0, page.bytes, count);
        if (f.pages[i])
            f.pages[i]->filter = kFilterLinear;  // texts are drawn at the window's scale
        else
            KILN_ERROR("Font::load() Page %d of font '%s' could not be decoded: its glyphs are not drawn\n",
                       static_cast<int>(i), name.c_str());
    }

    // Half-texel shift of every glyph's cell on its page's drawn size.
    for (const std::unique_ptr<Glyph>& glyph : f.glyphs_) {
        // Needs the textures made above, as the shift depends on their size. A page 257 texels
        // wide shifts by 0.5 / 256, about 0.00195. The map and table see the change because they
        // point to these same glyphs.
        const Texture* page = f.pageTexture(glyph->page);
        if (!page) continue;
        const int w = page->getWidth(), h = page->getHeight();
        // A page one texel wide has no neighbour to shift towards.
        if (w > 1) {
            const float du = 0.5f / static_cast<float>(w - 1);
            glyph->texLeft -= du;
            glyph->texRight -= du;
        }
        if (h > 1) {
            const float dv = 0.5f / static_cast<float>(h - 1);
            glyph->texTop -= dv;
            glyph->texBottom -= dv;
        }
    }
    return font.release();
}

void Font::clear() {
    // The lookups go before the glyphs they point to. Clearing twice is harmless, and getGlyph()
    // then answers null.
    glyphMap.clear();
    glyphTable.reset();
    glyphs_.clear();
    for (Texture* page : pages)
        if (page) deferDelete(page);
    pages.clear();
}

const Glyph* Font::getGlyph(char16_t code) const {
    if (!useGlyphMap) return glyphTable ? glyphTable[code] : nullptr;
    if (auto it = glyphMap.find(code); it != glyphMap.end()) return it->second;
    if (auto it = glyphMap.find(kQuestionMark); it != glyphMap.end()) return it->second;
    // The map is ordered, so its first entry has the lowest code; null means an empty map.
    return glyphMap.empty() ? nullptr : glyphMap.begin()->second;
}

Texture* Font::pageTexture(int32_t page) const {
    if (page < 0 || static_cast<size_t>(page) >= pages.size()) return nullptr;
    return pages[static_cast<size_t>(page)];
}

float Font::measureText(float spaceWidth_, float charSpacing_, std::u16string_view text) const {
    if (text.empty()) return 0.0f;
    float w = 0.0f;
    const size_t last = text.size() - 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u' ' || c == u'\u00A0') {
            w += spaceWidth_;
            // Skips kerning and character spacing for the space itself; the character before it
            // still adds its spacing, so "A B" gets charSpacing_ once.
            continue;
        }
        const Glyph* g = getGlyph(c);
        // Matters only in table mode, since the map lookup already falls back to '?'.
        if (!g) g = getGlyph(kQuestionMark);
        if (!g) continue;
        w += g->advance + g->bearingBefore + g->bearingAfter;
        if (g->kerningCount > 0 && i > 0) {
            // The key is the previous character as written in the text, even if it was a space or
            // was measured as '?'.
            if (auto it = g->kerning.find(text[i - 1]); it != g->kerning.end()) w += it->second;
        }
        if (i != last) w += charSpacing_;
    }
    return w * windowScaleX() * fontSizeFactor();
}

}  // namespace kiln
