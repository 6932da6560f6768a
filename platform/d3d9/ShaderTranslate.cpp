/*
 * Turns Direct3D 9 shader byte code into GLSL 3.30 core, with tables that tell the caller where
 * constants, samplers and vertex inputs go. translateShader checks the tokens, has MojoShader
 * produce GLSL 1.20, passes that text to rewriteGlsl and then fills the tables from the parse
 * data. rewriteGlsl renames identifiers and wraps the shader's own main in one that adds clip
 * space changes, or fog and the alpha test. Those last two stay behind #ifdef until
 * pixelVariantSource adds the defines to the finished text.
 */
#include "platform/d3d9/ShaderTranslate.h"

#include <mojoshader.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

namespace d3d9 {
namespace {

// The cast matters: isalnum is undefined for negative values, which a plain char can hold.
bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Compatibility built-ins and 1.20 texture calls with their 3.30 names.
const std::map<std::string, std::string>& renamed(ShaderKind kind) {
    // Looked up by whole identifier, so "texture2D" does not touch "texture2DLod". The sampler
    // type tells the 3.30 `texture` overloads apart, which is why several old names share one new
    // name. Renaming main leaves that name free for the wrapper that rewriteGlsl appends.
    static const std::map<std::string, std::string> common = {
        {"gl_TexCoord", "g4_TexCoord"},     {"gl_FogFragCoord", "g4_Fog"},
        {"texture2D", "texture"},           {"texture2DProj", "textureProj"},
        {"texture2DLod", "textureLod"},     {"texture2DProjLod", "textureProjLod"},
        {"texture2DGrad", "textureGrad"},   {"texture2DGradARB", "textureGrad"},
        {"textureCube", "texture"},         {"textureCubeLod", "textureLod"},
        {"textureCubeGrad", "textureGrad"}, {"textureCubeGradARB", "textureGrad"},
        {"texture3D", "texture"},           {"texture3DProj", "textureProj"},
        {"texture3DLod", "textureLod"},     {"main", "g4_main"},
    };
    static const std::map<std::string, std::string> vertex = [] {
        auto m = common;
        m["gl_FrontColor"] = "g4_Color0";
        m["gl_FrontSecondaryColor"] = "g4_Color1";
        return m;
    }();
    // Both stages must map a colour to the same g4_ name, since one writes what the other reads:
    // gl_FrontColor there and gl_Color here both become g4_Color0.
    static const std::map<std::string, std::string> pixel = [] {
        auto m = common;
        m["gl_Color"] = "g4_Color0";
        m["gl_SecondaryColor"] = "g4_Color1";
        m["gl_FragColor"] = glsl::kFragColor;
        return m;
    }();
    return kind == ShaderKind::Vertex ? vertex : pixel;
}

// Built-ins 3.30 core keeps.
bool keptBuiltIn(const std::string& name) {
    return name == "gl_Position" || name == "gl_PointSize" || name == "gl_FragDepth" || name == "gl_FrontFacing" ||
           name == "gl_FragCoord";
}

// "io_<usage>_<index>": a shader model 3.0 pixel shader input MojoShader
// names by its declaration; our counterpart, or empty.
std::string inputCounterpart(const std::string& name) {
    unsigned usage = 0, index = 0;
    char tail = 0;
    // The trailing %c is there to catch leftovers: "io_5_1" converts two items and passes,
    // "io_5_1x" converts three and is refused. The index limits below match the two colours and
    // eight coordinates that kPixelHead declares.
    if (std::sscanf(name.c_str(), "io_%u_%u%c", &usage, &index, &tail) != 2) return {};
    if (usage == 10 && index < 2) return "g4_Color" + std::to_string(index);           // colour
    if (usage == 5 && index < 8) return "g4_TexCoord[" + std::to_string(index) + "]";  // texture coordinate
    return {};
}

// Vertex outputs and pixel inputs are linked by name and type, so a change to an `out` here needs
// the same change in kPixelHead.
const char* kVertexHead = R"(out vec4 g4_Color0;
out vec4 g4_Color1;
out vec4 g4_TexCoord[8];
out float g4_Fog;
out float g4_FogDepth;
uniform vec4 g4_ClipAdjust;
uniform int g4_FogByW;
)";

// Outputs a shader leaves unwritten read as zero; fog depth is taken from
// the position the shader wrote, before Direct3D's clip space becomes GL's:
// the target's orientation, pixel centres on integer coordinates, and clip
// z from 0..w to -w..w.
const char* kVertexMain = R"(
void main() {
    g4_Color0 = vec4(0.0);
    g4_Color1 = vec4(0.0);
    for (int i = 0; i < 8; ++i) g4_TexCoord[i] = vec4(0.0);
    g4_Fog = 0.0;
    g4_main();
    vec4 clip = gl_Position;
    g4_FogDepth = g4_FogByW != 0 ? clip.w : (clip.w != 0.0 ? clip.z / clip.w : clip.z);
    clip.y *= g4_ClipAdjust.z;
    clip.xy += g4_ClipAdjust.xy * clip.w;
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";

// Inputs mirror the outputs of kVertexHead. The uniforms are read by the fog and alpha test code
// that rewriteGlsl appends after the shader body.
const char* kPixelHead = R"(in vec4 g4_Color0;
in vec4 g4_Color1;
in vec4 g4_TexCoord[8];
in float g4_Fog;
in float g4_FogDepth;
layout(location = 0) out vec4 g4_FragColor;
uniform int g4_AlphaFunc;
uniform float g4_AlphaRef;
uniform int g4_FogMode;
uniform vec4 g4_FogColor;
uniform vec4 g4_FogParams;
)";

// Fog (below shader model 3.0, which does its own) as the fixed-function
// pipeline computes it, then the alpha test on the 8-bit alpha. Each is
// compiled in only into the program variants that need it (G4_FOG,
// G4_ALPHA_TEST): a discard anywhere in a program keeps a rasterizer from
// testing depth before the shader runs, so hidden pixels would be shaded too,
// and fog's arithmetic would run for every pixel of every draw.
const char* kPixelFog = R"(
#ifdef G4_FOG
    if (g4_FogMode != 0) {
        float fog;
        if (g4_FogMode == 3) fog = (g4_FogParams.y - g4_FogDepth) * g4_FogParams.z;
        else if (g4_FogMode == 1) fog = exp(-g4_FogParams.w * g4_FogDepth);
        else fog = exp(-(g4_FogParams.w * g4_FogDepth) * (g4_FogParams.w * g4_FogDepth));
        g4_FragColor.rgb = mix(g4_FogColor.rgb, g4_FragColor.rgb, clamp(fog, 0.0, 1.0));
    }
#endif
)";

