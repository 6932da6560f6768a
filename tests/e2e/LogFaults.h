#pragma once
// Reading the program's log after a run in the test's own process.

#include <string>
#include <vector>

namespace e2e {

// The log's items that tell of a fault: every error but the device's
// texture formats, which the device start logs as errors, and every warning
// of a missing text or of a file or picture that could not be found or read.
std::vector<std::string> faultItems(const std::string& log);

}  // namespace e2e
