// Bakes the game's bitmap fonts from outline fonts with FreeType.
//
// Usage: fontbake <font list source> <font folder> <output folder> <locale text>...
//
// The font list source (content/fonts/fonts.txt) names each font of the game:
//   id  face  size  top  bottom  outline  outlineWidth  shadow
// `face` is a font file under <font folder> (the Debian font packages'
// folder), `size` the pixel size of the large fonts (those of windows wider
// than 1280 pixels), `top` and `bottom` the RRGGBB colours of the fill's
// gradient from the top of the capitals to the baseline, `outline` the
// RRGGBB colour of an outline `outlineWidth` pixels wide, `shadow` the offset
// in pixels of a soft drop shadow (0: none).
//
// For every font it writes two font files in the engine's format (see
// kiln/src/graphics/Font.h) with their pages as PNG images inside:
//   fonts/<id>.fnt     at `size`          listed in xml/fonts.xml
//   fonts/<id>_sd.fnt  at `size` / 1.45   listed in xml/fonts_sd.xml
// The characters are printable ASCII, Latin-1, Latin Extended-A, Cyrillic,
// the common punctuation and symbols, and every character of the locale
// texts. A locale character that a font's face lacks is reported, and the
// bake fails (exit code 1).

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kSmallFontFactor = 1.45f;
constexpr int kPageSize = 1024;
constexpr int kCellGap = 2;  // empty texels between two cells

struct Rgb {
    float r, g, b;
};

struct FontSpec {
    std::string id;
    std::string face;
    int size = 0;
    Rgb top{}, bottom{}, outline{};
    int outlineWidth = 0;
    int shadow = 0;
};

struct BakedGlyph {
    uint32_t code = 0;
    int cellWidth = 0;
    float offsetX = 0, advance = 0;
    std::vector<uint8_t> rgba;  // cellWidth x lineHeight
    int page = 0, x = 0, y = 0;
    std::map<uint16_t, float> kerning;  // previous character -> amount
};

Rgb parseRgb(const std::string& hex) {
    const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    return {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
            static_cast<float>(v & 0xFF) / 255.0f};
}

bool readSpecs(const std::string& path, std::vector<FontSpec>& specs) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "fontbake: can't read %s\n", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        FontSpec s;
        std::string top, bottom, outline;
        if (!(words >> s.id >> s.face >> s.size >> top >> bottom >> outline >> s.outlineWidth >> s.shadow)) {
            if (s.id.empty()) continue;
            std::fprintf(stderr, "fontbake: %s:%d: expected id face size top bottom outline width shadow\n",
                         path.c_str(), number);
            return false;
        }
        s.top = parseRgb(top);
        s.bottom = parseRgb(bottom);
        s.outline = parseRgb(outline);
        specs.push_back(s);
    }
    return !specs.empty();
}

// UTF-8 to code points (malformed bytes are skipped).
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The characters of the texts of the locale sources ("key<TAB>text" lines).
std::set<uint32_t> localeCharacters(const std::vector<std::string>& paths) {
    std::set<uint32_t> chars;
    for (const std::string& path : paths) {
        std::ifstream in(path);
        if (!in) {
            std::fprintf(stderr, "fontbake: can't read %s\n", path.c_str());
            continue;
        }
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            for (const uint32_t c : decodeUtf8(line.substr(tab + 1)))
                if (c > 32 && c != '|' && c != 0xFEFF && c != '\r') chars.insert(c);
        }
    }
    return chars;
}

std::set<uint32_t> baseCharacters() {
    std::set<uint32_t> chars;
    auto range = [&](uint32_t first, uint32_t last) {
        for (uint32_t c = first; c <= last; ++c) chars.insert(c);
    };
    range(0x20, 0x7E);
    range(0xA0, 0xFF);
    range(0x100, 0x17F);
    range(0x400, 0x45F);
    for (const uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u, 0x20ACu,
                             0x2116u, 0x2122u, 0x2190u, 0x2192u, 0x2605u, 0x2606u})
        chars.insert(c);
    return chars;
}

// Grows a coverage mask by `radius` texels (round pen).
std::vector<float> dilate(const std::vector<float>& a, int w, int h, int radius) {
    if (radius <= 0) return a;
    std::vector<float> out(a.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0.0f;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    if (d > static_cast<float>(radius) + 0.5f) continue;
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    // Soft rim: the outermost ring counts by how far the pen reaches it.
                    const float reach = std::min(1.0f, static_cast<float>(radius) + 0.5f - d);
                    m = std::max(m, a[static_cast<size_t>(sy) * w + sx] * reach);
                }
            out[static_cast<size_t>(y) * w + x] = m;
        }
    return out;
}

