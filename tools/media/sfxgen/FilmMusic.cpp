#include "tools/media/sfxgen/FilmMusic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "tools/media/sfxgen/SynthKit.h"

namespace sfx {
namespace {

constexpr double kSeconds = 12.0;

// A chord of MIDI notes held as a pad from `start` for `hold` seconds.
void padChord(Stereo& mix, double start, double hold, std::initializer_list<int> notes, double level) {
    int voice = 0;
    for (int note : notes) {
        const double f = midiToHz(note);
        const double pan = voice++ % 2 == 0 ? -0.45 : 0.45;
        mix.add(start, hold + 2.5, pan,
                [f, hold, level](double t) { return level * envelope(t, 1.2, hold, 2.5) * padTone(f, t); });
    }
}

void bellNote(Stereo& mix, double start, int note, double pan, double level) {
    const double f = midiToHz(note);
    mix.add(start, 3.5, pan, [f, level](double t) { return level * bell(f, t); });
}

// A low drum: a falling sine thump.
void boom(Stereo& mix, double start, double level) {
    mix.add(start, 1.2, 0.0, [level](double t) {
        const double f = 42.0 + 60.0 * std::exp(-t * 18.0);
        return level * std::exp(-t * 3.5) * std::sin(2.0 * kPi * f * t);
    });
}

// A rising wash of noise into `end`, `seconds` long (a cymbal swell).
void swell(Stereo& mix, double end, double seconds, double level) {
    uint32_t noise = 0x2545F491u;
    float low = 0.0f;
    mix.add(end - seconds, seconds + 0.6, 0.0, [&noise, &low, seconds, level](double t) {
        noise = noise * 1664525u + 1013904223u;
        const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
        low += 0.3f * (white - low);
        const double rise = t < seconds ? std::pow(t / seconds, 2.5) : std::exp(-(t - seconds) * 8.0);
        return level * rise * (white - low);
    });
}

// The room reverb over the mix, faded to silence over a second that ends a
// tenth of a second before the piece does, scaled to a peak of 0.7; stereo
// interleaved.
std::vector<float> finishPiece(const Stereo& mix) {
    Reverb reverbLeft(mix.rate, 0), reverbRight(mix.rate, 23);
    const size_t frames = mix.left.size();
    const double fadeFrames = mix.rate, silentFrames = 0.1 * mix.rate;
    std::vector<float> out(frames * 2);
    float peak = 0.0f;
    for (size_t i = 0; i < frames; ++i) {
        const auto fade = static_cast<float>(std::clamp((frames - i - silentFrames) / fadeFrames, 0.0, 1.0));
        out[2 * i] = fade * (mix.left[i] + 0.3f * reverbLeft.process(mix.left[i]));
        out[2 * i + 1] = fade * (mix.right[i] + 0.3f * reverbRight.process(mix.right[i]));
        peak = std::max({peak, std::fabs(out[2 * i]), std::fabs(out[2 * i + 1])});
    }
    if (peak > 0.0f)
        for (float& s : out) s *= 0.7f / peak;
    return out;
}

// The trailer in D: a dark drone while the temple rises, a bell up the
// pentatonic scale for each of the seven crystals as it leaps (from 3.2 s,
// one every 0.32 s) and a softer one as it lands, the chords brightening,
// a swell into the title at 8.2 s and a wide D major chord under it.
std::vector<float> trailer(int rate) {
    Stereo mix(static_cast<size_t>(kSeconds * rate), rate);
    padChord(mix, 0.0, 3.2, {38, 45, 50, 53}, 0.02);       // D minor, low
    padChord(mix, 3.0, 2.6, {34, 46, 50, 53}, 0.02);       // B flat
    padChord(mix, 5.4, 2.6, {41, 48, 53, 57}, 0.02);       // F
    padChord(mix, 8.2, 2.0, {38, 50, 54, 57, 64}, 0.024);  // D major with the ninth
    for (double at : {0.4, 1.6, 2.8, 4.0, 5.2}) boom(mix, at, 0.22);
    static constexpr std::array<int, 7> kLeap = {62, 64, 66, 69, 71, 74, 76};
    for (int i = 0; i < 7; ++i) {
        const double leap = 3.2 + i * 0.32;
        bellNote(mix, leap, kLeap[static_cast<size_t>(i)], i % 2 == 0 ? -0.3 : 0.3, 0.07);
        bellNote(mix, leap + 2.2, kLeap[static_cast<size_t>(i)] + 12, 0.0, 0.03);
    }
    swell(mix, 8.2, 1.6, 0.05);
    boom(mix, 8.2, 0.3);
    for (int note : {74, 78, 81, 86}) bellNote(mix, 8.2 + (note - 74) * 0.02, note, 0.0, 0.05);
    mix.add(8.8, 3.0, 0.15, [](double t) { return 0.07 * flute(midiToHz(81), t, 2.2); });
    return finishPiece(mix);
}

// The outro in F: a slow evening progression with a flute, a chime for each
// crystal that comes home (from 2.6 s, one every 0.7 s, climbing the
// scale), and the tonic chord ringing out under the title from 9.8 s.
std::vector<float> outro(int rate) {
    Stereo mix(static_cast<size_t>(kSeconds * rate), rate);
    padChord(mix, 0.0, 2.4, {41, 53, 57, 60}, 0.022);      // F
    padChord(mix, 2.4, 2.4, {38, 50, 53, 57}, 0.022);      // D minor
    padChord(mix, 4.8, 2.4, {46, 50, 53, 58}, 0.022);      // B flat
    padChord(mix, 7.2, 2.4, {48, 52, 55, 60}, 0.022);      // C
    padChord(mix, 9.6, 2.4, {41, 53, 57, 60, 65}, 0.026);  // F
    static constexpr std::array<int, 8> kTune = {72, 69, 70, 72, 74, 72, 69, 65};
    for (size_t n = 0; n < kTune.size(); ++n) {
        const double f = midiToHz(kTune[n]);
        mix.add(0.6 + 1.2 * static_cast<double>(n), 1.6, 0.15, [f](double t) { return 0.06 * flute(f, t, 1.0); });
    }
    static constexpr std::array<int, 7> kHome = {65, 67, 69, 70, 72, 74, 77};
    for (int i = 0; i < 7; ++i)
        bellNote(mix, 2.6 + i * 0.7, kHome[static_cast<size_t>(i)] + 12, i % 2 == 0 ? -0.35 : 0.35, 0.05);
    for (int note : {77, 81, 84, 89}) bellNote(mix, 9.8 + (note - 77) * 0.025, note, 0.0, 0.045);
    return finishPiece(mix);
}

}  // namespace

std::vector<FilmTrack> makeFilmMusic(int rate) {
    return {{"store/music/GLS_Main_v10_m2.ogg", trailer(rate)}, {"screens/move/Outro_Animatic_1.4_2.ogg", outro(rate)}};
}

}  // namespace sfx
