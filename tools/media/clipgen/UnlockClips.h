#pragma once
// The story map's totem unlock clips ("unlock": "<colour>_totem" and
// "<colour>_totem_light"): the stone totem awakening where it stands on the
// map. The map centres a clip on its colour's video place, so each frame
// holds the totem at the totem's offset from there, drawn with the map's own
// totem pictures: grey stone at the first frame, lit in its colour at the
// last, so that the clip fades in over the grey button and out over the lit
// one. Between, the light climbs from the base to the crown, the cracks and
// runes glow behind its front, the gem flares, a burst of light breaks from
// it and the totem settles lit. The "light" clip is the glow drawn over it:
// the aura, the front's band, the gem's star, rays, the burst's ring and
// sparks. Straight alpha: the alpha twin carries the opacity.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/art/artkit/ArtKit.h"
#include "tools/art/storymap/TotemArt.h"

namespace unlockclips {

// Where the map centres each colour's unlock clips (reference pixels, dialog
// order).
inline const double kVideoX[7] = {1413, 491, 1654, 380, 1200, 786, 993};
inline const double kVideoY[7] = {472, 462, 585, 590, 456, 488, 536};

// The reach of the light round the totem's picture, in its pixels: a clip's
// frame is sized to hold this box at the totem's offset.
constexpr int kReachLeft = -56, kReachTop = -88, kReachRight = totemart::kTotemW + 56,
              kReachBottom = totemart::kTotemH + 16;

// The colour of a clip from its file name ("purple_totem_light" -> 3), -1
// when it names none.
inline int colourOf(const std::string& stem) {
    for (int c = 0; c < 7; ++c) {
        const std::string name = std::string(totemart::kColourNames[c]) + "_";
        if (stem.compare(0, name.size(), name) == 0) return c;
    }
    return -1;
}

// The awakening at one moment, each level 0..1 unless said.
struct Moment {
    float front = 0;   // picture y of the light's front; lit below it
    float band = 0;    // the bright band at the front
    float cracks = 0;  // the cracks' and runes' glow
    float aura = 0;    // the glow round the lit stone
    float gem = 0;     // the gem's flare
    float flash = 0;   // the burst's white flash over the stone
    float rays = 0;    // the rays from the gem
    float ring = 0;    // the burst's ring, and its radius
    float ringRadius = 0;
    float spin = 0;         // the rays' turn, radians
    float sinceBurst = -1;  // seconds since the burst (negative before)
};

constexpr float kRiseStart = 0.08f, kRiseEnd = 0.5f, kBurst = 0.62f;

inline float ramp(float e0, float e1, float x) {
    return static_cast<float>(artkit::smooth(e0, e1, x));
}

// The moment `seconds` into a clip `duration` seconds long.
inline Moment momentAt(float seconds, float duration) {
    const float u = seconds / duration;
    Moment m;
    const float rise = ramp(kRiseStart, kRiseEnd, u);
    m.front = totemart::kTotemH + 8 - (totemart::kTotemH + 16) * rise;
    m.band = ramp(kRiseStart - 0.03f, kRiseStart + 0.03f, u) * (1 - ramp(kRiseEnd - 0.04f, kRiseEnd + 0.04f, u));
    m.cracks = ramp(0.1f, 0.3f, u) * (1 - ramp(0.78f, 0.95f, u));
    m.aura = ramp(0.05f, 0.4f, u) * (1 - ramp(0.8f, 0.97f, u));
    m.gem = ramp(0.44f, kBurst, u) * (1 - ramp(kBurst + 0.04f, 0.9f, u));
    m.sinceBurst = (u - kBurst) * duration;
    const float after = std::max(0.0f, m.sinceBurst);
    m.flash = ramp(kBurst - 0.03f, kBurst, u) * std::exp(-after / 0.3f);
    m.rays = ramp(0.55f, kBurst + 0.01f, u) * (1 - ramp(0.7f, 0.9f, u));
    m.spin = 0.25f * seconds;
    if (m.sinceBurst >= 0 && m.sinceBurst < 1.0f) {
        m.ring = 1 - m.sinceBurst;
        m.ringRadius = 16 + 190 * std::sqrt(m.sinceBurst);
    }
    return m;
}

// A mote of light: from (x, y) at `born` seconds with velocity (vx, vy)
// under `gravity`, living `life` seconds.
struct Spark {
    float x, y, vx, vy, gravity, born, life, size;
};

// The burst's sparks from the gem and the embers rising off the front.
inline std::vector<Spark> sparksFor(int colour, float duration) {
    uint32_t seed = 0x9e3779b9u * static_cast<uint32_t>(colour + 1);
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    std::vector<Spark> sparks;
    const float burst = kBurst * duration;
    for (int i = 0; i < 56; ++i) {
        const float angle = -artkit::kPi * (0.05f + 0.9f * random()) + (random() - 0.5f) * 1.2f;
        const float speed = 70 + 170 * random();
        sparks.push_back({static_cast<float>(totemart::kGemX), static_cast<float>(totemart::kGemY),
                          speed * std::cos(angle), speed * std::sin(angle), 240, burst + 0.08f * random(),
                          0.6f + 0.7f * random(), 1.2f + 0.9f * random()});
    }
    for (int i = 0; i < 28; ++i) {
        const float born = (kRiseStart + (kRiseEnd - kRiseStart) * random()) * duration;
        const float front = momentAt(born, duration).front;
        sparks.push_back({static_cast<float>(totemart::kTotemW / 2 + (random() - 0.5f) * 90), front,
                          (random() - 0.5f) * 16, -(25 + 35 * random()), -8, born, 0.8f + 0.6f * random(),
                          0.9f + 0.6f * random()});
    }
    return sparks;
}

class UnlockClip {
public:
    // A clip of `colour` (dialog index), the totem or (`light`) its glow,
    // `width` x `height`, `frames` frames at `framesPerSecond`.
    UnlockClip(int colour, bool light, int width, int height, int frames, int framesPerSecond)
        : colour_(colour),
          light_(light),
          width_(width),
          height_(height),
          duration_(static_cast<float>(frames) / framesPerSecond),
          rate_(static_cast<float>(framesPerSecond)) {
        // The picture's top left corner in the frame.
        left_ = static_cast<int>(std::lround(width / 2.0 + totemart::kTotemX[colour] - kVideoX[colour])) -
                totemart::kTotemW / 2;
        top_ = static_cast<int>(std::lround(height / 2.0 + totemart::kTotemY[colour] - kVideoY[colour])) -
               totemart::kTotemH / 2;
        glow_ = artkit::rgb(totemart::kLight[colour]);
        if (light_)
            sparks_ = sparksFor(colour, duration_);
        else
            drawLooks();
    }