std::vector<float> blur(const std::vector<float>& a, int w, int h) {
    std::vector<float> out(a.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    sum += a[static_cast<size_t>(sy) * w + sx];
                    ++n;
                }
            out[static_cast<size_t>(y) * w + x] = sum / static_cast<float>(n);
        }
    return out;
}

struct Layer {
    float r, g, b, a;
};

// Straight-alpha "over".
Layer over(const Layer& top, const Layer& under) {
    const float a = top.a + under.a * (1.0f - top.a);
    if (a <= 0.0f) return {0, 0, 0, 0};
    auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1.0f - top.a)) / a; };
    return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

class Baker {
public:
    Baker(FT_Face face, const FontSpec& spec, int pixelSize) : face_(face), spec_(spec), size_(pixelSize) {
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
        pad_ = spec.outlineWidth + spec.shadow + 1;
        ascender_ = static_cast<int>(std::ceil(static_cast<double>(face_->size->metrics.ascender) / 64.0));
        descender_ = static_cast<int>(std::floor(static_cast<double>(face_->size->metrics.descender) / 64.0));
        lineHeight_ = ascender_ - descender_ + 2 * pad_;
        base_ = pad_ + ascender_;
        capHeight_ = ascender_;
        if (FT_Load_Char(face_, 'H', FT_LOAD_DEFAULT) == 0)
            capHeight_ = static_cast<int>(std::lround(static_cast<double>(face_->glyph->metrics.horiBearingY) / 64.0));
    }

    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    int capHeight() const { return capHeight_; }

    bool bake(uint32_t code, BakedGlyph& out) {
        const FT_UInt index = FT_Get_Char_Index(face_, code);
        if (index == 0 && code != ' ') return false;
        if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return false;
        if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const int bw = static_cast<int>(bm.width), bh = static_cast<int>(bm.rows);
        const int w = bw + 2 * pad_, h = lineHeight_;
        out.code = code;
        out.cellWidth = w;
        out.offsetX = static_cast<float>(slot->bitmap_left - pad_);
        out.advance = static_cast<float>(slot->advance.x) / 64.0f;

        std::vector<float> fill(static_cast<size_t>(w) * h, 0.0f);
        const int top = pad_ + ascender_ - slot->bitmap_top;
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                const int ty = top + y, tx = pad_ + x;
                if (ty < 0 || ty >= h) continue;
                fill[static_cast<size_t>(ty) * w + tx] = static_cast<float>(bm.buffer[y * bm.pitch + x]) / 255.0f;
            }
        const std::vector<float> outline = dilate(fill, w, h, spec_.outlineWidth);
        std::vector<float> shadow;
        if (spec_.shadow > 0) {
            shadow.assign(fill.size(), 0.0f);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int sx = x - spec_.shadow, sy = y - spec_.shadow;
                    if (sx >= 0 && sy >= 0)
                        shadow[static_cast<size_t>(y) * w + x] = outline[static_cast<size_t>(sy) * w + sx];
                }
            shadow = blur(shadow, w, h);
        }

        // The fill's gradient runs from the top of the capitals to the baseline;
        // a thin band of light just under the top lifts it.
        const float capTop = static_cast<float>(base_ - capHeight_), baseLine = static_cast<float>(base_);
        out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
        for (int y = 0; y < h; ++y) {
            float t = (static_cast<float>(y) + 0.5f - capTop) / std::max(1.0f, baseLine - capTop);
            t = std::clamp(t, 0.0f, 1.0f);
            const float shine = std::max(0.0f, 1.0f - std::fabs(t - 0.18f) / 0.12f) * 0.35f;
            const Rgb c{std::min(1.0f, spec_.top.r + (spec_.bottom.r - spec_.top.r) * t + shine),
                        std::min(1.0f, spec_.top.g + (spec_.bottom.g - spec_.top.g) * t + shine),
                        std::min(1.0f, spec_.top.b + (spec_.bottom.b - spec_.top.b) * t + shine)};
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                Layer px{0, 0, 0, 0};
                if (!shadow.empty()) px = over(Layer{0.0f, 0.0f, 0.0f, shadow[i] * 0.55f}, px);
                if (spec_.outlineWidth > 0)
                    px = over(Layer{spec_.outline.r, spec_.outline.g, spec_.outline.b, outline[i]}, px);
                px = over(Layer{c.r, c.g, c.b, fill[i]}, px);
                uint8_t* p = &out.rgba[i * 4];
                p[0] = static_cast<uint8_t>(std::lround(px.r * 255.0f));
                p[1] = static_cast<uint8_t>(std::lround(px.g * 255.0f));
                p[2] = static_cast<uint8_t>(std::lround(px.b * 255.0f));
                p[3] = static_cast<uint8_t>(std::lround(px.a * 255.0f));
            }
        }
        return true;
    }

    // Kerning of `code` after `previous`, in pixels (0 when the face has none).
    float kerning(uint32_t previous, uint32_t code) const {
        if (!FT_HAS_KERNING(face_)) return 0.0f;
        FT_Vector k;
        if (FT_Get_Kerning(face_, FT_Get_Char_Index(face_, previous), FT_Get_Char_Index(face_, code),
                           FT_KERNING_DEFAULT, &k) != 0)
            return 0.0f;
        return static_cast<float>(k.x) / 64.0f;
    }

