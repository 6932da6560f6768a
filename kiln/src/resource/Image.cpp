/*
 * Decodes PNG and JPEG data held in memory. The image classes receive tightly packed rows, bottom
 * row first, in a buffer they then own; the texel readers write 32-bit rows, top row first, into
 * memory the caller supplies through rowsFor. Both libraries report errors by jumping back to a
 * setjmp, so each decode runs in a helper that leaves its results in a struct owned by its caller.
 * That caller destroys the library's objects and frees the buffers whether the decode worked or
 * not.
 */
#include "kiln/src/resource/Image.h"

#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

// libjpeg's headers need size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include "kiln/src/app/Log.h"

namespace kiln {

void Image::clear() {
    width_ = 0;
    height_ = 0;
    channels_ = 0;
    byteSize_ = 0;
    format_ = kImageNone;
    ok_ = false;
    pixels_.reset();
}

// Takes ownership of `pixels`, which must come from new[]. The size fits an int because both
// decoders pass fitsImage first: 300 bytes a row and 100 rows give 30000.
void Image::adopt(uint8_t* pixels, int width, int height, int channels, int format, size_t rowBytes) {
    pixels_.reset(pixels);
    width_ = width;
    height_ = height;
    channels_ = static_cast<uint16_t>(channels);
    format_ = format;
    byteSize_ = static_cast<int>(rowBytes * static_cast<size_t>(height));
    ok_ = true;
}

// ---------------------------------------------------------------- PNG

namespace {

// What a decode leaves behind. It lives outside the function that calls
// setjmp, so nothing in it is lost when the library jumps back on an error.
struct Decode {
    uint8_t* pixels = nullptr;
    uint8_t** rows = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    int format = kImageNone;
    size_t rowBytes = 0;
    bool unsupported = false;
};

void readPngData(png_structp png, png_bytep out, size_t wanted) {
    auto* input = static_cast<ImageInput*>(png_get_io_ptr(png));
    if (!input) {
        KILN_ERROR("PNGImage::ReadData() PNG data can not be readed. End of  file reached\n");
        png_error(png, "no input");
    }
    // A position at or past the end counts as nothing left, which keeps the unsigned difference
    // from wrapping. With 3 bytes left and 8 wanted, 3 are copied and the read then fails.
    const size_t left = input->count > input->position ? static_cast<size_t>(input->count - input->position) : 0;
    const size_t n = wanted < left ? wanted : left;
    if (n > 0) std::memcpy(out, input->bytes + input->position, n);
    input->position += static_cast<int>(n);
    // The library cannot go on with bytes that are not there.
    if (n < wanted) png_error(png, "Read Error");
}

// Tells whether rowBytes * height stays within INT_MAX, by dividing so that the product cannot
// overflow first. The earlier height test keeps the divisor from being zero. At height 2 a row may
// take up to 1073741823 bytes.
bool fitsImage(size_t width, size_t height, size_t rowBytes) {
    return width > 0 && height > 0 && width <= Image::kMaxDimension && height <= Image::kMaxDimension &&
           rowBytes <= INT_MAX / height;
}

// Starts a read of `input` after the caller's setjmp: the header, then 8-bit
// samples with palettes and low bit depths expanded and interlacing undone.
void beginPngRead(png_structp png, png_infop info, ImageInput* input) {
    png_set_read_fn(png, input, readPngData);
    png_set_sig_bytes(png, 0);
    // Set before png_read_info, which checks the header's dimensions against these limits.
    png_set_user_limits(png, Image::kMaxDimension, Image::kMaxDimension);
    png_read_info(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    // Transparency given outside the pixels becomes an alpha channel here, so a palette picture
    // comes out as RGB or, with transparency, as RGBA.
    png_set_expand(png);
    png_set_interlace_handling(png);
}

// The image format of a colour type once beginPngRead's transforms apply;
// kImageNone for any other.
int imageFormatOf(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return kImageGrey;
        case PNG_COLOR_TYPE_RGB:
            return kImageRgb;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return kImageGreyAlpha;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return kImageRgba;
        default:
            return kImageNone;
    }
}

// Reads the whole picture into `d`; false when the library reported an error
// (it jumps back here) or the picture cannot be held.
bool decodePng(png_structp png, png_infop info, ImageInput* input, Decode* d) {
    // Must come before the other library calls: an error in one of them lands here with a non-zero
    // value. The function has to be still running at that moment, so the setjmp cannot move into a
    // helper that returns.
    if (setjmp(png_jmpbuf(png))) return false;
    beginPngRead(png, info, input);
    // Makes the getters below describe the transformed picture. Without it a palette picture would
    // still report its palette type and be refused.
    png_read_update_info(png, info);

    d->format = imageFormatOf(png_get_color_type(png, info));
    if (d->format == kImageNone) {
        d->unsupported = true;
        return false;
    }
    d->width = static_cast<int>(png_get_image_width(png, info));
    d->height = static_cast<int>(png_get_image_height(png, info));
    d->channels = png_get_channels(png, info);
    d->rowBytes = png_get_rowbytes(png, info);
    if (!fitsImage(static_cast<size_t>(d->width), static_cast<size_t>(d->height), d->rowBytes)) return false;
    // Both buffers go straight into `d`, so the constructor can free them even when a later call
    // jumps out.
    d->pixels = new (std::nothrow) uint8_t[d->rowBytes * static_cast<size_t>(d->height)];
    d->rows = new (std::nothrow) uint8_t*[static_cast<size_t>(d->height)];
    if (!d->pixels || !d->rows) return false;
    // Row pointers run backwards to store the picture bottom-up: with height 3, the file's row 0
    // goes to offset 2 * rowBytes and row 2 to offset 0.
    for (int i = 0; i < d->height; ++i) d->rows[i] = d->pixels + static_cast<size_t>(d->height - 1 - i) * d->rowBytes;
    png_read_image(png, d->rows);
    // Reads the chunks after the pixels, so an error there fails the picture even though its rows
    // are complete.
    png_read_end(png, info);
    return true;
}

}  // namespace

PNGImage::PNGImage(ImageInput& input) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        KILN_ERROR("PNGImage::PNGImage() PNG initialization error. Can't create read structure\n");
        return;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        KILN_ERROR("PNGImage::PNGImage() PNG initialization error. Can't create info structure\n");
        return;
    }
    Decode d;
    const bool done = decodePng(png, info, &input, &d);
    png_destroy_read_struct(&png, &info, nullptr);
    // The row table is needed only during the read and goes in both cases; the pixels are freed on
    // failure and otherwise pass to adopt().
    delete[] d.rows;
    if (!done) {
        delete[] d.pixels;
        clear();
        if (d.unsupported)
            KILN_ERROR("PNGImage::PNGImage() Color type of PNG file '%s' not supported\n", name_.c_str());
        else
            KILN_ERROR("PNGImage::PNGImage() PNG file '%s' loading error.\n", name_.c_str());
        return;
    }
    adopt(d.pixels, d.width, d.height, d.channels, d.format, d.rowBytes);
}

