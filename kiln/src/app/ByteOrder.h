#pragma once
// Integers in byte buffers, in the byte order the format states: every
// reader and writer of binary data goes through these rather than shifting
// bytes by hand or copying host-order words. LE is least significant byte
// first (most of the formats read here), BE most significant byte first.
//
// load*: the value at p (which must hold the bytes). store*: the value's
// bytes written at p. append*: the value's bytes added to the end of a vector.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiln {

constexpr uint16_t loadLE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr uint32_t loadLE32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

constexpr uint64_t loadLE64(const uint8_t* p) {
    return uint64_t{loadLE32(p)} | uint64_t{loadLE32(p + 4)} << 32;
}

constexpr uint16_t loadBE16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

constexpr uint32_t loadBE32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Two's complement signed fields.
constexpr int16_t loadLEInt16(const uint8_t* p) {
    return static_cast<int16_t>(loadLE16(p));
}

constexpr int32_t loadLEInt32(const uint8_t* p) {
    return static_cast<int32_t>(loadLE32(p));
}

constexpr void storeLE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

constexpr void storeLE32(uint8_t* p, uint32_t v) {
    storeLE16(p, static_cast<uint16_t>(v));
    storeLE16(p + 2, static_cast<uint16_t>(v >> 16));
}

constexpr void storeLE64(uint8_t* p, uint64_t v) {
    storeLE32(p, static_cast<uint32_t>(v));
    storeLE32(p + 4, static_cast<uint32_t>(v >> 32));
}

constexpr void storeBE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

constexpr void storeBE32(uint8_t* p, uint32_t v) {
    storeBE16(p, static_cast<uint16_t>(v >> 16));
    storeBE16(p + 2, static_cast<uint16_t>(v));
}

namespace byte_order_detail {
template <size_t N, class T, class Store>
void append(std::vector<uint8_t>& out, T v, Store store) {
    const size_t at = out.size();
    out.resize(at + N);
    store(out.data() + at, v);
}
}  // namespace byte_order_detail

inline void appendLE16(std::vector<uint8_t>& out, uint16_t v) {
    byte_order_detail::append<2>(out, v, storeLE16);
}
inline void appendLE32(std::vector<uint8_t>& out, uint32_t v) {
    byte_order_detail::append<4>(out, v, storeLE32);
}
inline void appendLE64(std::vector<uint8_t>& out, uint64_t v) {
    byte_order_detail::append<8>(out, v, storeLE64);
}
inline void appendBE16(std::vector<uint8_t>& out, uint16_t v) {
    byte_order_detail::append<2>(out, v, storeBE16);
}
inline void appendBE32(std::vector<uint8_t>& out, uint32_t v) {
    byte_order_detail::append<4>(out, v, storeBE32);
}

}  // namespace kiln
