#pragma once
// The base of the parts drawn around the board, found by key through the
// round mode. The round elements' own work fills in the family; this is the
// part the board and the marks reach.

#include <cstdint>

class CGameController;

class CRoundElement {
public:
    virtual ~CRoundElement() = default;
    virtual void Update(CGameController* controller, float dt) {}
    float x = 0;
    float y = 0;
    float z = 0;
};

// The crystal tube ("jewels"): marks launch collected crystals to it.
class CJewelsElement : public CRoundElement {
public:
    // A crystal flies from the cell; the tube counts it.
    virtual void LaunchCrystal(int32_t cellX, int32_t cellY, uint32_t kind) { ++launched; }
    int32_t crystalsOnBoard = 0;
    int32_t allowance = 0;
    int32_t launched = 0;
};
