/*
 * Carries out what bonuses do once fired: each effect sets its timing and targets in its
 * constructor, then acts through Start(), Update() and Draw(). The discard, dynamite and lightning
 * effects share markCellForBonus(), which schedules the marks on the board, while the ice and frog
 * effects are purely visual. A colour discard can also queue a dynamite on the board's effect
 * queue when it ends. The blocking flag is separate from the duration, so an effect may stop
 * blocking while it is still playing. The base effect's elapsed time drives the steps of the
 * discard and the lightning.
 */
#include "game/board/BonusEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "game/board/Board.h"
#include "game/board/BoardEffects.h"
#include "game/board/Chip.h"
#include "game/board/EffectQueue.h"
#include "game/board/ElementDrawing.h"
#include "game/board/RoundElement.h"
#include "game/board/RoundMode.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr uint32_t kNoTint = 0xFFFFFFFF;
constexpr float kPi = std::numbers::pi_v<float>;

// Answers 0 when there is no resource manager or no such value, so effects can be built without
// resources; their delays then collapse to zero.
float tuning(const char* id) {
    if (!kiln::ResourceManager::exists()) return 0.0f;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    return resources.hasValue(id) ? resources.getFloat(id) : 0.0f;
}

// The format must hold exactly one integer conversion. An id longer than 95 characters is cut off.
std::string formatId(const char* format, int32_t value) {
    char id[96];
    std::snprintf(id, sizeof id, format, value);
    return id;
}

float pixelX(float cellX) {
    return boardCellToScreenX(cellX);
}
float pixelY(float cellY) {
    return boardCellToScreenY(cellY);
}

}  // namespace

// Coordinates are passed on unchecked: a dynamite in column 0 asks for x = -1, so
// ScheduleCellAction has to cope with cells off the board. A null board counts as a refusal.
bool markCellForBonus(CBoard* board, int32_t x, int32_t y, float delay, int32_t source) {
    return board && board->ScheduleCellAction(x, y, delay, 0, 0, MARK_EXPLOSION | MARK_ALL_BONUSES, 0, source);
}

// ---- ice break -----------------------------------------------------------------------------

CIceBreakEffect::CIceBreakEffect(CBoard* owner, CRoundMode* roundMode, int32_t iceLevel, float cellX, float cellY)
    : CGameEffect(owner, roundMode),
      posX(cellX),
      posY(cellY),
      sceneId_(formatId("vta_ice_break_%d", iceLevel)),
      atlasId_(formatId("ice_%d_atlas", iceLevel)),
      scene_(sceneId_.c_str()) {
    // Members are initialised in the order the header declares them, so sceneId_ must stay
    // declared above scene_, which is built from its characters.
    Init(iceLevel);
}

// The position is copied once, for the break scene; the handle is what lets the flipbook keep up
// with the chip. A null chip leaves the effect at cell (0, 0).
CIceBreakEffect::CIceBreakEffect(CBoard* owner, CRoundMode* roundMode, int32_t iceLevel, CChip* followed)
    : CIceBreakEffect(owner, roundMode, iceLevel, followed ? followed->posX : 0.0f, followed ? followed->posY : 0.0f) {
    if (followed) chip = followed->Handle();
}

void CIceBreakEffect::Init(int32_t iceLevel) {
    level = iceLevel;
    blocking = false;
    duration = elementModelDuration(sceneId_);
    timeline.AddSegment(duration);
}

// The factor is 1 / 0.604, so the 23 frames fill the flipbook's length exactly: t = 0.3 gives
// 11.42, cut to 11, hence frame 12. The end time itself is excluded, which keeps frame 24 from
// being asked for.
int32_t CIceBreakEffect::FlipbookFrame(float t) {
    if (t < 0 || t >= FlipbookLength()) return 0;
    return 1 + static_cast<int32_t>(t * 23.0f * 1.6556292f);
}

void CIceBreakEffect::FlipbookPosition(float& x, float& y) const {
    // The chip's drawn position, without the bounce of a passing wave.
    if (const CChip* followed = chip.get()) {
        x = followed->posX;
        y = followed->posY;
        return;
    }
    // Following a chip does not update posX and posY, so when the chip goes the flipbook returns
    // to the place where the effect began.
    x = posX;
    y = posY;
}

