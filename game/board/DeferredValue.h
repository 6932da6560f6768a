#pragma once
// A number that changes by scheduled increments: an amount is added now,
// after a delay, or spread over a duration in steps of 1/60 s, and the
// owner's Update advances the value's own clock and applies what is due.
// Pending increments are not kept in time order (removal swaps with the last).

#include <cstddef>
#include <cstdint>
#include <vector>

class DeferredValue {
public:
    // delay <= 0 and duration <= 0: at once (clamped); duration <= 1/60: one
    // increment after the delay; otherwise trunc(duration x 60) equal steps.
    void Add(float amount, float delay, float duration) {
        if (delay <= 0 && duration <= 0) {
            value += amount;
            Clamp();
            return;
        }
        if (duration <= 0.016666668f) {
            dueTimes.push_back(clock + delay);
            amounts.push_back(amount);
            return;
        }
        const int32_t n = static_cast<int32_t>(duration * 60.0f);
        for (int32_t i = 0; i < n; ++i) {
            dueTimes.push_back(clock + delay + static_cast<float>(i) * (1.0f / 60.0f));
            amounts.push_back(amount / static_cast<float>(n));
        }
    }
    // Advances the clock, applies the due increments together and answers
    // how many are still pending.
    int32_t Update(float dt) {
        clock += dt;
        float sum = 0;
        for (size_t i = 0; i < dueTimes.size();) {
            if (dueTimes[i] <= clock) {
                sum += amounts[i];
                dueTimes[i] = dueTimes.back();
                amounts[i] = amounts.back();
                dueTimes.pop_back();
                amounts.pop_back();
            } else {
                ++i;
            }
        }
        value += sum;
        Clamp();
        return static_cast<int32_t>(dueTimes.size());
    }
    void ClearPending() {
        dueTimes.clear();
        amounts.clear();
    }

    float value = 0;
    bool hasMin = false;
    bool hasMax = false;
    float min = 0;
    float max = 0;
    float clock = 0;
    std::vector<float> dueTimes;
    std::vector<float> amounts;

private:
    void Clamp() {
        if (hasMin && value < min) value = min;
        if (hasMax && value > max) value = max;
    }
};
