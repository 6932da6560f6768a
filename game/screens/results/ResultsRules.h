#pragma once
// The decisions of the level results that need no pixels: where each button
// leads by game kind and result, which buttons are usable after the reveal,
// the jingle, the reveal of the rows, the order of the mechanic badges and
// the numbers of the experience bar.

#include <array>
#include <cstdint>
#include <string>

#include "game/screens/results/RoundEvaluation.h"
#include "kiln/src/graphics/SegmentTimeline.h"

struct RankRecord;

enum class ResultsButton { Next, Replay, Shop, Levels };

enum class ResultsTarget {
    Replay,             // a new game screen on the same settings
    StoryMap,           // the story map
    StoryLevels,        // the stage's level choice
    StoryLevelsOnNext,  // the stage's level choice, opened by next
    QuestMap,
    PuzzleScreen,         // the puzzle screen without its opening
    PuzzleScreenOpening,  // the puzzle screen opening the newly won pieces
    DebugStart,
    Shop
};

// The target of a button. `storyLevelIndex` is the story store's current
// level index (0-based).
ResultsTarget resultsTarget(ResultsButton button, int32_t gameKind, const std::string& mechanics,
                            int32_t storyLevelIndex, bool stageCompleted);

struct ResultsButtonStates {
    bool next = false, replay = false, shop = false, levels = false;
};
// The buttons' enable states once the reveal is over: next, replay and shop
// as the evaluation decided; levels unless the round completed its stage with
// next leading on (quest rounds excepted) or was a boss fight.
ResultsButtonStates resultsButtonStates(const RoundEvaluation& evaluation, const std::string& mechanics);

// True when the round's timer medal (0 gold, 1 silver, 2 bronze, 3 to 5
// none) plays the win jingle; otherwise the fail jingle plays, whether the
// round was won or not.
bool isWinJingle(int32_t timerMedal);

// The rows of the results appear one after another, the quest task rows
// first, with a pause of 0.25 s before each.
struct ResultsReveal {
    enum Phase { kTaskRow, kRewardRow, kAfterRows };
    ResultsReveal();
    // Starts over with no row shown.
    void Restart();
    // One frame: while rows are left, the pause advances (by `fast` when
    // skipping, else by dt) and a row is shown when it ends. Answers the
    // phase the frame was in; `shown` tells whether a row appeared.
    Phase Advance(float dt, float fast, bool skip, bool hasTasks, size_t rewardRowCount, bool& shown);

    int32_t taskRows = 0;
    uint32_t rewardRows = 0;
    kiln::CSegmentTimeline pause;
};

// The mechanic badge the results push next for the round's mechanics, or -1;
// clears its pending flag. A boss fight's first badge leaves `evaluated`
// set, so that the second (when pending) follows once the first has closed.
int32_t takeNextBadge(RoundEvaluation& evaluation, const std::string& mechanics);

// The experience shown at progress p (0 ... 1) of the count-up.
uint64_t shownExperience(uint64_t before, int64_t gained, float progress);
// The fill (0 ... 1) of the bar for experience v in its rank; the last rank
// of the ladder, 100, and a rank without a span show a full bar.
float experienceBarFill(const RankRecord& rank, uint64_t v);
// "mm:ss" of the whole seconds of a time.
std::u16string minutesAndSeconds(float seconds);
// Whether the round's mechanics name a quest round or a boss fight.
bool isQuestRound(const std::string& mechanics);
bool isBossFight(const std::string& mechanics);
