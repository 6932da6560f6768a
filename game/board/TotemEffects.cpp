// The shared frame of the totem powers, and blue, red and gray.
#include "game/board/TotemEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "game/board/Board.h"
#include "game/board/BoardEffects.h"
#include "game/board/EffectQueue.h"
#include "game/board/ElementDrawing.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr uint32_t kTotemMarkFlags = MARK_ALL_BONUSES | MARK_EXPLOSION;

// The guard behind the tuning readers and the tweens: an id the resource manager does not know, or
// a manager that does not exist, is passed over instead of being looked up.
bool listed(const std::string& id) {
    return kiln::ResourceManager::exists() && kiln::ResourceManager::getInstance().hasValue(id);
}

// Not >= 0, a not-a-number value too.
bool negative(float v) {
    return !(v >= 0);
}

// Mode 2 takes three values: FlightTween and PictureFlight pass the start, the control point and
// the end of one axis, so a flight needs one such curve for x and one for y.
kiln::TweenCurve bezier(float a, float b, float c) {
    kiln::TweenCurve curve;
    curve.mode = 2;
    curve.a = a;
    curve.b = b;
    curve.c = c;
    return curve;
}

void queueTween(const std::string& scene, float delay, float time, float life, const kiln::TweenCurve& x,
                const kiln::TweenCurve& y, float depth, bool ending, uint32_t tint) {
    // An unlisted scene is dropped silently, so an effect still runs its timing and board actions
    // without that picture.
    if (!listed(scene)) return;
    static_cast<void>(kiln::addVTASceneTween("game", 0, scene, delay, time, life, x, y,
                                             kiln::TweenCurve::constant(depth), kiln::TweenCurve::constant(1),
                                             kiln::TweenCurve::constant(0), ending, tint));
}

}  // namespace

// A missing key reads as 0, which is not negative. A missing time is therefore really 0, and only
// a negative value in the data asks the constructors for a fallback.
float totemTuningFloat(const std::string& key) {
    return listed(key) ? kiln::ResourceManager::getInstance().getFloat(key) : 0.0f;
}

int32_t totemTuningInt(const std::string& key) {
    return listed(key) ? kiln::ResourceManager::getInstance().getInt(key) : 0;
}

float totemSceneLength(const std::string& id) {
    return elementModelDuration(id);
}

float totemSceneCommonEnd(const std::string& id) {
    const kiln::VTAModel* model = elementModel(id);
    // Without a model the result is 0, so callers need no null check of their own.
    return model ? model->getCommonEnd() : 0.0f;
}

// ---- frame -------------------------------------------------------------------------------

CTotemEffect::CTotemEffect(CBoard* owner, CRoundMode* roundMode, int32_t stage, const char* effectName,
                           const char* flyScene, const char* explosionScene)
    : CGameEffect(owner, roundMode), name(effectName) {
    // The base constructor reads everything that the colours share, and the derived constructors
    // rely on it: they build their targets from launchX, launchY and the arc values, and may then
    // replace single fields.
    level = stage;
    if (board) board->totems.GetTotemPosition(totemX, totemY, totemZ);
    layer = totemTuningFloat(Key("layer"));
    flyTime = totemTuningFloat(Key("fly_time"));
    explosionTime = totemTuningFloat(Key("explosion_time"));
    // A negative time means "as long as the scene". This has to happen before duration is summed
    // up below, or the negative value would shorten the effect.
    if (flyScene && negative(flyTime)) flyTime = totemSceneLength(flyScene);
    if (explosionScene && negative(explosionTime)) explosionTime = totemSceneLength(explosionScene);
    delayBeforeShoot = totemTuningFloat(Key("delay_before_shoot"));
    startBlockingTime = totemTuningFloat(Key("start_blocking_time"));
    stopBlockingTime = totemTuningFloat(Key("stop_blocking_time"));
    // For the other colours a negative start means that blocking is not switched on by time, as
    // 999 seconds lie far beyond an ordinary effect. Blue keeps the negative value, so its first
    // UpdateBlocking already passes the start.
    if (name != "blue" && negative(startBlockingTime)) startBlockingTime = 999;
    ReadArc("totem_effect_" + name + "_");
    const float k = boardLayoutScale();
    float w = 0, h = 0;
    layoutWindowSize(w, h);
    const float sx = totemTuningFloat(Key("launch_point_shift_x")), sy = totemTuningFloat(Key("launch_point_shift_y"));
    // Blue gives its launch point as a scaled shift from the totem. The others give it as a layout
    // coordinate whose centre is (960, 540): with k 0.5 and a window width of 1000, an sx of 1160
    // becomes 200 * 0.5 + 500 = 600, which is added to totemX.
    if (name == "blue") {
        launchX = totemX + std::floor(sx * k);
        launchY = totemY + std::floor(sy * k);
    } else {
        launchX = totemX + std::floor((sx - 960) * k + w / 2);
        launchY = totemY + std::floor((sy - 540) * k + h / 2);
    }
    activStartX = totemX + std::floor(totemTuningFloat(Key("activ_start_shift_x")) * k);
    activStartY = totemY + std::floor(totemTuningFloat(Key("activ_start_shift_y")) * k);
    activStopX = totemX + std::floor(totemTuningFloat(Key("activ_stop_shift_x")) * k);
    activStopY = totemY + std::floor(totemTuningFloat(Key("activ_stop_shift_y")) * k);
    activStartTime = totemTuningFloat(Key("activ_start_time"));
    activStopTime = totemTuningFloat(Key("activ_stop_time"));
    // The three phases follow one another: with 0.2 before the shot, 0.8 of flight and 1.0 of
    // explosion, the effect lasts 2.0 seconds.
    duration = delayBeforeShoot + flyTime + explosionTime;
}