private:
    FT_Face face_;
    const FontSpec& spec_;
    int size_;
    int pad_ = 1;
    int ascender_ = 0, descender_ = 0, lineHeight_ = 0, base_ = 0, capHeight_ = 0;
};

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putFloat(std::vector<uint8_t>& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    put32(out, bits);
}

std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgba, int w, int h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

// Shelf packing of the cells into square pages; the last page is cut to the
// height in use (rounded up to a power of two).
struct Pages {
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<int> heights;
};

Pages pack(std::vector<BakedGlyph>& glyphs, int lineHeight) {
    Pages pages;
    int page = -1, x = kPageSize, y = 0;
    for (BakedGlyph& g : glyphs) {
        if (x + g.cellWidth + kCellGap > kPageSize) {
            x = kCellGap;
            y += lineHeight + kCellGap;
        }
        if (page < 0 || y + lineHeight + kCellGap > kPageSize) {
            ++page;
            pages.pixels.emplace_back(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
            pages.heights.push_back(0);
            x = kCellGap;
            y = kCellGap;
        }
        g.page = page;
        g.x = x;
        g.y = y;
        std::vector<uint8_t>& p = pages.pixels[static_cast<size_t>(page)];
        for (int row = 0; row < lineHeight; ++row)
            std::memcpy(&p[(static_cast<size_t>(y + row) * kPageSize + x) * 4],
                        &g.rgba[static_cast<size_t>(row) * g.cellWidth * 4], static_cast<size_t>(g.cellWidth) * 4);
        pages.heights.back() = std::max(pages.heights.back(), y + lineHeight + kCellGap);
        x += g.cellWidth + kCellGap;
    }
    for (size_t i = 0; i < pages.pixels.size(); ++i) {
        int h = 1;
        while (h < pages.heights[i]) h *= 2;
        pages.heights[i] = h;
        pages.pixels[i].resize(static_cast<size_t>(kPageSize) * h * 4);
    }
    return pages;
}

struct BakedFont {
    int lineHeight = 0, base = 0, capHeight = 0;
};

bool bakeFont(FT_Face face, const FontSpec& spec, int pixelSize, const std::set<uint32_t>& chars,
              const std::string& path, BakedFont& info) {
    Baker baker(face, spec, pixelSize);
    std::vector<BakedGlyph> glyphs;
    for (const uint32_t c : chars) {
        if (c > 0xFFFF) continue;
        BakedGlyph g;
        if (baker.bake(c, g)) glyphs.push_back(std::move(g));
    }
    // Kerning between the letters and digits of ASCII.
    auto kernable = [](uint32_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ',';
    };
    for (BakedGlyph& g : glyphs) {
        if (!kernable(g.code)) continue;
        for (const BakedGlyph& previous : glyphs) {
            if (!kernable(previous.code)) continue;
            const float k = baker.kerning(previous.code, g.code);
            if (k != 0.0f) g.kerning[static_cast<uint16_t>(previous.code)] = k;
        }
    }
    const int lineHeight = baker.lineHeight();
    Pages pages = pack(glyphs, lineHeight);

    std::vector<uint8_t> out;
    put32(out, 0);
    putFloat(out, static_cast<float>(lineHeight));
    putFloat(out, static_cast<float>(baker.base()));
    putFloat(out, static_cast<float>(pixelSize));          // the size baked
    putFloat(out, static_cast<float>(baker.capHeight()));  // height of the capitals
    for (int i = 0; i < 4; ++i) putFloat(out, 0.0f);
    put32(out, static_cast<uint32_t>(glyphs.size()));
    for (const BakedGlyph& g : glyphs) {
        const float pw = static_cast<float>(kPageSize),
                    ph = static_cast<float>(pages.heights[static_cast<size_t>(g.page)]);
        put32(out, g.code);
        putFloat(out, static_cast<float>(g.x) / pw);
        putFloat(out, static_cast<float>(g.x + g.cellWidth) / pw);
        putFloat(out, static_cast<float>(g.y) / ph);
        putFloat(out, static_cast<float>(g.y + lineHeight) / ph);
        putFloat(out, static_cast<float>(g.cellWidth));
        putFloat(out, g.offsetX);
        putFloat(out, 0.0f);  // offsetY: cells are whole line strips
        putFloat(out, g.advance);
        putFloat(out, 0.0f);  // bearingBefore
        putFloat(out, 0.0f);  // bearingAfter
        put32(out, static_cast<uint32_t>(g.page));
        put32(out, static_cast<uint32_t>(g.kerning.size()));
        for (const auto& [previous, amount] : g.kerning) {
            put32(out, previous);
            putFloat(out, amount);
        }
    }
    std::vector<std::vector<uint8_t>> images;
    for (size_t i = 0; i < pages.pixels.size(); ++i) {
        images.push_back(encodePng(pages.pixels[i], kPageSize, pages.heights[i]));
        if (images.back().empty()) {
            std::fprintf(stderr, "fontbake: can't encode a page of %s\n", path.c_str());
            return false;
        }
    }
    put32(out, static_cast<uint32_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        put32(out, static_cast<uint32_t>(images[i].size()));
        put32(out, static_cast<uint32_t>(kPageSize));
        put32(out, static_cast<uint32_t>(pages.heights[i]));
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());

    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
        std::fprintf(stderr, "fontbake: can't write %s\n", path.c_str());
        return false;
    }
    info.lineHeight = lineHeight;
    info.base = baker.base();
    info.capHeight = baker.capHeight();
    return true;
}