void CIceBreakEffect::Draw() {
    if (!elementCanDraw()) return;
    const float t = timeline.GetTimeInSegment(0);
    if (const int32_t frame = FlipbookFrame(t)) {
        float fx = 0, fy = 0;
        FlipbookPosition(fx, fy);
        if (kiln::Picture* picture = elementAtlasPicture(atlasId_, formatId("%d.png", frame)))
            picture->enqueue(kiln::Matrix4::translation(pixelX(fx) - layoutUnits(4), pixelY(fy) - layoutUnits(24), 2));
    }
    // Drawn at the effect's own place even while the flipbook follows a falling chip, and still
    // drawn after the flipbook has run out.
    if (kiln::VTAScene* scene = scene_.get())
        scene->drawNow(
            matrixProduct(rotationXMatrix(1.5707963f), kiln::Matrix4::translation(pixelX(posX), pixelY(posY), 2)), t, t,
            false, kNoTint);
}

// ---- frog catch ----------------------------------------------------------------------------

CFrogCatchEffect::CFrogCatchEffect(CBoard* owner, CRoundMode* roundMode, int32_t effectLevel, int32_t x, int32_t y,
                                   float angle)
    : CGameEffect(owner, roundMode), cellX(x), cellY(y), startAngle(angle) {
    level = effectLevel;
    blocking = true;
    duration = 1.5f;
    // The members pixelX and pixelY hide the helper functions of the same names, hence the leading
    // colons.
    pixelX = ::pixelX(static_cast<float>(x));
    pixelY = ::pixelY(static_cast<float>(y));
    // The frog target; without one the frog spins where it was caught.
    targetX = pixelX;
    targetY = pixelY;
    // The target is read once here, so a frog element that moves later does not bend the flight.
    if (const CRoundElement* frog = mode ? mode->GetElement("frog") : nullptr) {
        targetX = frog->x;
        targetY = frog->y;
    }
    // The two picture segments last 1.7 seconds together, longer than the 1.5 second flight, so
    // the flying frames do not run out before it ends.
    pictureTimeline.AddSegment(1.0f);
    pictureTimeline.AddSegment(0.7f);
    flightTimeline.AddSegment(1.5f);
    blockTimeLeft = tuning("bonus_effect_catch_the_frog_block_time");
}

void CFrogCatchEffect::Update(float dt) {
    pictureTimeline.Advance(dt);
    flightTimeline.Advance(dt);
    // The flag is cleared at the moment the countdown crosses zero. With a block time of 0 the
    // countdown does not run, and the effect blocks for as long as it lives.
    if (blockTimeLeft > 0) {
        blockTimeLeft -= dt;
        if (blockTimeLeft <= 0) blocking = false;
    }
}

void CFrogCatchEffect::Finish() {
    playEffectScene("vta_emitter_catch_frog", 0, 0, 0, targetX, targetY, 0, 1, 0);
}

void CFrogCatchEffect::Draw() {
    if (!elementCanDraw()) return;
    const float p = flightTimeline.GetSegmentProgress(0, kiln::kCurveCosineRise);
    const float x = pixelX * (1 - p) + targetX * p;
    const float y = pixelY * (1 - p) + targetY * p;
    // A progress of 1 adds 7 pi, three and a half turns, to the angle at which the frog was
    // caught.
    const float angle = startAngle + 7 * kPi * flightTimeline.GetSegmentProgress(0, kiln::kCurveSquareRise);
    const float scale = flightTimeline.GetSegmentProgress(0, kiln::kCurveSquareFall) * 0.7f + 0.3f;
    kiln::Picture* picture = nullptr;
    if (pictureTimeline.index == 0) {
        // Half way through, u = 0.5 gives picture 16; u = 1 gives 31, and the minimum holds it
        // there.
        const float u = pictureTimeline.GetSegmentProgress(0, kiln::kCurveLinearRise);
        picture = elementAtlasPicture("brown_frog_catch_atlas",
                                      formatId("%d.png", std::min(31, 1 + static_cast<int32_t>(30 * u))));
    } else {
        // Runs at 30 pictures a second and wraps after 25: 0.5 seconds into the segment gives 15,
        // hence picture 16.
        const int32_t frame = static_cast<int32_t>(30 * pictureTimeline.GetTimeInSegment(1)) % 25 + 1;
        picture = elementAtlasPicture("brown_frog_fly_atlas", formatId("%d.png", frame));
    }
    // Scale and turn come before the move, so the frog spins about its own centre and not about
    // the screen's origin.
    if (picture)
        picture->enqueue(matrixProduct(matrixProduct(scaleMatrix(scale), rotationZMatrix(angle)),
                                       kiln::Matrix4::translation(x, y, 100)));
}

// ---- colour discard ------------------------------------------------------------------------

