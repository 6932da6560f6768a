#pragma once
// "dudodaruvo": gold coins fall among the new chips, never in the bottom row
// and never next to another coin. They cannot be matched and drop out of the
// board on the bottom row. Four trays stand below the board, one under each
// pair of columns, each with a multiplier (x2, x4, x6, x8 by default); a coin
// leaving through a column pays its tray's multiplier into the "coins"
// counter. The round is won when the counter (after its count-up) reaches
// the target and lost when the round timer runs out first. No sand.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

namespace kiln {
class TextObject;
class VTAScene;
}  // namespace kiln

class CDudodaruvoRoundMode : public CRoundMode {
public:
    static constexpr int kTrays = 4;

    struct TrayEffect {
        float columnPosition = 0;  // the coin's posX in cells
        float elapsed = 0;
    };
    struct FlyingCoin {
        float x = 0;
        float y = 0;
        float timeLeft = 0;
    };

    // Reads "dudodaruvo_target_value" (100), "dudodaruvo_chance_of_new_coin"
    // (10.0, truncated), "dudodaruvo_max_coins_on_board" (5) and
    // "dudodaruvo_multiplayer_1".."_4" (2, 4, 6, 8); makes the "coins" element.
    CDudodaruvoRoundMode();
    ~CDudodaruvoRoundMode() override;
    CDudodaruvoRoundMode(const CDudodaruvoRoundMode&) = delete;
    CDudodaruvoRoundMode& operator=(const CDudodaruvoRoundMode&) = delete;

    // Pays a coin removed on the bottom row into the tray under its column.
    void OnChipDestroyed(CChip* chip) override;
    void Layout() override;
    // The tutorial board on its story level's first fill, else a coin where
    // the coin limit, the chance and the spacing allow, else the common chip.
    std::unique_ptr<CChip> CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                      int32_t gravity, float startSpeed, float acceleration) override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;
    void OnRoundStarted() override;

    // The tray under a column: 0 for columns 0-1 ... 3 for columns 6-7.
    static int32_t TrayOfColumn(int32_t cellX);
    // The coin density of each cell (x + 8 y), normalised to a sum of 1 when
    // there is a coin; `coins` gets the number of coins on the board.
    static std::array<float, 64> CoinDensity(const CBoard& board, int32_t& coins);
    // The chip kind of the tutorial board at a cell (y 0 is the bottom row).
    static uint32_t TutorialKind(int32_t cellX, int32_t cellY);
    // "x%.0f" of a multiplier.
    static std::string MultiplierText(float multiplier);
    // The counter's current value.
    int32_t Collected() const;

    int32_t coinLimit = 5;
    int32_t target = 100;
    int32_t coinChance = 10;
    std::vector<TrayEffect> trayEffects;
    std::array<std::unique_ptr<kiln::VTAScene>, kTrays> trayScenes;
    std::array<kiln::TextObject*, kTrays> multiplierTexts{};
    std::array<float, kTrays> multipliers{2.0f, 4.0f, 6.0f, 8.0f};
    std::array<float, kTrays> trayFlash{};
    std::vector<FlyingCoin> flyingCoins;
    CModeTitle title;

private:
    void DrawBack(float dt);
    void DrawFront(float dt);
};
