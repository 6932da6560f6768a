/*
 * Draws the goal panels beside the board and works out their numbers. In a typical Update a panel
 * advances its deferred values by dt, turns them into a fill through targetBarFill, draws a
 * CMaskedBar with a mask shift taken from that fill, and hands the number to its CTargetCaption,
 * which is queued rather than drawn at once. CCaptionedElement holds the common caption handling
 * and the finish scene; the frog and snake panels manage their captions themselves. Constructors
 * set the position before making the caption, because it is placed from x, y and z.
 */
#include "game/board/TargetElements.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/board/BoardEffects.h"
#include "game/board/ElementDrawing.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr uint32_t kNoTint = 0xFFFFFFFF;
constexpr float kCaptionDrop = 104;  // units from the element to its caption

// A picture of an atlas drawn at once in its own colour.
float drawAtlasPicture(const char* atlas, const std::string& name, const kiln::Matrix4& world) {
    kiln::Picture* picture = elementAtlasPicture(atlas, name);
    // A picture that is not found counts as height 0, so callers can use the result in a position
    // without a check.
    if (!picture) return 0;
    picture->setColor(0xFFFFFFFF);
    picture->drawNow(world);
    return picture->getHeight();
}

// Same lookup and colour as drawAtlasPicture, but the picture goes into the queue, so it is drawn
// later. The card panel uses this one.
void queueAtlasPicture(const char* atlas, const std::string& name, const kiln::Matrix4& world) {
    if (kiln::Picture* picture = elementAtlasPicture(atlas, name)) {
        picture->setColor(0xFFFFFFFF);
        picture->enqueue(world);
    }
}

float atlasPictureWidth(const char* atlas, const std::string& name) {
    kiln::Picture* picture = elementAtlasPicture(atlas, name);
    return picture ? picture->getWidth() : 0;
}

void playFinish(const char* scene, float x, float y) {
    playEffectScene(scene, 0, 0, 0, x, y, 0, 1, 0);
}

// A scene at its time with the model scaled first (the model is shared).
void drawScene(kiln::VTAScene* scene, float modelScale, const kiln::Matrix4& world, float time) {
    if (!scene) return;
    if (kiln::VTAModel* model = scene->getModel()) model->setScale(modelScale);
    scene->drawNow(world, time, time, false, kNoTint);
}

std::string printed(const char* format, int value) {
    return kiln::formatString(format, value);
}

}  // namespace

// ---- caption and bar ---------------------------------------------------------------------

CTargetCaption::~CTargetCaption() {
    if (text) text->release();
}

void CTargetCaption::Make(const std::string& key, float x, float y, float z) {
    // Without a renderer text stays null. Place, SetParameter, Queue and the destructor all test
    // for that, so panels call them unconditionally.
    if (!elementCanDraw()) return;
    Create(kiln::LocaleManager::getInstance().getText(key), layoutUnits(400), layoutUnits(200), x, y, z);
}

void CTargetCaption::MakeLiteral(const std::string& words, float boxWidth, float boxHeight, float x, float y, float z) {
    if (!elementCanDraw()) return;
    Create(kiln::utf8ToWide(words), boxWidth, boxHeight, x, y, z);
}

void CTargetCaption::Create(const std::u16string& words, float boxWidth, float boxHeight, float x, float y, float z) {
    kiln::TextDescription d;
    d.fontId = "info_font";
    // The description holds only a pointer to the words, which may be a temporary of the caller
    // that ends with this call, so it must not be kept for later use.
    d.text = &words;
    d.boxWidth = boxWidth;
    d.boxHeight = boxHeight;
    d.horizontalAlign = kiln::kAlignCenter;
    d.verticalAlign = kiln::kAlignMiddle;
    d.color = 0xFFFFFFFF;
    d.x = x;
    d.y = y;
    d.z = z;
    // Text objects and double-texture pictures are reference-counted engine objects: release(), never delete.
    text = new kiln::TextObject(d);
    text->setScale(0.6f, 0.6f);
}

// The box is worked out again from layout units on every move. It is the 400 x 200 units box even
// for a caption made by MakeLiteral with another size.
void CTargetCaption::Place(float x, float y, float z) {
    if (!text) return;
    text->setPosition(x, y, z);
    text->setBoxWidth(layoutUnits(400));
    text->setBoxHeight(layoutUnits(200));
}

