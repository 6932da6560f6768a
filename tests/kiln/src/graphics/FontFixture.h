#pragma once
// Small synthetic fonts written byte by byte in the font file format, and a
// fixture that lists them as font resources beside "ffp_technique".

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kiln/src/graphics/Font.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/resource/FontResource.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/kiln/src/render/TextureFixtures.h"

namespace graphicstest {

using Bytes = std::vector<uint8_t>;

struct SynthGlyph {
    uint32_t code = 0;
    float advance = 10;
    float width = 10;
    float offsetX = 0, offsetY = 0, bearingBefore = 0, bearingAfter = 0;
    int32_t page = 0;
    std::vector<std::pair<uint16_t, float>> kerning{};
    float texLeft = 0, texRight = 0.25f, texTop = 0, texBottom = 0.25f;
};

struct SynthFont {
    float lineHeight = 20, base = 16;
    std::vector<SynthGlyph> glyphs;
    std::vector<Bytes> pages;
};

inline void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void putFloat(Bytes& b, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    put32(b, bits);
}

inline Bytes encodeFont(const SynthFont& f) {
    Bytes b;
    put32(b, 0);
    putFloat(b, f.lineHeight);
    putFloat(b, f.base);
    for (int i = 0; i < 6; ++i) putFloat(b, 0);
    put32(b, static_cast<uint32_t>(f.glyphs.size()));
    for (const SynthGlyph& g : f.glyphs) {
        put32(b, g.code);
        for (float v : {g.texLeft, g.texRight, g.texTop, g.texBottom, g.width, g.offsetX, g.offsetY, g.advance,
                        g.bearingBefore, g.bearingAfter})
            putFloat(b, v);
        put32(b, static_cast<uint32_t>(g.page));
        put32(b, static_cast<uint32_t>(g.kerning.size()));
        for (const auto& [previous, amount] : g.kerning) {
            b.push_back(static_cast<uint8_t>(previous));
            b.push_back(static_cast<uint8_t>(previous >> 8));
            b.push_back(0);
            b.push_back(0);
            putFloat(b, amount);
        }
    }
    put32(b, static_cast<uint32_t>(f.pages.size()));
    for (const Bytes& page : f.pages) {
        put32(b, static_cast<uint32_t>(page.size()));
        put32(b, 0);
        put32(b, 0);
    }
    for (const Bytes& page : f.pages) b.insert(b.end(), page.begin(), page.end());
    return b;
}

// A white 64 x 64 page.
inline Bytes whitePage() {
    return rendertest::encodePng(64, 64, 4, [](int, int) { return 0xFFFFFFFFu; });
}

// The test font: line height 20, base 16, one 64 x 64 page; 'a' advance 10,
// 'b' advance 12 with kerning -3 after 'a', ' ' advance 6, '?' advance 8,
// 'W' advance 30 (a wide word maker), '.' and '@' advance 4.
inline SynthFont tinyFont() {
    SynthFont f;
    f.pages.push_back(whitePage());
    f.glyphs.push_back({.code = 'a', .advance = 10, .width = 10, .texLeft = 0.0f, .texRight = 0.25f});
    f.glyphs.push_back(
        {.code = 'b', .advance = 12, .width = 12, .kerning = {{'a', -3.0f}}, .texLeft = 0.25f, .texRight = 0.5f});
    f.glyphs.push_back({.code = ' ', .advance = 6, .width = 6});
    f.glyphs.push_back({.code = '?', .advance = 8, .width = 8});
    f.glyphs.push_back({.code = 'W', .advance = 30, .width = 30});
    f.glyphs.push_back({.code = '.', .advance = 4, .width = 4});
    f.glyphs.push_back({.code = '@', .advance = 4, .width = 4});
    for (char c = 'c'; c <= 'z'; ++c)
        f.glyphs.push_back({.code = static_cast<uint32_t>(c), .advance = 10, .width = 10});
    return f;
}

// PictureFixture with "fontHD" 1 and fonts written into the scratch folder.
class FontFixture : public PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        kiln::ResourceManager::getInstance().setInt("fontHD", 1);
    }
    // Writes `font` as <id>.fnt and lists it as the font resource `id`.
    void addFont(const std::string& id, const SynthFont& font, const std::string& params = "") {
        testsupport::writeFile(
            dir.file(id + ".fnt"),
            std::string(reinterpret_cast<const char*>(encodeFont(font).data()), encodeFont(font).size()));
        loadList("<resource id=\"" + id + "\" type=\"font\"><params file=\"" + id + ".fnt\" " + params +
                 " /></resource>");
    }
    kiln::Font* font(const std::string& id) {
        auto* r = dynamic_cast<kiln::FontResource*>(kiln::ResourceManager::getInstance().getResource(id));
        return r ? r->font() : nullptr;
    }
};

// Releases a text object at the end of a scope.
struct HeldText {
    explicit HeldText(kiln::TextObject* o) : object(o) {}
    HeldText(const HeldText&) = delete;
    ~HeldText() { object->release(); }
    kiln::TextObject* operator->() const { return object; }
    kiln::TextObject* object;
};

// A text object in `fontId` with the description's usual fields.
inline kiln::TextObject* makeText(const std::string& fontId, const std::u16string& text, float boxWidth = 1000,
                                  int32_t horizontal = kiln::kAlignLeft, int32_t vertical = kiln::kAlignTop,
                                  bool variableHeights = false) {
    static const std::u16string none;
    kiln::TextDescription d;
    d.fontId = fontId;
    d.text = &text;
    d.extraText = &none;
    d.boxWidth = boxWidth;
    d.boxHeight = 300;
    d.horizontalAlign = horizontal;
    d.verticalAlign = vertical;
    d.color = 0xFFFFFFFF;
    d.variableLineHeights = variableHeights;
    return new kiln::TextObject(d);
}

}  // namespace graphicstest
