// Builds the temple's detail scenes and the growth card's sparkles into
// <run folder>/vta, from the sprites tools/art/growth draws (resources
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
// The 3D scenes are Z-up, laid out in world units round the temple's axis
// and written in the units of the frame the drawing places each in (most in
// the landscape's: translate (20, -160, -146), then scale by 6).
// Usage: make_growth_scenes <run folder>

#include <cmath>
#include <string>
#include <vector>

#include "tools/scenes/SceneObjects.h"
#include "tools/scenes/SceneToolMain.h"
#include "tools/scenes/ValleyLayout.h"
#include "tools/scenes/VtaWriter.h"

using vtabuild::addObject;
using vtabuild::Dice;
using vtabuild::ObjectDescription;
using vtabuild::Pose;
using vtabuild::SceneDescription;
using vtabuild::setOpacity;
using vtabuild::setPivot;
using vtabuild::Vertex;

namespace {

constexpr float kPi = 3.14159265f;

using Vec = valley::Vec3<float>;

// How the drawing places a scene: a world point w comes from the scene's
// point w / scale - offset / scale. Geometry below is laid out in world
// units and written through the scene's frame.
struct Frame {
    float scale;
    Vec offset;

    Vec in(Vec world) const { return (world - offset) * (1.0f / scale); }
    float size(float world) const { return world / scale; }
};

// The landscape: translate (20, -160, -146), then scale by 6.
constexpr Frame kLandscape{6, {120, -960, -876}};

// The valley as the landscape builds it: the floor round the temple, the
// lake and the temple's terraces.
constexpr auto kFloor = static_cast<float>(valley::kGround), kWater = static_cast<float>(valley::kWaterLevel);
constexpr Vec kLake{static_cast<float>(valley::kLakeX), static_cast<float>(valley::kLakeY), kWater};
constexpr auto kLakeRadius = static_cast<float>(valley::kLakeRadius);
constexpr int kTerraces = valley::kTerraces;
constexpr auto kTerraceHeight = static_cast<float>(valley::kTerraceHeight);

float terraceHalf(int i) {
    return static_cast<float>(valley::terraceHalf(i));
}

// A rectangle from `centre` spanning `across` and `up` (half extents as
// vectors), facing `normal`; the picture's top along +up.
void addPanel(ObjectDescription& o, Vec centre, Vec across, Vec up, Vec normal) {
    const auto base = static_cast<uint32_t>(o.vertices.size());
    const Vec corners[4] = {centre - across - up, centre + across - up, centre + across + up, centre - across + up};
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

// A sprite of the world's `size` crossed at the world point `at`, pivoting
// there, in the scene's frame.
ObjectDescription& addSprite(SceneDescription& scene, const Frame& frame, const std::string& name,
                             const std::string& texture, bool additive, Vec at, float width, float height) {
    ObjectDescription& o = addObject(scene, name, texture, additive);
    setPivot(o, frame.in(at));
    addCrossed(o, frame.in(at), frame.size(width), frame.size(height));
    return o;
}

// A turn about the pivot over `seconds`, `turns` times round (negative:
// clockwise), from `phase` degrees, in `steps` poses, bobbing `bob` up and
// down three times a turn (in the scene's units).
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

// A puff that lives `seconds` of the loop from `delay` on (wrapping round
// the loop's end): it swells from `from` to `to` times its size while rising
// `rise` (scene units) and fading in and out to `peak`. Sampled in 16 poses,
// the last equal to the first, so the loop has no seam.
void addBillow(ObjectDescription& o, float delay, float seconds, float loop, float from, float to, float rise,
               float peak) {
    constexpr int kSamples = 16;
    std::vector<std::pair<float, float>> keys;
    for (int k = 0; k <= kSamples; ++k) {
        const float time = loop * k / kSamples;
        const float age = std::fmod(time - delay + 2 * loop, loop);
        const float life = age <= seconds ? age / seconds : 0.0f;
        Pose pose;
        pose.time = time;
        pose.scale = from + (to - from) * life;
        pose.dz = rise * life;
        o.poses.push_back(pose);
        keys.push_back({time, peak * std::sin(kPi * life)});
    }
    setOpacity(o, keys);
}

std::string numbered(const std::string& stem, int n) {
    return stem + "_" + std::to_string(n);
}

// ---- The crystals. The drawing scales the ring's model by 0.7 x 0.19 and
// lifts it with the temple: at the top level its frame is this one, and the
// rings float 80 to 250 world units over the shrine on the temple's top.
constexpr Frame kCrystalRing{0.7f * 0.19f * 6.0f, {-50, -60, 924}};

SceneDescription flyingCrystals(int rings) {
    SceneDescription scene;
    scene.length = 40;
    const Frame& f = kCrystalRing;
    for (int r = 0; r < rings; ++r) {
        const int count = 8 + 2 * r;
        const float radius = 340.0f + 55.0f * r, height = 780.0f + 55.0f * r;
        const float turns = r % 2 ? -1.0f : 1.0f;
        const Vec axis = f.in({0, 0, height});
        for (int i = 0; i < count; ++i) {
            const float phase = 360.0f * i / count + 11.0f * r;
            const std::string name = "crystal_" + std::to_string(r + 1) + "_" + std::to_string(i + 1);
            // Laid out at angle 0 round the temple's axis, then turned.
            const Vec at{radius, 0, height};
            ObjectDescription& glow = addSprite(scene, f, name + "_glow", "growth_glow_texture", true, at, 90, 90);
            setPivot(glow, axis);
            const float bright = 0.25f + 0.12f * rings;
            setOpacity(glow, {{0, bright}, {20, bright + 0.15f}, {40, bright}});
            addTurn(glow, scene.length, turns, phase, 24, f.size(6));
            ObjectDescription& crystal = addSprite(scene, f, name, "growth_crystal_texture", false, at, 30, 72);
            setPivot(crystal, axis);
            addTurn(crystal, scene.length, turns, phase, 24, f.size(6));
        }
    }
    return scene;
}

// ---- The plaques: 8 on each face of the temple, in two rows of four on
// the walls of its fifth and ninth terraces, clear of the stair.
struct PlaquePlace {
    Vec centre, outward, along;
};

PlaquePlace plaquePlace(int index) {
    const int face = index / 8, slot = index % 8, row = slot / 4, column = slot % 4;
    const float angle = (90.0f * face) * kPi / 180.0f;
    const Vec outward{std::cos(angle), std::sin(angle), 0};
    const Vec along{-outward.y, outward.x, 0};
    const int terrace = row == 0 ? 4 : 8;
    const float offsets[2][4] = {{-250, -130, 130, 250}, {-200, -115, 115, 200}};
    const Vec centre = Vec{0, 0, kFloor + (terrace + 0.5f) * kTerraceHeight} + outward * (terraceHalf(terrace) + 2) +
                       along * offsets[row][column];
    return {centre, outward, along};
}

SceneDescription achievementPlaque(int number) {
    SceneDescription scene;
    scene.length = 4;
    const Frame& f = kLandscape;
    const PlaquePlace place = plaquePlace(number - 1);
    const Vec up{0, 0, 1};
    // The plaque first: the temple reads its place and retextures it.
    const std::string plaqueName = numbered("achievment", number);
    ObjectDescription& plaque = addObject(scene, plaqueName, plaqueName + "_diffuse_1", false);
    setPivot(plaque, f.in(place.centre));
    auto panel = [&](ObjectDescription& o, float out, float halfWidth, float halfHeight) {
        addPanel(o, f.in(place.centre + place.outward * out), place.along * f.size(halfWidth), up * f.size(halfHeight),
                 place.outward);
    };
    panel(plaque, 2, 21, 21);
    // A gilt frame round it: four bars that leave the plaque uncovered (the
    // plaque is drawn first and writes no depth where it blends).
    ObjectDescription& frame = addObject(scene, numbered("frame", number), "growth_ornament_texture", false);
    frame.parent = plaqueName;
    setPivot(frame, f.in(place.centre));
    for (float side : {-1.0f, 1.0f}) {
        addPanel(frame, f.in(place.centre + place.outward * 2 + up * (24 * side)), place.along * f.size(27),
                 up * f.size(3), place.outward);
        addPanel(frame, f.in(place.centre + place.outward * 2 + place.along * (24 * side)), up * f.size(21),
                 place.along * f.size(3), place.outward);
    }
    // A soft halo round the frame.
    ObjectDescription& glow = addObject(scene, numbered("glow", number), "growth_glow_texture", true);
    glow.parent = plaqueName;
    setPivot(glow, f.in(place.centre));
    panel(glow, 0.5f, 50, 50);
    setOpacity(glow, {{0, 0.15f}, {2, 0.35f}, {4, 0.15f}});
    return scene;
}

// The veil of light over each face's plaques, breathing in turn; or the
// golden bands above and below each row.
SceneDescription plaqueVeil(bool ornament) {
    SceneDescription scene;
    scene.length = 6;
    const Frame& f = kLandscape;
    const Vec up{0, 0, 1};
    for (int face = 0; face < 4; ++face) {
        const PlaquePlace low = plaquePlace(face * 8), high = plaquePlace(face * 8 + 4);
        const std::string name = (ornament ? "band_" : "veil_") + std::to_string(face + 1);
        ObjectDescription& o =
            addObject(scene, name, ornament ? "growth_ornament_texture" : "growth_fog_texture", !ornament);
        const Vec middle = (low.centre + high.centre) * 0.5f;
        setPivot(o, f.in(middle));
        if (ornament) {
            const std::pair<PlaquePlace, float> rows[2] = {{low, 290.0f}, {high, 235.0f}};
            for (const auto& [row, half] : rows) {
                const Vec centre = row.centre - row.along * (row.along.x * row.centre.x + row.along.y * row.centre.y);
                for (float dz : {-25.0f, 25.0f})
                    addPanel(o, f.in(centre + up * dz + row.outward * 3), row.along * f.size(half), up * f.size(3),
                             row.outward);
            }
        } else {
            const Vec centre =
                middle - low.along * (low.along.x * middle.x + low.along.y * middle.y) + low.outward * 60;
            addPanel(o, f.in(centre), low.along * f.size(330), up * f.size(150), low.outward);
            const float t = 1.5f * face;
            setOpacity(o, {{0, 0.3f}, {t + 1.5f, 0.55f}, {6, 0.3f}});
        }
    }
    return scene;
}

// ---- The state effects.
// The rise: dust billowing where the temple leaves the ground, streams of
// dust running down its terraces and light rising. The drawing scales it
// with the temple's level; laid out for the middle levels.
constexpr Frame kRiseFrame{13.5f, {0, -50, -40}};

SceneDescription riseEffect() {
    SceneDescription scene;
    scene.length = 2;
    const Frame& f = kRiseFrame;
    Dice dice(5);
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * i / 16, r = dice.range(380, 450);
        ObjectDescription& puff = addSprite(scene, f, numbered("dust", i + 1), "growth_dust_texture", false,
                                            {r * std::cos(a), r * std::sin(a), kFloor + 20}, 300, 240);
        addBillow(puff, dice.range(0, scene.length), 1.2f, scene.length, 0.6f, 1.5f, f.size(80), 0.85f);
    }
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * (i + 0.5f) / 8;
        ObjectDescription& stream = addSprite(scene, f, numbered("stream", i + 1), "growth_dust_texture", false,
                                              {250 * std::cos(a), 250 * std::sin(a), kFloor + 200}, 100, 380);
        addBillow(stream, 0.25f * i, 1.0f, scene.length, 0.8f, 1.2f, f.size(-100), 0.6f);
    }
    for (int i = 0; i < 4; ++i) {
        const float a = 2 * kPi * (i + 0.25f) / 4;
        ObjectDescription& ray = addSprite(scene, f, numbered("ray", i + 1), "growth_ray_texture", true,
                                           {200 * std::cos(a), 200 * std::sin(a), kFloor + 400}, 130, 800);
        addBillow(ray, 0.5f * i, 1.4f, scene.length, 1.0f, 1.1f, f.size(120), 0.7f);
    }
    return scene;
}

