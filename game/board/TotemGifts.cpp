// The totem powers green, orange, violet and yellow, and the maker of all seven.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "game/board/Board.h"
#include "game/board/BoardEffects.h"
#include "game/board/EffectQueue.h"
#include "game/board/ElementDrawing.h"
#include "game/board/RoundElement.h"
#include "game/board/SandElements.h"
#include "game/board/Scorer.h"
#include "game/board/TimerElement.h"
#include "game/board/TotemEffects.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/Picture.h"

namespace {

constexpr float kTwoThirds = 0.6666667f;

// Written as a negated comparison so that NaN also counts as negative and takes the scene-length
// fallback.
bool negative(float v) {
    return !(v >= 0);
}

// Callback for the delay effect queued by the orange Start. The void pointer must have been made
// from a CTimerElement pointer, since the cast back is unchecked.
void playTimerTimeAddedEffect(void* data) {
    static_cast<CTimerElement*>(data)->PlayTimeAddedEffect();
}

}  // namespace

// ---- green -------------------------------------------------------------------------------

CGreenTotemEffect::CGreenTotemEffect(CBoard* owner, CRoundMode* roundMode, int32_t stage)
    : CTotemEffect(owner, roundMode, stage, "green", nullptr, nullptr) {
    // The base class gets no fallback scenes because this power has two flights, bush and then
    // jewels, each with its own times. Both are read here.
    const std::string bushScene = "vta_totem_effect_green_comet_explosion";
    const std::string jewelScene = "vta_totem_effect_green_crystal_flying";
    bushFly = totemTuningFloat(Key("fly_time_bush"));
    bushExplosion = totemTuningFloat(Key("explosion_time_bush"));
    bushDelay = totemTuningFloat(Key("delay_before_shoot_bush"));
    jewelsFly = totemTuningFloat(Key("fly_time_jewels"));
    jewelsExplosion = totemTuningFloat(Key("explosion_time_jewels"));
    jewelsDelay = totemTuningFloat(Key("delay_before_shoot_jewel"));
    // Only a negative value triggers the fallback; a missing key reads as 0 and stays 0. A scene
    // is split at its common end: with length 2.0 and common end 1.2, the fly time is 1.2 and the
    // explosion time 0.8.
    if (negative(bushFly)) bushFly = totemSceneCommonEnd(bushScene);
    if (negative(bushExplosion)) bushExplosion = totemSceneLength(bushScene) - totemSceneCommonEnd(bushScene);
    if (negative(jewelsFly)) jewelsFly = totemSceneCommonEnd(jewelScene);
    if (negative(jewelsExplosion)) jewelsExplosion = totemSceneLength(jewelScene) - totemSceneCommonEnd(jewelScene);
    bushHeight = totemTuningFloat(Key("bush_trajectory_normal_height"));
    bushProjection = totemTuningFloat(Key("bush_trajectory_normal_projection"));
    bushDispersion = totemTuningFloat(Key("bush_trajectory_dispersion"));
    bushRandomSide = totemTuningInt(Key("bush_trajectory_up_down_random")) != 0;
    // The shared arc fields are filled with the jewel values, so Arc() in Update serves the
    // jewels. The bush arc keeps its own fields and is computed directly in Start.
    ReadArc(Key("jewels_"));
    const float k = boardLayoutScale();
    float w = 0, h = 0;
    layoutWindowSize(w, h);
    // The tuned points are coordinates on a 1920 by 1080 layout, so its centre is subtracted, the
    // rest scaled and the window centre added. With a value of 1000, k = 0.5 and w = 1280 this
    // gives 40 * 0.5 + 640 = 660, which is then added to the totem's place.
    bushLaunchX = totemX + std::floor((totemTuningFloat(Key("bush_launch_point_shift_x")) - 960) * k + w / 2);
    bushLaunchY = totemY + std::floor((totemTuningFloat(Key("bush_launch_point_shift_y")) - 540) * k + h / 2);
    jewelsLaunchX = totemX + std::floor((totemTuningFloat(Key("jewels_launch_point_shift_x")) - 960) * k + w / 2);
    jewelsLaunchY = totemY + std::floor((totemTuningFloat(Key("jewels_launch_point_shift_y")) - 540) * k + h / 2);
    newCrystals = totemTuningInt(Key("jewels_to_add_level_" + std::to_string(stage)));
    // The two phases run one after the other, so all six times add up.
    duration = bushDelay + jewelsDelay + bushFly + jewelsFly + bushExplosion + jewelsExplosion;
    blocking = true;
}

