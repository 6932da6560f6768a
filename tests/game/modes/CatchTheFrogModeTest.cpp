#include <gtest/gtest.h>

#include <memory>

#include "game/board/Bonuses.h"
#include "game/board/Chip.h"
#include "game/board/TargetElements.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/modes/CatchTheFrogMode.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {

void frogSettings(float chance, int32_t maxFrogs, int32_t frogCount) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
    settings.SetFloat("catch_the_frog_chance_of_new_frog", chance);
    settings.SetInt("catch_the_frog_max_frog", maxFrogs);
    settings.SetInt("catch_the_frog_frog_count", frogCount);
}

std::unique_ptr<CChip> newChip(TestBoard& t, int32_t x, int32_t y) {
    return std::unique_ptr<CChip>(t.mode().CreateChip(&t.board(), 0, 0, x, y, 0, 2.0f, 30.0f));
}

bool hasFrog(const CChip& chip) {
    for (const auto& bonus : chip.bonuses)
        if (dynamic_cast<const CFrogBonus*>(bonus.get())) return true;
    return false;
}

// Puts a frog on each of the first `frogs` cells of a full board.
void boardWithFrogs(TestBoard& t, int frogs) {
    t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"});
    for (int i = 0; i < frogs; ++i)
        t.board().cells[i % 8][i / 8].chip->bonuses.push_back(std::make_unique<CFrogBonus>(&t.board(), &t.mode()));
}

}  // namespace

// The caught count against the frog count, with and without the time run out:
// half a frog short already wins, a count reached wins on the frame the time
// runs out, and a frog count of 0 wins at the first check.
TEST(CatchTheFrogMode, WinOnTheCaughtCountLoseOnTheTime) {
    const struct {
        int32_t frogCount;
        float caught;
        bool timeOver;
        int32_t result;
    } cases[] = {
        {10, 0.0f, false, 0}, {10, 9.4f, false, 0},  {10, 9.4f, true, -1}, {10, 9.5f, false, 1},
        {10, 10.0f, true, 1}, {10, 12.0f, false, 1}, {0, 0.0f, false, 1},
    };
    for (const auto& c : cases) {
        frogSettings(10.0f, 7, c.frogCount);
        TestBoard t(new CCatchTheFrogRoundMode());
        auto& mode = dynamic_cast<CCatchTheFrogRoundMode&>(t.mode());
        ASSERT_NE(mode.Panel(), nullptr);
        EXPECT_EQ(mode.Panel()->frogCount, c.frogCount);
        mode.Panel()->caughtCount.value = c.caught;
        if (c.timeOver) dynamic_cast<CTimerElement&>(*mode.GetElement("timer")).time.value = 0;
        EXPECT_EQ(mode.GetResult(), c.result) << c.caught << " of " << c.frogCount << (c.timeOver ? " time over" : "");
    }
}

// Which new chip gets a frog: always on a board without frogs, whatever the
// chance; never at or over the limit (seven frogs hold off an eighth); by
// chance below it. A limit of 0 still puts a frog on a frogless board.
TEST(CatchTheFrogMode, NewChipsGetFrogsByChanceUpToTheLimit) {
    const struct {
        float chance;
        int32_t limit;
        int frogsOnBoard;
        bool frog;
    } cases[] = {
        {0.0f, 7, 0, true},    {0.0f, 0, 0, true},   {0.0f, -3, 0, true}, {100.0f, 7, 7, false},
        {100.0f, 7, 9, false}, {100.0f, 7, 6, true}, {0.0f, 7, 3, false}, {100.0f, 0, 1, false},
    };
    for (const auto& c : cases) {
        frogSettings(c.chance, c.limit, 10);
        TestBoard t(new CCatchTheFrogRoundMode());
        t.board().firstFill = false;
        boardWithFrogs(t, c.frogsOnBoard);
        EXPECT_EQ(CCatchTheFrogRoundMode::FrogsOn(t.board()), c.frogsOnBoard);
        EXPECT_EQ(hasFrog(*newChip(t, 0, 7)), c.frog)
            << c.chance << "% limit " << c.limit << " with " << c.frogsOnBoard << " frogs";
    }
    // At 50 % below the limit about half the chips get one.
    frogSettings(50.0f, 60, 10);
    TestBoard t(new CCatchTheFrogRoundMode());
    t.board().firstFill = false;
    boardWithFrogs(t, 1);
    kiln::seedRandom(3);
    int frogs = 0;
    for (int i = 0; i < 200; ++i) frogs += hasFrog(*newChip(t, 0, 7)) ? 1 : 0;
    EXPECT_GT(frogs, 60);
    EXPECT_LT(frogs, 140);
}