std::string CTotemEffect::Key(const std::string& suffix) const {
    // The name is part of every key, so it must match the data and not the class: the gray effect
    // passes "white" and reads "totem_effect_white_" keys.
    return "totem_effect_" + name + "_" + suffix;
}

void CTotemEffect::ReadArc(const std::string& prefix) {
    arcHeight = totemTuningFloat(prefix + "trajectory_normal_height");
    arcProjection = totemTuningFloat(prefix + "trajectory_normal_projection");
    arcDispersion = totemTuningFloat(prefix + "trajectory_dispersion");
    randomSide = totemTuningInt(prefix + "trajectory_up_down_random") != 0;
}

void CTotemEffect::UpdateBlocking() {
    // The stop test comes second and so wins once both times have passed. With a start of 0.2 and
    // a stop of 1.5, blocking is on at 1.0 and off at 2.0. Before either time the flag keeps its
    // value, which lets gray begin with it set.
    if (elapsed > startBlockingTime) blocking = true;
    if (elapsed > stopBlockingTime) blocking = false;
}

// Yields the single control point of a curved flight. The constructors call it once per target and
// store the result, so Start can queue the flight from values that are already fixed.
void CTotemEffect::Arc(float fromX, float fromY, float toX, float toY, float& px, float& py) const {
    kiln::computeArcControlPoint(fromX, fromY, toX, toY, arcHeight, arcProjection, arcDispersion, randomSide, px, py);
}

void CTotemEffect::ActivationTween(const std::string& scene, float depth, bool ending) const {
    // The same span serves as travel time and as life, so the scene exists just as long as it
    // moves from the start point to the stop point.
    const float t = activStopTime - activStartTime;
    queueTween(scene, activStartTime, t, t, kiln::TweenCurve::linear(activStartX, activStopX),
               kiln::TweenCurve::linear(activStartY, activStopY), depth, ending, 0xFFFFFFFF);
}

void CTotemEffect::FlightTween(const std::string& scene, float delay, float time, float life, float fromX, float fromY,
                               float px, float py, float toX, float toY, float depth, bool ending, uint32_t tint) {
    queueTween(scene, delay, time, life, bezier(fromX, px, toX), bezier(fromY, py, toY), depth, ending, tint);
}

void CTotemEffect::PictureFlight(kiln::GraphicObject* picture, float time, float fromX, float fromY, float px, float py,
                                 float toX, float toY, float depth) {
    // A null picture is allowed and simply flies nothing.
    if (picture)
        kiln::addPictureTween("game", 0, picture, 0, time, bezier(fromX, px, toX), bezier(fromY, py, toY),
                              kiln::TweenCurve::constant(depth), kiln::TweenCurve::constant(1),
                              kiln::TweenCurve::constant(0));
}

void CTotemEffect::PlaceTween(const std::string& scene, float delay, float time, float life, float x, float y,
                              float depth, uint32_t tint) {
    // Constant curves keep the scene at one spot; this is how explosions wait for a comet's
    // arrival through their delay.
    queueTween(scene, delay, time, life, kiln::TweenCurve::constant(x), kiln::TweenCurve::constant(y), depth, false,
               tint);
}

// ---- blue --------------------------------------------------------------------------------

