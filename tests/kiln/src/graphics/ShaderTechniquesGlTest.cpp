// The shipped shader techniques on the GL device, with the shipped programs
// (shaders/*.vsb and .psb, assembled at build time): each technique gets its
// program, and each program draws the pixels its job gives: the common one
// what the fixed-function path draws, times "mixColor"; the extended one
// with its contrast and brightness; the glow its bright parts; the blur a
// Gaussian along its direction. A faded scene draws at its opacity.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderTechniques.h"
#include "kiln/src/render/ShaderProgram.h"
#include "kiln/src/render/TextureRenderTargets.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ShaderResource.h"
#include "kiln/src/resource/VTAResource.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"

namespace {

// Screen scale 1: a picture's pixel is a window pixel.
constexpr int kWidth = 1920, kHeight = 1080;
constexpr uint32_t kClear = 0xFF000000;

using testsupport::channel;

int maxStep(uint32_t a, uint32_t b) {
    int step = 0;
    for (int shift : {0, 8, 16}) step = std::max(step, std::abs(channel(a, shift) - channel(b, shift)));
    return step;
}

kiln::RenderTechnique* technique(const char* id) {
    auto* r = dynamic_cast<kiln::RenderTechniqueResource*>(kiln::ResourceManager::getInstance().getResource(id));
    return r ? r->technique() : nullptr;
}

uint32_t pixelAt(kiln::Renderer& renderer, int x, int y) {
    uint32_t argb = 0;
    EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{x, y, x + 1, y + 1}, &argb), d3d9::Result::Ok);
    return argb;
}

std::vector<uint32_t> rowAt(kiln::Renderer& renderer, int x0, int x1, int y) {
    std::vector<uint32_t> row(static_cast<size_t>(x1 - x0));
    EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{x0, y, x1, y + 1}, row.data()), d3d9::Result::Ok);
    return row;
}

// Textures drawn from PNG files of a scratch folder.
class Textures {
public:
    kiln::Texture* solid(uint32_t argb, int size = 4) {
        return make(size, size, [argb](int, int) { return argb; });
    }
    kiln::Texture* make(int width, int height, const std::function<uint32_t(int, int)>& pixel) {
        const std::string path = dir_.path() + "/t" + std::to_string(made_.size()) + ".png";
        graphicstest::writePng(path, width, height, pixel);
        made_.emplace_back(kiln::loadTexture(path, false));
        return made_.back().get();
    }

private:
    testsupport::TempDir dir_;
    std::vector<std::unique_ptr<kiln::Texture>> made_;
};

// A picture of `texture` drawn under `technique` with its top left corner at
// (x, y), `width` by `height` pixels (square when `height` is 0).
void drawPicture(kiln::Renderer& renderer, kiln::RenderTechnique* with, kiln::Texture* texture, float x, float y,
                 float width, uint32_t colour = 0xFFFFFFFF, kiln::Color4 mix = {}, float height = 0) {
    if (height == 0) height = width;
    auto* picture = new kiln::PictureWithOutTechnique(texture, 0, 0, 1, 1, width, height);
    picture->setColor(colour);
    picture->rebuild();
    picture->material.mixColor = mix;
    renderer.pushTechnique(with);
    picture->drawNow(kiln::Matrix4::translation(x + width / 2, y + height / 2, 0));
    renderer.popTechnique();
    picture->release();
}

class ShaderTechniquesOnGl : public ::testing::Test {
protected:
    void SetUp() override {
        G4_NEEDS_DISPLAY_GL();
        shipped_.emplace();
        kiln::installSceneManagerTextureHooks();
        ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists({"xml/materials.xml", "xml/game_field.xml"}));
    }
    void TearDown() override {
        textures_.reset();
        kiln::removeSceneManagerTextureHooks();
        shipped_.reset();
    }

    // One frame of the device manager's loop, in pixel space; answers what
    // the engine wrote.
    std::string runFrame(const std::function<void(kiln::Renderer&)>& frame) {
        const testsupport::GlFrameRun run = testsupport::runGlFrames(
            1, kClear,
            [&](kiln::Renderer& renderer, int) {
                renderer.setOrthoScaled(kWidth, kHeight, -1000, 1000, 1.0f);
                frame(renderer);
                return true;
            },
            kWidth, kHeight);
        EXPECT_TRUE(run.started) << run.log;
        return run.log;
    }
    void runCleanFrame(const std::function<void(kiln::Renderer&)>& frame) {
        const std::string log = runFrame(frame);
        EXPECT_EQ(log.find("Could not create"), std::string::npos) << log;
        EXPECT_EQ(log.find("Compiling of"), std::string::npos) << log;
    }

    std::optional<graphicstest::ShippedScope> shipped_;
    std::optional<Textures> textures_{std::in_place};
};

