// The totem unlock clips hand over to the map's own totem pictures: the
// first frame is the grey button, the last the lit one, each where the map's
// centring of the clip puts the totem; the light layer is empty at both ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tools/media/clipgen/UnlockClips.h"

namespace {

using totemart::kTotemH;
using totemart::kTotemW;

// A clip's frame and the totem's picture: the largest channel difference
// over the picture's box in the frame, and the opacity outside it.
struct Comparison {
    int worst = 0;
    int outsideAlpha = 0;
};

Comparison compare(const std::vector<uint8_t>& frame, int width, int height, int colour, bool lit) {
    std::vector<uint8_t> picture(static_cast<size_t>(kTotemW) * kTotemH * 4, 0);
    artkit::render(picture, kTotemW, 0, 0, kTotemW, kTotemH, 3,
                   [&](double x, double y) { return totemart::totem(x, y, colour, lit, false); });
    const int left =
        width / 2 + static_cast<int>(totemart::kTotemX[colour] - unlockclips::kVideoX[colour]) - kTotemW / 2;
    const int top =
        height / 2 + static_cast<int>(totemart::kTotemY[colour] - unlockclips::kVideoY[colour]) - kTotemH / 2;
    Comparison result;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
            if (x < left || y < top || x >= left + kTotemW || y >= top + kTotemH) {
                result.outsideAlpha = std::max<int>(result.outsideAlpha, p[3]);
                continue;
            }
            const uint8_t* q = &picture[(static_cast<size_t>(y - top) * kTotemW + x - left) * 4];
            result.worst = std::max(result.worst, std::abs(p[3] - q[3]));
            // Colours count where the pixel is seen.
            if (q[3] > 32)
                for (int k = 0; k < 3; ++k) result.worst = std::max(result.worst, std::abs(p[k] - q[k]));
        }
    return result;
}

int maxAlpha(const std::vector<uint8_t>& frame) {
    int most = 0;
    for (size_t i = 3; i < frame.size(); i += 4) most = std::max<int>(most, frame[i]);
    return most;
}

}  // namespace

TEST(UnlockClips, StartOnTheGreyTotemEndOnTheLitOneAndLightOnlyBetween) {
    struct Case {
        int colour, width, height, frames;
    };
    // Purple's clip is centred far right of its totem, yellow's above it.
    for (const Case& c : {Case{3, 656, 384, 131}, Case{6, 280, 416, 171}}) {
        SCOPED_TRACE(totemart::kColourNames[c.colour]);
        std::vector<uint8_t> frame(static_cast<size_t>(c.width) * c.height * 4);
        const unlockclips::UnlockClip totem(c.colour, false, c.width, c.height, c.frames, 30);
        for (const bool last : {false, true}) {
            totem.draw(last ? c.frames - 1 : 0, frame.data());
            const Comparison seen = compare(frame, c.width, c.height, c.colour, last);
            EXPECT_LE(seen.worst, 2) << "last " << last;
            EXPECT_EQ(seen.outsideAlpha, 0);
        }
        const unlockclips::UnlockClip light(c.colour, true, c.width, c.height, c.frames, 30);
        const int burst = static_cast<int>(c.frames * (unlockclips::kBurst + 0.03f));
        for (const int index : {0, burst, c.frames - 1}) {
            light.draw(index, frame.data());
            EXPECT_EQ(maxAlpha(frame), index == burst ? 255 : 0) << index;
        }
    }
}
