/*
 * Loads pairs of precompiled pixel and vertex shaders and feeds them float constants through the
 * current renderer's device. A request by name goes to the cache first; on a miss makeProgram
 * reads the pixel file, creates its shader, then does the same for the vertex file, and only a
 * complete program is stored. The setters built on setRows look the constant up by the hash of its
 * name, change the kept copy of its values and send the whole constant to the device. The device
 * is fetched anew for each operation and never stored, so without a renderer a setter changes the
 * kept copy but uploads nothing.
 */
#include "kiln/src/render/ShaderProgram.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

#include "kiln/src/app/ByteOrder.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/render/DeviceResult.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Renderer.h"

namespace kiln {

namespace {

// Limits of a well-formed file: constants of a Direct3D 9 shader.
constexpr uint32_t kMaxConstants = 4096;
constexpr uint32_t kMaxNameLength = 1024;

// r must lie in 1 to 31, because r = 0 would shift by 32, which is undefined. With r = 15,
// 0x80000001 becomes 0xC000: bit 0 moves to bit 15 and bit 31 wraps round to bit 14.
uint32_t rotl(uint32_t x, int r) {
    return (x << r) | (x >> (32 - r));
}

d3d9::Device* device() {
    Renderer* r = currentRenderer();
    return r ? r->getDevice() : nullptr;
}

// Little-endian words from a byte range.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    bool word(uint32_t* out) {
        // at_ never exceeds size_, so this subtraction cannot wrap, whereas a sum like at_ + n in
        // bytes() could for a huge n. A failed read leaves the position and the output alone.
        if (size_ - at_ < 4) return false;
        *out = loadLE32(bytes_ + at_);
        at_ += 4;
        return true;
    }
    // Hands out a pointer into the caller's buffer, not a copy; parseShaderFile copies names and
    // code out before it returns.
    bool bytes(size_t n, const uint8_t** out) {
        if (size_ - at_ < n) return false;
        *out = bytes_ + at_;
        at_ += n;
        return true;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
};

struct CacheEntry {
    std::unique_ptr<ShaderProgram> program;
    // Raised by acquireShaderProgram alone; a program that was only loaded stays at 0.
    int holders = 0;
};

// The map is built on the first call, so its use does not depend on the initialization order of
// globals. std::map keeps its nodes in place, so a pointer from entryOf survives the insertion of
// other programs.
std::map<std::string, CacheEntry>& cache() {
    static std::map<std::string, CacheEntry> programs;
    return programs;
}

// Swaps rows and columns: element 3 (row 0, column 3) lands at index 12, and element 12 at index
// 3.
d3d9::Matrix transposed(const d3d9::Matrix& m) {
    d3d9::Matrix t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[c * 4 + r] = m.m[r * 4 + c];
    return t;
}

}  // namespace

