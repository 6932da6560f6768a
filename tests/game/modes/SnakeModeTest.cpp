#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "game/board/SnakeElements.h"
#include "game/board/TargetElements.h"
#include "game/data/Documents.h"
#include "game/data/GameSettings.h"
#include "game/modes/ModeTitle.h"
#include "game/modes/SnakeMode.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeTestSupport.h"
#include "tests/kiln/src/particles/ManagerFixtures.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

using boardtest::TestBoard;
using Mode = CDisconnectRoundMode;

namespace {

void snakeSettings(int32_t kind) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 1000.0f);
    settings.SetInt("snake_round_mode", kind);
}

// Matched groups given as lists of cells; the first `swapped` groups hold a
// chip of the player's swap.
struct Matches {
    std::vector<std::vector<MatchRecord>> records;
    std::vector<MatchGroup> groups;
    std::vector<uint8_t> hasSwap;
    std::vector<int32_t> order;

    Matches(const std::vector<std::vector<std::pair<int32_t, int32_t>>>& cells, const std::vector<uint8_t>& swapped)
        : records(cells.size()), groups(cells.size()), hasSwap(swapped), order(cells.size(), 0) {
        for (size_t g = 0; g < cells.size(); ++g) {
            for (const auto& [x, y] : cells[g]) {
                MatchRecord r;
                r.group = static_cast<int32_t>(g);
                r.colour = 1;
                r.x = x;
                r.y = y;
                records[g].push_back(r);
            }
            for (MatchRecord& r : records[g]) groups[g].push_back(&r);
        }
    }
    // The board's calls: once for each group index.
    void Tell(Mode& mode) {
        for (int32_t g = 0; g < static_cast<int32_t>(groups.size()); ++g)
            mode.OnMatch(groups.data(), static_cast<int32_t>(groups.size()), g, hasSwap.data(), order.data());
    }
};

// One drawn frame of the mode's elements: both passes, each dt.
void frame(TestBoard& t, float dt) {
    t.mode().UpdateElements(t.controller.get(), dt, false);
    t.mode().UpdateElements(t.controller.get(), dt, true);
}

int32_t shownSegments(const Snake& snake) {
    return static_cast<int32_t>(std::count_if(snake.body.begin(), snake.body.end(),
                                              [](const SnakeSegment& s) { return !(s.flags & Mode::kHidden); }));
}

void expectStep(const SnakePathPoint& from, const SnakePathPoint& to, int32_t direction) {
    int32_t x = from.x, y = from.y;
    x += direction == Mode::kRight ? 1 : direction == Mode::kLeft ? -1 : 0;
    y += direction == Mode::kUp ? 1 : direction == Mode::kDown ? -1 : 0;
    EXPECT_EQ(to.x, x);
    EXPECT_EQ(to.y, y);
}

}  // namespace

// The spiral covers the board once: from (0, 0) along the bottom row, up the
// right column, back along the top and down the left column to (0, 1), then
// round the inner rings to (3, 4); each point's exit is the way to the next
// one and the next one's entry the same way; the last leaves moving left.
TEST(SnakeMode, SpiralPathCoversTheBoardInwards) {
    const std::vector<SnakePathPoint> path = Mode::BuildSpiralPath();
    ASSERT_EQ(path.size(), 64u);
    std::set<std::pair<int32_t, int32_t>> cells;
    for (const SnakePathPoint& p : path) {
        EXPECT_TRUE(p.x >= 0 && p.x < 8 && p.y >= 0 && p.y < 8);
        cells.insert({p.x, p.y});
    }
    EXPECT_EQ(cells.size(), 64u);
    const std::pair<size_t, std::pair<int32_t, int32_t>> landmarks[] = {
        {0, {0, 0}}, {7, {7, 0}}, {14, {7, 7}}, {21, {0, 7}}, {27, {0, 1}}, {28, {1, 1}}, {63, {3, 4}}};
    for (const auto& [i, cell] : landmarks) {
        EXPECT_EQ(path[i].x, cell.first) << i;
        EXPECT_EQ(path[i].y, cell.second) << i;
    }
    EXPECT_EQ(path[0].flags, Mode::kEnteredRight | Mode::kLeavesRight);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const int32_t d = Mode::ExitDirection(path[i].flags);
        EXPECT_EQ(Mode::EntryDirection(path[i + 1].flags), d) << i;
        expectStep(path[i], path[i + 1], d);
        // Anticlockwise: never a turn to the right.
        EXPECT_NE((Mode::EntryDirection(path[i].flags) + 1) % 4, d) << i;
    }
    EXPECT_EQ(path[63].flags, Mode::kEnteredLeft | Mode::kLeavesLeft);
}

