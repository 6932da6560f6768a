/*
 * Holds the table of chip kinds and the cached tuning, and runs a chip's motion. A fall or swap
 * takes the target cell at once, and Update then slides the drawn position there. A chip ends its
 * motion in a finished state, and it must be put back to none through SetMotionNone before it can
 * fall or start a new swap. After a swap, CheckSwapResult keeps it or starts the swap back, and
 * ReleaseSwap parts the pair. Update also steps the bonuses on the chip and the damped wave that
 * makes it wobble.
 */
#include "game/board/Chip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/GameController.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

// One row per kind. The picture may be null, as it is for the empty kind, so callers have to test
// it.
struct KindInfo {
    uint32_t kind;
    const char* name;
    const char* picture;
    uint32_t colour;
    char letter;  // in a board layout; 0 for kinds no layout names
};

constexpr KindInfo kKinds[] = {
    {CHIP_TYPE_RED, "red", "red.png", 0xF41928FFu, 'r'},
    {CHIP_TYPE_BLUE, "blue", "blue.png", 0x27D5D8FFu, 'b'},
    {CHIP_TYPE_GREEN, "green", "green.png", 0x4EDE46FFu, 'g'},
    {CHIP_TYPE_ORANGE, "orange", "orange.png", 0xFFB628FFu, 'o'},
    {CHIP_TYPE_VIOLET, "violet", "purple.png", 0xF319FFFFu, 'v'},
    {CHIP_TYPE_YELLOW, "yellow", "yellow.png", 0xFFF721FFu, 'y'},
    {CHIP_TYPE_GRAY, "gray", "white.png", 0xD6D7BCFFu, 'w'},
    {CHIP_TYPE_COIN, "coin", "coin.png", 0xFFFFFFFFu, 0},
    {CHIP_TYPE_ARTIFACT_PART, "artifact_part", "artifact_part.png", 0xFFFFFFFFu, 0},
    {CHIP_TYPE_IRON, "iron", "iron.png", 0xFFFFFFFFu, '*'},
    {CHIP_TYPE_EMPTY, "empty", nullptr, 0xFFFFFFFFu, '_'},
};

// Null for a kind not in the table. Each caller below then picks its own fallback.
const KindInfo* findKind(uint32_t kind) {
    for (const KindInfo& info : kKinds)
        if (info.kind == kind) return &info;
    return nullptr;
}

// Values are looked up by these exact strings, so a key has to be changed here and in the resource
// data together.
ChipTuning readChipTuning() {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    ChipTuning t;
    t.swapMaxTime = resources.getFloat("SwapMaxTime");
    t.frenzySwapMaxTime = resources.getFloat("FrenzySwapMaxTime");
    t.waveDecay = resources.getFloat("WaveDecay");
    t.waveMinAmplitude = resources.getFloat("WaveMinApliphy");
    t.waveDefaultSpeed = resources.getFloat("WaveDefaultWaveSpeed");
    t.waveCoeffFallAmplitude = resources.getFloat("WaveCoeffFallApliphy");
    t.waveMaxFallAmplitude = resources.getFloat("WaveMaxFallApliphy");
    return t;
}

ChipTuning g_tuning;
bool g_tuningRead = false;

// Fall axis and sign of a fall direction: 0 (and any other value) toward
// lower rows, 1 higher rows, 2 lower columns, 3 higher columns.
bool fallsAlongX(int32_t direction) {
    return direction == 2 || direction == 3;
}
float fallSign(int32_t direction) {
    return direction == 1 || direction == 3 ? 1.0f : -1.0f;
}

}  // namespace

const char* getChipColorName(uint32_t kind) {
    const KindInfo* info = findKind(kind);
    return info ? info->name : "empty";
}

// Null means there is nothing to draw, for the empty kind and for an unknown one alike.
const char* getChipPictureName(uint32_t kind) {
    const KindInfo* info = findKind(kind);
    return info ? info->picture : nullptr;
}

// The test for 0 matters because coin and artifact_part store 0 as their letter. Without it a
// letter of 0 would come back as the coin kind. An unknown letter gives 0.
uint32_t chipKindOfLetter(char letter) {
    for (const KindInfo& info : kKinds)
        if (letter != 0 && info.letter == letter) return info.kind;
    return 0;
}

