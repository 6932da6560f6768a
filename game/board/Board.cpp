#include "game/board/Board.h"

#include <cmath>
#include <ctime>
#include <optional>

#include "game/board/BoardSnapshot.h"
#include "game/board/EffectQueue.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/board/Scorer.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Random.h"

namespace {

struct Geometry {
    float scale = 1;
    float cellSize = 103.5f;
    float originX = 0;
    float originY = 0;
};
Geometry g_geometry;

}  // namespace

void layoutWindowSize(float& w, float& h) {
    w = 1280;
    h = 720;
    if (kiln::DeviceManager::exists()) {
        const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        if (device.getWidth() > 0 && device.getHeight() > 0) {
            w = static_cast<float>(device.getWidth());
            h = static_cast<float>(device.getHeight());
        }
    }
}

void relayoutBoardGeometry() {
    float w, h;
    layoutWindowSize(w, h);
    Geometry& g = g_geometry;
    g.scale = boardLayoutScale();
    g.cellSize = 103.5f * g.scale;
    g.originY = std::floor(h / 2 - 358 * g.scale);
    g.originX = std::floor(w / 2 - 161 * g.scale);
}

float boardLayoutScale() {
    float w, h;
    layoutWindowSize(w, h);
    return 0.5f * ((w + h) / 3000.0f + h / 1080.0f);
}

float boardCellSize() {
    return g_geometry.cellSize;
}

float boardCellToScreenX(float x) {
    return std::floor(g_geometry.cellSize * x + g_geometry.originX);
}

float boardCellToScreenY(float y) {
    return std::floor((8 - y - 1) * g_geometry.cellSize + g_geometry.originY);
}

int screenToBoardColumn(float px) {
    const Geometry& g = g_geometry;
    return static_cast<int>(std::floor((px - g.originX + g.cellSize / 2) / g.cellSize));
}

int screenToBoardRow(float py) {
    const Geometry& g = g_geometry;
    return 8 - static_cast<int>(std::floor((py - g.originY + 1.5f * g.cellSize) / g.cellSize));
}

BoardRect boardCellRect(int x, int y) {
    const Geometry& g = g_geometry;
    const float cx = std::floor(static_cast<float>(x) * g.cellSize + g.originX);
    const float cy = std::floor(static_cast<float>(8 - y - 1) * g.cellSize + g.originY);
    const float half = g.cellSize / 2;
    return {cx - half + 1, cy - half + 1, cx + half - 1, cy + half - 1};
}

const char* boardEventName(BoardEvent::Kind kind) {
    switch (kind) {
        case BoardEvent::kSwap:
            return "swap";
        case BoardEvent::kSwapBack:
            return "swap_back";
        case BoardEvent::kMatchGroup:
            return "match";
        case BoardEvent::kChipRemoved:
            return "removed";
        case BoardEvent::kRefill:
            return "refill";
        case BoardEvent::kMix:
            return "mix";
        case BoardEvent::kPhase:
            return "phase";
    }
    return "?";
}

// ---- construction ---------------------------------------------------------------

CBoard::CBoard(CGameController* owner) : totems(this), sand(this), hints(this), controller(owner) {
    // The board counts into the profile: have it made (and its stores reset)
    // before the round's sequence starts, not in the middle of it.
    static_cast<void>(CPlayerProfile::getInstance());
    kiln::seedRandomFromClock(static_cast<uint32_t>(std::time(nullptr)));
    scorer = std::make_unique<CScorer>(this);
    effects = std::make_unique<CEffectQueue>(this);
    relayoutBoardGeometry();
    const float span = std::floor(8 * boardCellSize() + g_geometry.originX);
    sweepX = -span;
    // The selection cursor's scene is made at its first draw (BoardDraw.cpp).
    totems.InitHeadStates();
}

CBoard::~CBoard() {
    scorer.reset();
    effects.reset();
    for (auto& column : cells)
        for (Cell& cell : column) {
            delete cell.chip;
            cell.chip = nullptr;
        }
}

void CBoard::Relayout() {
    relayoutBoardGeometry();
    totems.Relayout();
    sand.Relayout();
}

// ---- input --------------------------------------------------------------------------

bool CBoard::IsNeighbourOfSelected(int x, int y) const {
    if (!selected || !OnBoard(x, y)) return false;
    return std::abs(selected->cellX - x) + std::abs(selected->cellY - y) == 1;
}

