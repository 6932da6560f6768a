/*
 * Routes reads of named resources through one replaceable reader, which starts as a plain file
 * read.
 */
#include "kiln/src/app/ResourceBytes.h"

#include <fstream>
#include <iterator>

#include "kiln/src/app/Paths.h"

namespace kiln {
namespace {

bool readPlainFile(const std::string& name, std::string& bytes) {
    std::string path = name;
    normalizePath(path);
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal; only a real read error sets bad().
    return !file.bad();
}

ResourceBytesReader& currentReader() {
    // Made on first use, so a reader can be installed even during static initialization.
    static ResourceBytesReader reader = readPlainFile;
    return reader;
}

}  // namespace

void setResourceBytesReader(ResourceBytesReader reader) {
    currentReader() = reader ? std::move(reader) : ResourceBytesReader(readPlainFile);
}

bool readResourceBytes(const std::string& name, std::string& bytes) { return currentReader()(name, bytes); }

}  // namespace kiln
