// The story level choice from the program's own start-up on the GL device
// and the shipped content: the first screen is replaced (in this test only)
// by the level wheel of the first stage with some medals won. The test waits
// for the panel, checks the icons' pictures per state, clicks a level with a
// preview (the wheel turns to it), hovers another and keeps that frame as
// story_levels.png in the test's build folder (and in G4_SHOT_DIR when that
// is set), then presses play and the round starts.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/data/StoryStore.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/story/StoryLevelScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
// A safety stop: the start-up loading alone takes some hundreds of frames.
constexpr int kMaxFrames = 1500;
constexpr int kStates[6] = {3, 3, 2, 1, 0, 2};  // levels 1 to 6; level 7 open, the rest locked

void openWheel() {
    CStoryStore& story = CStoryStore::getInstance();
    story.storyCurrentStage = 0;
    story.storyProgress = 1;  // the first stage done: its totem is lit, no hint
    StoryStage& stage = story.FindStage(getTotemColourForStage(0));
    for (size_t i = 0; i < stage.levels.size(); ++i) stage.levels[i].state = i < 6 ? kStates[i] : -1;
    stage.lastSelectedLevel = 5;
    switchScreen(new StoryLevelScreen(false), true, false, false, 1.0f);
}

void iconCentre(StoryLevelScreen& screen, int level, int& x, int& y) {
    const GuiRect r = screen.hoverImage->GetRect();
    const kiln::Matrix4 m = screen.IconPlacement(level);
    x = static_cast<int>(std::floor((r.left + r.right) / 2) + m.m[12]);
    y = static_cast<int>(std::floor((r.top + r.bottom) / 2) + m.m[13]);
}

struct WheelDriver {
    enum Step { kWaitingForPanel, kTurning, kHovering, kStarting, kDone };
    Step step = kWaitingForPanel;
    int frames = 0, wait = 0;
    std::vector<std::string> wrongIcons;
    int target = -1, hoverTarget = -1, hovered = -2;
    float turnedTo = -1;
    std::vector<uint32_t> shot = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    std::string started;
    int startedLevel = -1;

    void frame() {
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        if (++frames >= kMaxFrames) {
            device.quit();
            return;
        }
        auto* screen = dynamic_cast<StoryLevelScreen*>(getTopScreen());
        switch (step) {
            case kWaitingForPanel: {
                if (!screen || !screen->panelTimeline.IsFinished() || ++wait < 5) return;
                const char* names[4] = {"level_open.png", "level_bronze.png", "level_silver.png", "level_gold.png"};
                for (int i = 0; i < 7; ++i) {
                    const int state = i < 6 ? kStates[i] : -1;
                    if (screen->currentIcons[i]->GetPicture() !=
                        atlasPicture("story_level_select_atlas", names[std::max(state, 0)]))
                        wrongIcons.push_back(std::to_string(i));
                }
                for (int i = 7; i < 14; ++i)
                    if (screen->currentIcons[i]->GetPicture() || screen->previousIcons[i]->IsVisible())
                        wrongIcons.push_back(std::to_string(i) + " (locked)");
                // An open level other than the selected one whose mechanic has a preview.
                CStoryStore& story = CStoryStore::getInstance();
                StoryStage& stage = story.FindStage(getTotemColourForStage(0));
                for (int i = 0; i < 7 && target < 0; ++i)
                    if (i != screen->selectedLevel &&
                        LevelPreview::PictureName(story.FindLevel(stage, std::to_string(i + 1)).roundmode))
                        target = i;
                if (target < 0) target = 2;
                int x = 0, y = 0;
                iconCentre(*screen, target, x, y);
                roundgl::clickAt(x, y);
                step = kTurning;
                return;
            }
            case kTurning: {
                if (!screen || screen->rotationProgress > 0 || screen->selectedLevel != target) return;
                turnedTo = screen->wheelPosition;
                int x = 0, y = 0;
                iconCentre(*screen, hoverTarget = (target + 1) % 7, x, y);
                device.firePointerMoveEvent(x, y);
                wait = 0;
                step = kHovering;
                return;
            }
            case kHovering: {
                if (!screen || ++wait < 16) return;  // the preview fades in
                hovered = screen->hoveredLevel;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, shot));
                const GuiRect play = screen->playButton->GetRect();
                roundgl::clickAt(static_cast<int>((play.left + play.right) / 2),
                                 static_cast<int>((play.top + play.bottom) / 2));
                step = kStarting;
                return;
            }
            case kStarting:
                if (dynamic_cast<GameScreen*>(getTopScreen())) started = "game";
                if (dynamic_cast<LoadingScreen*>(getTopScreen())) started = "loading";
                if (started.empty()) return;
                startedLevel = CStoryStore::getInstance().currentLevel;
                step = kDone;
                device.quit();
                return;
            case kDone:
                return;
        }
    }
};

}  // namespace

TEST(StoryLevelOnGl, TheWheelShowsItsMedalsTurnsToAClickedLevelAndPlayStartsIt) {
    G4_NEEDS_DISPLAY_GL();
    WheelDriver driver;
    std::string log;
    const RunResult result = roundgl::runProgram(
        openWheel, [&driver] { driver.frame(); }, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_EQ(driver.step, WheelDriver::kDone) << "frames " << driver.frames << "\n" << log;
    EXPECT_TRUE(driver.wrongIcons.empty()) << ::testing::PrintToString(driver.wrongIcons);
    EXPECT_FLOAT_EQ(driver.turnedTo, static_cast<float>(driver.target));
    EXPECT_EQ(driver.hovered, driver.hoverTarget);
    EXPECT_FALSE(driver.started.empty());
    EXPECT_EQ(driver.startedLevel, driver.target);

    roundgl::keepShot("story_levels.png", kWidth, kHeight, driver.shot);
    auto pixel = [&](int x, int y) { return driver.shot[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u; };
    std::set<uint32_t> hues;
    for (int y = 0; y < kHeight; y += 8)
        for (int x = 0; x < kWidth; x += 8) {
            const uint32_t c = pixel(x, y);
            hues.insert((c >> 21 & 0x7) << 6 | (c >> 13 & 0x7) << 3 | (c >> 5 & 0x7));
        }
    EXPECT_GE(hues.size(), 40u);
    // The stone of the level disc between the centre and the icons, right of
    // the centre: warm sand, red over blue.
    const uint32_t stone = pixel(kWidth * 970 / 1920 + 100, kHeight * 640 / 1080 + 20);
    EXPECT_GT((stone >> 16) & 0xFF, (stone & 0xFF) + 20) << std::hex << stone;
}
