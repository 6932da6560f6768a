#pragma once
// "puzzle": the board's first fill copies a fixed 8 x 8 layout of colour
// chips, iron chips and empty cells, and every later refill makes a locked
// empty chip, so nothing falls in. The player must destroy every colour chip
// of the layout. The board is never mixed: with no move left the round is
// lost; it is also lost when the round timer runs out.

#include <array>
#include <cstdint>
#include <string>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

class CPuzzleRoundMode : public CRoundMode {
public:
    // The built-in layout: 64 characters, top row first, each row left to right.
    static const char* const kLayout;

    CPuzzleRoundMode();

    // Fills the layout from 64 characters (r b g o v y w colours, * iron,
    // _ empty; anything else leaves the cell as it was) and counts the colour
    // cells. A shorter text sets the cells it has.
    void SetLayout(const std::string& text);

    void OnChipDestroyed(CChip* chip) override;
    bool CanShuffle() override { return false; }
    std::unique_ptr<CChip> CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                      int32_t gravity, float startSpeed, float acceleration) override;
    bool UsesColor(uint32_t bit) override { return false; }
    void PlaceCrystals(const int32_t* codes, int32_t count) override {}
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    int32_t colorChipsLeft = 0;
    // Kinds by column x, then row y (0 bottom).
    std::array<std::array<uint32_t, 8>, 8> layout{};
    CModeTitle title;
};
