#pragma once
// The constant table entries MojoShader's assembler needs for relative
// addressing, shared by the shader assembler and the device's tests.

#include <mojoshader.h>

namespace shaderasm {

// A float-vector array of `count` registers from c`first`; `name` must
// outlive the assembly.
inline MOJOSHADER_symbol vectorArray(const char* name, unsigned first, unsigned count) {
    MOJOSHADER_symbol s{};
    s.name = name;
    s.register_set = MOJOSHADER_SYMREGSET_FLOAT4;
    s.register_index = first;
    s.register_count = count;
    s.info.parameter_class = MOJOSHADER_SYMCLASS_VECTOR;
    s.info.parameter_type = MOJOSHADER_SYMTYPE_FLOAT;
    s.info.rows = 1;
    s.info.columns = 4;
    s.info.elements = count;
    return s;
}

}  // namespace shaderasm
