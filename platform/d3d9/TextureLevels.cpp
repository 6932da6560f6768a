#include "platform/d3d9/TextureLevels.h"

#include <algorithm>

namespace d3d9 {

uint32_t bytesPerTexel(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8: return 4;
        case Format::R8G8B8: return 3;
        case Format::R5G6B5: return 2;
        case Format::A8: return 1;
        default: return 0;
    }
}

uint32_t bytesPerBlock(Format format) {
    switch (format) {
        case Format::Dxt1: return 8;
        case Format::Dxt2:
        case Format::Dxt3:
        case Format::Dxt4:
        case Format::Dxt5: return 16;
        default: return 0;
    }
}

uint32_t fullChainLevels(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    uint32_t side = std::max(width, height);
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

TextureLevels::TextureLevels(uint32_t width, uint32_t height, uint32_t levels, Format format) : format_(format) {
    const uint32_t texel = bytesPerTexel(format);
    const uint32_t block = bytesPerBlock(format);
    if (width == 0 || height == 0 || (texel == 0 && block == 0)) return;
    const uint32_t chain = fullChainLevels(width, height);
    if (levels == 0) levels = chain;
    if (levels > chain) return;
    levels_.resize(levels);
    for (uint32_t i = 0; i < levels; ++i) {
        Level& l = levels_[i];
        l.width = std::max(1u, width >> i);
        l.height = std::max(1u, height >> i);
        const uint32_t rows = block ? (l.height + 3) / 4 : l.height;
        l.pitch = block ? (l.width + 3) / 4 * block : l.width * texel;
        l.bytes.assign(static_cast<size_t>(l.pitch) * rows, 0);
    }
    valid_ = true;
}

Result TextureLevels::lock(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags) {
    if (!out || level >= levels_.size() || levels_[level].locked) return Result::InvalidCall;
    Level& l = levels_[level];
    size_t offset = 0;
    if (rect) {
        const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right &&
                            rect->top < rect->bottom && static_cast<uint32_t>(rect->right) <= l.width &&
                            static_cast<uint32_t>(rect->bottom) <= l.height;
        if (!inside) return Result::InvalidCall;
        if (const uint32_t block = bytesPerBlock(format_)) {
            if (rect->left % 4 || rect->top % 4) return Result::InvalidCall;
            offset = static_cast<size_t>(rect->top / 4) * l.pitch + static_cast<size_t>(rect->left / 4) * block;
        } else {
            offset = static_cast<size_t>(rect->top) * l.pitch +
                     static_cast<size_t>(rect->left) * bytesPerTexel(format_);
        }
    }
    l.locked = true;
    l.lockFlags = flags;
    out->pitch = static_cast<int32_t>(l.pitch);
    out->bits = l.bytes.data() + offset;
    return Result::Ok;
}

Result TextureLevels::unlock(uint32_t level, uint32_t* flags) {
    if (level >= levels_.size() || !levels_[level].locked) return Result::InvalidCall;
    levels_[level].locked = false;
    if (flags) *flags = levels_[level].lockFlags;
    return Result::Ok;
}

}  // namespace d3d9
