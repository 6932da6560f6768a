#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/board/Bonus.h"
#include "game/board/EffectQueue.h"
#include "game/board/Scorer.h"
#include "game/data/GameSettings.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {

// Records where each created chip starts.
class SpawnRecordingMode : public CRoundMode {
public:
    std::unique_ptr<CChip> CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                      int32_t gravity, float startSpeed, float acceleration) override {
        if (cellX == 0) spawnsOfColumn0.push_back(spawnY);
        return CRoundMode::CreateChip(board, spawnX, spawnY, cellX, cellY, gravity, startSpeed, acceleration);
    }
    std::vector<float> spawnsOfColumn0;
};

int linesOnBoard(const CBoard& b) {
    int n = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (b.cells[x][y].chip && b.CanFormLineAt(x, y, b.cells[x][y].chip->kind, true)) ++n;
    return n;
}

// A board's first fill: the board a fresh controller makes, after one step.
struct FirstFill {
    explicit FirstFill(uint32_t seed, CRoundMode* mode = nullptr) : t(mode) {
        kiln::setRandomSeedOverride(seed);
        t.controller->RebuildBoard();  // reseeds under the override
        t.Steps(1);
    }
    ~FirstFill() { kiln::setRandomSeedOverride(7); }
    TestBoard t;
};

}  // namespace

TEST(Gravity, ChipsFallIntoGapsAndNewOnesComeInSpread) {
    auto* mode = new SpawnRecordingMode;
    TestBoard t(mode);
    t.Fill({"r.......", "b.......", "........", "g.......", "........", "........", "o.......", "........"});
    CChip* red = t.board().cells[0][7].chip;
    CChip* orange = t.board().cells[0][1].chip;
    EXPECT_TRUE(t.board().ApplyGravity());
    // The chips close up toward row 0 in their order, keeping their schedule with them.
    EXPECT_EQ(t.board().cells[0][0].chip, orange);
    EXPECT_EQ(t.board().cells[0][3].chip, red);
    EXPECT_EQ(red->motion, CHIP_MOTION_FALLING);
    EXPECT_EQ(red->cellY, 3);
    // Four new chips for column 0, lowest target first, each at least a row above the one before.
    ASSERT_EQ(mode->spawnsOfColumn0.size(), 4u);
    EXPECT_GE(mode->spawnsOfColumn0[0], 10.0f);
    EXPECT_LT(mode->spawnsOfColumn0[0], 10.0f + 2.0f);  // t < spread
    for (size_t k = 1; k < 4; ++k) EXPECT_GE(mode->spawnsOfColumn0[k] - mode->spawnsOfColumn0[k - 1], 2.0f - 1e-4f);
    EXPECT_EQ(t.board().cells[0][4].chip->cellY, 4);
}

TEST(Gravity, NoRefillAndLatePhasesLeaveCellsEmpty) {
    {
        TestBoard t(new boardtest::NoRefillMode);
        t.Fill({"........", "........", "........", "........", "........", "........", "........", "rgbrgbrg"});
        EXPECT_FALSE(t.board().ApplyGravity());
        EXPECT_EQ(t.board().cells[0][1].chip, nullptr);
    }
    {
        TestBoard t;
        t.board().phase = BOARD_WON_PENDING;
        EXPECT_TRUE(t.board().ApplyGravity());  // cells to refill, but no chip is made
        EXPECT_EQ(t.board().cells[3][3].chip, nullptr);
    }
}

TEST(FirstFill, SucceedsWithNoLineAndAMove) {
    FirstFill f(1);
    const CBoard& b = f.t.board();
    EXPECT_FALSE(b.firstFill);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) ASSERT_NE(b.cells[x][y].chip, nullptr);
    EXPECT_EQ(linesOnBoard(b), 0);
    EXPECT_GT(const_cast<CBoard&>(b).CountMoves(true), 0);
}

