// The more menu and the options on the GL device with the shipped content,
// driven by pointer events as the window sends them: the options button
// opens the options (the menu's motes stop), dragging the effects slider
// changes the volume while the thumb moves, and the back button returns to
// the more menu (its motes play again). Both screens are kept as
// more_menu.png and options.png in the test's build folder (and in
// G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/MoreScreen.h"
#include "game/screens/menu/OptionsScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiSlider.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/sound/SoundManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSettleFrames = 15;

int emitterState(const MoreScreen& more) {
    const kiln::MP_Emitter* emitter = more.backdrop.emitter();
    return emitter ? emitter->state : -1;
}

float effectsVolume() {
    const kiln::SoundManager* sound = kiln::DeviceManager::getInstance().getSoundManager();
    return sound ? sound->getEffectsVolume() : -1.0f;
}

// Steps through the two screens, one action per frame once each has settled.
struct Driver {
    enum Phase { kMore, kOptions, kDragging, kBackToMore, kDone };
    Phase phase = kMore;
    int framesInPhase = 0;
    MoreScreen* more = nullptr;
    std::vector<uint32_t> moreShot, optionsShot;
    int emitterWhileOptions = -2, emitterAfterBack = -2;
    float volumeWhileDragging = -2, profileWhileDragging = -2;
    float thumbX = 0, thumbY = 0;

    void next(Phase p) {
        phase = p;
        framesInPhase = 0;
    }
    bool settled() { return ++framesInPhase >= kSettleFrames; }
    std::vector<uint32_t> read() {
        std::vector<uint32_t> shot(static_cast<size_t>(kWidth) * kHeight);
        if (!roundgl::readWindow(kWidth, kHeight, shot)) shot.clear();
        return shot;
    }

    void frame() {
        BaseScreen* top = getTopScreen();
        if (!more) more = dynamic_cast<MoreScreen*>(top);
        auto* options = dynamic_cast<OptionsScreen*>(top);
        switch (phase) {
            case kMore:
                if (top != more || !settled()) return;
                moreShot = read();
                roundgl::clickCentre(more->buttons[MoreScreen::kOptions]->GetRect());
                next(kOptions);
                return;
            case kOptions:
                if (!options || !settled()) return;
                optionsShot = read();
                emitterWhileOptions = emitterState(*more);
                grabSoundThumb(*options);
                next(kDragging);
                return;
            case kDragging:
                if (!options) return;
                // One pointer move a frame to the left, the button still held.
                thumbX -= 6;
                kiln::DeviceManager::getInstance().firePointerMoveEvent(static_cast<int>(thumbX),
                                                                        static_cast<int>(thumbY));
                if (framesInPhase++ < 3) return;
                volumeWhileDragging = effectsVolume();
                profileWhileDragging = CPlayerProfile::getInstance().sound_volume;
                kiln::DeviceManager::getInstance().fireButtonEvent(true, 1, static_cast<int>(thumbX),
                                                                   static_cast<int>(thumbY));
                roundgl::clickCentre(options->back.button->GetRect());
                next(kBackToMore);
                return;
            case kBackToMore:
                if (top != more || !settled()) return;
                emitterAfterBack = emitterState(*more);
                next(kDone);
                roundgl::endRun();
                return;
            case kDone:
                return;
        }
    }

    void grabSoundThumb(OptionsScreen& options) {
        const GuiRect r = options.soundSlider->GetRect();
        thumbX = std::floor(options.soundSlider->ThumbX());
        thumbY = (r.top + r.bottom) / 2;
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        device.firePointerMoveEvent(static_cast<int>(thumbX), static_cast<int>(thumbY));
        device.fireButtonEvent(false, 1, static_cast<int>(thumbX), static_cast<int>(thumbY));
    }
};

}  // namespace

TEST(MoreOptionsOnGl, OptionsOpenFromTheMoreMenuAndTheirSliderSetsTheVolumeWhileDragged) {
    G4_NEEDS_DISPLAY_GL();
    Driver driver;
    int frames = 0;
    std::string log;
    const RunResult result = roundgl::runProgram([] { roundgl::showFirst(new MoreScreen()); },
                                                 [&] {
                                                     if (!roundgl::frameLimitReached(frames, 600)) driver.frame();
                                                 },
                                                 log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_EQ(driver.phase, Driver::kDone) << log;
    ASSERT_FALSE(driver.moreShot.empty());
    ASSERT_FALSE(driver.optionsShot.empty());
    roundgl::keepShot("more_menu.png", kWidth, kHeight, driver.moreShot);
    roundgl::keepShot("options.png", kWidth, kHeight, driver.optionsShot);
    EXPECT_GT(roundgl::colourBoxCount(driver.moreShot, kWidth, kHeight, 4), 40u);
    EXPECT_GT(roundgl::colourBoxCount(driver.optionsShot, kWidth, kHeight, 4), 40u);
    EXPECT_NE(driver.moreShot, driver.optionsShot);

    EXPECT_EQ(driver.emitterWhileOptions, 0) << "the more menu's motes stop under the options";
    EXPECT_EQ(driver.emitterAfterBack, 1) << "and play again when the options pop";
    EXPECT_LT(driver.profileWhileDragging, 1.0f) << "the drag moved the effects slider";
    EXPECT_FLOAT_EQ(driver.volumeWhileDragging, driver.profileWhileDragging);
}