// First phase: each chip that already carries a crystal is hit by a comet and its cell is
// scheduled for destruction. The new crystals come later, from Update.
void CGreenTotemEffect::Start() {
    playGameSound("sfx_green_throw");
    if (!board) return;
    std::vector<int> cells;
    board->CollectCrystalChips(cells);
    for (int code : cells) {
        // Cell codes are y * 8 + x, so code 19 is x = 3, y = 2.
        const int x = code % 8, y = code / 8;
        CChip* chip = board->ChipAt(x, y);
        if (!chip) continue;
        const float tx = boardCellToScreenX(static_cast<float>(x)), ty = boardCellToScreenY(static_cast<float>(y));
        float px = 0, py = 0;
        kiln::computeArcControlPoint(bushLaunchX, bushLaunchY, tx, ty, bushHeight, bushProjection, bushDispersion,
                                     bushRandomSide, px, py);
        // The lock is not undone in this class; the chip is left to the cell action scheduled
        // next.
        chip->locked = true;
        // The action lands three quarters into the explosion. With delay 0.2, flight 0.6 and
        // explosion 0.8 that is 0.2 + 0.6 + 0.6 = 1.4.
        static_cast<void>(board->ScheduleCellAction(x, y, bushDelay + bushFly + 0.75f * bushExplosion, 0, 0,
                                                    MARK_ALL_BONUSES | MARK_EXPLOSION, 0, MARK_SOURCE_GREEN_TOTEM));
        FlightTween("vta_totem_effect_green_comet_explosion", bushDelay, bushFly, bushFly + bushExplosion, bushLaunchX,
                    bushLaunchY, px, py, tx, ty, layer, true);
    }
}