bool CBoard::HandleClick(int x, int y) {
    CRoundMode* mode = GetRoundMode();
    if ((mode && !mode->AcceptsInput()) || mixing) return false;
    if (!selected || !IsNeighbourOfSelected(x, y)) return Select(x, y);
    const bool swapped = SwapWithSelected(x, y);
    SetCursorCell(x, y);
    selected = nullptr;
    return swapped;
}

bool CBoard::HandleDrag(int x, int y) {
    CRoundMode* mode = GetRoundMode();
    if ((mode && !mode->AcceptsInput()) || mixing) return false;
    if (!IsNeighbourOfSelected(x, y)) return false;
    const bool swapped = SwapWithSelected(x, y);
    SetCursorCell(x, y);
    selected = nullptr;
    return swapped;
}

bool CBoard::Select(int x, int y) {
    if (!OnBoard(x, y)) return false;
    SetCursorCell(x, y);
    CChip* chip = cells[x][y].chip;
    if (!chip || chip->marked || chip->locked || chip->IsHeldByBonus() || chip->motion != CHIP_MOTION_NONE)
        return false;
    playGameSound("sfx_tokken_select");
    selected = chip;
    return true;
}

void CBoard::SetCursorCell(int x, int y) {
    if (x != lastCellX || y != lastCellY) cursorStart = clock;
    lastCellX = x;
    lastCellY = y;
}

bool CBoard::SwapWithSelected(int x, int y) {
    sweepDelay = 3.0f;
    return selected && selected->StartSwap(ChipAt(x, y), false);
}

void CBoard::SwapCells(int x1, int y1, int x2, int y2) {
    std::swap(cells[x1][y1], cells[x2][y2]);
}

// ---- time -----------------------------------------------------------------------------

void CBoard::Update(float dt, bool finishing) {
    realTime += dt;
    if (simTime < realTime) {
        do {
            simTime += kBoardStep;
            Step(kBoardStep, finishing);
        } while (realTime > simTime);
    }
    AgeCrystalWindow(dt);

    const float span = std::floor(8 * boardCellSize() + g_geometry.originX);
    if (sweepActive) {
        sweepX += span * dt;
        if (sweepX > std::floor(16 * boardCellSize() + g_geometry.originX)) {
            sweepX = -span;
            sweepActive = false;
        }
        if (sweepActive) sweepDelay = 5.0f;
    }
    sweepDelay -= dt;
    if (sweepDelay <= 0) sweepActive = true;
}

void CBoard::Step(float dt, bool finishing) {
    CRoundMode* mode = GetRoundMode();
    clock += dt;
    totems.Update(dt);
    sand.Update(dt);
    scorer->Update(dt);

    if (!finishing && clock - lastSwapTime > 3.0f) hints.Show(5.0f);

    if (mixing) {
        lastSwapTime = clock;
        AnimateMix(dt);
        UpdateChips(dt);
        effects->Update(dt);
        return;
    }

    UpdateChips(dt);
    CheckSwapResults();
    ProcessScheduledCells();

    // The cells as the line search saw them, kept while nothing has changed them.
    std::optional<BoardSnapshot> searched;
    if (!AnyChipFalling()) {
        if (!finishing) gravity = pendingGravity;
        CollectBottomRow();
        searched.emplace(*this, false);
        if (MatchLines(*searched)) searched.reset();
        if (IsSettled()) {
            CPlayerProfile& profile = CPlayerProfile::getInstance();
            profile.achievements[2].ResetUnlessComplete();
            profile.achievements[4].ResetUnlessComplete();
            scorer->Reset();
        }
        // Chips that landed or swapped back come to rest: they counted as
        // resting for the search already, so what it saw still holds.
        SettleLandedChips();
    }

    moveCount = searched ? CountMovesIn(*searched) : CountMoves(false);
    effects->Update(dt);

    if (!effects->IsBusy() && !AnyChipMoving() && !AnyCellScheduled()) {
        bool held = false;
        bool refilled = false;
        bool skipGravity = false;
        if ((phase == BOARD_WON_PENDING || phase == BOARD_LOST_PENDING) && fireBonusesAtEnd) {
            endBonusDelay -= dt;
            if (endBonusDelay > 0) {
                held = true;
                skipGravity = true;
            } else {
                endBonusDelay = 0;
                const bool any = FireRemainingBonuses();
                SweepFlaggedChips();
                if (any) {
                    held = true;
                    skipGravity = true;
                }
            }
        }
        if (!skipGravity) {
            refilled = ApplyGravity();
            if (!refilled && phase == BOARD_ENDED && !effects->HasEffects() && scorer->IsSettled()) {
                phase = BOARD_DONE;
                Emit(BoardEvent::kPhase, phase);
            }
        }
        if (!refilled && moveCount == 0 && mode && !mode->CanShuffle()) noMoves = true;
        if (!AnyChipMoving() && !AnyCellScheduled() && !held) {
            endDelay -= dt;
            if (endDelay <= 0) {
                const bool quiet = !effects->HasEffects() && scorer->IsSettled();
                if (phase == BOARD_LOST_PENDING && quiet) {
                    if (mode) static_cast<void>(mode->CheckRoundEnd());
                    if (phase == BOARD_LOST_PENDING && ClearRowByRow()) {
                        phase = BOARD_LOST;
                        Emit(BoardEvent::kPhase, phase);
                    }
                } else if (phase == BOARD_WON_PENDING && quiet && ClearRowByRow()) {
                    if (mode) mode->OnBoardWon();
                    phase = BOARD_WON;
                    Emit(BoardEvent::kPhase, phase);
                }
            }
        }
    }

    if (selected &&
        (selected->marked || selected->locked || selected->IsHeldByBonus() || selected->motion != CHIP_MOTION_NONE)) {
        selected = nullptr;
        cursorStart = 0;
    }

    if (moveCount == 0 || mixRequested) static_cast<void>(Mix(moveCount == 0));

    if (controller && controller->levelState == CGameController::kPlaying && mode && mode->CheckRoundEnd())
        controller->SetState(CGameController::kEndCheck);
}

