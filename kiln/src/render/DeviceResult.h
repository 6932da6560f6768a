#pragma once
// The renderer's check of a device answer. Most device calls repeat every
// frame, so a call that fails logs one error line the first time it fails at
// a given place in the code and is quiet after that.

#include <source_location>

#include "platform/d3d9/Types.h"

namespace kiln {

// True when `result` is Ok; otherwise false, with an error line naming `what`
// and the result the first time the call at `where` fails.
bool deviceOk(d3d9::Result result, const char* what,
              const std::source_location& where = std::source_location::current());

}  // namespace kiln