CBlueTotemEffect::CBlueTotemEffect(CBoard* owner, CRoundMode* roundMode, int32_t stage)
    : CTotemEffect(owner, roundMode, stage, "blue", "vta_totem_effect_blue_comet", "vta_totem_effect_blue_line_small") {
    const int32_t count = totemTuningInt(Key("balls_number_level_" + std::to_string(stage)));
    const float lineLength = totemTuningFloat(Key("line_lenght_level_" + std::to_string(stage)));
    // The clamp to 0 to 7 keeps the divisor 8 - space between 1 and 8, so the remainder below
    // never divides by zero.
    const int32_t space = std::clamp(totemTuningInt(Key("space_from_edge")), 0, 7);
    waveStartDelay = totemTuningFloat(Key("start_del_wave_delay"));
    waveStep = totemTuningFloat(Key("del_wave_next_step_delay"));
    const int32_t maxLength = static_cast<int32_t>(lineLength);
    for (int32_t n = 0; n < count; ++n) {
        Ball ball;
        ball.x = space + kiln::randomInt() % (8 - space);
        ball.y = space + kiln::randomInt() % (8 - space);
        ball.targetX = boardCellToScreenX(static_cast<float>(ball.x));
        ball.targetY = boardCellToScreenY(static_cast<float>(ball.y));
        // Needs the launch point from the base constructor and the target set just above.
        Arc(launchX, launchY, ball.targetX, ball.targetY, ball.px, ball.py);
        for (int h = 0; h < 4; ++h) {
            Line& line = ball.lines[h];
            line.length = LineLength(ball.x, ball.y, h, maxLength);
            // A direction without cells keeps length 0 and no scene. Update then marks nothing
            // along it and Draw skips it.
            if (line.length < 1 || line.length > 7) {
                line.length = 0;
                continue;
            }
            // Three scenes cover the lengths 1 to 2, 3 to 4 and 5 to 7, so that none has to be
            // stretched far from its own size.
            const char* scene = line.length >= 5  ? "vta_totem_effect_blue_line_max"
                                : line.length < 3 ? "vta_totem_effect_blue_line_small"
                                                  : "vta_totem_effect_blue_line_medium";
            const float nominal = line.length >= 5 ? 7.5f : line.length < 3 ? 3.5f : 5.5f;
            // Fits the scene to the line, counting half a cell beyond its length: 4 cells use the
            // medium scene at 4.5 / 5.5, about 0.82, and 7 cells use the longest at exactly 1.
            line.stretch = (static_cast<float>(line.length) + 0.5f) / nominal;
            line.scene = elementScene(scene);
        }
        ball.flash = elementScene("vta_totem_effect_blue_line_flash");
        balls.push_back(std::move(ball));
    }
}

CBlueTotemEffect::~CBlueTotemEffect() = default;

int32_t CBlueTotemEffect::LineLength(int32_t x, int32_t y, int h, int32_t maxLength) {
    // Steps outward until the next cell is off the board; the ball's own cell is not counted. With
    // 2 cells before the edge and a maxLength of 4 the result is 2, and a negative maxLength gives
    // 0.
    int32_t cells = 0;
    while (CBoard::OnBoard(x + kDx[h] * (cells + 1), y + kDy[h] * (cells + 1))) ++cells;
    return std::max(0, std::min(cells, maxLength));
}

void CBlueTotemEffect::Start() {
    playGameSound("sfx_blue_throw");
    ActivationTween("vta_totem_effect_blue_activation", 0);
    for (const Ball& b : balls)
        FlightTween("vta_totem_effect_blue_comet", delayBeforeShoot, flyTime, flyTime, launchX, launchY, b.px, b.py,
                    b.targetX, b.targetY, layer);
}

// Shared by Update and Draw, so marking and drawing cover the same span. Both ends are exclusive,
// and an explosionTime of 0 leaves no active moment at all.
bool CBlueTotemEffect::InActiveSpan() const {
    const float from = delayBeforeShoot + flyTime;
    return elapsed > from && elapsed < from + explosionTime;
}

void CBlueTotemEffect::Update(float) {
    UpdateBlocking();
    if (!InActiveSpan() || !board) return;
    for (const Ball& b : balls) {
        // The cell under the ball is scheduled in each update of the span, without the step delay
        // that the lines have.
        static_cast<void>(board->ScheduleCellAction(b.x, b.y, 0, 0, 0, kTotemMarkFlags, 0, MARK_SOURCE_BLUE_TOTEM));
        for (int h = 0; h < 4; ++h) {
            const Line& line = b.lines[h];
            for (int32_t j = 1; j <= line.length; ++j) {
                // Cells fall due one after another from the ball outward. With flyTime 0.5,
                // waveStartDelay 0.1 and waveStep 0.05, the third cell is due at 0.7. As later
                // cells are due no earlier for a step of 0 or more, the loop can end here.
                if (elapsed < flyTime + waveStartDelay + static_cast<float>(j - 1) * waveStep) break;
                const int32_t x = b.x + kDx[h] * j, y = b.y + kDy[h] * j;
                // Due cells are scheduled again in later updates, so a wave starts only when the
                // call reports success. The fourth wave argument drops by 0.1 per cell, from 1.5
                // at the first to 1.2 at the fourth.
                if (board->ScheduleCellAction(x, y, 0, 0, 0, kTotemMarkFlags, 0, MARK_SOURCE_BLUE_TOTEM))
                    board->StartWave(static_cast<float>(x), static_cast<float>(y), 0.5f,
                                     1.5f - 0.1f * static_cast<float>(j - 1), 3.14f);
            }
        }
    }
}

