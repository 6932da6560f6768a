#pragma once
// "big_boom": a round of tasks written in a small task language in the
// level's settings ("task_1" ... "task_N", N = "big_boom_task_count"):
//
//   collect TARGET COUNT [during match|move|turn] [restrict startnobonus|nobonus]
//           [cause dynamite|lighting|colordiscard]
//
// The board is not refilled while a turn runs (a move and all its cascades):
// destroyed chips leave holes. When the turn is over the board fills up again
// as a new board, and the refill hands out a fixed stock of bonus chips
// (lightning, dynamite, colour discard, score multiplier) from a queue of 64
// entries. At most three tasks stand on the task panel; a done task gives
// its place to one drawn among those not shown yet. The round is won when
// every task is done and is never lost by the mode.
//
// Task texts missing from the loaded locale set are noted, one key a line,
// in "big_boom_detail.txt" and "big_boom_detail_short.txt"
// (game/modes/MissingTexts.h).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

class BigBoomTaskRow;
class CBigBoomElement;
class CBonus;
class CChip;

struct BigBoomTask {
    enum Target : int32_t {
        kScore = 0,
        kChip = 1,
        kRedChip = 2,
        kYellowChip = 8,
        kCrystal = 9,
        kDynamite = 10,
        kLighting = 11,
        kColorDiscard = 12,
        kScoreMultiplier = 13,
        kMatch = 14,
    };
    enum During : int32_t { kNoDuring = 0, kDuringMatch = 1, kDuringMove = 2, kDuringTurn = 3 };

    // Reads a task text. False (and nothing to count) when it does not
    // start with "collect" and a known target word.
    bool Parse(const std::string& text);

    // The long text (the info popup) and the short one (the panel row).
    std::u16string GetText() const;
    std::u16string GetShortText() const;
    // "progress/count"; in the leave form the chips left: "64-progress/64-count".
    std::string GetProgressText() const;
    // The locale key of the long or short text.
    std::string TextKey(bool shortText) const;
    // "collect chip N during turn" with N above 50 asks to leave 64 - N chips.
    bool LeaveForm() const;

    bool MatchesChip(const CChip& chip) const;
    bool MatchesBonus(const CBonus& bonus) const;

    int32_t kind = 0;
    int32_t target = kScore;
    int32_t during = kNoDuring;
    int32_t restriction = 0;  // 1 startnobonus, 2 nobonus: both spoil on a bonus chip
    int32_t cause = 0;        // 1 dynamite, 2 lighting, 3 colour discard
    int32_t count = 0;
    int32_t progress = 0;
    bool done = false;
    bool spoiled = false;
};

class CBigBoomMode : public CRoundMode {
public:
    struct ActiveTask {
        BigBoomTaskRow* row;  // owned by the panel
        BigBoomTask* task;    // into tasks
    };
    static constexpr int32_t kShownTasks = 3;
    static constexpr size_t kBoardChips = 64;
    // Tries of a new chip against a ready line before the last one stays.
    static constexpr int32_t kCreateTries = 64;

    // Reads the stock and the tasks, makes the panel and shows the first tasks.
    CBigBoomMode();

    // Counts a destroyed chip (and any bonus still on it) for the tasks that
    // count destroyed chips, and remembers the chip's mark source on its cell.
    void OnChipDestroyed(CChip* chip) override;
    // A bonus that a removed chip fired: the chip no longer carries it when
    // the mode hears of the chip, so bonus targets count it here, with the
    // mark source of the chip removed on that cell.
    void OnBonusUsed(int32_t x, int32_t y, uint32_t kind, CBonus* bonus) override;
    void OnMatch(MatchGroup* groups, int32_t count, int32_t index, const uint8_t* groupHasSwap,
                 const int32_t* groupSwapOrder) override;
    void Layout() override;
    std::unique_ptr<CChip> CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                      int32_t gravity, float startSpeed, float acceleration) override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;
    bool RefillsBoard() override { return !bonusQueue.empty(); }
    bool AcceptsInput() override;

    // The task button's label: done tasks of all tasks.
    const std::u16string& GetTaskText() const { return taskButtonLabel; }
    // Fills the panel up to three tasks and replaces the done ones.
    void RefreshTasks();
    void UpdateTaskButton();
    // The end of a turn: scores, sand and crystals back to 0, the panel
    // refreshed, the bonus queue rebuilt and the board marked for a new fill.
    void EndTurn(CBoard* board);
    // The stock less the bonuses (and the plain chips) still on the board.
    void RebuildQueue(const CBoard& board);
    CBigBoomElement* Panel() const;

    std::u16string taskButtonLabel;
    bool matchedThisTurn = false;
    bool turnEnding = false;
    float turnEndDelay = 0;
    std::vector<int32_t> bonusStock;
    std::vector<int32_t> bonusQueue;
    std::vector<BigBoomTask> tasks;
    std::vector<ActiveTask> activeTasks;
    // The mark source of the last chip removed on each cell x + 8 y (-1: none).
    std::array<int32_t, 64> removedSource{};
    CModeTitle title;

private:
    // Raises the task by one (not while spoiled) and shows it.
    void Raise(ActiveTask& entry);
    // Shows the progress and marks the task done once it reaches its count.
    void ShowProgress(ActiveTask& entry);
    // Counts the chip and its bonuses for the task.
    void CountChip(ActiveTask& entry, const CChip& chip);
    // The task counts removed chips of this mark source (during none or turn, and its cause).
    static bool CountsRemovals(const BigBoomTask& task, int32_t source);
};
