// Matching and scheduled removal: the line search and its groups, the line
// tests, the scans and sweeps that mark chips, and executing marked cells.

#include <algorithm>
#include <memory>

#include "game/board/Board.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardSnapshot.h"
#include "game/board/EffectQueue.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

// Cycles 0, 1, 2 over the process; the first match plays the second sound.
int g_destroySound = 0;

// Without a mode, two kinds match when they share a bit, so 0b0110 matches 0b0100, and kind 0
// matches nothing, not even itself. MatchLines leans on that last point: it gives cells outside a
// line colour 0.
bool colorsMatch(CRoundMode* mode, uint32_t colour, uint32_t kind) {
    return mode ? mode->ColorsMatch(colour, kind) : (colour & kind) != 0;
}

// Exists, not reserved, not marked, resting.
bool qualifies(const CChip* chip) {
    // The null test comes first, so callers may pass the chip of an empty cell straight in.
    return chip && !chip->reserved && !chip->marked && chip->IsResting();
}

// Resting in the narrower sense of the scans: motion 0 or 2, not reserved, unmarked.
bool restingForScan(const CChip* chip) {
    return chip && !chip->reserved && !chip->marked &&
           (chip->motion == CHIP_MOTION_NONE || chip->motion == CHIP_MOTION_FALL_FINISHED);
}

// The six cell pairs that complete a line through (x, y): row pairs, then column pairs.
constexpr int kPairs[6][4] = {
    {-1, 0, 1, 0}, {-1, 0, -2, 0}, {1, 0, 2, 0}, {0, -1, 0, 1}, {0, -1, 0, -2}, {0, 1, 0, 2},
};

}  // namespace

// ---- line tests ------------------------------------------------------------------------

bool CBoard::CanFormLineAt(int x, int y, uint32_t colour, bool ignoreState) const {
    // Only the partner cells are compared with the colour, not the chip at (x, y) itself, so a
    // caller can ask about a colour that is not there yet.
    if (!IsMatchable(x, y)) return false;
    // For (3, 3) the first pair is (2, 3) with (4, 3), the second (2, 3) with (1, 3). Longer lines
    // need no cases of their own, since every longer run through the cell holds a run of three
    // through it.
    for (const auto& p : kPairs)
        if (CellMatchesColor(x + p[0], y + p[1], colour, ignoreState) &&
            CellMatchesColor(x + p[2], y + p[3], colour, ignoreState))
            return true;
    return false;
}

bool CBoard::CellHasLine(int x, int y) const {
    const CChip* chip = ChipAt(x, y);
    // The order matters: qualifies rejects a null chip before its kind is read.
    return qualifies(chip) && CanFormLineAt(x, y, chip->kind, false);
}

// A looser test than CanFormLineAt: neighbours count by kind alone, even when they are reserved,
// marked or moving, and the cell itself is not checked at all. At x = 0 the pairs ask ChipAt for
// columns -1 and -2, so it has to cope with cells off the board.
bool CBoard::WouldMatchAt(int x, int y, uint32_t colour) const {
    CRoundMode* mode = GetRoundMode();
    auto matches = [&](int cx, int cy) {
        const CChip* chip = ChipAt(cx, cy);
        return chip && colorsMatch(mode, colour, chip->kind);
    };
    for (const auto& p : kPairs)
        if (matches(x + p[0], y + p[1]) && matches(x + p[2], y + p[3])) return true;
    return false;
}

// ---- scans -------------------------------------------------------------------------------

void CBoard::CollectCrystalChips(std::vector<int>& out) const {
    // The result replaces what was in the list. Cells are coded as x + 8 * y, so (3, 2) becomes
    // 19, and pickCell gets it back as 19 % 8 = 3 and 19 / 8 = 2. The scan goes column by column,
    // so the codes do not come out in ascending order.
    out.clear();
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const CChip* chip = cells[x][y].chip;
            if (restingForScan(chip) && chip->crystals > 0 && !chip->locked && !chip->IsHeldByBonus())
                out.push_back(x + 8 * y);
        }
}

// Plain means without crystals here: a chip that carries bonuses is still listed.
// CollectPlainChips draws the line the other way, refusing bonuses and letting crystals through.
void CBoard::CollectPlainColourChips(std::vector<int>& out) const {
    out.clear();
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const CChip* chip = cells[x][y].chip;
            if (restingForScan(chip) && chip->IsColor() && chip->crystals == 0) out.push_back(x + 8 * y);
        }
}

bool CBoard::CollectPlainChips(std::vector<int>& out) const {
    out.clear();
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const CChip* chip = cells[x][y].chip;
            if (restingForScan(chip) && chip->IsColor() && chip->bonuses.empty()) out.push_back(x + 8 * y);
        }
    return !out.empty();
}

