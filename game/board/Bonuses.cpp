/*
 * Builds the bonuses that chips carry, draws them and plays out what happens when one fires. Level
 * scenes and tuning values are picked by ids formatted with the bonus level. The owning chip moves
 * a bonus's clock on and then calls its Update, and drawing reads that clock. Activate takes a
 * board cell, turns it into screen coordinates where needed, and hands the work to queued effects,
 * engine tweens or round elements looked up by key. Absent boards, modes, elements and resources
 * are tested for, so a bonus then does less instead of failing.
 */
#include "game/board/Bonuses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "game/board/Board.h"
#include "game/board/BoardEffects.h"
#include "game/board/BonusEffects.h"
#include "game/board/Chip.h"
#include "game/board/EffectQueue.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/RoundMode.h"
#include "game/board/TimerElement.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr uint32_t kNoTint = 0xFFFFFFFF;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// The existence test has to come first, because getInstance is only reached when a resource
// manager is there.
bool listed(const char* id) {
    return kiln::ResourceManager::exists() && kiln::ResourceManager::getInstance().hasValue(id);
}

// An id that no list defines reads as 0, so a bonus can be built without its tuning and then works
// with zero times and amounts.
float tuningFloat(const char* id) {
    return listed(id) ? kiln::ResourceManager::getInstance().getFloat(id) : 0.0f;
}

// An id longer than 95 characters would be cut off, since snprintf keeps the last of the 96 bytes
// for the terminator.
std::string formatId(const char* format, int32_t value) {
    char id[96];
    std::snprintf(id, sizeof id, format, value);
    return id;
}

kiln::TweenCurve constant(float v) {
    kiln::TweenCurve c;
    c.a = v;
    return c;
}

// Mode 2 takes three values: where the curve starts, the point that bends it and where it ends.
kiln::TweenCurve bezier(float a, float b, float c) {
    kiln::TweenCurve curve;
    curve.mode = 2;
    curve.a = a;
    curve.b = b;
    curve.c = c;
    return curve;
}

// A scene flown by the engine's tweens (group "game", layer 0, no turn, no
// tint); nothing when no list defines the scene.
void sceneTween(const char* id, float delay, float time, const kiln::TweenCurve& x, const kiln::TweenCurve& y, float z,
                const kiln::TweenCurve& scale) {
    if (!listed(id)) return;
    static_cast<void>(kiln::addVTASceneTween("game", 0, id, delay, time, time, x, y, constant(z), scale, constant(0),
                                             false, kNoTint));
}

// Without a board's queue the effect is dropped unrun.
void queueEffect(CBoard* board, std::unique_ptr<CGameEffect> effect) {
    // The queue takes ownership of the effect. On the other path the unique_ptr destroys it when
    // this function returns.
    if (board && board->effects) board->effects->AddEffect(std::move(effect), 0);
}

// A null mode gives the same answer as an unknown key, so callers have a single pointer to test.
CRoundElement* element(CRoundMode* mode, const char* key) {
    return mode ? mode->GetElement(key) : nullptr;
}

float cellScreenX(int32_t x) {
    return boardCellToScreenX(static_cast<float>(x));
}
float cellScreenY(int32_t y) {
    return boardCellToScreenY(static_cast<float>(y));
}

// A plain function, so it can be handed over as a callback with an untyped argument. The pointer
// has to start out as a CTimerElement*, as it does in CExtraTimeBonus::Activate, because the cast
// back checks nothing.
void playTimerTimeAddedEffect(void* timer) {
    static_cast<CTimerElement*>(timer)->PlayTimeAddedEffect();
}

// The turn from one direction to another, the short way round: start and end angles.
void turnAngles(int32_t from, int32_t to, float& a0, float& a1) {
    // Only the start angle is shifted by a full turn, so a1 stays the plain angle of the new
    // direction. From 3 to 0 the start becomes -1 quarter turn, and from 0 to 3 it becomes 4, one
    // quarter each way. For a half turn neither test is strictly smaller and the start stays as it
    // was.
    a0 = static_cast<float>(from) * kHalfPi;
    a1 = static_cast<float>(to) * kHalfPi;
    if (std::fabs(a1 - (a0 + 4 * kHalfPi)) < std::fabs(a1 - a0)) a0 += 4 * kHalfPi;
    if (std::fabs(a1 - (a0 - 4 * kHalfPi)) < std::fabs(a1 - a0)) a0 -= 4 * kHalfPi;
}

}  // namespace