// Alpha is rounded to 0..255 before it is compared, so g4_AlphaRef has to be on that scale: an
// alpha of 0.5 becomes 128 and passes function 7 with reference 128. Function 8 skips the test,
// and a value not listed fails every pixel. The last brace closes main and stands outside the
// #ifdef, so this string is needed even when no test is compiled in.
const char* kPixelAlphaTest = R"(
#ifdef G4_ALPHA_TEST
    if (g4_AlphaFunc != 8) {
        float alpha = floor(clamp(g4_FragColor.a, 0.0, 1.0) * 255.0 + 0.5);
        bool pass = g4_AlphaFunc == 2 ? alpha < g4_AlphaRef
                  : g4_AlphaFunc == 3 ? alpha == g4_AlphaRef
                  : g4_AlphaFunc == 4 ? alpha <= g4_AlphaRef
                  : g4_AlphaFunc == 5 ? alpha > g4_AlphaRef
                  : g4_AlphaFunc == 6 ? alpha != g4_AlphaRef
                  : g4_AlphaFunc == 7 ? alpha >= g4_AlphaRef
                  : false;
        if (!pass) discard;
    }
#endif
}
)";

// Lets unique_ptr release the parse data through MojoShader's own function, on early returns too.
struct ParseDataFree {
    void operator()(const MOJOSHADER_parseData* p) const { MOJOSHADER_freeParseData(p); }
};

}  // namespace