    void draw(int index, uint8_t* rgba) const {
        std::fill(rgba, rgba + static_cast<size_t>(width_) * height_ * 4, 0);
        const Moment m = momentAt(index / rate_, duration_);
        if (light_)
            drawLight(m, index / rate_, rgba);
        else
            drawTotem(m, rgba);
    }

private:
    static constexpr int kPixels = totemart::kTotemW * totemart::kTotemH;

    // The button's grey and lit pictures, and where the stone cracks.
    void drawLooks() {
        grey_.assign(kPixels * 4, 0);
        lit_.assign(kPixels * 4, 0);
        using totemart::totem;
        const int c = colour_;
        artkit::render(grey_, totemart::kTotemW, 0, 0, totemart::kTotemW, totemart::kTotemH, 3,
                       [c](double x, double y) { return totem(x, y, c, false, false); });
        artkit::render(lit_, totemart::kTotemW, 0, 0, totemart::kTotemW, totemart::kTotemH, 3,
                       [c](double x, double y) { return totem(x, y, c, true, false); });
        cracks_.assign(kPixels, 0.0f);
        for (int y = 0; y < totemart::kTotemH; ++y)
            for (int x = 0; x < totemart::kTotemW; ++x) cracks_[y * totemart::kTotemW + x] = crackAt(x + 0.5, y + 0.5);
    }

    // Thin veins along the noise's middle line, inside the blocks.
    double crackAt(double x, double y) const {
        double inside = 0;
        for (const auto& b : totemart::kBlocks)
            inside = std::max(
                inside, artkit::fill(artkit::roundedBox(x, y, totemart::kTotemW / 2.0, b[0], b[1] - 5, b[2] - 5, 6)));
        if (inside <= 0) return 0;
        const double n = totemart::fbm(x * 0.06 + colour_ * 3.1, y * 0.045);
        return inside * artkit::smooth(0.035, 0.0, std::abs(n - 0.5));
    }

