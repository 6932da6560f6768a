// The temple scene's drawing: the glow passes, the scene in its fixed order,
// the landscape, the achievement plaques and the lens flare.

#include <cmath>
#include <string>

#include "game/board/ElementDrawing.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/ziggurat/ZigguratDrawRules.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Lights.h"
#include "kiln/src/render/RenderStates.h"
#include "kiln/src/render/RenderTechnique.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "platform/particles/MagicParticles.h"

using namespace zigguratdraw;

namespace {

// Draws the temple scene once or twice per frame. With shaders on and both glow targets present,
// Draw first renders the scene with no flags, filters and blurs that image off screen, then
// renders the full scene to the window and adds the blurred image on top. DrawScene runs a fixed
// order in which later steps rely on earlier ones: the camera, depth clears, the temple height
// handed to the crystals, and the view matrix read by particles and flare. Both passes share the
// same clocks and fades, so the frame's dt goes to the first pass and the second gets zero.
constexpr uint32_t kNoTint = 0xFFFFFFFFu;
constexpr int kParticleLayer = 2;
constexpr float kOrthoDepth = 1000.0f;
constexpr kiln::Vector3 kSunDirection{-820.0f, 1400.0f, -1100.0f};
// This is kSunDirection times -10, so the disc stands where the light comes from. Change the two
// together, or the flare will no longer match the shading.
constexpr kiln::Vector3 kSunDisc{8200.0f, -14000.0f, 11000.0f};

// `k` goes to flarePoint to place the element for the current flare; `scale` sizes its picture.
// Two entries may share one picture, because the scale is applied in the draw matrix and not
// stored in the picture.
struct FlareElement {
    const char* picture;
    float k, scale;
};
constexpr FlareElement kFlareElements[] = {
    {"lens_flare_1", 0.7f, 0.2f},  {"lens_flare_5", 0.73f, 0.4f}, {"lens_flare_3", 0.77f, 0.2f},
    {"lens_flare_1", 0.8f, 0.55f}, {"lens_flare_4", 0.85f, 1.0f}, {"lens_flare_6", 0.95f, 0.8f},
    {"lens_flare_2", 1.1f, 1.0f},  {"lens_flare_4", 1.15f, 1.4f},
};

bool featureOn(const char* name) {
    return kiln::FeatureTable::getInstance().isFeatureEnabled(name);
}

bool hasFlag(uint32_t flags, uint32_t flag) {
    return (flags & flag) != 0;
}

// Null scenes are skipped here, so callers may pass a missing scene straight in. Code that touches
// a scene before drawing it needs its own check.
void drawScene(kiln::VTAScene* scene, const kiln::Matrix4& m, float time) {
    if (scene) scene->drawNow(m, time, time, false, kNoTint);
}

// `m` with (x, y, z) added to its translation row.
kiln::Matrix4 moved(kiln::Matrix4 m, float x, float y, float z) {
    // The offset is added after the matrix's own scale: 750 added to the landscape matrix is 750
    // units in the space it maps into, not 750 times the landscape's scale of 6.
    m.m[12] += x;
    m.m[13] += y;
    m.m[14] += z;
    return m;
}

// The scale acts before `m` and leaves its translation row alone, so offsets made with moved()
// keep their size whether they are added inside or outside this call.
kiln::Matrix4 scaledThen(float s, const kiln::Matrix4& m) {
    return matrixProduct(scaleMatrix(s), m);
}

kiln::RenderTechnique* techniqueResource(const char* id) {
    // The cast gives null both for a missing resource and for one of another type, so callers get
    // null in either case.
    auto* resource = dynamic_cast<kiln::RenderTechniqueResource*>(kiln::ResourceManager::getInstance().getResource(id));
    return resource ? resource->technique() : nullptr;
}

kiln::Picture* pictureResource(const char* id) {
    auto* resource = dynamic_cast<kiln::PictureResource*>(kiln::ResourceManager::getInstance().getResource(id));
    return resource ? resource->picture() : nullptr;
}

void setSceneModelScale(kiln::VTAScene* scene, float scale) {
    if (scene && scene->getModel()) scene->getModel()->setScale(scale);
}

kiln::Light sunLight() {
    const float length = std::sqrt(kSunDirection.x * kSunDirection.x + kSunDirection.y * kSunDirection.y +
                                   kSunDirection.z * kSunDirection.z);
    // The length is about 1960, which gives a direction of roughly (-0.42, 0.71, -0.56).
    const kiln::Vector3 d{kSunDirection.x / length, kSunDirection.y / length, kSunDirection.z / length};
    kiln::Light light;
    light.enabled = true;
    light.kind = 3;  // directional
    light.direction = d;
    light.position = {-d.x, -d.y, -d.z};
    light.diffuse = {0.4f, 0.4f, 0.5f, 1.0f};
    light.ambient = {0.9f, 0.9f, 1.0f, 1.0f};
    light.specular = {0.4f, 0.4f, 0.4f, 1.0f};
    return light;
}

// The horizontal direction from the target to the position, unit length,
// or zero when they stand on one vertical.
ZigguratModel::Vec3 horizontalDirection(const ZigguratModel::Vec3& from, const ZigguratModel::Vec3& to) {
    const float x = to.x - from.x, y = to.y - from.y;
    const float length = std::hypot(x, y);
    if (length <= 0.0f) return {};
    return {x / length, y / length, 0.0f};
}

void setWindowOrtho(kiln::Renderer& renderer) {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    renderer.setOrthoScaled(static_cast<int>(device.getWidth()), static_cast<int>(device.getHeight()), -kOrthoDepth,
                            kOrthoDepth, 1.0f);
}

// (p, 1) x m divided by w; w = 0 gives the origin.
kiln::Vector3 projected(const kiln::Vector3& p, const kiln::Matrix4& m) {
    const kiln::Vector3 v = kiln::transformPoint(p, m);
    // The fourth column yields w. A point behind the camera gets a w of the opposite sign under a
    // perspective matrix and would land mirrored on the screen, so test its side in view space
    // first, as DrawLensFlare does.
    const float w = p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + m.m[15];
    if (w == 0.0f) return {};
    return {v.x / w, v.y / w, v.z / w};
}

}  // namespace

