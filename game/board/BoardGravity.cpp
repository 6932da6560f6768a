// Gravity, refill, moves and mixing: chips fall into empty cells and new ones
// come in from above, the first fill breaks its lines and makes sure of a
// move, possible moves are counted, the board is shuffled with its swirl, and
// explosions push waves through the chips around them.

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "game/board/Board.h"
#include "game/board/BoardSnapshot.h"
#include "game/board/EffectQueue.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

// The swirl of a shuffle has two phases: chips are drawn in towards the centre for timeStart, then
// spread out to their new cells for timeFinish. AnimateMix measures both on mixClock.
struct MixTuning {
    float timeStart = 0;
    float timeFinish = 0;
    float angleStart = 0;
    float angleFinish = 0;
    float speedUpToCenter = 0;
    float innerRadius = 0;
};

// Read from the resources at the first call and kept for the whole process, so values loaded later
// have no effect.
const MixTuning& mixTuning() {
    static const MixTuning tuning = [] {
        kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
        MixTuning t;
        t.timeStart = resources.getFloat("BoardMixingTimeStart");
        t.timeFinish = resources.getFloat("BoardMixingTimeFinish");
        t.angleStart = resources.getFloat("BoardMixingAngleStart");
        t.angleFinish = resources.getFloat("BoardMixingAngleFinish");
        t.speedUpToCenter = resources.getFloat("BoardMixingSpeedUpToCenterCoeff");
        t.innerRadius = resources.getFloat("BoardMixingInnerRadious");
        return t;
    }();
    return tuning;
}

// The straight line from a at 0 to b at span, taken at t.
float lineAt(float a, float b, float span, float t) {
    // A zero span would divide by zero, so it gives a. The time t is not clamped: a t beyond span
    // runs on past b, and callers keep t in range themselves.
    if (kiln::isNearZero(span) || kiln::isNearZero(b - a)) return a;
    return a + (b - a) * t / span;
}

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Cells run from 0 to 7, so the middle of the board lies between cells at 3.5. The corner radius
// is 3.5 times the root of 2, the distance from there to a corner cell.
constexpr float kCentre = 3.5f;
constexpr float kCornerRadius = 4.9497476f;

// The angle comes out from 0 up to a full turn. acos covers only the upper half, so points below
// the centre are mirrored: (3.5, 0) has dx 0 and dy -3.5, and a quarter turn becomes three
// quarters. The clamp keeps rounding from pushing the quotient outside the domain of acos.
void polar(float x, float y, float& radius, float& angle) {
    const float dx = x - kCentre, dy = y - kCentre;
    radius = std::sqrt(dx * dx + dy * dy);
    angle = radius > 0 ? std::acos(std::clamp(dx / radius, -1.0f, 1.0f)) : 0.0f;
    if (dy < 0) angle = kTwoPi - angle;
}

// polar of a cell, worked out once per cell of the board.
void cellPolar(int32_t x, int32_t y, float& radius, float& angle) {
    struct Polar {
        float radius, angle;
    };
    static const auto table = [] {
        std::array<Polar, kBoardSize * kBoardSize> cells{};
        for (int i = 0; i < kBoardSize * kBoardSize; ++i)
            polar(static_cast<float>(i / kBoardSize), static_cast<float>(i % kBoardSize), cells[i].radius,
                  cells[i].angle);
        return cells;
    }();
    // The table holds board cells only, so other coordinates are worked out directly instead of
    // indexing past it.
    if (!CBoard::OnBoard(x, y)) {
        polar(static_cast<float>(x), static_cast<float>(y), radius, angle);
        return;
    }
    const Polar& p = table[static_cast<size_t>(x) * kBoardSize + static_cast<size_t>(y)];
    radius = p.radius;
    angle = p.angle;
}

}  // namespace

// ---- gravity and refill ----------------------------------------------------------------

