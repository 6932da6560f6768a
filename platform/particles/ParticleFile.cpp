/*
 * Serialises atlas and emitter descriptions into one byte vector, field by field in the order the
 * engine's format lists them. A small append-only buffer puts each number out low byte first, and
 * the header's length stays zero until every record is in place. Values go out as given, so
 * keeping to the format's limits and index ranges is up to the caller.
 */
#include "platform/particles/ParticleFile.h"

#include <cstring>

namespace particles {

namespace {

struct Out {
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    // Copies the float's bit pattern, so 1.0f is stored as 00 00 80 3F.
    void f32(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        u32(bits);
    }
    // The length prefix is a single byte, so a longer string is cut: 300 bytes are stored as 255
    // and the first 255 bytes.
    void text(const std::string& s) {
        const size_t n = s.size() > 255 ? 255 : s.size();
        u8(static_cast<uint8_t>(n));
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
};

}  // namespace

std::vector<uint8_t> writeParticleFile(const std::vector<AtlasDesc>& atlases,
                                       const std::vector<EmitterDesc>& emitters) {
    Out o;
    o.u8('G');
    o.u8('4');
    o.u8('P');
    o.u8('T');
    o.u16(1);
    o.u16(0);
    o.u32(0);  // length, filled in below
    o.u16(static_cast<uint16_t>(atlases.size()));
    o.u16(static_cast<uint16_t>(emitters.size()));
    for (const AtlasDesc& a : atlases) {
        o.u16(a.width);
        o.u16(a.height);
        o.text(a.file);
        o.u16(static_cast<uint16_t>(a.frames.size()));
        for (const AtlasFrame& f : a.frames) {
            o.u16(f.x);
            o.u16(f.y);
            o.u16(f.w);
            o.u16(f.h);
        }
    }
    for (const EmitterDesc& e : emitters) {
        o.text(e.name);
        o.text(e.folder);
        // The order of this list is the file's order; moving a field shifts what a reader takes
        // from every record.
        for (float f :
             {e.duration, e.interval1, e.rate, e.lifeMin, e.lifeMax, e.speedMin, e.speedMax, e.dirX, e.dirY, e.dirZ,
              e.spread, e.gravX, e.gravY, e.gravZ, e.areaX, e.areaY, e.sizeStart, e.sizeEnd, e.sizeJitter})
            o.f32(f);
        o.u32(e.colourStart);
        o.u32(e.colourEnd);
        o.f32(e.spin);
        o.f32(e.updateStep);
        o.u16(e.atlas);
        o.u16(e.frame);
        // The defaults, loops and interpolation, give 2 | 4 = 6.
        o.u8(static_cast<uint8_t>((e.intense ? 1 : 0) | (e.loops ? 2 : 0) | (e.interpolation ? 4 : 0) |
                                  (e.positionMode ? 8 : 0) | (e.directionMode ? 16 : 0)));
    }
    // The length sits at offset 8, after the magic (4), version (2) and flags (2). A total of 300
    // (0x12C) is stored as 2C 01 00 00.
    const auto length = static_cast<uint32_t>(o.bytes.size());
    for (int i = 0; i < 4; ++i) o.bytes[8 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    return o.bytes;
}

}  // namespace particles