void CTargetCaption::SetParameter(const char* name, const std::string& value) {
    if (text) static_cast<void>(text->setParameter(name, kiln::utf8ToWide(value)));
}

void CTargetCaption::Queue(float dy) {
    // The offset applies to this queued draw only; the position set by Place is unchanged.
    if (text) text->enqueue(kiln::Matrix4::translation(0, dy, 0));
}

CMaskedBar::~CMaskedBar() {
    if (fillPicture_) fillPicture_->release();
}

// The empty picture goes first so that the fill covers it. The result is also 0 when the fill or
// the mask is missing and only the empty picture could be drawn; callers then place their effects
// as if the bar had no height.
float CMaskedBar::Draw(const kiln::Matrix4& world, float shift) {
    if (!elementCanDraw()) return 0;
    drawAtlasPicture(atlas, empty, world);
    // The double-texture picture is built once, on the first draw, and kept until the destructor
    // releases it.
    if (!fillPicture_ && !missing_) {
        kiln::Picture* source = elementAtlasPicture(atlas, fill);
        if (source) {
            fillPicture_ = new kiln::PictureOfDoubleTexture(*source);
            fillPicture_->alphaBlend = 1;
        } else {
            // Remembers the failed lookup, so that the fill is not searched for again on every
            // frame. The mask has no such flag and is looked up on each draw.
            missing_ = true;
        }
    }
    kiln::Picture* mask = elementPicture("progress_mask_picture");
    if (!fillPicture_ || !mask) return 0;
    const float h = fillPicture_->getHeight();
    // The shift is a share of the fill's own height: with h = 200 and a shift of 0.225 the mask is
    // offset by 45 pixels.
    fillPicture_->setSecondPicture(*mask, 0, h * shift);
    fillPicture_->drawNow(world);
    return h;
}

float targetBarFill(float fraction, bool reached) {
    // With 9 of 10 done the fill is 0.9 x 0.95 = 0.855, so a nearly finished bar stays visibly
    // short of full.
    return reached ? 1.0f : fraction * 0.95f;
}

CCaptionedElement::CCaptionedElement(const char* finish, float px, float py, float pz) : finish_(finish) {
    // Only the base position is set here. The caption does not exist yet; a derived constructor
    // makes it afterwards from these coordinates.
    CRoundElement::SetPosition(px, py, pz);
}

void CCaptionedElement::MakeCaption(const char* key) {
    caption.Make(key, x, y + layoutUnits(kCaptionDrop), z);
}

void CCaptionedElement::SetPosition(float px, float py, float pz) {
    // The base call has to come first, since the caption is placed from the updated x, y and z.
    CRoundElement::SetPosition(px, py, pz);
    caption.Place(x, y + layoutUnits(kCaptionDrop), z);
}

void CCaptionedElement::OnComplete() {
    if (finish_) playFinish(finish_, x, y);
}

void CCaptionedElement::ShowNumber(const std::string& number, float dy) {
    // The argument may be shownText itself, as the slot machine panel passes it; assigning a
    // string to itself leaves it unchanged.
    shownText = number;
    caption.SetParameter("param", shownText);
    caption.Queue(dy);
}

// ---- ice -----------------------------------------------------------------------------------

CIceTargetElement::CIceTargetElement(int32_t count, float px, float py, float pz)
    : CCaptionedElement("vta_emitter_ice_finish", px, py, pz), targetCount(count) {
    MakeCaption("ice_target");
    caption.SetParameter("param1", printed("%d", targetCount));
    effect_ = elementScene("vta_emitter_ice_progress");
}

CIceTargetElement::~CIceTargetElement() = default;

float CIceTargetElement::Fill() const {
    // Testing for the goal first also keeps a target of 0 away from the division: 0 >= 0 counts as
    // reached and gives a full bar. With 5 of 10 the fill is 0.475.
    const bool reached = counter.value >= static_cast<float>(targetCount);
    return targetBarFill(reached ? 1 : counter.value / static_cast<float>(targetCount), reached);
}

bool CIceTargetElement::ShowsEffect() const {
    return counter.value > 0 && counter.value <= static_cast<float>(targetCount);
}

