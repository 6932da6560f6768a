/*
 * Turns scene text into VTA bytes in two passes that meet in SceneDescription. The parsing half
 * splits each line into words and lets the statement parsers fill the object opened last, stopping
 * at the first bad line with its number. The writing half encodes each object as a record of its
 * own: it settles defaults, expands or indexes the mesh and emits the fields in a fixed order
 * through Bytes, which picks the number widths of the layout. Poses are applied only while
 * writing, so the description keeps the unposed mesh.
 */
#include "tools/scenes/VtaWriter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "kiln/src/graphics/VTAFormat.h"

namespace vtabuild {

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- Reading the description ----------------------------------------------------------

bool toFloat(const std::string& word, float& out) {
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    // The whole word has to be consumed: "1.5x" stops at the x and fails. The empty word needs its
    // own test, since there `end` sits on the terminator as well.
    return !word.empty() && end && *end == '\0';
}

bool toInt(const std::string& word, long long& out) {
    char* end = nullptr;
    // Base 0 takes the base from the prefix, which lets colours be written in hex; it also makes
    // 010 read as 8.
    out = std::strtoll(word.c_str(), &end, 0);
    return !word.empty() && end && *end == '\0';
}

// The words of one statement with its line number. A failing check stores its message and returns
// false, so a parser can pass the failure on in a single return. The error string is held by
// reference and must outlive the parser.
class LineParser {
public:
    LineParser(std::vector<std::string> words, int line, std::string& error)
        : words_(std::move(words)), line_(line), error_(error) {}

