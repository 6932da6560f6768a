/*
 * Holds the one temple scene and moves its camera through a state machine. Load builds scenes from
 * the player's profile, SetState sets a state's timers and starting angle, and Update passes the
 * time step to that state's handler. The handlers write a goal position and target; smoothCamera
 * lets the real camera trail them, and ApplyCamera hands the result to camera_. Load must come
 * before a growth or upgrade state, since SetState swaps the scenes and levels Load has set. The
 * rise advances in advanceRise, apart from Update, and Unload ends the shared instance.
 */
#include "game/screens/ziggurat/ZigguratModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "game/data/PlayerProfile.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Lights.h"
#include "kiln/src/render/RenderTechnique.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"
#include "kiln/src/sound/Sound.h"

namespace {

using Vec3 = ZigguratModel::Vec3;

constexpr float kPi = 3.14159265358979f;
// How far the temple is sunk at each level, from 720 under at level 0 up to 0. The first entry
// must not be 0, because relativeDepth divides by it.
constexpr float kHeights[kZigguratMaxLevel + 1] = {-720, -665, -610, -555, -500, -450, -400, -350,
                                                   -300, -250, -200, -150, -100, -50,  0};
constexpr float kOrbitRadius = 1600.0f;
constexpr float kIdleAngle = 0.9581857f;     // 0.305 pi
constexpr float kUpgradeAngle = 1.5079645f;  // 0.48 pi
// The headings the flights turn the orbit to.
constexpr float kStoryHeading = 1.4922564917298002f;   // 0.475 pi, also the puzzle's
constexpr float kQuestHeading = -1.5865042750825644f;  // -0.505 pi
constexpr float kSmoothingStep = 0.01f;
// Rounding of the sums of steps: a backlog this small counts as worked off.
constexpr float kSmoothingSlack = 1e-6f;
// wallTimer counts down from here, so the limits 34, 33 and 32 in the upgrade handlers lie 1, 2
// and 3 s into the second phase.
constexpr float kPhaseTwoSeconds = 35.0f;
// zigguratdraw::kRiseDelay holds the same value, and shakeOffset's factor starts at 0 only for a
// delay that starts there, so change both together.
constexpr float kRiseDelay = 1.4f;
constexpr int kSolidAlphaTest = 128;
constexpr int kFadingAlphaTest = 64;
constexpr const char* kRiseSound = "result_ziccurat_up";
constexpr const char* kMagicSound = "magic2";
constexpr const char* kSkinBases[2] = {"ziggurat_1_diffuse", "ziggurat_2_diffuse"};

// A plain pointer on purpose: Unload deletes the model, and one left at exit
// is never destroyed after the resources its scenes use have gone.
ZigguratModel* g_instance = nullptr;

std::string numbered(const char* pattern, int n) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

bool featureOn(const char* name) {
    return kiln::FeatureTable::getInstance().isFeatureEnabled(name);
}

// The model of a VTA resource, or null with one log line.
kiln::VTAModel* modelOf(const std::string& id) {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    if (!resources.hasValue(id)) {
        KILN_WARNING("ZigguratModel: the temple scene has no '%s'; it is left out\n", id.c_str());
        return nullptr;
    }
    auto* resource = dynamic_cast<kiln::VTAResource*>(resources.getResource(id));
    if (!resource || !resource->model()) {
        KILN_WARNING("ZigguratModel: '%s' holds no scene model; it is left out\n", id.c_str());
        return nullptr;
    }
    return resource->model();
}

kiln::RenderTechnique* techniqueOf(const char* id) {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    if (!resources.hasValue(id)) return nullptr;
    auto* resource = dynamic_cast<kiln::RenderTechniqueResource*>(resources.getResource(id));
    return resource ? resource->technique() : nullptr;
}

kiln::Renderer* currentRenderer() {
    return kiln::DeviceManager::exists() ? kiln::DeviceManager::getInstance().getRenderer() : nullptr;
}

void setOpacity(kiln::VTAScene* scene, float opacity) {
    if (scene) scene->setAlpha(opacity);
}

// The angle reduced into (-pi/2, 3pi/2].
float reducedAngle(float angle) {
    // fmod keeps the sign, hence the first correction: -2 becomes 4.28. The second folds 5 to
    // -1.28. The range is centred on pi/2, close to the story heading, so that flight turns by
    // about half a circle at most.
    float a = std::fmod(angle, 2.0f * kPi);
    if (a < 0.0f) a += 2.0f * kPi;
    if (a > 1.5f * kPi) a -= 2.0f * kPi;
    return a;
}

// p x m divided by w; a w of 0 gives the origin.
Vec3 projected(const Vec3& p, const kiln::Matrix4& m) {
    const float w = p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + m.m[15];
    if (w == 0.0f) return {};
    const kiln::Vector3 t = kiln::transformPoint(kiln::Vector3{p.x, p.y, p.z}, m);
    return {t.x / w, t.y / w, t.z / w};
}

float blend(float start, float value, float e) {
    return start * (1.0f - e) + value * e;
}

float length2(float x, float y) {
    return std::sqrt(x * x + y * y);
}

}  // namespace

float zigguratHeight(int level) {
    return kHeights[std::clamp(level, 0, kZigguratMaxLevel)];
}

// Skin level 0 or less is the bare name and level n has the suffix n + 1: level 1 of
// ziggurat_1_diffuse is ziggurat_1_diffuse_2, and no level yields _1.
std::string zigguratSkinTexture(const std::string& base, int skinLevel) {
    return skinLevel <= 0 ? base : base + "_" + std::to_string(skinLevel + 1);
}

// ---- Life.

ZigguratModel& ZigguratModel::getInstance() {
    // Also builds a new model after Unload. The constructor sets up camera, state and glow targets
    // but no scenes, so a new instance needs Load. There is no lock, so calls must stay on one
    // thread.
    if (!g_instance) g_instance = new ZigguratModel();
    return *g_instance;
}

