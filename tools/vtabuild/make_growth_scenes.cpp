// Builds the temple's detail scenes and the growth card's sparkles into
// <output folder>/vta, from the sprites tools/growthart draws (resources
// "growth_*_texture", "achievment_<i>_diffuse_<n>"):
//   vta_flying_crystals_<n> (n = 1..4)  n rings of floating crystals round
//       the temple's top, each with its glow, turning in turn; brighter with n.
//   vta_achievment_<i> (i = 1..32)  plaque i, the object "achievment_<i>"
//       first, on the temple's four faces (8 a face in two rows) in a golden
//       frame with a breathing glow; vta_achievment_kokon (the veil of light
//       round the plaques) and vta_achievment_ornament (their golden bands).
//   vta_ziggurat_raise_effect, vta_walls_dust, vta_ziggurat_skin_change_effect
//       the billowing dust of a rise, the dust along the new wall ring and
//       the sparks spiralling up the temple at a new skin.
//   vta_eagle, vta_birds, vta_parrot_1..3  birds circling the valley.
//   vta_rainbow, vta_sunrays, vta_magic_light, vta_test  light in the sky.
//   vta_emitter_flys, _scene_fog, _tornado, _water_dust, _scene_particles,
//       _water_sparks, _scene_particles_ground  the valley's animated
//       particles: fireflies, drifting fog, a dust devil, mist, golden motes
//       and glints on the water.
//   ziggurat_frame_effect  sparkles running round the growth card (2D, window
//       pixels at 1280 x 720, y down, the card's picture centre at the origin).
// The 3D scenes are Z-up in the landscape's units (one is 6 world units; the
// temple's axis at (-20, 160), the valley floor at z = 146), except where the
// drawing places them otherwise (see the comments by each).
// Usage: make_growth_scenes <output folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/vtabuild/VtaWriter.h"

using vtabuild::ObjectDescription;
using vtabuild::Pose;
using vtabuild::SceneDescription;
using vtabuild::Vertex;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kAxisX = -20.0f, kAxisY = 160.0f, kFloor = 146.0f;

struct Vec {
    float x = 0, y = 0, z = 0;
};

Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator*(Vec a, float k) {
    return {a.x * k, a.y * k, a.z * k};
}

// A small deterministic generator, so every build writes the same scenes.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed) {}
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    uint32_t state_;
};

// The new object; a reference that the next addObject may move.
ObjectDescription& addObject(SceneDescription& scene, const std::string& name, const std::string& texture,
                             bool additive) {
    scene.objects.emplace_back();
    ObjectDescription& o = scene.objects.back();
    o.name = name;
    o.twoSided = 1;
    if (additive) o.properties.push_back("intensive = true");
    for (int slot : {1, 6}) {
        o.slots[slot].name = texture;
        o.slots[slot].enabled = true;
    }
    return o;
}

void setPivot(ObjectDescription& o, Vec p) {
    o.channels[0] = {{0.0f, p.x}};
    o.channels[1] = {{0.0f, p.y}};
    o.channels[2] = {{0.0f, p.z}};
}

// Opacity keys (channel 3): time, value pairs.
void setOpacity(ObjectDescription& o, const std::vector<std::pair<float, float>>& keys) {
    o.channels[3].clear();
    for (const auto& [t, v] : keys) o.channels[3].push_back({t, v});
}

// A rectangle from `centre` spanning `across` and `up` (half extents as
// vectors), facing `normal`; the picture's top along +up.
void addPanel(ObjectDescription& o, Vec centre, Vec across, Vec up, Vec normal) {
    const auto base = static_cast<uint32_t>(o.vertices.size());
    const Vec corners[4] = {centre + across * -1 + up * -1, centre + across + up * -1, centre + across + up,
                            centre + across * -1 + up};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        o.vertices.push_back(
            {corners[i].x, corners[i].y, corners[i].z, normal.x, normal.y, normal.z, uv[i][0], uv[i][1]});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) o.triangles.push_back(base + i);
}

