// The segment timeline: the index rule at the boundaries, seeking, finishing,
// the time in a segment and the eight progress curves.

#include <gtest/gtest.h>

#include <cmath>

#include "kiln/src/graphics/SegmentTimeline.h"

namespace {

using kiln::CSegmentTimeline;

CSegmentTimeline halfAndOne() {
    CSegmentTimeline t;
    t.AddSegment(0.5f);
    t.AddSegment(1.0f);
    return t;
}

TEST(SegmentTimeline, ATimeOnABoundaryBelongsToTheEarlierSegment) {
    struct Case {
        float set, time;
        int index;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0},     {0.5f, 0.5f, 0}, {0.50001f, 0.50001f, 1},
        {1.5f, 1.5f, 1},     {2.0f, 1.5f, 1},  // clamped to the total, on the last segment
        {-0.25f, -0.25f, 0},                   // a negative time is kept
    };
    for (const Case& c : cases) {
        CSegmentTimeline t = halfAndOne();
        t.SetTime(c.set);
        EXPECT_FLOAT_EQ(t.time, c.time) << c.set;
        EXPECT_EQ(t.index, c.index) << c.set;
    }
    // Advancing goes through the same rule.
    CSegmentTimeline t = halfAndOne();
    t.Advance(0.3f);
    EXPECT_EQ(t.index, 0);
    t.Advance(0.3f);
    EXPECT_EQ(t.index, 1);
    EXPECT_FALSE(t.IsFinished());
    t.Advance(5.0f);
    EXPECT_FLOAT_EQ(t.time, 1.5f);
    EXPECT_TRUE(t.IsFinished());
    // Adding a segment moves neither time nor index.
    t.AddSegment(2.0f);
    EXPECT_FLOAT_EQ(t.time, 1.5f);
    EXPECT_EQ(t.index, 1);
    EXPECT_FALSE(t.IsFinished());
}

TEST(SegmentTimeline, SeekFinishResetAndClear) {
    CSegmentTimeline t = halfAndOne();
    t.SeekToSegment(1);  // its start is the end of segment 0
    EXPECT_FLOAT_EQ(t.time, 0.5f);
    EXPECT_EQ(t.index, 0);
    t.SeekToSegment(5);
    EXPECT_FLOAT_EQ(t.time, 0.0f);
    EXPECT_EQ(t.index, 0);

    t.Finish();  // the time only
    EXPECT_FLOAT_EQ(t.time, 1.5f);
    EXPECT_EQ(t.index, 0);
    EXPECT_TRUE(t.IsFinished());
    t.Reset();
    EXPECT_FLOAT_EQ(t.time, 0.0f);

    t.SetTime(1.0f);
    t.Clear();
    EXPECT_EQ(t.GetSegmentCount(), 0);
    EXPECT_FLOAT_EQ(t.time, 0.0f);

    // An empty timeline stays at 0 and is finished.
    CSegmentTimeline empty;
    empty.Advance(1.0f);
    EXPECT_FLOAT_EQ(empty.time, 0.0f);
    EXPECT_EQ(empty.index, 0);
    EXPECT_TRUE(empty.IsFinished());
    EXPECT_FLOAT_EQ(empty.GetSegmentProgress(0, 0), 0.0f);
}

TEST(SegmentTimeline, TimeInSegmentIsNotLimitedToTheSegment) {
    CSegmentTimeline t = halfAndOne();
    t.SetTime(1.2f);
    EXPECT_FLOAT_EQ(t.GetTimeInSegment(0), 1.2f);
    EXPECT_FLOAT_EQ(t.GetTimeInSegment(1), 0.7f);
    EXPECT_FLOAT_EQ(t.GetTimeInSegment(2), 0.0f);
    EXPECT_FLOAT_EQ(t.GetSegmentDuration(1), 1.0f);
    EXPECT_FLOAT_EQ(t.GetSegmentDuration(-1), 0.0f);
    t.SetTime(0.2f);
    EXPECT_FLOAT_EQ(t.GetTimeInSegment(1), 0.0f);  // not started
}

TEST(SegmentTimeline, ProgressCurvesRiseAndFallOverTheirSegment) {
    const float pi = 3.14159265f;
    struct Case {
        int curve;
        float atStart, atQuarter, atEnd;
    };
    const Case cases[] = {
        {0, 0, 0.25f, 1},
        {1, 1, 0.75f, 0},
        {2, 0, (1 - std::cos(pi * 0.25f)) / 2, 1},
        {3, 1, (1 - std::cos(pi * 0.75f)) / 2, 0},
        {4, 0, std::sin(pi / 2 * 0.25f), 1},
        {5, 1, std::cos(pi / 2 * 0.25f), 0},
        {6, 0, 0.0625f, 1},
        {7, 1, 0.9375f, 0},
        {8, 0, 0, 0},  // unknown: 0
    };
    // Segment 1 of (0.5, 1.0) runs from 0.5 to 1.5; before it its progress is
    // that of its start, after it that of its end.
    for (const Case& c : cases) {
        CSegmentTimeline t = halfAndOne();
        EXPECT_NEAR(t.GetSegmentProgress(0, c.curve), c.atStart, 1e-6) << c.curve;
        EXPECT_NEAR(t.GetSegmentProgress(1, c.curve), c.atStart, 1e-6) << c.curve;
        t.SetTime(0.75f);
        EXPECT_NEAR(t.GetSegmentProgress(1, c.curve), c.atQuarter, 1e-5) << c.curve;
        EXPECT_NEAR(t.GetSegmentProgress(0, c.curve), c.atEnd, 1e-6) << c.curve;
        t.SetTime(1.5f);
        EXPECT_NEAR(t.GetSegmentProgress(1, c.curve), c.atEnd, 1e-6) << c.curve;
        EXPECT_FLOAT_EQ(t.GetSegmentProgress(2, c.curve), 0.0f);
    }
    // A segment without duration is all or nothing, never a division by zero.
    CSegmentTimeline zero;
    zero.AddSegment(0.5f);
    zero.AddSegment(0.0f);
    zero.AddSegment(0.5f);
    zero.SetTime(0.5f);
    EXPECT_FLOAT_EQ(zero.GetSegmentProgress(1, 0), 0.0f);
    zero.SetTime(0.6f);
    EXPECT_FLOAT_EQ(zero.GetSegmentProgress(1, 0), 1.0f);
    EXPECT_FLOAT_EQ(zero.GetSegmentProgress(1, 7), 0.0f);
}

}  // namespace
