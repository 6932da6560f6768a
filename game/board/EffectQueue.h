#pragma once
// The queue of effects and fired bonuses of one board. Effects start at their
// time and run until they finish; a fired bonus waits here until the queue
// runs it (the round mode hears of it first). Owns what it holds.
//
// This is the part the board needs; the effect queue's own work adds the
// drawing passes and the rest of its rules.

#include <cstddef>
#include <cstdint>
#include <vector>

class CBoard;
class CBonus;
class CGameEffect;

class CEffectQueue {
public:
    explicit CEffectQueue(CBoard* board) : board_(board) {}
    ~CEffectQueue();
    CEffectQueue(const CEffectQueue&) = delete;
    CEffectQueue& operator=(const CEffectQueue&) = delete;

    void Clear();
    // Takes ownership; a null effect is ignored. atEnd appends, else prepends.
    void AddEffect(CGameEffect* effect, float delay, bool atEnd = true);
    void AddForegroundEffect(CGameEffect* effect, float delay, bool atEnd = true);
    // Takes ownership of a fired bonus; it runs at the next update.
    void QueueBonusAction(CBonus* bonus, int32_t x, int32_t y, uint32_t kind);

    // One board step: start and run effects, run the fired bonuses, drop what finished.
    void Update(float dt);
    // A bonus action pending, an effect waiting, or a blocking effect running.
    bool IsBusy() const;
    // Any effect at all in the queue.
    bool HasEffects() const { return !effects_.empty(); }
    void Draw();
    void DrawForeground();

    size_t PendingBonusCount() const { return bonuses_.size(); }

private:
    struct Entry {
        CGameEffect* effect = nullptr;
        float start = 0;
        bool front = false;
        int state = 0;  // 0 waiting, 1 running, 2 finished
    };
    struct BonusAction {
        CBonus* bonus = nullptr;
        int32_t x = 0;
        int32_t y = 0;
        uint32_t kind = 0;
    };
    void Add(CGameEffect* effect, float delay, bool atEnd, bool front);

    CBoard* board_;
    float clock_ = 0;
    std::vector<Entry> effects_;
    std::vector<BonusAction> bonuses_;
};
