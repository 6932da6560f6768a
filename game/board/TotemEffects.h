#pragma once
// The seven totem powers. Each is a game effect made by the totem manager
// when a totem fires, with the board, the round mode and the totem's stage:
// it throws comets from the totem onto the board or the round elements and
// acts there. Red burns squares and crosses, blue cuts lines, gray recolours
// chips, green turns chips into crystal carriers, orange adds time, violet
// puts bonuses on chips and yellow adds score and may raise the frenzy.
//
// Tuning comes from the resource lists under "totem_effect_<name>_*" keys
// (name "white" for gray); a fly or explosion time that is negative falls
// back to the length of the effect's scene. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/ChipHandle.h"
#include "game/board/GameEffect.h"

namespace kiln {
class GraphicObject;
class VTAScene;
}  // namespace kiln

// Resource-list values, 0 when no loaded list holds the key.
float totemTuningFloat(const std::string& key);
int32_t totemTuningInt(const std::string& key);
// The scene length (or its common-phase end) of a "vta" resource, 0 without one.
float totemSceneLength(const std::string& id);
float totemSceneCommonEnd(const std::string& id);

// The shared frame: timing, arcs, launch point, activation and blocking.
class CTotemEffect : public CGameEffect {
public:
    // `name` is the effect name in the keys; the fallback scenes give the
    // fly and explosion times when those are negative.
    CTotemEffect(CBoard* board, CRoundMode* mode, int32_t stage, const char* name, const char* flyScene,
                 const char* explosionScene);

    void Start() override {}
    void Finish() override {}
    void Draw() override {}
    void Update(float dt) override { UpdateBlocking(); }

    // Sets the blocking flag past the start blocking time, clears it past the stop blocking time.
    void UpdateBlocking();
    std::string Key(const std::string& suffix) const;
    // The arc's control point from the launch point to a target.
    void Arc(float fromX, float fromY, float toX, float toY, float& px, float& py) const;
    void ReadArc(const std::string& prefix);
    // The activation scene from the activation start to its stop.
    void ActivationTween(const std::string& scene, float depth, bool ending = false) const;
    // A scene flown from a launch point through P to a target.
    static void FlightTween(const std::string& scene, float delay, float time, float life, float fromX, float fromY,
                            float px, float py, float toX, float toY, float depth, bool ending = false,
                            uint32_t tint = 0xFFFFFFFF);
    // A picture flown the same way (tween group "game", layer 0).
    static void PictureFlight(kiln::GraphicObject* picture, float time, float fromX, float fromY, float px, float py,
                              float toX, float toY, float depth);
    // A scene at a fixed place.
    static void PlaceTween(const std::string& scene, float delay, float time, float life, float x, float y, float depth,
                           uint32_t tint = 0xFFFFFFFF);

    std::string name;
    float layer = 0;
    float flyTime = 0, explosionTime = 0, delayBeforeShoot = 0;
    float startBlockingTime = 0, stopBlockingTime = 0;
    float arcHeight = 0, arcProjection = 0, arcDispersion = 0;
    bool randomSide = false;
    float totemX = 0, totemY = 0, totemZ = 0;
    float launchX = 0, launchY = 0;
    float activStartX = 0, activStartY = 0, activStopX = 0, activStopY = 0;
    float activStartTime = 0, activStopTime = 0;
};

class CRedTotemEffect : public CTotemEffect {
public:
    struct Fireball {
        bool square = false;
        int32_t x = 0, y = 0;
        float targetX = 0, targetY = 0, px = 0, py = 0;
    };
    CRedTotemEffect(CBoard* board, CRoundMode* mode, int32_t stage);
    void Start() override;
    std::vector<Fireball> fireballs;
};

class CBlueTotemEffect : public CTotemEffect {
public:
    struct Line {
        int32_t length = 0;  // cells from the ball's neighbour on; 0 = inactive
        std::unique_ptr<kiln::VTAScene> scene;
        float stretch = 1;
    };
    struct Ball {
        int32_t x = 0, y = 0;
        float targetX = 0, targetY = 0, px = 0, py = 0;
        Line lines[4];
        std::unique_ptr<kiln::VTAScene> flash;
    };
    static constexpr int kDx[4] = {0, -1, 0, 1};
    static constexpr int kDy[4] = {1, 0, -1, 0};

    CBlueTotemEffect(CBoard* board, CRoundMode* mode, int32_t stage);
    ~CBlueTotemEffect() override;
    // The cells from the neighbour of (x, y) on in direction h (0 up, 1 left,
    // 2 down, 3 right) that lie on the board, at most maxLength.
    static int32_t LineLength(int32_t x, int32_t y, int h, int32_t maxLength);
    void Start() override;
    void Update(float dt) override;
    void Draw() override;
    bool InActiveSpan() const;

    std::vector<Ball> balls;
    float waveStartDelay = 0, waveStep = 0;
};

class CGrayTotemEffect : public CTotemEffect {
public:
    struct Target {
        int32_t x = 0, y = 0;
        ChipHandle chip;  // set when this target locked the chip
        bool owns = false;
        float targetX = 0, targetY = 0, px = 0, py = 0;
    };
    CGrayTotemEffect(CBoard* board, CRoundMode* mode, int32_t stage);
    void Start() override;
    void Update(float dt) override;

    std::vector<Target> targets;
    uint32_t newColour = 0;
    bool applied = false;
};

class CGreenTotemEffect : public CTotemEffect {
public:
    CGreenTotemEffect(CBoard* board, CRoundMode* mode, int32_t stage);
    void Start() override;
    void Update(float dt) override;

    float bushFly = 0, bushExplosion = 0, bushDelay = 0;
    float jewelsFly = 0, jewelsExplosion = 0, jewelsDelay = 0;
    float bushHeight = 0, bushProjection = 0, bushDispersion = 0;
    bool bushRandomSide = false;
    float bushLaunchX = 0, bushLaunchY = 0, jewelsLaunchX = 0, jewelsLaunchY = 0;
    int32_t newCrystals = 0;
    std::vector<ChipHandle> chosen;
    bool handedOut = false, applied = false;
};

class COrangeTotemEffect : public CTotemEffect {
public:
    COrangeTotemEffect(CBoard* board, CRoundMode* mode, int32_t stage);
    void Start() override;
    float targetX = 0, targetY = 0;
    int32_t seconds = 0;
    bool timeAdded = false;
};

class CVioletTotemEffect : public CTotemEffect {
public:
    struct Pick {
        ChipHandle chip;
        int32_t kind = 0;
    };
    CVioletTotemEffect(CBoard* board, CRoundMode* mode, int32_t stage);
    void Start() override;
    void Update(float dt) override;
    std::vector<Pick> picks;
    bool applied = false;
};

class CYellowTotemEffect : public CTotemEffect {
public:
    CYellowTotemEffect(CBoard* board, CRoundMode* mode, int32_t stage);
    void Start() override;
    void Update(float dt) override;
    float targetX = 0, targetY = 0;
    bool applied = false;
};

// The effect of a colour index, or null outside 0..6.
std::unique_ptr<CGameEffect> makeTotemEffect(int32_t colour, CBoard* board, CRoundMode* mode, int32_t stage);
