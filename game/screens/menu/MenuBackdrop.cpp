/*
 * Builds the animated scenery behind the menus and draws it in separate steps, working out
 * positions and animation times at each draw from the window size and the caller's clock. create()
 * makes the scenes and a private copy of the particle emitter; destroy() gives them up. Within a
 * frame makeCamera() must come before applyCamera(), and flushScenes() drops the camera again, so
 * drawing through the camera belongs between them. The variant and the window shape pick the scene
 * matrices, while the flames are laid out in window pixels. A missing scene, emitter, picture or
 * renderer is skipped.
 */
#include "game/screens/menu/MenuBackdrop.h"

#include <cmath>
#include <utility>

#include "game/board/ElementDrawing.h"
#include "game/ui/Ambience.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"
#include "platform/particles/MagicParticles.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr const char* kEmitterName = "emitter_scene_particles";

// Null without a device manager, so the drawing steps test the result before they touch the
// renderer.
kiln::Renderer* currentRenderer() {
    return kiln::DeviceManager::exists() ? kiln::DeviceManager::getInstance().getRenderer() : nullptr;
}

// n reference pixels of the 1920 x 1080 layout across a window `size` wide
// (or high), floored.
float refPixels(float n, float size, float reference) {
    // The floor keeps layout positions on whole pixels: 200 reference pixels in a window 1280 wide
    // give 133.3, so 133.
    return std::floor(n * size / reference);
}

// Elements 0, 5 and 10 are the x, y and z diagonal; element 15 keeps the identity's 1.
kiln::Matrix4 uniformScale(float s) {
    kiln::Matrix4 m = kiln::Matrix4::identity();
    m.m[0] = m.m[5] = m.m[10] = s;
    return m;
}

kiln::Matrix4 product(const kiln::Matrix4& a, const kiln::Matrix4& b) {
    kiln::Matrix4 out;
    kiln::multiplyMatrices(out, a, b);
    return out;
}

// Null when the resource is of another type or has no model; dynamic_cast also passes a null
// resource through as null.
std::unique_ptr<kiln::VTAScene> makeScene(const std::string& id) {
    auto* resource = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource(id));
    kiln::VTAModel* model = resource ? resource->model() : nullptr;
    return model ? std::make_unique<kiln::VTAScene>(model, 0) : nullptr;
}

// 5:4 windows share the 4:3 scenes, and create() uses this test to choose them.
bool isNarrow(BackdropAspect aspect) {
    return aspect == BackdropAspect::k4x3 || aspect == BackdropAspect::k5x4;
}

}  // namespace

// The row number is also the index into ambient_. Keep as many rows as kAmbientCount: a missing
// row would be zero-filled, and its null resource name can't become the std::string that makeScene
// takes.
const std::array<AmbientSceneTiming, MenuBackdrop::kAmbientCount> MenuBackdrop::kAmbientScenes = {{
    {"bug_1_vta", 10, 30, true},
    {"bug_3_vta", 5, 25, true},
    {"butterfly_1_vta", 10, 15, false},
    {"butterfly_2_vta", 10, 25, false},
    {"butterfly_3_vta", 5, 25, false},
    {"leaf_1_vta", 0, 20, false},
    {"leaf_2_vta", 3, 18, false},
    {"leaf_3_vta", 5, 22, false},
    {"leaf_4_vta", 7, 16, false},
}};

// scaledBase and frameUsesSceneMatrix keep their default of true, so the frame scales with the
// scene matrix and the two frameScale values go unused.
MenuBackdropVariant MenuBackdropVariant::moreMenu() {
    MenuBackdropVariant v;
    v.frameScene = "pause_more_frame_vta";
    v.frameScene4x3 = "pause_more_frame_4x3_vta";
    v.foliage4x3 = {-15, 0, -20};
    v.foliage5x4 = {-15, 0, -30};
    v.foliage16x10 = {-5, 0, -20};
    return v;
}

// With the frame left out of queueScenes(), the caller has to call queueFrame() before
// flushScenes() for the frame to be part of that flush.
MenuBackdropVariant MenuBackdropVariant::options() {
    MenuBackdropVariant v = moreMenu();
    v.frameInSceneQueue = false;
    return v;
}

// Insects and ambient scenes stay unscaled here, and the frame takes its own two scales in place
// of the scene matrix.
MenuBackdropVariant MenuBackdropVariant::help() {
    MenuBackdropVariant v;
    v.frameScene = "help_frame_vta";
    v.frameScene4x3 = "help_frame_4x3_vta";
    v.scaledBase = false;
    v.frameUsesSceneMatrix = false;
    v.frameScale5x4 = 0.95f;
    v.frameScale16x10 = 0.9f;
    v.foliage4x3 = {-25, 0, -20};
    v.foliage5x4 = {-10, 0, -5};
    v.foliage16x10 = {30, 0, 25};
    return v;
}

