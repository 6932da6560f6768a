#pragma once
// One look at the cells for the scans that test many neighbour pairs in a
// step (counting moves, finding lines): each chip's kind numbered among the
// kinds on the board, whether the chip counts for the scan, and the round
// mode's colour answers asked once per pair of kinds. The answers are those
// of CBoard::CellMatchesColor and CBoard::CanFormLineAt on the same board.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>

#include "game/board/Board.h"

class BoardSnapshot {
public:
    // ignoreState: every chip counts; else only resting, unreserved, unmarked ones.
    BoardSnapshot(const CBoard& board, bool ignoreState) : mode_(board.GetRoundMode()) {
        std::fill(std::begin(bitIndex_), std::end(bitIndex_), kNoIndex);
        std::fill(&blocked_[0][0], &blocked_[0][0] + kSide * kSide, int8_t{1});
        for (int x = 0; x < kBoardSize; ++x)
            for (int y = 0; y < kBoardSize; ++y) {
                const CChip* chip = board.cells[x][y].chip;
                if (!chip) continue;
                kindIndex_[x + kPad][y + kPad] = static_cast<uint8_t>(indexOfKind(chip->kind));
                present_[x + kPad][y + kPad] = ignoreState || (!chip->reserved && !chip->marked && chip->IsResting());
                matchable_[x + kPad][y + kPad] = (chip->markMask & MARK_MATCH) != 0;
                blocked_[x + kPad][y + kPad] = chip->locked || chip->reserved || chip->marked ||
                                               (!ignoreState && (!chip->IsResting() || chip->IsHeldByBonus()));
            }
        for (int a = 0; a < kindCount_; ++a)
            for (int b = 0; b < kindCount_; ++b) match_[a][b] = same_[a][b] = -1;
    }

    // The number of the kind of the chip at a cell on the board.
    int colourOf(int x, int y) const { return kindIndex_[x + kPad][y + kPad]; }
    // A counted chip at (x, y), up to three cells off the board, matches the colour.
    bool matches(int x, int y, int colour) const {
        if (!present_[x + kPad][y + kPad]) return false;
        const int kind = kindIndex_[x + kPad][y + kPad];
        int8_t& answer = match_[colour][kind];
        if (answer < 0) {
            const uint32_t a = kinds_[colour], b = kinds_[kind];
            answer = (mode_ ? mode_->ColorsMatch(a, b) : (a & b) != 0) ? 1 : 0;
        }
        return answer == 1;
    }
    // The round mode's IsSameColor for the kinds at two cells holding chips.
    bool sameColour(int x1, int y1, int x2, int y2) const {
        const int a = kindIndex_[x1 + kPad][y1 + kPad], b = kindIndex_[x2 + kPad][y2 + kPad];
        int8_t& answer = same_[a][b];
        if (answer < 0) answer = (mode_ ? mode_->IsSameColor(kinds_[a], kinds_[b]) : kinds_[a] == kinds_[b]) ? 1 : 0;
        return answer == 1;
    }
    // No chip, or one that cannot be part of a move (CountMoves' refusals).
    bool blocked(int x, int y) const { return blocked_[x + kPad][y + kPad] != 0; }
    // The chip at a cell holding one takes match marks.
    bool matchable(int x, int y) const { return matchable_[x + kPad][y + kPad] != 0; }
    // CanFormLineAt with the snapshot's state test.
    bool canFormLineAt(int x, int y, int colour) const {
        if (!matchable_[x + kPad][y + kPad]) return false;
        return (matches(x - 1, y, colour) && matches(x + 1, y, colour)) ||
               (matches(x - 1, y, colour) && matches(x - 2, y, colour)) ||
               (matches(x + 1, y, colour) && matches(x + 2, y, colour)) ||
               (matches(x, y - 1, colour) && matches(x, y + 1, colour)) ||
               (matches(x, y - 1, colour) && matches(x, y - 2, colour)) ||
               (matches(x, y + 1, colour) && matches(x, y + 2, colour));
    }

private:
    // Kinds are single bits: those find their number through their bit.
    int indexOfKind(uint32_t kind) {
        const bool singleBit = kind != 0 && (kind & (kind - 1)) == 0;
        const int bit = singleBit ? std::countr_zero(kind) : -1;
        if (bit >= 0 && bitIndex_[bit] != kNoIndex) return bitIndex_[bit];
        int index = 0;
        while (index < kindCount_ && kinds_[index] != kind) ++index;
        if (index == kindCount_) kinds_[kindCount_++] = kind;
        if (bit >= 0) bitIndex_[bit] = static_cast<uint8_t>(index);
        return index;
    }

    static constexpr int kPad = 3;
    static constexpr uint8_t kNoIndex = 0xFF;
    static constexpr int kSide = kBoardSize + 2 * kPad;
    static constexpr int kMaxKinds = kBoardSize * kBoardSize;
    CRoundMode* mode_;
    // Only present_ and blocked_ are read off the board or in empty cells:
    // the others are written for every chip before they are read.
    int8_t present_[kSide][kSide] = {};
    int8_t blocked_[kSide][kSide];
    int8_t matchable_[kSide][kSide];
    uint8_t kindIndex_[kSide][kSide];
    uint8_t bitIndex_[32];
    uint32_t kinds_[kMaxKinds];
    int kindCount_ = 0;
    mutable int8_t match_[kMaxKinds][kMaxKinds];
    mutable int8_t same_[kMaxKinds][kMaxKinds];
};