// ---- the shop bonuses ----------------------------------------------------------------------

std::unique_ptr<CBonus> createShopBonus(int32_t kind, CBoard* board, CRoundMode* mode, int32_t level) {
    // The level is passed on unchecked. It ends up in the ids the constructors format, so it has
    // to be one that the resources define.
    switch (kind) {
        case BONUS_DYNAMITE:
            return std::make_unique<CDynamiteBonus>(board, mode, level);
        case BONUS_LIGHTNING:
            return std::make_unique<CLightningBonus>(board, mode, level);
        case BONUS_EXTRA_TIME:
            return std::make_unique<CExtraTimeBonus>(board, mode, level);
        case BONUS_SCORE_MULTIPLIER:
            return std::make_unique<CScoreMultiplierBonus>(board, mode, level);
        case BONUS_HINT:
            return std::make_unique<CHintBonus>(board, mode, level);
        case BONUS_COLOR_DISCARD:
            return std::make_unique<CColorDiscardBonus>(board, mode, level);
        default:
            return nullptr;
    }
}

// The index in kNames is the returned kind, so the order must follow the BonusKind values, and the
// strings must equal the names the constructors below pass to the base.
int32_t shopBonusKind(const CBonus* bonus) {
    static const char* const kNames[BONUS_KIND_COUNT] = {"bonus_dynamite",   "bonus_lightning",
                                                         "bonus_extra_time", "bonus_score_multiplier",
                                                         "bonus_hint",       "bonus_color_discard"};
    if (!bonus) return -1;
    for (int32_t kind = 0; kind < BONUS_KIND_COUNT; ++kind)
        if (bonus->name == kNames[kind]) return kind;
    return -1;
}

// sceneId is declared before scene_ in the class, so the string is already built when its c_str()
// is used here. Swapping the two declarations would read an unbuilt string.
CLevelSceneBonus::CLevelSceneBonus(CBoard* owner, CRoundMode* roundMode, int32_t bonusLevel, const char* bonusName,
                                   const char* sceneFormat)
    : CBonus(owner, roundMode, bonusLevel, bonusName),
      sceneId(formatId(sceneFormat, bonusLevel)),
      scene_(sceneId.c_str()) {}

// The clock is the bonus's own, moved on by CChip::Update, so two bonuses of one level can show
// different moments of the same scene. A scene that can't be found draws nothing.
void CLevelSceneBonus::DrawAt(float x, float y, float z) {
    if (kiln::VTAScene* scene = scene_.get())
        scene->enqueue(kiln::Matrix4::translation(x, y, z), clock, clock, false, kNoTint);
}

CDynamiteBonus::CDynamiteBonus(CBoard* owner, CRoundMode* roundMode, int32_t bonusLevel)
    : CLevelSceneBonus(owner, roundMode, bonusLevel, "bonus_dynamite", "vta_bonus_dynamite_level_%i") {}

// The effect gets the cell and not the chip, and the kind argument goes unused. The sound plays
// even if there is no queue to take the effect.
void CDynamiteBonus::Activate(int32_t x, int32_t y, uint32_t) {
    queueEffect(board, std::make_unique<CDynamiteEffect>(board, mode, level, x, y));
    playGameSound("sfx_bonus_dynamite");
}

CLightningBonus::CLightningBonus(CBoard* owner, CRoundMode* roundMode, int32_t bonusLevel)
    : CLevelSceneBonus(owner, roundMode, bonusLevel, "bonus_lightning", "vta_bonus_lightning_level_%i") {}

void CLightningBonus::Activate(int32_t x, int32_t y, uint32_t) {
    queueEffect(board, std::make_unique<CLightningEffect>(board, mode, level, x, y));
    playGameSound("sfx_bonus_lightning");
}

