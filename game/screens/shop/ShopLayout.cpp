/*
 * Computes where the shop's parts go, which resources suit the window and where its animations
 * stand. These are pure functions of the window size, a panel rectangle and a clock, with no state
 * between calls. Lengths are written for a window 1920 wide and scale with the width alone. A
 * pointer position goes through a ColumnGrid and hitColumn to a column, which totemOfColumn or
 * bonusOfColumn turns into a shop index; the placement functions take the column itself.
 */
#include "game/screens/shop/ShopLayout.h"

#include <cmath>
#include <cstdio>

#include "game/screens/shop/ShopCatalogue.h"
#include "kiln/src/app/DisplayModes.h"

namespace shop {
namespace {

constexpr float kReferenceWidth = 1920.0f;

// Indexed by panel column, not by shop index. The steps are uneven, so positions cannot be
// computed from a pitch.
constexpr std::array<float, kTotemColumns> kTotemItemX{113, 288, 460, 630, 805, 978, 1153};
constexpr std::array<float, kBonusColumns> kBonusItemX{117, 270, 414, 574, 727, 876, 1030, 1180};

kiln::Matrix4 placedAt(float x, float y, float z) {
    return kiln::Matrix4::translation(x, y, z);
}

float panelMiddleY(const GuiRect& panel, float windowWidth) {
    return std::floor((panel.top + panel.bottom) / 2) + scaled(5, windowWidth);
}

// The highlights sit just in front of the panel.
constexpr float kHighlightDepth = -0.6f;

struct StarRowShape {
    float left, pitch, top;
};
constexpr StarRowShape kTotemRow{65, 173, 209};
constexpr StarRowShape kBonusRow{71, 151.9f, 206};

std::vector<StarMark> starRow(const StarRowShape& shape, const GuiRect& panel, float windowWidth, int column,
                              int bought, int available) {
    // The parts stay unrounded until the final floor, so rounding errors do not add up along the
    // row. At width 1920 with the panel's left edge at 100, the second star of totem column 2 is
    // at 100 + 65 + 346 + 31 = 542.
    const float x0 = panel.left + unrounded(shape.left, windowWidth) + column * unrounded(shape.pitch, windowWidth);
    const float y = panel.top + scaled(shape.top, windowWidth);
    std::vector<StarMark> row;
    // With 2 bought of 3 available the flags are true, true, false. If nothing is available the
    // row is empty.
    for (int i = 0; i < available; ++i) row.push_back({std::floor(x0 + unrounded(31, windowWidth) * i), y, i < bought});
    return row;
}

// Splits what the margins leave into equal columns. For totems at width 1920, a panel 1250 wide
// gives (1250 - 60) / 7 = 170 per column.
ColumnGrid grid(const GuiRect& panel, float windowWidth, float left, float margins, int count) {
    const float panelWidth = panel.right - panel.left;
    return {panel.left + unrounded(left, windowWidth), (panelWidth - unrounded(margins, windowWidth)) / count, count};
}

// The added half picks the middle of the column. For bonuses at width 1920, a panel from 0 to 1290
// has columns of 150, so column 1 is centred at 44 + 1.5 x 150 = 269.
float selectionX(const GuiRect& panel, float windowWidth, float left, float margins, int count, int column) {
    const float panelWidth = panel.right - panel.left;
    return std::floor(panel.left + unrounded(left, windowWidth) +
                      (column + 0.5f) * (panelWidth - unrounded(margins, windowWidth)) / count);
}

bool narrow(int width, int height) {
    return kiln::isAspect4x3(width, height) || kiln::isAspect5x4(width, height);
}

}  // namespace

float unrounded(float n, float windowWidth) {
    return n * windowWidth / kReferenceWidth;
}

// The floor always goes down, so negate the result and not the argument: at width 1280, scaled(5)
// is 3, but scaled(-5) would be -4.
float scaled(float n, float windowWidth) {
    return std::floor(windowWidth * n / kReferenceWidth);
}

// A column without a totem, including the -1 of hitColumn, gives kNoTotem. That value lies outside
// kTotems, so test for it before indexing.
int totemOfColumn(int column) {
    for (int i = 0; i < kTotemCount; ++i)
        if (kTotems[static_cast<size_t>(i)].column == column) return i;
    return kNoTotem;
}

int bonusOfColumn(int column) {
    for (int i = 0; i < kBonusCount; ++i)
        if (kBonuses[static_cast<size_t>(i)].column == column) return i;
    return kNoBonus;
}

std::vector<StarMark> totemStarRow(const GuiRect& panel, float windowWidth, int column, int bought, int available) {
    return starRow(kTotemRow, panel, windowWidth, column, bought, available);
}

std::vector<StarMark> bonusStarRow(const GuiRect& panel, float windowWidth, int column, int bought, int available) {
    return starRow(kBonusRow, panel, windowWidth, column, bought, available);
}

float sparkleOffsetX(float windowWidth) {
    return scaled(2, windowWidth);
}

float sparkleOffsetY(float windowWidth) {
    return scaled(5, windowWidth);
}

// The time restarts with the second phase: 1.5 gives {0, 1.5} and 2.5 gives {1, 0.5}. Exactly 2
// already belongs to the second phase.
SparklePhase sparklePhase(float sparkleTime) {
    if (sparkleTime < 2) return {0, sparkleTime};
    return {1, sparkleTime - 2};
}

float totemItemX(int column, float windowWidth) {
    return scaled(kTotemItemX[static_cast<size_t>(column)], windowWidth);
}

float totemItemY(float windowWidth) {
    return scaled(130, windowWidth);
}

float bonusItemX(int column, float windowWidth) {
    return scaled(kBonusItemX[static_cast<size_t>(column)], windowWidth);
}

float bonusItemY(float windowWidth) {
    return scaled(120, windowWidth);
}

// Runs 15 frames a second through pictures 1 to 39, a loop of 2.6 seconds. At clock 3 it is 45 %
// 39 + 1 = 7. The clock must not be negative, or the remainder would lead to frames below 1.
int totemHeadFrame(float clock) {
    return static_cast<int>(15 * clock) % 39 + 1;
}

std::string totemHeadAtlas(int totem, int level) {
    char name[64];
    std::snprintf(name, sizeof name, "shop_%s_totem_head_%d_atlas", kTotems[static_cast<size_t>(totem)].colour, level);
    return name;
}

// The frame number has at least two digits, so totem 0 at clock 3 gives blue07.png.
std::string totemHeadPicture(int totem, float clock) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%.2d.png", kTotems[static_cast<size_t>(totem)].colour, totemHeadFrame(clock));
    return name;
}

