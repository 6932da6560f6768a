/*
 * Runs a boss fight as two linked steps inside the front pass of UpdateElements. Fight tests the
 * machine's bar, cools it and leaves at most one attack request in nextPhase. When the current
 * video ends, OnVideoEnded starts a phase through PlayPhase and chooses the one after it, so a
 * requested attack waits for the running video to finish. The rules that apply depend on
 * fightState, which moves from the opening through the fight to a won or a lost pair of states.
 * The bar lives in the "ddm" element, which is looked up by name on each use.
 */
#include "game/modes/DoomsdayMode.h"

#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/Bonuses.h"
#include "game/board/Chip.h"
#include "game/board/DoomsdayElement.h"
#include "game/board/EffectQueue.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/TotemVideo.h"
#include "game/board/WolfEffects.h"
#include "game/data/GameSettings.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/LocaleManager.h"

#include <memory>

namespace {

constexpr uint32_t kNoTint = 0xFFFFFFFF;

// Shared by every round in the process and not reset by the constructor, so a new round continues
// the idle pattern where the last one stopped.
int32_t g_idleCounter = 0;

// Used by both the constructor and Layout, so the machine starts where a later layout puts it.
void machinePlace(float& px, float& py) {
    layoutPlace(-460, -210, px, py);
}

// The boss video and the scene shown with the exit share this matrix, which keeps them aligned.
kiln::Matrix4 videoMatrix() {
    float px = 0, py = 0;
    layoutPlace(200, -448, px, py);
    return kiln::Matrix4::translation(px, py, 1.0f);
}

}  // namespace

// Indexed by Phase, so the rows must keep the order of the enum values 0 to 8. kGone is 9, one
// past the end, and PlayPhase turns any index outside the table into kGone.
const std::array<CDoomsDayMachineRoundMode::PhaseStreams, 9> CDoomsDayMachineRoundMode::kPhases = {{
    {"effects/video/boss_fight/wolf_idle.mkv", "effects/video/boss_fight/wolf_idle_alpha.mkv"},
    {"effects/video/boss_fight/wolf_idle_02.mkv", "effects/video/boss_fight/wolf_idle_02_alpha.mkv"},
    {"effects/video/boss_fight/wolf_in.mkv", "effects/video/boss_fight/wolf_in_alpha.mkv"},
    {"effects/video/boss_fight/wolf_out.mkv", "effects/video/boss_fight/wolf_out_alpha.mkv"},
    {"effects/video/boss_fight/wolf_snarl.mkv", "effects/video/boss_fight/wolf_snarl_alpha.mkv"},
    {"effects/video/boss_fight/wolf_howl.mkv", "effects/video/boss_fight/wolf_howl_alpha.mkv"},
    {"effects/video/boss_fight/wolf_growl.mkv", "effects/video/boss_fight/wolf_growl_alpha.mkv"},
    {"effects/video/boss_fight/wolf_attack_progress_bar.mkv",
     "effects/video/boss_fight/wolf_attack_progress_bar_alpha.mkv"},
    {"effects/video/boss_fight/wolf_attack_game_field.mkv",
     "effects/video/boss_fight/wolf_attack_game_field_alpha.mkv"},
}};

