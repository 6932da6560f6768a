/*
 * Draws one frame of the hub from back to front: sky, statue, rising picture, disc, interface,
 * overlays. The helpers read the timelines and clocks that Update advanced and turn them into
 * scene times, opacities and places. Scenes drawn at once and widgets or scenes left in the draw
 * queue are mixed, so flushes, depth clears and projection changes between the steps decide what
 * covers what. Drawing also writes state: it moves plates and stage buttons, sets scene opacities
 * and advances the particle layers.
 */
#include <cstdint>
#include <memory>

#include "game/board/ElementDrawing.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ShopUpgrades.h"
#include "game/screens/puzzle/PuzzleDrawRules.h"
#include "game/screens/puzzle/PuzzleRules.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/Ambience.h"
#include "game/ui/FadeLayer.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Renderer.h"

using namespace puzzledraw;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr const char* kScreenAtlas = "puzzle_screen_atlas";
// The particle layers: 2 between the disc and the interface, 1 over it.
constexpr int kDiscParticleLayer = 2;
constexpr int kOverlayParticleLayer = 1;
// One field of view serves both the statue and the disc, as they share the frame's camera.
constexpr float kStatueFieldOfView = 13.5f;

// Whole pixels, read once per frame by Draw and handed down, so that projections and placements
// agree within the frame.
Window currentWindow() {
    return {static_cast<int>(guiWindowWidth()), static_cast<int>(guiWindowHeight())};
}

void flush() {
    kiln::flushDrawQueue(0, 0, -1);
}

// The window's projection in pixels, from -depth to depth.
void windowProjection(kiln::Renderer& renderer, const Window& window, float depth) {
    renderer.setOrthoScaled(window.width, window.height, -depth, depth, 1.0f);
}

// For scenes that must land between other immediate draws. A scene is null when its resource is
// missing, and the rest of the frame goes on without it.
void drawAtOnce(kiln::VTAScene* scene, const kiln::Matrix4& world, float time) {
    if (scene) scene->drawNow(world, time, time, false, kWhite);
}

// Unlike drawAtOnce, the scene waits in the draw queue with the widgets and comes out at a flush.
void queue(kiln::VTAScene* scene, const kiln::Matrix4& world, float time) {
    if (scene) scene->enqueue(world, time, time, false, kWhite);
}

// Queued at the widget's centre, `depth` towards the viewer.
void queueAtCentre(kiln::VTAScene* scene, CGuiContainer* widget, float depth, float time) {
    if (!scene || !widget) return;
    const Point at = rectCentre(widget->GetRect());
    queue(scene, kiln::Matrix4::translation(at.x, at.y, depth), time);
}

void draw(CGuiContainer* widget) {
    if (widget) widget->Draw();
}

void drawTooltip(CGuiContainer* widget) {
    if (widget) widget->DrawTooltip();
}

void drawWobbling(CGuiImage* image, float clock) {
    if (image) image->DrawWithMatrix(rotationZMatrix(wobbleAngle(clock)));
}

// The elapsed time of a timeline of one segment.
float elapsed(const kiln::CSegmentTimeline& timeline) {
    return timeline.GetTimeInSegment(0);
}

// A finished timeline counts as not running, so a hub loaded without its intro falls straight
// through the intro branches.
bool running(const kiln::CSegmentTimeline& timeline) {
    return !timeline.IsFinished();
}

// The statue and the disc aim the same camera in turn. A window projection set in between replaces
// its view, so call this again before going back to 3D scenes.
void lookFrom(kiln::Renderer& renderer, kiln::Camera& camera, const View& view) {
    camera.setPosition(view.position);
    camera.setTarget(view.target);
    applyCameraOnce(renderer, camera);
}

// The position of the model's object of that name; false without one (no
// log line: the frame would repeat it).
bool tagPosition(const kiln::VTAScene* scene, const char* name, kiln::Vector3& out) {
    // The index is asked before findObject, which keeps a missing name quiet. `out` stays
    // untouched when the result is false.
    const kiln::VTAModel* model = scene ? scene->getModel() : nullptr;
    if (!model || model->nameIndex().count(name) == 0) return false;
    const kiln::VTAObject* object = model->findObject(name);
    if (object) out = object->getPosition();
    return object != nullptr;
}

void renderParticleLayer(kiln::Renderer& renderer, int layer, float dt) {
    // The particles take the view in force at this moment, so the caller sets its camera or
    // projection first.
    handViewToParticles(renderer);
    if (kiln::MP_Manager* particles = kiln::MP_Manager::current()) static_cast<void>(particles->renderEmitters(layer));
    // Emitters advance here, after being rendered, and not in Update. The step is the dt that
    // Update stored in lastDt.
    kiln::updateEmitterLayer(layer, dt);
}

