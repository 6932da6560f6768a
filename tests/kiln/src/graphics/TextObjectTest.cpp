// Text objects on a small synthetic font (tests/kiln/src/graphics/FontFixture.h):
// markup, placeholders, wrapping, alignments, line heights, glyph quads,
// drawing and generations. The window is 1920 wide, so the screen scale is 1.

#include <gtest/gtest.h>

#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/render/RenderTechniques.h"
#include "tests/kiln/src/graphics/FontFixture.h"

namespace {

using graphicstest::FontFixture;
using graphicstest::HeldText;
using graphicstest::makeText;
using graphicstest::SynthFont;
using graphicstest::tinyFont;
using kiln::Matrix4;
using kiln::TextObject;

constexpr uint32_t kWhite = 0xFFFFFFFF;

class TextFixture : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        addFont("tiny_font", tinyFont());
    }
    // The words of each line, joined by '|' between lines: "a b|c".
    static std::u16string layoutOf(TextObject* t) {
        std::u16string out;
        for (size_t i = 0; i < t->getLines().size(); ++i) {
            if (i) out += u"|";
            const auto& words = t->getLines()[i].words;
            for (size_t k = 0; k < words.size(); ++k) {
                if (k) out += u" ";
                out += words[k].pictureId.empty() ? words[k].text : u"[" + kiln::utf8ToWide(words[k].pictureId) + u"]";
            }
        }
        return out;
    }
    static std::vector<float> lefts(TextObject* t, size_t line = 0) {
        std::vector<float> out;
        for (const kiln::TextWord& w : t->getLines().at(line).words) out.push_back(w.left);
        return out;
    }
    // A 20 x 30 picture resource "gem_picture".
    void addPicture() {
        graphicstest::writePng(dir.file("gem.png"), 20, 30, [](int, int) { return 0xFF00FF00u; });
        loadList(R"(<resource id="gem" type="texture"><params file="gem.png" mip="false" /></resource>
                    <resource id="gem_picture" type="picture">
                      <params textureId="gem" u1="0" v1="0" u2="1" v2="1" width="20" height="30" /></resource>)");
    }
};

TEST_F(TextFixture, MarkupTokensMakeWordsLinesAndNothingElse) {
    struct Case {
        std::u16string text, layout;
    };
    const Case cases[] = {
        {u"a @newline b", u"a|b"},
        {u"a\nb\tc", u"a b c"},  // line feeds and tabs are spaces
        {u"  a    b  ", u"a b"},
        {u"@@ @. @foo @newlinex", u"@ . @foo @newlinex"},
        {u"a @basecolor @color=ff00ff00 b", u"a b"},
        {u"@newline @newline a", u"||a"},
        {u"a @newline @newline", u"a"},  // trailing empty lines are dropped
        {u"", u""},
    };
    for (const Case& c : cases) {
        HeldText t(makeText("tiny_font", c.text));
        t->rebuild(false);
        EXPECT_EQ(layoutOf(t.object), c.layout) << kiln::wideToUtf8(c.text);
    }
    // Several separators place the words as one does.
    HeldText one(makeText("tiny_font", u"a b")), four(makeText("tiny_font", u"a    b"));
    one->rebuild(false);
    four->rebuild(false);
    EXPECT_EQ(lefts(one.object), lefts(four.object));
    EXPECT_EQ(lefts(one.object), (std::vector<float>{0, 16}));
}

TEST_F(TextFixture, ColourTokensColourTheFollowingWords) {
    struct Case {
        std::u16string text;
        std::vector<uint32_t> colours;
    };
    const Case cases[] = {
        {u"a @color=ffff0000 b c @basecolor d", {kWhite, 0xFFFF0000, 0xFFFF0000, kWhite}},
        {u"@color=ff0000 a", {0x00FF0000}},  // six digits: alpha 0, invisible
        {u"@color=zz a", {0xFFFFFFFF}},      // unreadable
        {u"@color=80123456 a", {0x80123456}},
        {u"x@color=ff00ff00 a", {kWhite, kWhite}},  // not markup: an ordinary word
    };
    for (const Case& c : cases) {
        HeldText t(makeText("tiny_font", c.text));
        t->rebuild(false);
        std::vector<uint32_t> seen;
        for (const auto& line : t->getLines())
            for (const auto& w : line.words) seen.push_back(w.color);
        EXPECT_EQ(seen, c.colours) << kiln::wideToUtf8(c.text);
    }
}

