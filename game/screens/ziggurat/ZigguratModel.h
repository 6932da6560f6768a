#pragma once
// The temple scene: a stepped temple standing in a jungle valley with water,
// waterfalls, a sky dome, clouds, birds and particle effects, seen by a
// camera that slowly circles it or flies along scripted paths. One instance
// serves the whole process; the menus, the credits, the achievements screen
// and the growth screens draw it.
//
// The temple's height follows the player's temple level (0 to 14); the
// three decorations bought in the shop choose variants of the scene: the wall
// ring (fence level), the temple's texture set (its skin) and a ring of
// flying crystals (aura level). Thirty-two achievement plaques hang in the
// scene and light up as the player completes achievements.
//
// The scene is Z-up. The camera circles the origin in the X-Y plane; heights
// are Z values. The model (ZigguratModel.cpp) runs without a device: its
// scenes parse and its states and camera advance headless. Drawing is in
// ZigguratDraw.cpp.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/graphics/SegmentTimeline.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/sound/SoundBank.h"

namespace kiln {
class Camera;
class Lights;
class RenderTechnique;
class Texture;
class VTAModel;
class VTAScene;
}  // namespace kiln

// The presentation states of SetState.
enum ZigguratState : int32_t {
    kZigguratIdle = 0,
    kZigguratAchievements = 1,
    kZigguratFlyToStory = 2,
    kZigguratFlyToQuest = 3,
    kZigguratFlyToPuzzle = 4,
    kZigguratLevelGrowth = 5,
    kZigguratWallsUpgrade = 6,
    kZigguratSkinUpgrade = 7,
    kZigguratAuraUpgrade = 8,
};

constexpr int kZigguratMaxLevel = 14;
constexpr int kZigguratAchievementCount = 32;

// The temple's vertical offset in scene units by level 0 to 14 (the temple
// stands sunk into the ground at level 0 and rises 55 or 50 units a level).
float zigguratHeight(int level);

// The texture of material slot 1 for a skin level: `base` ("ziggurat_1_diffuse"
// or "ziggurat_2_diffuse") for level 0, else base + "_" + (level + 1); there
// is no suffix 1.
std::string zigguratSkinTexture(const std::string& base, int skinLevel);

// The draw overrides a temple scene's model gets before the scene is made.
struct ZigguratSceneOverrides {
    int alphaTest = 0;  // reference; 0 leaves it
    bool fog = false;   // fog = the model's fog flag
    bool twoSided = false;
    bool depthWrite = false;
};

// The angle between two unit directions (ux, uy) and (vx, vy); rounding that
// takes their dot product past +-1 gives 0 or pi, never NaN.
inline float zigguratTurnAngle(float ux, float uy, float vx, float vy) {
    return std::acos(std::clamp(ux * vx + uy * vy, -1.0f, 1.0f));
}

class ZigguratModel {
public:
    struct Vec3 {
        float x = 0.0f, y = 0.0f, z = 0.0f;
    };

    static ZigguratModel& getInstance();
    // Destroys the instance (every scene, the lights, the camera, the glow
    // targets and the sounds); the next getInstance makes a new one.
    static void Unload();

    // Builds the scene on the first call; every call refreshes the walls, the
    // temple's skin and the crystals from the current profile.
    void Load();
    void SetState(int32_t state);
    void Update(float dt);
    void Draw(const kiln::Matrix4& world, float dt);
    // Moves the camera to achievement plaque `index` (0..31), or back to the
    // orbit with -1.
    void SetCameraView(int32_t index);
    // turnSpeed += delta, clamped to [-10, 10].
    void AddTurnSpeed(float delta);
    void StopRiseSound();
    // One frame of the temple's rise, called by drawing: the rise delay
    // counts down first, then the rise progress falls by dt to 0, when the
    // current level becomes the target level. Answers the blend a of the
    // rise (1 at its start, 0 once done), for h = H(target)(1 - a) + H(current) a.
    float advanceRise(float dt);

    // Read by the tests and the screens that drive the scene.
    int32_t state() const { return state_; }
    int32_t currentLevel() const { return currentLevel_; }
    int32_t targetLevel() const { return targetLevel_; }
    bool isLoaded() const { return loaded_; }
    float sceneClock() const { return sceneClock_; }
    float orbitAngle() const { return orbitAngle_; }
    float fieldOfView() const { return fieldOfView_; }
    float lift() const { return lift_; }
    Vec3 goalCameraPosition() const { return goalPosition_; }
    Vec3 goalCameraTarget() const { return goalTarget_; }
    Vec3 cameraPosition() const { return cameraPosition_; }
    Vec3 cameraTarget() const { return cameraTarget_; }
    // The camera height offset hc of the rise in progress.
    float cameraHeightOffset() const;
    kiln::VTAScene* templeScene() const { return templeScene_.get(); }
    kiln::VTAScene* wallsScene() const { return wallsScene_.get(); }
    kiln::VTAScene* oldWallsScene() const { return oldWallsScene_.get(); }
    kiln::VTAScene* crystalsScene() const { return crystalsScene_.get(); }
    kiln::VTAScene* oldCrystalsScene() const { return oldCrystalsScene_.get(); }

