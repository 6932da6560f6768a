/*
 * Shows event notices one at a time on a plate that slides in from the window edge nearer its
 * resting place, stays a while and fades out. PushEvent queues a notice and starts it if nothing
 * is on show; Update runs the timers and starts the next notice once a fade has ended. The notice
 * on show stays at the front of the queue until finishCurrent removes it, so the queue's size
 * includes it.
 */
#include "game/ui/EventNotifier.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "game/ui/EventPlates.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/sound/Sound.h"

namespace {

constexpr const char* kPlateAtlas = "events_icons_atlas";
constexpr const char* kPlatePicture = "update_plate.png";
constexpr const char* kUnlockSoundFile = "store/sfx/achievement_unlock.wav";
// Slide and fade timers this close to zero count as run out, and Update then sets them to exactly
// 0.
constexpr float kDone = 0.01f;

float widthScaled(float pixels) {
    // Heights go through this as well, so the text areas follow the window's width alone: at a
    // width of 1280, 225 becomes 150.
    return std::floor(pixels * guiWindowWidth() / 1920.0f);
}

}  // namespace

CEventNotifier::CEventNotifier() {
    plate = std::make_unique<CGuiImage>(placement);
    plate->SetPicture(atlasPicture(kPlateAtlas, kPlatePicture));
    plate->SetDepth(-0.9f);
    icon = std::make_unique<CGuiImage>(GuiAnchor(0.23f, 0.5f, 0.5f, 0.5f, plate.get()));
    icon->SetDepth(0.1f);
    title = std::make_unique<CGuiLabel>(GuiAnchor(0.75f, 0.38f, plate.get()));
    title->SetAlignment(kGuiAlignLeft);
    title->SetScale(0.7f, 0.7f);
    title->SetFont("info_font");
    title->SetDepth(0.1f);
    description = std::make_unique<CGuiLabel>(GuiAnchor(0.62f, 0.55f, plate.get()));
    description->SetAlignment(kGuiAlignLeft);
    description->SetFont("small_white_font");
    description->SetScale(0.5f, 0.5f);
    description->SetDepth(0.1f);
    placeChildren();

    std::printf("CEventNotifier(): music init...\n");
    if (sounds.LoadSound(kUnlockSoundFile, kUnlockSound)) unlockSound = sounds.get(kUnlockSound);
    std::printf("CEventNotifier(): music init finished\n");
}

CEventNotifier::~CEventNotifier() {
    // The anchors of the label and icon widgets point at the plate, so they are released before
    // it.
    description.reset();
    title.reset();
    icon.reset();
    plate.reset();
}

void CEventNotifier::placeChildren() {
    icon->SetAnchor(GuiAnchor(0.23f, 0.5f, 0.5f, 0.5f, plate.get()));
    title->SetAnchor(GuiAnchor(0.75f, 0.38f, plate.get()));
    title->SetSize(widthScaled(489), widthScaled(225));
    description->SetAnchor(GuiAnchor(0.62f, 0.55f, plate.get()));
    description->SetSize(widthScaled(320), widthScaled(60));
    description->SetLineGap(-widthScaled(15));
}

void CEventNotifier::Rebuild() {
    plate->SetPicture(atlasPicture(kPlateAtlas, kPlatePicture));
    placeChildren();
}

void CEventNotifier::setPlateDepth(float z) {
    plate->SetDepth(z);
    for (CGuiContainer* child : {static_cast<CGuiContainer*>(icon.get()), static_cast<CGuiContainer*>(title.get()),
                                 static_cast<CGuiContainer*>(description.get())})
        child->SetDepth(z + 0.1f);
}

bool CEventNotifier::IsIdle() const {
    // During a fade-out currentType is already 0, so the timers are needed too: a notice pushed
    // then has to wait for Update to start it.
    return fadeOutRemaining < kDone && slideInRemaining < kDone && currentType == 0;
}

void CEventNotifier::PushEvent(int type, int parameter) {
    if (!isEventType(type)) {
        KILN_WARNING("CEventNotifier::PushEvent() Unknown event type %d (parameter %d): nothing is shown\n", type,
                     parameter);
        return;
    }
    queue.push_back({type, parameter});
    if (IsIdle()) showNext();
}

