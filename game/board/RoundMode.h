#pragma once
// The rules object of one round. The board and the controller ask it which
// colours match, how chips fall, which chip a refilled cell gets, whether the
// player may shuffle or swap and whether the round is won or lost, and tell
// it what happened on the board. It owns the round elements around the board
// in a map by key and updates them in two passes around the board.
//
// The base class is the complete "common" mode: chip colours from a colour
// mask with occasional iron chips, fixed opening layouts on the first story
// levels, crystals on new chips, bonuses for long matches and the
// bookkeeping when a round ends. Specialised modes derive from it and
// override some of the operations.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBoard;
class CBonus;
class CChip;
class CGameController;
class CRoundElement;
class CRoundMode;
struct MatchRecord;

using MatchGroup = std::vector<MatchRecord*>;

// One set bit of the mask: rand() mod (bits set) picks which (lowest first).
// The draw comes first; an empty mask answers 0.
uint32_t randomColorFromMask(uint32_t mask);

// Bonus kinds, in the order of the bonus slots.
enum BonusKind : int32_t {
    BONUS_DYNAMITE = 0,
    BONUS_LIGHTNING = 1,
    BONUS_EXTRA_TIME = 2,
    BONUS_SCORE_MULTIPLIER = 3,
    BONUS_HINT = 4,
    BONUS_COLOR_DISCARD = 5,
    BONUS_KIND_COUNT = 6,
};

// Makes the bonus of a kind for a chip, or null for an unknown kind. The
// built-in one makes the shop bonuses (Bonuses.h); null restores it.
using BonusFactory = std::unique_ptr<CBonus> (*)(int32_t kind, CBoard* board, CRoundMode* mode, int32_t level);
void setBonusFactory(BonusFactory factory);
// The kind of a shop bonus, or -1.
int32_t builtInBonusKind(const CBonus* bonus);

// The ten standard element keys, in creation order.
extern const std::array<const char*, 10> kStandardElementKeys;

class CRoundMode {
public:
    static constexpr int kStateCount = 12;
    struct BonusSlot {
        bool enabled = false;
        int32_t level = 0;
    };

    // Reads "iron_max" (5), "iron_chance" (0.1), "colors_mask" ("bgoprwy";
    // no known letter gives red, blue and green) and the six bonus slots
    // from the settings of the current level, then makes the ten standard
    // elements at their places.
    CRoundMode();
    virtual ~CRoundMode();
    CRoundMode(const CRoundMode&) = delete;
    CRoundMode& operator=(const CRoundMode&) = delete;

    virtual void OnChipDestroyed(CChip* chip) {}
    virtual void OnMatch(MatchGroup* groups, int32_t count, int32_t index, const uint8_t* groupHasSwap,
                         const int32_t* groupSwapOrder) {}
    virtual void Reserved3(int32_t, int32_t, int32_t) {}
    virtual void OnBonusUsed(int32_t x, int32_t y, uint32_t kind, CBonus* bonus) {}
    virtual void OnShuffle(bool automatic) {}
    // True suppresses the totem's effect and its counting.
    virtual bool OnTotemActivated(CGameController* controller, int32_t colour, int32_t stage) { return false; }
    virtual bool IsRunning() { return true; }
    // Places the ten standard elements for the current window size.
    virtual void Layout();
    virtual void BeginTutorial() { tutorialActive = true; }
    virtual bool CanShuffle() { return true; }
    virtual bool ColorsMatch(uint32_t colour, uint32_t kind) { return (colour & kind) != 0; }
    virtual bool IsColorChip(const CChip* chip);
    virtual bool IsSameColor(uint32_t a, uint32_t b) { return a == b; }
    virtual float GetFallStartSpeed() { return 2.0f; }
    virtual float GetFallAcceleration() { return 30.0f; }
    virtual float GetSpawnSpread() { return 2.0f; }
    // The chip for a refilled cell: the story opening layout on the first
    // fill of the first story levels, else a colour of the mask or iron.
    virtual std::unique_ptr<CChip> CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                              int32_t gravity, float startSpeed, float acceleration);
    virtual bool UsesColor(uint32_t bit) { return (colorsMask & bit) != 0; }
    // Crystals for the new chips at the cell codes x + 8 y.
    virtual void PlaceCrystals(const int32_t* codes, int32_t count);
    // 1 won, -1 lost, 0 undecided.
    virtual int32_t GetResult() { return 0; }
    // Adds dt to the round time and updates the elements of one pass (back:
    // z <= 0, front: z > 0) in z order, equal z in key order.
    virtual void UpdateElements(CGameController* controller, float dt, bool front);
    virtual void DrawOnField(CGameController* controller, float dt) {}
    virtual void StopElementEffects();
    virtual void OnRoundStarted();
    // Ends a decided round: board phase 2 (won) or 4 (lost). False once won.
    virtual bool CheckRoundEnd();
    virtual void OnBoardWon();
    // "sfx_win", then every element hears the round is complete.
    virtual void OnWin();
    virtual bool HasEndAnimation() { return false; }
    virtual bool IsEndAnimationDone() { return true; }
    virtual bool RefillsBoard() { return true; }
    virtual bool AcceptsInput() { return true; }
    // Every level state 0 except playing and the end check, which are unlimited.
    virtual void GetStateDurations(float (&out)[kStateCount]);
    virtual void ForceWin();

    // The element stored under the key, or null.
    CRoundElement* GetElement(const std::string& key) const;
    // Stores an element under its key (owned; replaces one already there).
    void AddElement(const std::string& key, std::unique_ptr<CRoundElement> element);
    // Deletes every element in key order.
    void ReleaseElements();
    void SetNextBonusCell(int32_t x, int32_t y) {
        nextBonusCellSet = true;
        nextBonusX = x;
        nextBonusY = y;
    }
    // A bonus for a matched group of more than three chips.
    void SpawnBonus(CBoard* board, int32_t groupSize);
    // Kind 0..5 for a group of n chips, or -1.
    int32_t PickBonusKind(int32_t n);
    // Puts a new bonus of the kind on the chip (unknown kinds do nothing).
    void AttachBonus(CBoard* board, CChip* chip, int32_t kind, int32_t level);
    int32_t RandomColorIndex();

    bool fireBonusesAtEnd = true;
    CGameController* controller = nullptr;
    uint32_t colorsMask = 127;
    float ironChance = 0.1f;
    int32_t ironMax = 5;
    float roundTime = 0;
    std::array<BonusSlot, BONUS_KIND_COUNT> bonusSlots{};
    bool finished = false;
    bool nextBonusCellSet = false;
    int32_t nextBonusX = 0;
    int32_t nextBonusY = 0;
    bool tutorialActive = false;

private:
    // The board of the controller, when there is one.
    CBoard* Board() const;
    // The round's end in the profile and on the game field, shared by a win and ForceWin.
    void RecordWin(CBoard* board);

    std::map<std::string, std::unique_ptr<CRoundElement>> elements_;
    // UpdateElements' order by depth, kept between calls for its storage.
    std::vector<std::pair<float, CRoundElement*>> updateOrder_;
};