// --- Sky ---------------------------------------------------------------------------

void drawSky(const PuzzleScreen& hub, kiln::Renderer& renderer, const Window& window) {
    draw(hub.background.get());
    // Puts the queued background on screen before the birds and clouds, which are drawn at once
    // and would otherwise end up under it.
    flush();
    // The exact comparison works because updateBirds clamps the pause at 0 when it runs out.
    if (hub.birdsPause == 0) drawAtOnce(hub.birdsScene.get(), birdsMatrix(window), hub.birdsTime);
    // Clouds run at an eighth of the hub's clock: 8 s on the clock move them by 1 s.
    const float cloudTime = hub.clock * 0.125f;
    const kiln::VTAModel* clouds = hub.cloudsScene ? hub.cloudsScene->getModel() : nullptr;
    // The second copy runs half a cycle ahead of the first, so the two are never at the same
    // point: with a 40 s scene, one at 5 s is paired with one at 25 s.
    const float halfLength = clouds ? clouds->getDuration() / 2 : 0;
    drawAtOnce(hub.cloudsScene.get(), cloudsMatrix(0, window), cloudTime);
    drawAtOnce(hub.cloudsScene.get(), cloudsMatrix(1, window), cloudTime + halfLength);
    // Keeps the sky's depth values from hiding parts of the statue.
    renderer.clearDepth();
}

// --- Statue --------------------------------------------------------------------------

void drawEye(kiln::VTAScene* eye, const char* tag, const PuzzleScreen& hub, const kiln::Matrix4& statue,
             const Window& window) {
    kiln::Vector3 at;
    // The eye sits where the idle pose's model has its tag. Without the eye, the pose or the tag,
    // nothing is drawn.
    if (!eye || !tagPosition(hub.idlePoseScene.get(), tag, at)) return;
    drawAtOnce(eye, eyeMatrix(eyeAngles(hub.pointerX, hub.pointerY, window), at, statue), 0);
}

// The top of the statue: its intro, the spin after a stage change, else the
// idle pose whose eyes follow the pointer.
void drawStatueTop(const PuzzleScreen& hub, kiln::Renderer& renderer, const kiln::Matrix4& statue,
                   const Window& window) {
    // The intro wins over the spin, so a stage clicked during the intro does not cut it short.
    if (running(hub.introTimeline)) {
        drawAtOnce(hub.statueTopScene.get(), statue, elapsed(hub.introTimeline));
        return;
    }
    if (running(hub.spinTimeline)) {
        drawAtOnce(hub.statueSpinScene.get(), statue, elapsed(hub.spinTimeline));
        return;
    }
    drawAtOnce(hub.idlePoseScene.get(), statue, hub.clock);
    // The eyes are drawn over the finished pose, whatever depth the face left behind.
    renderer.clearDepth();
    drawEye(hub.leftEyeScene.get(), "tag_eye_left", hub, statue, window);
    drawEye(hub.rightEyeScene.get(), "tag_eye_right", hub, statue, window);
}

void drawStatue(const PuzzleScreen& hub, kiln::Renderer& renderer, kiln::Camera& camera, const kiln::Matrix4& statue,
                const Window& window) {
    lookFrom(renderer, camera, statueView(hub.introTopTimeline.GetSegmentProgress(0, kiln::kCurveCosineRise)));
    drawAtOnce(hub.statueBottomScene.get(), statue, 0);
    drawStatueTop(hub, renderer, statue, window);
    for (const PuzzleScreen::StageGlow& glow : hub.glows) {
        if (!glow.scene) continue;
        // The level comes from updateStageButtons, which fades it towards lit or unlit once the
        // intro is over.
        glow.scene->setAlpha(glow.level);
        drawAtOnce(glow.scene.get(), statue, hub.clock);
    }
}

// --- Rising picture and disc -----------------------------------------------------------

float remainingRise(const PuzzleScreen& hub) {
    // Falls to 0 over the timeline's second segment, 1.5 s long; the first has length 0. The
    // picture and the disc both use it, so they rise together.
    return hub.discRiseTimeline.GetSegmentProgress(1, kiln::kCurveCosineFall);
}

void drawRisingPicture(const PuzzleScreen& hub, kiln::Renderer& renderer, const Window& window) {
    windowProjection(renderer, window, 1000.0f);
    renderer.clearDepth();
    kiln::Picture* frame = elementAtlasPicture(kScreenAtlas, risingFrameName(hub.pieceClock));
    // A missing frame skips the picture alone; the disc is still drawn after it.
    if (!frame) return;
    const Point at = risingPlace(remainingRise(hub), window);
    frame->drawNow(kiln::Matrix4::translation(at.x, at.y, 0));
}