bool CBoard::ApplyGravity() {
    CRoundMode* mode = GetRoundMode();
    const float startSpeed = mode ? mode->GetFallStartSpeed() : 2.0f;
    const float acceleration = mode ? mode->GetFallAcceleration() : 30.0f;
    const float spread = mode ? mode->GetSpawnSpread() : 2.0f;
    const bool refills = mode ? mode->RefillsBoard() : true;
    int32_t newChips[kBoardSize * kBoardSize];
    int32_t newCount = 0;
    bool anyToRefill = false;

    for (int x = 0; x < kBoardSize; ++x) {
        // Counts the gaps met so far going up the column, which is how far the next chip has to
        // drop. With chips in rows 0, 2 and 3, the one in row 2 goes to 1 and the one in row 3 to
        // 2. Going from the bottom up keeps each target already vacated.
        int empty = 0;
        for (int y = 0; y < kBoardSize; ++y) {
            Cell& cell = cells[x][y];
            if (!cell.chip) {
                ++empty;
                continue;
            }
            if (empty == 0) continue;
            Cell& target = cells[x][y - empty];
            static_cast<void>(cell.chip->StartFalling(x, y - empty, gravity, startSpeed, acceleration));
            // The whole cell moves with its chip, not just the pointer, and the old place is reset
            // so that it counts as empty.
            target = cell;
            cell = Cell{};
        }
        // After the drop the gaps are the top rows of the column. A mode that does not refill
        // leaves them open.
        const int n = refills ? empty : 0;
        if (n > 0) anyToRefill = true;
        // Drawn for every column, even a full one. Skipping the draw there would change the
        // sequence of random numbers for everything after it.
        float t = static_cast<float>(kiln::randomInt() % 100) * spread * 0.01f;
        for (int k = 0; k < n; ++k) {
            // New chips fill the top rows from the lowest up: n = 3 gives rows 5, 6 and 7.
            const int row = kBoardSize - n + k;
            cells[x][row] = Cell{};
            if ((phase == BOARD_PLAYING || phase == BOARD_ENDED) && mode) {
                // The cell holds the chip from here on (freed where it leaves the board).
                cells[x][row].chip = mode->CreateChip(this, static_cast<float>(x), 10.0f + static_cast<float>(k) + t, x,
                                                      row, gravity, startSpeed, acceleration)
                                         .release();
                // Cells are passed on as x + 8 * row, so x 2 in row 6 is 50. A null chip is left
                // out of the list and of the refill event's count.
                if (cells[x][row].chip) newChips[newCount++] = x + 8 * row;
            }
            // The height given to CreateChip adds both k and t, so neighbouring new chips of a
            // column start from 2 up to 2.99 cells apart.
            t += 1.0f + static_cast<float>(kiln::randomInt() % 100) * 0.01f;
        }
    }
    if (mode) mode->PlaceCrystals(newChips, newCount);
    if (newCount > 0) Emit(BoardEvent::kRefill, newCount);

    // Runs once, on the first call. CountMoves stands first in the condition so that the move
    // flags are brought up to date even when a line could not be broken. After five attempts the
    // board is kept as it is.
    if (firstFill) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const bool broken = BreakLines(true);
            if (CountMoves(true) > 0 && broken) break;
        }
        firstFill = false;
    }
    // True when a refilling mode had gaps to fill, even if the phase kept chips from being
    // created.
    return anyToRefill;
}

// Swaps each chip that stands in a line with the first movable chip, searched from cell (0, 0),
// where neither kind would form a line in its new place. Returns false as soon as one chip finds
// no partner; swaps made before that stay.
bool CBoard::BreakLines(bool moveChipsToo) {
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            CChip* chip = cells[x][y].chip;
            if (!chip || !CanFormLineAt(x, y, chip->kind, true)) continue;
            bool found = false;
            for (int j = 0; j < kBoardSize && !found; ++j)
                for (int k = 0; k < kBoardSize && !found; ++k) {
                    CChip* other = cells[j][k].chip;
                    if (!other || !chip->movable || !other->movable) continue;
                    // Both tests run before the swap, on the board as it stands.
                    if (CanFormLineAt(x, y, other->kind, true) || CanFormLineAt(j, k, chip->kind, true)) continue;
                    std::swap(cells[x][y], cells[j][k]);
                    // Each chip keeps its own copy of its cell, which must agree with its place in
                    // cells.
                    chip->cellX = j;
                    chip->cellY = k;
                    other->cellX = x;
                    other->cellY = y;
                    // In the first fill the chips also trade their motion, so each travels to its
                    // new cell. Mix passes false, since AnimateMix places the chips from prevX,
                    // prevY and the new cell.
                    if (moveChipsToo) chip->SwapMotionWith(*other);
                    found = true;
                }
            if (!found) return false;
        }
    return true;
}

// ---- moves -----------------------------------------------------------------------------------

namespace {
// ignoreState waives only the tests for rest and for a holding bonus. An empty cell and a locked,
// reserved or marked chip block the move in either case.
bool blocksMove(const CChip* chip, bool ignoreState) {
    if (!chip || chip->locked || chip->reserved || chip->marked) return true;
    return !ignoreState && (!chip->IsResting() || chip->IsHeldByBonus());
}
}  // namespace

