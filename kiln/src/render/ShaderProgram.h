#pragma once
// Shader programs: a precompiled pixel shader and vertex shader with a table
// of their float constants, set by name.
//
// A program is read from two files named after its ".hlsl" source name: the
// name without ".hlsl" (the whole name when it has none) plus ".psb" for the
// pixel shader and ".vsb" for the vertex shader, opened from the working
// folder. Both files hold little-endian 32-bit integers:
//   constant count N;
//   N records: register set (0 pixel-shader constants, 1 vertex-shader
//     constants), kind (kept, not used), register count, register index,
//     name length L, then L bytes of name (no terminator);
//   byte-code size S, then S bytes of Direct3D 9 shader byte code.
// Constants are found by the MurmurHash3 (x86, 32-bit) of their name with the
// seed kShaderNameSeed; of two constants with one hash the first is kept. A
// value set is uploaded at once to the registers of the shader that owns it;
// setters of names the program does not have do nothing.
//
// The GL device runs byte code of shader models 2.0 and 3.0, translated to
// GLSL when the shader is made; byte code it refuses leaves the program
// unloaded, with a log line.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/render/Matrix4.h"
#include "platform/d3d9/Device.h"

namespace kiln {

class Texture;

constexpr uint32_t kShaderNameSeed = 0x13E7725B;

// MurmurHash3, x86 32-bit variant (4-byte blocks read little-endian).
uint32_t murmurHash3(const void* key, size_t length, uint32_t seed);

class ShaderProgram {
public:
    virtual ~ShaderProgram() = default;

    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // The first 2, 3 or 4 floats of the constant's first register (the rest
    // keeps its value).
    virtual void setFloat2(const char* name, float x, float y) = 0;
    virtual void setFloat3(const char* name, float x, float y, float z) = 0;
    virtual void setFloat4(const char* name, float x, float y, float z, float w) = 0;
    // Entry i to the first 2, 3 or 4 floats of register i, for the entries
    // given and the registers the constant has.
    virtual void setFloat2Array(const char* name, const float* values, int count) = 0;
    virtual void setFloat3Array(const char* name, const float* values, int count) = 0;
    virtual void setFloat4Array(const char* name, const float* values, int count) = 0;
    // The first float of the first register.
    virtual void setFloat(const char* name, float value) = 0;
    // The 32-bit pattern in all four components of one register (the
    // constant's kept values do not change).
    virtual void setValue(const char* name, uint32_t bits) = 0;
    // Binds the texture to the sampler stage numbered by the constant's register.
    virtual void setTexture(const char* name, Texture* texture) = 0;
    // Rows of a 3 × 3 matrix (9 floats, row-major) to the first 3 floats of
    // registers 0, 1, 2.
    virtual void setMatrix3(const char* name, const float* values) = 0;
    // The 16 floats to registers 0 to 3.
    virtual void setMatrix(const char* name, const Matrix4& matrix) = 0;
    // Sets the device's world, view and projection matrices, transposed, as
    // "mWorld", "mView" and "mProjection", and makes the shaders current.
    virtual void bind() = 0;
    // No shaders on the device.
    virtual void unbind() = 0;
    // The three matrices as they are.
    virtual void uploadTransforms() = 0;

protected:
    std::string name_;
};

struct ShaderConstant {
    std::string name;
    int32_t registerIndex = 0;
    int32_t registerCount = 0;
    uint32_t hash = 0;
    std::vector<float> values;  // registerCount × 4, zero at load
    int32_t kind = 0;
    int32_t registerSet = 0;  // 0 pixel shader, 1 vertex shader
};

// Parses the bytes of a ".psb" or ".vsb" file: its constant records (the
// first of one name hash stays) and its byte code. False with `fault`
// saying what is malformed, and nothing handed back.
bool parseShaderFile(const uint8_t* bytes, size_t size, std::map<uint32_t, ShaderConstant>* constants,
                     std::vector<uint32_t>* byteCode, const char** fault);

// The Direct3D 9 program; the device is the current renderer's.
class ShaderDirectX : public ShaderProgram {
public:
    ShaderDirectX() = default;
    ~ShaderDirectX() override;

    void setFloat2(const char* name, float x, float y) override;
    void setFloat3(const char* name, float x, float y, float z) override;
    void setFloat4(const char* name, float x, float y, float z, float w) override;
    void setFloat2Array(const char* name, const float* values, int count) override;
    void setFloat3Array(const char* name, const float* values, int count) override;
    void setFloat4Array(const char* name, const float* values, int count) override;
    void setFloat(const char* name, float value) override;
    void setValue(const char* name, uint32_t bits) override;
    void setTexture(const char* name, Texture* texture) override;
    void setMatrix3(const char* name, const float* values) override;
    void setMatrix(const char* name, const Matrix4& matrix) override;
    void bind() override;
    void unbind() override;
    void uploadTransforms() override;

    // Reads the program's file of that extension (".psb" or ".vsb"): enters
    // its constants and hands back the byte code. False (with a log line)
    // when the file is missing, short or malformed.
    [[nodiscard]] bool readShaderFile(const std::string& extension, std::vector<uint32_t>* byteCode);
    // The device's shader from byte code; false when the device refuses it.
    [[nodiscard]] bool createPixelShader(const std::vector<uint32_t>& byteCode);
    [[nodiscard]] bool createVertexShader(const std::vector<uint32_t>& byteCode);

    const std::map<uint32_t, ShaderConstant>& constants() const { return constants_; }
    const ShaderConstant* findConstant(const char* name) const;

private:
    ShaderConstant* find(const char* name);
    void upload(const ShaderConstant& c, const float* data, uint32_t registers);
    // Writes `floats` of `entries` entries to the first floats of registers 0, 1 ... and uploads.
    void setRows(const char* name, const float* values, int entries, int floats);

    std::unique_ptr<d3d9::PixelShader> pixelShader_;
    std::unique_ptr<d3d9::VertexShader> vertexShader_;
    std::map<uint32_t, ShaderConstant> constants_;
};

// The program of a ".hlsl" source name, from the process-wide cache or read
// and entered there; null (nothing cached) when it cannot be made.
ShaderProgram* loadShaderProgram(const std::string& name);
// The same, counting one more holder of the program (shader resources).
ShaderProgram* acquireShaderProgram(const std::string& name);
// One holder fewer; the last one drops the program from the cache and deletes it.
void releaseShaderProgram(ShaderProgram* program);
// Deletes every cached program (shutdown).
void clearShaderPrograms();

}  // namespace kiln