float CIceTargetElement::EffectScale() const {
    // Largest in the middle of the bar: 0.45 at fill 0, 0.95 at 0.5 and 0.45 again at 1.
    return std::sin(kPi * Fill()) * 0.5f + 0.45f;
}

void CIceTargetElement::Update(CGameController* controller, float dt) {
    static_cast<void>(counter.Update(dt));
    const float p = Fill();
    const kiln::Matrix4 at = kiln::Matrix4::translation(x, y + layoutUnits(4), z);
    // The mask shift runs from 0.7 at empty to -0.3 when full. The returned height also carries
    // the effect along the fill's edge, from half a height below the middle to half a height above
    // it, before the fixed offsets.
    const float h = bar_.Draw(at, 0.7f - p);
    effectTime += dt;
    if (ShowsEffect() && elementCanDraw())
        drawScene(effect_.get(), EffectScale(),
                  kiln::Matrix4::translation(x, y + layoutUnits(4) + h * (0.5f - p) - layoutUnits(20), z), effectTime);
    // The cast cuts off decimals, so 0.1 is added first: a sum that ends at 2.9999 still shows 3.
    ShowNumber(printed("%d", static_cast<int>(counter.value + 0.1f)));
}

// ---- archeology ----------------------------------------------------------------------------

CArcheologyTargetElement::CArcheologyTargetElement(int32_t count, float px, float py, float pz)
    : CCaptionedElement("vta_emitter_archeology_finish", px, py, pz), targetCount(count) {
    // The number and the bar are separate values with the same maximum: foundCount feeds the
    // caption and fillValue the bar, so each can run at its own pace.
    foundCount.hasMax = true;
    foundCount.max = targetCount;
    fillValue.hasMax = true;
    fillValue.max = static_cast<float>(targetCount);
    MakeCaption("archeology_target");
    caption.SetParameter("param1", kiln::formatString("%u", static_cast<unsigned>(targetCount)));
}

float CArcheologyTargetElement::Fill() const {
    const float target = static_cast<float>(targetCount);
    // The goal counts as reached from 95 % of the target. With a target of 10, a value of 9.4
    // gives a fill of 0.893 and 9.5 jumps to 1. A target of 0 is reached at once and is never
    // divided by.
    const bool reached = fillValue.value >= 0.95f * target;
    return targetBarFill(reached ? 1 : fillValue.value / target, reached);
}

void CArcheologyTargetElement::Update(CGameController* controller, float dt) {
    static_cast<void>(fillValue.Update(dt));
    static_cast<void>(foundCount.Update(dt));
    const float p = Fill();
    bar_.Draw(kiln::Matrix4::translation(x, y, z), 0.51f - 0.75f * p);
    ShowNumber(kiln::formatString("%u", static_cast<unsigned>(foundCount.value)));
}

// ---- mosaic and spring ---------------------------------------------------------------------

CFractionTargetElement::CFractionTargetElement(const char* captionKey, const char* atlas, const char* empty,
                                               const char* fill, const char* finish, float shiftBase, float shiftSlope,
                                               float px, float py, float pz)
    : CCaptionedElement(finish, px, py, pz), bar_(atlas, empty, fill), shiftBase_(shiftBase), shiftSlope_(shiftSlope) {
    MakeCaption(captionKey);
}

void CFractionTargetElement::SetProgress(float fraction) {
    if (fraction == lastRequested) return;
    // Only the difference is added, so requests that overlap still end at the newest one: 0.2
    // followed by 0.5 adds 0.2 and then 0.3. A lower fraction adds a negative amount.
    fillValue.Add(fraction - lastRequested, 0, 1.0f);
    lastRequested = fraction;
}

float CFractionTargetElement::Fill() const {
    return targetBarFill(fillValue.value, fillValue.value >= 1.0f);
}

std::string CFractionTargetElement::CaptionNumber() const {
    // Shown as a rounded whole percentage: 0.256 becomes "26".
    return kiln::formatString("%.0f", static_cast<double>(fillValue.value * 100.0f));
}

void CFractionTargetElement::Update(CGameController* controller, float dt) {
    // The fill is read before the value advances, so the bar shows the previous step while the
    // caption below shows the new one.
    const float p = Fill();
    bar_.Draw(kiln::Matrix4::translation(x, y, z), shiftBase_ - shiftSlope_ * p);
    static_cast<void>(fillValue.Update(dt));
    ShowNumber(CaptionNumber());
}

