/*
 * Checks the rules of a single chip: its kind lookups, which motion changes it accepts, how a fall
 * lands and when a swap starts or goes back. The motion tests write the motion and partner fields
 * directly, so a state is reached without playing the moves that lead to it, then make one call
 * and compare the state, the links and the printed line. The fall and wave tests drive the chip
 * through Update in board steps. The last test goes through the whole board instead: clicks start
 * the swap, steps play it out, and the cells and logged events show the outcome.
 */
#include <gtest/gtest.h>

#include "game/board/Bonus.h"
#include "game/board/Chip.h"
#include "game/board/RoundElement.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;
using testsupport::CapturedOutput;

TEST(ChipKinds, NamesPicturesAndColours) {
    EXPECT_STREQ(getChipColorName(CHIP_TYPE_VIOLET), "violet");
    EXPECT_STREQ(getChipPictureName(CHIP_TYPE_VIOLET), "purple.png");
    EXPECT_STREQ(getChipPictureName(CHIP_TYPE_GRAY), "white.png");
    // The empty kind has no picture at all, so callers have to be ready for a null name.
    EXPECT_EQ(getChipPictureName(CHIP_TYPE_EMPTY), nullptr);
    EXPECT_STREQ(getChipColorName(3), "empty");  // not a single kind
    EXPECT_EQ(getChipColorValue(CHIP_TYPE_RED), 0xF41928FFu);
    EXPECT_EQ(getChipColorValue(CHIP_TYPE_IRON), 0xFFFFFFFFu);
}

// Each motion change from each state: allowed or refused with its line, and
// a refusal changes nothing.
TEST(ChipMotion, ChangesAndRefusals) {
    enum Op { kFall, kRelease, kNone, kPosition };
    const struct {
        Op op;
        int32_t from;
        bool ok;
        int32_t to;
        // Null stands for a change that prints nothing; it is compared as an empty string below.
        const char* line;  // printed on refusal
    } cases[] = {
        {kFall, CHIP_MOTION_NONE, true, CHIP_MOTION_FALLING, nullptr},
        {kFall, CHIP_MOTION_FALL_FINISHED, false, CHIP_MOTION_FALL_FINISHED,
         "Error: can't start falling. motion = 2 \n"},
        {kFall, CHIP_MOTION_SWAPPING, false, CHIP_MOTION_SWAPPING, "Error: can't start falling. motion = 3 \n"},
        {kRelease, CHIP_MOTION_NONE, true, CHIP_MOTION_NONE, nullptr},
        {kRelease, CHIP_MOTION_FALL_FINISHED, true, CHIP_MOTION_FALL_FINISHED, nullptr},
        {kRelease, CHIP_MOTION_SWAP_FINISHED, true, CHIP_MOTION_SWAP_BACK_FINISHED, nullptr},
        {kRelease, CHIP_MOTION_FALLING, false, CHIP_MOTION_FALLING,
         "Error: Swap can't be releassed now. Current state = 1 \n"},
        {kRelease, CHIP_MOTION_SWAPPING_BACK, false, CHIP_MOTION_SWAPPING_BACK,
         "Error: Swap can't be releassed now. Current state = 6 \n"},
        {kNone, CHIP_MOTION_FALL_FINISHED, true, CHIP_MOTION_NONE, nullptr},
        {kNone, CHIP_MOTION_SWAP_BACK_FINISHED, true, CHIP_MOTION_NONE, nullptr},
        {kNone, CHIP_MOTION_SWAP_FINISHED, false, CHIP_MOTION_SWAP_FINISHED,
         "Error: Can't change motion state to none. Current state = 5 \n"},
        {kNone, CHIP_MOTION_NONE, false, CHIP_MOTION_NONE,
         "Error: Can't change motion state to none. Current state = 0 \n"},
        {kPosition, CHIP_MOTION_NONE, true, CHIP_MOTION_NONE, nullptr},
        {kPosition, CHIP_MOTION_FALLING, false, CHIP_MOTION_FALLING,
         "Error: Can't change center position, because of motion state is not none. Current state = 1 \n"},
    };
    TestBoard t;
    for (const auto& c : cases) {
        // Both chips are placed anew for each case, because the refusal checks need cellY and posX
        // at 2 even after a case that moved its chip.
        CChip* chip = t.Place(2, 2, CHIP_TYPE_RED);
        CChip* partner = t.Place(3, 2, CHIP_TYPE_BLUE);
        chip->motion = c.from;
        chip->partner = partner;
        // The link goes both ways and both chips share the state, as in a real swap, since
        // releasing one chip also changes its partner.
        partner->partner = chip;
        partner->motion = c.from;
        // Capturing starts after the setup, so the text compared is what the tested call printed.
        CapturedOutput out;
        bool ok = false;
        switch (c.op) {
            case kFall:
                ok = chip->StartFalling(2, 1, 0, 2, 30);
                break;
            // A release has an effect on the motion just from the finished swap: SWAP_FINISHED
            // becomes SWAP_BACK_FINISHED, while NONE and FALL_FINISHED are accepted and stay as
            // they are.
            case kRelease:
                ok = chip->ReleaseSwap();
                break;
            case kNone:
                ok = chip->SetMotionNone();
                break;
            case kPosition:
                ok = chip->SetPosition(5.5f, 6.5f);
                break;
        }
        // The operation prints as its number, so "1 from 3" in a failure would mean kRelease from
        // CHIP_MOTION_SWAPPING.
        EXPECT_EQ(ok, c.ok) << c.op << " from " << c.from;
        EXPECT_EQ(chip->motion, c.to) << c.op << " from " << c.from;
        EXPECT_EQ(out.text(), c.line ? c.line : "") << c.op << " from " << c.from;
        if (!c.ok) {
            // The refused calls asked for other places (row 1 for the fall, 5.5 for the position),
            // so a value written before the refusal would show here.
            EXPECT_EQ(chip->cellY, 2);
            EXPECT_EQ(chip->posX, 2.0f);
        }
    }
}

