#pragma once
// "harvest": on the board's first fill a number of chips become the
// numbered parts of an artifact. Parts cannot be matched; they fall with the
// board, and one that reaches the bottom row leaves the board and counts as
// collected: its picture flies to the harvest panel ("target"). The round is
// won one second after the last part was collected and lost when the round
// timer runs out first.
//
// The parts count is kept between 0 and the 56 cells above the bottom row
// (a line in the log says when a setting was clamped); a board that offers
// fewer places than parts places what it can and asks for those only.

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

namespace kiln {
class Picture;
}

class CHarvestRoundMode : public CRoundMode {
public:
    // The most parts a board holds: every cell above the bottom row.
    static constexpr int32_t kMaxParts = 56;

    struct PartRecord {
        int32_t number = 0;
        kiln::Picture* picture = nullptr;  // not owned
    };

    // Reads "harvest_artifact_parts_count" (4) and "harvest_artifact_num" (1)
    // and makes the harvest panel.
    CHarvestRoundMode();

    // Counts an artifact part the board removed on the bottom row.
    void OnChipDestroyed(CChip* chip) override;
    void Layout() override;
    // Turns chips of the first fill into the parts, then places crystals as usual.
    void PlaceCrystals(const int32_t* codes, int32_t count) override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    // "chip_harvest_artifact_<n>_atlas".
    static std::string AtlasFor(int32_t artifact);

    int32_t partsLeft = 0;
    std::vector<PartRecord> parts;
    std::string atlasId;
    int32_t partsToPlace = 0;
    float winDelay = 1.0f;
    CModeTitle title;
};