MenuBackdrop::MenuBackdrop(MenuBackdropVariant variant) : variant_(std::move(variant)) {}

// Defined here because the header merely declares VTAScene and Camera, and deleting them through
// unique_ptr needs the full types.
MenuBackdrop::~MenuBackdrop() {
    destroy();
}

// The window shape is read once for the choice of scenes, whereas the matrices follow the shape at
// each draw; a window that changes shape keeps its scenes until the next create(). Call destroy()
// before creating again, since emitter_ is overwritten here.
void MenuBackdrop::create() {
    const bool narrow = isNarrow(currentAspect());
    foliage_ = makeScene(narrow ? "foliage_back_4x3_vta" : "foliage_back_vta");
    frame_ = makeScene(narrow ? variant_.frameScene4x3 : variant_.frameScene);
    emitter_ = nullptr;
    emitterId_ = 0;
    if (kiln::MP_Manager* particles = kiln::MP_Manager::current())
        if (kiln::MP_Emitter* source = particles->findEmitter(kEmitterName)) {
            // A copy is played so that state, scale and position set here belong to this backdrop
            // and not to the emitter found by name.
            emitterId_ = particles->duplicateEmitter(source->id, 0);
            emitter_ = particles->getEmitter(emitterId_);
            if (emitter_) {
                if (variant_.particleScale > 0.0f) Magic_SetScale(emitter_->id, variant_.particleScale);
                emitter_->setState(1);
            }
        }
    for (int i = 0; i < kAmbientCount; ++i) ambient_[static_cast<size_t>(i)] = makeScene(kAmbientScenes[i].resource);
}

void MenuBackdrop::destroy() {
    foliage_.reset();
    frame_.reset();
    if (emitter_) {
        // The particle manager may have gone before the screen.
        if (kiln::MP_Manager* particles = kiln::MP_Manager::current())
            static_cast<void>(particles->deleteEmitter(emitterId_));
        // Cleared even when the manager has gone, so a second call doesn't try to delete by an old
        // id.
        emitter_ = nullptr;
        emitterId_ = 0;
    }
    for (auto& scene : ambient_) scene.reset();
    camera_.reset();
}

void MenuBackdrop::setEmitterState(int state) {
    if (emitter_) emitter_->setState(state);
}

void MenuBackdrop::makeCamera() {
    float w, h;
    elementWindowSize(w, h);
    camera_ = makeAmbienceCamera(w, h);
}

void MenuBackdrop::applyCamera(bool particleView) {
    kiln::Renderer* renderer = currentRenderer();
    if (!renderer || !camera_) return;
    applyCameraOnce(*renderer, *camera_);
    if (!particleView) return;
    kiln::Matrix4 view;
    // Read back after applyCameraOnce, so the particle kit gets the view that was just applied.
    renderer->getTransform(kiln::kTransformView, &view);
    Magic_SetViewMatrix(view.m);
}

// The offset shifts where in its cycle a scene begins: with offset 10 and period 30, clock 0 gives
// t = 10, clock 19 gives 29 and clock 20 wraps to 0, where the animation starts again. After t
// reaches the duration the scene stays hidden until the next wrap; a duration as long as the
// period leaves no gap.
bool MenuBackdrop::ambientTime(float clock, float offset, float period, float duration, float& t) {
    t = std::fmod(clock + offset, period);
    return t < duration;
}

void MenuBackdrop::drawInsects(float clock) {
    const kiln::Matrix4 base = baseMatrix(currentAspect());
    for (int i = 0; i < kAmbientCount; ++i) {
        kiln::VTAScene* scene = ambient_[static_cast<size_t>(i)].get();
        // The queued scenes are left to queueScenes(), which applies the opposite test, so no
        // scene is drawn by both.
        if (!scene || !kAmbientScenes[i].drawnAtOnce) continue;
        float t = 0;
        if (ambientTime(clock, kAmbientScenes[i].offset, kAmbientScenes[i].period, scene->getModel()->getDuration(), t))
            scene->drawNow(base, t, t, false, 0xFFFFFFFF);
    }
}

