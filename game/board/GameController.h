#pragma once
// The driver of one level: its round modes, the board of the current mode,
// the level state and the game sound bank every board, chip and effect plays
// from.
//
// This is the part the board needs. Start builds the board and goes straight
// to play (level state 5); the intro and start sequence states, the win and
// lose sequences, pausing, the round record and the loading of the game
// sounds come with the game controller's own work. The game sound bank is
// created empty, so that the board plays nothing until the sounds are loaded.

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

class CGameController {
public:
    enum LevelState : int32_t { kNoLevel = 0, kPlaying = 5, kEndCheck = 6, kDone = 11 };

    CGameController();
    ~CGameController();
    CGameController(const CGameController&) = delete;
    CGameController& operator=(const CGameController&) = delete;

    // Takes the modes and makes itself their controller.
    void SetRoundModes(const std::vector<CRoundMode*>& modes);
    void Start();
    void RebuildBoard();
    void SetState(int32_t n) { levelState = n; }
    // The mode at currentIndex, none past the list.
    CRoundMode* GetCurrentRoundMode() const {
        return currentIndex >= 0 && static_cast<size_t>(currentIndex) < modes_.size()
                   ? modes_[static_cast<size_t>(currentIndex)].get()
                   : nullptr;
    }
    CBoard* GetBoard() const { return board_.get(); }

    // One frame: the board runs while playing (and, finishing, in the end check).
    void Update(float dt);
    void DrawBack(float dt);
    void DrawBoard();
    void DrawFront(float dt);

    // Window pixels; only while playing.
    void HandleClick(float px, float py);
    void HandlePointerMove(float px, float py);

    int32_t levelState = kNoLevel;
    int32_t currentIndex = 0;
    bool paused = false;

private:
    std::vector<std::unique_ptr<CRoundMode>> modes_;
    std::unique_ptr<CBoard> board_;
    std::unique_ptr<kiln::SoundBank> sounds_;
};
