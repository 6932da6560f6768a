/*
 * Renders a table of looping background tracks, eight bars each, from compact recipes of key,
 * mode, tempo, chords and lead instrument. makeRoundMusic hands each table row to renderTrack,
 * which turns the tempo into seconds and lets one layer after another add its notes to a shared
 * Stereo mix. Pitches are worked out as scale degrees and turned into MIDI notes by noteOf, so one
 * chord list works in any mode. The arpeggio and the melody draw from the same Dice in turn, so
 * the order of those two calls is part of how a track sounds.
 */
#include "tools/media/sfxgen/RoundMusic.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "tools/media/sfxgen/SynthKit.h"

namespace sfx {
namespace {

// Must stay even: the melody's phrases are two bars long, and its closing tonic relies on the last
// bar being a phrase end.
constexpr int kBars = 8;

// A new value needs its own case in leadVoice, or its melody falls through to 0.0 and is silent.
enum class Lead { kBell, kFlute, kPluck, kMarimba };

struct Style {
    const char* file;
    int root;                  // MIDI note of the key's tonic in the pad's octave
    std::array<int, 7> scale;  // semitones of the mode's degrees
    double bpm;
    // Counted from 0, so 0 is the tonic: {0, 4, 5, 3} on root 48 in major gives C, G, A minor and
    // F.
    std::array<int, kBars> chords;  // scale degree of each bar's chord
    Lead lead;
    bool drums;
    // Also picks the arpeggio pattern, through the same Dice, and seeds the shaker's noise.
    uint32_t seed;  // the melody's
};

constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
// Minor with the sixth raised from 8 to 9.
constexpr std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};
// Major with the seventh lowered from 11 to 10.
constexpr std::array<int, 7> kMixolydian = {0, 2, 4, 5, 7, 9, 10};

// The size must match the rows: a missing row would be zero-filled, with a null file and a tempo
// of 0 that renderTrack divides by.
constexpr std::array<Style, 12> kStyles = {{
    {"store/music/story_1.ogg", 48, kMajor, 84, {0, 4, 5, 3, 0, 4, 3, 4}, Lead::kBell, false, 11},
    // The credits' theme: slow and warm, without drums.
    {"store/music/story_2.ogg", 53, kMajor, 72, {0, 5, 3, 4, 0, 5, 1, 4}, Lead::kFlute, false, 19},
    {"store/music/story_3.ogg", 50, kDorian, 96, {0, 3, 0, 6, 0, 3, 4, 6}, Lead::kFlute, true, 23},
    {"store/music/story_4.ogg", 52, kMinor, 108, {0, 5, 2, 6, 0, 5, 3, 4}, Lead::kPluck, true, 37},
    {"store/music/quest_1.ogg", 53, kMajor, 90, {0, 2, 3, 4, 0, 5, 3, 4}, Lead::kMarimba, false, 41},
    {"store/music/quest_2.ogg", 45, kMinor, 100, {0, 3, 4, 0, 5, 3, 6, 4}, Lead::kBell, true, 53},
    {"store/music/quest_3.ogg", 55, kMixolydian, 112, {0, 6, 3, 0, 0, 6, 3, 4}, Lead::kFlute, true, 67},
    {"store/music/puzzle_1.ogg", 51, kMajor, 78, {0, 3, 0, 4, 5, 3, 1, 4}, Lead::kMarimba, false, 71},
    {"store/music/puzzle_2.ogg", 47, kDorian, 92, {0, 6, 3, 4, 0, 6, 3, 6}, Lead::kPluck, false, 83},
    {"store/music/puzzle_3.ogg", 49, kMinor, 86, {0, 5, 3, 4, 0, 2, 5, 4}, Lead::kBell, false, 97},
    {"store/music/puzzle_4.ogg", 46, kMinor, 116, {0, 0, 5, 6, 0, 0, 3, 4}, Lead::kPluck, true, 101},
    {"store/music/puzzle_5.ogg", 54, kMixolydian, 98, {0, 3, 6, 3, 0, 3, 4, 4}, Lead::kMarimba, true, 113},
}};

// A small generator of the melody's choices, the same for every build.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    int roll(int sides) {
        state_ = state_ * 1664525u + 1013904223u;
        // Takes the high bits because the low bits of such a generator repeat with short periods.
        // The result is 0 to sides - 1, and sides must be positive.
        return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(sides));
    }

private:
    uint32_t state_;
};

// The MIDI note of scale degree `degree` (any integer; 7 is the octave).
int noteOf(const Style& style, int degree) {
    // Rounds the octave down for negative degrees too, so the scale index stays within 0..6:
    // degree -1 gives octave -1 and index 6, where plain division would give index -1.
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    return style.root + 12 * octave + style.scale[static_cast<size_t>(degree - 7 * octave)];
}

