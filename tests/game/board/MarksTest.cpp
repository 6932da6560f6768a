/*
 * Takes chips on a test board through the two steps of a removal: Mark decides whether the chip
 * accepts a mark, and ExecuteMark carries it out and answers whether the chip was removed. Mark
 * has to come first, since executing an unmarked chip only reports an error. The results are read
 * back from the chip's bonuses, the effect queue, the jewels element, the scorer and the pending
 * sand. The table tests build a fresh board per row, so no row sees what another left behind.
 */
#include <gtest/gtest.h>
#include <memory>

#include "game/board/Bonus.h"
#include "game/board/EffectQueue.h"
#include "game/board/SandElements.h"
#include "game/board/Scorer.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;
using testsupport::CapturedOutput;

namespace {
// A bonus with a chosen number of hits left, where 0 means ready to fire. The inherited hits and
// scoreMultiplier can't go in the initializer list, so they are assigned once the base constructor
// has run.
struct CountingBonus : CBonus {
    CountingBonus(CBoard* b, int h, int m = 1) : CBonus(b, nullptr, 1) {
        hits = h;
        scoreMultiplier = m;
    }
    void OnChipDestroyed(CChip&) override { ++destroyedCalls; }
    int destroyedCalls = 0;
};
// Vetoes marking through CanBeMarked. A chip carrying it refuses a sweep but still takes a forced
// mark.
struct RefusingBonus : CBonus {
    explicit RefusingBonus(CBoard* b) : CBonus(b, nullptr, 1) {}
    bool CanBeMarked() const override { return false; }
};
}  // namespace

TEST(ChipMark, AcceptanceByMaskAndFlags) {
    // Mask 7 has bits 1, 2 and 4, while 5 lacks bit 2, and that is enough to refuse a match. The
    // bottom-row mark passes with 8 and fails with 7. Forced and sweep marks pass even with an
    // empty mask, but only the forced one also overrides a refusing bonus.
    const struct {
        uint32_t mask, flags;
        bool refusingBonus;
        bool ok;
    } cases[] = {
        {7, MARK_EXPLOSION, false, true},   {7, MARK_MATCH, false, true},      {5, MARK_MATCH, false, false},
        {7, MARK_BOTTOM_ROW, false, false}, {8, MARK_BOTTOM_ROW, false, true}, {0, MARK_FORCED, false, true},
        {0, MARK_SWEEP, false, true},       {0, MARK_SWEEP, true, false},      {0, MARK_FORCED, true, true},
    };
    for (const auto& c : cases) {
        TestBoard t(new boardtest::NoRefillMode);
        CChip* chip = t.Place(0, 0, CHIP_TYPE_RED);
        chip->markMask = c.mask;
        if (c.refusingBonus) chip->bonuses.push_back(std::make_unique<RefusingBonus>(&t.board()));
        EXPECT_EQ(chip->Mark(0, 0, c.flags, 0, 8), c.ok) << std::hex << c.mask << " " << c.flags;
        // A refused mark must leave the flag false, so the flag and the return value agree in both
        // directions.
        EXPECT_EQ(chip->marked, c.ok);
        if (c.ok) {
            EXPECT_FALSE(chip->Mark(0, 0, c.flags, 0, 8)) << "a second mark is refused";
        }
    }
}

// Executing a mark against the chip's bonuses, the bonus budget and the keep flags.
TEST(ChipMark, ExecuteAgainstBonusBudgets) {
    // The budget picks the bonuses a mark reaches: 1 takes just the last, 0 takes them all, -1
    // takes none. For {0, 2} with budget 0, the ready bonus fires and leaves the list, the other
    // drops from 2 to 1, and its remaining hit keeps the chip on the board.
    const struct {
        const char* what;
        std::vector<int> hits;  // bonuses, first to last
        int32_t budget;
        uint32_t flags;
        bool removed;
        int fired;                  // bonuses queued as actions
        std::vector<int> hitsLeft;  // bonuses left on a surviving chip
    } cases[] = {
        {"match on two ready bonuses fires the last only", {0, 0}, 1, 0x221002, true, 1, {}},
        {"match on a two-hit bonus keeps the chip", {2}, 1, 0x221002, false, 0, {1}},
        {"match on a one-hit bonus fires it and keeps the chip", {1}, 1, 0x221002, false, 1, {}},
        {"explosion fires every ready bonus", {0, 0, 0}, 0, 0x2001, true, 3, {}},
        {"explosion hits a two-hit bonus", {0, 2}, 0, 0x2001, false, 1, {1}},
        {"bonuses untouched with budget -1", {0, 0}, -1, 0x2001, true, 0, {}},
        {"bare chip kept by its flag", {}, 0, 0x40001, false, 0, {}},
        {"ready bonus keeps the chip", {0}, 0, 0x10801, false, 1, {}},
        {"forced removes whatever is on it", {3}, -1, 0x400000, true, 0, {}},
    };
    for (const auto& c : cases) {
        TestBoard t(new boardtest::NoRefillMode);
        CChip* chip = t.Place(4, 4, CHIP_TYPE_GREEN);
        // Locked beforehand so that the unlocking of a survivor, checked below, is a visible
        // change.
        chip->locked = true;
        for (int h : c.hits) chip->bonuses.push_back(std::make_unique<CountingBonus>(&t.board(), h));
        ASSERT_TRUE(chip->Mark(c.budget, 0, c.flags, 0, 7)) << c.what;
        EXPECT_EQ(chip->ExecuteMark(), c.removed) << c.what;
        EXPECT_EQ(static_cast<int>(t.board().effects->PendingBonusCount()), c.fired) << c.what;
        // The remaining hits are compared only for a survivor. A bonus that fired is no longer in
        // the list, so {1} under a match ends as an empty list although the chip stays.
        if (!c.removed) {
            std::vector<int> left;
            for (const auto& b : chip->bonuses) left.push_back(b->hits);
            EXPECT_EQ(left, c.hitsLeft) << c.what;
            EXPECT_FALSE(chip->locked) << c.what << ": a surviving chip is unlocked";
        }
    }
}

