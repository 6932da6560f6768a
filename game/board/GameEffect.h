#pragma once
// The base of the short-lived, self-timed board animations. Whoever causes
// an effect makes it and hands it to the board's effect queue with a start
// delay; from then on only the queue drives it: Begin when its start time
// comes (state 0 to 1, Start), Advance every board step while it runs
// (elapsed grows; at its duration it finishes, state 2, with Finish instead
// of Update), Draw while it runs, and delete once it has finished.
//
// Effects never keep raw chip pointers across steps: they hold ChipHandles,
// which answer null once the chip is gone.

#include <cstdint>

class CBoard;
class CRoundMode;

class CGameEffect {
public:
    enum State : int32_t { kWaiting = 0, kRunning = 1, kFinished = 2 };

    CGameEffect(CBoard* owner, CRoundMode* roundMode) : board(owner), mode(roundMode) {}
    virtual ~CGameEffect() = default;
    CGameEffect(const CGameEffect&) = delete;
    CGameEffect& operator=(const CGameEffect&) = delete;

    virtual void Start() = 0;
    virtual void Finish() = 0;
    virtual void Draw() = 0;
    virtual void Update(float dt) = 0;

    // The queue's calls: the start time has come (waiting to running).
    void Begin() {
        state = kRunning;
        Start();
    }
    // One step of a running effect; true once it has finished.
    bool Advance(float dt) {
        elapsed += dt;
        if (elapsed >= duration) {
            state = kFinished;
            Finish();
            return true;
        }
        Update(dt);
        return false;
    }

    int32_t state = kWaiting;
    float elapsed = 0;
    float duration = 0;
    int32_t level = 0;
    bool blocking = false;  // while it runs the board waits for it
    CBoard* board = nullptr;
    CRoundMode* mode = nullptr;
};