// A hunted snake's path: from a random row of the left column, up, right or
// down, never straight back, within the rows, to beyond the right column,
// then on to the right off the board for as many points as the snake is
// long; the last point on the board leaves to the right.
TEST(SnakeMode, CrossingPathsWanderToTheRightEdge) {
    snakeSettings(1);
    for (int32_t size : {4, 6}) {
        CGameSettings::getInstance().SetInt("snake_hunter_snake_size", size);
        Mode mode;
        std::set<int32_t> startRows;
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            kiln::seedRandom(seed);
            const std::vector<SnakePathPoint> path = mode.BuildCrossingPath();
            ASSERT_GT(path.size(), static_cast<size_t>(8 + size - 1));
            EXPECT_EQ(path[0].x, 0);
            EXPECT_EQ(Mode::EntryDirection(path[0].flags), Mode::kRight);
            startRows.insert(path[0].y);
            const size_t off = path.size() - static_cast<size_t>(size);
            for (size_t i = 0; i < off; ++i) {
                const SnakePathPoint& p = path[i];
                ASSERT_TRUE(p.x >= 0 && p.x < 8 && p.y >= 0 && p.y < 8) << seed << " " << i;
                EXPECT_FALSE(p.flags & Mode::kOffBoard);
                const int32_t d = Mode::ExitDirection(p.flags);
                EXPECT_NE(d, Mode::kLeft);
                expectStep(p, path[i + 1], d);
                if (i + 1 < off) {
                    EXPECT_NE(std::abs(Mode::EntryDirection(path[i + 1].flags) - Mode::EntryDirection(p.flags)), 2)
                        << "no reversal";
                    EXPECT_EQ(Mode::EntryDirection(path[i + 1].flags), d);
                }
            }
            EXPECT_EQ(path[off - 1].flags & (Mode::kLeavesUp | Mode::kLeavesRight | Mode::kLeavesDown),
                      Mode::kLeavesRight);
            for (size_t i = off; i < path.size(); ++i) {
                EXPECT_EQ(path[i].x, 8 + static_cast<int32_t>(i - off));
                EXPECT_EQ(path[i].y, path[off - 1].y);
                EXPECT_EQ(path[i].flags, Mode::kLeavesRight | Mode::kEnteredRight | Mode::kOffBoard);
            }
        }
        EXPECT_GT(startRows.size(), 4u);
    }
}

