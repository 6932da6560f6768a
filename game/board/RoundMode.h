#pragma once
// The rules object of one round. The board and the controller ask it which
// colours match, how chips fall and which chip a refilled cell gets, and tell
// it what happened on the board.
//
// This is the part of the round-mode base class the board needs, with its
// default answers. Chip creation draws a colour from the mask first and then
// rolls for iron while the board holds fewer iron chips than allowed; the
// story opening layouts, crystals, bonuses for long matches, the standard
// elements and the end of a round come with the round-mode base class's own
// work, which replaces the bodies here.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBoard;
class CBonus;
class CChip;
class CGameController;
class CRoundElement;
struct MatchRecord;

using MatchGroup = std::vector<MatchRecord*>;

// One set bit of the mask: rand() mod (bits set) picks which (lowest first).
uint32_t randomColorFromMask(uint32_t mask);

class CRoundMode {
public:
    // Reads "iron_max" (5), "iron_chance" (0.1) and "colors_mask" ("bgoprwy")
    // from the settings of the current level.
    CRoundMode();
    virtual ~CRoundMode();
    CRoundMode(const CRoundMode&) = delete;
    CRoundMode& operator=(const CRoundMode&) = delete;

    virtual void OnChipDestroyed(CChip* chip) {}
    virtual void OnMatch(MatchGroup* groups, int32_t count, int32_t index, const uint8_t* groupHasSwap,
                         const int32_t* groupSwapOrder) {}
    virtual void OnBonusUsed(int32_t x, int32_t y, uint32_t kind, CBonus* bonus) {}
    virtual void OnShuffle(bool automatic) {}
    virtual bool CanShuffle() { return true; }
    virtual bool ColorsMatch(uint32_t colour, uint32_t kind) { return (colour & kind) != 0; }
    virtual bool IsColorChip(const CChip* chip);
    virtual bool IsSameColor(uint32_t a, uint32_t b) { return a == b; }
    virtual float GetFallStartSpeed() { return 2.0f; }
    virtual float GetFallAcceleration() { return 30.0f; }
    virtual float GetSpawnSpread() { return 2.0f; }
    virtual CChip* CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY, int32_t gravity,
                              float startSpeed, float acceleration);
    virtual void PlaceCrystals(const int32_t* codes, int32_t count) {}
    virtual int32_t GetResult() { return 0; }
    // Updates and draws the elements of the pass (z <= 0 back, z > 0 front) in z order.
    virtual void UpdateElements(CGameController* controller, float dt, bool front);
    virtual void DrawOnField(CGameController* controller, float dt) {}
    virtual bool HasEndAnimation() { return false; }
    // The base rule: a result of 1 wins, -1 loses (board phases 2 and 4).
    virtual bool CheckRoundEnd();
    virtual void OnBoardWon() {}
    virtual bool RefillsBoard() { return true; }
    virtual bool AcceptsInput() { return true; }
    virtual void SpawnBonus(CBoard* board, int32_t groupSize) {}

    // The element stored under the key, or null.
    CRoundElement* GetElement(const std::string& key) const;
    // Stores an element under its key (owned; replaces one already there).
    void AddElement(const std::string& key, CRoundElement* element);

    CGameController* controller = nullptr;
    bool fireBonusesAtEnd = true;
    uint32_t colorsMask = 127;
    float ironChance = 0.1f;
    int32_t ironMax = 5;
    bool finished = false;

private:
    std::map<std::string, std::unique_ptr<CRoundElement>> elements_;
};
