#pragma once
// The levels of a texture in system memory, with lock bookkeeping per level:
// the staging copy behind 2D textures, each face of a cube texture and volume
// textures. Block-compressed formats keep 4 × 4 blocks (8 bytes for Dxt1,
// 16 for the others), a row pitch then being the bytes of one row of blocks;
// every other format whole texels. A volume level holds its slices one after
// the other.

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/d3d9/Types.h"

namespace d3d9 {

// Bytes per texel (0 for block formats and unknown ones).
uint32_t bytesPerTexel(Format format);
// Bytes per 4 × 4 block (0 when the format is not block-compressed).
uint32_t bytesPerBlock(Format format);
// Number of levels of a full chain down to 1 × 1 (× 1).
uint32_t fullChainLevels(uint32_t width, uint32_t height, uint32_t depth = 1);

class TextureLevels {
public:
    // levels 0: the full chain. valid() is false for an unknown format, a zero
    // size or more levels than the chain has. Without `storage` only the sizes
    // are kept (for textures whose contents live on the device) and nothing
    // can be locked.
    TextureLevels(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, Format format, bool storage = true);
    TextureLevels(uint32_t width, uint32_t height, uint32_t levels, Format format)
        : TextureLevels(width, height, 1, levels, format) {}
    bool valid() const { return valid_; }

    Format format() const { return format_; }
    uint32_t levelCount() const { return static_cast<uint32_t>(levels_.size()); }
    uint32_t width(uint32_t level) const { return levels_[level].width; }
    uint32_t height(uint32_t level) const { return levels_[level].height; }
    uint32_t depth(uint32_t level) const { return levels_[level].depth; }
    uint32_t pitch(uint32_t level) const { return levels_[level].pitch; }
    uint32_t slicePitch(uint32_t level) const { return levels_[level].slicePitch; }
    // Null without storage.
    const uint8_t* bytes(uint32_t level) const { return levels_[level].bytes.get(); }
    size_t byteSize(uint32_t level) const {
        return static_cast<size_t>(levels_[level].slicePitch) * levels_[level].depth;
    }
    bool isLocked(uint32_t level) const { return level < levels_.size() && levels_[level].locked; }

    // A rectangle of slice 0 (block formats: its left and top on block edges).
    Result lock(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags);
    Result lockBox(uint32_t level, LockedBox* out, const Box* box, uint32_t flags);
    // InvalidCall unless the level is locked; flags of the lock.
    Result unlock(uint32_t level, uint32_t* flags);

private:
    // Gives back a level's bytes: a mapping of its own when `mapped` is
    // set (from `base`), else calloc memory. Value-initialised: calloc memory.
    struct FreeBytes {
        void* base;
        size_t mapped;
        void operator()(uint8_t* p) const;
    };
    struct Level {
        uint32_t width = 0, height = 0, depth = 0, pitch = 0, slicePitch = 0;
        // Zeroed memory: see zeroedBytes.
        std::unique_ptr<uint8_t[], FreeBytes> bytes;
        bool locked = false;
        uint32_t lockFlags = 0;
    };
    // `size` zeroed bytes (null when there is no memory). Fresh pages from
    // the system are zero already, so no clearing pass runs over them; a
    // large level takes a mapping of its own, aligned so that the system may
    // back it with huge pages: a loading fills hundreds of megabytes of new
    // staging memory, and each small page would cost a fault of its own.
    static std::unique_ptr<uint8_t[], FreeBytes> zeroedBytes(size_t size);
    // Byte offset of texel (x, y, z) of a level, or false when the box is not inside it.
    bool offsetOf(const Level& l, const Box& box, size_t* offset) const;

    Format format_;
    bool valid_ = false;
    bool storage_ = true;
    std::vector<Level> levels_;
};

}  // namespace d3d9