// Works line by line: directives are dropped, declarations get 3.30 keywords, and then each
// identifier is looked up. On failure *error is set and *out is left as it was, because the result
// is only moved there at the end.
bool rewriteGlsl(const std::string& text, ShaderKind kind, const ShaderVersion& version, std::string* out,
                 std::string* error) {
    const bool vertex = kind == ShaderKind::Vertex;
    const auto& names = renamed(kind);
    std::map<std::string, std::string> inputs;  // io_* of a 3.0 pixel shader
    std::string body;
    bool sawVersion = false;

    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("#version", 0) == 0) {
            // Dropped because the new version line must come first in the finished text. Having
            // seen it also shows that there was a translation at all.
            sawVersion = true;
            continue;
        }
        if (line.rfind("#extension", 0) == 0) continue;  // 3.30 core has what they ask for
        if (line.rfind("attribute ", 0) == 0) {
            line = "in " + line.substr(10);
        } else if (line.rfind("varying ", 0) == 0) {
            // "varying vec4 io_5_1;": outputs of a 3.0 vertex shader keep
            // their names; a 3.0 pixel shader's inputs become ours.
            if (vertex) {
                // Only the keyword changes. The rest of the line still goes through the identifier
                // pass below.
                line = "out " + line.substr(8);
            } else {
                // For "varying vec4 io_5_1;" the id runs from "io_" up to the semicolon, giving
                // "io_5_1" and then "g4_TexCoord[1]". Without an "io_" the id is empty, has no
                // counterpart and is refused.
                const size_t name = line.find("io_");
                const std::string id = name == std::string::npos ? "" : line.substr(name, line.find(';') - name);
                const std::string ours = inputCounterpart(id);
                if (ours.empty()) {
                    *error = "the pixel shader reads the input \"" + id + "\", which no vertex shader output feeds";
                    return false;
                }
                if (inputs.count(id)) {
                    *error = "the pixel shader declares the input \"" + id + "\" twice";
                    return false;
                }
                // The declaration itself is dropped, since kPixelHead already declares the
                // replacement. Uses are replaced from this map as later lines are read, so a
                // declaration has to come before its uses.
                inputs[id] = ours;
                continue;
            }
        }
        // Identifiers, renamed where they must be.
        std::string rewritten;
        rewritten.reserve(line.size());
        for (size_t i = 0; i < line.size();) {
            if (!identifierChar(line[i]) || std::isdigit(static_cast<unsigned char>(line[i]))) {
                // A number's digits and letters (1.0e5) stay as they are.
                size_t j = i + 1;
                // Taking the whole number at once keeps the "e5" of 1.0e5 from being looked up as
                // an identifier. Other characters are copied one at a time.
                if (std::isdigit(static_cast<unsigned char>(line[i])))
                    while (j < line.size() && (identifierChar(line[j]) || line[j] == '.')) ++j;
                rewritten.append(line, i, j - i);
                i = j;
                continue;
            }
            size_t j = i;
            while (j < line.size() && identifierChar(line[j])) ++j;
            const std::string id = line.substr(i, j - i);
            i = j;
            if (const auto it = names.find(id); it != names.end()) {
                rewritten += it->second;
            } else if (const auto in = inputs.find(id); in != inputs.end()) {
                rewritten += in->second;
            } else if (id == "gl_FragData" && !vertex && line.compare(i, 3, "[0]") == 0) {
                rewritten += glsl::kFragColor;
                // Skips the "[0]" as well, because the replacement is a single vec4 and not an
                // array. Another index, such as gl_FragData[1], falls through to the error below.
                i += 3;
            } else if (id.rfind("gl_", 0) == 0 && !keptBuiltIn(id)) {
                *error = "the shader uses \"" + id + "\", which has no counterpart here";
                return false;
            } else {
                rewritten += id;
            }
        }
        body += rewritten;
        body += '\n';
    }
    // Also catches empty text, which translateShader passes when MojoShader returns no output.
    if (!sawVersion) {
        *error = "the translation has no version line";
        return false;
    }
    std::string s = "#version 330 core\n";
    s += vertex ? kVertexHead : kPixelHead;
    s += body;
    if (vertex) {
        s += kVertexMain;
    } else {
        // main is left open here; the closing brace comes with kPixelAlphaTest.
        s += "\nvoid main() {\n    g4_main();";
        // Fog changes only rgb, so the alpha test after it still sees the shader's own alpha. In
        // mode 3, with g4_FogParams.y = 100, z = 0.01 and a depth of 25, the factor is 0.75, which
        // keeps three quarters of the shader's colour.
        if (version.major < 3) s += kPixelFog;
        s += kPixelAlphaTest;
    }
    *out = std::move(s);
    return true;
}

