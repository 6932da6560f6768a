/*
 * Reads collect tasks from the level settings, counts them from board events and runs the cycle of
 * turns. OnMatch starts the cycle by setting matchedThisTurn; UpdateElements then waits for an
 * idle board and, a tenth of a second later, calls EndTurn, which refreshes the panel, rebuilds
 * the bonus queue and sets firstFill so that CreateChip deals bonuses from the queue again. Each
 * task is counted by one route, chosen by its target and during values: matched groups, removed
 * chips or the scorer's total. OnBonusUsed relies on OnChipDestroyed having stored the mark source
 * of that cell first. The activeTasks entries point into the tasks vector, so that vector must not
 * grow or be reordered once RefreshTasks has run.
 */
#include "game/modes/BigBoomMode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "game/board/BigBoomPanel.h"
#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/Chip.h"
#include "game/board/GameController.h"
#include "game/board/SandElements.h"
#include "game/board/Scorer.h"
#include "game/data/GameSettings.h"
#include "game/modes/MissingTexts.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

// A word of the task language and the piece it adds to the locale key. The position in a table is
// the parsed value, so the order of entries must follow the enums in BigBoomTask.
struct Word {
    const char* word;
    const char* suffix;
};

// Index = target.
constexpr std::array<Word, 15> kTargets = {{
    {"score", "_scores"},
    {"chip", "_chips"},
    {"redchip", "_red_chips"},
    {"bluechip", "_blue_chips"},
    {"greenchip", "_green_chips"},
    {"orangechip", "_orange_chips"},
    {"purplechip", "_purple_chips"},
    {"whitechip", "_white_chips"},
    {"yellowchip", "_yellow_chips"},
    {"crystal", "_crystals"},
    {"dynamite", "_dynamite"},
    {"lighting", "_lighting"},
    {"colordiscard", "_color_discard"},
    {"scoremultiplier", "_score_multiplier"},
    {"match", "_match"},
}};
// Index = value - 1.
constexpr std::array<Word, 3> kDurings = {
    {{"match", "_during_match"}, {"move", "_during_move"}, {"turn", "_during_turn"}}};
constexpr std::array<Word, 2> kRestrictions = {
    {{"startnobonus", "_start_no_bonus"}, {"nobonus", "_in_row_no_bonuses"}}};
constexpr std::array<Word, 3> kCauses = {
    {{"dynamite", "_using_dynamite"}, {"lighting", "_using_lighting"}, {"colordiscard", "_using_color_dicard"}}};
// The chip kind of the targets 2 to 8.
constexpr std::array<uint32_t, 7> kTargetKinds = {CHIP_TYPE_RED,    CHIP_TYPE_BLUE, CHIP_TYPE_GREEN, CHIP_TYPE_ORANGE,
                                                  CHIP_TYPE_VIOLET, CHIP_TYPE_GRAY, CHIP_TYPE_YELLOW};
// The bonus of the targets 10 to 13, and its code in the stock.
constexpr std::array<const char*, 4> kTargetBonuses = {"bonus_dynamite", "bonus_lightning", "bonus_color_discard",
                                                       "bonus_score_multiplier"};
// Runs parallel to kTargetBonuses: RebuildQueue finds a bonus name at k and takes the code at k
// from the queue.
constexpr std::array<int32_t, 4> kBonusCodes = {BONUS_DYNAMITE, BONUS_LIGHTNING, BONUS_COLOR_DISCARD,
                                                BONUS_SCORE_MULTIPLIER};
// The mark source of each cause.
constexpr std::array<int32_t, 3> kCauseSources = {3, 4, 5};

// 1 + the index of the word in the table, 0 when it is not there.
template <size_t N>
int32_t wordValue(const std::array<Word, N>& table, const std::string& word) {
    // "move" in kDurings gives 2, which is kDuringMove. Since 0 also means "no clause", an unknown
    // during, restrict or cause word leaves the task without that clause.
    for (size_t i = 0; i < N; ++i)
        if (word == table[i].word) return static_cast<int32_t>(i) + 1;
    return 0;
}