// The chance is drawn only while there is room for another frog: at the limit
// a new chip takes the same draws as a chip of the common rules.
TEST(CatchTheFrogMode, NoDrawAtTheLimit) {
    frogSettings(50.0f, 2, 10);
    TestBoard t(new CCatchTheFrogRoundMode());
    t.board().firstFill = false;
    boardWithFrogs(t, 2);
    kiln::seedRandom(9);
    static_cast<void>(newChip(t, 0, 7));
    const int32_t afterFrogMode = kiln::randomInt();
    CRoundMode common;
    kiln::seedRandom(9);
    static_cast<void>(common.CreateChip(&t.board(), 0, 0, 0, 7, 0, 2.0f, 30.0f));
    EXPECT_EQ(afterFrogMode, kiln::randomInt());
}

// The first fill of a story level's fixed opening is tested like any refill:
// the chip keeps its opening colour and the first one gets a frog.
TEST(CatchTheFrogMode, TheStoryOpeningGetsFrogsToo) {
    frogSettings(0.0f, 7, 10);
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameStory;
    CStoryStore::getInstance().storyCurrentStage = 0;
    CStoryStore::getInstance().currentLevel = 2;
    {
        TestBoard t(new CCatchTheFrogRoundMode());
        t.board().firstFill = true;
        CRoundMode common;
        const std::unique_ptr<CChip> plain(common.CreateChip(&t.board(), 0, 0, 3, 4, 0, 2.0f, 30.0f));
        const auto chip = newChip(t, 3, 4);
        EXPECT_EQ(chip->kind, plain->kind);
        EXPECT_TRUE(hasFrog(*chip));
    }
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameOther;
    CStoryStore::getInstance().currentLevel = 0;
}

// A frog is caught when its chip goes in a line: the achievement counter
// grows at once and the panel's count over one second; a goal of one frog is
// then won. Other bonuses catch nothing.
TEST(CatchTheFrogMode, AFrogInALineIsCaught) {
    frogSettings(0.0f, 7, 1);
    auto* mode = new CCatchTheFrogRoundMode();
    TestBoard t(mode);
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "rrrb...."});
    t.board().cells[1][0].chip->bonuses.push_back(std::make_unique<CFrogBonus>(&t.board(), mode));
    CAchievementCounter& counter = CPlayerProfile::getInstance().achievements[19];
    counter.Reset();
    CBonus other(&t.board(), mode, 0, "bonus_ice");
    mode->OnBonusUsed(0, 0, 0, &other);
    mode->OnBonusUsed(0, 0, 0, nullptr);
    EXPECT_EQ(counter.count, 0);
    t.Steps(400);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(mode->GetResult(), 0);
    mode->UpdateElements(t.controller.get(), 1.5f, false);
    EXPECT_NEAR(mode->Panel()->caughtCount.value, 1.0f, 1e-3f);
    EXPECT_EQ(mode->GetResult(), 1);
    counter.Reset();
}

// Settings of the wrong type do not count: the defaults apply.
TEST(CatchTheFrogMode, SettingsOfTheWrongTypeGiveTheDefaults) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("catch_the_frog_chance_of_new_frog", 50);
    settings.SetFloat("catch_the_frog_max_frog", 2.0f);
    settings.SetFloat("catch_the_frog_frog_count", 3.0f);
    CCatchTheFrogRoundMode mode;
    EXPECT_EQ(mode.frogChance, 10.0f);
    EXPECT_EQ(mode.maxFrogs, 7);
    EXPECT_EQ(mode.Panel()->frogCount, 100);
}
