#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "game/board/Board.h"
#include "game/board/BoardDrawing.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/modes/DarkMode.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/kiln/src/particles/ManagerFixtures.h"

using boardtest::TestBoard;

namespace {

void darkSettings() {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
}

// A mode past its fly-in, with the pointer at (x, y).
void afterIntro(CDarkRoundMode& mode, float x, float y) {
    if (!mode.started) mode.PlaceClouds();
    mode.introTime = mode.introDuration;
    gamePointerPosition() = {x, y};
}

}  // namespace

// Every cell's cloud goes with the first chip destroyed on it; a second chip
// on the same cell or a chip off the board changes nothing; the round is won
// only after all 64 cells have had a chip destroyed on them, and lost on the
// time before.
TEST(DarkMode, CloudsClearCellByCellUntilWon) {
    darkSettings();
    auto* mode = new CDarkRoundMode();
    TestBoard t(mode);
    mode->PlaceClouds();
    std::vector<std::unique_ptr<CChip>> chips;
    auto destroyAt = [&](int x, int y) {
        chips.emplace_back(new CChip(&t.board(), CHIP_TYPE_RED, 0, true, 7u, 0, 0, x, y, 0, 2.0f, 30.0f));
        chips.back()->cellX = x;
        chips.back()->cellY = y;
        mode->OnChipDestroyed(chips.back().get());
    };
    destroyAt(2, 5);
    destroyAt(2, 5);
    destroyAt(-1, 3);
    destroyAt(8, 0);
    mode->OnChipDestroyed(nullptr);
    EXPECT_EQ(mode->cloudsLeft, 63);
    EXPECT_FALSE(mode->CloudAt(2, 5).present);
    EXPECT_TRUE(mode->CloudAt(5, 2).present);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (x != 7 || y != 7) destroyAt(x, y);
    EXPECT_EQ(mode->cloudsLeft, 1);
    EXPECT_EQ(mode->GetResult(), 0);
    dynamic_cast<CTimerElement&>(*mode->GetElement("timer")).time.value = 0;
    EXPECT_EQ(mode->GetResult(), -1);
    destroyAt(7, 7);
    EXPECT_EQ(mode->cloudsLeft, 0);
    EXPECT_EQ(mode->GetResult(), 1);
}

// Chips matched on the board clear the clouds of their cells (the refill's
// own lines may clear more).
TEST(DarkMode, ALineOnTheBoardClearsItsCells) {
    darkSettings();
    auto* mode = new CDarkRoundMode();
    TestBoard t(mode);
    mode->UpdateElements(t.controller.get(), 0.0f, false);
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "rrrb...."});
    t.Steps(400);
    int present = 0;
    for (const auto& cloud : mode->clouds) present += cloud.present ? 1 : 0;
    EXPECT_EQ(mode->cloudsLeft, present);
    EXPECT_LE(present, 61);
    for (int x = 0; x < 3; ++x) EXPECT_FALSE(mode->CloudAt(x, 0).present) << x;
}

// The fly-in: the left four columns start two thirds of the window to the
// left, the right four as far to the right, at their rows; the curve's middle
// point lies between start and home; each cloud is at its start when the
// intro begins and at its cell from the intro's end on.
TEST(DarkMode, CloudsFlyInFromBothSides) {
    darkSettings();
    gamePointerPosition() = {-5000, -5000};
    CDarkRoundMode mode;
    kiln::seedRandom(4);
    mode.PlaceClouds();
    float w = 0, h = 0;
    elementWindowSize(w, h);
    const float away = std::floor(2 * w / 3);
    std::set<float> speeds;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            const CDarkRoundMode::Cloud& c = mode.CloudAt(x, y);
            EXPECT_EQ(c.homeX, boardCellToScreenX(static_cast<float>(x)));
            EXPECT_EQ(c.homeY, boardCellToScreenY(static_cast<float>(y)));
            EXPECT_EQ(c.startX, x < 4 ? c.homeX - away : c.homeX + away);
            EXPECT_EQ(c.startY, c.homeY);
            EXPECT_GE(c.controlX, std::min(c.startX, c.homeX));
            EXPECT_LE(c.controlX, std::max(c.startX, c.homeX));
            EXPECT_GE(c.controlY, 0.1f * h);
            EXPECT_LT(c.controlY, 0.9f * h);
            EXPECT_GE(c.speed, 0.8f);
            EXPECT_LT(c.speed, 1.2f);
            speeds.insert(c.speed);
        }
    EXPECT_GT(speeds.size(), 30u);
    const CDarkRoundMode::Cloud& left = mode.CloudAt(1, 3);
    float x = 0, y = 0;
    mode.CloudPlace(left, x, y);
    EXPECT_EQ(x, left.startX);
    mode.introTime = 1.0f;
    mode.CloudPlace(left, x, y);
    EXPECT_GT(x, left.startX);
    EXPECT_LT(x, left.homeX);
    mode.introTime = 2.0f;
    mode.CloudPlace(left, x, y);
    EXPECT_EQ(x, left.homeX);
    EXPECT_EQ(y, left.homeY);
}

