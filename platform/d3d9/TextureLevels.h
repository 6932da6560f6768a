#pragma once
// The levels of a 2D texture in system memory, with lock bookkeeping per
// level. Block-compressed formats keep 4 × 4 blocks (8 bytes for Dxt1,
// 16 for the others); every other format whole texels.

#include <vector>

#include "platform/d3d9/Types.h"

namespace d3d9 {

// Bytes per texel (0 for block formats and unknown ones).
uint32_t bytesPerTexel(Format format);
// Bytes per 4 × 4 block (0 when the format is not block-compressed).
uint32_t bytesPerBlock(Format format);
// Number of levels of a full chain down to 1 × 1.
uint32_t fullChainLevels(uint32_t width, uint32_t height);

class TextureLevels {
public:
    // levels 0: the full chain. valid() is false for an unknown format, a zero size
    // or more levels than the chain has.
    TextureLevels(uint32_t width, uint32_t height, uint32_t levels, Format format);
    bool valid() const { return valid_; }

    uint32_t levelCount() const { return static_cast<uint32_t>(levels_.size()); }
    uint32_t width(uint32_t level) const { return levels_[level].width; }
    uint32_t height(uint32_t level) const { return levels_[level].height; }
    uint32_t pitch(uint32_t level) const { return levels_[level].pitch; }
    const uint8_t* bytes(uint32_t level) const { return levels_[level].bytes.data(); }
    bool isLocked(uint32_t level) const { return level < levels_.size() && levels_[level].locked; }

    Result lock(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags);
    // InvalidCall unless the level is locked; flags of the lock.
    Result unlock(uint32_t level, uint32_t* flags);

private:
    struct Level {
        uint32_t width = 0, height = 0, pitch = 0;
        std::vector<uint8_t> bytes;
        bool locked = false;
        uint32_t lockFlags = 0;
    };
    Format format_;
    bool valid_ = false;
    std::vector<Level> levels_;
};

}  // namespace d3d9
