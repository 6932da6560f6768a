// Builds the puzzle hub's scenes (vta/<name>.vta) and the textures they name
// (textures/puzzle_*.png):
//   godess_bottom          the goddess seated on her plinth before a round
//       stele, below the shoulders (she holds the disc at her chest).
//   godess_top_1, godess_top_spin_1, godess_idle_pose  her head and
//       shoulders rising into place, turning once, and at rest breathing,
//       the last with the objects "tag_eye_left" and "tag_eye_right".
//   godess_eye_left, godess_eye_right  the glowing eyes, about their middles.
//   godess_circle, godess_circle_1 .. _8  the jewelled disc with its glow
//       sweep and the eight mosaic pieces of its picture, about the disc's
//       middle in the x-z plane facing -y.
//   emitter_puzzle_open    the burst of light from the disc.
//   glow_1 .. glow_8       the halos behind the stage buttons.
//   clouds, birds          the sky's cloud band and flock, x-z pixel scenes.
// The statue is carved as a distance field and rendered into its textures
// with its light (the scenes run unlit); its meshes are reliefs of that
// field seen from the front (and, for the turning top, the back), textured
// by projection, so what the camera sees is the rendering.
// Usage: make_puzzle_scenes <run folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/scenes/SceneObjects.h"
#include "tools/scenes/SceneToolMain.h"
#include "tools/scenes/TexturePaint.h"
#include "tools/scenes/ValleyLayout.h"
#include "tools/scenes/VtaWriter.h"

