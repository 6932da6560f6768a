#pragma once
// The totem powers of a board. A stand-in that remembers what the board told
// it; the totem manager's own work replaces it with the totems, their plates
// and videos and the effects they fire.

#include <cstdint>

class CBoard;

class CTotemManager {
public:
    explicit CTotemManager(CBoard* board) : board_(board) {}
    void InitHeadStates() {}
    // A line search in which a chip the player swapped formed a line.
    void OnSwapMatch(uint32_t kindA, uint32_t kindB) {
        lastKindA = kindA;
        lastKindB = kindB;
        ++swapMatches;
    }
    void Update(float dt) {}
    void Draw() {}
    void Relayout() {}

    uint32_t lastKindA = 0;
    uint32_t lastKindB = 0;
    int32_t swapMatches = 0;

private:
    CBoard* board_;
};
