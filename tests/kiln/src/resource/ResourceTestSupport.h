#pragma once
// Helpers shared by the resource tests.

#include "tests/support/TestSupport.h"

namespace resourcetest {
using testsupport::CapturedOutput;
using testsupport::ScopedCwd;
}  // namespace resourcetest