namespace {

using artkit::kPi;
using artkit::mix;
using artkit::smooth;
using artkit::valueNoise;
using vtabuild::addObject;
using vtabuild::ObjectDescription;
using vtabuild::Pose;
using vtabuild::SceneDescription;
using vtabuild::setOpacity;
using vtabuild::setPivot;
using vtapaint::rgb;
using vtapaint::Rgba;

using P3 = valley::Vec3<double>;

double dot(P3 a, P3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double length(P3 a) {
    return std::sqrt(dot(a, a));
}
P3 unit(P3 a) {
    const double l = length(a);
    return l > 0 ? a * (1 / l) : P3{0, 0, 1};
}
P3 scaled(P3 a, P3 s) {
    return {a.x * s.x, a.y * s.y, a.z * s.z};
}

// ---------------------------------------------------------------- the carving

// The statue's axis in the scenes. The disc scenes are laid out about the
// disc's middle, which the drawing moves to (-29, -32, 85.5), before her
// chest and between her hands.
constexpr double kAxisX = -28.5;
constexpr double kDiscRadius = 11.5, kPictureRadius = 9.6;
// The head and shoulders part from the body at this height.
constexpr double kSplit = 94.5;

enum Material { kStone, kGold, kTurquoise, kRuby, kEye };
enum class Part { kBottom, kTop, kWhole };

struct Sample {
    double d = 1e9;
    Material material = kStone;
};

void add(Sample& s, double d, Material m) {
    if (d < s.d) s = {d, m};
}
// A smooth union: the blend keeps the nearer piece's material.
void blend(Sample& s, double d, Material m, double k) {
    const double h = std::clamp(0.5 + 0.5 * (d - s.d) / k, 0.0, 1.0);
    const double joined = d + (s.d - d) * h - k * h * (1 - h);
    s = {joined, d < s.d ? m : s.material};
}
void cut(Sample& s, double d, double k) {
    const double h = std::clamp(0.5 - 0.5 * (s.d + d) / k, 0.0, 1.0);
    s.d = s.d + (-d - s.d) * h + k * h * (1 - h);
}

double ellipsoid(P3 p, P3 c, P3 r) {
    const P3 q = p - c;
    const double k0 = length(scaled(q, {1 / r.x, 1 / r.y, 1 / r.z}));
    const double k1 = length(scaled(q, {1 / (r.x * r.x), 1 / (r.y * r.y), 1 / (r.z * r.z)}));
    return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min({r.x, r.y, r.z});
}
double capsule(P3 p, P3 a, P3 b, double r) {
    const P3 pa = p - a, ba = b - a;
    const double h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
double roundBox(P3 p, P3 c, P3 half, double r) {
    const P3 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r, std::fabs(p.z - c.z) - half.z + r};
    const P3 out{std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0)};
    return length(out) + std::min(std::max({q.x, q.y, q.z}), 0.0) - r;
}

// The plinth's frieze: rosettes between two grooves, carved 0.5 deep.
double frieze(double x, double z) {
    const double groove = smooth(0.7, 0.2, std::fabs(z - 10.5)) + smooth(0.7, 0.2, std::fabs(z - 29.5));
    const double cx = std::round(x / 11) * 11;
    const double r = std::hypot(x - cx, z - 20), a = std::atan2(z - 20, x - cx);
    const double petals = smooth(0.5, 0.1, std::fabs(r - (2.2 + 1.4 * std::fabs(std::cos(4 * a))))) * (r < 4.2);
    const double ring = smooth(0.6, 0.2, std::fabs(r - 4.6));
    return std::min(1.0, groove + petals + ring);
}

// The plinth, the seat and the stele behind the figure.
void throne(Sample& s, P3 p) {
    double plinth = roundBox(p, {0, 2, 19}, {30, 24, 19}, 1.5);
    if (p.z > 8 && p.z < 32) plinth += 0.5 * frieze(p.x, p.z);
    add(s, plinth, kStone);
    add(s, roundBox(p, {0, 2, 37}, {32, 26, 2}, 0.8), kStone);
    add(s, roundBox(p, {0, 2, 1.5}, {32, 26, 1.5}, 0.6), kStone);
    add(s, roundBox(p, {0, 6, 45}, {25, 20, 8}, 2), kStone);
    // The stele, round at the top, with sun rays carved behind the head and a raised gold rim.
    const double dz = p.z - 116, r = std::hypot(p.x, dz);
    double stele = std::min(roundBox(p, {0, 18, 80}, {25, 4, 36}, 1.5), std::max(r - 25, std::fabs(p.y - 18) - 4));
    if (r < 22 && p.z > 96) stele += 0.35 * smooth(0.55, 0.95, std::fabs(std::cos(12 * std::atan2(dz, p.x))));
    add(s, stele, kStone);
    const double rim = std::max(std::fabs(r - 23) - 0.9, std::fabs(p.y - 13.8) - 0.6);
    add(s, std::max(rim, 96 - p.z), kGold);
}

// The seated body below the shoulders: legs under the robe, torso, arms
// reaching forward to hold the disc, the belt and bracelets.
void body(Sample& s, P3 p) {
    Sample b;
    add(b, ellipsoid(p, {0, 4, 58}, {15, 13, 8}), kStone);
    for (double side : {-1.0, 1.0}) {
        blend(b, capsule(p, {7.5 * side, 6, 57}, {8.5 * side, -17, 56}, 7), kStone, 3);
        blend(b, capsule(p, {8.5 * side, -18, 54}, {9 * side, -21, 42}, 5.5), kStone, 3);
        blend(b, ellipsoid(p, {9.5 * side, -25, 40.5}, {3.5, 6, 2.2}), kStone, 1);
    }
    blend(b, roundBox(p, {0, -19, 46}, {9, 2.5, 7}, 2), kStone, 3);
    // The robe's folds, falling from the knees.
    if (p.z < 58) b.d += 0.3 * std::sin(p.x * 1.7 + 0.15 * p.z) * smooth(58, 50, p.z);
    blend(b, ellipsoid(p, {0, 4, 70}, {11, 8.5, 10}), kStone, 4);
    blend(b, ellipsoid(p, {0, 3, 85}, {14, 9, 11}), kStone, 4);
    blend(b, capsule(p, {-15, 4, 95}, {15, 4, 95}, 5.5), kStone, 4);
    add(b, ellipsoid(p, {0, 4, 65}, {11.4, 9, 1.6}), kGold);
    for (double side : {-1.0, 1.0}) {
        const P3 shoulder{17 * side, 4, 94}, elbow{20 * side, -5, 79}, wrist{14 * side, -27, 85};
        blend(b, capsule(p, shoulder, elbow, 4.2), kStone, 1.5);
        blend(b, capsule(p, elbow, wrist, 3.4), kStone, 1.5);
        blend(b, ellipsoid(p, {13.3 * side, -30, 85.5}, {2.4, 3.6, 4.2}), kStone, 1.2);
        add(b, capsule(p, elbow + (wrist - elbow) * 0.72, elbow + (wrist - elbow) * 0.8, 3.9), kGold);
    }
    add(s, b.d, b.material);
}

// The head with its hair, crown and collar, and the neck.
void head(Sample& s, P3 p) {
    Sample h;
    add(h, ellipsoid(p, {0, -0.5, 114}, {6, 6.8, 8}), kStone);
    blend(h, ellipsoid(p, {0, -4, 109.5}, {4, 3.6, 3.2}), kStone, 2);
    blend(h, capsule(p, {0, -7.3, 116}, {0, -8.2, 112.6}, 0.95), kStone, 0.8);
    blend(h, ellipsoid(p, {0, -6.9, 110.6}, {1.9, 0.9, 0.75}), kStone, 0.4);
    blend(h, capsule(p, {0, 2, 95}, {0, 0.5, 106}, 4.2), kStone, 2);
    for (double side : {-1.0, 1.0}) {
        const P3 eye{2.5 * side, -7.4, 116.3};
        cut(h, length(p - eye) - 1.45, 0.5);
        if (length(p - eye) < 1.75) h.material = kEye;
    }
    // The hair, parted over the brow and falling behind the shoulders in tresses.
    double hair = std::max(ellipsoid(p, {0, 1.2, 116}, {7.1, 7.6, 9}), -(p.y + 3.2 + 0.55 * (p.z - 117)));
    for (double side : {-1.0, 1.0}) hair = std::min(hair, capsule(p, {6.2 * side, 3, 111}, {8.5 * side, 5, 97}, 2.6));
    hair += 0.18 * std::sin(std::atan2(p.x, p.y - 1) * 26 + 0.3 * p.z);
    add(h, hair, kStone);
    // The crown: a tall band with jewels round its front and a sun on its brow.
    const double cr = 6.2 + 0.8 * (p.z - 121.5) / 8.5;
    add(h, std::max(std::hypot(p.x, p.y - 0.8) - cr, std::fabs(p.z - 125.75) - 4.25) - 0.2, kGold);
    for (int i = -2; i <= 2; ++i) {
        const double a = i * 0.5;
        const P3 jewel{std::sin(a) * 6.7, 0.8 - std::cos(a) * 6.7, 123.6};
        add(h, length(p - jewel) - (i == 0 ? 1.1 : 0.8), i == 0 ? kRuby : kTurquoise);
    }
    add(h, std::max(std::hypot(p.x, p.z - 128) - 2.4, std::fabs(p.y + 7.2) - 0.4) - 0.2, kGold);
    add(h, length(p - P3{0, -7.7, 128}) - 0.9, kTurquoise);
    // The broad collar on the shoulders, beaded at its rim.
    const double collar = ellipsoid(p, {0, 2.8, 98.2}, {12.5, 9.2, 1.6}) +
                          0.15 * std::sin(std::atan2(p.x, p.y - 2.5) * 40) * smooth(9, 12, std::hypot(p.x, p.y));
    add(h, collar, kGold);
    add(s, h.d, h.material);
}

Sample carve(P3 p, Part part) {
    Sample s;
    if (part != Part::kTop) {
        throne(s, p);
        Sample b;
        body(b, p);
        if (part == Part::kBottom) b.d = std::max(b.d, p.z - kSplit - 1);
        add(s, b.d, b.material);
    }
    if (part != Part::kBottom) {
        Sample t;
        body(t, p);
        head(t, p);
        if (part == Part::kTop) t.d = std::max(t.d, kSplit - 1 - p.z);
        add(s, t.d, t.material);
    }
    return s;
}

// ---------------------------------------------------------------- rendering

const P3 kToSun = unit({-0.45, -0.75, 0.6});

P3 normalAt(P3 p, Part part) {
    const double e = 0.02;
    const P3 k[4] = {{1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {1, 1, 1}};
    P3 n{};
    for (const P3& d : k) n = n + d * carve(p + d * e, part).d;
    return unit(n);
}

double occlusion(P3 p, P3 n) {
    double o = 0;
    for (int i = 1; i <= 5; ++i) {
        const double h = 0.6 * i;
        o += (h - carve(p + n * h, Part::kWhole).d) / std::pow(2.0, i);
    }
    return std::clamp(1 - 0.9 * o, 0.25, 1.0);
}

double sunlight(P3 p) {
    double light = 1, t = 0.3;
    for (int i = 0; i < 48 && t < 80; ++i) {
        const double d = carve(p + kToSun * t, Part::kWhole).d;
        if (d < 0.01) return 0.1;
        light = std::min(light, 6 * d / t);
        t += std::clamp(d, 0.2, 4.0);
    }
    return std::clamp(light, 0.1, 1.0);
}

Rgba albedo(const Sample& s, P3 p) {
    const double grain = valueNoise(p.x * 0.9 + 40, p.z * 0.9) * 0.6 + valueNoise(p.x * 3.1, p.z * 3.1 + p.y) * 0.4;
    const double vein = smooth(0.06, 0.0, std::fabs(valueNoise(p.x * 0.25 + p.y * 0.2, p.z * 0.25) - 0.5));
    switch (s.material) {
        case kGold:
            return mix(rgb(0xB07A28), rgb(0xF2C85A), grain);
        case kTurquoise:
            return mix(rgb(0x0E7F86), rgb(0x4AE0D0), grain);
        case kRuby:
            return mix(rgb(0x8A1020), rgb(0xE0384A), grain);
        case kEye:
            return rgb(0x9FF5EC);
        default:
            return mix(mix(rgb(0xCDBB9C), rgb(0xEDE2CB), grain), rgb(0xB8A486), 0.35 * vein);
    }
}

// The carving's colour at surface point p seen along `view` (towards the eye).
Rgba shade(P3 p, Part part, P3 view) {
    const Sample s = carve(p, part);
    const P3 n = normalAt(p, part);
    const Rgba base = albedo(s, p);
    if (s.material == kEye) return {base.r, base.g, base.b, 1};
    const double diffuse = std::max(0.0, dot(n, kToSun)) * sunlight(p + n * 0.05);
    const double sky = 0.5 + 0.2 * n.z;
    const double ao = occlusion(p, n);
    const double rim = 0.25 * std::pow(1 - std::fabs(dot(n, view)), 3);
    double specular = 0;
    if (s.material != kStone) {
        const P3 half = unit(kToSun + view);
        specular = (s.material == kGold ? 0.8 : 1.2) * std::pow(std::max(0.0, dot(n, half)), 28);
    }
    const double warm = diffuse * 0.8;
    auto channel = [&](double c, double tint, double skyTint) {
        return c * (sky * ao * skyTint + warm * tint) + rim + specular;
    };
    return {channel(base.r, 1.05, 0.92), channel(base.g, 0.98, 0.97), channel(base.b, 0.86, 1.08), 1};
}

// A view of one part straight along y, from the front (-y) or the back,
// over the rectangle x0..x1, z0..z1 (u along x seen from the eye, v down).
struct View {
    Part part;
    bool front;
    double x0, x1, z0, z1;

    P3 at(double u, double v, double y) const {
        const double x = front ? x0 + (x1 - x0) * u : x1 - (x1 - x0) * u;
        return {x, y, z1 - (z1 - z0) * v};
    }
    double u(double x) const { return front ? (x - x0) / (x1 - x0) : (x1 - x) / (x1 - x0); }
    double v(double z) const { return (z1 - z) / (z1 - z0); }
    double dir() const { return front ? 1 : -1; }
};

// Marches from the view's side; the depth y of the surface, or the nearest
// the ray passed (as a negative `closest`) when it misses.
struct Ray {
    bool hit = false;
    double y = 0, closest = 1e9, closestY = 0;
};

Ray march(const View& view, double u, double v) {
    Ray ray;
    const double start = -60 * view.dir();
    double t = 0;
    for (int i = 0; i < 200 && t < 120; ++i) {
        const double y = start + view.dir() * t;
        const double d = carve(view.at(u, v, y), view.part).d;
        if (d < ray.closest) ray.closest = d, ray.closestY = y;
        if (d < 0.01) {
            ray.hit = true;
            ray.y = y;
            return ray;
        }
        t += std::max(d * 0.8, 0.01);
    }
    return ray;
}

// Renders a view into a texture: the carving with its light, its outline
// smoothed over a texel, colour carried past the outline for filtering.
bool renderView(const std::filesystem::path& path, const View& view, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    const double texel = (view.x1 - view.x0) / width;
    const P3 eye{0, -view.dir(), 0};
    auto rows = [&](int first, int step) {
        for (int y = first; y < height; y += step)
            for (int x = 0; x < width; ++x) {
                const double u = (x + 0.5) / width, v = (y + 0.5) / height;
                const Ray ray = march(view, u, v);
                const double alpha = ray.hit ? 1 : std::clamp(0.5 - ray.closest / texel, 0.0, 1.0);
                Rgba c{0.8, 0.74, 0.64, 0};
                if (ray.hit || ray.closest < 3)
                    c = shade(view.at(u, v, ray.hit ? ray.y : ray.closestY), view.part, eye);
                uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                auto byte = [](double value) {
                    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
                };
                p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(alpha);
            }
    };
    const int threads = 4;
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) workers.emplace_back(rows, i, threads);
    for (std::thread& w : workers) w.join();
    return artkit::writePng(path.string(), width, height, pixels);
}

// ---------------------------------------------------------------- scene objects

uint32_t addVertex(ObjectDescription& o, P3 p, P3 n, double u, double v) {
    o.vertices.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                          static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z),
                          static_cast<float>(u), static_cast<float>(v)});
    return static_cast<uint32_t>(o.vertices.size() - 1);
}

