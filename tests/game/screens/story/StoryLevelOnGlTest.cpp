// The story level choice from the program's own start-up on the GL device
// and the shipped content: the first screen is replaced (in this test only)
// by the level wheel of the first stage with some medals won, one of them
// just now; a particle effect starts in each of the wheel's two layers.
// The test keeps a frame of the new medal's flash as story_level_medal.png,
// waits for the panel, checks the icons' pictures per state, clicks a level
// with a preview (the wheel turns to it), hovers another and keeps that
// frame as story_levels.png in the test's build folder (and in G4_SHOT_DIR
// when that is set), takes a frame without the hall's ambience and one two
// seconds on, then presses play and the round starts.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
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
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::missingResources;

constexpr int kWidth = 1280, kHeight = 720;
// A safety stop: the start-up loading alone takes some hundreds of frames.
constexpr int kMaxFrames = 1500;
constexpr int kStates[6] = {3, 3, 2, 1, 0, 2};  // levels 1 to 6; level 7 open, the rest locked
constexpr int kNewMedal = 2;                    // silver since the last round

using Shot = std::vector<uint32_t>;

Shot emptyShot() {
    return Shot(static_cast<size_t>(kWidth) * kHeight);
}

// A short spark effect in each of the particle layers the wheel draws (a
// switch of screens empties the layers: added once the wheel is on top).
void addSparksToLayers() {
    kiln::MP_Manager& particles = kiln::MP_Manager::getInstance();
    kiln::MP_Emitter* sparks = particles.findEmitter("emitter_sparks_02");
    ASSERT_NE(sparks, nullptr);
    for (int layer : {0, 1})
        kiln::addEmitterToLayer(layer, particles.getEmitter(particles.duplicateEmitter(sparks->id, 0)));
}

void openWheel() {
    CStoryStore& story = CStoryStore::getInstance();
    story.storyCurrentStage = 0;
    story.storyProgress = 1;  // the first stage done: its totem is lit, no hint
    StoryStage& stage = story.FindStage(getTotemColourForStage(0));
    for (size_t i = 0; i < stage.levels.size(); ++i) stage.levels[i].state = i < 6 ? kStates[i] : -1;
    stage.levels[kNewMedal].previousState = 0;
    stage.levels[kNewMedal].stateChanged = true;
    stage.lastSelectedLevel = 5;
    roundgl::showFirst(new StoryLevelScreen(false));
}

void setAmbienceAlpha(StoryLevelScreen& screen, float alpha) {
    for (const std::unique_ptr<kiln::VTAScene>& scene : screen.ambientScenes)
        if (scene) scene->setAlpha(alpha);
}

void iconCentre(StoryLevelScreen& screen, int level, int& x, int& y) {
    const GuiRect r = screen.hoverImage->GetRect();
    const kiln::Matrix4 m = screen.IconPlacement(level);
    x = static_cast<int>(std::floor((r.left + r.right) / 2) + m.m[12]);
    y = static_cast<int>(std::floor((r.top + r.bottom) / 2) + m.m[13]);
}

// The colour differs by more than a faint shimmer in one of its channels.
bool differs(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24) return true;
    return false;
}

// How many pixels that `inside` (x, y) accepts differ between the shots.
template <class Area>
int changedPixels(const Shot& a, const Shot& b, Area inside) {
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (inside(x, y) && differs(roundgl::shotPixel(a, kWidth, x, y), roundgl::shotPixel(b, kWidth, x, y)))
                ++count;
    return count;
}

// The mean of red, green and blue over the ring r0 <= d < r1 round (cx, cy).
double ringBrightness(const Shot& shot, int cx, int cy, int r0, int r1) {
    double sum = 0;
    int count = 0;
    for (int y = cy - r1; y <= cy + r1; ++y)
        for (int x = cx - r1; x <= cx + r1; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d < r0 || d >= r1) continue;
            const uint32_t c = roundgl::shotPixel(shot, kWidth, x, y);
            sum += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
            ++count;
        }
    return sum / (3.0 * count);
}

enum Step { kWaitingForPanel, kTurning, kHovering, kStarting, kDone };

struct WheelDriver : roundgl::StepMachine<Step> {
    int wait = 0;
    std::vector<std::string> wrongIcons;
    int target = -1, hoverTarget = -1, hovered = -2;
    float turnedTo = -1;
    Shot shot = emptyShot(), withoutAmbience = emptyShot(), later = emptyShot();
    Shot medalFlash, medalSettled = emptyShot();
    int medalX = 0, medalY = 0;
    bool sparksAdded = false;
    size_t emittersLeft = 0;
    std::string started;
    int startedLevel = -1;

