// Builds the quest map's scenes (vta/<id>.vta) and their textures
// (textures/quest_map_<name>.png) from the island of QuestMapLayout.h:
//   quest_background  the island's ground (its light painted in), the deep
//       sea round it and the palms; quest_ocean_a/_b the water over it,
//       drifting; quest_waterfall_a..c the falls down the mountain.
//   quest_clouds_1..4, quest_bird_1..3, quest_fog  what drifts over it.
//   quest_ziggurat, quest_temple_<name>, _completed (sinking into rubble over
//       1 s), _dust, quest_temple_glow, quest_success_<name> (the object
//       spawn_<name> over the temple).
//   quest_cap_tags (tag_<name>_NN at each step's cap), quest_camera_tag
//       (tag_Camera), wp_<letter>_<k>[_inactive] (the dots before a step).
//   quest_cap_{good,evil}_{closed,opened,bronze,silver,gold}, the caps'
//       available glows, hover, opening arrow and pole, modelled about the
//       cap's foot.
//   check_map_in_vta, check_map_idle_vta, x_map_in_vta, x_map_idle_vta  the
//       marks over a finished temple, in the x-z plane (z up), drawn in
//       window pixels at scale 10.
// The scenes run without lights: every texture carries its own light, the
// sun shining from the upper left.
//
// Usage: make_quest_map_scenes <run folder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/scenes/QuestMapLayout.h"
#include "tools/scenes/SceneObjects.h"
#include "tools/scenes/SceneToolMain.h"
#include "tools/scenes/TexturePaint.h"
#include "tools/scenes/VtaWriter.h"

namespace {

using artkit::kPi;
using artkit::mix;
using artkit::smooth;
using artkit::valueNoise;
using questisland::groundHeight;
using questisland::Point;
using vtabuild::ObjectDescription;
using vtabuild::Pose;
using vtabuild::SceneDescription;
using vtabuild::setOpacity;
using vtabuild::setPivot;
using vtapaint::rgb;
using vtapaint::Rgba;

// The position in this array is the temple's number throughout: it also picks the letter in
// kLetters, the entry in questisland::kTemples and kCaps, and the building in buildTemple.
// Reordering the names alone would attach them to other places on the map.
constexpr const char* kNames[5] = {"alpha", "bravo", "charlie", "delta", "echo"};
constexpr char kLetters[5] = {'a', 'b', 'c', 'd', 'e'};

// ---------------------------------------------------------------- geometry

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 unit(V3 a) {
    const double l = std::sqrt(dot(a, a));
    // A zero vector has no direction, so it answers straight up instead of dividing by zero.
    return l > 0 ? a * (1 / l) : V3{0, 0, 1};
}

// Points from the ground towards the sun, about (-0.46, 0.29, 0.84) once normalised. The stone
// props and the painted ground both take their light from it, so a change here turns the light on
// both.
const V3 kToSun = unit({-0.55, 0.35, 1.0});
// kFacingUp below is computed from this at start-up. Objects of one file are initialised in the
// order they are defined, so this has to stay above it.
const V3 kCamera{questisland::kCameraX, questisland::kCameraY, questisland::kCameraZ};
// Cards that face the camera: right along +x, up across the view.
const V3 kFacingUp = unit(cross(unit(V3{0, -17, 0} - kCamera), {1, 0, 0}) * -1);

// Takes a map position and answers the point on the terrain there, so props follow the island when
// its heights change. A small lift keeps flat cards from lying in the same plane as the ground.
V3 onGround(Point p, double lift = 0) {
    return {p.x, p.y, groundHeight(p.x, p.y) + lift};
}

// Texture rectangle (u0, v0) - (u1, v1), v down the picture.
struct Uv {
    double u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// Appends triangles to one object through a reference and keeps no vertices of its own, so several
// Meshes may add to the same object in turn, as availableGlow does with two temporaries.
class Mesh {
public:
    explicit Mesh(ObjectDescription& object) : o_(object) {}

    // Shapes are worked out in double and narrowed to float only here, on their way into the
    // object.
    void vertex(V3 p, V3 n, double u, double v) {
        o_.vertices.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                               static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z),
                               static_cast<float>(u), static_cast<float>(v)});
    }
    // The index the next vertex will get. Shapes read it before adding their vertices, because
    // triangle indices count from the start of the object and not from the shape.
    uint32_t next() const { return static_cast<uint32_t>(o_.vertices.size()); }
    void triangle(uint32_t a, uint32_t b, uint32_t c) { o_.triangles.insert(o_.triangles.end(), {a, b, c}); }

    // a b c d counter-clockwise seen from the front; a takes (u0, v1), c (u1, v0).
    void quad(V3 a, V3 b, V3 c, V3 d, Uv t) {
        // One flat normal, taken at corner a, serves all four vertices. Corners in clockwise order
        // would turn it round, and stoneQuad would then pick the light of the opposite side.
        const V3 n = unit(cross(b - a, d - a));
        const uint32_t i = next();
        // The lower edge a-b takes v1 because v runs down the picture; with v0 here pictures would
        // stand on their heads.
        vertex(a, n, t.u0, t.v1);
        vertex(b, n, t.u1, t.v1);
        vertex(c, n, t.u1, t.v0);
        vertex(d, n, t.u0, t.v0);
        triangle(i, i + 1, i + 2);
        triangle(i, i + 2, i + 3);
    }
    // A rectangle round `centre` spanning `across` and `up` (half extents).
    void card(V3 centre, V3 across, V3 up, Uv t = {}) {
        // The front is the side that cross(across, up) points to. Both vectors are half extents,
        // so a card given 3 and 3 is 6 by 6.
        quad(centre - across - up, centre + across - up, centre + across + up, centre - across + up, t);
    }
    // Lies level with its front up. The turn is in radians, counter-clockwise seen from above: at
    // kPi / 2 the half width runs along +y.
    void flat(V3 centre, double halfW, double halfH, double turn = 0, Uv t = {}) {
        card(centre, V3{std::cos(turn), std::sin(turn), 0} * halfW, V3{-std::sin(turn), std::cos(turn), 0} * halfH, t);
    }
    // All such cards share the one tilt of kFacingUp, taken from the middle of the view, rather
    // than each turning to the camera by itself.
    void facing(V3 centre, double halfW, double halfH, Uv t = {}) {
        card(centre, V3{1, 0, 0} * halfW, kFacingUp * halfH, t);
    }
    // A regular polygon flat in the plane of `across` and `up`.
    void disc(V3 centre, V3 across, V3 up, int sides, Uv t) {
        // A fan round the centre vertex. The loop runs to k == sides inclusive, so the first rim
        // point is added again at the end and the last triangle needs no wrap-around: 20 sides
        // give 22 vertices and 20 triangles.
        const V3 n = unit(cross(across, up));
        const uint32_t c = next();
        vertex(centre, n, (t.u0 + t.u1) / 2, (t.v0 + t.v1) / 2);
        for (int k = 0; k <= sides; ++k) {
            const double a = 2 * kPi * k / sides, cs = std::cos(a), sn = std::sin(a);
            // The rim follows the circle inscribed in the texture rectangle. The sine is
            // subtracted in v because v runs downwards while `up` runs upwards.
            vertex(centre + across * cs + up * sn, n, t.u0 + (t.u1 - t.u0) * (0.5 + 0.5 * cs),
                   t.v0 + (t.v1 - t.v0) * (0.5 - 0.5 * sn));
            if (k > 0) triangle(c, c + k, c + k + 1);
        }
    }

private:
    ObjectDescription& o_;
};

// How an object's texture is laid over what is behind it.
enum class Blend { kOpaque, kAlpha, kAdditive };

ObjectDescription& addObject(SceneDescription& scene, const std::string& name, const std::string& texture,
                             Blend blend = Blend::kOpaque) {
    // The object is filled in locally and copied into the scene. The reference answered is to the
    // stored copy, so the geometry, poses and opacity that callers add afterwards land in the
    // scene.
    ObjectDescription o;
    o.name = name;
    o.compact = true;
    o.twoSided = 1;
    o.slots[1] = {texture, true, true, 1.0f};
    // Both blended kinds name the same texture a second time, in slot 6; additive objects carry
    // the "intensive" property on top of that.
    if (blend != Blend::kOpaque) o.slots[6] = {texture, true, true, 1.0f};
    if (blend == Blend::kAdditive) o.properties.push_back("intensive = true");
    scene.objects.push_back(o);
    return scene.objects.back();
}

// A named point: an object whose pivot is `at`, holding one unseen sliver.
void addMarker(SceneDescription& scene, const std::string& name, V3 at) {
    ObjectDescription& o = addObject(scene, name, "quest_map_glow", Blend::kAlpha);
    setPivot(o, at);
    // Opacity keys are pairs of time and value. A single key of 0 keeps the sliver unseen, so only
    // the pivot matters.
    setOpacity(o, {{0.0f, 0.0f}});
    Mesh(o).flat(at, 0.01, 0.01);
}

// ---------------------------------------------------------------- stone props

// The props' texture is an 8 x 8 grid of cells: rows are materials, columns
// 0..3 that material in the light of a top, a sunlit, a half-lit and a
// shaded face; columns 4..7 hold the pictures (Picture below), the rest
// plain stone.
enum Material { kSandstone, kBasalt, kGreyStone, kTerracotta, kJade, kGold, kCrimson, kMarble };
// Numbered along columns 4 to 7 and then down the rows, so kGemRed (4) sits in column 4 of row 1.
// pictureCell finds a picture by this number and propsTexture paints by it, so both depend on this
// order.
enum Picture { kMedalBronze, kMedalSilver, kMedalGold, kGemGreen, kGemRed, kDoorway };