// A rectangle round `centre` spanning `across` and `up` (half extents), the
// whole texture on it, its top along +up.
void addPanel(ObjectDescription& o, P3 centre, P3 across, P3 up, P3 normal) {
    const uint32_t a = addVertex(o, centre - across - up, normal, 0, 1);
    const uint32_t b = addVertex(o, centre + across - up, normal, 1, 1);
    const uint32_t c = addVertex(o, centre + across + up, normal, 1, 0);
    const uint32_t d = addVertex(o, centre - across + up, normal, 0, 0);
    o.triangles.insert(o.triangles.end(), {a, b, c, a, c, d});
}

// A square facing -y in the x-z plane.
void addFacing(ObjectDescription& o, P3 centre, double half) {
    addPanel(o, centre, {half, 0, 0}, {0, 0, half}, {0, -1, 0});
}

// The relief of a view's surface: a grid of `step` units whose corners sit
// on the carving (grown two cells past the outline, where the texture's
// alpha ends it), textured by the view's projection. Moved to the axis.
void addRelief(ObjectDescription& o, const View& view, double step) {
    const int nx = static_cast<int>(std::ceil((view.x1 - view.x0) / step)) + 1;
    const int nz = static_cast<int>(std::ceil((view.z1 - view.z0) / step)) + 1;
    std::vector<double> depth(static_cast<size_t>(nx) * nz);
    std::vector<int> known(depth.size());
    auto index = [nx](int i, int k) { return static_cast<size_t>(k) * nx + i; };
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i) {
            const double x = std::min(view.x0 + i * step, view.x1), z = std::max(view.z1 - k * step, view.z0);
            const Ray ray = march(view, view.u(x), view.v(z));
            depth[index(i, k)] = ray.y;
            known[index(i, k)] = ray.hit;
        }
    for (int ring = 0; ring < 2; ++ring) {
        const std::vector<int> before = known;
        for (int k = 0; k < nz; ++k)
            for (int i = 0; i < nx; ++i) {
                if (before[index(i, k)]) continue;
                double sum = 0;
                int count = 0;
                for (int dk = -1; dk <= 1; ++dk)
                    for (int di = -1; di <= 1; ++di) {
                        const int ii = i + di, kk = k + dk;
                        if (ii < 0 || kk < 0 || ii >= nx || kk >= nz || !before[index(ii, kk)]) continue;
                        sum += depth[index(ii, kk)];
                        ++count;
                    }
                if (count == 0) continue;
                depth[index(i, k)] = sum / count + view.dir() * 0.5;
                known[index(i, k)] = 1;
            }
    }
    std::vector<uint32_t> vertexOf(depth.size(), UINT32_MAX);
    auto vertex = [&](int i, int k) {
        uint32_t& v = vertexOf[index(i, k)];
        if (v != UINT32_MAX) return v;
        const double x = std::min(view.x0 + i * step, view.x1), z = std::max(view.z1 - k * step, view.z0);
        v = addVertex(o, {x + kAxisX, depth[index(i, k)], z}, {0, -view.dir(), 0}, view.u(x), view.v(z));
        return v;
    };
    for (int k = 0; k + 1 < nz; ++k)
        for (int i = 0; i + 1 < nx; ++i) {
            if (!known[index(i, k)] || !known[index(i + 1, k)] || !known[index(i, k + 1)] ||
                !known[index(i + 1, k + 1)])
                continue;
            const uint32_t a = vertex(i, k), b = vertex(i + 1, k), c = vertex(i + 1, k + 1), d = vertex(i, k + 1);
            o.triangles.insert(o.triangles.end(), {a, b, c, a, c, d});
        }
}

