#pragma once
// Whole resources read by name for the services of this folder (the feature
// table). The resource layer installs its content lookup here when the
// content manager is created; until then names are plain paths relative to
// the working folder.

#include <functional>
#include <string>

namespace kiln {

using ResourceBytesReader = std::function<bool(const std::string& name, std::string& bytes)>;

// An empty reader restores the plain file read.
void setResourceBytesReader(ResourceBytesReader reader);

// The whole content of resource `name`; false when it cannot be read.
bool readResourceBytes(const std::string& name, std::string& bytes);

}  // namespace kiln
