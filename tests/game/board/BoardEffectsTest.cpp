#include <gtest/gtest.h>
#include <memory>

#include <string>
#include <vector>

#include "game/board/BoardEffects.h"
#include "game/board/EffectQueue.h"
#include "game/board/Scorer.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {

// The score once every addition has counted up (the shown score rises over 1 s).
int32_t settledScore(const CScorer& scorer) {
    DeferredIntValue copy = scorer.score;
    static_cast<void>(copy.Update(2.0f));
    return copy.value;
}

// Match records of the cells, with the like-chip counts each side.
struct Group {
    std::vector<MatchRecord> records;
    std::vector<MatchRecord*> pointers() {
        std::vector<MatchRecord*> out;
        for (MatchRecord& r : records) out.push_back(&r);
        return out;
    }
};

// A horizontal run of `length` red chips from (x0, y) on the board.
Group horizontalRun(TestBoard& t, int x0, int y, int length) {
    Group g;
    for (int i = 0; i < length; ++i) {
        MatchRecord r;
        r.chip = t.Place(x0 + i, y, CHIP_TYPE_RED);
        r.x = x0 + i;
        r.y = y;
        r.runLeft = i;
        r.runRight = length - 1 - i;
        g.records.push_back(r);
    }
    return g;
}

// Steps the board's queue n times by one board step.
void queueSteps(CBoard& board, int n) {
    for (int i = 0; i < n; ++i) board.effects->Update(kBoardStep);
}

}  // namespace

// Every run gets its markers once: one on the middle of a run of 3, two on
// longer runs (shifted half a cell back on the runs of 7 and 8).
TEST(Match3Effect, MarkersPerRunLength) {
    const struct {
        int length;
        std::vector<float> xs;  // marker columns, run starting at column 0
    } cases[] = {
        {3, {1}}, {4, {1, 2}}, {5, {1, 3}}, {6, {1, 4}}, {7, {1, 4.5f}}, {8, {1.5f, 5.5f}},
    };
    for (const auto& c : cases) {
        TestBoard t(new boardtest::NoRefillMode);
        Group g = horizontalRun(t, 0, 2, c.length);
        CMatch3Effect effect(&t.board(), &t.mode(), g.pointers(), false);
        ASSERT_EQ(effect.markerCount, static_cast<int>(c.xs.size())) << "run of " << c.length;
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_FLOAT_EQ(effect.markers[i].x, c.xs[i]) << "run of " << c.length;
            EXPECT_EQ(effect.markers[i].y, 2);
            EXPECT_TRUE(effect.markers[i].horizontal);
        }
        EXPECT_EQ(effect.level, c.length);
    }
}

// A T shape: a row of three and a column of three sharing a chip. One marker
// per run, and the flying score rises from their mean.
TEST(Match3Effect, CrossingRunsPlaceTheScoreBetweenTheirMarkers) {
    TestBoard t(new boardtest::NoRefillMode);
    Group g = horizontalRun(t, 2, 5, 3);  // (2,5) (3,5) (4,5)
    for (int y : {4, 3}) {
        MatchRecord r;
        r.chip = t.Place(3, y, CHIP_TYPE_RED);
        r.x = 3;
        r.y = y;
        r.runUp = 5 - y;
        r.runDown = y - 3;
        g.records.push_back(r);
    }
    g.records[1].runDown = 2;  // the shared chip heads the column
    CMatch3Effect effect(&t.board(), &t.mode(), g.pointers(), false);
    ASSERT_EQ(effect.markerCount, 2);
    EXPECT_FALSE(effect.markers[1].horizontal);
    EXPECT_EQ(effect.markers[1].x, 3);
    EXPECT_EQ(effect.markers[1].y, 4);
    EXPECT_FLOAT_EQ(effect.meanX, 3);
    EXPECT_FLOAT_EQ(effect.meanY, 4.5f);
}

