#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/board/Chip.h"
#include "game/board/TargetElements.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/modes/HarvestMode.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {

// A countdown clock and `parts` artifact parts (none set: the default).
void harvestSettings(const int32_t* parts) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
    if (parts) settings.SetInt("harvest_artifact_parts_count", *parts);
}

// The board's first fill, made by the mode.
void firstFill(TestBoard& t) {
    t.board().firstFill = true;
    static_cast<void>(t.board().ApplyGravity());
}

void runOutOfTime(CRoundMode& mode) {
    dynamic_cast<CTimerElement&>(*mode.GetElement("timer")).time.value = 0;
}

}  // namespace

// The first fill turns chips above the bottom row into parts numbered from 1,
// each on its own cell; the count is clamped to what the board holds, so no
// setting makes the placement draw for ever; in a tutorial the first part
// placed always stands at (4, 2).
TEST(HarvestMode, PlacesNumberedPartsAboveTheBottomRow) {
    const struct {
        int32_t setting;
        bool tutorial;
        int32_t placed;
    } cases[] = {{4, false, 4},
                 {4, true, 4},
                 {0, false, 0},
                 {-3, false, 0},
                 {100, false, 56},
                 // The tutorial's first part draws a candidate like any other and
                 // stands on (4, 2) instead: under these seeds the drawn cell is
                 // one above the bottom row, lost with it, so 55 places are left
                 // for 56 parts and the last part is not asked for.
                 {56, true, 55}};
    for (const auto& c : cases) {
        for (int round = 0; round < (c.tutorial ? 5 : 1); ++round) {
            kiln::seedRandom(static_cast<uint32_t>(40 + round));
            harvestSettings(&c.setting);
            auto* mode = new CHarvestRoundMode();
            if (c.tutorial) mode->BeginTutorial();
            TestBoard t(mode);
            firstFill(t);
            std::set<uint32_t> numbers;
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y) {
                    const CChip* chip = t.board().cells[x][y].chip;
                    ASSERT_NE(chip, nullptr);
                    if (chip->kind != CHIP_TYPE_ARTIFACT_PART) continue;
                    EXPECT_GT(y, 0) << c.setting;
                    EXPECT_EQ(chip->markMask, static_cast<uint32_t>(MARK_BOTTOM_ROW));
                    EXPECT_FALSE(chip->movable);
                    EXPECT_TRUE(numbers.insert(chip->pieceIndex).second) << "part " << chip->pieceIndex + 1 << " twice";
                    EXPECT_EQ(mode->parts[chip->pieceIndex].number, static_cast<int32_t>(chip->pieceIndex) + 1);
                }
            EXPECT_EQ(static_cast<int32_t>(numbers.size()), c.placed) << c.setting;
            // Parts are placed from the highest number down.
            const int32_t highest = std::min(c.setting, 56) - 1;
            if (c.placed > 0) {
                EXPECT_EQ(static_cast<int32_t>(*numbers.rbegin()), highest);
            }
            EXPECT_EQ(mode->partsLeft, c.placed);
            EXPECT_EQ(mode->partsToPlace, 0);
            if (c.tutorial) {
                const CChip* first = t.board().cells[4][2].chip;
                EXPECT_EQ(first->kind, static_cast<uint32_t>(CHIP_TYPE_ARTIFACT_PART));
                EXPECT_EQ(first->pieceIndex, static_cast<uint32_t>(highest));
            }
            // Refills place no more parts.
            delete t.board().cells[6][7].chip;
            t.board().cells[6][7] = CBoard::Cell{};
            static_cast<void>(t.board().ApplyGravity());
            EXPECT_NE(t.board().cells[6][7].chip->kind, static_cast<uint32_t>(CHIP_TYPE_ARTIFACT_PART));
        }
    }
    EXPECT_EQ(CHarvestRoundMode::AtlasFor(12), "chip_harvest_artifact_12_atlas");
}

