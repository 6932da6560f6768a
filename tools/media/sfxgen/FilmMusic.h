#pragma once
// The soundtracks of the movie screen's two films, each as long as its film
// (twelve seconds) and scored to its pictures: the trailer's night drone,
// a bell for each crystal that leaps into the temple and a full chord under
// the title; the outro's warm evening progression, a chime for each crystal
// that comes home and a last chord that rings out under the title.

#include <string>
#include <vector>

namespace sfx {

struct FilmTrack {
    std::string file;            // under the working folder
    std::vector<float> samples;  // stereo, interleaved, -1..1
};

// The trailer's ("store/music/GLS_Main_v10_m2.ogg") and the outro's
// ("screens/move/Outro_Animatic_1.4_2.ogg"), rendered at `rate`.
std::vector<FilmTrack> makeFilmMusic(int rate);

}  // namespace sfx