void ZigguratModel::Draw(const kiln::Matrix4& world, float dt) {
    kiln::Renderer* renderer = kiln::currentRenderer();
    if (!renderer) return;
    // The filter passes swap between two targets, so one alone is not enough; without both, or
    // without shaders, the scene is drawn once with the real dt.
    const bool glow = renderer->areShadersEnabled() && glowTargets_[0] && glowTargets_[1];
    if (glow) drawGlow(world, dt);
    renderer->clearDepth();
    renderer->pushTechnique(improvedTechnique_);
    // drawGlow has already advanced the clocks, the rise, the fades and the emitters by dt.
    // Passing dt again would run them at double speed whenever glow is on.
    DrawScene(world, glow ? 0.0f : dt, kAllFlags);
    renderer->popTechnique();
    if (glow) {
        // Needed even though the flare uses the same projection: DrawLensFlare returns before
        // setting it when the sun is behind the camera.
        setWindowOrtho(*renderer);
        renderer->clearDepth();
        drawFullWindowQuad(glowTargets_[1], true);
    }
}

// The scene without its detail into the first target, its glow into the
// second, then blurred across and down, ending in the second target.
void ZigguratModel::drawGlow(const kiln::Matrix4& world, float dt) {
    // Not checked for null: Draw has already tested the renderer and both targets.
    kiln::Renderer* renderer = kiln::currentRenderer();
    renderer->setRenderTarget(glowTargets_[0]);
    renderer->pushTechnique(improvedTechnique_);
    DrawScene(world, dt, 0);
    renderer->popTechnique();
    renderer->resetRenderTarget();

    renderer->pushTechnique(glowTechnique_);
    // A pass must not read the target it writes, so the image goes 0 to 1, 1 to 0, 0 to 1. Adding
    // or dropping one pass would leave the result in the first target, while Draw reads the
    // second.
    filterPass(glowTargets_[0], glowTargets_[1]);
    renderer->popTechnique();

    renderer->pushTechnique(blurTechnique_);
    // The technique may be null, so the parameter is guarded, while push and pop run regardless
    // and stay paired.
    if (blurTechnique_) blurTechnique_->setParam("direction", "0");
    filterPass(glowTargets_[1], glowTargets_[0]);
    if (blurTechnique_) blurTechnique_->setParam("direction", "1");
    filterPass(glowTargets_[0], glowTargets_[1]);
    renderer->popTechnique();
}

