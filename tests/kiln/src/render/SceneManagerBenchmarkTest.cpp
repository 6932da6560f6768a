// The profiler's samples and the machine tests, on clocks the tests script:
// nothing here measures real time.

#include <gtest/gtest.h>

#include <deque>

#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Profiler.h"
#include "tests/kiln/src/render/SceneManagerFixture.h"

using kiln::DirectX9SceneManager;
using kiln::Profiler;
using testsupport::CapturedOutput;

namespace {

// A counter of nanoseconds that answers the readings it is given, in turn.
struct ScriptedClock {
    // Taken from the front, one for each call of the counter, so a measured pass needs two: its
    // start and its end.
    std::deque<int64_t> readings;
    // One tick is a nanosecond, which makes 1,000,000 ticks a millisecond.
    int64_t frequency = 1000000000;

    // The counter and frequency functions hold a pointer to this object, so it must outlive the
    // profiler's use of them. They read its fields at call time, which lets a test change the
    // readings or the frequency after the clock is installed.
    kiln::ProfilerClock clock() {
        kiln::ProfilerClock c;
        c.counter = [this] {
            // A script that has run out answers 0, because front and pop_front on an empty deque
            // are undefined.
            const int64_t value = readings.empty() ? 0 : readings.front();
            if (!readings.empty()) readings.pop_front();
            return value;
        };
        c.frequency = [this] { return frequency; };
        c.tickCount = [] { return 1234u; };
        return c;
    }
    // Passes of `ms` each, back to back.
    void passes(std::initializer_list<double> ms) {
        // Time restarts at 0 in each call and the readings are added behind those still waiting.
        // Passes of 4 and 5 ms queue 0, 4000000, 4000000, 9000000: the end of one pass is the
        // start of the next.
        int64_t at = 0;
        for (double m : ms) {
            readings.push_back(at);
            at += static_cast<int64_t>(m * 1e6);
            readings.push_back(at);
        }
    }
};

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override { Profiler::getInstance().setClock(clock.clock()); }
    // The profiler is shared by the whole process and holds functions that point into this
    // fixture, so it is released before the clock member is destroyed.
    void TearDown() override { Profiler::release(); }
    ScriptedClock clock;
};

TEST_F(ProfilerTest, SamplesMeasureWholeMillisecondsAndKeepTheirFirstLine) {
    clock.readings = {1999999, 4500000};  // 1.999… ms to 4.5 ms: 4 − 1 whole milliseconds
    kiln::ProfilerSample& sample = Profiler::getInstance().sample("draw", 10);
    CapturedOutput out;
    sample.start();
    EXPECT_EQ(sample.activeCount(), 1);
    EXPECT_EQ(sample.ticksPerMs(), 1000000);
    EXPECT_EQ(sample.startTick(), 1234u);
    // Both readings are cut to whole milliseconds before the subtraction, so 2.500001 ms of clock
    // time is reported as 4 - 1 = 3.
    EXPECT_EQ(sample.stop(), 3.0);
    EXPECT_EQ(sample.activeCount(), 0);
    EXPECT_EQ(out.text(), "draw:3.000000\n");
    // A known name returns the sample that already exists, and the line number 20 given with it is
    // ignored.
    EXPECT_EQ(&Profiler::getInstance().sample("draw", 20), &sample);
    EXPECT_EQ(sample.line(), 10);
    EXPECT_EQ(Profiler::getInstance().sampleCount(), 1u);
}

TEST_F(ProfilerTest, ASlowOrMissingFrequencyDividesByNothing) {
    struct Case {
        int64_t frequency, start, end;
        double ms;
    };
    // Below 1000 ticks a second, whole ticks per millisecond would come to 0 and could not be a
    // divisor. Yet 1000 ticks at 500 a second still give 2000 ms, as do 2 ticks at 1 a second,
    // while a frequency of zero or less gives 0.
    const Case cases[] = {{500, 0, 1000, 2000}, {1, 3, 5, 2000}, {0, 0, 1000, 0}, {-5, 0, 10, 0}};
    for (const Case& c : cases) {
        clock.frequency = c.frequency;
        clock.readings = {c.start, c.end};
        // The name is the same in each case, so one sample serves them all and has to read the
        // frequency anew instead of keeping the first.
        kiln::ProfilerSample& sample = Profiler::getInstance().sample("slow", 1);
        CapturedOutput out;
        sample.start();
        EXPECT_EQ(sample.stop(), c.ms) << c.frequency;
    }
}

