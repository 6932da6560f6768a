/*
 * Judges what a window shows by reading its pixels back while the clock stands still. Each probed
 * element is compared between a picture with it and one drawn while it is hidden: enough samples
 * inside its rectangle must change, and few pixels outside may. Chips are judged from a single
 * picture, by the colour that the bright pixels at their middle vote for. ProbedPicture spreads
 * the comparison over successive frames: start holds the clock, each advance reads one picture and
 * prepares the next, and the last advance lets the clock run. Findings are collected as readable
 * sentences.
 */
#include "tests/support/ScreenProbes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiSlider.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/game/screens/round/ShotProbe.h"

namespace e2e {
namespace {

// A change of more than this in a channel is a change of colour.
constexpr int kFaintChange = 24;
// Below this saturation a chip's middle reads as grey.
constexpr float kPale = 0.3f;
// Below this brightness (of 255) a colour reads as nothing.
constexpr float kDark = 40.0f;
// A chip's pixel counts from this brightness on; a chip is read when at
// least this share of its middle's pixels count.
constexpr uint32_t kBright = 100;
constexpr float kLitShare = 0.25f;

constexpr uint32_t kColourKinds[] = {CHIP_TYPE_RED,    CHIP_TYPE_BLUE,   CHIP_TYPE_GREEN, CHIP_TYPE_ORANGE,
                                     CHIP_TYPE_VIOLET, CHIP_TYPE_YELLOW, CHIP_TYPE_GRAY};

// The comparison is strict: a step of exactly 24 still counts as the same colour.
bool differs(uint32_t p, uint32_t q) {
    return shotprobe::channelStep(p, q) > kFaintChange;
}

struct Hsv {
    float hue = 0, saturation = 0, value = 0;  // degrees, 0 ... 1, 0 ... 255
};

// The largest channel picks the sextant the hue is measured from. For (255, 128, 0) red is
// largest, h is 128 / 255 or about 0.5, and the hue is about 30 degrees at full saturation.
Hsv hsvOf(float r, float g, float b) {
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
    Hsv out;
    out.value = hi;
    // Black and pure greys keep hue and saturation at 0, which also avoids dividing by zero below.
    if (hi <= 0 || hi == lo) return out;
    out.saturation = (hi - lo) / hi;
    float h = 0;
    if (hi == r)
        h = (g - b) / (hi - lo);
    else if (hi == g)
        h = 2 + (b - r) / (hi - lo);
    else
        h = 4 + (r - g) / (hi - lo);
    // The added turn brings negative hues into range: (255, 0, 128) gives h of about -0.5, so -30
    // degrees becomes 330.
    out.hue = std::fmod(h * 60 + 360, 360.0f);
    return out;
}

// Takes the shorter way round the circle: 350 and 10 differ by 340 one way and 20 the other, so
// the answer is 20.
float hueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

std::string percent(float share) {
    return std::to_string(static_cast<int>(std::lround(share * 100))) + " %";
}

std::string hexColour(uint32_t argb) {
    // Room for the hash, six digits and the closing null; the mask below drops alpha, so there are
    // never more digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", argb & 0xFFFFFFu);
    return text;
}

}  // namespace

// Replaces the run's clock with one that starts from the previous clock's reading and moves by 40
// per reading, not with real time. The installed function keeps a pointer to this object, which
// must therefore live as long as the clock is read. A second call changes nothing.
void HoldableClock::install() {
    if (installed_) return;
    installed_ = true;
    const std::function<uint64_t()> previous = roundgl::runClock();
    now_ = previous ? previous() : 0;
    roundgl::runClock() = [this] { return still_ ? now_ : now_ += 40; };
}

bool Frame::read(int w, int h) {
    width = w;
    height = h;
    return roundgl::readWindow(w, h, pixels);
}

// Coordinates past an edge read the nearest edge pixel, so a rectangle may hang over the window.
// Alpha is forced to full so that it plays no part in comparisons. The frame must have been read
// and must not be empty.
uint32_t Frame::at(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return pixels[static_cast<size_t>(y) * width + x] | 0xFF000000u;
}

float changedShare(const Frame& a, const Frame& b, const GuiRect& rect, int step) {
    const shotprobe::Box box{"", static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
                             static_cast<int>(rect.bottom)};
    return static_cast<float>(
        shotprobe::changed({a.pixels, a.width, a.height}, {b.pixels, b.width, b.height}, box, kFaintChange, step));
}

// Looks at one pixel in each step by step block and scales the count back to an area: with a step
// of 2, 50 changed samples answer 200.
float changedPixelsOutside(const Frame& a, const Frame& b, const GuiRect& rect, float margin, int step) {
    const GuiRect grown{rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin};
    int changed = 0;
    for (int y = 0; y < a.height; y += step)
        for (int x = 0; x < a.width; x += step) {
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (fx >= grown.left && fx < grown.right && fy >= grown.top && fy < grown.bottom) continue;
            changed += differs(a.at(x, y), b.at(x, y)) ? 1 : 0;
        }
    return static_cast<float>(changed * step * step);
}

// The share is taken off each side: a width of 100 with 0.2 loses 20 left and right and keeps 60.
GuiRect inset(const GuiRect& rect, float share) {
    const float dx = (rect.right - rect.left) * share, dy = (rect.bottom - rect.top) * share;
    return {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

GuiRect unite(const GuiRect& a, const GuiRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Applies the matrix about the widget's centre, rounded down to whole pixels: each corner is taken
// relative to the centre, transformed and moved back. The answer is the upright box around the
// four results, so a turned widget gets a larger rectangle than its own.
GuiRect placedRect(CGuiContainer& widget, const kiln::Matrix4& m) {
    const GuiRect r = widget.GetRect();
    const float cx = std::floor((r.left + r.right) / 2), cy = std::floor((r.top + r.bottom) / 2);
    // Starts inside out, so the first corner sets all four edges.
    GuiRect out{1e9f, 1e9f, -1e9f, -1e9f};
    for (const float x : {r.left - cx, r.right - cx})
        for (const float y : {r.top - cy, r.bottom - cy}) {
            // Row vectors: the point times the matrix.
            const float px = x * m.m[0] + y * m.m[4] + m.m[12] + cx, py = x * m.m[1] + y * m.m[5] + m.m[13] + cy;
            out = {std::min(out.left, px), std::min(out.top, py), std::max(out.right, px), std::max(out.bottom, py)};
        }
    return out;
}

// The probe covers the text as laid out, not the label's whole rectangle, which may be mostly
// empty and would dilute the changed share. Hiding and the null case come from standingWidget.
Standing standingText(const std::string& what, CGuiLabel* label, float minShare) {
    Standing standing = standingWidget(what, label, minShare);
    if (label) standing.rect = roundgl::laidOutText(*label).rect;
    return standing;
}

// Only the mark's picture is taken away, so the box itself stays in both pictures. For an
// unchecked box the probe is reversed: removing the picture must then change almost nothing.
Standing checkMark(const std::string& what, CGuiCheckBox* box) {
    Standing mark;
    mark.what = what;
    mark.rect = box->GetRect();
    mark.absent = !box->IsChecked();
    mark.hide = [box, saved = box->GetCheckPicture()](bool hidden) { box->SetCheckPicture(hidden ? nullptr : saved); };
    return mark;
}

Standing sliderThumb(const std::string& what, CGuiSlider* slider) {
    Standing thumb;
    thumb.what = what;
    const GuiRect r = slider->GetRect();
    // The thumb is taken as a square as high as the slider, centred on ThumbX: a height of 40
    // reaches 20 to either side.
    const float half = (r.bottom - r.top) / 2, x = slider->ThumbX();
    thumb.rect = {x - half, r.top, x + half, r.bottom};
    // The pair starts with null pictures, so the first call parks the thumb's pictures in it and
    // the next puts them back. The flag is ignored, so calls must strictly alternate between
    // hiding and showing. The pair is shared so that copies of the function work on the same
    // parked pictures.
    thumb.hide = [slider, saved = std::make_shared<std::pair<kiln::Picture*, kiln::Picture*>>()](bool) {
        std::swap(slider->thumbPicture, saved->first);
        std::swap(slider->pressedThumbPicture, saved->second);
    };
    return thumb;
}

Standing standingWidget(const std::string& what, CGuiContainer* widget, float minShare) {
    Standing standing;
    standing.what = what;
    standing.minShare = minShare;
    if (!widget) {
        // A missing widget still gets a callable hide, because ProbedPicture calls it without
        // checking.
        standing.hide = [](bool) {};
        return standing;
    }
    standing.rect = widget->GetRect();
    // Showing sets the widget visible outright and does not restore an earlier state. The
    // rectangle above is read once, so a widget that moves later is no longer where it is probed.
    standing.hide = [widget](bool hidden) { widget->SetVisible(!hidden); };
    return standing;
}

std::vector<std::string> standingFaults(const Standing& standing, const Frame& with, const Frame& without) {
    std::vector<std::string> faults;
    const GuiRect& r = standing.rect;
    // A rectangle this small has too little to sample, so it is reported alone and the shares are
    // not computed.
    if (r.right - r.left < 2 || r.bottom - r.top < 2) {
        faults.push_back(standing.what + ": no place to stand (" + roundgl::describe(r) + ")");
        return faults;
    }
    // Only the middle 60 % in each direction is sampled, which keeps borders and rounded corners
    // from lowering the share.
    const float inside = changedShare(with, without, inset(r, 0.2f));
    if (standing.absent && inside > kAbsentShare)
        faults.push_back(standing.what + ": " + percent(inside) + " of its samples in " + roundgl::describe(r) +
                         " change when it is left out (it must not show)");
    if (!standing.absent && inside < standing.minShare)
        faults.push_back(standing.what + ": only " + percent(inside) + " of its samples in " + roundgl::describe(r) +
                         " change when it is left out (at least " + percent(standing.minShare) + " must)");
    // A negative margin turns the check for stray changes off.
    if (standing.margin >= 0) {
        const float stray = changedPixelsOutside(with, without, r, standing.margin);
        // The allowance grows with the element's area, but never falls below 64 pixels, so small
        // elements are not failed for a few.
        const float allowed = std::max(64.0f, kStrayArea * (r.right - r.left) * (r.bottom - r.top));
        if (stray > allowed)
            faults.push_back(standing.what + ": " + std::to_string(static_cast<int>(stray)) + " pixels more than " +
                             std::to_string(static_cast<int>(standing.margin)) + " pixels outside " +
                             roundgl::describe(r) + " change with it (at most " +
                             std::to_string(static_cast<int>(allowed)) + " may)");
    }
    return faults;
}

uint32_t colourKindOf(uint32_t argb) {
    const Hsv seen = hsvOf(static_cast<float>((argb >> 16) & 0xFF), static_cast<float>((argb >> 8) & 0xFF),
                           static_cast<float>(argb & 0xFF));
    // Darkness is tested before saturation, because a nearly black pixel can look fully saturated:
    // (6, 0, 0) has saturation 1 but reads as nothing here.
    if (seen.value < kDark) return 0;
    if (seen.saturation < kPale) return CHIP_TYPE_GRAY;
    uint32_t best = 0;
    float bestDistance = 360;
    for (uint32_t kind : kColourKinds) {
        // The kinds' colours are RGBA.
        const uint32_t rgba = getChipColorValue(kind);
        const Hsv own = hsvOf(static_cast<float>(rgba >> 24), static_cast<float>((rgba >> 16) & 0xFF),
                              static_cast<float>((rgba >> 8) & 0xFF));
        // A pale kind's hue means little, and a pure grey's is 0, the same as red's. Grey has
        // already been answered by saturation above.
        if (own.saturation < kPale) continue;
        const float d = hueDistance(seen.hue, own.hue);
        if (d < bestDistance) {
            bestDistance = d;
            best = kind;
        }
    }
    return best;
}

ChipReading readChips(const Frame& frame, const CBoard& board, const std::vector<GuiRect>& covered) {
    ChipReading reading;
    // A sixth of a cell to each side makes the middle third: a cell of 60 gives a square of 20 by
    // 20.
    const float half = boardCellSize() / 6;
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const CChip* chip = board.cells[x][y].chip;
            // Only a chip with exactly one kind bit, a colour, resting exactly in its own cell is
            // read; a moving or swaying one would not be drawn where the pixels are taken.
            if (!chip || !std::has_single_bit(chip->kind) || (chip->kind & kChipColorBits) == 0 || !chip->IsResting() ||
                chip->cellX != x || chip->cellY != y || chip->posX != static_cast<float>(x) ||
                chip->posY != static_cast<float>(y) || chip->waveOffX != 0 || chip->waveOffY != 0)
                continue;
            const float cx = boardCellToScreenX(static_cast<float>(x)), cy = boardCellToScreenY(static_cast<float>(y));
            const GuiRect middle{cx - half, cy - half, cx + half, cy + half};
            // A chip under something drawn over the board would show that thing's colour, so it is
            // skipped and not counted as a miss.
            if (std::any_of(covered.begin(), covered.end(),
                            [&](const GuiRect& c) { return roundgl::overlap(c, middle); }))
                continue;
            // Each bright pixel votes for the colour it reads as; a middle
            // with few bright pixels lies in shade (a dark round's clouds)
            // and is left out.
            std::map<uint32_t, int> votes;
            int all = 0, bright = 0;
            uint64_t r = 0, g = 0, b = 0;
            for (int py = static_cast<int>(middle.top); py < static_cast<int>(middle.bottom); ++py)
                for (int px = static_cast<int>(middle.left); px < static_cast<int>(middle.right); ++px) {
                    const uint32_t p = frame.at(px, py);
                    ++all;
                    if (std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) < kBright) continue;
                    ++bright;
                    ++votes[colourKindOf(p)];
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                }
            // Testing for zero first protects the divisions and the use of the largest vote below.
            // Of 400 pixels at least 100 must be bright.
            if (bright == 0 || bright < all * kLitShare) continue;
            // On equal votes the lowest kind value wins, since the map is ordered and the first
            // largest entry is kept.
            const auto most = std::max_element(votes.begin(), votes.end(),
                                               [](const auto& a, const auto& c) { return a.second < c.second; });
            // The mean over the bright pixels serves only the message; the vote alone decides.
            const auto mean = static_cast<uint32_t>(r / bright << 16 | g / bright << 8 | b / bright);
            ++reading.read;
            if (most->first == chip->kind) {
                ++reading.matching;
            } else {
                reading.misses.push_back("(" + std::to_string(x) + ", " + std::to_string(y) + ") " +
                                         getChipColorName(chip->kind) + " reads as " + getChipColorName(most->first) +
                                         " (" + hexColour(mean) + ")");
            }
        }
    return reading;
}

std::vector<std::string> chipFaults(const std::string& what, const ChipReading& reading, int minRead) {
    std::vector<std::string> faults;
    // Too few chips is a fault of its own, since a share of a handful proves little. With minRead
    // at 1 or more this also keeps the division below from having a zero divisor.
    if (reading.read < minRead) {
        faults.push_back(what + ": only " + std::to_string(reading.read) + " chips at rest to read (at least " +
                         std::to_string(minRead) + " wanted)");
        return faults;
    }
    const float share = static_cast<float>(reading.matching) / static_cast<float>(reading.read);
    if (share < kChipShare) {
        std::string misses;
        for (const std::string& miss : reading.misses) misses += "; " + miss;
        faults.push_back(what + ": " + std::to_string(reading.matching) + " of " + std::to_string(reading.read) +
                         " chips show their colour (at least " + percent(kChipShare) + " must)" + misses);
    }
    return faults;
}

// Takes over the list and the reader and forgets earlier faults. The clock must outlive the run,
// as it is kept by address until the last advance releases it.
void ProbedPicture::start(HoldableClock& clock, int width, int height, std::vector<Standing> standing, Reader reader) {
    clock.hold(true);
    clock_ = &clock;
    width_ = width;
    height_ = height;
    standing_ = std::move(standing);
    reader_ = std::move(reader);
    next_ = 0;
    first_ = true;
    faults.clear();
}

// Call once after each drawn frame until it answers true; without a run in progress it answers
// false. Two elements take three calls: the first reads the full picture and hides element 0, the
// second reads, shows 0 and hides 1, and the third reads, shows 1 and ends the run.
bool ProbedPicture::advance() {
    if (!clock_) return false;
    if (first_) {
        first_ = false;
        if (!frame.read(width_, height_)) faults.push_back("the window could not be read");
        if (reader_) {
            std::vector<std::string> found = reader_(frame);
            faults.insert(faults.end(), found.begin(), found.end());
        }
        if (!standing_.empty()) {
            standing_[0].hide(true);
            // The hidden element is missing only from the next drawn frame, so the reading has to
            // wait for the next call.
            return false;
        }
    } else {
        Frame without;
        const bool read = without.read(width_, height_);
        // Shown again before the next one is hidden, so each picture lacks just one element, and
        // it comes back even when the reading failed.
        standing_[next_].hide(false);
        // An unread frame compares as garbage: the probe is then a fault of
        // its own, not a verdict on what it probes.
        if (!read) {
            faults.push_back(standing_[next_].what + ": the window could not be read without it");
        } else {
            std::vector<std::string> found = standingFaults(standing_[next_], frame, without);
            faults.insert(faults.end(), found.begin(), found.end());
        }
        if (++next_ < standing_.size()) {
            standing_[next_].hide(true);
            return false;
        }
    }
    clock_->hold(false);
    // Marks the run as over, so further calls do nothing until the next start.
    clock_ = nullptr;
    return true;
}

}  // namespace e2e