namespace {

// The board itself as a view of the cells for the move tests.
struct BoardCells {
    const CBoard& board;
    bool ignoreState;
    // Reads the chip without a null test, so the move tests must call blocked first, which turns
    // empty cells away.
    uint32_t colourOf(int x, int y) const { return board.ChipAt(x, y)->kind; }
    bool matches(int x, int y, uint32_t colour) const { return board.CellMatchesColor(x, y, colour, ignoreState); }
    bool sameColour(int x1, int y1, int x2, int y2) const {
        CRoundMode* mode = board.GetRoundMode();
        const uint32_t a = colourOf(x1, y1), b = colourOf(x2, y2);
        return mode ? mode->IsSameColor(a, b) : a == b;
    }
    bool matchable(int x, int y) const { return board.IsMatchable(x, y); }
    bool blocked(int x, int y) const { return blocksMove(board.ChipAt(x, y), ignoreState); }
};

}  // namespace

// Tests the swap of (x, y) with its right neighbour without making it. Colour q would land at x
// and look left along the row or up and down column x; p would land at x + 1 and look right or
// along that column. In a row A A B A, swapping at x = 2 brings A next to the two on its left. The
// view's matches must cope with cells off the board, as x - 2 can be -2.
template <typename Cells>
bool CBoard::SwapRightMoveWith(int x, int y, bool ignoreState, const Cells& c) const {
    if (c.blocked(x, y) || c.blocked(x + 1, y)) return false;
    // Swapping like colours changes nothing, so it is no move even beside a line.
    if (c.sameColour(x, y, x + 1, y)) return false;
    auto columnPair = [&](int cx, auto colour) {
        return (c.matches(cx, y + 1, colour) && c.matches(cx, y - 1, colour)) ||
               (c.matches(cx, y - 1, colour) && c.matches(cx, y - 2, colour)) ||
               (c.matches(cx, y + 1, colour) && c.matches(cx, y + 2, colour));
    };
    const auto p = c.colourOf(x, y), q = c.colourOf(x + 1, y);
    if (c.matchable(x + 1, y) && ((c.matches(x - 1, y, q) && c.matches(x - 2, y, q)) || columnPair(x, q))) return true;
    return c.matchable(x, y) && ((c.matches(x + 2, y, p) && c.matches(x + 3, y, p)) || columnPair(x + 1, p));
}

// The same test turned upright: p rises to y + 1 and looks above it or along that row, q sinks to
// y and looks below. In a column A B A A from the bottom, swapping rows 0 and 1 puts A under the
// two in rows 2 and 3.
template <typename Cells>
bool CBoard::SwapUpMoveWith(int x, int y, bool ignoreState, const Cells& c) const {
    if (c.blocked(x, y) || c.blocked(x, y + 1)) return false;
    if (c.sameColour(x, y, x, y + 1)) return false;
    auto rowPair = [&](int cy, auto colour) {
        return (c.matches(x + 1, cy, colour) && c.matches(x - 1, cy, colour)) ||
               (c.matches(x - 1, cy, colour) && c.matches(x - 2, cy, colour)) ||
               (c.matches(x + 1, cy, colour) && c.matches(x + 2, cy, colour));
    };
    const auto p = c.colourOf(x, y), q = c.colourOf(x, y + 1);
    if (c.matchable(x, y) && ((c.matches(x, y + 2, p) && c.matches(x, y + 3, p)) || rowPair(y + 1, p))) return true;
    return c.matchable(x, y + 1) && ((c.matches(x, y - 1, q) && c.matches(x, y - 2, q)) || rowPair(y, q));
}

bool CBoard::IsSwapRightMove(int x, int y, bool ignoreState) const {
    return SwapRightMoveWith(x, y, ignoreState, BoardCells{*this, ignoreState});
}

bool CBoard::IsSwapUpMove(int x, int y, bool ignoreState) const {
    return SwapUpMoveWith(x, y, ignoreState, BoardCells{*this, ignoreState});
}

namespace {

// Byte b spread over eight bytes, byte i holding bit i of b: a column of a
// cell mask as a column of flags.
constexpr std::array<uint64_t, 256> kSpreadBits = [] {
    std::array<uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (1 << i)) table[static_cast<size_t>(b)] |= uint64_t{1} << (8 * i);
    return table;
}();

// Column x of a cell mask into flags[0 .. count).
void columnFlags(BoardSnapshot::Cells cells, int x, bool* flags, size_t count) {
    // Column x takes bits 8 * x to 8 * x + 7 of the mask, with row y at bit y of that byte.
    const uint64_t spread = kSpreadBits[(cells >> (8 * x)) & 0xFF];
    // The copy writes the bytes straight into bools. Byte i lands in flags[i] only on a
    // little-endian machine with one-byte bools. At most 8 flags can be filled.
    static_assert(sizeof(bool) == 1 && std::endian::native == std::endian::little);
    std::memcpy(flags, &spread, count);
}

}  // namespace

