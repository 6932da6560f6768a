// Draws the widget art of the working folder's "textures" folder, one sheet
// and one atlas list (name,x,y,width,height and four zero margins) per atlas,
// in the look of the pause plate: deep blue bodies in a gold rim, glossy upper
// halves, soft shadows.
//   ui_buttons.png / .txt    a wide button in its four states:
//                            buttons_default.png, buttons_hovered.png,
//                            buttons_pressed.png, buttons_disabled.png
//   back_button.png / .txt   the round back button (back_active.png,
//                            back_hover.png, back_pressed.png,
//                            back_inactive.png) with its corner plate
//                            back.png and the title banner screen_name_plate.png
//   check_box.png / .txt     box.png, box_hover.png and the mark check.png
//                            (the same size, so the mark sits on the box)
//   options.png / .txt       the slider's track bar.png, its knob slider.png
//                            and the grabbed knob slider_ptessed.png
//   tooltip_frame.png / .txt the tooltip frame: its top Tooltip_1.png, the
//                            middle piece Tooltip_2.png (repeated to the
//                            text's height by the widgets' tooltips), and
//                            its bottom Tooltip_3.png
// Usage: make_ui_art <output folder>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"

namespace {

constexpr int kSamples = 4;  // per axis, for smooth edges

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

Rgba mix(const Rgba& a, const Rgba& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba rgb(uint32_t value, double alpha = 1) {
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, alpha};
}

Rgba withAlpha(Rgba c, double alpha) {
    c.a = alpha;
    return c;
}

// Signed distances: negative inside.
double roundedBox(double x, double y, double cx, double cy, double halfW, double halfH, double radius) {
    const double qx = std::abs(x - cx) - (halfW - radius);
    const double qy = std::abs(y - cy) - (halfH - radius);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

double circle(double x, double y, double cx, double cy, double radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

// A stroke of half width `half` from (ax, ay) to (bx, by) with round ends.
double segment(double x, double y, double ax, double ay, double bx, double by, double half) {
    const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - dx * t, py - dy * t) - half;
}

// "over" compositing of a straight-alpha colour onto premultiplied `dst`.
void over(Rgba& dst, const Rgba& src) {
    const double a = std::clamp(src.a, 0.0, 1.0);
    dst.r = src.r * a + dst.r * (1 - a);
    dst.g = src.g * a + dst.g * (1 - a);
    dst.b = src.b * a + dst.b * (1 - a);
    dst.a = a + dst.a * (1 - a);
}

// A soft falloff outside a shape: 1 at the edge, 0 at `reach` pixels.
double falloff(double distance, double reach) {
    if (distance <= 0) return 1;
    const double t = std::clamp(1 - distance / reach, 0.0, 1.0);
    return t * t;
}

// The shared palette.
const Rgba kGoldLight = rgb(0xFFE7A3), kGold = rgb(0xE2B04A), kGoldDark = rgb(0x8A5A17);
const Rgba kBlueTop = rgb(0x3F7FD0), kBlueBottom = rgb(0x0F2E6E);
const Rgba kShadow{0, 0, 0, 1};

// A gold rim of width `rim` on a shape of distance `d`, lit from the top.
Rgba rimColour(double y, double top, double height, double brighten) {
    const double t = (y - top) / height;
    Rgba c = t < 0.5 ? mix(kGoldLight, kGold, t * 2) : mix(kGold, kGoldDark, (t - 0.5) * 2);
    return mix(c, kGoldLight, brighten);
}

// ---- Pictures: a size and the colour of each point (premultiplied answer).

struct Picture {
    std::string name;
    int width, height;
    std::function<Rgba(double, double)> sample;
};

// A rounded panel: shadow, gold rim, body gradient, gloss. `state` 0 normal,
// 1 hovered (lighter, a warm glow), 2 pressed (darker, lower, no gloss),
// 3 disabled (grey).
Rgba panel(double x, double y, double cx, double cy, double halfW, double halfH, double radius, int state) {
    Rgba out;
    const double press = state == 2 ? 2 : 0;
    if (state == 1) {
        const double glow = roundedBox(x, y, cx, cy, halfW, halfH, radius);
        if (glow > 0) over(out, withAlpha(rgb(0xFFD76A), 0.55 * falloff(glow, 7)));
    }
    const double shadow = roundedBox(x, y - 3 + press, cx, cy + 1, halfW - 1, halfH - 1, radius);
    if (shadow > -2 && state != 2) over(out, withAlpha(kShadow, 0.4 * falloff(shadow + 2, 6)));

    const double outer = roundedBox(x, y - press, cx, cy, halfW - 1, halfH - 1, radius);
    if (outer > 0.5) return out;
    const double top = cy - halfH + press, height = 2 * halfH;
    Rgba rim = rimColour(y, top, height, state == 1 ? 0.35 : 0);
    const double rimWidth = 3;
    const double inner = outer + rimWidth;
    Rgba c = rim;
    if (inner < 0.5) {
        const double t = (y - top) / height;
        Rgba upper = kBlueTop, lower = kBlueBottom;
        if (state == 1) upper = rgb(0x5C9BE8), lower = rgb(0x1A4590);
        if (state == 2) upper = rgb(0x143A80), lower = rgb(0x2B63B0);
        Rgba body = mix(upper, lower, t);
        // A thin dark line inside the rim, then the body.
        if (inner > -1.5) body = mix(body, rgb(0x06122E), 0.6);
        // Gloss over the upper half, fading downward.
        if (state != 2 && t < 0.5) {
            const double gloss = roundedBox(x, y - press, cx, cy - halfH * 0.45, halfW - rimWidth - 4, halfH * 0.42,
                                            std::max(radius - rimWidth - 2, 2.0));
            if (gloss < 0) body = mix(body, rgb(0xFFFFFF), 0.28 * (1 - t * 2) + 0.06);
        }
        c = inner < -0.5 ? body : mix(rim, body, 0.5 - inner);
    }
    if (state == 3) {
        const double grey = 0.3 * c.r + 0.55 * c.g + 0.15 * c.b;
        c = mix(c, Rgba{grey, grey, grey, 1}, 0.85);
        c = mix(c, rgb(0x808080), 0.2);
    }
    const double coverage = std::clamp(0.5 - outer, 0.0, 1.0) * (state == 3 ? 0.85 : 1.0);
    over(out, withAlpha(c, coverage));
    return out;
}

// A white left arrow with a dark edge.
void arrow(Rgba& out, double x, double y, double cx, double cy, double size, double alpha) {
    const double half = size * 0.11;
    const double d = std::min({segment(x, y, cx - size * 0.42, cy, cx + size * 0.4, cy, half),
                               segment(x, y, cx - size * 0.42, cy, cx - size * 0.02, cy - size * 0.4, half),
                               segment(x, y, cx - size * 0.42, cy, cx - size * 0.02, cy + size * 0.4, half)});
    if (d < 2.5) over(out, withAlpha(rgb(0x06122E), alpha * 0.6 * std::clamp(2.5 - d, 0.0, 1.0)));
    if (d < 0.5)
        over(out, withAlpha(mix(rgb(0xFFFFFF), rgb(0xFFF1C8), (y - cy + size) / (2 * size)),
                            alpha * std::clamp(0.5 - d, 0.0, 1.0)));
}

std::vector<Picture> buttonPictures() {
    constexpr int w = 300, h = 88;
    const char* names[] = {"buttons_default.png", "buttons_hovered.png", "buttons_pressed.png", "buttons_disabled.png"};
    std::vector<Picture> out;
    for (int state = 0; state < 4; ++state)
        out.push_back({names[state], w, h, [state](double x, double y) {
                           return panel(x, y, w / 2.0, h / 2.0, w / 2.0 - 10, h / 2.0 - 12, 30, state);
                       }});
    return out;
}

std::vector<Picture> backButtonPictures() {
    constexpr int size = 120;
    const char* names[] = {"back_active.png", "back_hover.png", "back_pressed.png", "back_inactive.png"};
    std::vector<Picture> out;
    for (int state = 0; state < 4; ++state)
        out.push_back({names[state], size, size, [state](double x, double y) {
                           Rgba c = panel(x, y, size / 2.0, size / 2.0, 48, 48, 48, state);
                           const double lift = state == 2 ? 2 : 0;
                           arrow(c, x, y - lift, size / 2.0 - 2, size / 2.0, 50, state == 3 ? 0.5 : 1.0);
                           return c;
                       }});
    // The plate the back button sits on, in the window's bottom-left corner:
    // wide enough that the button (at a quarter of its width) clears the
    // stone frame round the menus, with a thin gold line inside its rim.
    out.push_back({"back.png", 400, 240, [](double x, double y) {
                       Rgba c;
                       const double d = roundedBox(x, y, 110, 200, 270, 180, 90);
                       if (d < 8) over(c, withAlpha(kShadow, 0.35 * falloff(d, 8)));
                       if (d < 0.5) {
                           Rgba body = mix(rgb(0x2C5BA6), rgb(0x0C2356), y / 240.0);
                           if (d > -4) body = rimColour(y, 12, 228, 0);
                           if (d < -12 && d > -14.5) body = mix(body, rimColour(y, 12, 228, 0.3), 0.6);
                           over(c, withAlpha(body, std::clamp(0.5 - d, 0.0, 1.0)));
                       }
                       return c;
                   }});
    out.push_back({"screen_name_plate.png", 560, 96, [](double x, double y) {
                       Rgba c = panel(x, y, 280, 44, 270, 40, 40, 0);
                       return c;
                   }});
    return out;
}

std::vector<Picture> checkBoxPictures() {
    constexpr int size = 64;
    std::vector<Picture> out;
    for (int state = 0; state < 2; ++state)
        out.push_back({state ? "box_hover.png" : "box.png", size, size, [state](double x, double y) {
                           Rgba c;
                           const double cx = size / 2.0, cy = size / 2.0;
                           if (state) {
                               const double glow = roundedBox(x, y, cx, cy, 24, 24, 9);
                               if (glow > 0) over(c, withAlpha(rgb(0xFFD76A), 0.6 * falloff(glow, 6)));
                           }
                           const double outer = roundedBox(x, y, cx, cy, 24, 24, 9);
                           if (outer > 0.5) return c;
                           Rgba rim = rimColour(y, cy - 24, 48, state ? 0.35 : 0);
                           const double inner = outer + 4;
                           Rgba body = rim;
                           if (inner < 0.5) {
                               // Recessed: dark at the top, lighter at the bottom.
                               const double t = (y - (cy - 20)) / 40;
                               Rgba well = mix(rgb(0x061433), rgb(0x2A5CA8), t);
                               if (state) well = mix(well, rgb(0x4F8BDA), 0.25);
                               body = inner < -0.5 ? well : mix(rim, well, 0.5 - inner);
                           }
                           over(c, withAlpha(body, std::clamp(0.5 - outer, 0.0, 1.0)));
                           return c;
                       }});
    out.push_back({"check.png", size, size, [](double x, double y) {
                       Rgba c;
                       const double d = std::min(segment(x, y, 19, 33, 29, 44, 5), segment(x, y, 29, 44, 49, 16, 5));
                       if (d < 3) over(c, withAlpha(rgb(0x05260C), 0.55 * std::clamp(3 - d, 0.0, 1.0)));
                       if (d < 0.5) {
                           Rgba mark = mix(rgb(0xB8FF9A), rgb(0x2FA83A), (y - 14) / 34);
                           if (d > -1.5) mark = mix(mark, rgb(0x0F5A1C), 0.4);
                           over(c, withAlpha(mark, std::clamp(0.5 - d, 0.0, 1.0)));
                       }
                       return c;
                   }});
    return out;
}

std::vector<Picture> sliderPictures() {
    std::vector<Picture> out;
    out.push_back({"bar.png", 520, 44, [](double x, double y) {
                       Rgba c;
                       const double cx = 260, cy = 22;
                       const double outer = roundedBox(x, y, cx, cy, 250, 13, 13);
                       if (outer < 5) over(c, withAlpha(kShadow, 0.3 * falloff(outer, 5)));
                       if (outer > 0.5) return c;
                       Rgba rim = rimColour(y, cy - 13, 26, 0);
                       const double inner = outer + 3;
                       Rgba body = rim;
                       if (inner < 0.5) {
                           const double t = (y - (cy - 10)) / 20;
                           Rgba groove = mix(rgb(0x030A1E), rgb(0x24508F), t);
                           body = inner < -0.5 ? groove : mix(rim, groove, 0.5 - inner);
                       }
                       over(c, withAlpha(body, std::clamp(0.5 - outer, 0.0, 1.0)));
                       return c;
                   }});
    for (int pressed = 0; pressed < 2; ++pressed)
        out.push_back({pressed ? "slider_ptessed.png" : "slider.png", 52, 52, [pressed](double x, double y) {
                           Rgba c;
                           const double cx = 26, cy = 26;
                           const double shadow = circle(x, y - 2, cx, cy, 20);
                           if (shadow < 5) over(c, withAlpha(kShadow, 0.45 * falloff(shadow, 5)));
                           const double d = circle(x, y, cx, cy, 20);
                           if (d > 0.5) return c;
                           // A gold knob lit from the top left, a blue jewel in its middle.
                           const double light = ((x - cx) * -0.6 + (y - cy) * -0.8) / 20;
                           Rgba body = mix(kGold, kGoldLight, light);
                           if (light < 0) body = mix(kGold, kGoldDark, -light);
                           if (pressed) body = mix(body, kGoldDark, 0.3);
                           const double jewel = circle(x, y, cx, cy, 9);
                           if (jewel < 0.5) {
                               Rgba gem =
                                   mix(pressed ? rgb(0x7FD0FF) : rgb(0x9BE0FF), rgb(0x134A9A), (y - cy + 9) / 18);
                               body = mix(body, gem, std::clamp(0.5 - jewel, 0.0, 1.0));
                           }
                           const double spark = circle(x, y, cx - 6, cy - 7, 4);
                           if (spark < 0) body = mix(body, rgb(0xFFFFFF), 0.6 * std::min(1.0, -spark / 2));
                           if (d > -1.5) body = mix(body, kGoldDark, 0.5);
                           over(c, withAlpha(body, std::clamp(0.5 - d, 0.0, 1.0)));
                           return c;
                       }});
    return out;
}

// The tooltip frame: one panel 148 high cut into a 56-pixel top, a 52-pixel
// middle that only varies across (so its copies join seamlessly) and a
// 40-pixel bottom. Hung on one another unstretched, the three hold a title
// and three lines of description; the info panels that hang two middles
// give the title, a progress line and the description a band each.
std::vector<Picture> tooltipPictures() {
    constexpr int w = 360, top = 56, middle = 52, bottom = 40, h = top + middle + bottom;
    auto frame = [](double x, double y) {
        Rgba c;
        const double d = roundedBox(x, y, w / 2.0, h / 2.0, w / 2.0 - 4, h / 2.0 - 2, 14);
        if (d < 4 && (x < 8 || x > w - 8)) over(c, withAlpha(kShadow, 0.3 * falloff(d, 4)));
        if (d > 0.5) return c;
        Rgba body = rgb(0x0D1F4A, 1.0);  // opaque: the pieces overlap where they join
        // A lighter sheen in the top piece, a shade in the bottom one.
        if (y < top) body = mix(rgb(0x2A4F92, 1.0), body, y / top);
        if (y > h - bottom) body = mix(body, rgb(0x081534, 1.0), (y - (h - bottom)) / bottom);
        Rgba rim = kGold;
        if (y < top) rim = mix(kGoldLight, kGold, y / top);
        if (y > h - bottom) rim = mix(kGold, kGoldDark, (y - (h - bottom)) / bottom);
        Rgba col = d > -2.5 ? rim : body;
        if (d > -3.5 && d <= -2.5) col = mix(rim, body, -2.5 - d);
        over(c, withAlpha(col, col.a * std::clamp(0.5 - d, 0.0, 1.0)));
        return c;
    };
    return {{"Tooltip_1.png", w, top, [frame](double x, double y) { return frame(x, y); }},
            {"Tooltip_2.png", w, middle, [frame](double x, double y) { return frame(x, y + top); }},
            {"Tooltip_3.png", w, bottom, [frame](double x, double y) { return frame(x, y + top + middle); }}};
}

// ---- Sheets.

using artkit::writePng;

bool writeText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file && std::fclose(file) != 0) return false;
    if (!ok) std::fprintf(stderr, "make_ui_art: cannot write %s\n", path.c_str());
    return ok;
}

