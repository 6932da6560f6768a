#pragma once

#include <string>

namespace kiln {

// The per-user folder of the save files and the log:
// <application data>/BrindlewoodEntertainment/NQD/Glimmerstone4/saves,
// created when missing. Forward slashes, no trailing slash.
std::string getSaveFolder();

}  // namespace kiln