// The entry phase starts before the settings are read. That works because PlayPhase needs the
// frost and blizzard values only for kBarAttack; starting with that attack here would use the
// member defaults instead.
CDoomsDayMachineRoundMode::CDoomsDayMachineRoundMode() {
    float px = 0, py = 0;
    machinePlace(px, py);
    AddElement("ddm", std::make_unique<CDoomsDayMachineElement>(100.0f, px, py, 0));
    title.Make(kiln::LocaleManager::getInstance().getText("mech_boss_fight"));
    if (auto* background = dynamic_cast<CBackgroundElement*>(GetElement("background"))) background->final = true;
    if (auto* field = dynamic_cast<CGameFieldElement*>(GetElement("gamefield"))) field->bossFight = true;
    nextPhase = kIdle;
    currentPhase = kEntry;
    PlayPhase(kEntry);
    const CGameSettings& settings = CGameSettings::getInstance();
    barAttackPeriod = barAttackCountdown = settings.GetFloat("dooms_day_pb_attack_period", 6.0f);
    fieldAttackPeriod = fieldAttackCountdown = settings.GetFloat("dooms_day_gf_attack_period", 5.0f);
    icePerAttack = settings.GetInt("dooms_day_ice_per_attack", 3);
    icePerBoard = settings.GetInt("dooms_day_ice_per_board", 12);
    fireChance = settings.GetFloat("dooms_day_chance_of_new_fire", 10.0f);
    dropPerSecond = settings.GetFloat("dooms_day_drop_per_second", 2.0f);
    shardValue = settings.GetFloat("dooms_day_shard_value", 10.0f);
    coolingCountdown = 1.0f;
    loseSceneTime = 0;
    loseScene_ = elementScene("wolf_lose_vta");
    blizzardDrop = settings.GetFloat("dooms_day_blizzard_drop", 10.0f);
    fightState = kOpening;
    activeFrostLevel = static_cast<float>(settings.GetInt("dooms_day_active_frost_level", 3));
    activeFrostDrop = static_cast<float>(settings.GetInt("dooms_day_active_frost_drop", 20));
    if (auto* lose = dynamic_cast<CLoseSequenceElement*>(GetElement("lose_sequence"))) lose->SetVariant(false);
}

// Defined here, where CTotemClip and VTAScene are complete types; the header only forward-declares
// them, and the unique_ptr members must be able to delete them.
CDoomsDayMachineRoundMode::~CDoomsDayMachineRoundMode() {
    if (video_) video_->Stop();
    loseScene_.reset();
}

// Null when no element has this name or it is of another type, so callers have to test the result.
CDoomsDayMachineElement* CDoomsDayMachineRoundMode::Machine() const {
    return dynamic_cast<CDoomsDayMachineElement*>(GetElement("ddm"));
}

CBoard* CDoomsDayMachineRoundMode::ControllerBoard() const {
    return controller ? controller->GetBoard() : nullptr;
}

void CDoomsDayMachineRoundMode::Layout() {
    CRoundMode::Layout();
    float px = 0, py = 0;
    machinePlace(px, py);
    if (CRoundElement* machine = GetElement("ddm")) machine->SetPosition(px, py, 0);
    title.Place();
}

// Steps before it reads: from 0 the counter goes 1, 2, 0, giving kIdle, kIdle2, kIdle. Each call
// uses up a step, even if the phase it returns is replaced before it plays.
int32_t CDoomsDayMachineRoundMode::NextIdlePhase() {
    g_idleCounter = (g_idleCounter + 1) % 3;
    return g_idleCounter == 2 ? kIdle2 : kIdle;
}

void CDoomsDayMachineRoundMode::ResetIdlePhases() {
    g_idleCounter = 0;
}

// An index outside kPhases leaves video_ empty. UpdateElements calls OnVideoEnded only for an
// existing clip, so the chain of phases stops there.
void CDoomsDayMachineRoundMode::PlayPhase(int32_t phase) {
    ++phasesPlayed;
    if (video_) video_->Stop();
    video_.reset();
    if (phase == kBarAttack) playGameSound("sfx_valdor_freezing_pb", true);
    if (phase == kFieldAttack) playGameSound("sfx_valdor_freezing_gf", true);
    if (phase < 0 || phase >= static_cast<int32_t>(kPhases.size())) {
        currentPhase = kGone;
        return;
    }
    const PhaseStreams& streams = kPhases[static_cast<size_t>(phase)];
    video_ = totemClipFactory()(streams.colour, streams.alpha, false);
    if (video_) video_->Play();
    CBoard* board = ControllerBoard();
    if (phase == kFieldAttack && board && board->effects)
        board->effects->AddForegroundEffect(std::make_unique<CWolfGFAttackEffect>(board, this), 0);
    if (phase == kBarAttack) {
        if (board && board->effects)
            board->effects->AddForegroundEffect(std::make_unique<CWolfPBAttackEffect>(board, this), 0);
        // The larger drop needs a hitCount above the level: with the default settings a count of 3
        // costs 10 and a count of 4 costs 20.
        if (CDoomsDayMachineElement* machine = Machine())
            machine->RemoveDamage(
                static_cast<float>(machine->hitCount) > activeFrostLevel ? activeFrostDrop : blizzardDrop, 0.6f, 1.0f);
    }
    currentPhase = phase;
}