    // The orbit and the camera's distance factor: the screens that show the
    // temple let both settle after a drag.
    float turnSpeed = 0.0f;
    float zoom = 1.0f;
    // 2 at the start of a rise, 0 when done.
    float riseProgress = 0.0f;
    // The phases of the growth states: the growth screen waits for them.
    float wallTimer = 0.0f;
    float stateTimer = 0.0f;
    float holdTimer = 0.0f;
    // The achievement plaques are shown (the achievements screen's selection).
    bool achievementsShown = false;

    ZigguratModel(const ZigguratModel&) = delete;
    ZigguratModel& operator=(const ZigguratModel&) = delete;

private:
    ZigguratModel();
    ~ZigguratModel();

    // ZigguratModel.cpp
    // A scene over the model of `resource`, or null (one log line) when the
    // resource lists have no such model.
    std::unique_ptr<kiln::VTAScene> makeScene(const std::string& resource,
                                              const ZigguratSceneOverrides& overrides = {});
    void loadLandscape();
    void loadAchievements();
    void loadSounds();
    void fetchTechniques();
    void makeWalls(int fenceLevel, int alphaTest, std::unique_ptr<kiln::VTAScene>& into);
    void retextureTemple(int skinLevel);
    void ResetCamera();
    void ApplyCamera();
    void RaiseTo(int32_t level);
    void playOnce(const std::string& sound);
    void smoothCamera(float dt);
    void orbit(float dt);
    // The goal position (cos, sin)(orbit angle) x `zoom` x 1600, its height kept.
    void placeOnOrbit();
    // The camera and the start values take the goal values.
    void snapToGoal();
    void saveOrbitStart();
    void startUpgrade(float lift, float stateSeconds);
    // r and x of the rise in progress.
    float relativeDepth() const;
    float relativeHeight() const;
    Vec3 achievementCentreOnScreen() const;
    Vec3 plaqueOnScreen(int32_t index) const;
    void blendViewMove(float dt, const Vec3& centre);
    void turnToHeading(float heading, bool moveStart);
    void descendFromOrbit();
    void approachCentre(float depthFactor, float depthSlope, float cameraHeight, float targetHeight);
    void UpdateIdle(float dt);
    void UpdateAchievementsCamera(float dt);
    void UpdateStoryFlight(float dt);
    void UpdateQuestFlight(float dt);
    void UpdatePuzzleFlight(float dt);
    void UpdateGrowth(float dt);
    void UpdateWallsUpgrade(float dt);
    void UpdateSkinUpgrade(float dt);
    void UpdateAuraUpgrade(float dt);

    // ZigguratDraw.cpp
    void DrawScene(const kiln::Matrix4& world, float dt, uint32_t flags);
    void DrawLandscape(const kiln::Matrix4& landscape, float dt, uint32_t flags);
    void DrawAchievements(const kiln::Matrix4& landscape, float dt);
    void drawSky(const kiln::Matrix4& landscape, uint32_t flags);
    void drawWater(const kiln::Matrix4& landscape, bool detail);
    // Answers the temple's height offset h of this frame.
    float drawTemple(const kiln::Matrix4& landscape, float dt);
    void flushSceneQueue(const kiln::Matrix4& world);
    void drawParticles(float dt);
    void drawStateEffects(const kiln::Matrix4& world);
    void drawSkyDetail(const kiln::Matrix4& landscape, uint32_t flags);
    void drawCrystals(const kiln::Matrix4& landscape, float templeOffset, uint32_t flags);
    void drawCocoon(float opacity);
    void DrawLensFlare(uint32_t flags);
    void drawGlow(const kiln::Matrix4& world, float dt);
    // `from` drawn over the whole of `to` through the technique on top.
    void filterPass(kiln::Texture* from, kiln::Texture* to);
    void drawFullWindowQuad(kiln::Texture* target, bool additive);

