#pragma once
// Three round modes with one numeric goal that otherwise play by the common
// rules: "get_color" (destroy a number of chips of one colour),
// "get_crystals" (collect a number of crystals) and "get_scores" (reach a
// score). A round is won as soon as the goal is met, also on the frame the
// time runs out, and lost when the round timer runs out first; a timer
// without a limit never ends the round.
//
// get_color and get_crystals show their goal as a plain working text in the
// developer font at a fixed pixel place; get_scores uses the score target
// panel ("target"). Each shows its title.

#include <cstdint>
#include <string>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

namespace kiln {
class TextObject;
}

// A working goal text: "test_font", a box of 300 x 200 pixels at (1000, 50),
// top aligned; null without a renderer.
kiln::TextObject* goalText(const std::string& words, int32_t horizontalAlign);
// Sets the goal text's "param" to n and queues it.
void showCount(kiln::TextObject* text, int32_t n);

// The round timer's verdict: true when the "timer" element of the mode has run out.
bool roundTimeOver(const CRoundMode& mode);

class CGetColorRoundMode : public CRoundMode {
public:
    // Reads "get_color_chips_to_collect" (20) and "get_color_chip_type" (1).
    CGetColorRoundMode();
    ~CGetColorRoundMode() override;
    CGetColorRoundMode(const CGetColorRoundMode&) = delete;
    CGetColorRoundMode& operator=(const CGetColorRoundMode&) = delete;

    // Counts every destroyed chip of the chosen kind, whatever removed it.
    void OnChipDestroyed(CChip* chip) override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    // The chip picture of a colour bit ("chip_red" ...), empty for anything else.
    static std::string PictureFor(int32_t kind);
    // "Target: <count> @basecolor @image=<picture> @newline now: %param%".
    static std::string TargetText(int32_t count, int32_t kind);

    kiln::TextObject* targetText = nullptr;
    int32_t chipKind = 1;
    int32_t collected = 0;
    int32_t targetCount = 20;
    CModeTitle title;
};

class CGetCrystalsRoundMode : public CRoundMode {
public:
    // Reads "get_crystals_target_value" (20).
    CGetCrystalsRoundMode();
    ~CGetCrystalsRoundMode() override;
    CGetCrystalsRoundMode(const CGetCrystalsRoundMode&) = delete;
    CGetCrystalsRoundMode& operator=(const CGetCrystalsRoundMode&) = delete;

    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;
    // Crystals still to collect, never below 0.
    int32_t CrystalsLeft() const;

    kiln::TextObject* targetText = nullptr;
    int32_t targetCrystals = 20;
    CModeTitle title;
};

class CGetScoresRoundMode : public CRoundMode {
public:
    // Reads "get_scores_target_value" (100000) and makes the score panel.
    CGetScoresRoundMode();

    void Layout() override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    int32_t targetScore = 100000;
    CModeTitle title;
};

// The crystals the "jewels" element of a mode has collected this round.
int32_t collectedCrystals(const CRoundMode& mode);