TEST_F(TextFixture, InlinePicturesTakeTheirSizeAndUnknownOnesShowTheirId) {
    addPicture();
    HeldText t(makeText("tiny_font", u"a @image=gem_picture @picture=gem_picture @image=nothing", 1000,
                        kiln::kAlignLeft, kiln::kAlignTop, true));
    t->rebuild(false);
    EXPECT_EQ(layoutOf(t.object), u"a [gem_picture] [gem_picture] <unknown picture:nothing>");
    const kiln::TextLine& line = t->getLines()[0];
    EXPECT_FLOAT_EQ(line.words[1].width, 20.0f);
    EXPECT_FLOAT_EQ(line.words[1].height, 30.0f);
    EXPECT_FLOAT_EQ(line.height, 30.0f);  // variable heights: the picture's
    // Top alignment with variable heights: the line sits as one font line
    // would, moved by half the extra height.
    EXPECT_FLOAT_EQ(line.centerY, 15.0f + (30.0f - 20.0f) / 2);

    // Drawing files the pictures at their place, in the word's colour.
    t->drawNow(Matrix4::identity());
    ASSERT_EQ(kiln::drawQueueSize(), 2u);
    renderer.draws.clear();
    kiln::flushDrawQueue(0, 0, -1);
    ASSERT_EQ(renderer.draws.size(), 2u);
    const float m = line.centerY - 8.0f;  // the centre offset: base 16 / 2
    const float centerY = m - line.height / 2 + 30.0f / 2;
    EXPECT_FLOAT_EQ(renderer.draws[0].world.m[12], 16.0f + 10.0f);  // word left + half its width
    EXPECT_FLOAT_EQ(renderer.draws[0].world.m[13], centerY);
}

TEST_F(TextFixture, PlaceholdersAreFilledBeforeLayout) {
    kiln::ResourceManager::getInstance().setString("res", u"RES");
    HeldText t(makeText("tiny_font", u"x %name% y 100%% $$$$ $res$"));
    EXPECT_EQ(t->substitute(), u"x  y 100% $ ");  // no values yet
    t->rebuild(false);                            // a layout reads the resource texts
    EXPECT_EQ(t->substitute(), u"x  y 100% $ RES");
    EXPECT_TRUE(t->setParameter("name", u"v"));
    EXPECT_FALSE(t->setParameter("name", u"v"));     // unchanged
    EXPECT_FALSE(t->setParameter("missing", u"m"));  // not in the text
    EXPECT_EQ(t->substitute(), u"x v y 100% $ RES");
    EXPECT_FALSE(t->laidOut);

    // A value may hold another placeholder of the texts (the extra text registers it).
    EXPECT_EQ(t->setText(u"%a%", u"%b%"), 1);
    EXPECT_EQ(t->setText(u"%a%", u"%b%"), 0);
    t->setParameter("a", u"<%b%>");
    t->setParameter("b", u"B");
    EXPECT_EQ(t->substitute(), u"<B>");

    // A value holding its own placeholder stops after a bounded number of passes.
    t->setParameter("a", u"(%a%)");
    testsupport::CapturedOutput out;
    const std::u16string nested = t->substitute();
    EXPECT_EQ(nested.substr(0, 3), u"(((");
    EXPECT_LT(nested.size(), 200u);
    EXPECT_TRUE(out.contains("keep expanding")) << out.text();
    t->rebuild(false);  // and lays out
}

TEST_F(TextFixture, AutoRefreshRelaysOutWhenAResourceTextChanges) {
    kiln::ResourceManager& rm = kiln::ResourceManager::getInstance();
    rm.setString("res", u"a");
    for (const bool autoRefresh : {true, false}) {
        const std::u16string text = u"$res$";
        kiln::TextDescription d;
        d.fontId = "tiny_font";
        d.text = &text;
        d.extraText = &text;
        d.boxWidth = 1000;
        d.autoRefresh = autoRefresh;
        HeldText t(new TextObject(d));
        rm.setString("res", u"a");
        t->drawNow(Matrix4::identity());
        rm.setString("res", u"bb");
        t->drawNow(Matrix4::identity());
        EXPECT_EQ(layoutOf(t.object), autoRefresh ? u"bb" : u"a");
    }
}