    std::unique_ptr<kiln::VTAScene> entranceScene_;
    std::unique_ptr<kiln::VTAScene> entranceDoorsScene_;
    std::unique_ptr<kiln::VTAScene> entranceDustScene_;
    std::unique_ptr<kiln::VTAScene> entranceFireScene_;
    std::unique_ptr<kiln::VTAScene> wallsScene_;
    std::unique_ptr<kiln::VTAScene> oldWallsScene_;
    std::unique_ptr<kiln::VTAScene> crystalsScene_;
    std::unique_ptr<kiln::VTAScene> oldCrystalsScene_;
    std::vector<std::unique_ptr<kiln::VTAScene>> groundScenes_;
    std::unique_ptr<kiln::VTAScene> fogScene_;
    std::unique_ptr<kiln::VTAScene> waterFogScene_;
    std::unique_ptr<kiln::VTAScene> waterScene_;
    std::unique_ptr<kiln::VTAScene> skyScene_;
    std::unique_ptr<kiln::VTAScene> lowPlantsScene_;
    std::unique_ptr<kiln::VTAScene> animatedPlantsScene_;
    std::unique_ptr<kiln::VTAScene> templeScene_;
    std::unique_ptr<kiln::VTAScene> staticPlantsScene_;
    std::unique_ptr<kiln::VTAScene> bottomScene_;
    std::unique_ptr<kiln::VTAScene> waterfallsScene_;
    std::unique_ptr<kiln::VTAScene> waterfallDustScene_;
    std::unique_ptr<kiln::VTAScene> cloudsScene_;
    std::unique_ptr<kiln::VTAScene> groundShadowsScene_;
    std::unique_ptr<kiln::VTAScene> stageShadowScene_;
    std::unique_ptr<kiln::VTAScene> eagleScene_;
    std::array<std::unique_ptr<kiln::VTAScene>, 3> parrotScenes_;
    std::unique_ptr<kiln::VTAScene> rainbowScene_;
    std::unique_ptr<kiln::VTAScene> birdsScene_;
    std::unique_ptr<kiln::VTAScene> riseEffectScene_;
    std::unique_ptr<kiln::VTAScene> wallsDustScene_;
    std::unique_ptr<kiln::VTAScene> skinChangeEffectScene_;
    // flies, scene fog, tornado, water dust, scene particles, water sparks
    std::array<std::unique_ptr<kiln::VTAScene>, 6> emitterScenes_;
    std::unique_ptr<kiln::VTAScene> magicLightScene_;
    std::unique_ptr<kiln::VTAScene> groundParticlesScene_;
    std::unique_ptr<kiln::VTAScene> sunRaysScene_;
    std::unique_ptr<kiln::VTAScene> testScene_;
    std::unique_ptr<kiln::VTAScene> cocoonScene_;
    std::unique_ptr<kiln::VTAScene> ornamentScene_;
    std::array<std::unique_ptr<kiln::VTAScene>, kZigguratAchievementCount> achievementScenes_;
    Vec3 achievementCentre_;
    std::unique_ptr<kiln::Lights> lights_;
    bool loaded_ = false;
    bool fog_ = false;
    float sceneClock_ = 0.0f;
    Vec3 goalPosition_, goalTarget_;
    Vec3 cameraPosition_, cameraTarget_;
    // Update time not yet smoothed; the smoothing works it off in 10 ms steps.
    float smoothingBacklog_ = 0.0f;
    float fieldOfView_ = 50.0f;
    float orbitAngle_ = 0.0f;
    float lift_ = 0.0f;
    Vec3 lastViewDirection_{1.0f, 0.0f, 0.0f};
    float skyAngle_ = 0.0f;
    int32_t currentLevel_ = 0;
    int32_t targetLevel_ = 0;
    bool skinSwapped_ = false;
    bool effectTrigger_ = false;
    float riseDelay_ = 0.0f;
    float plaquesFade_ = 0.0f;
    std::unique_ptr<kiln::Camera> camera_;
    kiln::CSegmentTimeline flightA_, flightB_;
    float doorClock_ = 0.0f;
    int32_t state_ = kZigguratIdle;
    float startAngle_ = 0.0f, startTurnSpeed_ = 0.0f, startZoom_ = 1.0f;
    int32_t viewIndex_ = -1;
    kiln::CSegmentTimeline viewTimeline_;
    kiln::Matrix4 achievementTransform_ = kiln::Matrix4::identity();
    Vec3 startCameraPosition_, startCameraTarget_;
    kiln::RenderTechnique* improvedTechnique_ = nullptr;
    kiln::RenderTechnique* glowTechnique_ = nullptr;
    kiln::RenderTechnique* blurTechnique_ = nullptr;
    kiln::Texture* glowTargets_[2] = {nullptr, nullptr};
    kiln::SoundBank sounds_;
};
