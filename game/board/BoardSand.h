#pragma once
// The sand bar beside the board and the frenzy it feeds. Every chip that
// bursts in normal play drops sand into its column of the bar, landing a
// little later the higher the chip stood; the sand drains slowly, and a
// full bar starts a frenzy (level 1) for a time set by the player's shop
// level of the frenzy bonus. During level 1 burst chips feed a second
// counter; when it is full the frenzy steps up to level 2 (x3), which lasts
// while that counter drains. Matches, swaps and the scorer read the level.
//
// The board steps it in every fixed step and tells it of every burst chip;
// the sand element draws the bar with DrawFrenzy. The bar's surface is 160
// columns of heights that follow the sand level in flow steps of 0.03 s.
// Counting runs in Update, so a headless board counts the same; drawing
// needs a renderer and the shipped resources. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/BoardDrawing.h"
#include "game/board/DeferredValue.h"

class CBoard;

namespace kiln {
struct Matrix4;
}

// A tuning value of the loaded resource lists; `fallback` when none has it.
float boardTuningFloat(const std::string& id, float fallback);
int32_t boardTuningInt(const std::string& id, int32_t fallback);
// The profile's shop level of `item`, raised to the setting `minKey` (default
// 0) and lowered to `maxKey` (default 4), put into `keyFormat` ("..._%d").
std::string shopLevelKey(int32_t item, const char* minKey, const char* maxKey, const char* keyFormat);

class CBoardSand {
public:
    static constexpr int kColumns = 160;
    static constexpr int kMaskQuads = 128;
    static constexpr float kFlowStep = 0.03f;
    // The bar in layout units.
    static constexpr float kBarWidth = 760;
    static constexpr float kBarHeight = 34;

    // Reads the tuning, places the frenzy scenes and clears the sand.
    explicit CBoardSand(CBoard* board);
    virtual ~CBoardSand() = default;
    CBoardSand(const CBoardSand&) = delete;
    CBoardSand& operator=(const CBoardSand&) = delete;

    // After a window change: the scenes' scale and place again.
    void Relayout();
    // A chip at (x, y) bursts (before its explosion effect is queued).
    void OnChipExploded(int32_t x, int32_t y);
    // One fixed board step.
    void Update(float dt);
    // The bar's moving part: the mask over the empty sand without frenzy,
    // the frenzy scene during one.
    void DrawFrenzy(const kiln::Matrix4& matrix);
    // Frenzy time left over the frenzy length: the frenzy bar's fill.
    float GetFillFraction() const;
    // One frenzy level up (a full bar, a full counter or the yellow totem).
    void RaiseFrenzy();
    // No frenzy, no sand, counters empty.
    void Reset();
    // Empties the bar: pending sand, both surfaces and the sand level.
    void ClearSand();
    // A bump of sand landing in board column x.
    void AddSandBump(int32_t column);
    // 0 none, 1 frenzy, 2 x3 frenzy.
    int32_t GetFrenzyLevel() const { return frenzyLevel; }
    // Sand still falling, over all columns.
    int32_t PendingSandCount() const;

    struct PendingSand {
        std::vector<float> times;
        std::vector<float> amounts;
    };

    float display[kColumns] = {};
    float target[kColumns] = {};
    DeferredValue frenzyUp;
    PendingSand pending[8];
    DeferredValue sandLevel;
    float sandExplodeZ = 0;
    float activationX = 0, activationY = 0, activationZ = 0;
    int32_t frenzyLevel = 0;
    float frenzyTimeLeft = 0;
    float frenzyLength = 0;
    int32_t upMax = 0;
    float upWeight = 0, upDelay = 0, upSmoothTime = 0, upAwayPerSecond = 0;
    float flowClock = 0, flowTime = 0;
    float sandAddPerChip = 0, sandAwayPerSecond = 0;
    float frenzySceneTime = 0;
    // While false the sand and the frenzy neither count nor draw.
    bool enabled = true;

private:
    void StartFrenzy();
    void FlowStep();
    void Place();
    void DrawSandMask(const kiln::Matrix4& matrix);

    CBoard* board_;
    float layoutActivationX_ = 0, layoutActivationY_ = 0;
    BoardScene idleScene_{"vta_board_frenzy_mode_idle"};
};
