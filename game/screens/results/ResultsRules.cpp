/*
 * Holds the results screen's decisions as functions of their arguments, with no access to profile
 * or stores. Button targets and enable states follow from game kind, mechanics and the finished
 * evaluation. ResultsReveal keeps the row counts and one shared pause between frames, so Restart
 * must run before a second reveal. takeNextBadge changes the evaluation it is given, and the
 * remaining functions turn experience and time into what is displayed.
 */
#include "game/screens/results/ResultsRules.h"

#include <cmath>
#include <cstdio>

#include "game/data/PlayerProfile.h"
#include "game/data/Ranks.h"

bool isQuestRound(const std::string& mechanics) {
    return mechanics == "quest";
}

bool isBossFight(const std::string& mechanics) {
    return mechanics == "dooms_day";
}

ResultsTarget resultsTarget(ResultsButton button, int32_t gameKind, const std::string& mechanics,
                            int32_t storyLevelIndex, bool stageCompleted) {
    switch (button) {
        case ResultsButton::Replay:
            return ResultsTarget::Replay;
        case ResultsButton::Shop:
            return ResultsTarget::Shop;
        case ResultsButton::Levels:
            switch (gameKind) {
                case CPlayerProfile::GameStory:
                    return ResultsTarget::StoryLevels;
                case CPlayerProfile::GameQuest:
                    return ResultsTarget::QuestMap;
                case CPlayerProfile::GamePuzzle:
                    return ResultsTarget::PuzzleScreen;
                default:
                    return ResultsTarget::DebugStart;
            }
        // Next alone leaves this switch, because its target also depends on the mechanics and on
        // whether the stage was completed.
        case ResultsButton::Next:
            break;
    }
    switch (gameKind) {
        case CPlayerProfile::GameStory:
            // The boss fight and the stage's last level, once it completes
            // the stage, lead back to the map.
            if (isBossFight(mechanics) || (storyLevelIndex == 13 && stageCompleted)) return ResultsTarget::StoryMap;
            return ResultsTarget::StoryLevelsOnNext;
        case CPlayerProfile::GameQuest:
            return ResultsTarget::QuestMap;
        case CPlayerProfile::GamePuzzle:
            return ResultsTarget::PuzzleScreenOpening;
        default:
            return ResultsTarget::DebugStart;
    }
}

ResultsButtonStates resultsButtonStates(const RoundEvaluation& evaluation, const std::string& mechanics) {
    ResultsButtonStates states;
    states.next = evaluation.nextEnabled;
    states.replay = evaluation.replayEnabled;
    states.shop = evaluation.shopEnabled;
    states.levels =
        !((evaluation.stageCompleted && evaluation.nextEnabled && !isQuestRound(mechanics)) || isBossFight(mechanics));
    return states;
}

bool isWinJingle(int32_t timerMedal) {
    return timerMedal == 0 || timerMedal == 1 || timerMedal == 2;
}

ResultsReveal::ResultsReveal() {
    pause.AddSegment(0.25f);
}

void ResultsReveal::Restart() {
    pause.Reset();
    taskRows = 0;
    rewardRows = 0;
}

ResultsReveal::Phase ResultsReveal::Advance(float dt, float fast, bool skip, bool hasTasks, size_t rewardRowCount,
                                            bool& shown) {
    shown = false;
    Phase phase;
    if (taskRows < 3 && hasTasks)
        phase = kTaskRow;
    else if (rewardRows < rewardRowCount)
        phase = kRewardRow;
    else
        return kAfterRows;
    // A call shows at most one row, however large `fast` is, and Reset drops the surplus: at 0.1 s
    // a frame, each row takes three frames.
    pause.Advance(skip ? fast : dt);
    if (pause.IsFinished()) {
        pause.Reset();
        shown = true;
        if (phase == kTaskRow)
            ++taskRows;
        else
            ++rewardRows;
    }
    return phase;
}

int32_t takeNextBadge(RoundEvaluation& evaluation, const std::string& mechanics) {
    evaluation.evaluated = false;
    auto take = [&evaluation](int badge) -> int32_t {
        // A reference, so clearing it below clears the flag in the evaluation and the same badge
        // is not handed out twice.
        bool& pending = evaluation.badgePending[static_cast<size_t>(badge)];
        if (!pending) return -1;
        pending = false;
        return badge;
    };
    if (mechanics == "dudodaruvo") return take(BadgeDudodaruvo);
    if (mechanics == "spring") return take(BadgeSpring);
    if (mechanics == "ice") return take(BadgeIce);
    if (mechanics == "catch_the_frog") return take(BadgeCatchTheFrog);
    if (mechanics == "archeology") return take(BadgeArcheology);
    if (isBossFight(mechanics)) {
        // With both badges pending, the first call gives BadgeThreeMechanics and sets `evaluated`;
        // the second gives BadgeQuest and leaves it false.
        if (const int32_t first = take(BadgeThreeMechanics); first >= 0) {
            // The quest badge follows once this one has closed.
            evaluation.evaluated = evaluation.badgePending[BadgeQuest];
            return first;
        }
        return take(BadgeQuest);
    }
    return -1;
}

uint64_t shownExperience(uint64_t before, int64_t gained, float progress) {
    // The part is signed and cut toward zero, so a loss counts down: 500 before, -100 gained and
    // progress 0.5 give -50, and the unsigned addition wraps round to 450.
    const auto part = static_cast<int64_t>(static_cast<double>(progress) * static_cast<double>(gained));
    return before + static_cast<uint64_t>(part);
}

float experienceBarFill(const RankRecord& rank, uint64_t v) {
    if (rank.rank == 100 || rank.exp == 0) return 1.0f;
    // Both values become doubles before the subtraction, since an unsigned `v` below the start
    // would wrap. With start 1000 and exp 400, 1100 fills 0.25 and 900 is held at 0.
    const double fill = (static_cast<double>(v) - static_cast<double>(rank.start)) / static_cast<double>(rank.exp);
    return fill > 1.0 ? 1.0f : static_cast<float>(fill < 0.0 ? 0.0 : fill);
}

std::u16string minutesAndSeconds(float seconds) {
    // Negative times count as zero and fractions are dropped: 95.7 gives "01:35". Minutes do not
    // roll over into hours, so 6000 seconds give "100:00".
    const int s = seconds > 0 ? static_cast<int>(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%d%d:%d%d", (s / 60) / 10, (s / 60) % 10, (s % 60) / 10, (s % 60) % 10);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}
