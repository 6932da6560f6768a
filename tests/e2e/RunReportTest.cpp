// The replay support of the end-to-end runs: the seed a run takes from its
// environment, the seed override it holds while it runs, the log's tail a
// failure shows and the input that must act within its frames.

#include "tests/e2e/RunReport.h"

#include <gtest/gtest.h>

#include <string>

#include "kiln/src/app/Random.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(RunReport, TheSeedComesFromTheEnvironmentOrIsTheFixedOne) {
    // The rows sit on the edges of uint32_t: 4294967295 is its largest value and still counts,
    // 4294967296 is one past it and falls back. "0" is a seed like any other, not a sign of an
    // unset variable, and "12ab" must not pass as 12.
    const struct {
        const char* value;  // G4_TEST_SEED, or unset
        uint32_t seed;
    } cases[] = {
        {nullptr, e2e::kDefaultSeed},
        {"", e2e::kDefaultSeed},
        {"0", 0},
        {"123", 123},
        {"4294967295", 4294967295u},
        {"4294967296", e2e::kDefaultSeed},
        {"-1", e2e::kDefaultSeed},
        {"12ab", e2e::kDefaultSeed},
        {"ab", e2e::kDefaultSeed},
        {"99999999999999999999999", e2e::kDefaultSeed},
    };
    for (const auto& c : cases) {
        testsupport::ScopedEnv env("G4_TEST_SEED", c.value);
        EXPECT_EQ(e2e::runSeed(), c.seed) << (c.value ? c.value : "(unset)");
    }
}

TEST(RunReport, ASeededRunSeedsEveryRoundWithItsSeedAndPrintsIt) {
    testsupport::ScopedEnv env("G4_TEST_SEED", "4242");
    // A second generator with the same seed, drawn in step with the game's own, gives the numbers
    // to expect.
    kiln::Random15 expected(4242);
    {
        // The capture has to start before the run is made, because the constructor does the
        // printing.
        testing::internal::CaptureStdout();
        const e2e::SeededRun run;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "seed 4242\n");
        EXPECT_EQ(run.seed(), 4242u);
        EXPECT_EQ(run.replayNote(), "seed 4242 (G4_TEST_SEED=4242 replays this run)");
        // A round seeds from the clock: the run's seed wins, whatever the clock says.
        kiln::seedRandomFromClock(1700000000u);
        EXPECT_EQ(kiln::randomInt(), expected.next());
        EXPECT_EQ(kiln::randomInt(), expected.next());
    }
    // The inner block has ended here, so the run's destructor has already run.
    EXPECT_FALSE(kiln::randomSeedOverridden()) << "the override outlived the run";
}

TEST(RunReport, AFailureShowsTheLogsLastLinesOnly) {
    std::string log;
    for (int i = 1; i <= 1000; ++i) log += "line " + std::to_string(i) + "\n";
    const std::string tail = e2e::logTail(log);
    // Of 1000 lines the last 40 start at 1000 - 40 + 1 = 961.
    EXPECT_TRUE(tail.starts_with("the log's last 40 of 1000 lines:\nline 961\n")) << tail.substr(0, 80);
    EXPECT_TRUE(tail.ends_with("line 999\nline 1000\n"));
    EXPECT_EQ(tail.find("line 960\n"), std::string::npos);

    // With fewer lines than asked for, the heading gives the real number, and a missing final
    // newline is not added.
    EXPECT_EQ(e2e::logTail("one\ntwo", 40), "the log's last 2 of 2 lines:\none\ntwo");
    EXPECT_EQ(e2e::logTail("", 40), "the log's last 0 of 0 lines:\n");
    // The final newline closes the third line and does not open an empty fourth one.
    EXPECT_EQ(e2e::logTail("a\nb\nc\n", 2), "the log's last 2 of 3 lines:\nb\nc\n");
}

TEST(RunReport, AnInputThatChangesNothingWithinItsFramesFails) {
    e2e::ExpectedAct act;
    using Outcome = e2e::ExpectedAct::Outcome;
    EXPECT_EQ(act.check("anything"), Outcome::kNone);

    act.sent("the click on the box", "unchecked", 3);
    EXPECT_EQ(act.check("unchecked"), Outcome::kWaiting);
    EXPECT_EQ(act.check("checked"), Outcome::kActed);
    EXPECT_FALSE(act.pending());

    // Sending again on the same object starts the frame count afresh: frames counted for the first
    // click would bring kNoEffect before the third check.
    act.sent("the click on the box", "unchecked", 3);
    for (int frame = 1; frame <= 3; ++frame) EXPECT_EQ(act.check("unchecked"), Outcome::kWaiting) << frame;
    // The limit is inclusive: with 3 frames, checks 1 to 3 still wait and the fourth reports the
    // failure.
    EXPECT_EQ(act.check("unchecked"), Outcome::kNoEffect);
    // The input's name, limit and old state must still be readable after kNoEffect, since the
    // message is built from them.
    EXPECT_EQ(act.noEffect(), "the click on the box changed nothing within 3 frames (still unchecked)");
}

}  // namespace
