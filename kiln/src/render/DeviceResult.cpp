/*
 * Turns a device result into a bool and remembers which file and line pairs have already logged a
 * failure.
 */
#include "kiln/src/render/DeviceResult.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "kiln/src/app/Log.h"

namespace kiln {

bool deviceOk(d3d9::Result result, const char* what, const char* file, unsigned line) {
    if (result == d3d9::Result::Ok) return true;
    static std::mutex mutex;
    // The views point at the caller's characters, so `file` must outlive the call, as the
    // built-in's string literal does.
    static std::set<std::pair<std::string_view, unsigned>> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!reported.emplace(file, line).second) return false;
    }
    if (const char* slash = std::strrchr(file, '/')) file = slash + 1;
    KILN_ERROR("%s failed (%s): %s [%s:%u; later failures here are not logged]", what, d3d9::resultName(result),
               d3d9::resultDescription(result), file, line);
    return false;
}

}  // namespace kiln