namespace {

// The counterpart of Decode for the texel path. It owns the row table alone, since the texels
// belong to whoever answered rowsFor.
struct TexelDecode {
    int width = 0;
    int height = 0;
    int format = kImageNone;
    uint8_t** rows = nullptr;
    bool stopped = false;  // no rows, or a grey picture: no error to report
};

// Reads the picture into the rows `rowsFor` gives; false when the library
// reported an error (it jumps back here), the picture cannot be held or the
// read stopped.
bool decodePngTexels(png_structp png, png_infop info, ImageInput* input,
                     const std::function<TexelRows(int, int, int)>& rowsFor, TexelDecode* d) {
    if (setjmp(png_jmpbuf(png))) return false;
    beginPngRead(png, info, input);
    // Blue comes first in memory, so red 10, green 20, blue 30 is stored as 30, 20, 10, 255, which
    // a little-endian machine reads as 0xFF0A141E.
    png_set_bgr(png);
    // Adds the fourth byte to pictures without alpha and leaves RGBA as it is. A filler does not
    // change the colour type, so such a picture still reports kImageRgb although its rows take 4
    // bytes a pixel.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    d->format = imageFormatOf(png_get_color_type(png, info));
    if (d->format == kImageNone) return false;
    d->width = static_cast<int>(png_get_image_width(png, info));
    d->height = static_cast<int>(png_get_image_height(png, info));
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (!fitsImage(static_cast<size_t>(d->width), static_cast<size_t>(d->height), rowBytes)) return false;
    const bool texels = d->format == kImageRgb || d->format == kImageRgba;
    // Asked for grey pictures too, so the caller learns their size and format, but their rows are
    // then left unwritten. No pixel has been decoded yet when the read stops here.
    const TexelRows target = rowsFor(d->width, d->height, d->format);
    if (!target.top || !texels || rowBytes != static_cast<size_t>(d->width) * 4) {
        d->stopped = true;
        return false;
    }
    d->rows = new (std::nothrow) uint8_t*[static_cast<size_t>(d->height)];
    if (!d->rows) return false;
    // Top-down, stepping by the caller's pitch, which may be more than rowBytes. An error during
    // the read can leave the caller's rows partly written.
    for (int i = 0; i < d->height; ++i) d->rows[i] = target.top + static_cast<size_t>(i) * target.pitch;
    png_read_image(png, d->rows);
    png_read_end(png, info);
    return true;
}

}  // namespace