// A standing sprite seen from every side: two upright rectangles crossed.
void addCrossed(ObjectDescription& o, Vec centre, float width, float height) {
    addPanel(o, centre, {width / 2, 0, 0}, {0, 0, height / 2}, {0, -1, 0});
    addPanel(o, centre, {0, width / 2, 0}, {0, 0, height / 2}, {1, 0, 0});
}

// A flat rectangle lying in the x-y plane, its picture's top towards +y.
void addFlat(ObjectDescription& o, Vec centre, float width, float depth) {
    addPanel(o, centre, {width / 2, 0, 0}, {0, depth / 2, 0}, {0, 0, 1});
}

// A turn about the pivot over `seconds`, `turns` times round (negative:
// clockwise), from `phase` degrees, in `steps` poses, bobbing `bob` up and down.
void addTurn(ObjectDescription& o, float seconds, float turns, float phase, int steps, float bob = 0.0f) {
    for (int k = 0; k <= steps; ++k) {
        const float f = static_cast<float>(k) / steps;
        Pose pose;
        pose.time = f * seconds;
        pose.spinDegrees = phase + 360.0f * turns * f;
        pose.dz = bob * std::sin(2 * kPi * f * 3);
        o.poses.push_back(pose);
    }
}

// A puff that swells from `from` to `to` times its size while rising `rise`
// and fading in and out over `seconds`, starting `delay` into the loop `loop`.
void addBillow(ObjectDescription& o, float delay, float seconds, float loop, float from, float to, float rise,
               float peak) {
    const float end = std::min(delay + seconds, loop);
    auto pose = [](float t, float scale, float dz) {
        Pose p;
        p.time = t;
        p.scale = scale;
        p.dz = dz;
        return p;
    };
    if (delay > 0) o.poses.push_back(pose(0, from, 0));
    o.poses.push_back(pose(delay, from, 0));
    o.poses.push_back(pose(end, to, rise));
    if (end < loop) o.poses.push_back(pose(loop, from, 0));
    std::vector<std::pair<float, float>> keys;
    if (delay > 0) keys.push_back({0, 0});
    keys.push_back({delay, 0});
    keys.push_back({delay + (end - delay) * 0.25f, peak});
    keys.push_back({end, 0});
    if (end < loop) keys.push_back({loop, 0});
    setOpacity(o, keys);
}

std::string numbered(const std::string& stem, int n) {
    return stem + "_" + std::to_string(n);
}

// ---- The crystals, in the crystal ring's own frame: the ring's centre at
// the origin, one unit about 0.8 world units (the drawing scales it by 0.7 x
// 0.19 and lifts it with the temple).
SceneDescription flyingCrystals(int rings) {
    SceneDescription scene;
    scene.length = 40;
    for (int r = 0; r < rings; ++r) {
        const int count = 8 + 2 * r;
        const float radius = 430.0f + 70.0f * r, height = 70.0f * r;
        const float turns = r % 2 ? -1.0f : 1.0f;
        for (int i = 0; i < count; ++i) {
            const float phase = 360.0f * i / count + 11.0f * r;
            const std::string name = "crystal_" + std::to_string(r + 1) + "_" + std::to_string(i + 1);
            ObjectDescription& glow = addObject(scene, name + "_glow", "growth_glow_texture", true);
            setPivot(glow, {0, 0, height});
            addCrossed(glow, {radius, 0, height}, 110, 110);
            setOpacity(glow, {{0, 0.25f + 0.12f * rings}, {20, 0.4f + 0.12f * rings}, {40, 0.25f + 0.12f * rings}});
            addTurn(glow, scene.length, turns, phase, 24, 8);
            ObjectDescription& crystal = addObject(scene, name, "growth_crystal_texture", false);
            setPivot(crystal, {0, 0, height});
            addCrossed(crystal, {radius, 0, height}, 38, 90);
            addTurn(crystal, scene.length, turns, phase, 24, 8);
        }
    }
    return scene;
}

// ---- The plaques: 8 on each face of the temple, in two rows.
struct PlaquePlace {
    Vec centre, outward, along;
    float distance;  // from the temple's axis
};

