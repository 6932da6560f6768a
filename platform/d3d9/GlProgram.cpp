/*
 * Turns a ProgramKey into GLSL source for a vertex and a fragment program that stand in for the
 * fixed-function pipeline, then compiles and links them. The vertex source is one constant text
 * switched by #define lines put before it; the fragment source is put together statement by
 * statement, with operation and argument writing the expressions of each stage. Both are made from
 * the same key and must agree on the variables passed between them, or the link fails.
 * buildProgram needs a current context and a loaded GlFunctions; the source builders need neither.
 */
#include "platform/d3d9/GlProgram.h"

#include <vector>

#include "platform/d3d9/Types.h"

namespace d3d9 {

namespace {

// A bool from the key arrives here as 0 or 1, which is what the #if lines of the vertex body test.
void define(std::string& s, const char* name, int value) {
    s += "#define ";
    s += name;
    s += ' ';
    s += std::to_string(value);
    s += '\n';
}

// 0 floats also gives vec4, but that type is never used: both programs declare a coordinate only
// when its count is not 0.
const char* vecType(int floats) {
    switch (floats) {
        case 1:
            return "float";
        case 2:
            return "vec2";
        case 3:
            return "vec3";
        default:
            return "vec4";
    }
}

// The common vertex program. Matrices arrive as written by the engine
// (row-major for row vectors); read column-major they are the transposes that
// GLSL's M * v needs, so they are sent unchanged.
constexpr const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
#if HAS_NORMAL
layout(location = 1) in vec3 aNormal;
#endif
#if HAS_DIFFUSE
layout(location = 2) in vec4 aDiffuse;   // bytes B, G, R, A, read as BGRA
#endif
#if TEX0_FLOATS
layout(location = 3) in TEX0_TYPE aTex0;
out TEX0_TYPE vTex0;
#endif
#if TEX1_FLOATS
layout(location = 4) in TEX1_TYPE aTex1;
out TEX1_TYPE vTex1;
#endif

#if MATRIX_ARRAY
// Draws joined into one: each vertex names its draw's world-view-projection.
layout(location = 5) in uint aMatrix;
uniform mat4 uMatrices[MATRIX_COUNT];
#else
uniform mat4 uWorldViewProj;
#endif
// x, y: half a pixel in clip units per w (right and down); z: y sign of the target
uniform vec4 uClipAdjust;

#if LIGHTING || FOG_DEPTH == 2
uniform mat4 uWorldView;
#endif
#if LIGHTING
uniform mat3 uNormalMatrix;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialEmissive;
uniform float uMaterialPower;
uniform vec4 uAmbient;
#if LIGHT_COUNT
uniform vec4 uLightPosition[LIGHT_COUNT];     // eye space; w: 0 directional, 1 point, 2 spot
uniform vec4 uLightDirection[LIGHT_COUNT];    // eye space, unit length; w: range
uniform vec4 uLightDiffuse[LIGHT_COUNT];
uniform vec4 uLightSpecular[LIGHT_COUNT];
uniform vec4 uLightAmbient[LIGHT_COUNT];
uniform vec4 uLightAttenuation[LIGHT_COUNT];  // constant, linear, quadratic, spot falloff
uniform vec4 uLightCone[LIGHT_COUNT];         // cos(inner / 2), cos(outer / 2)
#endif
#endif

#if FLAT_SHADING
#define SHADED flat out
#else
#define SHADED out
#endif
SHADED vec4 vDiffuse;
#if LIGHTING && SPECULAR
SHADED vec4 vSpecular;
#endif
#if FOG_MODE
out float vFogDepth;
#endif

void main() {
    vec4 position = vec4(aPosition, 1.0);
#if MATRIX_ARRAY
    vec4 clip = uMatrices[aMatrix] * position;
#else
    vec4 clip = uWorldViewProj * position;
#endif

#if HAS_DIFFUSE
    vec4 vertexColor = aDiffuse;
#else
    vec4 vertexColor = vec4(1.0);
#endif

#if LIGHTING
    vec3 eyePosition = (uWorldView * position).xyz;
#if HAS_NORMAL
    vec3 normal = uNormalMatrix * aNormal;
#if NORMALIZE_NORMALS
    normal = normalize(normal);
#endif
#else
    vec3 normal = vec3(0.0);
#endif
    vec4 md = DIFFUSE_FROM_VERTEX ? vertexColor : uMaterialDiffuse;
    vec4 ma = AMBIENT_FROM_VERTEX ? vertexColor : uMaterialAmbient;
    vec4 ms = SPECULAR_FROM_VERTEX ? vertexColor : uMaterialSpecular;
    vec4 me = EMISSIVE_FROM_VERTEX ? vertexColor : uMaterialEmissive;
    vec3 ambient = uAmbient.rgb;
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
#if LIGHT_COUNT
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec3 toLight;
        float attenuation = 1.0;
        int type = int(uLightPosition[i].w);
        if (type == 0) {
            toLight = -uLightDirection[i].xyz;
        } else {
            vec3 d = uLightPosition[i].xyz - eyePosition;
            float distance = length(d);
            if (distance > uLightDirection[i].w) continue;
            toLight = distance > 0.0 ? d / distance : vec3(0.0, 0.0, 1.0);
            vec4 a = uLightAttenuation[i];
            attenuation = 1.0 / max(a.x + a.y * distance + a.z * distance * distance, 1e-6);
            if (type == 2) {
                float rho = dot(uLightDirection[i].xyz, -toLight);
                vec2 cone = uLightCone[i].xy;
                if (rho <= cone.y) {
                    attenuation = 0.0;
                } else if (rho < cone.x) {
                    attenuation *= pow((rho - cone.y) / max(cone.x - cone.y, 1e-6), a.w);
                }
            }
        }
        float nDotL = max(dot(normal, toLight), 0.0);
        ambient += uLightAmbient[i].rgb * attenuation;
        diffuse += uLightDiffuse[i].rgb * (nDotL * attenuation);
#if SPECULAR
        if (nDotL > 0.0) {
            vec3 toEye = LOCAL_VIEWER ? normalize(-eyePosition) : vec3(0.0, 0.0, 1.0);
            vec3 halfway = normalize(toLight + toEye);
            float nDotH = max(dot(normal, halfway), 0.0);
            specular += uLightSpecular[i].rgb * (pow(nDotH, uMaterialPower) * attenuation);
        }
#endif
    }
#endif
    vDiffuse = clamp(vec4(me.rgb + ma.rgb * ambient + md.rgb * diffuse, md.a), 0.0, 1.0);
#if SPECULAR
    vSpecular = clamp(vec4(ms.rgb * specular, ms.a), 0.0, 1.0);
#endif
#else
    vDiffuse = vertexColor;
#endif

#if TEX0_FLOATS
    vTex0 = aTex0;
#endif
#if TEX1_FLOATS
    vTex1 = aTex1;
#endif
#if FOG_MODE
#if FOG_DEPTH == 2
    vFogDepth = abs((uWorldView * position).z);
#elif FOG_DEPTH == 1
    vFogDepth = clip.w;
#else
    vFogDepth = clip.z / clip.w;
#endif
#endif

