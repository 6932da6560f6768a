// clipgen [--jobs N] [--verbose] <clip list> <working folder> <title font file>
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
//
// The clips are encoded side by side, largest first, on as many threads as
// the machine has cores (--jobs N, or the CLIPGEN_JOBS variable, sets
// another count). A clip's frames are drawn on its own thread, and ahead on
// cores that no clip is using once the queue runs dry. --verbose prints each
// clip as it is done, with the seconds it took.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/art/storymap/TotemLevels.h"
#include "tools/media/clipgen/BossClips.h"
#include "tools/media/clipgen/ClipEncode.h"
#include "tools/media/clipgen/FilmClips.h"
#include "tools/media/clipgen/UnlockClips.h"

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

// Cores free for drawing frames ahead. Each worker holds one core while it
// encodes; a worker whose queue has run dry hands its core back here, and a
// clip still being drawn borrows it for a batch of frames.
class CoreBudget {
public:
    explicit CoreBudget(int spare) : spare_(spare) {}

    // Takes up to `most` free cores; how many it got.
    int take(int most) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const int got = std::clamp(most, 0, spare_);
        spare_ -= got;
        return got;
    }
    void give(int cores) {
        const std::lock_guard<std::mutex> lock(mutex_);
        spare_ += cores;
    }

private:
    std::mutex mutex_;
    int spare_;
};

// A clip's frames in order, for drawers that are safe to call from several
// threads at once: the asked frame is drawn on the caller's thread, and the
// frames after it on borrowed cores (one thread a frame) while any are free,
// to be handed out next. Every frame is drawn once, the same whichever
// thread draws it.
class FrameBatch {
public:
    // The most frames drawn ahead at once.
    static constexpr int kMostAhead = 7;

    FrameBatch(const clipgen::ClipShape& shape, clipgen::FrameDrawer draw, CoreBudget& cores)
        : shape_(shape),
          frameBytes_(static_cast<size_t>(shape.width) * shape.height * 4),
          draw_(std::move(draw)),
          cores_(cores) {}

    void fetch(int index, uint8_t* rgba) {
        if (index >= first_ && index < first_ + count_) {
            const std::vector<uint8_t>& frame = ahead_[static_cast<size_t>(index - first_)];
            std::copy(frame.begin(), frame.end(), rgba);
            return;
        }
        const int helpers = cores_.take(std::min(kMostAhead, shape_.frames - index - 1));
        first_ = index + 1;
        count_ = helpers;
        if (ahead_.size() < static_cast<size_t>(helpers)) ahead_.resize(static_cast<size_t>(helpers));
        std::vector<std::thread> threads;
        for (int k = 0; k < helpers; ++k) {
            std::vector<uint8_t>& frame = ahead_[static_cast<size_t>(k)];
            frame.resize(frameBytes_);
            threads.emplace_back([this, &frame, at = first_ + k] { draw_(at, frame.data()); });
        }
        draw_(index, rgba);
        for (std::thread& thread : threads) thread.join();
        cores_.give(helpers);
    }

private:
    clipgen::ClipShape shape_;
    size_t frameBytes_;
    clipgen::FrameDrawer draw_;
    CoreBudget& cores_;
    int first_ = 0, count_ = 0;
    std::vector<std::vector<uint8_t>> ahead_;
};

// What the clips drawn side by side share: the title font (FreeType's face
// serves one thread at a time) and the carved totems (a level's four clips
// share one, carved by the first clip to ask while the others wait).
class Workshop {
public:
    explicit Workshop(FT_Face titleFont) : titleFont_(titleFont) {}

    bool setTitle(int width, int height, artkit::TextMask& out) {
        const std::lock_guard<std::mutex> lock(fontMutex_);
        return filmclips::Film::setTitle(titleFont_, width, height, out);
    }

    // The totem of a colour and level, carved once for the level's four clips.
    std::shared_ptr<const totemlevels::LevelTotem> carvedTotem(int colour, int level) {
        using Totem = std::shared_ptr<const totemlevels::LevelTotem>;
        std::promise<Totem> carving;
        std::shared_future<Totem> totem;
        bool carver = false;
        {
            const std::lock_guard<std::mutex> lock(totemMutex_);
            auto [at, added] = carved_.try_emplace({colour, level});
            if (added) {
                at->second = carving.get_future().share();
                carver = true;
            }
            totem = at->second;
        }
        if (carver) {
            try {
                carving.set_value(
                    std::make_shared<const totemlevels::LevelTotem>(totemlevels::Piece::kTotem, colour, level));
            } catch (...) {
                carving.set_exception(std::current_exception());
            }
        }
        return totem.get();
    }

private:
    FT_Face titleFont_;
    std::mutex fontMutex_;
    std::mutex totemMutex_;
    std::map<std::pair<int, int>, std::shared_future<std::shared_ptr<const totemlevels::LevelTotem>>> carved_;
};