PlaquePlace plaquePlace(int index) {
    const int face = index / 8, slot = index % 8, row = slot / 4, column = slot % 4;
    const float angle = (-90.0f + 90.0f * face) * kPi / 180.0f;
    const Vec outward{std::cos(angle), std::sin(angle), 0};
    const Vec along{-outward.y, outward.x, 0};
    const float distance = row == 0 ? 72.0f : 57.0f, spacing = row == 0 ? 26.0f : 20.0f;
    const float offset = (column - 1.5f) * spacing, z = row == 0 ? kFloor + 20.0f : kFloor + 50.0f;
    return {Vec{kAxisX, kAxisY, z} + outward * distance + along * offset, outward, along, distance};
}

SceneDescription achievementPlaque(int number) {
    SceneDescription scene;
    scene.length = 4;
    const PlaquePlace place = plaquePlace(number - 1);
    const Vec up{0, 0, 1};
    // The plaque first: the temple reads its place and retextures it.
    const std::string plaqueName = numbered("achievment", number);
    ObjectDescription& plaque = addObject(scene, plaqueName, plaqueName + "_diffuse_1", false);
    setPivot(plaque, place.centre);
    addPanel(plaque, place.centre + place.outward * 0.4f, place.along * 8.0f, up * 8.0f, place.outward);
    ObjectDescription& frame = addObject(scene, numbered("frame", number), "growth_ornament_texture", false);
    frame.parent = plaqueName;
    setPivot(frame, place.centre);
    addPanel(frame, place.centre + up * 9.5f, place.along * 9.5f, up * 1.6f, place.outward);
    addPanel(frame, place.centre + up * -9.5f, place.along * 9.5f, up * 1.6f, place.outward);
    ObjectDescription& glow = addObject(scene, numbered("glow", number), "growth_glow_texture", true);
    glow.parent = plaqueName;
    setPivot(glow, place.centre);
    addPanel(glow, place.centre + place.outward * -0.3f, place.along * 16.0f, up * 16.0f, place.outward);
    setOpacity(glow, {{0, 0.25f}, {2, 0.5f}, {4, 0.25f}});
    return scene;
}

// The veil of light behind each face's plaques, breathing; and the golden
// bands above and below each face's rows.
SceneDescription plaqueVeil(bool ornament) {
    SceneDescription scene;
    scene.length = 6;
    const Vec up{0, 0, 1};
    for (int face = 0; face < 4; ++face) {
        const PlaquePlace low = plaquePlace(face * 8 + 1), high = plaquePlace(face * 8 + 5);
        const Vec mid = (low.centre + high.centre) * 0.5f;
        const std::string name = (ornament ? "band_" : "veil_") + std::to_string(face + 1);
        if (ornament) {
            ObjectDescription& band = addObject(scene, name, "growth_ornament_texture", false);
            setPivot(band, mid);
            for (const PlaquePlace& p : {low, high}) {
                const Vec row = Vec{kAxisX, kAxisY, p.centre.z} + p.outward * (p.distance + 0.2f);
                addPanel(band, row + up * 12.0f, p.along * 58.0f, up * 1.5f, p.outward);
                addPanel(band, row + up * -12.0f, p.along * 58.0f, up * 1.5f, p.outward);
            }
        } else {
            ObjectDescription& veil = addObject(scene, name, "growth_fog_texture", true);
            setPivot(veil, mid);
            addPanel(veil, mid + low.outward * -1.0f, low.along * 70.0f, up * 36.0f, low.outward);
            const float shift = 1.5f * face;
            setOpacity(veil, {{0, 0.35f}, {shift + 1.5f, 0.6f}, {6, 0.35f}});
        }
    }
    return scene;
}

