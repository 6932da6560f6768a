// clipgen <clip list> <working folder> <title font file>
//
// Draws and encodes every clip the list names. A line of the list:
//   <kind> <path> <colour RRGGBB> <width> <height> <frames> [alpha]
// A path may hold brace groups "{a,b,c}"; the line stands for one clip per
// value, and equal groups in one line take the same value (so
// "lvl{1,2}/x_lvl{1,2}.mkv" makes two clips, not four). The drawing takes
// the motion from the last "_" word of the file name and a level from the
// digits after "lvl". '#' starts a comment. The films ("film") play at 25
// frames a second and set their title in the font given; every other clip
// plays at 30.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/clipgen/BossClips.h"
#include "tools/clipgen/ClipEncode.h"
#include "tools/clipgen/FilmClips.h"
#include "tools/clipgen/UnlockClips.h"
#include "tools/storymapart/TotemLevels.h"

namespace {

struct Rgb {
    float r, g, b;
};

struct Canvas {
    int w, h;
    uint8_t* px;
    // Paints colour c with opacity a (0..1) over pixel (x, y).
    void blend(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0f) return;
        a = std::min(a, 1.0f);
        uint8_t* p = px + (static_cast<size_t>(y) * w + x) * 4;
        const float under = p[3] / 255.0f;
        const float out = a + under * (1.0f - a);
        const float mix = out > 0.0f ? a / out : 0.0f;
        p[0] = static_cast<uint8_t>(std::lround(p[0] + (std::clamp(c.r, 0.0f, 1.0f) * 255.0f - p[0]) * mix));
        p[1] = static_cast<uint8_t>(std::lround(p[1] + (std::clamp(c.g, 0.0f, 1.0f) * 255.0f - p[1]) * mix));
        p[2] = static_cast<uint8_t>(std::lround(p[2] + (std::clamp(c.b, 0.0f, 1.0f) * 255.0f - p[2]) * mix));
        p[3] = static_cast<uint8_t>(std::lround(out * 255.0f));
    }
};

Rgb shade(Rgb c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}
Rgb lighten(Rgb c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k};
}

// An ellipse lit from the top left: a vertical gradient, a soft rim and a
// highlight.
void gem(Canvas& cv, float cx, float cy, float rx, float ry, Rgb c, float opacity) {
    if (rx <= 0.5f || ry <= 0.5f) return;
    for (int y = static_cast<int>(cy - ry - 1); y <= cy + ry + 1; ++y)
        for (int x = static_cast<int>(cx - rx - 1); x <= cx + rx + 1; ++x) {
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > 1.0f) continue;
            const float edge = std::clamp((1.0f - d) * std::min(rx, ry), 0.0f, 1.0f);
            Rgb col = shade(c, 1.15f - 0.45f * (dy + 1.0f) * 0.5f - 0.25f * d * d);
            const float hx = dx + 0.35f, hy = dy + 0.45f;
            const float highlight = std::max(0.0f, 1.0f - std::sqrt(hx * hx + hy * hy) * 2.6f);
            col = lighten(col, highlight * 0.85f);
            cv.blend(x, y, col, edge * opacity);
        }
}

// A soft glowing ring.
void ring(Canvas& cv, float cx, float cy, float r, float width, Rgb c, float opacity) {
    for (int y = static_cast<int>(cy - r - width - 1); y <= cy + r + width + 1; ++y)
        for (int x = static_cast<int>(cx - r - width - 1); x <= cx + r + width + 1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const float a = 1.0f - std::fabs(d - r) / width;
            if (a > 0.0f) cv.blend(x, y, lighten(c, 0.4f), a * a * opacity);
        }
}

struct Clip {
    std::string kind, path, stem, motion;
    Rgb colour{};
    int level = 1;
    clipgen::ClipShape shape;
    bool alpha = false;
};

constexpr float kPi = 3.14159265f;

