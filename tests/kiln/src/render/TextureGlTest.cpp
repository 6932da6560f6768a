// Mipmapped textures on the GL device drawn smaller than they are. The GL
// device runs shaders, so the renderer leaves no level to the device: a DDS
// file brings its own levels (the first four), and a PNG picture on the
// extended device has the device make its chain from level 0. Each quad's
// pixels show the level its size picks.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/app/ByteOrder.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Material.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/RenderTechniques.h"
#include "tests/kiln/src/render/TextureFixtures.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

using rendertest::Bytes;
using rendertest::DdsLayout;

constexpr uint32_t kClear = 0xFF303030;

struct TexturedVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// A 64 × 64 DXT1 file of seven levels, each one colour (5:6:5): red, green,
// blue, white, then black for the three the loader does not take.
Bytes levelColouredDds() {
    const DdsLayout layout{.width = 64, .height = 64, .mips = 7, .fourCC = "DXT1"};
    Bytes file = rendertest::makeDds(layout);
    const uint16_t colours[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x0000, 0x0000};
    size_t at = 128;
    for (uint32_t level = 0; level < layout.mips; ++level) {
        const size_t end = at + rendertest::ddsLevelBytes(layout, level);
        for (; at < end; at += 8) {
            kiln::storeLE16(&file[at], colours[level]);
            kiln::storeLE16(&file[at + 2], colours[level]);
            file[at + 4] = file[at + 5] = file[at + 6] = file[at + 7] = 0;
        }
    }
    return file;
}

// A textured quad of `size` pixels with its top left corner at (x, y).
void drawQuad(kiln::Texture* texture, float x, float y, float size) {
    kiln::DrawAttributes attributes;
    attributes[kiln::kAttrPosition].value = 1;
    attributes[kiln::kAttrVertexColor].value = 1;
    attributes[kiln::kAttrTexCoord1].value = 1;
    kiln::Material material;
    material.reset();
    material.textures[kiln::kSlotDiffuse] = texture;
    constexpr uint32_t kWhite = 0xFFFFFFFF;
    const TexturedVertex quad[4] = {{x, y, 0, kWhite, 0, 0},
                                    {x + size, y, 0, kWhite, 1, 0},
                                    {x + size, y + size, 0, kWhite, 1, 1},
                                    {x, y + size, 0, kWhite, 0, 1}};
    const kiln::Matrix4 identity = kiln::Matrix4::identity();
    kiln::drawIndexedQuads(&attributes, 2, &identity, quad, sizeof(TexturedVertex), 4, kiln::getQuadIndexData(), 6,
                           &material);
}

// Every "[FATAL_ERROR]" line of a log but the device's DXT announcements.
int errorLines(const std::string& log) {
    int n = 0;
    const std::string mark = "[FATAL_ERROR]", announcement = " Device support DXT";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + mark.size()))
        if (log.compare(at + mark.size(), announcement.size(), announcement) != 0) ++n;
    return n;
}

TEST(TextureOnGl, MipmappedTexturesDrawnSmallerShowTheirLevels) {
    G4_NEEDS_DISPLAY_GL();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    std::filesystem::create_directories(dir.file("store"));
    testsupport::writeFile(dir.file("store/config.csv"), "metha,Feature type\nX,SHADER\nX,CS_SHADER\n");

    const Bytes dds = levelColouredDds();
    // One-texel black and white squares: every level below the first is grey.
    const Bytes png =
        rendertest::encodePng(64, 64, 3, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; });

    struct Drawn {
        float size;
        uint32_t ddsPixel, pngPixel;
    };
    const float kSizes[] = {64, 32, 16, 8, 4};
    std::vector<Drawn> drawn;
    bool shaders = false, autoMipmaps = true;
    int ddsLevels = 0;
    bool loaded = false;
    kiln::CommonFPPTechnique technique;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(1, kClear, [&](kiln::Renderer& renderer, int) {
        shaders = renderer.areShadersEnabled();
        autoMipmaps = renderer.canAutoGenerateMipmaps();
        auto fromDds = std::make_unique<kiln::DirectX9Texture>();
        auto fromPng = std::make_unique<kiln::DirectX9Texture>();
        kiln::ImageInput ddsInput(dds.data(), dds.size()), pngInput(png.data(), png.size());
        loaded = fromDds->loadDds(0, 0, "dds", ddsInput, 0, kiln::kFormatUnspecified) &&
                 fromPng->LoadTexture2D(0, 0, "png", pngInput, 0, kiln::kFormatUnspecified);
        if (!loaded) return false;
        ddsLevels = fromDds->getLevelCount();
        for (kiln::DirectX9Texture* t : {fromDds.get(), fromPng.get()}) {
            t->mipmapped = 1;
            t->filter = kiln::kFilterPoint;  // the nearest level, its nearest texel
        }
        renderer.setOrthoScaled(1280, 720, -1000, 1000, 1.0f);
        renderer.setTechnique(&technique);
        float x = 100;
        for (float size : kSizes) {
            drawQuad(fromDds.get(), x, 100, size);
            drawQuad(fromPng.get(), x, 300, size);
            Drawn d{size, 0, 0};
            const int cx = static_cast<int>(x + size / 2);
            const int dy = static_cast<int>(100 + size / 2), py = static_cast<int>(300 + size / 2);
            d3d9::Device* device = renderer.getDevice();
            EXPECT_EQ(device->readRenderTarget(d3d9::Rect{cx, dy, cx + 1, dy + 1}, &d.ddsPixel), d3d9::Result::Ok);
            EXPECT_EQ(device->readRenderTarget(d3d9::Rect{cx, py, cx + 1, py + 1}, &d.pngPixel), d3d9::Result::Ok);
            drawn.push_back(d);
            x += size + 20;
        }
        renderer.setTechnique(nullptr);
        return true;
    });
    kiln::DeviceManager::release();
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_TRUE(loaded) << run.log;
    EXPECT_TRUE(shaders);
    EXPECT_FALSE(autoMipmaps);
    EXPECT_EQ(ddsLevels, 4);
    EXPECT_EQ(errorLines(run.log), 0) << run.log;
    ASSERT_EQ(drawn.size(), std::size(kSizes));

    // 64 texels over 64, 32, 16, 8 and 4 pixels: levels 0 to 4, the last one
    // past the four uploaded, so level 3 again.
    const uint32_t ddsExpected[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFFFF};
    for (size_t i = 0; i < drawn.size(); ++i) {
        const Drawn& d = drawn[i];
        EXPECT_EQ(d.ddsPixel & 0xFFFFFF, ddsExpected[i]) << "DDS drawn " << d.size << " pixels wide";
        const int red = testsupport::channel(d.pngPixel, 16);
        if (i == 0) {
            EXPECT_TRUE(red == 0 || red == 255) << "PNG at full size shows a texel of level 0: " << red;
        } else {
            EXPECT_NEAR(red, 128, 16) << "PNG drawn " << d.size << " pixels wide";
            EXPECT_EQ(testsupport::channel(d.pngPixel, 0), red) << "PNG drawn " << d.size << " pixels wide";
        }
    }
}

}  // namespace
