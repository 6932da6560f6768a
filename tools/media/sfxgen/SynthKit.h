#pragma once
// The pieces the synthesised music is made of: pitches, a stereo mixing
// buffer, envelopes, a plucked voice and a small room reverb.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace sfx {

inline constexpr double kPi = 3.14159265358979323846;

inline double midiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A stereo buffer with a mixing helper.
struct Stereo {
    std::vector<float> left, right;
    int rate;

    Stereo(size_t frames, int sampleRate) : left(frames, 0.0f), right(frames, 0.0f), rate(sampleRate) {}

    // Adds `voice(t)` for t in [0, seconds) from `start` seconds, panned -1..1.
    template <typename Voice>
    void add(double start, double seconds, double pan, Voice voice) {
        const double gl = std::cos((pan + 1.0) * kPi / 4.0), gr = std::sin((pan + 1.0) * kPi / 4.0);
        const size_t first = static_cast<size_t>(start * rate);
        const size_t count = static_cast<size_t>(seconds * rate);
        for (size_t i = 0; i < count && first + i < left.size(); ++i) {
            const double v = voice(static_cast<double>(i) / rate);
            left[first + i] += static_cast<float>(v * gl);
            right[first + i] += static_cast<float>(v * gr);
        }
    }
};

// Attack, then held, then a release that starts at `hold`.
inline double envelope(double t, double attack, double hold, double release) {
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    if (t < hold) return 1.0;
    const double r = (t - hold) / release;
    return r >= 1.0 ? 0.0 : 0.5 + 0.5 * std::cos(kPi * r);
}

inline double pluck(double f, double t) {
    const double w = 2.0 * kPi * f * t;
    const double attack = std::min(1.0, t / 0.004);
    return attack * std::exp(-t / 0.45) *
           (std::sin(w) + 0.35 * std::exp(-t / 0.12) * std::sin(2.0 * w) +
            0.1 * std::exp(-t / 0.06) * std::sin(3.0 * w));
}

// A bell: a struck partial with two inharmonic overtones that die sooner.
inline double bell(double f, double t) {
    const double w = 2.0 * kPi * f * t;
    return std::min(1.0, t / 0.003) *
           (0.9 * std::sin(w) * std::exp(-t * 2.2) + 0.35 * std::sin(w * 2.76) * std::exp(-t * 5.0) +
            0.12 * std::sin(w * 5.4) * std::exp(-t * 9.0));
}

// A breathy flute held until `hold`, with a vibrato that grows in.
inline double flute(double f, double t, double hold) {
    const double w = 2.0 * kPi * f * t;
    const double vibrato = 1.0 + 0.003 * std::sin(2.0 * kPi * 5.2 * t) * std::min(1.0, t / 0.4);
    return envelope(t, 0.06, hold, 0.35) *
           (std::sin(w * vibrato) + 0.18 * std::sin(2.0 * w * vibrato) + 0.05 * std::sin(3.0 * w));
}

// The raw tone of a pad: two slightly detuned voices with a soft octave.
inline double padTone(double f, double t) {
    double s = 0.0;
    for (double detune : {0.997, 1.003}) {
        const double w = 2.0 * kPi * f * detune * t;
        s += std::sin(w) + 0.25 * std::sin(2.0 * w);
    }
    return s;
}

// A small Schroeder reverb: parallel damped combs into two all-passes.
class Reverb {
public:
    Reverb(int rate, int spread) {
        const double scale = rate / 44100.0;
        for (int d : {1116, 1188, 1277, 1356}) combs_.push_back(Line(static_cast<size_t>((d + spread) * scale)));
        for (int d : {556, 441}) passes_.push_back(Line(static_cast<size_t>((d + spread) * scale)));
    }

    float process(float in) {
        float out = 0.0f;
        for (Line& comb : combs_) {
            const float delayed = comb.buffer[comb.at];
            comb.filter = delayed * (1.0f - kDamp) + comb.filter * kDamp;
            comb.buffer[comb.at] = in + comb.filter * kFeedback;
            comb.at = (comb.at + 1) % comb.buffer.size();
            out += delayed;
        }
        out *= 0.25f;
        for (Line& pass : passes_) {
            const float delayed = pass.buffer[pass.at];
            const float next = out + delayed * 0.5f;
            pass.buffer[pass.at] = next;
            pass.at = (pass.at + 1) % pass.buffer.size();
            out = delayed - next * 0.5f;
        }
        return out;
    }

private:
    static constexpr float kFeedback = 0.80f;
    static constexpr float kDamp = 0.35f;
    struct Line {
        explicit Line(size_t length) : buffer(std::max<size_t>(1, length), 0.0f) {}
        std::vector<float> buffer;
        size_t at = 0;
        float filter = 0.0f;
    };
    std::vector<Line> combs_, passes_;
};

// A loop of `loopFrames` out of a mix that runs on past it: the tails of its
// end wrapped onto its start, as it sounds when it repeats, with the room
// reverb of a second pass (which starts with the first one's tail ringing),
// stereo interleaved and scaled to a peak of 0.7. Nothing jumps where the
// loop starts again.
inline std::vector<float> finishLoop(const Stereo& mix, size_t loopFrames) {
    const size_t tailFrames = mix.left.size() - loopFrames;
    std::vector<float> dryLeft(mix.left.begin(), mix.left.begin() + static_cast<std::ptrdiff_t>(loopFrames));
    std::vector<float> dryRight(mix.right.begin(), mix.right.begin() + static_cast<std::ptrdiff_t>(loopFrames));
    for (size_t i = 0; i < tailFrames && i < loopFrames; ++i) {
        dryLeft[i] += mix.left[loopFrames + i];
        dryRight[i] += mix.right[loopFrames + i];
    }
    Reverb reverbLeft(mix.rate, 0), reverbRight(mix.rate, 23);
    std::vector<float> out(loopFrames * 2);
    float peak = 0.0f;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < loopFrames; ++i) {
            const float wetLeft = reverbLeft.process(dryLeft[i]), wetRight = reverbRight.process(dryRight[i]);
            if (pass == 0) continue;
            out[2 * i] = dryLeft[i] + 0.28f * wetLeft;
            out[2 * i + 1] = dryRight[i] + 0.28f * wetRight;
            peak = std::max({peak, std::fabs(out[2 * i]), std::fabs(out[2 * i + 1])});
        }
    }
    if (peak > 0.0f)
        for (float& s : out) s *= 0.7f / peak;
    return out;
}

}  // namespace sfx
