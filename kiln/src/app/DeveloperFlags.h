#pragma once
// Process-wide developer switches decided once at start-up.

namespace kiln {

// The developer marker file was found in the folder current at launch. The
// start-up sets it before anything reads it; it stays false otherwise. The
// same flag as g_markerFilePresent (AppGlobals.h): setting one sets both.
void setMarkerFilePresent(bool present);
bool isMarkerFilePresent();

}  // namespace kiln