// ---------------------------------------------------------------- the statue's scenes

const View kBottomView{Part::kBottom, true, -36, 36, 4, 148};
const View kTopFront{Part::kTop, true, -22, 22, 88, 140};
const View kTopBack{Part::kTop, false, -22, 22, 88, 140};

ObjectDescription& addStatueObject(SceneDescription& scene, const std::string& name, const std::string& texture,
                                   bool compact) {
    ObjectDescription& o = addObject(scene, name, texture, false);
    o.compact = compact;
    return o;
}

SceneDescription statueBottom() {
    SceneDescription scene;
    scene.length = 1;
    addRelief(addStatueObject(scene, "godess_bottom", "puzzle_godess_bottom_texture", false), kBottomView, 1.5);
    return scene;
}

// The head and shoulders: the front relief, and the back's for a turn.
void addTop(SceneDescription& scene, bool withBack, bool compact) {
    addRelief(addStatueObject(scene, "godess_top", "puzzle_godess_top_texture", compact), kTopFront, 1.0);
    if (withBack)
        addRelief(addStatueObject(scene, "godess_top_back", "puzzle_godess_top_back_texture", compact), kTopBack, 1.0);
}

// The glow of the eyes in the carving: small glowing discs on the sockets,
// drawn additively.
void addEyeGlints(SceneDescription& scene, const std::string& name) {
    ObjectDescription& o = addObject(scene, name, "puzzle_eye_glow_texture", true);
    for (double side : {-1.0, 1.0}) addFacing(o, {kAxisX + 2.5 * side, -8.2, 116.3}, 2.2);
}

constexpr double kTopPivotZ = kSplit;

SceneDescription statueTopIntro() {
    SceneDescription scene;
    scene.length = 3.5;
    addTop(scene, false, true);
    // Rising out of the body, slowing into place.
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0, eased = 1 - std::pow(1 - t, 3);
        Pose pose;
        pose.time = static_cast<float>(0.3 + 2.6 * t);
        pose.dz = static_cast<float>(-38 * (1 - eased));
        scene.objects[0].poses.push_back(pose);
    }
    setOpacity(scene.objects[0], {{0, 0}, {0.6f, 1}});
    addEyeGlints(scene, "eyes_waking");
    setOpacity(scene.objects[1], {{0, 0}, {2.8f, 0}, {3.2f, 1}, {3.5f, 0.6f}});
    ObjectDescription& flare = addObject(scene, "flare", "puzzle_soft_glow_texture", true);
    addFacing(flare, {kAxisX, -12, 114}, 18);
    setPivot(flare, {kAxisX, -12, 114});
    setOpacity(flare, {{0, 0}, {2.6f, 0}, {3.0f, 0.55f}, {3.5f, 0}});
    flare.poses = {{2.6f, 0.5f}, {3.5f, 1.3f}};
    return scene;
}

SceneDescription statueTopSpin() {
    SceneDescription scene;
    scene.length = 1.0;
    addTop(scene, true, true);
    for (ObjectDescription& o : scene.objects) {
        setPivot(o, {kAxisX, 0, kTopPivotZ});
        for (int i = 0; i <= 24; ++i) {
            const double t = i / 24.0, eased = (1 - std::cos(kPi * t)) / 2;
            Pose pose;
            pose.time = static_cast<float>(t);
            pose.spinDegrees = static_cast<float>(360 * eased);
            o.poses.push_back(pose);
        }
    }
    return scene;
}

// The eyes' places in the idle pose (the pivots of its tag objects).
const P3 kEyeLeft{kAxisX + 2.5, -7.0, 116.3}, kEyeRight{kAxisX - 2.5, -7.0, 116.3};

