#pragma once
// The round mode's colour answers for the chip kinds a board has held. Each
// kind gets a number when it is first seen, and the mode's ColorsMatch and
// IsSameColor are asked once per pair of kind numbers, then kept: a mode
// answers from the two kinds alone. Another mode starts the table afresh, and
// so does a full table.

#include <bit>
#include <cstdint>

class CRoundMode;

class BoardKindTable {
public:
    static constexpr int kMaxKinds = 64;
    // A set of kind numbers, bit n for number n.
    using KindSet = uint64_t;

    BoardKindTable() { Reset(nullptr); }

    // Forgets every kind when `mode` is not the mode the answers came from.
    void Use(CRoundMode* mode) {
        if (mode != mode_) Reset(mode);
    }
    // Forgets every kind; the answers come from `mode` (null: the common rules).
    void Reset(CRoundMode* mode);
    // The kind's number, numbering it when it is new; -1 when the table is full.
    int IndexOf(uint32_t kind) {
        const bool singleBit = kind != 0 && (kind & (kind - 1)) == 0;
        if (singleBit) {
            const uint8_t known = bitIndex_[std::countr_zero(kind)];
            if (known != kNoIndex) return known;
        }
        return Add(kind);
    }
    uint32_t KindOf(int index) const { return kinds_[index]; }
    // Of the kinds in `among`, those the colour of kind number `colour` matches (ColorsMatch).
    KindSet Matching(int colour, KindSet among) {
        if (const KindSet unknown = among & ~matchAsked_[colour]) Ask(colour, unknown, false);
        return among & matchYes_[colour];
    }
    // Of the kinds in `among`, those of the same colour as kind number `kind` (IsSameColor).
    KindSet SameAs(int kind, KindSet among) {
        if (const KindSet unknown = among & ~sameAsked_[kind]) Ask(kind, unknown, true);
        return among & sameYes_[kind];
    }
    // ColorsMatch(colour, kind) through the table.
    bool ColoursMatch(uint32_t colour, uint32_t kind);

private:
    static constexpr uint8_t kNoIndex = 0xFF;
    int Add(uint32_t kind);
    void Ask(int first, KindSet unknown, bool same);

    CRoundMode* mode_ = nullptr;
    int count_ = 0;
    // Rows at and past count_ are written when their kind is numbered.
    uint32_t kinds_[kMaxKinds];
    uint8_t bitIndex_[32];
    KindSet matchAsked_[kMaxKinds];
    KindSet matchYes_[kMaxKinds];
    KindSet sameAsked_[kMaxKinds];
    KindSet sameYes_[kMaxKinds];
};
