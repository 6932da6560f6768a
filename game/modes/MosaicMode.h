#pragma once
// "mosaic": a picture lies behind the board, covered by 64 ground tiles, one
// per cell, each with some hit points. Every chip destroyed on a cell takes
// one hit point from its tile; a tile at 0 crumbles away and uncovers its
// part of the picture. The round is won when all tiles are gone (the last one
// clears the board) and lost when the round timer runs out first. After the
// win the field fades to the finished picture, and two seconds later the
// mosaic effect plays before the round ends.
//
// A "mosaic_ground_hp" of 0 or less is refused with a line in the log and
// the default 1 used, so every tile can be broken.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace kiln {
class VTAScene;
}

class CMosaicRoundMode : public CRoundMode {
public:
    static constexpr int32_t kTiles = 64;
    // A crumbling tile's time, from the whole tile to gone.
    static constexpr float kCrumbleTime = 0.8f;

    // Reads "mosaic_bg_picture_id_num" (1) and "mosaic_ground_hp" (1), covers
    // the board and gives the field its picture.
    CMosaicRoundMode();
    ~CMosaicRoundMode() override;
    CMosaicRoundMode(const CMosaicRoundMode&) = delete;
    CMosaicRoundMode& operator=(const CMosaicRoundMode&) = delete;

    // Hits the tile under the chip and shows the uncovered share.
    void OnChipDestroyed(CChip* chip) override;
    void Layout() override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;
    // The field fades to the finished picture and the end animation starts.
    void OnBoardWon() override;
    bool HasEndAnimation() override { return true; }
    bool IsEndAnimationDone() override { return !won || endTimeline.IsFinished(); }

    // The tile picture of a cell: "1.png" while it has hit points, the
    // crumbling frame of its fade after, empty once it is gone.
    std::string TileFrame(int32_t x, int32_t y) const;
    void DrawTiles();

    static size_t Index(int32_t x, int32_t y) { return static_cast<size_t>(x) * 8 + static_cast<size_t>(y); }

    std::array<float, kTiles> fade{};
    std::array<int32_t, kTiles> hitPoints{};
    int32_t tilesLeft = kTiles;
    std::string backgroundId;
    std::string finishedBackgroundId;
    bool won = false;
    float effectTime = 0;
    std::unique_ptr<kiln::VTAScene> effectScene;
    kiln::CSegmentTimeline endTimeline;
    CModeTitle title;
};