CMosaicTargetElement::CMosaicTargetElement(float px, float py, float pz)
    : CFractionTargetElement("mosaic_target", "mosaic_progress_atlas", "mosaic_empty.png", "mosaic_fill.png",
                             "vta_emitter_mosaic_finish", 0.7f, 1.0f, px, py, pz) {}

// The two shift numbers move the mask from 0.65 at empty to 0.65 - 0.95 = -0.3 when full; mosaic
// ends at the same shift but starts from 0.7.
CSpringTargetElement::CSpringTargetElement(float px, float py, float pz)
    : CFractionTargetElement("spring_target", "spring_progress_atlas", "spring_empty.png", "spring_fill.png",
                             "vta_emitter_spring_finish", 0.65f, 0.95f, px, py, pz) {}

void CSpringTargetElement::SetPosition(float px, float py, float pz) {
    // Places the caption at the common distance first; the last line of this method then replaces
    // that height. The constructor does not come through here, so until the first call the caption
    // stands at the common 104 units.
    CCaptionedElement::SetPosition(px, py, pz);
    float w, h;
    elementWindowSize(w, h);
    // The narrow windows (4:3 and 5:4) keep the caption closer to the bar.
    const float aspect = w / h;
    const bool narrow = std::fabs(aspect - 4.0f / 3.0f) < 0.01f || std::fabs(aspect - 1.25f) < 0.01f;
    // The distance is a share of the window height, rounded down to whole pixels: 1024 x 768 is
    // narrow and gives 768 x 90 / 1080 = 64, while 1920 x 1080 gives 104.
    caption.Place(x, y + std::floor(h * (narrow ? 90.0f : 104.0f) / 1080.0f), z);
}

std::string CSpringTargetElement::CaptionNumber() const {
    // Clamping at 0 also avoids the text "-0", which this format prints for a tiny negative value.
    return kiln::formatString("%.0f", static_cast<double>(fillValue.value > 0 ? fillValue.value * 100.0f : 0.0f));
}

// ---- frog ----------------------------------------------------------------------------------

CFrogTargetElement::CFrogTargetElement(int32_t count, float px, float py, float pz) : frogCount(count) {
    CRoundElement::SetPosition(px, py, pz);
    // Pulse picks these durations by segment number, so adding or reordering segments here means
    // changing the numbers there too.
    for (float d : {1.5f, 0.2f, 0.3f, 0.2f}) pulse.AddSegment(d);
    caption.Make("catch_the_frog_target", x + layoutUnits(6), y + layoutUnits(100), z);
    caption.SetParameter("param1", printed("%d", frogCount));
}

void CFrogTargetElement::SetPosition(float px, float py, float pz) {
    CRoundElement::SetPosition(px, py, pz);
    caption.Place(x + layoutUnits(6), y + layoutUnits(100), z);
}

float CFrogTargetElement::Fill() const {
    // The cast makes the goal wait for a whole last frog: 2.9 of 3 still gives about 0.918,
    // although the caption, which adds 0.1, may already show 3. A count of 0 is reached at once,
    // without a division.
    const bool reached = static_cast<int32_t>(caughtCount.value) >= frogCount;
    return targetBarFill(reached ? 1 : caughtCount.value / static_cast<float>(frogCount), reached);
}

void CFrogTargetElement::Pulse(float& scale, float& angle) const {
    scale = 1;
    angle = 0;
    if (!celebrating) return;
    // The smaller of a rising and a falling curve makes one swell that grows, holds and shrinks
    // again. At its peak the scale is 1.2.
    const float m = std::min(pulse.GetSegmentProgress(3, kiln::kCurveCosineFall),
                             pulse.GetSegmentProgress(1, kiln::kCurveCosineRise));
    const float l = pulse.GetSegmentProgress(2, kiln::kCurveLinearRise);
    scale = 1 + 0.2f * m;
    // Two full swings while l goes from 0 to 1, at most 3 degrees to each side. The factor m ties
    // the rocking to the swell, so there is none at normal size.
    angle = std::sin(4 * kPi * l) * (kPi / 60) * m;
}