CColorDiscardEffect::CColorDiscardEffect(CBoard* owner, CRoundMode* roundMode, int32_t effectLevel, int32_t x,
                                         int32_t y, uint32_t colour)
    : CGameEffect(owner, roundMode), cellX(x), cellY(y), nextX(x), nextY(y) {
    level = effectLevel;
    blocking = true;
    mask = colour;
    if (level > 2) mask |= CHIP_TYPE_IRON;
    // Taken from the colour alone, not from the mask, so adding iron does not alter the beam's
    // tint.
    tint = getChipColorValue(colour);
    stepTime = tuning("bonus_effect_colordiscard_step_time");
    if (board)
        for (int cx = 0; cx < kBoardSize; ++cx)
            for (int cy = 0; cy < kBoardSize; ++cy)
                if (board->CellMatchesColor(cx, cy, mask, false)) ++targetsLeft;
    // Integer division rounds down: of 10 matching chips, level 1 takes 20 / 3 = 6. The cut has to
    // precede the duration, which is worked out from this count.
    if (level == 1) targetsLeft = 2 * targetsLeft / 3;
    duration = static_cast<float>(targetsLeft) * stepTime;
}

void CColorDiscardEffect::Start() {
    if (!board) return;
    board->StartWave(static_cast<float>(cellX), static_cast<float>(cellY), 1, 2.5f, 3.14f);
    int x = 0, y = 0;
    // Only asks whether a matching chip exists; the cell found here is dropped, because Step()
    // picks its own.
    if (board->PickRandomChipOfColor(mask, x, y))
        Step();
    else
        targetsLeft = 0;
}

void CColorDiscardEffect::Update(float) {
    // Start() has already taken the first step, so with a step time of 0.2 the next ones fall due
    // after 0.2, 0.4 and so on. An update takes at most one step, and a long frame is caught up
    // over the following updates. The beam then leaves from the chip it last reached.
    if (targetsLeft > 0 && elapsed > static_cast<float>(targetsDone) * stepTime) {
        cellX = nextX;
        cellY = nextY;
        Step();
    }
}

CColorDiscardEffect::Beam CColorDiscardEffect::BeamFor(float dx, float dy) {
    Beam beam;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Without a distance there is no direction; the beam keeps its null scene, and Step() skips
    // drawing it.
    if (d <= 0) return beam;
    // Rounding could push the ratio just past 1, where acos gives NaN, so it is clamped. The
    // result covers half a turn only; a negative dy selects the other half.
    float a = std::acos(std::clamp(dx / d, -1.0f, 1.0f));
    if (dy < 0) a = 6.28f - a;
    a += 1.57f;
    float base = 0;
    // The nearest of three lengths of artwork is chosen, then stretched to fit. In layout units, a
    // distance of 400 takes the medium scene at 400 / 495, about 0.81.
    if (d > layoutUnits(630)) {
        beam.scene = "vta_bonus_effect_color_discard_high";
        base = layoutUnits(768);
    } else if (d > layoutUnits(360)) {
        beam.scene = "vta_bonus_effect_color_discard_medium";
        base = layoutUnits(495);
    } else {
        beam.scene = "vta_bonus_effect_color_discard_small";
        base = layoutUnits(210);
    }
    beam.scale = base > 0 ? d / base : 1.0f;
    beam.rotation = -a;
    return beam;
}

void CColorDiscardEffect::Step() {
    int x = 0, y = 0;
    // The chips were counted at construction, and the board may have lost some since. Running out
    // ends the discard here, without the closing dynamite.
    if (!board || !board->PickRandomChipOfColor(mask, x, y)) {
        targetsLeft = 0;
        return;
    }
    --targetsLeft;
    ++targetsDone;
    // The mark takes effect after one step time, which gives the beam time to play first. A
    // refused mark still uses up a step.
    static_cast<void>(markCellForBonus(board, x, y, stepTime, MARK_SOURCE_COLOR_DISCARD));
    board->StartWave(static_cast<float>(cellX), static_cast<float>(cellY), 0.5f, 1.5f, 3.14f);
    const float fromX = pixelX(static_cast<float>(cellX)), fromY = pixelY(static_cast<float>(cellY));
    const Beam beam = BeamFor(pixelX(static_cast<float>(x)) - fromX, pixelY(static_cast<float>(y)) - fromY);
    // The tween call takes curves, so a fixed value is wrapped in a curve with just its a term
    // set.
    auto constant = [](float v) {
        kiln::TweenCurve c;
        c.a = v;
        return c;
    };
    if (beam.scene && kiln::ResourceManager::exists() && kiln::ResourceManager::getInstance().hasValue(beam.scene))
        static_cast<void>(kiln::addVTASceneTween("game", 0, beam.scene, 0, 0, 0, constant(fromX), constant(fromY),
                                                 constant(0), constant(beam.scale), constant(beam.rotation), false,
                                                 tint));
    if (kiln::ResourceManager::exists() &&
        kiln::ResourceManager::getInstance().hasValue("vta_bonus_effect_color_discard_flash"))
        static_cast<void>(kiln::addVTASceneTween("game", 0, "vta_bonus_effect_color_discard_flash", 0, 0, 0,
                                                 constant(fromX), constant(fromY), constant(0), constant(1),
                                                 constant(0), false, tint));
    // Kept apart from cellX and cellY, which stay at this beam's start until Update() takes the
    // next step.
    nextX = x;
    nextY = y;
    // Level 3 leaves a level 1 dynamite and level 4 a level 2 one, on the last chip picked, with
    // the same delay as that chip's mark.
    if (targetsLeft == 0 && level > 2 && board->effects)
        board->effects->AddEffect(std::make_unique<CDynamiteEffect>(board, mode, level == 3 ? 1 : 2, x, y), stepTime);
}

