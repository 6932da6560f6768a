#pragma once
// "archeology": the board lies on a layer of land, every cell covered at the
// start, and rectangular statues lie hidden under it at random places. A chip
// destroyed on a covered cell digs its land away; land left alone for
// "archeology_time_to_landfall" seconds of the round clock falls back. A
// statue is found when all its cells have been dug open: it shows at its
// place for a second, then flies into the target panel, whose count goes up
// two seconds after the find. The round is won when the count reaches the
// number of statues and lost when the round timer runs out first.
//
// With "archeology_cover_aritfact_with_land" 1 (the default) land falls back
// only on cells without a statue part, so dug parts stay open; with 0 it falls
// back everywhere and a part it covers must be dug again (a statue once found
// stays found).
//
// The land is drawn cell by cell with a tile chosen from which of its eight
// neighbours are open (sides, turns, ends, inner corners), each change
// cross-faded over half a second.
//
// Placement is bounded: a statue size of 0 or less is taken as 1 and one
// above 8 as 8, with a line in the log; a statue for which no free place is
// left is skipped with a line, and comes off the number still to find and off
// the panel's count, so the round can still be won. A statue count below 0 is
// taken as 0, and one above 64 as 64.
//
// Cells are indexed [x][y], row 0 at the bottom. Main thread only.

#include <array>
#include <cstdint>
#include <vector>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

class CArcheologyTargetElement;

class CArcheologyRoundMode : public CRoundMode {
public:
    struct ArcheologyCell {
        int32_t land = 1;       // 1 covered, 0 open
        int32_t artifact = -1;  // index into artifacts, -1 none
        int32_t part = 0;       // index of the cell within its statue
        float openedAt = 0;     // round time of the last chip destroyed here
        float fade = 0;         // seconds left of the tile cross-fade, 0 .. 0.5
        int32_t tile = 0;       // current tile mask, -1 no tile
        int32_t previousTile = 0;
    };
    struct ArcheologyArtifact {
        int32_t right = 0;  // last column covered
        int32_t top = 0;    // last row covered
        int32_t left = 0;
        int32_t bottom = 0;
        int32_t width = 1;
        int32_t height = 1;
        std::vector<bool> partsFound;  // column offset + row offset x width
        bool found = false;
        int32_t id = 1;  // the statue picture number
    };
    // The picture of a tile mask in "archeology_atlas" and its turn; a null
    // picture for a negative mask.
    struct TilePicture {
        const char* picture;
        float angle;
    };
    // One cross-fade draw of a cell: its mask, alpha and depth base.
    struct TileDraw {
        int32_t mask;
        float alpha;
        float zBase;
    };

    static constexpr float kFadeTime = 0.5f;
    static constexpr int32_t kMaxStatueSide = 8;
    static constexpr int32_t kMaxStatues = 64;

    // Reads the settings, places the statues, gives the field its picture and
    // makes the target panel.
    CArcheologyRoundMode();
    CArcheologyRoundMode(const CArcheologyRoundMode&) = delete;
    CArcheologyRoundMode& operator=(const CArcheologyRoundMode&) = delete;

    // Places one statue at a random free place; false (nothing placed) when no
    // place is free. Sizes must be 1 .. 8.
    bool PlaceArtifact(int32_t id, int32_t height, int32_t width);
    // The tile mask of a cell: -1 when open, else a bit per open neighbour
    // (0x01 left, 0x02 up, 0x04 right, 0x08 down, 0x10 up-left, 0x20
    // up-right, 0x40 down-left, 0x80 down-right); off the board is covered.
    int32_t TileMask(int32_t x, int32_t y) const;
    static TilePicture TileFor(int32_t mask);
    // The two cross-fade draws of a cell whose fade is running, in order.
    static std::array<TileDraw, 2> FadeDraws(const ArcheologyCell& cell);
    // Land falls back on cells left alone longer than the landfall time.
    void Landfall();
    // Follows every cell's mask with its cross-fade and draws the tiles.
    void UpdateTiles(float dt);
    void DrawStatue(size_t i);
    void DrawTile(int32_t x, int32_t y, int32_t mask, float alpha, float zBase);
    CArcheologyTargetElement* Target() const;
    ArcheologyCell& CellAt(int32_t x, int32_t y) { return cells[static_cast<size_t>(x)][static_cast<size_t>(y)]; }

    // Digs the cell under the chip and finds a statue whose last part it opens.
    void OnChipDestroyed(CChip* chip) override;
    void Layout() override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;
    // Statues, landfall and land tiles.
    void DrawOnField(CGameController* controller, float dt) override;

    int32_t artifactsLeft = 0;
    float timeToLandfall = 7.0f;
    bool coverArtifactWithLand = true;
    std::array<std::array<ArcheologyCell, 8>, 8> cells{};
    std::vector<ArcheologyArtifact> artifacts;
    CModeTitle title;
};