Uv cell(int column, int row) {
    // Keeps the rectangle 1.5 texels inside its cell, so that filtering does not blend in the
    // neighbouring cell. The 256 is the side of quest_map_props in textures() and must change with
    // it.
    constexpr double inset = 1.5 / 256;
    return {column / 8.0 + inset, row / 8.0 + inset, (column + 1) / 8.0 - inset, (row + 1) / 8.0 - inset};
}
Uv pictureCell(Picture p) {
    return cell(4 + p % 4, p / 4);
}

int lightBand(V3 n) {
    if (n.z > 0.7) return 0;
    // Only the compass direction of the face is compared with that of the sun. A wall facing west
    // gets about 0.84 and is sunlit; one facing south gets about -0.54 and is shaded.
    const double s = dot(unit({n.x, n.y, 0}), unit({kToSun.x, kToSun.y, 0}));
    return s > 0.3 ? 1 : s > -0.4 ? 2 : 3;
}

void stoneQuad(Mesh& mesh, Material m, V3 a, V3 b, V3 c, V3 d) {
    // The material chooses the row and the direction of the face the column. The whole cell is
    // stretched over the quad whatever its size, so big faces show bigger stones.
    mesh.quad(a, b, c, d, cell(lightBand(cross(b - a, d - a)), m));
}