uint32_t getChipColorValue(uint32_t kind) {
    const KindInfo* info = findKind(kind);
    return info ? info->colour : 0xFFFFFFFFu;
}

// The resources are read on first use and kept. The reference is to the one shared copy, so a
// later reload shows through it.
const ChipTuning& chipTuning() {
    if (!g_tuningRead) reloadChipTuning();
    return g_tuning;
}

// Existing chips keep their old swap times, because the constructor copies those two. The wave
// values are read afresh from the cache.
void reloadChipTuning() {
    g_tuning = readChipTuning();
    g_tuningRead = true;
}

CChip::CChip(CBoard* owner, uint32_t chipKind, int32_t chipCrystals, bool isMovable, uint32_t mask, float x, float y,
             int32_t toX, int32_t toY, int32_t direction, float startSpeed, float acceleration)
    : board(owner), crystals(chipCrystals), kind(chipKind), markMask(mask), movable(isMovable) {
    // Gives each chip its own speed from 0.95 to just under 1.05, so that equal chips don't
    // animate in step.
    animSpeed = 0.95f + static_cast<float>(kiln::randomInt() % 1024) * 0.1f / 1024.0f;
    const ChipTuning& tuning = chipTuning();
    swapTime = tuning.swapMaxTime;
    frenzySwapTime = tuning.frenzySwapMaxTime;
    posX = x;
    posY = y;
    prevX = toX;
    prevY = toY;
    // A chip begins its life falling, even if it is placed right on its target. With a start speed
    // of zero or more it then lands on its first Update.
    static_cast<void>(StartFalling(toX, toY, direction, startSpeed, acceleration));
}

CChip::~CChip() {
    // Done first, so whoever else holds the life_ record already finds null there while the
    // bonuses are being destroyed.
    life_->chip = nullptr;
    bonuses.clear();
    DropPictures();
}

// The pictures go with the kind, so they are dropped only on a real change. Setting the same kind
// again keeps them.
void CChip::SetKind(uint32_t newKind) {
    if (newKind != kind) DropPictures();
    kind = newKind;
}

bool CChip::StartFalling(int32_t toX, int32_t toY, int32_t direction, float startSpeed, float acceleration) {
    // A chip that has landed but was not yet set back to none is refused too.
    if (motion != CHIP_MOTION_NONE) {
        std::printf("Error: can't start falling. motion = %d \n", motion);
        return false;
    }
    // The cell is the destination from now on, while posX and posY still show where the chip is.
    cellX = toX;
    cellY = toY;
    fallDir = direction;
    const float sign = fallSign(direction);
    if (fallsAlongX(direction)) {
        velX = startSpeed * sign;
        velY = 0;
    } else {
        velX = 0;
        velY = startSpeed * sign;
    }
    // The sign comes from the direction alone: 10 and -10 both give -10 for direction 0 and +10
    // for direction 3. The start speed keeps its own sign and is multiplied by the direction's, so
    // it should be passed as a positive number.
    accel = std::fabs(acceleration) * sign;
    motion = CHIP_MOTION_FALLING;
    return true;
}

// Used for the swap and for undoing it. A first swap needs both chips at rest; a swap back needs
// both to have finished the first. On refusal nothing has been changed on either chip.
bool CChip::StartSwap(CChip* other, bool back) {
    if (!other || locked || other->locked || marked || other->marked || IsHeldByBonus() || other->IsHeldByBonus())
        return false;
    const int32_t required = back ? CHIP_MOTION_SWAP_FINISHED : CHIP_MOTION_NONE;
    if (motion != required || other->motion != required) return false;

    partner = other;
    other->partner = this;
    // The clocks of two chips needn't agree, so each records its start on its own.
    swapStart = swapClock;
    other->swapStart = other->swapClock;
    // Exactly one of the pair carries this flag, so that CheckSwapResult judges the swap and
    // starts the way back once, not twice.
    initiator = true;
    other->initiator = false;
    const int32_t moving = back ? CHIP_MOTION_SWAPPING_BACK : CHIP_MOTION_SWAPPING;
    motion = moving;
    other->motion = moving;
    swapFromX = cellX;
    swapFromY = cellY;
    other->swapFromX = other->cellX;
    other->swapFromY = other->cellY;

    // Copied before the cell fields are overwritten, because the board needs both old cells
    // afterwards.
    const int32_t x1 = cellX, y1 = cellY, x2 = other->cellX, y2 = other->cellY;
    cellX = x2;
    cellY = y2;
    other->cellX = x1;
    other->cellY = y1;
    if (board) {
        // The board's cells change at the start of the slide, not at its end, so line checks see
        // the new layout straight away.
        board->SwapCells(x1, y1, x2, y2);
        board->lastSwapTime = board->clock;
        // Cells are reported as one number with eight columns to a row: column 3 of row 2 is 3 + 8
        // * 2 = 19.
        board->Emit(back ? BoardEvent::kSwapBack : BoardEvent::kSwap, x1 + 8 * y1, x2 + 8 * y2);
    }
    return true;
}