void CDoomsDayMachineRoundMode::CheckFieldAttack() {
    int32_t ice = 0;
    if (const CBoard* board = ControllerBoard())
        for (const auto& column : board->cells)
            for (const auto& cell : column)
                if (cell.chip)
                    for (const auto& bonus : cell.chip->bonuses)
                        if (bonus && bonus->name == "bonus_ice") ++ice;
    // Restarted even when the attack is refused below, so the next try comes a full period later.
    fieldAttackCountdown = fieldAttackPeriod;
    // With 12 per board and 3 per attack, 9 ice bonuses still allow an attack and 10 do not.
    if (icePerBoard - icePerAttack >= ice) nextPhase = kFieldAttack;
}

// A colder machine makes tokens likelier: with a base of 10, a full bar gives (1 - 1 + 0.5) * 10 =
// 5 percent and an empty one 15. A bar without a maximum counts as empty, which also avoids
// dividing by zero.
float CDoomsDayMachineRoundMode::FireChance() const {
    const CDoomsDayMachineElement* machine = Machine();
    if (!machine) return fireChance;
    const float maximum = machine->bar.hasMax ? machine->bar.max : 0.0f;
    const float full = maximum != 0 ? machine->bar.value / maximum : 0.0f;
    return (1.0f - full + 0.5f) * fireChance;
}

std::unique_ptr<CChip> CDoomsDayMachineRoundMode::CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX,
                                                             int32_t cellY, int32_t gravity, float startSpeed,
                                                             float acceleration) {
    std::unique_ptr<CChip> chip =
        CRoundMode::CreateChip(board, spawnX, spawnY, cellX, cellY, gravity, startSpeed, acceleration);
    if (!chip) return chip;
    const float chance = FireChance();
    if (chance > static_cast<float>(kiln::randomInt() % 100))
        chip->bonuses.push_back(std::make_unique<CFireBonus>(board, this, shardValue));
    return chip;
}

// The outcome shows only in kWon and kLost. Once OnVideoEnded has moved on to kWonGone or
// kLostHowled this gives 0 again, and IsEndAnimationDone reports the end.
int32_t CDoomsDayMachineRoundMode::GetResult() {
    if (fightState == kWon) return 1;
    if (fightState == kLost) return -1;
    return 0;
}

bool CDoomsDayMachineRoundMode::IsEndAnimationDone() {
    return (fightState == kWonGone && currentPhase == kGone) || fightState == kLostHowled;
}

void CDoomsDayMachineRoundMode::ForceWin() {
    CRoundMode::ForceWin();
    // Warms the bar instead of setting the state, so the win passes through the usual test in
    // Fight, which also sets the machine's won flag.
    if (CDoomsDayMachineElement* machine = Machine()) machine->AddDamage(100.0f, 0.5f, 1.0f);
}

void CDoomsDayMachineRoundMode::Fight(float dt) {
    CDoomsDayMachineElement* machine = Machine();
    if (fightState != kFighting || !machine) return;
    const float value = machine->bar.value;
    const float maximum = machine->bar.hasMax ? machine->bar.max : 0.0f;
    // Both end tests come before the cooling, so a drop made further down is judged in the next
    // call.
    if (value <= 0) {
        fightState = kLost;
        machine->lost = true;
        return;
    }
    // The half unit lets a nearly full bar win: with a maximum of 100, 99.5 is enough.
    if (value >= maximum - 0.5f) {
        fightState = kWon;
        machine->won = true;
        return;
    }
    coolingCountdown -= dt;
    if (coolingCountdown <= 0) {
        // Adding a second instead of setting it keeps the overshoot: 0.1 left and a frame of 0.25
        // give -0.15, then 0.85. One call cools at most once; a longer frame is caught up in later
        // calls.
        coolingCountdown += 1.0f;
        machine->bar.Add(-dropPerSecond, 0, 1.0f);
    }
    if (barAttackCountdown > 0) {
        if (static_cast<float>(machine->hitCount) > activeFrostLevel)
            barAttackCountdown = 0;
        else
            barAttackCountdown -= dt;
        if (barAttackCountdown < 0) barAttackCountdown = 0;
    }
    // nextPhase holds a single request. While an ice attack waits there, this countdown stays at 0
    // and the blizzard is requested after that attack has started. The period restarts with the
    // request, not with the video.
    if (barAttackCountdown <= 0 && nextPhase != kFieldAttack) {
        nextPhase = kBarAttack;
        barAttackCountdown = barAttackPeriod;
    }
    if (fieldAttackCountdown > 0) {
        fieldAttackCountdown -= dt;
        if (fieldAttackCountdown < 0) fieldAttackCountdown = 0;
    }
    if (fieldAttackCountdown <= 0 && nextPhase != kBarAttack) CheckFieldAttack();
}

