// The totem manager's calls, firings and releases on fixed-length clips, and
// what each totem power does to the board under a fixed seed.
#include <gtest/gtest.h>
#include <memory>

#include <set>
#include <string>
#include <vector>

#include "game/board/Bonus.h"
#include "game/board/EffectQueue.h"
#include "game/board/RoundElement.h"
#include "game/board/SandElements.h"
#include "game/board/Scorer.h"
#include "game/board/TimerElement.h"
#include "game/board/TotemEffects.h"
#include "game/board/TotemManager.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

using boardtest::TestBoard;

namespace {

constexpr float kClipRate = 30.0f;
constexpr float kClipLength = 0.5f;  // 15 frames a clip

// Records the totems that fire; suppresses their effects unless told otherwise.
class TotemMode : public boardtest::NoRefillMode {
public:
    bool OnTotemActivated(CGameController*, int32_t colour, int32_t stage) override {
        fired.push_back(colour);
        return suppress;
    }
    std::vector<int32_t> fired;
    bool suppress = true;
};

class Totems : public testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = [] {
            std::string errors;
            return kiln::ResourceManager::getInstance().loadListFile(
                buildpaths::contentDir() + "/files/params/totems_effects.xml", 0, 0, errors, false);
        }();
        ASSERT_TRUE(loaded);
        useFixedTotemClips(kClipRate, kClipLength);
        kiln::seedRandom(11);
        mode_ = new TotemMode;
        board_ = std::make_unique<TestBoard>(mode_);
    }
    void TearDown() override { useFixedTotemClips(kClipRate, kClipLength); }

    CBoard& board() const { return board_->board(); }
    CTotemManager& totems() const { return board().totems; }
    void Steps(int n) { board_->Steps(n); }
    // Steps until the condition holds; false after `limit` steps.
    template <typename F>
    bool StepUntil(F done, int limit = 4000) {
        for (int i = 0; i < limit && !done(); ++i) Steps(1);
        return done();
    }
    int32_t HeadTarget(int32_t colour) const {
        auto* head = dynamic_cast<CHeadElement*>(board_->mode().GetElement("head"));
        return head ? head->slots[static_cast<size_t>(colour)].target : -1;
    }
    // Runs a queued effect to its end.
    void RunEffects() {
        ASSERT_TRUE(StepUntil([&] { return !board().effects->HasEffects(); }));
        Steps(200);  // the marks fall due
    }
    // Runs the queued effects to their end and answers the cells whose chips
    // were removed meanwhile (the running effects hold the board, so nothing
    // falls before they end).
    std::set<int> RunCollectingRemovals(float until = 1e9f) {
        boardtest::EventLog log;
        board().SetEventSink(&boardtest::EventLog::sink, &log);
        const bool ended = StepUntil([&] { return !board().effects->HasEffects(); });
        EXPECT_TRUE(ended);
        board().SetEventSink(nullptr, nullptr);
        std::set<int> cells;
        for (const BoardEvent& e : log.events)
            if (e.kind == BoardEvent::kChipRemoved && e.clock <= until) cells.insert(e.a);
        return cells;
    }
    void FillAlternating() {
        board_->Fill({"rgrgrgrg", "gbgbgbgb", "rgrgrgrg", "gbgbgbgb", "rgrgrgrg", "gbgbgbgb", "rgrgrgrg", "gbgbgbgb"});
    }

    TotemMode* mode_ = nullptr;
    std::unique_ptr<TestBoard> board_;
};

int32_t totalScore(const CScorer& scorer) {
    int32_t total = scorer.score.value;
    for (int32_t a : scorer.score.amounts) total += a;
    return total;
}

}  // namespace

