/*
 * Builds the round's tasks from the level's settings and decides the round from how many are
 * complete. Board events pass through the notification methods to the tasks while Playing holds,
 * and UpdateElements runs the tasks in both passes. When the round is decided, their texts are
 * copied to the player's round record. The mode owns the tasks.
 */
#include "game/modes/QuestMode.h"

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

void targetPlace(float& px, float& py) {
    layoutPlace(-461, -214, px, py);
}

}  // namespace

CQuestRoundMode::CQuestRoundMode() {
    float px, py;
    targetPlace(px, py);
    AddElement("target", std::make_unique<CQuestTargetElement>(px, py, -100));
    const CGameSettings& settings = CGameSettings::getInstance();
    // Setting names count from 1 but slots from 0, and an empty text adds nothing. With only
    // quest_task_1 and quest_task_3 set, the list has two entries, parsed for slots 0 and 2, so a
    // position in tasks is not a slot number.
    for (int32_t t = 1; t <= kTaskSlots; ++t) {
        const std::string text = settings.GetText(kiln::formatString("quest_task_%d", t), "");
        if (!text.empty()) tasks.push_back(ParseTask(text, t - 1));
    }
    if (tasks.empty())
        kiln::Log::getInstance().warning("Quest: the level gives no task; the timer decides the round\n");
    title.Make(kiln::LocaleManager::getInstance().getText("mech_quest"));
    if (auto* field = dynamic_cast<CGameFieldElement*>(GetElement("gamefield"))) field->questPlate = true;
}

CQuestRoundMode::~CQuestRoundMode() {
    // The board goes first when the controller ends; a mode replaced under a
    // living board leaves its scorer here.
    CBoard* board = controller ? controller->GetBoard() : nullptr;
    // A task leaves its scorer only if that is the very one the board holds now. A task registered
    // with another scorer, or with one already gone, is left alone.
    for (const auto& task : tasks)
        if (auto* collect = dynamic_cast<CollectQuestTask*>(task.get()))
            if (board && board->scorer && collect->RegisteredScorer() == board->scorer.get()) collect->LeaveScorer();
}

std::unique_ptr<QuestTaskBase> CQuestRoundMode::ParseTask(const std::string& text, int32_t slot) {
    return parseQuestTask(text, slot);
}

bool CQuestRoundMode::Playing() const {
    return controller && controller->levelState == CGameController::kPlaying;
}

void CQuestRoundMode::OnChipDestroyed(CChip* chip) {
    // Chips destroyed outside the playing state, such as while the board is cleared at the end,
    // add nothing to a task.
    if (Playing())
        for (const auto& task : tasks) task->OnChipDestroyed(chip);
}

void CQuestRoundMode::OnMatch(MatchGroup* groups, int32_t count, int32_t index, const uint8_t* groupHasSwap,
                              const int32_t* groupSwapOrder) {
    if (Playing())
        for (const auto& task : tasks) task->OnMatch(groups, count, index, groupHasSwap, groupSwapOrder);
}

void CQuestRoundMode::OnBonusUsed(int32_t x, int32_t y, uint32_t kind, CBonus* bonus) {
    if (Playing())
        for (const auto& task : tasks) task->OnBonusUsed(x, y, kind, bonus);
}

void CQuestRoundMode::OnShuffle(bool automatic) {
    if (Playing())
        for (const auto& task : tasks) task->OnShuffle(automatic);
}

bool CQuestRoundMode::OnTotemActivated(CGameController* owner, int32_t colour, int32_t stage) {
    // The tasks' answers are dropped, so no task can change the false returned below.
    if (Playing())
        for (const auto& task : tasks) static_cast<void>(task->OnTotemActivated(owner, colour, stage));
    return false;
}

void CQuestRoundMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    targetPlace(px, py);
    if (CRoundElement* target = GetElement("target")) target->SetPosition(px, py, -100);
    title.Place();
    for (const auto& task : tasks) task->Relayout();
}

void CQuestRoundMode::CopyTextsToRecord() {
    RoundRecord& record = CPlayerProfile::getInstance().roundRecord;
    // The text is stored by the task's own index, not its place in the list, so it keeps its slot
    // when an earlier one is empty. The range test guards the record's array.
    for (const auto& task : tasks)
        if (task->index >= 0 && task->index < static_cast<int32_t>(record.questTaskTexts.size()))
            record.questTaskTexts[static_cast<size_t>(task->index)] = task->GetText();
}

int32_t CQuestRoundMode::TasksDone() {
    int32_t done = 0;
    for (const auto& task : tasks) done += task->IsComplete() ? 1 : 0;
    return done;
}

int32_t CQuestRoundMode::GetResult() {
    // An empty list must start as not all done; the loop would otherwise leave this true and win a
    // level without tasks at once.
    bool all = !tasks.empty();
    bool any = false;
    for (const auto& task : tasks) {
        if (task->IsComplete())
            any = true;
        else
            all = false;
    }
    if (all) {
        CopyTextsToRecord();
        return 1;
    }
    // With two of three tasks done, all is false and any is true: the answer stays 0 until the
    // time is over, then becomes 1.
    if (!roundTimeOver(*this)) return 0;
    CopyTextsToRecord();
    return any ? 1 : -1;
}

void CQuestRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    // The tasks get both passes and the flag that tells them apart, while the title and the win
    // scene's count belong to the back pass.
    for (const auto& task : tasks) task->Update(owner, dt, front);
    if (front) return;
    title.Queue();
    // The win scene shows how many tasks were done.
    if (auto* win = dynamic_cast<CWinSequenceElement*>(GetElement("win_sequence"))) win->questTasksDone = TasksDone();
}

void CQuestRoundMode::ForceWin() {
    CRoundMode::ForceWin();
    // A forced win need not pass through the deciding branches of GetResult, so the texts are
    // copied here as well.
    CopyTextsToRecord();
}
