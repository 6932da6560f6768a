#pragma once
// The movie screen's two short films ("film": "..._1st_trailer_..." and
// "..._2nd_trailer_..."), drawn at any 16:9 size on a stage of 1280 x 720
// units, opaque, at 25 frames a second.
//
// The trailer: a night sky turns to dusk while the stepped temple rises out
// of the valley floor; the seven totems' crystals leap from the ground in
// glowing arcs into its shrine, light rays break from its door and the
// title "Glimmerstone 4" settles in gold above it.
// The outro: the temple stands whole at dusk as the sun sinks; the crystals
// come home from the sky, each lighting its tier in its colour; rays flare
// from the shrine, the picture fades to black and the title glows alone.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"
#include "tools/art/artkit/TextMask.h"

namespace filmclips {

constexpr int kFramesPerSecond = 25;
constexpr float kStageW = 1280, kStageH = 720;
constexpr float kPi = 3.14159265f;

struct Colour {
    float r = 0, g = 0, b = 0;
};

inline Colour hex(uint32_t v) {
    return {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f};
}
inline Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Colour scaled(Colour c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
inline float smooth(float e0, float e1, float x) {
    return static_cast<float>(artkit::smooth(e0, e1, x));
}
// 0 .. 1 .. 0: rises over [a, b], holds, falls over [c, d].
inline float window(float a, float b, float c, float d, float x) {
    return smooth(a, b, x) * (1 - smooth(c, d, x));
}

// The seven totems' colours, as the crystals glow.
inline const Colour kCrystals[7] = {hex(0x4F9BFF), hex(0x5FE07A), hex(0xFF9A3C), hex(0xB478F0),
                                    hex(0xFF5A4A), hex(0xF2F6FF), hex(0xFFE060)};

// An opaque picture in floating point, drawn in stage units.
class Frame {
public:
    Frame(int width, int height)
        : w(width), h(height), kx(width / kStageW), ky(height / kStageH), px(static_cast<size_t>(width) * height) {}

    int w, h;
    float kx, ky;  // pixels per stage unit
    std::vector<Colour> px;

    Colour& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }

    // Paints `c` with opacity `a` over pixel (x, y).
    void blend(int x, int y, Colour c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        Colour& p = at(x, y);
        p = mix(p, c, std::min(a, 1.0f));
    }
    // Adds light `c` x `a` to pixel (x, y).
    void light(int x, int y, Colour c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        Colour& p = at(x, y);
        p = {p.r + c.r * a, p.g + c.g * a, p.b + c.b * a};
    }

    // Calls f(x, y, stage x, stage y) for every pixel whose centre lies in
    // the stage box.
    template <typename F>
    void eachIn(float left, float top, float right, float bottom, F f) {
        const int x0 = std::max(0, static_cast<int>(std::floor(left * kx))),
                  x1 = std::min(w - 1, static_cast<int>(std::ceil(right * kx)));
        const int y0 = std::max(0, static_cast<int>(std::floor(top * ky))),
                  y1 = std::min(h - 1, static_cast<int>(std::ceil(bottom * ky)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) f(x, y, (x + 0.5f) / kx, (y + 0.5f) / ky);
    }

    // A soft round light of `radius` stage units.
    void glow(float cx, float cy, float radius, Colour c, float strength) {
        if (strength <= 0) return;
        const float reach = radius * 3;
        eachIn(cx - reach, cy - reach, cx + reach, cy + reach, [&](int x, int y, float sx, float sy) {
            const float d2 = ((sx - cx) * (sx - cx) + (sy - cy) * (sy - cy)) / (radius * radius);
            light(x, y, c, strength * std::exp(-d2));
        });
    }

    // A cut crystal: a diamond with lit and shaded facets and a glint.
    void crystal(float cx, float cy, float size, Colour c, float opacity) {
        if (opacity <= 0 || size <= 0.3f) return;
        eachIn(cx - size, cy - size * 1.4f, cx + size, cy + size * 1.4f, [&](int x, int y, float sx, float sy) {
            const float dx = (sx - cx) / size, dy = (sy - cy) / (size * 1.4f);
            const float d = std::fabs(dx) + std::fabs(dy);
            const float edge = std::clamp((1 - d) * size * std::min(kx, ky), 0.0f, 1.0f);
            if (edge <= 0) return;
            float shade = dx < 0 ? (dy < 0 ? 1.25f : 0.85f) : (dy < 0 ? 1.0f : 0.6f);
            if (d < 0.35f) shade = 1.45f;
            Colour col = scaled(c, shade);
            col = mix(col, hex(0xFFFFFF), std::max(0.0f, 0.8f - 3.5f * std::hypot(dx + 0.3f, dy + 0.35f)));
            blend(x, y, col, edge * opacity);
        });
    }

    // An axis-aligned box of stone, its top edge rim-lit.
    void tier(float cx, float top, float halfWidth, float height, Colour stone, Colour rim, float rimLight) {
        eachIn(cx - halfWidth, top, cx + halfWidth, top + height, [&](int x, int y, float sx, float sy) {
            const float inside = std::min({sx - (cx - halfWidth), cx + halfWidth - sx, sy - top, top + height - sy});
            const float cover = std::clamp(inside * std::min(kx, ky) + 0.5f, 0.0f, 1.0f);
            const float depth = (sy - top) / height;
            Colour col = scaled(stone, 1.1f - 0.35f * depth);
            // Courses of stone blocks.
            const float course = std::fmod(sy - top, height / 3);
            const float row = std::floor((sy - top) / (height / 3));
            if (course < 1.6f || std::fmod(sx + row * 23, 46) < 1.6f) col = scaled(col, 0.72f);
            col = mix(col, rim, rimLight * std::exp(-(sy - top) / 5));
            blend(x, y, col, cover);
        });
    }

    void toRgba(uint8_t* rgba) const {
        for (size_t i = 0; i < px.size(); ++i) {
            rgba[i * 4] = static_cast<uint8_t>(std::lround(std::clamp(px[i].r, 0.0f, 1.0f) * 255));
            rgba[i * 4 + 1] = static_cast<uint8_t>(std::lround(std::clamp(px[i].g, 0.0f, 1.0f) * 255));
            rgba[i * 4 + 2] = static_cast<uint8_t>(std::lround(std::clamp(px[i].b, 0.0f, 1.0f) * 255));
            rgba[i * 4 + 3] = 255;
        }
    }
};

// ---- The scenery.

// A sky of three stops (top, middle, horizon) with a sun low over the
// horizon, `sunY` stage units down, `sunGlow` strong.
inline void sky(Frame& f, Colour top, Colour middle, Colour horizon, float sunY, float sunGlow) {
    for (int y = 0; y < f.h; ++y) {
        const float t = (y + 0.5f) / f.ky / kStageH;
        const Colour row = t < 0.55f ? mix(top, middle, t / 0.55f) : mix(middle, horizon, (t - 0.55f) / 0.45f);
        for (int x = 0; x < f.w; ++x) f.at(x, y) = row;
    }
    f.glow(kStageW / 2, sunY, 150, hex(0xFFB060), 0.55f * sunGlow);
    f.glow(kStageW / 2, sunY, 45, hex(0xFFE6A0), 0.9f * sunGlow);
}

// Stars in the upper sky, twinkling, at `strength` (0 at day).
inline void stars(Frame& f, float seconds, float strength) {
    if (strength <= 0) return;
    for (int i = 0; i < 140; ++i) {
        const float x = static_cast<float>(artkit::sineHash(i, 1.7)) * kStageW;
        const float y = static_cast<float>(artkit::sineHash(i, 5.3)) * kStageH * 0.5f;
        const float twinkle = 0.6f + 0.4f * std::sin(seconds * (2 + 3 * artkit::sineHash(i, 9.1)) + i);
        const float fade = strength * twinkle * (1 - y / (kStageH * 0.5f));
        f.glow(x, y, 1.1f, hex(0xFFF4D8), fade);
    }
}

// Two ranges of hills behind the temple, the far one bluer; they drift by
// `drift` stage units.
inline void hills(Frame& f, float drift, Colour far, Colour near) {
    for (int x = 0; x < f.w; ++x) {
        const float sx = (x + 0.5f) / f.kx;
        const float farTop = 560 - 40 * std::sin(sx * 0.006f + drift * 0.004f) - 22 * std::sin(sx * 0.017f + 1.3f);
        const float nearTop = 610 - 28 * std::sin(sx * 0.009f + 2.0f + drift * 0.008f) - 12 * std::sin(sx * 0.031f);
        for (int y = static_cast<int>(farTop * f.ky); y < f.h; ++y)
            f.at(x, y) =
                y < nearTop * f.ky ? far : mix(near, hex(0x0A0610), std::clamp((y / f.ky - nearTop) / 120, 0.0f, 1.0f));
    }
}

constexpr float kTempleBase = 640, kTierH = 52;
constexpr int kTiers = 6;

inline float tierTop(int tier, float lift) {
    return kTempleBase - (tier + 1) * kTierH + lift;
}
inline float tierHalfWidth(int tier) {
    return 420.0f - tier * 62.0f;
}
// Where the shrine's door glows.
inline float doorY(float lift) {
    return kTempleBase - kTiers * kTierH - 30 + lift;
}

// The stepped temple `lift` stage units below its place, its stair and its
// shrine, rim-lit by `rim`; `tierLight[i]` lights tier i's rim in its
// crystal's colour; the door glows `door` strong.
inline void temple(Frame& f, float lift, Colour rim, float rimLight, const float* tierLight, float door) {
    const float cx = kStageW / 2;
    const Colour stone = hex(0x3A2436);
    for (int tier = 0; tier < kTiers; ++tier) {
        const float top = tierTop(tier, lift);
        const float glowing = tierLight ? tierLight[tier] : 0.0f;
        const Colour edge = mix(rim, kCrystals[tier], glowing);
        f.tier(cx, top, tierHalfWidth(tier), kTierH, stone, edge, std::min(1.0f, rimLight + glowing));
        if (glowing > 0) {
            for (float x = -tierHalfWidth(tier) + 30; x < tierHalfWidth(tier); x += 60)
                f.glow(cx + x, top + 2, 14, kCrystals[tier], 0.35f * glowing);
        }
    }
    // The stair up the middle.
    f.eachIn(cx - 46, tierTop(kTiers - 1, lift), cx + 46, kTempleBase + lift, [&](int x, int y, float, float sy) {
        const bool step = std::fmod(sy - tierTop(kTiers - 1, lift), 13) < 3;
        f.blend(x, y, step ? hex(0x120A18) : hex(0x2A1A2C), 0.85f);
    });
    // The shrine and its door.
    const float shrineTop = tierTop(kTiers - 1, lift) - 80;
    f.tier(cx, shrineTop, 70, 80, hex(0x2E1C30), rim, rimLight);
    f.eachIn(cx - 16, doorY(lift) - 30, cx + 16, doorY(lift) + 30, [&](int x, int y, float sx, float sy) {
        const float d = std::max(std::fabs(sx - cx) - 6, 0.0f) + std::max(std::fabs(sy - doorY(lift)) - 20, 0.0f);
        f.blend(x, y, mix(hex(0x1A0E20), hex(0xFFD070), door), std::clamp(10 - d, 0.0f, 1.0f));
    });
    f.glow(cx, doorY(lift), 40, hex(0xFFC860), 0.5f * door);
}

// The valley floor in front of the temple, hiding what is below it.
inline void ground(Frame& f, Colour near) {
    for (int y = static_cast<int>(kTempleBase * f.ky); y < f.h; ++y) {
        const float depth = (y / f.ky - kTempleBase) / (kStageH - kTempleBase);
        const Colour row = mix(near, hex(0x07040A), depth);
        for (int x = 0; x < f.w; ++x) f.at(x, y) = row;
    }
}

// Light rays from (cx, cy): `count` beams turning by `spin`, reaching far.
inline void rays(Frame& f, float cx, float cy, float spin, float strength, Colour c) {
    if (strength <= 0) return;
    constexpr int kBeams = 14;
    f.eachIn(0, 0, kStageW, kTempleBase, [&](int x, int y, float sx, float sy) {
        const float dx = sx - cx, dy = sy - cy;
        const float d = std::hypot(dx, dy);
        if (d < 1) return;
        const float beam = std::pow(std::max(0.0f, std::cos(kBeams * (std::atan2(dy, dx) - spin))), 10.0f);
        const float reach = std::exp(-d / 420) * std::min(1.0f, d / 40);
        f.light(x, y, c, strength * 0.45f * beam * reach);
    });
}

// A darkening towards the frame's edges.
inline void vignette(Frame& f, float strength) {
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const float dx = (x + 0.5f) / f.w - 0.5f, dy = (y + 0.5f) / f.h - 0.5f;
            const float k = 1 - strength * std::min(1.0f, (dx * dx + dy * dy) * 2.2f);
            f.at(x, y) = scaled(f.at(x, y), k);
        }
}

// The title in gold with a dark carved edge and a glow, centred at stage
// height `cy`, at `opacity`; `shine` runs a light across its letters.
inline void title(Frame& f, const artkit::TextMask& mask, float cy, float opacity, float shine) {
    if (opacity <= 0) return;
    const float top = cy - mask.height / 2.0f / f.ky;
    f.glow(kStageW / 2, cy, 260, hex(0xFFB050), 0.22f * opacity);
    f.eachIn(0, top, kStageW, top + mask.height / f.ky, [&](int x, int y, float, float) {
        const double mx = x + (mask.width - f.w) / 2.0, my = y - top * f.ky;
        const float edge = static_cast<float>(mask.edge(mx, my)), glyph = static_cast<float>(mask.glyph(mx, my));
        if (edge <= 0 && glyph <= 0) return;
        f.blend(x, y, hex(0x1A0A08), 0.85f * edge * opacity);
        const float down = static_cast<float>(my / mask.height);
        Colour gold = mix(hex(0xFFF2B8), hex(0xC07A1E), std::clamp((down - 0.2f) * 1.6f, 0.0f, 1.0f));
        const float band = std::exp(-std::pow((x / f.kx - shine) / 60.0f, 2.0f));
        gold = mix(gold, hex(0xFFFFFF), 0.7f * band);
        f.blend(x, y, gold, glyph * opacity);
    });
}

// A crystal flying with a trail of light: `at(s)` gives its place s seconds
// in; drawn `seconds` in with the trail behind it.
template <typename Path>
void flyingCrystal(Frame& f, const Path& at, float seconds, Colour c, float size, float opacity) {
    for (int k = 8; k >= 1; --k) {
        float x, y;
        at(seconds - k * 0.04f, x, y);
        f.glow(x, y, size * (1.2f - k * 0.1f), c, opacity * 0.35f * (1 - k / 9.0f));
    }
    float x, y;
    at(seconds, x, y);
    f.glow(x, y, size * 2.2f, c, opacity * 0.6f);
    f.crystal(x, y, size, c, opacity);
}

// ---- The films.

class Film {
public:
    // `outro`: the second film; `title`: the game's name set at the film's
    // own pixel size.
    Film(bool outro, int width, int height, artkit::TextMask title)
        : outro_(outro), width_(width), height_(height), title_(std::move(title)) {}

