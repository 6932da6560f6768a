// Lines of text as coverage masks for the art tools: a font opened with
// FreeType, and a line of text rendered centred into a box, optionally with
// an outline (the glyphs grown by some pixels) for engraved or lit captions.
// The tools that include this link Freetype::Freetype.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace artkit {

// A FreeType face that closes itself; `ok()` tells whether the file opened.
class FontFace {
public:
    explicit FontFace(const char* file) {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        if (FT_New_Face(library_, file, 0, &face_) != 0) face_ = nullptr;
    }
    ~FontFace() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool ok() const { return face_ != nullptr; }
    FT_Face face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// A line of text as coverage (0..1 a pixel), centred in a width x height box,
// and its outline's coverage (empty when the text was set without one).
struct TextMask {
    int width = 0, height = 0;
    std::vector<double> glyphs, outline;

    double at(const std::vector<double>& mask, double x, double y) const {
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        if (ix < 0 || iy < 0 || ix >= width || iy >= height || mask.empty()) return 0;
        return mask[static_cast<size_t>(iy) * width + ix];
    }
    double glyph(double x, double y) const { return at(glyphs, x, y); }
    double edge(double x, double y) const { return at(outline, x, y); }
};

// Renders `text` at `pixelSize` centred into `out`; with `outline` > 0 also
// the glyphs grown by that many pixels. False when the face cannot draw it.
inline bool setText(FT_Face face, const std::string& text, int pixelSize, int width, int height, TextMask& out,
                    int outline = 0) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    out.width = width, out.height = height;
    out.glyphs.assign(static_cast<size_t>(width) * height, 0);
    out.outline.clear();
    int advance = 0;
    for (char ch : text) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_DEFAULT) != 0) return false;
        advance += static_cast<int>(face->glyph->advance.x >> 6);
    }
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(face->size->metrics.descender >> 6);
    int penX = (width - advance) / 2;
    const int baseline = (height + ascender + descender) / 2;
    for (char ch : text) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(ch), FT_LOAD_RENDER) != 0) return false;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        for (unsigned r = 0; r < bitmap.rows; ++r)
            for (unsigned c = 0; c < bitmap.width; ++c) {
                const int x = penX + face->glyph->bitmap_left + static_cast<int>(c);
                const int y = baseline - face->glyph->bitmap_top + static_cast<int>(r);
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                double& v = out.glyphs[static_cast<size_t>(y) * width + x];
                v = std::max(v, bitmap.buffer[r * static_cast<unsigned>(bitmap.pitch) + c] / 255.0);
            }
        penX += static_cast<int>(face->glyph->advance.x >> 6);
    }
    if (outline <= 0) return true;
    out.outline.assign(out.glyphs.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = 0;
            for (int dy = -outline; dy <= outline; ++dy)
                for (int dx = -outline; dx <= outline; ++dx)
                    if (dx * dx + dy * dy <= outline * outline + 1) v = std::max(v, out.glyph(x + dx, y + dy));
            out.outline[static_cast<size_t>(y) * width + x] = v;
        }
    return true;
}

}  // namespace artkit
