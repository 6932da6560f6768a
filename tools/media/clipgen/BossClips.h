#pragma once
// The boss fight's clips, drawn per pixel from signed distances with 2 x 2
// samples: the frost wolf ("wolf": head and mane facing the board, with its
// entry, exit, idles, snarl, howl, growl and the two attacks) and the
// doomsday machine's face ("mask": a bronze mask whose eyes and frost show
// its mood: idle, fire, ice, freezing, win). Straight alpha: the alpha twin
// carries the outline.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tools/art/artkit/ArtKit.h"

namespace bossclips {

using artkit::fill;
using artkit::mix;
using artkit::over;
using Colour = artkit::Rgba;

constexpr float kPi = 3.14159265f;

inline Colour hex(uint32_t v, float a = 1) {
    return artkit::rgb(v, a);
}
inline float cover(float d, float soft = 1.0f) {
    return static_cast<float>(fill(d, soft));
}
inline float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}
inline float segmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    const float h = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - vx * h, py - vy * h);
}
// A triangle's signed distance (negative inside).
inline float triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    const float d = std::min({segmentDistance(x, y, ax, ay, bx, by), segmentDistance(x, y, bx, by, cx, cy),
                              segmentDistance(x, y, cx, cy, ax, ay)});
    auto side = [&](float px, float py, float qx, float qy) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
    const float s1 = side(ax, ay, bx, by), s2 = side(bx, by, cx, cy), s3 = side(cx, cy, ax, ay);
    const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -d : d;
}
inline float hash(float x, float y) {
    const float s = std::sin(x * 12.9898f + y * 78.233f) * 43758.5453f;
    return s - std::floor(s);
}
inline float noise(float x, float y) {
    const float ix = std::floor(x), iy = std::floor(y), fx = x - ix, fy = y - iy;
    const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    const float a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1), d = hash(ix + 1, iy + 1);
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

// ---- the wolf --------------------------------------------------------------------------------

struct WolfPose {
    float dx = 0, dy = 0;  // head offset, in head units
    float lift = 0;        // muzzle raised (howl), in head units
    float jaw = 0.05f;     // mouth opening, in head units
    float lip = 0;         // bared teeth (snarl)
    float blink = 0;       // 1 closed
    float fade = 1;        // whole clip
    float breath = 0;      // frost breath, 0..1 of its run
    float eyeGlow = 0.6f;  // 0..1
};

inline WolfPose wolfPose(const std::string& m, float t) {
    WolfPose p;
    const float wave = std::sin(2 * kPi * t);
    p.dy = 0.02f * wave;  // breathing
    if (m == "in") {
        const float e = 1 - (1 - t) * (1 - t);
        p.dy = 0.9f * (1 - e);
        p.fade = std::min(1.0f, t * 2.5f);
        p.eyeGlow = 0.3f + 0.7f * t;
    } else if (m == "out") {
        p.dy = 0.9f * t * t;
        p.fade = std::min(1.0f, (1 - t) * 2.5f);
        p.eyeGlow = 0.6f * (1 - t);
        p.jaw = 0.05f + 0.1f * std::sin(kPi * t);
    } else if (m == "02") {
        p.dx = 0.04f * std::sin(kPi * t);
        p.blink = std::clamp(1 - std::fabs(t - 0.5f) * 12, 0.0f, 1.0f);
    } else if (m == "snarl") {
        const float s = std::sin(kPi * t);
        p.lip = s;
        p.jaw = 0.05f + 0.12f * s;
        p.dy = 0.05f * s;
        p.eyeGlow = 0.6f + 0.4f * s;
    } else if (m == "howl") {
        const float s = std::sin(kPi * t);
        p.lift = 0.35f * s;
        p.jaw = 0.05f + 0.25f * s;
        p.dy = -0.08f * s;
        p.blink = 0.8f * s;
    } else if (m == "growl") {
        const float s = std::sin(kPi * t);
        p.dy = 0.08f * s;
        p.jaw = 0.05f + 0.06f * s * (0.6f + 0.4f * std::sin(14 * kPi * t));
        p.lip = 0.5f * s;
        p.eyeGlow = 0.6f + 0.3f * s;
    } else if (m == "bar" || m == "field") {
        // Rears back, then lunges towards the board with a frost breath.
        const float back = std::sin(std::min(t, 0.35f) / 0.35f * kPi * 0.5f);
        const float lunge = t > 0.35f ? std::sin((t - 0.35f) / 0.65f * kPi) : 0.0f;
        p.dx = 0.08f * back - 0.22f * lunge;
        p.dy = (m == "field" ? 0.12f : -0.04f) * lunge;
        p.jaw = 0.05f + 0.28f * lunge;
        p.lip = lunge;
        p.breath = t > 0.35f ? (t - 0.35f) / 0.65f : 0.0f;
        p.eyeGlow = 0.6f + 0.4f * std::max(back, lunge);
    }
    return p;
}