void CBoard::DrawForegroundEffects() {
    effects->DrawForeground();
}

// ---- queries --------------------------------------------------------------------------

namespace {
bool isMoving(const CChip* chip) {
    const int32_t m = chip->motion;
    return m == CHIP_MOTION_FALLING || m == CHIP_MOTION_SWAPPING || m == CHIP_MOTION_SWAP_JUST_FINISHED_UNUPDATED ||
           m == CHIP_MOTION_SWAP_FINISHED || m == CHIP_MOTION_SWAPPING_BACK;
}
}  // namespace

bool CBoard::IsIdle() const {
    return !effects->IsBusy() && !AnyChipMoving() && !AnyCellScheduled();
}

bool CBoard::AnyChipMoving() const {
    for (const auto& column : cells)
        for (const Cell& cell : column)
            if (cell.chip && isMoving(cell.chip)) return true;
    return false;
}

bool CBoard::AnyChipFalling() const {
    for (const auto& column : cells)
        for (const Cell& cell : column)
            if (cell.chip && cell.chip->motion == CHIP_MOTION_FALLING) return true;
    return false;
}

bool CBoard::AnyCellScheduled() const {
    for (const auto& column : cells)
        for (const Cell& cell : column)
            if (cell.chip && cell.scheduledTime != kNoSchedule) return true;
    return false;
}

bool CBoard::IsSettled() const {
    for (const auto& column : cells)
        for (const Cell& cell : column)
            if (!cell.chip || cell.chip->motion != CHIP_MOTION_NONE || cell.scheduledTime != kNoSchedule) return false;
    return true;
}

void CBoard::CheckSwapResults() {
    // Only a chip whose swap has just ended has a result to check.
    for (auto& column : cells)
        for (Cell& cell : column)
            if (cell.chip && (cell.chip->motion == CHIP_MOTION_SWAP_JUST_FINISHED_UNUPDATED ||
                              cell.chip->motion == CHIP_MOTION_SWAP_FINISHED))
                cell.chip->CheckSwapResult();
}

void CBoard::SettleLandedChips() {
    for (auto& column : cells)
        for (Cell& cell : column)
            if (cell.chip &&
                (cell.chip->motion == CHIP_MOTION_FALL_FINISHED || cell.chip->motion == CHIP_MOTION_SWAP_BACK_FINISHED))
                static_cast<void>(cell.chip->SetMotionNone());
}

void CBoard::UpdateChips(float dt) {
    for (auto& column : cells)
        for (Cell& cell : column)
            if (cell.chip) cell.chip->Update(dt);
}

std::string CBoard::Dump() const {
    std::string out;
    for (int y = kBoardSize - 1; y >= 0; --y) {
        for (int x = 0; x < kBoardSize; ++x) {
            const CChip* chip = cells[x][y].chip;
            std::string name = chip ? getChipColorName(chip->kind) : "-";
            name.resize(8, ' ');
            out += name;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out += '\n';
    }
    return out;
}