void drawClip(const Clip& clip, int index, uint8_t* rgba) {
    const int w = clip.shape.width, h = clip.shape.height;
    std::fill(rgba, rgba + static_cast<size_t>(w) * h * 4, 0);
    Canvas cv{w, h, rgba};
    const float t = clip.shape.frames > 1 ? static_cast<float>(index) / (clip.shape.frames - 1) : 0.0f;
    const float cx = w * 0.5f, cy = h * 0.5f, r = std::min(w, h) * 0.32f;
    const Rgb c = clip.colour;
    const std::string& m = clip.motion;
    if (bossclips::drawBossClip(clip.kind, m, w, h, t, rgba)) return;
    if (clip.kind == "head") {
        const float glow = 0.35f + 0.15f * std::sin(2 * kPi * t);
        // A stone under the head's glowing gem.
        gem(cv, cx, cy + r * 0.85f, r * 0.62f, r * 0.2f, shade(c, 0.75f), 1.0f);
        const float headY = cy + r * 0.37f;
        ring(cv, cx, headY, r * 0.55f, r * 0.18f, c, glow);
        gem(cv, cx, headY, r * 0.5f, r * 0.45f, c, 1.0f);
        return;
    }
    // logo: a golden gem dropping in, or turning in place.
    float y = cy, squash = 1.0f;
    if (m == "drop") y = -r + (cy + r) * std::min(1.0f, t * 1.4f);
    if (m == "round") squash = 0.6f + 0.4f * std::fabs(std::cos(kPi * t));
    ring(cv, cx, y, r * 1.15f, r * 0.15f, c, 0.6f);
    gem(cv, cx, y, r * squash, r, c, 1.0f);
    gem(cv, cx, y, r * 0.55f * squash, r * 0.55f, lighten(c, 0.3f), 0.8f);
}

// Expands the brace groups of a path; equal groups share their value.
std::vector<std::string> expand(const std::string& path) {
    const size_t open = path.find('{');
    if (open == std::string::npos) return {path};
    const size_t close = path.find('}', open);
    if (close == std::string::npos) return {path};
    const std::string group = path.substr(open, close - open + 1);
    std::vector<std::string> values;
    std::stringstream list(group.substr(1, group.size() - 2));
    for (std::string v; std::getline(list, v, ',');) values.push_back(v);
    std::vector<std::string> out;
    for (const std::string& v : values) {
        std::string one = path;
        for (size_t at; (at = one.find(group)) != std::string::npos;) one.replace(at, group.size(), v);
        for (std::string& e : expand(one)) out.push_back(std::move(e));
    }
    return out;
}

Clip describe(const std::string& kind, const std::string& path) {
    Clip clip;
    clip.kind = kind;
    clip.path = path;
    const std::string file = path.substr(path.find_last_of('/') + 1);
    clip.stem = file.substr(0, file.find_last_of('.'));
    clip.motion = clip.stem.substr(clip.stem.find_last_of('_') + 1);
    const size_t lvl = clip.stem.find("lvl");
    if (lvl != std::string::npos) clip.level = std::max(1, std::atoi(clip.stem.c_str() + lvl + 3));
    return clip;
}

// Frames drawn ahead in batches of up to four, one thread a frame, for drawers that are
// safe to call from several threads at once.
class FrameBatch {
public:
    explicit FrameBatch(const clipgen::ClipShape& shape)
        : shape_(shape), frameBytes_(static_cast<size_t>(shape.width) * shape.height * 4) {}

    template <typename Draw>
    void fetch(int index, uint8_t* rgba, const Draw& draw) {
        if (index < first_ || index >= first_ + static_cast<int>(frames_.size())) fill(index, draw);
        const std::vector<uint8_t>& frame = frames_[static_cast<size_t>(index - first_)];
        std::copy(frame.begin(), frame.end(), rgba);
    }

private:
    template <typename Draw>
    void fill(int first, const Draw& draw) {
        const int count =
            std::min(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)), shape_.frames - first);
        first_ = first;
        frames_.assign(static_cast<size_t>(std::max(count, 1)), std::vector<uint8_t>(frameBytes_));
        std::vector<std::thread> threads;
        for (int k = 0; k < count; ++k)
            threads.emplace_back([&, k] { draw(first + k, frames_[static_cast<size_t>(k)].data()); });
        for (std::thread& thread : threads) thread.join();
    }

    clipgen::ClipShape shape_;
    size_t frameBytes_;
    int first_ = 0;
    std::vector<std::vector<uint8_t>> frames_;
};

// The drawer of a film: the outro when its name says "2nd", else the trailer.
clipgen::FrameDrawer filmDrawer(const Clip& clip, FT_Face titleFont) {
    artkit::TextMask title;
    if (!filmclips::Film::setTitle(titleFont, clip.shape.width, clip.shape.height, title)) return {};
    const auto film = std::make_shared<filmclips::Film>(clip.stem.find("2nd") != std::string::npos, clip.shape.width,
                                                        clip.shape.height, std::move(title));
    // The frames are drawn ahead, a batch at a time on threads of their own.
    const auto batch = std::make_shared<FrameBatch>(clip.shape);
    return [film, batch](int index, uint8_t* rgba) {
        batch->fetch(index, rgba, [&film](int i, uint8_t* out) { film->draw(i, out); });
    };
}