// The new wall ring's dust, along the ring (780 from the temple each way).
SceneDescription wallsDust() {
    SceneDescription scene;
    scene.length = 2;
    const Frame f{1, {0, -50, -20}};
    Dice dice(6);
    constexpr float kHalf = 780;
    for (int i = 0; i < 32; ++i) {
        // Round the square ring's sides, eight a side.
        const float t = -kHalf + 2 * kHalf * (i % 8 + 0.5f) / 8;
        const Vec sides[4] = {{t, -kHalf, 0}, {kHalf, t, 0}, {-t, kHalf, 0}, {-kHalf, -t, 0}};
        const Vec at = sides[i / 8] + Vec{0, 0, kFloor + 90};
        ObjectDescription& puff =
            addSprite(scene, f, numbered("dust", i + 1), "growth_dust_texture", false, at, 320, 260);
        addBillow(puff, dice.range(0, scene.length), 1.2f, scene.length, 0.5f, 1.4f, 100, 1.0f);
    }
    return scene;
}

// The new skin: sparks spiralling up the temple round a glowing column. The
// drawing scales it with the temple's level; laid out for the middle levels.
constexpr Frame kSkinFrame{14.9f, {-50, -100, -40}};

SceneDescription skinChangeEffect() {
    SceneDescription scene;
    scene.length = 2;
    const Frame& f = kSkinFrame;
    ObjectDescription& column =
        addSprite(scene, f, "column", "growth_glow_texture", true, {0, 0, kFloor + 250}, 700, 900);
    setOpacity(column, {{0, 0.3f}, {1, 0.7f}, {2, 0.3f}});
    for (int i = 0; i < 40; ++i) {
        const float a = 360.0f * i / 40, r = 280.0f + 60.0f * (i % 3);
        ObjectDescription& spark =
            addSprite(scene, f, numbered("spark", i + 1), "growth_mote_texture", true, {r, 0, kFloor + 20}, 40, 40);
        setPivot(spark, f.in({0, 0, kFloor + 20}));
        const float delay = 0.05f * (i % 20);
        for (int k = 0; k <= 8; ++k) {
            Pose p;
            p.time = std::min(delay + 1.4f * k / 8, scene.length);
            p.spinDegrees = a + 180.0f * k / 8;
            p.dz = f.size(600) * k / 8;
            p.scale = 1.0f - 0.4f * k / 8;
            spark.poses.push_back(p);
        }
        setOpacity(spark, {{0, 0}, {delay, 0}, {delay + 0.2f, 1}, {std::min(delay + 1.4f, 2.0f), 0}});
    }
    return scene;
}

