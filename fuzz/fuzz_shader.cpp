// Shader program files (".psb", ".vsb") from anywhere, through everything
// that reads them before the GL driver does: the file reader, the check of
// the byte code, MojoShader's translation and our rewrite of its GLSL. The
// bytes are also handed to the rewrite as GLSL text. Each must refuse what
// it cannot take and never touch a byte past the input.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kiln/src/render/ShaderProgram.h"
#include "platform/d3d9/ShaderTranslate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<uint32_t, kiln::ShaderConstant> constants;
    std::vector<uint32_t> code;
    const char* fault = nullptr;
    if (kiln::parseShaderFile(data, size, &constants, &code, &fault)) {
        // The version token says which kind the file holds; the other kind
        // must be refused by the check.
        for (const d3d9::ShaderKind kind : {d3d9::ShaderKind::Vertex, d3d9::ShaderKind::Pixel}) {
            d3d9::GlslShader shader;
            std::string error;
            (void)d3d9::translateShader(code.data(), code.size(), kind, &shader, &error);
        }
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string glsl, error;
    for (const d3d9::ShaderKind kind : {d3d9::ShaderKind::Vertex, d3d9::ShaderKind::Pixel})
        (void)d3d9::rewriteGlsl(text, kind, d3d9::ShaderVersion{kind, 2, 0}, &glsl, &error);
    return 0;
}
