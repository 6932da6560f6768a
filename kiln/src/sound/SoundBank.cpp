/*
 * Binds names to sounds at two levels: each bank keeps its own map, and a process-wide map keeps
 * the first sound and file bound to a name. LoadSound asks the process-wide map first and goes to
 * the content manager only for an unknown name, then records the result in both maps. Both maps
 * hold plain pointers, so clearing a bank deletes no sound; releaseSharedBank is what gives them
 * back.
 */
#include "kiln/src/sound/SoundBank.h"

#include "kiln/src/app/Log.h"
#include "kiln/src/app/Paths.h"
#include "kiln/src/resource/ContentManager.h"

namespace kiln {
namespace {

struct SharedEntry {
    Sound* sound = nullptr;
    std::string path;  // the file the name was first loaded from
};

std::map<std::string, SharedEntry>& sharedBank() {
    static std::map<std::string, SharedEntry> bank;
    return bank;
}

std::string normalizedPath(const char* path) {
    std::string result = path;
    normalizePath(result);
    return result;
}

}  // namespace

SoundBank::~SoundBank() {
    stopAll();
}

bool SoundBank::LoadSound(const char* path, const char* name) {
    if (!path) {
        KILN_WARNING("SoundBank::LoadSound() No file given for sound '%s'\n", name ? name : "");
        return false;
    }
    // Without a name the path is the key exactly as given, so two spellings of one file count as
    // two names.
    const std::string key = name ? name : path;

    auto& shared = sharedBank();
    if (const auto known = shared.find(key); known != shared.end()) {
        if (known->second.path != normalizedPath(path))
            KILN_WARNING("SoundBank::LoadSound() Sound '%s' is already loaded from '%s'; '%s' is not loaded\n",
                         key.c_str(), known->second.path.c_str(), path);
        sounds_.emplace(key, known->second.sound);  // keeps an entry the bank already has
        return true;
    }

    // Reached with a name this bank holds only once releaseSharedBank has emptied the shared map.
    if (sounds_.count(key)) {
        KILN_WARNING("SoundBank::LoadSound() Sound with name '%s' already exist.\n", key.c_str());
        return false;
    }
    // A null result and content that is not a Sound both end as null here; nothing is recorded, so
    // a later call tries the file again.
    auto* sound = dynamic_cast<Sound*>(ContentManager::getInstance().loadSound(path));
    if (!sound) {
        KILN_WARNING("SoundBank::LoadSound() Loading sound from '%s' failed\n", path);
        return false;
    }
    shared.emplace(key, SharedEntry{sound, normalizedPath(path)});
    sounds_.emplace(key, sound);
    return true;
}

Sound* SoundBank::get(const std::string& name) const {
    const auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : it->second;
}

void SoundBank::stopAll() {
    for (auto& [name, sound] : sounds_) sound->stop();
}

void SoundBank::clear() {
    stopAll();
    sounds_.clear();
}

void SoundBank::releaseSharedBank() {
    auto& shared = sharedBank();
    while (!shared.empty()) {
        Sound* sound = shared.begin()->second.sound;
        // The entry goes before the sound is released, so a lookup made meanwhile cannot find it.
        shared.erase(shared.begin());
        ContentManager::getInstance().releaseSound(sound);
    }
}

Sound* SoundBank::getShared(const std::string& name) {
    const auto& shared = sharedBank();
    const auto it = shared.find(name);
    return it == shared.end() ? nullptr : it->second.sound;
}

}  // namespace kiln