    size_t size() const { return words_.size(); }
    const std::string& word(size_t i) const { return words_[i]; }
    bool fail(const std::string& message) {
        error_ = "line " + std::to_string(line_) + ": " + message;
        return false;
    }
    // `n` includes the keyword: 'pivot' with its three values needs count(4), and the message then
    // speaks of 3 values.
    bool count(size_t n) {
        if (words_.size() == n) return true;
        return fail("'" + words_[0] + "' takes " + std::to_string(n - 1) + " values");
    }
    // An index past the last word fails like a malformed number, so callers may look ahead without
    // checking the size first.
    bool real(size_t i, float& out) {
        if (i < words_.size() && toFloat(words_[i], out)) return true;
        return fail("a number expected after '" + words_[0] + "'");
    }
    bool integer(size_t i, long long& out) {
        if (i < words_.size() && toInt(words_[i], out)) return true;
        return fail("an integer expected after '" + words_[0] + "'");
    }

private:
    std::vector<std::string> words_;
    int line_;
    std::string& error_;
};

bool parseMaterial(LineParser& p, ObjectDescription& o) {
    // The keyword plus whole pairs makes an odd number of words: 'material w8 0.5' has 3. An even
    // number would leave a key without its value.
    if (p.size() < 3 || p.size() % 2 == 0) return p.fail("'material' takes key and value pairs");
    for (size_t i = 1; i + 1 < p.size(); i += 2) {
        const std::string& key = p.word(i);
        long long n = 0;
        if (key == "w8") {
            if (!p.real(i + 1, o.w8)) return false;
            continue;
        }
        if (!p.integer(i + 1, n)) return false;
        // Keeps the low 32 bits. Reading into 64 bits first lets 0xFFFFFFFF through unharmed, and
        // -1 gives the same word.
        const auto word = static_cast<uint32_t>(n);
        if (key == "ambient") {
            o.ambient = word;
        } else if (key == "diffuse") {
            o.diffuse = word;
        } else if (key == "specular") {
            o.specular = word;
        } else if (key == "emissive") {
            // writeObject shifts this word left by one, which would push bit 31 out and lose it.
            if (word & 0x80000000u) return p.fail("an emissive colour is stored shifted: its top bit must be 0");
            o.emissive = word;
        } else if (key == "twosided") {
            o.twoSided = static_cast<int32_t>(n);
        } else if (key == "w1") {
            o.w1 = static_cast<int32_t>(n);
        } else {
            return p.fail("unknown material key '" + key + "'");
        }
    }
    return true;
}

bool parseTexture(LineParser& p, ObjectDescription& o) {
    long long slot = 0;
    // When the slot is not a number, this message replaces the one `integer` has just stored.
    if (p.size() < 3 || !p.integer(1, slot)) return p.fail("'texture' takes a slot and a name");
    if (slot < 0 || slot >= 12) return p.fail("texture slots are 0 to 11");
    TextureSlot& s = o.slots[static_cast<size_t>(slot)];
    s.name = p.word(2);
    s.enabled = true;
    for (size_t i = 3; i < p.size(); ++i) {
        if (p.word(i) == "wrap") {
            s.wrap = true;
        } else if (p.word(i) == "off") {
            s.enabled = false;
        } else if (p.word(i) == "factor") {
            if (!p.real(++i, s.factor)) return false;
        } else {
            return p.fail("unknown texture option '" + p.word(i) + "'");
        }
    }
    return true;
}

bool parseChannel(LineParser& p, ObjectDescription& o) {
    long long index = 0;
    if (p.size() < 3 || !p.integer(1, index)) return p.fail("'channel' takes an index and time:value keys");
    if (index < 0 || index >= 11) return p.fail("channels are 0 to 10");
    auto& keys = o.channels[static_cast<size_t>(index)];
    // A later statement for the same channel replaces the earlier keys instead of adding to them.
    // The new keys stay in the order written; nothing here sorts them.
    keys.clear();
    for (size_t i = 2; i < p.size(); ++i) {
        const std::string& w = p.word(i);
        // Split at the first colon: "0.5:1" gives time 0.5 and value 1, while "1:2:3" fails
        // because "2:3" is not a number.
        const size_t colon = w.find(':');
        Key k;
        if (colon == std::string::npos || !toFloat(w.substr(0, colon), k.time) ||
            !toFloat(w.substr(colon + 1), k.value))
            return p.fail("channel keys are written time:value");
        keys.push_back(k);
    }
    return true;
}

// Each part is a name followed by a fixed number of values, so parts may come in any order, and
// one left out keeps its neutral default from Pose. The pose joins the object only after the whole
// line has been read.
bool parsePose(LineParser& p, ObjectDescription& o) {
    Pose pose;
    if (!p.real(1, pose.time)) return false;
    for (size_t i = 2; i < p.size(); ++i) {
        const std::string& w = p.word(i);
        bool ok = true;
        if (w == "scale") {
            ok = p.real(++i, pose.scale);
        } else if (w == "spin") {
            ok = p.real(++i, pose.spinDegrees);
        } else if (w == "move") {
            ok = p.real(i + 1, pose.dx) && p.real(i + 2, pose.dy) && p.real(i + 3, pose.dz);
            // Leaves `i` on the last value, so that the loop's own increment lands on the next
            // part's name.
            i += 3;
        } else if (w == "uv") {
            ok = p.real(i + 1, pose.du) && p.real(i + 2, pose.dv);
            i += 2;
        } else {
            return p.fail("unknown pose part '" + w + "'");
        }
        if (!ok) return false;
    }
    o.poses.push_back(pose);
    return true;
}

// Fills `out`, which must have room for `n` floats, from the words after the keyword. A surplus
// word is refused just like a missing one.
bool readFloats(LineParser& p, float* out, size_t n) {
    if (!p.count(n + 1)) return false;
    for (size_t i = 0; i < n; ++i)
        if (!p.real(i + 1, out[i])) return false;
    return true;
}

// `q` holds cx, cy, z, width, height, u1, v1, u2, v2. A width of 4 round cx = 10 puts the corners
// at x = 8 and 12. The indices are offset by the vertices already present, so that several shapes
// can share one object.
void addQuad(ObjectDescription& o, const float* q) {
    const float cx = q[0], cy = q[1], z = q[2], hw = q[3] / 2, hh = q[4] / 2;
    const float u1 = q[5], v1 = q[6], u2 = q[7], v2 = q[8];
    const auto first = static_cast<uint32_t>(o.vertices.size());
    o.vertices.push_back({cx - hw, cy - hh, z, 0, 0, -1, u1, v1});
    o.vertices.push_back({cx + hw, cy - hh, z, 0, 0, -1, u2, v1});
    o.vertices.push_back({cx + hw, cy + hh, z, 0, 0, -1, u2, v2});
    o.vertices.push_back({cx - hw, cy + hh, z, 0, 0, -1, u1, v2});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) o.triangles.push_back(first + i);
}

