/*
 * Draws one frame of the story map and holds the geometry it needs: tables in 1920x1080 design
 * coordinates, the mapping to window pixels, and the matrices that stand 3D scenes on those
 * pixels. StoryScreen::Draw sets the order: background, ambience under its own camera, the totems
 * with their effects, unlocked slots, the flying crystal, portal, widgets, fade and tutorial hint.
 * Some scenes are drawn at once and others queued, so the queue is flushed wherever the camera
 * changes or an immediate draw must land on top. Timelines and scenes belong to the screen;
 * drawing also advances particles and some scenes by the last frame time.
 */
#include "game/screens/story/StoryMapDrawing.h"

#include <cmath>
#include <mutex>

#include "game/data/StoryStore.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/Ambience.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiTooltip.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Renderer.h"

namespace storymap {

// Indexed by colour, like kPlacements, totemButtons and crystalScenes, so the rows must stay in
// the same colour order. Coordinates are design pixels and reach the window through placeX and
// placeY; the end point is also where the slot and the stand are drawn.
const std::array<CrystalPath, kColourCount> kCrystalPaths = {{
    {1430, 514, 10, 1200, 974, 10},
    {478, 512, 0, 1050, 870, 0},
    {1740, 750, 10, 960, 946, 10},
    {216, 686, -10, 926, 894, -10},
    {1190, 512, 9, 1410, 944, 9},
    {766, 524, 0, 1250, 870, 0},
    {1006, 686, 4, 1404, 900, 4},
}};

// Positions here are design pixels, while the two slot offsets are lengths added to the crystal's
// end point. The rows are filled by position, so a new field in the struct shifts the columns
// after it.
const std::array<TotemPlacement, kColourCount> kPlacements = {{
    {1410, 790, 1433, 515, 0.24f, 1413, 472, 1180, 980, 30, 30},
    {440, 610, 478, 506, 0.25f, 491, 462, 1100, 920, 20, 20},
    {1700, 830, 1738, 750, 0.28f, 1654, 585, 1074, 980, 30, 30},
    {200, 860, 216, 687, 0.26f, 380, 590, 1086, 946, 20, 24},
    {1160, 780, 1192, 512, 0.22f, 1200, 456, 1310, 976, 30, 30},
    {750, 770, 766, 522, 0.2f, 786, 488, 1210, 930, 20, 24},
    {1005, 820, 1006, 682, 0.25f, 993, 536, 1270, 920, 20, 20},
}};

float placeX(float x, float windowWidth) {
    return std::floor(x * windowWidth / 1920.0f);
}

// Vertical distances scale with the width, measured from the middle of the window, so the map
// keeps its proportions on other aspect ratios. In a 1280x1024 window y 540 lands on 512 and y
// 1080 on 360 + 512 = 872. The two parts are floored separately, which keeps the result on whole
// pixels.
float placeY(float y, float windowWidth, float windowHeight) {
    return std::floor(windowWidth * (y - 540.0f) / 1920.0f) + std::floor(windowHeight * 540.0f / 1080.0f);
}

// Height of the flight above the straight line at progress p. A cosine ease climbs to h at p =
// 0.65, then a parabola drops back to 0 at p = 1, because 8.163265 is 1 / 0.35². At width 1920
// that gives 200 at p = 0.325 and 400 at 0.65. Changing 0.65 means changing the factor too, or the
// crystal misses its end point.
float crystalArc(float p, float windowWidth) {
    constexpr float kPi = 3.14159265358979f;
    const float h = std::floor(400.0f * windowWidth / 1920.0f);
    if (p < 0.65f) return h * (1.0f - std::cos(p * kPi / 0.65f)) / 2.0f;
    return h * (1.0f - (p - 0.65f) * (p - 0.65f) * 8.163265f);
}

// Straight blend between the two mapped end points, lifted by the arc; the arc is subtracted
// because y grows downward. Depth stays at z2 throughout. The scale grows from 0.25 at p = 0 to
// 0.35 at p = 1, the size slotMatrix and standMatrix use, so the change from crystal to stand
// shows no jump in size.
CrystalFlight crystalFlight(int colour, float p, float windowWidth, float windowHeight) {
    const CrystalPath& path = kCrystalPaths[colour];
    const float x1 = placeX(path.x1, windowWidth), x2 = placeX(path.x2, windowWidth);
    const float y1 = placeY(path.y1, windowWidth, windowHeight), y2 = placeY(path.y2, windowWidth, windowHeight);
    CrystalFlight f;
    f.x = x2 * p + x1 * (1.0f - p);
    f.y = y1 * (1.0f - p) + y2 * p - crystalArc(p, windowWidth);
    f.z = path.z2;
    f.scale = 0.45f - 0.2f / (p + 1.0f);
    return f;
}

// The axis swap comes first, so sx, sy, sz and the translation act in window axes: sy scales the
// scene's up, sz its depth, and tx, ty are pixels. With scales of 0.35 the scene point (10, 0, 5)
// lands 14 pixels right of and 7 above (tx, ty).
kiln::Matrix4 sceneMatrix(float sx, float sy, float sz, float tx, float ty, float tz) {
    // (x, y, z) -> 4 (x, -z, y): the scene's up (z) becomes the window's up.
    kiln::Matrix4 r;
    r.at(0, 0) = 4.0f;
    r.at(1, 2) = 4.0f;
    r.at(2, 1) = -4.0f;
    r.at(3, 3) = 1.0f;
    kiln::Matrix4 st = kiln::Matrix4::identity();
    st.at(0, 0) = sx;
    st.at(1, 1) = sy;
    st.at(2, 2) = sz;
    st.at(3, 0) = tx;
    st.at(3, 1) = ty;
    st.at(3, 2) = tz;
    kiln::Matrix4 out;
    kiln::multiplyMatrices(out, r, st);
    return out;
}

// The first flag that is set wins; a window with none of these shapes keeps the scenes at full
// size.
float ambientScale(bool aspect4x3, bool aspect5x4, bool aspect16x10) {
    if (aspect4x3) return 0.76f;
    if (aspect5x4) return 0.71f;
    if (aspect16x10) return 0.9f;
    return 1.0f;
}

}  // namespace storymap

