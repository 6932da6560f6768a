/*
 * Runs a round won by filling a fire before time runs out. CreateChip puts fire shards on some
 * chips, as CFireBonus objects that are given this mode and the shard value. UpdateElements drains
 * the fire once a second, and GetResult compares the fire's counter with its maximum. The fire is
 * a round element found by the name "fire", so that name must be the same wherever it is added or
 * looked up.
 */
#include "game/modes/SacredFireMode.h"

#include "game/board/Board.h"
#include "game/board/Bonuses.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/TargetElements.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/modes/CollectModes.h"
#include "game/modes/OpeningBoard.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

// The fixed opening: capitals carry a fire shard.
constexpr OpeningRows kOpening = {
    "wYgoyrbb",  // y 7
    "boObbwrr",  // y 6
    "vgbwygyg",  // y 5
    "ywbggyby",  // y 4
    "bWgryBWw",  // y 3
    "ybvgwoov",  // y 2
    "gobbOVrg",  // y 1
    "gWyrrgvw",  // y 0
};

// Used by both the constructor and Layout, so the fire returns to the same design position after a
// window change.
void firePlace(float& px, float& py) {
    layoutPlace(-461, -214, px, py);
}

}  // namespace

CSacredFireRoundMode::CSacredFireRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    shardChance = settings.GetFloat("sacred_fire_chance_of_new_fire", 10.0f);
    dropPerSecond = settings.GetFloat("sacred_fire_drop_per_second", 2.0f);
    shardValue = settings.GetFloat("sacred_fire_shard_value", 10.0f);
    const float start = settings.GetFloat("sacred_fire_start_value", 50.0f);
    float px, py;
    firePlace(px, py);
    AddElement("fire", std::make_unique<CFireTargetElement>(start, kFireMaximum, px, py, 1.0f));
    title.Make(kiln::LocaleManager::getInstance().getText("mech_sacred_fire"), layoutUnits(400), layoutUnits(200));
    PlaceTitle();
}

// Null when no element has that name or it is of another type, so callers test the result.
CFireTargetElement* CSacredFireRoundMode::Fire() const {
    return dynamic_cast<CFireTargetElement*>(GetElement("fire"));
}

void CSacredFireRoundMode::PlaceTitle() {
    if (!title.text) return;
    float px, py;
    layoutPlace(-155, -450, px, py);
    title.text->setPosition(px, py, -50);
}

bool CSacredFireRoundMode::OnOpeningLevel() {
    return onStoryLevel(2, 0);
}

// A result of 0 means the cell has no fixed chip, and CreateChip then makes an ordinary one.
uint32_t CSacredFireRoundMode::OpeningKind(int32_t x, int32_t y) {
    return openingKind(kOpening, x, y);
}

bool CSacredFireRoundMode::OpeningShard(int32_t x, int32_t y) {
    return openingMarked(kOpening, x, y);
}

void CSacredFireRoundMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    firePlace(px, py);
    if (CRoundElement* fire = GetElement("fire")) fire->SetPosition(px, py, 1.0f);
    PlaceTitle();
}

std::unique_ptr<CChip> CSacredFireRoundMode::CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX,
                                                        int32_t cellY, int32_t gravity, float startSpeed,
                                                        float acceleration) {
    // Fixed chips apply only to the first fill; chips that fall in later are random even on this
    // level. This path also skips the random shard draw, so the opening's shards are exactly the
    // marked ones.
    if (board && board->firstFill && OnOpeningLevel() && OpeningKind(cellX, cellY) != 0) {
        auto chip = std::make_unique<CChip>(board, OpeningKind(cellX, cellY), 0, false, 7u, spawnX, spawnY, cellX,
                                            cellY, gravity, startSpeed, acceleration);
        if (OpeningShard(cellX, cellY)) chip->bonuses.push_back(std::make_unique<CFireBonus>(board, this, shardValue));
        return chip;
    }
    std::unique_ptr<CChip> chip =
        CRoundMode::CreateChip(board, spawnX, spawnY, cellX, cellY, gravity, startSpeed, acceleration);
    // Drawn even when no chip was made, so each call on this path uses up one random number here.
    // With the default chance of 10, a draw of 9 gives a shard and a draw of 10 does not.
    const int32_t draw = kiln::randomInt() % 100;
    if (chip && shardChance > static_cast<float>(draw))
        chip->bonuses.push_back(std::make_unique<CFireBonus>(board, this, shardValue));
    return chip;
}

int32_t CSacredFireRoundMode::GetResult() {
    // Tested before the timer, so a fire that is full when time ends still wins. 1 is won, -1 lost
    // and 0 still playing.
    if (const CFireTargetElement* fire = Fire())
        if (fire->counter.value >= fire->counter.max) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CSacredFireRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    if (CFireTargetElement* fire = Fire()) {
        // A full fire no longer drains, so the win is not taken back before GetResult sees it.
        if (fire->counter.value < fire->counter.max) {
            dropClock -= dt;
            if (dropClock <= 0) {
                // Adding a second instead of setting the clock keeps the overshoot: -0.03 becomes
                // 0.97, and the average rate stays at one drop per second.
                dropClock += 1.0f;
                const auto* timer = dynamic_cast<const CTimerElement*>(GetElement("timer"));
                // Without a timer the fire drains as well; with one, it stops once no medal is
                // left to win, although the clock runs on.
                if (!timer || timer->GetMedal() != CTimerElement::kNone) fire->AddFire(-dropPerSecond, 0, 1.0f);
            }
        }
        const float v = fire->counter.value;
        if (v > lastFire) {
            // Plays when a rise begins and not on each pass of it; a pass without an increase arms
            // the sound again.
            if (!rising) playGameSound("sfx_sacred_fire_progress");
            rising = true;
        } else {
            rising = false;
        }
        lastFire = v;
    }
    title.Queue();
}