// Answers true when the chip is free of a swap, also if it was never in one. While it is falling
// or sliding it refuses and changes nothing.
bool CChip::ReleaseSwap() {
    switch (motion) {
        case CHIP_MOTION_NONE:
        case CHIP_MOTION_FALL_FINISHED:
            return true;
        case CHIP_MOTION_SWAP_FINISHED:
        case CHIP_MOTION_SWAP_BACK_FINISHED:
            if (partner) {
                CChip* other = partner;
                // Both chips move to the one swap state that SetMotionNone accepts, and both links
                // are cleared so neither points at a chip that may be gone.
                motion = CHIP_MOTION_SWAP_BACK_FINISHED;
                other->motion = CHIP_MOTION_SWAP_BACK_FINISHED;
                other->partner = nullptr;
                partner = nullptr;
            }
            return true;
        default:
            std::printf("Error: Swap can't be releassed now. Current state = %d \n", motion);
            return false;
    }
}

bool CChip::SetMotionNone() {
    // A chip in CHIP_MOTION_SWAP_FINISHED is refused here, because its swap may still be undone.
    // ReleaseSwap has to come first.
    if (motion != CHIP_MOTION_FALL_FINISHED && motion != CHIP_MOTION_SWAP_BACK_FINISHED) {
        std::printf("Error: Can't change motion state to none. Current state = %d \n", motion);
        return false;
    }
    motion = CHIP_MOTION_NONE;
    partner = nullptr;
    return true;
}

// Moves only the drawn position and stops the chip. cellX and cellY stay as they were.
bool CChip::SetPosition(float x, float y) {
    if (motion != CHIP_MOTION_NONE) {
        std::printf("Error: Can't change center position, because of motion state is not none. Current state = %d \n",
                    motion);
        return false;
    }
    posX = x;
    posY = y;
    velX = 0;
    velY = 0;
    return true;
}

void CChip::CheckSwapResult() {
    if (motion == CHIP_MOTION_SWAP_JUST_FINISHED_UNUPDATED) {
        // Waits until the partner has reached the end too. Once one of them is finished the other
        // sees that and follows, so the swap isn't judged while a chip still slides.
        if (partner && partner->motion != CHIP_MOTION_SWAP_JUST_FINISHED_UNUPDATED &&
            partner->motion != CHIP_MOTION_SWAP_FINISHED && partner->motion != CHIP_MOTION_SWAP_BACK_FINISHED)
            return;
        motion = CHIP_MOTION_SWAP_FINISHED;
        return;
    }
    if (motion != CHIP_MOTION_SWAP_FINISHED || !initiator || !partner || !board) return;
    // One line through either of the two cells is enough to keep the swap.
    if (board->CellHasLine(cellX, cellY)) return;
    if (board->CellHasLine(partner->cellX, partner->cellY)) return;
    playGameSound("sfx_wrong_move");
    static_cast<void>(StartSwap(partner, true));
}

// Hands ownership to the caller, or null if the bonus isn't on this chip. The last entry fills the
// gap, so the order of the list isn't kept.
std::unique_ptr<CBonus> CChip::RemoveBonus(CBonus* bonus) {
    const auto it = std::find_if(bonuses.begin(), bonuses.end(),
                                 [bonus](const std::unique_ptr<CBonus>& entry) { return entry.get() == bonus; });
    if (it == bonuses.end()) return nullptr;
    // Taken out before the slot is refilled. If the bonus is itself the last entry, the next line
    // just moves an empty pointer onto itself.
    std::unique_ptr<CBonus> taken = std::move(*it);
    *it = std::move(bonuses.back());
    bonuses.pop_back();
    return taken;
}