    // The game's name set for a film `width` x `height` pixels: a line the
    // film's width, in letters of about a seventh of its height.
    static bool setTitle(FT_Face face, int width, int height, artkit::TextMask& out) {
        return artkit::setText(face, "Glimmerstone 4", height * 104 / 720, width, height * 200 / 720, out,
                               std::max(2, height / 160));
    }

    void draw(int index, uint8_t* rgba) const {
        Frame f(width_, height_);
        const float seconds = static_cast<float>(index) / kFramesPerSecond;
        if (outro_)
            drawOutro(f, seconds);
        else
            drawTrailer(f, seconds);
        f.toRgba(rgba);
    }

private:
    // The crystals' places on the valley floor, from left to right.
    static float groundX(int i) { return 150.0f + i * 163.0f; }

    void drawTrailer(Frame& f, float s) const {
        const float dusk = smooth(0.0f, 6.5f, s);
        sky(f, mix(hex(0x0A0620), hex(0x170A34), dusk), mix(hex(0x1C1040), hex(0x6A2A5A), dusk),
            mix(hex(0x3A1C48), hex(0xF08A3A), dusk), 600 - 40 * dusk, 0.3f + 0.7f * dusk);
        stars(f, s, 1 - 0.7f * dusk);
        hills(f, s * 10, mix(hex(0x140C24), hex(0x3A2040), dusk), mix(hex(0x0C0814), hex(0x1E1020), dusk));
        const float rise = smooth(0.4f, 5.6f, s);
        const float shake = rise < 1 ? 1.5f * std::sin(s * 40) * (1 - rise) : 0.0f;
        const float lift = (1 - rise) * 420 + shake;
        const float door = smooth(5.0f, 7.5f, s);
        const float spin = 0.08f * s;
        rays(f, kStageW / 2, doorY(lift), spin, smooth(6.4f, 8.0f, s), hex(0xFFD890));
        temple(f, lift, hex(0xF2A85A), 0.25f + 0.5f * dusk, nullptr, door);
        ground(f, mix(hex(0x100818), hex(0x1E1020), dusk));
        // Dust thrown up while the temple rises.
        for (int i = 0; i < 18 && rise < 1; ++i) {
            const float x = kStageW / 2 + (static_cast<float>(artkit::sineHash(i, 2.2)) - 0.5f) * 900;
            const float y = kTempleBase - 20 * std::fabs(std::sin(s * 2 + i));
            f.glow(x, y, 40, hex(0x6A5060), 0.25f * (1 - rise) * smooth(0.3f, 1.0f, s));
        }
        for (int i = 0; i < 7; ++i) {
            const float start = 3.2f + i * 0.32f, flight = 2.2f;
            const float x0 = groundX(i), y0 = 650, x1 = kStageW / 2, y1 = doorY(0);
            const auto path = [&](float t, float& x, float& y) {
                const float u = std::clamp((t - start) / flight, 0.0f, 1.0f);
                const float e = u * u * (3 - 2 * u);
                x = x0 + (x1 - x0) * e;
                y = y0 + (y1 - y0) * e - 260 * std::sin(kPi * e);
            };
            const float shown = window(start - 0.5f, start, start + flight - 0.05f, start + flight + 0.05f, s);
            // Each crystal glows on the ground before it leaps.
            if (s < start) {
                f.glow(x0, y0, 22, kCrystals[i], 0.6f * smooth(start - 1.6f, start - 0.4f, s));
                f.crystal(x0, y0, 13, kCrystals[i], smooth(start - 1.4f, start - 0.6f, s));
            } else {
                flyingCrystal(f, path, s, kCrystals[i], 14, shown);
            }
            // A flash where it reaches the shrine.
            const float since = s - (start + flight);
            if (since > 0 && since < 0.8f) f.glow(x1, y1, 30 + 120 * since, kCrystals[i], 0.9f * (1 - since / 0.8f));
        }
        const float card = smooth(8.2f, 9.6f, s);
        vignette(f, 0.35f + 0.25f * card);
        title(f, title_, 170 - 12 * (1 - card), card, -200 + (s - 8.6f) * 700);
        sparkles(f, s, card);
    }