TEST(ChipMotion, ReleaseUnlinksBothPartners) {
    TestBoard t;
    CChip* a = t.Place(0, 0, CHIP_TYPE_RED);
    CChip* b = t.Place(1, 0, CHIP_TYPE_BLUE);
    a->motion = b->motion = CHIP_MOTION_SWAP_FINISHED;
    a->partner = b;
    b->partner = a;
    // One call on either end is enough: it moves both chips on and clears both links, leaving no
    // pointer to a former partner.
    EXPECT_TRUE(a->ReleaseSwap());
    EXPECT_EQ(b->motion, CHIP_MOTION_SWAP_BACK_FINISHED);
    EXPECT_EQ(a->partner, nullptr);
    EXPECT_EQ(b->partner, nullptr);
}

TEST(ChipMotion, UnexaminedArrivalReportsButStillRunsTheWave) {
    TestBoard t;
    CChip* chip = t.Place(0, 0, CHIP_TYPE_RED);
    chip->motion = CHIP_MOTION_SWAP_JUST_FINISHED_UNUPDATED;
    // A wave has to be running already, or there would be no decay to see.
    chip->waveAmpY = 0.1f;
    CapturedOutput out;
    chip->Update(kBoardStep);
    EXPECT_EQ(out.text(), "Error: CHIP_MOTION_SWAP_JUST_FINISHED_UNUPDATED incorrect state here\n");
    EXPECT_EQ(chip->motion, CHIP_MOTION_SWAP_JUST_FINISHED_UNUPDATED);
    EXPECT_LT(chip->waveAmpY, 0.1f);  // decayed
    EXPECT_GT(chip->wavePhase, 0.0f);
}

TEST(ChipMotion, FallLandsOnItsCellWithABounce) {
    TestBoard t;
    auto* chip = new CChip(&t.board(), CHIP_TYPE_RED, 0, true, 7, 3, 10, 3, 0, 0, 2.0f, 30.0f);
    t.board().cells[3][0].chip = chip;
    EXPECT_EQ(chip->motion, CHIP_MOTION_FALLING);
    // Speed 2 and acceleration 30 are passed as plain sizes; the chip stores them negative because
    // falling lowers y towards row 0.
    EXPECT_FLOAT_EQ(chip->velY, -2.0f);
    EXPECT_FLOAT_EQ(chip->accel, -30.0f);
    int steps = 0;
    // The step limit turns a chip that never lands into a failed check instead of an endless loop.
    while (chip->motion == CHIP_MOTION_FALLING && steps < 1000) {
        chip->Update(kBoardStep);
        ++steps;
    }
    EXPECT_EQ(chip->motion, CHIP_MOTION_FALL_FINISHED);
    // Compared exactly: landing has to put the chip on its cell, without the last step's
    // overshoot.
    EXPECT_EQ(chip->posY, 0.0f);
    EXPECT_LT(chip->waveAmpY, 0.0f);  // bounce along the fall, sign of the velocity
    EXPECT_GE(chip->waveAmpY, -chipTuning().waveMaxFallAmplitude);
    EXPECT_EQ(chip->waveAmpX, 0.0f);
}