void CFrogTargetElement::Update(CGameController* controller, float dt) {
    static_cast<void>(caughtCount.Update(dt));
    if (celebrating) pulse.Advance(dt);
    float s, a;
    Pulse(s, a);
    // The translation comes last, so the bar grows and rocks about its own position. The caption
    // does not use this matrix and stays still.
    const kiln::Matrix4 at =
        matrixProduct(matrixProduct(scaleMatrix(s), rotationZMatrix(a)), kiln::Matrix4::translation(x, y, z));
    const float p = Fill();
    bar_.Draw(at, 0.75f - 1.05f * p);
    shownText = printed("%d", static_cast<int>(caughtCount.value + 0.1f));
    caption.SetParameter("param", shownText);
    caption.Queue();
}

// ---- get score -----------------------------------------------------------------------------

CGetScoreTargetElement::CGetScoreTargetElement(float px, float py, float pz)
    : CCaptionedElement("vta_emitter_get_score_finish", px, py, pz) {
    MakeCaption("get_score_target");
    effect_ = elementScene("vta_get_score_progress_effect");
}

CGetScoreTargetElement::~CGetScoreTargetElement() = default;

float CGetScoreTargetElement::Fill() const {
    // Only a progress of exactly 1 fills the bar; 0.99 gives 0.9405.
    return targetBarFill(progress, progress == 1.0f);
}

float CGetScoreTargetElement::EffectScale() const {
    // Nearly invisible at both ends and largest in the middle: 0.01 at fill 0 and 1, and 1.01 at
    // 0.5.
    return (1 - std::cos(2 * kPi * Fill())) * 0.5f + 0.01f;
}

void CGetScoreTargetElement::Update(CGameController* controller, float dt) {
    const float p = Fill();
    const float h = bar_.Draw(kiln::Matrix4::translation(x, y, z), 0.7f - p);
    effectTime += dt;
    if (elementCanDraw())
        drawScene(effect_.get(), EffectScale(), kiln::Matrix4::translation(x, y + h * (0.5f - p) + layoutUnits(10), z),
                  effectTime);
    // This caption shows the goal, not the progress. A negative goal is raised to 0 first, because
    // the unsigned cast would turn it into a huge number.
    ShowNumber(kiln::formatShortNumber(static_cast<uint64_t>(std::max(goalValue, 0))));
}

// ---- slot machine --------------------------------------------------------------------------

CDudodaruvoTargetElement::CDudodaruvoTargetElement(int32_t goal, float px, float py, float pz)
    : CCaptionedElement("vta_emitter_dudodaruvo_finish", px, py, pz), target(static_cast<float>(goal)) {
    // The caption stands at depth 0 whatever the element's own depth.
    caption.Make("dudodaruvo_target", x, y + layoutUnits(20), 0);
    caption.SetParameter("param1", kiln::formatString("%i", goal));
    effect_ = elementScene("vta_sparks_area_effect");
    if (effect_ && effect_->getModel()) effect_->getModel()->setScale(1.0f);
}

CDudodaruvoTargetElement::~CDudodaruvoTargetElement() = default;

void CDudodaruvoTargetElement::SetPosition(float px, float py, float pz) {
    // The base call puts the caption at the common distance and at the panel's depth; the second
    // placement restores this panel's own height and depth 0.
    CCaptionedElement::SetPosition(px, py, pz);
    caption.Place(x, y + layoutUnits(20), 0);
}

float CDudodaruvoTargetElement::Fill() const {
    // The comparison comes before the division, so a target of 0 gives a full bar.
    const bool reached = target <= static_cast<float>(counter.value);
    return targetBarFill(reached ? 1 : static_cast<float>(counter.value) / target, reached);
}

void CDudodaruvoTargetElement::Update(CGameController* controller, float dt) {
    static_cast<void>(counter.Update(dt));
    shownText = printed("%d", counter.value);
    caption.SetParameter("param", shownText);
    const float p = Fill();
    const float h = bar_.Draw(kiln::Matrix4::translation(x, y, z), 0.7f - 0.95f * p);
    effectTime += dt;
    // The effect grows with the bar, from scale 0.1 when empty to 1 from a fill of 0.9 on, and
    // climbs by 30 % of the bar's height at most.
    if (elementCanDraw())
        drawScene(effect_.get(), std::min(p + 0.1f, 1.0f),
                  kiln::Matrix4::translation(x, y + layoutUnits(70) - h * p * 0.3f, z), effectTime);
    // The caption is placed 20 units below the panel and queued another 80 lower, so it appears
    // 100 units below.
    ShowNumber(shownText, layoutUnits(80));
}