void ZigguratModel::filterPass(kiln::Texture* from, kiln::Texture* to) {
    kiln::Renderer* renderer = kiln::currentRenderer();
    // The target is bound first so that the depth clear and the quad apply to it. It is unbound at
    // the end because the next pass reads from it.
    renderer->setRenderTarget(to);
    setWindowOrtho(*renderer);
    renderer->clearDepth();
    // Not additive: the image would otherwise be summed with what the target still holds from an
    // earlier pass.
    drawFullWindowQuad(from, false);
    renderer->resetRenderTarget();
}

void ZigguratModel::drawFullWindowQuad(kiln::Texture* target, bool additive) {
    // Size in window units: a target 512 wide with scale 2 gives w = 1024, hence a quad 2048 wide
    // placed at x = 1024. Fractions are cut off.
    const int w = static_cast<int>(static_cast<float>(target->width) * target->scale);
    const int h = static_cast<int>(static_cast<float>(target->height) * target->scale);
    // Reference-counted: freed by its release() below.
    auto* quad = new kiln::PictureWithOutTechnique(target, 0, 0, 1, 1, 2.0f * static_cast<float>(w),
                                                   2.0f * static_cast<float>(h));
    quad->additive = additive ? 1 : 0;
    quad->drawNow(kiln::Matrix4::translation(static_cast<float>(w), static_cast<float>(h), 0));
    quad->release();
}

// `flags` chooses what is shown, not what is updated: clocks, sky angle and fades move on by dt
// even in a pass that leaves their scenes out.
void ZigguratModel::DrawScene(const kiln::Matrix4& world, float dt, uint32_t flags) {
    kiln::Renderer* renderer = kiln::currentRenderer();
    if (!renderer) return;
    const bool detail = hasFlag(flags, kDetailFlag);

    // The sun, the camera and the clock.
    if (lights_) {
        (*lights_)["sun_light"] = sunLight();
        renderer->setLights(lights_.get());
        renderer->setupLights(lights_.get());
    }
    ApplyCamera();
    renderer->setCamera(camera_.get());
    renderer->applyCamera();
    sceneClock_ += dt;

    // The landscape's placement and what lies under it.
    const kiln::Matrix4 landscape =
        matrixProduct(matrixProduct(kiln::Matrix4::translation(20, -160, -146), scaleMatrix(6)), world);
    renderer->setState(kiln::kStateCullingLock, 0);
    drawScene(bottomScene_.get(), landscape, 0);
    // Whatever follows is drawn over the bottom scene, regardless of its depth.
    renderer->clearDepth();

    // The sky dome, turning a little against the orbit.
    drawSky(landscape, flags);

    // The landscape and the water's two layers.
    DrawLandscape(landscape, dt, flags);
    drawWater(landscape, detail);

    // The rise, the temple shaking as it starts to move, its entrance.
    const float h = drawTemple(landscape, dt);

    // The effects of the growth states, placed in the caller's world.
    drawStateEffects(world);

    // Plaques, sun rays, birds and emitters, magic light, crystals, rainbow.
    DrawAchievements(landscape, dt);
    drawSkyDetail(landscape, flags);
    drawCrystals(landscape, h, flags);
    if (featureOn("CS_SUN_STAFF_ZICURATE")) drawScene(rainbowScene_.get(), landscape, sceneClock_ * 0.1f);

    // The sorted queue, the particles and the flare.
    flushSceneQueue(world);
    // Must run before the flare, which drops the camera whose view matrix the particles read.
    drawParticles(dt);
    DrawLensFlare(flags);
}

