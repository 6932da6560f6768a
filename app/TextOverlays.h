#pragma once
// The developer overlays' texts, drawn while the marker file is present: the
// debug overlay "Quality: %qty% Resolution: %rtn% FPS: %param% " at the top
// left and the build text "build: 1.1.1(14827)" at the top right, both in
// "test_font" at 0.7 of its size. The start-up makes them, the frame fills
// and queues them, and the shutdown releases them (through the services of
// AppServices.h).

#include <string>

namespace kiln {
class TextObject;
}

void createDebugTexts();
void createBuildText();
void releaseBuildText();
void releaseDebugOverlay();

// The debug overlay's placeholder `name` ("qty", "rtn", "param"); nothing
// before the overlay exists.
void setDebugOverlayParameter(const char* name, const std::u16string& value);
// Queue the text with the identity matrix; nothing before it exists.
void enqueueDebugOverlay();
void enqueueBuildText();

// Null before they are made and after their release.
kiln::TextObject* debugOverlayText();
kiln::TextObject* buildText();
