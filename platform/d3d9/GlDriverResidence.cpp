#include "platform/d3d9/GlDriverResidence.h"

#if defined(G4_KEEP_GL_DRIVER)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <initializer_list>
#endif

namespace d3d9 {

#if defined(G4_KEEP_GL_DRIVER)
namespace {

// Mesa loads its driver (swrast_dri.so and the like) and its GLX or EGL
// front (libGLX_mesa, libEGL_mesa: EGL where SDL found no X display and
// fell back to its offscreen driver) with the first context, and unloads
// them with the display. They keep a few allocations for good; once they are
// unloaded, the leak check at exit can no longer name them and so cannot
// tell them from ours. Pinning the modules keeps them named.
bool isGlDriverModule(const char* name) {
    for (const char* part : {"_dri.so", "libGLX_mesa.so", "libEGL_mesa.so"}) {
        if (std::strstr(name, part)) return true;
    }
    return false;
}

int pinDriver(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && isGlDriverModule(name)) {
        // Takes one more reference that is never given back, on a module
        // that is loaded already (RTLD_NOLOAD): this only marks it resident.
        static_cast<void>(dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE));
    }
    return 0;
}

}  // namespace
#endif

void keepGlDriverResident() {
#if defined(G4_KEEP_GL_DRIVER)
    static_cast<void>(dl_iterate_phdr(pinDriver, nullptr));
#endif
}

}  // namespace d3d9
