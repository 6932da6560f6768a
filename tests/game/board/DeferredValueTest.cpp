// Deferred values: amounts added at once, after a delay or spread in 1/60 s
// steps, with limits applied as the amounts land.

#include "game/board/DeferredValue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 60.0f;

TEST(DeferredValue, SchedulesAmountsByDelayAndDuration) {
    struct Case {
        const char* what;
        float delay;
        float duration;
        size_t pending;    // increments scheduled by the add
        float atOnce;      // value right after the add
        float waitBefore;  // an update this long applies nothing yet
        float waitAll;     // total time after which everything is applied
    };
    const Case cases[] = {
        {"no delay, no duration: at once", 0, 0, 0, 10, 0, 0},
        {"delay only: one increment", 0.5f, 0, 1, 0, 0.49f, 0.5f},
        {"one step long: one increment due now", 0, kStep, 1, 0, -1, 0.001f},
        {"spread over half a second", 0, 0.5f, 30, 0, -1, 0.5f},
        {"delay and spread", 0.25f, 0.1f, 6, 0, 0.2f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeferredValue v;
        v.Add(10, c.delay, c.duration);
        EXPECT_EQ(v.Pending(), c.pending);
        EXPECT_FLOAT_EQ(v.value, c.atOnce);
        float elapsed = 0;
        if (c.waitBefore >= 0) {
            EXPECT_EQ(v.Update(c.waitBefore), static_cast<int32_t>(c.pending));
            EXPECT_FLOAT_EQ(v.value, c.atOnce);
            elapsed = c.waitBefore;
        }
        EXPECT_EQ(v.Update(c.waitAll - elapsed + 1e-4f), 0);
        EXPECT_NEAR(v.value, 10.0f, 1e-4f);
    }
}

TEST(DeferredValue, SpreadStepsAreOneSixtiethApart) {
    DeferredValue v;
    v.Update(2.0f);
    v.Add(1, 0, 0.5f);
    ASSERT_EQ(v.dueTimes.size(), 30u);
    for (size_t i = 0; i < v.dueTimes.size(); ++i) {
        EXPECT_NEAR(v.dueTimes[i], 2.0f + static_cast<float>(i) * kStep, 1e-5f) << i;
        EXPECT_FLOAT_EQ(v.amounts[i], 1.0f / 30.0f) << i;
    }
    // Frame by frame the value climbs; the first step is due at once.
    EXPECT_EQ(v.Update(0), 29);
    EXPECT_NEAR(v.value, 1.0f / 30.0f, 1e-6f);
    EXPECT_EQ(v.Update(kStep), 28);
    EXPECT_EQ(v.Update(0.5f), 0);
    EXPECT_NEAR(v.value, 1.0f, 1e-5f);
}

TEST(DeferredIntValue, SplitsIntegersExactly) {
    struct Case {
        int32_t amount;
        float duration;
        std::vector<int32_t> steps;
    };
    const Case cases[] = {
        {7, 0.05f, {2, 2, 3}},  // carries 2.333.., then 2.666.., the last step takes the rest
        {1, 0.05f, {0, 0, 1}},
        {-7, 0.05f, {-2, -2, -3}},
        {100, 0.1f, {16, 17, 16, 17, 17, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        DeferredIntValue v;
        v.Add(c.amount, 0, c.duration);
        EXPECT_EQ(v.amounts, c.steps);
        EXPECT_EQ(std::accumulate(v.amounts.begin(), v.amounts.end(), 0), c.amount);
        EXPECT_EQ(v.Update(1.0f), 0);
        EXPECT_EQ(v.value, c.amount);
    }
    // A longer spread still lands on the amount exactly.
    DeferredIntValue score;
    score.Add(1234, 0, 1.0f);
    EXPECT_EQ(score.Pending(), 60u);
    int32_t last = 0;
    for (int frame = 0; frame < 70; ++frame) {
        score.Update(kStep);
        EXPECT_GE(score.value, last);
        last = score.value;
    }
    EXPECT_EQ(score.value, 1234);
}

TEST(DeferredValue, LimitsApplyWhenAmountsLand) {
    DeferredIntValue v;
    v.value = 3;
    v.hasMin = true;
    v.Add(-5, 0, 0);
    EXPECT_EQ(v.value, 0);
    v.value = 3;
    v.Add(-5, 0.1f, 0);
    EXPECT_EQ(v.value, 3);
    v.Update(0.2f);
    EXPECT_EQ(v.value, 0);

    DeferredValue f;
    f.hasMax = true;
    f.max = 4;
    f.Add(10, 0, 0);
    EXPECT_FLOAT_EQ(f.value, 4);
    // A limit changed by the owner waits for the next applied amount.
    f.max = 2;
    EXPECT_FLOAT_EQ(f.value, 4);
    f.Add(0, 0, 0);
    EXPECT_FLOAT_EQ(f.value, 2);
}

TEST(DeferredValue, UpdateWithoutPendingOnlyAdvancesAndClearDropsPending) {
    DeferredValue v;
    EXPECT_EQ(v.Update(0.25f), 0);
    EXPECT_FLOAT_EQ(v.clock, 0.25f);
    EXPECT_FLOAT_EQ(v.value, 0);
    v.Add(5, 1, 1);
    v.ClearPending();
    EXPECT_EQ(v.Update(5), 0);
    EXPECT_FLOAT_EQ(v.value, 0);
    EXPECT_FLOAT_EQ(v.clock, 5.25f);
}

}  // namespace
