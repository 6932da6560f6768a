/*
 * Runs the boss fight's face clip and warmth bar from one Update per frame. Damage calls only
 * schedule a bar change and note a wanted mask; Update then moves the bar, advances the clip, lets
 * EndMask choose the following clip and draws last, so the picture shows the state just computed.
 * The win mask switches the drawing from the bar to the win scene and a single ice burst. Missing
 * pictures and scenes stay null and are passed over, while the timers run on.
 */
#include "game/board/DoomsdayElement.h"

#include <numbers>

#include "game/board/ElementDrawing.h"
#include "game/board/TotemVideo.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"

namespace {

constexpr uint32_t kNoTint = 0xFFFFFFFF;
constexpr const char* kAtlas = "boss_fight_atlas";

// The caller holds the returned reference and must release it; the element does so in its
// destructor. Null when the atlas has no such picture.
kiln::PictureOfDoubleTexture* makeBar(const char* name) {
    kiln::Picture* source = elementAtlasPicture(kAtlas, name);
    if (!source) return nullptr;
    // A double-texture picture is a reference-counted engine object: release(), never delete.
    auto* bar = new kiln::PictureOfDoubleTexture(*source);
    bar->alphaBlend = 1;
    return bar;
}

void drawHalf(kiln::PictureOfDoubleTexture* half, const char* maskId, float offset, const kiln::Matrix4& world) {
    kiln::Picture* mask = elementPicture(maskId);
    if (!half || !mask) return;
    // The mask slides sideways by a share of the half's own width. Both halves get the same
    // offset, so their edges move together.
    half->setSecondPicture(*mask, half->getWidth() * offset, 0);
    half->setColor(0xFFFFFFFF);
    half->drawNow(world);
}

}  // namespace

const std::array<CDoomsDayMachineElement::MaskStreams, CDoomsDayMachineElement::kMaskCount>
    CDoomsDayMachineElement::kMasks = {{
        {"effects/video/boss_fight/mask_fire.mkv", "effects/video/boss_fight/mask_fire_alpha.mkv"},
        {"effects/video/boss_fight/mask_freezing.mkv", "effects/video/boss_fight/mask_freezing_alpha.mkv"},
        {"effects/video/boss_fight/mask_ice.mkv", "effects/video/boss_fight/mask_ice_alpha.mkv"},
        {"effects/video/boss_fight/mask_idle.mkv", "effects/video/boss_fight/mask_idle_alpha.mkv"},
        {"effects/video/boss_fight/mask_win.mkv", "effects/video/boss_fight/mask_win_alpha.mkv"},
    }};

CDoomsDayMachineElement::CDoomsDayMachineElement(float barMaximum, float px, float py, float pz) {
    CRoundElement::SetPosition(px, py, pz);
    // Written directly, so barMaximum first bounds the value at the next bar.Update.
    bar.value = 100.0f;
    bar.hasMin = bar.hasMax = true;
    bar.min = 0;
    bar.max = barMaximum;
    PlayMask(kIdle);
    lineScene_ = elementScene("vta_ice_line");
    winScene_ = elementScene("orrik_win_vta");
    explosionScene_ = elementScene("ice_explode_vta");
}

CDoomsDayMachineElement::~CDoomsDayMachineElement() {
    if (mask_) mask_->Stop();
    if (blueBar_) blueBar_->release();
    if (redBar_) redBar_->release();
    lineScene_.reset();
    winScene_.reset();
    explosionScene_.reset();
}

void CDoomsDayMachineElement::AddDamage(float amount, float delay, float duration) {
    bar.Add(amount, delay, duration);
    ++hitCount;
    // Only a wish: EndMask reads it when the running clip ends, so a hit doesn't cut a clip short,
    // and the latest request before that end wins.
    nextMask = kFire;
}

void CDoomsDayMachineElement::RemoveDamage(float amount, float delay, float duration) {
    bar.Add(-amount, delay, duration);
    nextMask = kFreezing;
    hitCount = 0;
}

float CDoomsDayMachineElement::ExplosionLength() const {
    const kiln::VTAModel* model = explosionScene_ ? explosionScene_->getModel() : nullptr;
    return model ? model->getDuration() : 0.0f;
}

bool CDoomsDayMachineElement::IsExplosionNearEnd() const {
    // A 2 s explosion answers true from 1.4 s on. Without a scene the length is 0 and the answer
    // is true at once, so nobody waits for a burst that can't play.
    return explosionTime >= 0.7f * ExplosionLength();
}