// A block from lo to hi, without its floor.
void block(Mesh& mesh, Material m, V3 lo, V3 hi) {
    // Corners 0 to 3 go round the bottom counter-clockwise from the south-west, and 4 to 7 lie
    // above them in the same order. The faces below are south, east, north, west and top, each
    // starting with a bottom edge so that the stone courses lie level.
    const V3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                     {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    stoneQuad(mesh, m, c[0], c[1], c[5], c[4]);
    stoneQuad(mesh, m, c[1], c[2], c[6], c[5]);
    stoneQuad(mesh, m, c[2], c[3], c[7], c[6]);
    stoneQuad(mesh, m, c[3], c[0], c[4], c[7]);
    stoneQuad(mesh, m, c[4], c[5], c[6], c[7]);
}
void blockAt(Mesh& mesh, Material m, V3 foot, double halfX, double halfY, double z0, double z1) {
    // z0 and z1 are heights relative to the foot. A negative z0 sinks the block into the ground,
    // which hides the gap that would open under it on a slope.
    block(mesh, m, {foot.x - halfX, foot.y - halfY, foot.z + z0}, {foot.x + halfX, foot.y + halfY, foot.z + z1});
}

// A four-sided pyramid over the square of `half` round the foot, from z0 up by h.
void pyramid(Mesh& mesh, Material m, V3 foot, double half, double z0, double h) {
    // The base is left open, like a block's floor. Here h is the height above z0, not the height
    // of the tip above the foot.
    const V3 c[4] = {{foot.x - half, foot.y - half, foot.z + z0},
                     {foot.x + half, foot.y - half, foot.z + z0},
                     {foot.x + half, foot.y + half, foot.z + z0},
                     {foot.x - half, foot.y + half, foot.z + z0}};
    const V3 apex{foot.x, foot.y, foot.z + z0 + h};
    for (int k = 0; k < 4; ++k) {
        const V3 a = c[k], b = c[(k + 1) % 4];
        const Uv t = cell(lightBand(cross(b - a, apex - a)), m);
        const V3 n = unit(cross(b - a, apex - a));
        const uint32_t i = mesh.next();
        mesh.vertex(a, n, t.u0, t.v1);
        mesh.vertex(b, n, t.u1, t.v1);
        // The tip takes the middle of the cell's top edge, so the stone courses narrow evenly
        // towards it.
        mesh.vertex(apex, n, (t.u0 + t.u1) / 2, t.v0);
        mesh.triangle(i, i + 1, i + 2);
    }
}

// A gable roof along x over the rectangle of half extents (hx, hy).
void gableRoof(Mesh& mesh, Material m, V3 foot, double hx, double hy, double z0, double h) {
    const double z1 = foot.z + z0, top = z1 + h;
    // a to d are the eaves, counter-clockwise from the south-west; ra and rb are the west and east
    // ends of the ridge, which runs over the foot.
    const V3 a{foot.x - hx, foot.y - hy, z1}, b{foot.x + hx, foot.y - hy, z1};
    const V3 c{foot.x + hx, foot.y + hy, z1}, d{foot.x - hx, foot.y + hy, z1};
    const V3 ra{foot.x - hx, foot.y, top}, rb{foot.x + hx, foot.y, top};
    stoneQuad(mesh, m, a, b, rb, ra);
    stoneQuad(mesh, m, c, d, ra, rb);
    // The two triangular ends, east and then west. They are always sandstone, as the wall carried
    // on under the roof, whatever material the slopes have.
    for (const auto& [p, q] : {std::pair{b, c}, std::pair{d, a}}) {
        const V3 apex = p.x > foot.x ? rb : ra;
        const Uv t = cell(lightBand(cross(q - p, apex - p)), kSandstone);
        const V3 n = unit(cross(q - p, apex - p));
        const uint32_t i = mesh.next();
        mesh.vertex(p, n, t.u0, t.v1);
        mesh.vertex(q, n, t.u1, t.v1);
        mesh.vertex(apex, n, (t.u0 + t.u1) / 2, t.v0);
        mesh.triangle(i, i + 1, i + 2);
    }
}

// A picture on the south face of a block, facing the camera.
void frontPicture(Mesh& mesh, Picture p, V3 centre, double halfW, double halfH) {
    // The card stands upright in the x-z plane with its front to the south. Callers must place it
    // slightly in front of the wall, or the two would share a plane and flicker.
    mesh.card(centre, V3{halfW, 0, 0}, V3{0, 0, halfH}, pictureCell(p));
}

// ---------------------------------------------------------------- temples

constexpr const char* kProps = "quest_map_props";

// Each temple its own building, standing on `foot` (its plinth reaches
// down into the slope); answers its height.
double buildTemple(Mesh& mesh, int temple, V3 foot) {
    // The plinth reaches from 1.0 below the foot to 0.3 above it, so the parts of each building
    // start at 0.3. The height each case answers is counted from the foot and must follow its
    // geometry, since collapseScene sinks the temple by it.
    blockAt(mesh, kSandstone, foot, 1.9, 1.7, -1.0, 0.3);
    switch (temple) {
        case 0:  // a tiered tower under a red roof
            blockAt(mesh, kSandstone, foot, 1.3, 1.3, 0.3, 1.5);
            blockAt(mesh, kMarble, foot, 1.0, 1.0, 1.5, 2.5);
            pyramid(mesh, kTerracotta, foot, 1.25, 2.5, 1.3);
            // The wall stands at 1.3 from the middle and the door at 1.31, so the picture lies
            // just in front of the stone.
            frontPicture(mesh, kDoorway, {foot.x, foot.y - 1.31, foot.z + 0.85}, 0.35, 0.5);
            return 3.8;
        case 1:  // a stepped pyramid with a jade shrine
            // Each step is 0.5 high and 0.35 narrower on every side than the one below. The fourth
            // ends at 0.3 + 1.5 + 0.5 = 2.3, where the shrine starts.
            for (int k = 0; k < 4; ++k)
                blockAt(mesh, kSandstone, foot, 1.6 - 0.35 * k, 1.5 - 0.35 * k, 0.3 + 0.5 * k, 0.8 + 0.5 * k);
            blockAt(mesh, kMarble, foot, 0.4, 0.4, 2.3, 2.9);
            pyramid(mesh, kJade, foot, 0.55, 2.9, 0.6);
            return 3.5;
        case 2:  // a columned hall under a gable roof
            for (int i = 0; i < 4; ++i)
                for (double y : {-1.1, 1.1}) {
                    // Four columns to a side, at x = -1.2, -0.4, 0.4 and 1.2. They end at 1.7,
                    // exactly where the slab under the roof begins.
                    const double x = -1.2 + 0.8 * i;
                    blockAt(mesh, kMarble, {foot.x + x, foot.y + y, foot.z}, 0.16, 0.16, 0.3, 1.7);
                }
            blockAt(mesh, kSandstone, foot, 0.9, 0.7, 0.3, 1.6);
            blockAt(mesh, kMarble, foot, 1.6, 1.4, 1.7, 2.0);
            gableRoof(mesh, kTerracotta, foot, 1.6, 1.45, 2.0, 0.8);
            return 2.8;
        case 3:  // an obelisk in a ring of pillars
            blockAt(mesh, kBasalt, foot, 0.45, 0.45, 0.3, 3.4);
            pyramid(mesh, kGold, foot, 0.45, 3.4, 0.6);
            for (double x : {-1.3, 1.3})
                for (double y : {-1.2, 1.2}) {
                    blockAt(mesh, kSandstone, {foot.x + x, foot.y + y, foot.z}, 0.22, 0.22, 0.3, 1.3);
                    pyramid(mesh, kGold, {foot.x + x, foot.y + y, foot.z}, 0.22, 1.3, 0.25);
                }
            return 4.0;
        default:  // a pagoda of three roofs
            // A storey takes 0.85: walls of 0.6 and a roof slab of 0.25 that juts out 0.35. The
            // third slab ends at 0.3 + 3 * 0.85 = 2.85, where the gold tip starts.
            for (int k = 0; k < 3; ++k) {
                const double z = 0.3 + 0.85 * k, half = 1.0 - 0.22 * k;
                blockAt(mesh, kMarble, foot, half, half, z, z + 0.6);
                blockAt(mesh, kJade, foot, half + 0.35, half + 0.35, z + 0.6, z + 0.85);
            }
            pyramid(mesh, kGold, foot, 0.5, 2.85, 0.7);
            frontPicture(mesh, kDoorway, {foot.x, foot.y - 1.01, foot.z + 0.6}, 0.3, 0.28);
            return 3.6;
    }
}

V3 templeFoot(int temple) {
    return onGround(questisland::kTemples[static_cast<size_t>(temple)]);
}

SceneDescription templeScene(int temple) {
    SceneDescription scene;
    // Object name, foot and geometry are the same as in collapseScene, so changing from the
    // standing temple to the collapsing one shows no jump.
    Mesh mesh(addObject(scene, std::string("temple_") + kNames[temple], kProps));
    buildTemple(mesh, temple, templeFoot(temple));
    return scene;
}

// The temple sinks into the ground over 1 s while its rubble heaps up.
SceneDescription collapseScene(int temple) {
    SceneDescription scene;
    const V3 foot = templeFoot(temple);
    {
        ObjectDescription& o = addObject(scene, std::string("temple_") + kNames[temple], kProps);
        Mesh mesh(o);
        const double height = buildTemple(mesh, temple, foot);
        setPivot(o, foot);
        // Pose values run: time, scale, turn in degrees, shift in x, y and z, shift of the texture
        // in u and v. Values left out keep their defaults. The last key shrinks the temple to 0.85
        // about its foot and lowers it by its height plus 0.6: a tower of 3.8 then ends with its
        // top about 1.2 below the foot.
        o.poses = {
            {0.0f}, {0.3f, 1.0f, 2.0f, 0.05f, 0, -0.3f}, {1.0f, 0.85f, -3.0f, 0, 0, static_cast<float>(-height - 0.6)}};
    }
    ObjectDescription& o = addObject(scene, std::string("rubble_") + kNames[temple], kProps);
    Mesh mesh(o);
    for (int k = 0; k < 14; ++k) {
        // Steps of 2.4 radians, close to the golden angle, spread the 14 blocks all round without
        // lining them up. The temple's number is part of the hash, so each temple gets a different
        // heap.
        const double a = 2.4 * k, r = 0.3 + 1.4 * artkit::sineHash(k, temple + 1.0);
        // Each block asks for the ground at its own spot instead of using the foot's height,
        // because on a slope the outer blocks would float or vanish otherwise.
        const V3 at{foot.x + r * std::cos(a), foot.y + r * std::sin(a),
                    groundHeight(foot.x + r * std::cos(a), foot.y + r * std::sin(a))};
        const double s = 0.22 + 0.25 * artkit::sineHash(temple + 2.0, k);
        // The factor 1.2 - 0.3 * r makes blocks lower the further out they lie, so the rubble
        // forms a heap: 1.11 times s at r = 0.3, but 0.69 times s at r = 1.7.
        blockAt(mesh, k % 3 == 0 ? kGreyStone : kSandstone, at, s, s * 0.8, -0.2, s * (1.2 - r * 0.3));
    }
    for (double x : {-1.2, 1.1}) blockAt(mesh, kSandstone, {foot.x + x, foot.y - 0.9, foot.z}, 0.25, 0.25, -0.2, 0.7);
    // The pivot at the temple's foot makes the heap grow out of that point as its scale rises from
    // 0.05 to 1; about the world's origin it would slide across the map.
    setPivot(o, foot);
    o.poses = {{0.0f, 0.05f}, {0.4f, 0.4f}, {1.0f, 1.0f}};
    return scene;
}

// Puffs of dust rolling out from the temple's foot and thinning away.
SceneDescription dustScene(int temple) {
    SceneDescription scene;
    scene.length = 3.5f;
    const V3 foot = templeFoot(temple);
    for (int k = 0; k < 9; ++k) {
        ObjectDescription& o = addObject(scene, "dust_" + std::to_string(k + 1), "quest_map_dust", Blend::kAlpha);
        const double a = 2 * kPi * k / 9 + 0.4;
        // Nine puffs 40 degrees apart, on a ring a little wider in x than in y, at three heights
        // in turn: 0.8, 1.05 and 1.3 above the foot.
        const V3 at = foot + V3{1.3 * std::cos(a), 1.0 * std::sin(a), 0.8 + 0.25 * (k % 3)};
        Mesh(o).facing(at, 1.6, 1.4);
        // With the pivot in its own middle, a puff swells and turns on the spot while the pose's
        // shift carries it outwards by 0.9 and up by 0.8.
        setPivot(o, at);
        const float out = 0.9f;
        o.poses = {
            {0.0f, 0.5f},
            {3.5f, 1.8f, 40.0f, static_cast<float>(out * std::cos(a)), static_cast<float>(out * std::sin(a)), 0.8f}};
        setOpacity(o, {{0.0f, 0.0f}, {0.25f, 0.95f}, {2.2f, 0.6f}, {3.5f, 0.0f}});
    }
    return scene;
}

SceneDescription zigguratScene() {
    SceneDescription scene;
    Mesh mesh(addObject(scene, "ziggurat", kProps));
    const V3 foot = onGround(questisland::kZiggurat);
    for (int k = 0; k < 5; ++k) {
        // Tiers of 0.7 with half widths 3.2, 2.65, 2.1, 1.55 and 1.0. Only the lowest reaches
        // below the foot, to close the gap on sloping ground.
        const double half = 3.2 - 0.55 * k;
        blockAt(mesh, kSandstone, foot, half, half, k == 0 ? -1.2 : 0.7 * k, 0.7 * (k + 1));
    }
    // Every step rises 0.35 and moves in by 0.27, so two steps climb one tier of 0.7 and follow
    // its setback of 0.55. The tenth ends at 3.5, level with the floor of the shrine.
    for (int s = 0; s < 10; ++s)  // the stair up the south face
        blockAt(mesh, kMarble, {foot.x, foot.y - 3.2 + 0.27 * s, foot.z}, 0.5, 0.3, 0.0, 0.35 * (s + 1));
    blockAt(mesh, kMarble, foot, 0.7, 0.7, 3.5, 4.2);
    pyramid(mesh, kGold, foot, 0.85, 4.2, 0.9);
    frontPicture(mesh, kDoorway, {foot.x, foot.y - 0.71, foot.z + 3.85}, 0.25, 0.32);
    return scene;
}

SceneDescription successScene(int temple) {
    SceneDescription scene;
    V3 top = templeFoot(temple);
    // 5.5 above the foot clears the tallest temple, which is 4.0 high.
    top.z += 5.5;
    addMarker(scene, std::string("spawn_") + kNames[temple], top);
    return scene;
}

// Soft light round every temple and the middle one, breathing.
SceneDescription templeGlow() {
    SceneDescription scene;
    scene.length = 4;
    for (int k = 0; k < 6; ++k) {
        // The first five are the temples by number; the sixth, the ziggurat, gets a larger glow.
        const Point p = k < 5 ? questisland::kTemples[static_cast<size_t>(k)] : questisland::kZiggurat;
        ObjectDescription& o = addObject(scene, "glow_" + std::to_string(k + 1), "quest_map_glow", Blend::kAdditive);
        Mesh(o).flat(onGround(p, 0.4), k < 5 ? 3.2 : 4.5, k < 5 ? 3.0 : 4.2);
        // Shifts the brightest moment from glow to glow so that they do not breathe together. The
        // remainder keeps it between 1 and 3 s, inside the 4 s loop and in key order: glow 5 has
        // phase 2.4 and peaks at 1.4 s. Equal first and last values close the loop.
        const float phase = 0.6f * static_cast<float>(k);
        setOpacity(o, {{0.0f, 0.35f}, {std::fmod(phase, 2.0f) + 1.0f, 0.6f}, {4.0f, 0.35f}});
    }
    return scene;
}

// ---------------------------------------------------------------- the island

// The ground texture's square of the island.
constexpr double kGroundX0 = -44, kGroundX1 = 44, kGroundY0 = -56, kGroundY1 = 16;
// The ground mesh is never lower than this and its rim lies exactly here, just above the sea bed.
// groundColour reaches its full deep blue at this same depth, so the border between the two meshes
// does not show.
constexpr double kSeaDepth = -2.5;

struct Segment {
    Point a, b;
};

// The trails between the caps and on to the temples, as painted on the ground.
std::vector<Segment> trails() {
    // Used for painting the ground and for keeping palms off the paths, so a trail moved here
    // moves in both. The paths drawn in dots come from waypointPath and have to be kept in step
    // with this separately.
    std::vector<Segment> out;
    for (int t = 0; t < 5; ++t) {
        const auto& caps = questisland::kCaps[static_cast<size_t>(t)];
        for (int s = 1; s < questisland::kSteps; ++s)
            out.push_back({caps[static_cast<size_t>(s - 1)], caps[static_cast<size_t>(s)]});
        out.push_back({caps.back(), questisland::kTemples[static_cast<size_t>(t)]});
    }
    // The two branches: bravo's first cap hangs on alpha's second, and echo's first on delta's
    // first.
    out.push_back({questisland::kCaps[0][1], questisland::kCaps[1][0]});
    out.push_back({questisland::kCaps[3][0], questisland::kCaps[4][0]});
    return out;
}

double segmentDistance(Point p, Segment s) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
    // The clamp holds the nearest point between the two ends, so a trail ends round: for a segment
    // from (0, 0) to (10, 0) and the point (12, 3), t goes from 1.2 to 1 and the distance is about
    // 3.6. The segment must have some length, as its square is the divisor.
    const double t = std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - s.a.x - t * dx, p.y - s.a.y - t * dy);
}

// The waterfalls: from the mountain's slope down to a pool or the sea.
const std::vector<Segment> kFalls = {{{4, -5.5}, {6, -9.5}}, {{-3.5, -2.5}, {-6.5, -6}}, {{7.5, -4}, {10, -7}}};

// The streams from the falls' feet to the shore (the first one's pool has none).
std::vector<Segment> streams() {
    // Each piece begins where the one before it ended and the first of each stream at the foot of
    // its fall, so the water has no gaps. Moving a fall's foot takes the start of its stream
    // along.
    return {{kFalls[1].b, {-9.5, -6.5}},
            {{-9.5, -6.5}, {-13, -4}},
            {{-13, -4}, {-19, 1}},
            {kFalls[2].b, {14, -3}},
            {{14, -3}, {21, 2}}};
}