// Takes the 1-based values of wordValue. For 0 or anything out of range it gives an empty suffix,
// so TextKey can append every clause without testing whether it is set.
template <size_t N>
const char* suffixOf(const std::array<Word, N>& table, int32_t value) {
    return value >= 1 && static_cast<size_t>(value) <= N ? table[static_cast<size_t>(value) - 1].suffix : "";
}

// Leaves the text as it is when the name does not occur. "%param%" cannot hit "%param1%" by
// mistake, because the closing percent sign is part of the name.
void replaceFirst(std::u16string& text, const std::u16string& name, const std::string& value) {
    const size_t at = text.find(name);
    if (at != std::u16string::npos) text.replace(at, name.size(), kiln::utf8ToWide(value));
}

// A parameter of 0 or less is not filled in; that covers the leave form with a count of 64, whose
// key "bb_leave_no_chips" names no number.
std::u16string localizedTaskText(const std::string& key, int32_t parameter, const char* missingFile) {
    const kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    std::u16string text = locale.getText(key);
    if (text.starts_with(u"Not_Found:")) noteMissingText(missingFile, key);
    if (parameter > 0) replaceFirst(text, u"%param%", kiln::formatShortNumber(static_cast<uint64_t>(parameter)));
    return text;
}

// The index x + 8 y of a cell on the board.
size_t cellIndex(int32_t x, int32_t y) {
    // Cell (3, 2) gives 19. Callers test CBoard::OnBoard first, as a negative coordinate would
    // wrap to a huge index.
    return static_cast<size_t>(x) + 8 * static_cast<size_t>(y);
}

// Shared by the constructor and Layout, so the panel is created at the same place a later layout
// gives it.
void panelPlace(float& px, float& py) {
    layoutPlace(-468, -214, px, py);
}

}  // namespace

// ---- task ---------------------------------------------------------------------------------

bool BigBoomTask::Parse(const std::string& text) {
    std::istringstream in(text);
    // Gives an empty word once the text is used up, so absent clauses simply match nothing below.
    auto next = [&in] {
        std::string word;
        in >> word;
        return word;
    };
    *this = BigBoomTask{};
    // The task was reset just above and target is written only after its word is known, so a
    // failed parse leaves the default values.
    std::string word = next();
    if (word != "collect") return false;
    const int32_t targetValue = wordValue(kTargets, next());
    if (targetValue == 0) return false;
    target = targetValue - 1;
    const std::string number = next();
    // Without leading digits strtol gives 0.
    count = static_cast<int32_t>(std::strtol(number.c_str(), nullptr, 10));
    // The clauses are tried in one fixed order: during, restrict, cause. Each one present reads
    // the next word ahead; an absent one leaves the word for the following test. A clause written
    // out of order is therefore not picked up.
    word = next();
    if (word == "during") {
        during = wordValue(kDurings, next());
        word = next();
    }
    if (word == "restrict") {
        restriction = wordValue(kRestrictions, next());
        word = next();
    }
    if (word == "cause") cause = wordValue(kCauses, next());
    return true;
}

// Changes only the wording: progress still counts destroyed chips up to count. A count of 50 is
// still shown as collecting, while 60 is shown as leaving 4.
bool BigBoomTask::LeaveForm() const {
    return kind == 0 && during == kDuringTurn && target == kChip && count > 50;
}

// "collect redchip 5 during move" gives "bb_collect_N_red_chips_during_move", with "_short" added
// for the panel row. Target counts from 0 while suffixOf counts from 1, hence the + 1. The leave
// form has no target or during suffix, as it implies both.
std::string BigBoomTask::TextKey(bool shortText) const {
    std::string key;
    if (LeaveForm()) {
        key = count == 64 ? "bb_leave_no_chips" : "bb_leave_N_chips";
    } else {
        key = std::string("bb_collect_") + (count < 2 ? "1" : "N") + suffixOf(kTargets, target + 1);
        key += suffixOf(kDurings, during);
    }
    key += suffixOf(kRestrictions, restriction);
    key += suffixOf(kCauses, cause);
    if (shortText) key += "_short";
    return key;
}

