#include "kiln/src/resource/FileLookup.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "kiln/src/app/Paths.h"

namespace kiln {
namespace {

enum class EntryType { kFile, kFolder };

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isType(const std::string& path, EntryType type) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return type == EntryType::kFile ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode);
}

// Every entry name of `folder` in byte order (empty when it cannot be listed).
std::vector<std::string> listEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using Entries = std::shared_ptr<const std::vector<std::string>>;

// The listings of the folders walked ignoring case, each kept while its
// folder stays as it was listed (same inode, same modification time): a
// loading asks about many missing files of one folder (the compressed twins
// of its pictures), and a listing of hundreds of names each time costs more
// than the rest of the lookup. A folder changed in the last seconds is
// listed afresh every time: its modification time moves in clock ticks, so
// a change in the tick of the listing would not show in it.
Entries cachedEntries(const std::string& folder) {
    static std::mutex lock;
    static std::unordered_map<std::string, std::pair<struct stat, Entries>> listings;
    const std::string path = folder.empty() ? "." : folder;
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) return std::make_shared<const std::vector<std::string>>();
    const auto same = [&now](const struct stat& then) {
        return then.st_dev == now.st_dev && then.st_ino == now.st_ino && then.st_mtim.tv_sec == now.st_mtim.tv_sec &&
               then.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
    };
    std::lock_guard<std::mutex> hold(lock);
    auto it = listings.find(path);
    if (it != listings.end() && same(it->second.first)) return it->second.second;
    Entries entries = std::make_shared<const std::vector<std::string>>(listEntries(folder));
    constexpr time_t kQuietSeconds = 2;
    timespec clock{};
    if (::clock_gettime(CLOCK_REALTIME, &clock) == 0 && now.st_mtim.tv_sec + kQuietSeconds < clock.tv_sec)
        listings[path] = {now, entries};
    else
        listings.erase(path);
    return entries;
}

// Walks `path` component by component, taking each one as written when it
// exists and else the first entry of its folder that equals it ignoring case.
std::string findIgnoringCase(const std::string& path, EntryType type) {
    std::string resolved;
    size_t start = 0;
    if (!path.empty() && path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        const bool last = end == std::string::npos;
        if (last) end = path.size();
        const std::string component = path.substr(start, end - start);
        const EntryType wanted = last ? type : EntryType::kFolder;
        if (component.empty() && last) {
            // A trailing "/": the folder walked so far.
            return (wanted == EntryType::kFolder && !resolved.empty()) ? resolved : std::string();
        }
        if (!component.empty()) {
            std::string candidate = resolved + component;
            if (!isType(candidate, wanted)) {
                if (component == "." || component == "..") return {};
                candidate.clear();
                const Entries entries = cachedEntries(resolved);
                for (const std::string& entry : *entries) {
                    if (equalsIgnoringCase(entry, component) && isType(resolved + entry, wanted)) {
                        candidate = resolved + entry;
                        break;
                    }
                }
                if (candidate.empty()) return {};
            }
            resolved = last ? candidate : candidate + "/";
        }
        if (last) break;
        start = end + 1;
    }
    return resolved;
}

std::string find(std::string_view name, EntryType type) {
    std::string path(name);
    normalizePath(path);
    if (path.empty()) return {};
    if (isType(path, type)) return path;
    return findIgnoringCase(path, type);
}

}  // namespace

std::string findFile(std::string_view name) {
    return find(name, EntryType::kFile);
}

std::string findFolder(std::string_view name) {
    if (name.empty() || name == "." || name == "./") return ".";
    std::string folder = find(name, EntryType::kFolder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool listFiles(const std::string& folder, std::vector<std::string>& names, int& errorCode) {
    names.clear();
    errorCode = 0;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
    }
    if (ec) {
        names.clear();
        errorCode = ec.value();
        return false;
    }
    std::sort(names.begin(), names.end());
    return true;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && startsWithIgnoringCase(a, b);
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(text[i]) != lowerAscii(prefix[i])) return false;
    return true;
}

}  // namespace kiln
