/*
 * Draws one frame of the quest map from back to front: the sky and temples, the clouds and paths,
 * the caps, the birds and hover glow, then the window-pixel overlay, the foliage and the tooltips.
 * Scenes and pictures mostly go into a shared draw queue, so the queue has to be flushed before
 * the camera, the projection or the depth buffer changes for the next layer. The animation clocks
 * read here are advanced by Update. The map layers use the camera set by ApplyMapCamera, while the
 * overlay works in pixels and reaches map objects by projecting them through viewProjection.
 */
#include <cmath>
#include <cstdint>

#include "game/board/ElementDrawing.h"
#include "game/data/PlayerProfile.h"
#include "game/data/ShopUpgrades.h"
#include "game/screens/quest/QuestDrawRules.h"
#include "game/screens/quest/QuestMapRules.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/Ambience.h"
#include "game/ui/FadeLayer.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Renderer.h"

using namespace questdraw;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

int windowWidth() {
    return static_cast<int>(guiWindowWidth());
}
int windowHeight() {
    return static_cast<int>(guiWindowHeight());
}

// Draws what has been queued so far, under the camera and projection that are current at this
// moment.
void flush() {
    kiln::flushDrawQueue(0, 0, -1);
}

// The window's projection in pixels, depths -1000 to 1000, on a clear depth.
void beginOverlay(kiln::Renderer& renderer) {
    renderer.clearDepth();
    renderer.setOrthoScaled(windowWidth(), windowHeight(), -1000.0f, 1000.0f, 1.0f);
}

// The flush has to come first: the queued layer still needs its own depth, and the cleared depth
// then lets the next layer cover it whatever the distances in the scene.
void flushLayer(kiln::Renderer& renderer) {
    flush();
    renderer.clearDepth();
}

// A scene that is null is skipped, so callers pass their scene members on without testing them.
void queue(kiln::VTAScene* scene, const kiln::Matrix4& world, float time) {
    if (scene) scene->enqueue(world, time, time, false, kWhite);
}

void queue(const std::unique_ptr<kiln::VTAScene>& scene, const kiln::Matrix4& world, float time) {
    queue(scene.get(), world, time);
}

// Bypasses the queue, so the scene is drawn ahead of anything still waiting there.
void drawAtOnce(kiln::VTAScene* scene, const kiln::Matrix4& world, float time) {
    if (scene) scene->drawNow(world, time, time, false, kWhite);
}

void drawAtOnce(const std::unique_ptr<kiln::VTAScene>& scene, const kiln::Matrix4& world, float time) {
    drawAtOnce(scene.get(), world, time);
}

void queue(kiln::Picture* picture, const kiln::Matrix4& world) {
    if (picture) picture->enqueue(world);
}

// The picture is looked up by atlas and name on each call; a lookup that gives null draws nothing.
void queue(const FramePicture& frame, const kiln::Matrix4& world) {
    queue(elementAtlasPicture(frame.atlas, frame.name), world);
}

void draw(CGuiContainer* widget) {
    if (widget) widget->Draw();
}

void drawTooltip(CGuiContainer* widget) {
    if (widget) widget->DrawTooltip();
}

template <class Widget>
void draw(const std::unique_ptr<Widget>& widget) {
    draw(widget.get());
}

template <class Widget>
void drawTooltip(const std::unique_ptr<Widget>& widget) {
    drawTooltip(widget.get());
}

WindowShape currentWindowShape() {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    return windowShape(device.isAspect4x3(), device.isAspect5x4(), device.isAspect16x10());
}

// The shop button's notification wobbles while an upgrade waits; its glow
// plays for the first seconds of the visit.
void drawShopNotifier(const QuestScreen& screen) {
    if (!screen.notifierImage || !shop::hasNewShopUpgrade(CPlayerProfile::getInstance())) return;
    screen.notifierImage->DrawWithMatrix(rotationZMatrix(notifierAngle(screen.sceneClock)));
    // A negative timer means the glow is over; updateNotifier sets it to -1 after two seconds,
    // while the wobble goes on as long as an upgrade waits.
    if (screen.notifierTimer < 0) return;
    // The glow is centred on the image and rounded down to whole pixels: edges at 10 and 35 give
    // 22.
    const GuiRect r = screen.notifierImage->GetRect();
    queue(screen.notifierScene,
          kiln::Matrix4::translation(std::floor((r.left + r.right) / 2), std::floor((r.top + r.bottom) / 2), 0),
          screen.notifierTimer);
}

