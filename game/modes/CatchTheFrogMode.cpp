#include "game/modes/CatchTheFrogMode.h"

#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/Bonuses.h"
#include "game/board/Chip.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

void panelPlace(float& px, float& py) {
    layoutPlace(-467, -210, px, py);
}

}  // namespace

CCatchTheFrogRoundMode::CCatchTheFrogRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    frogChance = settings.GetFloat("catch_the_frog_chance_of_new_frog", 10.0f);
    maxFrogs = settings.GetInt("catch_the_frog_max_frog", 7);
    const int32_t frogCount = settings.GetInt("catch_the_frog_frog_count", 100);
    float px, py;
    panelPlace(px, py);
    AddElement("frog", std::make_unique<CFrogTargetElement>(frogCount, px, py, 0));
    title.Make(kiln::LocaleManager::getInstance().getText("mech_catch_the_frog"));
}

CFrogTargetElement* CCatchTheFrogRoundMode::Panel() const {
    return dynamic_cast<CFrogTargetElement*>(GetElement("frog"));
}

int32_t CCatchTheFrogRoundMode::FrogsOn(const CBoard& board) {
    int32_t frogs = 0;
    for (const auto& column : board.cells)
        for (const auto& cell : column)
            if (cell.chip)
                for (const auto& bonus : cell.chip->bonuses)
                    if (bonus && bonus->name == "bonus_frog") ++frogs;
    return frogs;
}

void CCatchTheFrogRoundMode::OnBonusUsed(int32_t, int32_t, uint32_t, CBonus* bonus) {
    if (!bonus || bonus->name != "bonus_frog") return;
    CPlayerProfile::getInstance().achievements[kFrogAchievement].Add(1);
    if (CFrogTargetElement* panel = Panel()) panel->caughtCount.Add(1.0f, 0.0f, 1.0f);
}

void CCatchTheFrogRoundMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    panelPlace(px, py);
    if (CRoundElement* panel = GetElement("frog")) panel->SetPosition(px, py, -0.0f);
    title.Place();
}

std::unique_ptr<CChip> CCatchTheFrogRoundMode::CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX,
                                                          int32_t cellY, int32_t gravity, float startSpeed,
                                                          float acceleration) {
    std::unique_ptr<CChip> chip =
        CRoundMode::CreateChip(board, spawnX, spawnY, cellX, cellY, gravity, startSpeed, acceleration);
    if (!chip || !board) return chip;
    const int32_t frogs = FrogsOn(*board);
    // The draw is made only while there is room for another frog.
    if (frogs == 0 || (frogs < maxFrogs && frogChance > static_cast<float>(kiln::randomInt() % 100)))
        chip->bonuses.push_back(std::make_unique<CFrogBonus>(board, this));
    return chip;
}

int32_t CCatchTheFrogRoundMode::GetResult() {
    if (const CFrogTargetElement* panel = Panel())
        if (panel->caughtCount.value + 0.5f >= static_cast<float>(panel->frogCount)) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CCatchTheFrogRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (!front) title.Queue();
}