// A fan of `sides` triangles round the centre, the texture rectangle over
// the square of side 2r round it.
void addDisc(ObjectDescription& o, const float* d, int sides) {
    // d[4] is passed over here: it is the number of sides, which the caller has checked and hands
    // in as `sides`.
    const float cx = d[0], cy = d[1], z = d[2], r = d[3];
    const float u1 = d[5], v1 = d[6], u2 = d[7], v2 = d[8];
    const auto centre = static_cast<uint32_t>(o.vertices.size());
    o.vertices.push_back({cx, cy, z, 0, 0, -1, (u1 + u2) / 2, (v1 + v2) / 2});
    for (int k = 0; k < sides; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(sides);
        const float c = std::cos(a), s = std::sin(a);
        // (1 + c) / 2 maps the cosine's -1..1 to 0..1 across the texture rectangle. The first rim
        // vertex has c = 1 and s = 0, so it gets u2 and the v halfway between v1 and v2.
        o.vertices.push_back(
            {cx + r * c, cy + r * s, z, 0, 0, -1, u1 + (u2 - u1) * (1 + c) / 2, v1 + (v2 - v1) * (1 + s) / 2});
    }
    for (int k = 0; k < sides; ++k) {
        o.triangles.push_back(centre);
        o.triangles.push_back(centre + 1 + static_cast<uint32_t>(k));
        // The modulo closes the fan: with 6 sides the last triangle joins the centre, rim vertex 5
        // and rim vertex 0, so the first rim vertex needs no copy.
        o.triangles.push_back(centre + 1 + static_cast<uint32_t>((k + 1) % sides));
    }
}

// One face of a box: four corners in order around it, its normal and v band.
void addFace(ObjectDescription& o, const float (*c)[3], const float* n, float width, float height, float tile,
             float band) {
    const auto first = static_cast<uint32_t>(o.vertices.size());
    // Goes past 1 on a face wider than the tile: 10 units with a tile of 4 give 2.5 repeats, which
    // need a texture slot set to 'wrap'.
    const float us = width / tile;
    // A band is one third of the texture's height, drawn in by 0.02 at both ends to stay clear of
    // its neighbours. Band 1 runs from about 0.353 to 0.647.
    const float v0 = band / 3.0f + 0.02f, v1 = (band + 1) / 3.0f - 0.02f;
    // Corners 0 and 1 get the band's larger v and corners 2 and 3 its smaller one, so a side's
    // corners must be listed with the bottom edge first.
    const float uv[4][2] = {{0, v1}, {us, v1}, {us, v0}, {0, v0}};
    (void)height;
    for (int i = 0; i < 4; ++i) o.vertices.push_back({c[i][0], c[i][1], c[i][2], n[0], n[1], n[2], uv[i][0], uv[i][1]});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) o.triangles.push_back(first + i);
}