// The kinds at the start. Hunting: the counter, one snake hidden left of its
// path, no frog or panel. Cutting and pushing: the frog, the full panel, and
// the snake 28 steps in: its 28 shown segments lie on the outer ring, head at
// (0, 1), the rest hidden just left of the board. A kind other than 1, 2 and 4 is
// refused with a line and hunting is played.
TEST(SnakeMode, EachKindStartsWithItsElementsAndSnake) {
    for (int32_t kind : {1, 2, 4}) {
        SCOPED_TRACE(kind);
        snakeSettings(kind);
        testsupport::CapturedOutput log;
        Mode mode;
        EXPECT_EQ(log.text().find("snake_round_mode"), std::string::npos) << log.text();
        EXPECT_EQ(mode.kind, kind);
        ASSERT_EQ(mode.snakes.size(), 1u);
        const Snake& snake = mode.snakes[0];
        EXPECT_EQ(mode.GetElement("snakeCounter") != nullptr, kind == 1);
        EXPECT_EQ(mode.GetElement("frog") != nullptr, kind != 1);
        auto* target = dynamic_cast<CDisconnectTargetElement*>(mode.GetElement("target"));
        EXPECT_EQ(target != nullptr, kind != 1);
        if (kind == 1) {
            EXPECT_EQ(snake.body.size(), 4u);
            EXPECT_EQ(snake.pathIndex, 0);
            for (const SnakeSegment& s : snake.body) {
                EXPECT_EQ(s.x, -1);
                EXPECT_EQ(s.y, snake.path[0].y);
                EXPECT_TRUE(s.flags & Mode::kHidden);
            }
            EXPECT_EQ(snake.body[0].flags, Mode::kLeavesRight | Mode::kEnteredRight | Mode::kHidden);
            EXPECT_EQ(snake.body.back().part, Mode::kTail);
            EXPECT_EQ(snake.body[1].part, Mode::kBody);
            continue;
        }
        EXPECT_EQ(target->progress, 1.0f);
        float px = 0, py = 0;
        layoutPlace(kind == 2 ? -461 : -454, -214, px, py);
        EXPECT_EQ(target->x, px);
        EXPECT_EQ(target->y, py);
        EXPECT_EQ(target->z, -100);
        // The mode keeps the base layout: a panel put elsewhere stays there.
        target->SetPosition(px + 37, py - 23, -60);
        mode.Layout();
        EXPECT_EQ(target->x, px + 37) << "the layout moved the panel";
        EXPECT_EQ(target->y, py - 23) << "the layout moved the panel";
        EXPECT_EQ(target->z, -60) << "the layout moved the panel";
        ASSERT_EQ(snake.body.size(), 64u);
        EXPECT_EQ(snake.pathIndex, 28);
        EXPECT_EQ(snake.hitPoints, 9999);
        EXPECT_EQ(snake.body[0].x, 0);
        EXPECT_EQ(snake.body[0].y, 1);
        EXPECT_EQ(shownSegments(snake), 28);
        for (size_t k = 0; k < 64; ++k) {
            const SnakeSegment& s = snake.body[k];
            const bool ring = s.x == 0 || s.x == 7 || s.y == 0 || s.y == 7;
            if (k < 28) {
                EXPECT_TRUE(ring && !(s.flags & Mode::kHidden)) << k;
            } else {
                EXPECT_TRUE(s.x == -1 && s.y == 0 && (s.flags & Mode::kHidden)) << k;
            }
        }
        EXPECT_EQ(mode.GetResult(), 0);
    }
    for (int32_t kind : {0, 3, 5, -1}) {
        snakeSettings(kind);
        testsupport::CapturedOutput log;
        Mode mode;
        EXPECT_NE(log.text().find("unknown snake_round_mode " + std::to_string(kind)), std::string::npos) << log.text();
        EXPECT_EQ(mode.kind, 1);
        EXPECT_NE(mode.GetElement("snakeCounter"), nullptr);
        EXPECT_EQ(mode.snakes.size(), 1u);
    }
}

