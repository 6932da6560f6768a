#include <gtest/gtest.h>

#include <vector>

#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/modes/MadRushMode.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {

void madRushSettings(int32_t target) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
    settings.SetInt("mad_rush_target_value", target);
}

}  // namespace

// The board's frenzy level seen at each back pass, and the frenzy starts
// counted: two frenzies separated by a frame at level 0 count twice; a
// frenzy that steps up (or down) without ending counts once.
TEST(MadRushMode, CountsEachStartOfAFrenzy) {
    const struct {
        std::vector<int32_t> levels;
        int32_t starts;
    } cases[] = {
        {{0, 0, 0}, 0}, {{0, 1, 1, 0, 1}, 2}, {{0, 1, 2, 2, 1, 0}, 1}, {{1, 2, 1, 2}, 1}, {{0, 1, 0, 0, 2, 0, 1}, 3},
    };
    for (const auto& c : cases) {
        madRushSettings(4);
        auto* mode = new CMadRushRoundMode();
        TestBoard t(mode);
        for (const int32_t level : c.levels) {
            t.board().sand.frenzyLevel = level;
            // The front pass does not count.
            mode->UpdateElements(t.controller.get(), 0.0f, true);
            mode->UpdateElements(t.controller.get(), 0.0f, false);
        }
        EXPECT_EQ(mode->frenzyStarts, c.starts) << testing::PrintToString(c.levels);
    }
}

// Frenzy starts against the goal, with and without the time run out: the goal
// met wins even on the frame the time runs out.
TEST(MadRushMode, WinOnTheStartsLoseOnTheTime) {
    const struct {
        int32_t target, starts;
        bool timeOver;
        int32_t result;
    } cases[] = {{3, 0, false, 0}, {3, 2, false, 0}, {3, 2, true, -1},
                 {3, 3, true, 1},  {3, 5, false, 1}, {0, 0, false, 1}};
    for (const auto& c : cases) {
        madRushSettings(c.target);
        auto* mode = new CMadRushRoundMode();
        TestBoard t(mode);
        mode->frenzyStarts = c.starts;
        if (c.timeOver) dynamic_cast<CTimerElement&>(*mode->GetElement("timer")).time.value = 0;
        EXPECT_EQ(mode->GetResult(), c.result) << c.starts << " of " << c.target;
    }
    // Without the setting (or with one of another type) the goal is 4.
    CGameSettings::getInstance().Clear();
    CGameSettings::getInstance().SetFloat("mad_rush_target_value", 2.0f);
    EXPECT_EQ(CMadRushRoundMode().targetStarts, 4);
}