// Compares addresses and never looks inside the bonus, so Update can ask about one that has since
// been destroyed.
bool CChip::HasBonus(const CBonus* bonus) const {
    return std::any_of(bonuses.begin(), bonuses.end(),
                       [bonus](const std::unique_ptr<CBonus>& entry) { return entry.get() == bonus; });
}

bool CChip::MoveBonusTo(CBonus* bonus, CChip& target) {
    if (&target == this) return false;
    std::unique_ptr<CBonus> moving = RemoveBonus(bonus);
    if (!moving) return false;
    // Stamped with the board's clock so that CChip::Update can tell a bonus that arrived in the
    // current step.
    moving->arrivedAt = board ? board->clock : -1.0f;
    target.bonuses.push_back(std::move(moving));
    return true;
}

// The two conditions are taken over the whole list, not per bonus. A bonus with 2 hits that lets
// the chip move, next to one with 0 hits that doesn't, still holds it. Without bonuses the sum is
// 0 and the chip is free.
bool CChip::IsHeldByBonus() const {
    int32_t hitsLeft = 0;
    bool allLetMove = true;
    for (const auto& bonus : bonuses) {
        hitsLeft += bonus->hits;
        if (!bonus->letsChipMove) allLetMove = false;
    }
    return hitsLeft > 0 && !allLetMove;
}

// Trades position, speed, wave offset and motion state. Cells, swap partners, and the strength and
// phase of the wave stay with each chip.
void CChip::SwapMotionWith(CChip& other) {
    std::swap(posX, other.posX);
    std::swap(posY, other.posY);
    std::swap(velX, other.velX);
    std::swap(velY, other.velY);
    std::swap(waveOffX, other.waveOffX);
    std::swap(waveOffY, other.waveOffY);
    std::swap(fallDir, other.fallDir);
    std::swap(accel, other.accel);
    std::swap(motion, other.motion);
}

void CChip::Land() {
    const ChipTuning& tuning = chipTuning();
    const bool alongX = fallsAlongX(fallDir);
    const float velocity = alongX ? velX : velY;
    // The faster the fall, the stronger the wobble, up to a cap that keeps the direction. With a
    // factor of 0.1 and a cap of 0.5, a speed of -8 gives -0.8, which is cut to -0.5.
    float amplitude = velocity * tuning.waveCoeffFallAmplitude;
    if (std::fabs(amplitude) > tuning.waveMaxFallAmplitude)
        amplitude = std::copysign(tuning.waveMaxFallAmplitude, velocity);
    // The last step may have carried the chip past its cell, so it is set exactly on it.
    posX = static_cast<float>(cellX);
    posY = static_cast<float>(cellY);
    // At phase 0 the sine is 0, so the wobble starts from the cell without a jump. The new
    // amplitude replaces whatever was left of an earlier one.
    wavePhase = 0;
    waveAmpX = alongX ? amplitude : 0.0f;
    waveAmpY = alongX ? 0.0f : amplitude;
    motion = CHIP_MOTION_FALL_FINISHED;
    playGameSound("sfx_tokken_fall", true);
}

