#pragma once
// The "shader" resource kind: a shader program loaded by the installed
// ShaderLoader (see ResourceHooks.h) by the name in "file" (the program's
// ".hlsl" source name). The loader finds the compiled program files itself;
// the named file only has to exist and be readable (it is read, not used).

#include "kiln/src/resource/ResourceHooks.h"
#include "kiln/src/resource/StreamedResource.h"

namespace kiln {

class ShaderResource : public StreamedResource {
public:
    static constexpr const char* kTypeName = "shader";
    static constexpr int kDefaultWeight = 10;

    explicit ShaderResource(std::string id) : StreamedResource(std::move(id)) {}
    ~ShaderResource() override;

    float loadStep(bool whole) override;
    void unload() override;

    // Null until loaded, and when the program could not be made.
    ShaderProgram* shader() const { return shader_; }

private:
    void dropShader();

    ShaderProgram* shader_ = nullptr;
    ShaderLoader* loader_ = nullptr;
};

}  // namespace kiln
