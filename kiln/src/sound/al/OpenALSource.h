#pragma once
// What the OpenAL sounds share: one source and the buffers it plays, the
// source's gain, place and play state, and their deletion.
//
// The gain sent is the manager's gain x the sound's own volume x the factor
// the sound adds (a fade), sent only when it changes. The other operations
// only issue OpenAL calls (safe from any thread) and take no lock; a sound
// whose source is also driven by the worker takes its own lock around them.

#include <mutex>

#include "kiln/src/sound/Sound.h"

namespace kiln {

class OpenALSource : public Sound {
public:
    static constexpr int kMaxBuffers = 2;

    ~OpenALSource() override;
    OpenALSource(const OpenALSource&) = delete;
    OpenALSource& operator=(const OpenALSource&) = delete;

    void pause() override;   // a playing source only
    void resume() override;  // a paused source only, as it was paused
    void setVolume(float volume) override;
    void setPosition(float x, float y, float z) override;
    void setVelocity(float x, float y, float z) override;
    float getVolume() const override { return volume_.load(std::memory_order_relaxed); }
    SoundVector getPosition() const override { return position_; }
    SoundVector getVelocity() const override { return velocity_; }
    bool isPlaying() const override;
    void refreshGain() override { applyGain(); }

    unsigned source() const { return source_; }

protected:
    // Makes `bufferCount` buffers (1 to kMaxBuffers) and a source at full
    // gain and pitch, at the origin, still and not looping.
    OpenALSource(int category, int bufferCount);

    int sourceState() const;
    // Stops a playing or paused source.
    void stopSource();
    // Seconds the source has played of what it holds.
    float sourceSeconds() const;
    // Seconds of sound a buffer holds; 0 for an empty one.
    static double bufferSeconds(unsigned buffer);
    // Sends the gain to the output when it differs from the last one sent.
    void applyGain();
    // The sound's own factor on its gain. Called under the gain lock.
    virtual float gainFactor() const { return 1.0f; }
    // Stops the source, takes its buffers off it and deletes it and them.
    // Once; the destructor calls it for a sound that did not.
    void deleteSource();

    unsigned buffers_[kMaxBuffers] = {0, 0};

private:
    int bufferCount_;
    unsigned source_ = 0;
    std::mutex gainLock_;  // the main thread and the worker both send gains
    float sentGain_ = 1.0f;
};

}  // namespace kiln