void ZigguratModel::drawSky(const kiln::Matrix4& landscape, uint32_t flags) {
    kiln::Renderer* renderer = kiln::currentRenderer();
    const Vec3 view = horizontalDirection(goalTarget_, goalPosition_);
    // The angle is updated even when the dome is not drawn. Storing the direction straight away
    // makes the next call measure its drift from this one.
    skyAngle_ += skyDrift(lastViewDirection_.x, lastViewDirection_.y, view.x, view.y);
    lastViewDirection_ = view;
    renderer->setState(kiln::kStateCullingLock, 1);
    renderer->pushTechnique(techniqueResource("ffp_technique"));
    // Together with the clear at the end, this keeps the dome purely a backdrop: it neither hides
    // behind earlier depth nor hides the landscape drawn after it.
    renderer->clearDepth();
    kiln::Matrix4 sky = landscape;
    // Just the diagonal is scaled, from 6 to 4.2 under an unrotated, unscaled world. That is an
    // even shrink as long as the landscape matrix carries no rotation.
    for (int i : {0, 5, 10}) sky.m[i] *= 0.7f;
    sky.m[14] += 300.0f;
    if (skyScene_) skyScene_->setAlpha(1.0f);
    if (hasFlag(flags, kSkyFlag)) drawScene(skyScene_.get(), matrixProduct(rotationZMatrix(skyAngle_), sky), 0);
    renderer->popTechnique();
    renderer->setState(kiln::kStateCullingLock, 0);
    renderer->clearDepth();
}

void ZigguratModel::drawWater(const kiln::Matrix4& landscape, bool detail) {
    if (!waterScene_) return;
    // The water leaves no depth behind, so things drawn later below its surface are not cut off by
    // it. The scene must have a model here; it is not checked.
    waterScene_->getModel()->setDepthWrite(false);
    // Both alphas are set again on every call because the previous call ended with "water" at
    // zero.
    waterScene_->setObjectAlpha("water", 1.0f);
    waterScene_->setObjectAlpha("Object789", 1.0f);
    drawScene(waterScene_.get(), landscape, sceneClock_ * 0.2f);
    waterScene_->setObjectAlpha("water", 0.0f);
    // With "water" hidden, this second draw lays Object789 over the first layer once more.
    if (featureOn("CS_HIGTH_WATER_ZICURATE") && detail) drawScene(waterScene_.get(), landscape, sceneClock_ * 0.2f);
}

float ZigguratModel::drawTemple(const kiln::Matrix4& landscape, float dt) {
    const float a = advanceRise(dt);
    // `a` is the weight of the current level: 1 stands at its height, 0 at the target's. With
    // heights of -400 (current) and -300 (target), a = 0.25 gives -325.
    const float h = zigguratHeight(targetLevel_) * (1 - a) + zigguratHeight(currentLevel_) * a;
    kiln::Matrix4 temple = landscape;
    if (a > 0.0f) {
        // Separate random numbers for x and y keep the shake from running along one diagonal. It
        // goes into the temple's own matrix, so the entrance below stays steady.
        temple.m[12] += shakeOffset(kiln::randomInt(), a, riseDelay_);
        temple.m[13] += shakeOffset(kiln::randomInt(), a, riseDelay_);
    }
    temple.m[14] += h;
    drawScene(templeScene_.get(), temple, 0);

    // The entrance follows the height sideways, not up: h = -200 moves it by (-8.6, -100, 0).
    const kiln::Matrix4 entrance = moved(landscape, 0.043f * h, 0.5f * h, 0);
    // The doors' clock stands still outside this part of the flight. The entrance, its doors and
    // dust share it and stay in step, while the fire burns on the scene clock.
    if (state_ == kZigguratFlyToStory && flightB_.index > 0) doorClock_ += dt;
    for (kiln::VTAScene* scene : {entranceScene_.get(), entranceDoorsScene_.get(), entranceDustScene_.get()})
        drawScene(scene, entrance, doorClock_);
    drawScene(entranceFireScene_.get(), entrance, sceneClock_);
    return h;
}