V3 groundNormal(double x, double y) {
    const double e = 0.08;
    // The height differences across 2 * e in x and y, with 2 * e as z, are the normal before
    // scaling. Ground rising 1 in 1 towards +x gives (-0.16, 0, 0.16), which leans back to -x at
    // 45 degrees.
    return unit(
        {groundHeight(x - e, y) - groundHeight(x + e, y), groundHeight(x, y - e) - groundHeight(x, y + e), 2 * e});
}

Rgba groundColour(double x, double y) {
    // The colour is laid on in coats, each covering what is below it: grass, woods, rock, sand,
    // trails, fresh water, then light, sea and surf. The order decides what wins where two meet; a
    // stream, for instance, is painted over a trail. When the first edge given to smooth is the
    // larger one, the result falls instead of rising.
    const double h = groundHeight(x, y);
    const V3 n = groundNormal(x, y);
    const double grain = valueNoise(x * 1.3, y * 1.3);
    const double canopy = valueNoise(x / 2.2, y / 2.2) * 0.7 + valueNoise(x * 1.1, y * 1.1) * 0.3;
    Rgba c = mix(rgb(0x6FA83E), rgb(0x9CC455), grain);
    c = mix(c, mix(rgb(0x3A7A2E), rgb(0x58963A), grain), 0.8 * smooth(0.55, 0.75, canopy));  // woods
    // Bare rock begins where 1 - n.z passes 0.45, a slope of about 57 degrees, and also on any
    // ground higher than 5.
    c = mix(c, mix(rgb(0x8C8272), rgb(0xB2A58C), grain), smooth(0.45, 0.65, 1 - n.z) + smooth(5.0, 6.5, h));
    c = mix(c, mix(rgb(0xE8D49A), rgb(0xD6BC7E), grain), smooth(0.45, 0.25, h));  // the sandy shore
    const Point p{x, y};
    double trail = 1e9, water = 1e9;
    for (const Segment& s : trails()) trail = std::min(trail, segmentDistance(p, s));
    for (const Segment& s : streams()) water = std::min(water, segmentDistance(p, s));
    // Taking 0.5 from the distance widens the water round each fall's foot into a pool: streams
    // are solid to 0.22 from their middle, a pool to 0.72.
    for (const Segment& fall : kFalls) water = std::min(water, std::hypot(x - fall.b.x, y - fall.b.y) - 0.5);
    // The trail is solid to 0.28 from its middle and gone at 0.42. The second factor fades it out
    // at the waterline, so that no path runs on under the sea.
    c = mix(c, mix(rgb(0xC9A36A), rgb(0xB08850), grain), smooth(0.42, 0.28, trail) * smooth(-0.1, 0.2, h));
    c = mix(c, mix(rgb(0x3A8FC0), rgb(0x6CC0E0), grain), smooth(0.4, 0.22, water) * smooth(-0.1, 0.3, h));
    // Faces turned away from the sun keep 0.55. Level ground gets about 0.55 + 0.6 * 0.84 = 1.05,
    // and only slopes tilted to the sun are brighter. The sea is mixed in after this, so the shape
    // of the sea bed does not shade the water.
    const double light = 0.55 + 0.6 * std::max(0.0, dot(n, kToSun));
    c = {c.r * light, c.g * light, c.b * light, 1};
    // Under the sea: turquoise shallows over sand, deepening to blue.
    const Rgba shallows = mix(rgb(0x7FD6C8), rgb(0x2E8FB8), smooth(-0.1, -1.2, h));
    const Rgba sea = mix(shallows, rgb(0x175C96), smooth(-1.2, kSeaDepth, h));
    // The sea level is height 0. From 0.12 below it nothing of the land's colour is left, and the
    // narrow band up to 0.02 softens the waterline.
    c = mix(c, sea, smooth(0.02, -0.12, h));
    // White surf where the sea meets the shore.
    c = mix(c, rgb(0xF4FBFF),
            0.8 * smooth(0.12, 0.0, std::fabs(h + 0.12)) * smooth(0.3, 0.6, valueNoise(x * 2, y * 2)));
    return c;
}

Rgba deepSea(double x, double y) {
    // Here x and y run over the texture from 0 to 1, not over the island as in groundColour. The
    // darker blue is the one groundColour ends in.
    return mix(rgb(0x175C96), rgb(0x1E6AA4), valueNoise(x * 6, y * 6) * 0.5);
}

// The ground's grid and the sea bed beyond it, reaching past every edge of
// the view.
SceneDescription backgroundScene() {
    SceneDescription scene;
    {
        Mesh mesh(addObject(scene, "island", "quest_map_ground"));
        // 112 by 92 cells over 88 by 72 units make them nearly square, about 0.78 on a side. The
        // texture is painted from the height function itself, so it shows finer detail than this
        // grid.
        constexpr int kCellsX = 112, kCellsY = 92;
        for (int j = 0; j <= kCellsY; ++j)
            for (int i = 0; i <= kCellsX; ++i) {
                const double x = kGroundX0 + (kGroundX1 - kGroundX0) * i / kCellsX;
                const double y = kGroundY0 + (kGroundY1 - kGroundY0) * j / kCellsY;
                const bool edge = i == 0 || j == 0 || i == kCellsX || j == kCellsY;
                // The outermost ring is pulled down to kSeaDepth whatever the terrain says, so the
                // rim fits the sea bed all round. The texture's v is turned round because j counts
                // northwards while v runs down from the north edge.
                mesh.vertex({x, y, edge ? kSeaDepth : std::max(groundHeight(x, y), kSeaDepth)}, groundNormal(x, y),
                            static_cast<double>(i) / kCellsX, 1 - static_cast<double>(j) / kCellsY);
            }
        // Vertices per row, one more than cells: vertex (i, j) has index j * row + i, and its
        // northern neighbour is one row further on.
        const uint32_t row = kCellsX + 1;
        for (uint32_t j = 0; j < kCellsY; ++j)
            for (uint32_t i = 0; i < kCellsX; ++i) {
                const uint32_t a = j * row + i;
                mesh.triangle(a, a + 1, a + row + 1);
                mesh.triangle(a, a + row + 1, a + row);
            }
    }
    {
        Mesh mesh(addObject(scene, "sea_bed", "quest_map_deep_sea"));
        const double z = kSeaDepth - 0.01;
        const V3 outer[4] = {{-300, -300, z}, {300, -300, z}, {300, 300, z}, {-300, 300, z}};
        // The sea bed is a frame of four quads round the ground's rectangle, with nothing below
        // the island. Both corner lists must go round in the same order, since corner k of one is
        // joined to corner k of the other.
        const V3 inner[4] = {
            {kGroundX0, kGroundY0, z}, {kGroundX1, kGroundY0, z}, {kGroundX1, kGroundY1, z}, {kGroundX0, kGroundY1, z}};
        for (int k = 0; k < 4; ++k) {
            const int l = (k + 1) % 4;
            mesh.quad(outer[k], outer[l], inner[l], inner[k], {0, 0, 8, 8});
        }
    }
    Mesh palms(addObject(scene, "palms", "quest_map_palm", Blend::kAlpha));
    // Tries up to 900 scattered spots and stops at 70 palms, so there may be fewer when the rules
    // below reject too many. The spots come from hashing k and are therefore the same on every
    // build.
    for (int k = 0, placed = 0; placed < 70 && k < 900; ++k) {
        const double x = kGroundX0 + (kGroundX1 - kGroundX0) * artkit::sineHash(k, 3.0);
        const double y = kGroundY0 + (kGroundY1 - kGroundY0) * artkit::sineHash(7.0, k);
        const double h = groundHeight(x, y);
        double clear = 1e9;
        for (const Segment& s : trails()) clear = std::min(clear, segmentDistance({x, y}, s));
        // The radius taken off here adds to the 1.3 required below: palms stay 2.8 from the middle
        // of a temple, 4.8 from the ziggurat and 1.3 from a trail.
        for (const Point& t : questisland::kTemples) clear = std::min(clear, std::hypot(x - t.x, y - t.y) - 1.5);
        clear = std::min(clear, std::hypot(x - questisland::kZiggurat.x, y - questisland::kZiggurat.y) - 3.5);
        // Keeps palms off the sand near the waterline and off the high part of the mountain.
        if (h < 0.35 || h > 4.5 || clear < 1.3) continue;
        const double s = 0.75 + 0.5 * artkit::sineHash(x, y);
        palms.facing({x, y, h + s * 0.9}, s * 0.85, s);
        ++placed;
    }
    return scene;
}

// The sea's surface: ripples drifting over the shallows, seamless on its loop.
SceneDescription oceanScene(const std::string& texture, double turn, double lift, float length) {
    SceneDescription scene;
    scene.length = length;
    ObjectDescription& o = addObject(scene, "water", texture, Blend::kAlpha);
    // A card of 320 by 240 with 40 by 30 repeats, so one repeat of the ripples covers 8 by 8
    // units.
    Mesh(o).flat({0, -16, lift}, 160, 120, turn, {0, 0, 40, 30});
    // The texture moves by exactly one whole repeat each way, so the last frame looks like the
    // first; any fraction would jump. The two layers loop in 16 and 11 s and are turned
    // differently, so together they repeat only after 176 s.
    o.poses = {{0.0f}, {length, 1.0f, 0, 0, 0, 0, 1.0f, 1.0f}};
    return scene;
}