using namespace storymap;

namespace {

constexpr uint32_t kOpaque = 0xFFFFFFFF;

// Null before the device manager exists; the helpers below then skip their work.
kiln::Renderer* currentRenderer() {
    return kiln::DeviceManager::exists() ? kiln::DeviceManager::getInstance().getRenderer() : nullptr;
}

// One unit is one window pixel here, which is what px, py and the scene matrices count on. Needed
// again after a camera such as the ambience's was set.
void setOrtho() {
    if (kiln::Renderer* renderer = currentRenderer())
        renderer->setOrthoScaled(static_cast<int>(guiWindowWidth()), static_cast<int>(guiWindowHeight()), -1000.0f,
                                 1000.0f, 1.0f);
}

void clearDepth() {
    if (kiln::Renderer* renderer = currentRenderer()) renderer->clearDepth();
}

void flush() {
    kiln::flushDrawQueue(0, 0, -1);
}

float px(float x) {
    return placeX(x, guiWindowWidth());
}
float py(float y) {
    return placeY(y, guiWindowWidth(), guiWindowHeight());
}

// The particle kit draws in the renderer's view from here on.
void particleView() {
    // Hands over whatever view is set at the time of the call, so setOrtho or the ambience camera
    // has to come first.
    if (kiln::Renderer* renderer = currentRenderer()) handViewToParticles(*renderer);
}

void renderParticleLayer(int layer) {
    if (kiln::MP_Manager* particles = kiln::MP_Manager::current()) static_cast<void>(particles->renderEmitters(layer));
}

kiln::Matrix4 effectMatrix(int c) {
    const TotemPlacement& p = kPlacements[c];
    return sceneMatrix(1, 1, 1, px(p.effectX), py(p.effectY), 0);
}
// The negative depth scale mirrors the scene front to back; standMatrix and the flying crystal do
// the same, the slot and the break do not.
kiln::Matrix4 doorMatrix(int c) {
    const TotemPlacement& p = kPlacements[c];
    return sceneMatrix(p.doorScale, p.doorScale, -p.doorScale, px(p.doorX), py(p.doorY), -10);
}
kiln::Matrix4 breakMatrix(int c) {
    const TotemPlacement& p = kPlacements[c];
    return sceneMatrix(0.25f, 0.25f, 0.25f, px(p.breakX), py(p.breakY), 0);
}
// The offset is a length, so it goes through px, which only scales; py would add the shift to the
// window's middle as well.
kiln::Matrix4 slotMatrix(int c, float offset) {
    const CrystalPath& path = kCrystalPaths[c];
    return sceneMatrix(0.35f, 0.35f, 0.35f, px(path.x2), py(path.y2) + px(offset), path.z2);
}
kiln::Matrix4 standMatrix(int c) {
    const CrystalPath& path = kCrystalPaths[c];
    return sceneMatrix(0.35f, 0.35f, -0.35f, px(path.x2), py(path.y2), path.z2);
}

// Draws at once, ahead of whatever still waits in the queue; flush first if the queued things
// belong underneath.
void drawScene(kiln::VTAScene* scene, const kiln::Matrix4& m, float time, float alpha) {
    if (!scene) return;
    scene->setAlpha(alpha);
    scene->drawNow(m, time, time, false, kOpaque);
}

// Leaves the scene's alpha as it was last set, so callers that fade a scene set it beforehand.
void enqueueScene(kiln::VTAScene* scene, const kiln::Matrix4& m, float time) {
    if (scene) scene->enqueue(m, time, time, false, kOpaque);
}

void drawWidget(CGuiContainer* widget) {
    if (widget) widget->Draw();
}

}  // namespace

