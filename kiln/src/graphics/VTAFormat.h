#pragma once
// The VTA scene file: one animated scene as a float length, an int32 object
// count and that many object records back to back. All numbers are
// little-endian.
//
// An object record is a triangle mesh whose vertex positions, normals and
// texture coordinates are key-framed per vertex (18 vertex tracks), eleven
// key-framed float channels (0-2 the pivot, 3 the opacity, 4-10 read and
// evaluated only), a material block, twelve texture slots and user property
// lines. Records come in two layouts:
//   full     (any version but 3 and 4) 32-bit fields, strings as an int32
//            length, the bytes and padding to a multiple of 4; a version
//            below 1 stores no channel 10; track values v (tracks 7, 9 ...
//            17) are stored as 1 - v; vertices are drawn in order, three per
//            triangle.
//   compact  (version 3 and 4) 16-bit integers and IEEE half floats, strings
//            as an int16 length and the bytes; version 3 stores no channel
//            10; a trailing index list of 16-bit indices.
// Either may carry sample tables (one record per 1/60 s naming the two keys
// around that time); when it carries none they are built on reading.
//
// The reader trusts nothing: every count, length, key and index is checked
// against the bytes, and a record that does not fit fails with a message.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

constexpr int kVTAChannelCount = 11;
constexpr int kVTATrackCount = 18;
constexpr int kVTATextureSlotCount = 12;
constexpr int kVTASamplesPerSecond = 60;

// Channels and vertex tracks by meaning.
enum VTAChannelIndex : int { kVTAPivotX = 0, kVTAPivotY = 1, kVTAPivotZ = 2, kVTAOpacity = 3 };
enum VTATrackIndex : int { kVTATrackPositionX = 0, kVTATrackNormalX = 3, kVTATrackFirstUV = 6 };
// The opacity texture slot.
constexpr int kVTAOpacitySlot = 6;

// IEEE 754 binary16 to float: subnormals, infinities and NaNs kept.
float halfToFloat(uint16_t half);

// The two keys bracketing one sample time and their times.
struct VTASample {
    float t0 = 0.0f, t1 = 0.0f;
    int32_t key0 = 0, key1 = 0;
};

// One key-framed float: key times ascending, one value per key.
struct VTAChannel {
    std::vector<float> times;
    std::vector<float> values;
    std::vector<VTASample> samples;
    bool varies = false;  // some key differs from the one before
};

// One key-framed float per vertex: values key-major (key k's values for
// every vertex, then key k + 1's).
struct VTAVertexTrack {
    int32_t sampleFlag = 0;
    std::vector<float> times;
    std::vector<float> values;
    std::vector<VTASample> samples;
    bool varies = false;  // some vertex differs from its value at the key before
    bool hasKeys() const { return !times.empty(); }
};

struct VTATextureSlot {
    std::string textureName;
    int32_t enabled = 0;  // 0 or 1, except slot 1, which keeps the stored value
    float factor = 1.0f;
    int32_t p1 = 0, p2 = 0, wrapA = 0, wrapB = 0;
    // Sampled with clamped addressing when both wrap words are 0.
    bool clamped() const { return wrapA == 0 && wrapB == 0; }
};

// The fifteen words of the material block. Colours are packed with red in
// the low byte (0xAABBGGRR); the emissive colour is kept shifted right by one.
struct VTAMaterialBlock {
    int32_t w0 = 0, w1 = 0;
    uint32_t ambient = 0, diffuse = 0, specular = 0;
    int32_t w5 = 0, w6 = 0, w7 = 0;
    float w8 = 0.0f, w9 = 0.0f, w10 = 0.0f, w11 = 0.0f;
    uint32_t emissive = 0;
    int32_t w13 = 0, twoSided = 0;
};

// One object record as read.
struct VTARecord {
    int32_t version = 0;
    int32_t hasSampleTables = 0;
    int32_t vertexCount = 0;
    float objectLength = 0.0f;
    std::string name, parentName, auxName;
    std::vector<std::string> properties;
    VTAMaterialBlock material;
    std::array<VTATextureSlot, kVTATextureSlotCount> slots;
    std::array<VTAChannel, kVTAChannelCount> channels;
    std::array<VTAVertexTrack, kVTATrackCount> tracks;
    std::vector<uint16_t> indices;  // compact layout only; empty: vertices in order

    bool isCompact() const { return version == 3 || version == 4; }
};

// Reads the record at `data` (at most `size` bytes), builds the sample
// tables it does not carry and sets the change flags. Answers the record's
// size in bytes, or 0 with `error` set when the bytes do not hold a whole,
// consistent record.
size_t readVTARecord(const uint8_t* data, size_t size, VTARecord& out, std::string& error);

// The sample table of keys at `times` over 0..length: 2 + trunc(60 × length)
// records, record n for time n / 60. Empty without keys.
std::vector<VTASample> buildVTASamples(const std::vector<float>& times, float length);

// Sample record trunc(t × 60), the last one for a later time; null for an empty table.
const VTASample* vtaSampleAt(const std::vector<VTASample>& samples, float t);

// The value at time t of a channel, or of vertex `vertex` of a track of
// `vertexCount` vertices: linear between the sample's two keys. A channel
// without keys is 0; a track with keys but no sample table holds its first key.
float evaluateVTAChannel(const VTAChannel& channel, float t);
float evaluateVTATrack(const VTAVertexTrack& track, int vertexCount, int vertex, float t);

}  // namespace kiln
