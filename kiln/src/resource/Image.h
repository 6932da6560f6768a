#pragma once
// Decoded pictures: PNG through libpng, JPEG through libjpeg.
//
// Both readers decode at construction from bytes in memory into one pixel
// buffer whose rows run from the bottom row of the picture to the top row,
// each row left to right, samples R, G, B, A (or grey, alpha). A file that is
// truncated, malformed or larger than kMaxDimension in either direction gives
// an empty image (isOk false, size 0, no pixels) and an error line in the log.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kiln {

// Bytes to decode and a read position (the PNG reader advances it).
struct ImageInput {
    ImageInput() = default;
    ImageInput(const uint8_t* data, size_t size) : bytes(data), count(static_cast<int>(size)) {}

    const uint8_t* bytes = nullptr;
    int count = 0;
    int position = 0;
};

enum ImageFormat : int {
    kImageNone = 0,
    kImageGrey = 1,
    kImageGreyAlpha = 2,
    kImageRgb = 3,
    kImageRgba = 4,
};

class Image {
public:
    // No texture can be larger, and the pixel size must fit an int.
    static constexpr int kMaxDimension = 16384;

    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    bool isOk() const { return ok_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // Bytes per pixel.
    uint16_t getChannels() const { return channels_; }
    int getFormat() const { return format_; }
    int getByteSize() const { return byteSize_; }
    const uint8_t* getPixels() const { return pixels_.get(); }
    // Empty after decoding; shown in the failure lines.
    const std::string& getName() const { return name_; }

protected:
    Image() = default;
    void clear();
    // Takes decoded pixels (owned from here): `height` rows of `rowBytes`
    // bytes, `channels` bytes a pixel.
    void adopt(uint8_t* pixels, int width, int height, int channels, int format, size_t rowBytes);

    std::string name_;
    int width_ = 0;
    int height_ = 0;
    uint16_t channels_ = 0;
    int byteSize_ = 0;
    int format_ = kImageNone;
    bool ok_ = false;
    std::unique_ptr<uint8_t[]> pixels_;
};

// 16-bit samples become 8-bit, samples below 8 bits are unpacked, palettes
// become RGB and a transparency chunk becomes an alpha channel.
class PNGImage : public Image {
public:
    explicit PNGImage(ImageInput& input);
    explicit PNGImage(ImageInput&& input) : PNGImage(input) {}
};

// Where readPngTexels writes: the top row and the bytes from one row to the
// next. A null row stops the read.
struct TexelRows {
    uint8_t* top = nullptr;
    size_t pitch = 0;
};

// Reads a PNG picture straight into 32-bit texels 0xAARRGGBB (bytes B, G, R,
// A), top row first, with the transforms of PNGImage; RGB pictures get an
// opaque alpha. `rowsFor` is asked for the rows once the picture's size and
// format are known; a grey picture (kImageGrey, kImageGreyAlpha) has no
// texels and is not read, whatever it answers. False, with the error line
// PNGImage writes, when the data is not a picture that can be read; false
// without one when `rowsFor` gave no rows or the picture is grey. A failure
// may leave rows half written.
bool readPngTexels(ImageInput& input, const std::function<TexelRows(int width, int height, int format)>& rowsFor);

// readPngTexels without its error line, for reads off the main thread (the
// log is the main thread's): kDone when the texels are in, kStopped when
// `rowsFor` gave no rows or the picture is grey, kFailed when the data is
// not a picture that can be read.
enum class PngTexelRead { kDone, kStopped, kFailed };
PngTexelRead readPngTexelsQuietly(ImageInput& input,
                                  const std::function<TexelRows(int width, int height, int format)>& rowsFor);

// Grey pictures stay grey (format 1, one byte a pixel); others decode to RGB
// (format 3, three bytes a pixel), and those that cannot (CMYK) are refused.
// Data that ends before the picture does is a failure.
class JPGImage : public Image {
public:
    explicit JPGImage(const ImageInput& input);
};

}  // namespace kiln
