#pragma once
// The board's drawing pass on the GL device at 1280 x 720, read back for the
// board's drawing tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "game/board/GameController.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"

namespace boardtest {

constexpr int kShotWidth = 1280, kShotHeight = 720;

// One read-back frame, 0xAARRGGBB.
struct Shot {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kShotWidth) * kShotHeight);
    uint32_t at(float x, float y) const { return pixels[static_cast<size_t>(y) * kShotWidth + static_cast<size_t>(x)]; }
};

// The board's pass as the game field draws it (scenes take the technique on
// the renderer's stack, pictures push their own), then `over` (effects drawn
// over the board), read back into `shot`.
inline void drawBoardShot(kiln::Renderer& renderer, CGameController& controller, Shot& shot,
                          const std::function<void()>& over = {}) {
    kiln::clearDrawQueue();
    renderer.clear();
    renderer.setOrthoScaled(kShotWidth, kShotHeight, -1000, 1000, 1.0f);
    auto* ffp =
        dynamic_cast<kiln::RenderTechniqueResource*>(kiln::ResourceManager::getInstance().getResource("ffp_technique"));
    ASSERT_TRUE(ffp && ffp->technique());
    renderer.pushTechnique(ffp->technique());
    controller.DrawBoard();
    if (over) over();
    kiln::flushDrawQueue(0, 0, -1);
    renderer.popTechnique();
    EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kShotWidth, kShotHeight}, shot.pixels.data()),
              d3d9::Result::Ok);
}

}  // namespace boardtest