std::u16string BigBoomTask::GetText() const {
    return localizedTaskText(TextKey(false), LeaveForm() ? 64 - count : count, "big_boom_detail.txt");
}

std::u16string BigBoomTask::GetShortText() const {
    return localizedTaskText(TextKey(true), LeaveForm() ? 64 - count : count, "big_boom_detail_short.txt");
}

// With a count of 60 and 45 chips destroyed the leave form shows "19/4", the left number falling
// towards the right one. In the other form negative values are raised to 0 before the cast to
// unsigned.
std::string BigBoomTask::GetProgressText() const {
    if (LeaveForm()) return std::to_string(64 - progress) + "/" + std::to_string(64 - count);
    return kiln::formatShortNumber(static_cast<uint64_t>(std::max(progress, 0))) + "/" +
           kiln::formatShortNumber(static_cast<uint64_t>(std::max(count, 0)));
}

// A chip counts once for a crystal task however many crystals it holds. Score, bonus and match
// targets give false here; they are counted elsewhere.
bool BigBoomTask::MatchesChip(const CChip& chip) const {
    if (target == kChip) return true;
    if (target >= kRedChip && target <= kYellowChip) return chip.kind == kTargetKinds[static_cast<size_t>(target - 2)];
    return target == kCrystal && chip.crystals >= 1;
}

// The range test keeps the index within 0 .. 3; target 11, for example, looks up entry 1,
// "bonus_lightning".
bool BigBoomTask::MatchesBonus(const CBonus& bonus) const {
    return target >= kDynamite && target <= kScoreMultiplier &&
           bonus.name == kTargetBonuses[static_cast<size_t>(target - kDynamite)];
}

// ---- mode ---------------------------------------------------------------------------------

CBigBoomMode::CBigBoomMode() {
    float px, py;
    panelPlace(px, py);
    AddElement("target", std::make_unique<CBigBoomElement>(px, py, -200));
    title.Make(kiln::LocaleManager::getInstance().getText("mech_big_boom"));

    const CGameSettings& settings = CGameSettings::getInstance();
    const struct {
        const char* key;
        int32_t code;
        int32_t fallback;
    } stock[] = {
        {"big_boom_lighting", BONUS_LIGHTNING, 4},
        {"big_boom_dynamite", BONUS_DYNAMITE, 4},
        {"big_boom_colordiscard", BONUS_COLOR_DISCARD, 4},
        {"big_boom_multiplier", BONUS_SCORE_MULTIPLIER, 2},
    };
    // A setting of 0 or less adds no entries of that bonus.
    for (const auto& entry : stock) {
        const int32_t n = settings.GetInt(entry.key, entry.fallback);
        for (int32_t i = 0; i < n; ++i) bonusStock.push_back(entry.code);
    }
    // An entry of -1 stands for a chip without a bonus. The default stock of 4 + 4 + 4 + 2 = 14
    // bonuses is padded with 50 such entries to one per cell; a stock already above 64 keeps its
    // size.
    if (bonusStock.size() < kBoardChips) bonusStock.resize(kBoardChips, -1);
    bonusQueue = bonusStock;
    removedSource.fill(-1);
    fireBonusesAtEnd = false;

    if (auto* lose = dynamic_cast<CLoseSequenceElement*>(GetElement("lose_sequence"))) lose->SetVariant(false);
    if (auto* field = dynamic_cast<CGameFieldElement*>(GetElement("gamefield"))) field->showScoresPlate = false;

    const int32_t taskCount = settings.GetInt("big_boom_task_count", 0);
    // Keys are numbered from 1, and a gap in the numbering is skipped without ending the loop.
    for (int32_t i = 1; i <= taskCount; ++i) {
        const std::string key = kiln::formatString("task_%d", i);
        const std::string text = settings.GetText(key, "");
        if (text.empty()) continue;
        BigBoomTask task;
        if (task.Parse(text))
            tasks.push_back(task);
        else
            kiln::Log::getInstance().warning("big_boom: %s is no task: %s", key.c_str(), text.c_str());
    }
    // Must come after the loop above: it stores pointers to the tasks, which a later push_back
    // could invalidate.
    RefreshTasks();
    turnEnding = false;
}

