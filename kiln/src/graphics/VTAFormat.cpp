/*
 * Decodes one binary record of an animated object, builds the tables that tell between which two
 * keys a moment falls, and evaluates channels and vertex tracks through them. readVTARecord takes
 * the fields in stored order through a RecordReader whose first failure sticks, so the helpers can
 * run on with zeros until the next check; a Layout picks the field widths of the compact or the
 * full form. Stored counts are compared with the bytes left before vectors are sized by them. The
 * evaluators index keys without checks and rely on tables that were validated or built here.
 */
#include "kiln/src/graphics/VTAFormat.h"

#include "kiln/src/app/ByteOrder.h"
#include "kiln/src/app/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kiln {

namespace {

// The longest object animation a record may ask sample tables for: far
// beyond any scene, and it keeps a hostile length from asking for gigabytes.
constexpr float kMaxObjectLength = 600.0f;
// Measured between neighbouring keys, not against the first one.
constexpr float kChangeEpsilon = 1e-6f;

// Reads little-endian fields from a record, never past its end. The first
// failure is kept in `error`; later reads answer zeros.
class RecordReader {
public:
    // Neither the bytes nor the error string are copied, so both must outlive the reader.
    RecordReader(const uint8_t* data, size_t size, std::string& error) : data_(data), size_(size), error_(error) {}

    bool failed() const { return failed_; }
    size_t position() const { return pos_; }
    size_t remaining() const { return failed_ ? 0 : size_ - pos_; }

    void fail(const std::string& message) {
        // Later failures are mostly consequences of the first, so its message is the one kept.
        if (failed_) return;
        failed_ = true;
        error_ = message;
    }
    // Whether n more bytes are there; fails naming `what` when not.
    bool need(uint64_t n, const char* what) {
        if (failed_) return false;
        // pos_ never passes size_, so the subtraction cannot wrap, while pos_ + n could overflow
        // for a large n.
        if (n > size_ - pos_) {
            fail(std::string("the record ends inside its ") + what);
            return false;
        }
        return true;
    }