void CBlueTotemEffect::Draw() {
    if (!InActiveSpan() || !elementCanDraw()) return;
    const float t = elapsed - flyTime;
    for (const Ball& b : balls) {
        if (b.flash) b.flash->enqueue(kiln::Matrix4::translation(b.targetX, b.targetY, layer), t, t, false, 0xFFFFFFFF);
        for (int h = 0; h < 4; ++h) {
            const Line& line = b.lines[h];
            if (!line.scene) continue;
            kiln::Matrix4 stretch = kiln::Matrix4::identity();
            // Each direction turns the scene by a further quarter, so the line's length lies along
            // x for odd h and along y for even h; the stretch has to go on that axis.
            if (h % 2 == 1)
                stretch.m[0] = line.stretch;
            else
                stretch.m[5] = line.stretch;
            kiln::Matrix4 m = matrixProduct(rotationZMatrix(-1.57f * static_cast<float>(h)), stretch);
            m = matrixProduct(m, kiln::Matrix4::translation(b.targetX, b.targetY, layer));
            line.scene->enqueue(m, t, t, false, 0xFFFFFFFF);
        }
    }
}

// ---- red ---------------------------------------------------------------------------------

CRedTotemEffect::CRedTotemEffect(CBoard* owner, CRoundMode* roundMode, int32_t stage)
    : CTotemEffect(owner, roundMode, stage, "red", "vta_totem_effect_red_comet", "vta_totem_effect_red_explosion") {
    const float k = boardLayoutScale();
    float w = 0, h = 0;
    layoutWindowSize(w, h);
    // Replaces the launch point that the base constructor worked out, using red's own "_1" keys.
    // It must come before the loop, as each arc starts from this point.
    launchX = totemX + std::floor((totemTuningFloat(Key("launch_point_shift_x_1")) - 960) * k + w / 2);
    launchY = totemY + std::floor((totemTuningFloat(Key("launch_point_shift_y_1")) - 540) * k + h / 2);
    const int32_t squares = totemTuningInt(Key("fireballs_square_number_level_" + std::to_string(stage)));
    const int32_t crosses = totemTuningInt(Key("fireballs_cross_number_level_" + std::to_string(stage)));
    const int32_t space = std::clamp(totemTuningInt(Key("space_from_edge")), 0, 7);
    for (int32_t n = 0; n < squares + crosses; ++n) {
        Fireball f;
        // The first balls are squares and the rest crosses: with 2 squares and 3 crosses, n 0 and
        // 1 are squares.
        f.square = n < squares;
        if (f.square) {
            // A square covers its cell and the next one on both axes, so its corner stays below 7
            // to keep the far side on the board. The half-cell shift aims the comet at the middle
            // of the four cells.
            f.x = kiln::randomInt() % 7;
            f.y = kiln::randomInt() % 7;
            f.targetX = boardCellToScreenX(static_cast<float>(f.x) + 0.5f);
            f.targetY = boardCellToScreenY(static_cast<float>(f.y) + 0.5f);
        } else {
            f.x = space + kiln::randomInt() % (8 - space);
            f.y = space + kiln::randomInt() % (8 - space);
            f.targetX = boardCellToScreenX(static_cast<float>(f.x));
            f.targetY = boardCellToScreenY(static_cast<float>(f.y));
        }
        Arc(launchX, launchY, f.targetX, f.targetY, f.px, f.py);
        fireballs.push_back(f);
    }
}