// Everything follows from the clock, so equal arguments give equal flames and no state is kept.
// kPhase sets the three flames apart in time. The sines run at different rates, which makes their
// product look irregular. k indexes the tables unchecked and must be 0 to 2.
FlameDraw MenuBackdrop::flame(int k, float clock, float w, float width, float height) {
    auto px = [width](float n) { return refPixels(n, width, 1920); };
    auto py = [height](float n) { return refPixels(n, height, 1080); };
    static constexpr float kPhase[kFlameCount] = {0.0f, 0.2f, 0.4f};
    static constexpr float kScale[kFlameCount] = {1.1f, 1.0f, 0.9f};
    const float h = (clock + kPhase[k]) * kTwoPi;
    const float S = (1 + std::sin(0.1f * h)) / 2;
    // A, B and C swing between 0.5 and 1. For k = 0 at clock 0 all the sines are 0, so each factor
    // is 0.75 and alpha is 127.5 * 0.421875 = 53.8, cut to 53, or 0x35 in the colour's top byte.
    const float A = (1 + (1 + std::sin(1.1f * h)) / 2) / 2;
    const float B = (1 + (1 + std::sin(0.4f * h)) / 2) / 2;
    const float C = (1 + (1 + std::sin(2.5f * h)) / 2) / 2;
    const float Q = (1 + std::sin(1.1f * h)) / 2;
    const float R = (1 + std::sin(2.5f * h)) / 2;
    // In a 1920 x 1080 window, at scale 1, the left copies sit at x = 0, -100 and -200 and the
    // right ones at 1420, 1520 and 1620, so the pairs spread outwards by 100 a step.
    float alpha = 0, dx = 0, dy = 0, rightX = px(1420);
    switch (k) {
        case 0:
            alpha = 127.5f * A * B * C;
            dy = -py(540) - py(200);
            break;
        case 1:
            alpha = 127.5f * (0.3f + 0.7f * Q) * B * C;
            dx = -px(100);
            dy = py(150) - py(540);
            rightX += px(200);
            break;
        default:
            alpha = 127.5f * (0.2f + 0.8f * Q) * B * (0.8f + 0.2f * R);
            dx = -px(200);
            dy = py(300) - py(540);
            // Two floored steps, not one of 400: in a window 1600 wide this adds 166 + 166 = 332,
            // where px(400) would give 333.
            rightX += px(200) + px(200);
            break;
    }
    FlameDraw out;
    out.alpha = static_cast<int>(alpha);
    out.color = (static_cast<uint32_t>(out.alpha) << 24) | 0x00FFFFFFu;
    // S runs from 0 to 1, so a flame grows by at most 0.05 over its base scale.
    const float s = kScale[k] + 0.05f * S;
    // At scale 1 the two w / 2 terms cancel and leave dx. Vertically, k = 0 in a window 1080 high
    // comes to -540 - 200 + 1080 = 340.
    out.left = product(product(kiln::Matrix4::translation(w / 2 + dx, dy, 0), uniformScale(s)),
                       kiln::Matrix4::translation(-w / 2, py(1080), 0));
    out.right = product(kiln::Matrix4::translation(rightX, 0, 0), out.left);
    return out;
}

void MenuBackdrop::drawFlames(float clock) {
    auto* resource =
        dynamic_cast<kiln::PictureResource*>(kiln::ResourceManager::getInstance().getResource("flame_picture"));
    kiln::Picture* picture = resource ? resource->picture() : nullptr;
    if (!picture) return;
    float width, height;
    elementWindowSize(width, height);
    // Set on the resource's own picture, as is the colour below, and not put back afterwards.
    picture->additive = 1;
    const float w = picture->getWidth();
    for (int k = 0; k < kFlameCount; ++k) {
        const FlameDraw f = flame(k, clock, w, width, height);
        picture->setColor(f.color);
        picture->drawNow(f.left);
        picture->drawNow(f.right);
    }
}

void MenuBackdrop::queueScenes(float clock) {
    const BackdropAspect aspect = currentAspect();
    if (foliage_) foliage_->enqueue(foliageMatrix(aspect), clock, clock, false, 0xFFFFFFFF);
    if (variant_.frameInSceneQueue) queueFrame(clock);
    // Foliage has its own matrix with an offset and a further scale; the ambient scenes share the
    // plain base matrix.
    const kiln::Matrix4 base = baseMatrix(aspect);
    for (int i = 0; i < kAmbientCount; ++i) {
        kiln::VTAScene* scene = ambient_[static_cast<size_t>(i)].get();
        if (!scene || kAmbientScenes[i].drawnAtOnce) continue;
        float t = 0;
        if (ambientTime(clock, kAmbientScenes[i].offset, kAmbientScenes[i].period, scene->getModel()->getDuration(), t))
            scene->enqueue(base, t, t, false, 0xFFFFFFFF);
    }
}

void MenuBackdrop::queueFrame(float clock) {
    if (frame_) frame_->enqueue(frameMatrix(currentAspect()), clock, clock, false, 0xFFFFFFFF);
}

void MenuBackdrop::flushScenes() {
    kiln::Vector3 direction{0, 1024, 0};
    if (camera_) {
        const kiln::Vector3 p = camera_->getPosition(), t = camera_->getTarget();
        // Target minus position. The camera at (0, -1024, 0) looking at the origin gives (0, 1024,
        // 0), the same as the fallback above.
        direction = {t.x - p.x, t.y - p.y, t.z - p.z};
    }
    kiln::flushDrawQueue(direction.x, direction.y, direction.z);
    if (kiln::Renderer* renderer = currentRenderer()) renderer->clearDepth();
    // From here applyCamera() does nothing until makeCamera() is called again.
    camera_.reset();
}

