// The achievements scroll's page machine, frame by frame: the eased normal
// step, the first press at an end and its lapse, the fast wind from one end
// to the other, and the medallions' hit test and mark placement.

#include <gtest/gtest.h>

#include <cmath>

#include "game/screens/records/AchievementsPages.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct TurnRun {
    int frames = 0;
    float strip = 0;  // the strip's total anchor change
};

// Frames until the turn in progress (and any wind it starts) is over.
TurnRun runTurn(AchievementsPages& pages, float dt = kFrame) {
    TurnRun run;
    while (pages.IsTurning() && run.frames < 1000) {
        run.strip += pages.Step(dt);
        ++run.frames;
    }
    return run;
}

TEST(AchievementsPages, TheStepEasesAlongTheCosine) {
    struct Case {
        float remaining, eased;
    };
    const Case cases[] = {{1.0f, 0.0f}, {0.75f, 0.1464466f}, {0.5f, 0.5f}, {0.25f, 0.8535534f},
                          {0.0f, 1.0f}, {-0.3f, 1.0f},       {1.4f, 0.0f}};
    for (const Case& c : cases) {
        AchievementsPages forward;
        forward.scrollBackward = false;
        forward.scrollRemaining = c.remaining;
        EXPECT_NEAR(forward.ApplyScroll(false), -0.9f * c.eased, 1e-5f) << c.remaining;
        EXPECT_NEAR(forward.scrollProgress, c.eased, 1e-5f);
        // Only what the curve adds since the last frame moves the strip, backwards to the right.
        AchievementsPages backward;
        backward.scrollRemaining = c.remaining;
        backward.scrollProgress = 0.5f;
        EXPECT_NEAR(backward.ApplyScroll(false), 0.9f * (c.eased - 0.5f), 1e-5f) << c.remaining;
    }
    AchievementsPages fast;
    fast.scrollRemaining = 0.3f;
    EXPECT_NEAR(fast.ApplyScroll(true), 0.9f * 0.7f, 1e-5f);
}

TEST(AchievementsPages, ArrowsTurnOnePageInASecond) {
    struct Case {
        int startPage;
        bool forwards;
        int page;
        float strip;
    };
    const Case cases[] = {{0, true, 1, -0.9f}, {2, true, 3, -0.9f}, {3, false, 2, 0.9f}, {1, false, 0, 0.9f}};
    for (const Case& c : cases) {
        AchievementsPages pages;
        pages.page = static_cast<int16_t>(c.startPage);
        EXPECT_TRUE(c.forwards ? pages.PressForwards() : pages.PressBackwards());
        EXPECT_EQ(pages.page, c.page) << "the page changes as the step starts";
        const TurnRun run = runTurn(pages);
        EXPECT_NEAR(run.frames, 60, 1) << c.startPage;
        // The step ends below 1 % remaining: the last sliver of the curve is dropped.
        EXPECT_NEAR(run.strip, c.strip, 0.001f);
        EXPECT_EQ(pages.scrollProgress, 0.0f);
        EXPECT_EQ(pages.endPressState, 0);
    }
}

TEST(AchievementsPages, ASecondPressAtAnEndWindsToTheOtherEndInFastSteps) {
    struct Case {
        int endPage;
        bool forwards;
        int armed, page;
        float strip;
    };
    const Case cases[] = {{3, true, 1, 0, 2.7f}, {0, false, -1, 3, -2.7f}};
    for (const Case& c : cases) {
        AchievementsPages pages;
        pages.page = static_cast<int16_t>(c.endPage);
        auto press = [&] { return c.forwards ? pages.PressForwards() : pages.PressBackwards(); };
        EXPECT_FALSE(press()) << "a first press only arms the arrow";
        EXPECT_EQ(pages.endPressState, c.armed);
        EXPECT_FALSE(pages.IsTurning());
        pages.ExpireEndPress(0.5f);
        EXPECT_TRUE(press());
        EXPECT_TRUE(pages.IsFast());
        // Three steps of ten frames, whatever the frame time.
        const TurnRun run = runTurn(pages, 0.5f);
        EXPECT_EQ(run.frames, 30) << c.endPage;
        EXPECT_EQ(pages.page, c.page);
        EXPECT_NEAR(run.strip, c.strip, 1e-4f);
        EXPECT_EQ(pages.endPressState, 0);
        EXPECT_FALSE(pages.scrollContinue);
    }
}

TEST(AchievementsPages, AFirstPressAtAnEndLapsesAfterASecond) {
    AchievementsPages pages;
    pages.page = 3;
    EXPECT_FALSE(pages.PressForwards());
    pages.ExpireEndPress(0.6f);
    pages.ExpireEndPress(0.6f);
    EXPECT_EQ(pages.endPressState, 0);
    EXPECT_EQ(pages.endPressTime, 0.0f);
    EXPECT_FALSE(pages.PressForwards()) << "after the lapse a press is a first press again";
    EXPECT_EQ(pages.endPressState, 1);

    // A step started by the other arrow also ends the armed state.
    EXPECT_TRUE(pages.PressBackwards());
    runTurn(pages);
    EXPECT_EQ(pages.endPressState, 0);
    EXPECT_EQ(pages.page, 2);
}

TEST(AchievementsPages, AMedallionIsHitInsideItsRectangleTheLowestFirst) {
    const GuiRect rects[] = {{10, 10, 50, 50}, {40, 40, 80, 80}, {100, 10, 140, 50}};
    struct Case {
        float x, y;
        int hit;
    };
    const Case cases[] = {{10, 10, 0}, {49.9f, 49.9f, 0}, {50, 20, -1}, {20, 50, -1}, {45, 45, 0},    {60, 60, 1},
                          {79, 79, 1}, {80, 79, -1},      {100, 10, 2}, {139, 49, 2}, {9.9f, 20, -1}, {200, 200, -1}};
    for (const Case& c : cases) EXPECT_EQ(firstRectHolding(rects, 3, c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(firstRectHolding(rects, 0, 20, 20), -1);
}

TEST(AchievementsPages, MarksSitCentredOnTheMedallionRaisedSixReferencePixels) {
    const kiln::Matrix4 m = iconMarkMatrix({101, 20, 240, 161}, 0.3f, 720);
    EXPECT_EQ(m.at(3, 0), 170.0f);  // floor of the centre
    EXPECT_EQ(m.at(3, 1), 90.0f - 4.0f);
    EXPECT_NEAR(m.at(3, 2), 0.4f, 1e-6f);
    EXPECT_EQ(m.at(0, 0), 1.0f);
    EXPECT_EQ(m.at(1, 1), 1.0f);
}

}  // namespace
