/*
 * Connects the resource manager's loader interfaces to the render layer's own functions. Three
 * adapter objects without state of their own forward the calls; installing puts their addresses
 * into the shared hooks record, and removing takes them out again.
 */
#include "kiln/src/render/RenderResourceHooks.h"

#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderTechniques.h"
#include "kiln/src/render/ShaderProgram.h"
#include "kiln/src/resource/ResourceHooks.h"
#include "kiln/src/resource/ResourceManager.h"

namespace kiln {

namespace {

class TextureHooks final : public TextureLoader {
public:
    Texture* loadTextureFromXml(const ParamMap& params, const uint8_t* bytes, size_t size) override {
        // The kiln:: prefix is needed: inside the class the plain name finds this member first,
        // and the call would recurse without end. The same holds for the other forwarders that
        // share a name with their target.
        return kiln::loadTextureFromXml(params, bytes, size);
    }
    Texture* loadTextureFromPicture(const ParamMap& params, const DecodedPicture& picture) override {
        return kiln::loadTextureFromPicture(params, picture);
    }
    void setFilter(Texture& texture, int filter) override { texture.filter = filter; }
    int getWidth(const Texture& texture) const override { return texture.getWidth(); }
    int getHeight(const Texture& texture) const override { return texture.getHeight(); }
    float getReductionFactor(const Texture& texture) const override { return texture.reductionFactor; }
    uint32_t getLastUse(const Texture& texture) const override { return texture.getLastUse(); }
    void deferDelete(Texture* texture) override { kiln::deferDelete(texture); }
};

class ShaderHooks final : public ShaderLoader {
public:
    ShaderProgram* loadShaderProgram(const std::string& name) override { return acquireShaderProgram(name); }
    void releaseShaderProgram(ShaderProgram* program) override { kiln::releaseShaderProgram(program); }
};

class TechniqueHooks final : public RenderTechniqueFactory {
public:
    RenderTechnique* createRenderTechnique(const ParamMap& description) override {
        return kiln::createRenderTechnique(description);
    }
    // Uses plain delete, so the technique must have been created with new; null is harmless.
    void destroyRenderTechnique(RenderTechnique* technique) override { delete technique; }
};

// These live as long as the program, so the hooks record can hold bare pointers to them and owns
// nothing.
TextureHooks g_textures;
ShaderHooks g_shaders;
TechniqueHooks g_techniques;

}  // namespace

void installRenderResourceHooks() {
    ResourceHooks& hooks = resourceHooks();
    hooks.textures = &g_textures;
    hooks.shaders = &g_shaders;
    hooks.techniques = &g_techniques;
    ResourceManager::getInstance().setDeferredReleaseHook(&releaseDeferredTextures);
}

void removeRenderResourceHooks() {
    ResourceHooks& hooks = resourceHooks();
    // A pointer is cleared just when it still refers to this file's object, so a loader that
    // something else has installed since stays in place.
    if (hooks.textures == &g_textures) hooks.textures = nullptr;
    if (hooks.shaders == &g_shaders) hooks.shaders = nullptr;
    if (hooks.techniques == &g_techniques) hooks.techniques = nullptr;
}

}  // namespace kiln
