// The temple scene drawn for real on the GL device from the shipped content,
// in the idle orbit at temple levels 0, 7 and 14. Each level is drawn twice
// on one frame, with and without the temple, and the pictures are kept as
// ziggurat_level_<n>.png beside the test program (and in G4_SHOT_DIR when
// that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/RenderTechniques.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/render/TextureRenderTargets.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/sound/SoundBank.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFramesPerLevel = 6;
constexpr float kFrameTime = 0.04f;
constexpr std::array<int, 3> kLevels = {0, 7, 14};

struct LevelShots {
    std::vector<uint32_t> withTemple, withoutTemple;
};

std::vector<uint32_t> readFrame(kiln::Renderer& renderer) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, pixels.data()),
              d3d9::Result::Ok);
    return pixels;
}

// Pixels of the two frames that differ clearly in some channel.
int differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(testsupport::channel(a[i], shift) - testsupport::channel(b[i], shift)) > 24) {
                ++count;
                break;
            }
    return count;
}

void loadLevel(int level) {
    ZigguratModel::Unload();
    CPlayerProfile::getInstance().zigguratLevel = level;
    ZigguratModel& model = ZigguratModel::getInstance();
    model.Load();
    model.SetState(kZigguratIdle);
}

// The frame with the temple, then the same frame (no time passing) without it.
LevelShots drawBothWays(kiln::Renderer& renderer) {
    ZigguratModel& model = ZigguratModel::getInstance();
    LevelShots shots;
    renderer.clearBuffers();
    model.Draw(kiln::Matrix4::identity(), 0.0f);
    shots.withTemple = readFrame(renderer);
    model.templeScene()->setAlpha(0.0f);
    renderer.clearBuffers();
    model.Draw(kiln::Matrix4::identity(), 0.0f);
    shots.withoutTemple = readFrame(renderer);
    model.templeScene()->setAlpha(1.0f);
    return shots;
}

}  // namespace

TEST(ZigguratOnGl, TheTempleRisesOutOfTheValleyLevelByLevel) {
    G4_NEEDS_DISPLAY_GL();
    graphicstest::ShippedScope shipped;
    ASSERT_NO_FATAL_FAILURE(
        graphicstest::loadShippedLists({"gls4.xml", "xml/materials.xml", "xml/menu.xml", "xml/ziggurat.xml"}));
    std::vector<LevelShots> shots;
    bool sceneMade = true;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(
        static_cast<int>(kLevels.size()) * kFramesPerLevel, 0xFF000000,
        [&](kiln::Renderer& renderer, int n) {
            const int frame = n % kFramesPerLevel;
            if (frame == 0) loadLevel(kLevels[static_cast<size_t>(n / kFramesPerLevel)]);
            ZigguratModel& model = ZigguratModel::getInstance();
            model.Update(kFrameTime);
            if (frame + 1 < kFramesPerLevel) {
                renderer.clearBuffers();
                model.Draw(kiln::Matrix4::identity(), kFrameTime);
                return true;
            }
            sceneMade = sceneMade && model.templeScene() != nullptr;
            if (!sceneMade) return false;
            shots.push_back(drawBothWays(renderer));
            if (shots.size() == kLevels.size()) {
                // While the sound system its sounds belong to is up.
                ZigguratModel::Unload();
                kiln::SoundBank::releaseSharedBank();
            }
            return true;
        },
        kWidth, kHeight);
    ZigguratModel::Unload();
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_TRUE(sceneMade) << run.log;
    ASSERT_EQ(shots.size(), kLevels.size());

    int below = 0;
    for (size_t i = 0; i < kLevels.size(); ++i) {
        const std::string name = "ziggurat_level_" + std::to_string(kLevels[i]);
        roundgl::keepShot(name + ".png", kWidth, kHeight, shots[i].withTemple);
        roundgl::keepShot(name + "_without_temple.png", kWidth, kHeight, shots[i].withoutTemple);
        const int templePixels = differingPixels(shots[i].withTemple, shots[i].withoutTemple);
        EXPECT_GT(templePixels, below) << name << ": the temple covers no more than the level below";
        below = templePixels;
    }
    EXPECT_GT(below, kWidth * kHeight / 20) << "the whole temple covers little of the window";
}

