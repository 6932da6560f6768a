// The profile screen in the running program with the shipped content: two
// profiles listed, a click on the second makes it current, and the back
// button closes the screen and hands the new profile's volumes to the sound.
// The screen is kept as profiles.png in the test's build folder (and in
// G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/sound/SoundManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

void saveProfile(int slot, const std::u16string& name, float effects, float music) {
    CPlayerProfile* profile = CPlayerProfile::SelectSlot(slot);
    profile->name = name;
    profile->nameNotApproved = false;
    profile->sound_volume = effects;
    profile->music_volume = music;
    profile->Save();
}

// The mean colour of a widget's middle half, as (red, green, blue).
std::array<int, 3> meanColour(const std::vector<uint32_t>& shot, const GuiRect& r) {
    std::array<long, 3> sum{};
    long n = 0;
    const int w = static_cast<int>(r.right - r.left), h = static_cast<int>(r.bottom - r.top);
    for (int y = static_cast<int>(r.top) + h / 4; y < static_cast<int>(r.bottom) - h / 4; ++y)
        for (int x = static_cast<int>(r.left) + w / 4; x < static_cast<int>(r.right) - w / 4; ++x) {
            const uint32_t p = roundgl::shotPixel(shot, kWidth, x, y);
            for (int c = 0; c < 3; ++c) sum[c] += testsupport::channel(p, 16 - 8 * c);
            ++n;
        }
    if (n == 0) return {0, 0, 0};
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

}  // namespace

TEST(ProfileOnGl, TwoProfilesAreListedAndTheChosenOnesVolumesApplyAtClose) {
    G4_NEEDS_DISPLAY_GL();
    std::vector<uint32_t> shot(static_cast<size_t>(kWidth) * kHeight);
    int frames = 0;
    bool read = false, switched = false;
    GuiRect nameRect, emptyRect;
    float effects = -1, music = -1;
    auto frame = [&] {
        if (roundgl::frameLimitReached(frames, 400)) return;
        auto* screen = dynamic_cast<ProfileScreen*>(getTopScreen());
        if (!screen) {
            // Closed: the sound took the chosen profile's volumes.
            if (!switched) return;
            if (kiln::SoundManager* sound = kiln::DeviceManager::getInstance().getSoundManager()) {
                effects = sound->getEffectsVolume();
                music = sound->getMusicVolume();
            }
            roundgl::endRun();
            return;
        }
        if (frames == 30) {
            read = roundgl::readWindow(kWidth, kHeight, shot);
            nameRect = screen->nameButtons[0]->GetRect();
            emptyRect = screen->nameButtons[1]->GetRect();
            roundgl::clickCentre(screen->nameButtons[2]->GetRect());
        } else if (frames == 34) {
            switched = screen->currentSlot == 2;
            roundgl::clickCentre(screen->backButton->GetRect());
        }
    };
    auto start = [] {
        saveProfile(2, u"Cyd", 0.25f, 0.4f);
        saveProfile(0, u"Ada", 0.9f, 0.9f);
        pushScreen(new ProfileScreen(), true, false, false, 1.0f);
    };
    std::string log;
    const RunResult result = roundgl::runProgram(start, frame, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_TRUE(read);
    roundgl::keepShot("profiles.png", kWidth, kHeight, shot);
    EXPECT_TRUE(switched) << "the click on slot 2 made it current";
    EXPECT_FLOAT_EQ(effects, 0.25f);
    EXPECT_FLOAT_EQ(music, 0.4f);
    // The name plates are drawn from the profile atlas: deep blue under their captions.
    const auto plate = meanColour(shot, nameRect);
    EXPECT_GT(plate[2], plate[0] + 20) << "slot 0's plate is not blue";
    const auto empty = meanColour(shot, emptyRect);
    EXPECT_GT(empty[2], empty[0] + 20) << "slot 1's plate is not blue";
}