// ---- sacred fire ---------------------------------------------------------------------------

CFireTargetElement::CFireTargetElement(float startValue, float maximum, float px, float py, float pz)
    : CCaptionedElement(nullptr, px, py, pz) {
    // Written directly rather than through Add, so the flame starts at this value without an
    // animation.
    counter.value = startValue;
    counter.hasMin = true;
    counter.min = 0;
    counter.hasMax = true;
    counter.max = maximum;
    MakeCaption("sacred_fire_target");
    if (kiln::MP_Manager* particles = kiln::MP_Manager::current()) {
        if (kiln::MP_Emitter* source = particles->findEmitter("emitter_sacred_fire")) {
            // The panel works on its own duplicate, so its scale and position do not touch the
            // source emitter. The duplicate belongs to the panel and is deleted by id in the
            // destructor. Without a particle manager or the source, emitter_ stays null and the
            // panel runs without a flame.
            emitter_ = particles->getEmitter(particles->duplicateEmitter(source->id, source->layer));
            if (emitter_) emitter_->setState(1);
        }
    }
    crashScene_ = elementScene("vta_sacred_fire_crash");
}

CFireTargetElement::~CFireTargetElement() {
    if (emitter_)
        if (kiln::MP_Manager* particles = kiln::MP_Manager::current())
            static_cast<void>(particles->deleteEmitter(emitter_->id));
    crashScene_.reset();
}

void CFireTargetElement::StopEffects() {
    // The emitter itself is kept: Update goes on placing and advancing it until the destructor
    // deletes it.
    if (emitter_) emitter_->setState(0);
}

float CFireTargetElement::Fill() const {
    const bool reached = counter.value >= counter.max;
    return targetBarFill(reached ? 1 : counter.value / counter.max, reached);
}

void CFireTargetElement::Update(CGameController* controller, float dt) {
    const bool burning = counter.value < counter.max;
    // Once the maximum is reached the counter is frozen, so fire that is still pending can no
    // longer change it and the crash cannot be undone. A step that reaches the maximum starts the
    // crash in the same Update.
    if (burning) static_cast<void>(counter.Update(dt));
    wobbleTime += dt;
    // The rocking grows with the flame, up to about 1.8 degrees near the maximum, at roughly eight
    // swings a second. The maximum must not be 0, since the value is divided by it.
    const float a = std::sin(50 * wobbleTime) * (kPi / 2) * 0.02f * counter.value / counter.max;
    const kiln::Matrix4 at = matrixProduct(rotationZMatrix(a), kiln::Matrix4::translation(x, y, z));
    // The bar vanishes as soon as the maximum is reached, so the full fill of 1 is not drawn here;
    // the crash scene takes its place.
    if (counter.value < counter.max) bar_.Draw(at, 0.6f - 0.85f * Fill());
    ShowNumber(printed("%d", static_cast<int>(counter.value)));
    if (emitter_) {
        // A value of 0 leaves a small flame of scale 0.1, and 100 gives 0.8.
        emitter_->setScale(counter.value * 0.01f * 0.7f + 0.1f);
        emitter_->setPosition(x, y + layoutUnits(70), z);
        emitter_->setDirection(kiln::makeEmitterDirection(1));
        // The emitter is advanced in milliseconds, while dt is in seconds.
        emitter_->update(static_cast<double>(dt) * 1000.0);
    }
    if (counter.value < counter.max) return;
    crashTime += dt;
    // The time limit lets the scene play once; without it the draw would continue past the scene's
    // end.
    if (crashScene_ && elementCanDraw() && crashTime < elementModelDuration("vta_sacred_fire_crash")) {
        const kiln::Matrix4 crash = matrixProduct(matrixProduct(scaleMatrix(2), rotationXMatrix(kPi / 2)),
                                                  kiln::Matrix4::translation(x, y + layoutUnits(30), z + 100));
        crashScene_->drawNow(crash, crashTime, crashTime, false, kNoTint);
    }
    // The flag starts the explosion on the first frame of the crash only. It does not depend on
    // the crash scene being loaded.
    if (crashed == 0) {
        crashed = 1;
        playEffectScene(kiln::formatString("vta_bonus_effect_dynamite_level_%i", 3), 0, 0, 0, x, y + layoutUnits(30),
                        100, 1, 0);
    }
}

