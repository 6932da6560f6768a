#pragma once
// The static prefix codes ("models") of CRN streams: canonical codes over
// symbols 0 … N−1 with code lengths up to 16, each sent in its stream as a
// compressed list of code lengths just before the symbols that use it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/crn/BitReader.h"

namespace crn {

class PrefixCode {
public:
    static constexpr int kMaxCodeLength = 16;

    // The canonical code of `lengths` (one per symbol, 0 = symbol unused).
    // Refuses a code with no symbol or one that is over-subscribed; an
    // incomplete code is fine (a one-symbol code leaves "1" unused). `name`
    // says which model it is, for the refusal of a bad bit pattern.
    PrefixCode(const std::vector<uint8_t>& lengths, std::string name);

    // Decodes one symbol; refuses a bit pattern that is no code word.
    uint32_t decode(BitReader& bits) const {
        const uint32_t ahead = bits.peek(kMaxCodeLength);
        const TableEntry entry = table_[ahead >> (kMaxCodeLength - tableBits_)];
        if (entry.length) {
            bits.skip(entry.length);
            return entry.symbol;
        }
        return decodeLong(bits, ahead);
    }

private:
    // Codes up to this long are decoded by one look-up of the next bits;
    // a code whose words are all shorter gets a smaller table.
    static constexpr int kMaxTableBits = 10;

    struct TableEntry {
        uint16_t symbol = 0;
        uint8_t length = 0;  // 0: no code word this short starts with these bits
    };

    uint32_t decodeLong(BitReader& bits, uint32_t ahead) const;

    std::string name_;
    // Per code length: how many symbols have it, the first code value of
    // that length and where its symbols start in bySymbolOrder_.
    std::array<uint32_t, kMaxCodeLength + 1> countOfLength_{};
    std::array<uint32_t, kMaxCodeLength + 1> firstCode_{};
    std::array<uint32_t, kMaxCodeLength + 1> firstIndex_{};
    // The used symbols by code length, then by symbol number.
    std::vector<uint16_t> bySymbolOrder_;
    int tableBits_ = 1;
    std::vector<TableEntry> table_;
};

// Reads a model from `bits`: its symbol count N, the code-length code and
// the code lengths. N must be 1 to `maxSymbols` (the alphabet of the
// model's use, at most 8192). `name` says which model, for the refusals.
PrefixCode readPrefixCode(BitReader& bits, uint32_t maxSymbols, const std::string& name);

}  // namespace crn