void CEventNotifier::showNext() {
    if (queue.empty()) return;
    currentType = queue.front().type;
    currentParameter = queue.front().parameter;
    shownAt = clock;

    EventPlate p;
    static_cast<void>(buildEventPlate(currentType, currentParameter, p));
    // A sound still playing from the plate before is not started again.
    if (p.sound && unlockSound && !unlockSound->isPlaying()) unlockSound->play();
    placement = GuiAnchor(0.5f, p.restY);
    restAnchorY = p.restY;
    plate->SetAnchor(placement);
    icon->SetPicture(atlasPicture(p.atlas, p.picture));
    title->SetText(p.title);
    description->SetText(p.description);

    plateFade = 1;
    // Uses the anchor and restAnchorY set above, and places the plate just outside the window
    // before its first frame.
    SlideTo(0);
    slideInRemaining = 1.0f;
}

void CEventNotifier::finishCurrent() {
    if (!queue.empty()) queue.pop_front();
    currentType = 0;
    slideInRemaining = 0;
    fadeOutRemaining = 1.0f;
}

void CEventNotifier::SlideTo(float p) {
    // A cosine ease, slow at both ends: p of 0, 0.5 and 1 gives 0, 0.5 and 1.
    const float e = (std::cos((1.0f - p) * std::numbers::pi_v<float>) + 1.0f) / 2.0f;
    const float h = plate->GetRect().bottom - plate->GetRect().top;
    const float windowHeight = guiWindowHeight();
    const float half = windowHeight > 0 ? 0.5f * h / windowHeight : 0.0f;
    const float r = restAnchorY;
    GuiAnchor a = plate->GetAnchor();
    if (r > 0.5f) {
        // From below: at 0 the plate's top edge lies on the window's bottom edge.
        a.pivotY = 0;
        // With r at 0.9 and a plate 108 pixels high in a window of 1080, half is 0.05. The top
        // edge then runs from 1 to 0.85, which leaves the plate centred on 0.9.
        a.anchorY = 1.0f - (1.0f - (r - half)) * e;
    } else {
        // From above: at 0 the plate's bottom edge lies on the window's top edge.
        a.pivotY = 1;
        a.anchorY = (r + half) * e;
    }
    plate->SetAnchor(a);
}

void CEventNotifier::Update(float dt) {
    if (dt == 0.0f || IsIdle()) return;
    // While another notice waits, the time on show, the slide and the fade all run twice as fast,
    // since they share this dt.
    if (queue.size() > 1) dt *= 2.0f;
    clock += dt;
    // The show time stays exceeded during the fade. Without the type test finishCurrent would run
    // again on each update, dropping a waiting notice and restarting the fade.
    if (clock >= shownAt + showDuration && currentType != 0) finishCurrent();
    if (fadeOutRemaining > kDone) {
        fadeOutRemaining -= dt;
        if (fadeOutRemaining <= kDone) {
            plateFade = 0;
            fadeOutRemaining = 0;
            // If a notice is waiting, this sets slideInRemaining, so the block below already moves
            // the new plate in the same update.
            showNext();
        } else {
            plateFade = fadeOutRemaining;
        }
    }
    if (slideInRemaining > kDone) {
        slideInRemaining -= dt;
        if (slideInRemaining <= kDone) {
            SlideTo(1);
            slideInRemaining = 0;
        } else {
            SlideTo(1 - slideInRemaining);
        }
    }
}

void CEventNotifier::Draw() {
    if (IsIdle()) return;
    kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer();
    if (renderer) renderer->clearDepth();
    kiln::flushDrawQueue(0, 0, -1);
    beginPopupDraw();
    const float eased = (std::cos((1.0f - plateFade) * std::numbers::pi_v<float>) + 1.0f) / 2.0f;
    // The eased fade becomes the alpha byte over white: a plateFade of 0.5 gives floor(127.5) =
    // 127, so the colour is 0x7FFFFFFF.
    const uint32_t colour = (static_cast<uint32_t>(std::floor(eased * 255.0f)) << 24) | 0xFFFFFFu;
    plate->SetColor(colour);
    icon->SetColor(colour);
    title->SetColor(colour);
    description->SetColor(colour);
    plate->Draw();
    icon->Draw();
    title->Draw();
    description->Draw();
    kiln::flushDrawQueue(0, 0, -1);
}