    // Render-target orientation, then pixel centres on integer coordinates,
    // then clip z from 0..w to -w..w.
    clip.y *= uClipAdjust.z;
    clip.xy += uClipAdjust.xy * clip.w;
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";

// One argument of a stage, as an expression of the stage's inputs.
std::string argument(uint8_t arg, int stage, bool alpha) {
    // The result is only text and may name a variable that has to exist where it is pasted. "t0"
    // is declared by buildFragmentSource only when stageReadsTexture says so, and the other names
    // are declared in every fragment program.
    std::string base;
    switch (arg & TextureArg::SelectMask) {
        case TextureArg::Diffuse:
            base = "vDiffuse";
            break;
        case TextureArg::Current:
            base = "current";
            break;
        case TextureArg::Texture:
            base = "t" + std::to_string(stage);
            break;
        case TextureArg::TFactor:
            base = "uTextureFactor";
            break;
        case TextureArg::Specular:
            base = "specular";
            break;
        default:
            base = "vec4(0.0)";
            break;  // the temporary register starts at 0
    }
    // The order of the two modifiers matters for the text: with both set, the texture of stage 0
    // becomes (1.0 - vec4(t0.a)). The brackets let the component suffix apply to the whole
    // difference and keep it whole inside a product.
    if (arg & TextureArg::AlphaReplicate) base = "vec4(" + base + ".a)";
    if (arg & TextureArg::Complement) base = "(1.0 - " + base + ")";
    return base + (alpha ? ".a" : ".rgb");
}

}  // namespace

// Decides both which inputs programKeyOf records and whether the fragment program samples a
// texture, so it must answer true for every operation whose text from operation() names the
// stage's texture. Answering true too often only costs a sample; a wrong false leaves an
// undeclared variable. Modifier bits are masked off, as a complemented texture is still a read.
bool stageReadsTexture(uint8_t op, uint8_t a1, uint8_t a2) {
    const bool one = (a1 & TextureArg::SelectMask) == TextureArg::Texture;
    const bool two = (a2 & TextureArg::SelectMask) == TextureArg::Texture;
    switch (op) {
        case TextureOp::Disable:
            return false;
        case TextureOp::SelectArg1:
            return one;
        case TextureOp::SelectArg2:
            return two;
        // The texture's alpha is the blend factor, so it is read even when neither argument names
        // the texture.
        case TextureOp::BlendTextureAlpha:
            return true;
        default:
            return one || two;
    }
}

namespace {

// Returns a GLSL expression that is a vec3 for colour and a float for alpha. It carries no outer
// brackets, so it has to be the whole right side of an assignment, as it is in
// buildFragmentSource. The result may leave 0..1; the caller clamps it.
std::string operation(uint8_t op, uint8_t a1, uint8_t a2, int stage, bool alpha) {
    std::string x = argument(a1, stage, alpha);
    std::string y = argument(a2, stage, alpha);
    // mix(y, x, f) is y * (1 - f) + x * f, so the arguments go in reversed: a factor of 1 gives
    // the first stage argument and 0 the second.
    auto blend = [&](const std::string& factor) { return "mix(" + y + ", " + x + ", " + factor + ")"; };
    switch (op) {
        case TextureOp::SelectArg1:
            return x;
        case TextureOp::SelectArg2:
            return y;
        case TextureOp::Modulate:
            return x + " * " + y;
        case TextureOp::Modulate2x:
            return x + " * " + y + " * 2.0";
        case TextureOp::Modulate4x:
            return x + " * " + y + " * 4.0";
        case TextureOp::Add:
            return x + " + " + y;
        case TextureOp::AddSigned:
            return x + " + " + y + " - 0.5";
        case TextureOp::AddSigned2x:
            // The brackets make the offset apply before the doubling: 0.75 and 0.5 give (1.25 -
            // 0.5) * 2 = 1.5, which the caller's clamp brings to 1.
            return "(" + x + " + " + y + " - 0.5) * 2.0";
        case TextureOp::Subtract:
            return x + " - " + y;
        case TextureOp::AddSmooth:
            // The product is taken off so that the sum levels out: 0.5 and 0.5 give 0.75, and
            // inputs within 0..1 never go above 1.
            return x + " + " + y + " - " + x + " * " + y;
        case TextureOp::BlendDiffuseAlpha:
            return blend("vDiffuse.a");
        case TextureOp::BlendTextureAlpha:
            return blend("t" + std::to_string(stage) + ".a");
        case TextureOp::BlendFactorAlpha:
            return blend("uTextureFactor.a");
        case TextureOp::BlendCurrentAlpha:
            return blend("current.a");
        default:
            return x;  // operations the engine never sets act as a plain select
    }
}

}  // namespace

// The #version line has to come first in GLSL, and the defines have to come before the body that
// tests them. A name left undefined would not count as 0 in every GLSL compiler, so the numeric
// switches are written even when off.
std::string buildVertexSource(const ProgramKey& k) {
    std::string s = "#version 330 core\n";
    define(s, "HAS_NORMAL", k.hasNormal);
    define(s, "HAS_DIFFUSE", k.hasDiffuse);
    define(s, "TEX0_FLOATS", k.texCoordFloats[0]);
    define(s, "TEX1_FLOATS", k.texCoordFloats[1]);
    s += std::string("#define TEX0_TYPE ") + vecType(k.texCoordFloats[0]) + "\n";
    s += std::string("#define TEX1_TYPE ") + vecType(k.texCoordFloats[1]) + "\n";
    define(s, "LIGHTING", k.lighting);
    // Forced to 0 without lighting. The body leaves out the light arrays and the loop at 0,
    // because GLSL does not allow an array of length 0.
    define(s, "LIGHT_COUNT", k.lighting ? k.lightCount : 0);
    define(s, "SPECULAR", k.specular);
    define(s, "LOCAL_VIEWER", k.localViewer);
    define(s, "NORMALIZE_NORMALS", k.normalizeNormals);
    // Written as true or false, not 1 or 0, because the body uses these four as the condition of
    // ?:, which in GLSL must be a bool.
    s += std::string("#define DIFFUSE_FROM_VERTEX ") + (k.diffuseFromVertex ? "true" : "false") + "\n";
    s += std::string("#define AMBIENT_FROM_VERTEX ") + (k.ambientFromVertex ? "true" : "false") + "\n";
    s += std::string("#define SPECULAR_FROM_VERTEX ") + (k.specularFromVertex ? "true" : "false") + "\n";
    s += std::string("#define EMISSIVE_FROM_VERTEX ") + (k.emissiveFromVertex ? "true" : "false") + "\n";
    define(s, "FOG_MODE", k.fogMode);
    define(s, "FOG_DEPTH", k.fogDepth);
    define(s, "FLAT_SHADING", k.flatShading);
    // programKeyOf does not set this; a caller that joins draws has to set it in the key itself.
    // It swaps the single uWorldViewProj for an array of kBatchMatrices matrices, indexed by an
    // integer vertex attribute.
    define(s, "MATRIX_ARRAY", k.matrixArray);
    define(s, "MATRIX_COUNT", kBatchMatrices);
    s += kVertexBody;
    return s;
}

std::string buildFragmentSource(const ProgramKey& k) {
    std::string s = "#version 330 core\n";
    // The same condition as the vertex body's "LIGHTING && SPECULAR". If only one side changed,
    // vSpecular could be read here without being written there, and the program would not link.
    const bool specular = k.lighting && k.specular;
    // The flat qualifier has to match the SHADED macro of the vertex body, since GLSL 3.30 wants
    // the same interpolation on both sides.
    const char* shaded = k.flatShading ? "flat in vec4 " : "in vec4 ";
    s += std::string(shaded) + "vDiffuse;\n";
    if (specular) s += std::string(shaded) + "vSpecular;\n";
    for (uint32_t i = 0; i < kShaderStages; ++i) {
        if (k.texCoordFloats[i]) {
            s += std::string("in ") + vecType(k.texCoordFloats[i]) + " vTex" + std::to_string(i) + ";\n";
        }
    }
    if (k.fogMode) s += "in float vFogDepth;\nuniform vec4 uFogColor;\nuniform vec4 uFogParams;\n";
    s += "uniform vec4 uTextureFactor;\nuniform float uAlphaRef;\n";
    // Declares a sampler for stages that are not used as well. The linker may drop those, which is
    // why buildProgram checks the location before setting one.
    for (uint32_t i = 0; i < kShaderStages; ++i) {
        const char* type = k.samplerKind[i] == SamplerKind::Volume ? "sampler3D"
                           : k.samplerKind[i] == SamplerKind::Cube ? "samplerCube"
                                                                   : "sampler2D";
        s += std::string("uniform ") + type + " uTexture" + std::to_string(i) + ";\n";
    }
    s += "layout(location = 0) out vec4 fragColor;\n";
    s += "void main() {\n    vec4 current = vDiffuse;\n";
    // The specular colour: lit when specular lighting is on; no vertex format
    // in use carries one, and a vertex without one reads as white.
    s += specular ? "    vec4 specular = vSpecular;\n" : "    vec4 specular = vec4(1.0);\n";

    // The second bound keeps a key with a larger count from reading past the arrays of
    // kShaderStages entries.
    for (uint32_t i = 0; i < k.stageCount && i < kShaderStages; ++i) {
        const ProgramKey::Stage& st = k.stages[i];
        const std::string n = std::to_string(i);
        if (stageReadsTexture(st.colorOp, st.colorArg1, st.colorArg2) ||
            stageReadsTexture(st.alphaOp, st.alphaArg1, st.alphaArg2)) {
            // The coordinate is brought to the size the sampler type takes: missing components
            // become 0 and extra ones are dropped. A 2D texture with a three-float set uses only
            // .xy, and a stage without coordinates reads the same point for every pixel.
            std::string coord;
            if (k.samplerKind[i] == SamplerKind::Flat) {
                switch (k.texCoordFloats[i]) {
                    case 0:
                        coord = "vec2(0.0)";
                        break;
                    case 1:
                        coord = "vec2(vTex" + n + ", 0.0)";
                        break;
                    default:
                        coord = "vTex" + n + ".xy";
                        break;
                }
            } else {
                // Volume and cube textures take three coordinates (a direction for a cube).
                switch (k.texCoordFloats[i]) {
                    case 0:
                        coord = "vec3(0.0)";
                        break;
                    case 1:
                        coord = "vec3(vTex" + n + ", 0.0, 0.0)";
                        break;
                    case 2:
                        coord = "vec3(vTex" + n + ", 0.0)";
                        break;
                    default:
                        coord = "vTex" + n + ".xyz";
                        break;
                }
            }
            s += "    vec4 t" + n + " = texture(uTexture" + n + ", ";
            s += coord + ");\n";
        }
        // The braces give each stage its own c and a, so the names can repeat. Both are worked out
        // before current is replaced, so the alpha operation still sees the result of the stage
        // before.
        s +=
            "    {\n        vec3 c = " + operation(st.colorOp, st.colorArg1, st.colorArg2, static_cast<int>(i), false) +
            ";\n";
        // Disabling only the alpha operation does not end the stage: its colour is still computed
        // and the alpha passes through.
        if (st.alphaOp == TextureOp::Disable) {
            s += "        float a = current.a;\n";
        } else {
            s += "        float a = " + operation(st.alphaOp, st.alphaArg1, st.alphaArg2, static_cast<int>(i), true) +
                 ";\n";
        }
        // Clamping after each stage changes the result of the next: 0.5 * 0.75 * 4 is 1.5 and goes
        // on as 1.0, so a following modulate by 0.5 gives 0.5, not 0.75.
        s += "        current = clamp(vec4(c, a), 0.0, 1.0);\n    }\n";
    }
    // Comes after all stages, so textures do not darken the highlight, and before fog, so fog
    // covers it. Without lit specular the variable is constant white and adding it would turn
    // every pixel white.
    if (specular) s += "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";

    switch (k.fogMode) {
        case Fog::Linear:
            // With y = 100 and z = 0.0125 the factor is 1 at depth 20, 0.5 at 60 and 0 at 100.
            // Values outside 0..1 are clamped where the factor is used.
            s += "    float fog = (uFogParams.y - vFogDepth) * uFogParams.z;\n";
            break;
        case Fog::Exp:
            s += "    float fog = exp(-uFogParams.w * vFogDepth);\n";
            break;
        case Fog::Exp2:
            // The product w * depth is squared, so fog starts more slowly than with Exp: at w =
            // 0.01 and depth 50 the factor is about 0.78, against 0.61.
            s += "    float fog = exp(-(uFogParams.w * vFogDepth) * (uFogParams.w * vFogDepth));\n";
            break;
        default:
            break;
    }
    // A factor of 1 keeps the colour and 0 gives pure fog. Only rgb is mixed, so the alpha test
    // and blending see the alpha of the stages.
    if (k.fogMode) s += "    current.rgb = mix(uFogColor.rgb, current.rgb, clamp(fog, 0.0, 1.0));\n";

    // The alpha test compares 8-bit alpha with the 8-bit reference.
    const char* test = nullptr;
    switch (k.alphaFunc) {
        case Cmp::Never:
            test = "false";
            break;
        case Cmp::Less:
            test = "alpha < uAlphaRef";
            break;
        case Cmp::Equal:
            test = "alpha == uAlphaRef";
            break;
        case Cmp::LessEqual:
            test = "alpha <= uAlphaRef";
            break;
        case Cmp::Greater:
            test = "alpha > uAlphaRef";
            break;
        case Cmp::NotEqual:
            test = "alpha != uAlphaRef";
            break;
        case Cmp::GreaterEqual:
            test = "alpha >= uAlphaRef";
            break;
        // Always leaves test null and no discard is written. This matters for speed too, as a
        // discard can keep the GPU from rejecting hidden pixels early.
        default:
            break;
    }
    if (test) {
        // Rounds to a whole number, so 0.5 becomes 128 and == and != compare exactly. uAlphaRef
        // therefore has to be given on the 0..255 scale, not 0..1.
        s += "    float alpha = floor(current.a * 255.0 + 0.5);\n";
        s += std::string("    if (!(") + test + ")) discard;\n";
    }
    s += "    fragColor = current;\n}\n";
    return s;
}

namespace {

// Returns a shader the caller must delete, or 0 after logging the compiler's message, in which
// case nothing is left to free.
GLuint compile(const GlFunctions& gl, GLenum type, const std::string& source) {
    GLuint shader = gl.CreateShader(type);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The buffer is zeroed and one byte longer than GL asks for, so the text is terminated
        // even when the driver reports a length of 0 and writes nothing.
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1) + 1, 0);
        gl.GetShaderInfoLog(shader, length, nullptr, log.data());
        logLine(true, "GL device: the %s program does not compile: %s",
                type == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data());
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// On success the caller owns the program in out->id, and the program is left as the current one,
// so any record of the bound program has to be updated. On failure it returns false, leaves *out
// untouched and has deleted what it made.
bool buildProgram(const GlFunctions& gl, const ProgramKey& key, GlProgram* out) {
    GLuint vs = compile(gl, GL_VERTEX_SHADER, buildVertexSource(key));
    // The fragment program is not compiled once the vertex program has failed, so one bad key logs
    // one message.
    GLuint fs = vs ? compile(gl, GL_FRAGMENT_SHADER, buildFragmentSource(key)) : 0;
    if (!vs || !fs) {
        if (vs) gl.DeleteShader(vs);
        return false;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    gl.LinkProgram(program);
    // GL only marks an attached shader for deletion and frees it with the program. Deleting here,
    // before the link result is read, covers both outcomes.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1) + 1, 0);
        gl.GetProgramInfoLog(program, length, nullptr, log.data());
        logLine(true, "GL device: the program does not link: %s", log.data());
        gl.DeleteProgram(program);
        return false;
    }
    GlProgram p;
    p.id = program;
    auto at = [&](const char* name) { return gl.GetUniformLocation(program, name); };
    // A uniform that this variant does not have gives location -1, and GL ignores a value sent to
    // -1. The sender can therefore set every field without asking which variant it has. With
    // MATRIX_ARRAY on this one is -1, and with it off uMatrices is.
    p.worldViewProj = at("uWorldViewProj");
    p.matrices = at("uMatrices");
    p.worldView = at("uWorldView");
    p.normalMatrix = at("uNormalMatrix");
    p.clipAdjust = at("uClipAdjust");
    p.materialDiffuse = at("uMaterialDiffuse");
    p.materialAmbient = at("uMaterialAmbient");
    p.materialSpecular = at("uMaterialSpecular");
    p.materialEmissive = at("uMaterialEmissive");
    p.materialPower = at("uMaterialPower");
    p.ambient = at("uAmbient");
    p.lightPosition = at("uLightPosition");
    p.lightDirection = at("uLightDirection");
    p.lightDiffuse = at("uLightDiffuse");
    p.lightSpecular = at("uLightSpecular");
    p.lightAmbient = at("uLightAmbient");
    p.lightAttenuation = at("uLightAttenuation");
    p.lightCone = at("uLightCone");
    p.fogColor = at("uFogColor");
    p.fogParams = at("uFogParams");
    p.textureFactor = at("uTextureFactor");
    p.alphaRef = at("uAlphaRef");
    // Uniform1i writes to the current program, so this has to come before the two calls below.
    gl.UseProgram(program);
    // Ties stage 0 to texture unit 0 and stage 1 to unit 1 for the life of the program. The two
    // stages are written out here and in the vertex body while the fragment builder loops to
    // kShaderStages, so a further stage needs additions in both places.
    if (GLint t0 = at("uTexture0"); t0 >= 0) gl.Uniform1i(t0, 0);
    if (GLint t1 = at("uTexture1"); t1 >= 0) gl.Uniform1i(t1, 1);
    *out = p;
    return true;
}

}  // namespace d3d9
