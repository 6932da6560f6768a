#include "platform/d3d9/GlDriverResidence.h"

#if defined(G4_KEEP_GL_DRIVER)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace d3d9 {

#if defined(G4_KEEP_GL_DRIVER)
namespace {

// Mesa loads its driver (swrast_dri.so and the like) with the first context
// and unloads it with the display. The driver keeps a few allocations for
// good; once it is unloaded, the leak check at exit can no longer name them
// and so cannot tell them from ours. Pinning the driver keeps them named.
int pinDriver(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && std::strstr(name, "_dri.so")) {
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
