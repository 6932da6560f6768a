/*
 * Turns the bytes of a cursor file into one ARGB image and hands that to SDL as a colour cursor.
 * Loading reads the file into memory, picks a directory entry, decodes it as PNG or bitmap, scales
 * it to the wanted size and builds the SDL cursor. A writer produces the same layout from an image
 * in memory. The pointer's visibility is separate: a process-wide counter decides it, whichever
 * cursor is set.
 */
#include "platform/win32/Cursor.h"

#include <SDL2/SDL.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include "platform/win32/ByteOrder.h"

namespace win32 {
namespace {

constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kMaxFileSize = 4u << 20;

// Little-endian reads; callers check the bounds first.
struct Entry {
    int width = 0;
    int height = 0;
    int hotspotX = 0;
    int hotspotY = 0;
    // The byte count and offset are kept as the file states them; they are checked only for the
    // entry that gets chosen.
    uint32_t bytes = 0;
    uint32_t offset = 0;
};

// The list must not be empty, since the last fallback is index 0. For the first two candidates,
// entries.size() stands for "none found". With sides 16, 48 and 64 and 32 wanted, 48 wins; with 96
// wanted, 64 does. Among equals the first entry is kept, because the comparisons are strict.
size_t chooseEntry(const std::vector<Entry>& entries, int wantedWidth, int wantedHeight) {
    size_t exact = entries.size(), larger = entries.size(), largest = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.width == wantedWidth && e.height == wantedHeight && exact == entries.size()) exact = i;
        if (e.width >= wantedWidth && e.height >= wantedHeight &&
            (larger == entries.size() || e.width * e.height < entries[larger].width * entries[larger].height))
            larger = i;
        if (e.width * e.height > entries[largest].width * entries[largest].height) largest = i;
    }
    if (exact != entries.size()) return exact;
    if (larger != entries.size()) return larger;
    return largest;
}

// Uses libpng's simplified reader in two steps: the first parses the header, so the size can be
// checked before the pixel buffer is allocated, and the second decodes into it.
bool decodePng(const uint8_t* data, size_t size, CursorImage& out, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = std::string("bad PNG image: ") + image.message;
        return false;
    }
    if (image.width < 1 || image.height < 1 || image.width > kMaxCursorSide || image.height > kMaxCursorSide) {
        // A successful begin leaves libpng state behind, so leaving before the finish step has to
        // release it.
        png_image_free(&image);
        error = "PNG image size out of range";
        return false;
    }
    image.format = PNG_FORMAT_BGRA;  // in memory: B, G, R, A = 0xAARRGGBB little-endian words
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the indexing below relies on.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        error = std::string("bad PNG image: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = readLE32(&bytes[i * 4]);
    return true;
}

