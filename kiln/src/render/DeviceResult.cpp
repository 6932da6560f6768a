#include "kiln/src/render/DeviceResult.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "kiln/src/app/Log.h"

namespace kiln {

bool deviceOk(d3d9::Result result, const char* what, const std::source_location& where) {
    if (result == d3d9::Result::Ok) return true;
    static std::mutex mutex;
    static std::set<std::pair<std::string_view, uint_least32_t>> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!reported.emplace(where.file_name(), where.line()).second) return false;
    }
    const char* file = where.file_name();
    if (const char* slash = std::strrchr(file, '/')) file = slash + 1;
    KILN_ERROR("%s failed (%s): %s [%s:%u; later failures here are not logged]", what, d3d9::resultName(result),
               d3d9::resultDescription(result), file, static_cast<unsigned>(where.line()));
    return false;
}

}  // namespace kiln