// ---- Birds: each circles the temple at its own radius, height and pace,
// seen from below with its wings spread.
struct Flight {
    float radius, height, turns, phase, span;
};

SceneDescription birds(const std::string& texture, const std::vector<Flight>& flights) {
    SceneDescription scene;
    scene.length = 30;
    const Frame& f = kLandscape;
    for (size_t i = 0; i < flights.size(); ++i) {
        const Flight& b = flights[i];
        ObjectDescription& bird = addObject(scene, numbered("bird", static_cast<int>(i) + 1), texture, false);
        setPivot(bird, f.in({0, 0, b.height}));
        // Heading along its circle (+y where it starts), the picture's top
        // forward, banked 40 degrees into the turn.
        const float side = b.turns < 0 ? -1.0f : 1.0f, bank = 40.0f * kPi / 180.0f;
        const Vec wing = Vec{std::cos(bank), 0, side * std::sin(bank)} * f.size(b.span / 2);
        const Vec normal{-side * std::sin(bank), 0, std::cos(bank)};
        addPanel(bird, f.in({side * b.radius, 0, b.height}), wing, Vec{0, f.size(b.span / 4), 0}, normal);
        addTurn(bird, scene.length, b.turns, b.phase, 36, f.size(15));
    }
    return scene;
}

// ---- Light in the sky.
// A rainbow over the lake behind the temple, as the menu's camera first
// sees it (from +x, +y).
SceneDescription rainbow() {
    SceneDescription scene;
    scene.length = 10;
    const Frame& f = kLandscape;
    ObjectDescription& bow = addObject(scene, "rainbow", "growth_rainbow_texture", true);
    const Vec centre{-2600, -3800, kWater + 700}, across{0.82f, -0.58f, 0};
    setPivot(bow, f.in(centre));
    addPanel(bow, f.in(centre), across * f.size(2400), Vec{0, 0, f.size(1200)}, {0.58f, 0.82f, 0});
    setOpacity(bow, {{0, 0.3f}, {5, 0.5f}, {10, 0.3f}});
    return scene;
}

