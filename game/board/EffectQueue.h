#pragma once
// What happens on a board over time without being a chip: game effects that
// start after a delay, run and are deleted once finished (drawn with the
// board or in the front layer), and bonus actions: bonuses released by a
// destroyed chip that act at the next queue update. The queue owns both.
// While it is busy the board neither refills, nor ends the round, nor mixes.
//
// Effects and bonuses may add effects and bonus actions while the queue runs
// them. An effect appended during the walk is reached in the same walk (it
// starts at once when its start time has come); one put at the front is not
// reached until the next update. Bonus actions appended while the actions
// run are run in the same pass. Nothing is skipped and no entry is run twice
// in one update.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "game/board/Bonus.h"
#include "game/board/GameEffect.h"

class CBoard;

class CEffectQueue {
public:
    explicit CEffectQueue(CBoard* board) : board_(board) {}
    ~CEffectQueue();
    CEffectQueue(const CEffectQueue&) = delete;
    CEffectQueue& operator=(const CEffectQueue&) = delete;

    // Clock 0; every effect and pending bonus deleted without running.
    void Clear();
    // Starts at clock + delay; atEnd appends, else puts it first. A null
    // effect is ignored.
    void AddEffect(std::unique_ptr<CGameEffect> effect, float delay, bool atEnd = true);
    // The same, drawn in the front layer (over the round elements).
    void AddForegroundEffect(std::unique_ptr<CGameEffect> effect, float delay, bool atEnd = true);
    // A fired bonus at its chip's cell and kind; it acts at the next update.
    // A null bonus is ignored.
    void QueueBonusAction(std::unique_ptr<CBonus> bonus, int32_t x, int32_t y, uint32_t kind);

    // One board step: clock += dt, effects start and run, the bonus actions
    // run (the round mode hears of each before it acts), finished effects go.
    void Update(float dt);
    // A bonus action pending, an effect waiting, or a blocking effect running.
    bool IsBusy() const;
    // Any effect at all in the queue.
    bool HasEffects() const { return !effects_.empty(); }
    // The running board-layer effects in order, then the pending bonuses at their cells.
    void Draw();
    // The running front-layer effects in order.
    void DrawForeground();

    float Clock() const { return clock_; }
    size_t PendingBonusCount() const { return bonuses_.size(); }

private:
    enum State { kWaiting = 0, kRunning = 1, kFinished = 2 };
    struct Entry {
        std::unique_ptr<CGameEffect> effect;
        float startTime = 0;
        bool front = false;
        int state = kWaiting;
    };
    struct BonusAction {
        std::unique_ptr<CBonus> bonus;
        int32_t x = 0;
        int32_t y = 0;
        uint32_t kind = 0;
    };
    void Add(std::unique_ptr<CGameEffect> effect, float delay, bool atEnd, bool front);
    void UpdateEffects(float dt);
    void RunBonusActions();
    void RemoveFinished();

    CBoard* board_;
    float clock_ = 0;
    // Lists: entries keep their place while others are added during a walk.
    std::list<BonusAction> bonuses_;
    std::list<Entry> effects_;
};