namespace {

// Which set-up step failed, if one did, kept apart from the result so that readPngTexels can
// choose its error line.
enum class PngReader { kMade, kNoReadStruct, kNoInfoStruct };

// Shared body of the two texel readers. It passes failures back instead of logging them, since
// decodePngFile runs it on worker threads through the quiet one.
PngTexelRead readTexels(ImageInput& input, const std::function<TexelRows(int, int, int)>& rowsFor, PngReader* reader) {
    *reader = PngReader::kMade;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        *reader = PngReader::kNoReadStruct;
        return PngTexelRead::kFailed;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *reader = PngReader::kNoInfoStruct;
        return PngTexelRead::kFailed;
    }
    TexelDecode d;
    const bool done = decodePngTexels(png, info, &input, rowsFor, &d);
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] d.rows;
    if (done) return PngTexelRead::kDone;
    // Stopping is the caller's choice or a grey picture, so it is told apart from broken data.
    return d.stopped ? PngTexelRead::kStopped : PngTexelRead::kFailed;
}

}  // namespace

PngTexelRead readPngTexelsQuietly(ImageInput& input, const std::function<TexelRows(int, int, int)>& rowsFor) {
    PngReader reader;
    return readTexels(input, rowsFor, &reader);
}

// A stopped read answers false without an error line; callers see the difference only in the log.
bool readPngTexels(ImageInput& input, const std::function<TexelRows(int, int, int)>& rowsFor) {
    PngReader reader;
    const PngTexelRead read = readTexels(input, rowsFor, &reader);
    if (reader == PngReader::kNoReadStruct)
        KILN_ERROR("PNGImage::PNGImage() PNG initialization error. Can't create read structure\n");
    else if (reader == PngReader::kNoInfoStruct)
        KILN_ERROR("PNGImage::PNGImage() PNG initialization error. Can't create info structure\n");
    else if (read == PngTexelRead::kFailed)
        KILN_ERROR("PNGImage::PNGImage() PNG file '' loading error.\n");
    return read == PngTexelRead::kDone;
}

// ---------------------------------------------------------------- JPEG

