/*
 * Covers chips with ice as they are created and wins by the number of covers used up. CreateChip
 * attaches a CIceBonus to some chips, handing it this mode; a used ice bonus reported to
 * OnBonusUsed feeds the panel's counter, and GetResult compares that counter with the goal. The
 * panel element holds both goal and progress, so the mode keeps no count of its own, and without
 * the panel it cannot report a win.
 */
#include "game/modes/IceMode.h"

#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/Bonuses.h"
#include "game/board/Chip.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/modes/CollectModes.h"
#include "game/modes/OpeningBoard.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

// The fixed opening: capitals are iced.
constexpr OpeningRows kOpening = {
    "rgbvgwwo",  // y 7
    "Gowwvrwr",  // y 6
    "vgovgwVr",  // y 5
    "rvvwbgbb",  // y 4
    "gwwovoow",  // y 3
    "Rwobvoor",  // y 2
    "oovggrbo",  // y 1
    "orbbobrb",  // y 0
};

void panelPlace(float& px, float& py) {
    layoutPlace(-461, -214, px, py);
}

}  // namespace

CIceRoundMode::CIceRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    iceChance = settings.GetFloat("ice_chance_of_new_ice", 5.0f);
    const int32_t target = settings.GetInt("ice_target_value", 10);
    iceHitPoints = settings.GetInt("ice_hp", 5);
    float px, py;
    panelPlace(px, py);
    AddElement("ice", std::make_unique<CIceTargetElement>(target, px, py, -100));
    title.Make(kiln::LocaleManager::getInstance().getText("mech_ice"));
}

CIceTargetElement* CIceRoundMode::Panel() const {
    return dynamic_cast<CIceTargetElement*>(GetElement("ice"));
}

bool CIceRoundMode::OnOpeningLevel() {
    return onStoryLevel(1, 3);
}

uint32_t CIceRoundMode::OpeningKind(int32_t x, int32_t y) {
    return openingKind(kOpening, x, y);
}

bool CIceRoundMode::OpeningIced(int32_t x, int32_t y) {
    return openingMarked(kOpening, x, y);
}

void CIceRoundMode::OnBonusUsed(int32_t, int32_t, uint32_t, CBonus* bonus) {
    if (!bonus || bonus->name != "bonus_ice") return;
    if (CIceTargetElement* panel = Panel()) panel->counter.Add(1.0f, 0.0f, 1.0f);
}

void CIceRoundMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    panelPlace(px, py);
    if (CRoundElement* panel = GetElement("ice")) panel->SetPosition(px, py, -100);
    title.Place();
}

std::unique_ptr<CChip> CIceRoundMode::CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX,
                                                 int32_t cellY, int32_t gravity, float startSpeed, float acceleration) {
    // Kind 0 means the opening has nothing for this cell, so the common chip below is made
    // instead.
    if (board && board->firstFill && OnOpeningLevel() && OpeningKind(cellX, cellY) != 0) {
        auto chip = std::make_unique<CChip>(board, OpeningKind(cellX, cellY), 0, true, 7u, spawnX, spawnY, cellX, cellY,
                                            gravity, startSpeed, acceleration);
        // Only the capitals are iced here; returning early keeps the random draw from adding ice
        // to the opening.
        if (OpeningIced(cellX, cellY)) chip->bonuses.push_back(std::make_unique<CIceBonus>(board, this, iceHitPoints));
        return chip;
    }
    std::unique_ptr<CChip> chip =
        CRoundMode::CreateChip(board, spawnX, spawnY, cellX, cellY, gravity, startSpeed, acceleration);
    // The draw lies between 0 and 99, so a chance of 5.0 ices on 0 to 4, five in a hundred; 0 ices
    // none and 100 ices all. A fraction acts like the next whole number: 5.5 also ices on 5.
    const int32_t draw = kiln::randomInt() % 100;
    if (chip && iceChance > static_cast<float>(draw))
        chip->bonuses.push_back(std::make_unique<CIceBonus>(board, this, iceHitPoints));
    return chip;
}

int32_t CIceRoundMode::GetResult() {
    if (const CIceTargetElement* panel = Panel())
        if (panel->counter.value + 0.1f >= static_cast<float>(panel->targetCount)) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CIceRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (!front) title.Queue();
}