// Second phase, in two one-time steps: the jewels are sent to randomly chosen plain chips, then
// the crystals are really given. The second step needs handedOut, so even one long frame that
// passes both times fills the chosen list before reading it.
void CGreenTotemEffect::Update(float) {
    UpdateBlocking();
    if (!board) return;
    // The threshold is two thirds of the summed times. With 0.2 + 0.6 + 0.4 = 1.2 the jewels leave
    // at 0.8.
    if (!handedOut && elapsed >= (bushDelay + bushFly + jewelsDelay) * kTwoThirds) {
        handedOut = true;
        std::vector<int> cells;
        board->CollectPlainColourChips(cells);
        // A negative count becomes 0, and the count never exceeds the cells at hand, which also
        // keeps the modulus below above zero.
        const size_t m = std::min(static_cast<size_t>(std::max(newCrystals, 0)), cells.size());
        for (size_t i = 0; i < m; ++i) {
            // A partial shuffle: position i swaps with a random place from i to the end, so no
            // cell is picked twice. With 10 cells, i = 2 and a random 21, j = 2 + 21 % 8 = 7.
            const size_t j = i + static_cast<size_t>(kiln::randomInt()) % (cells.size() - i);
            std::swap(cells[i], cells[j]);
        }
        for (size_t i = 0; i < m; ++i) {
            const int x = cells[i] % 8, y = cells[i] / 8;
            CChip* chip = board->ChipAt(x, y);
            if (!chip) continue;
            chip->locked = true;
            chip->reserved = true;
            // A handle is kept instead of the pointer because the chip may be gone by the time the
            // jewel lands.
            chosen.push_back(chip->Handle());
            const float tx = boardCellToScreenX(static_cast<float>(x)), ty = boardCellToScreenY(static_cast<float>(y));
            float px = 0, py = 0;
            Arc(jewelsLaunchX, jewelsLaunchY, tx, ty, px, py);
            FlightTween("vta_totem_effect_green_crystal_flying", 0, jewelsFly, jewelsFly + jewelsExplosion,
                        jewelsLaunchX, jewelsLaunchY, px, py, tx, ty, layer);
            PictureFlight(
                elementAtlasPicture("chips_jewels_atlas", std::string("jewel_") + getChipPictureName(chip->kind)),
                jewelsFly, jewelsLaunchX, jewelsLaunchY, px, py, tx, ty, layer);
            // Delayed by the flight time, so the effect starts where and when the jewel arrives.
            PlaceTween("vta_totem_green_crystal_effect", jewelsFly, 0, 0, tx, ty, layer);
        }
        playGameSound("sfx_green_apply");
    }
    if (handedOut && !applied && elapsed >= (bushDelay + bushFly + jewelsDelay + jewelsFly) * kTwoThirds) {
        applied = true;
        int32_t given = 0;
        for (const ChipHandle& handle : chosen) {
            CChip* chip = handle.get();
            // Chips that vanished during the flight get nothing and are left out of the count.
            if (!chip) continue;
            chip->crystals = 1;
            chip->locked = false;
            chip->reserved = false;
            // The angle falls within a quarter turn, so both offsets push the chip in the positive
            // direction. A random remainder of 512 gives 45 degrees and a push of about 0.106 on
            // each axis.
            const float a = static_cast<float>(kiln::randomInt() % 1024) * (std::numbers::pi_v<float> / 2) / 1024;
            chip->waveOffX += 0.15f * std::cos(a);
            chip->waveOffY += 0.15f * std::sin(a);
            ++given;
        }
        // The jewels element counts the crystals on the board, so it must grow by exactly the
        // number given here. Rounds without that element skip this.
        if (auto* jewels = mode ? dynamic_cast<CJewelsElement*>(mode->GetElement("jewels")) : nullptr)
            jewels->crystalsOnBoard += given;
    }
}

// ---- orange ------------------------------------------------------------------------------

COrangeTotemEffect::COrangeTotemEffect(CBoard* owner, CRoundMode* roundMode, int32_t stage)
    : CTotemEffect(owner, roundMode, stage, "orange", "vta_totem_effect_orange_comet",
                   "vta_totem_effect_orange_explosion") {
    seconds = totemTuningInt(Key("time_to_add_level_" + std::to_string(stage)));
    // Without a timer element the comet's target is its own launch point.
    targetX = launchX;
    targetY = launchY;
    if (const CRoundElement* timer = mode ? mode->GetElement("timer") : nullptr) {
        targetX = timer->x;
        targetY = timer->y;
    }
}

void COrangeTotemEffect::Start() {
    playGameSound("sfx_orange_throw");
    auto* timer = mode ? dynamic_cast<CTimerElement*>(mode->GetElement("timer")) : nullptr;
    const CGameController* controller = board ? board->GetController() : nullptr;
    // Time is granted only while the level is being played; the comet and explosion are shown in
    // any case.
    if (timer && controller && controller->levelState == CGameController::kPlaying) {
        // The delay passed along equals the comet's arrival, so the time counts from the moment of
        // impact.
        timer->AddTime(static_cast<float>(seconds), delayBeforeShoot + flyTime);
        timeAdded = true;
    }
    float px = 0, py = 0;
    Arc(launchX, launchY, targetX, targetY, px, py);
    FlightTween("vta_totem_effect_orange_comet", delayBeforeShoot, flyTime, flyTime, launchX, launchY, px, py, targetX,
                targetY, layer);
    ActivationTween("vta_totem_effect_orange_activ", layer);
    PlaceTween("vta_totem_effect_orange_explosion", delayBeforeShoot + flyTime, explosionTime, explosionTime, targetX,
               targetY, layer);
    // The timer's own effect is put off to the same moment through the effect queue. The queued
    // effect holds a raw pointer, so the timer element must still exist when it runs.
    if (timer && board)
        board->effects->AddEffect(
            std::make_unique<CDelayEffect>(board, mode, delayBeforeShoot + flyTime, &playTimerTimeAddedEffect, timer),
            0, true);
}

