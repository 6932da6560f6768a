#pragma once
// Helpers of the round-mode tests: a story level for the length of a scope,
// a chip made by the board's mode, and a round timer run out.

#include <memory>
#include <string>

#include "game/board/Chip.h"
#include "game/board/TimerElement.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/modes/MissingTexts.h"
#include "tests/game/board/BoardTestSupport.h"

namespace modetest {

// The profile on a story level for the length of a scope.
struct OnStoryLevel {
    OnStoryLevel(int32_t stage, int32_t level) {
        CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameStory;
        CStoryStore::getInstance().storyCurrentStage = stage;
        CStoryStore::getInstance().currentLevel = level;
    }
    ~OnStoryLevel() {
        CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameOther;
        CStoryStore::getInstance().storyCurrentStage = 0;
        CStoryStore::getInstance().currentLevel = 0;
    }
    OnStoryLevel(const OnStoryLevel&) = delete;
    OnStoryLevel& operator=(const OnStoryLevel&) = delete;
};

// A new chip for a cell, made by the mode of the test board.
inline std::unique_ptr<CChip> newChip(boardtest::TestBoard& t, int32_t x, int32_t y) {
    return std::unique_ptr<CChip>(t.mode().CreateChip(&t.board(), 0, 0, x, y, 0, 2.0f, 30.0f));
}

// The mode's round timer.
inline CTimerElement& timerOf(CRoundMode& mode) {
    return dynamic_cast<CTimerElement&>(*mode.GetElement("timer"));
}

// For its life the missing-text notes go to the working folder, as in the
// game, rather than to the test run's own folder.
class NotesInWorkingFolder {
public:
    NotesInWorkingFolder() : saved_(missingTextFolder()) { setMissingTextFolder(""); }
    ~NotesInWorkingFolder() { setMissingTextFolder(saved_); }
    NotesInWorkingFolder(const NotesInWorkingFolder&) = delete;
    NotesInWorkingFolder& operator=(const NotesInWorkingFolder&) = delete;

private:
    std::string saved_;
};

}  // namespace modetest
