// Our particle engine behind the kit's C interface (see MagicParticles.h).

#include "platform/particles/MagicParticles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Utf.h"

namespace {

// ---- small helpers -----------------------------------------------------------

// The engine's own linear congruential generator (never the game's).
struct Rng {
    uint32_t state = 1;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state;
    }
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the product cannot round
    // up to 1.
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float range(float a, float b) { return a + (b - a) * unit(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Needs a unit quaternion, which Magic_SetEmitterDirection ensures by normalising. The default (0,
// 0, 0, 1) makes t zero and returns v unchanged.
Vec3 rotate(const MAGIC_DIRECTION& q, const Vec3& v) {
    // v' = q v q*, written out.
    const float tx = 2.0f * (q.y * v.z - q.z * v.y);
    const float ty = 2.0f * (q.z * v.x - q.x * v.z);
    const float tz = 2.0f * (q.x * v.y - q.y * v.x);
    return {v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
            v.z + q.w * tz + (q.x * ty - q.y * tx)};
}

// Mixes the four bytes separately, so the order of the channels does not matter. Halfway from 0x00
// to 0xFF is 127.5, which lround takes to 128.
uint32_t lerpColour(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        const float c = ca + (cb - ca) * t;
        out |= static_cast<uint32_t>(std::lround(c < 0 ? 0 : c > 255 ? 255 : c)) << shift;
    }
    return out;
}

// Bounded little-endian reader over the bytes the header's length allows.
class Reader {
public:
    // Failure is sticky: after one short read, later reads return zero or empty and the position
    // stays put, so a caller can read a whole record and test ok() once.
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    size_t offset() const { return pos_; }
    uint8_t u8() {
        if (!need(1)) return 0;
        return data_[pos_++];
    }
    uint16_t u16() {
        if (!need(2)) return 0;
        const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t u32() {
        if (!need(4)) return 0;
        const uint32_t v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
                           (static_cast<uint32_t>(data_[pos_ + 2]) << 16) |
                           (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return v;
    }
    float f32() {
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, 4);
        // NaN and infinity count as a failed read, so the range checks in readFile only have to
        // deal with finite numbers.
        if (!std::isfinite(f)) ok_ = false;
        return f;
    }
    std::string text() {
        const uint8_t n = u8();
        // The length is one byte, so a text has at most 255 bytes and no terminator in the file.
        if (!need(n)) return {};
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }

private:
    bool need(size_t n) {
        // pos_ never passes size_, so the subtraction cannot wrap, whereas pos_ + n could for a
        // huge n.
        if (!ok_ || size_ - pos_ < n) {
            ok_ = false;
            return false;
        }
        return true;
    }
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// ---- model ---------------------------------------------------------------------

struct Frame {
    uint16_t x, y, w, h;
};

struct Atlas {
    int width = 0, height = 0;
    std::string file;
    std::vector<Frame> frames;
};

struct Kind {  // one emitter record of a file
    std::string name, folder;
    // Times are in milliseconds, rate is births per second and speeds are units per second before
    // the emitter's scale.
    float duration, interval1, rate, lifeMin, lifeMax, speedMin, speedMax;
    Vec3 dir;
    // Half-angle of the birth cone, in degrees.
    float spread;
    Vec3 gravity;
    float areaX, areaY, sizeStart, sizeEnd, sizeJitter;
    uint32_t colourStart, colourEnd;
    // spin is in degrees per second, updateStep in milliseconds.
    float spin, updateStep;
    uint16_t atlas, frame;
    // Bits: 1 intense, 2 loops, 4 interpolation, 8 position mode, 16 direction mode. A value of 6
    // loops with interpolation on.
    uint8_t flags;
};

struct File {
    std::vector<Atlas> atlases;
    std::vector<Kind> kinds;
    int firstAtlas = 0;  // index of its first atlas among all created atlases
    std::string folder;  // current folder
    // Result of the last Magic_FindFirst. Each entry starts with F for a folder or E for an
    // emitter, and Magic_FindNext strips that letter.
    std::vector<std::string> found;
    // Backs the name pointer given to the caller, so the next successful find on this file
    // overwrites it.
    std::string foundName;
};

// age and life are in milliseconds, angle in degrees. size is a factor on the kind's size, not a
// length.
struct Particle {
    Vec3 pos, vel;
    float age, life, size, angle, spin;
};

struct State {  // what a snapshot keeps
    std::vector<Particle> particles;
    // Emitter position at the last reset or restore; a snapshot's particles are shifted by the
    // distance from here.
    Vec3 origin;
    double time = 0;
    // Fraction of a birth carried over to the next step, so low rates still emit at short steps.
    float emitDebt = 0;
    Rng rng;
};

// Holds its own copy of the kind and the texture rectangle, so it keeps playing after its file is
// closed.
struct Emitter {
    Kind kind;
    std::string name;
    // Copied by Magic_DuplicateEmitter, so a duplicate shares its source's number and, with random
    // mode off, its seed.
    unsigned identifier = 0;
    int atlasIndex = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    int loopMode = 1;
    // ended is set by step() when it reports the end, and resetState() clears it.
    bool interpolation = true, interrupt = false, randomMode = true, ended = false;
    int positionMode = 0, directionMode = 0;
    float scale = 1.0f;
    MAGIC_POSITION position{0, 0, 0};
    MAGIC_DIRECTION direction{0, 0, 0, 1};
    State state;
    // Mode 0 never loops, 1 follows the file's flag and 2 always loops.
    bool loops() const { return loopMode == 1 ? (kind.flags & 2) != 0 : loopMode == 2; }
};

struct Engine {
    std::map<int, std::unique_ptr<File>> files;
    // Counts up without reuse, so the id of a closed file does not come to mean another one until
    // Magic_Reset.
    int nextFile = 1;
    std::vector<std::unique_ptr<Emitter>> emitters;  // index = id - 1
    // Grows as files open and is not cut when they close, because emitters and pending changes
    // refer to it by index.
    std::vector<Atlas> atlases;                      // every atlas created, in order
    std::deque<MAGIC_CHANGE_ATLAS> changes;
    std::string changeFile;
    // Kept in memory under the name passed to Magic_EmitterToInterval1; no file is written.
    std::map<std::string, State> snapshots;
    unsigned nextIdentifier = 1;
    Rng rng;
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The list being handed out.
    Emitter* listed = nullptr;
    size_t listCursor = 0;
    std::string utf8;
};

// Never destroyed: the kit's users release their emitters from their own
// static destructors (the particle manager is one, and may be made before
// the kit's first call), also when the program ends by exit() mid-run.
Engine& engine() {
    static Engine* const e = new Engine;
    return *e;
}

// Ids start at 1 so that 0 can mean none. A released slot holds null, so a stale id gives null
// until the slot is reused.
Emitter* find(HM_EMITTER id) {
    Engine& e = engine();
    if (id < 1 || static_cast<size_t>(id) > e.emitters.size()) return nullptr;
    return e.emitters[static_cast<size_t>(id) - 1].get();
}

File* findFile(HM_FILE id) {
    auto it = engine().files.find(id);
    return it == engine().files.end() ? nullptr : it->second.get();
}

// Fills the lowest empty slot first, so the id of an unloaded emitter can come back for a new one.
HM_EMITTER store(std::unique_ptr<Emitter> emitter) {
    auto& list = engine().emitters;
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i]) {
            list[i] = std::move(emitter);
            return static_cast<HM_EMITTER>(i + 1);
        }
    list.push_back(std::move(emitter));
    return static_cast<HM_EMITTER>(list.size());
}

// Longest cycle and life a file may give (ten minutes).
constexpr float kMaxMs = 600000.0f;

// On false, out may be partly filled and must be dropped, as Magic_OpenFileInMemory does.
bool readFile(const uint8_t* image, File& out) {
    // The header first: only the bytes its length names are read.
    Reader head(image, 16);
    if (head.u8() != 'G' || head.u8() != '4' || head.u8() != 'P' || head.u8() != 'T') return false;
    if (head.u16() != 1) return false;
    // Skipped, but it has to be read so that the length comes from byte 8.
    head.u16();
    const uint32_t length = head.u32();
    const uint16_t atlasCount = head.u16(), emitterCount = head.u16();
    // A length below 16 would wrap in the subtraction below and give the second reader a huge
    // size.
    if (!head.ok() || length < 16 || atlasCount == 0) return false;
    Reader r(image + 16, length - 16);
    for (int a = 0; a < atlasCount; ++a) {
        Atlas atlas;
        atlas.width = r.u16();
        atlas.height = r.u16();
        atlas.file = r.text();
        const uint16_t frames = r.u16();
        if (!r.ok() || frames == 0 || atlas.width == 0 || atlas.height == 0 || atlas.file.empty()) return false;
        for (int f = 0; f < frames && r.ok(); ++f) {
            // Braces evaluate their items left to right, so the four reads follow the file's
            // order; function arguments would not promise that.
            Frame fr{r.u16(), r.u16(), r.u16(), r.u16()};
            // The sums are made in int and cannot wrap at 16 bits. With a width of 64, x = 60 and
            // w = 8 give 68 and the file is refused.
            if (fr.x + fr.w > atlas.width || fr.y + fr.h > atlas.height) return false;
            atlas.frames.push_back(fr);
        }
        out.atlases.push_back(std::move(atlas));
    }
    for (int i = 0; i < emitterCount; ++i) {
        Kind k;
        k.name = r.text();
        k.folder = r.text();
        k.duration = r.f32();
        k.interval1 = r.f32();
        k.rate = r.f32();
        k.lifeMin = r.f32();
        k.lifeMax = r.f32();
        k.speedMin = r.f32();
        k.speedMax = r.f32();
        k.dir = {r.f32(), r.f32(), r.f32()};
        k.spread = r.f32();
        k.gravity = {r.f32(), r.f32(), r.f32()};
        k.areaX = r.f32();
        k.areaY = r.f32();
        k.sizeStart = r.f32();
        k.sizeEnd = r.f32();
        k.sizeJitter = r.f32();
        k.colourStart = r.u32();
        k.colourEnd = r.u32();
        k.spin = r.f32();
        k.updateStep = r.f32();
        k.atlas = r.u16();
        k.frame = r.u16();
        k.flags = r.u8();
        if (!r.ok() || k.name.empty()) return false;
        // Checked once here, so Magic_LoadEmitter can index the atlas and the frame without a
        // test.
        if (k.atlas >= out.atlases.size() || k.frame >= out.atlases[k.atlas].frames.size()) return false;
        // At least 1 ms must lie between interval1 and duration: step() jumps back to interval1
        // when a looping cycle ends, and with no gap its loop would not advance. lifeMin above
        // zero keeps the later age / life defined.
        if (k.duration <= 0 || k.duration > kMaxMs || k.interval1 < 0 || k.duration - k.interval1 < 1 || k.rate < 0 ||
            k.rate > 100000 || k.lifeMin <= 0 || k.lifeMax < k.lifeMin || k.lifeMax > kMaxMs || k.updateStep < 1 ||
            k.updateStep > 1000)
            return false;
        // spawn() builds its cone on a unit axis. An axis too short to normalise becomes (0, -1,
        // 0).
        const float len = std::sqrt(k.dir.x * k.dir.x + k.dir.y * k.dir.y + k.dir.z * k.dir.z);
        if (len > 1e-6f)
            k.dir = {k.dir.x / len, k.dir.y / len, k.dir.z / len};
        else
            k.dir = {0, -1, 0};
        out.kinds.push_back(std::move(k));
    }
    return r.ok();
}

// ---- simulation ------------------------------------------------------------------

constexpr size_t kMaxParticles = 20000;  // per emitter, whatever the rate

// Draws from the emitter's own generator in a fixed order; adding, removing or moving a draw
// changes how every seeded effect looks.
void spawn(Emitter& em) {
    const Kind& k = em.kind;
    State& s = em.state;
    Rng& rng = s.rng;
    Particle p;
    const float s1 = em.scale;
    // The area reaches areaX and areaY to both sides of the emitter, grows with scale and is not
    // turned by the direction. z gets no scatter.
    p.pos = {em.position.x + rng.range(-k.areaX, k.areaX) * s1, em.position.y + rng.range(-k.areaY, k.areaY) * s1,
             em.position.z};
    // A direction inside the cone around the axis.
    const float spread = k.spread * 3.14159265f / 180.0f;
    // theta tilts away from the axis and phi turns around it, so a spread of 0 sends every
    // particle straight along the axis.
    const float theta = rng.range(-spread, spread), phi = rng.range(0.0f, 6.2831853f);
    Vec3 a = k.dir;
    // Both candidates are perpendicular to the axis. The first shrinks to nothing when the axis
    // nears z, so the second takes over there and the division by sl stays well defined.
    Vec3 side = std::fabs(a.z) < 0.9f ? Vec3{-a.y, a.x, 0} : Vec3{0, -a.z, a.y};
    const float sl = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
    side = {side.x / sl, side.y / sl, side.z / sl};
    // The cross product of two perpendicular unit vectors is already of unit length.
    const Vec3 up{a.y * side.z - a.z * side.y, a.z * side.x - a.x * side.z, a.x * side.y - a.y * side.x};
    const float ct = std::cos(theta), st = std::sin(theta), cp = std::cos(phi), sp = std::sin(phi);
    Vec3 d{a.x * ct + (side.x * cp + up.x * sp) * st, a.y * ct + (side.y * cp + up.y * sp) * st,
           a.z * ct + (side.z * cp + up.z * sp) * st};
    // The cone is built around the file's axis first and then turned as a whole with the emitter.
    d = rotate(em.direction, d);
    const float speed = rng.range(k.speedMin, k.speedMax) * s1;
    p.vel = {d.x * speed, d.y * speed, d.z * speed};
    p.age = 0;
    p.life = rng.range(k.lifeMin, k.lifeMax);
    // A jitter of 0.25 gives factors from just above 0.75 up to 1, so particles only get smaller.
    p.size = 1.0f - k.sizeJitter * rng.unit();
    p.angle = rng.range(0.0f, 360.0f);
    p.spin = k.spin * (rng.unit() < 0.5f ? -1.0f : 1.0f);
    if (s.particles.size() < kMaxParticles) s.particles.push_back(p);
}

// Leaves the generator alone, so in a replay the random draws go on rather than repeat. Position,
// scale and modes stay too.
void resetState(Emitter& em) {
    em.state.particles.clear();
    em.state.time = 0;
    em.state.emitDebt = 0;
    em.state.origin = {em.position.x, em.position.y, em.position.z};
    em.ended = false;
}

// Advances by ms; false when the emitter has ended.
bool step(Emitter& em, double ms) {
    // An emitter that has reported its end plays again from its start.
    if (em.ended) resetState(em);
    const Kind& k = em.kind;
    State& s = em.state;
    const float dt = static_cast<float>(ms) / 1000.0f;
    // Gravity turns with the emitter, so a rotated effect keeps its shape.
    const Vec3 g = rotate(em.direction, k.gravity);
    size_t live = 0;
    // Survivors are packed to the front in their old order. live never passes the element being
    // read, so nothing unread is overwritten.
    for (Particle& p : s.particles) {
        p.age += static_cast<float>(ms);
        if (p.age >= p.life) continue;
        // Velocity changes before position, so the path depends somewhat on the step length.
        p.vel.x += g.x * em.scale * dt;
        p.vel.y += g.y * em.scale * dt;
        p.vel.z += g.z * em.scale * dt;
        p.pos.x += p.vel.x * dt;
        p.pos.y += p.vel.y * dt;
        p.pos.z += p.vel.z * dt;
        p.angle += p.spin * dt;
        s.particles[live++] = p;
    }
    s.particles.resize(live);
    // Births over the part of the step that lies inside an emitting cycle.
    double left = ms;
    // With duration 1000, interval1 400, time 900 and a step of 300, a looping emitter emits for
    // 100 ms, jumps to 400, emits for 200 ms more and stops at 600.
    while (left > 0) {
        const bool emitting = s.time < k.duration;
        if (!emitting) {
            if (em.loops() && !em.interrupt) {
                // Goes back to interval1 rather than 0, so the lead-in before it plays once per
                // start.
                s.time = k.interval1;
                continue;
            }
            break;
        }
        const double part = std::min(left, static_cast<double>(k.duration) - s.time);
        // At 50 births a second a 16 ms step adds 0.8: the first step bears none, the second
        // reaches 1.6, bears one and carries 0.6.
        s.emitDebt += static_cast<float>(part) * k.rate / 1000.0f;
        const float births = std::floor(s.emitDebt);
        s.emitDebt -= births;
        // Births past the cap are dropped without being drawn.
        const size_t room = kMaxParticles - std::min(kMaxParticles, s.particles.size());
        const size_t count = std::min(room, static_cast<size_t>(births));
        // New particles start at age 0 and first move in the next step, since the motion loop has
        // already run.
        for (size_t i = 0; i < count; ++i) spawn(em);
        s.time += part;
        left -= part;
    }
    // Emission being over is not enough: the end is reported only once the last particle has died.
    if (s.time >= k.duration && (!em.loops() || em.interrupt) && s.particles.empty()) {
        em.ended = true;
        return false;
    }
    return true;
}

// The same identifier always gives the same seed, which makes play repeatable with random mode
// off. The product wraps at 32 bits.
uint32_t kindSeed(unsigned identifier) {
    return identifier * 2654435761u + 12345u;
}

}  // namespace

extern "C" {

// Takes no size: reading goes as far as the header's length says, so the buffer must hold that
// many bytes. Magic_IsFileImageWithin can check this beforehand. Returns 0 when the image is null
// or refused.
HM_FILE Magic_OpenFileInMemory(const char* image) {
    if (!image) return 0;
    auto file = std::make_unique<File>();
    if (!readFile(reinterpret_cast<const uint8_t*>(image), *file)) return 0;
    Engine& e = engine();
    // Taken before the loop adds this file's atlases. If two exist already, this file's atlas 1
    // gets index 3.
    file->firstAtlas = static_cast<int>(e.atlases.size());
    for (const Atlas& a : file->atlases) {
        MAGIC_CHANGE_ATLAS c{};
        c.type = MAGIC_CHANGE_ATLAS_CREATE;
        c.index = static_cast<int>(e.atlases.size());
        c.width = a.width;
        c.height = a.height;
        e.atlases.push_back(a);
        // Queued until the caller fetches it with Magic_GetNextAtlasChange and learns which
        // texture to load.
        e.changes.push_back(c);
    }
    const HM_FILE id = e.nextFile++;
    e.files[id] = std::move(file);
    return id;
}

bool Magic_IsFileImageWithin(const char* image, size_t size) {
    if (!image || size < 16) return false;
    const auto* b = reinterpret_cast<const uint8_t*>(image);
    // The same four bytes, 8 to 11, that readFile takes as the length. Nothing else of the image
    // is looked at here.
    const uint32_t length = static_cast<uint32_t>(b[8]) | (static_cast<uint32_t>(b[9]) << 8) |
                            (static_cast<uint32_t>(b[10]) << 16) | (static_cast<uint32_t>(b[11]) << 24);
    return length >= 16 && length <= size;
}

// Loaded emitters and the atlas list stay in use; only the file ids stop working.
void Magic_CloseAllFiles() {
    engine().files.clear();
}

int Magic_SetCurrentFolder(HM_FILE id, const char* path) {
    File* f = findFile(id);
    if (!f || !path) return MAGIC_ERROR;
    std::string p = path;
    if (p == "..") {
        // From "a/b" this goes to "a", and from a top folder or the root to the root.
        const size_t slash = f->folder.rfind('/');
        f->folder = slash == std::string::npos ? "" : f->folder.substr(0, slash);
        return MAGIC_SUCCESS;
    }
    if (p.empty() || p == "/") {
        f->folder.clear();
        return MAGIC_SUCCESS;
    }
    const std::string target = f->folder.empty() ? p : f->folder + "/" + p;
    // Folders exist only as paths on emitters, so "a" counts when there is just "a/b". The added
    // slash keeps "fire" from matching "fireball". On failure the current folder is unchanged.
    for (const Kind& k : f->kinds)
        if (k.folder == target || k.folder.rfind(target + "/", 0) == 0) {
            f->folder = target;
            return MAGIC_SUCCESS;
        }
    return MAGIC_ERROR;
}

const char* Magic_FindFirst(HM_FILE id, MAGIC_FIND_DATA* data, int mode) {
    File* f = findFile(id);
    if (!f || !data) return nullptr;
    // The list belongs to the file, not to data, so a new search replaces the one a running
    // Magic_FindNext walk reads.
    f->found.clear();
    const std::string prefix = f->folder.empty() ? "" : f->folder + "/";
    // Folders first, each once, then the emitters, in file order.
    if (mode & MAGIC_FOLDER_MODE)
        for (const Kind& k : f->kinds) {
            // Keeps only folders below the current one; at the root the prefix is empty and this
            // drops emitters without a folder.
            if (k.folder.size() <= prefix.size() || k.folder.rfind(prefix, 0) != 0) continue;
            if (k.folder == f->folder) continue;
            std::string rest = k.folder.substr(prefix.size());
            // Keeps one level: seen from "a", the folder "a/b/c" is listed as "b".
            rest = rest.substr(0, rest.find('/'));
            const std::string entry = "F" + rest;
            bool seen = false;
            for (const std::string& s : f->found) seen = seen || s == entry;
            if (!seen) f->found.push_back(entry);
        }
    if (mode & MAGIC_EMITTER_MODE)
        for (const Kind& k : f->kinds)
            if (k.folder == f->folder) f->found.push_back("E" + k.name);
    data->mode = mode;
    data->index = 0;
    return Magic_FindNext(id, data);
}

const char* Magic_FindNext(HM_FILE id, MAGIC_FIND_DATA* data) {
    File* f = findFile(id);
    if (!f || !data || data->index < 0 || static_cast<size_t>(data->index) >= f->found.size()) return nullptr;
    const std::string& entry = f->found[static_cast<size_t>(data->index++)];
    data->type = entry[0] == 'F' ? MAGIC_FOLDER : MAGIC_EMITTER;
    f->foundName = entry.substr(1);
    data->name = f->foundName.c_str();
    return data->name;
}

int Magic_GetStaticAtlasCount(HM_FILE id) {
    File* f = findFile(id);
    return f ? static_cast<int>(f->atlases.size()) : 0;
}

// Looks only in the file's current folder, and the first of several equal names wins. Returns 0 if
// none matches.
HM_EMITTER Magic_LoadEmitter(HM_FILE id, const char* name) {
    File* f = findFile(id);
    if (!f || !name) return 0;
    for (const Kind& k : f->kinds) {
        if (k.folder != f->folder || k.name != name) continue;
        Engine& e = engine();
        auto em = std::make_unique<Emitter>();
        em->kind = k;
        em->name = k.name;
        em->identifier = e.nextIdentifier++;
        em->atlasIndex = f->firstAtlas + k.atlas;
        const Atlas& a = f->atlases[k.atlas];
        const Frame& fr = a.frames[k.frame];
        // Texture coordinates as fractions of the atlas: x = 32 and w = 32 in a width of 128 give
        // 0.25 to 0.5.
        em->u0 = static_cast<float>(fr.x) / static_cast<float>(a.width);
        em->v0 = static_cast<float>(fr.y) / static_cast<float>(a.height);
        em->u1 = static_cast<float>(fr.x + fr.w) / static_cast<float>(a.width);
        em->v1 = static_cast<float>(fr.y + fr.h) / static_cast<float>(a.height);
        em->interpolation = (k.flags & 4) != 0;
        em->positionMode = (k.flags & 8) ? 1 : 0;
        em->directionMode = (k.flags & 16) ? 1 : 0;
        // Seeded from the engine's generator, so Magic_SetRandomSeed followed by the same calls
        // gives the same effects.
        em->state.rng.state = e.rng.next();
        return store(std::move(em));
    }
    return 0;
}

HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER id) {
    Emitter* src = find(id);
    if (!src) return 0;
    auto em = std::make_unique<Emitter>(*src);
    // The copy takes over live particles and cycle time but not the generator, so with random mode
    // on the two drift apart from here.
    em->state.rng.state = src->randomMode ? engine().rng.next() : kindSeed(src->identifier);
    return store(std::move(em));
}

int Magic_UnloadEmitter(HM_EMITTER id) {
    Engine& e = engine();
    if (!find(id)) return MAGIC_ERROR;
    // The list being handed out would otherwise point at a deleted emitter.
    if (e.listed == e.emitters[static_cast<size_t>(id) - 1].get()) e.listed = nullptr;
    // The slot is emptied, not erased, because ids are positions and the later ones must not
    // shift. Empty slots at the end are then trimmed.
    e.emitters[static_cast<size_t>(id) - 1].reset();
    while (!e.emitters.empty() && !e.emitters.back()) e.emitters.pop_back();
    return MAGIC_SUCCESS;
}

const char* Magic_GetEmitterName(HM_EMITTER id) {
    Emitter* em = find(id);
    return em ? em->name.c_str() : nullptr;
}

unsigned int Magic_GetEmitterID(HM_EMITTER id) {
    Emitter* em = find(id);
    return em ? em->identifier : 0;
}

bool Magic_Update(HM_EMITTER id, double ms) {
    Emitter* em = find(id);
    // Written as a negation so that NaN is caught along with negative times; an existing emitter
    // then stays unchanged and still counts as running.
    if (!em || !(ms >= 0)) return em != nullptr;
    // Caps one call at ten seconds, which bounds the work done after a long pause.
    return step(*em, std::min(ms, 10000.0));
}

double Magic_GetUpdateTime(HM_EMITTER id) {
    Emitter* em = find(id);
    return em ? em->kind.updateStep : 0.0;
}

// Clears the particles at once, and the next update plays from the start. To let live particles
// fade out instead, use Magic_SetInterrupt.
int Magic_Stop(HM_EMITTER id) {
    Emitter* em = find(id);
    if (!em) return MAGIC_ERROR;
    resetState(*em);
    return MAGIC_SUCCESS;
}

int Magic_Restart(HM_EMITTER id) {
    Emitter* em = find(id);
    if (!em) return MAGIC_ERROR;
    resetState(*em);
    return MAGIC_SUCCESS;
}

// True from the first moment at interval1 on, and false once the end has been reported.
bool Magic_InInterval(HM_EMITTER id) {
    Emitter* em = find(id);
    return em && !em->ended && em->state.time >= em->kind.interval1;
}

bool Magic_IsInterval1(HM_EMITTER id) {
    Emitter* em = find(id);
    return em && em->kind.interval1 > 0;
}

// Brings the emitter to interval1 at once, either from a snapshot stored under file or by
// simulating the lead-in. A null or empty name skips snapshots, and speed has no effect when one
// is found.
int Magic_EmitterToInterval1(HM_EMITTER id, float speed, const char* file) {
    Emitter* em = find(id);
    if (!em) return MAGIC_ERROR;
    Engine& e = engine();
    const Vec3 here{em->position.x, em->position.y, em->position.z};
    if (file && *file) {
        auto it = e.snapshots.find(file);
        if (it != e.snapshots.end()) {
            // The snapshot's particles move to where the emitter stands now.
            const Rng keep = em->state.rng;
            em->state = it->second;
            // Keeping its own generator lets emitters that start from one snapshot differ
            // afterwards.
            em->state.rng = keep;
            for (Particle& p : em->state.particles) {
                // A snapshot taken at x = 100 and restored at x = 130 moves each particle by 30.
                p.pos.x += here.x - it->second.origin.x;
                p.pos.y += here.y - it->second.origin.y;
                p.pos.z += here.z - it->second.origin.z;
            }
            em->state.origin = here;
            em->ended = false;
            return MAGIC_SUCCESS;
        }
    }
    resetState(*em);
    // The emitter's own step, but never more than 1,000 steps to interval 1.
    const double stepMs = std::max(static_cast<double>(em->kind.updateStep) * (speed > 0 ? speed : 1.0f),
                                   static_cast<double>(em->kind.interval1) / 1000.0);
    const bool interrupted = em->interrupt;
    em->interrupt = false;
    // The small margin stops a rounding remainder from costing one more tiny step.
    while (em->state.time + 1e-9 < em->kind.interval1) {
        // The last step is cut to the time left, so the emitter stops at interval1 and not beyond
        // it.
        step(*em, std::min(stepMs, em->kind.interval1 - em->state.time));
    }
    em->interrupt = interrupted;
    if (file && *file) e.snapshots[file] = em->state;
    return MAGIC_SUCCESS;
}

// Takes effect at the end of the running cycle: step() then does not loop, and live particles play
// out.
int Magic_SetInterrupt(HM_EMITTER id, bool interrupt) {
    Emitter* em = find(id);
    if (!em) return MAGIC_ERROR;
    em->interrupt = interrupt;
    return MAGIC_SUCCESS;
}

bool Magic_IsInterrupt(HM_EMITTER id) {
    Emitter* em = find(id);
    return em && em->interrupt;
}

int Magic_SetLoopMode(HM_EMITTER id, int mode) {
    Emitter* em = find(id);
    if (!em || mode < 0 || mode > 2) return MAGIC_ERROR;
    em->loopMode = mode;
    return MAGIC_SUCCESS;
}

int Magic_GetLoopMode(HM_EMITTER id) {
    Emitter* em = find(id);
    return em ? em->loopMode : MAGIC_ERROR;
}

int Magic_SetInterpolationMode(HM_EMITTER id, bool on) {
    Emitter* em = find(id);
    if (!em) return MAGIC_ERROR;
    em->interpolation = on;
    return MAGIC_SUCCESS;
}

bool Magic_IsInterpolationMode(HM_EMITTER id) {
    Emitter* em = find(id);
    return em && em->interpolation;
}

int Magic_SetEmitterPositionMode(HM_EMITTER id, int mode) {
    Emitter* em = find(id);
    if (!em) return MAGIC_ERROR;
    em->positionMode = mode ? 1 : 0;
    return MAGIC_SUCCESS;
}

int Magic_SetEmitterDirectionMode(HM_EMITTER id, int mode) {
    Emitter* em = find(id);
    if (!em) return MAGIC_ERROR;
    em->directionMode = mode ? 1 : 0;
    return MAGIC_SUCCESS;
}

int Magic_SetEmitterPosition(HM_EMITTER id, const MAGIC_POSITION* position) {
    Emitter* em = find(id);
    if (!em || !position) return MAGIC_ERROR;
    // Mode 1 carries live particles along. This must happen before the position is replaced, since
    // the shift needs the old one; in mode 0 they stay where they are.
    if (em->positionMode == 1)
        for (Particle& p : em->state.particles) {
            p.pos.x += position->x - em->position.x;
            p.pos.y += position->y - em->position.y;
            p.pos.z += position->z - em->position.z;
        }
    em->position = *position;
    return MAGIC_SUCCESS;
}

int Magic_GetEmitterPosition(HM_EMITTER id, MAGIC_POSITION* position) {
    Emitter* em = find(id);
    if (!em || !position) return MAGIC_ERROR;
    *position = em->position;
    return MAGIC_SUCCESS;
}

int Magic_SetEmitterDirection(HM_EMITTER id, const MAGIC_DIRECTION* direction) {
    Emitter* em = find(id);
    if (!em || !direction) return MAGIC_ERROR;
    const float n = std::sqrt(direction->x * direction->x + direction->y * direction->y + direction->z * direction->z +
                              direction->w * direction->w);
    // Refuses a zero quaternion, which has no direction, and NaN, for which the comparison is
    // false. The old direction is kept.
    if (!(n > 1e-6f)) return MAGIC_ERROR;
    em->direction = {direction->x / n, direction->y / n, direction->z / n, direction->w / n};
    return MAGIC_SUCCESS;
}

// Drawn size and gravity follow a new scale at once, while speed and birth area apply only to
// later births.
int Magic_SetScale(HM_EMITTER id, float scale) {
    Emitter* em = find(id);
    if (!em || !std::isfinite(scale)) return MAGIC_ERROR;
    em->scale = scale;
    return MAGIC_SUCCESS;
}

float Magic_GetScale(HM_EMITTER id) {
    Emitter* em = find(id);
    return em ? em->scale : 0.0f;
}

int Magic_SetRandomMode(HM_EMITTER id, bool random) {
    Emitter* em = find(id);
    if (!em) return MAGIC_ERROR;
    em->randomMode = random;
    // Reseeds at once but keeps live particles; for a full repeat the emitter must also be
    // restarted.
    em->state.rng.state = random ? engine().rng.next() : kindSeed(em->identifier);
    return MAGIC_SUCCESS;
}

int Magic_GetParticleCount(HM_EMITTER id) {
    Emitter* em = find(id);
    return em ? static_cast<int>(em->state.particles.size()) : 0;
}

void Magic_SetViewMatrix(const float* matrix16) {
    if (matrix16) std::memcpy(engine().view, matrix16, sizeof engine().view);
}

// Starts a pass: the caller then asks for count particles through Magic_GetNextParticleVertexes.
// Only one pass exists at a time, so starting another replaces it.
int Magic_CreateFirstRenderedParticlesList(HM_EMITTER id, MAGIC_RENDERING* rendering) {
    Engine& e = engine();
    if (!rendering) return MAGIC_ERROR;
    Emitter* em = find(id);
    e.listed = em;
    e.listCursor = 0;
    if (!em) {
        *rendering = MAGIC_RENDERING{0, 0, false};
        return MAGIC_ERROR;
    }
    rendering->count = static_cast<int>(em->state.particles.size());
    rendering->texture_id = em->atlasIndex;
    rendering->intense = (em->kind.flags & 1) != 0;
    return MAGIC_SUCCESS;
}

void Magic_CreateNextRenderedParticlesList(MAGIC_RENDERING* rendering) {
    // One list per emitter.
    if (rendering) rendering->count = 0;
    engine().listed = nullptr;
}

void Magic_GetNextParticleVertexes(MAGIC_PARTICLE_VERTEXES* out) {
    Engine& e = engine();
    if (!out) return;
    Emitter* em = e.listed;
    // The cursor is tested against the current particle count, so asking too often, or after an
    // update removed particles, gives zeroed vertexes.
    if (!em || e.listCursor >= em->state.particles.size()) {
        std::memset(out, 0, sizeof *out);
        return;
    }
    const Particle& p = em->state.particles[e.listCursor++];
    const Kind& k = em->kind;
    // Runs from 0 to just below 1, because step() removes a particle once its age reaches its
    // life.
    const float t = p.age / p.life;
    // Half the edge length. Scale 2, factor 1 and sizes 10 to 20 give 15 at half life.
    const float half = 0.5f * em->scale * p.size * (k.sizeStart + (k.sizeEnd - k.sizeStart) * t);
    const float a = p.angle * 3.14159265f / 180.0f;
    const float c = std::cos(a) * half, s = std::sin(a) * half;
    // The camera's x and y axes (rows 0 and 1 of the view matrix's rotation).
    const float* v = e.view;
    const Vec3 rx{v[0], v[4], v[8]}, ry{v[1], v[5], v[9]};
    auto corner = [&](float cx, float cy, float u, float vv) {
        // Turns the corner by the particle's angle; c and s already contain the half size.
        const float ox = cx * c - cy * s, oy = cx * s + cy * c;
        return MAGIC_VERTEX{p.pos.x + ox * rx.x + oy * ry.x, p.pos.y + ox * rx.y + oy * ry.y, em->position.z, u, vv};
    };
    out->vertex1 = corner(-1, -1, em->u0, em->v0);
    out->vertex2 = corner(1, -1, em->u1, em->v0);
    out->vertex3 = corner(1, 1, em->u1, em->v1);
    out->vertex4 = corner(-1, 1, em->u0, em->v1);
    out->color = lerpColour(k.colourStart, k.colourEnd, t);
}

void Magic_SetCleverModeForAtlas(bool) {}
void Magic_SetStartingScaleForAtlas(float) {}

int Magic_CreateAtlasesForEmitters(int, int, int, const HM_EMITTER*, int, float) {
    // Every emitter draws from a static atlas: nothing to build.
    return MAGIC_SUCCESS;
}

int Magic_GetNextAtlasChange(MAGIC_CHANGE_ATLAS* change) {
    Engine& e = engine();
    if (!change || e.changes.empty()) return MAGIC_ERROR;
    *change = e.changes.front();
    e.changes.pop_front();
    // Copied into the engine so that the pointer outlives the closing of the file; the next change
    // overwrites it.
    e.changeFile = e.atlases[static_cast<size_t>(change->index)].file;
    change->file = e.changeFile.c_str();
    return MAGIC_SUCCESS;
}

// The result stays valid until the next call, which reuses the same buffer. Null gives an empty
// string.
const char* Magic_UTF16to8(const char16_t* text) {
    std::string& out = engine().utf8;
    out = text ? win32::utf16ToUtf8(text) : std::string();
    return out.c_str();
}

// Affects seeds drawn from now on; emitters already loaded keep their own generators.
void Magic_SetRandomSeed(uint32_t seed) {
    engine().rng.state = seed;
}

void Magic_Reset() {
    Engine& e = engine();
    // Replaces the contents but not the object, so references from engine() remain good. Every id,
    // snapshot and returned string pointer is void afterwards, and numbering starts again at 1.
    e = Engine();
}

}  // extern "C"
