#include "platform/crn/PrefixCode.h"

#include <algorithm>
#include <utility>

#include "platform/crn/CrnError.h"

namespace crn {

namespace {

constexpr uint32_t kMaxModelSymbols = 8192;

// The code-length code: literal lengths 0 … 16 and four run symbols.
constexpr int kCodeLengthSymbols = 21;
constexpr int kShortZeroRun = 17;
constexpr int kLongZeroRun = 18;
constexpr int kShortRepeat = 19;
constexpr int kLongRepeat = 20;
// The order the code-length code's own lengths are sent in.
constexpr std::array<uint8_t, kCodeLengthSymbols> kCodeLengthOrder = {17, 18, 19, 20, 0,  8, 7,  9, 6,  10, 5,
                                                                      11, 4,  12, 3,  13, 2, 14, 1, 15, 16};

// The code-length code of the next model: up to 21 lengths of 3 bits.
PrefixCode readCodeLengthCode(BitReader& bits) {
    const uint32_t sent = bits.read(5);
    if (sent < 1 || sent > kCodeLengthSymbols) {
        fail("its code-length code sends " + std::to_string(sent) + " lengths (1 to 21 are possible)");
    }
    std::vector<uint8_t> lengths(kCodeLengthSymbols, 0);
    for (uint32_t i = 0; i < sent; ++i) lengths[kCodeLengthOrder[i]] = static_cast<uint8_t>(bits.read(3));
    return withContext("its code-length code", [&] { return PrefixCode(lengths, "code-length code"); });
}

// Fills `lengths` (all N of them) from the run-length coded list.
void readCodeLengths(BitReader& bits, const PrefixCode& codeLengthCode, std::vector<uint8_t>& lengths) {
    const size_t total = lengths.size();
    size_t position = 0;
    while (position < total) {
        const uint32_t symbol = codeLengthCode.decode(bits);
        if (symbol < kShortZeroRun) {
            lengths[position++] = static_cast<uint8_t>(symbol);
            continue;
        }
        size_t run = 0;
        uint8_t length = 0;
        switch (symbol) {
            case kShortZeroRun:
                run = bits.read(3) + 3;
                break;
            case kLongZeroRun:
                run = bits.read(7) + 11;
                break;
            case kShortRepeat:
                run = bits.read(2) + 3;
                break;
            case kLongRepeat:
                run = bits.read(6) + 7;
                break;
        }
        if (symbol == kShortRepeat || symbol == kLongRepeat) {
            if (position == 0) fail("its code lengths start with a repeat");
            length = lengths[position - 1];
            if (length == 0) fail("its code lengths repeat an unused symbol's length");
        }
        if (run > total - position) fail("a run in its code lengths goes past its last symbol");
        for (size_t i = 0; i < run; ++i) lengths[position++] = length;
    }
}

}  // namespace

PrefixCode::PrefixCode(const std::vector<uint8_t>& lengths, std::string name) : name_(std::move(name)) {
    for (uint8_t length : lengths) {
        if (length > kMaxCodeLength) fail("a code length is over 16");
        if (length) ++countOfLength_[length];
    }
    // Kraft's inequality in units of 2^-16: a code of length l takes 2^(16-l).
    uint32_t used = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        used += countOfLength_[length] << (kMaxCodeLength - length);
    }
    if (used == 0) fail("no symbol has a code");
    if (used > (1u << kMaxCodeLength)) fail("its codes are over-subscribed");

    int longest = 1;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        if (countOfLength_[length]) longest = length;
    }
    tableBits_ = std::min(longest, kMaxTableBits);
    table_.resize(size_t{1} << tableBits_);

    uint32_t code = 0;
    uint32_t index = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        firstCode_[length] = code;
        firstIndex_[length] = index;
        code = (code + countOfLength_[length]) << 1;
        index += countOfLength_[length];
    }
    bySymbolOrder_.resize(index);
    std::array<uint32_t, kMaxCodeLength + 1> nextIndex = firstIndex_;
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        const int length = lengths[symbol];
        if (!length) continue;
        const uint32_t rank = nextIndex[length]++;
        bySymbolOrder_[rank] = static_cast<uint16_t>(symbol);
        if (length > tableBits_) continue;
        // Every table slot whose leading bits are this code word.
        const uint32_t codeWord = firstCode_[length] + (rank - firstIndex_[length]);
        const uint32_t first = codeWord << (tableBits_ - length);
        const uint32_t slots = 1u << (tableBits_ - length);
        for (uint32_t slot = first; slot < first + slots; ++slot) {
            table_[slot] = TableEntry{static_cast<uint16_t>(symbol), static_cast<uint8_t>(length)};
        }
    }
}

uint32_t PrefixCode::decodeLong(BitReader& bits, uint32_t ahead) const {
    // The table held no code word of up to tableBits_ bits: try the longer
    // lengths in turn. For a code that is not over-subscribed the leading
    // bits are never below the first code of the next length, so one
    // unsigned comparison tells whether they are a code word of it.
    for (int length = tableBits_ + 1; length <= kMaxCodeLength; ++length) {
        const uint32_t offset = (ahead >> (kMaxCodeLength - length)) - firstCode_[length];
        if (offset < countOfLength_[length]) {
            bits.skip(length);
            return bySymbolOrder_[firstIndex_[length] + offset];
        }
    }
    fail("a bit pattern matches no code word of the " + name_);
}

PrefixCode readPrefixCode(BitReader& bits, uint32_t maxSymbols, const std::string& name) {
    return withContext(name, [&] {
        const uint32_t symbols = bits.read(14);
        if (symbols == 0) fail("it has no symbols");
        if (symbols > maxSymbols || symbols > kMaxModelSymbols) {
            fail("it has " + std::to_string(symbols) + " symbols, more than the " +
                 std::to_string(std::min(maxSymbols, kMaxModelSymbols)) + " its use allows");
        }
        const PrefixCode codeLengthCode = readCodeLengthCode(bits);
        std::vector<uint8_t> lengths(symbols, 0);
        readCodeLengths(bits, codeLengthCode, lengths);
        return PrefixCode(lengths, name);
    });
}

}  // namespace crn