// What one pass over the requests leaves: a line of an available colour calls
// its totem (the initiator's colour first), a second request of the called
// colour in the same pass fires it, and colours that are unavailable or not
// in the round's colours call nothing.
TEST_F(Totems, RequestsOfOnePass) {
    struct Case {
        const char* name;
        int32_t redStage, blueStage;
        uint32_t mask;
        std::vector<std::pair<uint32_t, uint32_t>> lines;
        int32_t state, colour;
    };
    const Case cases[] = {
        {"initiator's colour first", 1, 1, 127, {{CHIP_TYPE_RED, CHIP_TYPE_BLUE}}, 2, 0},
        {"the other when the initiator's is unavailable", 0, 1, 127, {{CHIP_TYPE_RED, CHIP_TYPE_BLUE}}, 2, 1},
        {"nothing available", 0, 0, 127, {{CHIP_TYPE_RED, CHIP_TYPE_BLUE}}, 0, kNoTotem},
        {"colour not in the round", 1, 0, CHIP_TYPE_BLUE | CHIP_TYPE_GREEN, {{CHIP_TYPE_RED, 0}}, 0, kNoTotem},
        {"same colour twice in one pass fires", 1, 0, 127, {{CHIP_TYPE_RED, 0}, {CHIP_TYPE_RED, 0}}, 3, 0},
        {"iron calls nothing", 1, 1, 127, {{CHIP_TYPE_IRON, 0}}, 0, kNoTotem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        mode_->colorsMask = c.mask;
        totems().stage.fill(0);
        totems().stage[0] = c.redStage;
        totems().stage[1] = c.blueStage;
        totems().InitHeadStates();
        for (const auto& [a, b] : c.lines) totems().OnSwapMatch(a, b);
        Steps(1);
        EXPECT_EQ(totems().current.state, c.state);
        EXPECT_EQ(totems().current.colour, c.colour);
        EXPECT_TRUE(totems().requests.empty());
        EXPECT_EQ(totems().current.videos != nullptr, c.state != 0);
        if (c.state == TotemRecord::kFiring) {
            EXPECT_EQ(HeadTarget(0), CTotemManager::kHeadAvailable) << "the head keeps its target until the release";
        }
    }
}

// Call, fire, release: the effect starts only once the firing video has
// passed the start frame, and the released totem fades out and goes.
TEST_F(Totems, CallFireAndRelease) {
    totems().stage[0] = 1;
    EXPECT_EQ(HeadTarget(0), CTotemManager::kHeadUnavailable);  // the board read stage 0
    totems().OnSwapMatch(CHIP_TYPE_RED, 0);
    Steps(1);
    ASSERT_EQ(totems().current.state, TotemRecord::kWaiting);
    EXPECT_EQ(HeadTarget(0), CTotemManager::kHeadCalled);
    EXPECT_GT(totems().plateTimer, 0);

    // A line of the waiting colour fires it, even when the initiator's line
    // has another colour; the rest clock runs on in that step.
    ASSERT_TRUE(StepUntil([&] { return totems().current.videos->current == 2; }));
    const float rest = totems().current.restTimer;
    totems().OnSwapMatch(CHIP_TYPE_BLUE, CHIP_TYPE_RED);
    Steps(1);
    ASSERT_EQ(totems().current.state, TotemRecord::kFiring);
    EXPECT_GT(totems().current.restTimer, rest);
    EXPECT_TRUE(mode_->fired.empty());
    ASSERT_TRUE(StepUntil([&] { return !mode_->fired.empty(); }));
    ASSERT_EQ(totems().current.videos->current, 3);
    EXPECT_GT(totems().current.videos->CurrentClip()->Frame(),
              kiln::ResourceManager::getInstance().getInt("totem_effect_red_start_frame"));
    EXPECT_EQ(mode_->fired, std::vector<int32_t>{0});

    ASSERT_TRUE(StepUntil([&] { return totems().current.state == TotemRecord::kNone; }));
    EXPECT_EQ(totems().current.colour, kNoTotem);
    ASSERT_EQ(totems().released.size(), 1u);
    EXPECT_NE(totems().released.front().videos, nullptr);  // the record took its videos along
    EXPECT_EQ(HeadTarget(0), CTotemManager::kHeadReleased);
    ASSERT_TRUE(StepUntil([&] { return totems().released.empty(); }));
    EXPECT_EQ(mode_->fired.size(), 1u);
}

// A released totem shrinks away; only its firing clip fades with it.
TEST(TotemRelease, OnlyTheFiringClipFades) {
    const struct {
        int32_t clip;
        float fade;
        uint32_t tint;
    } cases[] = {{3, 1.0f, 0xFFFFFFFF}, {3, 0.5f, 0x7FFFFFFF}, {3, 0.0f, 0x00FFFFFF},
                 {2, 0.5f, 0xFFFFFFFF}, {1, 0.1f, 0xFFFFFFFF}, {0, 0.0f, 0xFFFFFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(CTotemManager::ReleasedTint(c.clip, c.fade), c.tint) << "clip " << c.clip << " fade " << c.fade;
}

// A line of another colour dismisses the waiting totem and calls its own;
// lines made while a totem fires wait for the firing to end.
TEST_F(Totems, DismissAndQueuedLines) {
    totems().stage.fill(2);
    totems().OnSwapMatch(CHIP_TYPE_RED, 0);
    Steps(1);
    totems().OnSwapMatch(CHIP_TYPE_GREEN, 0);
    Steps(1);
    EXPECT_EQ(totems().current.colour, 2);
    EXPECT_EQ(totems().current.state, TotemRecord::kWaiting);
    ASSERT_EQ(totems().released.size(), 1u);
    EXPECT_EQ(totems().released.front().colour, 0);
    EXPECT_EQ(HeadTarget(0), CTotemManager::kHeadReleased);

    totems().OnSwapMatch(CHIP_TYPE_GREEN, 0);
    Steps(1);
    totems().OnSwapMatch(CHIP_TYPE_YELLOW, 0);
    Steps(5);
    EXPECT_EQ(totems().current.state, TotemRecord::kFiring);
    EXPECT_EQ(totems().requests.size(), 1u);
    ASSERT_TRUE(StepUntil([&] { return totems().current.colour == 4; }));
    EXPECT_EQ(mode_->fired, std::vector<int32_t>{2});
    EXPECT_EQ(totems().current.state, TotemRecord::kWaiting);
}

// At stage 4 the totem fires, returns to its waiting loop, fires once more
// and the second firing releases it.
TEST_F(Totems, SecondShotAtStageFour) {
    totems().stage[6] = 4;
    totems().OnSwapMatch(CHIP_TYPE_VIOLET, 0);
    Steps(1);
    totems().OnSwapMatch(CHIP_TYPE_VIOLET, 0);
    ASSERT_TRUE(StepUntil([&] { return mode_->fired.size() == 1; }));
    ASSERT_TRUE(StepUntil([&] { return totems().current.state != TotemRecord::kFiring; }));
    EXPECT_EQ(totems().current.state, TotemRecord::kWaiting);
    EXPECT_EQ(totems().current.colour, 6);
    EXPECT_FALSE(totems().secondShot);

    totems().OnSwapMatch(CHIP_TYPE_VIOLET, 0);
    ASSERT_TRUE(StepUntil([&] { return totems().current.state == TotemRecord::kNone; }));
    EXPECT_EQ(mode_->fired, (std::vector<int32_t>{6, 6}));
    EXPECT_EQ(totems().released.size(), 1u);
}

// A totem whose videos are missing never holds the round: the missing clips
// count as ended, the called totem still fires, and later lines are served.
TEST_F(Totems, MissingVideosCountAsEnded) {
    testsupport::TempDir empty;
    testsupport::ScopedCwd inEmpty(empty.path());
    useVideoTotemClips();
    totems().stage[1] = 1;
    totems().stage[3] = 1;
    totems().OnSwapMatch(CHIP_TYPE_BLUE, 0);
    Steps(1);
    totems().OnSwapMatch(CHIP_TYPE_BLUE, 0);
    totems().OnSwapMatch(CHIP_TYPE_ORANGE, 0);
    ASSERT_TRUE(StepUntil([&] { return totems().current.colour == 3; }, 400));
    EXPECT_EQ(mode_->fired, std::vector<int32_t>{1});
    EXPECT_EQ(totems().current.state, TotemRecord::kWaiting);
}

// Firing counts in the profile and launches the colour's effect on the queue.
TEST_F(Totems, FiringLaunchesTheColoursEffect) {
    mode_->suppress = false;
    totems().stage[4] = 1;
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    const uint64_t before = profile.statistics.totalTotemCount;
    const uint64_t roundTotems = profile.roundRecord.totems;
    const int32_t achievement = profile.achievements[14].count;
    totems().FireTotem(4);
    totems().FireTotem(5);  // stage 0: nothing
    EXPECT_EQ(profile.statistics.totalTotemCount, before + 1);
    EXPECT_EQ(profile.roundRecord.totems, roundTotems + 1) << "the round's own count";
    EXPECT_EQ(profile.achievements[14].count, achievement + 1);
    EXPECT_EQ(totems().firedCount, 1);
    EXPECT_TRUE(board().effects->HasEffects());
}

// ---- the powers --------------------------------------------------------------------------

TEST_F(Totems, BlueLineLengthsAtTheEdges) {
    struct Case {
        int x, y, h, max, length;
    };
    const Case cases[] = {
        {7, 3, 3, 7, 0},  // right off the board at once
        {0, 3, 1, 7, 0},  // left
        {3, 7, 0, 7, 0},  // up
        {3, 0, 2, 7, 0},  // down
        {1, 3, 3, 7, 6},  // to the right edge
        {1, 3, 3, 3, 3},  // cut by the stage's length
        {3, 3, 0, 7, 4}, {3, 3, 2, 5, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBlueTotemEffect::LineLength(c.x, c.y, c.h, c.max), c.length)
            << c.x << "," << c.y << " h " << c.h << " max " << c.max;
}

// Blue removes each ball's cell and its lines, nothing else.
TEST_F(Totems, BlueCutsItsLines) {
    FillAlternating();
    auto* effect = new CBlueTotemEffect(&board(), mode_, 4);
    std::set<int> expected;
    for (const auto& ball : effect->balls) {
        expected.insert(ball.x + 8 * ball.y);
        for (int h = 0; h < 4; ++h)
            for (int j = 1; j <= ball.lines[h].length; ++j)
                expected.insert(ball.x + CBlueTotemEffect::kDx[h] * j + 8 * (ball.y + CBlueTotemEffect::kDy[h] * j));
    }
    ASSERT_FALSE(effect->balls.empty());
    board().effects->AddEffect(std::unique_ptr<CGameEffect>(effect), 0);
    EXPECT_EQ(RunCollectingRemovals(), expected);
}

// Red: square fireballs lie wholly on the board, the marks fall due fly time
// after the effect starts (whatever the delay before shoot), and exactly the
// squares and crosses burn.
TEST_F(Totems, RedMarksSquaresAndCrosses) {
    for (uint32_t seed = 1; seed < 40; ++seed) {
        kiln::seedRandom(seed);
        CRedTotemEffect probe(&board(), mode_, 4);
        for (const auto& f : probe.fireballs) EXPECT_TRUE(!f.square || (f.x < 7 && f.y < 7)) << f.x << "," << f.y;
    }
    FillAlternating();
    kiln::seedRandom(5);
    auto* effect = new CRedTotemEffect(&board(), mode_, 4);
    ASSERT_GT(effect->delayBeforeShoot, 0);
    std::set<int> expected;
    for (const auto& f : effect->fireballs) {
        const std::vector<std::pair<int, int>> cells =
            f.square ? std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}
                     : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& [dx, dy] : cells)
            if (CBoard::OnBoard(f.x + dx, f.y + dy)) expected.insert(f.x + dx + 8 * (f.y + dy));
    }
    const float flyTime = effect->flyTime;
    board().effects->AddEffect(std::unique_ptr<CGameEffect>(effect), 0);
    Steps(1);
    const float started = board().clock;
    for (int code : expected) {
        EXPECT_TRUE(board().ChipAt(code % 8, code / 8)->marked);
        EXPECT_NEAR(board().cells[code % 8][code / 8].scheduledTime, started + flyTime, 1e-4f);
    }
    // The burnt cells, before the board moves again.
    EXPECT_EQ(RunCollectingRemovals(started + flyTime + 2 * kBoardStep), expected);
}

// With a colour mask of one colour every target turns that colour and is unlocked.
TEST_F(Totems, GrayRecoloursToTheMasksColour) {
    FillAlternating();
    mode_->colorsMask = CHIP_TYPE_YELLOW;
    auto* effect = new CGrayTotemEffect(&board(), mode_, 2);
    ASSERT_FALSE(effect->targets.empty());
    for (const auto& t : effect->targets) EXPECT_TRUE(board().ChipAt(t.x, t.y)->locked);
    board().effects->AddEffect(std::unique_ptr<CGameEffect>(effect), 0);
    ASSERT_TRUE(StepUntil([&] { return effect->applied; }));
    for (const auto& t : effect->targets) {
        const CChip* chip = board().ChipAt(t.x, t.y);
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->kind, CHIP_TYPE_YELLOW);
        EXPECT_FALSE(chip->locked);
    }
}

// When a locked target chip has left its cell before the apply moment, the
// chip that has come into the cell is recoloured and unlocked instead; the
// chip that left is unlocked where it is and keeps its colour. Two targets on
// one chip recolour it once.
TEST_F(Totems, GrayTargetsWhoseChipMoved) {
    // The only colour chip stands on two iron chips.
    board_->Place(2, 0, CHIP_TYPE_IRON);
    board_->Place(2, 1, CHIP_TYPE_IRON);
    board_->Place(2, 2, CHIP_TYPE_RED);
    kiln::seedRandom(3);
    auto* effect = new CGrayTotemEffect(&board(), mode_, 2);
    ASSERT_GE(effect->targets.size(), 2u);
    EXPECT_TRUE(effect->targets[0].owns);
    EXPECT_FALSE(effect->targets[1].owns);
    CChip* moved = board().ChipAt(2, 2);
    ASSERT_TRUE(moved->locked);
    // The chip has gone on to (5, 0) and a green one has taken its cell.
    board().cells[5][0].chip = moved;
    moved->cellX = 5;
    moved->cellY = 0;
    moved->posX = 5;
    moved->posY = 0;
    board().cells[2][2].chip = nullptr;
    CChip* newcomer = board_->Place(2, 2, CHIP_TYPE_GREEN);
    mode_->colorsMask = CHIP_TYPE_BLUE;
    board().effects->AddEffect(std::unique_ptr<CGameEffect>(effect), 0);
    ASSERT_TRUE(StepUntil([&] { return effect->applied; }));
    EXPECT_EQ(newcomer->kind, CHIP_TYPE_BLUE);
    EXPECT_FALSE(newcomer->locked);
    EXPECT_EQ(moved->kind, CHIP_TYPE_RED);
    EXPECT_FALSE(moved->locked);
}

// Green collects the crystal chips and hands out its new crystals, as many as
// there are plain chips when they are fewer.
TEST_F(Totems, GreenMovesTheCrystals) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int crystalChips;
        int32_t expectedNew;
    };
    const int32_t perStage = kiln::ResourceManager::getInstance().getInt("totem_effect_green_jewels_to_add_level_2");
    const Case cases[] = {
        {"full board",
         {"rgrgrgrg", "gbgbgbgb", "rgrgrgrg", "gbgbgbgb", "rgrgrgrg", "gbgbgbgb", "rgrgrgrg", "gbgbgbgb"},
         2,
         perStage},
        {"one plain chip",
         {"........", "........", "........", "........", "........", "........", "........", "rgb....."},
         2,
         1},
        {"no crystals",
         {"........", "........", "........", "........", "........", "........", "........", "rgbyo..."},
         0,
         std::min(perStage, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        board_->Fill(c.rows);
        std::vector<ChipHandle> crystalChips;
        for (int i = 0; i < c.crystalChips; ++i) {
            board().ChipAt(i, 0)->crystals = 1;
            crystalChips.push_back(board().ChipAt(i, 0)->Handle());
        }
        auto* jewels = dynamic_cast<CJewelsElement*>(mode_->GetElement("jewels"));
        ASSERT_NE(jewels, nullptr);
        auto* effect = new CGreenTotemEffect(&board(), mode_, 2);
        board().effects->AddEffect(std::unique_ptr<CGameEffect>(effect), 0);
        ASSERT_TRUE(StepUntil([&] { return effect->handedOut; }));
        const int32_t before = jewels->crystalsOnBoard;
        ASSERT_TRUE(StepUntil([&] { return effect->applied; }));
        EXPECT_EQ(jewels->crystalsOnBoard - before, c.expectedNew);
        RunEffects();
        int32_t carriers = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (const CChip* chip = board().ChipAt(x, y)) {
                    carriers += chip->crystals > 0 ? 1 : 0;
                    EXPECT_FALSE(chip->locked || chip->reserved);
                }
        for (const ChipHandle& chip : crystalChips) EXPECT_FALSE(chip);  // collected
        EXPECT_EQ(carriers, c.expectedNew);
    }
}

// Orange adds its time only while the round is playing.
TEST_F(Totems, OrangeAddsTimeWhilePlaying) {
    for (int32_t state : {static_cast<int32_t>(CGameController::kPlaying), static_cast<int32_t>(kLevelLoseSequence)}) {
        SCOPED_TRACE(state);
        SetUp();
        board_->controller->levelState = state;
        auto* timer = dynamic_cast<CTimerElement*>(mode_->GetElement("timer"));
        ASSERT_NE(timer, nullptr);
        timer->mode = 1;
        board().effects->AddEffect(std::make_unique<COrangeTotemEffect>(&board(), mode_, 3), 0);
        Steps(1);
        float added = 0;
        for (float a : timer->time.amounts) added += a;
        EXPECT_EQ(added, state == CGameController::kPlaying
                             ? static_cast<float>(kiln::ResourceManager::getInstance().getInt(
                                   "totem_effect_orange_time_to_add_level_3"))
                             : 0.0f);
        RunEffects();
        EXPECT_GT(timer->timeAddedLeft, 0);  // the time-added effect shows either way
    }
}

// Violet at stage 3 on a board with two chips without bonuses puts two
// bonuses, each of at least level 4.
TEST_F(Totems, VioletPutsBonusesOfLevelFourOrMore) {
    board_->Fill({"........", "........", "........", "........", "........", "........", "........", "rg......"});
    mode_->bonusSlots[BONUS_DYNAMITE].level = 6;
    board().effects->AddEffect(std::make_unique<CVioletTotemEffect>(&board(), mode_, 3), 0);
    ASSERT_TRUE(StepUntil([&] { return !board().effects->HasEffects(); }));
    for (int x = 0; x < 2; ++x) {
        const CChip* chip = board().ChipAt(x, 0);
        ASSERT_NE(chip, nullptr);
        ASSERT_EQ(chip->bonuses.size(), 1u);
        const int32_t kind = builtInBonusKind(chip->bonuses[0].get());
        EXPECT_EQ(chip->bonuses[0]->level, kind == BONUS_DYNAMITE ? 6 : 4);
        EXPECT_FALSE(chip->locked || chip->reserved);
    }
}

// Yellow adds its score; with its frenzy entry on it raises the frenzy one
// step, and adds the additional score only when a frenzy already runs.
TEST_F(Totems, YellowScoreAndFrenzy) {
    struct Case {
        int32_t stage, frenzyBefore;
        bool additional;
        int32_t frenzyAfter;
    };
    const Case cases[] = {{1, 0, false, 0}, {3, 0, false, 1}, {3, 1, true, 2}};
    auto& rm = kiln::ResourceManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage * 10 + c.frenzyBefore);
        SetUp();
        // A running frenzy, started as the game starts one (with its length).
        for (int32_t i = 0; i < c.frenzyBefore; ++i) board().sand.RaiseFrenzy();
        ASSERT_EQ(board().sand.GetFrenzyLevel(), c.frenzyBefore);
        const int32_t before = totalScore(*board().scorer);
        board().effects->AddEffect(std::make_unique<CYellowTotemEffect>(&board(), mode_, c.stage), 0);
        RunEffects();
        const std::string s = std::to_string(c.stage);
        const int32_t expected =
            rm.getInt("totem_effect_yellow_score_to_add_level_" + s) +
            (c.additional ? rm.getInt("totem_effect_yellow_additional_score_to_add_level_" + s) : 0);
        EXPECT_EQ(totalScore(*board().scorer) - before, expected);
        EXPECT_EQ(board().sand.GetFrenzyLevel(), c.frenzyAfter);
    }
}
