/*
 * Picks the per-user data folder from the environment and creates folder paths through POSIX
 * calls. The lookup does not touch the disk for the folder itself, so a caller that needs it to
 * exist passes the result to the creating function.
 */
#include "platform/win32/AppData.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace win32 {
namespace {

std::string envValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeFolder() {
    std::string home = envValue("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// Stops at one character so that the root "/" survives.
void trimTrailingSlashes(std::string& path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string getAppDataFolder() {
    std::string folder = envValue("APPDATA");
    if (folder.empty()) {
        folder = envValue("XDG_DATA_HOME");
        // The XDG rules ignore a relative value.
        if (folder.empty() || folder.front() != '/') folder = homeFolder() + "/.local/share";
    }
    // Backslashes are turned first, so a trailing one is trimmed as well.
    for (char& c : folder)
        if (c == '\\') c = '/';
    trimTrailingSlashes(folder);
    return folder;
}

bool createFolders(const std::string& path) {
    if (path.empty()) return false;
    if (isFolder(path)) return true;
    // Starting at 1 skips the leading slash: "/a/b/c" makes "/a", then "/a/b", and the last mkdir
    // makes the whole path.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        const std::string parent = path.substr(0, pos);
        if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // EEXIST is also what a plain file of that name gives, so the result is checked once more.
    return isFolder(path);
}

}  // namespace win32
