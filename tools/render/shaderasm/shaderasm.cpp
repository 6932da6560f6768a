// Assembles one of the game's shader programs: a vertex and a pixel shader
// in Direct3D 9 shader assembly (assembled by MojoShader) into the program
// files shaders/<name>.vsb and shaders/<name>.psb of the working folder, and
// writes shaders/<name>.hlsl, the source name the shader resource names.
//
//   shaderasm <working folder> <name> <vertex shader .asm> <pixel shader .asm>
//
// A program file holds its constant records, then the byte code. The
// records come from declarations in the assembly's comments:
//   ; const <name> c<register> [<count>]   float constants (count 1 if left out)
//   ; sampler <name> s<stage>               a texture sampler (its record's register is the stage)
// Constants of more than one register also go into the byte code's
// constant table, which relative addressing (c[a0.x + n]) needs.

#include <mojoshader.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/render/shaderasm/ShaderSymbols.h"

namespace {

constexpr uint32_t kPixelSet = 0, kVertexSet = 1;
// The kind each record carries (not read by the game): the constant table's
// register sets.
constexpr uint32_t kKindFloat4 = 2, kKindSampler = 3;

struct Record {
    uint32_t set = 0, kind = 0, count = 1, index = 0;
    std::string name;
};

bool readText(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    *out = text.str();
    return true;
}

void put32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The declarations of a source; false with a message for a malformed one.
bool declarations(const std::string& source, uint32_t set, std::vector<Record>* out, std::string* error) {
    std::istringstream lines(source);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string semicolon, what, name, reg;
        if (!(words >> semicolon) || semicolon != ";" || !(words >> what) || (what != "const" && what != "sampler"))
            continue;
        Record r;
        r.set = set;
        const char prefix = what == "const" ? 'c' : 's';
        if (!(words >> name >> reg) || reg.size() < 2 || reg[0] != prefix) {
            *error = "line " + std::to_string(number) + ": expected \"; " + what + " <name> " + prefix + "<n>\"";
            return false;
        }
        r.name = name;
        r.index = static_cast<uint32_t>(std::stoul(reg.substr(1)));
        r.kind = what == "const" ? kKindFloat4 : kKindSampler;
        if (what == "const" && !(words >> r.count)) r.count = 1;
        if (what == "sampler") r.set = kPixelSet;
        out->push_back(r);
    }
    return true;
}

bool assembleFile(const std::string& sourcePath, const std::string& outPath, uint32_t set) {
    std::string source, error;
    if (!readText(sourcePath, &source)) {
        std::fprintf(stderr, "shaderasm: cannot read %s\n", sourcePath.c_str());
        return false;
    }
    std::vector<Record> records;
    if (!declarations(source, set, &records, &error)) {
        std::fprintf(stderr, "shaderasm: %s: %s\n", sourcePath.c_str(), error.c_str());
        return false;
    }
    std::vector<MOJOSHADER_symbol> symbols;
    for (const Record& r : records) {
        if (r.kind != kKindFloat4 || r.count < 2) continue;
        symbols.push_back(shaderasm::vectorArray(r.name.c_str(), r.index, r.count));
    }
    const MOJOSHADER_parseData* a = MOJOSHADER_assemble(
        sourcePath.c_str(), source.c_str(), static_cast<unsigned>(source.size()), nullptr, 0, symbols.data(),
        static_cast<unsigned>(symbols.size()), nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!a || a->error_count > 0) {
        std::fprintf(stderr, "shaderasm: %s:%d: %s\n", sourcePath.c_str(), a ? a->errors[0].error_position : 0,
                     a ? a->errors[0].error : "the assembler failed");
        MOJOSHADER_freeParseData(a);
        return false;
    }
    std::string file;
    put32(&file, static_cast<uint32_t>(records.size()));
    for (const Record& r : records) {
        put32(&file, r.set);
        put32(&file, r.kind);
        put32(&file, r.count);
        put32(&file, r.index);
        put32(&file, static_cast<uint32_t>(r.name.size()));
        file += r.name;
    }
    put32(&file, static_cast<uint32_t>(a->output_len));
    file.append(a->output, static_cast<size_t>(a->output_len));
    MOJOSHADER_freeParseData(a);
    std::ofstream out(outPath, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "shaderasm: cannot write %s\n", outPath.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: shaderasm <working folder> <name> <vertex shader .asm> <pixel shader .asm>\n");
        return 2;
    }
    const std::string run = argv[1], name = argv[2];
    std::error_code made;
    std::filesystem::create_directories(run + "/shaders", made);
    const std::string to = run + "/shaders/" + name;
    if (!assembleFile(argv[3], to + ".vsb", kVertexSet) || !assembleFile(argv[4], to + ".psb", kPixelSet)) return 1;
    std::ofstream hlsl(to + ".hlsl");
    hlsl << "// The " << name << " shader program: " << name << ".vsb and " << name << ".psb, assembled from "
         << std::filesystem::path(argv[3]).filename().string() << " and "
         << std::filesystem::path(argv[4]).filename().string() << ".\n";
    if (!hlsl) {
        std::fprintf(stderr, "shaderasm: cannot write %s.hlsl\n", to.c_str());
        return 1;
    }
    return 0;
}
