#pragma once
// The music of the rounds: eleven loops of eight bars, each with its own
// key, mode, tempo, chords, instruments and melody, written out by a small
// composer so that every track sounds different but belongs to one game.

#include <string>
#include <vector>

namespace sfx {

struct RoundTrack {
    std::string file;            // under the working folder, e.g. "store/music/story_1.ogg"
    std::vector<float> samples;  // stereo, interleaved, -1..1; loops without a seam
};

// Every round track (story 1, 3, 4; quest 1 to 3; puzzle 1 to 5), rendered at `rate`.
std::vector<RoundTrack> makeRoundMusic(int rate);

}  // namespace sfx