// ---- violet ------------------------------------------------------------------------------

CVioletTotemEffect::CVioletTotemEffect(CBoard* owner, CRoundMode* roundMode, int32_t stage)
    : CTotemEffect(owner, roundMode, stage, "violet", "vta_totem_effect_violet_comet_dinamite",
                   "vta_totem_effect_violet_activation") {
    blocking = true;
}

void CVioletTotemEffect::Start() {
    playGameSound("sfx_violet_throw");
    // Without a board or a mode only the sound plays; picks stays empty.
    if (!board || !mode) return;
    std::vector<int> cells;
    static_cast<void>(board->CollectPlainChips(cells));
    // The number of bonuses equals the level, limited by the plain chips available.
    const int32_t m = std::min(level, static_cast<int32_t>(cells.size()));
    for (int32_t j = 0; j < m; ++j) {
        const size_t i = static_cast<size_t>(kiln::randomInt()) % cells.size();
        const int code = cells[i];
        // The drawn cell is overwritten by the last one and the list shortened, so no chip is
        // drawn twice and the modulus stays above zero for all m draws.
        cells[i] = cells.back();
        cells.pop_back();
        CChip* chip = board->ChipAt(code % 8, code / 8);
        // The random colour index serves as the bonus kind.
        const int32_t kind = mode->RandomColorIndex();
        if (chip) picks.push_back(Pick{chip->Handle(), kind});
    }
    ActivationTween("vta_totem_effect_violet_activation", layer + 100, true);
    static const char* const kComets[BONUS_KIND_COUNT] = {
        "vta_totem_effect_violet_comet_dinamite", "vta_totem_effect_violet_comet_lightning",
        "vta_totem_effect_violet_comet_time",     "vta_totem_effect_violet_comet_score",
        "vta_totem_effect_violet_comet_hint",     "vta_totem_effect_violet_comet_color"};
    for (const Pick& p : picks) {
        CChip* chip = p.chip.get();
        if (!chip) continue;
        // Both flags stay set until Update has attached the bonus, which clears them again.
        chip->locked = true;
        chip->reserved = true;
        const float tx = boardCellToScreenX(static_cast<float>(chip->cellX));
        const float ty = boardCellToScreenY(static_cast<float>(chip->cellY));
        float px = 0, py = 0;
        Arc(launchX, launchY, tx, ty, px, py);
        // The clamp keeps the table read in range: a kind past the last bonus shows the last
        // comet.
        FlightTween(kComets[std::clamp(p.kind, 0, BONUS_KIND_COUNT - 1)], delayBeforeShoot, flyTime, flyTime, launchX,
                    launchY, px, py, tx, ty, layer);
        PlaceTween("vta_totem_effect_violet_explosion", delayBeforeShoot + flyTime, explosionTime, explosionTime, tx,
                   ty, layer);
    }
}

void CVioletTotemEffect::Update(float) {
    UpdateBlocking();
    // The bonuses are attached once, when the comets have reached their chips. Until then each
    // frame leaves here.
    if (applied || !board || !mode || elapsed < delayBeforeShoot + flyTime) return;
    applied = true;
    for (const Pick& p : picks) {
        CChip* chip = p.chip.get();
        if (!chip) continue;
        const int32_t slotLevel =
            mode->bonusSlots[static_cast<size_t>(std::clamp(p.kind, 0, BONUS_KIND_COUNT - 1))].level;
        // The bonus gets the slot's level but at least 4: a slot at level 2 gives 4, one at level
        // 6 gives 6.
        mode->AttachBonus(board, chip, p.kind, std::max(4, slotLevel));
        chip->locked = false;
        chip->reserved = false;
    }
}

