#pragma once
// Helpers shared by the sound tests: generated WAV and Ogg files, AL state,
// and a manager on a loopback output whose clock the test drives.

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kiln/src/sound/al/OpenALSoundManager.h"
#include "tests/kiln/src/sound/LoopbackOutput.h"
#include "tools/media/sfxgen/AudioEncode.h"

namespace soundtest {

// A quiet sine, channels interleaved, in -1..1.
inline std::vector<float> sine(int frames, int channels, int rate, double hz = 440.0) {
    std::vector<float> out(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[static_cast<size_t>(i) * channels + c] =
                static_cast<float>(0.25 * std::sin(6.283185307 * hz * i / rate));
    return out;
}

inline std::vector<uint8_t> wavBytes(int frames, int channels = 1, int rate = 22050) {
    return sfx::encodeWav16(sfx::toPcm16(sine(frames, channels, rate)), channels, rate);
}

inline std::vector<uint8_t> oggBytes(int frames, int channels = 2, int rate = 48000) {
    std::vector<uint8_t> out;
    sfx::encodeOgg(sine(frames, channels, rate), channels, rate, 0.1f, out);
    return out;
}

inline std::string text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline int sourceState(unsigned source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

inline float sourceGain(unsigned source) {
    ALfloat gain = -1.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    return gain;
}

inline bool sourceLooping(unsigned source) {
    ALint looping = 0;
    alGetSourcei(source, AL_LOOPING, &looping);
    return looping == AL_TRUE;
}

// A manager without its worker, playing on a loopback output: the test plays
// the sounds for a while by rendering the output one tick (5 ms) at a time
// and running the manager's tick after each, as the worker would.
class LoopbackManager {
public:
    static constexpr double kTick = std::chrono::duration<double>(kiln::OpenALSoundManager::kTickPeriod).count();

    // Plays `seconds` more (rounded to whole frames).
    void advance(double seconds) {
        const int64_t end = output.renderedFrames() + LoopbackOutput::framesOf(seconds);
        while (output.renderedFrames() < end) step(end);
    }
    // Plays tick by tick until `done` holds, for at most `seconds`; answers
    // whether it held (checked before the first tick too).
    template <typename Done>
    bool advanceUntil(Done done, double seconds) {
        const int64_t end = output.renderedFrames() + LoopbackOutput::framesOf(seconds);
        if (done()) return true;
        while (output.renderedFrames() < end) {
            step(end);
            if (done()) return true;
        }
        return false;
    }
    // Seconds played since the output opened.
    double seconds() const { return output.renderedSeconds(); }

    LoopbackOutput output;  // first: it closes after the manager
    kiln::OpenALSoundManager manager{/*runWorker=*/false, kiln::OpenALSoundManager::Output::kCurrentContext};

private:
    void step(int64_t end) {
        output.renderFrames(std::min(LoopbackOutput::framesOf(kTick), end - output.renderedFrames()));
        manager.updateSounds();
    }
};

}  // namespace soundtest