// Works in three stages: check the header, derive where palette, colour rows and mask rows start
// and that they fit, then decode. Pixels are written as they are decoded, so on failure the output
// may be half filled; the caller passes a local image and drops it.
bool decodeBitmap(const uint8_t* data, size_t size, CursorImage& out, std::string& error) {
    if (size < kInfoHeaderSize) {
        error = "bitmap header cut short";
        return false;
    }
    // The check above guarantees 40 bytes, which covers these fixed offsets; a longer header only
    // moves the palette.
    const uint32_t headerSize = readLE32(data);
    const auto width = static_cast<int32_t>(readLE32(data + 4));
    const auto doubledHeight = static_cast<int32_t>(readLE32(data + 8));
    const uint16_t bitCount = readLE16(data + 14);
    const uint32_t compression = readLE32(data + 16);
    const uint32_t coloursUsed = readLE32(data + 32);
    if (headerSize < kInfoHeaderSize || headerSize > size) {
        error = "bad bitmap header size";
        return false;
    }
    // The stored height counts colour and mask rows together, so a 32-pixel image says 64. Odd
    // values are refused, and so are negative ones.
    if (width < 1 || width > kMaxCursorSide || doubledHeight < 2 || doubledHeight % 2 != 0 ||
        doubledHeight / 2 > kMaxCursorSide) {
        error = "bitmap size out of range";
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
        error = "unsupported bit count " + std::to_string(bitCount);
        return false;
    }
    if (compression != 0) {
        error = "unsupported bitmap compression";
        return false;
    }
    const int height = doubledHeight / 2;
    const size_t paletteMax = bitCount <= 8 ? (size_t(1) << bitCount) : 0;
    if (coloursUsed > paletteMax) {
        error = "bad palette size";
        return false;
    }
    // Zero colours used means a full palette: 16 entries at 4 bits, 256 at 8. Depths above 8 bits
    // have none.
    const size_t colours = bitCount <= 8 ? (coloursUsed ? coloursUsed : paletteMax) : 0;
    // Rows are rounded up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, hence 16 bytes,
    // and a 33-pixel mask row takes 8 bytes.
    const size_t xorStride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    const size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t paletteAt = headerSize;
    const size_t xorAt = paletteAt + colours * 4;
    const size_t andAt = xorAt + xorStride * height;
    const size_t end = andAt + andStride * height;
    // A 32-bit image may leave the mask out: its alpha says it all.
    const bool hasMask = end <= size;
    // The colour rows must fit at every depth; the first test ensures that, as the mask starts
    // where they end.
    if (andAt > size || (!hasMask && bitCount != 32)) {
        error = "bitmap data cut short";
        return false;
    }

    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height, 0);
    // The leftmost pixel is the top bit of its byte: x = 10 reads bit 5 of byte 1. Without a mask
    // every pixel counts as not masked.
    auto maskBit = [&](int x, int rowFromBottom) {
        if (!hasMask) return 0;
        const uint8_t byte = data[andAt + static_cast<size_t>(rowFromBottom) * andStride + x / 8];
        return (byte >> (7 - x % 8)) & 1;
    };
    bool anyAlpha = false;
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = data + xorAt + static_cast<size_t>(row) * xorStride;
        // File row 0 is the bottom of the picture, so it goes to the last output row.
        uint32_t* dst = &out.pixels[static_cast<size_t>(height - 1 - row) * width];
        for (int x = 0; x < width; ++x) {
            uint32_t argb = 0;
            if (bitCount == 32) {
                argb = readLE32(src + static_cast<size_t>(x) * 4);
                if (argb >> 24) anyAlpha = true;
            } else if (bitCount == 24) {
                const uint8_t* p = src + static_cast<size_t>(x) * 3;
                argb = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16);
            } else {
                // Pixels are packed from the high bits down. At 4 bits, x = 2 starts at bit 8 and
                // takes the high half of byte 1 (shift 4); x = 3 takes the low half (shift 0).
                const size_t bit = static_cast<size_t>(x) * bitCount;
                const unsigned index = (src[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                // A palette may be shorter than the bit depth allows; an index past its end would
                // pick up colour-row bytes as a colour.
                if (index >= colours) {
                    error = "palette index out of range";
                    return false;
                }
                argb = readLE32(data + paletteAt + static_cast<size_t>(index) * 4) & 0x00FFFFFFu;
            }
            dst[x] = argb;
        }
    }
    // Without an alpha channel the mask decides: set bits are transparent
    // (where the screen would have been inverted, too: no such drawing here).
    if (!anyAlpha) {
        // This second pass has to wait until all pixels are read, since one non-zero alpha
        // anywhere keeps the image's own alpha. A 32-bit image with neither alpha nor mask comes
        // out fully opaque.
        for (int row = 0; row < height; ++row) {
            uint32_t* dst = &out.pixels[static_cast<size_t>(height - 1 - row) * width];
            for (int x = 0; x < width; ++x) dst[x] = maskBit(x, row) ? 0u : (dst[x] | 0xFF000000u);
        }
    }
    return true;
}

// Integer division rounds down, so source indexes stay inside the image, and a hotspot inside the
// source stays inside the result. From 48 to 32 pixels, hotspot 10 becomes 6 and output column 2
// reads source column 3.
CursorImage scaled(const CursorImage& image, int width, int height) {
    if (image.width == width && image.height == height) return image;
    CursorImage out;
    out.width = width;
    out.height = height;
    out.hotspotX = image.hotspotX * width / image.width;
    out.hotspotY = image.hotspotY * height / image.height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.pixels[static_cast<size_t>(y) * width + x] =
                image.pixels[static_cast<size_t>(y * image.height / height) * image.width + x * image.width / width];
    return out;
}

// Shared by the whole process and independent of any cursor handle.
int g_displayCounter = 0;

}  // namespace

// The output is assigned only once everything has succeeded, so a failed call leaves the caller's
// image as it was.
bool readCursorFile(const uint8_t* data, size_t size, int wantedWidth, int wantedHeight, CursorImage& out,
                    std::string& error) {
    if (wantedWidth < 1 || wantedHeight < 1 || wantedWidth > kMaxCursorSide || wantedHeight > kMaxCursorSide) {
        error = "wanted cursor size out of range";
        return false;
    }
    if (!data || size < kHeaderSize) {
        error = "file too short";
        return false;
    }
    if (readLE16(data) != 0 || readLE16(data + 2) != 2) {
        error = "not a cursor file";
        return false;
    }
    const uint16_t count = readLE16(data + 4);
    // Proves the whole directory is present before the loop reads it: two images need 6 + 32 = 38
    // bytes.
    if (count == 0 || kHeaderSize + kEntrySize * count > size) {
        error = "bad image count";
        return false;
    }
    std::vector<Entry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + kHeaderSize + kEntrySize * i;
        Entry& e = entries[i];
        e.width = p[0] ? p[0] : 256;
        e.height = p[1] ? p[1] : 256;
        e.hotspotX = readLE16(p + 4);
        e.hotspotY = readLE16(p + 6);
        e.bytes = readLE32(p + 8);
        e.offset = readLE32(p + 12);
    }
    const Entry& chosen = entries[chooseEntry(entries, wantedWidth, wantedHeight)];
    // The order matters: once the offset is known to be within the file, the subtraction cannot
    // wrap, whereas adding offset and byte count in 32 bits could. Eight bytes are the least the
    // signature comparison needs.
    if (chosen.offset > size || chosen.bytes > size - chosen.offset || chosen.bytes < 8) {
        error = "image data outside the file";
        return false;
    }
    const uint8_t* image = data + chosen.offset;
    static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    CursorImage decoded;
    // The directory does not say which format an image uses, so its first eight bytes decide.
    const bool ok = std::memcmp(image, kPngSignature, 8) == 0 ? decodePng(image, chosen.bytes, decoded, error)
                                                              : decodeBitmap(image, chosen.bytes, decoded, error);
    if (!ok) return false;
    // Compared with the decoded size, not the directory's, which served only to choose the entry.
    // Scaling relies on this to keep the hotspot in range.
    if (chosen.hotspotX >= decoded.width || chosen.hotspotY >= decoded.height) {
        error = "hotspot outside the image";
        return false;
    }
    decoded.hotspotX = chosen.hotspotX;
    decoded.hotspotY = chosen.hotspotY;
    out = scaled(decoded, wantedWidth, wantedHeight);
    return true;
}