void ZigguratModel::Unload() {
    delete g_instance;
    g_instance = nullptr;
}

ZigguratModel::ZigguratModel() {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    const uint32_t width = std::max(device.getWidth(), 1u), height = std::max(device.getHeight(), 1u);
    camera_ = std::make_unique<kiln::Camera>(width, height);
    SetState(kZigguratIdle);
    fetchTechniques();
    if (improvedTechnique_) {
        improvedTechnique_->setParam("contrast", "1.18");
        improvedTechnique_->setParam("bright", "0.0");
    }
    if (kiln::Renderer* renderer = currentRenderer(); renderer && renderer->areShadersEnabled())
        for (kiln::Texture*& target : glowTargets_)
            target = kiln::createTexture(width / 2, height / 2, kiln::kTextureRenderTarget);
    viewIndex_ = -1;
    viewTimeline_.Clear();
    viewTimeline_.AddSegment(1.0f);
}

ZigguratModel::~ZigguratModel() {
    // The list makes the scenes go before lights_ and camera_. A scene member left out of it would
    // still be freed, but only after this body has run.
    std::unique_ptr<kiln::VTAScene>* scenes[] = {&entranceScene_,
                                                 &entranceDoorsScene_,
                                                 &entranceDustScene_,
                                                 &entranceFireScene_,
                                                 &wallsScene_,
                                                 &oldWallsScene_,
                                                 &crystalsScene_,
                                                 &oldCrystalsScene_,
                                                 &fogScene_,
                                                 &waterFogScene_,
                                                 &waterScene_,
                                                 &skyScene_,
                                                 &lowPlantsScene_,
                                                 &animatedPlantsScene_,
                                                 &templeScene_,
                                                 &staticPlantsScene_,
                                                 &bottomScene_,
                                                 &waterfallsScene_,
                                                 &waterfallDustScene_,
                                                 &cloudsScene_,
                                                 &groundShadowsScene_,
                                                 &stageShadowScene_,
                                                 &eagleScene_,
                                                 &parrotScenes_[0],
                                                 &parrotScenes_[1],
                                                 &parrotScenes_[2],
                                                 &rainbowScene_,
                                                 &birdsScene_,
                                                 &riseEffectScene_,
                                                 &wallsDustScene_,
                                                 &skinChangeEffectScene_,
                                                 &emitterScenes_[0],
                                                 &emitterScenes_[1],
                                                 &emitterScenes_[2],
                                                 &emitterScenes_[3],
                                                 &emitterScenes_[4],
                                                 &emitterScenes_[5],
                                                 &magicLightScene_,
                                                 &groundParticlesScene_,
                                                 &sunRaysScene_,
                                                 &testScene_,
                                                 &cocoonScene_,
                                                 &ornamentScene_};
    for (std::unique_ptr<kiln::VTAScene>* scene : scenes) scene->reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : groundScenes_) scene.reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : achievementScenes_) scene.reset();
    lights_.reset();
    camera_.reset();
    for (kiln::Texture* target : glowTargets_)
        if (target) kiln::deferDelete(target);
    sounds_.clear();
}

// ---- Loading.

void ZigguratModel::Load() {
    // May be called again: level, walls, temple and crystals are rebuilt from the profile on each
    // call, while the landscape, plaques and sounds are loaded once, under loaded_.
    fetchTechniques();
    doorClock_ = 0.0f;
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    currentLevel_ = targetLevel_ = std::clamp(profile.zigguratLevel, 0, kZigguratMaxLevel);
    // Must precede the scenes below, because makeScene writes fog_ into their models.
    fog_ = featureOn("CS_FOG_ZICURATE");

    makeWalls(profile.fenceLevel + 1, kSolidAlphaTest, wallsScene_);
    setOpacity(wallsScene_.get(), 1.0f);

    oldWallsScene_.reset();
    templeScene_.reset();
    templeScene_ = makeScene("vta_ziggurat", {.alphaTest = kSolidAlphaTest});
    retextureTemple(profile.decorationsLevel);

    crystalsScene_.reset();
    if (profile.auraLevel > 0) crystalsScene_ = makeScene(numbered("vta_flying_crystals_%d", profile.auraLevel));

    if (loaded_) return;
    lights_ = std::make_unique<kiln::Lights>();
    loadLandscape();
    loadAchievements();
    sceneClock_ = 0.0f;
    loadSounds();
    loaded_ = true;
}

void ZigguratModel::fetchTechniques() {
    improvedTechnique_ = techniqueOf("improved_shader_technique");
    glowTechnique_ = techniqueOf("glow_shader_technique");
    blurTechnique_ = techniqueOf("blur_shader_technique");
}

// The overrides are written to the resource's shared model, not to the new scene, so they outlast
// it and reach other scenes of that model. An alphaTest of 0 and a false flag leave the model as
// it is; fog, when asked for, can also be switched off by fog_.
std::unique_ptr<kiln::VTAScene> ZigguratModel::makeScene(const std::string& resource,
                                                         const ZigguratSceneOverrides& overrides) {
    kiln::VTAModel* model = modelOf(resource);
    if (!model) return nullptr;
    if (overrides.alphaTest > 0) model->setAlphaTest(overrides.alphaTest);
    if (overrides.fog) model->setFog(fog_);
    if (overrides.twoSided) model->setTwoSided(true);
    if (overrides.depthWrite) model->setDepthWrite(true);
    return std::make_unique<kiln::VTAScene>(model, 0);
}

// `fenceLevel` is the model number here, one above the profile's level for the current ring:
// profile level 0 shows vta_walls_level_1. The old scene is released before its successor is
// built.
void ZigguratModel::makeWalls(int fenceLevel, int alphaTest, std::unique_ptr<kiln::VTAScene>& into) {
    into.reset();
    into = makeScene(numbered("vta_walls_level_%d", fenceLevel), {.alphaTest = alphaTest, .fog = true});
}

