// The level results' decisions without pixels: where each button leads and
// which buttons are usable by game kind and result, the jingle, the reveal of
// the rows with and without skipping, the order of the mechanic badges and
// the experience bar's numbers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/Ranks.h"
#include "game/screens/results/ResultsRules.h"

namespace {

struct RoundCase {
    const char* round;
    int32_t gameKind;
    const char* mechanics;
    int32_t storyLevel;  // the story store's current level index
    bool nextEnabled, replayEnabled, shopEnabled, stageCompleted;
    ResultsButtonStates expected;
    ResultsTarget next, levels;
};

TEST(ResultsNavigation, ButtonsAndTargetsFollowTheGameKindAndTheResult) {
    using T = ResultsTarget;
    const RoundCase cases[] = {
        {"story level lost",
         0,
         "common",
         3,
         false,
         false,
         true,
         false,
         {false, false, true, true},
         T::StoryLevelsOnNext,
         T::StoryLevels},
        {"story level won",
         0,
         "common",
         3,
         true,
         true,
         true,
         false,
         {true, true, true, true},
         T::StoryLevelsOnNext,
         T::StoryLevels},
        {"story won completing its stage on the last level",
         0,
         "ice",
         13,
         true,
         false,
         false,
         true,
         {true, false, false, false},
         T::StoryMap,
         T::StoryLevels},
        {"story won completing its stage on an earlier level",
         0,
         "ice",
         5,
         true,
         false,
         false,
         true,
         {true, false, false, false},
         T::StoryLevelsOnNext,
         T::StoryLevels},
        {"boss fight won",
         0,
         "dooms_day",
         0,
         true,
         false,
         true,
         false,
         {true, false, true, false},
         T::StoryMap,
         T::StoryLevels},
        {"quest step won for the first time",
         1,
         "quest",
         0,
         true,
         true,
         true,
         false,
         {true, true, true, true},
         T::QuestMap,
         T::QuestMap},
        {"quest step won again or lost",
         1,
         "quest",
         0,
         false,
         true,
         true,
         false,
         {false, true, true, true},
         T::QuestMap,
         T::QuestMap},
        {"quest step that completed a stage keeps the map",
         1,
         "quest",
         13,
         true,
         true,
         true,
         true,
         {true, true, true, true},
         T::QuestMap,
         T::QuestMap},
        {"puzzle level won",
         2,
         "common",
         0,
         true,
         false,
         true,
         false,
         {true, false, true, true},
         T::PuzzleScreenOpening,
         T::PuzzleScreen},
        {"puzzle level lost",
         2,
         "spring",
         0,
         false,
         true,
         true,
         false,
         {false, true, true, true},
         T::PuzzleScreenOpening,
         T::PuzzleScreen},
        {"debug round",
         3,
         "common",
         0,
         false,
         false,
         true,
         false,
         {false, false, true, true},
         T::DebugStart,
         T::DebugStart},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.round);
        RoundEvaluation evaluation;
        evaluation.nextEnabled = c.nextEnabled;
        evaluation.replayEnabled = c.replayEnabled;
        evaluation.shopEnabled = c.shopEnabled;
        evaluation.stageCompleted = c.stageCompleted;
        const ResultsButtonStates states = resultsButtonStates(evaluation, c.mechanics);
        EXPECT_EQ(states.next, c.expected.next);
        EXPECT_EQ(states.replay, c.expected.replay);
        EXPECT_EQ(states.shop, c.expected.shop);
        EXPECT_EQ(states.levels, c.expected.levels);
        EXPECT_EQ(resultsTarget(ResultsButton::Next, c.gameKind, c.mechanics, c.storyLevel, c.stageCompleted), c.next);
        EXPECT_EQ(resultsTarget(ResultsButton::Levels, c.gameKind, c.mechanics, c.storyLevel, c.stageCompleted),
                  c.levels);
        EXPECT_EQ(resultsTarget(ResultsButton::Replay, c.gameKind, c.mechanics, c.storyLevel, c.stageCompleted),
                  T::Replay);
        EXPECT_EQ(resultsTarget(ResultsButton::Shop, c.gameKind, c.mechanics, c.storyLevel, c.stageCompleted), T::Shop);
    }
}

TEST(ResultsMusic, OnlyATimerMedalPlaysTheWinJingle) {
    // The jingle is chosen from the timer medal, so a won round without a
    // timer medal plays the fail jingle.
    const bool expected[] = {true, true, true, false, false, false};
    for (int32_t medal = 0; medal <= 5; ++medal) EXPECT_EQ(isWinJingle(medal), expected[medal]) << medal;
    EXPECT_FALSE(isWinJingle(-1));
}

// Frames of 1/16 s until no row is left; the phase of each frame.
std::vector<ResultsReveal::Phase> runReveal(ResultsReveal& reveal, bool skip, bool hasTasks, size_t rows,
                                            int& rowsShown) {
    std::vector<ResultsReveal::Phase> phases;
    rowsShown = 0;
    const float dt = 1.0f / 16.0f;
    for (int frame = 0; frame < 200; ++frame) {
        bool shown = false;
        const ResultsReveal::Phase phase = reveal.Advance(dt, 5 * dt, skip, hasTasks, rows, shown);
        if (shown) ++rowsShown;
        phases.push_back(phase);
        if (phase == ResultsReveal::kAfterRows) break;
    }
    return phases;
}