CBigBoomElement* CBigBoomMode::Panel() const {
    return dynamic_cast<CBigBoomElement*>(GetElement("target"));
}

void CBigBoomMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    panelPlace(px, py);
    if (CRoundElement* panel = GetElement("target")) panel->SetPosition(px, py, -200);
    title.Place();
}

void CBigBoomMode::UpdateTaskButton() {
    const auto done = std::count_if(tasks.begin(), tasks.end(), [](const BigBoomTask& t) { return t.done; });
    taskButtonLabel = kiln::LocaleManager::getInstance().getText("big_boom_task_button");
    replaceFirst(taskButtonLabel, u"%param%", kiln::formatShortNumber(static_cast<uint64_t>(done)));
    replaceFirst(taskButtonLabel, u"%param1%", kiln::formatShortNumber(tasks.size()));
}

// Runs at construction and at the end of each turn. Free places are filled first, then done tasks
// are swapped out while undrawn ones remain; when the pool is empty a done task keeps its row.
void CBigBoomMode::RefreshTasks() {
    CBigBoomElement* panel = Panel();
    std::vector<BigBoomTask*> pool;
    for (BigBoomTask& task : tasks) {
        const bool shown = std::any_of(activeTasks.begin(), activeTasks.end(),
                                       [&task](const ActiveTask& entry) { return entry.task == &task; });
        if (!task.done && !shown) pool.push_back(&task);
    }
    UpdateTaskButton();
    if (!panel) return;
    // Removes the drawn task from the pool, so none is shown twice. The pool must not be empty, as
    // its size is the divisor.
    auto draw = [&pool] {
        const size_t i = static_cast<size_t>(kiln::randomInt()) % pool.size();
        BigBoomTask* task = pool[i];
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
        return task;
    };
    while (activeTasks.size() < static_cast<size_t>(kShownTasks) && !pool.empty()) {
        BigBoomTask* task = draw();
        activeTasks.push_back({panel->AddTaskRow(), task});
    }
    for (ActiveTask& entry : activeTasks) {
        if (pool.empty()) break;
        if (!entry.task->done) continue;
        BigBoomTask* task = draw();
        BigBoomTaskRow* row = panel->AddTaskRow();
        // The old row has to be released before the entry is overwritten, since the entry holds
        // the pointer to it.
        entry.row->held = false;
        entry = {row, task};
    }
    for (ActiveTask& entry : activeTasks) {
        BigBoomTask& task = *entry.task;
        entry.row->SetCaption(task.GetShortText());
        entry.row->SetDone(task.done);
        // Tasks with a during clause start each turn from 0, and so do score tasks, because
        // EndTurn resets the score. Other tasks carry their progress over to the next turn.
        if (task.during != BigBoomTask::kNoDuring) task.progress = 0;
        if (task.kind == 0 && task.target == BigBoomTask::kScore) task.progress = 0;
        task.spoiled = false;
        entry.row->SetText(task.GetProgressText());
    }
    matchedThisTurn = false;
}

// Done is set once and not taken back here, so the button label is rebuilt only on the change. The
// finished row stays on the panel until RefreshTasks replaces it.
void CBigBoomMode::ShowProgress(ActiveTask& entry) {
    BigBoomTask& task = *entry.task;
    entry.row->SetText(task.GetProgressText());
    if (task.progress >= task.count && !task.done) {
        task.done = true;
        entry.row->SetDone(true);
        UpdateTaskButton();
    }
}

void CBigBoomMode::Raise(ActiveTask& entry) {
    BigBoomTask& task = *entry.task;
    if (!task.spoiled) task.progress = std::min(task.progress + 1, task.count);
    ShowProgress(entry);
}

// The chip test covers targets 1 to 9 and the bonus test 10 to 13, so a task is raised by one of
// them only. Two matching bonuses on one chip raise it twice.
void CBigBoomMode::CountChip(ActiveTask& entry, const CChip& chip) {
    if (entry.task->MatchesChip(chip)) Raise(entry);
    for (const auto& bonus : chip.bonuses)
        if (bonus && entry.task->MatchesBonus(*bonus)) Raise(entry);
}