// Five faces with four corners of their own, 20 vertices and 10 triangles in all: a corner where
// faces meet needs a different normal for each. With x0 < x1, y0 < y1 and z0 < z1 the corners run
// counterclockwise seen from outside; keep that order when changing a face.
void addBox(ObjectDescription& o, const float* b, float tile) {
    const float x0 = b[0], y0 = b[1], z0 = b[2], x1 = b[3], y1 = b[4], z1 = b[5];
    const float top[4][3] = {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const float px[4][3] = {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}};
    const float py[4][3] = {{x1, y1, z0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}};
    const float nx[4][3] = {{x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}};
    const float ny[4][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}};
    const float up[3] = {0, 0, 1}, npx[3] = {1, 0, 0}, npy[3] = {0, 1, 0}, nnx[3] = {-1, 0, 0}, nny[3] = {0, -1, 0};
    addFace(o, top, up, x1 - x0, y1 - y0, tile, 0);
    addFace(o, px, npx, y1 - y0, z1 - z0, tile, 1);
    addFace(o, py, npy, x1 - x0, z1 - z0, tile, 1);
    addFace(o, nx, nnx, y1 - y0, z1 - z0, tile, 2);
    addFace(o, ny, nny, x1 - x0, z1 - z0, tile, 2);
}

// Applies one statement to the object. Order counts for 'triangle', which can only name vertices
// that earlier lines have added, those of quads, discs and boxes included. A refusal can leave the
// object partly changed, and parseDescription then gives up on the whole text.
bool parseObjectLine(LineParser& p, ObjectDescription& o) {
    const std::string& what = p.word(0);
    if (what == "layout") {
        if (!p.count(2)) return false;
        if (p.word(1) != "full" && p.word(1) != "compact") return p.fail("layouts are 'full' and 'compact'");
        o.compact = p.word(1) == "compact";
    } else if (what == "version") {
        long long v = 0;
        if (!p.count(2) || !p.integer(1, v)) return false;
        o.version = static_cast<int>(v);
    } else if (what == "tables") {
        if (!p.count(2)) return false;
        if (p.word(1) != "stored" && p.word(1) != "built") return p.fail("tables are 'stored' or 'built'");
        o.storedTables = p.word(1) == "stored";
    } else if (what == "length") {
        if (!p.count(2) || !p.real(1, o.length)) return false;
    } else if (what == "parent" || what == "aux") {
        if (!p.count(2)) return false;
        (what == "parent" ? o.parent : o.aux) = p.word(1);
    } else if (what == "upright") {
        if (!p.count(1)) return false;
        o.upright = true;
    } else if (what == "property") {
        std::string text;
        // The line was split at blanks, so the words are joined again with one space between them.
        for (size_t i = 1; i < p.size(); ++i) text += (i > 1 ? " " : "") + p.word(i);
        o.properties.push_back(text);
    } else if (what == "material") {
        return parseMaterial(p, o);
    } else if (what == "texture") {
        return parseTexture(p, o);
    } else if (what == "channel") {
        return parseChannel(p, o);
    } else if (what == "pivot") {
        float v[3];
        if (!readFloats(p, v, 3)) return false;
        // Replaces the whole key lists of channels 0 to 2, so between 'pivot' and 'channel' the
        // later line wins.
        for (int i = 0; i < 3; ++i) o.channels[static_cast<size_t>(i)] = {Key{0.0f, v[i]}};
    } else if (what == "vertex") {
        float v[8];
        if (!readFloats(p, v, 8)) return false;
        o.vertices.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    } else if (what == "triangle") {
        long long a = 0, b = 0, c = 0;
        if (!p.count(4) || !p.integer(1, a) || !p.integer(2, b) || !p.integer(3, c)) return false;
        for (long long i : {a, b, c}) {
            // Checked while still 64 bits wide: narrowing first could wrap a negative or huge
            // index round to a vertex that exists.
            if (i < 0 || static_cast<size_t>(i) >= o.vertices.size()) return p.fail("no vertex " + std::to_string(i));
            o.triangles.push_back(static_cast<uint32_t>(i));
        }
    } else if (what == "quad") {
        float q[9];
        if (!readFloats(p, q, 9)) return false;
        addQuad(o, q);
    } else if (what == "disc") {
        float d[9];
        if (!readFloats(p, d, 9)) return false;
        const int sides = static_cast<int>(d[4]);
        // The count was read as a real, so the truncated value is compared with it: 6 passes,
        // while 6.5 truncates to 6 and is refused.
        if (static_cast<float>(sides) != d[4] || sides < 3 || sides > 64) return p.fail("a disc has 3 to 64 sides");
        addDisc(o, d, sides);
    } else if (what == "box") {
        float b[7];
        if (!readFloats(p, b, 7)) return false;
        // The negated comparison also refuses NaN, which strtof accepts and `b[6] <= 0` would let
        // through. addFace divides by this size.
        if (!(b[6] > 0)) return p.fail("a box's tile size must be above 0");
        addBox(o, b, b[6]);
    } else if (what == "key") {
        return parsePose(p, o);
    } else {
        return p.fail("unknown statement '" + what + "'");
    }
    return true;
}

