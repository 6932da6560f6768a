#pragma once
// The shop's layout arithmetic, free of any device: where the star rows,
// item columns, highlights, flames and tooltip strip go for a window size,
// which scenery time each animated scene plays at, and which anchors and
// scenery the window's shape takes.
//
// Lengths come from the 1920-wide reference and scale with the window width
// w on both axes: scaled(n, w) = floor(n x w / 1920).
//
// Pure functions; any thread.

#include <array>
#include <string>
#include <vector>

#include "game/ui/GuiContainer.h"
#include "kiln/src/render/Matrix4.h"

namespace shop {

// n of the reference, in window pixels (not rounded).
float unrounded(float n, float windowWidth);
// n of the reference, in window pixels, rounded down.
float scaled(float n, float windowWidth);

// The left-to-right panel columns and the items in them.
inline constexpr int kTotemColumns = 7;
inline constexpr int kBonusColumns = 8;
int totemOfColumn(int column);
int bonusOfColumn(int column);

// --- Star rows -----------------------------------------------------------

struct StarMark {
    float x = 0, y = 0;
    bool full = false;  // bought level; else an empty star with a sparkle
};

// The stars of one panel column: one per available level, the first
// `bought` of them full.
std::vector<StarMark> totemStarRow(const GuiRect& panel, float windowWidth, int column, int bought, int available);
std::vector<StarMark> bonusStarRow(const GuiRect& panel, float windowWidth, int column, int bought, int available);
// Where the sparkle over an empty star goes.
float sparkleOffsetX(float windowWidth);
float sparkleOffsetY(float windowWidth);

// The sparkle over the empty stars: the glow for its first two seconds,
// then the pulse.
struct SparklePhase {
    int scene = 0;  // 0 glow, 1 pulse
    float time = 0;
};
SparklePhase sparklePhase(float sparkleTime);

// --- Panel items -----------------------------------------------------------

// The point of a column's head or chip, relative to the panel's top-left.
float totemItemX(int column, float windowWidth);
float totemItemY(float windowWidth);
float bonusItemX(int column, float windowWidth);
float bonusItemY(float windowWidth);

// The frame 1 ... 39 of a bought totem head, 15 frames a second.
int totemHeadFrame(float clock);
// "shop_<colour>_totem_head_<level>_atlas" and "<colour><frame>.png".
std::string totemHeadAtlas(int totem, int level);
std::string totemHeadPicture(int totem, float clock);

// --- Hit tests and highlights ------------------------------------------------

// The item columns of a panel: column c spans (x0 + c w, x0 + (c + 1) w),
// borders excluded.
struct ColumnGrid {
    float x0 = 0, width = 0;
    int count = 0;
};
ColumnGrid totemGrid(const GuiRect& panel, float windowWidth);
ColumnGrid bonusGrid(const GuiRect& panel, float windowWidth);
// The column under (x, y), or -1 for none (outside the panel's band of
// columns or on a border).
int hitColumn(const ColumnGrid& grid, const GuiRect& panel, float windowWidth, float x, float y);
// The hover highlight's placement over column c.
kiln::Matrix4 totemHoverPlacement(const ColumnGrid& grid, const GuiRect& panel, float windowWidth, int column);
kiln::Matrix4 bonusHoverPlacement(const ColumnGrid& grid, const GuiRect& panel, float windowWidth, int column);
// The selection highlight's placement over column c after a relayout.
kiln::Matrix4 totemSelectionPlacement(const GuiRect& panel, float windowWidth, int column);
kiln::Matrix4 bonusSelectionPlacement(const GuiRect& panel, float windowWidth, int column);

// The part of the details panel that opens the information panel of the
// selected item: the middle half, from 0.4 of its height above its centre
// down to the centre.
GuiRect detailsHotRectOf(const GuiRect& detailsPanel);

// --- Window shapes -------------------------------------------------------------

// Below 1.5 (4:3, 5:4), above 1.5 (16:10, wide), or exactly 1.5.
enum class WindowShape { Narrow, Even, Wide };
WindowShape windowShape(int width, int height);

// The anchors the window's shape gives (on the background; the caller sets
// the parent).
struct ShapeAnchors {
    GuiAnchor backButton, ringCounterIcon, title, ringsLabel;
};
ShapeAnchors shapeAnchors(WindowShape shape);
const char* backgroundResource(WindowShape shape);
const char* foliageResource(WindowShape shape);
const char* frameResource(WindowShape shape);

// --- Scenery -------------------------------------------------------------------

// The animated scenery, in drawing order: two bugs, three butterflies, four
// leaves. Each plays once a period.
inline constexpr int kSceneryTracks = 9;
float sceneryTime(int track, float clock);
// The scale of the bugs, butterflies, leaves and foliage, and that of the
// frame, by window shape.
float sceneryScale(int width, int height);
float frameScale(int width, int height);
// The foliage's shift by window shape.
kiln::Matrix4 foliageMatrix(int width, int height);

// The flames' placement: flame k (0-2) drawn at translation (dx, dy), scaled,
// then moved by (-w / 2, ty) with w the picture's width; its copy is moved c
// to the right.
struct FlamePlacement {
    float dx = 0, dy = 0, ty = 0, c = 0;
};
FlamePlacement flamePlacement(int flame, float windowWidth, float windowHeight);

// --- Information panel ---------------------------------------------------------

// The centres of the tooltip strip's pieces along its run from the start
// point: the first cap, five middle copies and the end cap, for the pieces'
// heights h1, h2, h3.
std::array<float, 7> tooltipStripOffsets(float h1, float h2, float h3);

}  // namespace shop
