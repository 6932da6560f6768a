// CRN files from anywhere through our CRN to DDS conversion: it must refuse
// what it cannot decode and never touch a byte past the input. Each input
// is tried as it is and once more with both checksums made to match, so
// that mutations reach the checks and the decoding behind them rather than
// stopping at the checksums.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/crn/CrnToDds.h"
#include "tests/platform/crn/CrnWriter.h"

namespace {

void convert(const std::vector<uint8_t>& bytes) {
    size_t size = 0;
    std::string error;
    uint8_t* dds = crn::convertToDds(bytes.data(), bytes.size(), &size, &error);
    if (dds) {
        if (size < 128 || std::memcmp(dds, "DDS ", 4) != 0 || !error.empty()) std::abort();
    } else if (error.empty() || size != 0) {
        std::abort();
    }
    crn::releaseDds(dds);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, so that a read past them is caught.
    std::vector<uint8_t> bytes(data, data + size);
    convert(bytes);
    if (bytes.size() >= 74) {
        crntest::reseal(bytes);
        convert(bytes);
    }
    return 0;
}
