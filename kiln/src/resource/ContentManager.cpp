/*
 * Resolves resource names to files on disk, opens them and hands the descriptor on inside a
 * ResourceData. openResource tries the name as it stands, then as a prefix within its folder, and
 * both ways end in LoadFromFile. Sounds go through a cache in front of that path, with installed
 * hooks making and releasing the objects. The caches hold plain pointers, so releaseSounds has to
 * run while the hooks are still installed.
 */
#include "kiln/src/resource/ContentManager.h"

#include <fcntl.h>
#include <unzip.h>

#include <cerrno>

#include "kiln/src/app/Log.h"
#include "kiln/src/app/Paths.h"
#include "kiln/src/resource/FileLookup.h"

namespace kiln {
ResourcePackage::ResourcePackage(std::string fileName) : fileName_(std::move(fileName)) {}

// A failed open leaves zip_ null, so there is nothing to close then.
ResourcePackage::~ResourcePackage() {
    if (zip_) unzClose(static_cast<unzFile>(zip_));
}

bool ResourcePackage::open(const std::string& path) {
    zip_ = unzOpen64(path.c_str());
    return zip_ != nullptr;
}

ContentManager::ContentManager(const std::string& folder) {
    std::vector<std::string> names;
    int errorCode = 0;
    listFiles(folder, names, errorCode);
    for (const std::string& name : names) {
        // Matches anywhere in the name and by case: "mypak_notes.txt" is tried as a package,
        // "DATA.PAK" is not.
        if (name.find("pak") == std::string::npos) continue;
        auto package = std::make_unique<ResourcePackage>(name);
        std::string path = folder;
        path += '/';
        path += name;
        if (package->open(path))
            packages_.push_back(std::move(package));
        else
            KILN_ERROR("Can't open resource file '%s'\n", name.c_str());
    }
}

// Closes the packages but releases no cached object, since the caches do not own them.
ContentManager::~ContentManager() = default;

std::unique_ptr<ResourceData> ContentManager::openResource(const std::string& name) {
    std::string path = name;
    normalizePath(path);
    if (!findFile(path).empty()) return LoadFromFile(path);

    // For "sfx/hit" the parts are "sfx/" and "hit"; a file "hit.ogg" is then loaded as
    // "sfx/hit.ogg". The final join adds no separator, so folderPart has to keep its slash.
    const std::string folderPart = pathFolder(path);
    const std::string prefix = path.substr(folderPart.size());
    const std::string folder = findFolder(folderPart);
    std::vector<std::string> files;
    // Stays ENOENT when the folder itself is not found, so the log below gives an error number
    // instead of "Resource not exists".
    int errorCode = ENOENT;
    if (!folder.empty()) listFiles(folder, files, errorCode);
    // A file whose name begins with the prefix as written wins over one that
    // matches only ignoring case; among equals the first in byte order.
    const std::string* match = nullptr;
    for (const std::string& file : files) {
        if (file.compare(0, prefix.size(), prefix) == 0) {
            match = &file;
            break;
        }
        // Only the first such file is remembered and the search goes on: for prefix "hit",
        // "Hit.wav" is noted, but a later "hit.wav" replaces it.
        if (!match && startsWithIgnoringCase(file, prefix)) match = &file;
    }
    if (!match) {
        if (errorCode == 0)
            KILN_ERROR("Can't locate resource '%s'. Resource not exists\n", name.c_str());
        else
            KILN_ERROR("Can't locate resource '%s' error #%d\n", name.c_str(), errorCode);
        return std::make_unique<ResourceData>(name);
    }
    return LoadFromFile(folderPart + *match);
}

std::unique_ptr<ResourceData> ContentManager::LoadFromFile(const std::string& path) {
    const std::string actual = findFile(path);
    int fd = -1;
    if (!actual.empty()) {
        // A signal can interrupt open, so EINTR is retried rather than reported as a missing file.
        do {
            fd = ::open(actual.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        KILN_ERROR("ContentManager::LoadFromFile() Can't open file '%s'\n", path.c_str());
        return nullptr;
    }
    std::string name = path;
    normalizePath(name);
    // Carries the normalized requested name, not the spelling found on disk. The descriptor goes
    // along with it and is not closed here.
    return std::make_unique<ResourceData>(std::move(name), fd, kContentUnknown);
}

IContent* ContentManager::loadSound(const std::string& path) {
    // The key is the path as given, not normalized, so "a\b.wav" and "a/b.wav" are cached as two
    // sounds.
    if (IContent* cached = getObject(path, kSoundCache)) return cached;
    // Without a sound layer to make the sound the file is not looked for.
    if (!soundHooks_ || !soundHooks_->canCreateSounds()) return nullptr;
    std::unique_ptr<ResourceData> data = openResource(path);
    // An unmatched name gives empty data rather than null, so createSound must cope with size 0. A
    // failed sound is not cached and is tried again next time.
    if (!data) return nullptr;
    IContent* sound = soundHooks_->createSound(*data);
    if (sound) setObject(path, kSoundCache, kSoundTag, sound);
    return sound;
}

bool ContentManager::releaseSound(IContent* sound) {
    if (!sound) return false;
    for (int cache : {kSoundCache, kSoundCache + 1}) {
        for (auto it = caches_[cache].begin(); it != caches_[cache].end(); ++it) {
            if (it->second.object != sound) continue;
            // Forgotten before the hooks release it, so the cache never offers a sound that is
            // gone. Without hooks the entry still goes, but the answer is false.
            caches_[cache].erase(it);
            return soundHooks_ ? soundHooks_->releaseSound(sound) : false;
        }
    }
    return false;
}

void ContentManager::releaseSounds() {
    for (int cache : {kSoundCache, kSoundCache + 1}) {
        Cache held;
        // The entries are moved out first, so a hook that calls back into the manager cannot
        // disturb this loop.
        held.swap(caches_[cache]);
        if (soundHooks_)
            for (auto& [name, entry] : held) static_cast<void>(soundHooks_->releaseSound(entry.object));
    }
}

bool ContentManager::setObject(const std::string& name, int cache, int tag, IContent* object) {
    if (cache < 0 || cache >= kCacheCount) return false;
    if (caches_[cache].count(name)) {
        KILN_WARNING("ContentManager::setObject() Object '%s' rewrite attempt\n", name.c_str());
        return false;
    }
    caches_[cache].emplace(name, CacheEntry{tag, object});
    return true;
}

// Null can mean a bad cache number, an unknown name or a stored null object; hasObject tells the
// last case apart.
IContent* ContentManager::getObject(const std::string& name, int cache) const {
    if (cache < 0 || cache >= kCacheCount) return nullptr;
    const auto it = caches_[cache].find(name);
    return it == caches_[cache].end() ? nullptr : it->second.object;
}

bool ContentManager::hasObject(const std::string& name, int cache) const {
    return cache >= 0 && cache < kCacheCount && caches_[cache].count(name) != 0;
}

}  // namespace kiln
