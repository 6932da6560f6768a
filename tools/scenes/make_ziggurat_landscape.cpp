// Builds the temple scene's landscape: the stepped temple and its skins, the
// wall rings, the entrance, the valley with its lake, waterfalls, plants,
// clouds and sky, as VTA scenes (vta/<name>.vta) and their textures
// (textures/<name>.png). The scenes run without lights, so every texture
// carries its own light: the sun of the scene shines from +x, -y and above.
//
// Usage: make_ziggurat_landscape <run folder>
//
// Geometry is laid out in the drawing's world units round the temple, the
// valley floor at height -170, and written in scene units: the drawing
// places every landscape scene with translate (20, -160, -146), scale 6.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/scenes/SceneToolMain.h"
#include "tools/scenes/TexturePaint.h"
#include "tools/scenes/ValleyLayout.h"
#include "tools/scenes/VtaWriter.h"

namespace {

using artkit::kPi;
using artkit::mix;
using artkit::smooth;
using artkit::valueNoise;
using vtabuild::ObjectDescription;
using vtabuild::SceneDescription;
using vtapaint::rgb;
using vtapaint::Rgba;

using P3 = valley::Vec3<double>;
using valley::kGround;
using valley::kLakeRadius;
using valley::kTerraceHeight;
using valley::kTerraces;
using valley::kTopHalf;
using valley::kWaterLevel;
using valley::terraceHalf;

// Operand order sets the sign. For corners a, b, d running counter-clockwise as seen from outside,
// cross(b - a, d - a) points outward, and quad and stoneQuad rely on that.
P3 cross(P3 a, P3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(P3 a, P3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
P3 unit(P3 a) {
    const double l = std::sqrt(dot(a, a));
    // A vector of length zero becomes straight up instead of dividing by zero. bandOf meets this
    // with a normal pointing straight down: its flattened copy is zero, the dot product with the
    // level sun direction is 0, and the face gets band 2.
    return l > 0 ? a * (1 / l) : P3{0, 0, 1};
}

// About (0.42, -0.71, 0.56) after scaling. Both the painted ground, through lightOf, and the
// choice of stone band, through bandOf, take the sun from here, so the two stay lit from one side.
const P3 kToSun = unit({820, -1400, 1100});

// World units to the scene units the drawing's landscape matrix expects.
P3 toScene(P3 w) {
    // The inverse of the drawing's matrix, which adds (20, -160, -146) and then multiplies by 6.
    // World (0, 0, -170) becomes about (-20, 160, 117.7), and 6 x (117.7 - 146) gives back -170.
    return {w.x / 6 - 20, w.y / 6 + 160, w.z / 6 + 146};
}

// The light a face of normal n receives: sky light plus the sun.
double lightOf(P3 n) {
    // The result runs from 0.62 for a face turned away from the sun to 1.04 for one facing it;
    // level ground gets about 0.86. Values above 1 are cut off when the ground's pixels are turned
    // into bytes.
    return 0.62 + 0.42 * std::max(0.0, dot(unit(n), kToSun));
}

// ---------------------------------------------------------------- meshes

// Textures of stone are four bands of one light each, top to bottom: the
// tops, the sunlit faces, the faces in half light and those in shadow.
constexpr double kBandLight[4] = {1.0, 0.97, 0.82, 0.66};

// Picks the row of the stone texture from a face's direction. The sun's level direction is about
// (0.51, -0.86), so for a block the -y side scores 0.86 and takes band 1, the +x side 0.51 and
// band 2, and the +y and -x sides score below -0.2 and take band 3.
int bandOf(P3 n) {
    // stoneQuad passes a normal that is not of unit length. The test still holds for blocks,
    // because their sides have z exactly 0 and their tops have z equal to the face's area.
    if (n.z > 0.7) return 0;
    const double s = dot(unit({n.x, n.y, 0}), unit({kToSun.x, kToSun.y, 0}));
    return s > 0.6 ? 1 : s > -0.2 ? 2 : 3;
}

// Appends geometry given in world units to one object. It holds a reference, so the object has to
// stay where it is while the Mesh is in use: callers finish one object before addObject pushes the
// next, since a push may move the stored ones.
class Mesh {
public:
    explicit Mesh(ObjectDescription& object) : o_(object) {}

    void vertex(P3 world, P3 n, double u, double v) {
        // The position is converted but the normal is not. The scene matrix is a uniform scale and
        // a shift, which leave directions as they are.
        const P3 s = toScene(world);
        o_.vertices.push_back({static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(s.z),
                               static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z),
                               static_cast<float>(u), static_cast<float>(v)});
    }
    // The index the next vertex will get. Read it before adding the vertices of a shape, because
    // triangles refer to positions in the whole object and not in the shape.
    uint32_t next() const { return static_cast<uint32_t>(o_.vertices.size()); }
    void triangle(uint32_t a, uint32_t b, uint32_t c) { o_.triangles.insert(o_.triangles.end(), {a, b, c}); }

    // A quad a b c d with its own texture rectangle (a at u0 v1, c at u1 v0).
    void quad(P3 a, P3 b, P3 c, P3 d, double u0, double v0, double u1, double v1) {
        // One normal serves the four corners, taken from a, b and d, so the corners should lie in
        // one plane and run counter-clockwise as seen from the front.
        const P3 n = unit(cross(b - a, d - a));
        const uint32_t i = next();
        vertex(a, n, u0, v1);
        vertex(b, n, u1, v1);
        vertex(c, n, u1, v0);
        vertex(d, n, u0, v0);
        triangle(i, i + 1, i + 2);
        triangle(i, i + 2, i + 3);
    }

    // A quad of a banded stone texture: v spans the face's band, u repeats
    // every `tile` units along its width.
    void stoneQuad(P3 a, P3 b, P3 c, P3 d, double tile) {
        const int band = bandOf(cross(b - a, d - a));
        const double width = std::sqrt(dot(b - a, b - a));
        // The inset of 0.004, about one pixel of a 256 pixel texture, keeps filtering from picking
        // up the neighbouring band, which has another light. Band 1 thus spans v 0.254 to 0.496,
        // with its top at the smaller v.
        const double v0 = band / 4.0 + 0.004, v1 = (band + 1) / 4.0 - 0.004;
        // Starting u at the corner's x + y carries the courses round a block's corners: the -y
        // side ends at (hi.x + lo.y) / tile, which is where the +x side starts, and the same holds
        // from +x to +y.
        const double u0 = (a.x + a.y) / tile;
        quad(a, b, c, d, u0, v0, u0 + width / tile, v1);
    }

    // A block from lo to hi without its floor. A side's band holds three
    // courses of stones over its height; the stones are twice as wide as tall.
    void block(P3 lo, P3 hi) {
        // stoneBands paints 4 stones across one tile and 3 courses down a band. For a side 90 high
        // the tile is 240, so stones are 60 wide and courses 30 high. The lower limit of 1 keeps a
        // block without height from dividing by zero.
        const double tile = std::max(hi.z - lo.z, 1.0) * 8 / 3;
        const P3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                         {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        // The corners of the five faces are listed counter-clockwise as seen from outside.
        // Swapping two of them would turn the normal inward and so choose the wrong band of light.
        stoneQuad(c[0], c[1], c[5], c[4], tile);  // -y
        stoneQuad(c[1], c[2], c[6], c[5], tile);  // +x
        stoneQuad(c[2], c[3], c[7], c[6], tile);  // +y
        stoneQuad(c[3], c[0], c[4], c[7], tile);  // -x
        stoneQuad(c[4], c[5], c[6], c[7], tile);  // top
    }

    // An upright card facing `facing` (radians round z), for foliage and
    // flames: centred on `foot`, w wide and h tall, the whole texture.
    void card(P3 foot, double facing, double w, double h) {
        // The angle is the direction of the card's width, not of its normal: with 0 the width runs
        // along x and the normal points to -y.
        const P3 side{std::cos(facing) * w / 2, std::sin(facing) * w / 2, 0};
        quad(foot - side, foot + side, foot + side + P3{0, 0, h}, foot - side + P3{0, 0, h}, 0, 0, 1, 1);
    }
    // Two crossed cards.
    void crossedCards(P3 foot, double facing, double w, double h) {
        card(foot, facing, w, h);
        card(foot, facing + kPi / 2, w, h);
    }
    // A flat quad on the ground (or any height), the whole texture.
    void flat(P3 centre, double w, double h, double turn = 0) {
        const P3 a{std::cos(turn) * w / 2, std::sin(turn) * w / 2, 0};
        const P3 b{-std::sin(turn) * h / 2, std::cos(turn) * h / 2, 0};
        quad(centre - a - b, centre + a - b, centre + a + b, centre - a + b, 0, 0, 1, 1);
    }

private:
    ObjectDescription& o_;
};

// Adds an object and returns the copy stored in the scene, so that vertices, channels and poses
// filled in afterwards reach the scene and not the local. With `blended` the same texture also
// goes into slot 6; the mist, dust, flame, cloud and shadow objects, whose textures have partial
// alpha, ask for it.
ObjectDescription& addObject(SceneDescription& scene, const std::string& name, const std::string& texture,
                             bool blended = false) {
    ObjectDescription o;
    o.name = name;
    o.compact = true;
    // Cards are single quads seen from both sides, so an object's back faces must show as well.
    o.twoSided = 1;
    o.slots[1] = {texture, true, true, 1.0f};
    if (blended) o.slots[6] = {texture, true, true, 1.0f};
    scene.objects.push_back(o);
    return scene.objects.back();
}

// ---------------------------------------------------------------- the valley

double hillNoise(double x, double y) {
    // Three layers of noise with features of about 900, 330 and 120 units. The weights add up to
    // 1, so the sum keeps the range of valueNoise, and the offsets 7 and 3 keep the layers from
    // lining up at the origin.
    return valueNoise(x / 900, y / 900) * 0.6 + valueNoise(x / 330 + 7, y / 330) * 0.3 +
           valueNoise(x / 120, y / 120 + 3) * 0.1;
}

const P3 kLake{valley::kLakeX, valley::kLakeY, 0};
const P3 kCliff{-2511, -3667, 0};  // the hill the waterfall comes down

// How far the lake bed lies below the ground around it: the full 160 where d is below 0.7 of the
// radius, running out to 0 at 1.05. The noise shifts d by up to 0.06 either way, which makes the
// shore irregular. plantSpots uses the same function to keep plants out of the water.
double lakeDepth(double x, double y) {
    const double d = std::hypot(x - kLake.x, y - kLake.y) / kLakeRadius + 0.12 * (hillNoise(x, y) - 0.5);
    return 160 * smooth(1.05, 0.7, d);
}

// The one source of the ground's height, for the mesh, its colours, the plants and the waterfall;
// changing it moves them together. Hills start 2500 units from the origin and bumps 900 units from
// it, so neither disturbs the temple's footing.
double groundHeight(double x, double y) {
    const double r = std::hypot(x, y);
    const double hills = 1500 * smooth(2500, 7500, r) * (0.55 + 0.7 * hillNoise(x, y));
    const double bumps = 60 * (hillNoise(x * 2, y * 2) - 0.5) * smooth(900, 1800, r);
    // A bell-shaped hill: 700 high at kCliff, about 258 at a distance of 520, and next to nothing
    // at the temple some 4400 units away.
    const double cliff = 700 * std::exp(-std::pow(std::hypot(x - kCliff.x, y - kCliff.y) / 520, 2));
    return kGround + hills + bumps + cliff - lakeDepth(x, y);
}

P3 groundNormal(double x, double y) {
    const double e = 20;
    // Height differences across 40 units, with 40 itself as z, give the normal without any
    // division. Ground that rises by 10 along x gives (-10, 0, 40), which leans back against the
    // slope as (-0.24, 0, 0.97).
    return unit(
        {groundHeight(x - e, y) - groundHeight(x + e, y), groundHeight(x, y - e) - groundHeight(x, y + e), 2 * e});
}

// Shared by the mesh's texture coordinates and the pixels of drawValleyTexture. Both must cover
// the same square, or paths and shores would slide off the relief.
constexpr double kValleyHalf = 9000;  // the ground's square half size
constexpr int kValleyCells = 96;

// The plaza under the temple and the path to its gate (+y).
double pavement(double x, double y) {
    const double plaza = smooth(6, -6, std::max(std::fabs(x), std::fabs(y)) - 600);
    const double path = smooth(6, -6, std::fabs(x) - 90) * smooth(6, -6, y - 1150) * smooth(-6, 6, y);
    return std::max(plaza, path);
}

// Paints in layers, where a later one covers those before it: grass and jungle, rock, sand, lake
// bed, paving. The light comes last so that it shades them all alike.
Rgba valleyColour(double x, double y) {
    const double h = groundHeight(x, y);
    const P3 n = groundNormal(x, y);
    const double slope = 1 - n.z;
    const double grain = valueNoise(x / 40, y / 40);
    const double canopy = valueNoise(x / 160, y / 160) * 0.6 + valueNoise(x / 55, y / 55) * 0.4;
    Rgba grass = mix(rgb(0x5E8F3A), rgb(0x7DA84A), grain);
    Rgba jungle = mix(rgb(0x1F4A22), rgb(0x3F7A32), canopy);
    Rgba c = mix(grass, jungle, smooth(1500, 2600, std::hypot(x, y)) + 0.5 * smooth(0.55, 0.8, canopy));
    // Slope is 1 minus the normal's z, so rock begins at 0.35, a tilt of about 49 degrees, and
    // covers fully at 0.6, about 66 degrees.
    c = mix(c, mix(rgb(0x8A7858), rgb(0x6B5E48), grain), smooth(0.35, 0.6, slope));  // rock on steep faces
    const double shore = h - kWaterLevel;
    // Sand is full from 10 units above the water downward, the bed below the lake included. The
    // lake bed's colour therefore has to be mixed in after it.
    c = mix(c, mix(rgb(0xC9B27E), rgb(0xB39A68), grain), smooth(40, 10, shore));  // sand by the lake
    c = mix(c, rgb(0x2F6E78), smooth(0, -40, shore));                             // lake bed
    // One hash for a square of 120 units gives a whole slab a single tone, while the finer grain
    // varies within it.
    const double slab = artkit::sineHash(std::floor(x / 120), std::floor(y / 120));
    c = mix(c, mix(rgb(0xD8C49A), rgb(0xB8A078), 0.6 * slab + 0.4 * grain), pavement(x, y));
    const double l = lightOf(n);
    return {c.r * l, c.g * l, c.b * l, 1};
}

SceneDescription valleyFloor() {
    SceneDescription scene;
    Mesh mesh(addObject(scene, "ground", "ziggurat_ground_diffuse"));
    const double step = 2 * kValleyHalf / kValleyCells;
    for (int j = 0; j <= kValleyCells; ++j)
        for (int i = 0; i <= kValleyCells; ++i) {
            const double x = -kValleyHalf + i * step, y = -kValleyHalf + j * step;
            // v falls as y grows, so the texture's first row lies at the +y edge, matching the
            // order in which drawValleyTexture writes its rows.
            mesh.vertex({x, y, groundHeight(x, y)}, groundNormal(x, y), static_cast<double>(i) / kValleyCells,
                        1 - static_cast<double>(j) / kValleyCells);
        }
    // A row has one vertex more than it has cells, 97 for 96. The two triangles of a cell run
    // counter-clockwise as seen from above.
    const uint32_t row = kValleyCells + 1;
    for (uint32_t j = 0; j < kValleyCells; ++j)
        for (uint32_t i = 0; i < kValleyCells; ++i) {
            const uint32_t a = j * row + i;
            mesh.triangle(a, a + 1, a + row + 1);
            mesh.triangle(a, a + row + 1, a + row);
        }
    return scene;
}

// What lies far and under: a wide plain of jungle below the valley's rim.
SceneDescription bottom() {
    SceneDescription scene;
    Mesh mesh(addObject(scene, "bottom", "ziggurat_bottom_diffuse"));
    constexpr int kSides = 32;
    const uint32_t centre = mesh.next();
    mesh.vertex({0, 0, -700}, {0, 0, 1}, 0.5, 0.5);
    // The loop includes k = kSides, which repeats the first rim point to close the disc. Rim point
    // k has the index centre + k + 1, so a triangle joins the centre, the previous rim point and
    // the new one, and k = 0 has no previous one to join.
    for (int k = 0; k <= kSides; ++k) {
        const double a = 2 * kPi * k / kSides;
        mesh.vertex({60000 * std::cos(a), 60000 * std::sin(a), -700}, {0, 0, 1}, 0.5 + 0.5 * std::cos(a),
                    0.5 + 0.5 * std::sin(a));
        if (k > 0) mesh.triangle(centre, centre + k, centre + k + 1);
    }
    return scene;
}

// The sky dome: a half sphere and a skirt below the horizon, in the sky's
// own scale (the drawing shrinks the landscape matrix by 0.7 for it).
SceneDescription skyDome() {
    // Fills the vertices by hand, because Mesh::vertex would apply toScene and the dome is
    // measured in its own scale: 1070 x 6 x 0.7 is about 4494 world units. The normals point
    // inward, toward the viewer.
    SceneDescription scene;
    ObjectDescription& o = addObject(scene, "sky", "ziggurat_sky_diffuse");
    constexpr int kAround = 32, kUp = 12;
    constexpr double kRadius = 1070;  // scene units: about 4500 in the world
    for (int j = 0; j <= kUp; ++j)
        for (int i = 0; i <= kAround; ++i) {
            // Runs from 0.35 radians, about 20 degrees, below the horizon up to the zenith.
            // skyTexture repeats this formula to place its horizon, so the two must change
            // together.
            const double elevation = -0.35 + (kPi / 2 + 0.35) * j / kUp;
            // The last column lies on the first but has u = 1 instead of 0. Sharing the vertices
            // would squeeze the whole texture backward into the last strip.
            const double a = 2 * kPi * i / kAround;
            const P3 d{std::cos(elevation) * std::cos(a), std::cos(elevation) * std::sin(a), std::sin(elevation)};
            o.vertices.push_back({static_cast<float>(kRadius * d.x), static_cast<float>(kRadius * d.y),
                                  static_cast<float>(kRadius * d.z), static_cast<float>(-d.x), static_cast<float>(-d.y),
                                  static_cast<float>(-d.z), static_cast<float>(static_cast<double>(i) / kAround),
                                  static_cast<float>(1 - static_cast<double>(j) / kUp)});
        }
    for (uint32_t j = 0; j < kUp; ++j)
        for (uint32_t i = 0; i < kAround; ++i) {
            const uint32_t a = j * (kAround + 1) + i;
            o.triangles.insert(o.triangles.end(), {a, a + 1, a + kAround + 2, a, a + kAround + 2, a + kAround + 1});
        }
    return scene;
}

// ---------------------------------------------------------------- the temple

SceneDescription temple() {
    SceneDescription scene;
    {
        Mesh steps(addObject(scene, "terraces", "ziggurat_1_diffuse"));
        // The terraces are solid blocks set on one another, each starting at the height where the
        // one below ends.
        for (int i = 0; i < kTerraces; ++i) {
            const double half = terraceHalf(i), z0 = kGround + i * kTerraceHeight;
            steps.block({-half, -half, z0}, {half, half, z0 + kTerraceHeight});
        }
    }
    {
        Mesh stair(addObject(scene, "stair", "ziggurat_1_diffuse"));
        constexpr int kSteps = 28;
        // The stair climbs 720 and the shrine stands at kGround + 720, so both figures have to
        // match kTerraces x kTerraceHeight if the terraces change.
        const double rise = 720.0 / kSteps, front = terraceHalf(0) + 90, back = kTopHalf;
        const double run = (front - back) / kSteps;
        for (int s = 0; s < kSteps; ++s) {
            const double y = front - s * run;
            // A step reaches from the top terrace's edge out to its own front, and the next one
            // stops `run` shorter; that difference is the tread. The last step is still one `run`
            // deep.
            stair.block({-55, back, kGround + s * rise}, {55, y, kGround + (s + 1) * rise});
        }
        for (double side : {-1.0, 1.0}) {
            for (int s = 0; s < kSteps; s += 2) {
                const double y = front - s * run, x = side * 70;
                // The parapet covers two steps per block and stands 10 above the higher of them:
                // the first is 2 x 25.7 + 10, about 61 high. The extra 4 in y keeps its front from
                // sharing a plane with the step's front, where the two would flicker.
                stair.block({x - 15, back, kGround}, {x + 15, y + 4, kGround + (s + 2) * rise + 10});
            }
        }
    }
    {
        Mesh shrine(addObject(scene, "shrine", "ziggurat_2_diffuse"));
        const double top = kGround + 720;
        shrine.block({-82, -82, top}, {82, 82, top + 80});
        shrine.block({-96, -96, top + 80}, {96, 96, top + 98});
        shrine.block({-60, -60, top + 98}, {60, 60, top + 122});
        shrine.block({-26, -26, top + 122}, {26, 26, top + 150});
        for (double x : {-62.0, 62.0}) shrine.block({x - 12, 82, top}, {x + 12, 100, top + 80});
    }
    return scene;
}

// The temple's reflection in the lake (kept with the scene, not drawn).
SceneDescription reflections() {
    SceneDescription scene;
    Mesh(addObject(scene, "reflection", "ziggurat_mist", true)).flat({kLake.x, kLake.y, kWaterLevel + 2}, 900, 900);
    return scene;
}

// Stone courses in four bands of light (kBandLight): `base` and `joint`
// colours, `trim` a band of ornament along each course's top (none when its
// alpha is 0), `sparkle` white glints.
Rgba stoneBands(double x, double y, Rgba base, Rgba joint, Rgba trim, double sparkle) {
    // At y = 1 the product is 4, one past the last band, hence the limit of 3. Within a band v
    // runs from 0 at the top to 1 at the bottom.
    const int band = std::min(3, static_cast<int>(y * 4));
    const double v = y * 4 - band;  // 0 at a course's top
    // Three courses per band, the middle one shifted by half a stone so that upright joints do not
    // line up.
    const double row = std::floor(v * 3), offset = std::fmod(row, 2) * 0.5;
    const double bx = x * 4 + offset;
    const double grain = valueNoise(x * 40, y * 60) * 0.5 + valueNoise(x * 9, y * 11) * 0.5;
    // Distance to the nearest joint. The joint's colour is full up to 0.01 and gone at 0.03,
    // measured in course heights for level joints; the factor 0.75 widens upright joints to 0.04
    // of a stone's width.
    const double seam = std::min(std::fabs(v * 3 - std::round(v * 3)), std::fabs(bx - std::round(bx)) * 0.75);
    Rgba c = mix(base, mix(base, joint, 0.5), grain * 0.8);
    // The noise is read at the stone's own column and row, so a stone has one tone throughout.
    // Adding band * 5 keeps the bands from repeating the same pattern.
    c = mix(c, mix(base, rgb(0xFFFFFF), 0.2), 0.3 * valueNoise(std::floor(bx) * 3.1, row + band * 5));
    c = mix(c, joint, smooth(0.03, 0.01, seam));
    // The ornament appears once per band, because v spans the whole band: full from 0.03 to 0.11,
    // inside the top course that ends at 0.33.
    if (trim.a > 0) c = mix(c, trim, smooth(0.06, 0.04, std::fabs(v - 0.07)) * trim.a);
    if (sparkle > 0) c = mix(c, rgb(0xFFFFFF), sparkle * smooth(0.93, 0.99, valueNoise(x * 90, y * 140)));
    // Light is applied after trim and glints, so these darken too on the shaded sides.
    const double l = kBandLight[band];
    return {c.r * l, c.g * l, c.b * l, 1};
}

// Colours of one skin. trimAlpha governs the terraces' trim, and 0 leaves it out; the shrine's
// trim is painted at full strength whatever that value is.
struct Skin {
    uint32_t stone, joint, trim;
    double trimAlpha, sparkle;
    uint32_t shrine, shrineTrim;
};

// Sandstone, carved, gilded, jade and crystal: skin levels 0 to 4.
constexpr Skin kSkins[5] = {
    {0xD9BC8C, 0x8C7050, 0xB89868, 0.0, 0.0, 0x3FA8A0, 0xE0B040},
    {0xCDB894, 0x6E5E48, 0x8F7A5C, 0.9, 0.0, 0x4A8CB0, 0xE8C060},
    {0xDCC08A, 0x8A6A3A, 0xF0C040, 1.0, 0.2, 0xE8B838, 0xFFF0A0},
    {0x6FB58A, 0x2E5E44, 0xD8C070, 0.8, 0.1, 0x3F9E6A, 0xF0D070},
    {0xBFE6F0, 0x6FA8C0, 0xFFFFFF, 0.8, 0.7, 0x9FD8F8, 0xFFFFFF},
};

// Level 0 keeps the plain name, the one temple() refers to. Higher levels count from 2: level 1
// becomes ziggurat_1_diffuse_2 and level 4 ziggurat_1_diffuse_5.
std::string skinName(const char* base, int level) {
    return level == 0 ? base : std::string(base) + "_" + std::to_string(level + 1);
}

// ---------------------------------------------------------------- walls and entrance

constexpr double kWallHalf = 780;  // the wall ring's half size
// Wider than the path, which is 90 to either side, so the paving passes through the gap with room
// for the gate towers at its ends.
constexpr double kGateHalf = 120;  // half the gap left for the path

struct WallLook {
    double height, thickness;
    bool towers, battlements, gateTowers;
};
constexpr WallLook kWalls[5] = {
    {36, 20, false, false, false}, {60, 26, false, true, false}, {80, 30, true, true, false},
    {100, 34, true, true, true},   {125, 40, true, true, true},
};

// One straight run of wall from a to b (on the ground), with battlements.
void wallRun(Mesh& mesh, P3 a, P3 b, const WallLook& look) {
    // The run must lie along x or y. The block is built from the smallest and largest coordinates,
    // so a slanting run would fill the whole rectangle between its ends.
    const P3 along = unit(b - a), across{-along.y * look.thickness / 2, along.x * look.thickness / 2, 0};
    const P3 lo = P3{std::min(a.x, b.x), std::min(a.y, b.y), kGround} - P3{std::fabs(across.x), std::fabs(across.y), 0};
    const P3 hi = P3{std::max(a.x, b.x), std::max(a.y, b.y), kGround + look.height} +
                  P3{std::fabs(across.x), std::fabs(across.y), 0};
    mesh.block(lo, hi);
    if (!look.battlements) return;
    const double length = std::sqrt(dot(b - a, b - a));
    // Merlons 14 long with gaps of 20, starting 10 from the end. The condition keeps the last one
    // on the wall: on a full side of 1560 there are 46, the last from 1540 to 1554.
    for (double s = 10; s + 14 < length; s += 34) {
        const P3 p = a + along * s;
        const P3 q = p + along * 14;
        mesh.block({std::min(p.x, q.x) - std::fabs(across.x), std::min(p.y, q.y) - std::fabs(across.y), hi.z},
                   {std::max(p.x, q.x) + std::fabs(across.x), std::max(p.y, q.y) + std::fabs(across.y), hi.z + 16});
    }
}

void tower(Mesh& mesh, double x, double y, double half, double height) {
    mesh.block({x - half, y - half, kGround}, {x + half, y + half, kGround + height});
    mesh.block({x - half - 6, y - half - 6, kGround + height}, {x + half + 6, y + half + 6, kGround + height + 14});
}

SceneDescription walls(int level) {
    // Levels count from 1 to 5 here, unlike the skins, which count from 0. Any other number would
    // read outside the table.
    const WallLook& look = kWalls[level - 1];
    SceneDescription scene;
    Mesh mesh(addObject(scene, "walls", "ziggurat_walls_diffuse"));
    const double h = kWallHalf;
    wallRun(mesh, {-h, -h, 0}, {h, -h, 0}, look);
    wallRun(mesh, {h, -h, 0}, {h, h, 0}, look);
    wallRun(mesh, {-h, -h, 0}, {-h, h, 0}, look);
    // The +y side is built as two runs that leave out the 240 units round x = 0 where the path
    // goes through.
    wallRun(mesh, {-h, h, 0}, {-kGateHalf, h, 0}, look);
    wallRun(mesh, {kGateHalf, h, 0}, {h, h, 0}, look);
    if (look.towers) {
        for (double x : {-h, h})
            for (double y : {-h, h}) tower(mesh, x, y, look.thickness * 1.3, look.height * 1.6);
    }
    if (look.gateTowers) {
        for (double x : {-kGateHalf, kGateHalf}) tower(mesh, x, h, look.thickness * 1.1, look.height * 1.45);
        // Extra towers stand at a quarter and three quarters of the three closed sides; the +y
        // side has the gate towers instead.
        for (double t : {-h / 2, h / 2}) {
            tower(mesh, t, -h, look.thickness, look.height * 1.3);
            tower(mesh, h, t, look.thickness, look.height * 1.3);
            tower(mesh, -h, t, look.thickness, look.height * 1.3);
        }
    }
    return scene;
}

constexpr double kGateY = 640;  // the entrance stands at the stair's foot

SceneDescription entrance() {
    SceneDescription scene;
    Mesh mesh(addObject(scene, "entrance", "ziggurat_walls_diffuse"));
    // The pillars' inner faces are at 75 - 18 = 57, which is also the hinge position in doors().
    // The lintel starts at 96, leaving 2 units above the door leaves, which are 94 high.
    for (double x : {-75.0, 75.0}) mesh.block({x - 18, kGateY - 18, kGround}, {x + 18, kGateY + 18, kGround + 96});
    mesh.block({-100, kGateY - 24, kGround + 96}, {100, kGateY + 24, kGround + 118});
    mesh.block({-70, kGateY - 16, kGround + 118}, {70, kGateY + 16, kGround + 130});
    return scene;
}

// The two door leaves swing open over 2 s from their hinges by the pillars
// and stay open (a long scene, so the door clock never loops back).
SceneDescription doors() {
    // The leaves are modelled closed, in place, and meet at x = 0. Channels 0 to 2 hold the hinge
    // in scene units as a single key, so the turn in the poses happens about the hinge and not
    // about the scene's origin.
    SceneDescription scene;
    scene.length = 60;
    for (int side : {-1, 1}) {
        ObjectDescription& o = addObject(scene, side < 0 ? "door_left" : "door_right", "ziggurat_door_diffuse");
        Mesh mesh(o);
        const double hinge = side * 57;
        mesh.block({std::min(hinge, 0.0), kGateY - 5, kGround}, {std::max(hinge, 0.0), kGateY + 5, kGround + 94});
        const P3 pivot = toScene({hinge, kGateY, kGround});
        for (int c = 0; c < 3; ++c)
            o.channels[c] = {{0, static_cast<float>(c == 0 ? pivot.x : c == 1 ? pivot.y : pivot.z)}};
        // Opposite signs mirror the turns, so both leaves swing toward the same side of the gate.
        const float open = static_cast<float>(side * -85);
        // Slow at first: 8.5 of the 85 in the first half second, the rest by 2 s. The last key
        // repeats the open pose at 60, the scene's length, which holds the doors open until then.
        o.poses = {{0.0f}, {0.5f, 1.0f, open * 0.1f}, {2.0f, 1.0f, open}, {60.0f, 1.0f, open}};
    }
    return scene;
}

// Dust blown out of the opening doors.
SceneDescription doorDust() {
    SceneDescription scene;
    scene.length = 60;
    for (int k = 0; k < 3; ++k) {
        ObjectDescription& o = addObject(scene, "dust_" + std::to_string(k + 1), "ziggurat_dust", true);
        Mesh(o).card({(k - 1) * 45.0, kGateY + 30, kGround}, 0, 90, 70);
        // Channel 3 peaks at 0.9 after 0.4 s and is back at 0 at 3 s, the moment the card reaches
        // its full size of 1.6. The keys at 60 hold both to the scene's end.
        o.channels[3] = {{0, 0}, {0.4f, 0.9f}, {3.0f, 0}, {60, 0}};
        // The pivot is the foot of the card, so the growing dust spreads up from the ground
        // instead of sinking into it.
        const P3 pivot = toScene({(k - 1) * 45.0, kGateY + 30, kGround});
        for (int c = 0; c < 3; ++c)
            o.channels[c] = {{0, static_cast<float>(c == 0 ? pivot.x : c == 1 ? pivot.y : pivot.z)}};
        o.poses = {{0.0f, 0.4f}, {3.0f, 1.6f, 0, 0, 6, 4}, {60.0f, 1.6f, 0, 0, 6, 4}};
    }
    return scene;
}

// Torches on both sides of the gate, their flames flickering.
SceneDescription torches() {
    SceneDescription scene;
    {
        Mesh poles(addObject(scene, "torch_poles", "ziggurat_walls_diffuse"));
        for (double x : {-125.0, 125.0}) poles.block({x - 5, kGateY + 20, kGround}, {x + 5, kGateY + 30, kGround + 70});
    }
    for (int side : {-1, 1}) {
        ObjectDescription& o = addObject(scene, side < 0 ? "flame_left" : "flame_right", "ziggurat_torch_flame", true);
        // The foot is 4 below the top of the pole, which ends at 70, so no gap opens under the
        // flame as it changes size.
        const P3 foot{side * 125.0, kGateY + 25, kGround + 66};
        Mesh(o).crossedCards(foot, 0.4, 30, 46);
        const P3 pivot = toScene(foot);
        for (int c = 0; c < 3; ++c)
            o.channels[c] = {{0, static_cast<float>(c == 0 ? pivot.x : c == 1 ? pivot.y : pivot.z)}};
        // The last key equals the first, so the flicker repeats without a jump.
        o.poses = {{0.0f, 1.0f}, {0.3f, 1.15f, 12}, {0.55f, 0.9f, -8}, {0.8f, 1.1f, 4}, {1.0f, 1.0f}};
    }
    return scene;
}

// ---------------------------------------------------------------- water and mist

SceneDescription water() {
    SceneDescription scene;
    scene.length = 1;
    auto lake = [&](const std::string& name, const std::string& texture, bool blended, double z, double du, double dv) {
        ObjectDescription& o = addObject(scene, name, texture, blended);
        Mesh mesh(o);
        constexpr int kSides = 40;
        // The sheet reaches a little past the lake's radius, so that the ground and not the rim of
        // the disc draws most of the shoreline.
        const double r = kLakeRadius * 1.08;
        const uint32_t centre = mesh.next();
        mesh.vertex({kLake.x, kLake.y, z}, {0, 0, 1}, 0, 0);
        for (int k = 0; k <= kSides; ++k) {
            const double a = 2 * kPi * k / kSides;
            const double x = kLake.x + r * std::cos(a), y = kLake.y + r * std::sin(a);
            mesh.vertex({x, y, z}, {0, 0, 1}, (x - kLake.x) / 400, (y - kLake.y) / 400);
            if (k > 0) mesh.triangle(centre, centre + k, centre + k + 1);
        }
        // The texture moves by du and dv repeats within the one second of the scene. They must be
        // whole numbers, here 1 and -2, or the water would jump when the loop starts again.
        o.poses = {{0.0f}, {1.0f, 1.0f, 0, 0, 0, 0, static_cast<float>(du), static_cast<float>(dv)}};
    };
    lake("water", "ziggurat_water_diffuse", false, kWaterLevel, 1, 0);
    // The glints lie 3 above the water so that the two sheets do not flicker through each other.
    lake("Object789", "ziggurat_water_glint", true, kWaterLevel + 3, 0, -2);
    return scene;
}

// Sets upright cards in a ring, their widths along the circle. The cards need to be wider than
// their spacing to merge into one bank: 10 cards on a radius of 500 stand about 309 apart and are
// 700 wide.
SceneDescription mist(const std::string& name, P3 centre, double spread, int count, double size, double lift) {
    SceneDescription scene;
    ObjectDescription& o = addObject(scene, name, "ziggurat_mist", true);
    Mesh mesh(o);
    for (int k = 0; k < count; ++k) {
        const double a = 2 * kPi * k / count;
        const P3 at = centre + P3{spread * std::cos(a), spread * std::sin(a), lift};
        mesh.card(at, a + kPi / 2, size, size * 0.35);
    }
    return scene;
}

// The waterfall comes down the cliff's face to the lake, a ribbon laid over
// the slope a little above it.
P3 waterfallFoot() {
    const P3 toCliff = unit({kCliff.x - kLake.x, kCliff.y - kLake.y, 0});
    // Stops at 0.8 of the radius, inside the shore, so the ribbon ends over water and not on the
    // sand.
    const P3 foot = kLake + toCliff * (kLakeRadius * 0.8);
    return {foot.x, foot.y, kWaterLevel};
}

SceneDescription waterfalls() {
    SceneDescription scene;
    scene.length = 1;
    ObjectDescription& o = addObject(scene, "waterfall", "ziggurat_waterfall", true);
    Mesh mesh(o);
    // The top is pulled back 150 from the hill's centre toward the lake, so the ribbon starts on
    // the slope facing the water.
    const P3 foot = waterfallFoot(), top = kCliff - unit(kCliff - kLake) * 150;
    // Level and at right angles to the fall; at 110 to each side the ribbon is 220 wide.
    const P3 side = unit(cross(top - foot, {0, 0, 1})) * 110;
    constexpr int kSteps = 24;
    double run = 0;
    P3 last = foot;
    for (int k = 0; k <= kSteps; ++k) {
        P3 p = foot + (top - foot) * (static_cast<double>(k) / kSteps);
        // The straight line gives x and y only; the height follows the ground 45 above it, and is
        // never lower than just over the lake's surface.
        p.z = std::max(groundHeight(p.x, p.y) + 45, kWaterLevel + 2);
        // The length is summed along the ribbon itself, bends included, so one texture repeat
        // covers 250 units on steep and gentle stretches alike.
        run += std::sqrt(dot(p - last, p - last));
        last = p;
        // Points up and out toward the lake. At the first step p lies straight above the foot, so
        // the normal there is level.
        const P3 n = unit(cross(side, p - foot + P3{0, 0, 1}));
        mesh.vertex(p - side, n, 0, run / 250);
        mesh.vertex(p + side, n, 1, run / 250);
        if (k > 0) {
            // The four newest vertices are the previous pair, i and i + 1, and the pair just
            // added, i + 2 and i + 3; together they make one strip segment.
            const uint32_t i = mesh.next() - 4;
            mesh.triangle(i, i + 1, i + 3);
            mesh.triangle(i, i + 3, i + 2);
        }
    }
    o.poses = {{0.0f}, {1.0f, 1.0f, 0, 0, 0, 0, 0, 10}};
    return scene;
}

SceneDescription clouds() {
    SceneDescription scene;
    scene.length = 1;
    for (int k = 0; k < 9; ++k) {
        ObjectDescription& o = addObject(scene, "cloud_" + std::to_string(k + 1), "ziggurat_cloud", true);
        const double a = 2 * kPi * k / 9 + 0.3;
        // The fractional part of k * 0.37 scatters the distances between 3800 and about 4660 in a
        // fixed way, while the heights cycle through 1900, 2160 and 2420.
        const double r = 3800 + 900 * std::fmod(k * 0.37, 1.0);
        Mesh(o).flat({r * std::cos(a), r * std::sin(a), 1900.0 + 260.0 * (k % 3)}, 2000, 1100, a);
        o.poses = {{0.0f}, {1.0f, 1.0f, 0, 60, 40, 0}};
    }
    return scene;
}

// ---------------------------------------------------------------- plants and shadows

// Spots round the temple's foot and the walls where plants grow, from a
// fixed sequence so every build lays out the same valley.
std::vector<P3> plantSpots(int count, double inner, double outer, double seed) {
    std::vector<P3> spots;
    // At most 8 tries per wanted plant, so the loop ends even where paving and water leave little
    // room. The list can then be shorter than `count`.
    for (int k = 0; spots.size() < static_cast<size_t>(count) && k < count * 8; ++k) {
        const double a = artkit::sineHash(k, seed) * 2 * kPi;
        // Swapping the hash's arguments gives a radius that does not simply follow the angle.
        const double r = inner + (outer - inner) * artkit::sineHash(seed, k);
        const double x = r * std::cos(a), y = r * std::sin(a);
        if (pavement(x, y) > 0.1 || lakeDepth(x, y) > 1) continue;
        // Feet go 4 below the ground so that cards on a slope do not hang in the air on the
        // downhill side.
        spots.push_back({x, y, groundHeight(x, y) - 4});
    }
    return spots;
}

// Palms stand beyond the camera's round, where they never hide the temple.
std::vector<P3> palmSpots() {
    return plantSpots(44, 2050, 3400, 4.0);
}

SceneDescription ferns(const std::string& name, int count, double inner, double outer, double seed, double size) {
    SceneDescription scene;
    Mesh mesh(addObject(scene, name, "menu_fern_texture"));
    for (const P3& p : plantSpots(count, inner, outer, seed))
        mesh.crossedCards(p, artkit::sineHash(p.x, p.y) * kPi, size, size * 0.8);
    return scene;
}

// Palms and bushes swaying, each on its own short loop.
SceneDescription swayingPlants(const std::string& name, const std::string& texture, const std::vector<P3>& spots,
                               double size) {
    SceneDescription scene;
    scene.length = 4;
    int k = 0;
    for (const P3& p : spots) {
        // One object per plant, since each needs its own pivot at its foot to bend about.
        ObjectDescription& o = addObject(scene, name + "_" + std::to_string(++k), texture);
        const double s = size * (0.75 + 0.5 * artkit::sineHash(p.y, p.x));
        Mesh(o).crossedCards(p, artkit::sineHash(p.x, p.y) * kPi, s, s);
        const P3 pivot = toScene(p);
        for (int c = 0; c < 3; ++c)
            o.channels[c] = {{0, static_cast<float>(c == 0 ? pivot.x : c == 1 ? pivot.y : pivot.z)}};
        // Between 3 and 6 to either side. The keys go from rest to one side at 1 s, the other at 3
        // s and back to rest at 4 s, the scene's length, so the loop closes.
        const float swing = static_cast<float>(3 + 3 * artkit::sineHash(k, 1));
        o.poses = {{0.0f}, {1.0f, 1.0f, swing}, {3.0f, 1.0f, -swing}, {4.0f}};
    }
    return scene;
}

SceneDescription groundShadows() {
    SceneDescription scene;
    Mesh mesh(addObject(scene, "shadows", "ziggurat_shadow", true));
    // The shadow is moved toward -x and +y, away from the sun. Since a spot lies 4 below the
    // ground, raising it by 5 puts the shadow 1 above the ground at the foot.
    for (const P3& p : palmSpots()) mesh.flat({p.x - 50, p.y + 70, p.z + 5}, 260, 180, -0.6);
    return scene;
}

SceneDescription stageShadow() {
    SceneDescription scene;
    Mesh(addObject(scene, "stage_shadow", "ziggurat_shadow", true)).flat({40, 120, kGround + 2}, 330, 380);
    return scene;
}

// A complete scene with one object, a 10 by 10 card high above the valley, for a layer that has to
// exist by name but should show next to nothing.
SceneDescription emptyLayer(const std::string& name) {
    SceneDescription scene;
    Mesh(addObject(scene, name, "ziggurat_mist", true)).flat({0, 0, 2600}, 10, 10);
    return scene;
}

// ---------------------------------------------------------------- textures

Rgba skyTexture(double x, double y) {
    // Must match the elevation in skyDome, with y turned over because the texture's top is the
    // zenith. The horizon falls at y of about 0.82; below it `up` stays 0 and the sky keeps its
    // pale horizon colour.
    const double elevation = -0.35 + (kPi / 2 + 0.35) * (1 - y);
    const double up = std::clamp(elevation / (kPi / 2), 0.0, 1.0);
    Rgba c = mix(rgb(0xCFE6F5), rgb(0x4C8ED8), std::pow(up, 0.6));
    c = mix(c, rgb(0x2E6CC0), smooth(0.6, 1.0, up));
    const double cloud = valueNoise(x * 16, up * 10) * 0.6 + valueNoise(x * 48, up * 30) * 0.4;
    // Clouds fade out just above the horizon and again toward the zenith, where the dome's columns
    // run together and would pinch them.
    const double amount = smooth(0.55, 0.8, cloud) * smooth(0.02, 0.12, up) * smooth(0.75, 0.35, up);
    c = mix(c, mix(rgb(0xFFFFFF), rgb(0xC8D4E4), smooth(0.75, 0.55, cloud)), amount * 0.85);
    return c;
}

Rgba waterTexture(double x, double y) {
    const double ripple = valueNoise(x * 12, y * 12) * 0.6 + valueNoise(x * 31, y * 31) * 0.4;
    Rgba c = mix(rgb(0x1E6F9A), rgb(0x3C9CC8), ripple);
    return mix(c, rgb(0xBFE4F4), smooth(0.72, 0.9, ripple) * 0.6);
}

Rgba waterGlint(double x, double y) {
    // Noise three times finer across x than along y gives long streaks; below 0.72 the sheet is
    // fully clear.
    const double n = valueNoise(x * 24, y * 8);
    return {0.9, 0.97, 1.0, 0.55 * smooth(0.72, 0.9, n)};
}

Rgba softBlob(double x, double y, Rgba colour, double falloff) {
    const double d = std::hypot(x - 0.5, y - 0.5) * 2;
    // The outline lies between 0.75 and 1 of the half size, moved by noise, so the blob is clear
    // before it reaches the middle of the picture's sides. A falloff above 1 draws the density
    // toward the centre, one below 1 spreads it.
    const double edge = 0.75 + 0.25 * valueNoise(x * 6, y * 6);
    colour.a *= std::pow(smooth(edge, 0.0, d), falloff);
    return colour;
}

Rgba cloudTexture(double x, double y) {
    const double d = std::hypot((x - 0.5) * 2, (y - 0.5) * 2.2);
    const double puff = valueNoise(x * 7, y * 7) * 0.6 + valueNoise(x * 17, y * 17) * 0.4;
    // Noise shifts the distance by up to 0.25 either way, which breaks the ellipse into puffs.
    const double a = smooth(1.0, 0.3, d + 0.5 * (0.5 - puff));
    return {mix(rgb(0xD6DEEA), rgb(0xFFFFFF), 1 - y).r, mix(rgb(0xD6DEEA), rgb(0xFFFFFF), 1 - y).g,
            mix(rgb(0xD6DEEA), rgb(0xFFFFFF), 1 - y).b, 0.85 * a};
}

Rgba waterfallTexture(double x, double y) {
    // The noise changes about seven times more slowly along the fall than across it, which draws
    // it out into strands.
    const double streak = valueNoise(x * 22, y * 3) * 0.7 + valueNoise(x * 60, y * 8) * 0.3;
    const double edge = smooth(0.0, 0.2, x) * smooth(1.0, 0.8, x);
    Rgba c = mix(rgb(0x8FC8E8), rgb(0xFFFFFF), streak);
    c.a = (0.55 + 0.4 * streak) * edge;
    return c;
}

Rgba flameTexture(double x, double y) {
    // Distance grows by 1.4 per unit below the centre but by 0.8 above it, so the flame stretches
    // upward into a tongue.
    const double d = std::hypot((x - 0.5) * 2.4, (y - 0.62) * 1.4 + (y < 0.62 ? (0.62 - y) * 0.6 : 0));
    const double a = smooth(1.0, 0.55, d);
    Rgba c = mix(rgb(0xFF5A10), rgb(0xFFE070), smooth(0.9, 0.2, d));
    c.a = a;
    return c;
}

// A palm: a leaning trunk and nine fronds arching out of its crown and
// drooping, their leaflets striped.
Rgba palmTexture(double x, double y) {
    Rgba out{};
    // The trunk shifts to the right as it rises. At the crown, y = 0.28, the shift is 0.06 x 0.72,
    // the same term as in kCrownX, so a new lean must be entered in both places.
    const double lean = 0.06 * (1 - y);
    if (y > 0.28 && std::fabs(x - 0.5 - lean) < 0.022 + 0.01 * y) {
        const double ring = std::fmod(y * 40, 1.0);
        out = mix(rgb(0x5A3C22), rgb(0x8C6A42), smooth(0.2, 0.6, ring));
    }
    constexpr double kCrownX = 0.5 + 0.06 * 0.72, kCrownY = 0.28;
    for (int k = 0; k < 9; ++k) {
        const double a = kPi * (0.08 + 0.84 * k / 8.0);  // fan from right to left
        const double reach = 0.46 + 0.06 * std::sin(k * 2.3);
        for (int s = 0; s < 8; ++s) {
            const double t0 = s / 8.0, t1 = (s + 1) / 8.0;
            auto at = [&](double t) {
                // A frond rises in proportion to t and droops with t squared. The upright one, k =
                // 4, is highest near t = 0.53 and ends just 0.05 of its reach above the crown; the
                // outermost ones end well below it.
                return std::pair{kCrownX + std::cos(a) * reach * t,
                                 kCrownY - std::sin(a) * reach * t * 0.8 + 0.75 * reach * t * t};
            };
            const auto [ax, ay] = at(t0);
            const auto [bx, by] = at(t1);
            const double width = 0.008 + 0.034 * std::sin(kPi * (0.15 + 0.85 * t0));
            const double d = artkit::capsule(x, y, ax, ay, bx, by, width);
            const double stripe = std::fabs(std::sin((x * std::sin(a) + y * std::cos(a)) * 160));
            // Stripes cut gaps between the leaflets, except near the middle of the frond. Later
            // fronds overwrite earlier ones where they cross.
            if (d < 0 && (stripe > 0.35 || -d > width * 0.55)) {  // leaflets with gaps, a solid spine
                out = mix(rgb(0x2A6A1E), rgb(0x6AAE3C), 0.35 + 0.65 * stripe * (1 - t0 * 0.5));
            }
        }
    }
    return out;
}

Rgba bushTexture(double x, double y) {
    const double d = std::hypot((x - 0.5) * 2, (y - 0.95) * 1.2);
    const double leaves = valueNoise(x * 14, y * 14);
    // The centre is near the picture's bottom, so a dome of leaves remains. Noise moves its edge
    // between about 0.73 and 0.98.
    if (d > 0.85 + 0.25 * (leaves - 0.5)) return {};
    return mix(rgb(0x2C5E22), rgb(0x6FA640), leaves * (1.2 - y));
}

// The names have to equal those given to addObject. The ground's texture is not in this list
// because drawValleyTexture writes it.
std::vector<vtabuild::PaintedTexture> textures() {
    std::vector<vtabuild::PaintedTexture> list = {
        {"ziggurat_bottom_diffuse", 64, 64,
         [](double x, double y) { return mix(rgb(0x244A2A), rgb(0x3A6A3A), valueNoise(x * 8, y * 8)); }},
        {"ziggurat_sky_diffuse", 512, 256, skyTexture},
        {"ziggurat_water_diffuse", 256, 256, waterTexture},
        {"ziggurat_water_glint", 256, 256, waterGlint},
        {"ziggurat_waterfall", 64, 256, waterfallTexture},
        {"ziggurat_mist", 128, 128,
         [](double x, double y) {
             return softBlob(x, y, {1, 1, 1, 0.35}, 1.5);
         }},
        {"ziggurat_dust", 128, 128, [](double x, double y) { return softBlob(x, y, rgb(0xD8C8A0, 0.8), 1.2); }},
        {"ziggurat_shadow", 128, 128, [](double x, double y) { return softBlob(x, y, rgb(0x102008, 0.5), 0.8); }},
        {"ziggurat_cloud", 256, 128, cloudTexture},
        {"ziggurat_torch_flame", 64, 128, flameTexture},
        {"ziggurat_palm", 256, 256, palmTexture},
        {"ziggurat_bush", 128, 128, bushTexture},
        {"ziggurat_walls_diffuse", 256, 256,
         [](double x, double y) { return stoneBands(x, y, rgb(0xB8A480), rgb(0x6E5E48), {}, 0); }},
        {"ziggurat_door_diffuse", 128, 256,
         [](double x, double y) { return stoneBands(x * 3, y, rgb(0x7A4E2A), rgb(0x3E2614), rgb(0xC09040), 0); }},
    };
    for (int level = 0; level < 5; ++level) {
        const Skin& s = kSkins[level];
        // The skin is captured by value, so the painter carries its own colours when it is called
        // after the loop.
        list.push_back({skinName("ziggurat_1_diffuse", level), 256, 256, [s](double x, double y) {
                            return stoneBands(x, y, rgb(s.stone), rgb(s.joint), rgb(s.trim, s.trimAlpha), s.sparkle);
                        }});
        list.push_back({skinName("ziggurat_2_diffuse", level), 128, 128, [s](double x, double y) {
                            return stoneBands(x, y, rgb(s.shrine), rgb(s.joint), rgb(s.shrineTrim, 1.0), s.sparkle);
                        }});
    }
    return list;
}

// ---------------------------------------------------------------- output

// The valley's texture, one sample a pixel: it is large, and its detail is
// finer than a pixel only where the noise is.
bool drawValleyTexture(const std::filesystem::path& folder) {
    constexpr int kSize = 1024;
    std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * 4);
    auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (int j = 0; j < kSize; ++j)
        for (int i = 0; i < kSize; ++i) {
            // Samples the middle of a pixel, which covers about 17.6 world units. The first row is
            // at the +y edge, in step with the v coordinates of valleyFloor.
            const double x = -kValleyHalf + 2 * kValleyHalf * (i + 0.5) / kSize;
            const double y = kValleyHalf - 2 * kValleyHalf * (j + 0.5) / kSize;
            const Rgba c = valleyColour(x, y);
            uint8_t* p = &pixels[(static_cast<size_t>(j) * kSize + i) * 4];
            p[0] = byte(c.r);
            p[1] = byte(c.g);
            p[2] = byte(c.b);
            p[3] = 255;
        }
    // Passes on whether the file was written, so that the caller can tell a failure.
    return artkit::writePng((folder / "ziggurat_ground_diffuse.png").string(), kSize, kSize, pixels);
}

vtabuild::NamedScenes scenes() {
    // Both rings of mist start at the water's surface: one round the lake's centre, one round the
    // point where the fall ends.
    const P3 lakeMist{kLake.x, kLake.y, kWaterLevel};
    const P3 fallFoot = waterfallFoot();
    vtabuild::NamedScenes list = {
        {"ziggurat", temple()},
        {"ziggurat_ground", valleyFloor()},
        {"bottom", bottom()},
        {"ziggurat_skybox", skyDome()},
        {"water", water()},
        {"reflections", reflections()},
        {"fog", emptyLayer("fog")},
        {"fog_water", mist("water_fog", lakeMist, 500, 10, 700, 0)},
        {"waterfalls", waterfalls()},
        {"waterfalls_dust", mist("waterfall_dust", {fallFoot.x, fallFoot.y, kWaterLevel}, 90, 6, 260, 0)},
        {"clouds", clouds()},
        {"zigurat_entrance", entrance()},
        {"ziggurat_entrance_door_animations", doors()},
        {"ziggurat_entrance_dust", doorDust()},
        {"ziggurat_entrance_fire", torches()},
        {"plants_static", ferns("plants", 70, 640, 1500, 1.0, 90)},
        {"plants_animated_low", swayingPlants("bush", "ziggurat_bush", plantSpots(40, 850, 2200, 2.0), 120)},
        {"plants_animated", swayingPlants("palm", "ziggurat_palm", palmSpots(), 420)},
        {"shadows_ground", groundShadows()},
        {"shadow_stage_5", stageShadow()},
    };
    for (int level = 1; level <= 5; ++level) list.emplace_back("walls_level_" + std::to_string(level), walls(level));
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    return vtabuild::runSceneTool(argc, argv, [] {
        // The ground's painter is handed over as a function, since it needs the output folder and
        // writes its own file, apart from the painted list.
        return vtabuild::SceneToolOutput{scenes(), textures(), drawValleyTexture};
    });
}
