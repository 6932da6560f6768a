#pragma once
// The round's clock ("timer"): a bar with a time text. Mode 0 counts the play
// time up against the gold, silver and bronze limits and shows the time left
// to the current medal; modes 1 to 3 count down to 0 (3 from the gold limit,
// which is also its maximum); mode 4 shows the endless symbol; mode 5 counts
// up without limit. The time moves only while playing (level state 5) and
// not paused. Counting (Advance) is apart from drawing (Draw).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/board/DeferredValue.h"
#include "game/board/RoundElement.h"

class CTimerElement : public CRoundElement {
public:
    // Medal states.
    enum Medal : int32_t { kGold = 0, kSilver = 1, kBronze = 2, kNone = 3, kStopwatch = 4, kCountdown = 5 };
    static constexpr float kPulseLength = 0.5f;
    static constexpr float kTimeAddedLength = 3.3f;

    // Reads "timer_mode" and the medal limits of the current level.
    CTimerElement(float px, float py, float pz);
    ~CTimerElement() override;
    CTimerElement(const CTimerElement&) = delete;
    CTimerElement& operator=(const CTimerElement&) = delete;

    void SetPosition(float px, float py, float pz) override;
    void Update(CGameController* controller, float dt) override;
    void Advance(CGameController* controller, float dt);
    void Draw();

    // Mode above 0 and the time at or below 0.
    bool IsTimeOver() const { return mode > 0 && time.value <= 0; }
    int32_t GetMedal() const;
    // Mode 0 moves every limit later, modes 1 and 3 add to the time, mode 2
    // takes from it, modes 4 and 5 ignore it.
    void AddTime(float seconds, float delay);
    void PlayTimeAddedEffect() { timeAddedLeft = kTimeAddedLength; }
    void SetPaused(bool on) { paused = on; }

    // "%d%d:%d%d" of the whole seconds of n.
    static std::string FormatTime(float n);

    DeferredValue time;
    int32_t mode = 0;
    std::array<DeferredValue, 5> limits{};  // gold, silver, bronze; [3] and [4] unused
    float pulse = 0;
    int32_t shownMedal = 0;
    float glowLeft = 0;
    float glowLength = 0;
    float shimmerClock = 0;
    float timeAddedLeft = 0;
    bool paused = false;

    // The state of the last Advance: the bar (0 gold, 1 silver, 2 bronze,
    // 3 none, 4 stopwatch, 5 countdown), its fill and the number shown
    // (negative: the endless symbol instead of a text).
    int32_t bar = 0;
    float fill = 0;
    float shown = 0;
    std::string text;

private:
    kiln::TextObject* text_ = nullptr;
    std::unique_ptr<kiln::VTAScene> glowScene_;
    std::unique_ptr<kiln::VTAScene> sparksScene_;
    std::unique_ptr<kiln::VTAScene> timeAddedScene_;
    bool glowRan_ = false;  // the glow played this frame
};
