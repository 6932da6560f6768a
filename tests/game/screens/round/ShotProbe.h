#pragma once
// Probes of what a window read back (roundgl::readWindow) shows in a region:
// the share of its pixels of a colour family (a widget's face, a caption's
// ink), and the share that differs between two pictures of the same screen
// (a look against the plain screen). A failure names the region, its
// rectangle, the colour and the share found.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <ostream>
#include <vector>

namespace shotprobe {

// A picture read back: 0xAARRGGBB pixels, rows from the top.
struct Shot {
    const std::vector<uint32_t>& pixels;
    int width, height;
};

// A named rectangle of window pixels: left and top inside, right and bottom
// outside.
struct Box {
    const char* what;
    int left, top, right, bottom;
};

// A box of `halfWidth` x `halfHeight` either side of (x, y).
inline Box around(const char* what, int x, int y, int halfWidth, int halfHeight) {
    return Box{what, x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

struct Rgb {
    int r, g, b;
};

// A named family of colours.
struct Hue {
    const char* name;
    bool (*holds)(Rgb);
};

inline Rgb rgb(uint32_t argb) {
    return Rgb{static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
}

inline std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << box.what << " (" << box.left << ", " << box.top << ") - (" << box.right << ", " << box.bottom << ")";
}

// Calls `visit(pixel)` for each pixel of the box that lies in the shot, or
// for every `step`th pixel of every `step`th row; answers how many it
// visited.
template <class Visit>
size_t eachPixel(const Shot& shot, const Box& box, Visit visit, int step = 1) {
    size_t count = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, shot.height); y += step)
        for (int x = std::max(box.left, 0); x < std::min(box.right, shot.width); x += step, ++count)
            visit(static_cast<size_t>(y) * shot.width + x);
    return count;
}

// The share (0..1) of the box's pixels of the hue.
inline double share(const Shot& shot, const Box& box, const Hue& hue) {
    size_t hits = 0;
    const size_t all = eachPixel(shot, box, [&](size_t i) { hits += hue.holds(rgb(shot.pixels[i])) ? 1 : 0; });
    return all == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(all);
}

// Two pixels differ when one channel differs by more than this.
constexpr int kChannelStep = 40;

// The largest difference between two pixels in one of their colour channels.
inline int channelStep(uint32_t a, uint32_t b) {
    const Rgb p = rgb(a), q = rgb(b);
    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
}

// The share (0..1) of the box's pixels (or of every `step`th pixel of every
// `step`th row) that differ by more than `least` in a channel between two
// shots of the same size.
inline double changed(const Shot& a, const Shot& b, const Box& box, int least = kChannelStep, int step = 1) {
    size_t hits = 0;
    const size_t all = eachPixel(
        a, box, [&](size_t i) { hits += channelStep(a.pixels[i], b.pixels[i]) > least ? 1 : 0; }, step);
    return all == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(all);
}

// A share as a percentage with one decimal.
struct Percent {
    double share;
};
inline std::ostream& operator<<(std::ostream& out, Percent p) {
    return out << std::fixed << std::setprecision(1) << p.share * 100 << "%";
}

// At least `least` of the box's pixels are of the hue.
inline testing::AssertionResult shows(const Shot& shot, const Box& box, const Hue& hue, double least) {
    const double found = share(shot, box, hue);
    if (found >= least) return testing::AssertionSuccess();
    return testing::AssertionFailure() << box << ": " << Percent{found} << " of its pixels are " << hue.name
                                       << ", expected at least " << Percent{least};
}

// At most `most` of the box's pixels are of the hue (none when 0).
inline testing::AssertionResult lacks(const Shot& shot, const Box& box, const Hue& hue, double most = 0.0) {
    const double found = share(shot, box, hue);
    if (found <= most) return testing::AssertionSuccess();
    return testing::AssertionFailure() << box << ": " << Percent{found} << " of its pixels are " << hue.name
                                       << ", expected at most " << Percent{most};
}

// At least `least` of the box's pixels differ between `shot` and `other`
// (named `otherName` in the message).
inline testing::AssertionResult differs(const Shot& shot, const Shot& other, const char* otherName, const Box& box,
                                        double least) {
    const double found = changed(shot, other, box);
    if (found >= least) return testing::AssertionSuccess();
    return testing::AssertionFailure() << box << ": " << Percent{found} << " of its pixels differ from " << otherName
                                       << ", expected at least " << Percent{least};
}

}  // namespace shotprobe