TEST(FirstFill, KeepsWhatItHasWhenEveryTryFails) {
    // One colour only: no chip finds a partner, so all five tries fail and the
    // board keeps its lines, which then match as the first cascade.
    CGameSettings::getInstance().SetText("colors_mask", "r");
    CGameSettings::getInstance().SetInt("iron_max", 0);
    FirstFill f(1);
    CGameSettings::getInstance().Clear();
    const CBoard& b = f.t.board();
    EXPECT_FALSE(b.firstFill);
    EXPECT_EQ(linesOnBoard(b), 64);
    boardtest::EventLog log;
    f.t.board().SetEventSink(&boardtest::EventLog::sink, &log);
    f.t.Steps(400);
    EXPECT_GT(log.count(BoardEvent::kMatchGroup), 0);
    EXPECT_GT(log.count(BoardEvent::kChipRemoved), 0);
}

TEST(FirstFill, SameSeedSameBoard) {
    FirstFill a(42), b(42), c(43);
    EXPECT_EQ(a.t.board().Dump(), b.t.board().Dump());
    EXPECT_NE(a.t.board().Dump(), c.t.board().Dump());
}

// Possible moves: a swap of two chips that makes a line; never a swap of two
// chips of one kind, and never with a locked, reserved or marked chip.
TEST(CountMoves, Table) {
    const struct {
        const char* what;
        std::vector<std::string> rows;
        int moves;
    } cases[] = {
        {"no move",
         {"........", "........", "........", "........", "........", "........", "........", "rgbrgbrg"},
         0},
        {"one move to the right",
         {"........", "........", "........", "........", "........", "........", "........", "rrbr...."},
         1},
        {"moves up into a row",
         {"........", "........", "........", "........", "........", "........", "rrb.....", "bgrg...."},
         1},
        {"same kind is no move",
         {"........", "........", "........", "........", "........", "........", "........", "rrrr...."},
         0},
        {"iron gives no line",
         {"........", "........", "........", "........", "........", "........", "........", "iibi...."},
         0},
    };
    for (const auto& c : cases) {
        TestBoard t(new boardtest::NoRefillMode);
        t.Fill(c.rows);
        EXPECT_EQ(t.board().CountMoves(false), c.moves) << c.what;
    }
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "rrbr...."});
    ASSERT_TRUE(t.board().moveRight[2][0] || t.board().CountMoves(false) == 1);
    EXPECT_TRUE(t.board().moveRight[2][0]);
    for (auto flag : {0, 1, 2}) {
        CChip* chip = t.board().cells[3][0].chip;
        chip->locked = flag == 0;
        chip->reserved = flag == 1;
        chip->marked = flag == 2;
        EXPECT_EQ(t.board().CountMoves(false), 0) << flag;
    }
}

namespace {

// Gray goes with any colour asked for, and red and orange count as one
// colour when two chips are swapped.
class OddColoursMode : public boardtest::NoRefillMode {
public:
    bool ColorsMatch(uint32_t colour, uint32_t kind) override {
        return (colour & kind) != 0 || (kind == CHIP_TYPE_GRAY && colour < CHIP_TYPE_COIN);
    }
    bool IsSameColor(uint32_t a, uint32_t b) override {
        return a == b || (a | b) == (CHIP_TYPE_RED | CHIP_TYPE_ORANGE);
    }
};

// Refills every cell of `b` at random: few colours, so that lines and moves
// abound, some empty cells and iron, and chips in every state a scan tells
// apart. With `manyKinds` the colours carry extra high bits, so that the
// board meets more kinds than its kind table holds.
void randomBoard(CBoard& b, std::mt19937& random, bool manyKinds) {
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    constexpr uint32_t kColours[] = {CHIP_TYPE_RED, CHIP_TYPE_ORANGE, CHIP_TYPE_GREEN, CHIP_TYPE_GRAY};
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            if (chance(8)) {
                delete b.cells[x][y].chip;
                b.cells[x][y].chip = nullptr;
                continue;
            }
            uint32_t kind = chance(8) ? CHIP_TYPE_IRON : kColours[random() % 4];
            if (manyKinds && kind != CHIP_TYPE_IRON) kind |= (random() % 64) << 16;
            CChip* chip = boardtest::placeRestingChip(b, x, y, kind);
            if (chance(20)) chip->motion = static_cast<int32_t>(1 + random() % 7);
            chip->reserved = chance(5);
            chip->marked = chance(5);
            chip->locked = chance(5);
            if (chance(5)) chip->markMask &= ~MARK_MATCH;
            if (chance(8)) {
                auto* bonus = boardtest::addBonus<CBonus>(*chip, &b, nullptr, 0);
                bonus->hits = 1;
                bonus->letsChipMove = chance(50);
            }
        }
}

}  // namespace