// The drawer of a film: the outro when its name says "2nd", else the trailer.
clipgen::FrameDrawer filmDrawer(const Clip& clip, Workshop& workshop) {
    artkit::TextMask title;
    if (!workshop.setTitle(clip.shape.width, clip.shape.height, title)) return {};
    const auto film = std::make_shared<filmclips::Film>(clip.stem.find("2nd") != std::string::npos, clip.shape.width,
                                                        clip.shape.height, std::move(title));
    return [film](int index, uint8_t* rgba) { film->draw(index, rgba); };
}

// The drawer of a totem of a bought level ("leveltotem"): the colour from
// the name, the moment from its last word ("1" appearing, "2" a gesture,
// "idle" the loop, "3" firing); empty unless the frame is the totem's size.
clipgen::FrameDrawer levelTotemDrawer(const Clip& clip, Workshop& workshop) {
    using namespace totemlevels;
    const int colour = unlockclips::colourOf(clip.stem);
    if (colour < 0 || clip.shape.width != kTotemW || clip.shape.height != kTotemH) return {};
    const auto totem = workshop.carvedTotem(colour, clip.level);
    const int frames = clip.shape.frames;
    const std::string motion = clip.motion;
    const auto pose = [frames, motion](int index) {
        const double t = frames > 1 ? static_cast<double>(index) / (frames - 1) : 1.0;
        if (motion == "1") return appearPose(t);
        if (motion == "2") return gesturePose(t);
        if (motion == "3") return firePose(t);
        return idlePose(static_cast<double>(index) / frames);
    };
    return [totem, pose](int index, uint8_t* rgba) { totem->draw(pose(index), rgba); };
}

// The drawer of a clip's frames; empty when the clip can't be drawn. Every
// drawer is safe to call from several threads at once.
clipgen::FrameDrawer drawerFor(const Clip& clip, Workshop& workshop) {
    if (clip.kind == "film") return filmDrawer(clip, workshop);
    if (clip.kind == "leveltotem") return levelTotemDrawer(clip, workshop);
    if (clip.kind != "unlock") return [&clip](int index, uint8_t* rgba) { drawClip(clip, index, rgba); };
    const int colour = unlockclips::colourOf(clip.stem);
    if (colour < 0) return {};
    const auto unlock =
        std::make_shared<unlockclips::UnlockClip>(colour, clip.motion == "light", clip.shape.width, clip.shape.height,
                                                  clip.shape.frames, clip.shape.framesPerSecond);
    return [unlock](int index, uint8_t* rgba) { unlock->draw(index, rgba); };
}

// The work a clip gives, in units of encoding one pixel of one file: its
// pixels once a file (twice with an alpha twin), plus their drawing. Drawing
// a pixel costs about as much as encoding it, a little more for the carved
// totems, and a hundred times as much for the boss's faces, which sample
// each pixel four times through many shapes (as timed with --verbose).
double workOf(const Clip& clip) {
    const double drawing = clip.kind == "wolf" || clip.kind == "mask" ? 120 : clip.kind == "leveltotem" ? 4 : 1;
    return static_cast<double>(clip.shape.width) * clip.shape.height * clip.shape.frames *
           ((clip.alpha ? 2 : 1) + drawing);
}

// Reads the list into its clips; false (and a line on stderr) at a bad line.
bool readList(std::istream& list, std::vector<Clip>& clips) {
    for (std::string line; std::getline(list, line);) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string kind, path, colour, flag;
        int width = 0, height = 0, frames = 0;
        if (!(in >> kind)) continue;
        if (!(in >> path >> colour >> width >> height >> frames) || width <= 0 || height <= 0 || frames <= 0 ||
            colour.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos || colour.size() != 6) {
            std::fprintf(stderr, "clipgen: bad line: %s\n", line.c_str());
            return false;
        }
        const unsigned long rgb = std::stoul(colour, nullptr, 16);
        in >> flag;
        for (const std::string& one : expand(path)) {
            Clip clip = describe(kind, one);
            clip.colour = {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f};
            clip.shape = {width, height, frames, kind == "film" ? filmclips::kFramesPerSecond : 30};
            clip.alpha = flag == "alpha";
            clips.push_back(std::move(clip));
        }
    }
    return true;
}

