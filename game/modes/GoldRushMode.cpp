/*
 * Lays gold plates on the board's cells and decides the round by them. The constructor brings the
 * two settings into range, sets platesLeft and scatters the plates; a chip destroyed later wears
 * down the plate of its cell, and platesLeft falls when that plate reaches 0. GetResult reads only
 * this counter and the round timer, so platesLeft has to stay equal to the number of positive
 * entries in plates.
 */
#include "game/modes/GoldRushMode.h"

#include <algorithm>

#include "game/board/Board.h"
#include "game/board/BoardDrawing.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/data/GameSettings.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/Picture.h"

namespace {

size_t plateIndex(int32_t x, int32_t y) {
    // Cell (3, 5) is entry 8 * 3 + 5 = 29. Callers must pass coordinates from 0 to 7, since a
    // negative x would turn into a huge size_t here.
    return 8u * static_cast<size_t>(x) + static_cast<size_t>(y);
}

}  // namespace

CGoldRushMode::CGoldRushMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    int32_t count = settings.GetInt("gold_rush_gold_plates_count", 4);
    int32_t hitPoints = settings.GetInt("gold_rush_gold_plate_hp", 1);
    if (count < 0 || count > kCells) {
        const int32_t clamped = std::clamp(count, 0, kCells);
        kiln::Log::getInstance().warning("Gold rush: %i gold plates do not fit the board, using %i\n", count, clamped);
        count = clamped;
    }
    if (hitPoints < 1) {
        kiln::Log::getInstance().warning("Gold rush: gold plates of %i hit points cannot be cleared, using 1\n",
                                         hitPoints);
        hitPoints = 1;
    }
    platesLeft = count;
    plateHitPoints = hitPoints;
    PlacePlates(count, hitPoints);
    title.Make(u"Gold Rush");
}

// Writes only the plates array, so a caller that places plates anew also has to set platesLeft to
// match. A cell counts as taken when its entry is not 0, hence hitPoints must not be 0.
void CGoldRushMode::PlacePlates(int32_t count, int32_t hitPoints) {
    plates.fill(0);
    // Bounded by the cells, so the draws below always find a free one.
    count = std::clamp(count, 0, kCells);
    for (int32_t placed = 0; placed < count;) {
        const int32_t x = kiln::randomInt() % 8;
        const int32_t y = kiln::randomInt() % 8;
        int32_t& plate = plates[plateIndex(x, y)];
        if (plate != 0) continue;
        plate = hitPoints;
        ++placed;
    }
}

int32_t CGoldRushMode::PlateAt(int32_t x, int32_t y) const {
    return CBoard::OnBoard(x, y) ? plates[plateIndex(x, y)] : 0;
}

void CGoldRushMode::OnChipDestroyed(CChip* chip) {
    if (!chip || !CBoard::OnBoard(chip->cellX, chip->cellY)) return;
    int32_t& plate = plates[plateIndex(chip->cellX, chip->cellY)];
    if (plate <= 0) return;
    if (--plate == 0) --platesLeft;
}

int32_t CGoldRushMode::GetResult() {
    // The win is tested first, so clearing the last plate on the frame the time ends still wins; a
    // count of 0 wins at once.
    if (platesLeft <= 0) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CGoldRushMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    DrawPlates();
    title.Queue();
}

void CGoldRushMode::DrawPlates() {
    if (!elementCanDraw()) return;
    kiln::Picture* plate = elementPicture("goldplate");
    if (!plate) return;
    for (int32_t x = 0; x < kBoardSize; ++x)
        for (int32_t y = 0; y < kBoardSize; ++y)
            if (plates[plateIndex(x, y)] > 0)
                plate->enqueue(boardPlacement(boardCellToScreenX(static_cast<float>(x)),
                                              boardCellToScreenY(static_cast<float>(y)), 0));
}
