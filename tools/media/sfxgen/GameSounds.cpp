#include "tools/media/sfxgen/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace sfx {
namespace {

constexpr double kPi = 3.14159265358979323846;

enum class Wave { kSine, kTriangle, kSaw, kNoise };

// One voice: a wave gliding from f0 to f1 Hz (exponentially), starting at
// `start` s for `length` s, with a linear attack and an exponential decay of
// time constant `decay` s. Noise is low-passed at f0 .. f1 Hz instead.
struct Voice {
    Wave wave;
    double f0, f1;
    double start, length;
    double attack, decay;
    double gain;
    double vibrato = 0;  // depth in semitones at 6 Hz
};

double midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

std::vector<float> render(const std::vector<Voice>& voices, int rate) {
    double end = 0;
    for (const Voice& v : voices) end = std::max(end, v.start + v.length);
    std::vector<double> mix(static_cast<size_t>((end + 0.02) * rate), 0.0);
    uint32_t seed = 0x2545F491u;
    for (const Voice& v : voices) {
        const size_t first = static_cast<size_t>(v.start * rate);
        const size_t count = static_cast<size_t>(v.length * rate);
        double phase = 0, low = 0;
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double glide = v.f0 * std::pow(v.f1 / v.f0, t / v.length);
            const double f = glide * std::pow(2.0, v.vibrato * std::sin(2 * kPi * 6.0 * t) / 12.0);
            phase += f / rate;
            phase -= std::floor(phase);
            double s = 0;
            switch (v.wave) {
                case Wave::kSine:
                    s = std::sin(2 * kPi * phase);
                    break;
                case Wave::kTriangle:
                    s = 4 * std::abs(phase - 0.5) - 1;
                    break;
                case Wave::kSaw:
                    s = 2 * phase - 1;
                    break;
                case Wave::kNoise: {
                    seed = seed * 1664525u + 1013904223u;
                    const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
                    const double k = 1 - std::exp(-2 * kPi * f / rate);
                    low += k * (white - low);
                    s = low * 2.5;
                    break;
                }
            }
            const double attack = v.attack > 0 ? std::min(1.0, t / v.attack) : 1.0;
            const double release = std::min(1.0, (v.length - t) / 0.01);
            mix[first + i] += v.gain * attack * release * std::exp(-t / v.decay) * s;
        }
    }
    double peak = 1e-9;
    for (double s : mix) peak = std::max(peak, std::abs(s));
    std::vector<float> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<float>(std::tanh(1.2 * mix[i] / peak) * 0.8);
    return out;
}

// Bell-like notes one after another.
std::vector<Voice> chime(const std::vector<double>& notes, double spacing, double ring, double gain = 1.0) {
    std::vector<Voice> voices;
    for (size_t i = 0; i < notes.size(); ++i) {
        const double f = midi(notes[i]), at = static_cast<double>(i) * spacing;
        voices.push_back({Wave::kSine, f, f, at, ring, 0.003, ring / 3, gain});
        voices.push_back({Wave::kSine, f * 2.76, f * 2.76, at, ring * 0.5, 0.002, ring / 10, gain * 0.3});
        voices.push_back({Wave::kTriangle, f * 0.5, f * 0.5, at, ring, 0.01, ring / 4, gain * 0.25});
    }
    return voices;
}

// A breathy rush of air whose colour rises or falls.
std::vector<Voice> whoosh(double from, double to, double length, double gain = 1.0) {
    return {{Wave::kNoise, from, to, 0, length, length * 0.4, length * 0.6, gain}};
}

// A burst: filtered noise over a dropping thump.
std::vector<Voice> burst(double colour, double thump, double length, double gain = 1.0) {
    return {{Wave::kNoise, colour, colour * 0.4, 0, length, 0.002, length / 4, gain},
            {Wave::kSine, thump, thump * 0.5, 0, length * 0.8, 0.002, length / 5, gain * 0.8}};
}

