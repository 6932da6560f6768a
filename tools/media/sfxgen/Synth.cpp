/*
 * Builds a button click, an unlock chime and an eight-bar menu loop as float samples from sums of
 * decaying sine waves. For the loop, four render functions add their voices into one Stereo
 * buffer, sharing the tempo constants and, except for the melody, the chord table. finishLoop has
 * to come after all four, since it folds the overrun back onto the start and sets the final level.
 * The click and chime fill mono vectors of their own.
 */
#include "tools/media/sfxgen/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "tools/media/sfxgen/SynthKit.h"

namespace sfx {
namespace {

constexpr double kBeatsPerMinute = 72.0;
constexpr double kBeat = 60.0 / kBeatsPerMinute;
// Sizes the chord table as well as the loop: raising it without adding chords leaves zero-filled
// entries, which would play as MIDI note 0. A beat lasts 0.833 s, a bar 3.333 s and eight bars
// 26.67 s.
constexpr int kBars = 8;
constexpr double kBar = 4.0 * kBeat;

// The pad's MIDI pitches run from low to high, which gives the arpeggio its rise and fall; a
// voice's index also sets its pan.
struct Chord {
    std::array<int, 4> pad;
    int bass;
};

// One chord a bar: Cmaj7, Am7, Fmaj7, G6, Cmaj7, Em7, Fmaj7, Gsus4.
constexpr std::array<Chord, kBars> kChords = {{
    {{52, 55, 59, 60}, 36},
    {{52, 55, 57, 60}, 33},
    {{53, 57, 60, 64}, 41},
    {{55, 59, 62, 64}, 43},
    {{52, 55, 59, 60}, 36},
    {{52, 55, 59, 62}, 40},
    {{53, 57, 60, 64}, 41},
    {{55, 60, 62, 67}, 43},
}};

struct Note {
    double beat;      // from the start of the loop
    double duration;  // beats
    int pitch;        // MIDI
};

// Starts stay below beat 32, the end of the loop. The order of entries is free, since each note is
// mixed in at its own start time.
constexpr std::array<Note, 24> kMelody = {{
    {0, 2, 79},  {2, 1, 76},  {3, 1, 74},                // G E D
    {4, 3, 76},  {7, 1, 72},                             // E  C
    {8, 1, 81},  {9, 1, 79},  {10, 2, 76},               // A G E
    {12, 3, 74},                                         // D
    {16, 1, 79}, {17, 1, 81}, {18, 1, 79}, {19, 1, 76},  // G A G E
    {20, 2, 79}, {22, 1, 76}, {23, 1, 74},               // G E D
    {24, 2, 72}, {26, 1, 74}, {27, 1, 76},               // C D E
    {28, 2, 74}, {30, 1, 72}, {31, 1, 74},               // D C D
    {14, 1, 72}, {15, 1, 74},                            // pick-up into bar 5
}};

void renderPad(Stereo& mix) {
    for (int bar = 0; bar < kBars; ++bar) {
        const double start = bar * kBar;
        for (size_t v = 0; v < kChords[bar].pad.size(); ++v) {
            const double f = midiToHz(kChords[bar].pad[v]);
            // Even voices go left and odd ones right, wider as the index rises: -0.27, 0.33,
            // -0.39, 0.45.
            const double pan = (v % 2 == 0 ? -0.45 : 0.45) * (0.6 + 0.4 * static_cast<double>(v) / 3.0);
            mix.add(start, kBar + 2.5, pan, [f](double t) {
                // The release starts at the bar line, while the next chord is in its 1.2 s attack,
                // so the chords cross-fade.
                const double env = envelope(t, 1.2, kBar, 2.5);
                // two slightly detuned voices for a gentle chorus
                double s = 0.0;
                for (double detune : {0.998, 1.002}) {
                    const double w = 2.0 * kPi * f * detune * t;
                    s += std::sin(w) + 0.30 * std::sin(2.0 * w) + 0.12 * std::sin(3.0 * w);
                }
                return 0.028 * env * s;
            });
        }
    }
}

void renderBass(Stereo& mix) {
    for (int bar = 0; bar < kBars; ++bar) {
        const double f = midiToHz(kChords[bar].bass);
        for (int half = 0; half < 2; ++half) {
            mix.add(bar * kBar + half * 2.0 * kBeat, 2.0 * kBeat + 0.6, 0.0, [f](double t) {
                // The hold ends 0.1 s before the next half-bar note and the release overlaps it.
                // The exponential lets each note sink towards 65 percent.
                const double env = envelope(t, 0.03, 2.0 * kBeat - 0.1, 0.6) * (0.65 + 0.35 * std::exp(-t * 3.0));
                const double w = 2.0 * kPi * f * t;
                return 0.11 * env * (std::sin(w) + 0.18 * std::sin(2.0 * w));
            });
        }
    }
}

void renderArpeggio(Stereo& mix) {
    constexpr std::array<int, 8> kPattern = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < kBars; ++bar) {
        for (int step = 0; step < 8; ++step) {
            const double f = midiToHz(kChords[bar].pad[kPattern[step]] + 12);
            const double pan = step % 2 == 0 ? -0.3 : 0.3;
            const double accent = step % 4 == 0 ? 1.0 : 0.75;
            mix.add(bar * kBar + step * kBeat / 2.0, 2.0, pan,
                    [f, accent](double t) { return 0.045 * accent * pluck(f, t); });
        }
    }
}

void renderMelody(Stereo& mix) {
    for (const Note& note : kMelody) {
        const double f = midiToHz(note.pitch);
        const double hold = note.duration * kBeat;
        // The extra 1.5 s equals the envelope's release, so the voice has faded out when add stops
        // calling it; a shorter span would cut it off.
        mix.add(note.beat * kBeat, hold + 1.5, 0.15, [f, hold](double t) {
            const double w = 2.0 * kPi * f * t;
            const double vibrato = 1.0 + 0.002 * std::sin(2.0 * kPi * 5.0 * t) * std::min(1.0, t / 0.6);
            const double body = std::sin(w * vibrato) + 0.3 * std::exp(-t / 0.5) * std::sin(2.0 * w) +
                                0.08 * std::exp(-t / 0.2) * std::sin(3.01 * w);
            return 0.10 * envelope(t, 0.015, hold, 1.5) * (0.55 + 0.45 * std::exp(-t / 1.2)) * body;
        });
    }
}

}  // namespace