int CBoard::CountMoves(bool ignoreState) {
    return CountMovesIn(BoardSnapshot(*this, ignoreState));
}

// Besides counting, this rewrites moveRight and moveUp, which the hints read. The count takes the
// whole masks, while only 7 columns of right and 7 rows of up are copied, so bits outside those
// must be clear for the two to agree.
int CBoard::CountMovesIn(const BoardSnapshot& snapshot) {
    BoardSnapshot::Cells right, up;
    snapshot.Moves(right, up);
    for (int x = 0; x < kBoardSize - 1; ++x) columnFlags(right, x, moveRight[x], kBoardSize);
    for (int x = 0; x < kBoardSize; ++x) columnFlags(up, x, moveUp[x], kBoardSize - 1);
    return std::popcount(right) + std::popcount(up);
}

// ---- mixing ----------------------------------------------------------------------------------

bool CBoard::CanMix() const {
    CRoundMode* mode = GetRoundMode();
    if (!mode || !mode->CanShuffle()) return false;
    if (!controller || controller->levelState != CGameController::kPlaying) return false;
    if (mixing || effects->IsBusy()) return false;
    // A single empty, moving, marked or scheduled cell refuses the shuffle.
    for (const auto& column : cells)
        for (const Cell& cell : column)
            if (!cell.chip || cell.chip->motion != CHIP_MOTION_NONE || cell.chip->marked ||
                cell.scheduledTime != kNoSchedule)
                return false;
    return true;
}

// CanMix has already proved that there is a mode, so it is used here without a test. The chips get
// their new cells at once; only their drawn positions follow later, in AnimateMix. After five
// attempts the last arrangement stands and the result is still true.
bool CBoard::Mix(bool automatic) {
    if (!CanMix()) return false;
    GetRoundMode()->OnShuffle(automatic);
    selected = nullptr;
    mixRequested = false;
    mixing = true;
    mixClock = 0;
    playGameSound("sfx_mix");
    Emit(BoardEvent::kMix, automatic ? 1 : 0);
    for (int attempt = 0; attempt < 5; ++attempt) {
        ShuffleChips();
        const bool broken = BreakLines(false);
        if (CountMoves(true) > 0 && broken) break;
    }
    return true;
}

// Deals the movable chips at random over the cells they held between them; the others stay put.
// Cells are numbered x + 8 * y here.
void CBoard::ShuffleChips() {
    int freeCells[kBoardSize * kBoardSize];
    int freeCount = 0;
    CChip* before[kBoardSize * kBoardSize];
    for (int i = 0; i < kBoardSize * kBoardSize; ++i) {
        CChip* chip = cells[i % 8][i / 8].chip;
        // The second loop overwrites cells while it deals, so the chips are taken from this copy.
        before[i] = chip;
        if (chip) {
            chip->prevX = chip->cellX;
            chip->prevY = chip->cellY;
            if (chip->movable) freeCells[freeCount++] = i;
        }
    }
    for (int i = 0; i < kBoardSize * kBoardSize; ++i) {
        CChip* chip = before[i];
        if (!chip || !chip->movable) continue;
        // Each movable chip takes one free cell, so freeCount cannot be 0 here. With {3, 9, 20}
        // and r = 1 the chip goes to 9, which is cell (1, 1), and {3, 20} remain.
        const int r = kiln::randomInt() % freeCount;
        const int target = freeCells[r];
        for (int j = r; j + 1 < freeCount; ++j) freeCells[j] = freeCells[j + 1];
        --freeCount;
        // Only the chip pointer changes; the cell's other fields stay with the place, unlike the
        // swap in BreakLines.
        cells[target % 8][target / 8].chip = chip;
        chip->cellX = target % 8;
        chip->cellY = target / 8;
    }
}