// A fall laid over the slope from its top to its foot, streaming down, with
// its spray at the foot.
SceneDescription waterfallScene(const Segment& fall) {
    SceneDescription scene;
    ObjectDescription& o = addObject(scene, "waterfall", "quest_map_waterfall", Blend::kAlpha);
    Mesh mesh(o);
    const V3 a{fall.a.x, fall.a.y, 0}, b{fall.b.x, fall.b.y, 0};
    // A level vector at right angles to the fall's course, giving a strip 0.9 wide.
    const V3 side = unit(cross(b - a, {0, 0, 1})) * 0.45;
    // The number of slices of this strip, a local constant that hides nothing but the name of
    // questisland::kSteps.
    constexpr int kSteps = 12;
    for (int k = 0; k <= kSteps; ++k) {
        const double t = static_cast<double>(k) / kSteps;
        const V3 p = a + (b - a) * t;
        // The strip follows the terrain slice by slice, 0.12 above it so that the slope does not
        // poke through, and stops at the sea's surface where the ground dips below it.
        const V3 at{p.x, p.y, std::max(groundHeight(p.x, p.y), 0.0) + 0.12};
        mesh.vertex(at - side, {0, 0, 1}, 0, t * 2);
        mesh.vertex(at + side, {0, 0, 1}, 1, t * 2);
        if (k > 0) {
            // Both vertices of this slice are already in, so four back is the left vertex of the
            // slice before: i and i + 1 are the upper pair, i + 2 and i + 3 the lower. The first
            // slice has no pair above it and adds no triangles.
            const uint32_t i = mesh.next() - 4;
            mesh.triangle(i, i + 1, i + 3);
            mesh.triangle(i, i + 3, i + 2);
        }
    }
    // One whole repeat of the texture per second closes the loop without a jump. Shifting v by -1
    // carries the streaks towards larger v, which lies at the foot.
    o.poses = {{0.0f}, {1.0f, 1.0f, 0, 0, 0, 0, 0, -1.0f}};
    ObjectDescription& spray = addObject(scene, "spray", "quest_map_dust", Blend::kAlpha);
    const V3 foot = onGround(fall.b, 0.4);
    Mesh(spray).facing(foot, 0.9, 0.6);
    setPivot(spray, foot);
    spray.poses = {{0.0f, 0.9f}, {0.5f, 1.1f}, {1.0f, 0.9f}};
    setOpacity(spray, {{0.0f, 0.7f}, {0.5f, 0.9f}, {1.0f, 0.7f}});
    return scene;
}

// One or two clouds crossing the map high over it, fading in and out.
SceneDescription cloudScene(int index) {
    SceneDescription scene;
    scene.length = 12;
    for (int k = 0; k < 2; ++k) {
        ObjectDescription& o = addObject(scene, "cloud_" + std::to_string(k + 1), "quest_map_cloud", Blend::kAlpha);
        // `index` runs from 0 to 3 and moves each scene's clouds 13 further north and 4 further
        // west. The second cloud flies 3 higher and is a little smaller.
        const double y = -30 + 13 * index + 7 * k, x = -48 + 9 * k - 4 * index;
        const V3 at{x, y, 12.0 + 3 * k};
        Mesh(o).flat(at, 7 - k, 3.6 - k * 0.5);
        // The cloud travels 88 units east within the 12 s, nearly the width of the ground, and is
        // fully transparent at both ends, so its return to the start is not seen.
        o.poses = {{0.0f}, {12.0f, 1.0f, 0, 88, 8, 0}};
        setOpacity(o, {{0.0f, 0.0f}, {2.0f, 0.75f}, {10.0f, 0.75f}, {12.0f, 0.0f}});
    }
    return scene;
}

// Seabirds gliding in circles over the island.
SceneDescription birdScene(int index) {
    SceneDescription scene;
    scene.length = 14;
    const Point centres[3] = {{-8, -20}, {12, -14}, {-2, -8}};
    const V3 centre{centres[index].x, centres[index].y, 9.0 + index};
    // Flocks of 3, 2 and 3 birds for index 0, 1 and 2; `centres` has no entry for a larger index.
    for (int k = 0; k < 3 - index % 2; ++k) {
        ObjectDescription& o = addObject(scene, "bird_" + std::to_string(k + 1), "quest_map_bird", Blend::kAlpha);
        const double r = 6.0 + 1.5 * k, a = 1.7 * k;
        const V3 at = centre + V3{r * std::cos(a), r * std::sin(a), 0.4 * k};
        Mesh(o).flat(at, 0.9, 0.55, a + kPi / 2 + kPi);
        // The pivot is the middle of the circle, not the bird: turning the object carries the bird
        // round on its radius, and a full 360 degrees ends where it began.
        setPivot(o, centre);
        const float sense = index == 1 ? -1.0f : 1.0f;
        o.poses = {{0.0f}, {7.0f, 1.0f, 180 * sense}, {14.0f, 1.0f, 360 * sense}};
    }
    return scene;
}

// Thin mist drifting round the shore.
SceneDescription fogScene() {
    SceneDescription scene;
    scene.length = 10;
    for (int k = 0; k < 8; ++k) {
        ObjectDescription& o = addObject(scene, "mist_" + std::to_string(k + 1), "quest_map_fog", Blend::kAlpha);
        const double a = 2 * kPi * k / 8 + 0.3;
        // Eight cards on an ellipse of 60 by 40 round the island's middle, each turned so that its
        // long side lies roughly along the shore.
        const V3 at{30 * std::cos(a), -16.5 + 20 * std::sin(a), 0.8};
        Mesh(o).flat(at, 7, 2.2, a + kPi / 2);
        o.poses = {{0.0f}, {5.0f, 1.0f, 0, 2.5f, 0.8f, 0}, {10.0f}};
        setOpacity(o, {{0.0f, 0.35f}, {5.0f, 0.6f}, {10.0f, 0.35f}});
    }
    return scene;
}

// ---------------------------------------------------------------- tags and paths

std::string tagName(int temple, int step) {
    char text[24];
    // Steps are written with two digits, as in tag_alpha_01. The longest name, tag_charlie_NN,
    // takes 15 characters with its end mark, well within the buffer.
    std::snprintf(text, sizeof text, "tag_%s_%.2d", kNames[temple], step);
    return text;
}

SceneDescription capTags() {
    SceneDescription scene;
    for (int t = 0; t < 5; ++t)
        for (int s = 0; s < questisland::kSteps; ++s)
            addMarker(scene, tagName(t, s + 1),
                      onGround(questisland::kCaps[static_cast<size_t>(t)][static_cast<size_t>(s)]));
    return scene;
}

SceneDescription cameraTag() {
    SceneDescription scene;
    // kFacingUp was computed from this same point, so moving the camera in the layout re-aims the
    // facing cards together with the tag.
    addMarker(scene, "tag_Camera", kCamera);
    return scene;
}

// The path before waypoint k (from 1) of a temple: from the cap it leaves to
// the cap it leads to. Alpha, charlie and delta's first caps stand on the
// shore; bravo leaves alpha's step 2 and echo delta's step 1. Alpha's last
// waypoint leads on to its temple.
Segment waypointPath(int temple, int k) {
    const auto& caps = questisland::kCaps[static_cast<size_t>(temple)];
    // Takes the step counted from 1, as in the tag names.
    const auto cap = [&](int step) { return caps[static_cast<size_t>(step - 1)]; };
    switch (temple) {
        case 1:
            // For bravo and echo, path k ends at cap k; for the others it starts there. With k =
            // 1, bravo's path runs from alpha's cap 2 to its own cap 1, while alpha's runs from
            // cap 1 to cap 2.
            return {k == 1 ? questisland::kCaps[0][1] : cap(k - 1), cap(k)};
        case 4:
            return {k == 1 ? questisland::kCaps[3][0] : cap(k - 1), cap(k)};
        default:
            return {cap(k), k < questisland::kSteps ? cap(k + 1) : questisland::kTemples[static_cast<size_t>(temple)]};
    }
}

int waypointCount(int temple) {
    // Between kSteps caps lie kSteps - 1 paths, which is all that charlie and delta have. Alpha
    // has one more, on to its temple; bravo and echo have one more, from the cap they branch off.
    return temple == 2 || temple == 3 ? questisland::kSteps - 1 : questisland::kSteps;
}

// Dots along the path between two caps, each twinkling in turn.
SceneDescription waypointScene(const Segment& path, bool active) {
    SceneDescription scene;
    scene.length = 2;
    const double length = std::hypot(path.b.x - path.a.x, path.b.y - path.a.y);
    // About 0.9 from dot to dot. The loop leaves out both ends, where the caps stand: a path of
    // 4.0 gives 4 parts and so 3 dots. The minimum of 2 leaves at least one dot on a short path.
    const int dots = std::max(2, static_cast<int>(length / 0.9));
    for (int k = 1; k < dots; ++k) {
        const double t = static_cast<double>(k) / dots;
        const Point p{path.a.x + (path.b.x - path.a.x) * t, path.a.y + (path.b.y - path.a.y) * t};
        ObjectDescription& o = addObject(scene, "dot_" + std::to_string(k),
                                         active ? "quest_map_dot_active" : "quest_map_dot_inactive", Blend::kAlpha);
        Mesh(o).flat(onGround(p, 0.08), 0.22, 0.22);
        if (active) {
            // Each dot's flash comes later the further along it lies, so the light runs towards
            // the path's end within the 2 s. As k stays below dots, the flash falls before the
            // end; the cap on its fading key keeps that one inside the loop too.
            const float at = static_cast<float>(2.0 * k / dots);
            setOpacity(o, {{0.0f, 0.8f}, {at, 1.0f}, {std::min(2.0f, at + 0.5f), 0.8f}, {2.0f, 0.8f}});
        }
    }
    return scene;
}

// ---------------------------------------------------------------- caps

enum class CapLook { kClosed, kOpened, kBronze, kSilver, kGold };

