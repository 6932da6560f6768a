#pragma once
// An OpenAL output whose clock the test drives: a loopback device
// (ALC_SOFT_loopback) at 48000 Hz stereo float, its context made current.
// Nothing plays between two renders: rendering N sample frames plays exactly
// N / 48000 seconds of every playing source, on the calling thread, so a
// source's state, offset and processed buffers follow the frames rendered
// and never the wall clock.
//
// A sound manager made with Output::kCurrentContext plays on it; declare the
// output before the manager so that it closes after the manager is gone.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace soundtest {

class LoopbackOutput {
public:
    static constexpr int kRate = 48000;
    static constexpr int kChannels = 2;

    LoopbackOutput() {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            problem_ = "OpenAL has no ALC_SOFT_loopback";
            return;
        }
        const auto openDevice =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        const auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        renderSamples_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!openDevice || !formatSupported || !renderSamples_) {
            problem_ = "ALC_SOFT_loopback lacks one of its functions";
            return;
        }
        device_ = openDevice(nullptr);
        if (!device_) {
            problem_ = "the loopback device does not open";
            return;
        }
        if (!formatSupported(device_, kRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
            problem_ = "the loopback device cannot render 48000 Hz stereo float";
            return;
        }
        const ALCint attributes[] = {ALC_FREQUENCY,
                                     kRate,
                                     ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     0};
        context_ = alcCreateContext(device_, attributes);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            problem_ = "the loopback device gives no current context";
            return;
        }
    }

    ~LoopbackOutput() {
        if (context_ && alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        if (context_) alcDestroyContext(context_);
        if (device_) alcCloseDevice(device_);
    }

    LoopbackOutput(const LoopbackOutput&) = delete;
    LoopbackOutput& operator=(const LoopbackOutput&) = delete;

    // Empty when the output is open and its context current; else what failed.
    const std::string& problem() const { return problem_; }
    ALCcontext* context() const { return context_; }

    static int64_t framesOf(double seconds) { return std::llround(seconds * kRate); }

    // Plays `frames` sample frames of every playing source.
    void renderFrames(int64_t frames) {
        if (!problem_.empty()) return;
        constexpr int64_t kChunk = 4096;
        scratch_.resize(static_cast<size_t>(kChunk) * kChannels);
        while (frames > 0) {
            const int64_t chunk = std::min(frames, kChunk);
            renderSamples_(device_, scratch_.data(), static_cast<ALCsizei>(chunk));
            frames -= chunk;
            rendered_ += chunk;
        }
    }
    void render(double seconds) { renderFrames(framesOf(seconds)); }

    int64_t renderedFrames() const { return rendered_; }
    double renderedSeconds() const { return static_cast<double>(rendered_) / kRate; }

private:
    std::string problem_;
    LPALCRENDERSAMPLESSOFT renderSamples_ = nullptr;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::vector<float> scratch_;
    int64_t rendered_ = 0;
};

}  // namespace soundtest
