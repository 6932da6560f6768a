#pragma once
// A board played without a window, a device, sounds or videos: one round of
// the common rules under a fixed seed, driven frame by frame at a fixed frame
// time the way the game screen drives it (update, then the back, board and
// front drawing passes, with input applied between frames). The board
// simulator, the replay test and the benchmark run boards through it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBoard;
class CGameController;
class CRoundMode;

class BoardSimulation {
public:
    // Reads the board's tuning from the resource list at `listPath` (the
    // shipped "params/game.xml") and the effects' lists beside it
    // ("board_effects.xml", "bonus_effects.xml", "totems_effects.xml");
    // false, with a log line, when it cannot.
    static bool LoadTuning(const std::string& listPath);

    // Sets the process-wide seed override to `seed` (it stays set), then
    // makes the controller with a common round mode and starts it.
    explicit BoardSimulation(uint32_t seed);
    // The same with the round mode given (owned from here on; null plays the common rules).
    BoardSimulation(uint32_t seed, std::unique_ptr<CRoundMode> mode);
    ~BoardSimulation();
    BoardSimulation(const BoardSimulation&) = delete;
    BoardSimulation& operator=(const BoardSimulation&) = delete;

    // One frame of dt seconds.
    void Frame(float dt);
    // A click or a drag onto the centre of a cell, through the controller.
    void Click(int x, int y);
    void Drag(int x, int y);
    // When the board is idle and holds a move: clicks the first counted move
    // (rightward pairs, then upward pairs). True when it clicked.
    bool AutoplayMove();

    CBoard& board() const;
    CGameController& controller() const { return *controller_; }
    int32_t score() const;
    float time() const { return time_; }

private:
    std::unique_ptr<CGameController> controller_;
    float time_ = 0;
};

// When the controller's board is idle and holds a move: clicks the first
// counted move (rightward pairs, then upward pairs) through the controller.
// True when it clicked. What BoardSimulation::AutoplayMove does, for any
// controller (a round on screen as well).
bool autoplayMove(CGameController& controller);

// One scripted input: at `time` seconds, a click or a drag onto cell (x, y).
struct BoardInput {
    float time = 0;
    bool drag = false;
    int x = 0;
    int y = 0;
};

// Plays the inputs in order, each before the first frame that starts at or
// after its time, for `seconds` of frames of `dt`.
void playBoardScript(BoardSimulation& simulation, const std::vector<BoardInput>& inputs, float seconds, float dt);