// Expects width * height pixels and sides from 1 to kMaxCursorSide; neither is checked here.
std::vector<uint8_t> writeCursorFile(const CursorImage& image) {
    const size_t andStride = ((static_cast<size_t>(image.width) + 31) / 32) * 4;
    const size_t imageBytes =
        kInfoHeaderSize + static_cast<size_t>(image.width) * image.height * 4 + andStride * image.height;
    std::vector<uint8_t> out;
    out.reserve(kHeaderSize + kEntrySize + imageBytes);
    appendLE16(out, 0);
    appendLE16(out, 2);
    appendLE16(out, 1);
    // A side of 256 becomes 0 in the byte, which the reader turns back into 256.
    out.push_back(static_cast<uint8_t>(image.width & 0xFF));
    out.push_back(static_cast<uint8_t>(image.height & 0xFF));
    out.push_back(0);
    out.push_back(0);
    appendLE16(out, static_cast<uint32_t>(image.hotspotX));
    appendLE16(out, static_cast<uint32_t>(image.hotspotY));
    appendLE32(out, static_cast<uint32_t>(imageBytes));
    appendLE32(out, static_cast<uint32_t>(kHeaderSize + kEntrySize));
    // Info header.
    appendLE32(out, kInfoHeaderSize);
    appendLE32(out, static_cast<uint32_t>(image.width));
    // Doubled because the mask rows are counted along with the colour rows.
    appendLE32(out, static_cast<uint32_t>(image.height * 2));
    appendLE16(out, 1);                              // planes
    appendLE16(out, 32);                             // bits per pixel
    for (int i = 0; i < 6; ++i) appendLE32(out, 0);  // compression, sizes, resolutions, colours
    // No padding is needed: 4-byte pixels always end on a 4-byte boundary.
    for (int row = image.height - 1; row >= 0; --row)
        for (int x = 0; x < image.width; ++x) appendLE32(out, image.pixels[static_cast<size_t>(row) * image.width + x]);
    for (int row = image.height - 1; row >= 0; --row) {
        std::vector<uint8_t> mask(andStride, 0);
        // Only fully transparent pixels set their mask bit; x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < image.width; ++x)
            if ((image.pixels[static_cast<size_t>(row) * image.width + x] >> 24) == 0) mask[x / 8] |= 0x80 >> (x % 8);
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}

CursorHandle createCursor(const CursorImage& image) {
    // SDL reads the pixels through a bare pointer, so the vector must hold exactly what the
    // dimensions promise.
    if (image.width < 1 || image.height < 1 || image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        return nullptr;
    // The surface borrows the image's pixels instead of copying them, so it must be freed while
    // the image is still alive.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotspotX, image.hotspotY);
    SDL_FreeSurface(surface);
    return cursor;
}

CursorHandle loadCursorFile(const std::string& path, int wantedWidth, int wantedHeight, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "can't open the file";
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    char buffer[4096];
    // The last, short block makes read() fail but still leaves its length in gcount(): 5,000 bytes
    // arrive as 4,096 and then 904.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        // Checked after each block, so an oversized file is given up early instead of being read
        // whole.
        if (bytes.size() > kMaxFileSize) {
            error = "file too large";
            return nullptr;
        }
    }
    CursorImage image;
    if (!readCursorFile(bytes.data(), bytes.size(), wantedWidth, wantedHeight, image, error)) return nullptr;
    CursorHandle cursor = createCursor(image);
    if (!cursor) error = std::string("can't create the cursor: ") + SDL_GetError();
    return cursor;
}

CursorHandle systemArrowCursor() {
    return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
}

// A null handle, such as a failed load returns, leaves the current cursor in place.
void setCursor(CursorHandle cursor) {
    if (cursor) SDL_SetCursor(cursor);
}

void destroyCursor(CursorHandle cursor) {
    if (cursor) SDL_FreeCursor(cursor);
}

// Calls have to balance: two hides bring the counter to -2, and a single show to -1, still hidden.
// The counter moves even when SDL's video is not up; SDL is called only when it is.
int showCursor(bool show) {
    g_displayCounter += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(g_displayCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_displayCounter;
}

}  // namespace win32