// With shaders on (the shipped feature table and the GL device's shader
// caps) the temple's techniques run their programs and the frame gets its
// glow: the scene drawn into a render target, bright parts kept, blurred
// across and down and added over the frame. With "CS_SHADER" turned off
// after a frame the same frame is drawn without the glow.
TEST(ZigguratOnGl, TheGlowPassRunsWithShadersOn) {
    G4_NEEDS_DISPLAY_GL();
    graphicstest::ShippedScope shipped;
    kiln::installSceneManagerTextureHooks();
    ASSERT_NO_FATAL_FAILURE(
        graphicstest::loadShippedLists({"gls4.xml", "xml/materials.xml", "xml/menu.xml", "xml/ziggurat.xml"}));
    std::vector<uint32_t> withGlow, withoutGlow;
    bool shadersOn = false, shadersOffAfter = true, programs = false;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(
        kFramesPerLevel + 2, 0xFF000000,
        [&](kiln::Renderer& renderer, int n) {
            if (n == 0) loadLevel(14);
            ZigguratModel& model = ZigguratModel::getInstance();
            if (n < kFramesPerLevel) model.Update(kFrameTime);
            // As the menu draws it: the glow goes over the frame under the common technique.
            auto* base = dynamic_cast<kiln::RenderTechniqueResource*>(
                kiln::ResourceManager::getInstance().getResource("base_shader_technique"));
            if (base && base->technique()) renderer.setTechnique(base->technique());
            renderer.clearBuffers();
            model.Draw(kiln::Matrix4::identity(), 0.0f);
            if (n == kFramesPerLevel - 1) {
                shadersOn = renderer.areShadersEnabled();
                programs = true;
                for (const char* id : {"improved_shader_technique", "glow_shader_technique", "blur_shader_technique"}) {
                    auto* r = dynamic_cast<kiln::RenderTechniqueResource*>(
                        kiln::ResourceManager::getInstance().getResource(id));
                    auto* technique = r ? dynamic_cast<kiln::ShaderTechnique*>(r->technique()) : nullptr;
                    programs = programs && technique && technique->getProgram();
                }
                withGlow = readFrame(renderer);
                // Off from the next frame on.
                std::array<int8_t, 12> marks;
                kiln::FeatureTable::getInstance().getFeatureMarks(marks);
                marks[1] = 0;
                kiln::FeatureTable::getInstance().setFeatureMarks(marks);
            }
            if (n == kFramesPerLevel + 1) {
                shadersOffAfter = renderer.areShadersEnabled();
                withoutGlow = readFrame(renderer);
                // While the sound system its sounds belong to is up.
                ZigguratModel::Unload();
                kiln::SoundBank::releaseSharedBank();
            }
            return true;
        },
        kWidth, kHeight);
    kiln::removeSceneManagerTextureHooks();
    ASSERT_TRUE(run.started) << run.log;
    EXPECT_EQ(run.log.find("Could not create"), std::string::npos) << run.log;
    ASSERT_TRUE(shadersOn);
    EXPECT_TRUE(programs) << "each of the temple's techniques ran its program";
    EXPECT_FALSE(shadersOffAfter);
    ASSERT_EQ(withGlow.size(), withoutGlow.size());
    roundgl::keepShot("ziggurat_glow.png", kWidth, kHeight, withGlow);
    roundgl::keepShot("ziggurat_no_glow.png", kWidth, kHeight, withoutGlow);
    // The glow only adds light: more pixels brighter than darker, and enough
    // of them to see.
    int brighter = 0, darker = 0;
    for (size_t i = 0; i < withGlow.size(); ++i) {
        int sum = 0;
        for (int shift : {0, 8, 16})
            sum += testsupport::channel(withGlow[i], shift) - testsupport::channel(withoutGlow[i], shift);
        brighter += sum > 6 ? 1 : 0;
        darker += sum < -6 ? 1 : 0;
    }
    EXPECT_GT(brighter, kWidth * kHeight / 50);
    EXPECT_GT(brighter, 4 * darker);
}