// Rays slanting down from the sun (up, towards +x and -y) onto the valley
// round the temple, brightening in turn.
SceneDescription sunRays() {
    SceneDescription scene;
    scene.length = 3;
    const Frame& f = kLandscape;
    const Vec towardsSun{0.42f, -0.72f, 0.55f}, across{0.82f, -0.58f, 0};
    for (int i = 0; i < 6; ++i) {
        ObjectDescription& ray = addObject(scene, numbered("ray", i + 1), "growth_ray_texture", true);
        const Vec foot{-700.0f + 260.0f * i, -300.0f + 120.0f * (i % 3), kFloor};
        const Vec middle = foot + towardsSun * 700;
        setPivot(ray, f.in(middle));
        // The picture's bright end (its top) towards the sun.
        addPanel(ray, f.in(middle), across * f.size(70), towardsSun * f.size(700), {0.58f, 0.82f, 0});
        const float t = 0.5f * i;
        setOpacity(ray, {{0, 0.2f}, {t, 0.2f}, {t + 0.5f, 0.7f}, {std::min(t + 1.2f, 3.0f), 0.2f}, {3, 0.2f}});
    }
    return scene;
}

// Orbs of light hovering over the shrine. The drawing places this scene 700
// world units further along y and 100 lower than the landscape.
SceneDescription magicLight() {
    SceneDescription scene;
    scene.length = 4;
    const Frame f{6, {120, -260, -976}};
    const Vec centre{0, 0, kFloor + 720 + 220};
    for (int i = 0; i < 3; ++i) {
        const float size = 110.0f - 30.0f * i;
        ObjectDescription& orb = addSprite(scene, f, numbered("orb", i + 1), "growth_glow_texture", true,
                                           centre + Vec{0, 0, 20.0f * i}, size, size);
        setOpacity(orb, {{0, 0.35f}, {1.0f + i, 0.75f}, {4, 0.35f}});
    }
    for (int i = 0; i < 6; ++i) {
        ObjectDescription& mote =
            addSprite(scene, f, numbered("mote", i + 1), "growth_mote_texture", true, centre + Vec{110, 0, 0}, 18, 18);
        setPivot(mote, f.in(centre));
        addTurn(mote, scene.length, 1, 60.0f * i, 12, f.size(20));
    }
    return scene;
}