// The deferred draws sorted along the camera's view, in the caller's world.
void ZigguratModel::flushSceneQueue(const kiln::Matrix4& world) {
    kiln::Renderer* renderer = kiln::currentRenderer();
    renderer->SetMatrix(kiln::kTransformWorld, &world);
    ApplyCamera();
    // The sort needs the current view direction, from camera to target, so the camera is applied
    // just before the queue is flushed.
    const kiln::Vector3 look{cameraTarget_.x - cameraPosition_.x, cameraTarget_.y - cameraPosition_.y,
                             cameraTarget_.z - cameraPosition_.z};
    kiln::flushDrawQueue(look.x, look.y, look.z);
    // Set again so that later steps start from the caller's world, whatever matrix the queued
    // draws left.
    renderer->SetMatrix(kiln::kTransformWorld, &world);
}

void ZigguratModel::drawParticles(float dt) {
    kiln::Renderer* renderer = kiln::currentRenderer();
    kiln::Matrix4 viewMatrix;
    renderer->getTransform(kiln::kTransformView, &viewMatrix);
    Magic_SetViewMatrix(viewMatrix.m);
    if (featureOn("CS_PARTICLE_ZICURATE")) {
        if (kiln::MP_Manager* particles = kiln::MP_Manager::current())
            static_cast<void>(particles->renderEmitters(kParticleLayer));
        // Emitters are drawn first and moved on afterwards; the second pass of a glow frame has dt
        // = 0 and shows them without a further step.
        kiln::updateEmitterLayer(kParticleLayer, dt);
    }
}

void ZigguratModel::drawStateEffects(const kiln::Matrix4& world) {
    if (state_ == kZigguratLevelGrowth && (stateTimer > 0.0f || riseProgress > 0.0f)) {
        // The effect grows with the level: level 0 gives 1, level 5 gives 1.6, level 15 gives 2.8.
        // It scales both the model and, times 4, the matrix; the offset from the world stays
        // fixed.
        const float s5 = static_cast<float>(currentLevel_) * 1.8f / 15 + 1;
        setSceneModelScale(riseEffectScene_.get(), s5);
        drawScene(riseEffectScene_.get(), scaledThen(4 * s5, moved(world, 0, -50, -40)), sceneClock_);
    } else if (state_ == kZigguratWallsUpgrade && effectTrigger_) {
        drawScene(wallsDustScene_.get(), moved(world, 0, -50, -20), sceneClock_);
        effectTrigger_ = false;
    } else if (state_ == kZigguratSkinUpgrade && effectTrigger_) {
        // Steeper than the growth effect: level 15 gives 3.8, so the model scale is 2.66 and the
        // matrix scale 15.2.
        const float s7 = static_cast<float>(currentLevel_) * 2.8f / 15 + 1;
        setSceneModelScale(skinChangeEffectScene_.get(), 0.7f * s7);
        drawScene(skinChangeEffectScene_.get(), scaledThen(4 * s7, moved(world, -50, -100, -40)), sceneClock_);
    }
}