TEST_F(TextFixture, WordsWrapWhenTheRunningWidthPassesTheBox) {
    struct Case {
        float box;
        std::u16string text, layout;
    };
    // 'a' is 10 wide, a space 6: the running width counts a space before the
    // first word of the text, and before every word but the first after a wrap.
    const Case cases[] = {
        {45, u"aa aa aa", u"aa|aa|aa"},  // 6+0+20=26; 6+26+20=52 > 45; then 6+20+20=46 > 45
        {46, u"aa aa aa", u"aa|aa aa"},  // 46 is not past 46
        {52, u"aa aa aa", u"aa aa|aa"},
        {25, u"aa", u"|aa"},  // a first word wider than the box less a space leaves an empty first line
    };
    for (const Case& c : cases) {
        HeldText t(makeText("tiny_font", c.text, c.box));
        t->rebuild(false);
        EXPECT_EQ(layoutOf(t.object), c.layout) << c.box;
    }
    HeldText wide(makeText("tiny_font", u"WWW a", 80));
    wide->rebuild(false);
    ASSERT_EQ(wide->getLines().size(), 3u);
    EXPECT_TRUE(wide->getLines()[0].words.empty());
    EXPECT_FLOAT_EQ(wide->getLines()[0].height, 20.0f);  // a full line high
    EXPECT_FLOAT_EQ(wide->getLines()[1].centerY, 30.0f);
}

TEST_F(TextFixture, HorizontalAlignmentsPlaceTheWordsAroundTheAnchor) {
    struct Case {
        int32_t align;
        float box;
        std::vector<float> lefts;
    };
    // "a b": widths 10 and 12, the gap 6, so the line is 28 wide; x = 100.
    const Case cases[] = {
        {kiln::kAlignCenter, 1000, {100 - 14, 100 + 2}},
        {kiln::kAlignLeft, 1000, {100, 116}},
        {kiln::kAlignRight, 1000, {100 - 28, 100 - 12}},
        {kiln::kAlignJustify, 48, {100, 100 + 10 + 6 + 20}},  // e = (48 - 28) / 1 gap
        {7, 1000, {100, 116}},                                // any other value: left
    };
    for (const Case& c : cases) {
        HeldText t(makeText("tiny_font", u"a b", c.box, c.align));
        t->setPosition(100, 0, 0);
        t->rebuild(true);
        EXPECT_EQ(lefts(t.object), c.lefts) << c.align;
    }
    // Justified: every line with a gap, the last included; one word has none to spread.
    HeldText j(makeText("tiny_font", u"a b a b W", 48, kiln::kAlignJustify));
    j->rebuild(false);
    EXPECT_EQ(layoutOf(j.object), u"a b|a b|W");
    EXPECT_EQ(lefts(j.object, 1), (std::vector<float>{0, 36}));
    EXPECT_EQ(lefts(j.object, 2), (std::vector<float>{0}));
}

TEST_F(TextFixture, VerticalAlignmentsPlaceTheLinesAndTheirGlyphs) {
    struct Case {
        int32_t align;
        float centers[2];
        float firstGlyphTop;
    };
    // Two lines of 20 with a line gap of 5: 45 high.
    const Case cases[] = {
        {kiln::kAlignMiddle, {-12.5f, 12.5f}, -20},  // floor(-12.5 - 8 + 0.5)
        {kiln::kAlignTop, {10, 35}, 0},
        {kiln::kAlignBottom, {-35, -10}, -45},
        {kiln::kAlignBaseline, {10, 35}, -16},  // the baseline on the anchor
    };
    for (const Case& c : cases) {
        HeldText t(makeText("tiny_font", u"a @newline b", 1000, kiln::kAlignLeft, c.align));
        t->setLineGap(5);
        EXPECT_FLOAT_EQ(t->getHeight(), 45.0f);
        ASSERT_EQ(t->getLines().size(), 2u);
        EXPECT_FLOAT_EQ(t->getLines()[0].centerY, c.centers[0]) << c.align;
        EXPECT_FLOAT_EQ(t->getLines()[1].centerY, c.centers[1]) << c.align;
        const kiln::TextGeneration* g = t->findGeneration(t->generation);
        ASSERT_TRUE(g && !g->quads.empty() && !g->quads[0].empty());
        EXPECT_FLOAT_EQ(g->quads[0][0].y0, c.firstGlyphTop) << c.align;
        EXPECT_FLOAT_EQ(g->quads[0][0].y1, c.firstGlyphTop + 20) << c.align;
    }
}

