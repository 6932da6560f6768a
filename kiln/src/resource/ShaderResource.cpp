#include "kiln/src/resource/ShaderResource.h"

namespace kiln {

ShaderResource::~ShaderResource() {
    dropShader();
}

float ShaderResource::loadStep(bool whole) {
    constexpr const char* kKind = "ShaderResource";
    float fraction = 0.0f;
    const StreamStep step = readStep(whole, fraction);
    if (step == StreamStep::kOpenFailed) return endWithoutFile(kKind);
    if (step == StreamStep::kReading) return fraction * 50.0f;

    ShaderLoader* loader = resourceHooks().shaders;
    if (!loader) return endWithoutObject(kKind, "shader", true);
    shader_ = loader->loadShaderProgram(file_);
    if (!shader_) return endWithoutObject(kKind, "shader", false);
    loader_ = loader;
    stream_.reset();
    return 100.0f;
}

void ShaderResource::dropShader() {
    if (shader_) loader_->releaseShaderProgram(shader_);
    shader_ = nullptr;
    loader_ = nullptr;
}

void ShaderResource::unload() {
    stream_.reset();
    dropShader();
    Resource::unload();
}

}  // namespace kiln