// ---- The state effects.
// The rise: dust billowing round the temple's foot, streams of dust down its
// terraces and light rising. Drawn scaled by about 13 world units a unit at
// the middle levels, its origin at the temple's foot.
SceneDescription riseEffect() {
    SceneDescription scene;
    scene.length = 2;
    Dice dice(5);
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * i / 16, r = dice.range(32, 40);
        ObjectDescription& puff = addObject(scene, numbered("dust", i + 1), "growth_dust_texture", false);
        const Vec at{r * std::cos(a), r * std::sin(a), 4};
        setPivot(puff, at);
        addCrossed(puff, at, 16, 14);
        addBillow(puff, dice.range(0, 1.0f), 1.2f, scene.length, 0.6f, 1.5f, 6, 0.85f);
    }
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * (i + 0.5f) / 8;
        ObjectDescription& stream = addObject(scene, numbered("stream", i + 1), "growth_dust_texture", false);
        const Vec at{24 * std::cos(a), 24 * std::sin(a), 20};
        setPivot(stream, at);
        addCrossed(stream, at, 8, 30);
        addBillow(stream, 0.25f * i, 1.0f, scene.length, 0.8f, 1.2f, -8, 0.6f);
    }
    for (int i = 0; i < 4; ++i) {
        const float a = 2 * kPi * (i + 0.25f) / 4;
        ObjectDescription& ray = addObject(scene, numbered("ray", i + 1), "growth_ray_texture", true);
        const Vec at{20 * std::cos(a), 20 * std::sin(a), 30};
        setPivot(ray, at);
        addCrossed(ray, at, 10, 60);
        addBillow(ray, 0.5f * i, 1.4f, scene.length, 1.0f, 1.1f, 10, 0.7f);
    }
    return scene;
}

// The new wall ring's dust, in world units round the temple (radius 700).
SceneDescription wallsDust() {
    SceneDescription scene;
    scene.length = 2;
    Dice dice(6);
    for (int i = 0; i < 24; ++i) {
        const float a = 2 * kPi * i / 24, r = dice.range(660, 740);
        ObjectDescription& puff = addObject(scene, numbered("dust", i + 1), "growth_dust_texture", false);
        const Vec at{r * std::cos(a), r * std::sin(a), 60};
        setPivot(puff, at);
        addCrossed(puff, at, 260, 200);
        addBillow(puff, dice.range(0, 0.8f), 1.2f, scene.length, 0.5f, 1.4f, 80, 0.8f);
    }
    return scene;
}

// The new skin: sparks spiralling up the temple round a glowing column.
// Drawn scaled by about 15 world units a unit at the middle levels.
SceneDescription skinChangeEffect() {
    SceneDescription scene;
    scene.length = 2;
    ObjectDescription& column = addObject(scene, "column", "growth_glow_texture", true);
    setPivot(column, {0, 0, 24});
    addCrossed(column, {0, 0, 24}, 50, 70);
    setOpacity(column, {{0, 0.3f}, {1, 0.7f}, {2, 0.3f}});
    for (int i = 0; i < 40; ++i) {
        const float a = 360.0f * i / 40, r = 26.0f + 6.0f * (i % 3);
        ObjectDescription& spark = addObject(scene, numbered("spark", i + 1), "growth_mote_texture", true);
        setPivot(spark, {0, 0, 0});
        addCrossed(spark, {r, 0, 0}, 3, 3);
        const float delay = 0.05f * (i % 20);
        for (int k = 0; k <= 8; ++k) {
            Pose p;
            p.time = std::min(delay + 1.4f * k / 8, scene.length);
            p.spinDegrees = a + 180.0f * k / 8;
            p.dz = 50.0f * k / 8;
            p.scale = 1.0f - 0.4f * k / 8;
            spark.poses.push_back(p);
        }
        setOpacity(spark, {{0, 0}, {delay, 0}, {delay + 0.2f, 1}, {std::min(delay + 1.4f, 2.0f), 0}});
    }
    return scene;
}

// ---- Birds: each circles the temple's axis at its own radius, height and
// pace; seen from below, wings spread.
struct Flight {
    float radius, height, turns, phase, size;
};

SceneDescription birds(const std::string& texture, const std::vector<Flight>& flights) {
    SceneDescription scene;
    scene.length = 30;
    for (size_t i = 0; i < flights.size(); ++i) {
        const Flight& f = flights[i];
        ObjectDescription& bird = addObject(scene, numbered("bird", static_cast<int>(i) + 1), texture, false);
        setPivot(bird, {kAxisX, kAxisY, f.height});
        // Heading along the circle (+y at angle 0), its picture's top forward.
        addFlat(bird, {kAxisX + f.radius * (f.turns < 0 ? -1.0f : 1.0f), kAxisY, f.height}, f.size, f.size / 2);
        addTurn(bird, scene.length, f.turns, f.phase, 36, 3);
    }
    return scene;
}