    void put(uint8_t* rgba, int x, int y, float r, float g, float b, float a) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || a <= 0) return;
        uint8_t* p = rgba + (static_cast<size_t>(y) * width_ + x) * 4;
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        p[0] = byte(r), p[1] = byte(g), p[2] = byte(b), p[3] = byte(a);
    }

    void drawTotem(const Moment& m, uint8_t* rgba) const {
        const float gr = static_cast<float>(glow_.r), gg = static_cast<float>(glow_.g),
                    gb = static_cast<float>(glow_.b);
        for (int y = 0; y < totemart::kTotemH; ++y) {
            const float lit = ramp(m.front - 6, m.front + 6, y + 0.5f);
            const float band = m.band * std::exp(-std::pow((y + 0.5f - m.front) / 7, 2.0f));
            for (int x = 0; x < totemart::kTotemW; ++x) {
                const int i = y * totemart::kTotemW + x;
                const uint8_t *g = &grey_[i * 4], *l = &lit_[i * 4];
                // Premultiplied blend of the two looks.
                const float ga = g[3] / 255.0f, la = l[3] / 255.0f;
                const float a = ga + (la - ga) * lit;
                if (a <= 0) continue;
                float col[3];
                for (int k = 0; k < 3; ++k) col[k] = (g[k] * ga + (l[k] * la - g[k] * ga) * lit) / 255.0f / a;
                // The stone (the grey look has no glow) takes the light.
                const float gem = std::hypot((x + 0.5f - totemart::kGemX) / totemart::kGemRx,
                                             (y + 0.5f - totemart::kGemY) / totemart::kGemRy);
                const float heat = std::min(
                    1.0f, band + m.cracks * lit * cracks_[i] + 0.8f * m.flash + m.gem * std::max(0.0f, 1.1f - gem));
                const float tint = heat * ga;
                const float white = std::clamp(heat - 0.5f, 0.0f, 1.0f);
                const float hr = gr + (1 - gr) * white, hg = gg + (1 - gg) * white, hb = gb + (1 - gb) * white;
                put(rgba, left_ + x, top_ + y, col[0] + (hr - col[0]) * tint, col[1] + (hg - col[1]) * tint,
                    col[2] + (hb - col[2]) * tint, a);
            }
        }
    }

    void drawLight(const Moment& m, float seconds, uint8_t* rgba) const {
        const int w = kReachRight - kReachLeft, h = kReachBottom - kReachTop;
        std::vector<float> heat(static_cast<size_t>(w) * h, 0.0f);
        addGlow(m, heat);
        addSparks(seconds, heat);
        const float gr = static_cast<float>(glow_.r), gg = static_cast<float>(glow_.g),
                    gb = static_cast<float>(glow_.b);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float e = heat[static_cast<size_t>(y) * w + x];
                if (e <= 0.004f) continue;
                const float white = std::clamp((e - 0.55f) * 1.5f, 0.0f, 1.0f);
                put(rgba, left_ + kReachLeft + x, top_ + kReachTop + y, gr + (1 - gr) * white, gg + (1 - gg) * white,
                    gb + (1 - gb) * white, std::min(1.0f, e));
            }
    }

    // The aura, the front's band, the gem's flare and star, the rays and the
    // ring, in picture pixels.
    void addGlow(const Moment& m, std::vector<float>& heat) const {
        const int w = kReachRight - kReachLeft, h = kReachBottom - kReachTop;
        const float cx = totemart::kTotemW / 2.0f, bottom = 250;
        const float auraY = (std::max(m.front, 0.0f) + bottom) / 2, auraH = (bottom - std::max(m.front, 0.0f)) / 2 + 24;
        for (int py = 0; py < h; ++py) {
            const float y = py + kReachTop + 0.5f;
            const float band = m.band * std::exp(-std::pow((y - m.front) / 10, 2.0f));
            const float aura = m.aura * 0.38f * std::exp(-std::pow((y - auraY) / auraH, 2.0f));
            for (int px = 0; px < w; ++px) {
                const float x = px + kReachLeft + 0.5f, dx = x - cx;
                float e = aura * std::exp(-dx * dx / (52.0f * 52.0f)) + band * std::exp(-std::pow(dx / 66, 4.0f));
                const float gx = x - static_cast<float>(totemart::kGemX), gy = y - static_cast<float>(totemart::kGemY);
                const float r = std::hypot(gx, gy);
                if (m.gem > 0) {
                    e += m.gem * 1.3f * std::exp(-r / 20);
                    e += m.gem * 0.9f *
                         (std::exp(-std::abs(gy) / 2.5f - std::abs(gx) / 55) +
                          std::exp(-std::abs(gx) / 2.5f - std::abs(gy) / 55));
                }
                if (m.rays > 0 && r > 4) {
                    const float beam = std::max(0.0f, std::cos(7 * std::atan2(gy, gx) + m.spin * 7));
                    e += m.rays * 0.7f * std::pow(beam, 14.0f) * std::exp(-r / 80) * ramp(8, 30, r);
                }
                if (m.ring > 0) e += m.ring * m.ring * std::exp(-std::pow((r - m.ringRadius) / 9, 2.0f));
                heat[static_cast<size_t>(py) * w + px] += e;
            }
        }
    }

    void addSparks(float seconds, std::vector<float>& heat) const {
        const int w = kReachRight - kReachLeft, h = kReachBottom - kReachTop;
        for (const Spark& s : sparks_) {
            const float age = seconds - s.born;
            if (age < 0 || age > s.life) continue;
            const float x = s.x + s.vx * age - kReachLeft,
                        y = s.y + s.vy * age + 0.5f * s.gravity * age * age - kReachTop;
            const float fade = 1 - age / s.life, radius = s.size * 2.5f;
            for (int py = static_cast<int>(y - radius); py <= y + radius; ++py)
                for (int px = static_cast<int>(x - radius); px <= x + radius; ++px) {
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    const float d2 = (px + 0.5f - x) * (px + 0.5f - x) + (py + 0.5f - y) * (py + 0.5f - y);
                    heat[static_cast<size_t>(py) * w + px] += 1.4f * fade * std::exp(-d2 / (s.size * s.size));
                }
        }
    }

    int colour_;
    bool light_;
    int width_, height_;
    float duration_, rate_;
    int left_ = 0, top_ = 0;
    artkit::Rgba glow_;
    std::vector<uint8_t> grey_, lit_;
    std::vector<float> cracks_;
    std::vector<Spark> sparks_;
};

}  // namespace unlockclips
