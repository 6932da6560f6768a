/*
 * Lays out the mip levels of a texture in system memory and hands out pointers into them under a
 * lock per level. The constructor computes each level's sizes and pitches, and all later offset
 * arithmetic rests on these. lock turns its rectangle into a box one slice deep and passes it to
 * lockBox, which has offsetOf check it, then marks the level locked and keeps the flags. unlock
 * clears that mark and gives the kept flags back to the caller.
 */
#include "platform/d3d9/TextureLevels.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace d3d9 {

uint32_t bytesPerTexel(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
            return 4;
        case Format::R8G8B8:
            return 3;
        case Format::R5G6B5:
            return 2;
        case Format::A8:
            return 1;
        default:
            return 0;
    }
}

uint32_t bytesPerBlock(Format format) {
    switch (format) {
        case Format::Dxt1:
            return 8;
        case Format::Dxt2:
        case Format::Dxt3:
        case Format::Dxt4:
        case Format::Dxt5:
            return 16;
        default:
            return 0;
    }
}

// The largest side alone decides the count, halved with rounding down until it is 1: 256 × 64
// gives 9 levels, and a side of 5 goes 5, 2, 1 and gives 3.
uint32_t fullChainLevels(uint32_t width, uint32_t height, uint32_t depth) {
    uint32_t levels = 1;
    uint32_t side = std::max({width, height, depth});
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

TextureLevels::TextureLevels(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, Format format,
                             bool storage)
    : format_(format), storage_(storage) {
    const uint32_t texel = bytesPerTexel(format);
    const uint32_t block = bytesPerBlock(format);
    // Returning here leaves levels_ empty, so the range checks in lock, lockBox and unlock refuse
    // every level number.
    if (width == 0 || height == 0 || depth == 0 || (texel == 0 && block == 0)) return;
    const uint32_t chain = fullChainLevels(width, height, depth);
    if (levels == 0) levels = chain;
    if (levels > chain) return;
    levels_.resize(levels);
    for (uint32_t i = 0; i < levels; ++i) {
        Level& l = levels_[i];
        // Sides reach 1 at different levels: for 8 × 2, level 2 would be 2 × 0 without the clamp.
        l.width = std::max(1u, width >> i);
        l.height = std::max(1u, height >> i);
        l.depth = std::max(1u, depth >> i);
        // Partial blocks at the edges count as whole ones. A 10 × 6 level in Dxt1 has 3 × 2
        // blocks, so its pitch is 24 and its slice pitch 48.
        const uint32_t rows = block ? (l.height + 3) / 4 : l.height;
        l.pitch = block ? (l.width + 3) / 4 * block : l.width * texel;
        l.slicePitch = l.pitch * rows;
        if (storage_) {
            l.bytes = zeroedBytes(static_cast<size_t>(l.slicePitch) * l.depth);
            if (!l.bytes) return;
        }
    }
    valid_ = true;
}

void TextureLevels::FreeBytes::operator()(uint8_t* p) const {
    // The pointer was moved up to an aligned address, so unmapping has to start from base, not
    // from p.
    if (mapped)
        munmap(base, mapped);
    else
        std::free(p);
}

std::unique_ptr<uint8_t[], TextureLevels::FreeBytes> TextureLevels::zeroedBytes(size_t size) {
    constexpr size_t kHugePage = size_t{2} << 20;
    // The value-initialised FreeBytes has mapped 0, which sends the deleter to free.
    if (size < kHugePage) return {static_cast<uint8_t*>(std::calloc(size, 1)), FreeBytes{}};
    // The extra 2 MiB leaves room to round the start up: if base lies 1 MiB past a boundary, start
    // moves on by 1 MiB and size bytes still fit.
    const size_t mapped = size + kHugePage;
    void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return {nullptr, FreeBytes{}};
    const auto start = (reinterpret_cast<uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1);
    auto* bytes = reinterpret_cast<uint8_t*>(start);
#ifdef MADV_HUGEPAGE
    static_cast<void>(madvise(bytes, (size + kHugePage - 1) & ~(kHugePage - 1), MADV_HUGEPAGE));
#endif
    return {bytes, FreeBytes{base, mapped}};
}

bool TextureLevels::offsetOf(const Level& l, const Box& box, size_t* offset) const {
    // The strict comparisons also refuse empty boxes.
    const bool inside = box.left < box.right && box.top < box.bottom && box.front < box.back && box.right <= l.width &&
                        box.bottom <= l.height && box.back <= l.depth;
    if (!inside) return false;
    size_t at = static_cast<size_t>(box.front) * l.slicePitch;
    if (const uint32_t block = bytesPerBlock(format_)) {
        if (box.left % 4 || box.top % 4) return false;
        at += static_cast<size_t>(box.top / 4) * l.pitch + static_cast<size_t>(box.left / 4) * block;
    } else {
        at += static_cast<size_t>(box.top) * l.pitch + static_cast<size_t>(box.left) * bytesPerTexel(format_);
    }
    *offset = at;
    return true;
}

Result TextureLevels::lock(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) {
    if (!out || level >= levels_.size()) return Result::InvalidCall;
    LockedBox box;
    Box b;
    if (rect) {
        // Tested before the casts, which would turn -1 into 4294967295.
        if (rect->left < 0 || rect->top < 0 || rect->right < 0 || rect->bottom < 0) return Result::InvalidCall;
        b = Box{static_cast<uint32_t>(rect->left),
                static_cast<uint32_t>(rect->top),
                static_cast<uint32_t>(rect->right),
                static_cast<uint32_t>(rect->bottom),
                0,
                1};
    }
    Result r = lockBox(level, &box, rect ? &b : nullptr, flags);
    if (r != Result::Ok) return r;
    out->pitch = box.rowPitch;
    out->bits = box.bits;
    return Result::Ok;
}

Result TextureLevels::lockBox(uint32_t level, LockedBox* out, const Box* box, uint32_t flags) {
    // A level takes one lock at a time; a second one fails until unlock.
    if (!out || !storage_ || level >= levels_.size() || levels_[level].locked) return Result::InvalidCall;
    Level& l = levels_[level];
    size_t offset = 0;
    // Checked before the level is marked, so a refused box leaves it unlocked. Without a box the
    // offset stays 0, the start of the level.
    if (box && !offsetOf(l, *box, &offset)) return Result::InvalidCall;
    l.locked = true;
    l.lockFlags = flags;
    out->rowPitch = static_cast<int32_t>(l.pitch);
    out->slicePitch = static_cast<int32_t>(l.slicePitch);
    out->bits = l.bytes.get() + offset;
    return Result::Ok;
}

Result TextureLevels::unlock(uint32_t level, uint32_t* flags) {
    if (level >= levels_.size() || !levels_[level].locked) return Result::InvalidCall;
    levels_[level].locked = false;
    if (flags) *flags = levels_[level].lockFlags;
    return Result::Ok;
}

}  // namespace d3d9
