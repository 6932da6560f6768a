// The boss-fight loss picture and the big-boom task list drawn for real on
// the GL device from the shipped content. The frames are kept as
// boss_fight_loss.png and big_boom_info.png in the test's build folder (and in
// G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/modes/BigBoomMode.h"
#include "game/screens/round/BigBoomInfoScreen.h"
#include "game/screens/round/BossFightLossScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFF4C7A5A;

using testsupport::channel;

// Draws `screen` (loaded in the first frame, unloaded after the last) for
// two frames and keeps the last one.
template <typename Screen>
void drawScreen(std::unique_ptr<Screen>& screen, float dt, std::vector<uint32_t>& frame,
                const std::function<void(Screen&)>& look) {
    const testsupport::GlFrameRun run = testsupport::runGlFrames(2, kClear, [&](kiln::Renderer& renderer, int index) {
        if (index == 0) {
            screen->Load();
            screen->Update(dt);
        }
        renderer.clear();
        screen->Draw();
        EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data()),
                  d3d9::Result::Ok);
        if (index == 1) {
            look(*screen);
            screen->Unload();  // while its pictures are loaded
        }
        return true;
    });
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(run.frames, 2) << run.log;
}

class RoundPopupsOnGl : public testing::Test {
protected:
    void SetUp() override {
        G4_NEEDS_DISPLAY_GL();
        ASSERT_NO_FATAL_FAILURE(
            graphicstest::loadShippedLists({"xml/materials.xml", "xml/pause_more_screen.xml", "xml/board_elements.xml",
                                            "xml/confirmation_screen.xml", "xml/ui.xml", "xml/fonts_sd.xml"}));
        kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
        ASSERT_TRUE(locale.load("locales/QLX_2.1"));
        static_cast<void>(locale.selectLanguage("English"));
    }
    void TearDown() override { kiln::LocaleManager::release(); }

    graphicstest::ShippedScope shipped;
    std::vector<uint32_t> frame = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    uint32_t at(float x, float y) const { return frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]; }
    void keep(const char* name) const {
        graphicstest::keepPng(name, kWidth, kHeight,
                              [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; });
    }
};

TEST_F(RoundPopupsOnGl, TheLossPictureFillsTheWindow) {
    auto screen = std::make_unique<BossFightLossScreen>();
    bool picture = false;
    ASSERT_NO_FATAL_FAILURE(drawScreen<BossFightLossScreen>(
        screen, 0.5f, frame, [&](BossFightLossScreen& s) { picture = s.picture && s.picture->GetPicture(); }));
    keep("boss_fight_loss.png");
    EXPECT_TRUE(picture);
    // A cold night in every corner's inside and a bright crystal in the middle: no clear colour left.
    for (const auto& [x, y] : {std::pair{200, 300}, std::pair{1080, 300}, std::pair{640, 650}}) {
        const uint32_t c = at(x, y);
        EXPECT_NE(c & 0xFFFFFF, kClear & 0xFFFFFF) << x << "," << y;
        EXPECT_GE(channel(c, 0), channel(c, 16)) << std::hex << c;
    }
    const uint32_t crystal = at(615, 250);  // clear of the cracks
    EXPECT_GT(channel(crystal, 0), 150) << std::hex << crystal;
}

TEST_F(RoundPopupsOnGl, TheTaskListShowsItsRowsAndChecksOverADarkCover) {
    std::vector<BigBoomTask> tasks(14);
    const char* const texts[] = {"collect chip 30", "collect score 5000", "collect dynamite 2",
                                 "collect match 4 during move"};
    for (size_t i = 0; i < tasks.size(); ++i) {
        ASSERT_TRUE(tasks[i].Parse(texts[i % 4]));
        tasks[i].done = i % 3 == 0;
    }
    auto screen = std::make_unique<BigBoomInfoScreen>(&tasks);
    GuiRect panel, close, firstCheck, lastText;
    bool pictures = false;
    ASSERT_NO_FATAL_FAILURE(drawScreen<BigBoomInfoScreen>(screen, 1.0f, frame, [&](BigBoomInfoScreen& s) {
        panel = s.panel->GetRect();
        close = s.closeButton->GetRect();
        firstCheck = s.rows[0].check->GetRect();
        lastText = s.rows[13].text->GetRect();
        pictures = s.panel->GetPicture() && s.closeButton->GetPicture() && s.rows[0].bullet->GetPicture() &&
                   s.rows[0].check->GetPicture();
    }));
    keep("big_boom_info.png");
    EXPECT_TRUE(pictures);
    // Outside the panel the cover halves the background.
    const uint32_t covered = at(20, 20);
    EXPECT_NEAR(channel(covered, 8), channel(kClear, 8) / 2, 8) << std::hex << covered;
    // The slate inside the panel, the red close button, the green check of the first task.
    const uint32_t slate =
        at(panel.left + 0.5f * (panel.right - panel.left), panel.top + 0.3f * (panel.bottom - panel.top));
    EXPECT_GT(channel(slate, 0), channel(slate, 16)) << std::hex << slate;
    const uint32_t button = at((close.left + close.right) / 2 + 12, (close.top + close.bottom) / 2 + 12);
    EXPECT_GT(channel(button, 16), channel(button, 0) + 40) << std::hex << button;
    int green = 0;
    for (float y = firstCheck.top; y < firstCheck.bottom; ++y)
        for (float x = firstCheck.left; x < firstCheck.right; ++x)
            green += channel(at(x, y), 8) > channel(at(x, y), 16) + 50;
    EXPECT_GT(green, 20);
    // The fourteenth task stands in the second column, inside the panel.
    EXPECT_GT(lastText.left, (panel.left + panel.right) / 2);
    EXPECT_LT(lastText.right, panel.right + 1);
}

}  // namespace
