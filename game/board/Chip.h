#pragma once
// One chip of the 8 by 8 board: its kind, its cell and drawn position (in cell
// units, row 0 at the bottom), its motion (falling in, swapping, swapping
// back, the bounce after landing and the push waves of explosions), the
// bonuses riding on it and its pending mark. The board owns every chip.
//
// Motion changes that are not allowed in the current state print their
// "Error: " line to the standard output and change nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/board/BoardDrawing.h"
#include "game/board/Bonus.h"
#include "game/board/ChipHandle.h"

class CBoard;
namespace kiln {
class PictureOfDoubleTexture;
}  // namespace kiln

// Chip kinds: single bits. The seven colours are the bits of 0x7F.
enum ChipType : uint32_t {
    CHIP_TYPE_RED = 1,
    CHIP_TYPE_BLUE = 2,
    CHIP_TYPE_GREEN = 4,
    CHIP_TYPE_ORANGE = 8,
    CHIP_TYPE_VIOLET = 16,
    CHIP_TYPE_YELLOW = 32,
    CHIP_TYPE_GRAY = 64,
    CHIP_TYPE_COIN = 1024,
    CHIP_TYPE_ARTIFACT_PART = 2048,
    CHIP_TYPE_IRON = 4096,
    CHIP_TYPE_EMPTY = 8192,
};
constexpr uint32_t kChipColorBits = 0x7F;

// "red" ... "empty"; "empty" for any kind outside the table (the board dump's names).
const char* getChipColorName(uint32_t kind);
// The chip atlas picture ("red.png", "purple.png" for violet, ...); null for empty chips.
const char* getChipPictureName(uint32_t kind);
// The kind a letter of a board layout stands for: r, b, g, o, v, y and w for
// the colours (w gray), '*' iron and '_' an empty cell; 0 for any other letter.
uint32_t chipKindOfLetter(char letter);
// RGBA, red in the highest byte; opaque white for kinds that are not colours.
uint32_t getChipColorValue(uint32_t kind);
// The coin's frame ("chip_gold_0NN.png") at a chip's animation clock and
// speed: 1 up to 11 and back down to 1 over 21 frames of 1/15 s.
int coinFrameIndex(float animClock, float animSpeed);

enum ChipMotion : int32_t {
    CHIP_MOTION_NONE = 0,
    CHIP_MOTION_FALLING = 1,
    CHIP_MOTION_FALL_FINISHED = 2,
    CHIP_MOTION_SWAPPING = 3,
    CHIP_MOTION_SWAP_JUST_FINISHED_UNUPDATED = 4,
    CHIP_MOTION_SWAP_FINISHED = 5,
    CHIP_MOTION_SWAPPING_BACK = 6,
    CHIP_MOTION_SWAP_BACK_FINISHED = 7,
};

// Mark flags: what a mark accepts and how executing it treats bonuses and crystals.
enum MarkFlag : uint32_t {
    MARK_EXPLOSION = 0x1,
    MARK_MATCH = 0x2,
    MARK_BOTTOM_ROW = 0x8,
    MARK_SWEEP = 0x10,
    MARK_HIT_BONUSES = 0x400,
    MARK_FIRE_BONUSES = 0x800,
    MARK_HIT_THEN_FIRE = 0x1000,
    MARK_ALL_BONUSES = 0x2000,
    MARK_KEEP_ON_FIRE = 0x10000,
    MARK_KEEP_ON_HITS = 0x20000,
    MARK_KEEP_BARE = 0x40000,
    MARK_NO_CRYSTALS = 0x100000,
    MARK_CRYSTALS_IF_DESTROYED = 0x200000,
    MARK_FORCED = 0x400000,
};

// Who marked a chip (handed to the score text effect).
enum MarkSource : int32_t {
    MARK_SOURCE_RED_TOTEM = 0,
    MARK_SOURCE_BLUE_TOTEM = 1,
    MARK_SOURCE_GREEN_TOTEM = 2,
    MARK_SOURCE_DYNAMITE = 3,
    MARK_SOURCE_LIGHTNING = 4,
    MARK_SOURCE_COLOR_DISCARD = 5,
    MARK_SOURCE_SWAP_MATCH = 6,
    MARK_SOURCE_MATCH = 7,
    MARK_SOURCE_SWEEP = 8,
};

// A push wave on its way through a chip.
struct ChipWave {
    float delay = 0;  // seconds until it acts
    float duration = 0;
    float remaining = 0;
    float pushX = 0;
    float pushY = 0;
};

// The chip tuning of the resource lists, read once per process on first use.
struct ChipTuning {
    float swapMaxTime = 0;
    float frenzySwapMaxTime = 0;
    float waveDecay = 0;
    float waveMinAmplitude = 0;  // "WaveMinApliphy"
    float waveDefaultSpeed = 0;
    float waveCoeffFallAmplitude = 0;  // "WaveCoeffFallApliphy"
    float waveMaxFallAmplitude = 0;    // "WaveMaxFallApliphy"
};
const ChipTuning& chipTuning();
// Reads the entries again (tests and tools that load other lists).
void reloadChipTuning();

class CChip {
public:
    // A new chip already falling (motion 1) from (posX, posY) to its cell.
    // Draws its animation speed from the process-wide generator.
    CChip(CBoard* board, uint32_t kind, int32_t crystals, bool movable, uint32_t markMask, float posX, float posY,
          int32_t cellX, int32_t cellY, int32_t fallDir, float startSpeed, float accel);
    ~CChip();
    CChip(const CChip&) = delete;
    CChip& operator=(const CChip&) = delete;

    // A handle that answers null once the chip is destroyed.
    ChipHandle Handle() const { return ChipHandle(life_); }