SceneDescription testMarker() {
    SceneDescription scene;
    addSprite(scene, kLandscape, "marker", "growth_glow_texture", true, {0, 0, kFloor + 60}, 60, 60);
    return scene;
}

// ---- The valley's particles: sprites wandering out and back through three
// random places from a start in a ring round `centre`.
struct Swarm {
    const char* texture;
    bool additive;
    int count;
    float innerRadius, outerRadius, low, high;  // where they start, world units
    float size, wander, rise, seconds;
    float opacityLow, opacityHigh;
    uint32_t seed;
};

SceneDescription swarm(const Swarm& s, Vec centre = {}, const Frame& f = kLandscape) {
    SceneDescription scene;
    scene.length = s.seconds;
    Dice dice(s.seed);
    for (int i = 0; i < s.count; ++i) {
        const float a = dice.range(0, 2 * kPi), r = dice.range(s.innerRadius, s.outerRadius);
        const Vec at = centre + Vec{r * std::cos(a), r * std::sin(a), dice.range(s.low, s.high)};
        ObjectDescription& sprite =
            addSprite(scene, f, numbered("particle", i + 1), s.texture, s.additive, at, s.size, s.size);
        Vec offsets[4];
        for (int k = 1; k < 4; ++k)
            offsets[k] = Vec{dice.range(-s.wander, s.wander), dice.range(-s.wander, s.wander), s.rise * k / 3} *
                         (1.0f / f.scale);
        for (int k = 0; k <= 4; ++k) {
            Pose p;
            p.time = s.seconds * k / 4;
            const Vec o = offsets[k % 4];
            p.dx = o.x, p.dy = o.y, p.dz = o.z;
            sprite.poses.push_back(p);
        }
        const float peak = dice.range(0.1f, 0.9f) * s.seconds;
        setOpacity(sprite, {{0, s.opacityLow}, {peak, s.opacityHigh}, {s.seconds, s.opacityLow}});
    }
    return scene;
}