CColorDiscardBonus::CColorDiscardBonus(CBoard* owner, CRoundMode* roundMode, int32_t bonusLevel)
    : CLevelSceneBonus(owner, roundMode, bonusLevel, "bonus_color_discard", "vta_bonus_color_discard_level_%i") {}

// The kind of the chip is handed on here because the effect picks its victims by it.
void CColorDiscardBonus::Activate(int32_t x, int32_t y, uint32_t kind) {
    queueEffect(board, std::make_unique<CColorDiscardEffect>(board, mode, level, x, y, kind));
}

// The time is read once, when the bonus is made, from an id per level, such as
// bonus_hint_show_time_2 for level 2.
CHintBonus::CHintBonus(CBoard* owner, CRoundMode* roundMode, int32_t bonusLevel)
    : CLevelSceneBonus(owner, roundMode, bonusLevel, "bonus_hint", "vta_bonus_hint_level_%i") {
    showTime = tuningFloat(formatId("bonus_hint_show_time_%i", bonusLevel).c_str());
}

void CHintBonus::Activate(int32_t, int32_t, uint32_t) {
    if (board) board->hints.ShowAll(showTime);
}

CScoreMultiplierBonus::CScoreMultiplierBonus(CBoard* owner, CRoundMode* roundMode, int32_t bonusLevel)
    : CLevelSceneBonus(owner, roundMode, bonusLevel, "bonus_score_multiplier", "vta_bonus_score_multiplier_level_%i") {
    scoreMultiplier = MultiplierOfLevel(bonusLevel);
}

// A level outside 1 to 4 gives 1, which leaves a score unchanged when multiplied.
int32_t CScoreMultiplierBonus::MultiplierOfLevel(int32_t bonusLevel) {
    switch (bonusLevel) {
        case 1:
            return 3;
        case 2:
            return 5;
        case 3:
            return 7;
        case 4:
            return 10;
        default:
            return 1;
    }
}

// This only shows the bonus; the factor itself was stored in scoreMultiplier by the constructor.
// The comet flies for 1 second from the cell to the score display, and the frame effect has a
// delay of 1 second so that it begins as the comet arrives.
void CScoreMultiplierBonus::Activate(int32_t x, int32_t y, uint32_t) {
    const float cx = cellScreenX(x), cy = cellScreenY(y);
    sceneTween("vta_score_multiplier_effect", 0, 0, constant(cx), constant(cy), 0, constant(1));
    const CRoundElement* scores = element(mode, "scores");
    // Without a score display there is nowhere to fly to, so just the effect at the cell is shown.
    if (!scores) return;
    float px = 0, py = 0;
    kiln::computeArcControlPoint(cx, cy, scores->x, scores->y, 0.2f, 0.5f, 0.2f, true, px, py);
    sceneTween("vta_totem_effect_yellow_comet", 0, 1.0f, bezier(cx, px, scores->x), bezier(cy, py, scores->y), 0,
               constant(1));
    sceneTween("vta_score_multiplier_frame_effect", 1.0f, 0, constant(scores->x - layoutUnits(120)),
               constant(scores->y), 100, constant(1));
}

// Only the added time depends on the level. The flight time and the shape of the arc are shared by
// all levels.
CExtraTimeBonus::CExtraTimeBonus(CBoard* owner, CRoundMode* roundMode, int32_t bonusLevel)
    : CLevelSceneBonus(owner, roundMode, bonusLevel, "bonus_extra_time", "vta_bonus_extra_time_level_%i") {
    flyTime = tuningFloat("bonus_extra_time_fly_time");
    addedTime = tuningFloat(formatId("bonus_extra_time_add_time_level_%i", bonusLevel).c_str());
    arcHeight = tuningFloat("bonus_effect_extra_time_trajectory_normal_height");
    arcProjection = tuningFloat("bonus_effect_extra_time_trajectory_normal_projection");
    arcDispersion = tuningFloat("bonus_effect_extra_time_trajectory_dispersion");
    // The bend flips side at random whenever the flight has a dispersion.
    randomSide = arcDispersion != 0;
}

