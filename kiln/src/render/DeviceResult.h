#pragma once
// The renderer's check of a device answer. Most device calls repeat every
// frame, so a call that fails logs one error line the first time it fails at
// a given place in the code and is quiet after that.

#include "platform/d3d9/Types.h"

namespace kiln {

// True when `result` is Ok; otherwise false, with an error line naming `what`
// and the result the first time the call at `where` fails.
// (The place is taken with the compiler's built-ins rather than
// std::source_location, which clang 14's tools cannot read with libstdc++ 12.)
bool deviceOk(d3d9::Result result, const char* what, const char* file = __builtin_FILE(),
              unsigned line = __builtin_LINE());

}  // namespace kiln