void ZigguratModel::loadLandscape() {
    const ZigguratSceneOverrides none;
    const ZigguratSceneOverrides solid{.alphaTest = kSolidAlphaTest};
    const ZigguratSceneOverrides faint{.alphaTest = 1};
    const ZigguratSceneOverrides foggy{.fog = true};
    const ZigguratSceneOverrides shadow{.alphaTest = 32, .fog = true};
    const ZigguratSceneOverrides plants{.alphaTest = kSolidAlphaTest, .fog = true, .twoSided = true};
    const struct {
        std::unique_ptr<kiln::VTAScene>* scene;
        const char* resource;
        ZigguratSceneOverrides overrides;
    } table[] = {
        {&entranceScene_, "vta_zigurat_entrance", solid},
        {&entranceDoorsScene_, "vta_ziggurat_entrance_door_animations", solid},
        {&entranceFireScene_, "vta_ziggurat_entrance_fire", solid},
        {&entranceDustScene_, "vta_ziggurat_entrance_dust", faint},
        {&groundShadowsScene_, "vta_shadows_ground", shadow},
        {&stageShadowScene_, "vta_shadow_stage_5", shadow},
        {&staticPlantsScene_, "vta_plants_static", plants},
        {&animatedPlantsScene_, "vta_plants_animated", plants},
        {&lowPlantsScene_, "vta_plants_animated_low", {.alphaTest = kSolidAlphaTest, .twoSided = true}},
        {&waterfallsScene_, "vta_waterfalls", foggy},
        {&waterfallDustScene_, "vta_waterfalls_dust", foggy},
        {&cloudsScene_, "vta_clouds", foggy},
        {&waterFogScene_, "vta_fog_water", foggy},
        {&skyScene_, "vta_ziggurat_skybox", foggy},
        {&waterScene_, "vta_water", {.fog = true, .depthWrite = true}},
        {&fogScene_, "vta_fog", none},
        {&bottomScene_, "vta_bottom", none},
        {&rainbowScene_, "vta_rainbow", none},
        {&emitterScenes_[0], "vta_emitter_flys", none},
        {&emitterScenes_[1], "vta_emitter_scene_fog", none},
        {&emitterScenes_[2], "vta_emitter_tornado", none},
        {&emitterScenes_[3], "vta_emitter_water_dust", none},
        {&emitterScenes_[4], "vta_emitter_scene_particles", none},
        {&emitterScenes_[5], "vta_emitter_water_sparks", none},
        {&groundParticlesScene_, "vta_emitter_scene_particles_ground", none},
        {&magicLightScene_, "vta_magic_light", none},
        {&sunRaysScene_, "vta_sunrays", none},
        {&testScene_, "vta_test", none},
        {&cocoonScene_, "vta_achievment_kokon", none},
        {&ornamentScene_, "vta_achievment_ornament", none},
        {&riseEffectScene_, "vta_ziggurat_raise_effect", none},
        {&skinChangeEffectScene_, "vta_ziggurat_skin_change_effect", none},
        {&wallsDustScene_, "vta_walls_dust", none},
        {&eagleScene_, "vta_eagle", faint},
        {&birdsScene_, "vta_birds", faint},
        {&parrotScenes_[0], "vta_parrot_1", faint},
        {&parrotScenes_[1], "vta_parrot_2", faint},
        {&parrotScenes_[2], "vta_parrot_3", faint},
    };
    for (const auto& row : table) *row.scene = makeScene(row.resource, row.overrides);
    if (std::unique_ptr<kiln::VTAScene> ground =
            makeScene("vta_ziggurat_ground", {.alphaTest = kSolidAlphaTest, .fog = true}))
        groundScenes_.push_back(std::move(ground));
    if (kiln::VTAModel* reflections = modelOf("vta_reflections")) reflections->setDepthWrite(true);
}

void ZigguratModel::loadAchievements() {
    Vec3 sum;
    for (int i = 0; i < kZigguratAchievementCount; ++i) {
        const std::string resource = numbered("vta_achievment_%i", i + 1);
        kiln::VTAModel* model = modelOf(resource);
        if (!model) continue;
        if (!model->objects().empty()) {
            kiln::VTAObject* first = model->objects().front();
            first->setTime(0.0f, 0.0f);
            const kiln::Vector3 p = first->getPosition();
            sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
        }
        achievementScenes_[static_cast<size_t>(i)] = std::make_unique<kiln::VTAScene>(model, 0);
    }
    // Divides by the full count, so the result is the true mean only with all plaques present; an
    // absent one counts as the origin.
    const float share = 1.0f / kZigguratAchievementCount;
    achievementCentre_ = {sum.x * share, sum.y * share, sum.z * share};
}

void ZigguratModel::loadSounds() {
    std::printf("ZigguratModel(): music init...\n");
    static_cast<void>(sounds_.LoadSound("store/sfx/ziccurat_up.wav", kRiseSound));
    static_cast<void>(sounds_.LoadSound("store/sfx/magic2.wav", kMagicSound));
    std::printf("ZigguratModel(): music init finished\n");
}

// Slot 1 is matched by its first 18 characters, the length of both base names, so a name that
// already carries a skin suffix still matches and the skin can go up or down. The two bases differ
// in their tenth character, so an object takes at most one of them.
void ZigguratModel::retextureTemple(int skinLevel) {
    if (!templeScene_ || !templeScene_->getModel()) return;
    for (kiln::VTAObject* object : templeScene_->getModel()->objects()) {
        const std::string& name = object->getTextureSlot(1);
        for (const char* base : kSkinBases)
            if (name.compare(0, 18, base) == 0) object->setTextureName(1, zigguratSkinTexture(base, skinLevel));
    }
}

// ---- States.

