// Fonts: the reader and its checks, glyph lookup in both stores, the metric
// parameters, measuring, and the page textures.

#include <gtest/gtest.h>

#include "kiln/src/graphics/Font.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "tests/kiln/src/graphics/FontFixture.h"

namespace {

using graphicstest::Bytes;
using graphicstest::encodeFont;
using graphicstest::FontFixture;
using graphicstest::SynthFont;
using graphicstest::SynthGlyph;
using graphicstest::tinyFont;
using kiln::Font;

std::unique_ptr<Font> loadFont(const Bytes& bytes, const kiln::ParamMap& params = {}) {
    return std::unique_ptr<Font>(Font::load(params, bytes.data(), bytes.size(), "test.fnt"));
}

// A font of `count` glyphs with codes 0x100, 0x101, ... plus the codes given.
SynthFont fontOfSize(int count, const std::vector<uint32_t>& extra = {}) {
    SynthFont f;
    f.pages.push_back(graphicstest::whitePage());
    for (uint32_t code : extra) f.glyphs.push_back({.code = code, .advance = static_cast<float>(code)});
    for (int i = 0; static_cast<int>(f.glyphs.size()) < count; ++i)
        f.glyphs.push_back({.code = 0x100u + static_cast<uint32_t>(i), .advance = 1});
    return f;
}

TEST_F(FontFixture, EveryCutOfAFontFileIsRefusedWithOneLogLine) {
    const Bytes whole = encodeFont(tinyFont());
    ASSERT_NE(loadFont(whole), nullptr);
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        testsupport::CapturedOutput out;
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(loadFont(part), nullptr) << "cut at " << cut;
        EXPECT_EQ(out.count("[FATAL_ERROR] Font::load() Font file 'test.fnt' is malformed"), 1) << out.text();
    }
}

