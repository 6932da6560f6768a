#pragma once
// Process-wide developer switches decided once at start-up.

namespace kiln {

// The developer marker file was found in the folder current at launch. The
// start-up sets it before anything reads it; it stays false otherwise. It
// turns on the developer extras (the build text and the debug overlay, the
// stories' "unlockall" switch).
void setMarkerFilePresent(bool present);
bool isMarkerFilePresent();

}  // namespace kiln