// A font list entry; the centre offset puts the middle of the capitals on
// the line's centre.
std::string listEntry(const std::string& id, const std::string& file, const BakedFont& f) {
    char line[512];
    std::snprintf(
        line, sizeof line,
        "  <resource id=\"%s\" type=\"font\"><params file=\"%s\" fontOffsetForCenter=\"%.1f\" /></resource>\n",
        id.c_str(), file.c_str(), static_cast<double>(f.base) - f.capHeight / 2.0);
    return line;
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: fontbake <font list source> <font folder> <output folder> <locale text>...\n");
        return 2;
    }
    std::vector<FontSpec> specs;
    if (!readSpecs(argv[1], specs)) return 1;
    const std::filesystem::path fontFolder = argv[2], outFolder = argv[3];
    const std::set<uint32_t> needed = localeCharacters(std::vector<std::string>(argv + 4, argv + argc));
    std::set<uint32_t> chars = baseCharacters();
    chars.insert(needed.begin(), needed.end());

    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "fontbake: FreeType did not start\n");
        return 1;
    }
    std::filesystem::create_directories(outFolder / "fonts");
    std::filesystem::create_directories(outFolder / "xml");
    std::string hdList = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Written by fontbake -->\n<document>\n";
    std::string sdList = hdList;
    bool ok = true;
    for (const FontSpec& spec : specs) {
        const std::string facePath = (fontFolder / spec.face).string();
        FT_Face face;
        if (FT_New_Face(library, facePath.c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "fontbake: %s: can't open the face %s\n", spec.id.c_str(), facePath.c_str());
            ok = false;
            continue;
        }
        std::string missing;
        for (const uint32_t c : needed)
            if (FT_Get_Char_Index(face, c) == 0) missing += utf8(c);
        if (!missing.empty()) {
            std::fprintf(stderr, "fontbake: %s (%s) lacks characters of the locale texts: %s\n", spec.id.c_str(),
                         spec.face.c_str(), missing.c_str());
            ok = false;
        }
        BakedFont hd, sd;
        const std::string hdFile = "fonts/" + spec.id + ".fnt", sdFile = "fonts/" + spec.id + "_sd.fnt";
        const int sdSize = std::max(6, static_cast<int>(std::lround(spec.size / kSmallFontFactor)));
        if (!bakeFont(face, spec, spec.size, chars, (outFolder / hdFile).string(), hd) ||
            !bakeFont(face, spec, sdSize, chars, (outFolder / sdFile).string(), sd))
            ok = false;
        hdList += listEntry(spec.id, hdFile, hd);
        sdList += listEntry(spec.id, sdFile, sd);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    hdList += "</document>\n";
    sdList += "</document>\n";
    if (!writeText(outFolder / "xml" / "fonts.xml", hdList) || !writeText(outFolder / "xml" / "fonts_sd.xml", sdList)) {
        std::fprintf(stderr, "fontbake: can't write the font lists\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
