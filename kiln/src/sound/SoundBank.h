#pragma once
// Named sounds. A bank binds short names ("sfx_click") to sounds that the
// content manager made and caches by file; it owns none of them.
//
// Every bank shares one process-wide bank that remembers each name ever
// loaded with the sound (and file) it was first bound to: loading a known
// name again, from any bank, binds that same sound and opens no file. The
// shared bank hands its sounds back at shutdown (releaseSharedBank).
//
// Main thread only.

#include <map>
#include <string>

#include "kiln/src/sound/Sound.h"

namespace kiln {

class SoundBank {
public:
    SoundBank() = default;
    // Stops every sound of the bank (also those other banks name).
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Binds the sound of the file `path` to `name` (the path itself when
    // `name` is null). A name the shared bank knows binds its sound, whatever
    // the path (a different path is reported and not opened). Answers false,
    // with a warning, for a name this bank already holds that the shared bank
    // does not know, and for a file that gives no sound.
    bool LoadSound(const char* path, const char* name = nullptr);

    // The bank's sound of that name, or null; adds nothing.
    Sound* get(const std::string& name) const;
    size_t size() const { return sounds_.size(); }

    // `stop` on every sound, in name order.
    void stopAll();
    // `stop` on every sound, then forgets every name.
    void clear();

    // Hands every sound of the shared bank back to the content manager (which
    // lets the sound manager stop and delete it) and empties the shared bank.
    static void releaseSharedBank();
    // The shared bank's sound of that name, or null.
    static Sound* getShared(const std::string& name);

private:
    std::map<std::string, Sound*> sounds_;
};

}  // namespace kiln