// The totem of a colour and level, carved once for the level's four clips.
std::shared_ptr<const totemlevels::LevelTotem> carvedTotem(int colour, int level) {
    static std::map<std::pair<int, int>, std::shared_ptr<const totemlevels::LevelTotem>> carved;
    auto& totem = carved[{colour, level}];
    if (!totem) totem = std::make_shared<const totemlevels::LevelTotem>(totemlevels::Piece::kTotem, colour, level);
    return totem;
}

// The drawer of a totem of a bought level ("leveltotem"): the colour from
// the name, the moment from its last word ("1" appearing, "2" a gesture,
// "idle" the loop, "3" firing); empty unless the frame is the totem's size.
clipgen::FrameDrawer levelTotemDrawer(const Clip& clip) {
    using namespace totemlevels;
    const int colour = unlockclips::colourOf(clip.stem);
    if (colour < 0 || clip.shape.width != kTotemW || clip.shape.height != kTotemH) return {};
    const auto totem = carvedTotem(colour, clip.level);
    const int frames = clip.shape.frames;
    const std::string motion = clip.motion;
    const auto pose = [frames, motion](int index) {
        const double t = frames > 1 ? static_cast<double>(index) / (frames - 1) : 1.0;
        if (motion == "1") return appearPose(t);
        if (motion == "2") return gesturePose(t);
        if (motion == "3") return firePose(t);
        return idlePose(static_cast<double>(index) / frames);
    };
    const auto batch = std::make_shared<FrameBatch>(clip.shape);
    return [totem, batch, pose](int index, uint8_t* rgba) {
        batch->fetch(index, rgba, [&totem, &pose](int i, uint8_t* out) { totem->draw(pose(i), out); });
    };
}

// The drawer of a clip's frames; empty when the clip can't be drawn.
clipgen::FrameDrawer drawerFor(const Clip& clip, FT_Face titleFont) {
    if (clip.kind == "film") return filmDrawer(clip, titleFont);
    if (clip.kind == "leveltotem") return levelTotemDrawer(clip);
    if (clip.kind != "unlock") return [&clip](int index, uint8_t* rgba) { drawClip(clip, index, rgba); };
    const int colour = unlockclips::colourOf(clip.stem);
    if (colour < 0) return {};
    const auto unlock =
        std::make_shared<unlockclips::UnlockClip>(colour, clip.motion == "light", clip.shape.width, clip.shape.height,
                                                  clip.shape.frames, clip.shape.framesPerSecond);
    return [unlock](int index, uint8_t* rgba) { unlock->draw(index, rgba); };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: clipgen <clip list> <working folder> <title font file>\n");
        return 2;
    }
    const artkit::FontFace titleFont(argv[3]);
    if (!titleFont.ok()) {
        std::fprintf(stderr, "clipgen: can't open the font %s\n", argv[3]);
        return 1;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "clipgen: can't read %s\n", argv[1]);
        return 1;
    }
    const std::string root = argv[2];
    int made = 0;
    for (std::string line; std::getline(list, line);) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string kind, path, colour, flag;
        int width = 0, height = 0, frames = 0;
        if (!(in >> kind)) continue;
        if (!(in >> path >> colour >> width >> height >> frames) || width <= 0 || height <= 0 || frames <= 0) {
            std::fprintf(stderr, "clipgen: bad line: %s\n", line.c_str());
            return 1;
        }
        in >> flag;
        const unsigned long rgb = std::stoul(colour, nullptr, 16);
        for (const std::string& one : expand(path)) {
            Clip clip = describe(kind, one);
            clip.colour = {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f};
            clip.shape = {width, height, frames, kind == "film" ? filmclips::kFramesPerSecond : 30};
            clip.alpha = flag == "alpha";
            const clipgen::FrameDrawer draw = drawerFor(clip, titleFont.face());
            if (!draw) {
                std::fprintf(stderr, "clipgen: no drawing for %s\n", one.c_str());
                return 1;
            }
            if (!clipgen::writeClip(root + "/" + one, clip.shape, draw, clip.alpha)) return 1;
            ++made;
        }
    }
    std::printf("clipgen: %d clips\n", made);
    return 0;
}