void ZigguratModel::drawSkyDetail(const kiln::Matrix4& landscape, uint32_t flags) {
    kiln::Renderer* renderer = kiln::currentRenderer();
    const bool detail = hasFlag(flags, kDetailFlag);
    const float clock = sceneClock_;
    renderer->setState(kiln::kStateCullingLock, 1);
    if (detail && featureOn("CS_SUN_STAFF_ZICURATE")) drawScene(sunRaysScene_.get(), landscape, clock * 0.05f);
    renderer->setState(kiln::kStateCullingLock, 0);

    if (detail) {
        drawScene(eagleScene_.get(), landscape, clock);
        drawScene(birdsScene_.get(), landscape, clock * 0.5f);
    }
    // These are indices into emitterScenes_ and must match the order in which that array is
    // filled. They do not give the drawing order.
    enum { kFlies, kSceneFog, kTornado, kWaterDust, kSceneParticles, kWaterSparks };
    // The flies, the water sparks and the scene particles are drawn without the detail flag, so
    // they also feed the glow image.
    drawScene(emitterScenes_[kFlies].get(), landscape, clock);
    if (detail) {
        drawScene(emitterScenes_[kSceneFog].get(), landscape, clock);
        if (tornadoShown(clock)) drawScene(emitterScenes_[kTornado].get(), landscape, clock);
        drawScene(emitterScenes_[kWaterDust].get(), landscape, clock);
        drawScene(groundParticlesScene_.get(), landscape, clock);
    }
    drawScene(emitterScenes_[kWaterSparks].get(), landscape, clock);

    if (featureOn("CS_LENS_FLARE_ZICURATE") && detail)
        drawScene(magicLightScene_.get(), moved(landscape, 0, 700, -100), clock);
    drawScene(emitterScenes_[kSceneParticles].get(), moved(landscape, 0, 0, 750), clock);
}

void ZigguratModel::drawCrystals(const kiln::Matrix4& landscape, float h, uint32_t flags) {
    if (achievementsShown) return;
    // Runs from 0 with the temple at its level 0 height to 1 at h = 0, which lifts the ring's
    // offset from 250 to 1050, on top of the 750 already added. The height of level 0 must not be
    // zero.
    const float rise = 1.0f - h / zigguratHeight(0);
    const kiln::Matrix4 ring = moved(scaledThen(0.19f, moved(landscape, 0, 0, 750)), -170, 900, 800 * rise + 250);
    for (kiln::VTAScene* crystals : {crystalsScene_.get(), oldCrystalsScene_.get()}) {
        setSceneModelScale(crystals, 0.7f);
        if (hasFlag(flags, kDetailFlag)) drawScene(crystals, ring, sceneClock_);
    }
}

void ZigguratModel::DrawLandscape(const kiln::Matrix4& landscape, float, uint32_t flags) {
    const bool detail = hasFlag(flags, kDetailFlag);
    const bool clouds = featureOn("CS_CLOUD_ZICURATE");
    const bool grass = featureOn("CS_ENABLE_GRASS_ZICURATE");
    // Slow scenes run on a fraction of the scene clock: at 0.005 the clouds need 200 units of
    // clock for one unit of their own time.
    if (clouds && detail) drawScene(cloudsScene_.get(), landscape, sceneClock_ * 0.005f);
    for (const std::unique_ptr<kiln::VTAScene>& ground : groundScenes_) drawScene(ground.get(), landscape, 0);
    if (grass && detail) drawScene(staticPlantsScene_.get(), landscape, 0);
    drawScene(oldWallsScene_.get(), landscape, 0);
    drawScene(wallsScene_.get(), landscape, 0);
    if (grass) {
        drawScene(lowPlantsScene_.get(), landscape, 0);
        drawScene(animatedPlantsScene_.get(), landscape, sceneClock_ * 0.3f);
        if (detail) drawScene(groundShadowsScene_.get(), landscape, 0);
        // The detail flag is an input to the rule here, which also weighs the state and the wall
        // timer.
        if (stageShadowShown(state_, wallTimer, detail)) drawScene(stageShadowScene_.get(), landscape, 0);
    }
    if (detail) {
        drawScene(waterfallsScene_.get(), landscape, sceneClock_ * 0.02f);
        drawScene(waterfallDustScene_.get(), landscape, sceneClock_ * 0.02f);
        if (clouds) drawScene(waterFogScene_.get(), landscape, 0);
    }
}

