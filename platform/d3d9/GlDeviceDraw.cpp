/*
 * Brings GL in line with the device's fixed-function states just before a draw, and streams vertex
 * or index data to it. prepareDraw leads: it checks the call, picks a program variant, applies
 * what the bits of dirty_ say has changed, and sends uniforms; a draw with a vertex or pixel
 * shader set leaves for prepareShaderDraw instead. Uniform data is kept once in the device under a
 * version number per group, and a program receives a group when its own number differs.
 * setupAttributes must follow prepareDraw, because it reads the key_ and shaderDraw_ left there.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d9/GlDeviceImpl.h"
#include "platform/d3d9/GlPipelineState.h"

namespace d3d9 {

namespace {

void copyColor(float* out, const ColorValue& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// The transpose of the inverse of the upper 3 × 3 of a row-major matrix (the
// matrix normals take); the matrix itself when it has no inverse.
void normalMatrixOf(const float* m, float* out) {
    const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
    // Cofactors of the first row; they give the determinant below and are reused as the first row
    // of the result.
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    // The limit is on the determinant, which shrinks with the cube of a uniform scale: a scale of
    // 1e-7 gives about 1e-21 and takes the copy.
    if (std::fabs(det) < 1e-20f) {
        const float copy[9] = {a, b, c, d, e, f, g, h, i};
        std::memcpy(out, copy, sizeof copy);
        return;
    }
    // A scale of 2 along x alone gives det 2 and A = 1, so r[0] is 0.5 while r[4] stays 1: normals
    // shrink along the axis where positions stretch.
    const float inv = 1.0f / det;
    // Cofactor matrix / det = transpose of the inverse.
    const float r[9] = {A * inv,
                        B * inv,
                        C * inv,
                        -(b * i - c * h) * inv,
                        (a * i - c * g) * inv,
                        -(a * h - b * g) * inv,
                        (b * f - c * e) * inv,
                        -(a * f - c * d) * inv,
                        (a * e - b * d) * inv};
    std::memcpy(out, r, sizeof r);
}

}  // namespace

// Vectors are rows here, so the world matrix comes first in each product. The normal matrix is
// taken from world-view, which puts normals in the same eye space as the lights.
void GlDevice::updateTransforms() {
    const Matrix& world = transforms_[static_cast<size_t>(TransformState::World)];
    const Matrix& view = transforms_[static_cast<size_t>(TransformState::View)];
    const Matrix& projection = transforms_[static_cast<size_t>(TransformState::Projection)];
    const Matrix wv = multiply(world, view);
    const Matrix wvp = multiply(wv, projection);
    std::memcpy(worldView_, wv.m, sizeof worldView_);
    std::memcpy(worldViewProj_, wvp.m, sizeof worldViewProj_);
    normalMatrixOf(wv.m, normalMatrix_);
    // The counter only rises, so a program that was sent earlier matrices compares unequal in
    // sendUniforms and gets these.
    versions_[kGroupTransforms] = nextVersion_++;
}

// Recomputes the groups whose dirty bit is set and gives each a new version. It leaves dirty_
// alone; prepareDraw clears it later, once the texture step has read it too.
void GlDevice::updateUniformData() {
    const auto& rs = renderStates_;
    const Matrix& view = transforms_[static_cast<size_t>(TransformState::View)];
    if (dirty_ & kDirtyTransforms) updateTransforms();
    if (dirty_ & kDirtyMaterial) {
        copyColor(materialDiffuse_, material_.diffuse);
        copyColor(materialAmbient_, material_.ambient);
        copyColor(materialSpecular_, material_.specular);
        copyColor(materialEmissive_, material_.emissive);
        materialPower_ = material_.power;
        // The ambient render state travels with the material group, so a change to it has to raise
        // kDirtyMaterial to reach a program.
        copyColor(ambient_, unpackArgb(rs[idx(RenderState::Ambient)]));
        versions_[kGroupMaterial] = nextVersion_++;
    }
    // The packed data depends on the view matrix as well as on the lights, so a new view must
    // raise this bit too.
    if (dirty_ & kDirtyLights) {
        // Lights are placed in the world; lighting runs in eye space.
        lightCount_ = 0;
        for (const auto& slot : lights_) {
            if (!slot.enabled) continue;
            const Light& l = slot.light;
            // Enabled lights are packed to the front: with slots 0 and 3 enabled, they land at
            // entries 0 and 1 and lightCount_ ends at 2.
            const uint32_t n = lightCount_++;
            const float* v = view.m;
            const float px = l.position.x, py = l.position.y, pz = l.position.z;
            const float type = l.type == LightType::Directional ? 0.0f : l.type == LightType::Point ? 1.0f : 2.0f;
            float* pos = lightData_.position[n];
            // The position counts as a point (w = 1), so the view's translation in v[12] to v[14]
            // is added; the direction below leaves it out.
            pos[0] = px * v[0] + py * v[4] + pz * v[8] + v[12];
            pos[1] = px * v[1] + py * v[5] + pz * v[9] + v[13];
            pos[2] = px * v[2] + py * v[6] + pz * v[10] + v[14];
            pos[3] = type;
            const float dx = l.direction.x, dy = l.direction.y, dz = l.direction.z;
            float dir[3] = {dx * v[0] + dy * v[4] + dz * v[8], dx * v[1] + dy * v[5] + dz * v[9],
                            dx * v[2] + dy * v[6] + dz * v[10]};
            const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
            float* d = lightData_.direction[n];
            // A zero direction stays zero instead of becoming NaN through a division by zero.
            for (int k = 0; k < 3; ++k) d[k] = length > 0 ? dir[k] / length : 0.0f;
            d[3] = l.range;
            copyColor(lightData_.diffuse[n], l.diffuse);
            copyColor(lightData_.specular[n], l.specular);
            copyColor(lightData_.ambient[n], l.ambient);
            float* a = lightData_.attenuation[n];
            a[0] = l.attenuation0;
            a[1] = l.attenuation1;
            a[2] = l.attenuation2;
            a[3] = l.falloff;
            float* cone = lightData_.cone[n];
            // theta and phi are whole cone angles, hence the half: a phi of 90 degrees gives cos
            // 45, about 0.707. A cosine can be compared with a dot product directly.
            cone[0] = std::cos(l.theta * 0.5f);
            cone[1] = std::cos(l.phi * 0.5f);
            cone[2] = cone[3] = 0.0f;
        }
        versions_[kGroupLights] = nextVersion_++;
    }
    if (dirty_ & kDirtyFog) {
        copyColor(fogColor_, unpackArgb(rs[idx(RenderState::FogColor)]));
        // Render states are 32-bit integers; these hold the bits of a float, so they are
        // reinterpreted, not converted.
        const float start = bitsFloat(rs[idx(RenderState::FogStart)]);
        const float end = bitsFloat(rs[idx(RenderState::FogEnd)]);
        fogParams_[0] = start;
        fogParams_[1] = end;
        // The reciprocal of the fog range: start 10 and end 60 give 0.02. An empty range gets a
        // huge factor in place of a division by zero.
        fogParams_[2] = end != start ? 1.0f / (end - start) : 1e30f;
        fogParams_[3] = bitsFloat(rs[idx(RenderState::FogDensity)]);
        versions_[kGroupFog] = nextVersion_++;
    }
    if (dirty_ & kDirtyTextureFactor) {
        copyColor(textureFactor_, unpackArgb(rs[idx(RenderState::TextureFactor)]));
        versions_[kGroupTextureFactor] = nextVersion_++;
    }
    if (dirty_ & kDirtyAlphaRef) {
        // Only the low byte counts, and it stays on the 0 to 255 scale: 0x180 becomes 128.
        alphaRef_ = static_cast<float>(rs[idx(RenderState::AlphaRef)] & 0xFF);
        versions_[kGroupAlphaRef] = nextVersion_++;
    }
}

// glUniform calls act on the program in use, so p must be current in GL.
void GlDevice::sendUniforms(GlProgram& p) {
    // Asking also marks the group as sent, so each group is asked about once per call.
    auto stale = [&](UniformGroup g) {
        if (p.versions[g] == versions_[g]) return false;
        p.versions[g] = versions_[g];
        return true;
    };
    if (stale(kGroupTransforms)) {
        gl_.UniformMatrix4fv(p.worldViewProj, 1, GL_FALSE, worldViewProj_);
        if (p.worldView >= 0) gl_.UniformMatrix4fv(p.worldView, 1, GL_FALSE, worldView_);
        if (p.normalMatrix >= 0) gl_.UniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normalMatrix_);
    }
    if (stale(kGroupClip)) gl_.Uniform4fv(p.clipAdjust, 1, clipAdjust_);
    // stale comes first in these conditions so that a program without the uniforms still takes the
    // new version. One location stands for the group; those tested separately can be absent on
    // their own.
    if (stale(kGroupMaterial) && p.materialDiffuse >= 0) {
        gl_.Uniform4fv(p.materialDiffuse, 1, materialDiffuse_);
        gl_.Uniform4fv(p.materialAmbient, 1, materialAmbient_);
        gl_.Uniform4fv(p.materialSpecular, 1, materialSpecular_);
        gl_.Uniform4fv(p.materialEmissive, 1, materialEmissive_);
        gl_.Uniform4fv(p.ambient, 1, ambient_);
        if (p.materialPower >= 0) gl_.Uniform1f(p.materialPower, materialPower_);
    }
    if (stale(kGroupLights) && p.lightPosition >= 0) {
        // The arrays are contiguous rows of four floats, so the first n rows go up in one call
        // each.
        const GLsizei n = static_cast<GLsizei>(lightCount_);
        gl_.Uniform4fv(p.lightPosition, n, &lightData_.position[0][0]);
        gl_.Uniform4fv(p.lightDirection, n, &lightData_.direction[0][0]);
        gl_.Uniform4fv(p.lightDiffuse, n, &lightData_.diffuse[0][0]);
        if (p.lightSpecular >= 0) gl_.Uniform4fv(p.lightSpecular, n, &lightData_.specular[0][0]);
        gl_.Uniform4fv(p.lightAmbient, n, &lightData_.ambient[0][0]);
        gl_.Uniform4fv(p.lightAttenuation, n, &lightData_.attenuation[0][0]);
        gl_.Uniform4fv(p.lightCone, n, &lightData_.cone[0][0]);
    }
    if (stale(kGroupFog) && p.fogColor >= 0) {
        gl_.Uniform4fv(p.fogColor, 1, fogColor_);
        gl_.Uniform4fv(p.fogParams, 1, fogParams_);
    }
    if (stale(kGroupTextureFactor) && p.textureFactor >= 0) gl_.Uniform4fv(p.textureFactor, 1, textureFactor_);
    if (stale(kGroupAlphaRef) && p.alphaRef >= 0) gl_.Uniform1f(p.alphaRef, alphaRef_);
}

// Collects everything the choice of variant depends on. The key is rebuilt only under
// kDirtyProgram, so a change to any input read here, the vertex layout included, must raise that
// bit.
ProgramKey GlDevice::makeKey(const VertexLayout& layout) const {
    PipelineStates states{renderStates_, stageStates_};
    for (uint32_t s = 0; s < kShaderStages; ++s) states.textures[s] = stageTextureOf(textures_[s]);
    for (const auto& l : lights_) states.enabledLights += l.enabled ? 1 : 0;
    // With row vectors, m[11] is what z adds to w: nonzero in a perspective projection, zero in an
    // orthographic one.
    states.perspective = transforms_[idx(TransformState::Projection)].m[11] != 0.0f;
    return programKeyOf(states, layout);
}

// On Ok the variant is current in GL with its states, textures and uniforms in place, and *layout
// describes the vertices. The failing returns in this function leave dirty_ uncleared, so pending
// changes wait for a later draw.
Result GlDevice::prepareDraw(PrimitiveType type, uint32_t primitiveCount, uint32_t stride, VertexLayout* layout) {
    Result r = checkDraw(type, primitiveCount, stride, layout);
    if (r != Result::Ok) return r;
    if (layout->transformed) {
        // No engine draw uses pre-transformed vertices.
        if (!warnedTransformed_) logLine(true, "GL device: pre-transformed vertices are not supported");
        warnedTransformed_ = true;
        return Result::InvalidCall;
    }
    if (vertexShader_ || pixelShader_) return prepareShaderDraw(*layout);
    skipDraw_ = false;
    if (shaderDraw_) {
        // Back from a shader program: the variant is chosen and made current again.
        shaderDraw_ = false;
        shaderProgram_ = nullptr;
        // Without this, an equal key would skip the block below and glUseProgram with it, leaving
        // the shader program current.
        program_ = nullptr;
        dirty_ |= kDirtyProgram;
    }
    if (dirty_ & kDirtyProgram) {
        const ProgramKey key = makeKey(*layout);
        if (!program_ || !(key == key_)) {
            key_ = key;
            auto it = programs_.find(key);
            if (it == programs_.end()) {
                // A variant that fails is remembered (id 0) and reported once.
                GlProgram p;
                buildProgram(gl_, key, &p);
                // program_ may point into the map because an unordered_map keeps its elements in
                // place when others are added, even on a rehash.
                it = programs_.emplace(key, p).first;
            }
            program_ = it->second.id ? &it->second : nullptr;
            if (program_) gl_.UseProgram(program_->id);
        }
    }
    if (!program_) return Result::DriverInternalError;
    if (dirty_ & kDirtyRaster) applyRaster();
    if (dirty_ & kDirtyViewport) applyViewport();
    if (dirty_ & kDirtySamplers) applySamplers();
    updateUniformData();
    // A new program may use a different number of stages, so it rebinds too; stages from
    // stageCount on get the white texture.
    if (dirty_ & (kDirtyTextures | kDirtyProgram)) {
        for (uint32_t s = 0; s < kShaderStages; ++s) bindStageTexture(s, s < key_.stageCount ? textures_[s] : nullptr);
    }
    dirty_ = 0;
    sendUniforms(*program_);
    return Result::Ok;
}

void GlDevice::bindStageTexture(uint32_t stage, BaseTexture* texture) {
    GLuint id = whiteTexture_;
    GLenum target = GL_TEXTURE_2D;
    if (texture) {
        const GlTextureObject& object = glObjectOf(*texture);
        id = object.id();
        target = object.target();
    }
    // These two arrays must match what GL holds, so code that binds a texture to one of these
    // units elsewhere has to update or reset them.
    if (boundTextures_[stage] != id || boundTargets_[stage] != target) {
        gl_.ActiveTexture(GL_TEXTURE0 + stage);
        gl_.BindTexture(target, id);
        boundTextures_[stage] = id;
        boundTargets_[stage] = target;
    }
}

void GlDevice::setupAttributes(GLuint buffer, size_t base, uint32_t stride, const VertexLayout& layout) {
    if (shaderDraw_) {
        setupShaderAttributes(buffer, base, stride, layout);
        return;
    }
    // Both paths write the same attribute state, so the remembered shader setup no longer holds
    // once this one has run.
    shaderAttributesValid_ = false;
    if (shaderAttributeMask_) disableShaderAttributes();
    AttributeSetup want;
    want.buffer = buffer;
    want.base = base;
    want.stride = stride;
    // The layout's offsets are not compared themselves; the vertex format stands for them in the
    // comparison below.
    want.fvf = fvf_;
    want.normal = key_.hasNormal;
    want.diffuse = key_.hasDiffuse;
    for (uint32_t s = 0; s < kShaderStages; ++s) {
        want.texFloats[s] = key_.texCoordFloats[s];
        // The low half is the coordinate set; the high half of this state holds flags for
        // generated coordinates.
        want.texSet[s] = static_cast<uint8_t>(stageStates_[s][idx(StageState::TexCoordIndex)] & 0xFFFF);
    }
    if (attributesValid_ && want == attributes_) return;
    attributes_ = want;
    attributesValid_ = true;

    // glVertexAttribPointer records the buffer bound at the time of the call, so the bind has to
    // come first.
    gl_.BindBuffer(GL_ARRAY_BUFFER, buffer);
    // With a buffer bound, the pointer argument is a byte offset into it: base 256 and a normal at
    // 12 give 268.
    auto at = [&](int offset) { return reinterpret_cast<const void*>(base + static_cast<size_t>(offset)); };
    const GLsizei s = static_cast<GLsizei>(stride);
    gl_.EnableVertexAttribArray(kAttribPosition);
    gl_.VertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, s, at(0));
    if (want.normal) {
        gl_.EnableVertexAttribArray(kAttribNormal);
        gl_.VertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, s, at(layout.normalOffset));
    } else {
        gl_.DisableVertexAttribArray(kAttribNormal);
    }
    if (want.diffuse) {
        gl_.EnableVertexAttribArray(kAttribDiffuse);
        // A packed ARGB colour lies in memory as B, G, R, A on a little-endian machine; GL_BGRA
        // restores the order and requires normalized values.
        gl_.VertexAttribPointer(kAttribDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s, at(layout.diffuseOffset));
    } else {
        gl_.DisableVertexAttribArray(kAttribDiffuse);
    }
    for (uint32_t t = 0; t < kShaderStages; ++t) {
        const GLuint location = kAttribTex0 + t;
        if (want.texFloats[t]) {
            gl_.EnableVertexAttribArray(location);
            // The set is chosen per stage, so two stages can read the same coordinates.
            gl_.VertexAttribPointer(location, want.texFloats[t], GL_FLOAT, GL_FALSE, s,
                                    at(layout.texCoordOffset[want.texSet[t]]));
        } else {
            gl_.DisableVertexAttribArray(location);
        }
    }
}

// Appends the data and returns the offset where it starts. Rounding up by division allows an align
// that is no power of two, such as a stride: offset 100 with align 12 gives 108. align must not be
// zero.
size_t GlDevice::stream(StreamBuffer& s, const void* data, size_t bytes, size_t align) {
    size_t offset = (s.offset + align - 1) / align * align;
    // The copy target leaves the array and element buffer bindings as they are.
    gl_.BindBuffer(GL_COPY_WRITE_BUFFER, s.id);
    if (offset + bytes > s.size) {
        // The store grows only when the data could not fit even when empty: 1500 bytes into a size
        // of 1000 make it 2000.
        if (bytes > s.size) s.size = std::max(bytes, s.size * 2);
        // A fresh store: the draws still reading the old one keep it.
        gl_.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(s.size), nullptr, GL_STREAM_DRAW);
        offset = 0;
    }
    // Unsynchronized mapping relies on the offset only moving forward within one store: no earlier
    // draw reads the range being written.
    void* p = gl_.MapBufferRange(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                                 GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (p) {
        std::memcpy(p, data, bytes);
        gl_.UnmapBuffer(GL_COPY_WRITE_BUFFER);
    } else {
        gl_.BufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    }
    s.offset = offset + bytes;
    return offset;
}

void GlDevice::bindElementBuffer(GLuint id) {
    // The element buffer binding belongs to the vertex array object, so the remembered id holds
    // only while the same one stays bound.
    if (boundElementBuffer_ == id) return;
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
    boundElementBuffer_ = id;
}

}  // namespace d3d9
