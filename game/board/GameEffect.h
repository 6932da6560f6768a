#pragma once
// The base of the effects the effect queue runs on the board. The effect
// family and its drawing come with the game effects' own work; this is what
// the queue and the board need of it.

class CBoard;
class CRoundMode;

class CGameEffect {
public:
    CGameEffect(CBoard* board, CRoundMode* mode) : board(board), mode(mode) {}
    virtual ~CGameEffect() = default;
    CGameEffect(const CGameEffect&) = delete;
    CGameEffect& operator=(const CGameEffect&) = delete;

    // Called when its start time has come (state 0 to 1).
    virtual void Start() {}
    // One board step; true once the effect has finished.
    virtual bool Update(float dt) { return true; }
    virtual void Draw() {}

    CBoard* board = nullptr;
    CRoundMode* mode = nullptr;
    bool blocking = false;  // while it runs the board waits for it
};
