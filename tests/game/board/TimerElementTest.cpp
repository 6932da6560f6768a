#include <gtest/gtest.h>

#include <cmath>

#include "game/board/GameController.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "tests/game/board/BoardTestSupport.h"

namespace {

// A controller in a level state, without a board: the timer needs no more.
struct TimerRig {
    explicit TimerRig(int32_t mode, float gold = -1) {
        CGameSettings& settings = CGameSettings::getInstance();
        settings.Clear();
        settings.SetInt("timer_mode", mode);
        if (gold >= 0) settings.SetFloat("timer_medal_gold", gold);
        timer = std::make_unique<CTimerElement>(0.0f, 0.0f, -50.0f);
        settings.Clear();
        controller.levelState = CGameController::kPlaying;
    }
    // Frames of dt adding up to `seconds`.
    void Run(float seconds, float dt = 0.05f) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) timer->Update(&controller, dt);
    }
    CGameController controller;
    std::unique_ptr<CTimerElement> timer;
};

}  // namespace

TEST(TimerElement, TextShowsWholeMinutesAndSeconds) {
    const struct {
        float n;
        const char* text;
    } cases[] = {{65.9f, "01:05"}, {0, "00:00"},     {60, "01:00"}, {599.99f, "09:59"},
                 {754, "12:34"},   {6000, "100:00"}, {-1, "00:0-1"}};  // past 99 minutes; the -1 of no time shown
    for (const auto& c : cases) EXPECT_EQ(CTimerElement::FormatTime(c.n), c.text) << c.n;
}

// Mode 0 with the default limits: gold for 60 s counting down to the next
// medal, then silver, bronze, and after 180 s no text but the endless glow.
TEST(TimerElement, StoryModeWalksThroughTheMedalBands) {
    TimerRig rig(0);
    CTimerElement& t = *rig.timer;
    rig.Run(0.05f);
    EXPECT_EQ(t.bar, CTimerElement::kGold);
    EXPECT_EQ(t.text, "00:59");
    EXPECT_EQ(t.pulse, 0) << "a round starting in the gold band does not pulse";
    EXPECT_EQ(t.GetMedal(), CTimerElement::kGold);

    rig.Run(60);
    EXPECT_EQ(t.bar, CTimerElement::kSilver);
    EXPECT_EQ(t.GetMedal(), CTimerElement::kSilver);
    EXPECT_GT(t.timeAddedLeft, 0) << "entering a band plays the time-added effect";
    EXPECT_EQ(t.shownMedal, CTimerElement::kSilver);

    rig.Run(60);
    EXPECT_EQ(t.GetMedal(), CTimerElement::kBronze);
    rig.Run(61);
    EXPECT_EQ(t.bar, CTimerElement::kNone);
    EXPECT_EQ(t.GetMedal(), CTimerElement::kNone);
    EXPECT_LT(t.shown, 0) << "no text past bronze";
    EXPECT_FALSE(t.IsTimeOver()) << "mode 0 never runs out";
}

TEST(TimerElement, BandChangePulsesTheBarFromEmpty) {
    TimerRig rig(0);
    CTimerElement& t = *rig.timer;
    rig.Run(60.0f);
    t.Update(&rig.controller, 0.05f);
    ASSERT_EQ(t.bar, CTimerElement::kSilver);
    const float early = t.fill;
    rig.Run(0.5f);
    EXPECT_LT(early, 0.1f);
    EXPECT_GT(t.fill, 0.9f) << "the bar regrows to its fill within half a second";
}

TEST(TimerElement, CountsOnlyWhilePlayingAndUnpaused) {
    TimerRig rig(5);
    CTimerElement& t = *rig.timer;
    rig.controller.levelState = 4;
    rig.Run(1);
    EXPECT_EQ(t.time.value, 0);
    rig.controller.levelState = CGameController::kPlaying;
    t.SetPaused(true);
    const float shimmer = t.shimmerClock;
    rig.Run(1);
    EXPECT_EQ(t.time.value, 0);
    EXPECT_GT(t.shimmerClock, shimmer) << "the strip keeps shimmering while paused";
    t.SetPaused(false);
    rig.Run(1);
    EXPECT_NEAR(t.time.value, 1, 1e-3);
    EXPECT_EQ(t.GetMedal(), CTimerElement::kStopwatch);
}