    void drawOutro(Frame& f, float s) const {
        const float evening = smooth(0.0f, 12.0f, s);
        const float sunY = 520 + 150 * evening;
        sky(f, mix(hex(0x1A0C3A), hex(0x0E0826), evening), mix(hex(0x7A3060), hex(0x3A1A4A), evening),
            mix(hex(0xFFA24A), hex(0xC0503A), evening), sunY, 1 - 0.6f * evening);
        stars(f, s, 0.2f + 0.5f * evening);
        hills(f, s * 6, mix(hex(0x3A2040), hex(0x24142E), evening), mix(hex(0x1E1020), hex(0x140A18), evening));
        float tierLight[kTiers] = {};
        for (int i = 0; i < 7; ++i) {
            const float start = 0.8f + i * 0.7f, flight = 1.8f;
            const int tier = std::min(i, kTiers - 1);
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const float x0 = kStageW / 2 + side * (700 - 40 * i), y0 = -60.0f - 20 * i;
            const float x1 = kStageW / 2 + side * (tierHalfWidth(tier) - 60) * (i == 6 ? 0 : 1);
            const float y1 = i == 6 ? doorY(0) : tierTop(tier, 0) + 4;
            const auto path = [&](float t, float& x, float& y) {
                const float u = std::clamp((t - start) / flight, 0.0f, 1.0f);
                const float e = 1 - (1 - u) * (1 - u);
                x = x0 + (x1 - x0) * e + 60 * side * std::sin(kPi * e);
                y = y0 + (y1 - y0) * e;
            };
            const float arrived = smooth(start + flight - 0.1f, start + flight + 0.6f, s);
            tierLight[tier] = std::max(tierLight[tier], arrived);
            const float shown = window(start, start + 0.3f, start + flight - 0.05f, start + flight + 0.1f, s);
            flyingCrystal(f, path, s, kCrystals[i], 13, shown);
            const float since = s - (start + flight);
            if (since > 0 && since < 0.7f) f.glow(x1, y1, 25 + 90 * since, kCrystals[i], 0.8f * (1 - since / 0.7f));
        }
        const float flare = window(6.2f, 7.2f, 8.4f, 9.4f, s);
        rays(f, kStageW / 2, doorY(0), 0.06f * s, flare, hex(0xFFE0A0));
        temple(f, 0, hex(0xF2A85A), 0.75f - 0.4f * evening, tierLight, 0.4f + 0.6f * smooth(5.5f, 7.0f, s));
        ground(f, mix(hex(0x1E1020), hex(0x120A16), evening));
        vignette(f, 0.4f);
        const float dark = smooth(8.6f, 9.8f, s);
        for (Colour& p : f.px) p = scaled(p, 1 - dark);
        const float card = smooth(9.8f, 11.0f, s);
        title(f, title_, kStageH / 2 - 30, card, -200 + (s - 10.2f) * 600);
        sparkles(f, s, card);
    }

    // Motes of gold drifting up round the title.
    static void sparkles(Frame& f, float s, float strength) {
        if (strength <= 0) return;
        for (int i = 0; i < 40; ++i) {
            const float speed = 20 + 30 * static_cast<float>(artkit::sineHash(i, 3.1));
            const float x = 240 + 800 * static_cast<float>(artkit::sineHash(i, 7.7));
            const float y = 320 - std::fmod(s * speed + 400 * static_cast<float>(artkit::sineHash(i, 4.4)), 300.0f);
            const float blink = 0.5f + 0.5f * std::sin(s * 5 + i * 1.7f);
            f.glow(x, y, 2.2f, hex(0xFFE6A0), strength * blink * 0.9f);
        }
    }

    bool outro_;
    int width_, height_;
    artkit::TextMask title_;
};

}  // namespace filmclips
