#include "game/data/AchievementCounter.h"

#include <array>

namespace {

struct KindInfo {
    int32_t threshold;
    int32_t event;
    int32_t keyNumber;  // the number after "achievement" in the text key
    int32_t target;     // 0: no progress text
};

constexpr std::array<KindInfo, CAchievementCounter::kKindCount> kKinds = {{
    {100000, 35, 1, 100000},  // 0 chips removed
    {5000, 21, 2, 5000},      // 1 crystal chips removed
    {40, 36, 3, 0},           // 2 chips removed in one turn
    {1, 27, 4, 0},            // 3 crystal chip in a crystal rush
    {20, 37, 5, 0},           // 4 crystal chips in one turn
    {25000, 19, 6, 25000},    // 5 light rings earned
    {100, 41, 7, 100},        // 6 frenzy steps
    {131, 47, 20, 130},       // 7 memory cards (completes past the target shown)
    {100, 43, 8, 100},        // 8 blue totem
    {100, 23, 9, 100},        // 9 red totem
    {100, 45, 10, 100},       // 10 green totem
    {100, 22, 11, 100},       // 11 violet totem
    {100, 18, 12, 100},       // 12 gray totem
    {100, 44, 13, 100},       // 13 orange totem
    {100, 46, 14, 100},       // 14 yellow totem
    {10, 48, 15, 10},         // 15 levels without a hint
    {1000, 17, 16, 1000},     // 16 slot coins
    {1000, 25, 21, 1000},     // 17 sacred fire shards
    {1, 26, 17, 0},           // 18 every mosaic level gold
    {500, 40, 18, 500},       // 19 frogs caught
    {50, 39, 19, 50},         // 20 spring levels won
    {1, 33, 24, 0},           // 21 rank 100
    {1, 38, 23, 0},           // 22 rank 50
    {10, 34, 22, 10},         // 23 quest medals in a row
    {1, 28, 28, 0},           // 24 boss fight won
    {1, 24, 25, 0},           // 25 temple fully decorated
    {10, 29, 26, 0},          // 26 clicks on the guide
    {1, 30, 27, 0},           // 27 help read to the end
    {1, 42, 29, 0},           // 28 every story level gold
    {1, 16, 30, 0},           // 29 amulet completed
    {1, 32, 31, 0},           // 30 every quest step gold
    {1, 20, 32, 0},           // 31 collection complete
}};

const KindInfo* info(int32_t kind) {
    return kind >= 0 && kind < CAchievementCounter::kKindCount ? &kKinds[static_cast<size_t>(kind)] : nullptr;
}

AchievementEventSink& sink() {
    static AchievementEventSink current;
    return current;
}

}  // namespace

void setAchievementEventSink(AchievementEventSink newSink) {
    sink() = std::move(newSink);
}

int32_t CAchievementCounter::Threshold(int32_t kind) {
    return info(kind) ? info(kind)->threshold : 0;
}

int32_t CAchievementCounter::EventNumber(int32_t kind) {
    return info(kind) ? info(kind)->event : 0;
}

int32_t CAchievementCounter::Target(int32_t kind) {
    return info(kind) ? info(kind)->target : 0;
}

void CAchievementCounter::Add(int32_t amount) {
    const KindInfo* k = info(kind);
    if (complete || !k) return;
    const int64_t sum = static_cast<int64_t>(count) + amount;
    count = static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
    complete = count >= k->threshold;
    if (complete && sink()) sink()(k->event, 1);
}

void CAchievementCounter::ResetUnlessComplete() {
    if (!complete) count = 0;
}

void CAchievementCounter::Reset() {
    count = 0;
    complete = false;
}

std::string CAchievementCounter::GetTextKey() const {
    const KindInfo* k = info(kind);
    return k ? "achievement" + std::to_string(k->keyNumber) : std::string();
}

std::string CAchievementCounter::GetProgressText() const {
    const KindInfo* k = info(kind);
    if (complete || !k || k->target == 0) return std::string();
    return " (" + std::to_string(count) + "/" + std::to_string(k->target) + ")";
}