void StoryScreen::Draw() {
    if (!backgroundImage) return;
    const CStoryStore& story = CStoryStore::getInstance();
    static_cast<void>(beginPopupDraw(1000.0f));
    backgroundImage->Draw();
    // The background has to be out of the queue before DrawAmbience swaps the camera.
    flush();

    DrawAmbience();

    setOrtho();
    // Without this the depth left by the ambience scenes could hide the totems.
    clearDepth();

    // Filled by DrawTotemPass for the totem whose crystal is in play, and used after the loop so
    // that the crystal flies over the totems drawn later.
    bool crystalReady = false;
    kiln::Matrix4 crystalMatrix = kiln::Matrix4::identity(), crystalSlot = kiln::Matrix4::identity();
    for (int c : kDrawOrder) {
        // While an unlock runs no totem counts as current; DrawTotemPass then draws the unlocking
        // totem's effects itself, fading out.
        const bool current = totemStageNumber(c) == story.storyProgress && !UnlockRunning();
        const float glow = unlockClock.GetSegmentProgress(0, kiln::kCurveLinearRise);
        if (current) drawScene(backEffects[c].get(), effectMatrix(c), timeSinceLoad, glow);
        DrawTotemPass(c, crystalReady, crystalMatrix, crystalSlot);
        // The background parts are layered between totems, tied to a colour rather than to a loop
        // position; reordering kDrawOrder moves them along.
        if (c == kBlue) drawWidget(backgroundParts[1].get());
        if (c == kYellow) {
            drawWidget(backgroundParts[2].get());
            drawWidget(backgroundParts[3].get());
            drawWidget(namePlateImage.get());
            drawWidget(headerLabel.get());
        }
        // Brings out the door and the other scenes queued for this totem, so that the front
        // effect, drawn at once, covers them.
        flush();
        if (current) drawScene(frontEffects[c].get(), effectMatrix(c), timeSinceLoad, glow);
    }

    particleView();
    renderParticleLayer(1);
    // Advanced once per frame, after drawing; the portal's layer 0 is stepped separately in
    // DrawPortal.
    kiln::updateEmitterLayer(1, lastFrameTime);

    DrawUnlockedSlots();

    if (crystalReady) {
        const CrystalScenes& s = crystalScenes[crystalPhaseTotem];
        const float t = crystalRiseTimeline.GetTimeInSegment(1);
        // Up to segment 2, the flight, the crystal itself is shown; after that the stand takes its
        // place at the end point. Crystal and flash alphas were set in DrawTotemPass.
        enqueueScene(crystalRiseTimeline.index <= 2 ? s.crystal.get() : s.stand.get(), crystalMatrix, t);
        if (!crystalFlashTimeline.IsFinished())
            enqueueScene(s.flash.get(), crystalSlot, crystalFlashTimeline.GetTimeInSegment(1));
    }
    flush();

    DrawPortal();
    DrawWidgets();
    DrawFadeIn();

    flush();
    // Drawn last, after a flush, so the hint lies over everything including the fade.
    if (!tutorialDeferred && tutorialHint) tutorialHint->Draw();
}

void StoryScreen::DrawAmbience() {
    kiln::Renderer* renderer = currentRenderer();
    if (renderer) {
        applyAmbienceCamera(*renderer);
        handViewToParticles(*renderer);
    }
    // Set every frame, so that a window that turns wide again draws the
    // scenes unscaled.
    bool narrow43 = false, narrow54 = false, wide1610 = false;
    if (kiln::DeviceManager::exists()) {
        const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        narrow43 = device.isAspect4x3();
        narrow54 = device.isAspect5x4();
        wide1610 = device.isAspect16x10();
    }
    const float k = ambientScale(narrow43, narrow54, wide1610);
    aspectMatrix = kiln::Matrix4::identity();
    aspectMatrix.at(0, 0) = aspectMatrix.at(1, 1) = aspectMatrix.at(2, 2) = k;
    for (const std::unique_ptr<kiln::VTAScene>& scene : ambientScenes)
        enqueueScene(scene.get(), aspectMatrix, timeSinceLoad);
    // The scenes must be drawn while the ambience camera is still set, since Draw switches to the
    // pixel projection next.
    flush();
}

