#pragma once
// The player's achievement progress: one counter per achievement (32 kinds),
// fed by game code all over the program. A counter completes once, when its
// count reaches its kind's threshold, and then announces the achievement.

#include <cstdint>
#include <functional>
#include <string>

// Receives (event number, parameter) when an achievement completes. The event
// notifier installs itself here; without a sink completions are only stored.
using AchievementEventSink = std::function<void(int event, int parameter)>;
void setAchievementEventSink(AchievementEventSink sink);

class CAchievementCounter {
public:
    static constexpr int kKindCount = 32;

    explicit CAchievementCounter(int32_t kindIndex = 0) : kind(kindIndex) {}

    // Adds to the count unless complete; completes when the count reaches the
    // kind's threshold and then sends the kind's event with parameter 1.
    void Add(int32_t amount);
    // Count back to 0 unless complete (achievements earned within one level).
    void ResetUnlessComplete();
    // Count 0, not complete (the profile's reset).
    void Reset();

    // The base of the achievement's locale keys ("achievement1" ...); empty
    // for a kind outside 0..31.
    std::string GetTextKey() const;
    // " (count/target)", or empty when complete or the kind shows no progress.
    std::string GetProgressText() const;

    // Per-kind constants: the count that completes it, its notifier event and
    // the target its progress text shows (0: none); 0 for unknown kinds.
    static int32_t Threshold(int32_t kind);
    static int32_t EventNumber(int32_t kind);
    static int32_t Target(int32_t kind);

    int32_t kind;
    int32_t count = 0;
    bool complete = false;
};