// ---- Light in the sky.
SceneDescription rainbow() {
    SceneDescription scene;
    scene.length = 10;
    ObjectDescription& bow = addObject(scene, "rainbow", "growth_rainbow_texture", true);
    const Vec centre{kAxisX + 120, kAxisY + 520, kFloor + 60};
    setPivot(bow, centre);
    addPanel(bow, centre, {360, 0, 0}, {0, 0, 180}, {0, -1, 0});
    setOpacity(bow, {{0, 0.5f}, {5, 0.8f}, {10, 0.5f}});
    return scene;
}

// Rays slanting down from the sun (up, towards +x and -y) onto the valley.
SceneDescription sunRays() {
    SceneDescription scene;
    scene.length = 3;
    const Vec lean{0.35f, -0.6f, 0};
    for (int i = 0; i < 6; ++i) {
        ObjectDescription& ray = addObject(scene, numbered("ray", i + 1), "growth_ray_texture", true);
        const Vec foot{kAxisX - 90 + 36.0f * i, kAxisY - 40 + 14.0f * (i % 3), kFloor + 10};
        const Vec mid = foot + Vec{0, 0, 130} + lean * 130;
        setPivot(ray, mid);
        const Vec up = (Vec{0, 0, 1} + lean) * 130;
        // The picture's bright end (its top) at the sun.
        addPanel(ray, mid, {12, 0, 0}, up, {0, -1, 0});
        const float t = 0.5f * i;
        setOpacity(ray, {{0, 0.2f}, {t, 0.2f}, {t + 0.5f, 0.7f}, {std::min(t + 1.2f, 3.0f), 0.2f}, {3, 0.2f}});
    }
    return scene;
}

// Orbs of light over the shrine. Drawn 700 world units further along y and
// 100 lower than the landscape: the origin here is shifted to match.
SceneDescription magicLight() {
    SceneDescription scene;
    scene.length = 4;
    const Vec centre{kAxisX, kAxisY - 133, kFloor + 143};
    for (int i = 0; i < 3; ++i) {
        ObjectDescription& orb = addObject(scene, numbered("orb", i + 1), "growth_glow_texture", true);
        setPivot(orb, centre);
        addCrossed(orb, centre + Vec{0, 0, 6.0f * i}, 30.0f - 8 * i, 30.0f - 8 * i);
        setOpacity(orb, {{0, 0.5f}, {1.0f + i, 1.0f}, {4, 0.5f}});
    }
    for (int i = 0; i < 6; ++i) {
        ObjectDescription& mote = addObject(scene, numbered("mote", i + 1), "growth_mote_texture", true);
        setPivot(mote, centre);
        addCrossed(mote, centre + Vec{18, 0, 0}, 3, 3);
        addTurn(mote, scene.length, 1, 60.0f * i, 12, 4);
    }
    return scene;
}

SceneDescription testMarker() {
    SceneDescription scene;
    ObjectDescription& marker = addObject(scene, "marker", "growth_glow_texture", true);
    setPivot(marker, {kAxisX, kAxisY, kFloor + 10});
    addCrossed(marker, {kAxisX, kAxisY, kFloor + 10}, 10, 10);
    return scene;
}

// ---- The valley's particles: each a sprite wandering between a few random
// places round a ring about the temple's axis.
struct Swarm {
    const char* texture;
    bool additive;
    int count;
    float innerRadius, outerRadius, low, high;  // where they start
    float size, wander, rise, seconds;
    float opacityLow, opacityHigh;
    uint32_t seed;
};