// The caps and their effects are laid out about a unit high and drawn a
// little larger.
SceneDescription capSized(SceneDescription scene) {
    constexpr double k = 1.2;
    // Everything measured in length has to grow together: vertices, the keys of the first three
    // channels and the shifts of the poses. Otherwise pivots and movements would no longer fit the
    // enlarged shape. Scales, turns and texture shifts are not lengths and stay as they are. The
    // gem at height 1.55, for example, ends up at 1.86.
    for (ObjectDescription& o : scene.objects) {
        for (vtabuild::Vertex& v : o.vertices) {
            v.x = static_cast<float>(v.x * k);
            v.y = static_cast<float>(v.y * k);
            v.z = static_cast<float>(v.z * k);
        }
        for (int c = 0; c < 3; ++c)
            for (vtabuild::Key& key : o.channels[static_cast<size_t>(c)]) key.value = static_cast<float>(key.value * k);
        for (Pose& pose : o.poses) {
            pose.dx = static_cast<float>(pose.dx * k);
            pose.dy = static_cast<float>(pose.dy * k);
            pose.dz = static_cast<float>(pose.dz * k);
        }
    }
    return scene;
}

// A small monument on the cap's foot (the origin): the good ones of light
// stone with green and gold, the evil ones of dark stone with red; a closed
// one grey and unlit, an opened one with its gem, a won one with its medal.
SceneDescription capScene(bool good, CapLook look) {
    SceneDescription scene;
    scene.length = 2;
    const bool closed = look == CapLook::kClosed;
    // A closed cap is grey in body and trim for both sides, so only its shape tells good from
    // evil.
    const Material body = closed ? kGreyStone : good ? kMarble : kBasalt;
    const Material trim = closed ? kGreyStone : good ? kGold : kCrimson;
    {
        Mesh mesh(addObject(scene, "cap", kProps));
        const V3 foot{0, 0, 0};
        // The base goes 0.4 below the origin, which is the cap's foot, so it stays closed
        // underneath on sloping ground.
        blockAt(mesh, body, foot, 0.55, 0.5, -0.4, 0.22);
        blockAt(mesh, trim, foot, 0.42, 0.38, 0.22, 0.32);
        if (good) {
            blockAt(mesh, body, foot, 0.26, 0.24, 0.32, 0.95);
            pyramid(mesh, closed ? kGreyStone : kJade, foot, 0.34, 0.95, 0.35);
        } else {
            blockAt(mesh, body, foot, 0.22, 0.2, 0.32, 1.05);
            pyramid(mesh, trim, foot, 0.22, 1.05, 0.45);
            // Two horns to the left and right of the spike, standing on the trim at 0.32.
            for (double x : {-0.38, 0.38}) pyramid(mesh, body, {x, 0, 0}, 0.12, 0.32, 0.42);
        }
    }
    if (closed) return scene;
    if (look == CapLook::kOpened) {
        ObjectDescription& gem = addObject(scene, "gem", kProps);
        // The gem's middle is 0.25 above the tip of its monument, 1.30 for the good and 1.50 for
        // the evil one. With a half height of 0.2 it floats clear of the stone.
        const V3 at{0, -0.05, good ? 1.55 : 1.75};
        Mesh(gem).facing(at, 0.2, 0.2, pictureCell(good ? kGemGreen : kGemRed));
        setPivot(gem, at);
        gem.poses = {{0.0f}, {1.0f, 1.0f, 0, 0, 0, 0.1f}, {2.0f}};
        return scene;
    }
    ObjectDescription& medal = addObject(scene, "medal", kProps);
    const Picture picture = look == CapLook::kBronze   ? kMedalBronze
                            : look == CapLook::kSilver ? kMedalSilver
                                                       : kMedalGold;
    // The disc leans back in front of the pillar. Its upright half axis has a length of about
    // 0.305, close to the 0.3 across, so the medal stays round, and its lowest point at 0.34 just
    // clears the trim's top at 0.32.
    const V3 at{0, -0.32, 0.62};
    Mesh(medal).disc(at, V3{0.3, 0, 0}, V3{0, 0.12, 0.28}, 20, pictureCell(picture));
    return scene;
}

// A glow round the cap's foot, breathing (the map plays it slowly).
SceneDescription availableGlow(bool good) {
    SceneDescription scene;
    scene.length = 0.3f;
    ObjectDescription& o =
        addObject(scene, "glow", good ? "quest_map_glow_green" : "quest_map_glow_red", Blend::kAdditive);
    Mesh(o).flat({0, 0, 0.05}, 1.1, 1.0);
    // A second card in the same object, standing over the one on the ground, so both breathe on
    // the one opacity track.
    Mesh(o).facing({0, 0, 0.8}, 0.8, 1.0);
    setOpacity(o, {{0.0f, 0.55f}, {0.15f, 1.0f}, {0.3f, 0.55f}});
    return scene;
}

// The hover ring: growing in over 0.5 s, then breathing between 0 and 0.5.
SceneDescription hoverScene(bool start) {
    SceneDescription scene;
    scene.length = 0.5f;
    ObjectDescription& ring = addObject(scene, "ring", "quest_map_ring", Blend::kAdditive);
    Mesh(ring).flat({0, 0, 0.06}, 1.0, 0.9);
    ObjectDescription& light = addObject(scene, "light", "quest_map_glow", Blend::kAdditive);
    Mesh(light).facing({0, 0, 0.9}, 0.9, 1.1);
    if (start) {
        ring.poses = {{0.0f, 0.2f}, {0.35f, 1.15f}, {0.5f, 1.0f}};
        setOpacity(ring, {{0.0f, 0.0f}, {0.2f, 1.0f}});
        setOpacity(light, {{0.0f, 0.0f}, {0.5f, 0.6f}});
    } else {
        // The idle scene starts with the values the start scene ends in: ring scale 1.0 and
        // opacity 1.0, light opacity 0.6. Change them in both places, or the ring jumps when one
        // scene follows the other.
        ring.poses = {{0.0f, 1.0f}, {0.5f, 1.12f}};
        setOpacity(ring, {{0.0f, 1.0f}, {0.5f, 0.75f}});
        setOpacity(light, {{0.0f, 0.6f}, {0.5f, 0.8f}});
    }
    return scene;
}

// A golden arrow dropping onto a newly opened step and bobbing over it.
SceneDescription openedArrow() {
    SceneDescription scene;
    scene.length = 6;
    ObjectDescription& o = addObject(scene, "arrow", "quest_map_arrow", Blend::kAlpha);
    Mesh(o).facing({0, 0, 2.3}, 0.45, 0.7);
    // The arrow starts 5 above its place, lands at 0.45 s, bounces up by 0.35 and is back at rest
    // at 0.75 s.
    std::vector<Pose> poses = {
        {0.0f, 1.0f, 0, 0, 0, 5.0f}, {0.45f, 1.0f, 0, 0, 0, 0}, {0.6f, 1.0f, 0, 0, 0, 0.35f}, {0.75f}};
    // Five bobs of one second each, from 0.75 to 5.75 s. Every bob starts and ends at rest, and
    // the closing key at 6.0 s holds the arrow there while it fades, keeping the times in rising
    // order.
    for (int k = 0; k < 5; ++k) {
        const float t = 0.75f + static_cast<float>(k);
        poses.push_back({t + 0.5f, 1.0f, 0, 0, 0, 0.3f});
        poses.push_back({t + 1.0f});
    }
    poses.push_back({6.0f});
    o.poses = poses;
    setOpacity(o, {{0.0f, 0.0f}, {0.2f, 1.0f}, {5.5f, 1.0f}, {6.0f, 0.0f}});
    return scene;
}

// A pillar of light over the step, rising and fading.
SceneDescription openedPole() {
    SceneDescription scene;
    scene.length = 6;
    ObjectDescription& o = addObject(scene, "pole", "quest_map_beam", Blend::kAdditive);
    Mesh mesh(o);
    // Two upright cards crossed at right angles, from the ground to 6 units up, so the pillar
    // keeps some width from any side.
    mesh.card({0, 0, 3}, {0.45, 0, 0}, {0, 0, 3});
    mesh.card({0, 0, 3}, {0, 0.45, 0}, {0, 0, 3});
    setOpacity(o, {{0.0f, 0.0f}, {0.45f, 1.0f}, {1.5f, 0.7f}, {3.5f, 0.55f}, {5.5f, 0.5f}, {6.0f, 0.0f}});
    return scene;
}

// ---------------------------------------------------------------- marks

// A mark of the finished temples, about 6 units high in the x-z plane: its
// glow behind, the sign in front. The in-scene pops it up, the idle one
// breathes.
SceneDescription markScene(const std::string& texture, bool appearing) {
    SceneDescription scene;
    scene.length = appearing ? 0.6f : 2.0f;
    ObjectDescription& glow = addObject(scene, "glow", "quest_map_glow", Blend::kAdditive);
    // The glow lies 0.1 further along +y, which is behind the sign for a viewer looking from -y;
    // in the same plane the two would fight.
    Mesh(glow).card({0, 0.1, 0}, {4.2, 0, 0}, {0, 0, 4.2});
    ObjectDescription& sign = addObject(scene, "sign", texture, Blend::kAlpha);
    Mesh(sign).card({0, 0, 0}, {3.0, 0, 0}, {0, 0, 3.0});
    if (appearing) {
        // Pops up beyond its size to 1.2 and settles at 1.0. The glow ends at opacity 0.5, the
        // value with which the idle scene begins, so the one can follow the other without a step.
        sign.poses = {{0.0f, 0.1f}, {0.4f, 1.2f}, {0.6f, 1.0f}};
        glow.poses = {{0.0f, 0.2f}, {0.6f, 1.0f}};
        setOpacity(sign, {{0.0f, 0.0f}, {0.25f, 1.0f}});
        setOpacity(glow, {{0.0f, 0.0f}, {0.6f, 0.5f}});
    } else {
        sign.poses = {{0.0f}, {1.0f, 1.05f}, {2.0f}};
        setOpacity(glow, {{0.0f, 0.5f}, {1.0f, 0.3f}, {2.0f, 0.5f}});
    }
    return scene;
}

