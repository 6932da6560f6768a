/*
 * Splits and rewrites path text, and asks the system about files. The text helpers work on the
 * characters alone, without touching the disk, while fileExists and removeFile pass the path to
 * the system as given, so names with "\" need normalizePath first.
 */
#include "kiln/src/app/Paths.h"

#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>

namespace kiln {

std::string fileExtension(std::string_view path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return std::string(path);
    return std::string(path.substr(dot + 1));
}

std::string pathFolder(std::string_view path) {
    const size_t sep = path.find_last_of("\\/");
    if (sep == std::string_view::npos) return {};
    // Keeps the separator, so a file name can be appended directly: "gfx/a.png" gives "gfx/".
    return std::string(path.substr(0, sep + 1));
}

std::string toBackslashPath(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

void normalizePath(std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        // Compared after the conversion, so a mixed run such as "\/" also folds into one "/".
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    path.swap(out);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    // Folders count as existing too.
    return ::stat(path.c_str(), &st) == 0;
}

bool removeFile(const std::string& path) {
    return std::remove(path.c_str()) == 0;
}

std::string getTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = (tmp && *tmp) ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The size test follows the trimming, so trailing slashes do not count towards the 260; a lone
    // "/" survives the loop above.
    if (folder.size() > 260) folder = "/tmp";
    return folder;
}

}  // namespace kiln