// Moves every object by `d`, pivots included.
void applyShift(SceneDescription& scene, const std::array<float, 3>& d) {
    for (ObjectDescription& o : scene.objects) {
        for (Vertex& v : o.vertices) {
            v.x += d[0];
            v.y += d[1];
            v.z += d[2];
        }
        for (size_t axis = 0; axis < 3; ++axis) {
            std::vector<Key>& keys = o.channels[axis];
            // An empty pivot channel stands for 0 and has no key to move. Without this one the
            // vertices would shift while the object went on turning about the origin.
            if (keys.empty()) keys.push_back(Key{0.0f, 0.0f});
            for (Key& k : keys) k.value += d[axis];
        }
    }
}

// ---- Writing ------------------------------------------------------------------------------

class Bytes {
public:
    // `compact` decides only what count, real and text write. u32, u16 and f32 keep their widths
    // in both layouts and serve the fields whose size is fixed or chosen by the caller.
    explicit Bytes(bool compact) : compact_(compact) {}
    std::vector<uint8_t> data;

    void u32(uint32_t v) {
        // Lowest byte first on any machine: 0x11223344 goes out as 44 33 22 11.
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void u16(uint16_t v) {
        data.push_back(static_cast<uint8_t>(v));
        data.push_back(static_cast<uint8_t>(v >> 8));
    }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    // The layout's widths: counts int32 or int16, reals float32 or half.
    void count(int64_t n) { compact_ ? u16(static_cast<uint16_t>(n)) : u32(static_cast<uint32_t>(n)); }
    void real(float v) { compact_ ? u16(floatToHalf(v)) : f32(v); }
    void text(const std::string& s) {
        if (compact_) {
            u16(static_cast<uint16_t>(s.size()));
            data.insert(data.end(), s.begin(), s.end());
            return;
        }
        // The length stored is the one without padding: a name of 5 bytes is written as the number
        // 5, its bytes and three zeros. An empty text is the number 0 alone.
        u32(static_cast<uint32_t>(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        // Padding to a multiple of 4 of the text's own length.
        for (size_t n = s.size(); n % 4 != 0; ++n) data.push_back(0);
    }

private:
    bool compact_;
};

// An empty list comes out as a lone zero count, which is what the tracks without keys get.
void writeSamples(Bytes& out, const std::vector<kiln::VTASample>& samples) {
    out.count(static_cast<int64_t>(samples.size()));
    for (const kiln::VTASample& s : samples) {
        out.real(s.t0);
        out.real(s.t1);
        out.count(s.key0);
        out.count(s.key1);
    }
}

// Mesh vertices as written, and the index list of the compact layout.
struct Mesh {
    std::vector<Vertex> vertices;
    // Stays empty in the full layout, where each run of three vertices is a triangle.
    std::vector<uint32_t> indices;
};

// A quad becomes 4 vertices and 6 indices in the compact layout, but 6 vertices in the full one.
// Later counts and track sizes must come from this mesh and not from the description.
Mesh meshOf(const ObjectDescription& o) {
    Mesh mesh;
    if (o.compact) {
        mesh.vertices = o.vertices;
        mesh.indices = o.triangles;
    } else {
        for (uint32_t i : o.triangles) mesh.vertices.push_back(o.vertices[i]);
    }
    return mesh;
}

// The pose about the object's pivot (px, py, pz).
Vertex posed(const Vertex& v, const Pose& p, const float* pivot) {
    // The vertex is taken relative to the pivot, turned, scaled, put back and only then moved, so
    // the move is neither turned nor scaled. With the pivot at (10, 0), a vertex at (12, 0), a
    // spin of 90 and a scale of 2, the result is (10, 4).
    const float a = p.spinDegrees * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    const float x = v.x - pivot[0], y = v.y - pivot[1], z = v.z - pivot[2];
    Vertex r = v;
    r.x = pivot[0] + (x * c - y * s) * p.scale + p.dx;
    r.y = pivot[1] + (x * s + y * c) * p.scale + p.dy;
    r.z = pivot[2] + z * p.scale + p.dz;
    // Normals are only turned: moving and scaling evenly do not change which way a face points,
    // and a turn about z leaves nz as copied.
    r.nx = v.nx * c - v.ny * s;
    r.ny = v.nx * s + v.ny * c;
    r.u = v.u + p.du;
    r.v = v.v + p.dv;
    return r;
}

// Appends one record to `out`, which must have been made for the same layout as `o`. The checks
// come before the first byte, so a refused object leaves `out` untouched. The record holds no
// offsets, so the order of the writes below is the format itself.
bool writeObject(Bytes& out, const ObjectDescription& o, float sceneLength, std::string& error) {
    // Any negative version counts as not given. 0 is a real choice for the full layout and drops
    // channel 10 below.
    const int version = o.version >= 0 ? o.version : (o.compact ? 4 : 1);
    if (o.compact != (version == 3 || version == 4)) {
        error = "object '" + o.name + "': versions 3 and 4 are the compact layout's, and only they";
        return false;
    }
    const float length = o.length >= 0.0f ? o.length : sceneLength;
    const Mesh mesh = meshOf(o);
    const std::vector<Pose> poses = o.poses.empty() ? std::vector<Pose>{Pose{}} : o.poses;
    // Compact counts are 16 bits wide: the number of poses must fit a signed one and the number of
    // indices an unsigned one. 65536 vertices still pass because the highest index is then 65535.
    const int64_t limit = o.compact ? 32767 : INT32_MAX;
    if (static_cast<int64_t>(poses.size()) > limit || (o.compact && mesh.indices.size() > 65535) ||
        (o.compact && mesh.vertices.size() > 65536)) {
        error = "object '" + o.name + "': too many keys, vertices or indices for its layout";
        return false;
    }

    out.u32(static_cast<uint32_t>(version));
    out.count(o.storedTables ? 1 : 0);
    out.u32(static_cast<uint32_t>(mesh.vertices.size()));
    out.real(length);
    out.text(o.name);
    out.text(o.parent);
    out.count(static_cast<int64_t>(o.properties.size()));
    for (const std::string& line : o.properties) out.text(line);
    out.text(o.aux);
    // Material block.
    out.u32(0);
    out.u32(static_cast<uint32_t>(o.w1));
    out.u32(o.ambient);
    out.u32(o.diffuse);
    out.u32(o.specular);
    for (int i = 0; i < 3; ++i) out.u32(0);
    out.real(o.w8);
    for (int i = 0; i < 3; ++i) out.real(0.0f);
    // The stored form of the colour is shifted by one bit: 0x80 goes out as 0x100. parseMaterial
    // has kept the top bit clear for this.
    out.u32(o.emissive << 1);
    out.u32(0);
    out.u32(static_cast<uint32_t>(o.twoSided));
    for (const TextureSlot& s : o.slots) {
        out.text(s.name);
        if (o.compact) {
            out.u16(s.enabled ? 1 : 0);
        } else {
            out.u32(s.enabled ? 1 : 0);
        }
        out.real(s.factor);
        for (int i = 0; i < 2; ++i) o.compact ? out.u16(0) : out.u32(0);
        for (int i = 0; i < 2; ++i) o.compact ? out.u16(s.wrap ? 1 : 0) : out.u32(s.wrap ? 1 : 0);
    }

    // Channels; an object without opacity keys is written fully opaque.
    const bool channel10 = o.compact ? version == 4 : version >= 1;
    const int channels = channel10 ? 11 : 10;
    std::array<std::vector<Key>, 11> keys = o.channels;
    if (keys[3].empty()) keys[3] = {Key{0.0f, 1.0f}};
    // The pivot the poses turn about, as written in the description.
    float pivot[3] = {0, 0, 0};
    // Read before the 'upright' swap below, because posed works in the description's axes. Only
    // the first key is used, so further pivot keys are written to the channels but do not affect
    // the posed vertices.
    for (int i = 0; i < 3; ++i)
        if (!keys[static_cast<size_t>(i)].empty()) pivot[i] = keys[static_cast<size_t>(i)].front().value;
    if (o.upright) {
        // The pivot takes the same turn as the vertices, from (x, y, z) to (x, -z, y): (1, 2, 3)
        // is written as (1, -3, 2). Swapping whole lists keeps each value with its time.
        std::swap(keys[1], keys[2]);
        for (Key& k : keys[1]) k.value = -k.value;
    }
    for (int c = 0; c < channels; ++c) {
        const auto& k = keys[static_cast<size_t>(c)];
        out.count(static_cast<int64_t>(k.size()));
        // All the times of a channel come first and then all its values, not pairs.
        for (const Key& key : k) out.real(key.time);
        for (const Key& key : k) out.real(key.value);
    }

    // Vertex tracks 0-7 keyed at the poses; the full layout stores v as 1 - v.
    std::vector<float> poseTimes;
    for (const Pose& p : poses) poseTimes.push_back(p.time);
    // One track for each vertex component, in the order of `values` below; tracks 8 to 17 are just
    // two zero counts. A keyed track lists every vertex of the first pose, then every vertex of
    // the next: 2 poses of 6 vertices make 12 values.
    for (int track = 0; track < 18; ++track) {
        const bool keyed = track < 8;
        out.count(keyed ? 1 : 0);
        out.count(keyed ? static_cast<int64_t>(poses.size()) : 0);
        if (!keyed) continue;
        for (float t : poseTimes) out.real(t);
        for (const Pose& p : poses)
            for (const Vertex& v : mesh.vertices) {
                Vertex w = posed(v, p, pivot);
                if (o.upright) {
                    // Must follow the posing: turned upright first, the object would spin about
                    // the written z axis instead of within its own plane.
                    w = Vertex{w.x, -w.z, w.y, w.nx, -w.nz, w.ny, w.u, w.v};
                }
                const float values[8] = {w.x, w.y, w.z, w.nx, w.ny, w.nz, w.u, o.compact ? w.v : 1.0f - w.v};
                out.real(values[track]);
            }
    }
    if (o.storedTables) {
        // Built from `keys` and not from the description, so that the tables match what was
        // written, with the added opacity key and the upright swap.
        for (int c = 0; c < channels; ++c)
            writeSamples(out, kiln::buildVTASamples(
                                  [&] {
                                      std::vector<float> t;
                                      for (const Key& key : keys[static_cast<size_t>(c)]) t.push_back(key.time);
                                      return t;
                                  }(),
                                  length));
        for (int track = 0; track < 18; ++track)
            writeSamples(out, track < 8 ? kiln::buildVTASamples(poseTimes, length) : std::vector<kiln::VTASample>{});
    }
    if (o.compact) {
        // The limits checked at the top make these casts exact for indices that name the mesh's
        // own vertices.
        out.u16(static_cast<uint16_t>(mesh.indices.size()));
        for (uint32_t i : mesh.indices) out.u16(static_cast<uint16_t>(i));
    }
    return true;
}

}  // namespace

// Takes the value apart into sign, exponent and mantissa and rebuilds it with 5 exponent and 10
// mantissa bits. For 1.0 the exponent field is 127, so `e` is 15 and the result 0x3C00; -2.0 gives
// 0xC000.
uint16_t floatToHalf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFFu;
    // Infinity or NaN. The extra 0x200 keeps a NaN from turning into infinity when its mantissa is
    // dropped.
    if (exponent == 0xFF) return static_cast<uint16_t>(sign | 0x7C00u | (mantissa ? 0x200u : 0u));
    const int e = exponent - 127 + 15;
    // 65536 is the first power of two to land here, with `e` = 31.
    if (e >= 31) return static_cast<uint16_t>(sign | 0x7C00u);
    if (e <= 0) {
        // Below 2^-25, half the smallest subnormal, the value rounds to a zero that keeps its
        // sign.
        if (e < -10) return sign;
        // Subnormals have no implied leading 1, so it is made explicit before shifting. 2^-15 has
        // `e` = 0 and a shift of 14, which turns 0x800000 into 0x200.
        mantissa |= 0x800000u;
        const int shift = 14 - e;
        uint32_t half = mantissa >> shift;
        const uint32_t rest = mantissa & ((1u << shift) - 1), halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (half & 1u))) ++half;
        return static_cast<uint16_t>(sign | half);
    }
    uint32_t half = static_cast<uint32_t>(e) << 10 | mantissa >> 13;
    const uint32_t rest = mantissa & 0x1FFFu;
    // A tie goes to the even neighbour: between 2048 and 4096 halves are 2 apart, so 2049 becomes
    // 2048 and 2051 becomes 2052.
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u))) ++half;  // a carry rounds up to infinity
    return static_cast<uint16_t>(sign | half);
}