void CChip::Update(float dt) {
    // A bonus may leave this list or join another chip's while the walk runs
    // (a frog hops): walk a copy, pass over entries that have left, and skip
    // one that arrived in this step (it has stepped on the chip it left).
    if (!bonuses.empty()) {
        std::vector<CBonus*> walk;
        walk.reserve(bonuses.size());
        for (const auto& bonus : bonuses) walk.push_back(bonus.get());
        for (CBonus* bonus : walk) {
            if (!HasBonus(bonus)) continue;
            // Exact comparison works because arrivedAt is a copy of this same clock value, taken
            // earlier in the step.
            if (board && bonus->arrivedAt == board->clock) continue;
            // Moved on before the call, as bonuses such as the frog time themselves by their
            // clock.
            bonus->clock += dt;
            bonus->Update(dt, *this);
        }
    }
    swapClock += dt;
    animClock += dt;

    switch (motion) {
        case CHIP_MOTION_FALLING: {
            bool landed = false;
            const float x = static_cast<float>(cellX), y = static_cast<float>(cellY);
            if (fallsAlongX(fallDir)) {
                posX += velX * dt;
                velX += accel * dt;
                // Tests for past the cell as well as on it, since a step seldom ends exactly
                // there.
                landed = fallDir == 2 ? posX <= x : posX >= x;
            } else {
                posY += velY * dt;
                velY += accel * dt;
                landed = fallDir == 1 ? posY >= y : posY <= y;
            }
            if (landed) Land();
            break;
        }
        case CHIP_MOTION_SWAPPING:
        case CHIP_MOTION_SWAPPING_BACK: {
            const bool frenzy = board && board->sand.GetFrenzyLevel() >= 1;
            // Chosen anew in each step, so a frenzy that starts or ends during a slide changes its
            // length and the position drawn.
            const float duration = frenzy ? frenzySwapTime : swapTime;
            const float t = swapClock - swapStart;
            if (t >= duration) {
                posX = static_cast<float>(cellX);
                posY = static_cast<float>(cellY);
                // A first swap goes to an in-between state that CheckSwapResult resolves once both
                // chips are there. A swap back has nothing left to judge and is finished at once.
                motion = motion == CHIP_MOTION_SWAPPING ? CHIP_MOTION_SWAP_JUST_FINISHED_UNUPDATED
                                                        : CHIP_MOTION_SWAP_BACK_FINISHED;
            } else {
                // Worked out from the start cell each time, so errors don't add up: from column 2
                // to 3, at 0.1 s of 0.2 s, it is 2.5.
                posX = static_cast<float>(swapFromX) + static_cast<float>(cellX - swapFromX) * t / duration;
                posY = static_cast<float>(swapFromY) + static_cast<float>(cellY - swapFromY) * t / duration;
            }
            break;
        }
        case CHIP_MOTION_SWAP_JUST_FINISHED_UNUPDATED:
            std::printf("Error: CHIP_MOTION_SWAP_JUST_FINISHED_UNUPDATED incorrect state here\n");
            break;
        default:
            break;
    }
    UpdateWave(dt);
}

void CChip::UpdateWave(float dt) {
    const ChipTuning& tuning = chipTuning();
    // The index moves on only when the entry stays. After an erase the next wave has slid into the
    // same place.
    for (size_t i = 0; i < waves.size();) {
        ChipWave& wave = waves[i];
        wave.delay -= dt;
        if (wave.delay <= 0) {
            const float before = wave.remaining;
            wave.remaining = std::max(0.0f, wave.remaining - dt);
            const float decrease = before - wave.remaining;
            // Each push is fed in bit by bit, in proportion to the time used up. A push of 1 over
            // 0.2 s adds 0.45 in each of two 0.1 s steps, 0.9 in all before decay.
            waveAmpX += wave.pushX * 0.9f * decrease / wave.duration;
            waveAmpY += wave.pushY * 0.9f * decrease / wave.duration;
            if (wave.remaining <= 0) {
                waves.erase(waves.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        ++i;
    }
    // Both axes have to be below the limit. The wobble is then cut to exactly zero instead of
    // fading on without end.
    if (std::fabs(waveAmpX) < tuning.waveMinAmplitude && std::fabs(waveAmpY) < tuning.waveMinAmplitude) {
        waveOffX = waveOffY = 0;
        waveAmpX = waveAmpY = 0;
        waveDecayTime = 0;
        return;
    }
    // A negative phase works as a delay: the chip stays centred until the phase has climbed to 0.
    if (wavePhase < 0) {
        wavePhase += tuning.waveDefaultSpeed * dt;
        waveOffX = waveOffY = 0;
    } else {
        wavePhase += tuning.waveDefaultSpeed * dt;
        const float s = kiln::fastSin(wavePhase);
        waveOffX = s * waveAmpX;
        waveOffY = s * waveAmpY;
    }
    waveDecayTime += dt;
    // Decay is applied once per 0.0167 s, whatever the frame length, so the wobble fades at the
    // same pace at any frame rate. A step of 0.05 s decays three times and leaves -0.0001, which
    // is carried into the next step.
    while (waveDecayTime > 0) {
        waveAmpX *= tuning.waveDecay;
        waveAmpY *= tuning.waveDecay;
        waveDecayTime -= 0.0167f;
    }
}