TEST_F(TextFixture, HeightsCountLinesSpacingGapAndScale) {
    addFont("spaced_font", tinyFont(), "defaultBetweenLineSpace=\"3\"");
    HeldText t(makeText("spaced_font", u"a @newline a @newline a"));
    t->setScale(1, 2);
    t->setLineGap(5);
    EXPECT_FLOAT_EQ(t->getHeight(), 2 * (3 * 20 + 2 * 3) + 2 * 5);

    // Without "fontHD" every size is 1.45 times larger.
    kiln::ResourceManager::getInstance().setInt("fontHD", 0);
    HeldText small(makeText("tiny_font", u"a b"));
    EXPECT_FLOAT_EQ(small->scale, 1.45f);
    EXPECT_FLOAT_EQ(small->getHeight(), 20 * 1.45f);
    EXPECT_FLOAT_EQ(small->getLines()[0].words[1].width, 12 * 1.45f);
    EXPECT_FLOAT_EQ(small->getLines()[0].words[1].left, 10 * 1.45f + 6 * 1.45f);
}

TEST_F(TextFixture, GlyphQuadsFollowPenKerningScaleAndTheFontsCells) {
    HeldText t(makeText("tiny_font", u"ab a\u0416"));
    t->setScale(2, 2);
    t->setColor(0xFF102030);
    t->rebuild(false);
    const kiln::TextGeneration* g = t->findGeneration(t->generation);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->quads.size(), 1u);
    const auto& q = g->quads[0];
    ASSERT_EQ(q.size(), 4u);  // a, b, a, and '?' for the character the font lacks
    EXPECT_FLOAT_EQ(q[0].x0, 0);
    EXPECT_FLOAT_EQ(q[0].x1, 20);
    EXPECT_FLOAT_EQ(q[1].x0, 2 * (10 - 3));  // b's kerning after a
    EXPECT_FLOAT_EQ(q[1].x1, 2 * (10 - 3) + 24);
    EXPECT_FLOAT_EQ(q[1].y1, 40);
    EXPECT_FLOAT_EQ(q[2].x0, 2 * 19 + 12);   // the second word after a scaled space
    EXPECT_FLOAT_EQ(q[3].x1 - q[3].x0, 16);  // '?' is 8 wide
    const kiln::Glyph* b = font("tiny_font")->getGlyph(u'b');
    EXPECT_FLOAT_EQ(q[1].texLeft, b->texLeft);
    EXPECT_FLOAT_EQ(q[1].texBottom, b->texBottom);
    EXPECT_EQ(q[1].color, 0xFF102030u);

    // Four vertices a quad: left-top, right-top, right-bottom, left-bottom.
    const auto& v = g->vertices[0];
    ASSERT_EQ(v.size(), 16u);
    EXPECT_FLOAT_EQ(v[5].x, q[1].x1);
    EXPECT_FLOAT_EQ(v[5].y, q[1].y0);
    EXPECT_FLOAT_EQ(v[5].u, b->texRight);
    EXPECT_FLOAT_EQ(v[7].x, q[1].x0);
    EXPECT_FLOAT_EQ(v[7].v, b->texBottom);
    EXPECT_FLOAT_EQ(v[6].z, 0.0f);
}

