#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/board/Chip.h"
#include "game/board/RoundElement.h"
#include "game/board/SandElements.h"
#include "game/board/Scorer.h"
#include "game/board/TargetElements.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/modes/CollectModes.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {

// Settings of a round whose clock counts down (so that it can run out).
void countdownSettings() {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
}

void runOutOfTime(CRoundMode& mode) {
    auto* timer = dynamic_cast<CTimerElement*>(mode.GetElement("timer"));
    ASSERT_NE(timer, nullptr);
    timer->time.value = 0;
}

int32_t& crystalsOf(CRoundMode& mode) {
    return dynamic_cast<CJewelsElement&>(*mode.GetElement("jewels")).crystalCount.value;
}

// get_color on a board that does not refill, so that only the chips placed are destroyed.
class NoRefillGetColor : public CGetColorRoundMode {
public:
    bool RefillsBoard() override { return false; }
};

}  // namespace

// Each mode's goal against its target, with and without the time run out:
// the goal met wins even on the frame the time runs out; short of the goal
// the round is open until the time is over, then lost.
TEST(CollectModes, WinOnTheGoalLoseOnTheTime) {
    struct Case {
        const char* what;
        std::function<CRoundMode*()> make;
        std::function<void(TestBoard&, int32_t)> reach;  // progress of n towards the goal of 10
    };
    const Case cases[] = {
        {"get_color",
         [] {
             CGameSettings::getInstance().SetInt("get_color_chips_to_collect", 10);
             return new CGetColorRoundMode();
         },
         [](TestBoard& t, int32_t n) { dynamic_cast<CGetColorRoundMode&>(t.mode()).collected = n; }},
        {"get_crystals",
         [] {
             CGameSettings::getInstance().SetInt("get_crystals_target_value", 10);
             return new CGetCrystalsRoundMode();
         },
         [](TestBoard& t, int32_t n) { crystalsOf(t.mode()) = n; }},
        {"get_scores",
         [] {
             CGameSettings::getInstance().SetInt("get_scores_target_value", 10);
             return new CGetScoresRoundMode();
         },
         [](TestBoard& t, int32_t n) { t.board().scorer->score.value = n; }},
    };
    const struct {
        int32_t progress;
        bool timeOver;
        int32_t result;
    } steps[] = {{0, false, 0}, {9, false, 0}, {9, true, -1}, {10, true, 1}, {10, false, 1}, {25, false, 1}};
    for (const Case& c : cases) {
        for (const auto& s : steps) {
            countdownSettings();
            TestBoard t(c.make());
            c.reach(t, s.progress);
            if (s.timeOver) runOutOfTime(t.mode());
            EXPECT_EQ(t.mode().GetResult(), s.result)
                << c.what << " at " << s.progress << (s.timeOver ? " with the time over" : "");
        }
    }
}

// With the default clock (counting up without a limit) a round short of its goal never ends.
TEST(CollectModes, AnUnlimitedClockNeverLoses) {
    CGameSettings::getInstance().Clear();
    TestBoard t(new CGetScoresRoundMode());
    runOutOfTime(t.mode());
    EXPECT_EQ(t.mode().GetResult(), 0);
}

// Every setting absent: 20 red chips, 20 crystals, 100000 points.
TEST(CollectModes, DefaultsWithoutSettings) {
    CGameSettings::getInstance().Clear();
    // A value of another type does not count: GetInt does not convert.
    CGameSettings::getInstance().SetFloat("get_scores_target_value", 5.0f);
    CGameSettings::getInstance().SetText("get_color_chip_type", "2");
    CGetColorRoundMode color;
    CGetCrystalsRoundMode crystals;
    CGetScoresRoundMode scores;
    EXPECT_EQ(color.targetCount, 20);
    EXPECT_EQ(color.chipKind, static_cast<int32_t>(CHIP_TYPE_RED));
    EXPECT_EQ(crystals.targetCrystals, 20);
    EXPECT_EQ(scores.targetScore, 100000);
    auto* target = dynamic_cast<CGetScoreTargetElement*>(scores.GetElement("target"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->goalValue, 100000);
    EXPECT_EQ(target->progress, 0.0f);
}

// The board tells the mode of every chip it destroys: matched chips of the
// chosen colour count, others do not, and the count is not capped.
TEST(CollectModes, GetColorCountsDestroyedChipsOfItsColour) {
    const struct {
        int32_t kind;
        int32_t counted;
    } cases[] = {
        {static_cast<int32_t>(CHIP_TYPE_BLUE), 3},
        {static_cast<int32_t>(CHIP_TYPE_RED), 0},
        // A kind that is not one colour bit (blue and red together) counts
        // nothing and shows no chip picture: such a round is lost only by time.
        {3, 0},
    };
    for (const auto& c : cases) {
        countdownSettings();
        CGameSettings::getInstance().SetInt("get_color_chips_to_collect", 2);
        CGameSettings::getInstance().SetInt("get_color_chip_type", c.kind);
        auto* mode = new NoRefillGetColor();
        TestBoard t(mode);
        t.Fill({"........", "........", "........", "........", "........", "........", "gg......", "bbbrg..."});
        t.Steps(400);
        EXPECT_EQ(mode->collected, c.counted) << c.kind;
        EXPECT_EQ(mode->GetResult(), c.counted >= 2 ? 1 : 0) << c.kind;
    }
    EXPECT_EQ(CGetColorRoundMode::TargetText(32, 16), "Target: 32 @basecolor @image=chip_violet @newline now: %param%");
    EXPECT_EQ(CGetColorRoundMode::TargetText(5, 3), "Target: 5 @basecolor @image= @newline now: %param%");
    for (int32_t kind : {0, 3, 128, 1024, -1}) EXPECT_EQ(CGetColorRoundMode::PictureFor(kind), "") << kind;
}

// More crystals than needed leave 0 to collect, never a negative number.
TEST(CollectModes, CrystalsLeftStopAtZero) {
    countdownSettings();
    CGameSettings::getInstance().SetInt("get_crystals_target_value", 4);
    auto* mode = new CGetCrystalsRoundMode();
    TestBoard t(mode);
    for (const auto& [collected, left] : {std::pair{0, 4}, {3, 1}, {4, 0}, {9, 0}}) {
        crystalsOf(*mode) = collected;
        EXPECT_EQ(mode->CrystalsLeft(), left) << collected;
    }
}

// The score panel follows the score, full (fraction 1) from the target on.
TEST(CollectModes, GetScoresFeedsItsPanel) {
    countdownSettings();
    CGameSettings::getInstance().SetInt("get_scores_target_value", 1000);
    auto* mode = new CGetScoresRoundMode();
    TestBoard t(mode);
    auto& target = dynamic_cast<CGetScoreTargetElement&>(*mode->GetElement("target"));
    for (const auto& [score, fraction] : {std::pair{0, 0.0f}, {250, 0.25f}, {1000, 1.0f}, {4000, 1.0f}}) {
        t.board().scorer->score.value = score;
        mode->UpdateElements(t.controller.get(), 0.0f, false);
        EXPECT_FLOAT_EQ(target.progress, fraction) << score;
    }
    EXPECT_EQ(target.shownText, "1000");
}