// Swaps refused by either chip's state, and the swap that starts.
TEST(ChipSwap, RefusalsAndStart) {
    const struct {
        const char* what;
        // These flags and the motion below are applied to the partner b; a is at rest and free in
        // all the cases, so a refusal comes from b.
        bool lockOther, markOther, holdOther;
        int32_t otherMotion;
        bool ok;
    } cases[] = {
        {"plain", false, false, false, CHIP_MOTION_NONE, true},
        {"locked", true, false, false, CHIP_MOTION_NONE, false},
        {"marked", false, true, false, CHIP_MOTION_NONE, false},
        {"held by a bonus", false, false, true, CHIP_MOTION_NONE, false},
        {"landed", false, false, false, CHIP_MOTION_FALL_FINISHED, false},
    };
    for (const auto& c : cases) {
        TestBoard t;
        CChip* a = t.Place(2, 2, CHIP_TYPE_RED);
        CChip* b = t.Place(3, 2, CHIP_TYPE_BLUE);
        b->locked = c.lockOther;
        b->marked = c.markOther;
        if (c.holdOther) {
            b->bonuses.push_back(std::make_unique<CBonus>(&t.board(), nullptr, 1));
            b->bonuses.back()->hits = 1;
            b->bonuses.back()->letsChipMove = false;
        }
        b->motion = c.otherMotion;
        EXPECT_EQ(a->StartSwap(b, false), c.ok) << c.what;
        if (c.ok) {
            // The cells are exchanged as soon as the swap starts, while the chips are still
            // moving: a already belongs to column 3 although its motion is SWAPPING.
            EXPECT_EQ(t.board().cells[3][2].chip, a);
            EXPECT_EQ(a->cellX, 3);
            EXPECT_EQ(a->motion, CHIP_MOTION_SWAPPING);
            EXPECT_TRUE(a->initiator);
            EXPECT_FALSE(b->initiator);
        } else {
            EXPECT_EQ(t.board().cells[2][2].chip, a) << c.what;
            EXPECT_EQ(a->motion, CHIP_MOTION_NONE) << c.what;
        }
    }
    TestBoard t;
    // A missing partner is refused with false as well, not dereferenced.
    EXPECT_FALSE(t.Place(0, 0, CHIP_TYPE_RED)->StartSwap(nullptr, false));
}

// A swap that makes no line goes back (both chips home, resting); a swap where
// only the partner's new cell forms a line stays.
TEST(ChipSwap, WrongMoveGoesBackAndPartnerLineStays) {
    {
        TestBoard t(new boardtest::NoRefillMode);
        // Rows are listed from the top, so the last string is row 0. Swapping its first two chips
        // gives "brgovywr", which has no three alike in a row.
        t.Fill({"........", "........", "........", "........", "........", "........", "........", "rbgovywr"});
        CChip* a = t.board().cells[0][0].chip;
        CChip* b = t.board().cells[1][0].chip;
        ASSERT_TRUE(t.board().HandleClick(0, 0));
        ASSERT_TRUE(t.board().HandleClick(1, 0));
        // Long enough for the swap and the way back to finish, so the chips can be checked at
        // rest.
        t.Steps(400);
        EXPECT_EQ(t.board().cells[0][0].chip, a);
        EXPECT_EQ(t.board().cells[1][0].chip, b);
        EXPECT_EQ(a->motion, CHIP_MOTION_NONE);
        EXPECT_EQ(b->posX, 1.0f);
    }
    {
        // Moving the red right makes no red line, but the blue moving left
        // lines up with the two blues above: the swap stays and the blues go.
        TestBoard t(new boardtest::NoRefillMode);
        boardtest::EventLog log;
        t.board().SetEventSink(&boardtest::EventLog::sink, &log);
        // Column 0 reads r, b, b from the bottom. After the swap, blue is in row 0 under the other
        // two, making a line of three, and red is in column 1.
        t.Fill({"........", "........", "........", "........", "........", "b.......", "b.......", "rbg....."});
        ASSERT_TRUE(t.board().HandleClick(0, 0));
        ASSERT_TRUE(t.board().HandleClick(1, 0));
        t.Steps(300);
        EXPECT_EQ(log.count(BoardEvent::kSwapBack), 0);
        EXPECT_EQ(log.count(BoardEvent::kChipRemoved), 3);
        // Without refill the cell stays empty, so the removal can still be seen after all the
        // steps.
        EXPECT_EQ(t.board().cells[0][0].chip, nullptr);  // the blue line was removed
        ASSERT_NE(t.board().cells[1][0].chip, nullptr);
        EXPECT_EQ(t.board().cells[1][0].chip->kind, CHIP_TYPE_RED);
    }
}
