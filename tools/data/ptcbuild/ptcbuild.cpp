// Builds the particle files and their atlas picture:
//   ptcbuild <emitters.txt> <out folder>
// writes <out>/particles_atlas.png, <out>/default.ptc and <out>/default_low.ptc
// (the low file: every birth rate times the description's "low_rate").
//
// The description is a list of sections, one per emitter:
//   [emitter_name]
//   key = value
// Keys: folder, frame (glow, spark, cloud, flame, shard, dust), duration,
// interval1, rate, life (min max), speed (min max), dir (x y z), spread,
// gravity (x y z), area (x y), size (start end), size_jitter, colour (start
// end, AARRGGBB hex), spin, step, intense, loops, interpolation (0 or 1).
// Before the first section: low_rate. '#' starts a comment.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/particles/ParticleFile.h"
#include "tools/art/artkit/ArtKit.h"

namespace {

// The atlas is a grid of 4 by 2 square cells of 128 texels, 512 by 256 in all. Frame f sits at
// column f % kColumns and row f / kColumns; writeAtlas draws by this rule and main lists the
// rectangles by it, so the two must stay in step.
constexpr int kCell = 128, kColumns = 4, kRows = 2;
constexpr int kAtlasW = kCell * kColumns, kAtlasH = kCell * kRows;
// A name's position here is the frame number: parse stores it in the emitter, shade switches on it
// and main lists the rectangles in the same order. Reordering names means renumbering the cases in
// shade.
const char* const kFrames[] = {"glow", "spark", "cloud", "flame", "shard", "dust"};
// Must equal the number of names in kFrames and may not exceed the 8 cells of the grid; the two
// cells left over stay transparent.
constexpr int kFrameCount = 6;

float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}
// Eases from 0 at e0 to 1 at e1. The edges may be given in falling order, which turns the ramp
// round: smooth(0.55, 0.2, r) is 1 up to r = 0.2, 0.5 at 0.375 and 0 from 0.55 on. They must
// differ, since their distance is the divisor.
float smooth(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// One sprite: white-ish shading in rgb, coverage in alpha; u, v in -1..1.
void shade(int frame, float u, float v, float& lum, float& alpha) {
    const float r = std::sqrt(u * u + v * v);
    switch (frame) {
        case 0:  // glow: a soft round light
            // In the corners r exceeds 1, so the clamp must come before the power: a negative base
            // with a fractional exponent gives NaN.
            alpha = std::pow(clamp01(1 - r), 2.2f);
            lum = 1.0f;
            break;
        case 1: {  // spark: a bright core with four rays
            const float core = std::pow(clamp01(1 - r * 2.2f), 1.5f);
            // A ray fades to nothing at 1/14 from its axis, about 9 texels across in a 128 texel
            // cell, and thins out towards the cell's border.
            const float rayX = clamp01(1 - std::fabs(v) * 14) * clamp01(1 - std::fabs(u));
            const float rayY = clamp01(1 - std::fabs(u) * 14) * clamp01(1 - std::fabs(v));
            const float halo = 0.35f * std::pow(clamp01(1 - r), 3.0f);
            // The strongest part wins instead of the sum, so the rays do not show as a brighter
            // cross inside the core.
            alpha = clamp01(std::max({core, rayX * rayX, rayY * rayY, halo}));
            lum = 1.0f;
            break;
        }
        case 2: {  // cloud: overlapping puffs, lit from above
            // Each row is a puff's centre u, centre v and radius. The furthest reach is about 0.86
            // from the cell's centre, so the round fade below, which starts at 0.8, only trims the
            // outer rims.
            const float puffs[5][3] = {{-0.35f, 0.15f, 0.45f},
                                       {0.3f, 0.2f, 0.5f},
                                       {0.0f, -0.2f, 0.55f},
                                       {-0.05f, 0.35f, 0.4f},
                                       {0.45f, -0.1f, 0.3f}};
            float a = 0;
            for (const auto& p : puffs) {
                const float d = std::sqrt((u - p[0]) * (u - p[0]) + (v - p[1]) * (v - p[1])) / p[2];
                a = std::max(a, std::pow(clamp01(1 - d), 1.3f));
            }
            alpha = clamp01(a * 1.2f) * smooth(1.0f, 0.8f, r);
            // v grows downwards, so the top of the cell gets the full 1.0 and the bottom 0.75.
            lum = 0.75f + 0.25f * clamp01(0.5f - v * 0.6f);
            break;
        }
        case 3: {  // flame: a teardrop, pointed at the top, hot at the bottom
            // The half width grows from 0 at the top edge to 0.55 at v = 0.6. The floor of 0.01 in
            // the division below keeps the tip from dividing by zero.
            const float w = 0.55f * clamp01((v + 1.0f) / 1.6f);
            const float body =
                clamp01(1 - std::fabs(u) / std::max(w, 0.01f)) * smooth(0.95f, 0.6f, v) * smooth(-1.0f, -0.2f, v);
            alpha = std::pow(body, 0.8f);
            lum = 0.7f + 0.3f * clamp01(v);
            break;
        }
        case 4: {  // shard: a faceted diamond with a lit edge
            const float d = std::fabs(u) * 1.6f + std::fabs(v);
            // The outline lies where 1.6|u| + |v| nears 0.95, so the diamond is taller (0.95) than
            // wide (about 0.59) to each side.
            alpha = smooth(0.95f, 0.85f, d);
            lum = (u < 0 ? 1.0f : 0.7f) - 0.2f * v + (d > 0.75f ? 0.2f : 0.0f);
            // The left facet starts at 1.0, so the upward shading and the rim's 0.2 can carry it
            // past 1.
            lum = clamp01(lum);
            break;
        }
        default:  // dust: a small soft dot
            alpha = smooth(0.55f, 0.2f, r);
            lum = 1.0f;
            break;
    }
}

bool writeAtlas(const std::string& path) {
    std::vector<uint8_t> rgba(static_cast<size_t>(kAtlasW) * kAtlasH * 4, 0);
    for (int f = 0; f < kFrameCount; ++f) {
        const int cx = (f % kColumns) * kCell, cy = (f / kColumns) * kCell;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                // Four samples per texel for smooth edges.
                float lum = 0, alpha = 0;
                // The samples form a 2 by 2 grid at 0.25 and 0.75 of the texel: bit 0 of s picks
                // the column, bit 1 the row.
                for (int s = 0; s < 4; ++s) {
                    const float u =
                        ((static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s & 1)) / kCell) * 2 - 1;
                    const float v =
                        ((static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s >> 1)) / kCell) * 2 - 1;
                    float l, a;
                    shade(f, u, v, l, a);
                    // Brightness is weighted by coverage, so a sample outside the shape does not
                    // tint the edge; dividing by the summed alpha below gives straight, not
                    // premultiplied, colour. A texel with no coverage becomes transparent white,
                    // which brings no dark fringe when filtered.
                    lum += l * a;
                    alpha += a;
                }
                const float a = alpha / 4, l = alpha > 0 ? lum / alpha : 1;
                uint8_t* p = &rgba[(static_cast<size_t>(cy + y) * kAtlasW + static_cast<size_t>(cx + x)) * 4];
                p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(255 * clamp01(l)));
                p[3] = static_cast<uint8_t>(std::lround(255 * clamp01(a)));
            }
    }
    return artkit::writePng(path, kAtlasW, kAtlasH, rgba);
}