void CExtraTimeBonus::Activate(int32_t x, int32_t y, uint32_t) {
    playGameSound("sfx_bonus_extratime");
    // The cast gives null both when there is no "timer" element and when it is of another type.
    // The sound has already been started by then.
    auto* timer = dynamic_cast<CTimerElement*>(element(mode, "timer"));
    if (!timer) return;
    const float cx = cellScreenX(x), cy = cellScreenY(y);
    float px = 0, py = 0;
    kiln::computeArcControlPoint(cx, cy, timer->x, timer->y, arcHeight, arcProjection, arcDispersion, randomSide, px,
                                 py);
    const CGameController* controller = board ? board->GetController() : nullptr;
    // Time is added only while the level is in its playing state, but the comet and the explosion
    // are shown in any state. AddTime is called now, not on arrival, and is told how long the
    // flight lasts.
    if (controller && controller->levelState == CGameController::kPlaying) timer->AddTime(addedTime, flyTime);
    sceneTween("vta_bonus_extra_time_comet", 0, flyTime, bezier(cx, px, timer->x), bezier(cy, py, timer->y), 0,
               bezier(1, 1.5f, 1));
    sceneTween("vta_totem_effect_orange_explosion", flyTime, 0, constant(timer->x), constant(timer->y), 0, constant(1));
    // The callback waits for the same flyTime as the explosion above, so both come with the
    // comet's arrival. The timer goes in as a bare pointer and has to still exist when the
    // callback runs.
    queueEffect(board, std::make_unique<CDelayEffect>(board, mode, flyTime, &playTimerTimeAddedEffect, timer));
}

// ---- fire ----------------------------------------------------------------------------------

CFireBonus::CFireBonus(CBoard* owner, CRoundMode* roundMode, float fireAmount)
    : CBonus(owner, roundMode, 0, "bonus_fire"), amount(fireAmount) {
    // Read by CChip::IsHeldByBonus: the chip is pinned by this flag only while the hits of all its
    // bonuses add up to more than zero.
    letsChipMove = false;
}

// Runs on sceneClock, which this class's own Update advances, and not on the shared bonus clock.
void CFireBonus::DrawAt(float x, float y, float z) {
    if (kiln::VTAScene* scene = scene_.get())
        scene->enqueue(kiln::Matrix4::translation(x, y + layoutUnits(4), z), sceneClock, sceneClock, false, kNoTint);
}

void CFireBonus::Activate(int32_t x, int32_t y, uint32_t) {
    // The fire target comes first and the boss bar is only the fallback. The achievement counts
    // solely in the first case.
    CRoundElement* target = element(mode, "fire");
    if (target) {
        CPlayerProfile::getInstance().achievements[17].Add(1);
    } else {
        target = element(mode, "ddm");
    }
    if (target) {
        // The receiver interface is a separate base of the element, so it takes a dynamic_cast to
        // reach it. An element that doesn't implement it still gets the flying particles below.
        if (auto* receiver = dynamic_cast<CFireTokenReceiver*>(target)) receiver->ReceiveFire(amount, 0.5f, 1.0f);
        kiln::MP_Manager* particles = kiln::MP_Manager::current();
        kiln::MP_Emitter* source = particles ? particles->findEmitter("emitter_red_totem_fireshards") : nullptr;
        // Works on a duplicate, so the scale and state set below belong to this one flight and the
        // source emitter can serve again.
        kiln::MP_Emitter* copy = source ? particles->getEmitter(particles->duplicateEmitter(source->id, 0)) : nullptr;
        if (copy) {
            float w = 0, h = 0;
            elementWindowSize(w, h);
            // The scale follows the window height: 1080 gives 1.5 and 720 gives 1.0.
            Magic_SetScale(copy->id, h * 1.5f / 1080.0f);
            copy->setState(1);
            const float cx = cellScreenX(x), cy = cellScreenY(y);
            // Horizontally the middle point is halfway, but vertically it lies three quarters of
            // the way to the target, which bends the path. With the cell at y 100 and the target
            // at 500 it is 0.75 * 500 + 0.25 * 100 = 400.
            kiln::addEmitterTween(1, "game", 0, copy, 0, 0.5f, {2, cx, (cx + target->x) / 2, target->x},
                                  {2, cy, 0.75f * target->y + 0.25f * cy, target->y}, {0, target->z, 0, 0},
                                  {1, 1.0f, 1.5f, 0});
        }
    }
    playGameSound("sfx_sacred_fire_token_hit");
}

