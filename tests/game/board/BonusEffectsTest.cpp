/*
 * Checks which chips the bonus effects mark, when they do so and how long they run, as well as the
 * shape of the discard beam and the frames of the ice break. An effect is built directly on a
 * hand-filled TestBoard, started with Begin and, where its course matters, driven by Advance in
 * fixed steps. While the board itself is not stepped, marked chips stay in their cells, so
 * markedBy can read the whole result afterwards. Tests that do step the board can lose chips on
 * the way and watch them through handles. Where tuning is loaded, that happens before the effect
 * is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/board/BoardSimulation.h"
#include "game/board/BonusEffects.h"
#include "game/board/Bonuses.h"
#include "game/board/EffectQueue.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

using boardtest::NoRefillMode;
using boardtest::TestBoard;

namespace {

using Cells = std::set<std::pair<int, int>>;

// Colours repeat every three cells and shift by one from row to row, so no two side-by-side or
// stacked chips match. All 64 cells are filled and none is iron, so every cell on the board can
// show a mark.
const std::vector<std::string> kNoLines = {"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg",
                                           "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"};

// Loads the file once, on the first call, and remembers the outcome. After a failed load each
// later call fails too, but ASSERT_TRUE returns only from this helper, so the calling test still
// runs on.
void loadBonusTuning() {
    static const bool loaded =
        BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/bonus_effects.xml");
    ASSERT_TRUE(loaded);
}

// The cells whose chips are marked by that source.
Cells markedBy(const CBoard& board, int32_t source) {
    Cells out;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            const CChip* chip = board.ChipAt(x, y);
            // Chips marked by another source are left out, so beam marks and dynamite marks can be
            // told apart on one board. A chip already removed leaves no trace here.
            if (chip && chip->marked && chip->markSource == source) out.insert({x, y});
        }
    return out;
}

// Runs an effect's whole life without stepping the board: its marks stay marks.
void runThrough(CGameEffect& effect) {
    effect.Begin();
    // The cap of 2000 steps keeps an effect that never reports its end from hanging the test.
    for (int i = 0; i < 2000 && !effect.Advance(kBoardStep); ++i) {
    }
}

}  // namespace

TEST(DynamiteEffect, BlastPatternsByLevel) {
    const struct {
        const char* what;
        int level, x, y;
        Cells cells;
    } cases[] = {
        {"level 1: the four neighbours", 1, 3, 3, {{4, 3}, {2, 3}, {3, 4}, {3, 2}}},
        {"level 1 in a corner: the two neighbours on the board", 1, 0, 0, {{1, 0}, {0, 1}}},
        {"level 2 adds the diagonals", 2, 3, 3, {{4, 3}, {2, 3}, {3, 4}, {3, 2}, {4, 4}, {4, 2}, {2, 4}, {2, 2}}},
        {"level 3 adds two cells straight out",
         3,
         3,
         3,
         {{4, 3}, {2, 3}, {3, 4}, {3, 2}, {4, 4}, {4, 2}, {2, 4}, {2, 2}, {3, 5}, {3, 1}, {1, 3}, {5, 3}}},
        {"level 4 adds the knight's moves", 4, 3, 3, {{4, 3}, {2, 3}, {3, 4}, {3, 2}, {4, 4}, {4, 2}, {2, 4},
                                                      {2, 2}, {3, 5}, {3, 1}, {1, 3}, {5, 3}, {4, 5}, {4, 1},
                                                      {2, 5}, {2, 1}, {5, 4}, {5, 2}, {1, 4}, {1, 2}}},
        {"level 4 on an edge skips the cells off the board",
         4,
         7,
         0,
         {{6, 0}, {7, 1}, {6, 1}, {7, 2}, {5, 0}, {6, 2}, {5, 1}}},
    };
    for (const auto& c : cases) {
        // A fresh board for each case, because marks from the last one would stay. The TestBoard
        // takes ownership of the mode.
        TestBoard t(new NoRefillMode);
        t.Fill(kNoLines);
        CDynamiteEffect effect(&t.board(), &t.mode(), c.level, c.x, c.y);
        EXPECT_TRUE(effect.blocking) << c.what;
        effect.Begin();
        // All rings are marked by Begin at once; only their scheduled times differ. The centre
        // cell is not among the expected ones.
        EXPECT_EQ(markedBy(t.board(), MARK_SOURCE_DYNAMITE), c.cells) << c.what;
        // The rings go off one after another, 0.1 s apart.
        for (const auto& [x, y] : c.cells) {
            // The diagonal test must come before the one for two cells straight out, since a
            // diagonal also has a distance sum of 2. From (3, 3), cell (4, 4) is ring 2, (5, 3) is
            // ring 3, and (5, 4) with sum 3 falls through to ring 4, due after 0.4 s.
            const int ring = std::abs(x - c.x) + std::abs(y - c.y) == 1         ? 1
                             : std::abs(x - c.x) == 1 && std::abs(y - c.y) == 1 ? 2
                             : std::abs(x - c.x) + std::abs(y - c.y) == 2       ? 3
                                                                                : 4;
            EXPECT_NEAR(t.board().cells[x][y].scheduledTime - t.board().clock, 0.1f * static_cast<float>(ring), 1e-5f)
                << c.what << " at " << x << "," << y;
        }
    }
}

TEST(LightningEffect, StrikesAlongItsArmsByLevel) {
    loadBonusTuning();
    // Both ends are included, and the bonus's own cell is left out by splitting an arm around it:
    // level 4 on (2, 6) expects column 2 as 7 to 7 and 0 to 5.
    auto column = [](int x, int from, int to) {
        Cells out;
        for (int y = from; y <= to; ++y) out.insert({x, y});
        return out;
    };
    auto row = [](int y, int from, int to) {
        Cells out;
        for (int x = from; x <= to; ++x) out.insert({x, y});
        return out;
    };
    auto join = [](Cells a, const Cells& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    const struct {
        const char* what;
        int level, x, y;
        Cells cells;
    } cases[] = {
        {"level 1 strikes up", 1, 3, 2, column(3, 3, 7)},
        {"level 2 on (3, 5): three left, four right", 2, 3, 5, join(row(5, 0, 2), row(5, 4, 7))},
        {"level 3 strikes up, left and right", 3, 4, 4, join(column(4, 5, 7), join(row(4, 0, 3), row(4, 5, 7)))},
        {"level 4 strikes all four ways", 4, 2, 6,
         join(join(column(2, 7, 7), column(2, 0, 5)), join(row(6, 0, 1), row(6, 3, 7)))},
        {"level 4 on (0, 0): seven up, seven right", 4, 0, 0, join(column(0, 1, 7), row(0, 1, 7))},
        {"level 1 on the top row strikes nothing", 1, 5, 7, {}},
    };
    for (const auto& c : cases) {
        TestBoard t(new NoRefillMode);
        t.Fill(kNoLines);
        CLightningEffect effect(&t.board(), &t.mode(), c.level, c.x, c.y);
        // From 0.7 s at level 1 to 1.0 s at level 4.
        EXPECT_FLOAT_EQ(effect.duration, 0.6f + 0.1f * static_cast<float>(c.level)) << c.what;
        runThrough(effect);
        EXPECT_EQ(markedBy(t.board(), MARK_SOURCE_LIGHTNING), c.cells) << c.what;
        EXPECT_FALSE(effect.blocking) << c.what;
    }
}

// The strike passes its reached cells on every board step while it runs: a
// level-4 strike from (3, 4) along row 4 and column 3. An iced chip on an arm
// loses a layer a step and goes before the strike ends; a chip that falls
// into a struck cell meanwhile is struck in its turn; a chip off the arms is
// never marked.
TEST(LightningEffect, StrikesItsReachedCellsOnEveryStep) {
    loadBonusTuning();
    // Without refills or shuffles, a chip can change cells only by falling into a gap the strike
    // made.
    TestBoard t(new boardtest::StillMode);
    t.Fill(kNoLines);
    CBoard& board = t.board();
    board.ChipAt(5, 4)->bonuses.push_back(std::make_unique<CIceBonus>(&board, nullptr, 3));
    // Handles rather than pointers, because these chips may be deleted while the board steps; a
    // handle then turns false.
    const ChipHandle iced = board.ChipAt(5, 4)->Handle();
    const ChipHandle fallen = board.ChipAt(2, 5)->Handle();
    // Two cells above the iced chip, in column 5, so it starts outside both row 4 and column 3.
    const ChipHandle offArm = board.ChipAt(5, 6)->Handle();
    CLightningEffect effect(&board, &t.mode(), 4, 3, 4);
    effect.Begin();
    bool fallenStruck = false, offArmMarked = false, ended = false;
    while (!ended) {
        // The board steps first, then the strike advances. A mark made by this pass is therefore
        // still visible to the checks below, before the next step acts on it.
        t.Steps(1);
        ended = effect.Advance(kBoardStep);
        const CChip* chip = fallen.get();
        fallenStruck = fallenStruck || (chip && board.ChipAt(2, 4) == chip && chip->marked);
        // A chip that has vanished counts as marked, and testing the handle first keeps the null
        // pointer from being read.
        offArmMarked = offArmMarked || !offArm || offArm.get()->marked;
    }
    EXPECT_FALSE(iced) << "the iced chip lost a layer on each pass and went before the strike ended";
    EXPECT_TRUE(fallenStruck) << "the chip that fell into a struck cell";
    EXPECT_FALSE(offArmMarked);
}

// Ten red chips, two iron chips, the rest green and blue.
TEST(ColorDiscardEffect, ShareOfTheColourIronAndTheFinalDynamite) {
    loadBonusTuning();
    const std::vector<std::string> board = {"rgbgbgbg", "gbrbgbgr", "bgbgrgbg", "gbigbgbg",
                                            "bgbgbrbg", "grgbgbgr", "bgbrbgbi", "rbgbgbgr"};
    const struct {
        const char* what;
        int level;
        // Two thirds of ten is 6.67, taken as 6; from level 3 the two iron chips make it 12. The
        // cell (0, 0) the effect starts from holds one of the ten reds and counts as a target.
        size_t destroyed;
        int dynamiteLevel;  // 0: none
    } cases[] = {
        {"level 1 takes two thirds of the red chips", 1, 6, 0},
        {"level 2 takes every red chip", 2, 10, 0},
        {"level 3 takes iron too and ends with a level-1 dynamite", 3, 12, 1},
        {"level 4 ends with a level-2 dynamite", 4, 12, 2},
    };
    for (const auto& c : cases) {
        TestBoard t(new NoRefillMode);
        t.Fill(board);
        CColorDiscardEffect effect(&t.board(), &t.mode(), c.level, 0, 0, CHIP_TYPE_RED);
        // The targets are already counted when the effect is built, so count and duration can be
        // checked before Begin.
        EXPECT_EQ(effect.targetsLeft, static_cast<int>(c.destroyed)) << c.what;
        EXPECT_FLOAT_EQ(effect.duration, static_cast<float>(c.destroyed) * effect.stepTime) << c.what;
        effect.Begin();
        while (effect.state != CGameEffect::kFinished) {
            EXPECT_TRUE(effect.blocking) << c.what << ": the board waits for the whole beam";
            static_cast<void>(effect.Advance(kBoardStep));
        }
        const Cells beamed = markedBy(t.board(), MARK_SOURCE_COLOR_DISCARD);
        EXPECT_EQ(beamed.size(), c.destroyed) << c.what;
        for (const auto& [x, y] : beamed) {
            const uint32_t kind = t.board().ChipAt(x, y)->kind;
            EXPECT_TRUE(kind == CHIP_TYPE_RED || (c.level > 2 && kind == CHIP_TYPE_IRON)) << c.what;
        }
        // Once the beam has finished, nextX and nextY still name the last chip it hit, which is
        // where the dynamite is centred.
        EXPECT_EQ(beamed.count({effect.nextX, effect.nextY}), 1u) << c.what << ": the last target";
        // The dynamite goes off one step time later at the last target.
        for (int i = 0; i < static_cast<int>(effect.stepTime / kBoardStep) + 2; ++i)
            t.board().effects->Update(kBoardStep);
        // Only the effect queue was updated, not the board, so the blasted chips are still in
        // their cells.
        const Cells blasted = markedBy(t.board(), MARK_SOURCE_DYNAMITE);
        if (c.dynamiteLevel == 0) {
            EXPECT_TRUE(blasted.empty()) << c.what;
            continue;
        }
        EXPECT_FALSE(blasted.empty()) << c.what;
        Cells reach;
        for (const auto& b : CDynamiteEffect::Pattern(c.dynamiteLevel))
            reach.insert({effect.nextX + b.dx, effect.nextY + b.dy});
        // Checks only that no mark lies outside the pattern; pattern cells off the board or
        // without a dynamite mark are accepted.
        for (const auto& cell : blasted) EXPECT_EQ(reach.count(cell), 1u) << c.what;
    }
}

// The board holds neither red nor iron, so even level 4, which also takes iron, finds no target
// and gets a duration of zero.
TEST(ColorDiscardEffect, NoChipOfTheColourMarksNothing) {
    loadBonusTuning();
    TestBoard t(new NoRefillMode);
    t.Fill({"gbgbgbgb", "bgbgbgbg", "gbgbgbgb", "bgbgbgbg", "gbgbgbgb", "bgbgbgbg", "gbgbgbgb", "bgbgbgbg"});
    CColorDiscardEffect effect(&t.board(), &t.mode(), 4, 3, 3, CHIP_TYPE_RED);
    EXPECT_EQ(effect.duration, 0.0f);
    runThrough(effect);
    EXPECT_TRUE(markedBy(t.board(), MARK_SOURCE_COLOR_DISCARD).empty());
}

// The beam's scene by distance, stretched to the exact distance and turned toward the chip.
TEST(ColorDiscardEffect, BeamSceneStretchAndTurn) {
    // Distances are given in layout units and scaled, so the same scene is expected at any board
    // size.
    const float k = boardLayoutScale();
    const struct {
        float dx, dy;
        std::string scene;
        float base;
    } cases[] = {
        {700 * k, 0, "vta_bonus_effect_color_discard_high", 768},
        {0, -500 * k, "vta_bonus_effect_color_discard_medium", 495},
        {-100 * k, 100 * k, "vta_bonus_effect_color_discard_small", 210},
    };
    for (const auto& c : cases) {
        const CColorDiscardEffect::Beam beam = CColorDiscardEffect::BeamFor(c.dx, c.dy);
        ASSERT_NE(beam.scene, nullptr);
        EXPECT_EQ(beam.scene, c.scene);
        const float d = std::sqrt(c.dx * c.dx + c.dy * c.dy);
        // The base length is floored after scaling. With k = 1, a distance of 700 gives 700 / 768,
        // about 0.91, and 500 gives 500 / 495, about 1.01.
        EXPECT_NEAR(beam.scale, d / std::floor(c.base * k), 1e-4f) << c.scene;
        float a = std::acos(c.dx / d);
        // acos covers only the upper half turn, so a negative dy is mirrored. The rounded 6.28 and
        // 1.57 matter: for (0, -500) they give about -6.279, while exact values of pi would give
        // -6.283, outside the tolerance.
        if (c.dy < 0) a = 6.28f - a;
        EXPECT_NEAR(beam.rotation, -(a + 1.57f), 1e-4f) << c.scene;
    }
}

// The ice flipbook shows frame 23 just before 0.604 s and nothing after it.
TEST(IceBreakEffect, FlipbookFrames) {
    // Frames count from 1, and 0 means nothing is drawn. Spread evenly, 23 frames over 0.604 s
    // last about 0.026 s each, so 0.3 s falls in frame 12.
    const struct {
        float t;
        int frame;
    } cases[] = {{0.0f, 1}, {0.03f, 2}, {0.3f, 12}, {0.603f, 23}, {0.604f, 0}, {1.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(CIceBreakEffect::FlipbookFrame(c.t), c.frame) << c.t;
}

// The break follows its chip while it lives; once the chip is gone it stays
// at its own place and plays to its end.
TEST(IceBreakEffect, FollowsItsChipUntilItIsGone) {
    TestBoard t(new NoRefillMode);
    t.Fill(kNoLines);
    CBoard& board = t.board();
    CChip* chip = board.ChipAt(2, 5);
    CIceBreakEffect effect(&board, &t.mode(), 2, chip);
    // Longer than the flipbook's 0.604 s, so the end seen below comes from the duration and not
    // from the last frame.
    effect.duration = 1.0f;
    effect.Begin();
    chip->posY = 5.5f;       // falling
    chip->waveOffY = 0.25f;  // a wave's bounce is not followed
    float x = 0, y = 0;
    effect.FlipbookPosition(x, y);
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(y, 5.5f);

    // Marked with no delay, so the single board step that follows removes the chip and empties the
    // effect's handle.
    ASSERT_TRUE(markCellForBonus(&board, 2, 5, 0, MARK_SOURCE_DYNAMITE));
    t.Steps(1);
    EXPECT_FALSE(effect.chip);
    effect.FlipbookPosition(x, y);
    // Back to the cell the break began in, not the 5.5 the chip had last reached.
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    // Drawing must also work when the chip is gone.
    effect.Draw();
    // Starts at 1 because the Advance that reports the end leaves the loop without being counted.
    int steps = 1;
    while (!effect.Advance(kBoardStep)) ++steps;
    EXPECT_NEAR(static_cast<float>(steps) * kBoardStep, 1.0f, 0.011f);
}