void ZigguratModel::SetState(int32_t state) {
    sceneClock_ += 10.0f;
    // Set before the switch because ResetCamera calls Update, which picks its handler by state_.
    state_ = state;
    fog_ = featureOn("CS_FOG_ZICURATE");
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    switch (state) {
        case kZigguratIdle:
            ResetCamera();
            break;
        case kZigguratAchievements:
            ResetCamera();
            viewIndex_ = -1;
            viewTimeline_.Finish();
            break;
        case kZigguratFlyToStory:
        case kZigguratFlyToQuest:
        case kZigguratFlyToPuzzle:
            // flightA_ times the turn and flightB_ the path. For story and puzzle both first
            // segments must last the same 1 s: while flightA_ is in segment 0, turnToHeading
            // rewrites the start point that segment 1 of flightB_ blends from.
            flightA_.Clear();
            flightA_.AddSegment(state == kZigguratFlyToQuest ? 1.5f : 1.0f);
            flightA_.AddSegment(1.5f);
            flightB_.Clear();
            flightB_.AddSegment(1.0f);
            flightB_.AddSegment(1.0f);
            if (state == kZigguratFlyToPuzzle) flightB_.AddSegment(1.0f);
            saveOrbitStart();
            break;
        case kZigguratLevelGrowth:
            // The profile already holds the new level, so the scene steps back to show the old
            // one: a profile level of 5 starts at 4, and UpdateGrowth later raises it to 5.
            if (currentLevel_ > 0) --currentLevel_;
            targetLevel_ = currentLevel_;
            ResetCamera();
            turnSpeed = 2.0f;
            stateTimer = 2.0f;
            holdTimer = 7.0f;
            orbitAngle_ = 0.0f;
            // The angle was changed after ResetCamera had computed its goal, so the goal is
            // computed anew with a zero step and the camera set on it; without the snap it would
            // glide in from the idle heading.
            Update(0.0f);
            snapToGoal();
            break;
        case kZigguratWallsUpgrade:
            ResetCamera();
            orbitAngle_ = kUpgradeAngle;
            stateTimer = 2.0f;
            holdTimer = wallTimer = 0.0f;
            skinSwapped_ = effectTrigger_ = false;
            Update(0.0f);
            snapToGoal();
            // Load has built the new ring alone. The upgrade needs both, the old opaque and the
            // new transparent: fence level 2 fades vta_walls_level_2 into vta_walls_level_3.
            makeWalls(profile.fenceLevel, kFadingAlphaTest, oldWallsScene_);
            makeWalls(profile.fenceLevel + 1, kFadingAlphaTest, wallsScene_);
            setOpacity(oldWallsScene_.get(), 1.0f);
            setOpacity(wallsScene_.get(), 0.0f);
            break;
        case kZigguratSkinUpgrade: {
            startUpgrade(2.0f, 4.0f);
            kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
            // Requests the new skin's textures about 5 s before UpdateSkinUpgrade swaps to them:
            // the 4 s state timer plus the first second of the wall timer.
            for (const char* base : kSkinBases)
                resources.request(kiln::ResourceManager::kLoadRequest,
                                  zigguratSkinTexture(base, profile.decorationsLevel));
            resources.loadRequested();
            // Back to the old skin, since Load has applied the new one.
            retextureTemple(profile.decorationsLevel - 1);
            break;
        }
        case kZigguratAuraUpgrade:
            startUpgrade(1.5f, 4.0f);
            oldCrystalsScene_.reset();
            // Level 0 has no crystals, so at aura level 1 there is no older ring to fade out. The
            // new ring is dropped here and built again by UpdateAuraUpgrade when the state timer
            // falls below 2 s.
            if (profile.auraLevel > 1) {
                oldCrystalsScene_ = makeScene(numbered("vta_flying_crystals_%d", profile.auraLevel - 1),
                                              {.alphaTest = kFadingAlphaTest, .fog = true});
                setOpacity(oldCrystalsScene_.get(), 1.0f);
            }
            crystalsScene_.reset();
            break;
        default:
            break;
    }
}

// Shared start of the skin and aura upgrades. The timers must be set before Update(0), which takes
// its first-phase branch by stateTimer > 0 and computes the opening goal from it.
void ZigguratModel::startUpgrade(float lift, float stateSeconds) {
    const float startZoom = 1.0f + 0.4f * relativeHeight();
    ResetCamera();
    zoom = startZoom;
    orbitAngle_ = kUpgradeAngle;
    lift_ = lift;
    stateTimer = stateSeconds;
    holdTimer = wallTimer = 0.0f;
    skinSwapped_ = effectTrigger_ = false;
    Update(0.0f);
    snapToGoal();
}

void ZigguratModel::saveOrbitStart() {
    startAngle_ = reducedAngle(orbitAngle_);
    startTurnSpeed_ = turnSpeed;
    startZoom_ = zoom;
}

void ZigguratModel::SetCameraView(int32_t index) {
    if (index == viewIndex_) return;
    // Saved just when leaving the orbit; a step from plaque to plaque would overwrite it with the
    // angle of a plaque view.
    if (viewIndex_ == -1) saveOrbitStart();
    // During a move the goal holds the blended point, so a new move starts from where the last one
    // had got to.
    startCameraPosition_ = goalPosition_;
    startCameraTarget_ = goalTarget_;
    viewIndex_ = index;
    viewTimeline_.Reset();
}

void ZigguratModel::AddTurnSpeed(float delta) {
    turnSpeed = std::clamp(turnSpeed + delta, -10.0f, 10.0f);
}

void ZigguratModel::StopRiseSound() {
    if (kiln::Sound* rise = sounds_.get(kRiseSound)) rise->stop();
}

void ZigguratModel::RaiseTo(int32_t level) {
    if (level > kZigguratMaxLevel) return;
    riseProgress = 2.0f;
    targetLevel_ = level;
    riseDelay_ = kRiseDelay;
    playOnce(kRiseSound);
}

float ZigguratModel::advanceRise(float dt) {
    // The delay is used up first, so a rise takes 1.4 s of waiting and 2 s of movement.
    // currentLevel_ must remain the old level until the end, because cameraHeightOffset blends
    // from it.
    if (riseProgress > 0.0f) {
        if (riseDelay_ > 0.0f) {
            riseDelay_ = std::max(riseDelay_ - dt, 0.0f);
        } else {
            riseProgress -= dt;
            if (riseProgress <= 0.0f) {
                riseProgress = 0.0f;
                currentLevel_ = targetLevel_;
            }
        }
    }
    // Falls from 1 to 0 as riseProgress goes from 2 to 0: a progress of 1 gives 0.5, and with no
    // rise under way the result is 0.
    return (1.0f - std::cos(riseProgress * kPi / 2.0f)) / 2.0f;
}

