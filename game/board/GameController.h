#pragma once
// The driver of one level: its round modes and the index of the current one,
// the board of the current mode, and the twelve level states from the intro
// over the start sequence, play and the end check to the win or lose
// sequence and the end. It owns the process-wide game sound bank that every
// board, chip, effect and mode plays from, forwards pointer input to the
// board while the round is playing and unpaused, and draws the round in
// three passes (back elements, board, front elements and effects).
//
// Level states: 0 no level; 1-3 intro; 4 start sequence; 5 playing; 6 end
// check; 7 next round mode; 8 win sequence; 9 lose sequence; 10 results;
// 11 done. Each state has a timer and a duration from the round mode.

#include <cstdint>
#include <memory>
#include <vector>

#include "kiln/src/sound/SoundBank.h"

class CBoard;
class CRoundMode;

// The process-wide game sound bank, or null when no controller exists.
kiln::SoundBank* gameSoundBank();
// Plays a sound of the game sound bank by name (nothing when it is absent);
// with unlessPlaying a sound that still plays is not started again.
void playGameSound(const char* name, bool unlessPlaying = false);

// One sound of the game sound bank: its name, its file and its volume
// (negative: the sound's default).
struct GameSoundEntry {
    const char* name;
    const char* file;
    float volume;
};
// The bank's sounds in loading order.
const std::vector<GameSoundEntry>& gameSoundTable();

// The profile's record of the last round back to a new round's.
void resetRoundRecord();

class CGameController {
public:
    enum LevelState : int32_t {
        kNoLevel = 0,
        kIntro1 = 1,
        kIntro2 = 2,
        kIntro3 = 3,
        kStartSequence = 4,
        kPlaying = 5,
        kEndCheck = 6,
        kNextMode = 7,
        kWinSequence = 8,
        kLoseSequence = 9,
        kResults = 10,
        kDone = 11,
        kStateCount = 12,
    };

    // No modes, no board, state 0; clears the round record and loads the game sound bank.
    CGameController();
    ~CGameController();
    CGameController(const CGameController&) = delete;
    CGameController& operator=(const CGameController&) = delete;

    // Deletes the current modes, takes these and makes itself their controller.
    void SetRoundModes(std::vector<std::unique_ptr<CRoundMode>> modes);
    // The same with one mode.
    void SetRoundMode(std::unique_ptr<CRoundMode> mode);
    // Unpaused, the first mode, a new board and state 1.
    void Start();
    // A new board for the current mode, its state durations, state 1.
    void RebuildBoard();
    // The next mode with a new board; false (index past the list) when none is left.
    bool NextMode();
    // Wins the round at once and enters the end check.
    void ForceWin();
    // Deletes the modes and the board; state 0.
    void Reset();
    // Unpaused; deletes the modes and the board; state 11.
    void Finish();
    void SetState(int32_t n);
    // Adds dt to the current state's timer (held at its duration); true once
    // it has reached the duration. False while paused.
    bool AdvanceStateTimer(float dt);
    // The mode at currentIndex, none past the list.
    CRoundMode* GetCurrentRoundMode() const {
        return currentIndex >= 0 && static_cast<size_t>(currentIndex) < modes_.size()
                   ? modes_[static_cast<size_t>(currentIndex)].get()
                   : nullptr;
    }
    CBoard* GetBoard() const { return board_.get(); }

    // One update of the current level state; nothing while paused.
    void Update(float dt);
    // The hosting screen's freeze: while set nothing runs.
    void Freeze(bool on) { paused = on; }
    // Pauses or resumes the round timer and switches the hint arrow off
    // while paused; the paused flag stays as it is.
    void SetPaused(bool on);
    void DrawBack(float dt);
    void DrawBoard();
    void DrawFront(float dt);

    // Window pixels; only while playing and unpaused, and only on the board.
    void HandleClick(float px, float py);
    void HandlePointerMove(float px, float py);
    bool IsOnBoard(float px, float py) const;
    void Relayout();
    void StopElementEffects();
    void DeleteRoundModes();

    int32_t levelState = kNoLevel;
    int32_t currentIndex = 0;
    bool paused = false;
    float elapsed[kStateCount] = {};
    float duration[kStateCount] = {};

private:
    std::vector<std::unique_ptr<CRoundMode>> modes_;
    std::unique_ptr<CBoard> board_;
    std::unique_ptr<kiln::SoundBank> sounds_;
};