TEST_F(ShaderTechniquesOnGl, EveryShaderTechniqueGetsItsProgram) {
    bool shaders = false;
    kiln::RenderTechnique *fixed = nullptr, *common = nullptr, *extended = nullptr, *glow = nullptr, *blur = nullptr;
    std::vector<std::string> programs;
    runCleanFrame([&](kiln::Renderer& renderer) {
        shaders = renderer.areShadersEnabled();
        fixed = technique("ffp_technique");
        common = technique("base_shader_technique");
        extended = technique("improved_shader_technique");
        glow = technique("glow_shader_technique");
        blur = technique("blur_shader_technique");
        for (const char* id : {"common_shader", "extended_shader", "glow_shader", "blur_shader"}) {
            auto* r = dynamic_cast<kiln::ShaderResource*>(kiln::ResourceManager::getInstance().getResource(id));
            if (r && r->shader()) programs.push_back(r->shader()->getName());
        }
    });
    ASSERT_TRUE(shaders) << "the shipped feature table and the GL device's caps turn shaders on";
    EXPECT_NE(dynamic_cast<kiln::CommonFPPTechnique*>(fixed), nullptr);
    EXPECT_NE(dynamic_cast<kiln::CommonShaderTechnique*>(common), nullptr);
    EXPECT_NE(dynamic_cast<kiln::ExtendedShaderTechnique*>(extended), nullptr);
    EXPECT_NE(dynamic_cast<kiln::GlowShaderTechnique*>(glow), nullptr);
    EXPECT_NE(dynamic_cast<kiln::BlurShaderTechnique*>(blur), nullptr);
    EXPECT_EQ(programs, (std::vector<std::string>{"shaders/common.hlsl", "shaders/extended.hlsl", "shaders/glow.hlsl",
                                                  "shaders/blur.hlsl"}));
}

// A program file with no constants around `code`.
std::string programFile(const std::string& code) {
    std::string file(4, '\0');
    const auto size = static_cast<uint32_t>(code.size());
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
    return file + code;
}

// The byte code of a shipped program file (its constant records skipped).
std::string shippedCode(const std::string& path) {
    const std::string file = testsupport::readFile(path);
    std::map<uint32_t, kiln::ShaderConstant> constants;
    std::vector<uint32_t> code;
    const char* fault = nullptr;
    if (!kiln::parseShaderFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &constants, &code, &fault))
        return {};
    return std::string(reinterpret_cast<const char*>(code.data()), code.size() * 4);
}

TEST_F(ShaderTechniquesOnGl, ByteCodeTheDeviceRefusesMakesNoProgram) {
    const std::string pixel = shippedCode("shaders/common.psb"), vertex = shippedCode("shaders/common.vsb");
    ASSERT_FALSE(pixel.empty());
    ASSERT_FALSE(vertex.empty());
    const std::string modelOne = std::string("\x01\x01\xFF\xFF", 4) + std::string("\xFF\xFF\x00\x00", 4);
    struct Case {
        const char* what;
        std::string pixel, vertex;
        const char* warning;
    };
    const Case cases[] = {
        {"no byte code", "", vertex, "Could not create a pixel shader object."},
        {"a pixel shader cut in half", pixel.substr(0, pixel.size() / 8 * 4), vertex,
         "Could not create a pixel shader object."},
        {"a shader model 1.1 pixel shader", modelOne, vertex, "Could not create a pixel shader object."},
        {"a pixel shader where the vertex shader goes", pixel, pixel, "Could not create a vertex shader object."},
    };
    testsupport::TempDir dir;
    std::vector<bool> refused;
    const std::string log = runFrame([&](kiln::Renderer&) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            const std::string name = dir.file("bad" + std::to_string(i));
            testsupport::writeFile(name + ".psb", programFile(cases[i].pixel));
            testsupport::writeFile(name + ".vsb", programFile(cases[i].vertex));
            refused.push_back(kiln::loadShaderProgram(name + ".hlsl") == nullptr);
            std::printf("-- case %zu\n", i);
        }
    });
    ASSERT_EQ(refused.size(), std::size(cases));
    size_t from = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const size_t end = log.find("-- case " + std::to_string(i), from);
        ASSERT_NE(end, std::string::npos) << log;
        const std::string part = log.substr(from, end - from);
        EXPECT_TRUE(refused[i]) << cases[i].what;
        EXPECT_NE(part.find(cases[i].warning), std::string::npos) << cases[i].what << ": " << part;
        from = end;
    }
}