// The wolf at pixel (x, y) of a w x h frame: a pale frost wolf facing left.
inline Colour wolfAt(float x, float y, float w, float h, const WolfPose& p) {
    const float s = std::min(w, h) * 0.30f;  // head unit
    const float hx = w * 0.56f + p.dx * s, hy = h * 0.40f + p.dy * s;
    // Coordinates in head units around the skull's centre.
    const float u = (x - hx) / s, v = (y - hy) / s;
    Colour c{0, 0, 0, 0};
    const Colour furTop = hex(0xEEF6FF), furLow = hex(0x7D93B5), furDark = hex(0x3C4C6B);

    // The mane and shoulders: a broad shape with a ragged, windswept edge.
    {
        const float mu = u - 0.35f, mv = v - 0.95f;
        const float angle = std::atan2(mv, mu);
        const float ragged = 0.09f * noise(angle * 5 + 3, 1.3f) + 0.05f * std::sin(angle * 13);
        const float d = (std::sqrt(mu * mu / 1.4f + mv * mv / 0.8f) - 0.95f - ragged) * s;
        Colour fur = mix(furLow, furDark, (v - 0.3f) / 1.4f);
        // Tufts swept back along the mane.
        const float tuft = noise(u * 6 + 2 * v + 1, v * 2.5f);
        over(fur, hex(0xFFFFFF, 0.18f), std::clamp(tuft * 2 - 1, 0.0f, 1.0f));
        over(fur, hex(0x26324A, 0.25f), std::clamp(1 - tuft * 2.5f, 0.0f, 1.0f));
        over(c, fur, cover(d, 1.5f));
    }
    // The ears: pointed, with dark inner fur.
    for (int side = 0; side < 2; ++side) {
        const float ex = side == 0 ? -0.05f : 0.45f, tip = side == 0 ? -0.25f : 0.6f;
        const float d = triangle(u, v, ex - 0.22f, -0.45f, ex + 0.22f, -0.5f, tip, -1.15f) * s;
        Colour ear = mix(furTop, furLow, (v + 1.1f) / 0.7f);
        over(c, side == 0 ? mix(ear, furDark, 0.25f) : ear, cover(d, 1.2f));
        const float inner = triangle(u, v, ex - 0.1f, -0.5f, ex + 0.12f, -0.52f, tip * 0.9f + ex * 0.1f, -0.98f) * s;
        over(c, hex(0x4A5A7A), cover(inner, 1.2f) * 0.8f);
    }
    // The skull.
    {
        const float d = ellipse(u, v, 0.1f, -0.1f, 0.62f, 0.55f) * s;
        Colour skull = mix(furTop, furLow, (v + 0.6f) / 1.1f);
        over(skull, hex(0xFFFFFF, 0.35f), std::clamp(noise(u * 12 + 5, v * 4) * 1.6f - 0.8f, 0.0f, 1.0f));
        over(c, skull, cover(d, 1.2f));
    }
    // The muzzle points left; the howl raises it.
    const float mx = -0.55f, my = 0.12f - p.lift;
    {
        const float d =
            std::min(ellipse(u, v, mx, my, 0.52f, 0.24f), ellipse(u, v, -0.2f, 0.05f - p.lift * 0.5f, 0.45f, 0.33f)) *
            s;
        Colour snout = mix(hex(0xF4F9FF), furLow, (v - my + 0.25f) / 0.6f);
        over(c, snout, cover(d, 1.2f));
    }
    // The lower jaw opens below the muzzle; a dark mouth with fangs.
    {
        const float jy = my + 0.1f + p.jaw;
        const float mouth = triangle(u, v, mx - 0.45f, my + 0.14f, 0.05f, my + 0.12f, mx - 0.35f, jy + 0.05f) * s;
        if (p.jaw > 0.07f) {
            over(c, hex(0x3A0F1E), cover(mouth, 1.0f));
            over(c, hex(0x8A2E40, 0.8f), cover(ellipse(u, v, mx - 0.1f, jy - 0.02f, 0.22f, 0.05f) * s, 1.0f));
            for (int k = 0; k < 2; ++k) {
                const float fx = mx - 0.35f + 0.18f * k;
                over(c, hex(0xFFFFFF),
                     cover(triangle(u, v, fx - 0.04f, my + 0.13f, fx + 0.04f, my + 0.13f, fx,
                                    my + 0.13f + 0.08f + 0.04f * p.lip) *
                               s,
                           0.8f));
                over(c, hex(0xFFFFFF),
                     cover(triangle(u, v, fx - 0.03f, jy + 0.02f, fx + 0.03f, jy + 0.02f, fx + 0.01f, jy - 0.06f) * s,
                           0.8f));
            }
        }
        const float jaw = ellipse(u, v, mx + 0.08f, jy + 0.06f, 0.4f, 0.09f) * s;
        over(c, mix(furTop, furLow, 0.45f), cover(jaw, 1.0f));
    }
    // The bared lip: dark wrinkles on the muzzle.
    if (p.lip > 0.05f)
        for (int k = 0; k < 3; ++k) {
            const float d =
                segmentDistance(u, v, mx + 0.05f + 0.1f * k, my - 0.18f, mx + 0.12f + 0.1f * k, my - 0.05f) * s - 0.8f;
            over(c, hex(0x5A6B8A, 0.7f * p.lip), cover(d, 1.0f));
        }
    // The nose.
    over(c, hex(0x1B2233), cover(ellipse(u, v, mx - 0.48f, my - 0.06f, 0.09f, 0.07f) * s, 1.0f));
    over(c, hex(0x8FA3C8, 0.8f), cover(ellipse(u, v, mx - 0.5f, my - 0.09f, 0.03f, 0.02f) * s, 1.0f));
    // The eyes: narrow, glowing ice blue, with a halo.
    for (int side = 0; side < 2; ++side) {
        const float ex = side == 0 ? -0.18f : 0.3f, ey = -0.22f - p.lift * 0.3f;
        const float open = 0.07f * (1 - p.blink) + 0.008f;
        const float glowD = std::hypot(u - ex, v - ey);
        over(c, hex(0x7FE6FF, 0.55f * p.eyeGlow), std::exp(-std::pow(glowD / 0.16f, 2)));
        const float eye = ellipse(u, v, ex, ey, side == 0 ? 0.1f : 0.09f, open) * s;
        over(c, hex(0x0E1A2E), cover(eye - 1.0f, 1.0f));
        over(c, mix(hex(0x9FF0FF), hex(0xFFFFFF), p.eyeGlow), cover(eye, 1.0f));
    }
    // The frost breath: cold clouds rolling out of the mouth to the left.
    if (p.breath > 0) {
        for (int k = 0; k < 7; ++k) {
            const float life = p.breath * 1.4f - k * 0.1f;
            if (life <= 0 || life > 1) continue;
            const float bx = mx - 0.6f - life * (1.2f + 0.2f * k), by = my + 0.2f + 0.25f * std::sin(k * 2.3f) * life;
            const float r = 0.12f + 0.3f * life;
            const float d = std::hypot(u - bx, v - by) / r;
            const float puff = std::exp(-d * d * 2) * (1 - life) * (0.6f + 0.4f * noise(u * 6 + k, v * 6));
            over(c, hex(0xDDF4FF, 0.9f), puff);
        }
    }
    // The shoulders fade out towards the frame's lower edge.
    c.a *= p.fade * std::clamp((h - y) / (0.18f * h), 0.0f, 1.0f);
    return c;
}