// Draws one totem in one of three states: unlocking with the video on top, unlocking with the
// crystal sequence once the video overlay has finished, or at rest. The crystal matrix, slot and
// ready flag are written only in the second state, and the caller's values stand otherwise.
void StoryScreen::DrawTotemPass(int c, bool& crystalReady, kiln::Matrix4& crystalMatrix, kiln::Matrix4& slot) {
    const CStoryStore& story = CStoryStore::getInstance();
    CGuiButton* button = totemButtons[c].get();
    CrystalScenes& scenes = crystalScenes[c];
    if (UnlockRunning() && kColours[c].unlockBit == unlockingTotemBit) {
        const float a = videoFadeTimeline.GetSegmentProgress(1, kiln::kCurveLinearFall);
        drawScene(backEffects[c].get(), effectMatrix(c), timeSinceLoad, a);
        if (!videoOverlayTimeline.IsFinished()) {
            const int segment = videoOverlayTimeline.index;
            uint32_t colour = kOpaque;
            // Segment 0 fades the video in, segment 1 shows it opaque, segment 2 fades it out. The
            // button is left out during segment 1 and drawn beneath the video in the fades; the
            // door joins in segment 2, so it is already there when the video has gone.
            if (segment != 1) {
                const float fade = std::min(videoOverlayTimeline.GetSegmentProgress(0, kiln::kCurveLinearRise),
                                            videoOverlayTimeline.GetSegmentProgress(2, kiln::kCurveLinearFall));
                colour = withAlpha(fade);
                drawWidget(button);
                if (segment == 2) enqueueScene(scenes.door.get(), doorMatrix(c), 0);
            }
            const TotemPlacement& p = kPlacements[c];
            const kiln::Matrix4 at = kiln::Matrix4::translation(px(p.videoX), py(p.videoY), 0);
            for (kiln::WebMVideo* video : {unlockVideo, unlockLightVideo}) {
                if (!video) continue;
                {
                    // The colour is written under the video's own lock, and the inner block
                    // releases it before the video is queued.
                    std::lock_guard<std::recursive_mutex> hold(video->videoLock());
                    video->vertexColor = colour;
                }
                video->enqueue(at);
            }
        } else {
            drawWidget(button);
            enqueueScene(scenes.door.get(), doorMatrix(c),
                         crystalDoorTimeline.IsFinished() ? 0.0f : crystalDoorTimeline.GetTimeInSegment(0));
            // Segment 1 of the rise fades the crystal in and segment 2 flies it, with a squared
            // progress that starts slowly and speeds up. The comet follows only during the flight.
            const float p = crystalRiseTimeline.GetSegmentProgress(2, kiln::kCurveSquareRise);
            const CrystalFlight f = crystalFlight(c, p, guiWindowWidth(), guiWindowHeight());
            crystalMatrix = sceneMatrix(f.scale, f.scale, -f.scale, f.x, f.y, f.z);
            if (scenes.crystal)
                scenes.crystal->setAlpha(crystalRiseTimeline.GetSegmentProgress(1, kiln::kCurveLinearRise));
            if (crystalRiseTimeline.index == 2 && cometScene)
                cometScene->update(kiln::Matrix4::translation(f.x, f.y, -10), lastFrameTime, false, kOpaque);
            slot = slotMatrix(c, kPlacements[c].slotOffsetCrystal);
            if (scenes.slot) {
                scenes.slot->setAlpha(crystalSlotTimeline.GetSegmentProgress(1, kiln::kCurveLinearRise));
                enqueueScene(scenes.slot.get(), slot, crystalSlotTimeline.GetTimeInSegment(1));
            }
            if (scenes.flash)
                scenes.flash->setAlpha(crystalFlashTimeline.GetSegmentProgress(1, kiln::kCurveLinearRise));
            if (scenes.razlom) {
                scenes.razlom->setAlpha(crystalBreakTimeline.GetSegmentProgress(1, kiln::kCurveLinearRise));
                enqueueScene(scenes.razlom.get(), breakMatrix(c), crystalBreakTimeline.GetTimeInSegment(1));
            }
            // Queued later by Draw, not here, so that the crystal and its flash come after the
            // remaining totems.
            crystalReady = crystalPhaseTotem == c;
        }
        drawScene(frontEffects[c].get(), effectMatrix(c), timeSinceLoad, a);
        // The resting state below is skipped; it would draw the button and door a second time.
        return;
    }
    drawWidget(button);
    if (story.storyUnlockTotem & kColours[c].unlockBit) {
        if (scenes.razlom) scenes.razlom->setAlpha(1.0f);
        // Loops the scene's time between 3 and 5 seconds: at 7.5 s after loading the remainder is
        // 1.5 and the scene shows 4.5.
        enqueueScene(scenes.razlom.get(), breakMatrix(c), std::fmod(timeSinceLoad, 2.0f) + 3.0f);
        enqueueScene(scenes.door.get(), doorMatrix(c), 0);
    }
}

