#pragma once
// The tasks of a quest round. A task is one text of whitespace-separated
// words in a small language:
//
//   collect TARGET REQUIRED [cause CAUSE] [nomore CONDITION LIMIT]
//
// A task counts its target (chips of a colour, crystals, score, bonuses
// used, long matches made by the player), with a cause only what was
// destroyed or scored that way, and with a condition it loses its progress
// when the forbidden event happens more than LIMIT times before it is done.
// Each task draws a row anchored at the quest target: a caption on two
// lines, its count over the number to reach, a check mark once done and a
// short glow when it becomes done. Completion is kept in the profile's round
// record, not in the task.
//
// Without a renderer no text object, label or scene is made: the counting
// runs the same, so a headless round plays its tasks to the end.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/board/RoundMode.h"
#include "game/board/Scorer.h"
#include "kiln/src/graphics/SegmentTimeline.h"

class CGuiLabel;
namespace kiln {
class TextObject;
class VTAScene;
}  // namespace kiln

// A word of the task language and the part of the text keys it stands for;
// its code is its place in its table.
struct QuestWord {
    const char* word;
    const char* keyPart;
};

// Targets 0 to 16: the seven colours (0 red ... 6 white, the chip kinds
// 1 << code), 7 crystal, 8 score, 9 chip, 10 dynamite, 11 lighting,
// 12 colordiscard, 13 to 16 match4 to match7.
extern const std::array<QuestWord, 17> kQuestTargets;
// Causes 0 to 8, compared with a chip's mark source and a score's source:
// 0 to 2 the red, blue and green totems, 3 to 5 the dynamite, lightning and
// colour-discard explosions, 6 the player's match, 7 any other match,
// 8 the board's sweeps and the yellow totem.
extern const std::array<QuestWord, 9> kQuestCauses;
// Conditions 0 to 18: any totem, any bonus, a crystal, a colour of the
// player's match (3 red ... 9 white), a match of 4 or more, a shuffle the
// player asked for, one totem of each colour (12 red ... 18 white).
extern const std::array<QuestWord, 19> kQuestConditions;

constexpr int32_t kQuestTargetUnknown = 18;
constexpr int32_t kQuestTargetCrystal = 7;
constexpr int32_t kQuestTargetScore = 8;
constexpr int32_t kQuestTargetChip = 9;
constexpr int32_t kQuestCauseAny = 10;
constexpr int32_t kQuestConditionNone = 20;

// The files in the working folder a missing text's key is appended to.
constexpr const char* kQuestShortDetailFile = "quest_short_detail.txt";
constexpr const char* kQuestDetailFile = "quest_detail.txt";

// The code of a word in a table, or -1.
template <size_t N>
int32_t questWordCode(const std::array<QuestWord, N>& table, std::string_view word) {
    for (size_t i = 0; i < N; ++i)
        if (word == table[i].word) return static_cast<int32_t>(i);
    return -1;
}

class QuestTaskBase {
public:
    explicit QuestTaskBase(int32_t slot) : index(slot) {}
    virtual ~QuestTaskBase() = default;
    QuestTaskBase(const QuestTaskBase&) = delete;
    QuestTaskBase& operator=(const QuestTaskBase&) = delete;

    virtual bool IsComplete() = 0;
    virtual void OnChipDestroyed(CChip* chip) {}
    virtual bool OnTotemActivated(CGameController* controller, int32_t colour, int32_t stage) { return false; }
    virtual void OnBonusUsed(int32_t x, int32_t y, uint32_t kind, CBonus* bonus) {}
    virtual void OnMatch(MatchGroup* groups, int32_t count, int32_t callIndex, const uint8_t* groupHasSwap,
                         const int32_t* groupSwapOrder) {}
    virtual void OnShuffle(bool automatic) {}
    // Counts and draws the row in the back pass.
    virtual void Update(CGameController* controller, float dt, bool front) = 0;
    // Places the row's parts for the current window.
    virtual void Relayout() {}
    // The long text, for the screens after the round.
    virtual std::u16string GetText() { return {}; }

    int32_t index;  // the task's slot, 0 to 2
};

// A slot without a task: never complete, so a round with one is decided by
// the timer.
class EmptyQuestTask : public QuestTaskBase {
public:
    using QuestTaskBase::QuestTaskBase;
    bool IsComplete() override { return false; }
    void Update(CGameController*, float, bool) override {}
};

class CollectQuestTask : public QuestTaskBase, public CScorerListener {
public:
    // Parses the words after "collect" and builds the row.
    CollectQuestTask(int32_t slot, const std::string& words);
    ~CollectQuestTask() override;

    // The round record's flag of the slot.
    bool IsComplete() override;
    void OnChipDestroyed(CChip* chip) override;
    // Answers true (the totem is never held back by a task).
    bool OnTotemActivated(CGameController* controller, int32_t colour, int32_t stage) override;
    void OnBonusUsed(int32_t x, int32_t y, uint32_t kind, CBonus* bonus) override;
    void OnMatch(MatchGroup* groups, int32_t count, int32_t callIndex, const uint8_t* groupHasSwap,
                 const int32_t* groupSwapOrder) override;
    void OnShuffle(bool automatic) override;
    // Registers a score task with the board's scorer, clamps the progress,
    // sets the record's flag when the task becomes done (glow and
    // "sfx_quest_task_completed") and draws the row.
    void Update(CGameController* controller, float dt, bool front) override;
    void Relayout() override;
    // The long text: "collect_1_" or "collect_N_", the target's key part,
    // then "_cause_" and the cause's, then "_nomore_0_" or "_nomore_N_" and
    // the condition's; %param% is the number to reach, %param1% the limit.
    std::u16string GetText() override;
    // A score event of the board's scorer.
    void OnScore(int32_t points, int32_t source) override;

    // The caption: the key "collect_1_" or "collect_N_", the target's key
    // part and "_short", with %param% replaced by the number to reach.
    std::u16string GetShortText() const;
    // The keys of the two texts.
    std::string ShortKey() const;
    std::string LongKey() const;
    // The scorer this task listens to, or null.
    CScorer* RegisteredScorer() const { return scorer_; }
    // Leaves the scorer it listens to (which must still live).
    void LeaveScorer();

    bool textKeyLogged = false;
    kiln::CSegmentTimeline glowTimeline;
    int32_t target = kQuestTargetUnknown;
    int32_t required = 0;
    int32_t progress = 0;
    int32_t cause = kQuestCauseAny;
    int32_t condition = kQuestConditionNone;
    int32_t limit = 0;
    int32_t conditionCount = 0;
    bool resetPending = false;
    // The caption's two lines.
    std::u16string line1, line2;
    float checkTime = 0;

private:
    // One more condition event: past the limit an unfinished task starts over.
    void Bump();
    void MakeCaption();
    void MakeCount();
    void PlaceCaption();

    CScorer* scorer_ = nullptr;  // not owned
    std::unique_ptr<CGuiLabel> caption1_;
    std::unique_ptr<CGuiLabel> caption2_;
    kiln::TextObject* countText_ = nullptr;  // owned
    std::unique_ptr<kiln::VTAScene> glowScene_;
    std::unique_ptr<kiln::VTAScene> checkScene_;
};

// The task of one slot: "collect ..." a CollectQuestTask; an empty first
// word (a text of blanks) an EmptyQuestTask; any other first word an
// EmptyQuestTask and a log line.
std::unique_ptr<QuestTaskBase> parseQuestTask(const std::string& text, int32_t slot);