// ---- the machine's face ---------------------------------------------------------------------

inline Colour maskAt(float x, float y, float w, float h, const std::string& mood, float t) {
    const float s = std::min(w, h) * 0.42f;
    float cx = w * 0.5f, cy = h * 0.5f;
    if (mood == "fire") cx += s * 0.03f * std::sin(24 * kPi * t);
    const float u = (x - cx) / s, v = (y - cy) / s;
    Colour c{0, 0, 0, 0};
    // Mood colours: the eyes' light and the aura.
    Colour light = hex(0xFFB347);
    float frost = 0.0f, aura = 0.25f + 0.1f * std::sin(2 * kPi * t);
    if (mood == "fire") light = hex(0xFF6A1A), aura = 0.6f + 0.3f * std::sin(6 * kPi * t);
    if (mood == "ice") light = hex(0x9FE8FF), frost = 0.55f + 0.1f * std::sin(2 * kPi * t);
    if (mood == "freezing") light = hex(0xCFEFFF), frost = 0.2f + 0.8f * t;
    if (mood == "win") light = hex(0xFFE68A), aura = 0.7f + 0.3f * std::sin(4 * kPi * t);
    // The aura behind the mask.
    const float r = std::hypot(u, v);
    over(c, Colour{light.r, light.g, light.b, aura * 0.8f}, std::exp(-std::pow((r - 0.95f) / 0.2f, 2)));
    if (mood == "fire" || mood == "win")
        for (int k = 0; k < 10; ++k) {
            const float a = k * 2 * kPi / 10 + t * 2 * kPi * (mood == "win" ? 0.25f : 0.0f);
            const float flick = mood == "fire" ? 0.12f * noise(k * 3.1f, t * 6) : 0.1f;
            const float fx = std::cos(a) * (1.0f + flick), fy = std::sin(a) * (1.0f + flick);
            const float d = std::hypot(u - fx, v - fy) / (0.16f + flick);
            over(c, Colour{light.r, light.g * 0.9f, light.b * 0.7f, 0.7f}, std::exp(-d * d * 2));
        }
    // The bronze plate with a rim and rivets.
    const float plate = ellipse(u, v, 0, 0.02f, 0.86f, 0.96f) * s;
    Colour bronze = mix(hex(0xE3B06A), hex(0x6A3E1C), (v + 1) / 2);
    over(bronze, hex(0xFFF0C8, 0.5f), std::exp(-std::pow((std::hypot(u + 0.35f, v + 0.45f)) / 0.3f, 2)));
    over(bronze, hex(0x3A2210, 0.35f), std::clamp(noise(u * 7, v * 7) * 1.4f - 0.7f, 0.0f, 1.0f));
    const float rim = std::clamp(-plate / (0.09f * s), 0.0f, 1.0f);
    if (rim < 1) over(bronze, mix(hex(0x4A2A12), hex(0xC88A44), rim), 1 - rim);
    over(c, bronze, cover(plate, 1.2f));
    for (int k = 0; k < 12; ++k) {
        const float a = k * 2 * kPi / 12;
        const float rx = 0.78f * std::cos(a), ry = 0.02f + 0.88f * std::sin(a);
        const float d = std::hypot(u - rx, v - ry);
        over(c, mix(hex(0xFFE2A8), hex(0x7A4A20), (v - ry + 0.04f) / 0.08f), cover((d - 0.035f) * s, 1.0f));
    }
    // The brow ridge and the carved nose.
    over(c, hex(0x5A3418, 0.8f),
         cover((std::fabs(v + 0.28f + 0.12f * u * u) - 0.03f) * s, 1.2f) * (std::fabs(u) < 0.6f ? 1.0f : 0.0f));
    over(c, hex(0x8A5A2A), cover(triangle(u, v, 0, -0.2f, -0.1f, 0.25f, 0.1f, 0.25f) * s, 1.0f));
    // The eyes: slits lit from within.
    for (int side = -1; side <= 1; side += 2) {
        const float ex = 0.32f * side, ey = -0.1f;
        const float d = ellipse(u, v, ex, ey, 0.2f, 0.075f) * s;
        over(c, hex(0x1A0C06), cover(d - 1.5f, 1.0f));
        over(c, light, cover(d, 1.0f));
        over(c, Colour{light.r, light.g, light.b, 0.6f}, std::exp(-std::pow(std::hypot(u - ex, v - ey) / 0.22f, 2)));
    }
    // The mouth: a grille.
    {
        const float d = ellipse(u, v, 0, 0.5f, 0.34f, 0.1f) * s;
        over(c, hex(0x1A0C06), cover(d, 1.0f));
        for (int k = -3; k <= 3; ++k)
            over(c, hex(0xB07A3A), cover((std::fabs(u - k * 0.09f) - 0.012f) * s, 1.0f) * cover(d, 1.0f));
        over(c, Colour{light.r, light.g, light.b, 0.35f}, cover(d + 2, 1.0f));
    }
    // Frost creeping over the plate: pale ice with crystals from the edge inwards.
    if (frost > 0) {
        const float reach = 1.0f - frost * 0.95f;
        const float edge = r + 0.12f * noise(std::atan2(v, u) * 4 + 7, r * 3);
        const float iced = std::clamp((edge - reach) / 0.08f, 0.0f, 1.0f) * cover(plate, 1.2f);
        Colour ice = mix(hex(0xF2FBFF), hex(0x8CC8EE), noise(u * 10, v * 10));
        over(c, Colour{ice.r, ice.g, ice.b, 0.85f}, iced);
        for (int k = 0; k < 14; ++k) {
            const float a = k * 2.4f, rr = 0.55f + 0.35f * hash(k, 1.0f);
            if (rr < reach) continue;
            const float sx = rr * std::cos(a), sy = rr * std::sin(a);
            const float d = std::min(segmentDistance(u, v, sx - 0.07f, sy, sx + 0.07f, sy),
                                     std::min(segmentDistance(u, v, sx - 0.035f, sy - 0.06f, sx + 0.035f, sy + 0.06f),
                                              segmentDistance(u, v, sx - 0.035f, sy + 0.06f, sx + 0.035f, sy - 0.06f)));
            over(c, hex(0xFFFFFF), cover((d - 0.008f) * s, 1.0f) * cover(plate, 1.2f));
        }
    }
    return c;
}

// Draws frame t (0..1) of a boss clip into `rgba` (w x h x 4, straight
// alpha). False for a kind that is not the boss's.
inline bool drawBossClip(const std::string& kind, const std::string& motion, int w, int h, float t, uint8_t* rgba) {
    if (kind != "wolf" && kind != "mask") return false;
    const WolfPose pose = wolfPose(motion, t);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx) {
                    const float px = x + 0.25f + 0.5f * sx, py = y + 0.25f + 0.5f * sy;
                    const Colour c = kind == "wolf" ? wolfAt(px, py, fw, fh, pose) : maskAt(px, py, fw, fh, motion, t);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            uint8_t* p = rgba + (static_cast<size_t>(y) * w + x) * 4;
            auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
            p[0] = byte(a > 0 ? r / a : 0);
            p[1] = byte(a > 0 ? g / a : 0);
            p[2] = byte(a > 0 ? b / a : 0);
            p[3] = byte(a / 4);
        }
    return true;
}

}  // namespace bossclips