// The foliage and the achievements frame around the map, under a fixed camera.
void drawFoliage(const QuestScreen& screen, kiln::Renderer& renderer) {
    // This camera replaces the overlay's pixel projection, so Draw flushes before calling here and
    // calls beginOverlay again afterwards.
    const auto foliageCamera = makeAmbienceCamera(guiWindowWidth(), guiWindowHeight());
    applyCameraOnce(renderer, *foliageCamera);
    handViewToParticles(renderer);
    const WindowShape shape = currentWindowShape();
    queue(screen.foliageScene, foliageMatrix(shape), screen.sceneClock);
    queue(screen.achievementsFrameScene, achievementsFrameMatrix(shape), screen.sceneClock);
}

// The white fade the map appears from, on slow machines only.
void drawIntroFade(const QuestScreen& screen, kiln::Renderer& renderer) {
    if (!screen.fadeRect || screen.introTimeline.IsFinished()) return;
    if (kiln::FeatureTable::getInstance().getScore() >= FadeLayer::kSlowMachineScore) return;
    // The value falls as the first segment runs and serves directly as the white's opacity; at 0
    // there is nothing left to draw.
    const float p = screen.introTimeline.GetSegmentProgress(0, kiln::kCurveLinearFall);
    if (p <= 0) return;
    screen.fadeRect->setColor(withAlpha(p));
    // The cleared depth lets the rectangle cover the whole picture, whatever was drawn before it.
    beginOverlay(renderer);
    screen.fadeRect->drawNow(windowCentreMatrix(windowWidth(), windowHeight()));
}

// The sky, the sea, the far waterfalls and the temples.
void drawFarLayer(QuestScreen& screen) {
    const float t = screen.sceneClock;
    const kiln::Matrix4& world = screen.worldMatrix;
    queue(screen.backgroundScene, world, t);
    // The waterfalls play at three tenths of the scene's speed: ten seconds on the clock are three
    // seconds of their animation.
    queue(screen.waterfallScenes[1], world, 0.3f * t);
    queue(screen.waterfallScenes[2], world, 0.3f * t);
    queue(screen.oceanAScene, world, screen.halfClock);
    if (t > 0.5f) queue(screen.oceanBScene, world, screen.halfClock - 0.5f);
    screen.DrawTemples();
    queue(screen.templeGlowScene, world, t);
    // DrawTemples leaves out a temple with the collapsing look, so its moving version is added
    // here while the reveal runs.
    if (screen.revealRunning && screen.revealTemple != QuestScreen::kNoTemple)
        screen.DrawTempleCollapse(screen.revealTemple);
}

// The near waterfall, the clouds and the fog, the paths.
void drawMiddleLayer(QuestScreen& screen) {
    // slowClock gains 0.2 a second, so a step of 2 on it takes ten seconds.
    const float t5 = screen.slowClock;
    const kiln::Matrix4& world = screen.worldMatrix;
    queue(screen.waterfallScenes[0], world, 0.3f * screen.sceneClock);
    queue(screen.cloudScenes[0], world, t5);
    // Subtracting the threshold starts the scene at its own time zero: at 2.5 on the slow clock
    // the second cloud is at 0.5. The third cloud works the same way from 4.
    if (t5 > 2) queue(screen.cloudScenes[1], world, t5 - 2);
    if (t5 > 4) queue(screen.cloudScenes[2], world, t5 - 4);
    queue(screen.cloudScenes[3], world, 0.5f * t5);
    queue(screen.fogScene, world, t5);
    screen.DrawPathWaypoints();
}

