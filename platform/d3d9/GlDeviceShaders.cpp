// The GL device's shader programs: Direct3D 9 shader byte code translated to
// GLSL (ShaderTranslate.h) and compiled when the shader is made; a vertex
// and a pixel shader linked into one program the first time they draw
// together. Each draw under a program sends the constant registers that
// changed into the program's packed uniform slots, binds a texture for
// every sampler the program reads (up to kMaxTextureStages stages, each with
// its stage's sampler states), and feeds the vertex format's components to
// the shader inputs by their declared usage. The wrapper the translation
// puts around each shader gets what Direct3D does outside a shader: the
// clip-space conventions, fog and the alpha test; a pixel shader links in
// the variant with only the parts the draw's states need.

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/d3d9/GlDeviceImpl.h"

namespace d3d9 {

namespace {

// Handles the device hands out; the device keeps what they stand for.
class GlVertexShader final : public VertexShader, public LinkedResource {
public:
    explicit GlVertexShader(std::shared_ptr<DeviceLink> link) : LinkedResource(std::move(link)) {}
    // The device's tables are keyed by the address of the VertexShader part, the same cast
    // makeShader uses for its key. With two base classes that address can differ from the object's
    // own, so the cast must stay the same in both places.
    ~GlVertexShader() override { unlink(static_cast<const VertexShader*>(this)); }
};

class GlPixelShader final : public PixelShader, public LinkedResource {
public:
    explicit GlPixelShader(std::shared_ptr<DeviceLink> link) : LinkedResource(std::move(link)) {}
    ~GlPixelShader() override { unlink(static_cast<const PixelShader*>(this)); }
};

// Direct3D declaration usages.
constexpr uint32_t kUsagePosition = 0, kUsageNormal = 3, kUsagePointSize = 4, kUsageTexCoord = 5, kUsageColor = 10;

// The attribute location of a vertex shader input, or -1 for inputs no
// vertex format component feeds. The fixed-function locations are kept for
// the components both paths read (kAttribMatrix is skipped).
GLint inputLocation(uint32_t usage, uint32_t index) {
    // Locations must not overlap, since linkedProgram binds each input to the number returned
    // here. Texture coordinate set 2 gets 7 + 2 - 2 = 7 and set 7 gets 12, so 13 stays free for
    // the point size as long as kMaxTexCoordSets is not above 8.
    if (usage == kUsagePosition && index == 0) return kAttribPosition;
    if (usage == kUsageNormal && index == 0) return kAttribNormal;
    if (usage == kUsageColor && index == 0) return kAttribDiffuse;
    if (usage == kUsageColor && index == 1) return 6;
    if (usage == kUsageTexCoord && index < 2) return static_cast<GLint>(kAttribTex0 + index);
    if (usage == kUsageTexCoord && index < VertexLayout::kMaxTexCoordSets) return static_cast<GLint>(7 + index - 2);
    if (usage == kUsagePointSize && index == 0) return 13;
    return -1;
}

// Bits of the locations that only shader draws use. disableShaderAttributes masks with it, so the
// five locations shared with the fixed-function path are left alone.
constexpr uint32_t kShaderOnlyAttributes = ~((1u << kAttribPosition) | (1u << kAttribNormal) | (1u << kAttribDiffuse) |
                                             (1u << kAttribTex0) | (1u << (kAttribTex0 + 1)));

std::string infoLog(const GlFunctions& gl, GLuint object, bool program) {
    GLint length = 0;
    program ? gl.GetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : gl.GetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one byte is kept so that the driver has room for a terminator even when it reports
    // a length of 0. The reported length counts the terminator, which the resize below cuts off
    // again.
    std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
    program ? gl.GetProgramInfoLog(object, length, nullptr, text.data())
            : gl.GetShaderInfoLog(object, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

// Returns a shader object the caller has to delete, or 0 after logging the compiler's message. A
// failed object is deleted here, but only after infoLog has read from it.
GLuint GlDevice::compileShader(ShaderKind kind, const std::string& source) {
    const GLuint id = gl_.CreateShader(kind == ShaderKind::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = source.c_str();
    gl_.ShaderSource(id, 1, &text, nullptr);
    gl_.CompileShader(id);
    GLint ok = GL_FALSE;
    gl_.GetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (ok) return id;
    logLine(true, "GL device: a %s shader's translation did not compile: %s",
            kind == ShaderKind::Vertex ? "vertex" : "pixel", infoLog(gl_, id, false).c_str());
    gl_.DeleteShader(id);
    return 0;
}

// The variant's bit mask is itself the index into shader.variants, where 0 means not compiled yet.
// The reference writes the result back into that cache. A failed compile stores the whole shader's
// id there, so it is not tried again, and deleteShader must then expect the same id in several
// entries.
GLuint GlDevice::pixelShaderVariant(GlShaderObject& shader, uint32_t variant) {
    GLuint& id = shader.variants[variant];
    if (!id) {
        id = compileShader(ShaderKind::Pixel, pixelVariantSource(shader.info.source, variant));
        // The whole shader draws the same where its parts are off (their
        // uniforms say so), only slower.
        if (!id) id = shader.id;
    }
    return id;
}

// Fills *out only on success; each refusal returns before the first write to it. The translated
// source moves into out->info because pixelShaderVariant needs it again for variants compiled
// later.
Result GlDevice::createShader(ShaderKind kind, const uint32_t* byteCode, size_t words, GlShaderObject* out) {
    const char* what = kind == ShaderKind::Vertex ? "vertex" : "pixel";
    std::string error;
    GlslShader info;
    if (!translateShader(byteCode, words, kind, &info, &error)) {
        logLine(true, "GL device: a %s shader of %zu words was refused: %s", what, words, error.c_str());
        return Result::InvalidCall;
    }
    // Later code relies on this limit: linkedProgram shifts a 32-bit mask by the stage, and
    // prepareShaderDraw only binds stages below kMaxTextureStages.
    for (const GlslShader::Sampler& s : info.samplers) {
        if (s.stage >= kMaxTextureStages) {
            logLine(true, "GL device: a %s shader samples stage %u; the device has %u", what, s.stage,
                    kMaxTextureStages);
            return Result::InvalidCall;
        }
    }
    const bool pixel = kind == ShaderKind::Pixel;
    // The last index has all variant bits set, so this is the pixel shader with both fog and the
    // alpha test. Compiling it now makes a bad translation fail at creation rather than at the
    // first draw.
    const uint32_t every = kPixelVariantCount - 1;
    const GLuint id = compileShader(kind, pixel ? pixelVariantSource(info.source, every) : info.source);
    if (!id) return Result::InvalidCall;
    // The full variant is stored under its own index as well as in id, so a draw that needs all
    // parts finds it without a second compile.
    if (pixel) out->variants[every] = id;
    out->kind = kind;
    out->id = id;
    out->info = std::move(info);
    return Result::Ok;
}

// Made is the concrete handle and Interface the type the caller sees. *out is emptied first, which
// destroys a shader it still held, and it stays empty when creation fails. The GL side goes into
// shaders_ under the handle's address, so the handle itself carries no GL names.
template <typename Made, typename Interface>
Result GlDevice::makeShader(ShaderKind kind, const uint32_t* byteCode, size_t words, std::unique_ptr<Interface>* out) {
    if (!out) return Result::InvalidCall;
    out->reset();
    GlShaderObject object;
    if (Result r = createShader(kind, byteCode, words, &object); r != Result::Ok) return r;
    auto shader = std::make_unique<Made>(link_);
    shaders_.emplace(static_cast<const Interface*>(shader.get()), std::move(object));
    *out = std::move(shader);
    return Result::Ok;
}

Result GlDevice::createVertexShader(const uint32_t* byteCode, size_t words, std::unique_ptr<VertexShader>* out) {
    return makeShader<GlVertexShader>(ShaderKind::Vertex, byteCode, words, out);
}

Result GlDevice::createPixelShader(const uint32_t* byteCode, size_t words, std::unique_ptr<PixelShader>* out) {
    return makeShader<GlPixelShader>(ShaderKind::Pixel, byteCode, words, out);
}

Result GlDevice::setVertexShader(VertexShader* shader) {
    if (shader && !shaders_.count(shader)) return Result::InvalidCall;  // not made by this device
    if (shader != vertexShader_) {
        // The flush has to come before the pointer changes, so that it still runs with the old
        // shader set. Setting the same shader again skips both the flush and the dirty bits.
        flushDraws();
        vertexShader_ = shader;
        // Textures are marked along with the program because prepareShaderDraw binds only the
        // stages the current program reads, and the next program may read others.
        dirty_ |= kDirtyProgram | kDirtyTextures;
    }
    return Result::Ok;
}

Result GlDevice::setPixelShader(PixelShader* shader) {
    if (shader && !shaders_.count(shader)) return Result::InvalidCall;
    if (shader != pixelShader_) {
        flushDraws();
        pixelShader_ = shader;
        dirty_ |= kDirtyProgram | kDirtyTextures;
    }
    return Result::Ok;
}

Result GlDevice::setVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    const Result r = DeviceBase::setVertexShaderConstantF(start, data, count);
    // Programs compare this counter with the one they last sent, so raising it makes each of them
    // resend when it next draws. A refused or empty call changes no registers and leaves it alone.
    if (r == Result::Ok && count) ++vertexConstantsVersion_;
    return r;
}

Result GlDevice::setPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
    const Result r = DeviceBase::setPixelShaderConstantF(start, data, count);
    if (r == Result::Ok && count) ++pixelConstantsVersion_;
    return r;
}

// Finds or links the program for the two set shaders and the variant; both must be set and present
// in shaders_, or at() throws. The entry is made before linking, so a pair that fails stays in the
// map with id 0 and is neither linked nor logged again.
GlShaderProgram& GlDevice::linkedProgram(uint32_t variant) {
    const void* vertex = vertexShader_;
    const void* pixel = pixelShader_;
    const auto key = std::make_tuple(vertex, pixel, variant);
    if (auto it = shaderPrograms_.find(key); it != shaderPrograms_.end()) return it->second;
    GlShaderProgram& p = shaderPrograms_[key];
    const GlShaderObject& vs = shaders_.at(vertex);
    GlShaderObject& ps = shaders_.at(pixel);
    const GLuint id = gl_.CreateProgram();
    gl_.AttachShader(id, vs.id);
    gl_.AttachShader(id, pixelShaderVariant(ps, variant));
    for (const GlslShader::Input& in : vs.info.inputs) {
        const GLint location = inputLocation(in.usage, in.index);
        if (location < 0) continue;
        // Attribute locations take effect only at link time, so the binding must precede
        // LinkProgram. Inputs without a location are left out of p.inputs, and
        // setupShaderAttributes then passes them over.
        gl_.BindAttribLocation(id, static_cast<GLuint>(location), in.name.c_str());
        p.inputs.push_back({static_cast<GLuint>(location), in.usage, in.index});
    }
    gl_.LinkProgram(id);
    GLint ok = GL_FALSE;
    gl_.GetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        logLine(true, "GL device: a vertex and a pixel shader did not link; their draws are skipped: %s",
                infoLog(gl_, id, true).c_str());
        gl_.DeleteProgram(id);
        return p;
    }
    p.id = id;
    // Uniform1i writes to the current program, so the sampler units below need this one in use. It
    // stays current afterwards.
    gl_.UseProgram(id);
    // Pairs a run of Direct3D registers with its place in the packed array. A run with first 10,
    // count 4 and slot 2 looks up element [2]; sending 4 vectors from there fills elements 2 to 5
    // with registers 10 to 13.
    auto constantsOf = [&](const GlslShader& info, std::vector<GlShaderProgram::Constants>* out) {
        for (const GlslShader::Constants& c : info.constants) {
            const std::string slot = info.constantArray + "[" + std::to_string(c.slot) + "]";
            const GLint location = gl_.GetUniformLocation(id, slot.c_str());
            // The compiler drops what the program never reads.
            if (location >= 0) out->push_back({location, c.first, c.count});
        }
    };
    constantsOf(vs.info, &p.vertexConstants);
    constantsOf(ps.info, &p.pixelConstants);
    // The cast gives both list elements one type, which the loop needs to deduce it. A sampler's
    // texture unit equals its stage number, and as units are program state they are set once here
    // and not per draw.
    for (const GlShaderObject* shader : {&vs, static_cast<const GlShaderObject*>(&ps)}) {
        for (const GlslShader::Sampler& s : shader->info.samplers) {
            const GLint location = gl_.GetUniformLocation(id, s.name.c_str());
            if (location < 0) continue;
            gl_.Uniform1i(location, static_cast<GLint>(s.stage));
            p.samplerStages |= 1u << s.stage;
        }
    }
    // Parts absent from this variant give location -1, which sendShaderUniforms takes as nothing
    // to send.
    p.clipAdjust = gl_.GetUniformLocation(id, glsl::kClipAdjust);
    p.fogByW = gl_.GetUniformLocation(id, glsl::kFogByW);
    p.alphaFunc = gl_.GetUniformLocation(id, glsl::kAlphaFunc);
    p.alphaRef = gl_.GetUniformLocation(id, glsl::kAlphaRef);
    p.fogMode = gl_.GetUniformLocation(id, glsl::kFogMode);
    p.fogColor = gl_.GetUniformLocation(id, glsl::kFogColor);
    p.fogParams = gl_.GetUniformLocation(id, glsl::kFogParams);
    return p;
}

// Brings GL in line with the device state for a draw with shaders. A draw that cannot be made
// still returns Ok and is reported through skipDraw_, which each call clears first.
Result GlDevice::prepareShaderDraw(const VertexLayout& layout) {
    skipDraw_ = false;
    if (!vertexShader_ || !pixelShader_) {
        // Every technique sets both; one alone has no fixed-function half here.
        if (!warnedHalfShader_) {
            logLine(true, "GL device: draws with a %s shader and no %s shader are skipped",
                    vertexShader_ ? "vertex" : "pixel", vertexShader_ ? "pixel" : "vertex");
        }
        warnedHalfShader_ = true;
        skipDraw_ = true;
        return Result::Ok;
    }
    // The program is chosen again when a state that affects it changed, when the last draw was not
    // a shader draw, or when forgetShader dropped the current one. Otherwise the work of makeKey
    // and the map lookup is saved.
    if ((dirty_ & kDirtyProgram) || !shaderDraw_ || !shaderProgram_) {
        // Fog and the alpha test as the fixed-function pipeline would take
        // them, each in the program only when on.
        const ProgramKey k = makeKey(layout);
        // With fog on and an alpha function of Always, the variant is kPixelVariantFog alone, and
        // the alpha test is not part of the linked program.
        const uint32_t variant = (k.fogMode != Fog::None ? kPixelVariantFog : 0u) |
                                 (k.alphaFunc != Cmp::Always ? kPixelVariantAlphaTest : 0u);
        GlShaderProgram& p = linkedProgram(variant);
        if (!p.id) {
            // Returning here leaves dirty_ untouched, so the pending changes are still applied by
            // the next draw that has a usable program.
            skipDraw_ = true;
            return Result::Ok;
        }
        if (!shaderDraw_ || shaderProgram_ != &p) gl_.UseProgram(p.id);
        // This pointer outlives the call, so shaderPrograms_ must keep its entries in place when
        // others are added. forgetShader clears it before erasing the entry.
        shaderProgram_ = &p;
        shaderDraw_ = true;
        program_ = nullptr;  // the fixed-function variant is made current again when it draws next
        shaderFogMode_ = k.fogMode;
        shaderFogByW_ = k.fogDepth != FogDepth::DeviceZ ? 1 : 0;
        shaderAlphaFunc_ = k.alphaFunc;
    }
    if (dirty_ & kDirtyRaster) applyRaster();
    if (dirty_ & kDirtyViewport) applyViewport();
    if (dirty_ & kDirtySamplers) applySamplers();
    updateUniformData();
    // A program change rebinds too, since the new program may read a stage that was skipped while
    // the previous one was in use.
    if (dirty_ & (kDirtyTextures | kDirtyProgram)) {
        for (uint32_t s = 0; s < kMaxTextureStages; ++s)
            if (shaderProgram_->samplerStages & (1u << s)) bindStageTexture(s, textures_[s]);
    }
    // Cleared only after the last step that tests the bits; clearing earlier would lose raster,
    // viewport, sampler or texture changes.
    dirty_ = 0;
    sendShaderUniforms(*shaderProgram_);
    return Result::Ok;
}

// Requires p to be the current program. Uniform values belong to a program, so each one records
// what it was last sent: if it drew at version 5 and the constants reached 7 while another program
// was in use, the mismatch resends all its runs.
void GlDevice::sendShaderUniforms(GlShaderProgram& p) {
    if (p.vertexConstantsSent != vertexConstantsVersion_) {
        // Registers are four floats wide in a flat array, so a run that starts at register 10 is
        // read from float 40.
        for (const auto& c : p.vertexConstants)
            gl_.Uniform4fv(c.location, static_cast<GLsizei>(c.count),
                           &vertexConstants_[static_cast<size_t>(c.first) * 4]);
        p.vertexConstantsSent = vertexConstantsVersion_;
    }
    if (p.pixelConstantsSent != pixelConstantsVersion_) {
        for (const auto& c : p.pixelConstants)
            gl_.Uniform4fv(c.location, static_cast<GLsizei>(c.count),
                           &pixelConstants_[static_cast<size_t>(c.first) * 4]);
        p.pixelConstantsSent = pixelConstantsVersion_;
    }
    // Marks the group as sent even when the program lacks the uniform. That loses nothing, because
    // a location of -1 does not change after linking.
    auto stale = [&](UniformGroup g) {
        if (p.versions[g] == versions_[g]) return false;
        p.versions[g] = versions_[g];
        return true;
    };
    if (stale(kGroupClip) && p.clipAdjust >= 0) gl_.Uniform4fv(p.clipAdjust, 1, clipAdjust_);
    if (stale(kGroupAlphaRef) && p.alphaRef >= 0) gl_.Uniform1f(p.alphaRef, alphaRef_);
    // The colour's location decides for both fog uniforms. GL ignores a write to location -1, so
    // the parameters need no test of their own.
    if (stale(kGroupFog) && p.fogColor >= 0) {
        gl_.Uniform4fv(p.fogColor, 1, fogColor_);
        gl_.Uniform4fv(p.fogParams, 1, fogParams_);
    }
    auto sendInt = [&](GLint location, int value, int* sent) {
        if (location < 0 || *sent == value) return;
        gl_.Uniform1i(location, value);
        *sent = value;
    };
    sendInt(p.alphaFunc, shaderAlphaFunc_, &p.alphaFuncSent);
    sendInt(p.fogMode, shaderFogMode_, &p.fogModeSent);
    sendInt(p.fogByW, shaderFogByW_, &p.fogByWSent);
}

// Points the program's inputs at the vertex data; base is a byte offset into the buffer, passed as
// a pointer the way GL expects. A program must have been chosen by prepareShaderDraw before this
// runs.
void GlDevice::setupShaderAttributes(GLuint buffer, size_t base, uint32_t stride, const VertexLayout& layout) {
    const ShaderAttributeSetup want{buffer, shaderProgram_ ? shaderProgram_->id : 0, base, stride, fvf_};
    // The program id is part of the comparison because two programs may read different inputs from
    // the same buffer, and fvf_ stands in for the layout.
    if (shaderAttributesValid_ && shaderAttributes_ == want) return;
    shaderAttributes_ = want;
    shaderAttributesValid_ = true;
    attributesValid_ = false;  // the fixed-function path sets its own again
    gl_.BindBuffer(GL_ARRAY_BUFFER, buffer);
    auto at = [&](int offset) { return reinterpret_cast<const void*>(base + static_cast<size_t>(offset)); };
    const GLsizei s = static_cast<GLsizei>(stride);
    uint32_t enabled = 0;
    for (const GlShaderProgram::Input& in : shaderProgram_->inputs) {
        const GLuint location = in.location;
        bool fed = true;
        if (in.usage == kUsagePosition) {
            // The position lies at the start of the vertex, hence offset 0. If the format has
            // three floats, GL supplies 1 for w. No index test is needed, as inputLocation accepts
            // only position 0.
            gl_.VertexAttribPointer(location, static_cast<GLint>(layout.positionFloats), GL_FLOAT, GL_FALSE, s, at(0));
        } else if (in.usage == kUsageNormal && layout.normalOffset >= 0) {
            gl_.VertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, s, at(layout.normalOffset));
        } else if (in.usage == kUsageColor && in.index == 0 && layout.diffuseOffset >= 0) {
            // Direct3D colours lie in memory as blue, green, red, alpha. GL_BGRA puts them in
            // order and normalizing scales them to 0..1: 0xFF804020 is stored as 20 40 80 FF and
            // reads as about (0.50, 0.25, 0.13, 1).
            gl_.VertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s, at(layout.diffuseOffset));
        } else if (in.usage == kUsageColor && in.index == 1 && layout.specularOffset >= 0) {
            gl_.VertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s, at(layout.specularOffset));
        } else if (in.usage == kUsageTexCoord && in.index < layout.texCoordSets) {
            gl_.VertexAttribPointer(location, static_cast<GLint>(layout.texCoordFloats[in.index]), GL_FLOAT, GL_FALSE,
                                    s, at(layout.texCoordOffset[in.index]));
        } else if (in.usage == kUsagePointSize && layout.pointSizeOffset >= 0) {
            gl_.VertexAttribPointer(location, 1, GL_FLOAT, GL_FALSE, s, at(layout.pointSizeOffset));
        } else {
            fed = false;
        }
        if (fed) {
            gl_.EnableVertexAttribArray(location);
            enabled |= 1u << location;
        } else {
            // A component the vertex format lacks: a colour reads as white
            // (as without shaders), anything else as (0, 0, 0, 1).
            gl_.DisableVertexAttribArray(location);
            const float one = in.usage == kUsageColor ? 1.0f : 0.0f;
            gl_.VertexAttrib4f(location, one, one, one, 1.0f);
        }
    }
    // Turns off arrays left on by the previous setup. If locations 0, 1 and 7 were enabled and
    // only 0 and 1 are now, bit 7 remains and is disabled; left on, it could still refer to an old
    // buffer.
    for (uint32_t location = 0; location < 16; ++location)
        if ((shaderAttributeMask_ & ~enabled) & (1u << location)) gl_.DisableVertexAttribArray(location);
    shaderAttributeMask_ = enabled;
}