TEST_F(ShaderTechniquesOnGl, TheCommonProgramDrawsWhatTheFixedFunctionPathDrawsTimesTheMixColour) {
    uint32_t fixed = 0, shaded = 0, mixed = 0, targetTop = 0, targetBottom = 0;
    int worstBandStep = 0;
    runCleanFrame([&](kiln::Renderer& renderer) {
        kiln::Texture* texture = textures_->solid(0xFFC86432);
        kiln::Texture* blue = textures_->solid(0xFF0000FF);
        drawPicture(renderer, technique("ffp_technique"), texture, 100, 100, 32, 0xFF80FF40);
        drawPicture(renderer, technique("base_shader_technique"), texture, 200, 100, 32, 0xFF80FF40);
        drawPicture(renderer, technique("base_shader_technique"), texture, 300, 100, 32, 0xFF80FF40,
                    {0.5f, 1.0f, 0.25f, 1.0f});
        fixed = pixelAt(renderer, 116, 116);
        shaded = pixelAt(renderer, 216, 116);
        mixed = pixelAt(renderer, 316, 116);
        // A picture with edges inside it, one above the other: the same
        // texels at the same places (bands that run down, as the window's
        // projection is not exactly a pixel a unit).
        kiln::Texture* bands =
            textures_->make(16, 16, [](int x, int) { return (x / 3) % 2 ? 0xFFFFFFFFu : 0xFF202020u; });
        drawPicture(renderer, technique("ffp_technique"), bands, 400, 100, 16);
        drawPicture(renderer, technique("base_shader_technique"), bands, 400, 200, 16);
        for (int y = 0; y < 16; ++y) {
            const std::vector<uint32_t> a = rowAt(renderer, 400, 416, 100 + y), b = rowAt(renderer, 400, 416, 200 + y);
            for (size_t x = 0; x < a.size(); ++x) worstBandStep = std::max(worstBandStep, maxStep(a[x], b[x]));
        }

        // Into a render target, the window's space spread over it: what is
        // drawn at its top is read at its top.
        std::unique_ptr<kiln::Texture> target(kiln::createTexture(64, 64, kiln::kTextureRenderTarget));
        ASSERT_NE(target, nullptr);
        renderer.setRenderTarget(target.get());
        renderer.clearBuffers();
        drawPicture(renderer, technique("base_shader_technique"), texture, 0, 0, kWidth, 0xFFFFFFFF, {}, kHeight / 2);
        drawPicture(renderer, technique("base_shader_technique"), blue, 0, kHeight / 2, kWidth, 0xFFFFFFFF, {},
                    kHeight / 2);
        targetTop = pixelAt(renderer, 16, 8);
        targetBottom = pixelAt(renderer, 16, 56);
        renderer.resetRenderTarget();
    });
    // 0xC86432 times 0x80FF40.
    EXPECT_LE(maxStep(fixed, 0xFF64640C), 1) << std::hex << fixed;
    EXPECT_LE(maxStep(shaded, fixed), 1) << std::hex << shaded << " against " << fixed;
    EXPECT_LE(worstBandStep, 1);
    EXPECT_LE(maxStep(mixed, 0xFF326403), 1) << std::hex << mixed;
    EXPECT_LE(maxStep(targetTop, 0xFFC86432), 1) << std::hex << targetTop;
    EXPECT_LE(maxStep(targetBottom, 0xFF0000FF), 1) << std::hex << targetBottom;
}

TEST_F(ShaderTechniquesOnGl, TheExtendedProgramSetsContrastAndBrightness) {
    uint32_t plain = 0, adjusted = 0;
    runCleanFrame([&](kiln::Renderer& renderer) {
        kiln::Texture* texture = textures_->solid(0xFFA07850);
        kiln::RenderTechnique* extended = technique("improved_shader_technique");
        drawPicture(renderer, extended, texture, 100, 100, 32);
        extended->setParam("contrast", "2");
        extended->setParam("bright", "0.1");
        drawPicture(renderer, extended, texture, 200, 100, 32);
        extended->setParam("contrast", "1");
        extended->setParam("bright", "0");
        plain = pixelAt(renderer, 116, 116);
        adjusted = pixelAt(renderer, 216, 116);
    });
    EXPECT_LE(maxStep(plain, 0xFFA07850), 1) << std::hex << plain;
    // (c - 0.5) * 2 + 0.5 + 0.1 of 0xA0, 0x78, 0x50.
    EXPECT_LE(maxStep(adjusted, 0xFFDA8A3A), 1) << std::hex << adjusted;
}