// ---------------------------------------------------------------- textures

// Shade of a material's cell: stone courses, or metal, in one face's light.
Rgba materialCell(int m, int band, double x, double y) {
    // Colours in the order of Material and, below, brightness in the order of lightBand's answers.
    // All three lists must be changed together.
    static const uint32_t base[8] = {0xE2C98F, 0x3E3A48, 0x8E8E8A, 0xC0553A, 0x3FA77A, 0xE8B83A, 0xA8202A, 0xF2EADB};
    static const double light[4] = {1.08, 1.0, 0.8, 0.6};
    const double grain = valueNoise(x * 9 + m * 3, y * 9) * 0.5 + valueNoise(x * 23, y * 23 + m) * 0.5;
    Rgba c = mix(rgb(base[m]), rgb(0x000000), 0.12 * grain);
    const bool metal = m == kGold;
    if (!metal) {
        // Three courses to a cell and two stones to a course, every other course shifted by half a
        // stone so that the upright joints do not line up.
        const double row = std::floor(y * 3), bx = x * 2 + std::fmod(row, 2) * 0.5;
        // Distance to the nearest joint, level or upright, since rounding gives the nearest whole
        // course or stone. The 0.6 makes upright joints count as closer and so come out wider.
        const double seam = std::min(std::fabs(y * 3 - std::round(y * 3)), std::fabs(bx - std::round(bx)) * 0.6);
        c = mix(c, rgb(0x000000), 0.28 * smooth(0.06, 0.02, seam));
    } else {
        c = mix(c, rgb(0xFFF4C0), 0.5 * smooth(0.6, 0.9, 1 - y));
    }
    const double l = light[band];
    // The light of a top face is 1.08, which can push a pale stone past full brightness: marble's
    // red of 0.95 would become 1.02. Hence the limit of 1.
    return {std::min(1.0, c.r * l), std::min(1.0, c.g * l), std::min(1.0, c.b * l), 1};
}

// A medal: a rim, a face and a star, in its metal.
Rgba medal(double x, double y, uint32_t dark, uint32_t bright) {
    const double d = std::hypot(x - 0.5, y - 0.5) * 2;
    // The bright centre sits up and to the left, the side the sun shines from.
    Rgba c = mix(rgb(bright), rgb(dark), smooth(0.2, 1.0, std::hypot(x - 0.35, y - 0.3) * 1.6));
    // Two opposite ramps multiplied leave a dark band between 0.78 and 0.92 of the radius, which
    // forms the rim.
    c = mix(c, rgb(dark), smooth(0.78, 0.82, d) * smooth(0.92, 0.88, d));
    const double s = artkit::star(x, y, 0.5, 0.5, 0.42, 0.18, 5);
    c = mix(c, mix(rgb(bright), rgb(0xFFFFFF), 0.4), artkit::fill(s * 60) * 0.8);
    return c;
}

Rgba gem(double x, double y, uint32_t deep, uint32_t light) {
    const double d = std::hypot(x - 0.5, y - 0.5) * 2;
    Rgba c = mix(rgb(light), rgb(deep), smooth(0.0, 0.9, d));
    c = mix(c, rgb(0xFFFFFF), smooth(0.25, 0.0, std::hypot(x - 0.38, y - 0.36) * 2));
    return d < 0.95 ? c : mix(rgb(deep), rgb(0x000000), 0.3);
}

Rgba pictureOf(int p, double x, double y) {
    switch (p) {
        case kMedalBronze:
            return medal(x, y, 0x7A4420, 0xE0955A);
        case kMedalSilver:
            return medal(x, y, 0x6E7680, 0xF4F8FF);
        case kMedalGold:
            return medal(x, y, 0x9A6A10, 0xFFE070);
        case kGemGreen:
            return gem(x, y, 0x0E6A30, 0x8CFFB0);
        case kGemRed:
            return gem(x, y, 0x6A0E14, 0xFF8C8C);
        case kDoorway: {
            // Below y = 0.35 only the distance from the middle line counts, which gives straight
            // sides; above it, an arch. The factor 1.3 flattens the arch to 0.36 / 1.3 = 0.28, so
            // its crown at about 0.07 stays inside the cell.
            const double arch = y > 0.35 ? std::fabs(x - 0.5) : std::hypot(x - 0.5, (y - 0.35) * 1.3);
            return arch < 0.36 ? mix(rgb(0x201408), rgb(0x4A3018), y) : materialCell(kSandstone, 1, x, y);
        }
        default:
            return materialCell(kGreyStone, 2, x, y);
    }
}

Rgba propsTexture(double x, double y) {
    // The inverse of cell() without its inset. The limit of 7 keeps a coordinate of exactly 1 in
    // the last cell instead of a ninth.
    const int column = std::min(7, static_cast<int>(x * 8)), row = std::min(7, static_cast<int>(y * 8));
    const double cx = x * 8 - column, cy = y * 8 - row;
    if (column < 4) return materialCell(row, column, cx, cy);
    // Gives back the number that pictureCell started from: column 5 in row 1 is 4 + 5 - 4 = 5, the
    // doorway.
    return pictureOf(row * 4 + column - 4, cx, cy);
}

Rgba softSpot(double x, double y, Rgba colour, double power) {
    const double d = std::hypot(x - 0.5, y - 0.5) * 2;
    // The alpha reaches 0 at the card's edge, so no square outline shows. A higher power draws the
    // light in to the middle: halfway out, 1.6 leaves about a third of the full alpha.
    colour.a *= std::pow(smooth(1.0, 0.0, d), power);
    return colour;
}

Rgba puff(double x, double y, Rgba colour) {
    const double d = std::hypot(x - 0.5, y - 0.5) * 2;
    const double n = valueNoise(x * 6, y * 6) * 0.6 + valueNoise(x * 14, y * 14) * 0.4;
    // The noise shifts the distance before the fade, which frays the outline instead of only
    // mottling the inside.
    colour.a *= smooth(1.0, 0.25, d + 0.45 * (0.5 - n));
    return colour;
}

Rgba cloudTexture(double x, double y) {
    const double d = std::hypot((x - 0.5) * 2, (y - 0.5) * 2);
    // The noise is coarser in y than in x because the cloud cards are about twice as wide as high;
    // the billows then come out roughly round.
    const double n = valueNoise(x * 7, y * 4) * 0.6 + valueNoise(x * 18, y * 10) * 0.4;
    const double a = smooth(1.0, 0.35, d + 0.55 * (0.5 - n));
    Rgba c = mix(rgb(0xFFFFFF), rgb(0xC6D2E2), smooth(0.3, 0.9, y));
    c.a = 0.9 * a;
    return c;
}

Rgba rippleTexture(double x, double y, double seed) {
    const double n = valueNoise(x * 12 + seed, y * 5) * 0.6 + valueNoise(x * 28, y * 11 + seed) * 0.4;
    // Only the peaks of the noise become crests. Between them an alpha of 0.04 leaves the painted
    // sea nearly untouched; on a crest it rises to 0.34.
    const double crest = smooth(0.66, 0.8, n);
    return {0.85, 0.96, 1.0, 0.04 + 0.3 * crest};
}

Rgba waterfallTexture(double x, double y) {
    // Far finer across than down, which stretches the noise into streaks along the fall. White
    // streaks are also the denser ones, while `edge` fades both sides into the rock.
    const double streak = valueNoise(x * 14, y * 3) * 0.7 + valueNoise(x * 40, y * 6) * 0.3;
    const double edge = smooth(0.0, 0.25, x) * smooth(1.0, 0.75, x);
    Rgba c = mix(rgb(0x7CC4EC), rgb(0xFFFFFF), streak);
    c.a = (0.6 + 0.4 * streak) * edge;
    return c;
}

// A seabird from above: a bent pair of wings.
Rgba birdTexture(double x, double y) {
    // The lesser of two signed distances is that of both shapes together; wings and body are
    // joined this way before the alpha is cut once from the result.
    const double wing = std::min(artkit::capsule(x, y, 0.5, 0.55, 0.12, 0.35, 0.06),
                                 artkit::capsule(x, y, 0.5, 0.55, 0.88, 0.35, 0.06));
    const double body = artkit::ellipse(x, y, 0.5, 0.55, 0.06, 0.18);
    const double d = std::min(wing, body);
    Rgba c = mix(rgb(0xFFFFFF), rgb(0x5A6470), smooth(0.75, 0.95, std::fabs(x - 0.5) * 2));  // dark wing tips
    c.a = artkit::fill(d * 200);
    return c;
}

Rgba palmTexture(double x, double y) {
    Rgba out{};
    if (y > 0.4 && std::fabs(x - 0.5 - 0.05 * (1 - y)) < 0.035)
        out = mix(rgb(0x6A4A2A), rgb(0x8C6A42), std::fmod(y * 14, 1.0));
    for (int k = 0; k < 7; ++k) {
        // Seven fronds fanned over the upper half, from 9 to 171 degrees. The middle one ends high
        // at y = 0.24, the outer ones at about 0.49, below the crown at 0.4, so they hang.
        const double a = kPi * (0.05 + 0.9 * k / 6.0);
        const double ex = 0.5 + std::cos(a) * 0.45, ey = 0.42 - std::sin(a) * 0.3 + 0.12;
        const double d = artkit::capsule(x, y, 0.52, 0.4, ex, ey, 0.065);
        if (d < 0) out = mix(rgb(0x2E7A26), rgb(0x7CC04A), 0.5 + 0.5 * std::sin(k * 1.7 + x * 9));
    }
    return out;
}

