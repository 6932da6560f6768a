/*
 * Supports repeatable end-to-end test runs and their failure texts. A run takes its seed from the
 * environment or a default, holds it as the random override for the lifetime of a SeededRun, and
 * names it in reports beside the log's tail. Separate helpers record a failing step and watch
 * whether an input changes the observed state.
 */
#include "tests/e2e/RunReport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "kiln/src/app/Random.h"
#include "tests/game/screens/round/RoundGlSupport.h"

namespace e2e {

uint32_t runSeed() {
    const char* text = std::getenv("G4_TEST_SEED");
    if (!text || !*text) return kDefaultSeed;
    char* end = nullptr;
    // strtoull reports overflow only through errno, so an old value must be cleared first.
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // The sign needs its own test because strtoull accepts a minus and wraps the result.
    if (errno != 0 || *end != '\0' || text[0] == '-' || value > std::numeric_limits<uint32_t>::max()) {
        std::fprintf(stderr, "G4_TEST_SEED=\"%s\" is no whole number 0 ... 4294967295: the run takes seed %u\n", text,
                     kDefaultSeed);
        return kDefaultSeed;
    }
    return static_cast<uint32_t>(value);
}

SeededRun::SeededRun() : seed_(runSeed()) {
    kiln::setRandomSeedOverride(seed_);
    std::printf("seed %u\n", seed_);
    // Flushed at once so the seed is still printed if the run crashes later.
    std::fflush(stdout);
    testing::Test::RecordProperty("seed", std::to_string(seed_));
}

SeededRun::~SeededRun() {
    kiln::clearRandomSeedOverride();
}

std::string SeededRun::replayNote() const {
    const std::string seed = std::to_string(seed_);
    return "seed " + seed + " (G4_TEST_SEED=" + seed + " replays this run)";
}

std::string logTail(const std::string& log, size_t count) {
    std::vector<size_t> starts{0};
    // A newline at the very end starts no line: "a\nb\n" gives starts 0 and 2, so count 1 returns
    // "b\n".
    for (size_t at = log.find('\n'); at != std::string::npos && at + 1 < log.size(); at = log.find('\n', at + 1))
        starts.push_back(at + 1);
    const size_t total = log.empty() ? 0 : starts.size();
    const size_t shown = std::min(count, total);
    std::string out = "the log's last " + std::to_string(shown) + " of " + std::to_string(total) + " lines:\n";
    if (shown > 0) out += log.substr(starts[total - shown]);
    return out;
}

std::string failureReport(const std::string& what, const SeededRun& run, const std::string& log) {
    return what + "\n" + run.replayNote() + "\n" + logTail(log);
}

void RunFailure::fail(const std::string& step, const std::string& what) {
    // Keeps the first failure's text when later steps fail too.
    if (failed()) return;
    text_ = "step " + step + ": " + what;
    roundgl::endRun();
}

void ExpectedAct::sent(const std::string& what, const std::string& before, int limit) {
    what_ = what;
    before_ = before;
    limit_ = limit;
    frames_ = 0;
    pending_ = true;
}

ExpectedAct::Outcome ExpectedAct::check(const std::string& now) {
    if (!pending_) return Outcome::kNone;
    if (now != before_) {
        pending_ = false;
        return Outcome::kActed;
    }
    // With limit 3, three unchanged checks wait and the fourth reports no effect.
    return ++frames_ > limit_ ? Outcome::kNoEffect : Outcome::kWaiting;
}

std::string ExpectedAct::noEffect() const {
    return what_ + " changed nothing within " + std::to_string(limit_) + " frames (still " + before_ + ")";
}

}  // namespace e2e