// The birds, one after the other, and the hovered cap's glow.
void drawNearLayer(QuestScreen& screen) {
    // The offsets let the birds enter in turn, each from the start of its own animation: at 10
    // seconds the three are at 10, 6 and 1.
    const float t = screen.sceneClock;
    queue(screen.birdScenes[0], screen.worldMatrix, t);
    if (t > 4) queue(screen.birdScenes[1], screen.worldMatrix, t - 4);
    if (t > 9) queue(screen.birdScenes[2], screen.worldMatrix, t - 9);
    // Comes last because it flushes the birds and clears the depth itself before drawing the glow.
    screen.DrawHoverEffects();
}

// In window pixels: the amulet, the marks, the plates and buttons.
void drawWindowLayer(QuestScreen& screen) {
    screen.DrawAmuletSlot();
    screen.DrawMarks();
    // The order of the list is the drawing order, so the title's text comes after its plate. The
    // casts give the list one element type, and draw skips widgets that are null.
    for (CGuiContainer* widget :
         {static_cast<CGuiContainer*>(screen.stoneImage.get()), static_cast<CGuiContainer*>(screen.backButton.get()),
          static_cast<CGuiContainer*>(screen.shopButton.get()),
          static_cast<CGuiContainer*>(screen.titlePlateImage.get()),
          static_cast<CGuiContainer*>(screen.titleLabel.get())})
        draw(widget);
    drawShopNotifier(screen);
    // offerToButtons tests the same flag, so the restart button takes input just when it is shown.
    if (screen.prizePaid) {
        draw(screen.restartFrameImage.get());
        draw(screen.restartButton.get());
    }
}

}  // namespace

void QuestScreen::Draw() {
    kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer();
    if (!camera || !renderer) return;

    static_cast<void>(beginPopupDraw(100.0f));
    // The corners are flushed as a layer of their own before the map camera is set, so the map is
    // drawn over them.
    draw(leftCornerImage.get());
    draw(rightCornerImage.get());
    flushLayer(*renderer);

    // The particles follow the map camera.
    ApplyMapCamera();
    // ApplyMapCamera has also refreshed viewProjection, which DrawMedallionReveal needs later in
    // this frame.
    handViewToParticles(*renderer);
    drawFarLayer(*this);
    flushLayer(*renderer);
    drawMiddleLayer(*this);
    flushLayer(*renderer);
    DrawCaps();
    flushLayer(*renderer);
    drawNearLayer(*this);

    // No flushLayer is needed before this: DrawHoverEffects ends with a flush and beginOverlay
    // clears the depth.
    beginOverlay(*renderer);
    drawWindowLayer(*this);
    flush();

    // The jungle and the frame come over the overlay, on the same depth.
    drawFoliage(*this, *renderer);
    // The foliage has to be drawn under its own camera before the pixel projection returns for the
    // tooltips.
    flush();

    beginOverlay(*renderer);
    drawTooltip(backButton.get());
    drawTooltip(amuletArea.get());
    drawTooltip(shopButton.get());
    // Hints are shown one at a time; the others wait behind the front one.
    if (!hintQueue.empty()) hintQueue.front()->Draw();
    drawIntroFade(*this, *renderer);
}

// Picks a standing or a fallen scene for each temple from the completed set, the medallion
// positions and the running reveal.
void QuestScreen::DrawTemples() {
    queue(zigguratScene, worldMatrix, sceneClock);
    const Medallions medallions{goodMedallionTemple, evilMedallionTemple};
    for (int i = 0; i < kTempleCount; ++i) {
        switch (templeLook(i, completedSet, medallions, revealTemple)) {
            case TempleLook::kIntact:
                queue(templeScenes[i], worldMatrix, sceneClock);
                break;
            case TempleLook::kCollapsed:
                // Time 1 is the end of the collapse, the same value at which updateReveal stops
                // collapseClock, so the ruin does not jump when the reveal ends.
                queue(collapsedScenes[i], worldMatrix, 1.0f);
                break;
            case TempleLook::kCollapsing:
                break;
        }
    }
}

