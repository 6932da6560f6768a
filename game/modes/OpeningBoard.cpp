#include "game/modes/OpeningBoard.h"

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"

namespace {

char letterAt(const OpeningRows& rows, int32_t x, int32_t y) {
    if (!CBoard::OnBoard(x, y)) return '.';
    return rows[static_cast<size_t>(7 - y)][x];
}

}  // namespace

uint32_t openingKind(const OpeningRows& rows, int32_t x, int32_t y) {
    switch (letterAt(rows, x, y)) {
        case 'r':
        case 'R':
            return CHIP_TYPE_RED;
        case 'g':
        case 'G':
            return CHIP_TYPE_GREEN;
        case 'b':
        case 'B':
            return CHIP_TYPE_BLUE;
        case 'v':
        case 'V':
            return CHIP_TYPE_VIOLET;
        case 'o':
        case 'O':
            return CHIP_TYPE_ORANGE;
        case 'y':
        case 'Y':
            return CHIP_TYPE_YELLOW;
        case 'w':
        case 'W':
            return CHIP_TYPE_GRAY;
        default:
            return 0;
    }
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
