// Both shipped font lists define every font the code asks for, and each font
// loads with its pages and draws Latin, Cyrillic and the symbols of the texts
// from its own glyphs.

#include <gtest/gtest.h>

#include <cstdlib>

#include "kiln/src/graphics/Font.h"
#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/FontResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "tests/kiln/src/render/DeviceRenderer.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

const char* const kFontIds[] = {"menu_font",      "info_font",        "gui_font",   "header_font",
                                "score_font",     "time_font",        "bonus_font", "price_font",
                                "big_white_font", "small_white_font", "test_font"};

TEST(ShippedFonts, BothListsDefineEveryFontWithItsPagesAndCharacters) {
    const std::string runDir = buildpaths::runDir();
    testsupport::ScopedCwd cwd(runDir);
    rendertest::DeviceRenderer renderer;  // page textures on a null device
    kiln::installRenderResourceHooks();
    kiln::installGraphicsResourceHooks();
    const std::u16string sample = u"AZaz09%$@.,:!?-+()'\"Ёё ЖжЯя ÄÖÜäöüß Łł €…—«»";

    float hdLine[std::size(kFontIds)] = {};
    for (const char* list : {kiln::kFontListHD, kiln::kFontListSD}) {
        kiln::ResourceManager::release();
        kiln::ResourceManager& rm = kiln::ResourceManager::getInstance();
        testsupport::CapturedOutput out;
        std::string errors;
        ASSERT_TRUE(rm.loadListFile(list, 0, 0, errors, true)) << list;
        EXPECT_EQ(errors, "") << list;
        for (size_t i = 0; i < std::size(kFontIds); ++i) {
            const char* id = kFontIds[i];
            auto* resource = dynamic_cast<kiln::FontResource*>(rm.getResource(id));
            ASSERT_NE(resource, nullptr) << list << " " << id;
            const kiln::Font* font = resource->font();
            ASSERT_NE(font, nullptr) << list << " " << id;
            ASSERT_FALSE(font->pages.empty()) << id;
            for (const kiln::Texture* page : font->pages) EXPECT_NE(page, nullptr) << id;
            const kiln::Glyph* question = font->getGlyph(u'?');
            for (const char16_t c : sample) {
                if (c == u' ' || c == u'?') continue;
                EXPECT_NE(font->getGlyph(c), question) << list << " " << id << " lacks U+" << std::hex << int(c);
            }
            EXPECT_GT(font->spaceWidth, 0.0f) << id;
            // The small fonts are the large ones reduced by 1.45.
            if (list == kiln::kFontListHD)
                hdLine[i] = font->lineHeight;
            else
                EXPECT_NEAR(font->lineHeight * 1.45f, hdLine[i], hdLine[i] * 0.15f) << id;
        }
        EXPECT_EQ(out.count("[FATAL_ERROR]"), 0) << out.text();
    }
    kiln::ResourceManager::release();
    kiln::deleteAllDeferred();
    kiln::removeRenderResourceHooks();
    kiln::removeGraphicsResourceHooks();
}

}  // namespace
