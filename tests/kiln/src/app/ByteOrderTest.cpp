/*
 * Checks the byte-order loads, stores and appends against one fixed byte pattern. Each tested
 * unsigned width and order becomes a table row of functions on 64-bit values, so one loop runs the
 * same checks on them all. The signed loads are tested separately.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "kiln/src/app/ByteOrder.h"

using namespace kiln;

namespace {

// High bits set in several bytes, so a sign-extended or misplaced byte shows.
constexpr uint8_t kBytes[8] = {0x81, 0x02, 0xF3, 0x04, 0x05, 0x86, 0x07, 0xF8};

static_assert(loadLE32(kBytes) == 0x04F30281u, "usable in constant expressions");
static_assert(loadBE16(kBytes) == 0x8102u);

struct Case {
    const char* name;
    size_t width;
    uint64_t value;  // of the first `width` bytes of kBytes
    uint64_t (*load)(const uint8_t*);
    void (*store)(uint8_t*, uint64_t);
    void (*append)(std::vector<uint8_t>&, uint64_t);
};

// One width and order: its three functions, seen through 64-bit values.
template <class T, T (*Load)(const uint8_t*), void (*Store)(uint8_t*, T), void (*Append)(std::vector<uint8_t>&, T)>
Case makeCase(const char* name, uint64_t value) {
    // Load, Store and Append are template arguments, so the lambdas capture nothing and convert to
    // the plain function pointers in Case.
    return {name,
            sizeof(T),
            value,
            [](const uint8_t* p) -> uint64_t { return Load(p); },
            [](uint8_t* p, uint64_t v) { Store(p, static_cast<T>(v)); },
            [](std::vector<uint8_t>& out, uint64_t v) { Append(out, static_cast<T>(v)); }};
}

const Case kCases[] = {
    makeCase<uint16_t, loadLE16, storeLE16, appendLE16>("LE16", 0x0281u),
    makeCase<uint32_t, loadLE32, storeLE32, appendLE32>("LE32", 0x04F30281u),
    makeCase<uint64_t, loadLE64, storeLE64, appendLE64>("LE64", 0xF807860504F30281u),
    makeCase<uint16_t, loadBE16, storeBE16, appendBE16>("BE16", 0x8102u),
    makeCase<uint32_t, loadBE32, storeBE32, appendBE32>("BE32", 0x8102F304u),
};

}  // namespace

TEST(ByteOrder, LoadStoreAndAppendAgreeOnEveryWidthAndOrder) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.load(kBytes), c.value);
        // Storing writes exactly the width, leaving the bytes after it alone.
        uint8_t stored[9];
        // Nine bytes hold the widest value plus one guard byte: for LE64 the guard is stored[8].
        std::fill(std::begin(stored), std::end(stored), uint8_t{0xAA});
        c.store(stored, c.value);
        EXPECT_TRUE(std::equal(stored, stored + c.width, kBytes));
        EXPECT_EQ(stored[c.width], 0xAA);
        // Appending adds after what is there.
        std::vector<uint8_t> out{0x55};
        c.append(out, c.value);
        // Must stop the test on a mismatch: the comparison below reads out.size() - 1 bytes of
        // kBytes, which has only eight.
        ASSERT_EQ(out.size(), 1 + c.width);
        EXPECT_EQ(out[0], 0x55);
        EXPECT_TRUE(std::equal(out.begin() + 1, out.end(), kBytes));
    }
}

TEST(ByteOrder, SignedLoadsAreTwosComplement) {
    // The 16-bit load sees 0xFFFE and the 32-bit load 0xFFFFFFFE, both -2.
    const uint8_t minusTwo[4] = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(loadLEInt16(minusTwo), -2);
    EXPECT_EQ(loadLEInt32(minusTwo), -2);
    const uint8_t positive[4] = {0x34, 0x12, 0x00, 0x00};
    EXPECT_EQ(loadLEInt16(positive), 0x1234);
    EXPECT_EQ(loadLEInt32(positive), 0x1234);
    // The top byte 0x04 keeps the result positive, though 0x81 and 0xF3 below it have their high
    // bits set.
    EXPECT_EQ(loadLEInt32(kBytes), static_cast<int32_t>(0x04F30281));
    // Only the sign bit is set: 0x8000 is 32768 - 65536 = -32768.
    const uint8_t lowest[2] = {0x00, 0x80};
    EXPECT_EQ(loadLEInt16(lowest), -32768);
}
