#pragma once
// Shared set-up of the fuzz targets: the log goes to a scratch folder and the
// standard output (where log lines are echoed) is dropped.

#include <cstdio>
#include <cstdlib>
#include <string>

inline void quietFuzzTarget() {
    std::string scratch = "/tmp/g4fuzz-XXXXXX";
    if (mkdtemp(scratch.data())) setenv("APPDATA", scratch.c_str(), 1);
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}