uint32_t murmurHash3(const void* key, size_t length, uint32_t seed) {
    const auto* data = static_cast<const uint8_t*>(key);
    const size_t blocks = length / 4;
    uint32_t h = seed;
    constexpr uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    for (size_t i = 0; i < blocks; ++i) {
        uint32_t k = loadLE32(data + 4 * i);
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
        h = rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    const uint8_t* tail = data + blocks * 4;
    uint32_t k = 0;
    // The 1 to 3 bytes after the last whole block are gathered little-endian by falling through
    // the cases. For "mWorld" the block is "mWor" and case 2 is entered: 'd' << 8, then 'l', gives
    // k = 0x646C.
    switch (length & 3) {
        case 3:
            k ^= static_cast<uint32_t>(tail[2]) << 16;
            [[fallthrough]];
        case 2:
            k ^= static_cast<uint32_t>(tail[1]) << 8;
            [[fallthrough]];
        case 1:
            k ^= tail[0];
            k *= c1;
            k = rotl(k, 15);
            k *= c2;
            h ^= k;
            break;
        default:
            break;
    }
    // A tail of zero bytes leaves k at 0 and h unchanged, so without the length a four-byte key
    // and the same key with a zero byte appended would hash alike.
    h ^= static_cast<uint32_t>(length);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

// The caller owns the result, which has no name, constants or shaders yet; makeProgram fills those
// in.
ShaderProgram* Renderer::createShaderProgram() {
    switch (getRenderKind()) {
        case kRenderKindDirect3D9:
            return new ShaderDirectX();
        case kRenderKindNone:
            return nullptr;
        default:
            KILN_ERROR("Renderer::createShaderProgram() Unknown render\n");
            return nullptr;
    }
}

// ---- ShaderDirectX ------------------------------------------------------------------

ShaderDirectX::~ShaderDirectX() = default;

bool ShaderDirectX::readShaderFile(const std::string& extension, std::vector<uint32_t>* byteCode) {
    static const char kWho[] = "ShaderDirectX::readShaderFile()";
    // Cleared before anything can fail, since makeProgram passes the same vector for both files.
    byteCode->clear();
    std::string path = name_;
    static constexpr std::string_view kSource = ".hlsl";
    // The suffix test is case-sensitive: "glow.hlsl" with ".psb" opens "glow.psb", but "glow.HLSL"
    // opens "glow.HLSL.psb".
    if (path.size() >= kSource.size() && path.compare(path.size() - kSource.size(), kSource.size(), kSource) == 0)
        path.resize(path.size() - kSource.size());
    path += extension;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        KILN_WARNING("%s Can't open '%s'\n", kWho, path.c_str());
        return false;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Parsed into a separate map so that a malformed file leaves the constants already entered
    // untouched.
    std::map<uint32_t, ShaderConstant> read;
    const char* fault = nullptr;
    if (!parseShaderFile(bytes.data(), bytes.size(), &read, byteCode, &fault)) {
        KILN_WARNING("%s '%s' is malformed: %s\n", kWho, path.c_str(), fault);
        return false;
    }
    // emplace keeps an entry that is already there. As makeProgram reads ".psb" first, a name
    // found in both files keeps the pixel shader's record.
    for (auto& [hash, c] : read) constants_.emplace(hash, std::move(c));
    return true;
}

bool parseShaderFile(const uint8_t* bytes, size_t size, std::map<uint32_t, ShaderConstant>* constants,
                     std::vector<uint32_t>* byteCode, const char** fault) {
    Reader in(bytes, size);
    // Every failure leaves through here, so the caller gets empty outputs together with the
    // reason, never half a table.
    auto malformed = [&](const char* what) {
        *fault = what;
        constants->clear();
        byteCode->clear();
        return false;
    };
    uint32_t count = 0;
    if (!in.word(&count)) return malformed("no constant count");
    if (count > kMaxConstants) return malformed("too many constants");
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t set, kind, registers, index, length;
        const uint8_t* name = nullptr;
        if (!in.word(&set) || !in.word(&kind) || !in.word(&registers) || !in.word(&index) || !in.word(&length))
            return malformed("a constant record ends early");
        if (length > kMaxNameLength || !in.bytes(length, &name)) return malformed("a constant name runs past the file");
        // The count is checked first so that the subtraction cannot wrap. Adding instead would let
        // a bad index through: 0xFFFFFFFF + 2 wraps to 1.
        if (registers > d3d9::kShaderConstantRegisters || index > d3d9::kShaderConstantRegisters - registers)
            return malformed("a constant lies outside the registers");
        ShaderConstant c;
        c.name.assign(reinterpret_cast<const char*>(name), length);
        c.hash = murmurHash3(c.name.data(), c.name.size(), kShaderNameSeed);
        c.registerSet = static_cast<int32_t>(set);
        c.kind = static_cast<int32_t>(kind);
        c.registerCount = static_cast<int32_t>(registers);
        c.registerIndex = static_cast<int32_t>(index);
        c.values.assign(static_cast<size_t>(registers) * 4, 0.0f);
        constants->emplace(c.hash, std::move(c));  // the first of one hash stays
    }
    uint32_t codeSize = 0;
    const uint8_t* code = nullptr;
    if (!in.word(&codeSize) || !in.bytes(codeSize, &code)) return malformed("the byte code runs past the file");
    if (codeSize % 4) return malformed("the byte code is not whole 32-bit words");
    byteCode->resize(codeSize / 4);
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (codeSize) std::memcpy(byteCode->data(), code, codeSize);
    return true;
}

// The size passed on counts 32-bit words, not bytes: 40 bytes of code give 10. Without a device
// the answer is false.
bool ShaderDirectX::createPixelShader(const std::vector<uint32_t>& byteCode) {
    d3d9::Device* dev = device();
    return dev && dev->createPixelShader(byteCode.data(), byteCode.size(), &pixelShader_) == d3d9::Result::Ok;
}

bool ShaderDirectX::createVertexShader(const std::vector<uint32_t>& byteCode) {
    d3d9::Device* dev = device();
    return dev && dev->createVertexShader(byteCode.data(), byteCode.size(), &vertexShader_) == d3d9::Result::Ok;
}

// The names themselves are not compared, so the hash alone decides, and the seed must be the one
// parseShaderFile used to build the keys.
ShaderConstant* ShaderDirectX::find(const char* name) {
    if (!name) return nullptr;
    const auto it = constants_.find(murmurHash3(name, std::strlen(name), kShaderNameSeed));
    return it == constants_.end() ? nullptr : &it->second;
}

const ShaderConstant* ShaderDirectX::findConstant(const char* name) const {
    // The cast only lets the lookup be shared; find changes no member.
    return const_cast<ShaderDirectX*>(this)->find(name);
}

// `data` must hold four floats for each register sent. A register set other than 0 or 1 is
// accepted by the parser but uploads nothing.
void ShaderDirectX::upload(const ShaderConstant& c, const float* data, uint32_t registers) {
    d3d9::Device* dev = device();
    if (!dev || registers == 0) return;
    const auto start = static_cast<uint32_t>(c.registerIndex);
    if (c.registerSet == 0)
        deviceOk(dev->setPixelShaderConstantF(start, data, registers), "setPixelShaderConstantF");
    else if (c.registerSet == 1)
        deviceOk(dev->setVertexShaderConstantF(start, data, registers), "setVertexShaderConstantF");
}

void ShaderDirectX::setRows(const char* name, const float* values, int entries, int floats) {
    ShaderConstant* c = find(name);
    if (!c || !values) return;
    // Never past the entries given nor the registers the constant has.
    const int rows = std::min(entries, c->registerCount);
    // The source is packed with `floats` per entry while the kept values use four per register, so
    // `floats` must not exceed 4. For setFloat3Array with two entries, floats 0 to 2 go to values
    // 0 to 2 and floats 3 to 5 to values 4 to 6; values 3 and 7 stay.
    for (int i = 0; i < rows; ++i) std::copy(values + i * floats, values + (i + 1) * floats, c->values.begin() + i * 4);
    // The whole constant is sent, so registers beyond the given entries are uploaded again with
    // their kept values.
    upload(*c, c->values.data(), static_cast<uint32_t>(c->registerCount));
}

void ShaderDirectX::setFloat2(const char* name, float x, float y) {
    const float v[2] = {x, y};
    setRows(name, v, 1, 2);
}

void ShaderDirectX::setFloat3(const char* name, float x, float y, float z) {
    const float v[3] = {x, y, z};
    setRows(name, v, 1, 3);
}

void ShaderDirectX::setFloat4(const char* name, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    setRows(name, v, 1, 4);
}

void ShaderDirectX::setFloat2Array(const char* name, const float* values, int count) {
    setRows(name, values, count, 2);
}

void ShaderDirectX::setFloat3Array(const char* name, const float* values, int count) {
    setRows(name, values, count, 3);
}

void ShaderDirectX::setFloat4Array(const char* name, const float* values, int count) {
    setRows(name, values, count, 4);
}

void ShaderDirectX::setFloat(const char* name, float value) {
    setRows(name, &value, 1, 1);
}

void ShaderDirectX::setValue(const char* name, uint32_t bits) {
    ShaderConstant* c = find(name);
    // A constant with no registers may have an index one past the last register, so nothing may be
    // written for it.
    if (!c || c->registerCount == 0) return;
    // The bits are reinterpreted, not converted: 0x3F800000 arrives as 1.0. As the kept values are
    // bypassed, a later setter on the same constant uploads those and replaces this one.
    const float v = std::bit_cast<float>(bits);
    const float vector[4] = {v, v, v, v};
    upload(*c, vector, 1);
}

void ShaderDirectX::setTexture(const char* name, Texture* texture) {
    const ShaderConstant* c = find(name);
    // A null texture leaves the stage as it was instead of clearing it.
    if (c && texture) texture->bind(c->registerIndex);
}

void ShaderDirectX::setMatrix3(const char* name, const float* values) {
    setRows(name, values, 3, 3);
}

void ShaderDirectX::setMatrix(const char* name, const Matrix4& matrix) {
    setRows(name, matrix.m, 4, 4);
}

void ShaderDirectX::bind() {
    d3d9::Device* dev = device();
    if (!dev) return;
    // The matrices are read from the device at this moment, so transforms changed after bind do
    // not reach the shader until bind or uploadTransforms runs again.
    setMatrix("mWorld", Matrix4::fromDevice(transposed(dev->getTransform(d3d9::TransformState::World))));
    setMatrix("mView", Matrix4::fromDevice(transposed(dev->getTransform(d3d9::TransformState::View))));
    setMatrix("mProjection", Matrix4::fromDevice(transposed(dev->getTransform(d3d9::TransformState::Projection))));
    deviceOk(dev->setPixelShader(pixelShader_.get()), "setPixelShader");
    deviceOk(dev->setVertexShader(vertexShader_.get()), "setVertexShader");
}

void ShaderDirectX::unbind() {
    if (d3d9::Device* dev = device()) {
        deviceOk(dev->setPixelShader(nullptr), "setPixelShader");
        deviceOk(dev->setVertexShader(nullptr), "setVertexShader");
    }
}

// Writes the same three constants as bind but without transposing, so whichever of the two ran
// last decides the layout the shader sees.
void ShaderDirectX::uploadTransforms() {
    d3d9::Device* dev = device();
    if (!dev) return;
    setMatrix("mWorld", Matrix4::fromDevice(dev->getTransform(d3d9::TransformState::World)));
    setMatrix("mView", Matrix4::fromDevice(dev->getTransform(d3d9::TransformState::View)));
    setMatrix("mProjection", Matrix4::fromDevice(dev->getTransform(d3d9::TransformState::Projection)));
}

// ---- the program cache ----------------------------------------------------------------

namespace {

// Reads and creates a program; null with the log lines of the step that failed.
std::unique_ptr<ShaderProgram> makeProgram(const std::string& name) {
    Renderer* renderer = currentRenderer();
    if (!renderer) {
        KILN_ERROR("loadShaderProgram() No renderer to make '%s' with\n", name.c_str());
        return nullptr;
    }
    std::unique_ptr<ShaderProgram> program(renderer->createShaderProgram());
    auto* dx = dynamic_cast<ShaderDirectX*>(program.get());
    // Covers both a null program and one of another class; the cast of a null pointer is null.
    if (!dx) return nullptr;
    dx->setName(name);
    std::vector<uint32_t> code;
    if (!dx->readShaderFile(".psb", &code)) {
        KILN_WARNING("Compiling of %s failed:\n %s\n", "main_ps", "Unknown");
        return nullptr;
    }
    if (!dx->createPixelShader(code)) {
        KILN_WARNING("Could not create a pixel shader object.\n");
        return nullptr;
    }
    // If this or the next step fails, the returning unique_ptr deletes the program along with the
    // pixel shader already made.
    if (!dx->readShaderFile(".vsb", &code)) {
        KILN_WARNING("Compiling of %s failed:\n %s\n", "main_vs", "Unknown");
        return nullptr;
    }
    if (!dx->createVertexShader(code)) {
        KILN_WARNING("Could not create a vertex shader object.\n");
        return nullptr;
    }
    return program;
}

CacheEntry* entryOf(const std::string& name) {
    auto& programs = cache();
    if (auto it = programs.find(name); it != programs.end()) return &it->second;
    std::unique_ptr<ShaderProgram> program = makeProgram(name);
    if (!program) return nullptr;  // a failed load is not cached: a later request tries again
    // The entry is inserted only once the program exists, so no cached entry holds null.
    CacheEntry& entry = programs[name];
    entry.program = std::move(program);
    return &entry;
}

}  // namespace

// Counts no holder: the pointer is good only until the last acquirer releases the program or
// clearShaderPrograms runs.
ShaderProgram* loadShaderProgram(const std::string& name) {
    CacheEntry* entry = entryOf(name);
    return entry ? entry->program.get() : nullptr;
}

ShaderProgram* acquireShaderProgram(const std::string& name) {
    CacheEntry* entry = entryOf(name);
    if (!entry) return nullptr;
    ++entry->holders;
    return entry->program.get();
}

// Finds the entry by address, so null or an unknown program matches nothing and is ignored.
void releaseShaderProgram(ShaderProgram* program) {
    auto& programs = cache();
    for (auto it = programs.begin(); it != programs.end(); ++it) {
        if (it->second.program.get() != program) continue;
        // With two holders the first release leaves 1 and the second erases the entry. A program
        // only loaded goes from 0 to -1 and is erased at once.
        if (--it->second.holders <= 0) programs.erase(it);
        return;
    }
}

// Holder counts are not consulted, so pointers still held elsewhere dangle after this.
void clearShaderPrograms() {
    cache().clear();
}

}  // namespace kiln