void ZigguratModel::playOnce(const std::string& sound) {
    // The upgrade handlers call this in each update of a state timer's last second; the isPlaying
    // test keeps the sound from starting over.
    if (kiln::Sound* s = sounds_.get(sound); s && !s->isPlaying()) s->play();
}

// ---- Camera.

float ZigguratModel::cameraHeightOffset() const {
    // riseProgress / 2 is the share of the old level. Half way from level 4 to 5 the offset is 0.5
    // x -450 + 0.5 x -500 = -475.
    const float half = riseProgress / 2.0f;
    return (1.0f - half) * zigguratHeight(targetLevel_) + half * zigguratHeight(currentLevel_);
}

// 1 with the temple fully sunk at level 0, 0 when fully risen; level 4 gives -500 / -720 = 0.69.
float ZigguratModel::relativeDepth() const {
    return cameraHeightOffset() / zigguratHeight(0);
}

float ZigguratModel::relativeHeight() const {
    return 1.0f - relativeDepth();
}

void ZigguratModel::ResetCamera() {
    orbitAngle_ = kIdleAngle;
    zoom = 1.0f;
    turnSpeed = 0.0f;
    lift_ = 0.0f;
    goalTarget_.x = goalTarget_.y = 0.0f;
    fieldOfView_ = 50.0f;
    smoothingBacklog_ = 0.0f;
    Update(0.0f);
    snapToGoal();
}

void ZigguratModel::snapToGoal() {
    cameraPosition_ = startCameraPosition_ = goalPosition_;
    cameraTarget_ = startCameraTarget_ = goalTarget_;
}

void ZigguratModel::ApplyCamera() {
    camera_->setUp({0.0f, 0.0f, 1.0f});
    camera_->setFieldOfView(fieldOfView_);
    camera_->setPosition({cameraPosition_.x, cameraPosition_.y, cameraPosition_.z});
    camera_->setTarget({cameraTarget_.x, cameraTarget_.y, cameraTarget_.z});
    camera_->setNear(1.0f);
    // No far limit: depth tends to 0.5 at infinity.
    camera_->setFar(-1.0f);
}

void ZigguratModel::smoothCamera(float dt) {
    // Works in fixed 10 ms steps that each cover 5% of the remaining way, so the trailing hardly
    // depends on the frame rate. A 16 ms frame takes two steps and leaves -4 ms, which the next
    // frame pays back. After 1 s about 0.6% of a fixed distance is left.
    smoothingBacklog_ += dt;
    auto step = [](Vec3& smoothed, const Vec3& goal) {
        smoothed = {0.95f * smoothed.x + 0.05f * goal.x, 0.95f * smoothed.y + 0.05f * goal.y,
                    0.95f * smoothed.z + 0.05f * goal.z};
    };
    while (smoothingBacklog_ > kSmoothingSlack) {
        step(cameraPosition_, goalPosition_);
        step(cameraTarget_, goalTarget_);
        smoothingBacklog_ -= kSmoothingStep;
    }
}

void ZigguratModel::orbit(float dt) {
    orbitAngle_ += turnSpeed * dt * 0.1f;
    placeOnOrbit();
}

void ZigguratModel::placeOnOrbit() {
    goalPosition_.x = std::cos(orbitAngle_) * zoom * kOrbitRadius;
    goalPosition_.y = std::sin(orbitAngle_) * zoom * kOrbitRadius;
}

// Despite the name, the result is used as a point in the scene, about which the camera goals are
// placed. z is dropped, as the callers bring their own heights.
ZigguratModel::Vec3 ZigguratModel::achievementCentreOnScreen() const {
    const Vec3 c = projected(achievementCentre_, achievementTransform_);
    return {c.x, c.y, 0.0f};
}

// `index` must not be negative, since just its upper end is tested; UpdateAchievementsCamera calls
// this with a viewIndex_ of at least 0. A missing plaque gives the origin. The object is looked up
// by name, index 0 being achievment_1.
ZigguratModel::Vec3 ZigguratModel::plaqueOnScreen(int32_t index) const {
    const kiln::VTAScene* scene =
        index < kZigguratAchievementCount ? achievementScenes_[static_cast<size_t>(index)].get() : nullptr;
    if (!scene || !scene->getModel()) return {};
    const kiln::VTAModel& model = *scene->getModel();
    const auto found = model.nameIndex().find(numbered("achievment_%d", index + 1));
    if (found == model.nameIndex().end()) return {};
    const kiln::Vector3 p = model.objects()[static_cast<size_t>(found->second)]->getPosition();
    return projected({p.x, p.y, p.z}, achievementTransform_);
}

// ---- Update.

void ZigguratModel::Update(float dt) {
    switch (state_) {
        case kZigguratAchievements:
            UpdateAchievementsCamera(dt);
            break;
        case kZigguratFlyToStory:
            UpdateStoryFlight(dt);
            break;
        case kZigguratFlyToQuest:
            UpdateQuestFlight(dt);
            break;
        case kZigguratFlyToPuzzle:
            UpdatePuzzleFlight(dt);
            break;
        case kZigguratLevelGrowth:
            UpdateGrowth(dt);
            break;
        case kZigguratWallsUpgrade:
            UpdateWallsUpgrade(dt);
            break;
        case kZigguratSkinUpgrade:
            UpdateSkinUpgrade(dt);
            break;
        case kZigguratAuraUpgrade:
            UpdateAuraUpgrade(dt);
            break;
        default:
            UpdateIdle(dt);
            break;
    }
    smoothCamera(dt);
}