namespace {

struct JpegErrors {
    // Must stay the first member: the library holds a pointer to it, and abandonJpeg casts that
    // pointer back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The library requires its error exit not to return, so this jumps to the setjmp in decodeJpeg,
// which then answers false.
[[noreturn]] void abandonJpeg(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void logJpegMessage(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    KILN_ERROR("JPGImage::OutputMessage() Jpeg loading error: %s\n", text);
}

// Warnings are reported as the library does by default (the first one), but
// data that ends before the picture does ends the decode.
void onJpegMessage(j_common_ptr cinfo, int level) {
    jpeg_error_mgr* err = cinfo->err;
    if (level < 0) {
        // Left alone, the library would make up an end marker, fill in the missing part and let
        // the decode succeed.
        if (err->msg_code == JWRN_JPEG_EOF) abandonJpeg(cinfo);
        if (err->num_warnings == 0 || err->trace_level >= 3) (*err->output_message)(cinfo);
        ++err->num_warnings;
    } else if (err->trace_level >= level) {
        (*err->output_message)(cinfo);
    }
}

bool decodeJpeg(jpeg_decompress_struct* cinfo, JpegErrors* errors, const ImageInput* input, Decode* d) {
    // Set before the decompressor is created, because creating it can already raise an error.
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(cinfo);
    // The library reads from these bytes in place, so they must stay valid until the decode ends.
    // A negative count is passed as 0, which would otherwise convert to a huge unsigned length.
    jpeg_mem_src(cinfo, input->bytes, input->count > 0 ? static_cast<unsigned long>(input->count) : 0);
    jpeg_read_header(cinfo, TRUE);
    // Checked before jpeg_start_decompress, which allocates working memory according to the
    // picture's size.
    if (cinfo->image_width > Image::kMaxDimension || cinfo->image_height > Image::kMaxDimension) return false;
    // Format 3 always means three bytes a pixel: colour spaces that cannot
    // become RGB (CMYK, two channels) are refused by the library.
    cinfo->out_color_space = cinfo->jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 1 && cinfo->output_components != 3) return false;
    d->width = static_cast<int>(cinfo->output_width);
    d->height = static_cast<int>(cinfo->output_height);
    d->channels = cinfo->output_components;
    d->format = d->channels == 1 ? kImageGrey : kImageRgb;
    d->rowBytes = static_cast<size_t>(d->width) * static_cast<size_t>(d->channels);
    if (!fitsImage(static_cast<size_t>(d->width), static_cast<size_t>(d->height), d->rowBytes)) return false;
    d->pixels = new (std::nothrow) uint8_t[d->rowBytes * static_cast<size_t>(d->height)];
    if (!d->pixels) return false;
    while (cinfo->output_scanline < cinfo->output_height) {
        // Scanlines arrive top first and are stored bottom-up: with height 3, scanline 0 goes to
        // row 2. The library advances output_scanline, which also ends the loop.
        JSAMPROW row =
            d->pixels + static_cast<size_t>(d->height - 1 - static_cast<int>(cinfo->output_scanline)) * d->rowBytes;
        // A call that yields no line would not advance output_scanline, so going on could loop for
        // ever.
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

JPGImage::JPGImage(const ImageInput& input) {
    jpeg_decompress_struct cinfo;
    // Zeroed so that no field holds a stray pointer when jpeg_destroy_decompress runs after an
    // early failure.
    std::memset(&cinfo, 0, sizeof cinfo);
    JpegErrors errors;
    // Fills in the default handlers, so the three replacements have to follow it, and all of this
    // has to precede decodeJpeg, whose first library call may already report an error.
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = abandonJpeg;
    errors.manager.output_message = logJpegMessage;
    errors.manager.emit_message = onJpegMessage;
    Decode d;
    const bool done = decodeJpeg(&cinfo, &errors, &input, &d);
    // Runs after success and failure alike; the pixels are not the library's memory and survive
    // it.
    jpeg_destroy_decompress(&cinfo);
    if (!done) {
        delete[] d.pixels;
        clear();
        KILN_ERROR("JPGImage::JPGImage() Jpeg file '%s' loading error.\n", name_.c_str());
        return;
    }
    adopt(d.pixels, d.width, d.height, d.channels, d.format, d.rowBytes);
}

}  // namespace kiln