void CRedTotemEffect::Start() {
    playGameSound("sfx_red_throw");
    static constexpr int kSquare[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    static constexpr int kCross[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // All of red's work is queued here with delays; the targets were fixed in the constructor.
    for (const Fireball& f : fireballs) {
        if (board) {
            auto mark = [&](int dx, int dy) {
                static_cast<void>(board->ScheduleCellAction(f.x + dx, f.y + dy, flyTime, 0, 0, kTotemMarkFlags, 0,
                                                            MARK_SOURCE_RED_TOTEM));
            };
            if (f.square)
                for (const auto& d : kSquare) mark(d[0], d[1]);
            else
                for (const auto& d : kCross) mark(d[0], d[1]);
            // Delayed until the comet lands, like the explosion scene below: 0.3 before the shot
            // and 0.6 of flight give 0.9.
            board->effects->AddEffect(std::make_unique<CFakeWaveEffect>(board, mode, 1, f.x, f.y),
                                      delayBeforeShoot + flyTime, true);
        }
        ActivationTween("vta_totem_effect_red_activation", 0);
        FlightTween("vta_totem_effect_red_comet_small", delayBeforeShoot, flyTime, flyTime, launchX, launchY, f.px,
                    f.py, f.targetX, f.targetY, layer);
        PlaceTween("vta_totem_effect_red_explosion", delayBeforeShoot + flyTime, 0, 0, f.targetX, f.targetY, layer);
    }
}

// ---- gray --------------------------------------------------------------------------------

CGrayTotemEffect::CGrayTotemEffect(CBoard* owner, CRoundMode* roundMode, int32_t stage)
    : CTotemEffect(owner, roundMode, stage, "white", "vta_totem_effect_white_comet",
                   "vta_bonus_effect_color_discard_flash") {
    layer = 0;
    // Gray blocks from its creation and not from a start time.
    blocking = true;
    // Without this, a negative stop time would count as passed in the first Update and end the
    // blocking at once. The duration is already known from the base constructor.
    if (negative(stopBlockingTime)) stopBlockingTime = duration;
    const int32_t count = totemTuningInt(Key("chips_to_recolor_level_" + std::to_string(stage)));
    for (int32_t n = 0; n < count && board; ++n) {
        Target t;
        // A failed pick uses up its turn, so the loop ends even if too few chips can be found,
        // with fewer targets than asked for.
        if (!board->PickRandomColourChip(t.x, t.y)) continue;
        // The lock marks the chip as taken by this target. If it is locked already, perhaps by an
        // earlier pick of this loop, owns stays as it was: the comet still flies there, but Update
        // leaves the chip to its holder.
        if (CChip* chip = board->ChipAt(t.x, t.y); chip && !chip->locked) {
            chip->locked = true;
            t.chip = chip->Handle();
            t.owns = true;
        }
        t.targetX = boardCellToScreenX(static_cast<float>(t.x));
        t.targetY = boardCellToScreenY(static_cast<float>(t.y));
        Arc(launchX, launchY, t.targetX, t.targetY, t.px, t.py);
        targets.push_back(std::move(t));
    }
}

void CGrayTotemEffect::Start() {
    // The colour is drawn here so that the explosions' tint and the recolouring agree.
    newColour = randomColorFromMask(mode ? mode->colorsMask : 127u);
    playGameSound("sfx_white_throw");
    ActivationTween("vta_totem_effect_white_activation", 0);
    for (const Target& t : targets) {
        FlightTween("vta_totem_effect_white_comet", delayBeforeShoot, flyTime, flyTime, launchX, launchY, t.px, t.py,
                    t.targetX, t.targetY, 0);
        // Tinted with the colour that Update gives the chips later, and delayed until the comet
        // arrives.
        PlaceTween("vta_totem_effect_white_explosion", delayBeforeShoot + flyTime, 0, 0, t.targetX, t.targetY, 0,
                   getChipColorValue(newColour));
    }
}

void CGrayTotemEffect::Update(float) {
    // Runs ahead of the early return, so blocking can still end after the colour has been applied.
    UpdateBlocking();
    // The change happens once, halfway through the explosion: 0.2 before the shot, 0.8 of flight
    // and an explosion of 1.0 give 1.5 seconds.
    if (applied || !board || elapsed < delayBeforeShoot + flyTime + 0.5f * explosionTime) return;
    applied = true;
    for (const Target& t : targets) {
        if (!t.owns) continue;
        CChip* inCell = board->ChipAt(t.x, t.y);
        // The colour goes to whichever chip is in the cell now, as that is where the explosion
        // shows. If it is the chip locked at the start, this also releases it, and the check below
        // skips it.
        if (inCell) {
            inCell->locked = false;
            inCell->SetKind(newColour);
        }
        // The chip this target locked may have moved on (a fall): it is
        // unlocked where it is now, not recoloured, so none stays locked.
        if (CChip* own = t.chip.get(); own && own != inCell) own->locked = false;
    }
    playGameSound("sfx_gray_apply");
}