// `object` is the parser's state: while it is null only 'length', 'shift' and 'object' are
// accepted, and afterwards each statement goes to the newest object. `out` is reset first, and
// after a failure it holds whatever was read up to the bad line.
bool parseDescription(const std::string& text, SceneDescription& out, std::string& error) {
    out = SceneDescription();
    std::optional<std::array<float, 3>> shift;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    ObjectDescription* object = nullptr;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so that messages give the line's
        // true place in the text.
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        LineParser p(words, number, error);
        if (words[0] == "object") {
            if (!p.count(2)) return false;
            out.objects.emplace_back();
            object = &out.objects.back();
            object->name = words[1];
        } else if (!object && words[0] == "shift") {
            // A second 'shift' replaces the first; they do not add up.
            shift.emplace();
            if (!readFloats(p, shift->data(), 3)) return false;
        } else if (!object) {
            if (words[0] != "length") return p.fail("'" + words[0] + "' before the first object");
            // Here 'length' is the scene's; after the first 'object' the same word sets that
            // object's own.
            if (!p.count(2) || !p.real(1, out.length)) return false;
        } else if (!parseObjectLine(p, *object)) {
            return false;
        }
    }
    // Waits until the end because the vertices and pivots it moves come after the 'shift' line.
    if (shift) applyShift(out, *shift);
    return true;
}

std::vector<uint8_t> writeScene(const SceneDescription& scene, std::string& error) {
    // The header uses the full widths whatever the objects choose. Each record gets its own Bytes
    // below, so both layouts can share a file.
    Bytes header(false);
    header.f32(scene.length);
    header.u32(static_cast<uint32_t>(scene.objects.size()));
    std::vector<uint8_t> file = header.data;
    for (const ObjectDescription& o : scene.objects) {
        Bytes record(o.compact);
        // One refused object drops the whole image, so a caller cannot save half a scene. Success
        // returns at least the 8 bytes of the header.
        if (!writeObject(record, o, scene.length, error)) return {};
        file.insert(file.end(), record.data.begin(), record.data.end());
    }
    return file;
}

}  // namespace vtabuild