// Uses qualifies instead of restingForScan, so IsResting decides which motions count, not the two
// fixed motions the collectors above accept.
void CBoard::FindCellsOfColour(uint32_t colour, std::vector<int>& out) const {
    out.clear();
    CRoundMode* mode = GetRoundMode();
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const CChip* chip = cells[x][y].chip;
            if (qualifies(chip) && colorsMatch(mode, colour, chip->kind)) out.push_back(x + 8 * y);
        }
}

void CBoard::FindColourChips(std::vector<int>& out) const {
    out.clear();
    CRoundMode* mode = GetRoundMode();
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const CChip* chip = cells[x][y].chip;
            // A mode has the final say on what a colour chip is; the colour bits are consulted
            // only when there is no mode.
            if (qualifies(chip) && (mode ? mode->IsColorChip(chip) : (chip->kind & kChipColorBits) != 0))
                out.push_back(x + 8 * y);
        }
}

namespace {
bool pickCell(const std::vector<int>& list, int& x, int& y) {
    // The early return also keeps the remainder below from dividing by zero. x and y are left
    // untouched, so a caller must test the result before using them.
    if (list.empty()) return false;
    const int code = list[static_cast<size_t>(kiln::randomInt() % static_cast<int>(list.size()))];
    x = code % 8;
    y = code / 8;
    return true;
}
}  // namespace

// The list is built anew on each call, so the pick reflects the board as it stands now. False
// means that no resting, free chip has the colour.
bool CBoard::PickRandomChipOfColor(uint32_t colour, int& x, int& y) const {
    std::vector<int> list;
    FindCellsOfColour(colour, list);
    return pickCell(list, x, y);
}

bool CBoard::PickRandomColourChip(int& x, int& y) const {
    std::vector<int> list;
    FindColourChips(list);
    return pickCell(list, x, y);
}

// ---- marks and sweeps --------------------------------------------------------------------

bool CBoard::ScheduleCellAction(int x, int y, float delay, int32_t bonusBudget, int32_t crystals, uint32_t flags,
                                int32_t extraScore, int32_t source) {
    // A cell holds one pending action at a time. Once a chip is marked, qualifies turns it down,
    // so a second request fails and leaves the first one's time and flags as they were.
    if (!OnBoard(x, y)) return false;
    Cell& cell = cells[x][y];
    if (!qualifies(cell.chip) || cell.scheduledTime != kNoSchedule) return false;
    // Mark must succeed before the time is written. If the chip refuses, the cell keeps
    // kNoSchedule and can be tried again later.
    if (!cell.chip->Mark(bonusBudget, crystals, flags, extraScore, source)) return false;
    // The time is absolute, on the board's clock. With a delay of 0 the cell is due at the next
    // ProcessScheduledCells, which holds back only times later than the clock.
    cell.scheduledTime = clock + delay;
    return true;
}

void CBoard::CollectBottomRow() {
    for (int x = 0; x < kBoardSize; ++x) {
        // Row 0 is the bottom row, as y grows upwards on the board.
        const Cell& cell = cells[x][0];
        const CChip* chip = cell.chip;
        if (restingForScan(chip) && (chip->markMask & MARK_BOTTOM_ROW) && cell.scheduledTime == kNoSchedule)
            static_cast<void>(
                ScheduleCellAction(x, 0, 0, 0, 0, MARK_ALL_BONUSES | MARK_BOTTOM_ROW, 0, MARK_SOURCE_SWEEP));
    }
}

void CBoard::SweepFlaggedChips() {
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const CChip* chip = cells[x][y].chip;
            // Reserved and marked chips are not filtered here, because ScheduleCellAction turns
            // them down itself; its refusal can be ignored, since a later sweep meets the chip
            // again.
            if (chip && !chip->locked &&
                (chip->motion == CHIP_MOTION_NONE || chip->motion == CHIP_MOTION_FALL_FINISHED) &&
                (chip->markMask & MARK_SWEEP))
                static_cast<void>(
                    ScheduleCellAction(x, y, 0, 0, 0, MARK_ALL_BONUSES | MARK_SWEEP, 0, MARK_SOURCE_SWEEP));
        }
}

