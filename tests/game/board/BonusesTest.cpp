#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/board/BoardSimulation.h"
#include "game/board/BonusEffects.h"
#include "game/board/Bonuses.h"
#include "game/board/EffectQueue.h"
#include "game/board/RoundElement.h"
#include "game/board/TimerElement.h"
#include "game/data/PlayerProfile.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

using boardtest::NoRefillMode;
using boardtest::StillMode;
using boardtest::TestBoard;

namespace {

// A board without lines: every chip has neighbours of other colours.
const std::vector<std::string> kNoLines = {"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg",
                                           "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"};

void loadBonusTuning() {
    static const bool loaded =
        BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/bonus_effects.xml");
    ASSERT_TRUE(loaded);
}

// Counts its updates and the time they saw.
struct CountingBonus : CBonus {
    explicit CountingBonus(CBoard* b) : CBonus(b, nullptr, 0, "counting") {}
    void Update(float dt, CChip&) override { ++updates; }
    int updates = 0;
};

// Keeps its chips where they are: no refill and no mixing of a board without moves.
// Hears which bonuses the queue runs.
class UsedBonusesMode : public StillMode {
public:
    void OnBonusUsed(int32_t, int32_t, uint32_t, CBonus* bonus) override { used.push_back(bonus->name); }
    std::vector<std::string> used;
};

// A frog ready to act: waiting since 0 and facing `direction`, its wait just over.
CFrogBonus* readyFrog(CBoard& board, CChip& chip, int direction) {
    auto* frog = boardtest::addBonus<CFrogBonus>(chip, &board, nullptr);
    frog->state = CFrogBonus::kWaiting;
    frog->direction = direction;
    frog->previousDirection = direction;
    frog->stateStart = 0;
    frog->clock = CFrogBonus::kWaitTime;
    return frog;
}

bool carries(const CChip* chip, const CBonus* bonus) {
    return chip && std::count_if(chip->bonuses.begin(), chip->bonuses.end(),
                                 [bonus](const std::unique_ptr<CBonus>& b) { return b.get() == bonus; }) == 1;
}

}  // namespace

