#pragma once
// The 8 by 8 playing field of one round mode. Cells are [x][y], x 0..7 from
// left to right and row 0 at the bottom; each cell holds an optional chip and
// the board clock at which the cell's marked chip is executed. The board
// takes clicks and drags as selections and swaps and advances in fixed steps
// of 0.005 s: chip motion, scheduled removals, matching, gravity and refill,
// move counting, shuffling, hints and the end of the round in board phases.
//
// Cell loops run x outer, y inner unless an operation says otherwise.
//
// Board.cpp: geometry, input and the step. BoardDraw.cpp: drawing. BoardMatching.cpp:
// matching, line tests, scans, sweeps and scheduled removal.
// BoardGravity.cpp: gravity, refill, moves, mixing and waves.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/BoardDrawing.h"
#include "game/board/BoardHints.h"
#include "game/board/BoardKinds.h"
#include "game/board/BoardSand.h"
#include "game/board/Chip.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/board/TotemManager.h"

class BoardSnapshot;
class CEffectQueue;
class CGameController;
class CRoundMode;
class CScorer;

constexpr int kBoardSize = 8;
constexpr float kBoardStep = 0.005f;
constexpr float kNoSchedule = 9.9e20f;

enum BoardPhase : int32_t {
    BOARD_PLAYING = 0,
    BOARD_ENDED = 1,
    BOARD_WON_PENDING = 2,
    BOARD_WON = 3,
    BOARD_LOST_PENDING = 4,
    BOARD_LOST = 5,
    BOARD_DONE = 6,
};

// Board geometry in window pixels, process-wide (one board at a time). The
// window size is the device manager's when it has one, else 1280 x 720.
// The window size layouts are computed from: the device manager's when it
// has one, else 1280 x 720.
void layoutWindowSize(float& w, float& h);
void relayoutBoardGeometry();
// The layout unit of the current window: 0.5 × ((W + H) / 3000 + H / 1080).
float boardLayoutScale();
float boardCellSize();
float boardCellToScreenX(float x);
float boardCellToScreenY(float y);
int screenToBoardColumn(float px);
int screenToBoardRow(float py);
struct BoardRect {
    float left, top, right, bottom;
};
BoardRect boardCellRect(int x, int y);

// One record of the match grid.
struct MatchRecord {
    int32_t group = -1;
    int32_t colour = 0;  // the chip's kind when it forms a line, else 0
    int32_t runLeft = 0;
    int32_t runDown = 0;
    int32_t runRight = 0;
    int32_t runUp = 0;
    CChip* chip = nullptr;
    int32_t x = 0;
    int32_t y = 0;
};
using MatchGroup = std::vector<MatchRecord*>;

// What a step did, for tools that trace the board (set with SetEventSink).
struct BoardEvent {
    enum Kind {
        kSwap,         // a: initiator cell x + 8 y, b: partner cell
        kSwapBack,     // a, b as kSwap
        kMatchGroup,   // a: group size, b: group number
        kChipRemoved,  // a: cell x + 8 y, b: kind
        kRefill,       // a: chips created
        kMix,          // a: automatic
        kPhase,        // a: new phase
    };
    Kind kind;
    float clock;
    int32_t a;
    int32_t b;
};
const char* boardEventName(BoardEvent::Kind kind);

class CBoard {
public:
    explicit CBoard(CGameController* controller);
    ~CBoard();
    CBoard(const CBoard&) = delete;
    CBoard& operator=(const CBoard&) = delete;

    void Relayout();

    // Input, with cells known to lie in 0..7.
    bool HandleClick(int x, int y);
    bool HandleDrag(int x, int y);
    bool Select(int x, int y);
    bool IsNeighbourOfSelected(int x, int y) const;
    void SetCursorCell(int x, int y);
    bool SwapWithSelected(int x, int y);
    void SwapCells(int x1, int y1, int x2, int y2);
    void RequestMix() { mixRequested = true; }

    // Time and drawing.
    void Update(float dt, bool finishing);
    void Step(float dt, bool finishing);
    void Draw();
    void DrawForegroundEffects();

    // Queries.
    bool IsIdle() const;
    bool AnyChipMoving() const;
    bool AnyChipFalling() const;
    bool AnyCellScheduled() const;
    bool IsSettled() const;
    void CheckSwapResults();
    void SettleLandedChips();
    void UpdateChips(float dt);

    // Matching and scheduled removal.
    void FindMatches();
    void ProcessScheduledCells();
    void AgeCrystalWindow(float dt);
    bool ScheduleCellAction(int x, int y, float delay, int32_t bonusBudget, int32_t crystals, uint32_t flags,
                            int32_t extraScore, int32_t source);
    // The chip's mark mask takes match marks.
    bool IsMatchable(int x, int y) const {
        const CChip* chip = ChipAt(x, y);
        return chip && (chip->markMask & MARK_MATCH);
    }
    // A chip is there (resting, unreserved and unmarked unless ignoreState) and matches the colour.
    bool CellMatchesColor(int x, int y, uint32_t colour, bool ignoreState) const {
        const CChip* chip = ChipAt(x, y);
        if (!chip) return false;
        if (!ignoreState && (chip->reserved || chip->marked || !chip->IsResting())) return false;
        CRoundMode* mode = GetRoundMode();
        return mode ? mode->ColorsMatch(colour, chip->kind) : (colour & chip->kind) != 0;
    }
    bool CanFormLineAt(int x, int y, uint32_t colour, bool ignoreState) const;
    bool CellHasLine(int x, int y) const;
    bool WouldMatchAt(int x, int y, uint32_t colour) const;
    // Cell codes x + 8 y.
    void CollectCrystalChips(std::vector<int>& cells) const;
    void CollectPlainColourChips(std::vector<int>& cells) const;
    bool CollectPlainChips(std::vector<int>& cells) const;
    void FindCellsOfColour(uint32_t colour, std::vector<int>& cells) const;
    void FindColourChips(std::vector<int>& cells) const;
    bool PickRandomChipOfColor(uint32_t colour, int& x, int& y) const;
    bool PickRandomColourChip(int& x, int& y) const;
    void CollectBottomRow();
    void SweepFlaggedChips();
    bool FireRemainingBonuses();
    bool ClearRowByRow();