Rgba ringTexture(double x, double y, uint32_t colour) {
    const double d = std::hypot(x - 0.5, y - 0.5) * 2;
    Rgba c = rgb(colour);
    // A bright line at 0.8 of the radius with soft flanks, plus a faint fill inside it. By the
    // card's edge the line has sunk below 0.01, so it is not cut off visibly.
    c.a = std::exp(-std::pow((d - 0.8) / 0.09, 2)) + 0.35 * smooth(0.9, 0.2, d) * smooth(0.0, 0.6, d);
    c.a = std::min(1.0, c.a);
    return c;
}

// A glossy sign of distance `d` (unit picture units, negative inside): `light`
// at its top shading to `deep` below, darkening to `edge` over `rim` inside its
// outline.
Rgba signPaint(double d, double y, uint32_t light, uint32_t deep, uint32_t edge, double rim) {
    Rgba c = mix(rgb(light), rgb(deep), smooth(0.2, 0.9, y));
    // Fully `edge` at the outline and fully the shaded colour from `rim` inwards.
    c = mix(rgb(edge), c, smooth(0.0, -rim, d));
    c.a = artkit::fill(d * 250);
    return c;
}

Rgba arrowTexture(double x, double y) {
    const double shaft = artkit::roundedBox(x, y, 0.5, 0.3, 0.13, 0.28, 0.04);
    // The greatest of three limits is the area inside them all: a triangle from y = 0.55, where
    // its half width is 0.36, to its point at 0.95. As y runs down, the arrow points down at the
    // cap.
    const double head = std::max(y - 0.95, std::max(0.55 - y, std::fabs(x - 0.5) - (0.95 - y) * 0.9));
    return signPaint(std::min(shaft, head * 0.9), y, 0xFFF2A0, 0xE09A18, 0x7A4A08, 0.03);
}

Rgba beamTexture(double x, double y) {
    const double across = std::exp(-std::pow((x - 0.5) / 0.18, 2));
    // Fades to nothing over the top 35 percent and to half strength at the foot, with soft sides
    // across.
    return {1.0, 0.92, 0.6, across * smooth(0.0, 0.35, y) * (0.5 + 0.5 * smooth(1.0, 0.6, y))};
}

Rgba dotTexture(double x, double y, uint32_t face, uint32_t rim) {
    const double d = std::hypot(x - 0.5, y - 0.5) * 2;
    Rgba c = mix(rgb(face), rgb(0xFFFFFF), smooth(0.5, 0.0, std::hypot(x - 0.4, y - 0.38) * 2) * 0.6);
    c = mix(c, rgb(rim), smooth(0.6, 0.8, d));
    c.a = artkit::fill((d - 0.95) * 40);
    return c;
}

Rgba checkTexture(double x, double y) {
    // Two strokes that share the point (0.42, 0.78), where their round ends join without a notch.
    const double d = std::min(artkit::capsule(x, y, 0.2, 0.55, 0.42, 0.78, 0.09),
                              artkit::capsule(x, y, 0.42, 0.78, 0.82, 0.22, 0.09));
    return signPaint(d, y, 0xB8FF8A, 0x2E9A2A, 0x0E3A10, 0.035);
}

Rgba crossTexture(double x, double y) {
    const double d = std::min(artkit::capsule(x, y, 0.22, 0.22, 0.78, 0.78, 0.09),
                              artkit::capsule(x, y, 0.78, 0.22, 0.22, 0.78, 0.09));
    return signPaint(d, y, 0xFF9A8A, 0xC0201A, 0x40080A, 0.035);
}

std::vector<vtabuild::PaintedTexture> textures() {
    // Each entry gives name, size and painter, and a painter gets coordinates from 0 to 1 with y
    // down the picture. The names are the ones addObject is given above; a texture renamed here
    // must be renamed there too.
    return {
        {"quest_map_ground", 1024, 1024,
         [](double x, double y) {
             // Turns picture coordinates into island coordinates. The picture's top is the north
             // edge, matching the v that backgroundScene gives its vertices.
             return groundColour(kGroundX0 + (kGroundX1 - kGroundX0) * x, kGroundY1 - (kGroundY1 - kGroundY0) * y);
         },
         1},
        {"quest_map_deep_sea", 64, 64, deepSea},
        {"quest_map_props", 256, 256, propsTexture},
        {"quest_map_palm", 64, 64, palmTexture},
        {"quest_map_ocean_a", 128, 128, [](double x, double y) { return rippleTexture(x, y, 0); }},
        {"quest_map_ocean_b", 128, 128, [](double x, double y) { return rippleTexture(y, x, 5); }},
        {"quest_map_waterfall", 32, 128, waterfallTexture},
        {"quest_map_cloud", 128, 64, cloudTexture},
        {"quest_map_bird", 32, 32, birdTexture},
        {"quest_map_fog", 128, 64,
         [](double x, double y) {
             return puff(x, y, {1, 1, 1, 0.5});
         }},
        {"quest_map_dust", 64, 64, [](double x, double y) { return puff(x, y, rgb(0xD8C49A, 0.9)); }},
        {"quest_map_glow", 64, 64, [](double x, double y) { return softSpot(x, y, rgb(0xFFE6A0, 0.8), 1.6); }},
        {"quest_map_glow_green", 64, 64, [](double x, double y) { return softSpot(x, y, rgb(0x9CFF7A, 0.8), 1.4); }},
        {"quest_map_glow_red", 64, 64, [](double x, double y) { return softSpot(x, y, rgb(0xFF5A3A, 0.8), 1.4); }},
        {"quest_map_ring", 128, 128, [](double x, double y) { return ringTexture(x, y, 0xFFE27A); }},
        {"quest_map_arrow", 64, 64, arrowTexture},
        {"quest_map_beam", 32, 128, beamTexture},
        {"quest_map_dot_active", 32, 32, [](double x, double y) { return dotTexture(x, y, 0xF2C23A, 0x8A5A10); }},
        {"quest_map_dot_inactive", 32, 32, [](double x, double y) { return dotTexture(x, y, 0x9A9A94, 0x4A4A46); }},
        {"quest_map_check", 128, 128, checkTexture},
        {"quest_map_cross", 128, 128, crossTexture},
    };
}

// ---------------------------------------------------------------- output

vtabuild::NamedScenes scenes() {
    // Only scenes modelled about a cap's foot go through capSized. Those placed in island
    // coordinates must not, since growing them about the origin would move them off their places.
    vtabuild::NamedScenes list = {
        {"quest_background", backgroundScene()},
        {"quest_ocean_a", oceanScene("quest_map_ocean_a", 0.3, 0.0, 16)},
        {"quest_ocean_b", oceanScene("quest_map_ocean_b", -0.5, 0.02, 11)},
        {"quest_fog", fogScene()},
        {"quest_temple_glow", templeGlow()},
        {"quest_ziggurat", zigguratScene()},
        {"quest_cap_tags", capTags()},
        {"quest_camera_tag", cameraTag()},
        {"quest_cap_good_available", capSized(availableGlow(true))},
        {"quest_cap_evil_available", capSized(availableGlow(false))},
        {"quest_hover_start_vta", capSized(hoverScene(true))},
        {"quest_hover_idle_vta", capSized(hoverScene(false))},
        {"quest_cap_opened_effect_arrow", capSized(openedArrow())},
        {"quest_cap_opened_effect_pole", capSized(openedPole())},
        {"check_map_in_vta", markScene("quest_map_check", true)},
        {"check_map_idle_vta", markScene("quest_map_check", false)},
        {"x_map_in_vta", markScene("quest_map_cross", true)},
        {"x_map_idle_vta", markScene("quest_map_cross", false)},
    };
    const char falls[3] = {'a', 'b', 'c'};
    for (int k = 0; k < 3; ++k)
        list.emplace_back(std::string("quest_waterfall_") + falls[k], waterfallScene(kFalls[static_cast<size_t>(k)]));
    // Scene names count from 1, but the builders take an index from 0 and use it for placing.
    for (int k = 1; k <= 4; ++k) list.emplace_back("quest_clouds_" + std::to_string(k), cloudScene(k - 1));
    for (int k = 1; k <= 3; ++k) list.emplace_back("quest_bird_" + std::to_string(k), birdScene(k - 1));
    const std::pair<const char*, CapLook> looks[5] = {{"closed", CapLook::kClosed},
                                                      {"opened", CapLook::kOpened},
                                                      {"bronze", CapLook::kBronze},
                                                      {"silver", CapLook::kSilver},
                                                      {"gold", CapLook::kGold}};
    for (bool good : {true, false})
        for (const auto& [name, look] : looks)
            list.emplace_back(std::string("quest_cap_") + (good ? "good_" : "evil_") + name,
                              capSized(capScene(good, look)));

    // Each temple's scenes share its number t, so the standing, collapsing, dusty and spawn scenes
    // are all set up from the same foot.
    for (int t = 0; t < 5; ++t) {
        const std::string name = kNames[t];
        list.emplace_back("quest_temple_" + name, templeScene(t));
        list.emplace_back("quest_temple_" + name + "_completed", collapseScene(t));
        list.emplace_back("quest_temple_" + name + "_dust", dustScene(t));
        list.emplace_back("quest_success_" + name, successScene(t));
        for (int k = 1; k <= waypointCount(t); ++k) {
            // Gives wp_b_1 for bravo's first path. The active and inactive versions are built from
            // the same path, so their dots lie at the same points and can be exchanged.
            const std::string stem = std::string("wp_") + kLetters[t] + "_" + std::to_string(k);
            list.emplace_back(stem, waypointScene(waypointPath(t, k), true));
            list.emplace_back(stem + "_inactive", waypointScene(waypointPath(t, k), false));
        }
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    // The scenes and textures are built inside the lambda, that is, only once runSceneTool calls
    // it.
    return vtabuild::runSceneTool(argc, argv, [] { return vtabuild::SceneToolOutput{scenes(), textures(), {}}; });
}