TEST_F(ShaderTechniquesOnGl, TheGlowKeepsWhatIsBrightAndTheBlurSpreadsAlongItsDirection) {
    uint32_t white = 0, grey = 0;
    std::vector<uint32_t> sharp, across, down;
    runCleanFrame([&](kiln::Renderer& renderer) {
        drawPicture(renderer, technique("glow_shader_technique"), textures_->solid(0xFFFFFFFF), 100, 100, 32);
        drawPicture(renderer, technique("glow_shader_technique"), textures_->solid(0xFF646464), 200, 100, 32);
        white = pixelAt(renderer, 116, 116);
        grey = pixelAt(renderer, 216, 116);

        // A white band four texels wide, texel for pixel: as it is, blurred
        // across and blurred down, one above the other (the window's
        // projection is not exactly a pixel a unit, so the same column
        // keeps the same texel positions).
        kiln::Texture* band =
            textures_->make(16, 16, [](int x, int) { return x >= 6 && x <= 9 ? 0xFFFFFFFFu : 0xFF000000u; });
        kiln::RenderTechnique* blur = technique("blur_shader_technique");
        drawPicture(renderer, technique("ffp_technique"), band, 300, 100, 16);
        blur->setParam("direction", "0");
        drawPicture(renderer, blur, band, 300, 200, 16);
        blur->setParam("direction", "1");
        drawPicture(renderer, blur, band, 300, 300, 16);
        sharp = rowAt(renderer, 300, 316, 108);
        across = rowAt(renderer, 300, 316, 208);
        down = rowAt(renderer, 300, 316, 308);
    });
    // Luminance 1 is 0.45 above the threshold: 0.8 of white; 0.39 is below it.
    EXPECT_LE(maxStep(white, 0xFFCCCCCC), 1) << std::hex << white;
    EXPECT_EQ(grey & 0xFFFFFF, 0u) << std::hex << grey;

    // The weights add up to one: blurring down a band that runs down
    // changes nothing; blurring across keeps its sum and spreads it.
    ASSERT_EQ(sharp.size(), 16u);
    int sharpSum = 0, acrossSum = 0, widthSharp = 0, widthAcross = 0;
    for (size_t x = 0; x < sharp.size(); ++x) {
        EXPECT_LE(maxStep(down[x], sharp[x]), 1) << x << std::hex << ": " << down[x] << " against " << sharp[x];
        sharpSum += channel(sharp[x], 8);
        acrossSum += channel(across[x], 8);
        widthSharp += channel(sharp[x], 8) > 0 ? 1 : 0;
        widthAcross += channel(across[x], 8) > 0 ? 1 : 0;
        EXPECT_LT(channel(across[x], 8), 250) << x;
    }
    EXPECT_NEAR(acrossSum, sharpSum, sharpSum / 50);
    EXPECT_GE(widthAcross, widthSharp + 4);
}

TEST_F(ShaderTechniquesOnGl, AFadedSceneDrawsAtItsOpacity) {
    constexpr int kX = 300, kY = 450, kHalf = 40;
    std::vector<uint32_t> solid, faded;
    runCleanFrame([&](kiln::Renderer& renderer) {
        auto* resource =
            dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource("vta_hint_arrow"));
        ASSERT_TRUE(resource && resource->model());
        renderer.pushTechnique(technique("base_shader_technique"));
        for (float alpha : {1.0f, 0.5f}) {
            renderer.clearBuffers();
            kiln::VTAScene scene(resource->model(), 0);
            scene.setAlpha(alpha);
            scene.drawNow(kiln::Matrix4::translation(kX, kY, 0), 0.8f, 0, false, 0xFFFFFFFF);
            kiln::flushDrawQueue(0, 0, -1);
            (alpha == 1.0f ? solid : faded) = rowAt(renderer, kX - kHalf, kX + kHalf, kY);
        }
        renderer.popTechnique();
    });
    ASSERT_EQ(solid.size(), static_cast<size_t>(2 * kHalf));
    ASSERT_EQ(faded.size(), solid.size());
    int covered = 0;
    for (size_t i = 0; i < solid.size(); ++i) {
        if ((solid[i] & 0xFFFFFF) == 0) continue;
        ++covered;
        // Half of the arrow over the black clear colour.
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(channel(faded[i], shift), channel(solid[i], shift) / 2.0, 2)
                << i << std::hex << ": " << faded[i] << " against " << solid[i];
    }
    EXPECT_GT(covered, kHalf) << "the arrow's shaft lies along the row";
}

}  // namespace