TEST(Match3Effect, LastsTheMatchTimeOrTheFrenzyTime) {
    for (int32_t frenzy : {0, 1}) {
        TestBoard t(new boardtest::NoRefillMode);
        t.board().sand.frenzyLevel = frenzy;
        Group g = horizontalRun(t, 0, 0, 3);
        CMatch3Effect effect(&t.board(), &t.mode(), g.pointers(), false);
        EXPECT_FLOAT_EQ(effect.duration, frenzy ? 0.2f : 0.3f) << "frenzy " << frenzy;
        EXPECT_FALSE(effect.blocking);
    }
}

// The group is evaluated when found, but its score is added when the match
// finishes, through the flying score it leaves in the foreground.
TEST(Match3Effect, ScoreArrivesWhenTheMatchFinishes) {
    TestBoard t(new boardtest::NoRefillMode);
    Group g = horizontalRun(t, 0, 0, 3);
    CBoard& board = t.board();
    board.effects->AddEffect(std::make_unique<CMatch3Effect>(&board, &t.mode(), g.pointers(), false), 0);
    queueSteps(board, 1);  // started
    queueSteps(board, 55);
    EXPECT_EQ(settledScore(*board.scorer), 0) << "not before the match time";
    queueSteps(board, 10);
    EXPECT_EQ(settledScore(*board.scorer), 50);  // the scorer's value of a three-chip match
    EXPECT_TRUE(board.effects->HasEffects()) << "the flying score is still rising";
}

// A chip removed while its match runs is never touched again, and a chip
// that fell into its cell meanwhile is not mistaken for it.
TEST(Match3Effect, ChipRemovedUnderTheEffectIsLeftAlone) {
    TestBoard t(new boardtest::NoRefillMode);
    Group g = horizontalRun(t, 0, 0, 3);
    CBoard& board = t.board();
    auto* effect = new CMatch3Effect(&board, &t.mode(), g.pointers(), false);
    board.effects->AddEffect(std::unique_ptr<CGameEffect>(effect), 0);
    queueSteps(board, 2);
    EXPECT_NE(board.cells[0][0].chip->jiggleX, 0) << "a matched chip shakes";

    delete board.cells[1][0].chip;
    board.cells[1][0].chip = nullptr;
    CChip* newcomer = t.Place(1, 0, CHIP_TYPE_BLUE);
    EXPECT_EQ(effect->cells[1].chip.get(), nullptr);
    queueSteps(board, 20);
    effect->Draw();
    EXPECT_EQ(newcomer->jiggleX, 0);
    EXPECT_EQ(newcomer->jiggleY, 0);
    queueSteps(board, 60);
    EXPECT_EQ(board.cells[0][0].chip->jiggleX, 0) << "a surviving chip stands still after the match";
    EXPECT_EQ(settledScore(*board.scorer), 50) << "the group was scored as it was found";
}

TEST(ChipHandle, AnswersNullOnceTheChipIsGone) {
    TestBoard t(new boardtest::NoRefillMode);
    CChip* chip = t.Place(4, 4, CHIP_TYPE_GREEN);
    const ChipHandle handle = chip->Handle();
    ChipHandle copy;
    copy = handle;
    EXPECT_EQ(handle.get(), chip);
    delete chip;
    t.board().cells[4][4].chip = nullptr;
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_FALSE(copy);
    EXPECT_EQ(ChipHandle().get(), nullptr);
}

TEST(FlyingScoresTextEffect, FadesInAndOut) {
    const float d = 1.5f;
    const struct {
        float t, alpha;
    } cases[] = {{0, 0}, {0.1125f, 0.7071f}, {0.225f, 1}, {0.75f, 1}, {1.275f, 1}, {1.3875f, 0.7071f}, {1.5f, 0}};
    for (const auto& c : cases) EXPECT_NEAR(CFlyingScoresTextEffect::AlphaAt(c.t, d), c.alpha, 1e-3) << c.t;
}