// Collected crystals fly to the jewels element; a chip that survives keeps
// only what was not collected, so the same crystals are not collected twice.
TEST(ChipMark, CrystalsOfSurvivingAndRemovedChips) {
    const struct {
        const char* what;
        std::vector<int> hits;
        uint32_t flags;
        int launched;
        int crystalsLeft;  // on a surviving chip
        bool removed;
    } cases[] = {
        {"explosion on a kept chip collects them", {2}, 0x2001, 1, 0, false},
        {"match on a kept chip leaves them", {2}, 0x221002, 0, 2, false},
        {"match on a removed chip collects them", {}, 0x221002, 1, 0, true},
        {"no-crystals flag", {}, 0x102001, 0, 0, true},
    };
    for (const auto& c : cases) {
        TestBoard t(new boardtest::NoRefillMode);
        // The mode takes ownership below; the raw pointer is kept for reading and is valid as long
        // as the board's mode holds the element.
        auto* jewels = new CJewelsElement(0, 0, 0);
        jewels->crystalsOnBoard = 5;
        t.mode().AddElement("jewels", std::unique_ptr<CRoundElement>(jewels));
        CChip* chip = t.Place(1, 1, CHIP_TYPE_RED);
        chip->crystals = 2;
        for (int h : c.hits) chip->bonuses.push_back(std::make_unique<CountingBonus>(&t.board(), h));
        ASSERT_TRUE(chip->Mark(c.flags == 0x221002 ? 1 : 0, 0, c.flags, 0, 7));
        EXPECT_EQ(chip->ExecuteMark(), c.removed) << c.what;
        // One launch carries the chip's whole load: with 2 crystals the pile grows by one entry,
        // while crystalsOnBoard falls from 5 to 3.
        EXPECT_EQ(jewels->pile.size(), static_cast<size_t>(c.launched)) << c.what;
        EXPECT_EQ(jewels->crystalsOnBoard, 5 - 2 * c.launched) << c.what;
        if (!c.removed) {
            EXPECT_EQ(chip->crystals, c.crystalsLeft) << c.what;
            // Mark refuses a chip that is still marked, so the mark is cleared before the second
            // round.
            chip->Unmark();
            // A second explosion finds nothing left to collect when the first took it.
            ASSERT_TRUE(chip->Mark(0, 0, 0x2001, 0, 3));
            static_cast<void>(chip->ExecuteMark());
            // After a match left 2 crystals, the explosion launches them and the pile goes from 0
            // to 1. After a first explosion it stays at 1, because the chip's count was already
            // zero.
            EXPECT_EQ(jewels->pile.size(), static_cast<size_t>(c.launched + (c.crystalsLeft > 0 ? 1 : 0))) << c.what;
        }
    }
}

TEST(ChipMark, SingleChipScoreAndUnmarkedExecution) {
    TestBoard t(new boardtest::NoRefillMode);
    CChip* chip = t.Place(2, 3, CHIP_TYPE_BLUE);
    {
        CapturedOutput out;
        EXPECT_FALSE(chip->ExecuteMark());
        EXPECT_EQ(out.text(), "Error: chip not marked as deleting.\n");
    }
    // An explosion scores the chip by itself; a match leaves it to its group.
    ASSERT_TRUE(chip->Mark(0, 0, MARK_EXPLOSION, 0, 3));
    EXPECT_TRUE(chip->ExecuteMark());
    t.board().scorer->Update(1.0f);  // the displayed score counts up over a second
    EXPECT_GT(t.board().scorer->GetScore(), 0);
    // Baseline for the rest of the test: neither the match nor the forced mark may move the score
    // beyond it.
    const int32_t score = t.board().scorer->GetScore();
    CChip* matched = t.Place(3, 3, CHIP_TYPE_BLUE);
    ASSERT_TRUE(matched->Mark(1, 0, 0x221002, 0, 7));
    EXPECT_TRUE(matched->ExecuteMark());
    t.board().scorer->Update(1.0f);
    EXPECT_EQ(t.board().scorer->GetScore(), score);
    // Checked once for the explosion and the match together; the forced removal below must leave
    // it at 2.
    EXPECT_EQ(t.board().sand.PendingSandCount(), 2);
    // A forced mark removes without score or sand.
    CChip* forced = t.Place(4, 3, CHIP_TYPE_BLUE);
    ASSERT_TRUE(forced->Mark(-1, -1, MARK_FORCED, 0, 8));
    EXPECT_TRUE(forced->ExecuteMark());
    EXPECT_EQ(t.board().scorer->GetScore(), score);
    EXPECT_EQ(t.board().sand.PendingSandCount(), 2);
}
