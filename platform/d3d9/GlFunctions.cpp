/*
 * Fills the GlFunctions table from the current GL context, logs the first missing entry, then has
 * the driver pinned in memory.
 */
#include "platform/d3d9/GlFunctions.h"

#include <SDL.h>

#include "platform/d3d9/GlDriverResidence.h"
#include "platform/d3d9/Types.h"

namespace d3d9 {

bool GlFunctions::load() {
    bool ok = true;
// NOLINTBEGIN(bugprone-macro-parentheses): name is an identifier here
#define D3D9_GL_LOAD(upper, name)                                                   \
    name = reinterpret_cast<PFNGL##upper##PROC>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name && ok) {                                                              \
        logLine(true, "GL device: the context has no entry point gl%s", #name);     \
        ok = false;                                                                 \
    }
    // NOLINTEND(bugprone-macro-parentheses)
    D3D9_GL_FUNCTIONS(D3D9_GL_LOAD)
#undef D3D9_GL_LOAD
    keepGlDriverResident();
    // A missing entry does not stop the loop, so the other members are filled and the driver
    // pinned even on failure.
    return ok;
}

}  // namespace d3d9