TEST_F(FontFixture, CountsTheFileCannotHoldAreRefused) {
    struct Case {
        const char* what;
        size_t offset;  // of the word to overwrite
        uint32_t value;
        const char* reason;
    };
    SynthFont f;
    f.pages.push_back(graphicstest::whitePage());
    f.glyphs.push_back({.code = 'a', .kerning = {{'b', 1.0f}}});
    const Bytes good = encodeFont(f);
    const size_t glyph = 40, pageCount = glyph + 52 + 8, pageRecord = pageCount + 4;
    const Case cases[] = {
        {"negative glyph count", 36, 0xFFFFFFFF, "the glyph count is negative"},
        {"glyph count past the end", 36, 0x7FFFFFFF, "the glyph records are cut short"},
        {"negative kerning count", glyph + 48, 0x80000000, "a kerning count is negative"},
        {"kerning count past the end", glyph + 48, 1000000, "the kerning entries are cut short"},
        {"glyph on a missing page", glyph + 44, 1, "a glyph lies on a page the file lacks"},
        {"glyph on a negative page", glyph + 44, 0xFFFFFFFF, "a glyph lies on a page the file lacks"},
        {"negative page count", pageCount, 0xFFFFFFFF, "the page count is negative"},
        {"page count past the end", pageCount, 0x10000000, "the page records are cut short"},
        {"negative page size", pageRecord, 0xFFFFFFF0, "a page size is negative"},
        {"page size past the end", pageRecord, static_cast<uint32_t>(good.size()), "a page image is cut short"},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        for (int i = 0; i < 4; ++i) bad[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
        testsupport::CapturedOutput out;
        EXPECT_EQ(loadFont(bad), nullptr) << c.what;
        EXPECT_TRUE(out.contains(c.reason)) << c.what << ": " << out.text();
    }
}

TEST_F(FontFixture, GlyphLookupUsesTheMapBelow1024GlyphsAndTheTableFrom1024) {
    // The edge of the two stores: 1023 glyphs answer '?' for an unknown
    // character, 1024 answer nothing.
    const auto map = loadFont(encodeFont(fontOfSize(1023, {'?'})));
    const auto table = loadFont(encodeFont(fontOfSize(1024, {'?'})));
    ASSERT_TRUE(map && table);
    EXPECT_TRUE(map->useGlyphMap);
    EXPECT_FALSE(table->useGlyphMap);
    EXPECT_EQ(map->getGlyph(u'Z'), map->getGlyph(u'?'));
    EXPECT_EQ(table->getGlyph(u'Z'), nullptr);
    EXPECT_FLOAT_EQ(table->getGlyph(u'?')->advance, '?');
    EXPECT_FLOAT_EQ(table->getGlyph(0x100)->advance, 1.0f);

    // Without '?' the map falls back to its lowest code.
    const auto noQuestion = loadFont(encodeFont(fontOfSize(3, {'x', 'c'})));
    EXPECT_FLOAT_EQ(noQuestion->getGlyph(u'Z')->advance, 'c');
    // Codes keep their low 16 bits; a later record of a code replaces the earlier.
    SynthFont twice = fontOfSize(0);
    twice.glyphs.push_back({.code = 0x10041, .advance = 1});
    twice.glyphs.push_back({.code = 'A', .advance = 2});
    EXPECT_FLOAT_EQ(loadFont(encodeFont(twice))->getGlyph(u'A')->advance, 2.0f);
}

TEST_F(FontFixture, MetricsComeFromTheHeaderUnlessTheEntryGivesThem) {
    const auto plain = loadFont(encodeFont(tinyFont()));
    EXPECT_FLOAT_EQ(plain->lineHeight, 20.0f);
    EXPECT_FLOAT_EQ(plain->spaceWidth, 6.0f);  // the space glyph's advance
    EXPECT_FLOAT_EQ(plain->lineSpacing, 0.0f);
    EXPECT_FLOAT_EQ(plain->charSpacing, 0.0f);
    EXPECT_FLOAT_EQ(plain->offsetTop, 0.0f);
    EXPECT_FLOAT_EQ(plain->offsetBottom, 20.0f);
    EXPECT_FLOAT_EQ(plain->offsetCenter, 8.0f);
    EXPECT_FLOAT_EQ(plain->offsetBaseline, 16.0f);

    const auto given = loadFont(encodeFont(tinyFont()), {{"defaultSpaceWidth", "7.5"},
                                                         {"defaultBetweenLineSpace", "3"},
                                                         {"defaultBetweenCharactersOffset", "2"},
                                                         {"fontOffsetForTop", "1"},
                                                         {"fontOffsetForBottom", "19"},
                                                         {"fontOffsetForCenter", "x"},
                                                         {"fontOffsetForBaseline", "-4"}});
    EXPECT_FLOAT_EQ(given->spaceWidth, 7.5f);
    EXPECT_FLOAT_EQ(given->lineSpacing, 3.0f);
    EXPECT_FLOAT_EQ(given->charSpacing, 2.0f);
    EXPECT_FLOAT_EQ(given->offsetTop, 1.0f);
    EXPECT_FLOAT_EQ(given->offsetBottom, 19.0f);
    EXPECT_FLOAT_EQ(given->offsetCenter, 0.0f);  // not a number: 0
    EXPECT_FLOAT_EQ(given->offsetBaseline, -4.0f);

    // Without a parameter and without a space glyph: the map's fallback ('?',
    // else the lowest code); the table has none, so 0.
    EXPECT_FLOAT_EQ(loadFont(encodeFont(fontOfSize(3, {'?'})))->spaceWidth, '?');
    EXPECT_FLOAT_EQ(loadFont(encodeFont(fontOfSize(3, {'c'})))->spaceWidth, 'c');
    EXPECT_FLOAT_EQ(loadFont(encodeFont(fontOfSize(1024, {'?'})))->spaceWidth, 0.0f);
}

TEST_F(FontFixture, MeasuringAddsAdvancesKerningSpacingAndScales) {
    const auto f = loadFont(encodeFont(tinyFont()));
    struct Case {
        const char* what;
        std::u16string text;
        float spaceWidth, charSpacing;
        float width;  // at scale 1
    };
    const Case cases[] = {
        {"empty", u"", 6, 2, 0},
        {"three spaces, no spacing between them", u"   ", 6, 2, 18},
        {"no-break spaces count as spaces", u"\u00A0\u00A0", 5, 0, 10},
        {"ab: advances, spacing once, b's kerning after a", u"ab", 6, 2, 10 + 12 + 2 - 3},
        {"ba: no kerning after b", u"ba", 6, 0, 22},
        {"an unknown character measures as '?'", u"a\u0416", 6, 0, 18},
        {"a space inside adds its width only", u"a b", 6, 1, 10 + 1 + 6 + 12},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(f->measureText(c.spaceWidth, c.charSpacing, c.text), c.width) << c.what;

    // Bearings are part of a character's width; a table font without '?' skips unknown characters.
    SynthFont bearings = fontOfSize(1024);
    bearings.glyphs.back() = {.code = 'x', .advance = 10, .bearingBefore = 2, .bearingAfter = 3};
    EXPECT_FLOAT_EQ(loadFont(encodeFont(bearings))->measureText(0, 0, u"x\u4E00x"), 30.0f);

    // Scaled by the window's width against 1920 and by 1.45 with the small fonts.
    kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
    EXPECT_NEAR(f->measureText(6, 0, u"ab"), 19.0f * 1280 / 1920, 1e-4);
    kiln::ResourceManager::getInstance().setInt("fontHD", 0);
    EXPECT_NEAR(f->measureText(6, 0, u"ab"), 19.0f * 1280 / 1920 * 1.45f, 1e-4);
}

TEST_F(FontFixture, PagesArePngOrDdsAndGlyphCellsShiftHalfATexel) {
    SynthFont f = tinyFont();
    f.pages.push_back(rendertest::makeDds(rendertest::DdsLayout{.width = 32, .height = 16}));
    f.glyphs.push_back({.code = 'X', .page = 1, .texLeft = 0.5f, .texRight = 1.0f, .texTop = 0.0f, .texBottom = 1.0f});
    const auto font = loadFont(encodeFont(f));
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->pages.size(), 2u);
    ASSERT_TRUE(font->pages[0] && font->pages[1]);
    EXPECT_EQ(font->pages[0]->getWidth(), 64);  // the PNG
    EXPECT_EQ(font->pages[1]->getWidth(), 32);  // the DDS
    const kiln::Glyph* a = font->getGlyph(u'a');
    EXPECT_FLOAT_EQ(a->texLeft, 0.0f - 0.5f / 63);
    EXPECT_FLOAT_EQ(a->texRight, 0.25f - 0.5f / 63);
    EXPECT_FLOAT_EQ(a->texBottom, 0.25f - 0.5f / 63);
    const kiln::Glyph* x = font->getGlyph(u'X');
    EXPECT_FLOAT_EQ(x->texLeft, 0.5f - 0.5f / 31);
    EXPECT_FLOAT_EQ(x->texBottom, 1.0f - 0.5f / 15);

    // Clearing hands the pages to the deferred release.
    const size_t deferred = kiln::deferredTextureCount();
    font->clear();
    EXPECT_EQ(kiln::deferredTextureCount(), deferred + 2);
    EXPECT_TRUE(font->pages.empty());
}

TEST_F(FontFixture, APageThatCannotBeDecodedLeavesTheFontWithoutThatPage) {
    SynthFont f = tinyFont();
    f.pages.push_back(Bytes{'x', 'P', 'N', 'G', 1, 2, 3});  // says PNG, isn't
    f.glyphs.push_back({.code = 'X', .page = 1, .texLeft = 0.5f});
    testsupport::CapturedOutput out;
    const auto font = loadFont(encodeFont(f));
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->pageTexture(0), nullptr);
    EXPECT_EQ(font->pageTexture(1), nullptr);
    EXPECT_EQ(font->pageTexture(2), nullptr);
    EXPECT_FLOAT_EQ(font->getGlyph(u'X')->texLeft, 0.5f);  // no page, no shift
    EXPECT_TRUE(out.contains("Page 1 of font 'test.fnt' could not be decoded")) << out.text();
}

TEST_F(FontFixture, TheFontResourceMakesItsFontThroughTheGraphicsLayer) {
    addFont("tiny_font", tinyFont(), "defaultSpaceWidth=\"9\"");
    kiln::Font* f = font("tiny_font");
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->spaceWidth, 9.0f);
    // A malformed file loads the resource without a font.
    testsupport::writeFile(dir.file("bad.fnt"), "short");
    testsupport::CapturedOutput out;
    loadList(R"(<resource id="bad_font" type="font"><params file="bad.fnt" /></resource>)");
    EXPECT_EQ(font("bad_font"), nullptr);
    EXPECT_TRUE(out.contains("Font file 'bad.fnt' is malformed")) << out.text();
}

}  // namespace
