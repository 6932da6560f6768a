#include "game/modes/MissingTexts.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "kiln/src/app/Log.h"

namespace {
// The folder of the notes: $G4_MISSING_TEXT_DIR when set (the test runs set
// it to their own output folder, as their working folder may be the game's),
// else the working folder.
std::string& folder() {
    static std::string f = [] {
        const char* dir = std::getenv("G4_MISSING_TEXT_DIR");
        return std::string(dir ? dir : "");
    }();
    return f;
}
}  // namespace

const std::string& missingTextFolder() {
    return folder();
}

void setMissingTextFolder(std::string f) {
    folder() = std::move(f);
}

void noteMissingText(const char* file, const std::string& key) {
    const std::string path = folder().empty() ? std::string(file) : folder() + "/" + file;
    if (std::FILE* out = std::fopen(path.c_str(), "a")) {
        std::fprintf(out, "%s\n", key.c_str());
        std::fclose(out);
        return;
    }
    kiln::Log::getInstance().warning("Missing text \"%s\" (%s cannot be written)\n", key.c_str(), path.c_str());
}