SceneDescription swarm(const Swarm& s, Vec origin = {kAxisX, kAxisY, 0}) {
    SceneDescription scene;
    scene.length = s.seconds;
    Dice dice(s.seed);
    for (int i = 0; i < s.count; ++i) {
        const float a = dice.range(0, 2 * kPi), r = dice.range(s.innerRadius, s.outerRadius);
        const Vec at = origin + Vec{r * std::cos(a), r * std::sin(a), dice.range(s.low, s.high)};
        ObjectDescription& sprite = addObject(scene, numbered("particle", i + 1), s.texture, s.additive);
        setPivot(sprite, at);
        addCrossed(sprite, at, s.size, s.size);
        // Out and back over the loop, through three random places.
        Vec offsets[4] = {{0, 0, 0}};
        for (int k = 1; k < 4; ++k)
            offsets[k] = {dice.range(-s.wander, s.wander), dice.range(-s.wander, s.wander), s.rise * k / 3};
        for (int k = 0; k <= 4; ++k) {
            Pose p;
            p.time = s.seconds * k / 4;
            const Vec o = offsets[k % 4];
            p.dx = o.x, p.dy = o.y, p.dz = k == 4 ? 0 : o.z;
            sprite.poses.push_back(p);
        }
        const float phase = dice.range(0, s.seconds);
        setOpacity(sprite, {{0, s.opacityLow}, {phase, s.opacityHigh}, {s.seconds, s.opacityLow}});
    }
    return scene;
}

SceneDescription tornado() {
    SceneDescription scene;
    scene.length = 4;
    const Vec foot{kAxisX + 130, kAxisY - 90, kFloor};
    for (int i = 0; i < 20; ++i) {
        ObjectDescription& puff = addObject(scene, numbered("dust", i + 1), "growth_dust_texture", false);
        const float h = 4.0f * i, r = 3.0f + 0.5f * i;
        setPivot(puff, foot + Vec{0, 0, h});
        addCrossed(puff, foot + Vec{r, 0, h}, 8.0f + 0.6f * i, 8.0f + 0.6f * i);
        addTurn(puff, scene.length, 3, 37.0f * i, 24, 1.5f);
        setOpacity(puff, {{0, 0.5f}, {2, 0.7f}, {4, 0.5f}});
    }
    return scene;
}

// ---- The growth card's sparkles: glints running round the card's gilt
// rim (half extents 292 x 230 round (0, -33)) and stars twinkling at its
// corners.
SceneDescription frameSparkles() {
    SceneDescription scene;
    scene.length = 4;
    const float cx = 0, cy = -33, hw = 292, hh = 230;
    const float perimeter = 4 * (hw + hh);
    auto rimPoint = [&](float d) {
        d = std::fmod(d, perimeter);
        if (d < 2 * hw) return Vec{cx - hw + d, cy - hh, 0};
        d -= 2 * hw;
        if (d < 2 * hh) return Vec{cx + hw, cy - hh + d, 0};
        d -= 2 * hh;
        if (d < 2 * hw) return Vec{cx + hw - d, cy + hh, 0};
        d -= 2 * hw;
        return Vec{cx - hw, cy + hh - d, 0};
    };
    for (int i = 0; i < 12; ++i) {
        ObjectDescription& glint = addObject(scene, numbered("glint", i + 1), "growth_mote_texture", true);
        const Vec start = rimPoint(perimeter * i / 12);
        setPivot(glint, start);
        addFlat(glint, start, 28, 28);
        for (int k = 0; k <= 16; ++k) {
            Pose p;
            p.time = scene.length * k / 16;
            const Vec at = rimPoint(perimeter * i / 12 + perimeter / 3 * k / 16);
            p.dx = at.x - start.x, p.dy = at.y - start.y;
            p.scale = 0.8f + 0.4f * std::fabs(std::sin(kPi * k / 4));
            glint.poses.push_back(p);
        }
        setOpacity(glint, {{0, 0.9f}, {2, 0.6f}, {4, 0.9f}});
    }
    const Vec corners[4] = {{cx - hw, cy - hh, 0}, {cx + hw, cy - hh, 0}, {cx + hw, cy + hh, 0}, {cx - hw, cy + hh, 0}};
    for (int i = 0; i < 4; ++i) {
        ObjectDescription& star = addObject(scene, numbered("star", i + 1), "growth_glow_texture", true);
        setPivot(star, corners[i]);
        addFlat(star, corners[i], 90, 90);
        const float t = 1.0f * i;
        setOpacity(star, {{0, 0.2f}, {t, 0.2f}, {t + 0.5f, 1.0f}, {t + 1.0f, 0.2f}, {4, 0.2f}});
    }
    return scene;
}