// The shipped groups give the spiral kinds to "save_the_frog" at every level
// and hunting to "snake_hunter", with every key in the type it is read as.
TEST(SnakeMode, ShippedGroupsPickTheirKinds) {
    setDocumentProvider([](const std::string& id, std::string& text) {
        if (id != "game_settings_roundmodes") return false;
        text = testsupport::readFile(buildpaths::contentDir() + "/files/store/game_settings_roundmodes.xml");
        return !text.empty();
    });
    CGameSettings& settings = CGameSettings::getInstance();
    std::set<int32_t> frogKinds;
    for (int level = 1; level <= 4; ++level) {
        for (const char* group : {"save_the_frog", "snake_hunter"}) {
            settings.Clear();
            ASSERT_TRUE(settings.LoadGroup("game_settings_roundmodes", group, level));
            const int32_t kind = settings.GetInt("snake_round_mode", -1);
            if (std::string(group) == "snake_hunter") {
                EXPECT_EQ(kind, 1) << level;
                EXPECT_GT(settings.GetInt("snake_hunter_target_snakes_count", -1), 0);
                EXPECT_GT(settings.GetInt("snake_hunter_snake_size", -1), 0);
                EXPECT_GT(settings.GetInt("snake_hunter_max_snakes_on_board", -1), 0);
                EXPECT_GT(settings.GetInt("snake_hunter_snake_hp", -1), 0);
            } else {
                EXPECT_TRUE(kind == 2 || kind == 4) << level << ": " << kind;
                frogKinds.insert(kind);
                EXPECT_GT(settings.GetInt("save_the_frog_recline_size", -1), 0);
            }
            EXPECT_GT(settings.GetFloat("snake_snake_speed", -1), 0);
            EXPECT_GT(settings.GetFloat("snake_snake_appearance_frequency", -1), 0);
        }
    }
    EXPECT_EQ(frogKinds, (std::set<int32_t>{2, 4}));
    setDocumentProvider(nullptr);
    settings.Clear();
}

// Hunting: a swap line through any segment destroys the snake; one chip on
// two overlapping snakes destroys both. Only the groups of the player's swap
// count, and only while they come first in group order. Won at the target.
TEST(SnakeMode, HuntedSnakesBurstOnSwapLines) {
    snakeSettings(1);
    CGameSettings::getInstance().SetInt("snake_hunter_target_snakes_count", 3);
    auto* mode = new Mode();
    TestBoard t(mode);
    auto snakeAt = [&](int32_t x, int32_t y) {
        Snake snake = mode->NewSnake(1);
        for (SnakeSegment& s : snake.body) s = {x - 1, y, s.part, 0};
        snake.body[0] = {x, y, Mode::kHead, Mode::kLeavesRight | Mode::kEnteredRight};
        return snake;
    };
    mode->snakes = {snakeAt(3, 3), snakeAt(3, 3), snakeAt(6, 1)};
    // A fallen line first: the swap's line after it does not count.
    Matches late({{{6, 1}, {6, 2}, {6, 3}}, {{3, 3}, {4, 3}, {5, 3}}}, {0, 1});
    late.Tell(*mode);
    EXPECT_EQ(mode->snakes.size(), 3u);
    EXPECT_EQ(mode->destroyedSnakes, 0);
    Matches swap({{{2, 3}, {3, 3}, {4, 3}}, {{5, 0}, {5, 1}, {5, 2}}}, {1, 0});
    swap.Tell(*mode);
    ASSERT_EQ(mode->snakes.size(), 1u);
    EXPECT_EQ(mode->snakes[0].body[0].x, 6) << "the snake of the fallen line is left";
    EXPECT_EQ(mode->destroyedSnakes, 2);
    EXPECT_EQ(mode->GetResult(), 0);
    Matches both({{{6, 0}, {6, 1}, {6, 2}}, {{0, 7}, {1, 7}, {2, 7}}}, {1, 1});
    both.Tell(*mode);
    EXPECT_TRUE(mode->snakes.empty());
    EXPECT_EQ(mode->GetResult(), 1);
    // The counter shows the mode's numbers.
    auto& counter = dynamic_cast<CSnakeCounterElement&>(*mode->GetElement("snakeCounter"));
    counter.Update(t.controller.get(), 0.0f);
    EXPECT_EQ(counter.shownText, "3 / 3");
    EXPECT_EQ(counter.x, 150);
    EXPECT_EQ(counter.y, 200);
    mode->Layout();
    EXPECT_EQ(counter.x, 150) << "the counter keeps its unscaled place";
}

