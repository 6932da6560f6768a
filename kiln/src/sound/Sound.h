#pragma once
// A playable sound, and the silent stand-in handed out when none can be made.
//
// Sounds are made and owned by a sound manager (SoundManager.h). Their
// operations are called on the main thread; the manager's worker thread runs
// `update` and refreshes the gain every tick. The gain given to the output is
// always the manager's gain (category volume x focus fade) x the sound's own
// volume, so `setVolume` is relative to the category volume.

#include <atomic>

#include "kiln/src/resource/IContent.h"

namespace kiln {

struct SoundVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

enum SoundCategory : int {
    kSoundCategoryNone = 0,
    kSoundCategoryEffect = 1,  // WAV sounds
    kSoundCategoryMusic = 2,   // streamed Ogg sounds
};

class Sound : public IContent {
public:
    explicit Sound(int category) : category_(category) {}

    // One step of the worker (fade-out, stream refill). Nothing by default.
    virtual void update() {}
    // Starts the sound once (a paused sound continues). Cancels the looping
    // that `playLooped` set.
    virtual void play() = 0;
    // Starts the sound and repeats it until `stop` or a later `play`.
    virtual void playLooped() = 0;
    // WAV: the whole length in milliseconds. Ogg: the length in seconds of the
    // stream buffer now current.
    virtual float getLength() = 0;
    // Seconds played since the start.
    virtual float getPlayedTime() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Plays once, fading to silence over the last stretch of the sound.
    virtual void playFadingOut() = 0;
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0;
    virtual void setPosition(float x, float y, float z) = 0;
    virtual void setVelocity(float x, float y, float z) = 0;
    virtual float getVolume() const { return 0.0f; }
    virtual SoundVector getPosition() const { return {}; }
    virtual SoundVector getVelocity() const { return {}; }
    virtual bool isPlaying() const { return false; }
    // Brings the output's gain up to date with the manager's gain and the
    // sound's own volume; the worker calls it after each change of the
    // manager's gain.
    virtual void refreshGain() { setVolume(getVolume()); }

    int getCategory() const { return category_; }
    // Category volume x focus fade, written by the manager's worker.
    float getManagerGain() const { return managerGain_.load(std::memory_order_relaxed); }
    void setManagerGain(float gain) { managerGain_.store(gain, std::memory_order_relaxed); }

protected:
    const int category_;
    std::atomic<float> managerGain_{1.0f};
    std::atomic<float> volume_{1.0f};  // read by the worker
    SoundVector position_;
    SoundVector velocity_;
};

// Silent: every operation does nothing, so callers never test for a missing sound.
class EmptySound final : public Sound {
public:
    EmptySound() : Sound(kSoundCategoryNone) {}
    void play() override {}
    void playLooped() override {}
    float getLength() override { return 0.0f; }
    float getPlayedTime() override { return 0.0f; }
    void pause() override {}
    void resume() override {}
    void playFadingOut() override {}
    void stop() override {}
    void setVolume(float) override {}
    void setPosition(float, float, float) override {}
    void setVelocity(float, float, float) override {}
};

}  // namespace kiln