// Makes the text for one program variant from the output of rewriteGlsl. With neither flag set the
// source comes back unchanged, and both blocks stay compiled out.
std::string pixelVariantSource(const std::string& source, uint32_t variant) {
    std::string defines;
    if (variant & kPixelVariantFog) defines += "#define G4_FOG\n";
    if (variant & kPixelVariantAlphaTest) defines += "#define G4_ALPHA_TEST\n";
    // Defines go right after the first line, because GLSL wants #version before them and the
    // #ifdef blocks further down must see them. This relies on rewriteGlsl putting #version on a
    // line of its own at the top.
    const size_t afterVersion = source.find('\n');
    if (defines.empty() || afterVersion == std::string::npos) return source;
    std::string out = source;
    out.insert(afterVersion + 1, defines);
    return out;
}

// The steps must keep this order: the token check protects the parser, and the parser's output
// feeds the rewrite. A failure at any of them sets *error and returns false.
bool translateShader(const uint32_t* tokens, size_t words, ShaderKind kind, GlslShader* out, std::string* error) {
    ShaderVersion version;
    if (std::string fault = checkShaderTokens(tokens, words, kind, &version); !fault.empty()) {
        *error = std::move(fault);
        return false;
    }
    // The size is given in bytes, so 100 words become 400. The entry point is called "main" here,
    // and rewriteGlsl later renames it to g4_main.
    const std::unique_ptr<const MOJOSHADER_parseData, ParseDataFree> parsed(MOJOSHADER_parse(
        MOJOSHADER_PROFILE_GLSL120, "main", reinterpret_cast<const unsigned char*>(tokens),
        static_cast<unsigned int>(words * sizeof(uint32_t)), nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr));
    // A parse can return data and still have failed, so the error count is tested along with the
    // pointer. Only the first error is reported.
    if (!parsed || parsed->error_count > 0) {
        *error = parsed && parsed->errors && parsed->errors[0].error
                     ? std::string("MojoShader: ") + parsed->errors[0].error
                     : "MojoShader could not translate it";
        return false;
    }
    // Filled as a local and moved to *out as the last step, so a failed translation leaves the
    // caller's shader alone.
    GlslShader shader;
    shader.version = version;
    if (!rewriteGlsl(parsed->output ? parsed->output : "", kind, version, &shader.source, error)) return false;

    const char* prefix = kind == ShaderKind::Vertex ? "vs" : "ps";
    // Next free vec4 in the packed constant array. An array of 4 at c0 followed by a single c10
    // gives {0, 4, 0} and {10, 1, 4}, with 5 slots in total.
    uint32_t slot = 0;
    for (int i = 0; i < parsed->uniform_count; ++i) {
        const MOJOSHADER_uniform& u = parsed->uniforms[i];
        // Integer and boolean uniforms are not part of the vec4 array, and counting them would
        // shift the slots of the float constants after them.
        if (u.type != MOJOSHADER_UNIFORM_FLOAT || u.constant) continue;
        // A uniform that is not an array has an array_count of 0 but still takes one slot.
        const uint32_t count = u.array_count > 0 ? static_cast<uint32_t>(u.array_count) : 1;
        shader.constants.push_back({static_cast<uint32_t>(u.index), count, slot});
        slot += count;
    }
    // This has to be the name MojoShader gives the array in its GLSL, vs_uniforms_vec4 or
    // ps_uniforms_vec4; the rewrite does not rename it. Without float constants there is no array,
    // and the name is not set.
    if (slot > 0) shader.constantArray = std::string(prefix) + "_uniforms_vec4";
    shader.constantSlots = slot;
    for (int i = 0; i < parsed->sampler_count; ++i) {
        const MOJOSHADER_sampler& s = parsed->samplers[i];
        // Cube and volume samplers are told apart, and every other type is treated as Flat.
        const ShaderSamplerKind k = s.type == MOJOSHADER_SAMPLER_CUBE     ? ShaderSamplerKind::Cube
                                    : s.type == MOJOSHADER_SAMPLER_VOLUME ? ShaderSamplerKind::Volume
                                                                          : ShaderSamplerKind::Flat;
        shader.samplers.push_back({static_cast<uint32_t>(s.index), k, s.name ? s.name : ""});
    }
    // Only vertex shaders list their inputs: usage and index together identify a vertex element,
    // and the name is the one used in the GLSL.
    if (kind == ShaderKind::Vertex) {
        for (int i = 0; i < parsed->attribute_count; ++i) {
            const MOJOSHADER_attribute& a = parsed->attributes[i];
            shader.inputs.push_back(
                {static_cast<uint32_t>(a.usage), static_cast<uint32_t>(a.index), a.name ? a.name : ""});
        }
    }
    *out = std::move(shader);
    return true;
}

}  // namespace d3d9