// A burst flashes every segment, whether shown, hidden or off the board: one
// copy of "emitter_white_totem" in the game layer at each segment's cell, and
// every segment is left with the hidden bit alone.
TEST(SnakeMode, ABurstFlashesEverySegmentAndLeavesOnlyTheHiddenBit) {
    snakeSettings(1);
    particletest::OneEmitterManager particles("emitter_white_totem");
    Mode mode;
    constexpr int32_t kStraight = Mode::kLeavesRight | Mode::kEnteredRight;
    Snake snake = mode.NewSnake(1);
    snake.body = {
        {9, 2, Mode::kHead, kStraight | Mode::kOffBoard},
        {8, 2, Mode::kBody, kStraight | Mode::kOffBoard},
        {7, 2, Mode::kBody, Mode::kLeavesRight | Mode::kEnteredUp},
        {7, 1, Mode::kBody, Mode::kLeavesUp | Mode::kEnteredRight | Mode::kHidden},
        {-1, 1, Mode::kTail, kStraight | Mode::kHidden | Mode::kOffBoard},
    };
    // Where the flashes belong: the screen places of the segments' cells.
    std::map<std::pair<float, float>, int> expected;
    for (const SnakeSegment& s : snake.body)
        ++expected[{boardCellToScreenX(static_cast<float>(s.x)), boardCellToScreenY(static_cast<float>(s.y))}];
    ASSERT_EQ(kiln::emitterTweenCount(0), 0u);

    mode.BurstSnake(snake);
    EXPECT_EQ(kiln::emitterTweenCount(0), snake.body.size()) << "one flash for each segment";
    for (size_t k = 0; k < snake.body.size(); ++k)
        EXPECT_EQ(snake.body[k].flags, Mode::kHidden)
            << "segment " << k << std::hex << " flags 0x" << snake.body[k].flags;
    // The flashes start, take their places and go to the game layer.
    kiln::updateEmitterTweens(0, 0.01f);
    kiln::updateEmitterTweens(0, 0.01f);
    kiln::flushEmitterTweens(0);
    std::map<std::pair<float, float>, int> flashed;
    for (kiln::MP_Emitter* emitter : kiln::emitterLayer(0)) {
        MAGIC_POSITION at{};
        ASSERT_EQ(Magic_GetEmitterPosition(emitter->id, &at), MAGIC_SUCCESS);
        ++flashed[{at.x, at.y}];
    }
    EXPECT_EQ(flashed, expected);
}

// Hunted snakes step every interval of round time (the back pass of each
// frame, the round time growing in both), come in from the left, cross, and
// are gone once every segment is off the board; an escape takes one
// destroyed snake back, not below 0. New snakes come at the appearance
// interval up to the limit; the timer's end loses.
TEST(SnakeMode, HuntedSnakesStepEscapeAndAppear) {
    snakeSettings(1);
    CGameSettings::getInstance().SetFloat("snake_snake_speed", 1.0f);
    CGameSettings::getInstance().SetFloat("snake_snake_appearance_frequency", 5.0f);
    CGameSettings::getInstance().SetInt("snake_hunter_max_snakes_on_board", 2);
    kiln::seedRandom(7);
    auto* mode = new Mode();
    TestBoard t(mode);
    const std::vector<SnakePathPoint> path = mode->snakes[0].path;
    frame(t, 0.5f);
    EXPECT_EQ(mode->snakes[0].pathIndex, 0) << "0.5 of round time in the back pass";
    frame(t, 0.5f);
    EXPECT_EQ(mode->snakes[0].pathIndex, 1) << "1.5";
    EXPECT_EQ(mode->snakes[0].body[0].x, path[0].x);
    EXPECT_EQ(mode->snakes[0].body[0].y, path[0].y);
    EXPECT_EQ(mode->snakes[0].body[1].x, -1);
    for (int i = 0; i < 4; ++i) frame(t, 0.5f);
    ASSERT_EQ(mode->snakes.size(), 2u) << "a second snake at 5.5";
    EXPECT_EQ(mode->snakes[0].pathIndex, 5);
    EXPECT_EQ(mode->snakes[1].pathIndex, 0);
    for (int i = 0; i < 5; ++i) frame(t, 0.5f);
    EXPECT_EQ(mode->snakes.size(), 2u) << "no third snake";
    // The first snake runs its path out.
    mode->snakes.pop_back();
    mode->appearanceInterval = 1e6f;
    mode->destroyedSnakes = 1;
    while (mode->snakes[0].pathIndex + 1 < static_cast<int32_t>(path.size())) frame(t, 0.5f);
    EXPECT_EQ(mode->destroyedSnakes, 1);
    EXPECT_FALSE(mode->snakes[0].body.back().flags & Mode::kOffBoard) << "its tail is still on the board";
    frame(t, 0.5f);
    EXPECT_EQ(mode->destroyedSnakes, 0);
    EXPECT_TRUE(mode->snakes.empty());
    mode->snakes.push_back(mode->NewSnake(1));
    for (int i = 0; i < 200; ++i) frame(t, 0.5f);
    EXPECT_TRUE(mode->snakes.empty());
    EXPECT_EQ(mode->destroyedSnakes, 0) << "an escape with none destroyed leaves 0";
    EXPECT_EQ(mode->GetResult(), 0);
    modetest::timerOf(*mode).time.value = 0;
    EXPECT_EQ(mode->GetResult(), -1);
}