float discTime(const PuzzleScreen& hub) {
    // The disc's animation shows during a completion, after the intro, until its timeline ends. At
    // other times the disc rests at time 0.
    const bool completing = hub.stageCompleted && !running(hub.introTimeline) && running(hub.discTimeline);
    return completing ? elapsed(hub.discTimeline) : 0;
}

// The disc turns and rises on the statue's placement with its correction.
void drawDisc(const PuzzleScreen& hub, kiln::Renderer& renderer, kiln::Camera& camera, const kiln::Matrix4& base) {
    // The rising picture left a window projection behind, so the camera has to be applied again.
    lookFrom(renderer, camera, discView(hub.pieceClock));
    const float turn = hub.switchTimeline.GetSegmentProgress(0, kiln::kCurveCosineRise);
    const kiln::Matrix4 world = matrixProduct(base, discMatrix(turn, remainingRise(hub)));
    drawAtOnce(hub.discScene.get(), world, discTime(hub));
    // The emitter scene and the pieces use the disc's own matrix, so they stay fixed to it while
    // it turns and rises.
    if (running(hub.emitterTimeline)) drawAtOnce(hub.openEmitterScene.get(), world, elapsed(hub.emitterTimeline));
    const bool flashing = running(hub.flashTimeline);
    const float flash = hub.flashTimeline.GetSegmentProgress(0, kiln::kCurveLinearFall);
    for (const std::unique_ptr<kiln::VTAScene>& piece : hub.pieceScenes) {
        if (!piece) continue;
        // A running flash overrides the opacity of the pieces, all with the same value: 0.1 s into
        // its 0.5 s that is 0.8. Otherwise they keep what RefreshPieces or the opening gave them.
        if (flashing) piece->setAlpha(flash);
        drawAtOnce(piece.get(), world, 0);
    }
    // Lets the particles show over the disc while still using the disc's view.
    renderer.clearDepth();
    renderParticleLayer(renderer, kDiscParticleLayer, hub.lastDt);
}

// --- Interface --------------------------------------------------------------------------

void drawSelectedGlow(const PuzzleScreen& hub) {
    // The selection indexes a std::array, which does no range check of its own; valid stages are 0
    // to 7.
    if (hub.selectedStage < 0 || hub.selectedStage >= PuzzleScreen::kStageCount) return;
    queueAtCentre(hub.selectedGlowScene.get(), hub.stageButtons[hub.selectedStage].get(), 0,
                  selectedGlowTime(hub.clock));
}

// The reward of a completed stage pops in, holds, then grows as it fades.
void drawReward(const PuzzleScreen& hub, const Window& window) {
    if (!hub.rewardPicture || !hub.stageCompleted || running(hub.introTimeline)) return;
    const RewardPop pop = rewardPop(hub.completionTimeline);
    if (!pop.shown) return;
    hub.rewardPicture->setColor(withAlpha(pop.opacity));
    hub.rewardPicture->drawNow(rewardMatrix(pop.scale, window));
    // The hub does not own this picture, so the faded tint must not outlast this draw.
    hub.rewardPicture->setColor(kWhite);
}

// The plates rise into place over the slide's last second; the buttons on
// them follow.
void drawPlates(const PuzzleScreen& hub, const Window& window) {
    // The timeline's first segment holds the plates away and its second, 1 s long, brings them in.
    // With a 3 s statue intro they move from 2 s to 3 s.
    const float offset = plateSlide(hub.slideTimeline.GetSegmentProgress(1, kiln::kCurveCosineFall), window);
    for (CGuiImage* plate : {hub.backPlate.get(), hub.rightPlate.get(), hub.playColumn.get()}) {
        if (!plate) continue;
        // Set before the buttons are drawn further down, since their places depend on the plates.
        plate->SetY(offset);
        plate->Draw();
    }
    draw(hub.collectionFrame.get());
    draw(hub.collectionButton.get());
    drawWobbling(hub.collectionNotice.get(), hub.clock);
    // The casts give the braced list a single element type; a mix of button, image and label
    // pointers would not compile.
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(hub.backButton.get()), static_cast<CGuiContainer*>(hub.shopButton.get()),
          static_cast<CGuiContainer*>(hub.playButton.get()), static_cast<CGuiContainer*>(hub.titlePlate.get()),
          static_cast<CGuiContainer*>(hub.titleLabel.get())})
        draw(widget);
}

