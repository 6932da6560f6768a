#pragma once
// A number that changes by scheduled increments. An amount is added now,
// after a delay, or spread over a duration in steps of 1/60 s; the owner
// advances the value's own clock every frame, which applies the increments
// that have come due. Counters on the round elements and the displayed score
// use it. DeferredIntValue spreads an integer over the steps exactly: the
// steps sum to the amount, the remainder going into the last one.
//
// Limits apply whenever an amount is applied: first the minimum, then the
// maximum. Pending entries are kept unordered (removal swaps with the last).

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class BasicDeferredValue {
public:
    // One step of a spread amount.
    static constexpr float kStep = 1.0f / 60.0f;

    // delay <= 0 and duration <= 0: at once; duration <= 1/60: one increment
    // after the delay; otherwise trunc(duration * 60) increments 1/60 s apart.
    void Add(T amount, float delay, float duration);
    // Advances the clock, applies what is due and answers the number of
    // increments still pending.
    int32_t Update(float dt);
    // Drops every pending increment; value and clock stay.
    void ClearPending() {
        dueTimes.clear();
        amounts.clear();
    }
    size_t Pending() const { return dueTimes.size(); }

    T value = 0;
    bool hasMin = false;
    bool hasMax = false;
    T min = 0;
    T max = 0;
    float clock = 0;
    std::vector<float> dueTimes;
    std::vector<T> amounts;

private:
    void Clamp() {
        if (hasMin && value < min) value = min;
        if (hasMax && value > max) value = max;
    }
};

using DeferredValue = BasicDeferredValue<float>;
using DeferredIntValue = BasicDeferredValue<int32_t>;

extern template class BasicDeferredValue<float>;
extern template class BasicDeferredValue<int32_t>;
