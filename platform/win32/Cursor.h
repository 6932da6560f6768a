#pragma once
// Cursors: the system arrow, the display counter that hides and shows the
// pointer, and colour cursors read from Windows cursor files (".cur").
//
// Cursor file layout (all numbers little-endian):
//   header   u16 reserved (0), u16 type (2 = cursor), u16 image count (>= 1)
//   entries  16 bytes each: u8 width, u8 height (0 means 256), u8 colour
//            count, u8 reserved, u16 hotspot x, u16 hotspot y, u32 image
//            bytes, u32 image offset from the start of the file
//   images   either a PNG stream, or a device-independent bitmap: a 40-byte
//            (or longer) info header whose height is twice the image height,
//            the palette (4 bytes per colour, blue-green-red-unused) for 1,
//            4 and 8 bits per pixel, the colour rows bottom-up (each padded
//            to 4 bytes), then the 1-bit transparency mask rows bottom-up.
//            1, 4, 8, 24 and 32 bits per pixel, uncompressed. A 32-bit image
//            carries its own alpha; when every alpha is 0 the mask decides.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Cursor;

namespace win32 {

struct CursorImage {
    int width = 0;
    int height = 0;
    int hotspotX = 0;
    int hotspotY = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows from the top, width * height
};

// The largest image side a cursor file may hold.
inline constexpr int kMaxCursorSide = 256;

// Reads the image of the file that best fits the wanted size (the same size;
// else the smallest larger one; else the largest) and scales it to that size
// (nearest pixel), hotspot along. False with a one-line reason in `error` for
// anything malformed or unsupported; nothing is read outside the buffer.
bool readCursorFile(const uint8_t* data, size_t size, int wantedWidth, int wantedHeight, CursorImage& out,
                    std::string& error);

// A cursor file holding the one image, as a 32-bit bitmap with its mask.
std::vector<uint8_t> writeCursorFile(const CursorImage& image);

using CursorHandle = SDL_Cursor*;

// The cursor of the file at `path` at the wanted size; null with a reason in
// `error` when the file is missing, malformed or cursors cannot be made.
CursorHandle loadCursorFile(const std::string& path, int wantedWidth, int wantedHeight, std::string& error);
CursorHandle createCursor(const CursorImage& image);
// The system's arrow (null when the video driver has no cursors).
CursorHandle systemArrowCursor();
void setCursor(CursorHandle cursor);
void destroyCursor(CursorHandle cursor);

// The display counter: +1 for true, -1 for false; the pointer shows while the
// counter is 0 or more. Answers the new counter. Starts at 0.
int showCursor(bool show);

}  // namespace win32