void ZigguratModel::UpdateIdle(float dt) {
    orbit(dt);
    goalPosition_.z = 300.0f * zoom + 50.0f;
    goalTarget_.z = 0.5f * cameraHeightOffset() + (1.0f - zoom) * 300.0f + 50.0f + 240.0f;
}

void ZigguratModel::UpdateGrowth(float dt) {
    if (stateTimer > 0.0f) {
        stateTimer -= dt;
        if (stateTimer <= 0.0f) {
            stateTimer = 0.0f;
            RaiseTo(currentLevel_ + 1);
        }
    }
    // The hold counts down after the rise, which advanceRise ends and not this method; until that
    // has run riseProgress to 0 the state goes on.
    if (stateTimer <= 0.0f && riseProgress <= 0.0f && dt > 0.0f) holdTimer -= dt;
    orbit(dt);
    goalPosition_.z = 300.0f * zoom + 50.0f;
    goalTarget_.z = 0.5f * cameraHeightOffset() + (1.0f - zoom) * 300.0f + 50.0f + 300.0f;
}

void ZigguratModel::UpdateWallsUpgrade(float dt) {
    if (stateTimer > 0.0f) {
        stateTimer -= dt;
        if (stateTimer <= 0.0f) {
            stateTimer = 0.0f;
            wallTimer = kPhaseTwoSeconds;
        }
        // A quarter sine: zoom goes from 1 at the start to 0.8 when stateTimer reaches 0, and
        // stays there for the rest of the state.
        zoom = 1.0f - 0.2f * std::sin((2.0f - stateTimer) * kPi / 4.0f);
        if (stateTimer < 1.0f) playOnce(kMagicSound);
        effectTrigger_ = stateTimer < 1.0f;
    } else if (wallTimer > 0.0f) {
        turnSpeed = std::min(turnSpeed + 0.5f * dt, 2.0f);
        wallTimer = std::max(wallTimer - dt, 0.0f);
        // The rings cross-fade between 1 and 2 s into the phase: at 33.5 each has an opacity of
        // 0.5.
        if (wallTimer > 33.0f && wallTimer < 34.0f) {
            const float e = 34.0f - wallTimer;
            setOpacity(oldWallsScene_.get(), 1.0f - e);
            setOpacity(wallsScene_.get(), e);
        }
        lift_ = 1.0f - std::cos((kPhaseTwoSeconds - wallTimer) / 2.0f);
        effectTrigger_ = wallTimer > 33.0f;
    } else {
        holdTimer -= dt;
    }
    goalTarget_.z = (1.0f - zoom) * 300.0f + 50.0f;
    goalPosition_.z = 100.0f * lift_ + 300.0f * zoom - 100.0f;
    orbit(dt);
}

void ZigguratModel::UpdateSkinUpgrade(float dt) {
    const float x = relativeHeight();
    if (stateTimer > 0.0f) {
        stateTimer -= dt;
        if (stateTimer <= 0.0f) {
            stateTimer = 0.0f;
            wallTimer = kPhaseTwoSeconds;
        }
        // Ends at 0.4 + 0.4 x, the value the second phase begins with, and lift_ is 2 on both
        // sides of the change, so the camera does not jump. A higher temple is seen from further
        // off.
        zoom = 1.0f - 0.6f * std::sin((4.0f - stateTimer) * kPi / 8.0f) + 0.4f * x;
        lift_ = 2.0f;
        if (stateTimer < 1.0f) playOnce(kMagicSound);
        effectTrigger_ = stateTimer < 1.0f;
    } else if (wallTimer > 0.0f) {
        turnSpeed = std::min(turnSpeed + 0.5f * dt, 2.0f);
        // The swap happens once, 1 s into the phase, while effectTrigger_ is still on.
        if (!skinSwapped_ && wallTimer < 34.0f) {
            skinSwapped_ = true;
            retextureTemple(CPlayerProfile::getInstance().decorationsLevel);
        }
        wallTimer = std::max(wallTimer - dt, 0.0f);
        const float t = kPhaseTwoSeconds - wallTimer;
        lift_ = std::cos(t / 2.0f) + 1.0f;
        zoom = (1.0f - std::cos(0.7f * t)) * 0.1f + 0.4f + 0.4f * x;
        effectTrigger_ = wallTimer > 33.0f;
    } else {
        holdTimer -= dt;
    }
    goalTarget_.z = (1.0f - zoom) * 300.0f + 50.0f + 300.0f + 0.5f * cameraHeightOffset();
    goalPosition_.z = 300.0f * zoom + 50.0f + 100.0f * lift_;
    orbit(dt);
}

void ZigguratModel::UpdateAuraUpgrade(float dt) {
    const float x = relativeHeight();
    const int auraLevel = CPlayerProfile::getInstance().auraLevel;
    // From aura level 4 on the target is lifted by a further 100 to 200, depending on the temple's
    // height.
    float rise = auraLevel > 3 ? (x + 1.0f) * 100.0f : 0.0f;
    if (stateTimer > 0.0f) {
        stateTimer = std::max(stateTimer - dt, 0.0f);
        // Set a second early but not counted down until stateTimer is 0, since the branches
        // exclude each other; the test for 0 keeps it from being set twice.
        if (stateTimer <= 1.0f && wallTimer == 0.0f) wallTimer = kPhaseTwoSeconds;
        zoom = 0.9f - 0.6f * std::sin((4.0f - stateTimer) * kPi / 8.0f) + 0.1f * x;
        lift_ = 1.5f;
        if (stateTimer < 1.0f) playOnce(kMagicSound);
        effectTrigger_ = stateTimer < 1.0f;
        // Here the cross-fade takes the last 2 s of the state timer. As that is clamped at 0, its
        // final step leaves the old ring at 0 and the new one at 1. skinSwapped_ marks that the
        // new ring has been built.
        if (stateTimer < 2.0f) {
            if (!skinSwapped_) {
                skinSwapped_ = true;
                if (auraLevel > 0) {
                    crystalsScene_ = makeScene(numbered("vta_flying_crystals_%d", auraLevel));
                    setOpacity(crystalsScene_.get(), 0.0f);
                }
            }
            setOpacity(oldCrystalsScene_.get(), stateTimer / 2.0f);
            setOpacity(crystalsScene_.get(), 1.0f - stateTimer / 2.0f);
        }
    } else if (wallTimer > 0.0f) {
        turnSpeed = std::min(turnSpeed + 0.5f * dt, 2.0f);
        wallTimer = std::max(wallTimer - dt, 0.0f);
        const float t = kPhaseTwoSeconds - wallTimer;
        lift_ = std::cos(t / 2.0f) + 0.5f;
        zoom = (1.0f - std::cos(0.7f * t)) * 0.1f + 0.3f + 0.1f * x;
        // Fades the extra lift out over 3 s along a cosine; after 1.5 s half of it is left.
        rise = wallTimer > 32.0f ? std::max(rise * (1.0f - (1.0f - std::cos(t * kPi / 3.0f)) / 2.0f), 0.0f) : 0.0f;
    } else {
        holdTimer -= dt;
        rise = 0.0f;
    }
    goalTarget_.z = (0.8f - zoom) * 300.0f + 50.0f + 720.0f * x + rise;
    goalPosition_.z = 100.0f * lift_ + 200.0f + 720.0f * x;
    orbit(dt);
}