// Only calls with index 0 and groups flagged in groupHasSwap count. This is where match targets
// and the during match and during move tasks get their progress.
void CBigBoomMode::OnMatch(MatchGroup* groups, int32_t count, int32_t index, const uint8_t* groupHasSwap,
                           const int32_t*) {
    if (index != 0 || !groups || !groupHasSwap) return;
    for (int32_t g = 0; g < count; ++g) {
        if (!groupHasSwap[g]) continue;
        const MatchGroup& group = groups[g];
        for (ActiveTask& entry : activeTasks) {
            BigBoomTask& task = *entry.task;
            if (task.done) continue;
            for (const MatchRecord* record : group) {
                if (!record || !record->chip || record->chip->bonuses.empty() || task.restriction == 0) continue;
                // The flag keeps Raise from adding to the task until it is cleared, so progress
                // has to be zeroed only on the first bonus chip.
                if (!task.spoiled) task.progress = 0;
                task.spoiled = true;
                entry.row->SetText(task.GetProgressText());
            }
            if (task.target == BigBoomTask::kMatch) Raise(entry);
            // A during match task must be met within a single group: groups of 3 and 4 red chips
            // leave it at 4, while a during move task reaches 7.
            if (task.during == BigBoomTask::kDuringMatch) {
                task.progress = 0;
                task.spoiled = false;
            } else if (task.during != BigBoomTask::kDuringMove) {
                // Tasks with no during clause or with during turn count their chips in
                // OnChipDestroyed; counting them here too would count them twice.
                continue;
            }
            for (const MatchRecord* record : group)
                if (record && record->chip) CountChip(entry, *record->chip);
        }
    }
    matchedThisTurn = true;
}

// A cause outside 1 .. 3 accepts chips of any source; cause 2, for example, accepts only source 4.
bool CBigBoomMode::CountsRemovals(const BigBoomTask& task, int32_t source) {
    if (task.done || task.kind != 0) return false;
    if (task.during != BigBoomTask::kNoDuring && task.during != BigBoomTask::kDuringTurn) return false;
    return task.cause < 1 || task.cause > 3 || source == kCauseSources[static_cast<size_t>(task.cause - 1)];
}

// The source is stored even if no task counts the chip, because OnBonusUsed is given only a cell.
// A chip off the board stores nothing but is still counted.
void CBigBoomMode::OnChipDestroyed(CChip* chip) {
    if (!chip) return;
    if (CBoard::OnBoard(chip->cellX, chip->cellY))
        removedSource[cellIndex(chip->cellX, chip->cellY)] = chip->markSource;
    for (ActiveTask& entry : activeTasks)
        if (CountsRemovals(*entry.task, chip->markSource)) CountChip(entry, *chip);
}

// Off the board the source is -1, which equals no entry of kCauseSources, so only tasks without a
// cause can count the bonus.
void CBigBoomMode::OnBonusUsed(int32_t x, int32_t y, uint32_t, CBonus* bonus) {
    if (!bonus) return;
    const int32_t source = CBoard::OnBoard(x, y) ? removedSource[cellIndex(x, y)] : -1;
    for (ActiveTask& entry : activeTasks)
        if (CountsRemovals(*entry.task, source) && entry.task->MatchesBonus(*bonus)) Raise(entry);
}

std::unique_ptr<CChip> CBigBoomMode::CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                                int32_t gravity, float startSpeed, float acceleration) {
    std::unique_ptr<CChip> chip =
        CRoundMode::CreateChip(board, spawnX, spawnY, cellX, cellY, gravity, startSpeed, acceleration);
    if (!chip || !board) return chip;
    // A chip never completes a line as it appears; a mode whose colours
    // cannot avoid one keeps the last try.
    for (int32_t tries = 1; tries < kCreateTries && board->WouldMatchAt(cellX, cellY, chip->kind); ++tries) {
        chip.reset();
        chip = CRoundMode::CreateChip(board, spawnX, spawnY, cellX, cellY, gravity, startSpeed, acceleration);
        if (!chip) return nullptr;
    }
    // Each chip of a fill uses up one queue entry, drawn at random, and -1 leaves it plain. This
    // comes after the retries so that a rejected chip takes no bonus with it.
    if (board->firstFill && !bonusQueue.empty()) {
        const size_t i = static_cast<size_t>(kiln::randomInt()) % bonusQueue.size();
        const int32_t code = bonusQueue[i];
        bonusQueue.erase(bonusQueue.begin() + static_cast<std::ptrdiff_t>(i));
        if (code >= 0) AttachBonus(board, chip.get(), code, 4);
    }
    return chip;
}

