// The effect queue: when effects start, run and go, what keeps the board
// busy, and the order of effects and bonus actions added while the queue runs.

#include "game/board/EffectQueue.h"

#include <gtest/gtest.h>
#include <memory>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/board/Bonus.h"
#include "game/board/GameEffect.h"
#include "game/data/PlayerProfile.h"
#include "tests/game/board/BoardTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// Writes each call the queue makes on it into a log shared by the whole test, so one vector
// comparison checks the order across effects. The log is held by reference and the destructor
// writes to it too, so the log must be declared before the queue that owns the effects.
class RecordingEffect : public CGameEffect {
public:
    // Runs for `steps` board steps of 5 ms: updates until the last, which finishes it.
    RecordingEffect(Log& log, std::string name, int steps, bool blocks = false)
        : CGameEffect(nullptr, nullptr), log_(log), name_(std::move(name)) {
        blocking = blocks;
        // The 1 ms taken off keeps float rounding from deciding the last step. With 2 steps the
        // duration is 0.009 s: 0.005 is still short of it, 0.010 is past it, so the second step
        // finishes.
        duration = static_cast<float>(steps) * 0.005f - 0.001f;
    }
    ~RecordingEffect() override { log_.push_back(name_ + " deleted"); }
    void Start() override {
        log_.push_back(name_ + " start");
        // Runs inside the queue's own walk, which is how a test adds effects while the queue is
        // busy with its list.
        if (onStart) onStart();
    }
    // Rounded to whole milliseconds, so 0.005f reads as "5" whatever its float error.
    void Update(float dt) override { log_.push_back(name_ + " update " + std::to_string(std::lround(dt * 1000))); }
    void Finish() override { log_.push_back(name_ + " finish"); }
    void Draw() override {}
    std::function<void()> onStart;

private:
    Log& log_;
    std::string name_;
};

class RecordingBonus : public CBonus {
public:
    RecordingBonus(Log& log, std::string name) : CBonus(nullptr, nullptr, 0), log_(log), name_(std::move(name)) {}
    void Activate(int32_t x, int32_t y, uint32_t kind) override {
        log_.push_back(name_ + " acts at " + std::to_string(x) + "," + std::to_string(y));
        // Called after the log line, so what a chained bonus writes can only come later.
        if (onActivate) onActivate();
    }
    std::function<void()> onActivate;

private:
    Log& log_;
    std::string name_;
};

class ListeningMode : public CRoundMode {
public:
    explicit ListeningMode(Log& log) : log_(log) {}
    void OnBonusUsed(int32_t x, int32_t y, uint32_t kind, CBonus*) override {
        log_.push_back("mode hears " + std::to_string(x) + "," + std::to_string(y) + " kind " + std::to_string(kind));
    }

private:
    Log& log_;
};

TEST(EffectQueue, EffectsAddedDuringTheWalkRunByTheirPlace) {
    Log log;
    boardtest::TestBoard t(new ListeningMode(log));
    CEffectQueue queue(&t.board());
    // The raw pointer is kept just to set onStart before the queue takes ownership; the queue
    // deletes the effect in the second update.
    auto* a = new RecordingEffect(log, "A", 2);
    a->onStart = [&] {
        // Appended: reached in this walk. Put first: waits for the next update.
        queue.AddEffect(std::make_unique<RecordingEffect>(log, "B", 1), 0, true);
        queue.AddEffect(std::make_unique<RecordingEffect>(log, "C", 1), 0, false);
    };
    queue.AddEffect(std::unique_ptr<CGameEffect>(a), 0);
    queue.Update(0.005f);
    // B lasts 0.004 s, so its first 5 ms step already finishes it and it gets no update line.
    EXPECT_EQ(log, (Log{"A start", "A update 5", "B start", "B finish", "B deleted"}));
    log.clear();
    queue.Update(0.005f);
    // C stands before A in the list. Both finish lines come before both deletions: finished
    // effects are destroyed after the walk, in list order.
    EXPECT_EQ(log, (Log{"C start", "C finish", "A finish", "C deleted", "A deleted"}));
    EXPECT_FALSE(queue.HasEffects());
}

TEST(EffectQueue, BonusActionsRunInOrderWithTheModeHearingFirst) {
    Log log;
    boardtest::TestBoard t(new ListeningMode(log));
    CEffectQueue queue(&t.board());
    // The profile is shared by the whole process, so only the growth of the counter can be
    // checked, not its value.
    const uint64_t bonusesBefore = CPlayerProfile::getInstance().statistics.totalBonusCount;
    auto* first = new RecordingBonus(log, "first");
    // A bonus that releases another while it acts: that one runs in the same pass.
    first->onActivate = [&] { queue.QueueBonusAction(std::make_unique<RecordingBonus>(log, "chained"), 4, 5, 2); };
    queue.QueueBonusAction(std::unique_ptr<CBonus>(first), 1, 2, 1);
    // A null bonus is dropped: it adds no log line and the counter grows by 2, not 3.
    queue.QueueBonusAction(nullptr, 0, 0, 0);
    EXPECT_TRUE(queue.IsBusy());
    queue.Update(0.005f);
    EXPECT_EQ(log, (Log{"mode hears 1,2 kind 1", "first acts at 1,2", "mode hears 4,5 kind 2", "chained acts at 4,5"}));
    EXPECT_EQ(queue.PendingBonusCount(), 0u);
    EXPECT_FALSE(queue.IsBusy());
    EXPECT_EQ(CPlayerProfile::getInstance().statistics.totalBonusCount, bonusesBefore + 2);
}

TEST(EffectQueue, BusyWhileWaitingOrBlockingAndClearDropsEverything) {
    Log log;
    boardtest::TestBoard t;
    CEffectQueue queue(&t.board());
    queue.AddEffect(nullptr, 0);
    EXPECT_FALSE(queue.IsBusy());
    // A non-blocking effect keeps the queue busy only while it waits for its start.
    queue.AddForegroundEffect(std::make_unique<RecordingEffect>(log, "late", 100), 0.012f);
    EXPECT_TRUE(queue.IsBusy());
    // Two steps reach 0.010 s, short of the 0.012 s delay. The third reaches 0.015 s, and the
    // effect starts and gets its first full update in that same step.
    queue.Update(0.005f);
    queue.Update(0.005f);
    EXPECT_TRUE(queue.IsBusy());
    EXPECT_EQ(log, Log{});
    queue.Update(0.005f);
    EXPECT_EQ(log, (Log{"late start", "late update 5"}));
    EXPECT_FALSE(queue.IsBusy());
    queue.AddEffect(std::make_unique<RecordingEffect>(log, "blocker", 100, true), 0);
    queue.Update(0.005f);
    EXPECT_TRUE(queue.IsBusy());
    log.clear();
    queue.QueueBonusAction(std::make_unique<RecordingBonus>(log, "never"), 0, 0, 0);
    // Clear deletes running effects without calling Finish and drops the waiting bonus without
    // activating it or telling the mode, so the log holds deletions alone.
    queue.Clear();
    EXPECT_FALSE(queue.HasEffects());
    EXPECT_FALSE(queue.IsBusy());
    EXPECT_FLOAT_EQ(queue.Clock(), 0);
    EXPECT_EQ(log, (Log{"late deleted", "blocker deleted"}));
}

}  // namespace