// CountMoves and FindMatches scan the whole board at once: they must flag
// exactly the pairs and cells that the one-pair tests accept, in either
// state mode, under the round mode's own colour answers, while the kinds on
// the board keep changing.
TEST(CountMoves, WholeBoardScansAgreeWithThePairTests) {
    for (const bool odd : {false, true})
        for (const bool manyKinds : {false, true}) {
            TestBoard t(odd ? new OddColoursMode : new boardtest::NoRefillMode);
            CBoard& b = t.board();
            std::mt19937 random(odd * 2 + manyKinds + 1);
            for (int round = 0; round < 150; ++round) {
                randomBoard(b, random, manyKinds);
                for (const bool ignoreState : {false, true}) {
                    const int count = b.CountMoves(ignoreState);
                    int expected = 0;
                    for (int x = 0; x < 8; ++x)
                        for (int y = 0; y < 8; ++y) {
                            const bool right = x < 7 && b.IsSwapRightMove(x, y, ignoreState);
                            const bool up = y < 7 && b.IsSwapUpMove(x, y, ignoreState);
                            ASSERT_EQ(b.moveRight[x][y], right) << round << " " << x << "," << y << " " << ignoreState;
                            ASSERT_EQ(b.moveUp[x][y], up) << round << " " << x << "," << y << " " << ignoreState;
                            expected += right + up;
                        }
                    ASSERT_EQ(count, expected) << round;
                }
                bool line[8][8];
                for (int x = 0; x < 8; ++x)
                    for (int y = 0; y < 8; ++y) line[x][y] = b.CellHasLine(x, y);
                b.FindMatches();
                for (int x = 0; x < 8; ++x)
                    for (int y = 0; y < 8; ++y)
                        ASSERT_EQ(b.matchGrid[x][y].colour != 0, line[x][y]) << round << " " << x << "," << y;
            }
        }
}

TEST(Mixing, KeepsFixedChipsAndSwirlsTheRestIntoTheirCells) {
    TestBoard t;
    t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"});
    CChip* fixed = t.board().cells[5][5].chip;
    fixed->movable = false;
    ASSERT_TRUE(t.board().CanMix());
    ASSERT_TRUE(t.board().Mix(false));
    EXPECT_TRUE(t.board().mixing);
    EXPECT_EQ(t.board().cells[5][5].chip, fixed);
    EXPECT_FALSE(t.board().CanMix());  // not while it mixes
    EXPECT_FALSE(t.board().HandleClick(0, 0));
    const float total = kiln::ResourceManager::getInstance().getFloat("BoardMixingTimeStart") +
                        kiln::ResourceManager::getInstance().getFloat("BoardMixingTimeFinish");
    bool leftItsCell = false;
    while (t.board().mixing) {
        t.Steps(1);
        const CChip* c = t.board().cells[0][0].chip;
        if (std::fabs(c->posX - 0) > 0.01f || std::fabs(c->posY - 0) > 0.01f) leftItsCell = true;
        ASSERT_LT(t.board().clock, total + 0.1f);
    }
    EXPECT_TRUE(leftItsCell);
    EXPECT_GE(t.board().clock, total - 2 * kBoardStep);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            const CChip* c = t.board().cells[x][y].chip;
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->posX, static_cast<float>(x));
            EXPECT_EQ(c->posY, static_cast<float>(y));
        }
    EXPECT_EQ(linesOnBoard(t.board()), 0);
    EXPECT_GT(t.board().CountMoves(true), 0);
}

TEST(BoardStep, FixedStepsFollowTheFrameTime) {
    TestBoard t(new boardtest::NoRefillMode);
    t.board().Update(0.0123f, false);
    EXPECT_NEAR(t.board().simTime, 0.015f, 1e-6f);
    EXPECT_NEAR(t.board().clock, 0.015f, 1e-6f);
    t.board().Update(0.002f, false);  // 0.0143 is still behind
    EXPECT_NEAR(t.board().clock, 0.015f, 1e-6f);
}