ColumnGrid totemGrid(const GuiRect& panel, float windowWidth) {
    return grid(panel, windowWidth, 24, 60, kTotemColumns);
}

ColumnGrid bonusGrid(const GuiRect& panel, float windowWidth) {
    return grid(panel, windowWidth, 44, 90, kBonusColumns);
}

// The top and bottom limits count as inside, but the column borders do not: a point exactly on a
// border hits nothing and gives -1.
int hitColumn(const ColumnGrid& grid, const GuiRect& panel, float windowWidth, float x, float y) {
    if (y < panel.top + unrounded(30, windowWidth) || y > panel.bottom - unrounded(40, windowWidth)) return -1;
    for (int c = 0; c < grid.count; ++c)
        if (grid.x0 + c * grid.width < x && x < grid.x0 + (c + 1) * grid.width) return c;
    return -1;
}

kiln::Matrix4 totemHoverPlacement(const ColumnGrid& grid, const GuiRect& panel, float windowWidth, int column) {
    const float x = std::floor(grid.x0 + column * grid.width + grid.width / 2 + scaled(2, windowWidth));
    return placedAt(x, panelMiddleY(panel, windowWidth), kHighlightDepth);
}

kiln::Matrix4 bonusHoverPlacement(const ColumnGrid& grid, const GuiRect& panel, float windowWidth, int column) {
    const float x = std::floor(grid.x0 + column * grid.width + grid.width / 2);
    return placedAt(x, panelMiddleY(panel, windowWidth), kHighlightDepth);
}

// Uses margins of 50 where totemGrid uses 60, so selection and hover columns differ slightly in
// width and have to be tuned separately.
kiln::Matrix4 totemSelectionPlacement(const GuiRect& panel, float windowWidth, int column) {
    return placedAt(selectionX(panel, windowWidth, 24, 50, kTotemColumns, column), panelMiddleY(panel, windowWidth),
                    kHighlightDepth);
}

kiln::Matrix4 bonusSelectionPlacement(const GuiRect& panel, float windowWidth, int column) {
    return placedAt(selectionX(panel, windowWidth, 44, 90, kBonusColumns, column), panelMiddleY(panel, windowWidth),
                    kHighlightDepth);
}

// Covers the middle half of the width, from 40 % of the height above the centre down to the
// centre. A panel of 400 x 200 at the origin gives left 100, top 20, right 300, bottom 100.
GuiRect detailsHotRectOf(const GuiRect& detailsPanel) {
    const float cx = std::floor((detailsPanel.left + detailsPanel.right) / 2);
    const float cy = std::floor((detailsPanel.top + detailsPanel.bottom) / 2);
    const float w = detailsPanel.right - detailsPanel.left, h = detailsPanel.bottom - detailsPanel.top;
    return {cx - w / 4, cy - 0.4f * h, cx + w / 4, cy};
}

