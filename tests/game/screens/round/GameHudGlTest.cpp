// A round with its heads-up display drawn for real on the GL device from the
// shipped content, on a wide and on a 4:3 window: the menu, hint and mix
// buttons with their icons and the quest's details button sit beside the
// board, never over it, and show their pictures. On the 4:3 window the mix
// button is cooling down, so its recharge face shows. The frames are kept as
// round_hud_1280x720.png and round_hud_1024x768.png in the test's build
// folder (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardSimulation.h"
#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/sound/SoundBank.h"
#include "tests/game/screens/round/RoundHostSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using testsupport::channel;

struct HudShot {
    int width, height;
    const char* file;
    bool cooling;  // the mix button is halfway through its cooldown
};

struct DrawnHud {
    std::vector<uint32_t> pixels;
    GuiRect menu, hint, mix, details, board;
    int levelState = -1;

    uint32_t at(float x, float y, int width) const {
        return pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)] | 0xFF000000u;
    }
};

bool overlaps(const GuiRect& a, const GuiRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A quest round played until it has settled, then one frame drawn and read.
DrawnHud drawQuestRound(const HudShot& shot) {
    DrawnHud drawn;
    drawn.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
    {
        graphicstest::ShippedScope shipped;
        graphicstest::loadShippedLists({"params/game.xml", "params/board_effects.xml", "params/bonus_effects.xml",
                                        "xml/materials.xml", "xml/chips.xml", "xml/bonuses.xml",
                                        "xml/board_elements.xml", "xml/fonts_sd.xml", "xml/game_field.xml",
                                        "xml/tutorial.xml", "xml/confirmation_screen.xml", "xml/ui.xml"});
        kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
        if (locale.load("locales/QLX_2.1")) static_cast<void>(locale.selectLanguage("English"));
        resetScreenManager();
        setLargeMemoryQuery([] { return true; });
        constexpr int kFrames = 70;
        GameScreen* screen = nullptr;
        const testsupport::GlFrameRun run = testsupport::runGlFrames(
            kFrames, 0xFF000000u,
            [&](kiln::Renderer& renderer, int index) {
                if (!screen) {
                    LevelStart level;
                    level.mechanics = "quest";
                    level.gameKind = CPlayerProfile::GameQuest;
                    level.loadsRoundModeGroup = false;
                    level.params["quest_task_1"] = SettingValue::fromText("collect red 10");
                    level.params["quest_task_2"] = SettingValue::fromText("collect green 20");
                    level.params["quest_task_3"] = SettingValue::fromText("collect white 40 nomore bigmatch 3");
                    EXPECT_TRUE(startLevel(level));
                    updateScreens(0.0f);
                    screen = dynamic_cast<GameScreen*>(getTopScreen());
                    if (!screen) return false;
                }
                if (shot.cooling && index == kFrames - 2) {
                    // A mix halfway through its cooldown.
                    screen->OnEvent(screen->mixButton.get(), IEventCallback::kClicked, 0);
                    screen->mixCooldown = 7.5f;
                }
                updateScreens(0.07f);
                renderer.clear();
                drawScreens();
                if (index == kFrames - 1) {
                    EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, shot.width, shot.height},
                                                                     drawn.pixels.data()),
                              d3d9::Result::Ok);
                    drawn.menu = screen->menuButton->GetRect();
                    drawn.hint = screen->hintButton->GetRect();
                    drawn.mix = screen->mixButton->GetRect();
                    drawn.details = screen->detailsButton->GetRect();
                    const BoardRect topLeft = boardCellRect(0, kBoardSize - 1);
                    const BoardRect bottomRight = boardCellRect(kBoardSize - 1, 0);
                    drawn.board = {topLeft.left, topLeft.top, bottomRight.right, bottomRight.bottom};
                    drawn.levelState = screen->GetController()->levelState;
                    resetScreenManager();  // while the pictures are loaded
                    // The round music goes with this device's sound manager.
                    kiln::SoundBank::releaseSharedBank();
                }
                return true;
            },
            shot.width, shot.height);
        setLargeMemoryQuery(nullptr);
        EXPECT_TRUE(run.started) << run.log;
        EXPECT_EQ(run.frames, kFrames) << run.log;
    }
    kiln::LocaleManager::release();
    // The rounds after this one play on the shipped tuning again.
    EXPECT_TRUE(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
    auto pixel = [&](int x, int y) { return drawn.at(static_cast<float>(x), static_cast<float>(y), shot.width); };
    graphicstest::writePng(buildpaths::outputDir() + "/" + shot.file, shot.width, shot.height, pixel);
    if (const char* shots = std::getenv("G4_SHOT_DIR"))
        graphicstest::writePng(std::string(shots) + "/" + shot.file, shot.width, shot.height, pixel);
    return drawn;
}

TEST(RoundHudOnGl, TheButtonsSitBesideTheBoardWithTheirPictures) {
    G4_NEEDS_DISPLAY_GL();
    for (const HudShot& shot :
         {HudShot{1280, 720, "round_hud_1280x720.png", false}, HudShot{1024, 768, "round_hud_1024x768.png", true}}) {
        const std::string what = shot.file;
        const DrawnHud hud = drawQuestRound(shot);
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << what;
        EXPECT_EQ(hud.levelState, CGameController::kPlaying) << what;
        for (const GuiRect& r : {hud.menu, hud.hint, hud.mix, hud.details}) {
            EXPECT_GT(r.right - r.left, 20) << what;
            EXPECT_GE(r.left, 0) << what;
            EXPECT_GE(r.top, 0) << what;
            EXPECT_LE(r.right, shot.width) << what;
            EXPECT_LE(r.bottom, shot.height) << what;
            EXPECT_FALSE(overlaps(r, hud.board)) << what << " " << r.left << "," << r.top;
        }
        // The hint button's glass is blue beside its icon, the mix button's green.
        auto glass = [&](const GuiRect& r) {
            return hud.at(r.left + (r.right - r.left) * 0.2f, (r.top + r.bottom) / 2, shot.width);
        };
        const uint32_t hint = glass(hud.hint), mix = glass(hud.mix);
        EXPECT_GT(channel(hint, 0), channel(hint, 16) + 30) << what << std::hex << " " << hint;
        if (!shot.cooling) {
            EXPECT_GT(channel(mix, 8), channel(mix, 16) + 30) << what << std::hex << " " << mix;
        }
        // The menu plate is drawn where its button is (not the black clear colour).
        const uint32_t menu = hud.at((hud.menu.left + hud.menu.right) / 2, hud.menu.top + 10, shot.width);
        EXPECT_GT(channel(menu, 0) + channel(menu, 8) + channel(menu, 16), 120) << what << std::hex << " " << menu;
    }
}

}  // namespace