    uint32_t u32(const char* what) {
        if (!need(4, what)) return 0;
        const uint8_t* p = data_ + pos_;
        pos_ += 4;
        return loadLE32(p);
    }
    uint16_t u16(const char* what) {
        if (!need(2, what)) return 0;
        const uint8_t* p = data_ + pos_;
        pos_ += 2;
        return loadLE16(p);
    }
    int32_t i32(const char* what) { return static_cast<int32_t>(u32(what)); }
    int16_t i16(const char* what) { return static_cast<int16_t>(u16(what)); }
    float f32(const char* what) {
        const uint32_t bits = u32(what);
        float value;
        // Copying the bits keeps the value exact and avoids reading an integer through a float
        // pointer.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    float half(const char* what) { return halfToFloat(u16(what)); }

    // int32 length, the bytes (all kept), padding to a multiple of 4.
    std::string string32(const char* what) {
        const int32_t n = i32(what);
        if (failed_) return {};
        if (n < 0) {
            fail(std::string("negative length of its ") + what);
            return {};
        }
        // A length of 5 takes 8 bytes, one of 8 takes 8. The sum is made in 64 bits because adding
        // 3 to a length near the int32 limit would overflow.
        const uint64_t padded = (static_cast<uint64_t>(n) + 3) & ~uint64_t{3};
        if (!need(padded, what)) return {};
        std::string text(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(n));
        pos_ += static_cast<size_t>(padded);
        return text;
    }
    // int16 length and the bytes; the text ends at the first zero byte.
    std::string string16(const char* what) {
        const int16_t n = i16(what);
        if (failed_) return {};
        if (n < 0) {
            fail(std::string("negative length of its ") + what);
            return {};
        }
        if (!need(static_cast<uint64_t>(n), what)) return {};
        const char* text = reinterpret_cast<const char*>(data_ + pos_);
        // Moves over the whole stored length, even when the text ends earlier at a zero byte;
        // unlike string32 there is no padding.
        pos_ += static_cast<size_t>(n);
        return std::string(text, strnlen(text, static_cast<size_t>(n)));
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    std::string& error_;
    bool failed_ = false;
};

std::string numbered(const char* what, int index) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d", what, index);
    return text;
}

// The widths of one layout.
struct Layout {
    // Compact records store counts as int16, reals as 16-bit halves and string lengths as int16;
    // full records use 32 bits for all three.
    bool compact;
    int32_t count(RecordReader& r, const char* what) const { return compact ? r.i16(what) : r.i32(what); }
    float real(RecordReader& r, const char* what) const { return compact ? r.half(what) : r.f32(what); }
    size_t realSize() const { return compact ? 2 : 4; }
    std::string text(RecordReader& r, const char* what) const { return compact ? r.string16(what) : r.string32(what); }
};

// A count read for `what`: fails when it is negative or when `bytesEach`
// bytes per item (plus `extra`) do not fit in what is left of the record.
bool checkCount(RecordReader& r, int64_t count, uint64_t bytesEach, const std::string& what) {
    if (r.failed()) return false;
    if (count < 0) {
        r.fail(what + " has a negative count");
        return false;
    }
    // Dividing the remainder avoids the overflow that count * bytesEach could have. With 100 bytes
    // left and 8 per item, 12 items pass and 13 fail.
    if (bytesEach != 0 && static_cast<uint64_t>(count) > r.remaining() / bytesEach) {
        r.fail("the record ends inside " + what);
        return false;
    }
    return true;
}

// Key times must be numbers (they are ordered when tables are built).
void checkTimes(RecordReader& r, const std::vector<float>& times, const std::string& what) {
    // A NaN compares false with everything, which would break the ordering that stable_sort needs
    // in buildVTASamples.
    for (const float t : times)
        if (std::isnan(t)) return r.fail(what + " has a key time that is not a number");
}

// Only w8 to w11 follow the layout's width; the other words take 32 bits in both forms, so the
// order and width of these reads must stay as they are.
void readMaterial(RecordReader& r, const Layout& layout, VTAMaterialBlock& m) {
    const char* what = "material block";
    m.w0 = r.i32(what);
    m.w1 = r.i32(what);
    m.ambient = r.u32(what);
    m.diffuse = r.u32(what);
    m.specular = r.u32(what);
    m.w5 = r.i32(what);
    m.w6 = r.i32(what);
    m.w7 = r.i32(what);
    m.w8 = layout.real(r, what);
    m.w9 = layout.real(r, what);
    m.w10 = layout.real(r, what);
    m.w11 = layout.real(r, what);
    m.emissive = r.u32(what) >> 1;
    m.w13 = r.i32(what);
    m.twoSided = r.i32(what);
}

void readSlot(RecordReader& r, const Layout& layout, int index, VTATextureSlot& slot) {
    const char* what = "texture slots";
    slot.textureName = layout.text(r, what);
    const int32_t enabled = layout.compact ? r.u16(what) : r.i32(what);
    // Slot 1 keeps its stored number; in the other slots any non-zero value becomes 1.
    slot.enabled = index == 1 ? enabled : (enabled != 0 ? 1 : 0);
    slot.factor = layout.real(r, what);
    if (layout.compact) {
        // Read unsigned, so compact values above 32767 do not turn negative.
        slot.p1 = r.u16(what);
        slot.p2 = r.u16(what);
        slot.wrapA = r.u16(what);
        slot.wrapB = r.u16(what);
    } else {
        slot.p1 = r.i32(what);
        slot.p2 = r.i32(what);
        slot.wrapA = r.i32(what);
        slot.wrapB = r.i32(what);
    }
}

void readChannel(RecordReader& r, const Layout& layout, int index, VTAChannel& channel) {
    const std::string what = numbered("channel", index);
    const int32_t keys = layout.count(r, what.c_str());
    // A key costs one time and one value: 10 keys need 40 bytes in the compact form and 80 in the
    // full one. All times come first, then all values.
    if (!checkCount(r, keys, 2 * layout.realSize(), what)) return;
    channel.times.resize(static_cast<size_t>(keys));
    channel.values.resize(static_cast<size_t>(keys));
    for (float& t : channel.times) t = layout.real(r, what.c_str());
    checkTimes(r, channel.times, what);
    for (float& v : channel.values) v = layout.real(r, what.c_str());
}

void readTrack(RecordReader& r, const Layout& layout, int index, int32_t vertexCount, VTAVertexTrack& track) {
    const std::string what = numbered("vertex track", index);
    track.sampleFlag = layout.count(r, what.c_str());
    const int32_t keys = layout.count(r, what.c_str());
    // Each key is a time and one value per vertex.
    const uint64_t perKey = layout.realSize() * (1 + static_cast<uint64_t>(vertexCount));
    // The time counts even when there are no vertices, so a large key count is still held to the
    // size of the record.
    if (!checkCount(r, keys, perKey, what)) return;
    track.times.resize(static_cast<size_t>(keys));
    // Stored key after key: the value of vertex v at key k is at k * vertexCount + v, so with 4
    // vertices key 2 of vertex 1 is element 9. evaluateVTATrack and setChangeFlags rely on this
    // order.
    track.values.resize(static_cast<size_t>(keys) * static_cast<size_t>(vertexCount));
    for (float& t : track.times) t = layout.real(r, what.c_str());
    checkTimes(r, track.times, what);
    // In full records, every second track counted from the first UV track is mirrored, so 0.25
    // becomes 0.75; compact values are taken as stored.
    const bool flipV = !layout.compact && index >= kVTATrackFirstUV && (index - kVTATrackFirstUV) % 2 == 1;
    for (float& v : track.values) {
        v = layout.real(r, what.c_str());
        if (flipV) v = 1.0f - v;
    }
}

// A stored table; its keys must be keys of the table's owner. The records of
// a keyless owner are read and dropped (it is never evaluated).
void readSampleTable(RecordReader& r, const Layout& layout, const std::string& what, size_t keyCount,
                     std::vector<VTASample>& samples) {
    const int32_t count = layout.count(r, what.c_str());
    // An entry is two reals and two counts: 4 * 2 bytes compact, 4 * 4 full.
    if (!checkCount(r, count, layout.compact ? 8 : 16, what)) return;
    samples.resize(static_cast<size_t>(count));
    for (VTASample& s : samples) {
        s.t0 = layout.real(r, what.c_str());
        s.t1 = layout.real(r, what.c_str());
        s.key0 = layout.count(r, what.c_str());
        s.key1 = layout.count(r, what.c_str());
        // Without keys the fields are still read, since the next table begins right after them.
        if (keyCount == 0 || r.failed()) continue;
        // The evaluators use these indices directly, so one out of range has to fail the record
        // here.
        if (s.key0 < 0 || s.key1 < 0 || static_cast<size_t>(s.key0) >= keyCount ||
            static_cast<size_t>(s.key1) >= keyCount) {
            r.fail(what + " names a key it does not have");
            return;
        }
    }
    if (keyCount == 0) samples.clear();
}

// Marks what changes from key to key. A track compares each vertex with the same vertex one key
// earlier, n values back, so element i = n is the first with a predecessor. Each inner loop stops
// at the first change found.
void setChangeFlags(VTARecord& rec) {
    for (VTAChannel& c : rec.channels)
        for (size_t k = 1; k < c.values.size() && !c.varies; ++k)
            c.varies = std::fabs(c.values[k] - c.values[k - 1]) >= kChangeEpsilon;
    const size_t n = static_cast<size_t>(rec.vertexCount);
    for (VTAVertexTrack& t : rec.tracks)
        for (size_t i = n; i < t.values.size() && !t.varies; ++i)
            t.varies = std::fabs(t.values[i] - t.values[i - n]) >= kChangeEpsilon;
}

}  // namespace

// 0x3C00 has exponent 15 and no mantissa: 15 + 112 = 127 gives 1.0. 0xC000 has the sign bit and
// exponent 16, giving -2.0.
float halfToFloat(uint16_t half) {
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    const uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0) {
        // Subnormal (and zero): mantissa x 2^-24, exact in a float.
        const float value = static_cast<float>(mantissa) * 5.9604644775390625e-8f;
        // Negating, instead of returning the value as is, also keeps the sign of a negative zero.
        return sign ? -value : value;
    }
    // Normal numbers re-biased from 15 to 127; infinities and NaNs keep an all-ones exponent.
    const uint32_t bits = sign | (exponent == 31 ? 0xFFu << 23 : (exponent + 112) << 23) | mantissa << 13;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::vector<VTASample> buildVTASamples(const std::vector<float>& times, float length) {
    std::vector<VTASample> samples;
    // Written as a negation so that a NaN length is turned away together with negative ones.
    if (times.empty() || !(length >= 0.0f)) return samples;
    const size_t keys = times.size();
    // Keys by time. For the j keys of time <= t, key0 is the last of them in
    // file order (prefix maximum); key1 the first of the others (suffix minimum).
    // With ascending times these are simply the keys on either side of t.
    std::vector<size_t> byTime(keys);
    for (size_t k = 0; k < keys; ++k) byTime[k] = k;
    std::stable_sort(byTime.begin(), byTime.end(), [&](size_t a, size_t b) { return times[a] < times[b]; });
    // The extra element covers both ends. Before the first key j is 0 and both lookups give key 0;
    // once all times have passed j equals `keys` and both give the last key.
    std::vector<size_t> lastUpTo(keys + 1, 0), firstFrom(keys + 1, keys - 1);
    for (size_t j = 0; j < keys; ++j) lastUpTo[j + 1] = std::max(lastUpTo[j], byTime[j]);
    for (size_t j = keys; j-- > 0;) firstFrom[j] = std::min(firstFrom[j + 1], byTime[j]);

    // Entry 0 is time 0 and the second extra entry lies past the last whole step: if rate times
    // length is 30.5, the count is 32 and entries 0 to 31 reach beyond the end.
    const size_t count = 2 + static_cast<size_t>(std::trunc(static_cast<float>(kVTASamplesPerSecond) * length));
    samples.resize(count);
    // Since t only grows, j never has to go back, and the keys are walked once for the whole
    // table.
    size_t j = 0;
    for (size_t n = 0; n < count; ++n) {
        const float t = static_cast<float>(n) * (1.0f / static_cast<float>(kVTASamplesPerSecond));
        while (j < keys && times[byTime[j]] <= t) ++j;
        // Key times need not ascend: with times 0, 2, 1 the moment t = 1 gives key0 = 2 and key1 =
        // 1, so t0 to t1 still runs from 1 to 2 while the indices go down.
        const size_t key0 = lastUpTo[j];
        size_t key1 = firstFrom[j];
        if (key1 > key0 + 1) key1 = key0 + 1;
        VTASample& s = samples[n];
        s.key0 = static_cast<int32_t>(key0);
        s.key1 = static_cast<int32_t>(key1);
        s.t0 = times[key0];
        s.t1 = times[key1];
    }
    return samples;
}

// Rounds down to a table step, so a key time inside a step takes effect from the next one. Times
// past the end use the last entry; negative times and NaN fail both comparisons and use entry 0,
// which keeps them away from the cast to size_t.
const VTASample* vtaSampleAt(const std::vector<VTASample>& samples, float t) {
    if (samples.empty()) return nullptr;
    const float scaled = t * static_cast<float>(kVTASamplesPerSecond);
    size_t n = 0;
    if (scaled >= static_cast<float>(samples.size() - 1)) {
        n = samples.size() - 1;
    } else if (scaled > 0.0f) {
        n = static_cast<size_t>(scaled);
    }
    return &samples[n];
}

float evaluateVTAChannel(const VTAChannel& channel, float t) {
    const VTASample* s = vtaSampleAt(channel.samples, t);
    // Without a table the channel holds its first value, or 0 when it has no keys.
    if (!s) return channel.values.empty() ? 0.0f : channel.values.front();
    const auto k0 = static_cast<size_t>(s->key0), k1 = static_cast<size_t>(s->key1);
    return lerpAt(channel.values[k0], channel.values[k1], s->t0, s->t1, t);
}

// `vertex` must lie in 0 to vertexCount - 1 and vertexCount must be the record's own; neither is
// checked.
float evaluateVTATrack(const VTAVertexTrack& track, int vertexCount, int vertex, float t) {
    const auto n = static_cast<size_t>(vertexCount), v = static_cast<size_t>(vertex);
    if (track.values.empty()) return 0.0f;
    const VTASample* s = vtaSampleAt(track.samples, t);
    // A track with values but no table, such as one with sampleFlag 0 in a record without stored
    // tables, holds its first key.
    if (!s) return track.values[v];
    return lerpAt(track.values[static_cast<size_t>(s->key0) * n + v],
                  track.values[static_cast<size_t>(s->key1) * n + v], s->t0, s->t1, t);
}

// Returns the bytes consumed, or 0 on failure. After a failure `rec` may be partly filled, and
// `error` is written only then, so callers must go by the return value.
size_t readVTARecord(const uint8_t* data, size_t size, VTARecord& rec, std::string& error) {
    rec = VTARecord();
    RecordReader r(data, size, error);
    // Read as 32 bits in either form, because it decides the layout of what follows.
    rec.version = r.i32("version");
    const Layout layout{rec.isCompact()};
    rec.hasSampleTables = layout.count(r, "header");
    rec.vertexCount = r.i32("header");
    rec.objectLength = layout.real(r, "header");
    if (r.failed()) return 0;
    // The count is later converted to unsigned sizes, where a negative one would become huge.
    if (rec.vertexCount < 0) {
        r.fail("negative vertex count");
        return 0;
    }
    // The negated range also rejects NaN, and the upper bound limits the tables that
    // buildVTASamples allocates from this length.
    if (!(rec.objectLength >= 0.0f && rec.objectLength <= kMaxObjectLength)) {
        char text[96];
        std::snprintf(text, sizeof text, "object length %g is out of range (0 to %g s)",
                      static_cast<double>(rec.objectLength), static_cast<double>(kMaxObjectLength));
        r.fail(text);
        return 0;
    }
    rec.name = layout.text(r, "name");
    rec.parentName = layout.text(r, "parent name");
    const int32_t properties = layout.count(r, "properties");
    // The smallest text is its length field alone, 2 or 4 bytes, so this is a lower bound; each
    // text is checked again as it is read.
    if (!checkCount(r, properties, layout.compact ? 2 : 4, "the properties")) return 0;
    for (int32_t i = 0; i < properties && !r.failed(); ++i) rec.properties.push_back(layout.text(r, "properties"));
    rec.auxName = layout.text(r, "second name");
    readMaterial(r, layout, rec.material);
    for (int i = 0; i < kVTATextureSlotCount; ++i) readSlot(r, layout, i, rec.slots[static_cast<size_t>(i)]);

    // Channel 10 is stored from full version 1 on, and in compact version 4.
    const bool hasChannel10 = layout.compact ? rec.version == 4 : rec.version >= 1;
    const int storedChannels = hasChannel10 ? kVTAChannelCount : kVTAChannelCount - 1;
    for (int i = 0; i < storedChannels; ++i) readChannel(r, layout, i, rec.channels[static_cast<size_t>(i)]);
    if (!hasChannel10) {
        rec.channels[10].times = {0.0f};
        rec.channels[10].values = {1.0f};
    }
    for (int i = 0; i < kVTATrackCount; ++i)
        readTrack(r, layout, i, rec.vertexCount, rec.tracks[static_cast<size_t>(i)]);
    // The tables follow all channels and tracks, so the key counts they are checked against are
    // already known.
    if (rec.hasSampleTables != 0) {
        for (int i = 0; i < storedChannels; ++i) {
            VTAChannel& c = rec.channels[static_cast<size_t>(i)];
            readSampleTable(r, layout, numbered("the sample table of channel", i), c.times.size(), c.samples);
        }
        for (int i = 0; i < kVTATrackCount; ++i) {
            VTAVertexTrack& t = rec.tracks[static_cast<size_t>(i)];
            readSampleTable(r, layout, numbered("the sample table of vertex track", i), t.times.size(), t.samples);
        }
    }
    if (layout.compact) {
        // Unsigned, unlike the other compact counts, so up to 65535 indices fit. Full records
        // leave the list empty.
        const int32_t count = r.u16("index list");
        if (!checkCount(r, count, 2, "the index list")) return 0;
        rec.indices.resize(static_cast<size_t>(count));
        for (uint16_t& index : rec.indices) {
            index = r.u16("index list");
            if (!r.failed() && index >= rec.vertexCount) {
                r.fail("the index list names a vertex it does not have");
                break;
            }
        }
    }
    // Catches the failures of the helpers above that return nothing, before half-read keys could
    // be turned into tables.
    if (r.failed()) return 0;

    // Tables of every keyed channel the file leaves without one (channel 10
    // when not stored); of the flagged vertex tracks when the file has none.
    for (VTAChannel& c : rec.channels)
        if (c.samples.empty()) c.samples = buildVTASamples(c.times, rec.objectLength);
    // Tracks with a zero flag stay without a table and so keep to their first key.
    if (rec.hasSampleTables == 0)
        for (VTAVertexTrack& t : rec.tracks)
            if (t.sampleFlag != 0) t.samples = buildVTASamples(t.times, rec.objectLength);
    setChangeFlags(rec);
    // Bytes left after the record are not an error.
    return r.position();
}

}  // namespace kiln
