#include "platform/crn/CrnToDds.h"

namespace crn {

uint8_t* convertToDds(const uint8_t*, size_t, size_t* ddsSize, std::string* error) {
    if (ddsSize) *ddsSize = 0;
    if (error) *error = "the CRN decoder is not built yet";
    return nullptr;
}

void releaseDds(uint8_t* dds) {
    delete[] dds;
}

}  // namespace crn
