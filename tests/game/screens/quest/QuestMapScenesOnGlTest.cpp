// The quest map's scenes drawn for real on the GL device from the shipped
// content, in the map's layers under its camera: the island in its sea with
// the temples (charlie collapsed), the clouds and the paths' dots, then the
// caps of every step in all their looks with a hover, and the marks over two
// temples in window pixels. The first frame leaves the caps and marks out,
// the second draws them; the second is kept as quest_map_scenes.png in the test's
// build folder (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ui/Ambience.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/screens/quest/QuestMapTestSupport.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kClock = 6.0f;

using Shot = std::vector<uint32_t>;
using questmaptest::ScreenPoint;
using testsupport::channel;

// The scenes a frame draws, made from the shipped resources; released with it.
class Scenes {
public:
    kiln::VTAScene* operator[](const std::string& id) {
        auto found = scenes_.find(id);
        if (found == scenes_.end()) found = scenes_.emplace(id, makeVtaScene(id)).first;
        if (!found->second) ADD_FAILURE() << "no scene " << id;
        return found->second.get();
    }
    void queue(const std::string& id, float time, const kiln::Matrix4& world = kiln::Matrix4::identity()) {
        if (kiln::VTAScene* scene = (*this)[id]) scene->enqueue(world, time, time, false, 0xFFFFFFFF);
    }

private:
    std::map<std::string, std::unique_ptr<kiln::VTAScene>> scenes_;
};

void flushLayer(kiln::Renderer& renderer) {
    kiln::flushDrawQueue(0, 0, -1);
    renderer.clearDepth();
}

// A step's status by its place: every look of both styles shows somewhere.
int statusOf(int temple, int step) {
    return (temple + step) % 5 - 1;
}

void drawIsland(Scenes& scenes, kiln::Renderer& renderer) {
    scenes.queue("quest_background", kClock);
    scenes.queue("quest_waterfall_b", 0.3f * kClock);
    scenes.queue("quest_waterfall_c", 0.3f * kClock);
    scenes.queue("quest_ocean_a", 0.5f * kClock);
    scenes.queue("quest_ocean_b", 0.5f * kClock - 0.5f);
    scenes.queue("quest_ziggurat", kClock);
    for (int temple = 0; temple < 5; ++temple) {
        const std::string name = questmaptest::kNames[temple];
        if (temple == 2)
            scenes.queue("quest_temple_" + name + "_completed", 1.0f);
        else
            scenes.queue("quest_temple_" + name, kClock);
    }
    scenes.queue("quest_temple_glow", kClock);
    flushLayer(renderer);
    scenes.queue("quest_waterfall_a", 0.3f * kClock);
    for (int k = 1; k <= 4; ++k) scenes.queue("quest_clouds_" + std::to_string(k), 0.2f * kClock + k);
    scenes.queue("quest_fog", 0.2f * kClock);
    const char letters[5] = {'a', 'b', 'c', 'd', 'e'};
    const int waypoints[5] = {5, 5, 4, 4, 5};
    for (int temple = 0; temple < 5; ++temple)
        for (int k = 1; k <= waypoints[temple]; ++k)
            scenes.queue(std::string("wp_") + letters[temple] + "_" + std::to_string(k) + (k > 2 ? "_inactive" : ""),
                         0.25f * kClock);
    flushLayer(renderer);
}

void drawCaps(Scenes& scenes, kiln::Renderer& renderer, const questmaptest::MapView& view) {
    static const char* kLooks[5] = {"closed", "opened", "bronze", "silver", "gold"};
    for (int temple = 0; temple < 5; ++temple) {
        const bool good = temple % 2 == 0;
        const std::string style = good ? "good" : "evil";
        for (int step = 1; step <= questmaptest::kStepsPerTemple; ++step) {
            const std::optional<kiln::Vector3> p = view.capPosition(temple, step);
            if (!p) continue;
            const kiln::Matrix4 at = kiln::Matrix4::translation(p->x, p->y, p->z);
            const int status = statusOf(temple, step);
            scenes.queue("quest_cap_" + style + "_" + kLooks[status + 1], kClock, at);
            if (status == 0 || (!good && status > 0))
                scenes.queue("quest_cap_" + style + "_available", 0.09f * kClock, at);
            if (temple == 3 && step == 2) {
                scenes.queue("quest_cap_opened_effect_arrow", 1.0f, at);
                scenes.queue("quest_cap_opened_effect_pole", 1.0f, at);
            }
        }
    }
    flushLayer(renderer);
    scenes.queue("quest_bird_1", kClock);
    scenes.queue("quest_bird_2", kClock - 4);
    if (const std::optional<kiln::Vector3> hovered = view.capPosition(0, 1))
        scenes.queue("quest_hover_idle_vta", 0.25f, kiln::Matrix4::translation(hovered->x, hovered->y, hovered->z));
    flushLayer(renderer);
}

// The mark's matrix: scale 10, turned upright about x, 20 reference pixels
// over the point.
kiln::Matrix4 markMatrix(ScreenPoint at) {
    kiln::Matrix4 m = kiln::Matrix4::identity();
    m.at(0, 0) = 10;
    m.at(1, 1) = 0;
    m.at(1, 2) = 10;
    m.at(2, 1) = -10;
    m.at(2, 2) = 0;
    m.at(3, 0) = at.x;
    m.at(3, 1) = at.y - std::floor(20.0f * kHeight / 1080);
    return m;
}

