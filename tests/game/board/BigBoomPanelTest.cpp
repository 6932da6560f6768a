#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/board/BigBoomPanel.h"
#include "game/board/ElementDrawing.h"

namespace {

constexpr float kPlate = 50;  // pixels, every plate

// A panel whose plates are kPlate high, with `n` rows added.
struct Panel {
    CBigBoomElement element{100, 200, -200};
    explicit Panel(int n) {
        element.plateHeight = [](const std::string&) { return kPlate; };
        for (int i = 0; i < n; ++i) element.AddTaskRow();
    }
    BigBoomTaskRow& row(size_t i) { return *element.rows.at(i); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) element.Step(CBigBoomElement::kStep);
    }
    std::vector<float> places() const {
        std::vector<float> out;
        for (const auto& r : element.rows) out.push_back(r->yOffset);
        return out;
    }
};

}  // namespace

// The first row stands at 58 units, every further one right on top of the
// stack, and none above -180 units: rows that would stand higher are held
// there and overlap. Resting rows do not move.
TEST(BigBoomPanel, RowsStackFromTheRestPlaceUpToTheTop) {
    const float rest = layoutUnits(58), top = layoutUnits(-180);
    Panel panel(0);
    std::vector<float> expected;
    for (int i = 0; i < 8; ++i) {
        panel.element.AddTaskRow();
        expected.push_back(std::max(rest - kPlate * static_cast<float>(i), top));
    }
    EXPECT_EQ(panel.places(), expected);
    EXPECT_GT(expected[3], top);
    EXPECT_EQ(expected.back(), top);
    panel.steps(100);
    EXPECT_EQ(panel.places(), expected);
}

// Plates rotate 1, 2, 3 over every row made in the process, across panels.
TEST(BigBoomPanel, PlatesRotateAcrossPanels) {
    BigBoomTaskRow::plateCounter = 0;
    std::vector<std::string> plates;
    for (int round = 0; round < 2; ++round) {
        Panel panel(2);
        for (const auto& r : panel.element.rows) plates.push_back(r->plate);
    }
    EXPECT_EQ(plates, (std::vector<std::string>{"progress_bar_plate1.png", "progress_bar_plate2.png",
                                                "progress_bar_plate3.png", "progress_bar_plate1.png"}));
}

// With three rows nothing leaves, however done and released; a fourth row
// lets the lowest done, released row slide out over 0.3 s (a done row that is
// still held stays with its check). The rows above then fall with the
// acceleration of 2000 units/s^2, land exactly on the row below and play
// their landing dust.
TEST(BigBoomPanel, ReleasedRowsLeaveOnlyBeyondThreeAndTheRestFall) {
    Panel panel(3);
    for (auto& r : panel.element.rows) {
        r->done = true;
        r->held = false;
    }
    panel.row(0).held = true;  // done, but the mode still shows it
    panel.steps(100);
    ASSERT_EQ(panel.element.rows.size(), 3u);
    for (const auto& r : panel.element.rows) EXPECT_EQ(r->xOffset, 0);

    BigBoomTaskRow* held = &panel.row(0);
    BigBoomTaskRow* leaving = &panel.row(1);
    BigBoomTaskRow* above = &panel.row(2);
    BigBoomTaskRow* fresh = panel.element.AddTaskRow();
    for (BigBoomTaskRow* r : {above, fresh}) {
        r->dust.Clear();
        r->dust.AddSegment(0.5f);
        r->dust.Finish();
    }
    panel.steps(15);  // half of the slide: the square curve has done a quarter
    ASSERT_EQ(panel.element.rows.size(), 4u);
    EXPECT_NEAR(leaving->xOffset, -0.25f * layoutUnits(300), 1.0f);
    EXPECT_EQ(held->xOffset, 0);
    panel.steps(14);
    ASSERT_EQ(panel.element.rows.size(), 4u);
    EXPECT_NEAR(leaving->xOffset, -(0.29f * 0.29f) / (0.3f * 0.3f) * layoutUnits(300), 1.0f);
    panel.steps(2);  // the slide's end, within a step's rounding
    ASSERT_EQ(panel.element.rows.size(), 3u);
    EXPECT_EQ(panel.element.rows[0].get(), held);
    EXPECT_EQ(panel.element.rows[1].get(), above);

    // One step in free fall: no speed yet, then g s.
    const float before = above->yOffset;
    panel.steps(1);
    EXPECT_EQ(above->yOffset, before);
    EXPECT_NEAR(above->fallSpeed, layoutUnits(2000) * CBigBoomElement::kStep, 1e-3f);
    int n = 1;
    for (; n < 100 && above->yOffset != held->yOffset - kPlate; ++n) panel.steps(1);
    ASSERT_LT(n, 100);
    // About sqrt(2 x 50 / g) seconds of fall, landed exactly with its dust restarted.
    const float fall = std::sqrt(2 * kPlate / layoutUnits(2000));
    EXPECT_NEAR(static_cast<float>(n) * CBigBoomElement::kStep, fall, 0.03f);
    EXPECT_EQ(above->fallSpeed, 0);
    EXPECT_FALSE(above->dust.IsFinished());
    EXPECT_EQ(above->dust.time, 0);
    panel.steps(100);
    EXPECT_EQ(above->yOffset, held->yOffset - kPlate);
    EXPECT_EQ(fresh->yOffset, above->yOffset - kPlate);
    // The dust of 0.5 s plays at twice the step time: done long since.
    EXPECT_TRUE(above->dust.IsFinished());
    // Three rows again: the held row stays.
    held->held = false;
    panel.steps(100);
    EXPECT_EQ(panel.element.rows.size(), 3u);
}

// The fixed steps follow the time given to Update, whatever the frames.
TEST(BigBoomPanel, UpdateRunsFixedStepsForTheElapsedTime) {
    Panel a(1), b(1);
    a.row(0).yOffset = b.row(0).yOffset = -100;
    for (int i = 0; i < 4; ++i) a.element.Update(nullptr, 0.05f);
    b.element.Update(nullptr, 0.2f);
    for (Panel* p : {&a, &b}) {
        EXPECT_GE(p->element.steppedClock, p->element.clock);
        EXPECT_LT(p->element.steppedClock, p->element.clock + CBigBoomElement::kStep + 1e-5f);
    }
    // About 20 steps of fall each: 0.5 g t^2 is some 26 pixels.
    EXPECT_NEAR(a.row(0).yOffset, b.row(0).yOffset, 3.0f);
    EXPECT_NEAR(a.row(0).yOffset + 100, 0.5f * layoutUnits(2000) * 0.04f, 4.0f);
}