int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// Packs the pictures in rows (4 pixels apart, so filtering never mixes
// neighbours) into a power-of-two sheet, draws them and writes the sheet and
// its atlas list.
bool writeSheet(const std::filesystem::path& folder, const std::string& stem, const std::vector<Picture>& pictures) {
    constexpr int kGap = 4, kMaxWidth = 1024;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = kGap, y = kGap, rowHeight = 0, width = 0;
    for (const Picture& p : pictures) {
        if (x + p.width + kGap > kMaxWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += p.width + kGap;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, p.height);
    }
    const int sheetWidth = nextPowerOfTwo(width), sheetHeight = nextPowerOfTwo(y + rowHeight + kGap);
    std::vector<uint8_t> pixels(static_cast<size_t>(sheetWidth) * sheetHeight * 4, 0);
    std::string atlas;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        for (int py = 0; py < p.height; ++py)
            for (int px = 0; px < p.width; ++px) {
                Rgba sum;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        const Rgba c = p.sample(px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples);
                        sum.r += c.r;
                        sum.g += c.g;
                        sum.b += c.b;
                        sum.a += c.a;
                    }
                constexpr double n = kSamples * kSamples;
                uint8_t* out = &pixels[(static_cast<size_t>(places[i].y + py) * sheetWidth + places[i].x + px) * 4];
                const double a = sum.a / n;
                auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
                // Back from premultiplied to straight alpha.
                out[0] = byte(a > 0 ? sum.r / n / a : 0);
                out[1] = byte(a > 0 ? sum.g / n / a : 0);
                out[2] = byte(a > 0 ? sum.b / n / a : 0);
                out[3] = byte(a);
            }
        atlas += p.name + "," + std::to_string(places[i].x) + "," + std::to_string(places[i].y) + "," +
                 std::to_string(p.width) + "," + std::to_string(p.height) + ",0,0,0,0\n";
    }
    return writePng((folder / (stem + ".png")).string(), sheetWidth, sheetHeight, pixels) &&
           writeText((folder / (stem + ".txt")).string(), atlas);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ui_art <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const bool ok =
        writeSheet(folder, "ui_buttons", buttonPictures()) && writeSheet(folder, "back_button", backButtonPictures()) &&
        writeSheet(folder, "check_box", checkBoxPictures()) && writeSheet(folder, "options", sliderPictures()) &&
        writeSheet(folder, "tooltip_frame", tooltipPictures());
    return ok ? 0 : 1;
}