void drawShopNotice(const PuzzleScreen& hub) {
    // The profile is asked every frame, so the marker disappears as soon as no new upgrade is
    // left.
    if (!hub.shopNotice || !shop::hasNewShopUpgrade(CPlayerProfile::getInstance())) return;
    drawWobbling(hub.shopNotice.get(), hub.clock);
    // A negative time means the pulse is off; the marker itself goes on wobbling.
    if (hub.shopNoticeTime >= 0) queueAtCentre(hub.shopNoticeScene.get(), hub.shopNotice.get(), 0, hub.shopNoticeTime);
}

// The stage buttons come in from both sides over the slide's last second.
void drawStageButtons(const PuzzleScreen& hub, const Window& window) {
    const float remaining = hub.slideTimeline.GetSegmentProgress(1, kiln::kCurveCosineFall);
    for (int i = 0; i < PuzzleScreen::kStageCount; ++i) {
        CGuiButton* button = hub.stageButtons[i].get();
        if (!button) continue;
        // The place is computed afresh from the remaining slide each frame, so nothing adds up
        // between frames and a relayout needs no correction here.
        button->SetX(stageButtonSlide(i, remaining, window));
        button->Draw();
    }
}

void drawInterface(const PuzzleScreen& hub, kiln::Renderer& renderer, const Window& window) {
    windowProjection(renderer, window, 1000.0f);
    drawSelectedGlow(hub);
    windowProjection(renderer, window, 1000.0f);
    renderer.clearDepth();
    drawReward(hub, window);
    drawPlates(hub, window);
    drawShopNotice(hub);
    // Ten units towards the viewer, well inside the projection's depth of 1000, puts the animation
    // in front of the button.
    if (running(hub.playIdleTimeline))
        queueAtCentre(hub.playIdleScene.get(), hub.playButton.get(), 10, elapsed(hub.playIdleTimeline));
    drawStageButtons(hub, window);
    // Tooltips come after all the buttons, so that a neighbouring button does not cover one.
    for (CGuiContainer* widget :
         {hub.circleArea.get(), static_cast<CGuiContainer*>(hub.shopButton.get()),
          static_cast<CGuiContainer*>(hub.collectionButton.get()), static_cast<CGuiContainer*>(hub.playButton.get()),
          static_cast<CGuiContainer*>(hub.backButton.get())})
        drawTooltip(widget);
    // Empties the queue before the overlays, whose particles are drawn at once and belong on top.
    flush();
}

// --- Overlays ----------------------------------------------------------------------------

// The white the hub comes up from over its first second, on slow machines only.
void drawFadeIn(const PuzzleScreen& hub, kiln::Renderer& renderer, const Window& window) {
    if (!hub.fadeRect || !running(hub.fadeInTimeline)) return;
    if (kiln::FeatureTable::getInstance().getScore() >= FadeLayer::kSlowMachineScore) return;
    // Linear over the 1 s timeline: 0.25 s in, the white still has opacity 0.75.
    const float f = hub.fadeInTimeline.GetSegmentProgress(0, kiln::kCurveLinearFall);
    if (f <= 0) return;
    hub.fadeRect->setColor(withAlpha(f));
    renderer.clearDepth();
    windowProjection(renderer, window, 1000.0f);
    hub.fadeRect->drawNow(windowCentreMatrix(window.width, window.height));
}

void drawOverlays(const PuzzleScreen& hub, kiln::Renderer& renderer, const Window& window) {
    windowProjection(renderer, window, 10000.0f);
    renderer.clearDepth();
    renderParticleLayer(renderer, kOverlayParticleLayer, hub.lastDt);
    // Hints come after the overlay particles and before the fade, so the fade covers them too.
    if (!hub.hintQueue.empty() && hub.hintQueue.front()) hub.hintQueue.front()->Draw();
    drawFadeIn(hub, renderer, window);
}

}  // namespace

void PuzzleScreen::Draw() {
    kiln::Renderer* renderer = beginPopupDraw(10000.0f);
    // Without a renderer the whole frame is skipped, including the particle step.
    if (!renderer) return;
    const Window window = currentWindow();
    drawSky(*this, *renderer, window);

    // One camera for the statue and the disc, made for this frame.
    const std::unique_ptr<kiln::Camera> camera =
        makeAmbienceCamera(static_cast<float>(window.width), static_cast<float>(window.height), kStatueFieldOfView);
    // The window's shape selects both the statue's placement and the disc's correction, so the two
    // must come from the same shape.
    const puzzlehub::WindowShape shape = puzzlehub::windowShape(window.width, window.height);
    const kiln::Matrix4 statue = puzzlehub::statueMatrix(shape);
    drawStatue(*this, *renderer, *camera, statue, window);
    drawRisingPicture(*this, *renderer, window);
    drawDisc(*this, *renderer, *camera, matrixProduct(statue, puzzlehub::discCorrection(shape)));

    drawInterface(*this, *renderer, window);
    drawOverlays(*this, *renderer, window);
}