// The combo digits by texture name: one digit below 10, tens and units from
// 10, capped at 99; a combo of 0 or 1 shows no scene.
TEST(FlyingScoresTextEffect, ComboDigitsByTextureName) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(CFlyingScoresTextEffect::ComboTextures(1), Pairs{});
    EXPECT_EQ(CFlyingScoresTextEffect::ComboTextures(7),
              (Pairs{{"number", "combo_mult_7"}, {"number_glow", "combo_mult_glow_7"}}));
    EXPECT_EQ(CFlyingScoresTextEffect::ComboTextures(12), (Pairs{{"number", "combo_mult_1"},
                                                                 {"number_glow", "combo_mult_glow_1"},
                                                                 {"number_02", "combo_mult_2"},
                                                                 {"number_glow_02", "combo_mult_glow_2"}}));

    TestBoard t(new boardtest::NoRefillMode);
    const struct {
        const char16_t* text;
        int32_t value;
    } cases[] = {{u"", 0}, {u"1", 1}, {u"12", 12}, {u"150", 99}};
    for (const auto& c : cases) {
        CFlyingScoresTextEffect effect(&t.board(), &t.mode(), 1, 1, 5, u"5", u"", c.text, 6);
        EXPECT_EQ(effect.comboValue, c.value);
        EXPECT_FLOAT_EQ(effect.duration, 1.5f);
    }
    EXPECT_EQ(settledScore(*t.board().scorer), 20) << "each flying score adds its score when made";
}

TEST(ChipExplodeEffect, ColourVariantsTakeTurns) {
    TestBoard t(new boardtest::NoRefillMode);
    std::vector<int> variants;
    for (int i = 0; i < 4; ++i) {
        CChipExplodeEffect effect(&t.board(), &t.mode(), 2, 3, CHIP_TYPE_RED);
        effect.Begin();
        ASSERT_EQ(effect.sceneId.rfind("vta_board_chip_death_red_", 0), 0u) << effect.sceneId;
        variants.push_back(effect.sceneId.back() - '0');
        EXPECT_FLOAT_EQ(effect.duration, 0.5f);
    }
    for (size_t i = 1; i < variants.size(); ++i) EXPECT_EQ(variants[i], variants[i - 1] % 3 + 1);

    for (uint32_t kind : {CHIP_TYPE_COIN, CHIP_TYPE_IRON, CHIP_TYPE_EMPTY}) {
        CChipExplodeEffect effect(&t.board(), &t.mode(), 2, 3, kind);
        effect.Begin();
        EXPECT_TRUE(effect.sceneId.empty()) << "kind " << kind << " plays nothing";
    }
}

// Start, then one Advance per step (the starting step advances too); the
// finishing step calls Finish instead of Update. A delay of 0 s calls back in
// the update that starts it.
TEST(DelayEffect, CallsBackWhenItsTimeHasPassed) {
    const struct {
        float delay;
        int stepsToCall;  // queue updates, the starting one included
    } cases[] = {{0, 1}, {0.0475f, 10}};
    for (const auto& c : cases) {
        TestBoard t(new boardtest::NoRefillMode);
        int calls = 0;
        t.board().effects->AddEffect(
            std::make_unique<CDelayEffect>(
                &t.board(), &t.mode(), c.delay, [](void* n) { ++*static_cast<int*>(n); }, &calls),
            0);
        queueSteps(t.board(), c.stepsToCall - 1);
        EXPECT_EQ(calls, 0) << c.delay;
        queueSteps(t.board(), 1);
        EXPECT_EQ(calls, 1) << c.delay;
        EXPECT_FALSE(t.board().effects->HasEffects());
    }
}

TEST(FakeWaveEffect, HoldsTheBoardUntilItsStopTime) {
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"});
    auto* wave = new CFakeWaveEffect(&t.board(), &t.mode(), 1, 3, 3);
    EXPECT_TRUE(wave->blocking);
    wave->duration = 1.0f;
    wave->stopBlockingTime = 0.1f;
    t.board().effects->AddEffect(std::unique_ptr<CGameEffect>(wave), 0);
    queueSteps(t.board(), 1);
    EXPECT_TRUE(t.board().effects->IsBusy());
    bool pushed = false;
    for (auto& column : t.board().cells)
        for (auto& cell : column) pushed = pushed || !cell.chip->waves.empty() || cell.chip->waveAmpX != 0;
    EXPECT_TRUE(pushed) << "the wave starts on the board";
    queueSteps(t.board(), 21);
    EXPECT_FALSE(t.board().effects->IsBusy()) << "free after the stop-blocking time";
    EXPECT_TRUE(t.board().effects->HasEffects()) << "while the wave itself runs on";
}