void CDoomsDayMachineRoundMode::OnVideoEnded() {
    CDoomsDayMachineElement* machine = Machine();
    switch (fightState) {
        case kOpening:
            if (currentPhase == kEntry) {
                CBoard* board = ControllerBoard();
                if (board && board->effects)
                    board->effects->AddForegroundEffect(std::make_unique<CWolfPBAttackEffect>(board, this), 0);
                if (machine) machine->RemoveDamage(50.0f, 0.6f, 1.0f);
                nextPhase = kBarAttack;
            } else {
                nextPhase = NextIdlePhase();
                fightState = kFighting;
            }
            PlayPhase(nextPhase);
            break;
        case kWon:
        case kWonGone:
            // Idle videos fill the time until the explosion is nearly over; then the exit plays,
            // and its end leads to kGone.
            if (!machine || machine->IsExplosionNearEnd()) {
                if (currentPhase == kExit) {
                    nextPhase = kGone;
                    fightState = kWonGone;
                } else {
                    playGameSound("sfx_valdor_howls", true);
                    playGameSound("sfx_orrik_defrost", true);
                    nextPhase = kExit;
                }
            } else {
                nextPhase = NextIdlePhase();
            }
            PlayPhase(nextPhase);
            break;
        case kLost:
        case kLostHowled:
            // currentPhase is the clip that has just ended, so a howl already playing when the bar
            // ran empty counts as the losing howl.
            if (currentPhase == kHowl) {
                nextPhase = NextIdlePhase();
                fightState = kLostHowled;
            } else {
                nextPhase = kHowl;
            }
            PlayPhase(nextPhase);
            break;
        default: {
            // Plays what was drawn last time or what Fight has requested since, then draws a
            // follower. Fight can still overwrite that draw while this clip runs.
            const int32_t started = nextPhase;
            PlayPhase(started);
            int32_t drawn = kIdle;
            switch (kiln::randomInt() % 4) {
                case 0:
                    drawn = kSnarl;
                    break;
                case 1:
                    drawn = kHowl;
                    break;
                case 2:
                    drawn = kGrowl;
                    playGameSound("sfx_valdor_growl", true);
                    break;
                default:
                    drawn = NextIdlePhase();
                    break;
            }
            // Reactions only follow the first idle video.
            if (started != kIdle && drawn < kBarAttack) drawn = NextIdlePhase();
            nextPhase = drawn;
            break;
        }
    }
}

void CDoomsDayMachineRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    if (front) {
        // Runs before the video check, so an attack requested in this frame can start in it.
        Fight(dt);
        const bool draws = elementCanDraw();
        if (video_) {
            // Advances even when nothing can be drawn, so the phases move on in a headless round
            // too.
            video_->Advance(dt);
            if (draws) {
                setElementProjection();
                video_->Draw(videoMatrix(), kNoTint);
            }
            // This replaces or clears video_, so a clip pointer taken earlier must not be used
            // after it.
            if (video_->HasEnded()) OnVideoEnded();
        }
        if (currentPhase == kExit) {
            loseSceneTime += dt;
            if (draws && loseScene_) loseScene_->enqueue(videoMatrix(), loseSceneTime, loseSceneTime, false, kNoTint);
        }
        if (draws) kiln::flushDrawQueue(0, 0, -1);
    }
    CRoundMode::UpdateElements(owner, dt, front);
    if (!front) title.Queue();
}
