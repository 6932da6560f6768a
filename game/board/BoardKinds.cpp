/*
 * Gives each distinct kind a small index and keeps the mode's answers about pairs of kinds as bit
 * sets under it. Reset comes first, as it sets the mode and empties the table. A kind that gets no
 * index is put to the mode directly.
 */
#include "game/board/BoardKinds.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "game/board/RoundMode.h"

void BoardKindTable::Reset(CRoundMode* mode) {
    mode_ = mode;
    count_ = 0;
    std::fill(std::begin(bitIndex_), std::end(bitIndex_), kNoIndex);
}

int BoardKindTable::Add(uint32_t kind) {
    for (int i = 0; i < count_; ++i)
        if (kinds_[i] == kind) return i;
    if (count_ == kMaxKinds) return -1;
    const int index = count_++;
    kinds_[index] = kind;
    matchAsked_[index] = matchYes_[index] = sameAsked_[index] = sameYes_[index] = 0;
    // A kind with a single bit can be found by its bit position: kind 8 is stored at entry 3.
    if (kind != 0 && (kind & (kind - 1)) == 0) bitIndex_[std::countr_zero(kind)] = static_cast<uint8_t>(index);
    return index;
}

void BoardKindTable::Ask(int first, KindSet unknown, bool same) {
    const uint32_t a = kinds_[first];
    KindSet yes = 0;
    for (KindSet rest = unknown; rest != 0; rest &= rest - 1) {
        const int second = std::countr_zero(rest);
        const uint32_t b = kinds_[second];
        bool answer;
        if (same)
            answer = mode_ ? mode_->IsSameColor(a, b) : a == b;
        else
            answer = mode_ ? mode_->ColorsMatch(a, b) : (a & b) != 0;
        if (answer) yes |= KindSet{1} << second;
    }
    KindSet& asked = same ? sameAsked_[first] : matchAsked_[first];
    KindSet& answers = same ? sameYes_[first] : matchYes_[first];
    // Marks refusals as asked too, which tells a known no from a pair not yet asked.
    asked |= unknown;
    answers |= yes;
}

bool BoardKindTable::ColoursMatch(uint32_t colour, uint32_t kind) {
    const int a = IndexOf(colour);
    const int b = a < 0 ? -1 : IndexOf(kind);
    if (b < 0) return mode_ ? mode_->ColorsMatch(colour, kind) : (colour & kind) != 0;
    return Matching(a, KindSet{1} << b) != 0;
}