void MenuBackdrop::stepEmitter(float lastFrameTime) {
    if (!emitter_) return;
    float w, h;
    elementWindowSize(w, h);
    emitter_->setScale(1.0f);
    // Recomputed at each step, so the emitter follows a resized window: 1280 x 720 gives (640,
    // 720).
    emitter_->setPosition(refPixels(960, w, 1920), refPixels(1080, h, 1080), 0);
    emitter_->setDirection(kiln::makeEmitterDirection(3));
    // The frame time is in seconds and is passed on in thousandths: 0.016 becomes 16.
    emitter_->update(static_cast<double>(lastFrameTime) * 1000.0);
}

void MenuBackdrop::setTooltipProjection() {
    kiln::Renderer* renderer = currentRenderer();
    if (!renderer) return;
    float w, h;
    elementWindowSize(w, h);
    renderer->setOrthoScaled(static_cast<int>(w), static_cast<int>(h), -10000.0f, 10000.0f, 1.0f);
    renderer->clearDepth();
}

void MenuBackdrop::drawParticles(float lastFrameTime) {
    kiln::MP_Manager* particles = kiln::MP_Manager::current();
    if (!particles) return;
    if (kiln::Renderer* renderer = currentRenderer()) {
        kiln::Matrix4 view;
        // This takes whatever view is current at the call, so the transforms the caller set last
        // decide how the particles are placed.
        renderer->getTransform(kiln::kTransformView, &view);
        Magic_SetViewMatrix(view.m);
        static_cast<void>(particles->renderEmitters(0));
    }
    // Outside the renderer test, so the particles keep moving even when nothing can be drawn.
    kiln::updateEmitterLayer(kiln::kAllEmitterLayers, lastFrameTime);
}

// Without a device manager the shape counts as wide. kNone is treated like wide by the code here:
// plain scenes, identity scene matrix and no foliage offset.
BackdropAspect MenuBackdrop::currentAspect() {
    if (!kiln::DeviceManager::exists()) return BackdropAspect::kWide;
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    if (device.isAspect4x3()) return BackdropAspect::k4x3;
    if (device.isAspect5x4()) return BackdropAspect::k5x4;
    if (device.isAspect16x10()) return BackdropAspect::k16x10;
    if (device.isAspectWide()) return BackdropAspect::kWide;
    return BackdropAspect::kNone;
}

// 0.9375 equals 5:4 divided by 4:3 (1.25 / 1.3333), and 0.9 equals 16:10 divided by 16:9. 4:3
// windows need no scale, having scenes of their own.
kiln::Matrix4 MenuBackdrop::sceneMatrix(BackdropAspect aspect) {
    if (aspect == BackdropAspect::k5x4) return uniformScale(0.9375f);
    if (aspect == BackdropAspect::k16x10) return uniformScale(0.9f);
    return kiln::Matrix4::identity();
}

kiln::Matrix4 MenuBackdrop::baseMatrix(BackdropAspect aspect) const {
    return variant_.scaledBase ? sceneMatrix(aspect) : kiln::Matrix4::identity();
}

// The offset is multiplied in between the base scale and the fixed 0.9; as shifts and scales don't
// commute, another order would move the foliage. With a scaled base, a 5:4 window ends at 0.9375 *
// 0.9 = 0.84375.
kiln::Matrix4 MenuBackdrop::foliageMatrix(BackdropAspect aspect) const {
    kiln::Matrix4 m = baseMatrix(aspect);
    const kiln::Vector3* offset = nullptr;
    if (aspect == BackdropAspect::k4x3) offset = &variant_.foliage4x3;
    if (aspect == BackdropAspect::k5x4) offset = &variant_.foliage5x4;
    if (aspect == BackdropAspect::k16x10) offset = &variant_.foliage16x10;
    if (offset) m = product(m, kiln::Matrix4::translation(offset->x, offset->y, offset->z));
    return product(m, uniformScale(0.9f));
}

// 4:3 and wide windows get the identity by either path, so the variant's choice matters just for
// 5:4 and 16:10.
kiln::Matrix4 MenuBackdrop::frameMatrix(BackdropAspect aspect) const {
    if (variant_.frameUsesSceneMatrix) return sceneMatrix(aspect);
    if (aspect == BackdropAspect::k5x4) return uniformScale(variant_.frameScale5x4);
    if (aspect == BackdropAspect::k16x10) return uniformScale(variant_.frameScale16x10);
    return kiln::Matrix4::identity();
}