double leadVoice(Lead lead, double f, double t, double hold) {
    const double w = 2.0 * kPi * f * t;
    switch (lead) {
        case Lead::kBell:
            return bell(f, t);
        case Lead::kFlute:
            return flute(f, t, hold);
        case Lead::kPluck:
            return 1.2 * pluck(f, t);
        case Lead::kMarimba:
            // The 2 ms ramp avoids a click at the start; the overtone at 3.93 times the pitch dies
            // three times as fast as the fundamental.
            return std::min(1.0, t / 0.002) *
                   (std::sin(w) * std::exp(-t * 6.0) + 0.25 * std::sin(w * 3.93) * std::exp(-t * 18.0));
    }
    return 0.0;
}

void renderPad(Stereo& mix, const Style& style, double bar) {
    for (int b = 0; b < kBars; ++b) {
        const int degree = style.chords[static_cast<size_t>(b)];
        for (int v = 0; v < 4; ++v) {
            // Stacks thirds into a seventh chord and drops the seventh an octave: root 48 in major
            // gives 48, 52, 55 and 59 - 12 = 47.
            const double f = midiToHz(noteOf(style, degree + 2 * v) - (v == 3 ? 12 : 0));
            const double pan = v % 2 == 0 ? -0.4 : 0.4;
            mix.add(b * bar, bar + 2.0, pan,
                    [f, bar](double t) { return 0.022 * envelope(t, 0.8, bar, 2.0) * padTone(f, t); });
        }
    }
}

void renderBass(Stereo& mix, const Style& style, double beat) {
    for (int b = 0; b < kBars; ++b) {
        const int degree = style.chords[static_cast<size_t>(b)];
        // Root on one, fifth on three (a walk up into the next bar on the fourth beat of even bars).
        const std::array<int, 3> steps = {degree, degree + 4, b % 2 == 1 ? degree + 2 : degree};
        const std::array<double, 3> at = {0.0, 2.0, 3.0};
        for (size_t i = 0; i < steps.size(); ++i) {
            const double f = midiToHz(noteOf(style, steps[i]) - 24);
            // Lasts 2 beats, 1 beat and half a beat for the three notes in turn; the last is 2 - 3
            // / 2 = 0.5.
            const double hold = (i == 1 ? 1.0 : 2.0 - at[i] / 2.0) * beat;
            mix.add((4.0 * b + at[i]) * beat, hold + 0.4, 0.0, [f, hold](double t) {
                const double w = 2.0 * kPi * f * t;
                return 0.12 * envelope(t, 0.02, hold, 0.4) * (0.7 + 0.3 * std::exp(-t * 4.0)) *
                       (std::sin(w) + 0.2 * std::sin(2.0 * w));
            });
        }
    }
}

void renderArpeggio(Stereo& mix, const Style& style, double beat, Dice& dice) {
    static constexpr std::array<std::array<int, 8>, 3> kPatterns = {{
        {0, 1, 2, 3, 2, 1, 2, 3},
        {0, 2, 1, 3, 0, 2, 1, 3},
        {0, 1, 2, 1, 3, 2, 1, 2},
    }};
    // Rolled once, so the whole track keeps one pattern.
    const std::array<int, 8>& pattern = kPatterns[static_cast<size_t>(dice.roll(3))];
    for (int b = 0; b < kBars; ++b) {
        const int degree = style.chords[static_cast<size_t>(b)];
        for (int step = 0; step < 8; ++step) {
            const double f = midiToHz(noteOf(style, degree + 2 * pattern[static_cast<size_t>(step)]) + 12);
            const double accent = step % 4 == 0 ? 1.0 : 0.7;
            mix.add((4.0 * b + step / 2.0) * beat, 1.5, step % 2 == 0 ? -0.35 : 0.35,
                    [f, accent](double t) { return 0.035 * accent * pluck(f, t); });
        }
    }
}

