/*
 * Looks up named text values and converts them to the type the caller wants. The shared find
 * separates a missing name from an empty value, so callers can preset their output with a default
 * and ignore the answer. The map is never changed.
 */
#include "kiln/src/app/Params.h"

#include <strings.h>

#include <cstdlib>
#include <limits>

namespace kiln {
namespace {
const std::string* find(const ParamMap& params, const std::string& name) {
    const auto it = params.find(name);
    return it == params.end() ? nullptr : &it->second;
}
}  // namespace

bool readParamString(const ParamMap& params, const std::string& name, std::string& out) {
    const std::string* text = find(params, name);
    if (!text) return false;
    out = *text;
    return true;
}

bool readParamFloat(const ParamMap& params, const std::string& name, float& out) {
    const std::string* text = find(params, name);
    if (!text) return false;
    // Text without a leading number still counts as present and stores 0.
    out = static_cast<float>(std::strtod(text->c_str(), nullptr));
    return true;
}

bool readParamInt(const ParamMap& params, const std::string& name, int& out) {
    const std::string* text = find(params, name);
    if (!text) return false;
    // A float holds 24 significant bits, so "16777217" is stored as 16777216. Even 2147483647
    // rounds up to 2147483648 and takes the first branch below.
    const float value = static_cast<float>(std::strtol(text->c_str(), nullptr, 10));
    // Values beyond the int range saturate instead of overflowing the conversion back.
    if (value >= 2147483648.0f)
        out = std::numeric_limits<int>::max();
    else if (value < -2147483648.0f)
        out = std::numeric_limits<int>::min();
    else
        out = static_cast<int>(value);
    return true;
}

bool readParamBool(const ParamMap& params, const std::string& name, bool& out) {
    const std::string* text = find(params, name);
    if (!text) return false;
    // The whole text must match: "1" or "true " with a trailing space answers false and changes
    // nothing.
    if (strcasecmp(text->c_str(), "true") == 0) {
        out = true;
        return true;
    }
    if (strcasecmp(text->c_str(), "false") == 0) {
        out = false;
        return true;
    }
    return false;
}

}  // namespace kiln