    void frame() {
        if (!tick(kMaxFrames)) return;
        auto* screen = dynamic_cast<StoryLevelScreen*>(getTopScreen());
        switch (step) {
            case kWaitingForPanel: {
                if (screen && !sparksAdded) {
                    addSparksToLayers();
                    sparksAdded = true;
                }
                if (screen && medalFlash.empty() && screen->changeDelay > 0 && screen->changeDelay <= 1.0f) {
                    // Half a second into the new medal's flash.
                    medalFlash = emptyShot();
                    static_cast<void>(roundgl::readWindow(kWidth, kHeight, medalFlash));
                    iconCentre(*screen, kNewMedal, medalX, medalY);
                }
                if (!screen || !screen->panelTimeline.IsFinished() || ++wait < 5) return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, medalSettled));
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
                go(kTurning);
                return;
            }
            case kTurning: {
                if (!screen || screen->rotationProgress > 0 || screen->selectedLevel != target) return;
                turnedTo = screen->wheelPosition;
                int x = 0, y = 0;
                iconCentre(*screen, hoverTarget = (target + 1) % 7, x, y);
                kiln::DeviceManager::getInstance().firePointerMoveEvent(x, y);
                wait = 0;
                go(kHovering);
                return;
            }
            case kHovering: {
                if (!screen) return;
                ++wait;
                if (wait == 16) {  // the preview has faded in
                    hovered = screen->hoveredLevel;
                    static_cast<void>(roundgl::readWindow(kWidth, kHeight, shot));
                    emittersLeft = kiln::emitterLayer(0).size() + kiln::emitterLayer(1).size();
                    setAmbienceAlpha(*screen, 0);
                } else if (wait == 17) {
                    static_cast<void>(roundgl::readWindow(kWidth, kHeight, withoutAmbience));
                    setAmbienceAlpha(*screen, 1);
                }
                // Two seconds on: a whole turn of the preview picture's wobble.
                if (wait < 16 + 50) return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, later));
                roundgl::clickCentre(screen->playButton->GetRect());
                go(kStarting);
                return;
            }
            case kStarting:
                if (dynamic_cast<GameScreen*>(getTopScreen())) started = "game";
                if (dynamic_cast<LoadingScreen*>(getTopScreen())) started = "loading";
                if (started.empty()) return;
                startedLevel = CStoryStore::getInstance().currentLevel;
                finish(kDone);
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
    ASSERT_TRUE(roundgl::runsToStep(openWheel, driver, kDone, log));
    EXPECT_TRUE(driver.wrongIcons.empty()) << ::testing::PrintToString(driver.wrongIcons);
    EXPECT_FLOAT_EQ(driver.turnedTo, static_cast<float>(driver.target));
    EXPECT_EQ(driver.hovered, driver.hoverTarget);
    EXPECT_FALSE(driver.started.empty());
    EXPECT_EQ(driver.startedLevel, driver.target);

    EXPECT_EQ(missingResources(log), std::vector<std::string>{});
    // The particle layers drawn on the wheel run their effects to the end.
    EXPECT_EQ(driver.emittersLeft, 0u);

    roundgl::keepShot("story_levels.png", kWidth, kHeight, driver.shot);
    ASSERT_FALSE(driver.medalFlash.empty());
    roundgl::keepShot("story_level_medal.png", kWidth, kHeight, driver.medalFlash);
    // The new medal's flash lights the ring round its icon (38 pixels wide).
    EXPECT_GT(ringBrightness(driver.medalFlash, driver.medalX, driver.medalY, 42, 62),
              ringBrightness(driver.medalSettled, driver.medalX, driver.medalY, 42, 62) + 15);
    // The hall's ambience, seen through the wheel's camera, reaches across the
    // window: its upper right changes without it.
    EXPECT_GT(changedPixels(driver.shot, driver.withoutAmbience,
                            [](int x, int y) { return x >= kWidth * 3 / 5 && y < kHeight * 3 / 10; }),
              2000);
    // The mechanic's preview plays in the wheel's centre.
    const int cx = kWidth * 970 / 1920, cy = kHeight * 640 / 1080;
    EXPECT_GT(changedPixels(driver.shot, driver.later, [&](int x, int y) { return std::hypot(x - cx, y - cy) < 80; }),
              400);

    EXPECT_GE(roundgl::colourBoxCount(driver.shot, kWidth, kHeight), 40u);
    // The stone of the level disc between the centre and the icons, right of
    // the centre: warm sand, red over blue.
    const uint32_t stone =
        roundgl::shotPixel(driver.shot, kWidth, kWidth * 970 / 1920 + 100, kHeight * 640 / 1080 + 20);
    EXPECT_GT((stone >> 16) & 0xFF, (stone & 0xFF) + 20) << std::hex << stone;
}