// Sets off the bonuses one after another: n counts the marks taken so far, so the chips fire 0.2,
// 0.4, 0.6 and so on after now, and a chip that refuses leaves no gap in the sequence.
bool CBoard::FireRemainingBonuses() {
    int n = 0;
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const Cell& cell = cells[x][y];
            if (!qualifies(cell.chip) || cell.chip->bonuses.empty() || cell.scheduledTime != kNoSchedule) continue;
            // Only a chip that takes the mark counts: one whose bonuses refuse
            // it (ice) would otherwise hold the round's end for ever.
            if (ScheduleCellAction(x, y, 0.2f * static_cast<float>(n + 1), 0, 0, MARK_ALL_BONUSES | MARK_SWEEP, 0,
                                   MARK_SOURCE_SWEEP))
                ++n;
        }
    // False says that this call scheduled nothing new. Cells still waiting from an earlier call
    // are not counted.
    return n > 0;
}

// Meant to be called until it returns true, which happens only once no chip is left, or at once
// when clearOnEnd is off.
bool CBoard::ClearRowByRow() {
    if (!clearOnEnd) return true;
    bool anyLeft = false;
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            if (!cells[x][y].chip) continue;
            // Set before the qualifies test, so a chip that is moving or already marked also keeps
            // the result false until it is gone.
            anyLeft = true;
            // The delay depends on the row alone, so a row goes together and the bottom one first:
            // row 0 after 0.2, row 3 after 0.8.
            if (qualifies(cells[x][y].chip))
                static_cast<void>(ScheduleCellAction(x, y, 0.2f * static_cast<float>(y + 1), -1, -1, MARK_FORCED, 0,
                                                     MARK_SOURCE_SWEEP));
        }
    return !anyLeft;
}

// ---- the line search ----------------------------------------------------------------------

void CBoard::FloodFill(int x, int y, int32_t colour, int32_t group) {
    // Spreads a group from a start cell that must already carry the group number and be in the
    // group's list, as MatchLines arranges. Each neighbour is compared with the group's starting
    // colour, not with the cell it is reached from, so kinds that match several colours cannot
    // make the group drift from one colour to another.
    CRoundMode* mode = GetRoundMode();
    auto joins = [&](int nx, int ny) {
        if (nx < 0 || nx >= kBoardSize || ny < 0 || ny >= kBoardSize) return false;
        MatchRecord& r = matchGrid[nx][ny];
        if (r.group != -1 || !colorsMatch(mode, static_cast<uint32_t>(colour), static_cast<uint32_t>(r.colour)))
            return false;
        // The number is written before the search moves on, which is what ends the recursion: a
        // cell that has a group never joins again.
        r.group = group;
        // Groups hold pointers into matchGrid, so their contents last only until the next search
        // rewrites the records.
        matchGroups[group].push_back(&r);
        return true;
    };
    // Three directions recurse while the way up is walked by the loop, so a tall column costs no
    // stack depth.
    for (;;) {
        if (joins(x - 1, y)) FloodFill(x - 1, y, colour, group);
        if (joins(x + 1, y)) FloodFill(x + 1, y, colour, group);
        if (joins(x, y - 1)) FloodFill(x, y - 1, colour, group);
        if (!joins(x, y + 1)) break;
        ++y;
    }
}

// Runs the whole search on a fresh snapshot, including its marks, sounds and effects. The found
// groups stay in matchGroups and groupCount.
void CBoard::FindMatches() {
    static_cast<void>(MatchLines(BoardSnapshot(*this, false)));
}