// A count of threads from an option or the environment; 0 when `text` is
// not a whole number from 1 to 256.
int jobCount(const char* text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && n >= 1 && n <= 256 ? static_cast<int>(n) : 0;
}

int defaultJobs() {
    if (const char* env = std::getenv("CLIPGEN_JOBS"); env != nullptr && *env != '\0') {
        if (const int n = jobCount(env)) return n;
        std::fprintf(stderr, "clipgen: CLIPGEN_JOBS=%s is not a count of threads; using every core\n", env);
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void usage() {
    std::fprintf(stderr, "usage: clipgen [--jobs N] [--verbose] <clip list> <working folder> <title font file>\n");
}

}  // namespace

int main(int argc, char** argv) {
    int jobs = 0;
    bool verbose = false;
    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool jobsNext = arg == "--jobs" || arg == "-j", jobsHere = arg.rfind("--jobs=", 0) == 0;
        if (jobsNext || jobsHere) {
            const char* count = jobsHere ? argv[i] + 7 : i + 1 < argc ? argv[++i] : "";
            jobs = jobCount(count);
            if (jobs == 0) {
                std::fprintf(stderr, "clipgen: --jobs takes a count of threads from 1 to 256, not \"%s\"\n", count);
                usage();
                return 2;
            }
        } else if (arg == "--verbose" || arg == "-v") {
            verbose = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.size() != 3) {
        usage();
        return 2;
    }
    if (jobs == 0) jobs = defaultJobs();
    const artkit::FontFace titleFont(args[2]);
    if (!titleFont.ok()) {
        std::fprintf(stderr, "clipgen: can't open the font %s\n", args[2]);
        return 1;
    }
    std::ifstream list(args[0]);
    if (!list) {
        std::fprintf(stderr, "clipgen: can't read %s\n", args[0]);
        return 1;
    }
    std::vector<Clip> clips;
    if (!readList(list, clips)) return 1;
    const std::string root = args[1];

    // The largest clips first, so that none starts late and runs on alone;
    // ties keep the list's order.
    std::vector<size_t> order(clips.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&clips](size_t a, size_t b) { return workOf(clips[a]) > workOf(clips[b]); });

    const int workers = std::clamp(static_cast<int>(clips.size()), 1, jobs);
    CoreBudget cores(jobs - workers);
    Workshop workshop(titleFont.face());
    std::atomic<size_t> next{0};
    std::atomic<int> made{0};
    std::atomic<bool> failed{false};
    std::mutex sayMutex;
    const auto encodeOne = [&](const Clip& clip) {
        const auto start = std::chrono::steady_clock::now();
        const clipgen::FrameDrawer draw = drawerFor(clip, workshop);
        if (!draw) {
            std::fprintf(stderr, "clipgen: no drawing for %s\n", clip.path.c_str());
            return false;
        }
        FrameBatch batch(clip.shape, draw, cores);
        const bool ok = clipgen::writeClip(
            root + "/" + clip.path, clip.shape, [&batch](int index, uint8_t* rgba) { batch.fetch(index, rgba); },
            clip.alpha);
        if (ok && verbose) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const std::lock_guard<std::mutex> lock(sayMutex);
            std::printf("clipgen: %s (%dx%d, %d frames%s) %.1f s\n", clip.path.c_str(), clip.shape.width,
                        clip.shape.height, clip.shape.frames, clip.alpha ? ", alpha" : "", seconds);
            std::fflush(stdout);
        }
        return ok;
    };
    const auto work = [&] {
        // A failed clip stops the others from starting new ones.
        for (size_t k; !failed && (k = next++) < order.size();) {
            if (encodeOne(clips[order[k]]))
                ++made;
            else
                failed = true;
        }
        cores.give(1);
    };
    std::vector<std::thread> threads;
    for (int k = 1; k < workers; ++k) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    if (failed) return 1;
    std::printf("clipgen: %d clips, %d at a time\n", made.load(), workers);
    return 0;
}