void CBoard::AnimateMix(float dt) {
    const MixTuning& tuning = mixTuning();
    const float S = tuning.timeStart, F = tuning.timeFinish, R = kCornerRadius;
    mixClock += dt;
    const bool done = mixClock >= S + F;
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            CChip* chip = cells[x][y].chip;
            if (!chip || chip->motion != CHIP_MOTION_NONE) continue;
            const float cellXf = static_cast<float>(chip->cellX), cellYf = static_cast<float>(chip->cellY);
            // When the time is up, every resting chip is set exactly on its cell before mixing is
            // cleared below.
            if (done) {
                static_cast<void>(chip->SetPosition(cellXf, cellYf));
                continue;
            }
            float r0, a0, r1, a1;
            cellPolar(chip->prevX, chip->prevY, r0, a0);
            cellPolar(chip->cellX, chip->cellY, r1, a1);
            // The factor runs from speedUpToCenter at the centre to 1 at a corner, and scales how
            // far the chip turns.
            const float k = lineAt(tuning.speedUpToCenter, 1.0f, R, r0);
            if (mixClock < S) {
                // Chips further out start later, a corner chip after 0.7 of the phase. u stretches
                // the remaining time over the full phase: with S = 1 and d = 0.7, a clock of 0.85
                // gives u = 0.5. S - d stays at 0.3 S or more for board cells.
                const float d = 0.7f * S * r0 / R;
                const float u = mixClock < d ? 0.0f : (mixClock - d) * S / (S - d);
                const float radius = lineAt(r0, tuning.innerRadius, S, u);
                // Cosine easing, so that the turn starts and ends slowly. While e is 0 the chip is
                // still waiting and is left where it is.
                const float e = (1 - std::cos(u * std::numbers::pi_v<float> / S)) * S / 2;
                const float angle = lineAt(a0, a0 + tuning.angleStart * k, S, e);
                if (e > 0)
                    static_cast<void>(chip->SetPosition(kCentre + std::cos(angle) * radius / k,
                                                        kCentre + std::sin(angle) * radius / k));
            } else {
                const float v = std::min(mixClock - S, F);
                const float b = a1 - tuning.angleStart * k;
                // The end angle is the cell's own angle plus whole turns, so the chip stops on its
                // cell. With a1 = 1, b = 0 and angleFinish = 7, the floor of 13.28 / 6.28 is 2,
                // which adds two turns.
                const float c = a1 + kTwoPi * std::floor((b + kTwoPi + tuning.angleFinish) / kTwoPi);
                // Radius and angle finish at different times: a corner chip reaches its radius at
                // 0.7 F and its angle at F / 2. No cell lies on the centre, so r1 is above 0 and
                // the division holds.
                const float fr = std::min(1.0f, v / (0.7f * F * r1 / R));
                const float fa = std::min(1.0f, v / ((2 * R - r1) * F / 2 / R));
                const float pi = std::numbers::pi_v<float>;
                const float radius = lineAt(tuning.innerRadius, r1, F, (1 - std::cos(pi * fr)) * F / 2);
                const float angle = lineAt(b, c, F, (1 - std::cos(pi * fa)) * F / 2);
                if (fr >= 1 && fa >= 1)
                    static_cast<void>(chip->SetPosition(cellXf, cellYf));
                else
                    static_cast<void>(
                        chip->SetPosition(kCentre + std::cos(angle) * radius, kCentre + std::sin(angle) * radius));
            }
        }
    if (done) {
        mixing = false;
        mixClock = 0;
    }
}

// ---- waves -----------------------------------------------------------------------------------

void CBoard::StartWave(float cx, float cy, float strength, float radius, float period) {
    // The block of cells the radius can touch, cut to the board. With cx = 3 and radius 1.5 it is
    // columns 1 to 4; the distance tests below drop those that are too far.
    const int x0 = std::max(0, static_cast<int>(cx - radius));
    const int x1 = std::min(7, static_cast<int>(std::floor(cx + radius)));
    const int y0 = std::max(0, static_cast<int>(cy - radius));
    const int y1 = std::min(7, static_cast<int>(std::floor(cy + radius)));
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            CChip* chip = cells[x][y].chip;
            if (!chip || chip->motion == CHIP_MOTION_FALLING || chip->motion == CHIP_MOTION_FALL_FINISHED) continue;
            const float dx = chip->posX - cx, dy = chip->posY - cy;
            if (std::fabs(dx) >= radius || std::fabs(dy) >= radius) continue;
            const float d = std::sqrt(dx * dx + dy * dy);
            // A chip at the very centre has no direction to be pushed in, and dx / d would divide
            // by zero.
            if (d > radius || kiln::isNearZero(d)) continue;
            // The push fades from full strength at the centre to about 0 at the radius; halfway it
            // is about 0.71 of it.
            const float push = std::cos(d * 1.57f / radius) * strength;
            // The phase restarts only when the new push is at least as strong as the present wave,
            // compared by squares. The wave itself is added either way, pointing away from the
            // centre.
            if (push * push >= chip->waveAmpX * chip->waveAmpX + chip->waveAmpY * chip->waveAmpY)
                chip->wavePhase = -d * period / radius;
            chip->waves.push_back(ChipWave{d * 0.04f, 0.1f, 0.1f, dx / d * push, dy / d * push});
        }
}