void ZigguratModel::DrawAchievements(const kiln::Matrix4& landscape, float dt) {
    const float s = plaqueScale(cameraHeightOffset(), zigguratHeight(0));
    // The shift makes up for the scale, which leaves the translation untouched: s = 1 shifts
    // nothing, s = 0.8 shifts by (-10, -10, -8). It is computed even while the plaques are hidden,
    // since the cocoon still uses it to fade out.
    achievementTransform_ = moved(scaledThen(s, landscape), -50 * (1 - s), -50 * (1 - s), -40 * (1 - s));
    if (!achievementsShown) {
        // One value between 0 and 1 serves both directions, so closing halfway through the opening
        // continues from there instead of jumping. On the way out the cocoon alone is drawn; the
        // plaques are gone at once.
        plaquesFade_ = std::max(plaquesFade_ - dt, 0.0f);
        const float t = plaqueFadeOutOpacity(plaquesFade_);
        if (t > 0.0f) drawCocoon(t);
        return;
    }
    plaquesFade_ = std::min(plaquesFade_ + dt, 1.0f);
    const float o = plaqueFadeInOpacity(plaquesFade_);
    if (o <= 0.0f) return;
    drawCocoon(o);
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    for (int i = 0; i < kZigguratAchievementCount; ++i) {
        kiln::VTAScene* plaque = achievementScenes_[static_cast<size_t>(i)].get();
        // front() on an empty object list is undefined, so a plaque without objects is skipped.
        if (!plaque || !plaque->getModel() || plaque->getModel()->objects().empty()) continue;
        // Chosen again at every draw, so a newly completed achievement changes its plaque without
        // a reload.
        const std::string texture = plaqueTextureName(i, profile.achievements[static_cast<size_t>(i)].complete);
        kiln::VTAObject* first = plaque->getModel()->objects().front();
        first->setTextureName(1, texture);
        first->setTextureName(6, texture);
        // The plaque being viewed pulses; multiplying by the fade keeps the pulse from breaking
        // through while the plaques appear.
        plaque->setAlpha(i == viewIndex_ ? plaquePulse(sceneClock_) * o : o);
        drawScene(plaque, achievementTransform_, sceneClock_);
    }
}

void ZigguratModel::drawCocoon(float opacity) {
    for (kiln::VTAScene* scene : {cocoonScene_.get(), ornamentScene_.get()}) {
        // setAlpha is called directly on the scene, so drawScene's own null check would come too
        // late.
        if (!scene) continue;
        scene->setAlpha(opacity);
        drawScene(scene, achievementTransform_, sceneClock_);
    }
}

void ZigguratModel::DrawLensFlare(uint32_t flags) {
    kiln::Renderer* renderer = kiln::currentRenderer();
    kiln::Matrix4 view, projection;
    // Both matrices must be read before the camera is dropped, as they place the sun on the
    // screen.
    renderer->getTransform(kiln::kTransformView, &view);
    renderer->getTransform(kiln::kTransformProjection, &projection);
    renderer->setCamera(nullptr);
    renderer->applyCamera();
    renderer->clearDepth();
    // Lights and camera are cleared ahead of the early return, so the renderer is left without
    // them whether or not a flare is drawn.
    renderer->setLights(nullptr);

    // The view looks along negative z, so zero or more means the sun is beside or behind the
    // camera.
    if (projected(kSunDisc, view).z >= 0.0f) return;
    const kiln::Vector3 sun = projected(kSunDisc, matrixProduct(view, projection));
    const float width = static_cast<float>(kiln::DeviceManager::getInstance().getWidth());
    const Flare flare = flareLayout(sun.x, sun.y, width);
    setWindowOrtho(*renderer);
    // Alpha goes into the top byte over white: 0.5 rounds to 128 and gives 0x80FFFFFF. It has to
    // stay within 0 to 1, since a larger value would overflow the byte and wrap to a fainter one.
    const uint32_t colour = static_cast<uint32_t>(std::lround(flare.alpha * 255)) << 24 | 0x00FFFFFFu;
    for (const FlareElement& element : kFlareElements) {
        kiln::Picture* picture = pictureResource(element.picture);
        if (!picture) continue;
        // The pictures belong to the resources and are shared, so blending and colour are set
        // before every draw instead of being assumed.
        picture->additive = 1;
        picture->invalidate();
        picture->setColor(colour);
        const FlarePoint at = flarePoint(flare, element.k);
        if (hasFlag(flags, kDetailFlag)) picture->drawNow(moved(scaleMatrix(element.scale), at.x, at.y, 0));
    }
}