// Phrases of two bars: a rhythm from a small set, pitches walking by steps
// near the chord, strong beats on chord tones; the loop ends on the tonic.
void renderMelody(Stereo& mix, const Style& style, double beat, Dice& dice) {
    // Each row adds up to the bar's 4 beats, and the first zero ends it. The last row is kept for
    // phrase ends, as roll(4) only reaches the first four.
    static constexpr std::array<std::array<double, 6>, 5> kRhythms = {{
        {2, 1, 1, 0, 0, 0},
        {1, 1, 1, 1, 0, 0},
        {1.5, 0.5, 2, 0, 0, 0},
        {1, 0.5, 0.5, 1, 1, 0},
        {3, 1, 0, 0, 0, 0},
    }};
    int degree = 7 + 2 * dice.roll(2);  // start on the tonic or the third, an octave up
    for (int b = 0; b < kBars; ++b) {
        const int chord = style.chords[static_cast<size_t>(b)];
        // The last bar of every phrase rests after a long note.
        const bool phraseEnd = b % 2 == 1;
        const std::array<double, 6>& rhythm = phraseEnd ? kRhythms[4] : kRhythms[static_cast<size_t>(dice.roll(4))];
        double at = 0.0;
        for (size_t n = 0; n < rhythm.size() && rhythm[n] > 0; ++n) {
            // The exact comparison holds because the lengths are multiples of a half, which add up
            // without rounding.
            const bool strong = std::fmod(at, 2.0) == 0.0;
            if (strong) {
                // The chord tone nearest to where the melody is.
                int best = chord + 7;
                // Tries the triad in three octaves. On a tie the lower tone wins: for chord 4 and
                // degree 7, both 6 and 8 are one step away and 6 is kept.
                for (int base = chord; base <= chord + 14; base += 7)
                    for (int offset : {0, 2, 4})
                        if (std::abs(base + offset - degree) < std::abs(best - degree)) best = base + offset;
                degree = best;
            } else {
                degree += dice.roll(5) - 2;
            }
            // Keeps the tune within nine degrees, 57 to 71 for root 48 in major.
            degree = std::max(5, std::min(13, degree));
            if (b == kBars - 1 && n == 0) degree = 7;
            const double hold = rhythm[n] * beat * 0.92;
            const double f = midiToHz(noteOf(style, degree));
            const Lead lead = style.lead;
            // The phrase end's second note is the rest: it isn't sounded, but its roll still moves
            // the degree the next bar starts from.
            if (!(phraseEnd && n == 1))
                mix.add((4.0 * b + at) * beat, hold + 1.2, 0.12,
                        [f, hold, lead](double t) { return 0.09 * leadVoice(lead, f, t, hold); });
            at += rhythm[n];
        }
    }
}

// A soft kick on one and three and a shaker on the off-beats.
void renderDrums(Stereo& mix, double beat, uint32_t seed) {
    for (int b = 0; b < kBars; ++b) {
        for (int k = 0; k < 2; ++k) {
            mix.add((4.0 * b + 2.0 * k) * beat, 0.35, 0.0, [](double t) {
                // Starts at 125 Hz and settles towards 55 Hz.
                const double f = 55.0 + 70.0 * std::exp(-t * 30.0);
                return 0.16 * std::exp(-t * 9.0) * std::sin(2.0 * kPi * f * t);
            });
        }
        for (int h = 0; h < 4; ++h) {
            // Gives each hit its own noise. The callback changes noise and low by reference to
            // carry them from sample to sample, so it must not outlive this pass of the loop.
            uint32_t noise = seed * 747796405u + static_cast<uint32_t>(b * 4 + h) * 2891336453u + 1u;
            float low = 0.0f;
            mix.add((4.0 * b + h + 0.5) * beat, 0.12, h % 2 == 0 ? 0.3 : -0.3, [&noise, &low](double t) {
                noise = noise * 1664525u + 1013904223u;
                const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                low += 0.5f * (white - low);
                return 0.05 * std::exp(-t * 40.0) * (white - low);  // the high part of the noise
            });
        }
    }
}

std::vector<float> renderTrack(const Style& style, int rate) {
    const double beat = 60.0 / style.bpm;
    const double bar = 4.0 * beat;
    // At 96 bpm a beat is 0.625 s and a bar 2.5 s, so the loop is 20 s long.
    const size_t loopFrames = static_cast<size_t>(kBars * bar * rate);
    // The extra 4 s hold notes that ring past the last bar, such as the pad's 2 s release.
    Stereo mix(loopFrames + static_cast<size_t>(4.0 * rate), rate);
    Dice dice(style.seed);
    renderPad(mix, style, bar);
    renderBass(mix, style, beat);
    renderArpeggio(mix, style, beat, dice);
    renderMelody(mix, style, beat, dice);
    if (style.drums) renderDrums(mix, beat, style.seed);
    return finishLoop(mix, loopFrames);
}

}  // namespace

std::vector<RoundTrack> makeRoundMusic(int rate) {
    std::vector<RoundTrack> tracks;
    for (const Style& style : kStyles) tracks.push_back(RoundTrack{style.file, renderTrack(style, rate)});
    return tracks;
}

}  // namespace sfx