// Turns the snapshot's line cells into records, runs and groups, then marks each group for removal
// and tells the effects, the mode and the totems. The snapshot must describe the board as it is
// now, because the chip of every line cell is read without a null test. Returns false when there
// was nothing to search.
bool CBoard::MatchLines(const BoardSnapshot& snapshot) {
    CRoundMode* mode = GetRoundMode();
    int swappedCount = 0;
    int swappedCells[2] = {-1, -1};
    uint32_t kindA = 0, kindB = 0;
    const BoardSnapshot::Cells lines = snapshot.Lines();

    // No line: every record is empty, and empty records make no runs unless
    // the mode matches colour 0 with itself. That state needs writing once.
    if (lines == 0 && !kindTable.ColoursMatch(0, 0)) {
        if (!matchStateBlank_) {
            for (int x = 0; x <= kBoardSize; ++x)
                for (int y = 0; y <= kBoardSize; ++y) {
                    MatchRecord& r = matchGrid[x][y];
                    r = MatchRecord{};
                    r.x = x;
                    r.y = y;
                }
            for (MatchGroup& group : matchGroups) group.clear();
            std::fill(std::begin(groupHasSwap), std::end(groupHasSwap), uint8_t{0});
            std::fill(std::begin(groupSwapOrder), std::end(groupSwapOrder), 0);
            matchStateBlank_ = true;
        }
        groupCount = 0;
        return false;
    }
    matchStateBlank_ = false;

    // The grid is one row and one column larger than the board. Those border records stay empty,
    // so a run that reaches the edge is closed by the next pass like one that ends mid-board.
    // Going up and to the right means that the left and lower neighbours are finished when they
    // are read.
    for (int y = 0; y <= kBoardSize; ++y)
        for (int x = 0; x <= kBoardSize; ++x) {
            MatchRecord& r = matchGrid[x][y];
            r = MatchRecord{};
            r.x = x;
            r.y = y;
            if (x >= kBoardSize || y >= kBoardSize) continue;
            CChip* chip = cells[x][y].chip;
            // A chip outside every line keeps colour 0 in its record, so it can neither lengthen a
            // run nor start a group.
            if (lines & BoardSnapshot::Bit(x, y)) {
                r.colour = static_cast<int32_t>(chip->kind);
                r.chip = chip;
                if (chip->motion == CHIP_MOTION_SWAP_FINISHED || chip->motion == CHIP_MOTION_SWAP_BACK_FINISHED) {
                    if (swappedCount < 2) swappedCells[swappedCount] = x + 8 * y;
                    if (swappedCount == 0) {
                        kindA = chip->kind;
                    } else if (swappedCount == 1) {
                        // kindA should end up as the initiator's kind, whichever chip the scan
                        // meets first. If it meets kind 4 and then kind 2 with initiator set,
                        // kindA becomes 2 and kindB 4. With a single swapped chip kindB stays 0.
                        if (chip->initiator) {
                            kindB = kindA;
                            kindA = chip->kind;
                        } else {
                            kindB = chip->kind;
                        }
                    }
                    ++swappedCount;
                }
            }
            const auto colour = static_cast<uint32_t>(r.colour);
            // runLeft counts the matching cells directly to the left: a line over x = 2 to 5 gets
            // 0, 1, 2, 3. runDown does the same downwards.
            if (x > 0 && colorsMatch(mode, colour, static_cast<uint32_t>(matchGrid[x - 1][y].colour)))
                r.runLeft = matchGrid[x - 1][y].runLeft + 1;
            if (y > 0 && colorsMatch(mode, colour, static_cast<uint32_t>(matchGrid[x][y - 1].colour)))
                r.runDown = matchGrid[x][y - 1].runDown + 1;
        }

    // Close the runs: the cells before a run's end learn how far it goes on.
    for (int y = 0; y <= kBoardSize; ++y)
        for (int x = 0; x <= kBoardSize; ++x) {
            const MatchRecord& r = matchGrid[x][y];
            const auto colour = static_cast<uint32_t>(r.colour);
            if (x > 0) {
                const MatchRecord& left = matchGrid[x - 1][y];
                // For that line over x = 2 to 5 the end is noticed at x = 6. The left neighbour
                // has runLeft 3, so the loop writes runRight 1 at x = 4, 2 at x = 3 and 3 at x =
                // 2; the end cell keeps 0.
                if (left.colour != 0 && !colorsMatch(mode, colour, static_cast<uint32_t>(left.colour)))
                    for (int i = 1; i <= left.runLeft; ++i) matchGrid[x - 1 - i][y].runRight = i;
            }
            if (y > 0) {
                const MatchRecord& below = matchGrid[x][y - 1];
                if (below.colour != 0 && !colorsMatch(mode, colour, static_cast<uint32_t>(below.colour)))
                    for (int i = 1; i <= below.runDown; ++i) matchGrid[x][y - 1 - i].runUp = i;
            }
        }

    for (MatchGroup& group : matchGroups) group.clear();
    groupCount = 0;
    for (int y = 0; y < kBoardSize; ++y)
        for (int x = 0; x < kBoardSize; ++x) {
            MatchRecord& r = matchGrid[x][y];
            // Since only line cells have a colour, groups are made of line cells alone. Lines of
            // one colour that cross or touch become a single group, and numbers follow the scan
            // from the bottom left.
            if (r.colour == 0 || r.group != -1) continue;
            const int32_t g = groupCount++;
            r.group = g;
            matchGroups[g].push_back(&r);
            FloodFill(x, y, r.colour, g);
        }

    std::fill(std::begin(groupHasSwap), std::end(groupHasSwap), uint8_t{0});
    std::fill(std::begin(groupSwapOrder), std::end(groupSwapOrder), 0);
    for (int i = 0; i < std::min(swappedCount, 2); ++i) {
        const int32_t g = matchGrid[swappedCells[i] % 8][swappedCells[i] / 8].group;
        if (g >= 0) groupHasSwap[g] = 1;
    }
    // Numbers the groups holding a swapped chip from 1 and leaves the rest at 0: with swaps in
    // groups 0 and 2 of three, the orders are 1, 0, 2.
    for (int g = 0, order = 0; g < groupCount; ++g)
        if (groupHasSwap[g]) groupSwapOrder[g] = ++order;

    int swapGroupsSoFar = 0;
    for (int g = 0; g < groupCount; ++g) {
        MatchGroup& group = matchGroups[g];
        g_destroySound = (g_destroySound + 1) % 3;
        static const char* const kDestroySounds[3] = {"sfx_tokkens_destroy1", "sfx_tokkens_destroy2",
                                                      "sfx_tokkens_destroy3"};
        playGameSound(kDestroySounds[g_destroySound]);
        const float delay =
            kiln::ResourceManager::getInstance().getFloat(sand.GetFrenzyLevel() >= 1 ? "FrenzyMatchTime" : "MatchTime");
        const int32_t source = groupHasSwap[g] ? MARK_SOURCE_SWAP_MATCH : MARK_SOURCE_MATCH;
        // A chip that refuses the mark still belongs to its group and counts towards the size used
        // for the event and the bonus below.
        for (MatchRecord* r : group)
            static_cast<void>(ScheduleCellAction(
                r->x, r->y, delay, 1, 0,
                MARK_MATCH | MARK_HIT_THEN_FIRE | MARK_KEEP_ON_HITS | MARK_CRYSTALS_IF_DESTROYED, 0, source));
        if (groupHasSwap[g]) ++swapGroupsSoFar;
        Emit(BoardEvent::kMatchGroup, static_cast<int32_t>(group.size()), g);
        effects->AddEffect(std::make_unique<CMatch3Effect>(this, mode, group, swapGroupsSoFar == 2), 0);
        // Three chips earn nothing extra; a bonus takes a group of four or more, and a mode to
        // spawn it.
        if (group.size() > 3 && mode) mode->SpawnBonus(this, static_cast<int32_t>(group.size()));
    }
    // A loop of its own, so that the mode sees the complete tables and every group has been
    // through marking before the first OnMatch.
    if (mode)
        for (int g = 0; g < groupCount; ++g) mode->OnMatch(matchGroups, groupCount, g, groupHasSwap, groupSwapOrder);
    if (swappedCount > 0) totems.OnSwapMatch(kindA, swappedCount > 1 ? kindB : 0);
    return true;
}

