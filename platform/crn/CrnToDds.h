#pragma once
// CRN files, the format of the crunch texture compressor (its public tool,
// version 1.04), to DDS files in memory: the one operation the texture
// loader needs, with its release. Our own decoder of the format; every
// input is untrusted.

#include <cstddef>
#include <cstdint>
#include <string>

namespace crn {

// Converts the CRN file `data` (`size` bytes) into a DDS file in memory and
// answers its bytes, `*ddsSize` of them, to be handed back with releaseDds.
// Answers null, with `*error` saying what was wrong, for a file that is
// damaged, truncated, hostile or of a kind this decoder does not take.
uint8_t* convertToDds(const uint8_t* data, size_t size, size_t* ddsSize, std::string* error);

// Frees what convertToDds answered; null does nothing.
void releaseDds(uint8_t* dds);

}  // namespace crn
