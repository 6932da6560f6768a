/*
 * Turns a requested change into pairs of due time and amount, held in two parallel vectors, and
 * applies the due ones as one sum. Add measures due times from the value's own clock, which Update
 * moves on before it collects.
 */
#include "game/board/DeferredValue.h"

#include <type_traits>

template <typename T>
void BasicDeferredValue<T>::Add(T amount, float delay, float duration) {
    if (delay <= 0 && duration <= 0) {
        value += amount;
        Clamp();
        return;
    }
    if (duration <= kStep) {
        dueTimes.push_back(clock + delay);
        amounts.push_back(amount);
        return;
    }
    // Durations up to kStep have returned above, so n is at least 1 and the divisions are defined.
    const int n = static_cast<int>(duration * 60.0f);
    if constexpr (std::is_floating_point_v<T>) {
        const T step = amount / static_cast<T>(n);
        for (int i = 0; i < n; ++i) {
            dueTimes.push_back(clock + delay + static_cast<float>(i) * kStep);
            amounts.push_back(step);
        }
    } else {
        // A float carry hands out whole units; the last step takes the rest,
        // so the steps sum to the amount exactly.
        const float step = static_cast<float>(amount) / static_cast<float>(n);
        // For amount 5 and n = 4 the step is 1.25: the carry hands out 1, 1 and 1, and the last
        // entry takes 2.
        float carry = 0;
        T total = 0;
        for (int i = 0; i < n - 1; ++i) {
            carry += step;
            const T a = static_cast<T>(carry);
            total += a;
            carry -= static_cast<float>(a);
            dueTimes.push_back(clock + delay + static_cast<float>(i) * kStep);
            amounts.push_back(a);
        }
        dueTimes.push_back(clock + delay + static_cast<float>(n - 1) * kStep);
        amounts.push_back(amount - total);
    }
}

template <typename T>
int32_t BasicDeferredValue<T>::Update(float dt) {
    clock += dt;
    T sum = 0;
    size_t i = 0;
    while (i < dueTimes.size()) {
        if (dueTimes[i] <= clock) {
            sum += amounts[i];
            // i stays put, so the entry moved in from the end is tested next.
            dueTimes[i] = dueTimes.back();
            amounts[i] = amounts.back();
            dueTimes.pop_back();
            amounts.pop_back();
        } else {
            ++i;
        }
    }
    // Clamping only the net sum makes entry order irrelevant: at 95 with maximum 100, +10 and -10
    // due together leave 95.
    value += sum;
    Clamp();
    return static_cast<int32_t>(dueTimes.size());
}

template class BasicDeferredValue<float>;
template class BasicDeferredValue<int32_t>;