// The tutorial's first part makes one draw, as every part does: the random
// sequence after a fill with it is one draw further on than after a fill
// without parts.
TEST(HarvestMode, TheTutorialsFirstPartMakesOneDraw) {
    int32_t nextAfter[2] = {0, 0};
    for (const int32_t parts : {0, 1}) {
        kiln::seedRandom(9);
        harvestSettings(&parts);
        auto* mode = new CHarvestRoundMode();
        mode->BeginTutorial();
        TestBoard t(mode);
        firstFill(t);
        ASSERT_EQ(mode->partsLeft, parts);
        nextAfter[parts] = kiln::randomInt();
        if (parts == 0) nextAfter[0] = kiln::randomInt();  // one draw on
    }
    EXPECT_EQ(nextAfter[1], nextAfter[0]);
}

// A part counts when the board removes it on the bottom row: one entry on the
// panel with its number; a part removed any other way is not counted.
TEST(HarvestMode, CollectsPartsThatLeaveOnTheBottomRow) {
    const int32_t two = 2;
    harvestSettings(&two);
    auto* mode = new CHarvestRoundMode();
    TestBoard t(mode);
    t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"});
    mode->parts[1] = {2, nullptr};
    CChip* part = t.Place(3, 0, CHIP_TYPE_ARTIFACT_PART);
    part->markMask = MARK_BOTTOM_ROW;
    part->movable = false;
    part->SetPieceIndex(1);
    mode->winDelay = 0;
    t.Steps(200);
    auto& target = dynamic_cast<CHarvestTargetElement&>(*mode->GetElement("target"));
    ASSERT_EQ(target.collected.size(), 1u);
    EXPECT_EQ(target.collected[0].picture, 2);
    EXPECT_EQ(mode->partsLeft, 1);
    EXPECT_EQ(mode->winDelay, 1.0f);

    CChip other(&t.board(), CHIP_TYPE_ARTIFACT_PART, 0, false, MARK_BOTTOM_ROW, 0, 5, 0, 5, 0, 0, 0);
    other.markFlags = 0x1;
    mode->OnChipDestroyed(&other);
    EXPECT_EQ(mode->partsLeft, 1);
    EXPECT_EQ(target.collected.size(), 1u);
}

// Won one second after the last part, unless the time ran out before that
// second was over; with no parts the first second alone wins.
TEST(HarvestMode, WinsOneSecondAfterTheLastPart) {
    const struct {
        int32_t left;
        float delay;
        bool timeOver;
        int32_t result;
    } cases[] = {{0, 0.0f, false, 1}, {0, -0.1f, true, 1}, {0, 0.5f, false, 0},
                 {0, 0.5f, true, -1}, {1, 0.0f, false, 0}, {1, 0.0f, true, -1}};
    for (const auto& c : cases) {
        harvestSettings(nullptr);
        auto* mode = new CHarvestRoundMode();
        TestBoard t(mode);
        mode->partsLeft = c.left;
        mode->winDelay = c.delay;
        if (c.timeOver) runOutOfTime(*mode);
        EXPECT_EQ(mode->GetResult(), c.result) << c.left << " " << c.delay << " " << c.timeOver;
    }
    const int32_t none = 0;
    harvestSettings(&none);
    auto* mode = new CHarvestRoundMode();
    TestBoard t(mode);
    firstFill(t);
    // The delay runs in the back pass only.
    mode->UpdateElements(t.controller.get(), 0.6f, true);
    mode->UpdateElements(t.controller.get(), 0.6f, false);
    EXPECT_EQ(mode->GetResult(), 0);
    mode->UpdateElements(t.controller.get(), 0.6f, false);
    EXPECT_EQ(mode->GetResult(), 1);
}

// Settings of another type do not count: the defaults apply.
TEST(HarvestMode, DefaultsWithoutSettings) {
    CGameSettings::getInstance().Clear();
    CGameSettings::getInstance().SetFloat("harvest_artifact_parts_count", 9.0f);
    CGameSettings::getInstance().SetText("harvest_artifact_num", "3");
    CHarvestRoundMode mode;
    EXPECT_EQ(mode.partsLeft, 4);
    EXPECT_EQ(mode.parts.size(), 4u);
    EXPECT_EQ(mode.atlasId, "chip_harvest_artifact_1_atlas");
    auto* target = dynamic_cast<CHarvestTargetElement*>(mode.GetElement("target"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->artifact, 1);
}
