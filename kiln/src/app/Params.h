#pragma once
// Readers of named parameters (the attributes of a resource's <params>).
// Each changes its output only when the name is present, and answers whether it did.

#include <map>
#include <string>

namespace kiln {

using ParamMap = std::map<std::string, std::string>;

bool readParamString(const ParamMap& params, const std::string& name, std::string& out);
// strtod rules.
bool readParamFloat(const ParamMap& params, const std::string& name, float& out);
// strtol rules; the value passes through a 32-bit float, as data files were tuned with.
bool readParamInt(const ParamMap& params, const std::string& name, int& out);
// "true" or "false" in any case; any other text leaves the output as it was.
bool readParamBool(const ParamMap& params, const std::string& name, bool& out);

}  // namespace kiln