// Cutting: a swap line's chip on a shown body segment cuts it (the size drops
// and the segment hides); head, tail and hidden segments are left alone. The
// next due step heals one cut instead of moving: the segment shows again, the
// last segment goes, the panel shows the size left; only then the snake moves.
TEST(SnakeMode, CutsCostTheSpiralSnakeAStepAndASegment) {
    snakeSettings(2);
    auto* mode = new Mode();
    TestBoard t(mode);
    Snake& snake = mode->snakes[0];
    frame(t, 0.5f);
    EXPECT_EQ(snake.pathIndex, 28) << "0.5 of round time";
    // Head (0, 1), then (0, 2) ... (0, 7), (1, 7) ...; the tail is off the board.
    Matches cuts({{{0, 1}, {0, 2}, {0, 3}}, {{0, 4}, {-1, 0}, {5, 5}}}, {1, 1});
    cuts.Tell(*mode);
    EXPECT_EQ(mode->snakeSize, 61);
    EXPECT_FALSE(snake.body[0].flags & Mode::kHidden);
    for (size_t k : {1, 2, 3}) EXPECT_TRUE(snake.body[k].flags & Mode::kHidden) << k;
    Matches again({{{0, 2}}}, {1});
    again.Tell(*mode);
    EXPECT_EQ(mode->snakeSize, 61) << "a hidden segment is not cut twice";
    auto& target = dynamic_cast<CDisconnectTargetElement&>(*mode->GetElement("target"));
    for (int heal = 1; heal <= 3; ++heal) {
        frame(t, 0.5f);
        EXPECT_EQ(snake.pathIndex, 28) << heal;
        EXPECT_EQ(snake.body.size(), static_cast<size_t>(64 - heal));
        EXPECT_EQ(snake.body.back().part, Mode::kTail);
        EXPECT_EQ(target.progress, 59.0f / 62.0f);
    }
    EXPECT_EQ(shownSegments(snake), 28);
    frame(t, 0.5f);
    EXPECT_EQ(snake.pathIndex, 29);
    EXPECT_EQ(snake.body[0].x, 1);
    EXPECT_EQ(snake.body[0].y, 1);
    EXPECT_EQ(shownSegments(snake), 29);
    // The tail: with every segment on the board the last one is the tail.
    while (snake.pathIndex < 61) frame(t, 0.5f);
    ASSERT_EQ(snake.body.size(), 61u);
    EXPECT_EQ(snake.body.back().part, Mode::kTail);
    const SnakeSegment tail = snake.body.back();
    Matches onTail({{{tail.x, tail.y}}}, {1});
    onTail.Tell(*mode);
    EXPECT_EQ(mode->snakeSize, 61);
    EXPECT_EQ(mode->GetResult(), 0);
    frame(t, 0.5f);
    frame(t, 0.5f);
    EXPECT_EQ(snake.pathIndex, 63);
    EXPECT_EQ(mode->GetResult(), 0);
    frame(t, 0.5f);
    EXPECT_EQ(snake.pathIndex, 64);
    EXPECT_EQ(mode->GetResult(), -1) << "the head reached the frog";
}