// A temple that holds a medallion does not fall, so its reveal draws nothing here. For the others
// the ruin follows collapseClock and stops at 1, while the dust runs on the scene clock.
void QuestScreen::DrawTempleCollapse(int temple) {
    if (holdsMedallion(temple, {goodMedallionTemple, evilMedallionTemple})) return;
    queue(collapsedScenes[temple], worldMatrix, collapseClock);
    queue(dustScenes[temple], worldMatrix, sceneClock);
}

// Gathers the medallion state into one value and lets slotPicture choose what the slot shows.
void QuestScreen::DrawAmuletSlot() {
    const AmuletState state{
        {goodMedallionTemple, evilMedallionTemple}, revealTemple, goodDiscovered, evilDiscovered, amuletCompleting};
    switch (slotPicture(state)) {
        case SlotPicture::kEmpty:
            queue(emptySlotPicture, amuletSlotTransform);
            break;
        case SlotPicture::kOnlyGreen:
            queue(onlyGreenPicture, amuletSlotTransform);
            break;
        case SlotPicture::kOnlyRed:
            queue(onlyRedPicture, amuletSlotTransform);
            break;
        case SlotPicture::kCompletion:
            DrawAmuletCompletion();
            break;
        case SlotPicture::kBoth:
            if (bothPicture) {
                bothPicture->setColor(kWhite);
                bothPicture->drawNow(amuletSlotTransform);
            }
            break;
    }
    // Comes after the slot's picture so that the medallion passes over the slot it flies to.
    if (medallionRevealRuns(state)) DrawMedallionReveal(revealTemple);
}

// Finds the medallion's place in the map, projects it to window pixels and draws it there while it
// rises, or on its way to the slot while it flies. Without the spawn object in the success scene
// nothing is drawn.
void QuestScreen::DrawMedallionReveal(int temple) {
    kiln::Vector3 spawn;
    const questmap::Temple& names = questmap::kTemples[temple];
    if (!questmap::sceneObjectPosition(successScenes[temple].get(), names.spawnObject, spawn)) return;
    int sx = 0, sy = 0;
    questmap::projectToWindow(viewProjection, spawn, windowWidth(), windowHeight(), sx, sy);
    const bool good = temple == goodMedallionTemple;
    // Before the flight the medallion stays at its spawn point and spawnClock alone picks the
    // frame.
    if (!flightPhase) {
        if (revealRunning)
            queue(spawnFrame(good, spawnClock),
                  kiln::Matrix4::translation(static_cast<float>(sx), static_cast<float>(sy), 0));
        return;
    }
    const Point start = flightStart(sx, sy);
    // Elements (3, 0) and (3, 1) of the slot's matrix are its translation, that is the slot's x
    // and y in the window.
    const Point target =
        flightTarget(good, amuletSlotTransform.at(3, 0), amuletSlotTransform.at(3, 1), windowWidth(), windowHeight());
    // flightClock is the share of the way covered: 0 at the temple, 1 at the slot.
    const Point at = flightPosition(start, target, flightClock);
    queue(flightFrame(good, flightClock), kiln::Matrix4::translation(at.x, at.y, 0));
}

void QuestScreen::DrawAmuletCompletion() {
    queue(completionFrame(amuletClock), amuletSlotTransform);
}

void QuestScreen::DrawMarks() {
    for (const QuestMapMark& mark : marks) {
        const kiln::Matrix4 m = markMatrix(mark, windowWidth(), windowHeight());
        switch (mark.kind) {
            case QuestMapMark::kCheckAppearing:
                // updateMarks holds an appearing mark's time while a reveal runs, so a mark still
                // at 0 stays hidden until its turn comes.
                if (mark.time > 0) drawAtOnce(checkInScene.get(), m, mark.time);
                break;
            case QuestMapMark::kCheckShown:
                drawAtOnce(checkIdleScene.get(), m, mark.time);
                break;
            case QuestMapMark::kCrossAppearing:
                if (mark.time > 0) drawAtOnce(crossInScene.get(), m, mark.time);
                break;
            case QuestMapMark::kCrossShown:
                drawAtOnce(crossIdleScene.get(), m, mark.time);
                break;
            default:
                break;
        }
    }
}