bool write(const std::filesystem::path& folder, const std::string& stem, const SceneDescription& scene) {
    std::string error;
    const std::vector<uint8_t> bytes = vtabuild::writeScene(scene, error);
    if (bytes.empty()) {
        std::fprintf(stderr, "make_growth_scenes: %s: %s\n", stem.c_str(), error.c_str());
        return false;
    }
    std::ofstream file(folder / (stem + ".vta"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (file) return true;
    std::fprintf(stderr, "make_growth_scenes: cannot write %s\n", stem.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_growth_scenes <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "vta";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    std::vector<std::pair<std::string, SceneDescription>> scenes;
    for (int n = 1; n <= 4; ++n) scenes.emplace_back(numbered("flying_crystals", n), flyingCrystals(n));
    for (int i = 1; i <= 32; ++i) scenes.emplace_back(numbered("achievment", i), achievementPlaque(i));
    scenes.emplace_back("achievment_kokon", plaqueVeil(false));
    scenes.emplace_back("achievment_ornament", plaqueVeil(true));
    scenes.emplace_back("ziggurat_raise_effect", riseEffect());
    scenes.emplace_back("walls_dust", wallsDust());
    scenes.emplace_back("ziggurat_skin_change_effect", skinChangeEffect());
    scenes.emplace_back("eagle", birds("growth_bird_texture", {{135, kFloor + 120, 1, 0, 34}}));
    scenes.emplace_back("birds", birds("growth_bird_texture", {{90, kFloor + 80, 1, 0, 12},
                                                               {100, kFloor + 86, 1, 20, 11},
                                                               {150, kFloor + 95, -2, 90, 12},
                                                               {160, kFloor + 100, -2, 105, 10},
                                                               {120, kFloor + 70, 1, 200, 12},
                                                               {180, kFloor + 110, -1, 300, 13}}));
    const Flight parrots[3] = {
        {70, kFloor + 40, 2, 0, 12}, {85, kFloor + 50, -2, 120, 11}, {60, kFloor + 35, 3, 240, 12}};
    for (int i = 0; i < 3; ++i)
        scenes.emplace_back(numbered("parrot", i + 1), birds("growth_parrot_texture", {parrots[i]}));
    scenes.emplace_back("rainbow", rainbow());
    scenes.emplace_back("sunrays", sunRays());
    scenes.emplace_back("magic_light", magicLight());
    scenes.emplace_back("test", testMarker());
    scenes.emplace_back("emitter_flys", swarm({"growth_mote_texture", true, 18, 70, 150, kFloor + 2, kFloor + 14, 1.6f,
                                               10, 3, 6, 0.2f, 1.0f, 11}));
    scenes.emplace_back("emitter_scene_fog", swarm({"growth_fog_texture", false, 10, 110, 230, kFloor + 2, kFloor + 8,
                                                    70, 30, 2, 20, 0.15f, 0.4f, 12}));
    scenes.emplace_back("emitter_tornado", tornado());
    scenes.emplace_back("emitter_water_dust", swarm({"growth_fog_texture", false, 8, 160, 200, kFloor, kFloor + 4, 40,
                                                     10, 14, 3, 0.1f, 0.45f, 13}));
    // Drawn 750 world units higher than the landscape: the motes start 54 to
    // 137 units up here, 200 to 700 world units over the valley floor.
    scenes.emplace_back("emitter_scene_particles",
                        swarm({"growth_mote_texture", true, 24, 60, 120, 54, 137, 2.5f, 20, 10, 20, 0.2f, 0.9f, 14}));
    scenes.emplace_back("emitter_water_sparks", swarm({"growth_glow_texture", true, 16, 150, 230, kFloor + 0.5f,
                                                       kFloor + 0.5f, 5, 2, 0, 2, 0.0f, 0.9f, 15}));
    scenes.emplace_back("emitter_scene_particles_ground", swarm({"growth_mote_texture", true, 16, 60, 100, kFloor,
                                                                 kFloor + 4, 1.8f, 6, 24, 5, 0.1f, 0.9f, 16}));
    scenes.emplace_back("ziggurat_frame_effect", frameSparkles());
    for (const auto& [stem, scene] : scenes)
        if (!write(folder, stem, scene)) return 1;
    return 0;
}