void StoryScreen::DrawUnlockedSlots() {
    const CStoryStore& story = CStoryStore::getInstance();
    for (int c : kSlotOrder) {
        if (!(story.storyUnlockTotem & kColours[c].unlockBit)) continue;
        // DrawTotemPass already draws this totem's slot, at slotOffsetCrystal, and Draw its
        // crystal or stand; going on would show them twice.
        if (UnlockRunning() && kColours[c].unlockBit == unlockingTotemBit) continue;
        CrystalScenes& s = crystalScenes[c];
        if (s.slot) {
            s.slot->setAlpha(1.0f);
            // Takes the frame time instead of a position in a timeline, so this must run once per
            // frame.
            s.slot->update(slotMatrix(c, kPlacements[c].slotOffsetAfter), lastFrameTime, false, kOpaque);
        }
        if (s.stand) {
            s.stand->setAlpha(1.0f);
            s.stand->update(standMatrix(c), lastFrameTime, false, kOpaque);
        }
    }
}

void StoryScreen::DrawPortal() {
    if (!bossAreaOpen) return;
    const kiln::Matrix4 m = sceneMatrix(0.175f, 0.175f, 0.175f, px(1200), py(700), 20);
    auto drawBoth = [&] {
        drawScene(portalScene.get(), m, portalTimeline.time, 1.0f);
        drawScene(portalLoopScene.get(), m, portalTimeline.time, 1.0f);
        // Clears the portal's depth so that the particles and widgets drawn next are not hidden
        // behind it.
        clearDepth();
    };
    drawBoth();
    // A one-time request, cleared here. The portal has just been drawn at its old time; the
    // timeline then jumps to segment 1 and the portal is drawn again in the same frame, so Draw
    // changes the timeline's state.
    if (skipPortalIntro) {
        skipPortalIntro = false;
        portalTimeline.SeekToSegment(1);
        drawBoth();
    }
    particleView();
    renderParticleLayer(0);
    // Only the portal's own layer: layer 1 was advanced with the totems.
    kiln::updateEmitterLayer(0, lastFrameTime);
}

void StoryScreen::DrawWidgets() {
    drawWidget(backgroundParts[0].get());
    drawWidget(backButton.get());
    if (backButton) backButton->DrawTooltip();
    // The totem buttons themselves were drawn in the totem pass; their tooltips wait until here to
    // lie over totems, crystal and portal.
    for (int c : kButtonOrder)
        if (totemButtons[c]) totemButtons[c]->DrawTooltip();
    if (outroAvailable) {
        drawWidget(outroBackdropImage.get());
        drawWidget(outroButton.get());
        if (outroButton) outroButton->DrawTooltip();
    }
    if (bossAreaHovered && portalSelectorImage) {
        kiln::Matrix4 grow = kiln::Matrix4::identity();
        grow.at(0, 0) = grow.at(1, 1) = grow.at(2, 2) = 1.1f;
        portalSelectorImage->DrawWithMatrix(grow);
    }
    drawWidget(difficultyLabel.get());
    if (difficultyLabel) difficultyLabel->DrawTooltip();
    // The fade is drawn at once, so the widgets must be out of the queue to end up beneath it.
    flush();
}

void StoryScreen::DrawFadeIn() {
    if (fadeInTimeline.IsFinished() || !fullScreenRect) return;
    // Machines with a feature score of 1200 or more get no fade.
    if (kiln::FeatureTable::getInstance().getScore() >= 1200) return;
    const float a = fadeInTimeline.GetSegmentProgress(0, kiln::kCurveLinearFall);
    if (a <= 0.0f) return;
    // Black with the fade in the top byte: a = 0.5 gives 127, thus 0x7F000000.
    fullScreenRect->setColor(static_cast<uint32_t>(255.0f * a) << 24);
    clearDepth();
    setOrtho();
    // The middle of the window; the y term is what py(540) yields.
    fullScreenRect->drawNow(kiln::Matrix4::translation(px(960), std::floor(540.0f * guiWindowHeight() / 1080.0f), 0));
}