double menuMusicSeconds() {
    return kBars * kBar;
}

std::vector<float> makeButtonClick(int rate) {
    const double seconds = 0.15;
    const size_t count = static_cast<size_t>(seconds * rate);
    std::vector<float> out(count);
    const double f = 1046.5;  // C6
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = std::min(1.0, t / 0.0015);
        const double tail = std::min(1.0, (seconds - t) / 0.02);  // ends at silence
        const double body = std::exp(-t / 0.03) * std::sin(2.0 * kPi * f * t) +
                            0.35 * std::exp(-t / 0.012) * std::sin(2.0 * kPi * f * 2.76 * t) +
                            0.15 * std::exp(-t / 0.05) * std::sin(2.0 * kPi * f * 0.5 * t);
        // The three partials sum to at most 1.5, so the factor 0.5 keeps the click within 0.75
        // without a peak scan.
        out[i] = static_cast<float>(0.5 * attack * tail * body);
    }
    return out;
}

std::vector<float> makeMenuMusic(int rate) {
    const size_t loopFrames = static_cast<size_t>(menuMusicSeconds() * rate);
    // Room for notes that outlast the loop, because Stereo::add drops whatever falls past the
    // buffer. The longest overrun is the last pad chord's, at 2.5 s.
    const size_t tailFrames = static_cast<size_t>(6.0 * rate);
    Stereo mix(loopFrames + tailFrames, rate);
    renderPad(mix);
    renderBass(mix);
    renderArpeggio(mix);
    renderMelody(mix);

    return finishLoop(mix, loopFrames);
}

std::vector<float> makeUnlockChime(int rate) {
    constexpr double kSeconds = 1.2;
    std::vector<float> out(static_cast<size_t>(kSeconds * rate), 0.0f);
    const auto add = [&](double start, double seconds, auto voice) {
        const size_t first = static_cast<size_t>(start * rate);
        for (size_t i = 0; first + i < out.size() && i < static_cast<size_t>(seconds * rate); ++i)
            out[first + i] += static_cast<float>(voice(static_cast<double>(i) / rate));
    };
    // Bell notes: a fundamental with two inharmonic partials, each decaying faster.
    const std::array<int, 3> notes = {79, 83, 86};
    for (size_t n = 0; n < notes.size(); ++n) {
        const double f = midiToHz(notes[n]);
        // The notes start at 0, 0.11 and 0.22 s, so the last ends at 1.12 s, inside the 1.2 s
        // buffer.
        add(0.11 * static_cast<double>(n), 0.9, [f](double t) {
            const double attack = std::min(1.0, t / 0.004);
            return attack * (0.30 * std::sin(2 * kPi * f * t) * std::exp(-t * 4.5) +
                             0.12 * std::sin(2 * kPi * f * 2.76 * t) * std::exp(-t * 9.0) +
                             0.06 * std::sin(2 * kPi * f * 5.40 * t) * std::exp(-t * 16.0));
        });
    }
    // A soft shimmer under the notes.
    add(0.0, kSeconds, [](double t) {
        return 0.05 * envelope(t, 0.15, 0.5, 0.7) * std::sin(2 * kPi * 1567.98 * t) * std::sin(2 * kPi * 6.0 * t);
    });
    // Fade the tail to silence and keep the peak well inside -1..1.
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double tail = t > kSeconds - 0.15 ? (kSeconds - t) / 0.15 : 1.0;
        // The peak is taken before the fade, which can only lower it, so nothing exceeds 0.8. The
        // 1e-6 floor avoids dividing by zero on a silent buffer.
        out[i] = static_cast<float>(out[i] / std::max(peak, 1e-6f) * 0.8 * tail);
    }
    return out;
}

}  // namespace sfx