// The cut snake is beaten once fewer than three of its segments are shown,
// or with no body at all, before its head gets to the end.
TEST(SnakeMode, CuttingDownTheSnakeWins) {
    snakeSettings(2);
    Mode mode;
    Snake& snake = mode.snakes[0];
    for (size_t k = 2; k < snake.body.size(); ++k) snake.body[k].flags |= Mode::kHidden;
    EXPECT_EQ(shownSegments(snake), 2);
    EXPECT_EQ(mode.GetResult(), 1);
    snake.body[2].flags &= ~Mode::kHidden;
    EXPECT_EQ(mode.GetResult(), 0);
    snake.body.clear();
    EXPECT_EQ(mode.GetResult(), 1);
    // A body under three segments no longer moves.
    Snake shortSnake = mode.NewSnake(9999);
    shortSnake.body.resize(2);
    shortSnake.pathIndex = 10;
    mode.StepSnakeForward(shortSnake);
    EXPECT_EQ(shortSnake.pathIndex, 10);
}

// Pushing: every chip of the swap lines is a pending push; pushes move the
// snake forward at most one per 0.2 of round time, and it slides back one
// step per interval only while none is pending. Won at the end of the
// spiral, lost back at its start.
TEST(SnakeMode, PushedSnakeMovesForwardAndSlidesBack) {
    snakeSettings(4);
    auto* mode = new Mode();
    TestBoard t(mode);
    Snake& snake = mode->snakes[0];
    Matches pushes({{{2, 2}, {3, 2}, {4, 2}}, {{6, 6}, {6, 5}, {6, 4}, {6, 3}}, {{1, 1}}}, {1, 1, 0});
    pushes.Tell(*mode);
    EXPECT_EQ(mode->pendingPushes, 7);
    frame(t, 0.1f);
    EXPECT_EQ(snake.pathIndex, 28) << "0.1 of round time in the back pass";
    frame(t, 0.1f);
    EXPECT_EQ(snake.pathIndex, 29);
    frame(t, 1.0f);
    EXPECT_EQ(snake.pathIndex, 30) << "one push per step, however long the frame";
    EXPECT_EQ(mode->pendingPushes, 5);
    for (int i = 0; i < 5; ++i) frame(t, 0.15f);
    EXPECT_EQ(snake.pathIndex, 35);
    EXPECT_EQ(mode->pendingPushes, 0);
    EXPECT_EQ(shownSegments(snake), 35);
    frame(t, 0.4f);
    EXPECT_EQ(snake.pathIndex, 35) << "0.55 of round time since the last push";
    frame(t, 0.1f);
    EXPECT_EQ(snake.pathIndex, 34);
    EXPECT_EQ(shownSegments(snake), 34);
    EXPECT_EQ(snake.body[0].x, mode->BuildSpiralPath()[33].x);
    EXPECT_EQ(snake.body[0].y, mode->BuildSpiralPath()[33].y);
    EXPECT_EQ(mode->GetResult(), 0);
    // Sliding back from 63 shown segments: every segment up to the third
    // from the end follows the one behind it; the one before the tail keeps
    // its place for this step, so it lies under the segment that took its
    // place, the only two shown segments on one cell.
    while (snake.pathIndex < 63) mode->StepSnakeForward(snake);
    const SnakeSegment beforeTail = snake.body[62];
    mode->StepSnakeBack(snake);
    std::set<std::pair<int32_t, int32_t>> cells;
    int shown = 0;
    for (const SnakeSegment& s : snake.body) {
        if (s.flags & Mode::kHidden) continue;
        ++shown;
        cells.insert({s.x, s.y});
    }
    EXPECT_EQ(shown, 63);
    EXPECT_EQ(cells.size(), 62u);
    EXPECT_EQ(snake.body[62].x, beforeTail.x);
    EXPECT_EQ(snake.body[62].y, beforeTail.y);
    EXPECT_EQ(snake.body[61].x, beforeTail.x);
    EXPECT_EQ(snake.body[61].y, beforeTail.y);
    mode->StepSnakeForward(snake);
    mode->StepSnakeForward(snake);
    EXPECT_EQ(snake.pathIndex, 64);
    EXPECT_EQ(mode->GetResult(), 1);
    mode->StepSnakeBack(snake);
    EXPECT_EQ(snake.pathIndex, 64) << "no slide back from the end";
    snake.pathIndex = 2;
    EXPECT_EQ(mode->GetResult(), 0);
    snake.pathIndex = 1;
    EXPECT_EQ(mode->GetResult(), -1);
}

