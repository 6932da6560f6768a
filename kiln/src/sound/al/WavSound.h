#pragma once
// An effect: a WAV file decoded whole into one OpenAL buffer.
//
// Its operations take no lock: they only issue OpenAL calls (which are safe
// from any thread) and touch atomic fields; the manager's worker runs
// `update` and sets the gain.

#include <atomic>

#include "kiln/src/resource/ResourceData.h"
#include "kiln/src/sound/al/OpenALSource.h"

namespace kiln {

class WavSound final : public OpenALSource {
public:
    // Decodes the data's bytes. Bytes that are no playable WAV are logged and
    // leave the buffer empty: the sound plays silence.
    explicit WavSound(ResourceData& data);

    // The last quarter of a fading sound falls linearly to silence.
    static constexpr float kFadeOutShare = 0.25f;
    // The fade factor at `played` seconds of a sound `length` seconds long:
    // 1 before its last quarter, then falling linearly to 0 at its end (1 for
    // a sound of no length).
    static float fadeOutFactor(float length, float played);

    void update() override;  // the fade-out step
    void play() override;
    void playLooped() override;
    float getLength() override;  // milliseconds
    float getPlayedTime() override;
    void playFadingOut() override;
    void stop() override;  // a paused sound stops too

    unsigned buffer() const { return buffers_[0]; }
    float getFadeFactor() const { return fadeFactor_.load(std::memory_order_relaxed); }
    bool isLooped() const { return looped_.load(std::memory_order_relaxed); }

private:
    void start(bool looped);
    float gainFactor() const override { return getFadeFactor(); }

    std::atomic<bool> fadingOut_{false};
    std::atomic<float> fadeFactor_{1.0f};
    std::atomic<bool> looped_{false};
};

}  // namespace kiln