TEST(BoardInput, SelectMoveSelectionAndRefusals) {
    TestBoard t(new boardtest::NoRefillMode);
    t.Fill({"........", "........", "........", "........", "........", "........", "gbrg....", "rgbrgbrg"});
    CBoard& b = t.board();
    EXPECT_TRUE(b.HandleClick(0, 0));
    EXPECT_EQ(b.selected, b.cells[0][0].chip);
    EXPECT_TRUE(b.HandleClick(5, 0));  // not a neighbour: moves the selection
    EXPECT_EQ(b.selected, b.cells[5][0].chip);
    EXPECT_FALSE(b.HandleDrag(3, 1));  // a drag onto a far cell does nothing
    EXPECT_EQ(b.selected, b.cells[5][0].chip);
    EXPECT_TRUE(b.HandleDrag(4, 0));  // onto a neighbour: swaps
    EXPECT_EQ(b.selected, nullptr);
    EXPECT_EQ(b.cells[4][0].chip->motion, CHIP_MOTION_SWAPPING);
    EXPECT_FALSE(b.HandleClick(7, 7));  // no chip there
    b.mixing = true;
    EXPECT_FALSE(b.HandleClick(1, 0));
    EXPECT_EQ(b.selected, nullptr);
}

// A new chip draws its colour first, rolls for iron only while the board
// holds fewer iron chips than allowed, and then draws its animation speed.
TEST(CreateChip, OrderOfDraws) {
    const struct {
        const char* what;
        int ironOnBoard;
        int ironMax;
        float ironChance;
        int draws;
        bool iron;
    } cases[] = {
        {"below the iron maximum: colour, iron roll, speed", 0, 5, 0.1f, 3, false},
        {"a sure iron roll makes iron", 0, 5, 1.0f, 3, true},
        {"at the iron maximum: colour, speed", 2, 2, 1.0f, 2, false},
    };
    for (const auto& c : cases) {
        TestBoard t(new boardtest::NoRefillMode);
        for (int i = 0; i < c.ironOnBoard; ++i) t.Place(i, 0, CHIP_TYPE_IRON);
        t.mode().ironMax = c.ironMax;
        t.mode().ironChance = c.ironChance;
        kiln::seedRandom(77);
        kiln::Random15 expected(77);
        const int colourDraw = expected.next();
        CChip* chip = t.mode().CreateChip(&t.board(), 4, 12, 4, 7, 0, 2, 30).release();
        t.board().cells[4][7].chip = chip;  // the board deletes it
        if (c.draws == 3) static_cast<void>(expected.next());
        const int speedDraw = expected.next();
        EXPECT_EQ(kiln::processRandom().state(), expected.state()) << c.what;
        EXPECT_FLOAT_EQ(chip->animSpeed, 0.95f + static_cast<float>(speedDraw % 1024) * 0.1f / 1024.0f) << c.what;
        if (c.iron) {
            EXPECT_EQ(chip->kind, CHIP_TYPE_IRON) << c.what;
            EXPECT_EQ(chip->markMask, 5u) << c.what;
        } else {
            // The colour is the (draw mod 7)-th of the seven colour bits.
            EXPECT_EQ(chip->kind, 1u << (colourDraw % 7)) << c.what;
            EXPECT_EQ(chip->markMask, 7u) << c.what;
        }
    }
}

TEST(CreateChip, ColourMaskFromTheSettings) {
    const struct {
        const char* text;
        uint32_t mask;
    } cases[] = {{"bgoprwy", 127}, {"y", 32}, {" R b ", 3}, {"", 7}, {"xyz", 32}, {"qq", 7}};
    for (const auto& c : cases) {
        CGameSettings::getInstance().SetText("colors_mask", c.text);
        CRoundMode mode;
        EXPECT_EQ(mode.colorsMask, c.mask) << '"' << c.text << '"';
    }
    CGameSettings::getInstance().Clear();
}
