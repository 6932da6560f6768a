/*
 * Reads chip kinds and marks from opening boards written as text, and tests for a given story
 * level.
 */
#include "game/modes/OpeningBoard.h"

#include <cctype>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"

namespace {

char letterAt(const OpeningRows& rows, int32_t x, int32_t y) {
    // The dot is no capital, so openingMarked is false off the board.
    if (!CBoard::OnBoard(x, y)) return '.';
    // Rows are stored top first while y counts from the bottom: y 7 reads row 0.
    return rows[static_cast<size_t>(7 - y)][x];
}

}  // namespace

uint32_t openingKind(const OpeningRows& rows, int32_t x, int32_t y) {
    return chipKindOfLetter(static_cast<char>(std::tolower(static_cast<unsigned char>(letterAt(rows, x, y)))));
}

bool openingMarked(const OpeningRows& rows, int32_t x, int32_t y) {
    const char c = letterAt(rows, x, y);
    return c >= 'A' && c <= 'Z';
}

bool onStoryLevel(int32_t stage, int32_t level) {
    const CStoryStore& story = CStoryStore::getInstance();
    return CPlayerProfile::getInstance().gameKind == CPlayerProfile::GameStory && story.storyCurrentStage == stage &&
           story.currentLevel == level;
}
