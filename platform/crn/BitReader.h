#pragma once
// Reads one section of a CRN file (a palette, the tables or a mip level) as
// a stream of bits, most significant bit of each byte first. Every section
// has a reader of its own that sees only the section's bytes: looking ahead
// past the end answers zero bits, as prefix-code decoding peeks further than
// it consumes. Consuming past the end is never needed by a sound stream;
// the reader notes it and the caller refuses the section.

#include <cstddef>
#include <cstdint>

namespace crn {

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : next_(data), end_(data + size), totalBits_(uint64_t{size} * 8) {}

    // The next `count` bits (1 to 32) without consuming them, the first bit
    // read in the most significant place.
    uint32_t peek(int count) {
        if (buffered_ < count) refill();
        return static_cast<uint32_t>(buffer_ >> (64 - count));
    }

    // Consumes `count` bits (1 to 32) that were peeked.
    void skip(int count) {
        buffer_ <<= count;
        buffered_ -= count;
        consumed_ += static_cast<uint64_t>(count);
    }

    uint32_t read(int count) {
        const uint32_t value = peek(count);
        skip(count);
        return value;
    }

    // Whether more bits were consumed than the section holds.
    bool overran() const { return consumed_ > totalBits_; }

private:
    // Tops the buffer up to at least 57 bits, with zero bytes past the end.
    void refill() {
        while (buffered_ <= 56) {
            const uint64_t byte = next_ < end_ ? *next_++ : 0;
            buffer_ |= byte << (56 - buffered_);
            buffered_ += 8;
        }
    }

    const uint8_t* next_;
    const uint8_t* end_;
    uint64_t totalBits_;
    uint64_t consumed_ = 0;
    uint64_t buffer_ = 0;  // left-aligned: the next bit is bit 63
    int buffered_ = 0;
};

}  // namespace crn