// Whether the time is over, per mode, at the start and after running down.
TEST(TimerElement, TimeOverPerMode) {
    const struct {
        int32_t mode;
        bool atStart;
        bool after70s;
        int32_t medal;
    } cases[] = {
        {0, false, false, CTimerElement::kSilver},   {1, false, true, CTimerElement::kCountdown},
        {2, false, true, CTimerElement::kCountdown}, {3, false, true, CTimerElement::kCountdown},
        {4, true, true, CTimerElement::kNone},       {5, true, false, CTimerElement::kStopwatch},
    };
    for (const auto& c : cases) {
        TimerRig rig(c.mode);
        EXPECT_EQ(rig.timer->IsTimeOver(), c.atStart) << "mode " << c.mode;
        rig.Run(70, 0.1f);
        EXPECT_EQ(rig.timer->IsTimeOver(), c.after70s) << "mode " << c.mode;
        EXPECT_EQ(rig.timer->GetMedal(), c.medal) << "mode " << c.mode;
    }
}

// Mode 3 with a gold limit of 90: starts at 90, cannot be raised above it.
TEST(TimerElement, CountdownFromGoldIsCappedAtItsStart) {
    TimerRig rig(3, 90);
    CTimerElement& t = *rig.timer;
    EXPECT_EQ(t.time.value, 90);
    rig.Run(10);
    t.AddTime(30, 0);
    EXPECT_EQ(t.time.value, 90);
    t.Update(&rig.controller, 0.1f);
    EXPECT_EQ(t.text, "01:29");
    EXPECT_NEAR(t.fill, 89.9f / 90, 1e-3);
}

TEST(TimerElement, AddedTimePerMode) {
    // 10 s added with a 1 s delay, looked at after 0.5 s and after 2 s of play.
    const struct {
        int32_t mode;
        float timeEarly, silverEarly;
        float time, silver;
    } cases[] = {
        {0, 0.5f, 120, 2, 130},  // mode 0 moves every limit later
        {1, 59.5f, 0, 68, 0},
        {2, 59.5f, 0, 48, 0},  // mode 2 takes the time away
        {5, 0.5f, 0, 2, 0},
    };
    for (const auto& c : cases) {
        TimerRig rig(c.mode);
        rig.timer->AddTime(10, 1);
        rig.Run(0.5f);
        EXPECT_NEAR(rig.timer->time.value, c.timeEarly, 1e-3) << "mode " << c.mode;
        EXPECT_NEAR(rig.timer->limits[1].value, c.silverEarly, 1e-3) << "mode " << c.mode;
        rig.Run(1.5f);
        EXPECT_NEAR(rig.timer->time.value, c.time, 1e-3) << "mode " << c.mode;
        EXPECT_NEAR(rig.timer->limits[1].value, c.silver, 1e-3) << "mode " << c.mode;
        EXPECT_NEAR(rig.timer->limits[2].value, c.mode == 0 ? 190 : 0, 1e-3) << "mode " << c.mode;
    }
}

// Countdown modes 1 and 2 have a max that is stored but not applied: the bar
// is empty and the text reads 00:00 while the time runs down.
TEST(TimerElement, PlainCountdownShowsAnEmptyBar) {
    TimerRig rig(1);
    rig.Run(5);
    EXPECT_EQ(rig.timer->bar, CTimerElement::kCountdown);
    EXPECT_EQ(rig.timer->fill, 0);
    EXPECT_EQ(rig.timer->text, "00:00");
    EXPECT_NEAR(rig.timer->time.value, 55, 1e-3);
}