std::vector<Voice> operator+(std::vector<Voice> a, const std::vector<Voice>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A voice started later.
std::vector<Voice> later(std::vector<Voice> voices, double delay) {
    for (Voice& v : voices) v.start += delay;
    return voices;
}

// A throw of a totem: a rising rush with a tone of its colour; its landing:
// a tone of the colour over a soft burst.
std::vector<Voice> totemThrow(double note) {
    const double f = midi(note);
    return whoosh(400, 4000, 0.5, 0.7) + std::vector<Voice>{{Wave::kTriangle, f, f * 2, 0.05, 0.45, 0.1, 0.3, 0.5}};
}
std::vector<Voice> totemApply(double note) {
    return burst(2500, 90, 0.5, 0.7) + chime({note, note + 7}, 0.08, 0.6, 0.6);
}

// A low creature voice with vibrato.
std::vector<Voice> growl(double f0, double f1, double length, double vibrato) {
    return {{Wave::kSaw, f0, f1, 0, length, 0.05, length, 0.6, vibrato},
            {Wave::kNoise, f0 * 4, f1 * 4, 0, length, 0.05, length / 2, 0.4}};
}

}  // namespace

std::vector<GameSound> makeGameSounds(int rate) {
    struct Recipe {
        std::string name;
        std::vector<Voice> voices;
    };
    std::vector<Recipe> recipes = {
        {"points", chime({84, 88}, 0.05, 0.25, 0.8)},
        {"frenzy", whoosh(300, 6000, 0.9, 0.6) + chime({72, 76, 79, 84}, 0.07, 0.5)},
        {"wrong_move",
         {{Wave::kTriangle, 220, 150, 0, 0.22, 0.005, 0.1, 0.8},
          {Wave::kTriangle, 233, 160, 0.0, 0.22, 0.005, 0.1, 0.5}}},
        {"tokken_fall",
         {{Wave::kSine, 180, 120, 0, 0.09, 0.001, 0.025, 1.0}, {Wave::kNoise, 1500, 800, 0, 0.05, 0.001, 0.01, 0.4}}},
        {"tokken_select",
         {{Wave::kSine, midi(86), midi(86), 0, 0.12, 0.002, 0.03, 0.8},
          {Wave::kSine, midi(93), midi(93), 0.01, 0.1, 0.002, 0.02, 0.4}}},
        {"tokkens_destroy1", burst(5000, 300, 0.3) + chime({79}, 0, 0.3, 0.5)},
        {"tokkens_destroy2", burst(4200, 260, 0.32) + chime({81}, 0, 0.3, 0.5)},
        {"tokkens_destroy3", burst(3600, 230, 0.34) + chime({84}, 0, 0.3, 0.5)},
        {"mix", whoosh(200, 3000, 0.7) + later(whoosh(3000, 300, 0.6, 0.8), 0.4)},
        {"Totem_Violet_1", totemThrow(71)},
        {"Totem_Red_1", totemThrow(60)},
        {"Totem_Red_2", totemApply(60)},
        {"Totem_Orange_1", totemThrow(62)},
        {"Totem_Green_1", totemThrow(65)},
        {"Totem_Green_2", totemApply(65)},
        {"Totem_Blue_1", totemThrow(67)},
        {"Totem_Blue_2", totemApply(67)},
        {"Totem_Gray_1", totemThrow(57)},
        {"Totem_Gray_2", totemApply(57)},
        {"Totem_Yellow_1", totemThrow(69)},
        {"Totem_Yellow_2", totemApply(69)},
        {"crystal_fly", whoosh(1500, 7000, 0.45, 0.5) + chime({91, 96}, 0.15, 0.35, 0.6)},
        {"multiplier", chime({72, 79, 84, 91}, 0.06, 0.5)},
        {"bonus", chime({76, 83}, 0.09, 0.5) + whoosh(2000, 6000, 0.3, 0.3)},
        {"dudodaruvo_lotok",
         {{Wave::kTriangle, 300, 260, 0, 0.2, 0.001, 0.05, 0.9},
          {Wave::kNoise, 3000, 2000, 0, 0.08, 0.001, 0.02, 0.5}}},
        {"Bonus_bomb", burst(2500, 70, 0.9, 1.0) + later(burst(1200, 50, 0.6, 0.6), 0.08)},
        {"Bonus_light",
         {{Wave::kNoise, 9000, 3000, 0, 0.6, 0.001, 0.12, 0.9}, {Wave::kSaw, 1800, 200, 0, 0.35, 0.001, 0.1, 0.4}}},
        {"Bonus_time", chime({79, 76, 79, 84}, 0.1, 0.4) + whoosh(500, 2500, 0.5, 0.3)},
        {"sacred_token", burst(3000, 200, 0.25, 0.7) + chime({74}, 0, 0.3, 0.5)},
        {"sacred_target", whoosh(300, 1500, 0.6, 0.6) + chime({67, 74, 79}, 0.1, 0.6)},
        {"frog_hit",
         {{Wave::kSine, 500, 180, 0, 0.18, 0.002, 0.06, 0.9}, {Wave::kSine, 700, 250, 0.08, 0.15, 0.002, 0.05, 0.6}}},
        {"mosaic_grunt",
         {{Wave::kSaw, 140, 90, 0, 0.3, 0.02, 0.15, 0.6, 0.3}, {Wave::kNoise, 900, 400, 0, 0.2, 0.002, 0.06, 0.5}}},
        {"spring_cell",
         whoosh(800, 2500, 0.4, 0.6) + std::vector<Voice>{{Wave::kSine, 600, 1400, 0.05, 0.15, 0.005, 0.05, 0.5}}},
        {"spring_win", chime({72, 76, 79, 84, 88}, 0.09, 0.8) + whoosh(500, 3000, 1.0, 0.3)},
        {"pair_destr", burst(4000, 240, 0.25, 0.7) + chime({83, 88}, 0.05, 0.3, 0.6)},
        {"quest_win", chime({67, 72, 76, 79}, 0.12, 0.9)},
        {"ice_break2", burst(7000, 400, 0.45, 0.9) + chime({96, 101}, 0.03, 0.25, 0.3)},
        {"valdor_freezing_bar", whoosh(5000, 1200, 1.0, 0.7) + chime({88, 87}, 0.3, 0.6, 0.3)},
        {"valdor_freezing_pole", whoosh(6000, 900, 1.3, 0.7) + chime({84, 83}, 0.4, 0.7, 0.3)},
        {"valdor_howls", growl(110, 220, 1.4, 0.6)},
        {"valdor_growl", growl(70, 55, 1.0, 0.4)},
        {"win", chime({72, 76, 79}, 0.12, 0.6) + later(chime({84, 88, 91}, 0, 1.4), 0.4)},
        {"orrik_apchi", whoosh(800, 2000, 0.25, 0.4) + later(burst(3000, 180, 0.35, 0.9), 0.25)},
        {"orrik_defrost", whoosh(3000, 600, 0.9, 0.6) + chime({76, 79, 83}, 0.15, 0.6, 0.5)},
    };
    // The combo chimes climb with the combo.
    for (int n = 2; n <= 10; ++n) {
        std::vector<double> notes;
        for (int i = 0; i < std::min(n, 5); ++i) notes.push_back(67.0 + n * 2 + i * 4);
        recipes.push_back({"combo" + std::to_string(n), chime(notes, 0.05, 0.45)});
    }
    // The level results: the rank's level-up and the bar's scale chime.
    recipes.push_back({"level_up", chime({72, 76, 79, 84}, 0.08, 0.7) +
                                       later(chime({88, 91, 96}, 0.05, 1.0, 0.7), 0.35) +
                                       whoosh(600, 4000, 0.8, 0.25)});
    recipes.push_back({"expa_scale", whoosh(400, 2400, 0.6, 0.35) + chime({79, 84, 91}, 0.07, 0.5, 0.6)});
    // The main menu: iron chains rattling taut and snapping, and the long
    // rush of the flight into the temple.
    std::vector<Voice> chains;
    const double clinks[] = {0.0, 0.11, 0.19, 0.33, 0.42, 0.58, 0.66, 0.74, 1.02, 1.1, 1.25, 1.4};
    for (size_t i = 0; i < std::size(clinks); ++i) {
        const double f = 2100.0 + 370.0 * static_cast<double>(i % 4);
        chains.push_back({Wave::kSine, f, f * 0.98, clinks[i], 0.25, 0.001, 0.05, 0.6});
        chains.push_back({Wave::kSine, f * 1.47, f * 1.45, clinks[i], 0.18, 0.001, 0.03, 0.35});
        chains.push_back({Wave::kNoise, 6000, 3000, clinks[i], 0.04, 0.001, 0.01, 0.4});
    }
    recipes.push_back({"chains", chains + later(burst(5500, 160, 0.4, 1.0), 0.9)});
    recipes.push_back({"camera_flying", whoosh(250, 2400, 2.2, 0.8) + later(whoosh(2400, 400, 1.3, 0.7), 2.0) +
                                            std::vector<Voice>{{Wave::kTriangle, 110, 220, 0, 3.3, 1.2, 3.0, 0.25}} +
                                            later(chime({79, 84, 91}, 0.12, 0.9, 0.4), 2.4)});
    // The story map: a soft stone knock under a totem, the totem waking
    // (a low hum rising into a bright chord) and the crystal taken into
    // the central device.
    recipes.push_back({"stage_select", chime({67, 74}, 0.04, 0.3, 0.5) + burst(900, 140, 0.12, 0.4)});
    recipes.push_back({"totem_alive", std::vector<Voice>{{Wave::kTriangle, 55, 110, 0, 2.4, 0.8, 1.6, 0.35}} +
                                          whoosh(200, 2600, 1.8, 0.5) +
                                          later(chime({60, 67, 72, 76, 79}, 0.1, 1.6, 0.6), 1.6)});
    recipes.push_back({"take_crystal", whoosh(1200, 5200, 0.5, 0.4) + later(chime({84, 88, 91, 96}, 0.06, 0.8), 0.3)});
    // The story's level wheel: the stone click of a gear tooth while it
    // turns, and the bright rise of a level's new medal.
    recipes.push_back({"level_select", burst(3200, 900, 0.06, 0.6) +
                                           std::vector<Voice>{{Wave::kTriangle, 420, 300, 0, 0.07, 0.001, 0.02, 0.7}}});
    recipes.push_back({"level_unlock", chime({76, 81, 88}, 0.07, 0.6, 0.7) + whoosh(900, 4200, 0.45, 0.3)});
    // The temple: the deep rumble of stone rising for 3.5 s (a low grinding
    // hum that climbs under rolling noise, with knocks of settling blocks),
    // and the shimmering swell of a new decoration.
    std::vector<Voice> rumble = {{Wave::kSaw, 38, 62, 0, 3.5, 0.6, 3.0, 0.5, 0.15},
                                 {Wave::kTriangle, 55, 92, 0, 3.5, 0.8, 3.0, 0.45},
                                 {Wave::kNoise, 180, 520, 0, 3.5, 0.4, 2.6, 0.9},
                                 {Wave::kNoise, 900, 1600, 0.3, 3.0, 1.2, 1.5, 0.25}};
    for (double knock : {0.35, 0.9, 1.6, 2.2, 2.9}) rumble = rumble + later(burst(700, 70, 0.5, 0.55), knock);
    recipes.push_back({"ziccurat_up", rumble});
    recipes.push_back(
        {"magic2", whoosh(900, 7000, 1.5, 0.45) + chime({76, 83, 88, 95}, 0.18, 0.9, 0.55) +
                       std::vector<Voice>{{Wave::kSine, midi(64), midi(76), 0, 1.5, 0.6, 1.0, 0.35, 0.3}}});
    // The shop: a purchase (a handful of coins clinking down onto the counter,
    // then a bright chime) and a new upgrade announced (a soft rush rising
    // into a short fanfare).
    std::vector<Voice> coins;
    const double drops[] = {0.0, 0.05, 0.09, 0.16, 0.21, 0.3};
    for (size_t i = 0; i < std::size(drops); ++i) {
        const double f = 3100.0 + 460.0 * static_cast<double>((i * 3) % 5);
        coins.push_back({Wave::kSine, f, f * 0.99, drops[i], 0.3, 0.001, 0.07, 0.5});
        coins.push_back({Wave::kSine, f * 1.52, f * 1.5, drops[i], 0.2, 0.001, 0.04, 0.3});
        coins.push_back({Wave::kNoise, 7000, 4000, drops[i], 0.03, 0.001, 0.01, 0.3});
    }
    recipes.push_back({"shop_buy", coins + later(chime({79, 84, 88, 91}, 0.06, 0.9, 0.8), 0.32)});
    recipes.push_back({"shop_update", whoosh(500, 3600, 0.6, 0.35) + later(chime({72, 79, 84}, 0.1, 0.7, 0.7), 0.3) +
                                          later(chime({88, 91}, 0.05, 1.1, 0.6), 0.65)});
    // The quest map: a medallion rising out of its temple's light (a shimmer
    // climbing into a bright bell phrase), the amulet made whole (a swell into
    // a full major fanfare) and a temple crumbling to dust without a medallion
    // (stone grinding down, settling knocks and a falling, hollow phrase).
    recipes.push_back(
        {"quest_artefect", whoosh(700, 5200, 1.1, 0.4) + later(chime({79, 83, 86, 91, 95}, 0.09, 1.2, 0.75), 0.45) +
                               std::vector<Voice>{{Wave::kSine, midi(67), midi(79), 0, 1.4, 0.5, 1.2, 0.3, 0.2}}});
    recipes.push_back({"quest_full", whoosh(400, 6000, 1.2, 0.45) + chime({60, 64, 67}, 0.12, 1.0, 0.6) +
                                         later(chime({72, 76, 79, 84}, 0.1, 1.4, 0.8), 0.5) +
                                         later(chime({84, 88, 91, 96}, 0, 2.0, 0.6), 1.0)});
    std::vector<Voice> collapse = {{Wave::kNoise, 400, 120, 0, 1.6, 0.05, 0.8, 0.9},
                                   {Wave::kTriangle, 70, 40, 0, 1.4, 0.02, 0.7, 0.5}};
    for (double knock : {0.1, 0.35, 0.55, 0.8}) collapse = collapse + later(burst(900, 60, 0.35, 0.5), knock);
    recipes.push_back({"quest_failed", collapse + later(chime({69, 65, 62}, 0.18, 0.9, 0.45), 0.6)});
    std::vector<GameSound> sounds;
    for (const Recipe& r : recipes) sounds.push_back({"store/sfx/" + r.name + ".wav", render(r.voices, rate)});
    // The results' jingles: a rising fanfare for a medal, a gentle falling
    // phrase otherwise.
    sounds.push_back({"store/music/game_result_1.wav",
                      render(chime({67, 72, 76}, 0.14, 0.6) + later(chime({79, 84, 88, 91}, 0.1, 1.6), 0.5) +
                                 later(chime({72, 79, 84}, 0, 1.8, 0.5), 0.9),
                             rate)});
    sounds.push_back(
        {"store/music/game_result_2.wav",
         render(chime({76, 72, 69, 67}, 0.22, 0.9, 0.8) + later(chime({60, 64, 67}, 0, 1.6, 0.5), 0.9), rate)});
    return sounds;
}

}  // namespace sfx
