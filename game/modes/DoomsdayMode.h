#pragma once
// "dooms_day": the boss fight for the doomsday machine. The machine's
// warmth bar ("ddm", DoomsdayElement.h) starts full; the boss (a wolf, a
// sequence of videos beside the board) opens with a blizzard that takes 50,
// then fights: the bar cools every second, blizzards take from it at
// regular times or at once when the player warms it quickly, and ice
// attacks cover chips while the board has room for more ice. Fire tokens on
// new chips warm the bar when their chips go. A full bar wins and an empty
// bar loses; either way the round ends once the boss has played its exit or
// its howl.
//
// Fight states: 0 the entry and the opening blizzard, 1 fighting, 2 won,
// 3 won and the boss gone, 4 lost, 5 lost and the boss has howled. Phases
// name the boss's videos (kPhases; 9 is no video at all). The videos come
// from the clip factory of TotemVideo.h, so headless rounds run on fixed
// clips; a video that cannot be opened counts as finished at once.

#include <array>
#include <cstdint>
#include <memory>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

class CDoomsDayMachineElement;
class CTotemClip;

namespace kiln {
class VTAScene;
}

class CDoomsDayMachineRoundMode : public CRoundMode {
public:
    enum Phase : int32_t {
        kIdle = 0,
        kIdle2 = 1,
        kEntry = 2,
        kExit = 3,
        kSnarl = 4,
        kHowl = 5,
        kGrowl = 6,
        kBarAttack = 7,
        kFieldAttack = 8,
        kGone = 9,
    };
    enum FightState : int32_t { kOpening = 0, kFighting = 1, kWon = 2, kWonGone = 3, kLost = 4, kLostHowled = 5 };
    struct PhaseStreams {
        const char* colour;
        const char* alpha;
    };
    static const std::array<PhaseStreams, 9> kPhases;

    // Reads the "dooms_day_*" settings, makes the machine's bar and starts the
    // entry video.
    CDoomsDayMachineRoundMode();
    ~CDoomsDayMachineRoundMode() override;

    bool IsRunning() override { return fightState != kOpening; }
    void Layout() override;
    // No mixing while the ice attack plays.
    bool CanShuffle() override { return currentPhase != kFieldAttack; }
    // The common chip, then by chance a fire token (FireChance).
    std::unique_ptr<CChip> CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                      int32_t gravity, float startSpeed, float acceleration) override;
    int32_t GetResult() override;
    // Front pass: the fight, the boss video and its phases; then the elements.
    void UpdateElements(CGameController* controller, float dt, bool front) override;
    bool HasEndAnimation() override { return true; }
    bool IsEndAnimationDone() override;
    // Fills the bar: the fight is won at the next front pass after it is full.
    void ForceWin() override;

    // Starts the phase's video and what comes with it (sounds, attacks).
    void PlayPhase(int32_t phase);
    // 0, 1, 0, 0, 1, 0, ... over the whole process.
    static int32_t NextIdlePhase();
    // Back to the start of that sequence.
    static void ResetIdlePhases();
    // Restarts the field-attack countdown; asks for the ice attack while the
    // board has room for another attack's ice.
    void CheckFieldAttack();
    // The percent chance of a fire token on a new chip for the bar's value.
    float FireChance() const;
    CDoomsDayMachineElement* Machine() const;
    CTotemClip* Video() const { return video_.get(); }

    float activeFrostLevel = 3;
    float activeFrostDrop = 20;
    int32_t fightState = kOpening;
    int32_t nextPhase = kIdle;
    int32_t currentPhase = kEntry;
    float loseSceneTime = 0;
    float fieldAttackPeriod = 5.0f;
    float fieldAttackCountdown = 5.0f;
    float barAttackPeriod = 6.0f;
    float barAttackCountdown = 6.0f;
    int32_t icePerAttack = 3;
    int32_t icePerBoard = 12;
    float blizzardDrop = 10.0f;
    float coolingCountdown = 1.0f;
    float fireChance = 10.0f;
    float dropPerSecond = 2.0f;
    float shardValue = 10.0f;
    int32_t phasesPlayed = 0;  // every PlayPhase counts
    CModeTitle title;

private:
    // The bar tests, the cooling and the attack countdowns of state 1.
    void Fight(float dt);
    // The current video has finished: the next phase by the fight state.
    void OnVideoEnded();
    CBoard* ControllerBoard() const;

    std::unique_ptr<CTotemClip> video_;
    std::unique_ptr<kiln::VTAScene> loseScene_;
};