// ---- dynamite ------------------------------------------------------------------------------

CDynamiteEffect::CDynamiteEffect(CBoard* owner, CRoundMode* roundMode, int32_t effectLevel, int32_t x, int32_t y)
    : CGameEffect(owner, roundMode), cellX(x), cellY(y) {
    level = effectLevel;
    blocking = true;
    duration = elementModelDuration(formatId("vta_bonus_effect_dynamite_level_%i", level));
    stopBlockingTime = tuning("bonus_effect_dynamite_stop_blocking_time");
}

std::vector<CDynamiteEffect::Blast> CDynamiteEffect::Pattern(int32_t effectLevel) {
    static const struct {
        int32_t fromLevel;
        Blast blast;
    } kTable[] = {
        {1, {1, 0, 0.1f}},   {1, {-1, 0, 0.1f}}, {1, {0, 1, 0.1f}},   {1, {0, -1, 0.1f}}, {2, {1, 1, 0.2f}},
        {2, {1, -1, 0.2f}},  {2, {-1, 1, 0.2f}}, {2, {-1, -1, 0.2f}}, {3, {0, 2, 0.3f}},  {3, {0, -2, 0.3f}},
        {3, {-2, 0, 0.3f}},  {3, {2, 0, 0.3f}},  {4, {1, 2, 0.4f}},   {4, {1, -2, 0.4f}}, {4, {-1, 2, 0.4f}},
        {4, {-1, -2, 0.4f}}, {4, {2, 1, 0.4f}},  {4, {2, -1, 0.4f}},  {4, {-2, 1, 0.4f}}, {4, {-2, -1, 0.4f}},
    };
    std::vector<Blast> out;
    for (const auto& row : kTable)
        if (row.fromLevel <= effectLevel) out.push_back(row.blast);
    return out;
}

void CDynamiteEffect::Start() {
    playEffectScene(formatId("vta_bonus_effect_dynamite_level_%i", level), 0, 0, 0, pixelX(static_cast<float>(cellX)),
                    pixelY(static_cast<float>(cellY)), 0, 1, 0);
    if (!board) return;
    board->StartWave(static_cast<float>(cellX), static_cast<float>(cellY), 1, static_cast<float>(level + 4), 3.14f);
    // The dynamite's own cell is not in the pattern and gets no mark here. Refused marks are
    // ignored, so a blast at the edge loses only the cells that were refused.
    for (const Blast& b : Pattern(level))
        static_cast<void>(markCellForBonus(board, cellX + b.dx, cellY + b.dy, b.delay, MARK_SOURCE_DYNAMITE));
}

void CDynamiteEffect::Update(float) {
    // Clears the flag only; the scene and the delayed marks carry on.
    if (elapsed > stopBlockingTime) blocking = false;
}

// ---- lightning -----------------------------------------------------------------------------