    // Recolours the chip; a change drops the cached pictures.
    void SetKind(uint32_t newKind);
    void SetPieceIndex(uint32_t n) { pieceIndex = n; }
    // The picture an artifact part draws (not owned).
    void SetPiecePicture(kiln::Picture* picture) { piecePicture = picture; }

    // Only at rest (motion 0): falls toward (cellX, cellY).
    bool StartFalling(int32_t toX, int32_t toY, int32_t direction, float startSpeed, float acceleration);
    // Starts a swap with `other` (or the swap back, from motion 5).
    bool StartSwap(CChip* other, bool back);
    // Motion 0 and 2: nothing to do. 5 or 7 with a partner: both go to 7, unlinked.
    bool ReleaseSwap();
    // From motion 2 or 7 to rest.
    bool SetMotionNone();
    // Only at rest: places the drawn position (the mixing swirl).
    bool SetPosition(float x, float y);
    // Once per board step, after the updates: arrival and the swap back of a swap that made no line.
    void CheckSwapResult();

    // Marks (see ChipMarks.cpp).
    bool Mark(int32_t bonusBudget, int32_t crystalsArg, uint32_t flags, int32_t extraScore, int32_t source);
    void Unmark() { marked = false; }
    // True: the board removes and deletes the chip.
    bool ExecuteMark();

    // The bonuses keep the chip in place (hits left, and not every bonus lets it move).
    bool IsHeldByBonus() const;
    // Takes one bonus off the list (the last entry fills its place) and hands
    // it back to the caller; null when it is not there.
    std::unique_ptr<CBonus> RemoveBonus(CBonus* bonus);
    // True while the bonus rides on this chip.
    bool HasBonus(const CBonus* bonus) const;
    // Passes a bonus of this chip to the end of `target`'s list; it skips the
    // rest of the step it moved in. False when it is not on this chip.
    bool MoveBonusTo(CBonus* bonus, CChip& target);
    // Exchanges position, velocity, wave offsets, fall direction, acceleration and motion.
    void SwapMotionWith(CChip& other);

    void Update(float dt);
    void UpdateWave(float dt);
    // Pass 0 bonuses, 1 the chip, 2 its overlays (ChipDraw.cpp). Pictures
    // are looked up at the first draw with a renderer; without one nothing
    // is drawn or loaded.
    void Draw(int pass);

    // A chip in motion 0, 2, 5 or 7.
    bool IsResting() const {
        return motion == CHIP_MOTION_NONE || motion == CHIP_MOTION_FALL_FINISHED ||
               motion == CHIP_MOTION_SWAP_FINISHED || motion == CHIP_MOTION_SWAP_BACK_FINISHED;
    }
    bool IsColor() const { return kind < CHIP_TYPE_COIN; }

    CBoard* board = nullptr;
    float swapClock = 0;
    float animClock = 0;
    float animSpeed = 1;
    int32_t crystals = 0;
    uint32_t kind = 0;
    uint32_t markMask = 0;
    bool movable = true;
    bool locked = false;
    bool reserved = false;
    // What the board's scans read of every chip in every step lies together
    // from here up to the bonus list.
    bool marked = false;
    int32_t motion = CHIP_MOTION_NONE;
    std::vector<std::unique_ptr<CBonus>> bonuses;  // owned until fired
    uint32_t pieceIndex = 0;
    int32_t markSource = 0;
    int32_t markCrystals = 0;
    int32_t markBonusBudget = 0;
    uint32_t markFlags = 0;
    int32_t markExtraScore = 0;
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t prevX = 0;
    int32_t prevY = 0;
    CChip* partner = nullptr;
    bool initiator = false;
    float swapStart = 0;
    int32_t swapFromX = 0;
    int32_t swapFromY = 0;
    float swapTime = 0;
    float frenzySwapTime = 0;
    float posX = 0;
    float posY = 0;
    float velX = 0;
    float velY = 0;
    float accel = 0;
    int32_t fallDir = 0;
    float waveOffX = 0;
    float waveOffY = 0;
    float wavePhase = 0;
    float waveAmpX = 0;
    float waveAmpY = 0;
    float waveDecayTime = 0;
    std::vector<ChipWave> waves;
    // The shake of a matched chip while its match effect runs, in cell units
    // (added to the drawn position like the wave offsets).
    float jiggleX = 0;
    float jiggleY = 0;

    // Drawing: the pictures are looked up once per kind and cached.
    kiln::Picture* piecePicture = nullptr;                    // not owned
    kiln::PictureOfDoubleTexture* specularPicture = nullptr;  // owned: the glow overlay
    bool specularMissing = false;
    kiln::PictureOfDoubleTexture* waveLightPicture = nullptr;  // owned: the light-wave overlay
    bool waveLightMissing = false;
    kiln::Picture* chipPicture = nullptr;               // of the atlas
    kiln::Picture* jewelPicture = nullptr;              // of the atlas
    BoardScene sparkleScene{"vta_sparks_area_effect"};  // drawn by coins only
    kiln::TextureAtlasResource* atlas = nullptr;        // "chips_jewels_atlas"

private:
    void Land();
    // ChipDraw.cpp.
    void DrawChip(float px, float py);
    void DrawOverlays(float px, float py);
    // An atlas picture of the chip atlas, cached in `slot`; a miss is remembered in `missing`.
    kiln::Picture* CachedPicture(kiln::Picture*& slot, bool& missing, const char* prefix);
    // Drops the cached pictures (the kind changed, or the chip goes).
    void DropPictures();
    bool chipMissing_ = false;
    bool jewelMissing_ = false;
    std::shared_ptr<ChipLife> life_ = std::make_shared<ChipLife>(ChipLife{this});
};