// With an empty task list all_of is true and the result is 1.
int32_t CBigBoomMode::GetResult() {
    return std::all_of(tasks.begin(), tasks.end(), [](const BigBoomTask& t) { return t.done; }) ? 1 : 0;
}

// The board is already idle during the short wait before EndTurn, so turnEnding is needed to keep
// a new move from starting then.
bool CBigBoomMode::AcceptsInput() {
    const CBoard* board = controller ? controller->GetBoard() : nullptr;
    return board && board->IsIdle() && !turnEnding;
}

// Leaves about one entry per empty cell. With the default stock and 20 chips left, 2 of them with
// dynamite, it takes out 2 dynamite and 18 plain entries, leaving 12 bonuses and 32 plain ones for
// 44 holes. A chip whose bonuses are not in kTargetBonuses counts as plain.
void CBigBoomMode::RebuildQueue(const CBoard& board) {
    bonusQueue = bonusStock;
    auto takeFirst = [this](int32_t code) {
        const auto at = std::find(bonusQueue.begin(), bonusQueue.end(), code);
        if (at != bonusQueue.end()) bonusQueue.erase(at);
    };
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const CChip* chip = board.ChipAt(x, y);
            if (!chip) continue;
            bool stocked = false;
            for (const auto& bonus : chip->bonuses)
                for (size_t k = 0; k < kTargetBonuses.size(); ++k)
                    if (bonus && bonus->name == kTargetBonuses[k]) {
                        takeFirst(kBonusCodes[k]);
                        stocked = true;
                    }
            if (!stocked) takeFirst(-1);
        }
}

// The queue is rebuilt before firstFill is set, since CreateChip draws from it as soon as that
// flag is on. After a won round the flag is not set.
void CBigBoomMode::EndTurn(CBoard* board) {
    if (board) {
        board->scorer->Reset();
        board->scorer->ResetScore();
        board->sand.Reset();
    }
    if (auto* jewels = dynamic_cast<CJewelsElement*>(GetElement("jewels"))) {
        jewels->crystalCount.value = 0;
        jewels->crystalCount.ClearPending();
    }
    RefreshTasks();
    if (board) {
        RebuildQueue(*board);
        if (GetResult() != 1) board->firstFill = true;
    }
    matchedThisTurn = false;
}

void CBigBoomMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    // The rest runs only in the pass that is not front; otherwise the title would be queued and
    // the delay counted down in both passes.
    if (front) return;
    title.Queue();
    CBoard* board = owner ? owner->GetBoard() : nullptr;
    if (turnEndDelay > 0) {
        turnEndDelay -= dt;
        if (turnEndDelay <= 0) {
            turnEndDelay = 0;
            // Once EndTurn has run, matchedThisTurn is false, so this frame leaves at the test
            // below and neither starts another wait nor reads the score just reset.
            turnEnding = false;
            EndTurn(board);
        }
    }
    if (!matchedThisTurn) return;
    // The turn is over when the board comes to rest after a counted match. The delay set here is
    // first reduced on the next update.
    if (!turnEnding && board && board->IsIdle()) {
        turnEnding = true;
        turnEndDelay = 0.1f;
    }
    // Score tasks follow the scorer's total instead of single events. They are read from the match
    // until the wait ends, so the final score is taken in before EndTurn clears it.
    for (ActiveTask& entry : activeTasks) {
        BigBoomTask& task = *entry.task;
        if (task.done || task.target != BigBoomTask::kScore) continue;
        if (!task.spoiled && board) task.progress = std::min(board->scorer->GetScore(), task.count);
        ShowProgress(entry);
    }
}