class MachineTestsTest : public scenetest::SceneManagerTest {
protected:
    void SetUp() override {
        SceneManagerTest::SetUp();
        Profiler::getInstance().setClock(clock.clock());
    }
    // Taken down in the reverse order of SetUp, so the profiler lets go of the scripted clock
    // while the fixture beneath it still stands.
    void TearDown() override {
        Profiler::release();
        SceneManagerTest::TearDown();
    }
    ScriptedClock clock;
};

TEST_F(MachineTestsTest, ASlowFirstGraphicsPassIsTheOnlyOne) {
    struct Case {
        std::initializer_list<double> passes;
        float result;
        int passesRun;
    };
    // The result is the sum of five passes times 0.2, as in (25 + 1 + 1 + 1 + 2) × 0.2 = 6. A
    // first pass above 25 ms is counted five times instead of running the other four.
    const Case cases[] = {
        {{30}, 30.0f, 1},                  // 30 × 5 × 0.2
        {{10, 10, 10, 10, 10}, 10.0f, 5},  // the average of five
        {{25, 1, 1, 1, 2}, 6.0f, 5},       // 25 is not slower than 25
        {{26.9}, 26.0f, 1},                // whole milliseconds
    };
    for (const Case& c : cases) {
        DirectX9SceneManager& m = start();
        kiln::Camera own(10, 10);
        m.setCamera(&own);
        m.setClearColor(0xFF336699);
        clock.passes(c.passes);
        std::vector<float> xs;
        int calls = 0;
        kiln::Camera* seen = nullptr;
        kiln::Camera seenCopy(1, 1);
        // Cleared after the set-up, so the clears counted at the end all come from gpuTest.
        device().clearCalls();
        CapturedOutput out;
        const float result = m.gpuTest([&](float x, float y) {
            // Six draws make one frame, so the first six x values are enough to show the row.
            if (calls < 6) xs.push_back(x);
            EXPECT_EQ(y, 0.0f);
            seen = m.getCamera();
            // The camera is copied while the callback runs, since it belongs to the test in
            // progress and may be gone once gpuTest returns. Afterwards the pointer is just
            // compared, not followed.
            if (seen) seenCopy = *seen;
            ++calls;
        });
        EXPECT_FLOAT_EQ(result, c.result);
        // A pass is 600 frames of six draws, so 3600 calls for one pass and 18000 for five.
        EXPECT_EQ(calls, 600 * 6 * c.passesRun);
        EXPECT_EQ(out.count("kiln::DirectX9SceneManager::gpuTest:"), c.passesRun);
        EXPECT_EQ(xs, (std::vector<float>{-144, -96, -48, 0, 48, 96}));
        // Drawn with its own camera; the renderer's camera is back, the clear colour stays black.
        ASSERT_NE(seen, nullptr);
        EXPECT_NE(seen, &own);
        EXPECT_EQ(seenCopy.getNear(), 1.0f);
        EXPECT_EQ(seenCopy.getFar(), 7071.0f);
        EXPECT_EQ(seenCopy.getPosition(), (kiln::Vector3{0, 100, 300}));
        EXPECT_EQ(seenCopy.getAspect(), 800.0f / 600.0f);
        EXPECT_EQ(m.getCamera(), &own);
        EXPECT_EQ(m.getClearColor(), 0xFF000000u);
        EXPECT_EQ(m.worldStackDepth(), 0u);
        const long clears = std::count(device().calls().begin(), device().calls().end(),
                                       "clear rects=0 flags=1 color=0xFF000000 z=1 stencil=0");
        // One clear comes on top of the one per frame, and it is not repeated for each pass: 601
        // for one pass, 3001 for five.
        EXPECT_EQ(clears, 1 + 600L * c.passesRun);
    }
}

TEST_F(MachineTestsTest, ProcessorAndMemoryTestsAverageFivePasses) {
    DirectX9SceneManager& m = start();
    clock.passes({4, 5, 6, 7, 8});
    CapturedOutput out;
    EXPECT_FLOAT_EQ(m.cpuTest(), 6.0f);
    // The ten readings of the first test are used up by now; leftovers would be served first and
    // spoil these. The average is (1 + 1 + 1 + 1 + 11) / 5 = 3.
    clock.passes({1, 1, 1, 1, 11});
    EXPECT_FLOAT_EQ(m.ramTest(), 3.0f);
    EXPECT_EQ(out.count("kiln::DirectX9SceneManager::cpuTest:"), 5);
    EXPECT_EQ(out.count("kiln::DirectX9SceneManager::ramTest:"), 5);
    // The log carries the time of the single pass, not the average.
    EXPECT_TRUE(out.contains("kiln::DirectX9SceneManager::ramTest:11.000000"));
}

}  // namespace