void ZigguratModel::UpdateAchievementsCamera(float dt) {
    const Vec3 centre = achievementCentreOnScreen();
    if (viewIndex_ < 0) {
        orbit(dt);
        goalPosition_.z = (0.5f * zoom + 1.2f) * 300.0f - 150.0f;
        goalTarget_ = {0.0f, 0.0f,
                       0.5f * cameraHeightOffset() + (1.0f - 0.5f * zoom - 1.2f) * 300.0f - 150.0f + 900.0f};
    } else {
        const Vec3 plaque = plaqueOnScreen(viewIndex_);
        const float dx = plaque.x - centre.x, dy = plaque.y - centre.y;
        // Chooses one of four sides by the larger of dx and dy, so the camera stands outside the
        // plaque as seen from the centre: dx = -50 and dy = 20 gives pi.
        float angle = dy > 0.0f ? kPi / 2.0f : -kPi / 2.0f;
        if (std::fabs(dx) > std::fabs(dy)) angle = dx > 0.0f ? 0.0f : kPi;
        // The small offset sets the view about 5 degrees off square. Storing it in orbitAngle_
        // means that the orbit goes on from this side when the view returns to -1.
        orbitAngle_ = angle - 0.0942477775f;
        // The distance grows with the level, from 300 x 0.5 = 150 at level 0 to 300 x 0.83 = 250
        // at level 10.
        const float f = static_cast<float>(currentLevel_) / 30.0f + 0.5f;
        goalPosition_ = {plaque.x + 300.0f * f * std::cos(orbitAngle_), plaque.y + 300.0f * f * std::sin(orbitAngle_),
                         plaque.z + 150.0f * f};
        goalTarget_ = {plaque.x, plaque.y, plaque.z + 30.0f};
    }
    if (viewTimeline_.IsFinished()) {
        startCameraPosition_ = goalPosition_;
        startCameraTarget_ = goalTarget_;
    } else {
        blendViewMove(dt, centre);
    }
}

// Moves along an arc about the centre instead of a straight line. The caller must have set the
// goal anew in this update, because the goal is overwritten with the point on the way.
void ZigguratModel::blendViewMove(float dt, const Vec3& centre) {
    viewTimeline_.Advance(dt);
    const float e = viewTimeline_.GetSegmentProgress(0, kiln::kCurveCosineRise);
    const float sx = startCameraPosition_.x - centre.x, sy = startCameraPosition_.y - centre.y;
    const float ex = goalPosition_.x - centre.x, ey = goalPosition_.y - centre.y;
    const float radius = length2(sx, sy) * (1.0f - e) + length2(ex, ey) * e;
    float bx = 0.0f, by = 0.0f;
    if (sx * ex + sy * ey < 0.0f) {
        // More than a quarter turn apart, the straight blend would pass near the centre, so a
        // sideways push at right angles to the end is added, growing as start and end near
        // opposite sides. For start (100, 0) and end (-100, 0) it is (0, 100), so the half-way
        // point is (0, 100). The 1 keeps the division defined for exact opposites.
        const float push = length2(sx + ex, sy + ey) + 1.0f;
        bx = ey / push;
        by = -ex / push;
    }
    // Zero at both ends, so the push leaves start and end in place.
    const float swing = std::sin(e * kPi);
    float px = sx * (1.0f - e) + ex * e + swing * bx, py = sy * (1.0f - e) + ey * e + swing * by;
    // Scales the blended point to the blended distance, which turns the chord into an arc; a point
    // on the centre itself has no direction and is left.
    if (const float reach = length2(px, py); reach > 0.0f) {
        px *= radius / reach;
        py *= radius / reach;
    }
    goalPosition_ = {centre.x + px, centre.y + py, blend(startCameraPosition_.z, goalPosition_.z, e)};
    goalTarget_ = {centre.x + blend(startCameraTarget_.x - centre.x, goalTarget_.x - centre.x, e),
                   centre.y + blend(startCameraTarget_.y - centre.y, goalTarget_.y - centre.y, e),
                   blend(startCameraTarget_.z, goalTarget_.z, e)};
}

// ---- Flights.

void ZigguratModel::turnToHeading(float heading, bool moveStart) {
    if (flightA_.index != 0) return;
    // The old orbit goes on turning at its starting speed while it is blended out, so the turn
    // does not begin with a jerk.
    orbitAngle_ = flightA_.GetSegmentProgress(0, kiln::kCurveCosineFall) *
                      (startAngle_ + flightA_.GetTimeInSegment(0) * startTurnSpeed_ * 0.1f) +
                  flightA_.GetSegmentProgress(0, kiln::kCurveCosineRise) * heading;
    if (moveStart) {
        startCameraPosition_.x = std::cos(orbitAngle_) * kOrbitRadius;
        startCameraPosition_.y = std::sin(orbitAngle_) * kOrbitRadius;
    }
}

