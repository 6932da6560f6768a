#pragma once
// Helpers shared by the sound tests: generated WAV and Ogg files, AL state.

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tools/sfxgen/AudioEncode.h"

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

// Polls `done` every 5 ms until it holds or `seconds` pass; answers its last value.
template <typename Done>
bool waitFor(Done done, double seconds) {
    const auto deadline = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
    return testsupport::waitUntil(done, deadline, std::chrono::milliseconds(5));
}

}  // namespace soundtest