// ---- yellow ------------------------------------------------------------------------------

CYellowTotemEffect::CYellowTotemEffect(CBoard* owner, CRoundMode* roundMode, int32_t stage)
    : CTotemEffect(owner, roundMode, stage, "yellow", "vta_totem_effect_yellow_explosion",
                   "vta_totem_effect_yellow_comet") {
    const float k = boardLayoutScale();
    // The launch point is the fallback target for rounds without a scores element. Otherwise the
    // comet aims a little left of and above that element's origin, by a scaled offset.
    targetX = launchX;
    targetY = launchY;
    if (const CRoundElement* scores = mode ? mode->GetElement("scores") : nullptr) {
        targetX = scores->x - std::floor(50 * k);
        targetY = scores->y - std::floor(15 * k);
    }
}

void CYellowTotemEffect::Start() {
    playGameSound("sfx_yellow_throw");
    ActivationTween("vta_totem_effect_yellow_activation", layer);
    float px = 0, py = 0;
    Arc(launchX, launchY, targetX, targetY, px, py);
    FlightTween("vta_totem_effect_yellow_comet", delayBeforeShoot, flyTime, flyTime, launchX, launchY, px, py, targetX,
                targetY, layer);
    // The explosion is centred 150 layout units left of the comet's target, which is 75 pixels at
    // a scale of 0.5.
    PlaceTween("vta_totem_effect_yellow_explosion", delayBeforeShoot + flyTime, explosionTime, explosionTime,
               targetX - std::floor(150 * boardLayoutScale()), targetY, layer);
}

void CYellowTotemEffect::Update(float) {
    UpdateBlocking();
    // The score is given once, at a fixed half second after the start, whatever fly time is tuned.
    if (applied || !board || elapsed <= 0.5f) return;
    applied = true;
    const std::string stage = std::to_string(level);
    board->scorer->AddScore(totemTuningInt(Key("score_to_add_level_" + stage)), MARK_SOURCE_SWEEP);
    if (totemTuningInt(Key("is_frenzy_mod_on_level_" + stage)) != 0) {
        // The frenzy level is tested before it is raised. A frenzy that starts with this totem
        // therefore brings no additional score; one already running does.
        if (board->sand.GetFrenzyLevel() > 0)
            board->scorer->AddScore(totemTuningInt(Key("additional_score_to_add_level_" + stage)), MARK_SOURCE_SWEEP);
        board->sand.RaiseFrenzy();
    }
    playGameSound("sfx_yellow_apply");
}

// ---- maker -------------------------------------------------------------------------------

std::unique_ptr<CGameEffect> makeTotemEffect(int32_t colour, CBoard* board, CRoundMode* mode, int32_t stage) {
    // The order must match totemColourOfKind and the name tables in the manager, since the same
    // index runs through all of them. An unknown index gives null, which FireTotem checks before
    // queueing.
    switch (colour) {
        case 0:
            return std::make_unique<CRedTotemEffect>(board, mode, stage);
        case 1:
            return std::make_unique<CBlueTotemEffect>(board, mode, stage);
        case 2:
            return std::make_unique<CGreenTotemEffect>(board, mode, stage);
        case 3:
            return std::make_unique<COrangeTotemEffect>(board, mode, stage);
        case 4:
            return std::make_unique<CYellowTotemEffect>(board, mode, stage);
        case 5:
            return std::make_unique<CGrayTotemEffect>(board, mode, stage);
        case 6:
            return std::make_unique<CVioletTotemEffect>(board, mode, stage);
        default:
            return nullptr;
    }
}