// ---- memory game ---------------------------------------------------------------------------

namespace {
constexpr const char* kPairAtlas = "get_pair_progress_atlas";
}

CGetpairTargetElement::CGetpairTargetElement(uint32_t targetPairs, float px, float py, float pz)
    : CCaptionedElement("vta_emitter_archeology_finish", px, py, pz) {
    MakeCaption("memory_game_target");
    caption.SetParameter("param1", kiln::formatString("%u", targetPairs));
}

// Every number other than 1, 2 and 3 gives yellow, including the -1 that stands for no card yet.
// The green file name has a different ending from the others, so names cannot be built from the
// colour alone.
const char* CGetpairTargetElement::FullPicture(int32_t card) {
    switch (card) {
        case 1:
            return "blue_full.png";
        case 2:
            return "green_filled.png";
        case 3:
            return "red_full.png";
        default:
            return "yellow_full.png";
    }
}

const char* CGetpairTargetElement::EmptyPicture(int32_t card) {
    switch (card) {
        case 1:
            return "blue_empty.png";
        case 2:
            return "green_empty.png";
        case 3:
            return "red_empty.png";
        default:
            return "yellow_empty.png";
    }
}

void CGetpairTargetElement::SetCard(int32_t card) {
    // Both cards are set, so a following NextCard keeps this one on show during its hold. No pair
    // is counted.
    shownCard = nextCard = card;
    holdTime = 0;
}

void CGetpairTargetElement::NextCard(int32_t card) {
    // The very first card has no finished pair before it, so it is shown without counting or
    // flipping.
    if (shownCard < 0) {
        nextCard = shownCard = card;
        holdTime = 0;
        return;
    }
    // From here on a call means that the shown pair was found. After SetCard(1), NextCard(2) keeps
    // card 1 on show for one second with both halves full, and Update then flips to card 2. A call
    // during a hold moves on to the waiting card without its flip.
    ++pairCount;
    holdTime = 1.0f;
    flipTime = 0;
    shownCard = nextCard;
    nextCard = card;
}

void CGetpairTargetElement::NextCardSettled(int32_t card) {
    ++pairCount;
    // The long hold keeps the finished pair on show with both halves full; the flip would come
    // only after 100 seconds.
    holdTime = 100.0f;
    flipTime = 0;
    shownCard = nextCard;
    nextCard = card;
}

void CGetpairTargetElement::Cards(std::string& left, std::string& right, float& angle) const {
    left = FullPicture(shownCard);
    // The right half is filled only while a found pair is held; otherwise it shows the empty
    // picture of the card still to be matched.
    right = holdTime > 0 ? FullPicture(shownCard) : EmptyPicture(shownCard);
    angle = 0;
    if (flipTime <= 0) return;
    // In the first half of the flip the old pair turns from 0 to a quarter turn; in the second the
    // new one comes from minus a quarter turn back to 0. At a flipTime of 0.225 the angle is 45
    // degrees. The pictures change when the cards are edge-on, which hides the switch.
    if (flipTime > 0.15f) {
        left = right = FullPicture(oldCard);
        angle = (0.3f - flipTime) * (kPi / 2) / 0.15f;
    } else {
        angle = -flipTime * (kPi / 2) / 0.15f;
    }
}

void CGetpairTargetElement::Update(CGameController* controller, float dt) {
    const bool draws = elementCanDraw();
    if (draws) queueAtlasPicture(kPairAtlas, "split.png", kiln::Matrix4::translation(x, y, z));
    if (holdTime > 0) {
        holdTime -= dt;
        if (holdTime <= 0) {
            holdTime = 0;
            flipTime = 0.3f;
            // The old card must be saved before shownCard is replaced, because Cards still needs
            // it for the first half of the flip.
            oldCard = shownCard;
            shownCard = nextCard;
        }
    }
    if (flipTime > 0) flipTime = std::max(0.0f, flipTime - dt);
    std::string left, right;
    float angle;
    Cards(left, right, angle);
    if (draws) {
        const float split = atlasPictureWidth(kPairAtlas, "split.png");
        // Each card touches the divider with its inner edge, and halves are rounded down to keep
        // whole-pixel distances: a divider of 11 and a card of 81 put the card's centre 5 + 40 =
        // 45 pixels from x.
        const float lx = x - std::floor(split / 2) - std::floor(atlasPictureWidth(kPairAtlas, left) / 2);
        const float rx = x + std::floor(split / 2) + std::floor(atlasPictureWidth(kPairAtlas, right) / 2);
        queueAtlasPicture(kPairAtlas, left,
                          matrixProduct(rotationXMatrix(angle), kiln::Matrix4::translation(lx, y, z)));
        queueAtlasPicture(kPairAtlas, right,
                          matrixProduct(rotationXMatrix(angle), kiln::Matrix4::translation(rx, y, z)));
    }
    ShowNumber(kiln::formatString("%u", pairCount));
}

