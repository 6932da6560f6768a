#pragma once
// The sound manager: makes, updates, pauses and releases sounds and holds the
// effect and music volumes. Owned by the device manager; its one
// implementation plays through OpenAL (al/OpenALSoundManager.h).
//
// Every operation here runs on the main thread. The window state setters are
// the exception: they only store flags that the manager's worker reads.

#include <atomic>
#include <memory>
#include <vector>

#include "kiln/src/resource/ContentManager.h"
#include "kiln/src/resource/ResourceData.h"
#include "kiln/src/sound/Sound.h"

namespace kiln {

enum SoundKind : int {
    kSoundKindUndefined = 0,
    kSoundKindOpenAL = 2,
};

class SoundManager {
public:
    SoundManager() = default;
    virtual ~SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    int getKind() const { return kind_; }
    bool isInitialized() const { return initialized_; }

    // Called by the main loop each frame while initialised.
    virtual void frameUpdate() = 0;
    // Stops the worker, releases every sound and closes the output.
    virtual void shutdown() = 0;
    // A new sound owned by the manager, a silent sound when the output is not
    // running, or null for data that is neither WAV nor Ogg.
    virtual Sound* CreateSound2D(ResourceData* data) { return nullptr; }
    // The same, refusing data that is not open instead of a missing output.
    virtual Sound* createSound(ResourceData* data) { return nullptr; }
    virtual void releaseAll() {}
    // One worker tick: every sound's update and gain.
    virtual void updateSounds() = 0;
    // True when the manager held the sound; it is then stopped and deleted.
    virtual bool releaseSound(Sound* sound) { return false; }
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Stored as given; they reach the sounds at the next worker tick.
    virtual void setEffectsVolume(float volume) = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual float getMusicVolume() const = 0;

    // The window state behind the focus fade, set by the window's owner and
    // read by the worker. Sound fades out while the window is not active or
    // the desktop is locked; fullscreen switches at once instead of fading.
    void setWindowActive(bool active) { windowActive_.store(active); }
    void setWindowLocked(bool locked) { windowLocked_.store(locked); }
    void setFullscreen(bool fullscreen) { fullscreen_.store(fullscreen); }
    bool isWindowActive() const { return windowActive_.load(); }
    bool isWindowLocked() const { return windowLocked_.load(); }
    bool isFullscreen() const { return fullscreen_.load(); }

protected:
    int kind_ = kSoundKindUndefined;
    bool initialized_ = false;
    // Owned; the worker updates them in this order.
    std::vector<std::unique_ptr<Sound>> sounds_;

private:
    std::atomic<bool> windowActive_{true};
    std::atomic<bool> windowLocked_{false};
    std::atomic<bool> fullscreen_{false};
};

// Lets the content manager's sound cache make and release sounds through a
// sound manager. The owner of both installs it after making the manager
// (ContentManager::setSoundHooks(&hooks)) and removes it (null) before
// deleting the manager.
class SoundManagerContentHooks final : public SoundContentHooks {
public:
    explicit SoundManagerContentHooks(SoundManager& manager) : manager_(manager) {}
    bool canCreateSounds() override;
    IContent* createSound(ResourceData& data) override;
    bool releaseSound(IContent* sound) override;

private:
    SoundManager& manager_;
};

}  // namespace kiln
