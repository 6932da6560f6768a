// The renderer's shader-program factory. Shader programs come with the
// shader work; until a program kind exists for the render kind, the factory
// says so once per call and answers null, which callers treat as a program
// that cannot be made.

#include "kiln/src/app/Log.h"
#include "kiln/src/render/Renderer.h"

namespace kiln {

ShaderProgram* Renderer::createShaderProgram() {
    switch (getRenderKind()) {
        case kRenderKindDirect3D9:
            KILN_ERROR("Renderer::createShaderProgram() No shader program kind for this render\n");
            return nullptr;
        case kRenderKindNone:
            return nullptr;
        default:
            KILN_ERROR("Renderer::createShaderProgram() Unknown render\n");
            return nullptr;
    }
}

}  // namespace kiln
