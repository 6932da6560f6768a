#pragma once
// Writes VTA scene files (kiln/src/graphics/VTAFormat.h) from a readable
// scene description, for the shipped scenes and for the reader's tests.
//
// A description is plain text, one statement a line, '#' starting a comment:
//
//   length <s>                  the scene's animation length (file header)
//   shift <x> <y> <z>           (before the first object) every object is
//                               described about (x, y, z): its vertices and
//                               pivot are moved by it (an object without a
//                               pivot turns about that point)
//   object <name>               starts an object; the lines below describe it
//     layout full|compact       record layout (full by default)
//     version <n>               record version (full 1, compact 4 by default)
//     tables stored|built       write the sample tables, or leave them to the reader
//     length <s>                the object's own length (the scene's by default)
//     parent <name>             the parent object (opacity inheritance)
//     aux <name>                the record's second name
//     upright                   the object stands in the x-z plane: every posed
//                               vertex's (and the pivot's) y is written as z and
//                               its z as -y (so a spin turns it within that plane)
//     property <text>           one user property line, written as given
//     material <key> <value>... ambient, diffuse, specular, emissive (0xAABBGGRR,
//                               red in the low byte), twosided, w1 (integers), w8 (real)
//     texture <slot> <name> [wrap] [factor <f>] [off]
//                               a texture slot (enabled unless "off", clamped unless "wrap")
//     channel <i> <t>:<v>...    keys of channel i (0-2 pivot, 3 opacity)
//     pivot <x> <y> <z>         one key each for channels 0, 1, 2
//     vertex <x> <y> <z> <nx> <ny> <nz> <u> <v>
//     triangle <a> <b> <c>      indices into the object's vertices so far
//     quad <cx> <cy> <z> <w> <h> <u1> <v1> <u2> <v2>
//                               a rectangle in the x-y plane, (u1, v1) at its
//                               corner of least x and y
//     disc <cx> <cy> <z> <r> <sides> <u1> <v1> <u2> <v2>
//                               a regular polygon of 3 to 64 sides round its
//                               centre in the x-y plane (a fan of triangles),
//                               its texture rectangle laid out as a quad's
//                               over the square round it
//     box <x0> <y0> <z0> <x1> <y1> <z1> <tile>
//                               a block (z up) without its floor: the top from the
//                               texture's upper third, the +x and +y sides from its
//                               middle third, the -x and -y sides from its lower
//                               third, u repeating every <tile> units
//     key <t> [scale <s>] [spin <degrees>] [move <dx> <dy> <dz>] [uv <du> <dv>]
//                               a pose of the mesh at time t: every vertex
//                               scaled about the object's pivot (the first keys
//                               of channels 0-2, else the origin), turned about
//                               z there, moved, its texture coordinates shifted
//
// Every object gets position, normal and texture-coordinate tracks (0-7)
// keyed at its poses (one pose at time 0 when it lists none). The full layout
// writes each triangle's three vertices in order; the compact one writes the
// vertices once and an index list.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace vtabuild {

struct TextureSlot {
    std::string name;
    bool enabled = false;
    bool wrap = false;
    float factor = 1.0f;
};

struct Vertex {
    float x = 0, y = 0, z = 0, nx = 0, ny = 0, nz = 1, u = 0, v = 0;
};

struct Pose {
    float time = 0.0f, scale = 1.0f, spinDegrees = 0.0f;
    float dx = 0, dy = 0, dz = 0, du = 0, dv = 0;
};

struct Key {
    float time = 0.0f, value = 0.0f;
};

struct ObjectDescription {
    std::string name, parent, aux;
    bool compact = false;
    int version = -1;  // -1: the layout's default
    bool storedTables = false;
    bool upright = false;
    float length = -1.0f;  // -1: the scene's
    std::vector<std::string> properties;
    uint32_t ambient = 0xFFFFFFFF, diffuse = 0xFFFFFFFF, specular = 0xFFFFFFFF, emissive = 0;
    int32_t twoSided = 0, w1 = 0;
    float w8 = 0.0f;
    std::array<TextureSlot, 12> slots;
    std::array<std::vector<Key>, 11> channels;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> triangles;  // three indices each
    std::vector<Pose> poses;
};

struct SceneDescription {
    float length = 1.0f;
    // A deque: the reference an object was added by stays valid while more
    // objects are added.
    std::deque<ObjectDescription> objects;
};

// False with "line N: ..." in `error` when the text is not a description.
bool parseDescription(const std::string& text, SceneDescription& out, std::string& error);

// The file image; empty with `error` set when a count does not fit its layout.
std::vector<uint8_t> writeScene(const SceneDescription& scene, std::string& error);

// IEEE binary16 nearest to `value` (overflow to infinity).
uint16_t floatToHalf(float value);

}  // namespace vtabuild
