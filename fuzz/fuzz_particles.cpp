// Particle file bytes from anywhere: the engine's reader must refuse what it
// cannot read and never touch a byte past the input; a file it accepts must
// be safe to walk, load, play and draw.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/particles/MagicParticles.h"

namespace {

void loadFolder(HM_FILE file, std::vector<HM_EMITTER>& out, int depth) {
    if (depth > 8) return;
    std::vector<std::pair<int, std::string>> entries;
    MAGIC_FIND_DATA find{};
    for (const char* name = Magic_FindFirst(file, &find, 3); name; name = Magic_FindNext(file, &find))
        entries.emplace_back(find.type, name);
    for (const auto& [type, name] : entries) {
        if (type == MAGIC_FOLDER) {
            if (Magic_SetCurrentFolder(file, name.c_str()) == MAGIC_SUCCESS) {
                loadFolder(file, out, depth + 1);
                Magic_SetCurrentFolder(file, "..");
            }
        } else if (const HM_EMITTER id = Magic_LoadEmitter(file, name.c_str())) {
            out.push_back(id);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, so that a read past them is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    const char* image = reinterpret_cast<const char*>(bytes.data());
    Magic_Reset();
    if (!Magic_IsFileImageWithin(image, bytes.size())) return 0;
    const HM_FILE file = Magic_OpenFileInMemory(image);
    if (!file) return 0;
    std::vector<HM_EMITTER> emitters;
    loadFolder(file, emitters, 0);
    MAGIC_CHANGE_ATLAS change{};
    while (Magic_GetNextAtlasChange(&change) == MAGIC_SUCCESS) {
    }
    Magic_CloseAllFiles();
    for (const HM_EMITTER id : emitters) {
        const HM_EMITTER copy = Magic_DuplicateEmitter(id);
        Magic_EmitterToInterval1(copy, 1.0f, "fuzz");
        for (const double ms : {16.0, 0.0, 250.0, 16.0}) Magic_Update(copy, ms);
        MAGIC_RENDERING list{};
        Magic_CreateFirstRenderedParticlesList(copy, &list);
        MAGIC_PARTICLE_VERTEXES p{};
        for (int i = 0; i < list.count && i < 64; ++i) Magic_GetNextParticleVertexes(&p);
        Magic_UnloadEmitter(copy);
    }
    Magic_Reset();
    return 0;
}
