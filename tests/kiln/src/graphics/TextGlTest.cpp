// A shipped font drawn by a text object on the GL device: every glyph quad of
// the layout shows ink, and no ink lies outside the quads.
//
// Needs a display (scripts/test runs the tests under Xvfb); without one the
// test skips, or fails when G4_REQUIRE_GL=1. G4_TEXT_PNG=<file> keeps the
// frame as a PNG.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/render/DirectX9SceneManagerHost.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "tests/kiln/src/graphics/FontFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFF000000;

bool inked(uint32_t argb) {
    return ((argb >> 16) & 0xFF) > 60 || ((argb >> 8) & 0xFF) > 60 || (argb & 0xFF) > 60;
}

struct Box {
    int left, top, right, bottom;  // window pixels, right and bottom excluded
};

TEST(TextOnGl, AShippedFontInksWhereTheLayoutPutsItsGlyphs) {
    G4_NEEDS_DISPLAY_GL();
    const std::string runDir = buildpaths::runDir();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::ScopedCwd cwd(runDir);

    graphicstest::EngineScope engine;
    kiln::ResourceManager& rm = kiln::ResourceManager::getInstance();
    std::string errors;
    ASSERT_TRUE(rm.loadList(R"(<document><resource id="ffp_technique" type="render_technique"><params />
                               </resource></document>)",
                            0, 0, errors, true));
    ASSERT_TRUE(rm.loadListFile(kiln::kFontListHD, 0, 0, errors, true));
    rm.setInt("fontHD", 1);

    kiln::TextObject* text =
        graphicstest::makeText("test_font", u"Glimmer @newline Жжёт! 4", 2000, kiln::kAlignLeft, kiln::kAlignTop);
    text->setPosition(100, 80, 0);
    text->setScale(2, 2);
    std::vector<Box> glyphs;
    std::vector<uint32_t> frame;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(2, kClear, [&](kiln::Renderer& renderer, int index) {
        kiln::Renderer* r = &renderer;
        r->setOrthoScaled(kWidth, kHeight, -1000, 1000, 1.0f);
        text->enqueue(kiln::Matrix4::identity());
        kiln::flushDrawQueue(0, 0, -1);
        if (index < 1) return true;
        glyphs.clear();
        const kiln::TextGeneration* g = text->findGeneration(text->generation);
        for (const auto& page : g->quads)
            for (const kiln::GlyphQuad& q : page) {
                const kiln::Vector3 a = r->projectPoint({q.x0, q.y0, 0});
                const kiln::Vector3 b = r->projectPoint({q.x1, q.y1, 0});
                glyphs.push_back({static_cast<int>(std::ceil(a.x)), static_cast<int>(std::ceil(a.y)),
                                  static_cast<int>(std::ceil(b.x)), static_cast<int>(std::ceil(b.y))});
            }
        frame.resize(static_cast<size_t>(kWidth) * kHeight);
        EXPECT_EQ(r->getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data()), d3d9::Result::Ok);
        return true;
    });
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(frame.size(), static_cast<size_t>(kWidth) * kHeight) << run.log;
    if (const char* keep = std::getenv("G4_TEXT_PNG"))
        graphicstest::writePng(keep, kWidth, kHeight,
                               [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; });

    // Seven glyphs on the first line, six on the second (the space is not one).
    ASSERT_EQ(glyphs.size(), 13u);
    auto pixel = [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]; };
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Box& b = glyphs[i];
        int ink = 0;
        for (int y = std::max(0, b.top); y < std::min(kHeight, b.bottom); ++y)
            for (int x = std::max(0, b.left); x < std::min(kWidth, b.right); ++x) ink += inked(pixel(x, y)) ? 1 : 0;
        EXPECT_GT(ink, 20) << "glyph " << i << " shows no ink";
    }
    // Everything else stays clear: ink only inside a glyph's cell.
    int stray = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!inked(pixel(x, y))) continue;
            bool inside = false;
            for (const Box& b : glyphs)
                inside = inside || (x >= b.left - 1 && x <= b.right && y >= b.top - 1 && y <= b.bottom);
            stray += inside ? 0 : 1;
        }
    EXPECT_EQ(stray, 0);
    // The second line lies below the first.
    EXPECT_GT(glyphs[7].top, glyphs[0].top);
    EXPECT_EQ(run.log.find("Font::load()"), std::string::npos) << run.log;

    text->release();
}

}  // namespace
