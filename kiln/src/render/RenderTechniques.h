#pragma once
// The render techniques: one fixed-function technique and four shader
// techniques (common, extended, glow, blur), built from the key/value
// description of a "render_technique" resource.
//
// Description keys: "shader" names the shader resource whose program the
// technique uses (empty or absent: the fixed-function technique); "type"
// picks the shader technique ("extended", "glow", "blur", compared exactly;
// anything else: common); "int_<name>" and "float_<name>" give constants set
// on the program at every begin under <name>: an integer as written, set by
// its bit pattern (1 arrives as 0x00000001); a float as its decimal number cut
// toward zero, set as a float value (0.75 arrives as 0.0, 2.9 as 2.0). The
// material's integer and flag constants also go as bit patterns. With the
// renderer's shaders off every description gives the fixed-function
// technique.
//
// Every technique reaches the device through the current renderer; without
// one begin and end do nothing.

#include <cstdint>
#include <map>
#include <string>

#include "kiln/src/app/Params.h"
#include "kiln/src/render/RenderTechnique.h"

namespace kiln {

class ShaderProgram;

// Material colours, blending, depth, fog and culling on the fixed-function
// pipeline; the diffuse texture on stage 0 and the specular one on stage 1
// (stage 0 when there is no diffuse texture).
class CommonFPPTechnique : public RenderTechnique {
public:
    void begin(const DrawAttributes& attributes, const Material& material) override;
    // Clears stage 0 for each of the diffuse and specular textures present.
    void end(const DrawAttributes& attributes, const Material& material) override;
};

// What the shader techniques share: the program of the shader resource, the
// attribute states and the description's parameters.
class ShaderTechnique : public RenderTechnique {
public:
    explicit ShaderTechnique(const ParamMap& description);

    const std::string& getShaderName() const { return shaderName_; }
    const std::map<std::string, int32_t>& getIntParams() const { return intParams_; }
    const std::map<std::string, int32_t>& getFloatParams() const { return floatParams_; }
    // The program of the last begin (null when the shader resource has none).
    ShaderProgram* getProgram() const { return program_; }

    // The program's shaders off the device.
    void end(const DrawAttributes& attributes, const Material& material) override;

protected:
    // Blending, depth, alpha test, fog and culling from the attributes; the
    // program looked up again; lighting off; the program bound.
    void applyAttributeStates(const DrawAttributes& attributes);
    void uploadParameters();
    // The view direction and the first four lights by name.
    void uploadLightsAndView();
    // The material's textures (diffuse, self-illumination, specular, ambient
    // on consecutive stages from 0, under the four sampler names given) and
    // its colours, intensities and flags.
    void uploadMaterial(const Material& material, const char* const samplerNames[4]);
    // The diffuse texture on stage 0 as "sDiffuse", with its texel size.
    void uploadDiffuseTexel(const Material& material);

    std::string shaderName_;
    std::map<std::string, int32_t> intParams_;
    std::map<std::string, int32_t> floatParams_;
    ShaderProgram* program_ = nullptr;
};

class CommonShaderTechnique : public ShaderTechnique {
public:
    using ShaderTechnique::ShaderTechnique;
    void begin(const DrawAttributes& attributes, const Material& material) override;
};

// The common technique with other sampler names and a contrast and brightness.
class ExtendedShaderTechnique : public ShaderTechnique {
public:
    using ShaderTechnique::ShaderTechnique;
    // "contrast" and "bright" (decimal numbers).
    void setParam(const std::string& name, const std::string& value) override;
    void begin(const DrawAttributes& attributes, const Material& material) override;
    float getContrast() const { return contrast_; }
    float getBright() const { return bright_; }

private:
    float contrast_ = 1.0f;
    float bright_ = 0.0f;
};

class GlowShaderTechnique : public ShaderTechnique {
public:
    using ShaderTechnique::ShaderTechnique;
    void begin(const DrawAttributes& attributes, const Material& material) override;
};

// The glow set-up plus a direction: 0 horizontal, 1 vertical.
class BlurShaderTechnique : public ShaderTechnique {
public:
    using ShaderTechnique::ShaderTechnique;
    // "direction" (an integer).
    void setParam(const std::string& name, const std::string& value) override;
    void begin(const DrawAttributes& attributes, const Material& material) override;
    int32_t getDirection() const { return direction_; }

private:
    int32_t direction_ = 0;
};

// A technique for the description (owned by the caller).
RenderTechnique* createRenderTechnique(const ParamMap& description);

}  // namespace kiln