SceneDescription statueIdle() {
    SceneDescription scene;
    scene.length = 4;
    addTop(scene, false, false);
    // Breathing: the shoulders rise a little and settle.
    const float rise = 0.12f;
    scene.objects[0].poses = {{0, 1, 0, 0, 0, 0}, {2, 1, 0, 0, 0, rise}, {4, 1, 0, 0, 0, 0}};
    for (const auto& [name, at] : {std::pair{"tag_eye_left", kEyeLeft}, std::pair{"tag_eye_right", kEyeRight}}) {
        ObjectDescription& tag = addObject(scene, name, "puzzle_eye_glow_texture", true);
        addFacing(tag, at, 0.01);
        setPivot(tag, at);
        tag.channels[2] = {
            {0, static_cast<float>(at.z)}, {2, static_cast<float>(at.z + rise)}, {4, static_cast<float>(at.z)}};
        setOpacity(tag, {{0, 0}});
    }
    return scene;
}

// An eye about its middle: the glowing eyeball a little before it (so it
// turns as it follows the pointer) and its halo.
SceneDescription eye() {
    SceneDescription scene;
    scene.length = 1;
    ObjectDescription& ball = addObject(scene, "eyeball", "puzzle_eye_texture", false);
    addPanel(ball, {0, -1.2, 0}, {1.35, 0, 0}, {0, 0, 0.85}, {0, -1, 0});
    ObjectDescription& halo = addObject(scene, "eye_glow", "puzzle_eye_glow_texture", true);
    addFacing(halo, {0, -1.4, 0}, 2.4);
    setOpacity(halo, {{0, 0.8f}});
    return scene;
}

// ---------------------------------------------------------------- the disc

// A flat fan in the disc's plane (built in x-y, written upright into x-z):
// the ring between radii r0 and r1 over angles a0..a1 (radians from +x,
// counter-clockwise as seen from the front), textured by its place on the
// disc's square.
void addFan(ObjectDescription& o, double r0, double r1, double a0, double a1, double lift, double uvRadius) {
    const int steps = std::max(2, static_cast<int>(std::ceil((a1 - a0) / (kPi / 32))));
    auto at = [&](double r, double a) {
        // Seen from the front (-y) +x is to the right; upright writes y as z.
        const double x = r * std::cos(a), y = r * std::sin(a);
        return addVertex(o, {x, y, lift}, {0, 0, 1}, 0.5 + x / (2 * uvRadius), 0.5 - y / (2 * uvRadius));
    };
    for (int i = 0; i < steps; ++i) {
        const double a = a0 + (a1 - a0) * i / steps, b = a0 + (a1 - a0) * (i + 1) / steps;
        const uint32_t p = at(r0, a), q = at(r1, a), r = at(r1, b), s = at(r0, b);
        o.triangles.insert(o.triangles.end(), {p, q, r, p, r, s});
    }
}

ObjectDescription& addDiscObject(SceneDescription& scene, const std::string& name, const std::string& texture,
                                 bool additive) {
    ObjectDescription& o = addObject(scene, name, texture, additive);
    o.upright = true;
    setPivot(o, {0, 0, 0});
    return o;
}

SceneDescription disc() {
    SceneDescription scene;
    scene.length = 2;
    addFan(addDiscObject(scene, "disc", "puzzle_disc_texture", false), 0, kDiscRadius, 0, 2 * kPi, 0, kDiscRadius);
    // The glow sweep: a bright wedge running once round, and the rim lighting up.
    ObjectDescription& sweep = addDiscObject(scene, "sweep", "puzzle_sweep_texture", true);
    addFan(sweep, 0, kDiscRadius * 1.05, 0, 2 * kPi, 0.3, kDiscRadius * 1.05);
    setOpacity(sweep, {{0, 0}, {0.25f, 1}, {1.7f, 1}, {2, 0}});
    for (int i = 0; i <= 16; ++i) {
        Pose pose;
        pose.time = static_cast<float>(2.0 * i / 16);
        pose.spinDegrees = static_cast<float>(-360.0 * i / 16);
        sweep.poses.push_back(pose);
    }
    ObjectDescription& rim = addDiscObject(scene, "rim_glow", "puzzle_ring_texture", true);
    addFan(rim, 0, kDiscRadius * 1.35, 0, 2 * kPi, 0.35, kDiscRadius * 1.35);
    setOpacity(rim, {{0, 0}, {0.8f, 0.3f}, {1.6f, 1}, {2, 0}});
    return scene;
}

// Piece i (0..7) of the picture: the wedge clockwise from twelve o'clock.
SceneDescription piece(int i) {
    SceneDescription scene;
    scene.length = 1;
    const double a1 = kPi / 2 - i * kPi / 4, a0 = a1 - kPi / 4;
    addFan(addDiscObject(scene, "piece_" + std::to_string(i + 1), "puzzle_mosaic_texture", false), 0, kPictureRadius,
           a0, a1, 0.15, kPictureRadius);
    return scene;
}

