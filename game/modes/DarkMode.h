#pragma once
// "dark_mode": every board cell starts under a dark cloud, a particle
// emitter. Destroying a chip on a cell clears its cloud for good; the round
// is won when no cloud is left and lost when the round timer runs out first.
// At the start the clouds fly in from both sides of the window on curved
// paths; afterwards they drift aside from the pointer.
//
// Without a "dark_cloud" emitter (a headless round) the mode counts the
// cells just the same and shows no clouds.

#include <array>
#include <cstdint>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

namespace kiln {
class MP_Emitter;
}

class CDarkRoundMode : public CRoundMode {
public:
    struct Cloud {
        float startX = 0, startY = 0;
        float homeX = 0, homeY = 0;
        float controlX = 0, controlY = 0;
        float speed = 1.0f;
        float pushX = 0, pushY = 0;
        int32_t pushFrames = 0;
        kiln::MP_Emitter* emitter = nullptr;  // owned by the particle manager
        bool present = true;
    };
    // Push frames up to this many run the cloud's animation boosted.
    static constexpr int32_t kBoostFrames = 10;

    // Makes a cloud emitter for every cell and the title.
    CDarkRoundMode();
    // Lets every remaining cloud play out.
    ~CDarkRoundMode() override;

    // Clears the cloud of the destroyed chip's cell (once).
    void OnChipDestroyed(CChip* chip) override;
    // Won when no cloud is left.
    int32_t GetResult() override;
    // Moves the clouds in the back pass, before the elements.
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    // Lays the clouds out on their flight paths (the first back pass).
    void PlaceClouds();
    // Moves every present cloud for a frame of dt seconds.
    void MoveClouds(float dt);
    // Where a cloud is before its push.
    void CloudPlace(const Cloud& cloud, float& x, float& y) const;
    // Cloud of the cell (x, y), stored column by column.
    Cloud& CloudAt(int32_t x, int32_t y) { return clouds[static_cast<size_t>(x) * 8 + static_cast<size_t>(y)]; }

    float pointerX = 0, pointerY = 0;
    std::array<Cloud, 64> clouds{};
    float introTime = 0;
    float introDuration = 2.0f;
    float innerRadius = 0;
    float outerRadius = 0;
    float boostFactor = 1.5f;
    int32_t cloudsLeft = 64;
    bool started = false;
    CModeTitle title;
};
