#pragma once
// What makes a failed end-to-end run replayable and short to read: the
// run's seed, set as the process-wide seed override (every round seeds its
// board with it) and printed at the start; the first failure of a driven
// run, naming its step; an input that its step expects to act, which fails
// the run when it changes nothing within a stated number of frames; and the
// log's last lines for the failure's message.
//
// The seed is G4_TEST_SEED when that holds a whole number, else a fixed one:
//   G4_TEST_SEED=123 build/tests/e2e/test_e2e --gtest_filter=MainRoadOnGl.*

#include <cstddef>
#include <cstdint>
#include <string>

namespace e2e {

inline constexpr uint32_t kDefaultSeed = 20240611u;
inline constexpr size_t kLogTailLines = 40;

// G4_TEST_SEED when it holds a whole number 0 ... 4294967295, else
// kDefaultSeed (a value that is no such number is told on stderr).
uint32_t runSeed();

// While it lives, the process-wide seed override holds runSeed(); made, it
// prints "seed N" on stdout and records it as the test's property "seed".
class SeededRun {
public:
    SeededRun();
    ~SeededRun();
    SeededRun(const SeededRun&) = delete;
    SeededRun& operator=(const SeededRun&) = delete;

    uint32_t seed() const { return seed_; }
    // "seed N (G4_TEST_SEED=N replays this run)".
    std::string replayNote() const;

private:
    uint32_t seed_;
};

// The last `count` lines of `log`, after a line that tells how many of how
// many lines they are.
std::string logTail(const std::string& log, size_t count = kLogTailLines);

// `what`, the run's replay note and the log's last lines: the message of a
// run that went wrong.
std::string failureReport(const std::string& what, const SeededRun& run, const std::string& log);

// The first failure of a driven run; the ones after it are left out (they
// follow from it). Recording one ends the run.
class RunFailure {
public:
    // Records "step <step>: <what>" unless one is recorded already, and ends
    // the run (kiln::DeviceManager::quit).
    void fail(const std::string& step, const std::string& what);
    bool failed() const { return !text_.empty(); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// An input that its step expects to act: sent with the state it must change
// (as text), it has `limit` frames to change it.
class ExpectedAct {
public:
    enum class Outcome { kNone, kWaiting, kActed, kNoEffect };

    // The input `what` ("the click on the easy box") went out while the
    // watched state read `before`.
    void sent(const std::string& what, const std::string& before, int limit);
    // Once a frame with the watched state as it reads now: kNone while no
    // input is out, kWaiting until it changed, kActed the frame it did (the
    // act is then done), kNoEffect once `limit` frames passed without change.
    Outcome check(const std::string& now);
    bool pending() const { return pending_; }
    // "<what> changed nothing within <limit> frames (still <state>)".
    std::string noEffect() const;

private:
    std::string what_, before_;
    int limit_ = 0, frames_ = 0;
    bool pending_ = false;
};

}  // namespace e2e
