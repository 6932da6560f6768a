#pragma once
// An effect: a WAV file decoded whole into one OpenAL buffer.
//
// Its operations take no lock: they only issue OpenAL calls (which are safe
// from any thread) and touch atomic fields; the manager's worker runs
// `update` and sets the gain.

#include <atomic>
#include <mutex>

#include "kiln/src/resource/ResourceData.h"
#include "kiln/src/sound/Sound.h"

namespace kiln {

class WavSound final : public Sound {
public:
    // Decodes the data's bytes. Bytes that are no playable WAV are logged and
    // leave the buffer empty: the sound plays silence.
    explicit WavSound(ResourceData& data);
    ~WavSound() override;

    // The last quarter of a fading sound falls linearly to silence.
    static constexpr float kFadeOutShare = 0.25f;

    void update() override;  // the fade-out step
    void play() override;
    void playLooped() override;
    float getLength() override;  // milliseconds
    float getPlayedTime() override;
    void pause() override;
    void resume() override;
    void playFadingOut() override;
    void stop() override;  // a paused sound stops too
    void setVolume(float volume) override;
    void setPosition(float x, float y, float z) override;
    void setVelocity(float x, float y, float z) override;
    float getVolume() const override { return volume_.load(std::memory_order_relaxed); }
    SoundVector getPosition() const override { return position_; }
    SoundVector getVelocity() const override { return velocity_; }
    bool isPlaying() const override;
    void refreshGain() override { applyGain(); }

    unsigned source() const { return source_; }
    unsigned buffer() const { return buffer_; }
    float getFadeFactor() const { return fadeFactor_.load(std::memory_order_relaxed); }
    bool isLooped() const { return looped_.load(std::memory_order_relaxed); }

private:
    void start(bool looped);
    // Sends the gain to the output when it differs from the last one sent.
    void applyGain();
    int sourceState() const;

    std::atomic<bool> fadingOut_{false};
    std::atomic<float> fadeFactor_{1.0f};
    std::atomic<bool> looped_{false};
    unsigned buffer_ = 0;
    unsigned source_ = 0;
    std::mutex gainLock_;  // the main thread and the worker both send gains
    float sentGain_ = 1.0f;
};

}  // namespace kiln