// 4:3 and 5:4 both count as Narrow; a window that fits none of the tested aspects is Even.
WindowShape windowShape(int width, int height) {
    if (narrow(width, height)) return WindowShape::Narrow;
    if (kiln::isAspectWide(width, height) || kiln::isAspect16x10(width, height)) return WindowShape::Wide;
    return WindowShape::Even;
}

ShapeAnchors shapeAnchors(WindowShape shape) {
    const bool below = shape == WindowShape::Narrow;
    ShapeAnchors anchors;
    anchors.backButton = shape == WindowShape::Wide ? GuiAnchor(0.05547f, 0.8487f) : GuiAnchor(0.0542f, 0.8907f);
    anchors.ringCounterIcon = GuiAnchor(0.5602f, below ? 0.925f : 0.895f);
    anchors.title = GuiAnchor(0.5f, below ? 0.075f : 0.105f);
    anchors.ringsLabel = GuiAnchor(0.535f, below ? 0.922f : 0.89f, 1.0f, 0.5f);
    return anchors;
}

const char* backgroundResource(WindowShape shape) {
    return shape == WindowShape::Narrow ? "shop_bg_5x4" : "shop_bg_8x5";
}

const char* foliageResource(WindowShape shape) {
    return shape == WindowShape::Narrow ? "foliage_back_4x3_vta" : "foliage_back_vta";
}

const char* frameResource(WindowShape shape) {
    return shape == WindowShape::Narrow ? "shop_frame_4x3_vta" : "shop_frame_vta";
}

// Each track loops with its own period and starts partway in, so the tracks do not move in step.
// Track 0 at clock 25 is at (25 + 10) mod 30 = 5.
float sceneryTime(int track, float clock) {
    struct Period {
        float offset, length;
    };
    static constexpr std::array<Period, kSceneryTracks> kPeriods{
        {{10, 30}, {5, 25}, {10, 15}, {10, 25}, {5, 25}, {0, 20}, {3, 18}, {5, 22}, {7, 16}}};
    const Period& p = kPeriods[static_cast<size_t>(track)];
    return std::fmod(clock + p.offset, p.length);
}

// Tests the aspect itself because WindowShape is too coarse here: 4:3 and 5:4 share Narrow but
// need different scales.
float sceneryScale(int width, int height) {
    if (kiln::isAspect5x4(width, height)) return 0.9375f;
    if (kiln::isAspect16x10(width, height)) return 0.9f;
    return 1.0f;
}

float frameScale(int width, int height) {
    if (kiln::isAspect5x4(width, height)) return 0.92f;
    if (kiln::isAspect16x10(width, height)) return 0.9f;
    return 1.0f;
}

kiln::Matrix4 foliageMatrix(int width, int height) {
    if (kiln::isAspect4x3(width, height)) return kiln::Matrix4::translation(-15, 0, -20);
    if (kiln::isAspect5x4(width, height)) return kiln::Matrix4::translation(-15, 0, -30);
    if (kiln::isAspect16x10(width, height)) return kiln::Matrix4::translation(-5, 0, 0);
    return kiln::Matrix4::identity();
}

// In a 1920 x 1080 window the first two values are (0, -740) for flame 0, (-100, -390) for flame 1
// and (-200, -240) for flame 2. Any other number is treated like flame 2.
FlamePlacement flamePlacement(int flame, float windowWidth, float windowHeight) {
    const float half = std::floor(windowHeight / 2);
    const float pitch = scaled(200, windowWidth);
    const float right = scaled(1420, windowWidth);
    switch (flame) {
        case 0:
            return {0, -half - pitch, scaled(1080, windowWidth), right};
        case 1:
            return {-scaled(100, windowWidth), scaled(150, windowWidth) - half, windowHeight, right + pitch};
        default:
            return {-pitch, scaled(300, windowWidth) - half, windowHeight, right + 2 * pitch};
    }
}

// Distances between strip centres, counted from the first strip: one of height h1, five of h2, one
// of h3. The first join overlaps by 1 pixel and the last by 2. Heights 20, 10 and 30 give 0, 14,
// 24, 34, 44, 54 and 72.
std::array<float, 7> tooltipStripOffsets(float h1, float h2, float h3) {
    std::array<float, 7> offsets{};
    offsets[1] = (h1 + h2) / 2 - 1;
    for (size_t i = 2; i <= 5; ++i) offsets[i] = offsets[i - 1] + h2;
    offsets[6] = offsets[5] + (h2 + h3) / 2 - 2;
    return offsets;
}

}  // namespace shop