CLightningEffect::CLightningEffect(CBoard* owner, CRoundMode* roundMode, int32_t effectLevel, int32_t x, int32_t y)
    : CGameEffect(owner, roundMode), cellX(x), cellY(y) {
    level = effectLevel;
    blocking = true;
    duration = 0.6f + 0.1f * static_cast<float>(level);
    stopBlockingTime = tuning("bonus_effect_lightning_stop_blocking_time");
    firstStepDelay = tuning("bonus_effect_lightning_start_del_wave_delay");
    stepDelay = tuning("bonus_effect_lightning_del_wave_next_step_delay");
    // Arms are numbered up, left, down, right, and the angle follows that order in quarter turns,
    // so the table and the SetupArm() calls below must keep the same numbering.
    static const int32_t kSteps[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int32_t i = 0; i < 4; ++i) {
        arms[static_cast<size_t>(i)].angle = -1.57f * static_cast<float>(i);
        arms[static_cast<size_t>(i)].dx = kSteps[i][0];
        arms[static_cast<size_t>(i)].dy = kSteps[i][1];
    }
    // Lengths count the cells from the strike to the board's edge: from x = 2 the left arm has 2
    // and the right arm 5.
    if (level != 2) SetupArm(0, 7 - y);
    if (level >= 2 && level <= 4) {
        SetupArm(1, x);
        SetupArm(3, 7 - x);
    }
    if (level == 4) SetupArm(2, y);
}

void CLightningEffect::SetupArm(int32_t index, int32_t length) {
    Arm& arm = arms[static_cast<size_t>(index)];
    arm.length = length;
    // A strike on the edge gives that side's arm length 0; it stays inactive, and both Update()
    // and Draw() pass over it.
    arm.active = length > 0 && length <= 7;
    if (!arm.active) return;
    float base = 2.5f;
    arm.scene = "vta_bonus_effect_lightning_small";
    if (length >= 6) {
        arm.scene = "vta_bonus_effect_lightning_max";
        base = 6.5f;
    } else if (length >= 4) {
        arm.scene = "vta_bonus_effect_lightning_medium";
        base = 4.5f;
    }
    // The half cell covers the part of the arm inside the last cell. Length 3 stretches the small
    // scene by 3.5 / 2.5 = 1.4, while length 4 fits the medium one at exactly 1.
    const float stretch = (static_cast<float>(length) + 0.5f) / base;
    kiln::Matrix4 scale = kiln::Matrix4::identity();
    // Left and right arms stretch along the screen's x axis, up and down along its y axis.
    scale.m[arm.dx != 0 ? 0 : 5] = stretch;
    // The turn comes before the stretch, so the stretch can work along a screen axis; swapped, a
    // sideways arm would grow thicker instead of longer.
    arm.matrix = matrixProduct(
        matrixProduct(rotationZMatrix(arm.angle), scale),
        kiln::Matrix4::translation(pixelX(static_cast<float>(cellX)), pixelY(static_cast<float>(cellY)), 0));
    armScenes_[static_cast<size_t>(index)] = std::make_unique<BoardScene>(arm.scene);
}

void CLightningEffect::Update(float) {
    for (Arm& arm : arms) {
        if (!arm.active) continue;
        int32_t x = cellX, y = cellY;
        // Cell i is reached at firstStepDelay + i * stepDelay: with delays of 0.1 and 0.05, the
        // third cell is struck from 0.2 seconds on. The walk restarts beside the strike's own cell
        // on each update, so that cell is not marked.
        for (int32_t i = 0; i < arm.length && static_cast<float>(i) * stepDelay + firstStepDelay <= elapsed; ++i) {
            x += arm.dx;
            y += arm.dy;
            // Every reached cell on every update: a marked chip refuses a
            // second mark, but an iced chip loses a layer each time, and a
            // chip that falls into a reached cell while the strike runs is
            // struck too.
            if (!markCellForBonus(board, x, y, 0, MARK_SOURCE_LIGHTNING)) continue;
            // Reached only after an accepted mark, which also means that board is not null. The
            // fourth argument falls from 1.5 at the first cell to 0.9 at the seventh.
            board->StartWave(static_cast<float>(x), static_cast<float>(y), 0.5f, 1.5f - 0.1f * static_cast<float>(i),
                             3.14f);
        }
    }
    // Marking does not depend on this flag, so cells are still struck after the effect stops
    // blocking.
    if (elapsed > stopBlockingTime) blocking = false;
}

void CLightningEffect::Draw() {
    if (!elementCanDraw()) return;
    if (kiln::VTAScene* flash = flash_.get())
        flash->enqueue(
            kiln::Matrix4::translation(pixelX(static_cast<float>(cellX)), pixelY(static_cast<float>(cellY)), 0),
            elapsed, elapsed, false, kNoTint);
    // The matrices were fixed when the arms were set up, so drawing only has to advance the scenes
    // by the elapsed time.
    for (size_t i = 0; i < arms.size(); ++i) {
        if (!arms[i].active || !armScenes_[i]) continue;
        if (kiln::VTAScene* scene = armScenes_[i]->get())
            scene->enqueue(arms[i].matrix, elapsed, elapsed, false, kNoTint);
    }
}