void drawMarks(Scenes& scenes, kiln::Renderer& renderer, const questmaptest::MapView& view) {
    renderer.setOrthoScaled(kWidth, kHeight, -1000.0f, 1000.0f, 1.0f);
    renderer.clearDepth();
    scenes["check_map_idle_vta"]->drawNow(markMatrix(view.spawnPoint(0)), 1.0f, 1.0f, false, 0xFFFFFFFF);
    scenes["x_map_idle_vta"]->drawNow(markMatrix(view.spawnPoint(2)), 1.0f, 1.0f, false, 0xFFFFFFFF);
}

// The mean colour of the pixels in a box round (x, y).
struct Mean {
    int r = 0, g = 0, b = 0;
};
Mean meanAround(const Shot& shot, float x, float y, int half) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int j = static_cast<int>(y) - half; j <= static_cast<int>(y) + half; ++j)
        for (int i = static_cast<int>(x) - half; i <= static_cast<int>(x) + half; ++i) {
            if (i < 0 || j < 0 || i >= kWidth || j >= kHeight) continue;
            const uint32_t c = shot[static_cast<size_t>(j) * kWidth + static_cast<size_t>(i)];
            r += channel(c, 16);
            g += channel(c, 8);
            b += channel(c, 0);
            ++n;
        }
    if (n == 0) return {};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// How many pixels in a box round (x, y) pass `test` (red, green, blue).
template <class Test>
int countAround(const Shot& shot, float x, float y, int half, Test test) {
    int n = 0;
    for (int j = std::max(0, static_cast<int>(y) - half); j <= std::min(kHeight - 1, static_cast<int>(y) + half); ++j)
        for (int i = std::max(0, static_cast<int>(x) - half); i <= std::min(kWidth - 1, static_cast<int>(x) + half);
             ++i) {
            const uint32_t c = shot[static_cast<size_t>(j) * kWidth + static_cast<size_t>(i)];
            if (test(channel(c, 16), channel(c, 8), channel(c, 0))) ++n;
        }
    return n;
}

int difference(const Mean& a, const Mean& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(QuestMapScenesOnGl, TheIslandAndItsCapsLookPaintedUnderTheMapCamera) {
    G4_NEEDS_DISPLAY_GL();
    const std::string run = questmaptest::runDir();
    const std::unique_ptr<questmaptest::MapView> view = questmaptest::MapView::fromShippedScenes(run, kWidth, kHeight);
    ASSERT_NE(view, nullptr);
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::ScopedCwd cwd(run.c_str());

    vtatest::EngineScope engine;
    std::string errors;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    ASSERT_TRUE(resources.loadListFile("xml/materials.xml", 0, 0, errors, true)) << errors;
    ASSERT_TRUE(resources.loadListFile("xml/quest_screen.xml", 0, 0, errors, true)) << errors;

    Shot bare(static_cast<size_t>(kWidth) * kHeight), full = bare;
    const testsupport::GlFrameRun glRun =
        testsupport::runGlFrames(2, 0xFF000000, [&](kiln::Renderer& renderer, int index) {
            Scenes scenes;
            auto* technique =
                dynamic_cast<kiln::RenderTechniqueResource*>(resources.getResource("base_shader_technique"));
            if (technique && technique->technique()) renderer.setTechnique(technique->technique());
            kiln::Camera camera(kWidth, kHeight);
            camera.setUp({0.0f, 1.0f, 0.0f});
            camera.setFieldOfView(27.5f);
            camera.setPosition(view->eye());
            camera.setTarget({0.0f, -17.0f, 0.0f});
            camera.setNear(1.0f);
            camera.setFar(-1.0f);
            renderer.clear();
            applyCameraOnce(renderer, camera);
            drawIsland(scenes, renderer);
            if (index == 1) {
                drawCaps(scenes, renderer, *view);
                drawMarks(scenes, renderer, *view);
            }
            kiln::flushDrawQueue(0, 0, -1);
            EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight},
                                                             (index == 0 ? bare : full).data()),
                      d3d9::Result::Ok);
            return true;
        });
    ASSERT_TRUE(glRun.started) << glRun.log;
    ASSERT_EQ(glRun.frames, 2) << glRun.log;
    roundgl::keepShot("quest_map_scenes.png", kWidth, kHeight, full);

    // Green land inland between the paths, blue sea at the bottom and the
    // top corners.
    const Mean land =
        meanAround(bare, view->project({-6.0f, -21.0f, 1.5f}).x, view->project({-6.0f, -21.0f, 1.5f}).y, 6);
    EXPECT_GT(land.g, land.r + 10);
    EXPECT_GT(land.g, land.b + 30);
    for (const ScreenPoint sea : {ScreenPoint{640, 710}, ScreenPoint{20, 20}, ScreenPoint{1260, 20}}) {
        const Mean m = meanAround(bare, sea.x, sea.y, 6);
        EXPECT_GT(m.b, m.r + 60) << sea.x << ", " << sea.y;
    }
    // Every cap stands on its tag: over its foot the picture changes.
    for (const auto& [tag, at] : view->capPoints())
        EXPECT_GT(difference(meanAround(bare, at.x, at.y - 10, 4), meanAround(full, at.x, at.y - 10, 4)), 40) << tag;
    // The green check over alpha, the red cross over charlie.
    const float lift = 20.0f * kHeight / 1080;
    const ScreenPoint check = view->spawnPoint(0), cross = view->spawnPoint(2);
    EXPECT_GT(
        countAround(full, check.x, check.y - lift, 25, [](int r, int g, int b) { return g > r + 60 && g > b + 60; }),
        60);
    EXPECT_GT(
        countAround(full, cross.x, cross.y - lift, 25, [](int r, int g, int b) { return r > g + 60 && r > b + 60; }),
        60);
}

}  // namespace