TEST(ResultsReveal, TaskRowsComeFirstThenTheResultRowsAQuarterSecondApart) {
    ResultsReveal reveal;
    int shown = 0;
    const std::vector<ResultsReveal::Phase> phases = runReveal(reveal, false, true, 4, shown);
    EXPECT_EQ(shown, 7);
    EXPECT_EQ(reveal.taskRows, 3);
    EXPECT_EQ(reveal.rewardRows, 4u);
    // Four frames of 1/16 s per row: 12 frames of tasks, 16 of results, then done.
    ASSERT_EQ(phases.size(), 29u);
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(phases[i], ResultsReveal::kTaskRow) << i;
    for (size_t i = 12; i < 28; ++i) EXPECT_EQ(phases[i], ResultsReveal::kRewardRow) << i;
    EXPECT_EQ(phases.back(), ResultsReveal::kAfterRows);

    // Skipping shows a row every frame; without tasks the results start at once.
    ResultsReveal fast;
    EXPECT_EQ(runReveal(fast, true, false, 3, shown).size(), 4u);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(fast.taskRows, 0);

    // Restart starts over with nothing shown.
    fast.Restart();
    EXPECT_EQ(fast.rewardRows, 0u);
    EXPECT_EQ(runReveal(fast, false, false, 0, shown).size(), 1u);
}

struct BadgeCase {
    const char* mechanics;
    std::vector<int> pending;
    std::vector<int32_t> pushed;
};

TEST(ResultsBadges, TheRoundsMechanicsPicksItsBadgeAndABossFightShowsTwoInTurn) {
    const BadgeCase cases[] = {
        {"dudodaruvo", {BadgeDudodaruvo}, {0}},  {"spring", {BadgeSpring}, {1}},
        {"ice", {BadgeIce, BadgeSpring}, {2}},   {"catch_the_frog", {BadgeCatchTheFrog}, {3}},
        {"archeology", {BadgeArcheology}, {4}},  {"ice", {BadgeSpring}, {}},  // only the round's own mechanics counts
        {"common", {BadgeSpring, BadgeIce}, {}}, {"dooms_day", {BadgeThreeMechanics, BadgeQuest}, {5, 6}},
        {"dooms_day", {BadgeQuest}, {6}},        {"dooms_day", {BadgeThreeMechanics}, {5}},
    };
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(c.mechanics);
        RoundEvaluation evaluation;
        evaluation.evaluated = true;
        for (int badge : c.pending) evaluation.badgePending[static_cast<size_t>(badge)] = true;
        std::vector<int32_t> pushed;
        // The results take one badge per update while the evaluation stands.
        for (int update = 0; update < 5 && evaluation.evaluated; ++update)
            if (const int32_t badge = takeNextBadge(evaluation, c.mechanics); badge >= 0) pushed.push_back(badge);
        EXPECT_EQ(pushed, c.pushed);
        EXPECT_FALSE(evaluation.evaluated);
        for (int32_t badge : c.pushed) EXPECT_FALSE(evaluation.badgePending[static_cast<size_t>(badge)]);
    }
}

TEST(ResultsExperience, CountUpBarFillAndTimeText) {
    EXPECT_EQ(shownExperience(1000, 300, 0.0f), 1000u);
    EXPECT_EQ(shownExperience(1000, 300, 0.5f), 1150u);
    EXPECT_EQ(shownExperience(1000, 300, 1.0f), 1300u);
    EXPECT_EQ(shownExperience(1000, -300, 0.5f), 850u);  // a loss counts down
    EXPECT_EQ(shownExperience(1000, -1000, 1.0f), 0u);

    RankRecord rank;
    rank.rank = 7;
    rank.start = 1000;
    rank.exp = 400;
    EXPECT_FLOAT_EQ(experienceBarFill(rank, 1000), 0.0f);
    EXPECT_FLOAT_EQ(experienceBarFill(rank, 1100), 0.25f);
    EXPECT_FLOAT_EQ(experienceBarFill(rank, 5000), 1.0f);  // beyond the rank: full, never more
    EXPECT_FLOAT_EQ(experienceBarFill(rank, 900), 0.0f);   // below the rank's start: empty
    rank.exp = 0;
    EXPECT_FLOAT_EQ(experienceBarFill(rank, 1000), 1.0f);  // a rank without a span is full, no division
    rank.exp = 400;
    rank.rank = 100;
    EXPECT_FLOAT_EQ(experienceBarFill(rank, 1000), 1.0f);  // the last rank shows a full bar

    EXPECT_EQ(minutesAndSeconds(0.0f), u"00:00");
    EXPECT_EQ(minutesAndSeconds(125.9f), u"02:05");
    EXPECT_EQ(minutesAndSeconds(3599.0f), u"59:59");
    EXPECT_EQ(minutesAndSeconds(-3.0f), u"00:00");
}

}  // namespace