// ---- frog ----------------------------------------------------------------------------------

CFrogBonus::CFrogBonus(CBoard* owner, CRoundMode* roundMode) : CBonus(owner, roundMode, 0, "bonus_frog") {
    letsChipMove = false;
    // The frog starts in the turning state, so it needs a direction to turn from as well as one to
    // turn to. The two may be equal, and then no turn is drawn.
    previousDirection = kiln::randomInt() % 4;
    direction = kiln::randomInt() % 4;
}

// The new direction may equal the old one. The state still lasts its time, but DrawAt then shows
// the resting frog.
void CFrogBonus::Turn() {
    previousDirection = direction;
    direction = kiln::randomInt() % 4;
    stateStart = clock;
    state = kTurning;
    // A difference of 2 is a half turn and takes 1 second. A difference of 3, as from 3 to 0, is a
    // quarter turn by the short way and takes 0.5.
    turnTime = std::abs(direction - previousDirection) == 2 ? 2 * kTurnTime : kTurnTime;
}

// The step length isn't needed, since CChip::Update has already added it to clock. Each state is
// timed from stateStart.
void CFrogBonus::Update(float, CChip& chip) {
    const float t = clock;
    switch (state) {
        case kWaiting: {
            // When the wait is over the frog still stays put until its own chip is at rest.
            if (t < stateStart + kWaitTime || chip.motion != CHIP_MOTION_NONE || !board) return;
            // Column and row steps, indexed by direction, so the order has to match the numbering
            // in the class.
            static const int32_t kSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            CChip* next = board->ChipAt(chip.cellX + kSteps[direction][0], chip.cellY + kSteps[direction][1]);
            if (next && (next->motion != CHIP_MOTION_NONE || next->marked)) return;  // look again next step
            // Reached with a neighbour at rest or none at all. A null neighbour, or one that
            // already carries a bonus, makes the frog turn instead.
            if (next && next->bonuses.empty()) {
                state = kJumping;
                previousDirection = direction;
                stateStart = t;
                // From here the frog belongs to the neighbour's list. The object itself doesn't
                // move in memory, but chip no longer owns it, so nothing more is done with chip.
                // MoveBonusTo stamps the arrival, which keeps the new chip from stepping the frog
                // again in this step.
                static_cast<void>(chip.MoveBonusTo(this, *next));
                return;
            }
            Turn();
            return;
        }
        case kJumping:
            if (t >= stateStart + kJumpTime) Turn();
            return;
        default:
            // After a quarter turn of 0.5 s the start is set to t and the wait takes the full 3 s.
            // After a half turn of 1 s it is set 0.5 s back, leaving 2.5 s.
            if (t >= stateStart + turnTime) {
                state = kWaiting;
                previousDirection = direction;
                // Waiting and turning together always last 3.5 s.
                stateStart = t + kJumpTime - turnTime;
            }
            return;
    }
}