// ---- executing marks -----------------------------------------------------------------------

void CBoard::ProcessScheduledCells() {
    CRoundMode* mode = GetRoundMode();
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            Cell& cell = cells[x][y];
            CChip* chip = cell.chip;
            // kNoSchedule has to compare greater than the clock, or chips that were never
            // scheduled would be executed here.
            if (!chip || cell.scheduledTime > clock) continue;
            // Cleared whatever the outcome: ScheduleCellAction refuses a cell with a time set, so
            // a surviving chip could otherwise never be scheduled again.
            cell.scheduledTime = kNoSchedule;
            // False means the chip survives. Unmark makes it available for new marks, and nothing
            // is counted or emitted for it.
            if (!chip->ExecuteMark()) {
                chip->Unmark();
                continue;
            }
            CPlayerProfile& profile = CPlayerProfile::getInstance();
            profile.statistics.totalChipsCount += 1;
            profile.roundRecord.chips += 1;
            profile.achievements[0].Add(1);
            profile.achievements[2].Add(1);
            if (chip->crystals > 0) {
                profile.achievements[1].Add(1);
                profile.achievements[4].Add(1);
                // The new entry goes in before the sum, so the crystal chip being removed counts
                // towards the limit of 15. AgeCrystalWindow takes old entries out.
                recentCrystals.push_back(RecentCrystal{});
                float total = 0;
                for (const RecentCrystal& r : recentCrystals) total += r.count;
                if (total > 15) profile.achievements[3].Add(1);
            }
            // The mode and the event need the chip alive and in its cell, so they come before the
            // delete. The selection is dropped first too, or it would point at freed memory.
            if (mode) mode->OnChipDestroyed(chip);
            Emit(BoardEvent::kChipRemoved, x + 8 * y, static_cast<int32_t>(chip->kind));
            if (selected == chip) selected = nullptr;
            delete chip;
            cell.chip = nullptr;
        }
}

// Shortens each entry's remaining time and drops those that reach zero, which makes the total in
// ProcessScheduledCells a sum over a sliding stretch of time.
void CBoard::AgeCrystalWindow(float dt) {
    for (RecentCrystal& r : recentCrystals) r.remaining -= dt;
    std::erase_if(recentCrystals, [](const RecentCrystal& r) { return r.remaining <= 0; });
}
