#pragma once
// One look at the cells for the scans that test every cell or neighbour pair
// in a step (finding lines, counting moves), with the whole board at once:
// a set of cells is a 64-bit mask, bit 8 x + y, so that a shift by 8 moves a
// mask one column and a shift by 1 one row. The snapshot reads each chip
// once (its kind, whether it counts for the scan, takes match marks, may be
// part of a move) and takes the round mode's colour answers from the board's
// kind table. The answers are those of CBoard::CanFormLineAt,
// IsSwapRightMove and IsSwapUpMove on the same board.

#include <cstdint>

#include "game/board/Board.h"

class BoardSnapshot {
public:
    using Cells = uint64_t;
    static constexpr Cells Bit(int x, int y) { return Cells{1} << (8 * x + y); }

    // ignoreState: every chip counts and may move; else only resting,
    // unreserved, unmarked chips count, and a chip held by its bonuses may not move.
    BoardSnapshot(const CBoard& board, bool ignoreState);

    // The cells whose chip counts, takes match marks and lies in a line of
    // its own kind (CanFormLineAt of the chip's kind).
    Cells Lines() const;
    // The cells (x, y) whose swap with (x + 1, y) makes a line, and those
    // whose swap with (x, y + 1) does.
    void Moves(Cells& right, Cells& up) const;

private:
    // The six pairs of cells that complete a line through a cell, for one
    // colour: the row pairs (either side, two left, two right) and the
    // column pairs (either side, two below, two above).
    struct Pairs {
        Cells bothSidesInRow, twoLeft, twoRight, bothSidesInColumn, twoBelow, twoAbove;
        Cells row() const { return bothSidesInRow | twoLeft | twoRight; }
        Cells column() const { return bothSidesInColumn | twoBelow | twoAbove; }
    };
    // Of the counted cells, those whose chip the colour of kind number `colour` matches.
    Cells Matching(int colour) const;
    static Pairs PairsOf(Cells matching);

    BoardKindTable& kinds_;
    BoardKindTable::KindSet present_ = 0;  // the kind numbers on the board
    Cells counted_ = 0;
    Cells matchable_ = 0;
    Cells movable_ = 0;  // a chip that may be part of a move
    Cells ofKind_[BoardKindTable::kMaxKinds];
};