    // Gravity, refill, moves and mixing.
    bool ApplyGravity();
    int CountMoves(bool ignoreState);
    bool CanMix() const;
    bool Mix(bool automatic);
    void AnimateMix(float dt);
    bool BreakLines(bool moveChipsToo);
    bool IsSwapRightMove(int x, int y, bool ignoreState) const;
    bool IsSwapUpMove(int x, int y, bool ignoreState) const;
    void ShuffleChips();
    void StartWave(float cx, float cy, float strength, float radius, float period);

    CChip* ChipAt(int x, int y) const { return OnBoard(x, y) ? cells[x][y].chip : nullptr; }
    static bool OnBoard(int x, int y) { return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize; }
    CRoundMode* GetRoundMode() const { return controller ? controller->GetCurrentRoundMode() : nullptr; }
    CGameController* GetController() const { return controller; }

    // The board as kind names, top row first, "-" for an empty cell.
    std::string Dump() const;

    // Receives what the board does (tracing tools); none by default.
    using EventSink = void (*)(void* user, const BoardEvent& event);
    void SetEventSink(EventSink sink, void* user) {
        eventSink_ = sink;
        eventUser_ = user;
    }
    void Emit(BoardEvent::Kind kind, int32_t a, int32_t b = 0) const {
        if (eventSink_) eventSink_(eventUser_, BoardEvent{kind, clock, a, b});
    }

    struct Cell {
        CChip* chip = nullptr;  // owned by the board: deleted as it leaves the board or with the board
        float scheduledTime = kNoSchedule;
    };
    struct RecentCrystal {
        float count = 1.0f;
        float remaining = 10.0f;
    };

    CTotemManager totems;
    CBoardSand sand;
    CBoardHints hints;
    float simTime = 0;
    float realTime = 0;
    bool clearOnEnd = false;
    std::unique_ptr<CEffectQueue> effects;
    int32_t phase = BOARD_PLAYING;
    std::unique_ptr<CScorer> scorer;
    float sweepX = 0;
    bool sweepActive = false;
    int32_t gravity = 0;
    int32_t pendingGravity = 0;
    int32_t lastCellX = 3;
    int32_t lastCellY = 3;
    float cursorStart = 0;
    CChip* selected = nullptr;
    BoardScene cursorScene{"vta_board_cursor_corner_border"};  // the selection cursor
    float clock = 0;
    float lastSwapTime = 0;
    float sweepDelay = 3.0f;
    Cell cells[kBoardSize][kBoardSize];
    MatchRecord matchGrid[kBoardSize + 1][kBoardSize + 1];
    MatchGroup matchGroups[kBoardSize * kBoardSize];
    uint8_t groupHasSwap[kBoardSize * kBoardSize] = {};
    int32_t groupSwapOrder[kBoardSize * kBoardSize] = {};
    int32_t groupCount = 0;
    CGameController* controller = nullptr;
    int32_t moveCount = 0;
    bool moveRight[kBoardSize][kBoardSize] = {};
    bool moveUp[kBoardSize][kBoardSize] = {};
    bool noMoves = false;
    bool mixRequested = false;
    bool mixing = false;
    float mixClock = 0;
    bool firstFill = true;
    bool fireBonusesAtEnd = false;
    float endBonusDelay = 2.0f;
    float endDelay = 1.0f;
    std::vector<RecentCrystal> recentCrystals;
    // The round mode's colour answers for the kinds on the board, kept for
    // the whole-board scans (BoardSnapshot); filled in as they are asked.
    mutable BoardKindTable kindTable;

private:
    // FindMatches and CountMoves over a snapshot of the cells. MatchLines
    // answers false when it found no line and so changed nothing the
    // snapshot saw.
    bool MatchLines(const BoardSnapshot& snapshot);
    int CountMovesIn(const BoardSnapshot& snapshot);
    // The cursor scene over the selected chip.
    void DrawCursor();
    void FloodFill(int x, int y, int32_t colour, int32_t group);
    // The move tests of one pair over a view of the cells. A view answers
    // colourOf (x, y), matches (x, y, colour), sameColour (x1, y1, x2, y2),
    // matchable (x, y) and blocked (x, y). CountMoves tests every pair at
    // once with a snapshot (BoardSnapshot), with the same answers.
    template <typename Cells>
    bool SwapRightMoveWith(int x, int y, bool ignoreState, const Cells& cells) const;
    template <typename Cells>
    bool SwapUpMoveWith(int x, int y, bool ignoreState, const Cells& cells) const;
    // The match grid and groups hold what a search that found no line
    // leaves: no groups, every record empty at its cell.
    bool matchStateBlank_ = false;
    EventSink eventSink_ = nullptr;
    void* eventUser_ = nullptr;
};