// ---- harvest -------------------------------------------------------------------------------

CHarvestTargetElement::CHarvestTargetElement(int32_t targetCount, int32_t artifactNumber, float px, float py, float pz)
    : CCaptionedElement("vta_emitter_archeology_finish", px, py, pz), artifact(artifactNumber) {
    MakeCaption("harvest_target");
    caption.SetParameter("param1", printed("%d", targetCount));
}

int32_t CHarvestTargetElement::ShownPieces() const {
    // Counts by the same delay that Update runs down, so the result changes only when Update has
    // been called or the list has been altered.
    return static_cast<int32_t>(
        std::count_if(collected.begin(), collected.end(), [](const Piece& piece) { return piece.delay <= 0; }));
}

void CHarvestTargetElement::Update(CGameController* controller, float dt) {
    const bool draws = elementCanDraw();
    const std::string atlas = kiln::formatString("chip_harvest_progress_%i_atlas", artifact);
    const kiln::Matrix4 at = kiln::Matrix4::translation(x, y, z);
    if (draws) drawAtlasPicture(atlas.c_str(), "progress_back.png", at);
    for (Piece& piece : collected) {
        if (piece.delay > 0) {
            // A piece whose delay runs out here is first drawn on the next Update, because the
            // loop moves on without drawing it.
            piece.delay -= dt;
            continue;
        }
        // All pieces are drawn with the panel's own matrix, so each picture has to contain its
        // part at the right place within the artifact.
        if (draws) drawAtlasPicture(atlas.c_str(), kiln::formatString("progress_%i.png", piece.picture), at);
    }
    // Pieces that are still waiting are counted too, so the number can run ahead of the picture.
    ShowNumber(kiln::formatString("%u", static_cast<unsigned>(collected.size())));
}

// ---- snake ---------------------------------------------------------------------------------

CDisconnectTargetElement::CDisconnectTargetElement(float px, float py, float pz) {
    CRoundElement::SetPosition(px, py, pz);
    // The placeholder is passed as an argument so that the formatter does not read its percent
    // signs as a format. The result is "Snake left: %param%%", the placeholder followed by a
    // literal percent sign.
    caption.MakeLiteral(kiln::formatString("Snake left: %s%%", "%param%"), 300, 200, x, y + layoutUnits(kCaptionDrop),
                        z);
}

float CDisconnectTargetElement::Visible() const {
    // Any progress at once drops the visible part from 1 to just under 0.85. It is 0.475 at half
    // and still 0.1 at full progress, so a piece of the snake always remains for progress up to 1.
    return progress <= 0 ? 1.0f : (1 - progress) * 0.75f + 0.1f;
}

void CDisconnectTargetElement::Update(CGameController* controller, float dt) {
    if (elementCanDraw()) {
        constexpr const char* kAtlas = "save_the_frog_progress_atlas";
        const kiln::Matrix4 at = kiln::Matrix4::translation(x, y, z);
        drawAtlasPicture(kAtlas, "save_the_frog_empty.png", at);
        if (kiln::Picture* full = elementAtlasPicture(kAtlas, "save_the_frog_full.png")) {
            // The cut is made from the top: at a progress of 0.5 the area starts at 0.525 and
            // reaches down to 1, over the empty picture drawn before.
            full->setVisibleArea(0, 1 - Visible(), 1, 1);
            full->setColor(0xFFFFFFFF);
            full->drawNow(at);
        }
    }
    shownText = kiln::formatString("%.0f", static_cast<double>(progress * 100.0f));
    caption.SetParameter("param", shownText);
    caption.Queue();
}
