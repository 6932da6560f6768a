#pragma once
// "quest": a round of up to three tasks read from "quest_task_1" to
// "quest_task_3" (QuestTasks.h), drawn as rows under the quest target. The
// round is won as soon as every task is done; when the round timer runs out
// first it is won with at least one task done and lost with none. A level
// without any task is decided by the timer alone and lost.
//
// The board's notifications reach the tasks only while the round is played
// (level state 5). At the end the tasks' long texts go into the profile's
// round record for the screens after the round.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"
#include "game/modes/QuestTasks.h"

class CQuestRoundMode : public CRoundMode {
public:
    static constexpr int32_t kTaskSlots = 3;

    // Reads the three task texts (an empty or absent text makes no task),
    // adds the quest target and turns the field's quest plate on.
    CQuestRoundMode();
    // Takes the score tasks off the board's scorer while it still lives.
    ~CQuestRoundMode() override;

    // The task of one slot (see parseQuestTask).
    static std::unique_ptr<QuestTaskBase> ParseTask(const std::string& text, int32_t slot);

    void OnChipDestroyed(CChip* chip) override;
    void OnMatch(MatchGroup* groups, int32_t count, int32_t index, const uint8_t* groupHasSwap,
                 const int32_t* groupSwapOrder) override;
    void OnBonusUsed(int32_t x, int32_t y, uint32_t kind, CBonus* bonus) override;
    void OnShuffle(bool automatic) override;
    // Tells the tasks; the totem is never held back.
    bool OnTotemActivated(CGameController* controller, int32_t colour, int32_t stage) override;
    void Layout() override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;
    void ForceWin() override;

    // The tasks' long texts into the round record, by slot.
    void CopyTextsToRecord();
    // Tasks whose record flag is set.
    int32_t TasksDone();
    // The round's goals in slot order, for screens that show them (still owned here).
    std::vector<QuestTaskBase*> Goals() const {
        std::vector<QuestTaskBase*> goals;
        for (const auto& task : tasks) goals.push_back(task.get());
        return goals;
    }

    std::vector<std::unique_ptr<QuestTaskBase>> tasks;
    CModeTitle title;

private:
    // The notifications count only while the round is played.
    bool Playing() const;
};
