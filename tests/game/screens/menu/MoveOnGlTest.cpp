// The films on the GL device with the shipped content.
//
// The start of a new player's game: the intro's pages, each clicked once it
// shows, lead through the first loading to the trailer, which plays with its
// soundtrack at the effects volume and its first subtitle; one click skips
// it and the main menu asks for the player's name. The trailer with its
// subtitle and the name popup are kept as trailer.png and
// start_name_popup.png in the test's build folder (and in G4_SHOT_DIR when
// that is set).
//
// The outro after the story plays, is skipped and leads to the credits,
// with the music back at the profile's music volume.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/AppScreens.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/menu/CreditsScreen.h"
#include "game/screens/menu/MoveScreen.h"
#include "game/screens/menu/ProfileCreationScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/sound/SoundManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

using Shot = std::vector<uint32_t>;

float musicVolume() {
    kiln::SoundManager* manager = kiln::DeviceManager::getInstance().getSoundManager();
    return manager ? manager->getMusicVolume() : -1.0f;
}

// A film frame on screen: the video has shown frames for a while.
bool filmShowing(MoveScreen& movie, int shownFrames) {
    std::lock_guard<std::recursive_mutex> hold(movie.video->videoLock());
    return movie.video->lastShownFrame >= shownFrames;
}

// Distinct colours (cut to their top four bits) of a grid of the shot's pixels.
size_t colourCount(const Shot& shot) {
    std::set<uint32_t> colours;
    for (int y = 0; y < kHeight; y += 12)
        for (int x = 0; x < kWidth; x += 12) colours.insert(roundgl::shotPixel(shot, kWidth, x, y) & 0xF0F0F0);
    return colours.size();
}

// Near-white pixels in the band of the window where subtitles sit.
int whiteInSubtitleBand(const Shot& shot) {
    int count = 0;
    for (int y = kHeight * 80 / 100; y < kHeight * 90 / 100; ++y)
        for (int x = kWidth / 6; x < kWidth * 5 / 6; ++x) {
            const uint32_t p = roundgl::shotPixel(shot, kWidth, x, y);
            if (testsupport::channel(p, 16) > 200 && testsupport::channel(p, 8) > 200 &&
                testsupport::channel(p, 0) > 200)
                ++count;
        }
    return count;
}

enum Step { kPassingIntro, kWatchingTrailer, kWaitingForName, kDone };

struct StartDriver : roundgl::StepMachine<Step> {
    int waitFrames = 0;
    bool trailerSubtitled = false;
    float trailerMusicVolume = -1, effectsVolume = -2;
    Shot trailer, namePopup;

    void frame() {
        if (!tick(1500)) return;
        BaseScreen* top = getTopScreen();
        auto* movie = dynamic_cast<MoveScreen*>(top);
        switch (step) {
            case kPassingIntro:
                if (movie)
                    go(kWatchingTrailer);
                else
                    static_cast<void>(roundgl::clickThroughStart());
                return;
            case kWatchingTrailer:
                // The second subtitle, over the risen temple.
                if (!movie || !movie->subtitleLabel || movie->clock < 4.5f || !filmShowing(*movie, 100)) return;
                trailerSubtitled = movie->mode == 0;
                trailerMusicVolume = musicVolume();
                effectsVolume = CPlayerProfile::getInstance().sound_volume;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, trailer));
                roundgl::clickAt(kWidth / 2, kHeight / 2);
                go(kWaitingForName);
                return;
            case kWaitingForName: {
                auto* popup = dynamic_cast<ProfileCreationScreen*>(top);
                if (!popup || !popup->open || ++waitFrames < 20) return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, namePopup));
                finish(kDone);
                return;
            }
            case kDone:
                return;
        }
    }
};

}  // namespace

TEST(MoveOnGl, ANewPlayerClicksThroughTheIntroAndSkipsTheSubtitledTrailerToTheNamePopup) {
    G4_NEEDS_DISPLAY_GL();
    StartDriver driver;
    std::string log;
    ASSERT_TRUE(roundgl::runsToStep(switchToFirstScreen, driver, kDone, log));
    EXPECT_TRUE(driver.trailerSubtitled);
    EXPECT_FLOAT_EQ(driver.trailerMusicVolume, driver.effectsVolume);
    roundgl::keepShot("trailer.png", kWidth, kHeight, driver.trailer);
    roundgl::keepShot("start_name_popup.png", kWidth, kHeight, driver.namePopup);
    EXPECT_GE(colourCount(driver.trailer), 40u) << "the film is not drawn";
    EXPECT_GT(whiteInSubtitleBand(driver.trailer), 250) << "no subtitle drawn";
    EXPECT_GE(colourCount(driver.namePopup), 40u);
}

TEST(MoveOnGl, TheOutroLeadsToTheCreditsAndGivesTheMusicItsOwnVolumeBack) {
    G4_NEEDS_DISPLAY_GL();
    int frames = 0;
    bool skipped = false, credits = false;
    float playing = -1, after = -1;
    auto frame = [&] {
        if (roundgl::frameLimitReached(frames, 600)) return;
        BaseScreen* top = getTopScreen();
        if (auto* movie = dynamic_cast<MoveScreen*>(top); movie && !skipped && filmShowing(*movie, 5)) {
            playing = musicVolume();
            roundgl::clickAt(kWidth / 2, kHeight / 2);
            skipped = true;
        }
        if (dynamic_cast<CreditsScreen*>(top) && skipped) {
            credits = true;
            after = musicVolume();
            roundgl::endRun();
        }
    };
    std::string log;
    const RunResult result = roundgl::runProgram(
        [] {
            CPlayerProfile& profile = CPlayerProfile::getInstance();
            profile.sound_volume = 0.9f;
            profile.music_volume = 0.4f;
            switchScreen(new MoveScreen(1), true, false, true, 0.25f);
        },
        frame, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_TRUE(credits) << log;
    EXPECT_FLOAT_EQ(playing, 0.9f);
    EXPECT_FLOAT_EQ(after, 0.4f);
}
