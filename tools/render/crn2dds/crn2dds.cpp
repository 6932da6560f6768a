// Converts a CRN texture file into the DDS file the game's texture loader
// reads in its place, through the same conversion.
//
//   crn2dds <in.crn> <out.dds>
//
// Exit code 0 when <out.dds> is written. Exit code 1, with one line on the
// standard error naming <in.crn> and what was wrong, when the input cannot be
// read or converted, when the output cannot be written, and when the
// arguments are wrong (the line then shows the usage). A refused input leaves
// <out.dds> untouched; a failed write removes it.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/crn/CrnToDds.h"

namespace {

int fail(const std::string& input, const std::string& what) {
    std::fprintf(stderr, "crn2dds: %s: %s\n", input.c_str(), what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "crn2dds: %s%susage: crn2dds <in.crn> <out.dds>\n", argc > 1 ? argv[1] : "",
                     argc > 1 ? ": " : "");
        return 1;
    }
    const std::string in = argv[1], out = argv[2];

    std::ifstream file(in, std::ios::binary);
    if (!file) return fail(in, std::string("cannot be read: ") + std::strerror(errno));
    const std::vector<uint8_t> crn((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return fail(in, std::string("cannot be read: ") + std::strerror(errno));

    size_t ddsSize = 0;
    std::string error;
    uint8_t* dds = crn::convertToDds(crn.data(), crn.size(), &ddsSize, &error);
    if (!dds) return fail(in, "cannot be converted: " + error);

    std::FILE* target = std::fopen(out.c_str(), "wb");
    bool written = target && std::fwrite(dds, 1, ddsSize, target) == ddsSize;
    int problem = errno;
    if (target && std::fclose(target) != 0 && written) {
        written = false;
        problem = errno;
    }
    crn::releaseDds(dds);
    if (!written) {
        if (target) std::remove(out.c_str());
        return fail(in, "cannot write '" + out + "': " + std::strerror(problem));
    }
    return 0;
}
