#include "game/board/BoardSnapshot.h"

#include <bit>

namespace {

using Cells = BoardSnapshot::Cells;

// The cells of row 0 and of row 7.
constexpr Cells kRow0 = 0x0101010101010101ull;
constexpr Cells kRow7 = 0x8080808080808080ull;

// A mask moved so that each cell holds what its neighbour held: the one on
// its left, right, below or above (nothing past the board's edge).
constexpr Cells fromLeft(Cells c) {
    return c << 8;
}
constexpr Cells fromRight(Cells c) {
    return c >> 8;
}
constexpr Cells fromBelow(Cells c) {
    return (c << 1) & ~kRow0;
}
constexpr Cells fromAbove(Cells c) {
    return (c >> 1) & ~kRow7;
}

}  // namespace

BoardSnapshot::BoardSnapshot(const CBoard& board, bool ignoreState) : kinds_(board.kindTable) {
    CRoundMode* mode = board.GetRoundMode();
    kinds_.Use(mode);
    // False when the kind table is full: it then starts afresh and the cells are read again.
    auto read = [&]() {
        BoardKindTable::KindSet present = 0;
        Cells counted = 0, matchable = 0, movable = 0;
        for (int x = 0; x < kBoardSize; ++x)
            for (int y = 0; y < kBoardSize; ++y) {
                const CChip* chip = board.cells[x][y].chip;
                if (!chip) continue;
                const int kind = kinds_.IndexOf(chip->kind);
                if (kind < 0) return false;
                const int at = 8 * x + y;
                const BoardKindTable::KindSet kindBit = BoardKindTable::KindSet{1} << kind;
                if (!(present & kindBit)) ofKind_[kind] = 0;
                present |= kindBit;
                ofKind_[kind] |= Cells{1} << at;
                const bool resting = chip->IsResting();
                const bool free = !chip->reserved && !chip->marked;
                counted |= Cells{ignoreState || (free && resting)} << at;
                matchable |= Cells{(chip->markMask & MARK_MATCH) != 0} << at;
                const bool movableChip =
                    free && !chip->locked &&
                    (ignoreState || (resting && (chip->bonuses.empty() || !chip->IsHeldByBonus())));
                movable |= Cells{movableChip} << at;
            }
        present_ = present;
        counted_ = counted;
        matchable_ = matchable;
        movable_ = movable;
        return true;
    };
    if (!read()) {
        kinds_.Reset(mode);
        static_cast<void>(read());
    }
}

Cells BoardSnapshot::Matching(int colour) const {
    Cells cells = 0;
    for (BoardKindTable::KindSet k = kinds_.Matching(colour, present_); k != 0; k &= k - 1)
        cells |= ofKind_[std::countr_zero(k)];
    return cells & counted_;
}

BoardSnapshot::Pairs BoardSnapshot::PairsOf(Cells m) {
    const Cells left = fromLeft(m), right = fromRight(m), below = fromBelow(m), above = fromAbove(m);
    return {left & right,  left & fromLeft(left),    right & fromRight(right),
            below & above, below & fromBelow(below), above & fromAbove(above)};
}

Cells BoardSnapshot::Lines() const {
    Cells lines = 0;
    for (BoardKindTable::KindSet k = present_; k != 0; k &= k - 1) {
        const int kind = std::countr_zero(k);
        const Cells own = ofKind_[kind] & counted_ & matchable_;
        if (!own) continue;
        const Pairs p = PairsOf(Matching(kind));
        lines |= own & (p.row() | p.column());
    }
    return lines;
}

void BoardSnapshot::Moves(Cells& right, Cells& up) const {
    right = up = 0;
    Cells sameRight = 0, sameUp = 0;
    for (BoardKindTable::KindSet k = present_; k != 0; k &= k - 1) {
        const int kind = std::countr_zero(k);
        // The chips of this kind that would make the line once moved.
        if (const Cells moving = ofKind_[kind] & matchable_) {
            const Pairs p = PairsOf(Matching(kind));
            // Across (x, y) and (x + 1, y): the right chip moves left into
            // (x, y), the left one moves right into (x + 1, y).
            right |= fromRight(moving) & (p.twoLeft | p.column());
            right |= moving & fromRight(p.twoRight | p.column());
            // Across (x, y) and (x, y + 1): the lower chip moves up, the upper one down.
            up |= moving & fromAbove(p.twoAbove | p.row());
            up |= fromAbove(moving) & (p.twoBelow | p.row());
        }
        Cells same = 0;
        for (BoardKindTable::KindSet s = kinds_.SameAs(kind, present_); s != 0; s &= s - 1)
            same |= ofKind_[std::countr_zero(s)];
        sameRight |= ofKind_[kind] & fromRight(same);
        sameUp |= ofKind_[kind] & fromAbove(same);
    }
    right &= movable_ & fromRight(movable_) & ~sameRight;
    up &= movable_ & fromAbove(movable_) & ~sameUp;
}