// The burst from the disc: a ring of light spreading, rays turning out and
// sparks flying off.
SceneDescription openingBurst() {
    SceneDescription scene;
    scene.length = 1.5;
    ObjectDescription& ring = addDiscObject(scene, "shock_ring", "puzzle_ring_texture", true);
    addFan(ring, 0, kDiscRadius, 0, 2 * kPi, 0.5, kDiscRadius);
    ring.poses = {{0, 0.3f}, {0.5f, 1.6f}, {1.5f, 3.2f}};
    setOpacity(ring, {{0, 1}, {0.6f, 0.8f}, {1.5f, 0}});
    ObjectDescription& rays = addDiscObject(scene, "rays", "puzzle_rays_texture", true);
    addFan(rays, 0, kDiscRadius * 2.6, 0, 2 * kPi, 0.6, kDiscRadius * 2.6);
    rays.poses = {{0, 0.4f}, {0.4f, 1.0f, 10}, {1.5f, 1.3f, 40}};
    setOpacity(rays, {{0, 0}, {0.2f, 1}, {0.9f, 0.7f}, {1.5f, 0}});
    for (int i = 0; i < 16; ++i) {
        const double a = i * kPi / 8 + 0.2 * std::sin(i * 2.3), reach = 22 + 8 * std::sin(i * 1.7);
        ObjectDescription& spark = addDiscObject(scene, "spark_" + std::to_string(i), "puzzle_spark_texture", true);
        const uint32_t base = static_cast<uint32_t>(spark.vertices.size());
        for (auto [du, dv] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            addVertex(spark, {du * 1.4, dv * 1.4, 0.7}, {0, 0, 1}, (du + 1) / 2.0, (1 - dv) / 2.0);
        spark.triangles.insert(spark.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        const float dx = static_cast<float>(std::cos(a) * reach), dy = static_cast<float>(std::sin(a) * reach);
        spark.poses = {{0, 0.5f}, {0.15f, 1.2f, 0, dx * 0.3f, dy * 0.3f}, {1.2f, 0.6f, 90, dx, dy}};
        setOpacity(spark, {{0, 0}, {0.1f, 1}, {0.9f, 0.8f}, {1.2f, 0}});
    }
    return scene;
}

// ---------------------------------------------------------------- the stage glows

// The statue's camera once the intro has ended, on a 16:9 window.
struct Camera {
    P3 eye{kAxisX, -400, 30}, target{kAxisX, 0, 100};
    double halfFov = 6.75 * kPi / 180, aspect = 16.0 / 9;

    P3 forward() const { return unit(target - eye); }
    P3 right() const { return {1, 0, 0}; }
    P3 up() const {
        const P3 f = forward();
        return {0, -f.z, f.y};
    }
    // Where the ray through a window fraction (y down) meets the plane y = depth.
    P3 onPlane(double sx, double sy, double depth) const {
        const double t = std::tan(halfFov);
        const P3 dir = forward() + right() * ((2 * sx - 1) * t * aspect) + up() * ((1 - 2 * sy) * t);
        return eye + dir * ((depth - eye.y) / dir.y);
    }
    // Scene units per reference pixel at that point.
    double unitsPerPixel(P3 at) const { return 2 * length(at - eye) * std::tan(halfFov) / 1080; }
};

// Glow i (1..8): a halo behind stage button i - 1's place (two columns,
// four rows), facing the camera and breathing.
SceneDescription stageGlow(int i) {
    const int column = (i - 1) % 2, row = (i - 1) / 2;
    const Camera camera;
    const P3 at = camera.onPlane(0.15 + 0.7 * column, 0.29 + 0.1 * row, 0);
    const double px = camera.unitsPerPixel(at);
    SceneDescription scene;
    scene.length = 2;
    ObjectDescription& halo = addObject(scene, "glow", "puzzle_stage_glow_texture", true);
    addPanel(halo, at, camera.right() * (330 * px), camera.up() * (95 * px), camera.forward() * -1.0);
    setPivot(halo, at);
    setOpacity(halo, {{0, 0.6f}, {1, 0.75f}, {2, 0.6f}});
    ObjectDescription& motes = addObject(scene, "motes", "puzzle_spark_texture", true);
    for (int m = 0; m < 3; ++m) {
        const P3 spot = at + camera.right() * ((m - 1) * 200 * px) + camera.up() * ((m % 2 ? 40 : -40) * px);
        addPanel(motes, spot, camera.right() * (14 * px), camera.up() * (14 * px), camera.forward() * -1.0);
    }
    setPivot(motes, at);
    motes.poses = {{0, 1, 0, 0, 0, 0}, {1, 1.04f, 0, 0, 0, static_cast<float>(8 * px)}, {2, 1, 0, 0, 0, 0}};
    setOpacity(motes, {{0, 0.2f}, {1, 0.9f}, {2, 0.2f}});
    return scene;
}

// ---------------------------------------------------------------- the sky

// The cloud band: clouds in the x-z plane (pixels, z up) drifting right,
// each with a twin a span behind so the loop joins.
SceneDescription clouds() {
    SceneDescription scene;
    scene.length = 60;
    const double span = 5200;
    for (int i = 0; i < 9; ++i) {
        const double x = -2600 + i * span / 9 + 120 * std::sin(i * 3.1), z = 40 * std::sin(i * 1.9);
        const double w = 520 + 160 * std::sin(i * 2.7), h = w * 0.42;
        for (int twin = 0; twin < 2; ++twin) {
            ObjectDescription& o = addObject(scene, "cloud_" + std::to_string(i) + "_" + std::to_string(twin),
                                             i % 2 ? "puzzle_cloud_texture" : "puzzle_cloud_wide_texture", false);
            addPanel(o, {x - twin * span, 0, z}, {w / 2, 0, 0}, {0, 0, h / 2}, {0, -1, 0});
            o.poses = {{0}, {60, 1, 0, static_cast<float>(span)}};
            setOpacity(o, {{0, 0.9f}});
        }
    }
    return scene;
}

// A flock crossing the sky from left to right in loose formation, beating
// their wings (four pictures along the texture, switched by shifting u).
SceneDescription birds() {
    SceneDescription scene;
    scene.length = 24;
    const double formation[7][2] = {{0, 0}, {-40, -22}, {-46, 24}, {-85, -40}, {-92, 38}, {-130, -12}, {-150, 30}};
    for (int b = 0; b < 7; ++b) {
        ObjectDescription& o = addObject(scene, "bird_" + std::to_string(b), "puzzle_bird_texture", false);
        const double size = 16 + 3 * std::sin(b * 2.1);
        const uint32_t base = static_cast<uint32_t>(o.vertices.size());
        const P3 c{-900 + formation[b][0], 0, 260 + formation[b][1]};
        for (auto [du, dv] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            addVertex(o, {c.x + du * size, 0, c.z + dv * size * 0.5}, {0, -1, 0}, (du + 1) / 8.0, (1 - dv) / 2.0);
        o.triangles.insert(o.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        const double phase = b * 0.37;
        for (double t = 0; t <= scene.length + 1e-6; t += 0.1) {
            const int frame = static_cast<int>(std::floor((t + phase) / 0.1)) % 4;
            const float dx = static_cast<float>(1800 * t / scene.length);
            const float dz = static_cast<float>(60 * std::sin(t * 0.3 + b) - 120 * t / scene.length);
            for (double hold : {0.0, 0.099}) {
                if (t + hold > scene.length) continue;
                Pose pose;
                pose.time = static_cast<float>(t + hold);
                pose.dx = dx;
                pose.dz = dz;
                pose.du = frame * 0.25f;
                o.poses.push_back(pose);
            }
        }
    }
    return scene;
}

// ---------------------------------------------------------------- textures

Rgba glowColour(double strength, uint32_t core, uint32_t edge) {
    Rgba c = mix(rgb(edge), rgb(core), strength);
    c.a = std::clamp(strength, 0.0, 1.0);
    return c;
}

// The disc: a gold rim with jewels and notches round a dark carved face.
Rgba discTexture(double u, double v) {
    const double x = (u - 0.5) * 2 * kDiscRadius, y = (0.5 - v) * 2 * kDiscRadius;
    const double r = std::hypot(x, y), a = std::atan2(y, x);
    if (r > kDiscRadius) return {0, 0, 0, 0};
    const double light = 0.75 + 0.25 * (-x + y) / kDiscRadius;
    if (r > kPictureRadius + 0.35) {
        const double across = (r - kPictureRadius - 0.35) / (kDiscRadius - kPictureRadius - 0.35);
        const double bevel = 0.7 + 0.5 * std::sin(across * kPi) * light;
        Rgba c = mix(rgb(0x9A6A20), rgb(0xF5D070), std::clamp(bevel - 0.25, 0.0, 1.0));
        const double notch = smooth(0.05, 0.0, std::fabs(std::sin(a * 24))) * smooth(0.2, 0.5, across);
        c = mix(c, rgb(0x6A4410), 0.6 * notch);
        for (int j = 0; j < 8; ++j) {
            const double ja = kPi / 2 - (j + 0.5) * kPi / 4;
            const double jr = (kPictureRadius + kDiscRadius) / 2 + 0.15;
            const double d = std::hypot(x - jr * std::cos(ja), y - jr * std::sin(ja));
            if (d < 0.75) {
                c = mix(
                    rgb(j % 2 ? 0x1AA8A0 : 0xC02030), rgb(0xFFFFFF),
                    smooth(0.45, 0.0, std::hypot(x - jr * std::cos(ja) + 0.25, y - jr * std::sin(ja) - 0.25)) * 0.7);
                c = mix(c, rgb(0x805010), smooth(0.55, 0.75, d));
            }
        }
        return c;
    }
    // The carved face under the pieces: dark stone with the empty places' lines.
    Rgba c = mix(rgb(0x3A3028), rgb(0x5C4D3E), valueNoise(x * 1.5, y * 1.5));
    const double seam = smooth(0.12, 0.0, std::fabs(std::sin(a * 4 - kPi / 2 * 0)) * r);
    c = mix(c, rgb(0x8A6A30), 0.7 * seam * (r > 1.2));
    c = mix(c, rgb(0x1E1812), smooth(kPictureRadius - 0.4, kPictureRadius + 0.35, r) * 0.8);
    return c;
}

// The picture: a mandala of tesserae, a sun at its heart, petals of
// turquoise and lapis and an outer ring of coral and gold.
Rgba mosaicTexture(double u, double v) {
    const double x = (u - 0.5) * 2 * kPictureRadius, y = (0.5 - v) * 2 * kPictureRadius;
    const double r = std::hypot(x, y), a = std::atan2(y, x);
    // Tesserae: cells along rings, each one colour, with grout between.
    const double ringWidth = 0.62, ring = std::floor(r / ringWidth);
    const double cells = std::max(6.0, std::floor(2 * kPi * (ring + 0.5) * ringWidth / 0.62));
    const double cell = std::floor((a + kPi) / (2 * kPi) * cells);
    const double along = (a + kPi) / (2 * kPi) * cells - cell, across = r / ringWidth - ring;
    const double grout = smooth(0.0, 0.12, std::min({along, 1 - along, across, 1 - across}));
    const double jitter = artkit::sineHash(ring * 7.1, cell * 3.3);
    Rgba c;
    const double petal = std::fabs(std::cos(4 * a)) * 6.0 + 1.2;
    if (r < 2.2)
        c = mix(rgb(0xF6C230), rgb(0xFFE98A), smooth(2.2, 0.0, r));
    else if (r < petal && r < 7.2)
        c = mix(rgb(0x1C9C94), rgb(0x2E5FB8), smooth(3, 7, r));
    else if (r < 8.2)
        c = mix(rgb(0xF0E4C8), rgb(0xD9C8A0), 0.5);
    else
        c = mix(rgb(0xD0502E), rgb(0xE8A030), std::fabs(std::sin(a * 8)));
    if (std::fabs(r - petal) < 0.35 && r < 7.2 && r > 2.2) c = rgb(0xE8B840);
    c = mix(c, rgb(0xFFFFFF), 0.12 * jitter);
    c = mix(rgb(0x2A241C), c, 0.35 + 0.65 * grout);
    // The cut between pieces, a fine gold line.
    const double seam = std::fabs(std::sin(a * 4)) * r;
    c = mix(c, rgb(0xF0C860), smooth(0.14, 0.02, seam) * (r > 0.4));
    c.a = smooth(kPictureRadius, kPictureRadius - 0.1, r);
    return c;
}

Rgba eyeTexture(double u, double v) {
    const double x = (u - 0.5) * 2, y = (v - 0.5) * 2;
    const double almond = std::fabs(y) - 0.95 * (1 - x * x);
    if (almond > 0.05) return {0, 0, 0, 0};
    const double r = std::hypot(x * 1.35, y);
    Rgba c = mix(rgb(0xFFFFFF), rgb(0xBFF8F0), smooth(0.0, 0.6, r));
    c = mix(rgb(0x2AE8D8), c, smooth(0.62, 0.72, r));
    c = mix(rgb(0x08403C), c, smooth(0.2, 0.28, r));
    c = mix(c, rgb(0xFFFFFF), smooth(0.14, 0.04, std::hypot(x * 1.35 + 0.18, y + 0.18)));
    c.a = smooth(0.05, -0.05, almond);
    return c;
}

Rgba softGlow(double u, double v, uint32_t core, uint32_t edge) {
    const double r = std::hypot(u - 0.5, v - 0.5) * 2;
    return glowColour(std::pow(smooth(1.0, 0.0, r), 2.2), core, edge);
}

Rgba stageGlowTexture(double u, double v) {
    const double dx = std::max(std::fabs(u - 0.5) * 2 - 0.55, 0.0) / 0.45,
                 dy = std::max(std::fabs(v - 0.5) * 2 - 0.3, 0.0) / 0.7;
    const double d = std::hypot(dx, dy);
    return glowColour(std::pow(smooth(1.0, 0.0, d), 1.8) * 0.55, 0xFFE090, 0xE08A20);
}

Rgba ringTexture(double u, double v) {
    const double r = std::hypot(u - 0.5, v - 0.5) * 2;
    return glowColour(std::exp(-std::pow((r - 0.82) / 0.07, 2)) + 0.25 * std::exp(-std::pow((r - 0.82) / 0.2, 2)),
                      0xFFFFE0, 0x40E0D0);
}

Rgba raysTexture(double u, double v) {
    const double x = u - 0.5, y = v - 0.5, r = std::hypot(x, y) * 2, a = std::atan2(y, x);
    const double rays = std::pow(std::fabs(std::cos(a * 8)), 12) + 0.5 * std::pow(std::fabs(std::cos(a * 8 + 0.5)), 30);
    return glowColour(std::min(1.0, rays * smooth(1.0, 0.1, r) + 0.7 * smooth(0.45, 0.0, r)), 0xFFFBE0, 0xF0B040);
}

// The sweep: a bright wedge behind the +x axis, fading along its trail.
Rgba sweepTexture(double u, double v) {
    const double x = u - 0.5, y = 0.5 - v, r = std::hypot(x, y) * 2, a = std::atan2(y, x);
    const double trail = a >= 0 ? smooth(1.4, 0.0, a) : smooth(-0.12, 0.0, a);
    return glowColour(0.85 * trail * smooth(1.0, 0.85, r) * smooth(0.0, 0.2, r), 0xFFFFF0, 0xF2C050);
}

Rgba sparkTexture(double u, double v) {
    const double x = std::fabs(u - 0.5) * 2, y = std::fabs(v - 0.5) * 2;
    const double star = std::max(smooth(0.12, 0.0, x * 0.35 + y * 3) * smooth(1, 0.2, y),
                                 smooth(0.12, 0.0, y * 0.35 + x * 3) * smooth(1, 0.2, x));
    return glowColour(std::min(1.0, star + std::pow(smooth(0.7, 0.0, std::hypot(x, y)), 2)), 0xFFFFFF, 0xFFD070);
}

// A cumulus: lobes of noise-edged puffs, lit from above, shaded below.
Rgba cloudTexture(double u, double v, double seed) {
    const double x = (u - 0.5) * 2, y = (v - 0.5) * 2;
    double density = 0;
    for (int i = 0; i < 6; ++i) {
        const double cx = -0.62 + i * 0.25 + 0.08 * std::sin(seed + i * 2.1);
        const double cy = 0.15 - 0.35 * std::sin(kPi * (i + 0.5) / 6) + 0.05 * std::cos(seed * 3 + i);
        const double r = 0.34 + 0.1 * std::sin(seed * 1.3 + i * 1.7);
        density = std::max(density, smooth(r, r * 0.55, std::hypot((x - cx) * 1.1, y - cy)));
    }
    density *= smooth(0.62, 0.35, y);
    density *= 0.75 + 0.35 * valueNoise(u * 14 + seed, v * 7);
    const Rgba c = mix(rgb(0xFFFFFF), rgb(0xB8C6DA), smooth(-0.4, 0.55, y));
    return {c.r, c.g, c.b, std::clamp(density, 0.0, 1.0) * 0.95};
}

// A bird seen from below in four wing beats along the texture.
Rgba birdTexture(double u, double v) {
    const int frame = std::min(3, static_cast<int>(u * 4));
    const double x = (u * 4 - frame - 0.5) * 2, y = (v - 0.5) * 2;
    const double lift = std::sin(frame * kPi / 2) * 0.55;
    const double wing = std::fabs(x);
    const double wingY = -lift * wing + 0.25 * wing * wing;
    const double body = artkit::ellipse(x, y, 0, 0.05, 0.16, 0.12);
    const double wingD = std::fabs(y - wingY) - 0.09 * (1 - wing);
    const double d = std::min(body, wing < 0.95 ? wingD : 1.0);
    Rgba c = rgb(0x2A2A36);
    c.a = smooth(0.03, -0.02, d) * 0.9;
    return c;
}

// ---------------------------------------------------------------- output

std::vector<vtabuild::PaintedTexture> textures() {
    return {
        {"puzzle_disc", 256, 256, discTexture},
        {"puzzle_mosaic", 256, 256, mosaicTexture},
        {"puzzle_eye", 32, 32, eyeTexture},
        {"puzzle_eye_glow", 32, 32, [](double u, double v) { return softGlow(u, v, 0xE0FFF8, 0x20C8C0); }},
        {"puzzle_soft_glow", 64, 64, [](double u, double v) { return softGlow(u, v, 0xFFF4C8, 0xF0A030); }},
        {"puzzle_stage_glow", 128, 64, stageGlowTexture},
        {"puzzle_ring", 128, 128, ringTexture},
        {"puzzle_rays", 128, 128, raysTexture},
        {"puzzle_sweep", 128, 128, sweepTexture},
        {"puzzle_spark", 32, 32, sparkTexture},
        {"puzzle_cloud", 256, 128, [](double u, double v) { return cloudTexture(u, v, 1.0); }},
        {"puzzle_cloud_wide", 256, 128, [](double u, double v) { return cloudTexture(u, v, 4.0); }},
        {"puzzle_bird", 128, 32, birdTexture},
    };
}

// The statue's renderings.
bool drawStatue(const std::filesystem::path& folder) {
    return renderView(folder / "puzzle_godess_bottom.png", kBottomView, 512, 1024) &&
           renderView(folder / "puzzle_godess_top.png", kTopFront, 512, 512) &&
           renderView(folder / "puzzle_godess_top_back.png", kTopBack, 128, 128);
}

vtabuild::NamedScenes scenes() {
    vtabuild::NamedScenes list = {
        {"godess_bottom", statueBottom()},
        {"godess_top_1", statueTopIntro()},
        {"godess_top_spin_1", statueTopSpin()},
        {"godess_idle_pose", statueIdle()},
        {"godess_eye_left", eye()},
        {"godess_eye_right", eye()},
        {"godess_circle", disc()},
        {"emitter_puzzle_open", openingBurst()},
        {"puzzle_clouds", clouds()},
        {"puzzle_birds", birds()},
    };
    for (int i = 1; i <= 8; ++i) {
        list.emplace_back("godess_circle_" + std::to_string(i), piece(i - 1));
        list.emplace_back("glow_" + std::to_string(i), stageGlow(i));
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    return vtabuild::runSceneTool(argc, argv, [] {
        return vtabuild::SceneToolOutput{scenes(), textures(), drawStatue};
    });
}
