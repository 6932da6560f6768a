#pragma once
// Writes short videos: RGBA frames drawn by a caller, encoded with VP8 into
// the container the file's extension names (".mkv" Matroska, ".webm" WebM).
// With an alpha twin the colour file gets the colours and the twin (the
// name with "_alpha" before the extension) the opacity as a grey picture,
// which the game reads from its green channel.

#include <cstdint>
#include <functional>
#include <string>

namespace clipgen {

// Fills `rgba` (width × height × 4 bytes, rows top-down) with frame `index`.
using FrameDrawer = std::function<void(int index, uint8_t* rgba)>;

struct ClipShape {
    int width = 64;
    int height = 64;
    int frames = 8;
    int framesPerSecond = 30;
};

// The twin's name: "a/b.mkv" -> "a/b_alpha.mkv".
std::string alphaTwinName(const std::string& path);

// Encodes the frames into `path` (and its alpha twin when `withAlpha`),
// creating missing folders. Each frame is drawn once, in order, and feeds
// both files. False (and a line on stderr) on failure. Calls on several
// threads at once are safe: each has encoders of its own.
bool writeClip(const std::string& path, const ClipShape& shape, const FrameDrawer& draw, bool withAlpha);

// Encodes packed RGB frames (width × height × 3 each) drawn by `draw` into
// `path`. The building block of writeClip.
bool encodeRgbClip(const std::string& path, const ClipShape& shape,
                   const std::function<void(int index, uint8_t* rgb)>& draw);

}  // namespace clipgen
