/*
 * Turns one draw's attributes and material into renderer states, texture bindings and shader
 * constants. createRenderTechnique picks the class once from the description; after that begin
 * sets the draw up and end unbinds what it bound. In the shader techniques applyAttributeStates
 * has to run first, because it stores and binds the program_ that the upload helpers then write
 * to. With a null program_ the helpers send no constants, though textures are still bound. The
 * helpers use the current renderer unchecked, so each begin tests for it before calling them.
 */
#include "kiln/src/render/RenderTechniques.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "kiln/src/render/Camera.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Lights.h"
#include "kiln/src/render/RenderStates.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/render/ShaderProgram.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/ShaderResource.h"

namespace kiln {

namespace {

// Stands in for a material colour whose "use" attribute is 0.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Sizes the light arrays sent to the program; lights after the fourth are left out.
constexpr size_t kShaderLights = 4;

int value(const DrawAttributes& a, int entry) {
    return a.value(entry);
}

// The program of the shader resource of that id; null (silently) when the id
// names no shader resource or its program could not be made.
ShaderProgram* programOf(const std::string& id) {
    ResourceManager& manager = ResourceManager::getInstance();
    const ResourceValue* entry = manager.findEntry(id);
    auto* shader = entry ? dynamic_cast<ShaderResource*>(entry->resource()) : nullptr;
    if (!shader) return nullptr;
    // getResource is called here for the loading it does, and its result is ignored: the program
    // is read from the resource already found.
    if (!shader->isLoaded()) manager.getResource(id);
    return shader->shader();
}

// Flags reach the shader as integer bit patterns: 1 is 0x00000001.
uint32_t flag(bool on) {
    return on ? 1u : 0u;
}

// A "float_" parameter: the decimal number cut toward zero to an integer
// (held within the int range).
int32_t truncatedParameter(const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    // NaN is the one value unequal to itself. It has to go before the cast, since clamp would let
    // it through and converting it to an integer is undefined.
    if (!(value == value)) return 0;
    // Clamping comes before the cast because converting an out-of-range double is undefined too:
    // "1e12" gives 2147483647, "-2.9" gives -2.
    return static_cast<int32_t>(std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

// ---- the fixed-function technique -----------------------------------------------------

void CommonFPPTechnique::begin(const DrawAttributes& a, const Material& material) {
    Renderer* r = currentRenderer();
    if (!r) return;
    r->setMaterialColors(value(a, kAttrUseAmbient) ? static_cast<uint32_t>(value(a, kAttrAmbientColor)) : kWhite,
                         value(a, kAttrUseDiffuse) ? static_cast<uint32_t>(value(a, kAttrDiffuseColor)) : kWhite,
                         value(a, kAttrUseSpecular) ? static_cast<uint32_t>(value(a, kAttrSpecularColor)) : kWhite,
                         value(a, kAttrUseEmissive) ? static_cast<uint32_t>(value(a, kAttrEmissiveColor)) : kWhite,
                         a.specularPower());
    // A non-zero alpha reference forces depth writes even when the depth-write attribute is off.
    // With reference 0 and attribute 0 the result is 0, with reference 128 and attribute 0 it is
    // 1. Only the blended cases below use it.
    const int depthWrite = (value(a, kAttrAlphaRef) != 0 || value(a, kAttrDepthWrite) == 1) ? 1 : 0;
    const int textured = material.textureCount() >= 1 ? 1 : 0;
    // These values stand for blend 0 and for numbers outside 1 to 6: no blending, depth written
    // whatever the attributes say, and texture times diffuse on stage 0.
    int mode = 0, write = 1, stageState = kStateStage0Combine, stageValue = 1;
    switch (value(a, kAttrBlend)) {
        case 1:
            // The single-texture blends (1, 2 and 5) switch stage 0 off when the material has no
            // texture, so the draw does not combine with one.
            mode = 1, write = depthWrite, stageValue = textured;
            break;
        case 2:
            mode = 2, write = depthWrite, stageValue = textured;
            break;
        case 3:
            // The two-stage blends (3, 4 and 6) keep stageValue at 1 and differ in which two-stage
            // state they switch on.
            mode = 1, write = depthWrite, stageState = kStateTwoStageA;
            break;
        case 4:
            mode = 2, write = depthWrite, stageState = kStateTwoStageC;
            break;
        case 5:
            mode = 3, write = depthWrite, stageValue = textured;
            break;
        case 6:
            mode = 1, write = depthWrite, stageState = kStateTwoStageB;
            break;
        default:
            break;
    }
    r->setState(kStateBlendMode, mode);
    r->setState(kStateDepthTest, 1);
    r->setState(kStateDepthWrite, write);
    r->setState(kStateAlphaReference, value(a, kAttrAlphaRef));
    r->setState(stageState, stageValue);
    // With this at 1 the colours given to setMaterialColors above are used, and the vertex colour
    // is not.
    r->setState(kStateMaterialSource, 1);
    // Fog and lighting need exactly 1, while for culling any non-zero attribute counts.
    r->setState(kStateFog, value(a, kAttrFog) == 1 ? 1 : 0);
    r->setState(kStateCulling, value(a, kAttrNoCulling) != 0 ? 1 : 0);
    Texture* diffuse = material.textures[kSlotDiffuse];
    Texture* specular = material.textures[kSlotSpecular];
    if (textured) {
        // Has to come before the binds, because textures bind nothing while the stored texturing
        // state is not 1.
        r->setState(kStateTexturing, 1);
        if (diffuse) diffuse->bind(0);
        // The stages stay consecutive: specular goes to stage 1 beside a diffuse texture and to
        // stage 0 on its own.
        if (specular) specular->bind(diffuse ? 1 : 0);
    } else {
        r->setState(kStateTexturing, 0);
    }
    r->setState(kStateLighting, value(a, kAttrLighting) == 1 ? 1 : 0);
}

void CommonFPPTechnique::end(const DrawAttributes&, const Material& material) {
    if (Texture* t = material.textures[kSlotDiffuse]) t->unbindFirstStage();
    if (Texture* t = material.textures[kSlotSpecular]) t->unbindFirstStage();
}

// ---- the shader techniques ----------------------------------------------------------------

ShaderTechnique::ShaderTechnique(const ParamMap& description) {
    if (auto it = description.find("shader"); it != description.end()) shaderName_ = it->second;
    static constexpr std::string_view kInt = "int_", kFloat = "float_";
    for (const auto& [key, text] : description) {
        if (key.compare(0, kInt.size(), kInt) == 0) {
            intParams_[key.substr(kInt.size())] = std::atoi(text.c_str());
        } else if (key.compare(0, kFloat.size(), kFloat) == 0) {
            floatParams_[key.substr(kFloat.size())] = truncatedParameter(text);
        }
    }
}

void ShaderTechnique::end(const DrawAttributes&, const Material&) {
    // program_ is the one the last begin bound, and is null if begin has not got that far or found
    // no program.
    if (program_) program_->unbind();
}

// Expects a current renderer. Only blends 1 and 2 are blended here; other values, including 3 to 6
// of the fixed-function technique, draw as opaque with depth writes on.
void ShaderTechnique::applyAttributeStates(const DrawAttributes& a) {
    Renderer* r = currentRenderer();
    const int blend = value(a, kAttrBlend);
    const int alphaRef = value(a, kAttrAlphaRef);
    if (blend == 1 || blend == 2) {
        r->setState(kStateBlendMode, blend);
        r->setState(kStateDepthTest, 1);
        r->setState(kStateDepthWrite, (alphaRef != 0 || value(a, kAttrDepthWrite) == 1) ? 1 : 0);
    } else {
        r->setState(kStateBlendMode, 0);
        r->setState(kStateDepthTest, 1);
        r->setState(kStateDepthWrite, 1);
    }
    r->setState(kStateAlphaReference, alphaRef);
    r->setState(kStateFog, value(a, kAttrFog) == 1 ? 1 : 0);
    r->setState(kStateCulling, value(a, kAttrNoCulling) != 0 ? 1 : 0);
    // Looked up at each begin instead of being kept from the constructor, so a program that
    // becomes available later is picked up by the next draw.
    program_ = programOf(shaderName_);
    r->setState(kStateLighting, 0);
    if (program_) program_->bind();
}

void ShaderTechnique::uploadParameters() {
    // Relies on applyAttributeStates having set program_ for this draw.
    if (!program_) return;
    // Integers go as their bit patterns; float parameters as their whole-number value.
    for (const auto& [name, v] : intParams_) program_->setValue(name.c_str(), static_cast<uint32_t>(v));
    for (const auto& [name, v] : floatParams_) program_->setFloat(name.c_str(), static_cast<float>(v));
}

void ShaderTechnique::uploadLightsAndView() {
    if (!program_) return;
    Renderer* r = currentRenderer();
    const Camera* camera = r->getCamera();
    if (!camera) {
        // Without a camera neither the view vector nor the light arrays are sent; just the count
        // is set to 0.
        program_->setFloat("lightsCount", 0.0f);
        return;
    }
    const Vector3 p = camera->getPosition(), t = camera->getTarget();
    // Points from the target towards the camera: a camera at (0, 0, 5) looking at the origin gives
    // (0, 0, 1).
    float view[3] = {p.x - t.x, p.y - t.y, p.z - t.z};
    const float length = std::sqrt(view[0] * view[0] + view[1] * view[1] + view[2] * view[2]);
    // When position and target coincide the length is 0, and a zero vector is sent instead of
    // dividing by it.
    for (float& c : view) c = length > 0.0f ? c / length : 0.0f;
    program_->setFloat3Array("vectorView", view, 1);
    const Lights* lights = r->getLights();
    if (!lights || lights->empty()) {
        program_->setFloat("lightsCount", 0.0f);
        return;
    }
    float position[kShaderLights * 3] = {}, direction[kShaderLights * 3] = {};
    float diffuse[kShaderLights * 4] = {}, specular[kShaderLights * 4] = {}, ambient[kShaderLights * 4] = {};
    size_t i = 0;
    for (const auto& [name, light] : *lights) {
        // Which four lights are kept depends on the iteration order of the Lights container.
        if (i == kShaderLights) break;
        const Vector3 v[2] = {light.position, light.direction};
        // Vectors take three floats per light and colours four, packed without gaps: light 2 has
        // its position at 6 to 8 and its diffuse colour at 8 to 11.
        float* out[2] = {position + 3 * i, direction + 3 * i};
        for (int k = 0; k < 2; ++k) {
            out[k][0] = v[k].x;
            out[k][1] = v[k].y;
            out[k][2] = v[k].z;
        }
        const Color4 colours[3] = {light.diffuse, light.specular, light.ambient};
        float* colourOut[3] = {diffuse + 4 * i, specular + 4 * i, ambient + 4 * i};
        for (int k = 0; k < 3; ++k) {
            colourOut[k][0] = colours[k].r;
            colourOut[k][1] = colours[k].g;
            colourOut[k][2] = colours[k].b;
            colourOut[k][3] = colours[k].a;
        }
        ++i;
    }
    // Four entries whatever the number of lights: the missing ones are zero.
    program_->setFloat("lightsCount", static_cast<float>(kShaderLights));
    program_->setFloat3Array("lightsPosition", position, kShaderLights);
    program_->setFloat3Array("lightsDirection", direction, kShaderLights);
    program_->setFloat4Array("lightsDiffuse", diffuse, kShaderLights);
    program_->setFloat4Array("lightsSpecular", specular, kShaderLights);
    program_->setFloat4Array("lightsAmbient", ambient, kShaderLights);
}

void ShaderTechnique::uploadMaterial(const Material& m, const char* const samplerNames[4]) {
    Renderer* r = currentRenderer();
    // The order here must match samplerNames, as both are indexed by i.
    static constexpr int kSlots[4] = {kSlotDiffuse, kSlotSelfIllumination, kSlotSpecular, kSlotAmbient};
    int stage = 0;
    for (int i = 0; i < 4; ++i) {
        Texture* t = m.textures[kSlots[i]];
        // An absent texture uses up no stage, but its sampler name is still skipped. With just
        // diffuse and specular, specular lands on stage 1 under samplerNames[2].
        if (!t) continue;
        r->setTextureAddressMode(stage, t->addressMode);
        t->bind(stage);
        if (program_) program_->setTexture(samplerNames[i], t);
        ++stage;
    }
    if (!program_) return;
    // Constants are matched by name, so these strings must stay spelled as the shader declares
    // them.
    ShaderProgram& p = *program_;
    p.setValue("bAmbientTextureLocked", static_cast<uint32_t>(m.ambientTextureLocked));
    p.setValue("iMaterialSpecularLevel", static_cast<uint32_t>(m.specularLevel));
    // A texture flag is 1 when the slot's pointer is not null, which tells the shader which
    // samplers have a texture behind them.
    p.setValue("bDiffuseTexture", flag(m.textures[kSlotDiffuse]));
    p.setValue("bSpecularTexture", flag(m.textures[kSlotSpecular]));
    p.setValue("bAmbientTexture", flag(m.textures[kSlotAmbient]));
    p.setValue("bSelfIlluminationTexture", flag(m.textures[kSlotSelfIllumination]));
    p.setFloat("fIntencityAmbient", m.factors[kSlotAmbient]);
    p.setFloat("fIntencityDiffuse", m.factors[kSlotDiffuse]);
    p.setFloat("fIntencitySpecular", m.factors[kSlotSpecular]);
    p.setFloat("fIntencitySelfIllumination", m.factors[kSlotSelfIllumination]);
    auto colour = [&](const char* name, const Color4& c) {
        const float v[4] = {c.r, c.g, c.b, c.a};
        p.setFloat4Array(name, v, 1);
    };
    colour("f4ColorAmbient", m.colors[kSlotAmbient]);
    colour("f4ColorDiffuse", m.colors[kSlotDiffuse]);
    colour("f4ColorSpecular", m.colors[kSlotColor]);
    colour("f4ClorSelfIllumination", m.colors[kSlotSelfIllumination]);
    colour("mixColor", m.mixColor);
    p.setValue("bNoOpacityMap", flag(m.noOpacityMap != 0));
    p.setValue("bIntensive", flag(m.intensive != 0));
}

// Used in place of uploadMaterial by the techniques that need just the diffuse texture. Without
// one it returns early and texelSize is not set for this draw.
void ShaderTechnique::uploadDiffuseTexel(const Material& m) {
    Texture* t = m.textures[kSlotDiffuse];
    if (!t) return;
    Renderer* r = currentRenderer();
    r->setTextureAddressMode(0, t->addressMode);
    t->bind(0);
    if (!program_) return;
    program_->setTexture("sDiffuse", t);
    const int w = t->getWidth(), h = t->getHeight();
    // One texel in texture coordinates: 256 by 128 gives 0.00390625 and 0.0078125. A size of 0
    // gives 0 instead of a division by zero.
    program_->setFloat2("texelSize", w > 0 ? 1.0f / static_cast<float>(w) : 0.0f,
                        h > 0 ? 1.0f / static_cast<float>(h) : 0.0f);
}

void CommonShaderTechnique::begin(const DrawAttributes& a, const Material& m) {
    if (!currentRenderer()) return;
    static const char* const kSamplers[4] = {"sDiffuse", "sSelfIllumination", "sSpecular", "sAmbient"};
    // First, since the three uploads below write to the program it looks up and binds.
    applyAttributeStates(a);
    uploadLightsAndView();
    uploadParameters();
    uploadMaterial(m, kSamplers);
}

void ExtendedShaderTechnique::setParam(const std::string& name, const std::string& text) {
    // Stored here and sent at the next begin. Text that is not a number gives 0, not the default.
    if (name == "contrast") contrast_ = static_cast<float>(std::atof(text.c_str()));
    if (name == "bright") bright_ = static_cast<float>(std::atof(text.c_str()));
}

void ExtendedShaderTechnique::begin(const DrawAttributes& a, const Material& m) {
    if (!currentRenderer()) return;
    static const char* const kSamplers[4] = {"sDiffuse", "tSelfIllumination", "tSpecular", "tAmbient"};
    applyAttributeStates(a);
    uploadLightsAndView();
    uploadParameters();
    uploadMaterial(m, kSamplers);
    // Set last, after the shared uploads, and skipped when the shader resource gave no program.
    if (program_) {
        program_->setFloat("fContrast", contrast_);
        program_->setFloat("fBright", bright_);
    }
}

// Sends neither lights, view vector nor material colours, so a glow program gets the description's
// constants, the diffuse texture and its texel size.
void GlowShaderTechnique::begin(const DrawAttributes& a, const Material& m) {
    if (!currentRenderer()) return;
    applyAttributeStates(a);
    uploadParameters();
    uploadDiffuseTexel(m);
}

void BlurShaderTechnique::setParam(const std::string& name, const std::string& text) {
    if (name == "direction") direction_ = std::atoi(text.c_str());
}

void BlurShaderTechnique::begin(const DrawAttributes& a, const Material& m) {
    if (!currentRenderer()) return;
    applyAttributeStates(a);
    uploadParameters();
    uploadDiffuseTexel(m);
    if (!program_) return;
    // A direction other than 0 or 1 sends nothing, so blurDirection is not updated for this draw.
    if (direction_ == 0) program_->setFloat2("blurDirection", 1.0f, 0.0f);
    if (direction_ == 1) program_->setFloat2("blurDirection", 0.0f, 1.0f);
}

RenderTechnique* createRenderTechnique(const ParamMap& description) {
    std::string shader, type;
    readParamString(description, "shader", shader);
    readParamString(description, "type", type);
    Renderer* r = currentRenderer();
    // Decided once, at creation: a technique made while shaders are off stays fixed-function even
    // if they are switched on later. This test comes before the type, so "glow" without a shader
    // name also ends here.
    if (!r || !r->areShadersEnabled() || shader.empty()) return new CommonFPPTechnique();
    if (type == "extended") return new ExtendedShaderTechnique(description);
    if (type == "glow") return new GlowShaderTechnique(description);
    if (type == "blur") return new BlurShaderTechnique(description);
    return new CommonShaderTechnique(description);
}

}  // namespace kiln
