#pragma once
// The sounds of a round (chips, matches, combos, totems, bonuses, the round
// modes' events), synthesised from short recipes of tones and filtered noise.

#include <string>
#include <vector>

namespace sfx {

struct GameSound {
    std::string file;            // under the working folder, e.g. "store/sfx/win.wav"
    std::vector<float> samples;  // mono, -1..1
};

// Every round sound, rendered at `rate`.
std::vector<GameSound> makeGameSounds(int rate);

}  // namespace sfx
