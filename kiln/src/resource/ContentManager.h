#pragma once
// Turns resource names into bytes.
//
// A name resolves to a loose file of the working folder: the file of exactly
// that name, else the first file (in byte order) of the name's folder whose
// name begins with the name's last component. "\" in names becomes "/", and a
// name that differs only in letter case from a file on disk finds that file.
// The zip packages of the working folder (files whose name contains "pak")
// are opened at construction and kept open, but lookups never read them.
//
// The manager also keeps object caches by file name; the sound cache (cache
// 6) is filled through the hooks a sound layer installs (SoundContentHooks).

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/app/Singleton.h"
#include "kiln/src/resource/IContent.h"
#include "kiln/src/resource/ResourceData.h"

namespace kiln {

// A zip package of the working folder, opened and held, never read.
class ResourcePackage {
public:
    explicit ResourcePackage(std::string fileName);
    ~ResourcePackage();
    ResourcePackage(const ResourcePackage&) = delete;
    ResourcePackage& operator=(const ResourcePackage&) = delete;

    // Opens `path` as a zip archive.
    bool open(const std::string& path);
    const std::string& getFileName() const { return fileName_; }

private:
    std::string fileName_;
    void* zip_ = nullptr;  // the zip reader's handle
};

// What the content manager needs of the sound layer to make and release the
// sounds it caches. The sound layer installs an implementation at start-up
// (ContentManager::setSoundHooks); without one no sound can be made.
class SoundContentHooks {
public:
    virtual ~SoundContentHooks() = default;
    // True when the sound manager can create sounds (a working sound system,
    // or the silent one that stands in when the device is missing).
    virtual bool canCreateSounds() = 0;
    // A new 2D sound made from the data, or null.
    virtual IContent* createSound(ResourceData& data) = 0;
    // Hands a sound back to the sound manager; answers what its release answers.
    virtual bool releaseSound(IContent* sound) = 0;
};

class ContentManager : public Singleton<ContentManager> {
public:
    static constexpr int kCacheCount = 12;
    static constexpr int kSoundCache = 6;
    static constexpr int kSoundTag = 6;

    // The manager over the working folder, created on first use.
    // Destroys the manager (shutdown); a later getInstance makes a fresh one.

    // Opens every file of `folder` whose name contains "pak" as a zip package;
    // one that is no zip is logged ("Can't open resource file '%s'\n") and skipped.
    explicit ContentManager(const std::string& folder = ".");
    ~ContentManager();
    ContentManager(const ContentManager&) = delete;
    ContentManager& operator=(const ContentManager&) = delete;

    // The bytes of the resource `name`. A name that matches no file gives an
    // empty ResourceData (size 0) and an error line; null only when a file
    // that was found cannot be opened.
    std::unique_ptr<ResourceData> openResource(const std::string& name);
    // The file at `path` (case-insensitive fallback as above), or null with an
    // error line when it cannot be opened.
    std::unique_ptr<ResourceData> LoadFromFile(const std::string& path);

    // The cached sound of that file name, else one made by the sound layer
    // from the file's bytes and cached; null without a sound layer that can
    // make sounds (the file is then not looked for).
    IContent* loadSound(const std::string& path);
    // Hands a cached sound (sound cache, else cache 7) back to the sound layer
    // and forgets it; false when it is not cached.
    bool releaseSound(IContent* sound);
    // Hands every cached sound back to the sound layer and forgets it (the
    // sound layer that made them is going).
    void releaseSounds();
    // Not owned; null removes the hooks.
    void setSoundHooks(SoundContentHooks* hooks) { soundHooks_ = hooks; }

    // Object caches 0..11 by name. setObject refuses (with a warning) a name
    // the cache already holds, keeping the old object. Objects are not owned.
    bool setObject(const std::string& name, int cache, int tag, IContent* object);
    IContent* getObject(const std::string& name, int cache) const;
    bool hasObject(const std::string& name, int cache) const;

    const std::vector<std::unique_ptr<ResourcePackage>>& getPackages() const { return packages_; }

private:
    struct CacheEntry {
        int tag = 0;
        IContent* object = nullptr;
    };
    using Cache = std::map<std::string, CacheEntry>;

    std::array<Cache, kCacheCount> caches_;
    std::vector<std::unique_ptr<ResourcePackage>> packages_;
    SoundContentHooks* soundHooks_ = nullptr;
};

}  // namespace kiln