// The frog joins its new chip when the hop begins, so x and y are already those of the
// destination. The hop is drawn by pushing the picture back toward the cell it left.
void CFrogBonus::DrawAt(float x, float y, float z) {
    if (!elementCanDraw()) return;
    const float t = clock, s = stateStart;
    float angle = static_cast<float>(direction) * kHalfPi;
    const char* atlas = "brown_frog_jump_atlas";
    int32_t frame = 1;
    if (state == kJumping) {
        // u runs from 1 down to 0, and the cosine eases it: p is 1 at the start, 0.5 halfway and 0
        // on landing. The frog thus starts one whole cell back and slows toward both ends.
        const float u = kiln::lerpAt(1, 0, s, s + kJumpTime, t);
        const float p = (1 - std::cos(std::numbers::pi_v<float> * u)) / 2;
        const float back = boardCellSize() * p;
        if (direction == 0) y += back;
        if (direction == 2) y -= back;
        if (direction == 1) x -= back;
        if (direction == 3) x += back;
        // Frames count from 1: at 0.25 s of the 0.5 s hop, 11.5 is cut to 11 and frame 12 is
        // shown.
        frame = std::max(1, static_cast<int32_t>((t - s) * 23 / kJumpTime) + 1);
    } else if (state == kTurning && direction != previousDirection) {
        float a0 = 0, a1 = 0;
        turnAngles(previousDirection, direction, a0, a1);
        // Time is capped at the end of the turn, so a late draw can't rotate the frog past its new
        // direction.
        angle = kiln::lerpAt(a0, a1, s, s + turnTime, std::min(t, s + turnTime));
        atlas = "brown_frog_turn_atlas";
        // Steps 40 frames per kTurnTime and wraps over the atlas's frames 1 to 21. At 0.25 s the
        // count is 20, which is frame 21; at 0.275 s it is 22, which wraps to frame 2.
        frame = std::max(0, static_cast<int32_t>((t - s) * 40 / kTurnTime)) % 21 + 1;
    }
    if (kiln::Picture* picture = elementAtlasPicture(atlas, formatId("%d.png", frame)))
        picture->enqueue(matrixProduct(rotationZMatrix(angle), kiln::Matrix4::translation(x, y, z + 1)));
}

// The catch effect gets the angle of the current direction, in radians, even if the frog is caught
// in the middle of a turn.
void CFrogBonus::Activate(int32_t x, int32_t y, uint32_t) {
    queueEffect(board,
                std::make_unique<CFrogCatchEffect>(board, mode, 0, x, y, static_cast<float>(direction) * kHalfPi));
    playGameSound("sfx_frog_token_hit");
}

// ---- ice -----------------------------------------------------------------------------------

CIceBonus::CIceBonus(CBoard* owner, CRoundMode* roundMode, int32_t layers)
    : CBonus(owner, roundMode, 0, "bonus_ice"), shownLayers(layers) {
    // hits is the live count and shownLayers the one on screen. They start equal, and Update
    // notices a broken layer by their difference.
    hits = layers;
}

void CIceBonus::Update(float dt, CChip& chip) {
    if (shownLayers != hits) {
        // The effect needs the old count, so it is queued before shownLayers catches up. Going
        // from 3 to 2 plays the break of layer 3. If hits fell by two between steps, one effect
        // would play and the picture would go straight to the new count.
        queueEffect(board, std::make_unique<CIceBreakEffect>(board, mode, shownLayers, &chip));
        hideTimer = CIceBreakEffect::FlipbookLength();
        shownLayers = hits;
    }
    hideTimer = std::max(0.0f, hideTimer - dt);
}

void CIceBonus::DrawAt(float x, float y, float z) {
    // The static picture stays away while the break flipbook plays, so the remaining layers don't
    // show through it.
    if (shownLayers < 1 || hideTimer > 0 || !elementCanDraw()) return;
    if (kiln::Picture* picture = elementAtlasPicture("ice_atlas", formatId("%d.png", shownLayers)))
        picture->enqueue(kiln::Matrix4::translation(x - layoutUnits(4), y - layoutUnits(24), z + 1));
}

void CIceBonus::OnChipDestroyed(CChip& chip) {
    chip.markMask = 7;
}

void CIceBonus::Activate(int32_t x, int32_t y, uint32_t) {
    // Uses the cell, where Update passes the chip, because this chip is going and the effect has
    // to stay in place without it.
    queueEffect(board, std::make_unique<CIceBreakEffect>(board, mode, shownLayers, static_cast<float>(x),
                                                         static_cast<float>(y)));
    kiln::addEmitterTweenByName(1, "game", 0, "emitter_ice_breath", 0, 1.0f, {0, cellScreenX(x), 0, 0},
                                {0, cellScreenY(y), 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, 0);
    playGameSound("sfx_ice_hit");
}