// Reads the description line by line, appending one emitter per section in file order. It stops at
// the first bad line, and out then still holds what was read before it. Keys that a section omits
// keep the values of a fresh EmitterDesc.
bool parse(const std::string& path, std::vector<particles::EmitterDesc>& out, float& lowRate) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "ptcbuild: can't read %s\n", path.c_str());
        return false;
    }
    std::string line;
    // Blank and comment lines count too, so messages give the line as an editor shows it.
    int number = 0;
    particles::EmitterDesc* e = nullptr;
    while (std::getline(in, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        line = line.substr(first);
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (line[0] == '[') {
            out.emplace_back();
            // Growing the vector may move its elements, so the pointer is taken anew after each
            // append.
            e = &out.back();
            e->name = line.substr(1, line.find(']') - 1);
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "%s:%d: expected key = value\n", path.c_str(), number);
            return false;
        }
        std::string key = line.substr(0, eq);
        key.erase(key.find_last_not_of(" \t") + 1);
        std::istringstream v(line.substr(eq + 1));
        // Colours are bare hex digits, as FFFF8000 for opaque orange; a leading '#' would already
        // have been cut off as a comment.
        auto hex = [&](uint32_t& c) {
            std::string s;
            v >> s;
            c = static_cast<uint32_t>(std::stoul(s, nullptr, 16));
        };
        bool ok = true;
        // NOLINTBEGIN(bugprone-branch-clone): a key outside an emitter and an unknown key are both bad lines
        if (key == "low_rate") {
            // Tested before the check for an open section, since this key belongs to the whole
            // file and not to an emitter.
            v >> lowRate;
        } else if (!e) {
            ok = false;
        } else if (key == "folder") {
            v >> e->folder;
        } else if (key == "frame") {
            std::string name;
            v >> name;
            const auto it = std::find(std::begin(kFrames), std::end(kFrames), name);
            ok = it != std::end(kFrames);
            e->frame = static_cast<uint16_t>(it - std::begin(kFrames));
        } else if (key == "duration")
            v >> e->duration;
        else if (key == "interval1")
            v >> e->interval1;
        else if (key == "rate")
            v >> e->rate;
        else if (key == "life")
            v >> e->lifeMin >> e->lifeMax;
        else if (key == "speed")
            v >> e->speedMin >> e->speedMax;
        else if (key == "dir")
            v >> e->dirX >> e->dirY >> e->dirZ;
        else if (key == "spread")
            v >> e->spread;
        else if (key == "gravity")
            v >> e->gravX >> e->gravY >> e->gravZ;
        else if (key == "area")
            v >> e->areaX >> e->areaY;
        else if (key == "size")
            v >> e->sizeStart >> e->sizeEnd;
        else if (key == "size_jitter")
            v >> e->sizeJitter;
        else if (key == "colour") {
            hex(e->colourStart);
            hex(e->colourEnd);
        } else if (key == "spin")
            v >> e->spin;
        else if (key == "step")
            v >> e->updateStep;
        else if (key == "intense")
            v >> e->intense;
        else if (key == "loops")
            v >> e->loops;
        else if (key == "interpolation")
            v >> e->interpolation;
        else
            ok = false;
        // NOLINTEND(bugprone-branch-clone)
        if (!ok || v.fail()) {
            std::fprintf(stderr, "%s:%d: bad line '%s'\n", path.c_str(), number, line.c_str());
            return false;
        }
    }
    return true;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ptcbuild <emitters.txt> <out folder>\n");
        return 2;
    }
    std::vector<particles::EmitterDesc> emitters;
    // Holds when the description gives no low_rate.
    float lowRate = 0.5f;
    if (!parse(argv[1], emitters, lowRate)) return 1;
    const std::string folder = argv[2];
    particles::AtlasDesc atlas;
    atlas.width = kAtlasW;
    atlas.height = kAtlasH;
    atlas.file = "particles_atlas.png";
    for (int f = 0; f < kFrameCount; ++f)
        atlas.frames.push_back({static_cast<uint16_t>((f % kColumns) * kCell),
                                static_cast<uint16_t>((f / kColumns) * kCell), kCell, kCell});
    if (!writeAtlas(folder + "/particles_atlas.png")) {
        std::fprintf(stderr, "ptcbuild: can't write the atlas\n");
        return 1;
    }
    // The low set is a copy that differs in its rates alone, so both files share the same atlas
    // and frame numbers.
    std::vector<particles::EmitterDesc> low = emitters;
    for (auto& e : low) e.rate *= lowRate;
    if (!writeBytes(folder + "/default.ptc", particles::writeParticleFile({atlas}, emitters)) ||
        !writeBytes(folder + "/default_low.ptc", particles::writeParticleFile({atlas}, low))) {
        std::fprintf(stderr, "ptcbuild: can't write the particle files\n");
        return 1;
    }
    return 0;
}