// A dust devil on the plaza: puffs whirling up a leaning column.
SceneDescription tornado() {
    SceneDescription scene;
    scene.length = 4;
    const Frame& f = kLandscape;
    const Vec foot{1000, -600, kFloor};
    for (int i = 0; i < 20; ++i) {
        const float h = 18.0f * i, r = 15.0f + 3.0f * i, size = 50.0f + 4.0f * i;
        ObjectDescription& puff =
            addSprite(scene, f, numbered("dust", i + 1), "growth_dust_texture", false, foot + Vec{r, 0, h}, size, size);
        setPivot(puff, f.in(foot + Vec{0, 0, h}));
        addTurn(puff, scene.length, 3, 37.0f * i, 24, f.size(8));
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

vtabuild::NamedScenes scenes() {
    vtabuild::NamedScenes list;
    for (int n = 1; n <= 4; ++n) list.emplace_back(numbered("flying_crystals", n), flyingCrystals(n));
    for (int i = 1; i <= 32; ++i) list.emplace_back(numbered("achievment", i), achievementPlaque(i));
    list.emplace_back("achievment_kokon", plaqueVeil(false));
    list.emplace_back("achievment_ornament", plaqueVeil(true));
    list.emplace_back("ziggurat_raise_effect", riseEffect());
    list.emplace_back("walls_dust", wallsDust());
    list.emplace_back("ziggurat_skin_change_effect", skinChangeEffect());
    list.emplace_back("eagle", birds("growth_bird_texture", {{1000, 650, 1, 0, 110}}));
    list.emplace_back("birds", birds("growth_bird_texture", {{700, 300, 1, 0, 50},
                                                             {760, 330, 1, 20, 45},
                                                             {1100, 380, -2, 90, 50},
                                                             {1160, 410, -2, 105, 42},
                                                             {900, 260, 1, 200, 48},
                                                             {1300, 450, -1, 300, 55}}));
    const Flight parrots[3] = {{520, -60, 2, 0, 45}, {600, 0, -2, 120, 42}, {450, -100, 3, 240, 45}};
    for (int i = 0; i < 3; ++i)
        list.emplace_back(numbered("parrot", i + 1), birds("growth_parrot_texture", {parrots[i]}));
    list.emplace_back("rainbow", rainbow());
    list.emplace_back("sunrays", sunRays());
    list.emplace_back("magic_light", magicLight());
    list.emplace_back("test", testMarker());
    list.emplace_back("emitter_flys", swarm({"growth_mote_texture", true, 24, 500, 1100, kFloor + 10, kFloor + 80, 10,
                                             60, 20, 6, 0.2f, 1.0f, 11}));
    list.emplace_back("emitter_scene_fog", swarm({"growth_fog_texture", false, 12, 900, 2200, kFloor + 10, kFloor + 40,
                                                  420, 180, 10, 20, 0.15f, 0.4f, 12}));
    list.emplace_back("emitter_tornado", tornado());
    list.emplace_back("emitter_water_dust", swarm({"growth_fog_texture", false, 10, 0, 900, kWater + 10, kWater + 30,
                                                   260, 60, 80, 3, 0.1f, 0.45f, 13},
                                                  kLake));
    // Drawn 750 world units higher than the landscape.
    list.emplace_back("emitter_scene_particles", swarm({"growth_mote_texture", true, 28, 300, 900, kFloor + 50,
                                                        kFloor + 700, 16, 120, 60, 20, 0.2f, 0.9f, 14},
                                                       {}, Frame{6, {120, -960, -126}}));
    list.emplace_back("emitter_water_sparks", swarm({"growth_glow_texture", true, 20, 0, kLakeRadius * 0.9f, kWater + 2,
                                                     kWater + 2, 40, 10, 0, 2, 0.0f, 0.9f, 15},
                                                    kLake));
    list.emplace_back("emitter_scene_particles_ground", swarm({"growth_mote_texture", true, 20, 400, 800, kFloor,
                                                               kFloor + 20, 12, 40, 160, 5, 0.1f, 0.9f, 16}));
    list.emplace_back("ziggurat_frame_effect", frameSparkles());
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    return vtabuild::runSceneTool(argc, argv, [] { return vtabuild::SceneToolOutput{scenes(), {}, {}}; });
}