TEST_F(TextFixture, DrawsOneBatchPerPageAndNeverAPageWithoutTexture) {
    SynthFont f = tinyFont();
    f.pages.push_back(graphicstest::Bytes{'x', 'P', 'N', 'G', 0});  // undecodable
    f.glyphs.push_back({.code = 'X', .page = 1});
    f.pages.push_back(graphicstest::whitePage());
    f.glyphs.push_back({.code = 'Y', .page = 2});
    addFont("paged_font", f);
    HeldText t(makeText("paged_font", u"aX Yb"));
    t->drawNow(Matrix4::identity());
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_EQ(renderer.draws[0].material.textures[kiln::kSlotDiffuse], font("paged_font")->pageTexture(0));
    EXPECT_EQ(renderer.draws[0].vertexCount, 8);  // a, b
    EXPECT_EQ(renderer.draws[0].indexCount, 12);
    EXPECT_EQ(renderer.draws[0].stride, 24);
    EXPECT_EQ(renderer.draws[0].technique, ffp());
    EXPECT_EQ(renderer.draws[0].attributes[kiln::kAttrBlend].value, kiln::kBlendNormal);
    EXPECT_EQ(renderer.draws[1].material.textures[kiln::kSlotDiffuse], font("paged_font")->pageTexture(2));
    EXPECT_EQ(renderer.draws[1].vertexCount, 4);

    t->additive = true;
    renderer.draws.clear();
    t->drawNow(Matrix4::identity());
    ASSERT_FALSE(renderer.draws.empty());
    EXPECT_EQ(renderer.draws[0].attributes[kiln::kAttrBlend].value, kiln::kBlendAdditive);

    // A font id nothing defines lays out and draws nothing.
    HeldText unknown(makeText("no_font", u"a"));
    renderer.draws.clear();
    unknown->drawNow(Matrix4::identity());
    EXPECT_TRUE(renderer.draws.empty());
    EXPECT_TRUE(unknown->getLines().empty());
}

TEST_F(TextFixture, AQueuedDrawKeepsItsGenerationWhileTheTextChanges) {
    HeldText t(makeText("tiny_font", u"a"));
    t->enqueue(Matrix4::identity());
    EXPECT_EQ(t->pendingDraws(0), 1);
    t->setText(u"b", u"");  // the queued draw still wants generation 0
    EXPECT_EQ(t->generation, 1);
    t->enqueue(Matrix4::identity());
    EXPECT_EQ(t->generationCount(), 2u);

    kiln::flushDrawQueue(0, 0, -1);
    ASSERT_EQ(renderer.draws.size(), 2u);
    const float aLeft = font("tiny_font")->getGlyph(u'a')->texLeft, bLeft = font("tiny_font")->getGlyph(u'b')->texLeft;
    EXPECT_FLOAT_EQ(renderer.draws[0].vertex<kiln::TexturedVertex>(0).u, aLeft);  // the old text
    EXPECT_FLOAT_EQ(renderer.draws[1].vertex<kiln::TexturedVertex>(0).u, bLeft);  // the new one
    // The old generation went with its last draw; the current one stays.
    EXPECT_EQ(t->findGeneration(0), nullptr);
    EXPECT_NE(t->findGeneration(1), nullptr);
    EXPECT_EQ(t->generationCount(), 1u);

    // Without pending draws a change reuses the current generation.
    t->setText(u"a", u"");
    EXPECT_EQ(t->generation, 1);
    // A device reset relays out.
    t->rebuild(false);
    t->invalidate();
    EXPECT_FALSE(t->laidOut);
}

TEST(TextHelpers, ReplaceAllLooksAgainFromTheStartAndNeverLoops) {
    struct Case {
        std::u16string text, pattern, value, result;
        int count;
    };
    const Case cases[] = {
        {u"$$$$", u"$$", u"$", u"$", 3},
        {u"%%a%%", u"%%", u"%", u"%a%", 2},
        {u"%a%a%", u"%a%", u"%", u"%", 2},              // the replacement makes a new one
        {u"x%a%y%a%", u"%a%", u"%a%", u"x%a%y%a%", 2},  // its own pattern: once each
        {u"abc", u"", u"z", u"abc", 0},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        EXPECT_EQ(kiln::text::replaceAll(text, c.pattern, c.value), c.count) << kiln::wideToUtf8(c.text);
        EXPECT_EQ(text, c.result) << kiln::wideToUtf8(c.text);
    }
    EXPECT_EQ(kiln::text::placeholderNames(u"%a% %% 5%b%c%", u'%'), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