// The segment pictures and their turns (the entry, then the exit direction).
TEST(SnakeMode, SegmentsShowTheirPictureTurnedTheirWay) {
    using M = Mode;
    const struct {
        int32_t part, flags;
        const char* picture;
        float angle;
    } cases[] = {
        {M::kHead, M::kEnteredUp | M::kLeavesLeft, "head.png", -1.57f},
        {M::kHead, M::kEnteredRight, "head.png", 0},
        {M::kHead, M::kEnteredDown | M::kLeavesUp, "head.png", 1.57f},
        {M::kHead, M::kEnteredLeft, "head.png", 3.14f},
        {M::kTail, M::kEnteredRight | M::kLeavesUp, "end.png", -1.57f},
        {M::kTail, M::kEnteredUp | M::kLeavesDown, "end.png", 1.57f},
        {M::kTail, M::kLeavesLeft, "end.png", 3.14f},
        {M::kBody, M::kEnteredUp | M::kLeavesUp, "middle.png", 4.712389f},
        {M::kBody, M::kEnteredRight | M::kLeavesRight, "middle.png", 0},
        {M::kBody, M::kEnteredDown | M::kLeavesDown, "middle.png", 1.5707964f},
        {M::kBody, M::kEnteredLeft | M::kLeavesLeft, "middle.png", 3.1415927f},
        {M::kBody, M::kEnteredRight | M::kLeavesUp, "turn.png", 0},
        {M::kBody, M::kEnteredRight | M::kLeavesDown, "turn.png", -1.5707964f},
        {M::kBody, M::kEnteredLeft | M::kLeavesUp, "turn.png", 1.5707964f},
        {M::kBody, M::kEnteredLeft | M::kLeavesDown, "turn.png", 3.1415927f},
        {M::kBody, M::kEnteredDown | M::kLeavesRight, "turn.png", 1.5707964f},
        {M::kBody, M::kEnteredDown | M::kLeavesLeft, "turn.png", 0},
        {M::kBody, M::kEnteredUp | M::kLeavesRight, "turn.png", 3.1415927f},
        {M::kBody, M::kEnteredUp | M::kLeavesLeft, "turn.png", -1.5707964f},
        // A reversal keeps the angle 0.
        {M::kBody, M::kEnteredUp | M::kLeavesDown, "turn.png", 0},
        {M::kBody, M::kEnteredRight | M::kLeavesLeft, "turn.png", 0},
    };
    for (const auto& c : cases) {
        float angle = 99;
        EXPECT_STREQ(M::SegmentPicture({0, 0, c.part, c.flags}, angle), c.picture) << c.flags;
        EXPECT_EQ(angle, c.angle) << c.flags;
    }
    for (int32_t d = -1; d < 5; ++d) {
        const int32_t last = d >= 0 && d < 3 ? d : 3;
        EXPECT_EQ(M::ExitDirection(M::ExitDirectionBit(d)), last);
        EXPECT_EQ(M::EntryDirection(M::EntryDirectionBit(d)), last);
    }
}