TEST(ShopBonuses, KindsNamesScenesAndMultipliers) {
    loadBonusTuning();
    const struct {
        int kind;
        const char* name;
        const char* scene;  // at level 2
    } kinds[] = {
        {BONUS_DYNAMITE, "bonus_dynamite", "vta_bonus_dynamite_level_2"},
        {BONUS_LIGHTNING, "bonus_lightning", "vta_bonus_lightning_level_2"},
        {BONUS_EXTRA_TIME, "bonus_extra_time", "vta_bonus_extra_time_level_2"},
        {BONUS_SCORE_MULTIPLIER, "bonus_score_multiplier", "vta_bonus_score_multiplier_level_2"},
        {BONUS_HINT, "bonus_hint", "vta_bonus_hint_level_2"},
        {BONUS_COLOR_DISCARD, "bonus_color_discard", "vta_bonus_color_discard_level_2"},
    };
    for (const auto& k : kinds) {
        std::unique_ptr<CBonus> bonus(createShopBonus(k.kind, nullptr, nullptr, 2));
        ASSERT_NE(bonus, nullptr) << k.name;
        EXPECT_EQ(bonus->name, k.name);
        EXPECT_EQ(dynamic_cast<CLevelSceneBonus&>(*bonus).sceneId, k.scene);
        EXPECT_EQ(shopBonusKind(bonus.get()), k.kind);
        EXPECT_EQ(bonus->level, 2);
        EXPECT_TRUE(bonus->CanBeMarked());
        EXPECT_TRUE(bonus->letsChipMove);
        EXPECT_EQ(bonus->hits, 0);
    }
    EXPECT_EQ(createShopBonus(BONUS_KIND_COUNT, nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(createShopBonus(-1, nullptr, nullptr, 1), nullptr);

    // The multiplier a removal gets from a score multiplier of each level;
    // levels outside 1 to 4 bring none.
    const int multipliers[] = {1, 3, 5, 7, 10, 1};
    for (int level = 0; level <= 5; ++level) {
        std::unique_ptr<CBonus> bonus(createShopBonus(BONUS_SCORE_MULTIPLIER, nullptr, nullptr, level));
        EXPECT_EQ(bonus->scoreMultiplier, multipliers[level]) << "level " << level;
    }
    // The hint's show time and the extra time's added time come by level.
    EXPECT_FLOAT_EQ(CHintBonus(nullptr, nullptr, 3).showTime, 5.0f);
    EXPECT_FLOAT_EQ(CExtraTimeBonus(nullptr, nullptr, 4).addedTime, 20.0f);
}

TEST(Tokens, CannotBeSweptAndHoldTheirChip) {
    CFireBonus fire(nullptr, nullptr, 2.5f);
    CFrogBonus frog(nullptr, nullptr);
    CIceBonus ice(nullptr, nullptr, 3);
    for (const CBonus* token :
         {static_cast<const CBonus*>(&fire), static_cast<const CBonus*>(&frog), static_cast<const CBonus*>(&ice)}) {
        EXPECT_FALSE(token->CanBeMarked()) << token->name;
        EXPECT_EQ(token->level, 0) << token->name;
        EXPECT_EQ(shopBonusKind(token), -1) << token->name;
    }
    EXPECT_FALSE(fire.letsChipMove);
    EXPECT_FALSE(frog.letsChipMove);
    EXPECT_TRUE(ice.letsChipMove);
    EXPECT_EQ(ice.hits, 3);
    // A new frog turns first, into a direction of its own.
    EXPECT_EQ(frog.state, CFrogBonus::kTurning);
    EXPECT_GE(frog.direction, 0);
    EXPECT_LT(frog.direction, 4);
}

// What a frog whose wait is over does, by what it faces.
TEST(FrogBonus, HopsOntoABareChipTurnsAtObstaclesAndWaitsForBusyChips) {
    enum Outcome { kHops, kTurns, kWaits };
    const struct {
        const char* what;
        int x, y, direction;
        const char* neighbour;  // "bare", "bonus", "marked", "moving", "empty"
        Outcome outcome;
    } cases[] = {
        {"a bare chip above", 3, 3, 0, "bare", kHops},     {"a bare chip to the right", 3, 3, 1, "bare", kHops},
        {"a bare chip below", 3, 3, 2, "bare", kHops},     {"a bare chip to the left", 3, 3, 3, "bare", kHops},
        {"a chip with a bonus", 3, 3, 1, "bonus", kTurns}, {"an empty cell", 3, 3, 0, "empty", kTurns},
        {"the board's edge", 7, 3, 1, "edge", kTurns},     {"a marked chip", 3, 3, 1, "marked", kWaits},
        {"a moving chip", 3, 3, 0, "moving", kWaits},
    };
    const int steps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const auto& c : cases) {
        TestBoard t(new NoRefillMode);
        t.Fill(kNoLines);
        CBoard& board = t.board();
        CChip* home = board.ChipAt(c.x, c.y);
        const int nx = c.x + steps[c.direction][0], ny = c.y + steps[c.direction][1];
        CChip* next = board.ChipAt(nx, ny);
        const std::string n = c.neighbour;
        if (n == "bonus") next->bonuses.push_back(std::make_unique<CBonus>(&board, nullptr, 1));
        if (n == "marked") next->marked = true;
        if (n == "moving") next->motion = CHIP_MOTION_FALLING;
        if (n == "empty") {
            delete next;
            board.cells[nx][ny].chip = nullptr;
            next = nullptr;
        }
        CFrogBonus* frog = readyFrog(board, *home, c.direction);
        home->Update(kBoardStep);
        switch (c.outcome) {
            case kHops:
                EXPECT_TRUE(carries(next, frog)) << c.what;
                EXPECT_TRUE(home->bonuses.empty()) << c.what;
                EXPECT_EQ(frog->state, CFrogBonus::kJumping) << c.what;
                break;
            case kTurns:
                EXPECT_TRUE(carries(home, frog)) << c.what;
                EXPECT_EQ(frog->state, CFrogBonus::kTurning) << c.what;
                EXPECT_EQ(frog->previousDirection, c.direction) << c.what;
                break;
            case kWaits:
                EXPECT_TRUE(carries(home, frog)) << c.what;
                EXPECT_EQ(frog->state, CFrogBonus::kWaiting) << c.what;
                EXPECT_EQ(frog->direction, c.direction) << c.what;
                break;
        }
    }
}

// A frog whose neighbours all carry bonuses or lie off the board keeps
// turning in place, every 3.5 s; after a jump it always turns.
TEST(FrogBonus, BoxedInFrogTurnsEveryThreeAndAHalfSeconds) {
    TestBoard t(new NoRefillMode);
    t.Fill(kNoLines);
    CBoard& board = t.board();
    board.ChipAt(1, 0)->bonuses.push_back(std::make_unique<CBonus>(&board, nullptr, 1));
    board.ChipAt(0, 1)->bonuses.push_back(std::make_unique<CBonus>(&board, nullptr, 1));
    CChip* home = board.ChipAt(0, 0);
    auto* frog = boardtest::addBonus<CFrogBonus>(*home, &board, nullptr);
    std::vector<float> turns;
    int32_t last = frog->state;
    for (int i = 0; i < 15.0f / kBoardStep; ++i) {
        home->Update(kBoardStep);
        if (frog->state == CFrogBonus::kTurning && last != CFrogBonus::kTurning) turns.push_back(frog->clock);
        last = frog->state;
    }
    ASSERT_TRUE(carries(home, frog));
    // The first turn ends at 0.5 s, the wait at 3.5 s.
    ASSERT_EQ(turns.size(), 4u);
    for (size_t i = 0; i < turns.size(); ++i) EXPECT_NEAR(turns[i], 3.5f * static_cast<float>(i + 1), 0.011f);
}

// A frog leaving its chip in the middle of that chip's walk over its
// bonuses: every other bonus of the chip steps once, the frog steps once in
// that board step although the chip it lands on is walked after its own.
TEST(FrogBonus, HopDuringTheChipsWalkSkipsAndRepeatsNothing) {
    TestBoard t(new NoRefillMode);
    t.Fill(kNoLines);
    CBoard& board = t.board();
    CChip* home = board.ChipAt(3, 3);
    CFrogBonus* frog = readyFrog(board, *home, 0);  // up: (3, 4) is walked after (3, 3)
    auto* first = boardtest::addBonus<CountingBonus>(*home, &board);
    auto* second = boardtest::addBonus<CountingBonus>(*home, &board);
    const float frogClock = frog->clock;

    board.clock += kBoardStep;
    board.UpdateChips(kBoardStep);

    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
    EXPECT_FLOAT_EQ(frog->clock, frogClock + kBoardStep);
    EXPECT_TRUE(carries(board.ChipAt(3, 4), frog));
    EXPECT_EQ(home->bonuses.size(), 2u);
    EXPECT_TRUE(carries(home, first));
    EXPECT_TRUE(carries(home, second));

    // The next step finds it on its new chip.
    board.clock += kBoardStep;
    board.UpdateChips(kBoardStep);
    EXPECT_FLOAT_EQ(frog->clock, frogClock + 2 * kBoardStep);
    EXPECT_EQ(first->updates, 2);
}

// A frog taken with its chip is carried to the frog target, holding the
// board for its block time.
TEST(FrogBonus, CaughtFrogFliesToTheFrogTarget) {
    loadBonusTuning();
    TestBoard t(new NoRefillMode);
    t.Fill(kNoLines);
    auto* target = new CRoundElement();
    target->SetPosition(1500, 200, 0);
    t.mode().AddElement("frog", std::unique_ptr<CRoundElement>(target));
    CFrogCatchEffect effect(&t.board(), &t.mode(), 0, 2, 5, 3 * 1.5707963f);
    EXPECT_TRUE(effect.blocking);
    EXPECT_FLOAT_EQ(effect.duration, 1.5f);
    EXPECT_FLOAT_EQ(effect.targetX, 1500);
    EXPECT_FLOAT_EQ(effect.targetY, 200);
    effect.Begin();
    bool finished = false;
    float unblocked = -1;
    while (!finished) {
        finished = effect.Advance(kBoardStep);
        if (!effect.blocking && unblocked < 0) unblocked = effect.elapsed;
    }
    EXPECT_NEAR(unblocked, 0.8f, 0.011f);
    EXPECT_NEAR(effect.elapsed, 1.5f, 0.011f);
}

// Ice layers: each hit shows the break of the layer it took, hides the ice
// for the flipbook's length and then shows the layers left; the last one
// frees the chip with the bonus.
TEST(IceBonus, LayersBreakOneHitAtATime) {
    TestBoard t(new StillMode);
    t.Fill(kNoLines);
    CBoard& board = t.board();
    CChip* chip = board.ChipAt(4, 4);
    auto* ice = boardtest::addBonus<CIceBonus>(*chip, &board, nullptr, 3);
    EXPECT_FALSE(chip->IsHeldByBonus()) << "the ice lets its chip move";
    const ChipHandle handle = chip->Handle();

    auto hit = [&] {
        ASSERT_TRUE(markCellForBonus(&board, 4, 4, 0, MARK_SOURCE_DYNAMITE));
        t.Steps(2);  // the mark, then the chip's update
    };
    hit();
    ASSERT_EQ(board.ChipAt(4, 4), chip) << "a layer broke, the chip stays";
    EXPECT_EQ(ice->hits, 2);
    EXPECT_EQ(ice->shownLayers, 2);
    EXPECT_NEAR(ice->hideTimer, CIceBreakEffect::FlipbookLength(), 0.011f);
    t.Steps(static_cast<int>(0.61f / kBoardStep));
    EXPECT_FLOAT_EQ(ice->hideTimer, 0.0f) << "the two layers left show again";

    hit();
    EXPECT_EQ(ice->hits, 1);
    hit();
    EXPECT_FALSE(handle) << "the last layer went with the chip";
}

// A chip carrying several bonuses blown up by a dynamite: each of its
// bonuses acts once.
TEST(ShopBonuses, ChipWithSeveralBonusesRemovedByAnotherBonus) {
    loadBonusTuning();
    auto* mode = new UsedBonusesMode;
    TestBoard t(mode);
    t.Fill(kNoLines);
    CBoard& board = t.board();
    CChip* target = board.ChipAt(4, 3);
    const ChipHandle handle = target->Handle();
    target->bonuses.push_back(createShopBonus(BONUS_LIGHTNING, &board, mode, 1));
    target->bonuses.push_back(createShopBonus(BONUS_HINT, &board, mode, 1));
    CDynamiteBonus dynamite(&board, mode, 1);
    dynamite.Activate(3, 3, CHIP_TYPE_RED);
    t.Steps(static_cast<int>(0.3f / kBoardStep));
    std::sort(mode->used.begin(), mode->used.end());
    EXPECT_EQ(mode->used, (std::vector<std::string>{"bonus_hint", "bonus_lightning"}));
    EXPECT_EQ(board.hints.mode, 1) << "the hint shows every move";
    EXPECT_FALSE(handle);
}

// An extra time fired while the round is played adds its time to the timer
// after its flight; fired during the win sequence it only shows its comet.
TEST(ShopBonuses, ExtraTimeAddsTimeOnlyWhileTheRoundIsPlayed) {
    loadBonusTuning();
    const struct {
        int32_t levelState;
        size_t additions;
    } cases[] = {{CGameController::kPlaying, 1}, {kLevelWinSequence, 0}};
    for (const auto& c : cases) {
        TestBoard t(new NoRefillMode);
        auto* timer = dynamic_cast<CTimerElement*>(t.mode().GetElement("timer"));
        ASSERT_NE(timer, nullptr);
        timer->mode = 1;
        t.controller->levelState = c.levelState;
        CExtraTimeBonus bonus(&t.board(), &t.mode(), 2);
        bonus.Activate(3, 3, CHIP_TYPE_RED);
        EXPECT_EQ(timer->time.Pending(), c.additions) << "level state " << c.levelState;
        EXPECT_TRUE(t.board().effects->IsBusy()) << "the timer lights up when the time arrives";
    }
}

// A fire token feeds the fire target (counting the achievement) or else the
// boss bar, with its amount; with neither it only sounds.
TEST(FireBonus, FeedsTheFireTargetOrTheBossBar) {
    struct Receiver : CRoundElement, CFireTokenReceiver {
        void ReceiveFire(float amount, float delay, float duration) override {
            received.push_back(amount);
            EXPECT_FLOAT_EQ(delay, 0.5f);
            EXPECT_FLOAT_EQ(duration, 1.0f);
        }
        std::vector<float> received;
    };
    const struct {
        const char* key;  // the element the mode holds, or none
        bool fed;
        int achievement;
    } cases[] = {{"fire", true, 1}, {"ddm", true, 0}, {nullptr, false, 0}};
    for (const auto& c : cases) {
        TestBoard t(new NoRefillMode);
        auto* receiver = new Receiver;
        if (c.key) t.mode().AddElement(c.key, std::unique_ptr<CRoundElement>(receiver));
        CAchievementCounter& counter = CPlayerProfile::getInstance().achievements[17];
        const int32_t before = counter.count;
        const char* what = c.key ? c.key : "no element";
        CFireBonus fire(&t.board(), &t.mode(), 2.5f);
        fire.Activate(2, 2, CHIP_TYPE_RED);
        EXPECT_EQ(receiver->received, c.fed ? std::vector<float>{2.5f} : std::vector<float>{}) << what;
        EXPECT_EQ(counter.count - before, c.achievement) << what;
        if (!c.key) delete receiver;
    }
}
