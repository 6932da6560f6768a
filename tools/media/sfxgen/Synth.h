#pragma once
// The interface sounds, synthesised.

#include <vector>

namespace sfx {

// A soft wooden pluck of about 150 ms: mono samples in -1..1.
std::vector<float> makeButtonClick(int rate);

// A bright rising chime of about 1.2 s for an unlocked achievement or item:
// three bell notes (G5, B5, D6) one after another over a soft shimmer. Mono
// samples in -1..1.
std::vector<float> makeUnlockChime(int rate);

// A calm loop of eight bars (about 27 s at 72 beats a minute): a pad over a
// I-vi-IV-V style progression, a soft bass, a plucked arpeggio and a bell
// melody, with a small room reverb. Stereo, interleaved, in -1..1; the
// release and reverb tails wrap around to the start so the loop has no seam.
std::vector<float> makeMenuMusic(int rate);

// Length of the music in seconds.
double menuMusicSeconds();

}  // namespace sfx