void GlDevice::disableShaderAttributes() {
    // The fixed-function path sets its own locations; the others go.
    const uint32_t extra = shaderAttributeMask_ & kShaderOnlyAttributes;
    for (uint32_t location = 0; location < 16; ++location)
        if (extra & (1u << location)) gl_.DisableVertexAttribArray(location);
    shaderAttributeMask_ = 0;
}

// The full variant and any that failed to compile share shader.id, so entries equal to it are
// skipped and it is deleted just once.
void GlDevice::deleteShader(const GlShaderObject& shader) {
    gl_.DeleteShader(shader.id);
    for (GLuint variant : shader.variants)
        if (variant && variant != shader.id) gl_.DeleteShader(variant);
}

// Drops all that the device holds for a shader handle, and returns false if the address is not one
// of its shaders. The shader is also unset if it is the current one, so no later draw looks it up.
bool GlDevice::forgetShader(const void* shader) {
    const auto it = shaders_.find(shader);
    if (it == shaders_.end()) return false;
    if (vertexShader_ == shader) vertexShader_ = nullptr;
    if (pixelShader_ == shader) pixelShader_ = nullptr;
    // Programs are keyed by address, so each one made with this shader has to go. Otherwise a new
    // shader allocated at the same address would be given the old program.
    for (auto p = shaderPrograms_.begin(); p != shaderPrograms_.end();) {
        if (std::get<0>(p->first) == shader || std::get<1>(p->first) == shader) {
            // The current program is released before its entry is erased, or shaderProgram_ would
            // dangle. GL also puts off deleting a program that is in use, which is why 0 is made
            // current first.
            if (shaderProgram_ == &p->second) {
                shaderProgram_ = nullptr;
                shaderDraw_ = false;
                gl_.UseProgram(0);
            }
            if (p->second.id) gl_.DeleteProgram(p->second.id);
            p = shaderPrograms_.erase(p);
        } else {
            ++p;
        }
    }
    // Must come before the erase, which destroys the object it reads from.
    deleteShader(it->second);
    shaders_.erase(it);
    dirty_ |= kDirtyProgram | kDirtyTextures;
    return true;
}

// Deletes the GL objects but does not reset the set shaders or shaderProgram_, so no shader draw
// may follow. Handles destroyed later are no longer found in shaders_, and forgetShader returns
// false for them.
void GlDevice::deleteShaderObjects() {
    for (auto& entry : shaderPrograms_)
        if (entry.second.id) gl_.DeleteProgram(entry.second.id);
    for (auto& entry : shaders_) deleteShader(entry.second);
    shaderPrograms_.clear();
    shaders_.clear();
}

}  // namespace d3d9