void CDoomsDayMachineElement::PlayMask(int32_t index) {
    if (index < 0 || index >= kMaskCount) return;
    if (mask_) mask_->Stop();
    const MaskStreams& streams = kMasks[static_cast<size_t>(index)];
    mask_ = totemClipFactory()(streams.colour, streams.alpha, false);
    if (mask_) mask_->Play();
    // Remembers a clip that was over as soon as it started, so EndMask won't restart it every
    // frame.
    maskBroken_ = !mask_ || mask_->HasEnded();
    // Set even when the clip failed, since Update and Draw go by the mask number and not by the
    // clip.
    currentMask = index;
}

float CDoomsDayMachineElement::LineOffset() const {
    // A value of 75 out of 100 gives r = 0.75 and an offset of 0.24; half full gives 0. A missing
    // or zero maximum counts as empty.
    const float r = bar.hasMax && bar.max != 0 ? bar.value / bar.max : 0.0f;
    return 0.48f - 0.96f * (1.0f - r);
}

float CDoomsDayMachineElement::LineScale() {
    if (kiln::DeviceManager::exists()) {
        const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        if (device.isAspect4x3() || device.isAspect5x4()) return 0.59f;
    }
    return 0.53f;
}

void CDoomsDayMachineElement::EndMask() {
    if (!mask_ || !mask_->HasEnded()) return;
    // A decided fight overrides any request still noted, and won goes before lost.
    const int32_t wanted = won ? kWin : lost ? kFreezing : nextMask;
    if (wanted != currentMask) {
        PlayMask(wanted);
    } else if (!maskBroken_) {
        // The same mask again from its first frame. A clip that could not be
        // opened is not reopened every frame.
        mask_->Play();
    }
    // A request is used up by one clip: after fire or freezing the face falls back to idle, while
    // a decided fight keeps repeating its own mask.
    nextMask = won ? kWin : lost ? kFreezing : kIdle;
}

void CDoomsDayMachineElement::Update(CGameController*, float dt) {
    if (won || lost) {
        // Increments still pending would otherwise move the bar after the result is fixed.
        bar.ClearPending();
        bar.value = lost ? 0.0f : 100.0f;
    } else {
        static_cast<void>(bar.Update(dt));
    }
    const bool draws = elementCanDraw();
    if (mask_) {
        mask_->Advance(dt);
        if (draws) mask_->Draw(kiln::Matrix4::translation(x, y, z), kNoTint);
    }
    // After Advance, so a clip that ended in this frame is replaced in the same frame.
    EndMask();
    // Both times start with the win clip and not with the won mark, as the previous clip may still
    // have to finish.
    if (currentMask == kWin) {
        winTime += dt;
        explosionTime += dt;
    } else {
        lineTime += dt;
    }
    if (draws) Draw(LineOffset());
}

void CDoomsDayMachineElement::Draw(float offset) {
    setElementProjection();
    if (currentMask == kWin && winScene_)
        winScene_->enqueue(kiln::Matrix4::translation(x, y, z), winTime, winTime, false, kNoTint);
    // Puts out the queued win scene before the burst, which is queued and flushed separately
    // below.
    kiln::flushDrawQueue(0, 0, -1);
    const kiln::Matrix4 barPlace = kiln::Matrix4::translation(x - layoutUnits(4), y + layoutUnits(15), z);
    if (currentMask == kWin) {
        // The bar is gone; the ice around it bursts once.
        if (explosionScene_ && explosionTime < ExplosionLength()) {
            // With row vectors the leftmost factor acts first: scale, a quarter turn about x, then
            // the move into place.
            const kiln::Matrix4 burst =
                matrixProduct(matrixProduct(scaleMatrix(0.9f), rotationXMatrix(std::numbers::pi_v<float> / 2)),
                              kiln::Matrix4::translation(x, y, z));
            explosionScene_->enqueue(burst, explosionTime, explosionTime, false, kNoTint);
            kiln::flushDrawQueue(0, 0, -1);
        }
        return;
    }
    DrawBars(barPlace, offset);
}

void CDoomsDayMachineElement::DrawBars(const kiln::Matrix4& world, float offset) {
    if (!barsMade_) {
        // Set before the attempt, so a missing picture is not looked up again in every frame.
        barsMade_ = true;
        blueBar_ = makeBar("ice_blue.png");
        redBar_ = makeBar("ice_red.png");
    }
    drawHalf(blueBar_, "boss_fight_mask_right_picture", offset, world);
    drawHalf(redBar_, "boss_fight_mask_left_picture", offset, world);
    if (!lineScene_) return;
    const float width = blueBar_ ? blueBar_->getWidth() : 0.0f;
    // The scale comes first and leaves the final move in plain pixels: a width of 400 and an
    // offset of 0.24 shift the line by 96.
    const kiln::Matrix4 line =
        matrixProduct(matrixProduct(scaleMatrix(LineScale()), world), kiln::Matrix4::translation(width * offset, 0, 0));
    lineScene_->drawNow(line, lineTime, lineTime, false, kNoTint);
}