// Segment 0 of the story and puzzle flights: the orbit settles at full
// distance while the camera sinks to the height of the temple's foot.
void ZigguratModel::descendFromOrbit() {
    // At e = 0 the heights equal UpdateIdle's, so a flight from the idle view starts without a
    // jump; at e = 1 the camera is at 200 and its target at 50.
    const float e = flightB_.GetSegmentProgress(0, kiln::kCurveSineRise);
    zoom = blend(zoom, 1.0f, e);
    goalTarget_.z = ((1.0f - zoom) * 300.0f + 240.0f + 0.5f * cameraHeightOffset()) * (1.0f - e) + 50.0f;
    goalPosition_.z = ((1.0f - e) + 1.0f) / 2.0f * 300.0f * zoom + 50.0f;
    placeOnOrbit();
    // Saved in each step, so segment 1 starts from the last point reached.
    startCameraPosition_ = goalPosition_;
    startCameraTarget_ = goalTarget_;
}

// Segment 1 of the story and puzzle flights: from where segment 0 left it,
// the camera closes in on the plaques' centre at a distance shrinking with
// the temple's depth.
void ZigguratModel::approachCentre(float depthFactor, float depthSlope, float cameraHeight, float targetHeight) {
    const Vec3 centre = achievementCentreOnScreen();
    // A sunk temple is approached closer: with the story's 0.33 and 0.24 the distance is 528 at
    // full height and 144 at level 0.
    const float d = (depthFactor - depthSlope * relativeDepth()) * kOrbitRadius;
    const float c = std::cos(orbitAngle_), s = std::sin(orbitAngle_);
    const float exy = flightB_.GetSegmentProgress(1, kiln::kCurveCosineRise);
    const float ez = flightB_.GetSegmentProgress(1, kiln::kCurveSineRise);
    goalPosition_ = {blend(startCameraPosition_.x, centre.x + c * d, exy),
                     blend(startCameraPosition_.y, centre.y + s * d, exy),
                     blend(startCameraPosition_.z, cameraHeight, ez)};
    goalTarget_ = {blend(startCameraTarget_.x, centre.x, exy), blend(startCameraTarget_.y, centre.y, exy),
                   blend(startCameraTarget_.z, targetHeight, ez)};
}

void ZigguratModel::UpdateStoryFlight(float dt) {
    flightA_.Advance(dt);
    flightB_.Advance(dt);
    turnToHeading(kStoryHeading, true);
    if (flightB_.index == 0) {
        descendFromOrbit();
    } else {
        approachCentre(0.33f, 0.24f, 4.999998f, 4.999998f);
    }
}

void ZigguratModel::UpdateQuestFlight(float dt) {
    flightA_.Advance(dt);
    flightB_.Advance(dt);
    // The turn lasts 1.5 s here and so runs on into the second segment; placeOnOrbit at the end
    // applies the angle in both.
    turnToHeading(kQuestHeading, false);
    if (flightB_.index == 0) {
        zoom = flightB_.GetSegmentProgress(0, kiln::kCurveCosineFall) * zoom +
               flightB_.GetSegmentProgress(0, kiln::kCurveCosineRise);
        goalPosition_.z = 300.0f * zoom + 50.0f;
        goalTarget_.z = flightB_.GetSegmentProgress(0, kiln::kCurveCosineFall) *
                            ((1.0f - zoom) * 300.0f + 240.0f + 0.5f * cameraHeightOffset()) +
                        50.0f;
    } else {
        // s runs from 0 to 3, taking zoom to 4 and the height from 350, where segment 0 ends, to
        // (1.8 x 9 + 1) x 300 + 50 = 5210.
        const float s = 3.0f * flightB_.GetSegmentProgress(1, kiln::kCurveCosineRise);
        goalTarget_.z = 50.0f;
        goalPosition_.z = (1.8f * s * s + 1.0f) * 300.0f + 50.0f;
        zoom = 1.0f + s;
    }
    placeOnOrbit();
}

void ZigguratModel::UpdatePuzzleFlight(float dt) {
    const int before = flightB_.index;
    flightA_.Advance(dt);
    flightB_.Advance(dt);
    turnToHeading(kStoryHeading, true);
    if (flightB_.index == 0) {
        descendFromOrbit();
    } else if (flightB_.index == 1) {
        approachCentre(0.37f, 0.22f, -10.000001f, 80.0f);
    } else {
        if (before < 2) {
            // The goal still holds the last point of the step before, which is where the climb
            // begins; saving again later would make it start from a moving point.
            startCameraPosition_ = goalPosition_;
            startCameraTarget_ = goalTarget_;
        }
        const Vec3 centre = achievementCentreOnScreen();
        const float r = relativeDepth();
        const float c = std::cos(orbitAngle_), s = std::sin(orbitAngle_);
        const float height = (2.8f - 2.5f * r) * 300.0f + 50.0f;
        const float exy = 1.0f - flightB_.GetSegmentProgress(2, kiln::kCurveCosineFallSlow);
        const float ez = flightB_.GetSegmentProgress(2, kiln::kCurveSquareRise);
        goalPosition_ = {blend(startCameraPosition_.x, centre.x + c * 80.0f, exy),
                         blend(startCameraPosition_.y, centre.y + s * 80.0f, exy),
                         blend(startCameraPosition_.z, height, ez)};
        // The target lies 160 beyond the centre, on the side away from the camera, and above it by
        // 240 at level 0 and 150 at full height, so the flight ends looking up across the centre.
        goalTarget_ = {blend(startCameraTarget_.x, centre.x - c * 160.0f, exy),
                       blend(startCameraTarget_.y, centre.y - s * 160.0f, exy),
                       blend(startCameraTarget_.z, (0.3f * r + 0.5f) * 300.0f + height, ez)};
    }
}
