/*
 * Translates Direct3D 9 state numbers into GL enums and into the key, raster and sampler
 * structures a draw is set up from. The functions work only from their arguments and share no
 * state, so they can run in any order. Small helpers map one value each and have a fallback, so an
 * unknown number still gives a valid GL enum. programKeyOf leaves out states that cannot change
 * the generated program, such as the light count with lighting off, so that draws differing only
 * in those get equal keys.
 */
#include "platform/d3d9/GlPipelineState.h"

#include <algorithm>

namespace d3d9 {

namespace {

// The default covers Cmp::Always and also any number outside the enumeration, which then passes
// every test instead of giving GL an invalid enum.
GLenum compareFunc(uint32_t c) {
    switch (c) {
        case Cmp::Never:
            return GL_NEVER;
        case Cmp::Less:
            return GL_LESS;
        case Cmp::Equal:
            return GL_EQUAL;
        case Cmp::LessEqual:
            return GL_LEQUAL;
        case Cmp::Greater:
            return GL_GREATER;
        case Cmp::NotEqual:
            return GL_NOTEQUAL;
        case Cmp::GreaterEqual:
            return GL_GEQUAL;
        default:
            return GL_ALWAYS;
    }
}

GLenum blendFactor(uint32_t b) {
    switch (b) {
        case Blend::Zero:
            return GL_ZERO;
        case Blend::One:
            return GL_ONE;
        case Blend::SrcColor:
            return GL_SRC_COLOR;
        case Blend::InvSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha:
            return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha:
            return GL_DST_ALPHA;
        case Blend::InvDestAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor:
            return GL_DST_COLOR;
        case Blend::InvDestColor:
            return GL_ONE_MINUS_DST_COLOR;
        case Blend::SrcAlphaSat:
            return GL_SRC_ALPHA_SATURATE;
        // BothSrcAlpha and BothInvSrcAlpha have no GL factor of their own. rasterStateOf replaces
        // them when they are the source; as a destination they end here as GL_ONE.
        default:
            return GL_ONE;
    }
}

GLenum blendEquation(uint32_t op) {
    switch (op) {
        case BlendOp::Subtract:
            return GL_FUNC_SUBTRACT;
        case BlendOp::RevSubtract:
            return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOp::Min:
            return GL_MIN;
        case BlendOp::Max:
            return GL_MAX;
        default:
            return GL_FUNC_ADD;  // Add, and the undefined 0 a device may be handed
    }
}

GLint addressMode(uint32_t a) {
    switch (a) {
        case Address::Mirror:
            return GL_MIRRORED_REPEAT;
        case Address::Clamp:
        // GL 3.3 core has no mode that mirrors once, so plain clamping stands in. The two agree
        // for coordinates from 0 to 1; at -0.25 this reads the edge texel where a mirror would
        // read 0.25.
        case Address::MirrorOnce:
            return GL_CLAMP_TO_EDGE;
        case Address::Border:
            return GL_CLAMP_TO_BORDER;
        default:
            return GL_REPEAT;
    }
}

}  // namespace

GLenum primitiveMode(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::PointList:
            return GL_POINTS;
        case PrimitiveType::LineList:
            return GL_LINES;
        case PrimitiveType::LineStrip:
            return GL_LINE_STRIP;
        case PrimitiveType::TriangleList:
            return GL_TRIANGLES;
        case PrimitiveType::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    // Reached only by a number cast to the enum that matches no enumerator. The switch has no
    // default, so a compiler can warn when a new enumerator is not handled.
    return GL_TRIANGLES;
}

// 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128 / 255, about 0.502. Alpha needs no mask
// because an unsigned shift by 24 leaves only the top byte.
ColorValue unpackArgb(uint32_t c) {
    return ColorValue{static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                      static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

StageTexture stageTextureOf(const BaseTexture* texture) {
    if (!texture) return StageTexture::None;
    switch (texture->type()) {
        case ResourceType::VolumeTexture:
            return StageTexture::Volume;
        case ResourceType::CubeTexture:
            return StageTexture::Cube;
        default:
            return StageTexture::Flat;
    }
}

// Fields whose state has no effect keep their initial values. Writing them anyway would still draw
// correctly but would split one program into several equal variants.
ProgramKey programKeyOf(const PipelineStates& states, const VertexLayout& layout) {
    ProgramKey k;
    const auto& rs = states.render;
    k.hasDiffuse = layout.diffuseOffset >= 0;

    // A stage runs when it and every stage before it have a colour operation.
    for (uint32_t s = 0; s < kShaderStages; ++s) {
        const auto& st = states.stages[s];
        if (st[idx(StageState::ColorOp)] == TextureOp::Disable) break;
        const StageTexture texture = states.textures[s];
        ProgramKey::Stage& ks = k.stages[s];
        ks.colorOp = static_cast<uint8_t>(st[idx(StageState::ColorOp)]);
        ks.colorArg1 = static_cast<uint8_t>(st[idx(StageState::ColorArg1)]);
        ks.colorArg2 = static_cast<uint8_t>(st[idx(StageState::ColorArg2)]);
        ks.alphaOp = static_cast<uint8_t>(st[idx(StageState::AlphaOp)]);
        ks.alphaArg1 = static_cast<uint8_t>(st[idx(StageState::AlphaArg1)]);
        ks.alphaArg2 = static_cast<uint8_t>(st[idx(StageState::AlphaArg2)]);
        if (texture == StageTexture::None) {
            // An operation that reads the texture of a stage without one
            // passes the current value on instead.
            if (stageReadsTexture(ks.colorOp, ks.colorArg1, ks.colorArg2)) {
                // Argument 2 may still name the texture, but SelectArg1 does not read it, so
                // stageReadsTexture now answers false. Modulate(Texture, Diffuse) without a
                // texture thus becomes a plain copy of the current value. Colour and alpha are
                // replaced separately, as one may read the texture and the other not.
                ks.colorOp = TextureOp::SelectArg1;
                ks.colorArg1 = TextureArg::Current;
            }
            if (stageReadsTexture(ks.alphaOp, ks.alphaArg1, ks.alphaArg2)) {
                ks.alphaOp = TextureOp::SelectArg1;
                ks.alphaArg1 = TextureArg::Current;
            }
        }
        // Has to follow the replacement above: asked earlier, it would count a stage without a
        // texture as sampled and put its coordinates in the key.
        const bool sampled = stageReadsTexture(ks.colorOp, ks.colorArg1, ks.colorArg2) ||
                             stageReadsTexture(ks.alphaOp, ks.alphaArg1, ks.alphaArg2);
        // The low 16 bits are the coordinate set and the rest is dropped: 0x00010001 reads set 1.
        // The result is stored by stage, not by set, so when stage 1 reads set 0, entry 1 holds
        // the float count of set 0. A set the layout lacks leaves the entry at its initial value.
        const uint32_t set = st[idx(StageState::TexCoordIndex)] & 0xFFFF;
        if (sampled && set < layout.texCoordSets)
            k.texCoordFloats[s] = static_cast<uint8_t>(layout.texCoordFloats[set]);
        if (sampled && texture != StageTexture::None) {
            k.samplerKind[s] = texture == StageTexture::Volume ? SamplerKind::Volume
                               : texture == StageTexture::Cube ? SamplerKind::Cube
                                                               : SamplerKind::Flat;
        }
        // Counts an unbroken run from stage 0. With stage 0 disabled it stays at its initial
        // value, whatever stage 1 holds.
        ++k.stageCount;
    }

    k.lighting = rs[idx(RenderState::Lighting)] != 0;
    if (k.lighting) {
        k.hasNormal = layout.normalOffset >= 0;  // normals only matter to lighting
        k.lightCount = static_cast<uint8_t>(states.enabledLights);
        k.specular = rs[idx(RenderState::SpecularEnable)] != 0;
        k.localViewer = rs[idx(RenderState::LocalViewer)] != 0;
        k.normalizeNormals = rs[idx(RenderState::NormalizeNormals)] != 0;
        // Colour sources other than the material need a vertex colour; the
        // second vertex colour (specular) is not in any format the engine uses.
        const bool vertexColor = k.hasDiffuse && rs[idx(RenderState::ColorVertex)] != 0;
        auto fromVertex = [&](RenderState s) {
            return static_cast<uint8_t>(vertexColor && rs[idx(s)] == MaterialSource::Color1);
        };
        k.diffuseFromVertex = fromVertex(RenderState::DiffuseMaterialSource);
        k.ambientFromVertex = fromVertex(RenderState::AmbientMaterialSource);
        k.specularFromVertex = fromVertex(RenderState::SpecularMaterialSource);
        k.emissiveFromVertex = fromVertex(RenderState::EmissiveMaterialSource);
    }
    if (rs[idx(RenderState::FogEnable)]) {
        const uint32_t table = rs[idx(RenderState::FogTableMode)];
        const uint32_t mode = table != Fog::None ? table : rs[idx(RenderState::FogVertexMode)];
        // buildFragmentSource writes a fog factor only for the three modes up to Linear; a higher
        // number is not put in the key, since the generated program would use an undeclared
        // factor.
        if (mode <= Fog::Linear) k.fogMode = static_cast<uint8_t>(mode);
        if (table == Fog::None) {
            k.fogDepth = FogDepth::EyeZ;
        } else {
            // A perspective projection gives a w that follows eye z. In an orthographic one w is
            // the same at every depth, which would fog the whole scene evenly, so z / w is used.
            k.fogDepth = states.perspective ? FogDepth::ClipW : FogDepth::DeviceZ;
        }
    }
    k.flatShading = rs[idx(RenderState::ShadeMode)] == Shade::Flat;
    // With the test off the key says Always, whatever AlphaFunc holds, and the fragment program
    // gets no discard.
    k.alphaFunc =
        static_cast<uint8_t>(rs[idx(RenderState::AlphaTestEnable)] ? rs[idx(RenderState::AlphaFunc)] : Cmp::Always);
    return k;
}

RasterState rasterStateOf(const RenderStateValues& rs, bool flippedTarget, int depthBits) {
    RasterState r;
    r.depthTest = rs[idx(RenderState::ZEnable)] != ZBuffer::False;
    if (r.depthTest) r.depthFunc = compareFunc(rs[idx(RenderState::ZFunc)]);
    // Needs no look at depthTest: GL writes no depth while the depth test is disabled.
    r.depthWrite = rs[idx(RenderState::ZWriteEnable)] != 0;

    r.blend = rs[idx(RenderState::AlphaBlendEnable)] != 0;
    if (r.blend) {
        uint32_t src = rs[idx(RenderState::SrcBlend)], dst = rs[idx(RenderState::DestBlend)];
        // These two source values set both factors, so the DestBlend state is ignored. This must
        // come before the calls to blendFactor, which does not know them.
        if (src == Blend::BothSrcAlpha) {
            src = Blend::SrcAlpha;
            dst = Blend::InvSrcAlpha;
        } else if (src == Blend::BothInvSrcAlpha) {
            src = Blend::InvSrcAlpha;
            dst = Blend::SrcAlpha;
        }
        r.blendSource = blendFactor(src);
        r.blendDestination = blendFactor(dst);
        r.blendEquation = blendEquation(rs[idx(RenderState::BlendOp)]);
    }

    // Window y runs upward in GL and the picture is the same, so what is
    // clockwise on screen is clockwise to GL too (unless the target is flipped).
    // Culling one winding keeps the other as the front.
    switch (rs[idx(RenderState::CullMode)]) {
        case Cull::Clockwise:
            r.cull = true;
            // Turning y over reverses the winding: the counter-clockwise triangles to be kept
            // reach GL clockwise when the target is flipped. The other case is the mirror of this.
            r.frontFace = flippedTarget ? GL_CW : GL_CCW;
            break;
        case Cull::CounterClockwise:
            r.cull = true;
            r.frontFace = flippedTarget ? GL_CCW : GL_CW;
            break;
        default:
            break;
    }

    const uint32_t mask = rs[idx(RenderState::ColorWriteEnable)];
    // Bits 0 to 3 are red, green, blue and alpha, so a mask of 0x7 writes colour and leaves the
    // target's alpha as it was. Higher bits are ignored.
    for (uint32_t c = 0; c < 4; ++c) r.colorWrite[c] = (mask & (1u << c)) != 0;

    // Depth bias is in depth units; GL counts the smallest depth step.
    const float bias = bitsFloat(rs[idx(RenderState::DepthBias)]);
    const float slope = bitsFloat(rs[idx(RenderState::SlopeScaleDepthBias)]);
    r.polygonOffset = bias != 0.0f || slope != 0.0f;
    if (r.polygonOffset) {
        r.offsetFactor = slope;
        // With 16 depth bits a bias of 0.001 becomes 0.001 * 65536, about 65.5 units. The cap at
        // 24 also keeps a 32-bit depth buffer from shifting by the full width of the integer,
        // which is undefined. depthBits must not be negative.
        r.offsetUnits = bias * static_cast<float>(1u << std::min(depthBits, 24));
    }

    switch (rs[idx(RenderState::FillMode)]) {
        case Fill::Point:
            r.polygonMode = GL_POINT;
            break;
        case Fill::Wireframe:
            r.polygonMode = GL_LINE;
            break;
        default:
            r.polygonMode = GL_FILL;
            break;
    }
    r.multisample = rs[idx(RenderState::MultisampleAntialias)] != 0;
    // Zero and negative sizes become 1. The argument order matters: std::max returns its first
    // argument when the comparison fails, so a NaN gives 1 too.
    r.pointSize = std::max(1.0f, bitsFloat(rs[idx(RenderState::PointSize)]));
    return r;
}

SamplerParams samplerParamsOf(const SamplerStateValues& st, float maxAnisotropy) {
    SamplerParams p;
    p.wrapS = addressMode(st[idx(SamplerState::AddressU)]);
    p.wrapT = addressMode(st[idx(SamplerState::AddressV)]);
    p.wrapR = addressMode(st[idx(SamplerState::AddressW)]);
    const ColorValue border = unpackArgb(st[idx(SamplerState::BorderColor)]);
    p.borderColor = {border.r, border.g, border.b, border.a};

    const uint32_t mag = st[idx(SamplerState::MagFilter)], min = st[idx(SamplerState::MinFilter)];
    const uint32_t mip = st[idx(SamplerState::MipFilter)];
    p.magFilter = mag >= Filter::Linear ? GL_LINEAR : GL_NEAREST;
    const bool linear = min >= Filter::Linear;
    // Without a mip filter this value stands and GL reads only the base level. In the names below,
    // the first word is the filter within a level and the last the one between levels: min Linear
    // with mip Point gives GL_LINEAR_MIPMAP_NEAREST.
    p.minFilter = linear ? GL_LINEAR : GL_NEAREST;
    if (mip == Filter::Point) p.minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip >= Filter::Linear) p.minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    const bool anisotropic = min == Filter::Anisotropic || mag == Filter::Anisotropic;
    const float amount = anisotropic ? static_cast<float>(st[idx(SamplerState::MaxAnisotropy)]) : 1.0f;
    // A request for 16 on a context that offers 8 gives 8, and a request for 0 gives 1. The inner
    // max keeps the upper bound from falling below the lower one, for which std::clamp is
    // undefined.
    p.anisotropy = std::clamp(amount, 1.0f, std::max(1.0f, maxAnisotropy));
    p.lodBias = bitsFloat(st[idx(SamplerState::MipMapLodBias)]);
    // The state names the most detailed level allowed, which to GL is the smallest level of
    // detail: 2 skips levels 0 and 1, and 0 allows all.
    p.minLod = static_cast<float>(st[idx(SamplerState::MaxMipLevel)]);
    return p;
}

}  // namespace d3d9
