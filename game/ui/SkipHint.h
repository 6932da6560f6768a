#pragma once
// The pulsing "Skip" hint in the window's bottom-right corner that the
// credits, the movies and the temple's growth cinematic show while a key or
// a click ends them.
//
// Main thread only.

#include <cstdint>
#include <memory>

class CGuiLabel;

// A new label of the locale text "growth_skip" in "menu_font", 300 x 100
// reference pixels, pinned by its bottom-right corner to the window's.
std::unique_ptr<CGuiLabel> makeSkipHint();

// The hint's colour `clock` seconds in: white, its alpha pulsing once a second.
uint32_t skipHintColor(float clock);
