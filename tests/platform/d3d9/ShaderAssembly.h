#pragma once
// Direct3D 9 shader assembly to byte code, for the tests (MojoShader's
// assembler).

#include <gtest/gtest.h>
#include <mojoshader.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/render/shaderasm/ShaderSymbols.h"

namespace shaderasm {

// The byte code; a test failure (and no words) when it does not assemble.
inline std::vector<uint32_t> assemble(const char* source, const std::vector<MOJOSHADER_symbol>& symbols = {}) {
    const MOJOSHADER_parseData* a = MOJOSHADER_assemble(
        "test", source, static_cast<unsigned>(std::strlen(source)), nullptr, 0, symbols.data(),
        static_cast<unsigned>(symbols.size()), nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<uint32_t> words;
    if (a->error_count == 0) {
        words.resize(static_cast<size_t>(a->output_len) / 4);
        std::memcpy(words.data(), a->output, words.size() * 4);
    } else {
        ADD_FAILURE() << "assembly: " << a->errors[0].error << " (line " << a->errors[0].error_position << ")";
    }
    MOJOSHADER_freeParseData(a);
    return words;
}

}  // namespace shaderasm
