// The boss fight on fixed clips: the opening blizzard, the fire tokens by the
// bar's warmth, the cooling and the two attacks with their precedence, the
// boss's phases, the won and the lost fight to the end of their animations,
// and videos that cannot be opened.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/board/Bonuses.h"
#include "game/board/Chip.h"
#include "game/board/DoomsdayElement.h"
#include "game/board/RoundElement.h"
#include "game/board/TotemVideo.h"
#include "game/data/GameSettings.h"
#include "game/modes/DoomsdayMode.h"
#include "kiln/src/app/Random.h"
#include "tests/game/modes/ModeTestSupport.h"

using boardtest::TestBoard;
using Mode = CDoomsDayMachineRoundMode;

namespace {

constexpr float kClipLength = 1.0f;
constexpr float kDt = 0.02f;

const std::vector<std::string> kPlainBoard = {"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg",
                                              "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"};

class DoomsdayMode : public testing::Test {
protected:
    void SetUp() override {
        CGameSettings::getInstance().Clear();
        useFixedTotemClips(30.0f, kClipLength);
        Mode::ResetIdlePhases();
        kiln::seedRandom(7);
    }
    void TearDown() override { useVideoTotemClips(); }

    void Start() {
        board_ = std::make_unique<TestBoard>(new Mode);
        board_->Fill(kPlainBoard);
    }
    Mode& mode() const { return dynamic_cast<Mode&>(board_->mode()); }
    CDoomsDayMachineElement& machine() const { return *mode().Machine(); }
    // One frame of the elements: the back pass, then the front pass.
    void Frame(float dt = kDt) const {
        mode().UpdateElements(board_->controller.get(), dt, false);
        mode().UpdateElements(board_->controller.get(), dt, true);
    }
    void Seconds(float s) const {
        for (float t = 0; t < s - kDt / 2; t += kDt) Frame();
    }
    template <typename F>
    bool FramesUntil(F done, int limit = 5000) const {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Straight into the fight with a bar of `value`, attacks far away.
    void Fighting(float value) const {
        mode().fightState = Mode::kFighting;
        machine().bar.value = value;
        mode().barAttackCountdown = mode().barAttackPeriod = 1000;
        mode().fieldAttackCountdown = mode().fieldAttackPeriod = 1000;
    }
    int32_t IceOnBoard() const {
        int32_t n = 0;
        for (auto& column : board_->board().cells)
            for (auto& cell : column)
                if (cell.chip)
                    for (const auto& bonus : cell.chip->bonuses) n += bonus->name == "bonus_ice" ? 1 : 0;
        return n;
    }

    std::unique_ptr<TestBoard> board_;
};

bool hasFire(const CChip& chip, float amount) {
    for (const auto& bonus : chip.bonuses)
        if (const auto* fire = dynamic_cast<const CFireBonus*>(bonus.get())) return fire->amount == amount;
    return false;
}

}  // namespace

// The machine stands left of the board, on the final background, the field
// without its frame animation and the boss's lose scene; the fight starts in
// its opening with the entry video and a full bar.
TEST_F(DoomsdayMode, StartsWithTheEntryBesideAFullMachine) {
    Start();
    float px = 0, py = 0;
    layoutPlace(-460, -210, px, py);
    EXPECT_FLOAT_EQ(machine().x, px);
    EXPECT_FLOAT_EQ(machine().y, py);
    machine().SetPosition(0, 0, 0);
    mode().Layout();
    EXPECT_FLOAT_EQ(machine().x, px);
    EXPECT_TRUE(dynamic_cast<CBackgroundElement&>(*mode().GetElement("background")).final);
    EXPECT_TRUE(dynamic_cast<CGameFieldElement&>(*mode().GetElement("gamefield")).bossFight);
    EXPECT_FALSE(dynamic_cast<CLoseSequenceElement&>(*mode().GetElement("lose_sequence")).boardVariant);
    EXPECT_EQ(mode().fightState, Mode::kOpening);
    EXPECT_EQ(mode().currentPhase, Mode::kEntry);
    EXPECT_FALSE(mode().IsRunning());
    EXPECT_EQ(mode().GetResult(), 0);
    EXPECT_FLOAT_EQ(machine().bar.value, 100.0f);
    EXPECT_TRUE(mode().HasEndAnimation());
    EXPECT_FALSE(mode().IsEndAnimationDone());
}

// The opening: when the entry ends a blizzard takes 50, and the bar attack
// that follows at once takes the blizzard drop of 10 more; both run before
// any cooling, so the bar stands at 40 when the fight begins (after the bar
// attack's video) and before its first cooling tick.
TEST_F(DoomsdayMode, TheOpeningLeavesForty) {
    Start();
    Seconds(kClipLength + 2 * kDt);
    EXPECT_EQ(mode().currentPhase, Mode::kBarAttack);
    EXPECT_EQ(mode().fightState, Mode::kOpening);
    ASSERT_TRUE(FramesUntil([&] { return mode().fightState == Mode::kFighting; }));
    EXPECT_TRUE(mode().IsRunning());
    EXPECT_EQ(mode().currentPhase, Mode::kIdle);
    Seconds(0.8f);
    EXPECT_NEAR(machine().bar.value, 40.0f, 1e-2f);
    // Then the bar cools by 2 each second.
    Seconds(1.2f);
    EXPECT_LT(machine().bar.value, 39.0f);
    EXPECT_GT(machine().bar.value, 37.0f);
}

// The chance of a fire token on a new chip by the bar's warmth: 5 % full,
// 10 % at half, 15 % empty with the default chance of 10; the setting scales
// it. A token carries the shard value, and new chips get them at about that
// rate.
TEST_F(DoomsdayMode, FireTokensComeMoreOftenOnAColderBar) {
    const struct {
        float chanceSetting;
        float bar;
        float percent;
    } cases[] = {{10, 100, 5}, {10, 50, 10}, {10, 0, 15}, {20, 100, 10}, {20, 0, 30}};
    for (const auto& c : cases) {
        CGameSettings::getInstance().SetFloat("dooms_day_chance_of_new_fire", c.chanceSetting);
        CGameSettings::getInstance().SetFloat("dooms_day_shard_value", 7.0f);
        Start();
        machine().bar.value = c.bar;
        EXPECT_FLOAT_EQ(mode().FireChance(), c.percent) << c.chanceSetting << " at " << c.bar;
        int tokens = 0;
        for (int i = 0; i < 2000; ++i) {
            const auto chip = modetest::newChip(*board_, 3, 7);
            tokens += hasFire(*chip, 7.0f) ? 1 : 0;
        }
        EXPECT_NEAR(tokens / 20.0, c.percent, 2.5) << c.chanceSetting << " at " << c.bar;
    }
}

// A story level's fixed opening keeps its colours and gets fire tokens too.
TEST_F(DoomsdayMode, TheStoryOpeningGetsFireTokensToo) {
    CGameSettings::getInstance().SetFloat("dooms_day_chance_of_new_fire", 100.0f);
    modetest::OnStoryLevel story(0, 2);
    Start();
    machine().bar.value = 0;  // a chance of 150 %
    board_->board().firstFill = true;
    CRoundMode common;
    const std::unique_ptr<CChip> plain(common.CreateChip(&board_->board(), 0, 0, 3, 4, 0, 2.0f, 30.0f));
    const auto chip = modetest::newChip(*board_, 3, 4);
    EXPECT_EQ(chip->kind, plain->kind);
    EXPECT_TRUE(hasFire(*chip, 10.0f));
}

// A fire token whose chip goes warms the bar by its amount over a second
// after half a second, and counts a hit.
TEST_F(DoomsdayMode, AFireTokenWarmsTheBar) {
    Start();
    Fighting(50);
    CFireBonus token(&board_->board(), &mode(), 10.0f);
    token.Activate(2, 2, CHIP_TYPE_RED);
    EXPECT_EQ(machine().hitCount, 1);
    EXPECT_EQ(machine().nextMask, CDoomsDayMachineElement::kFire);
    Seconds(0.4f);
    EXPECT_NEAR(machine().bar.value, 50.0f, 1.0f);
    Seconds(1.1f);
    EXPECT_NEAR(machine().bar.value, 60.0f - 1.0f, 0.5f);  // half of the first cooling tick has run as well
}

// The bar attack: more hits than the active frost level since the last
// removal make it due at once, and then it takes the active frost drop (20)
// instead of the blizzard drop (10); the removal clears the hit count.
TEST_F(DoomsdayMode, QuickWarmingBringsAHarderBlizzardAtOnce) {
    const struct {
        int32_t hits;
        bool dueAtOnce;
        float drop;
    } cases[] = {{0, false, 10}, {3, false, 10}, {4, true, 20}, {9, true, 20}};
    for (const auto& c : cases) {
        Start();
        Fighting(60);
        mode().barAttackCountdown = mode().barAttackPeriod = 6.0f;
        machine().hitCount = c.hits;
        Frame();
        EXPECT_EQ(mode().nextPhase == Mode::kBarAttack, c.dueAtOnce) << c.hits;
        machine().bar.ClearPending();
        mode().PlayPhase(Mode::kBarAttack);
        EXPECT_EQ(machine().hitCount, 0);
        float taken = 0;
        for (const float amount : machine().bar.amounts) taken -= amount;
        EXPECT_NEAR(taken, c.drop, 1e-3f) << c.hits;
    }
}

// The ice attack starts only while the board holds no more than ice per
// board - ice per attack (12 - 3 = 9) ice bonuses; the countdown restarts
// either way.
TEST_F(DoomsdayMode, TheIceAttackNeedsRoomOnTheBoard) {
    for (const int32_t ice : {0, 9, 10, 20}) {
        Start();
        Fighting(60);
        mode().fieldAttackPeriod = 5.0f;
        mode().fieldAttackCountdown = kDt / 2;
        for (int32_t i = 0; i < ice; ++i)
            board_->board().cells[i % 8][i / 8].chip->bonuses.push_back(
                std::make_unique<CIceBonus>(&board_->board(), &mode(), 3));
        Frame();
        EXPECT_EQ(mode().nextPhase == Mode::kFieldAttack, ice <= 9) << ice;
        EXPECT_FLOAT_EQ(mode().fieldAttackCountdown, 5.0f) << ice;
    }
}

// A bar attack that falls due while an ice attack is pending waits (its
// countdown stays at 0); an ice attack that falls due while a bar attack is
// pending does not replace it (its countdown stays at 0, nothing checked).
TEST_F(DoomsdayMode, APendingAttackIsNotReplaced) {
    Start();
    Fighting(60);
    mode().nextPhase = Mode::kFieldAttack;
    mode().barAttackCountdown = kDt / 2;
    Frame();
    EXPECT_EQ(mode().nextPhase, Mode::kFieldAttack);
    EXPECT_FLOAT_EQ(mode().barAttackCountdown, 0.0f);

    Start();
    Fighting(60);
    mode().nextPhase = Mode::kBarAttack;
    mode().fieldAttackCountdown = kDt / 2;
    Frame();
    EXPECT_EQ(mode().nextPhase, Mode::kBarAttack);
    EXPECT_FLOAT_EQ(mode().fieldAttackCountdown, 0.0f);
}

// The ice attack's video holds off mixing; when it plays the attack lands on
// the board (on the effect queue) and the face shows the ice mask.
TEST_F(DoomsdayMode, TheIceAttackPlaysAndHoldsOffMixing) {
    Start();
    Fighting(60);
    EXPECT_TRUE(mode().CanShuffle());
    mode().PlayPhase(Mode::kFieldAttack);
    EXPECT_FALSE(mode().CanShuffle());
    board_->Steps(static_cast<int>(1.6f / 0.005f));
    // Three pieces; a cell drawn twice takes its ice once.
    EXPECT_GE(IceOnBoard(), 2);
    EXPECT_LE(IceOnBoard(), 3);
    EXPECT_EQ(machine().nextMask, CDoomsDayMachineElement::kIce);
    mode().PlayPhase(Mode::kIdle);
    EXPECT_TRUE(mode().CanShuffle());
}

// The idle videos take turns over the whole process: 0, 1, 0, 0, 1, 0, ...
TEST_F(DoomsdayMode, IdleVideosTakeTurns) {
    std::vector<int32_t> phases;
    for (int i = 0; i < 8; ++i) phases.push_back(Mode::NextIdlePhase());
    EXPECT_EQ(phases, (std::vector<int32_t>{0, 1, 0, 0, 1, 0, 0, 1}));
}

// In the fight the boss reacts (snarl, howl, growl) only after the first
// idle video; every other video is followed by an idle one unless an attack
// was decided meanwhile.
TEST_F(DoomsdayMode, ReactionsFollowOnlyTheFirstIdleVideo) {
    Start();
    Fighting(60);
    mode().currentPhase = Mode::kIdle;
    std::vector<int32_t> played;
    int32_t count = mode().phasesPlayed;
    for (int i = 0; i < 3000; ++i) {
        machine().bar.value = 60;
        Frame();
        if (mode().phasesPlayed != count) played.push_back(mode().currentPhase);
        count = mode().phasesPlayed;
    }
    int reactions = 0;
    for (size_t i = 1; i < played.size(); ++i) {
        if (played[i] >= Mode::kSnarl && played[i] <= Mode::kGrowl) {
            ++reactions;
            EXPECT_EQ(played[i - 1], Mode::kIdle) << i;
        }
    }
    EXPECT_GT(reactions, 3);
}

// A forced win fills the bar: the fight is won at the next front pass after
// it is full (the result 1 at once), the boss exits once the explosion is
// near its end, and the end animation is done when the boss is gone.
TEST_F(DoomsdayMode, AForcedWinEndsWithTheBossGone) {
    Start();
    Fighting(40);
    mode().ForceWin();
    EXPECT_EQ(machine().hitCount, 1);
    ASSERT_TRUE(FramesUntil([&] { return mode().fightState != Mode::kFighting; }));
    EXPECT_EQ(mode().fightState, Mode::kWon);
    EXPECT_EQ(mode().GetResult(), 1);
    EXPECT_TRUE(machine().won);
    EXPECT_FALSE(mode().IsEndAnimationDone());
    ASSERT_TRUE(FramesUntil([&] { return mode().currentPhase == Mode::kExit; }));
    ASSERT_TRUE(FramesUntil([&] { return mode().IsEndAnimationDone(); }));
    EXPECT_EQ(mode().fightState, Mode::kWonGone);
    EXPECT_EQ(mode().currentPhase, Mode::kGone);
    EXPECT_EQ(mode().Video(), nullptr);
    EXPECT_GT(mode().loseSceneTime, 0.9f);
    EXPECT_EQ(mode().GetResult(), 0);
}

// A bar left to cool loses the fight when it reaches 0: the result -1 at
// once, the machine freezes, the boss howls, and then the end animation is
// done.
TEST_F(DoomsdayMode, AColdBarLosesAfterTheHowl) {
    Start();
    Fighting(3);
    ASSERT_TRUE(FramesUntil([&] { return mode().fightState != Mode::kFighting; }));
    EXPECT_EQ(mode().fightState, Mode::kLost);
    EXPECT_EQ(mode().GetResult(), -1);
    EXPECT_TRUE(machine().lost);
    ASSERT_TRUE(FramesUntil([&] { return mode().currentPhase == Mode::kHowl; }));
    EXPECT_FALSE(mode().IsEndAnimationDone());
    ASSERT_TRUE(FramesUntil([&] { return mode().IsEndAnimationDone(); }));
    EXPECT_EQ(mode().fightState, Mode::kLostHowled);
    EXPECT_FLOAT_EQ(machine().bar.value, 0.0f);
}

// Boss videos that cannot be opened count as finished: the fight leaves its
// opening within a few frames instead of waiting for the entry forever, and
// a won fight still gets to its end.
TEST_F(DoomsdayMode, VideosThatCannotBeOpenedDoNotHoldTheFight) {
    testsupport::TempDir empty;
    testsupport::ScopedCwd inEmpty(empty.path());
    useVideoTotemClips();
    Start();
    ASSERT_TRUE(FramesUntil([&] { return mode().fightState == Mode::kFighting; }, 10));
    mode().ForceWin();
    ASSERT_TRUE(FramesUntil([&] { return mode().IsEndAnimationDone(); }, 500));
    EXPECT_EQ(mode().currentPhase, Mode::kGone);
}