// The push from the pointer: clouds at the outer radius or beyond stay put;
// nearer ones are moved out to (R - r) + r |d| / R, so a cloud right under
// the pointer ends 1.5 cells away; a cloud exactly under it is moved by the
// inner radius on both axes.
TEST(DarkMode, CloudsDriftAsideFromThePointer) {
    darkSettings();
    CDarkRoundMode mode;
    mode.PlaceClouds();
    const float cell = boardCellSize();
    const CDarkRoundMode::Cloud& c = mode.CloudAt(3, 3);
    const struct {
        float dx;                // cloud minus pointer, in cells, along x
        float expectedDistance;  // cells from the pointer after the push; < 0: exactly under it
    } cases[] = {
        {5.0f, 5.0f}, {4.0f, 4.0f}, {2.0f, 1.5f + 2.5f * 2.0f / 4.0f}, {0.01f, 1.5f + 2.5f * 0.01f / 4.0f}, {0.0f, -1}};
    for (const auto& k : cases) {
        afterIntro(mode, c.homeX - k.dx * cell, c.homeY);
        mode.MoveClouds(0.016f);
        if (k.expectedDistance < 0) {
            EXPECT_FLOAT_EQ(c.pushX, 2.5f * cell);
            EXPECT_FLOAT_EQ(c.pushY, 2.5f * cell);
            continue;
        }
        const float distance = std::hypot(c.homeX + c.pushX - mode.pointerX, c.homeY + c.pushY - mode.pointerY);
        EXPECT_NEAR(distance / cell, k.expectedDistance, 1e-3f) << k.dx;
        EXPECT_NEAR(c.pushY, 0.0f, 1e-3f) << k.dx;
    }
}

// Push frames count the frames the pointer stays near and drop to 0 when it
// leaves; the boosted animation lasts for push frames 1 to 10 only.
TEST(DarkMode, PushFramesCountWhileThePointerStaysNear) {
    darkSettings();
    CDarkRoundMode mode;
    mode.PlaceClouds();
    const CDarkRoundMode::Cloud& c = mode.CloudAt(4, 4);
    afterIntro(mode, c.homeX + 1, c.homeY);
    for (int frame = 1; frame <= 12; ++frame) {
        mode.MoveClouds(0.016f);
        EXPECT_EQ(c.pushFrames, frame);
    }
    EXPECT_GT(c.pushFrames, CDarkRoundMode::kBoostFrames);
    gamePointerPosition() = {-5000, -5000};
    mode.MoveClouds(0.016f);
    EXPECT_EQ(c.pushFrames, 0);
    EXPECT_EQ(c.pushX, 0.0f);
}

// With a "dark_cloud" emitter every cell gets its own playing copy, placed
// at the cloud and its push; a cleared cloud's emitter is handed to the game
// layer to play out at once and no longer moved, and the rest follow when
// the mode goes.
TEST(DarkMode, EachCellHasItsOwnCloudEmitter) {
    darkSettings();
    particletest::OneEmitterManager particles("dark_cloud");
    auto mode = std::make_unique<CDarkRoundMode>();
    std::set<kiln::MP_Emitter*> emitters;
    for (const auto& cloud : mode->clouds) {
        ASSERT_NE(cloud.emitter, nullptr);
        EXPECT_EQ(cloud.emitter->state, 1);
        emitters.insert(cloud.emitter);
    }
    EXPECT_EQ(emitters.size(), 64u);
    afterIntro(*mode, -5000, -5000);
    mode->MoveClouds(0.016f);
    const CDarkRoundMode::Cloud& c = mode->CloudAt(6, 1);
    MAGIC_POSITION at{};
    ASSERT_EQ(Magic_GetEmitterPosition(c.emitter->id, &at), MAGIC_SUCCESS);
    EXPECT_FLOAT_EQ(at.x, c.homeX);
    EXPECT_FLOAT_EQ(at.y, c.homeY);

    kiln::MP_Emitter* cleared = c.emitter;
    CChip chip(nullptr, CHIP_TYPE_RED, 0, true, 7u, 0, 0, 6, 1, 0, 2.0f, 30.0f);
    chip.cellX = 6;
    chip.cellY = 1;
    mode->OnChipDestroyed(&chip);
    EXPECT_EQ(c.emitter, nullptr);
    ASSERT_EQ(kiln::emitterLayer(0).size(), 1u);
    EXPECT_EQ(kiln::emitterLayer(0).front(), cleared);
    gamePointerPosition() = {c.homeX + 1, c.homeY};
    mode->MoveClouds(0.016f);
    ASSERT_EQ(Magic_GetEmitterPosition(cleared->id, &at), MAGIC_SUCCESS);
    EXPECT_FLOAT_EQ(at.x, c.homeX);
    mode.reset();
    EXPECT_EQ(kiln::emitterLayer(0).size(), 64u);
}
