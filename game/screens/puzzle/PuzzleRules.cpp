/*
 * Answers the puzzle hub's questions about locks, layout, progress and notices from tables and
 * small formulas, without keeping state. Layout questions first reduce the window's size to a
 * WindowShape through windowShape, and the other functions then look their numbers up by that
 * shape. Lock questions read the profile's flags through a table of member pointers, so a story
 * stage is tied to its flag by one table row.
 */
#include "game/screens/puzzle/PuzzleRules.h"

#include <array>

#include "game/board/ElementDrawing.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/DisplayModes.h"

namespace puzzlehub {

namespace {

// The story mechanics whose stage waits for the story to open it.
struct StoryLock {
    const char* stage;
    // A pointer to a member names the flag without a profile at hand; stageOpen applies it to the
    // profile it is given.
    bool CPlayerProfile::*lock;
};
constexpr std::array<StoryLock, 5> kStoryLocks = {{
    {"dudodaruvo", &CPlayerProfile::storyLockDudodaruvo},
    {"spring", &CPlayerProfile::storyLockSpring},
    {"ice", &CPlayerProfile::storyLockIce},
    {"catch_the_frog", &CPlayerProfile::storyLockCatchTheFrog},
    {"archeology", &CPlayerProfile::storyLockArcheology},
}};

// The collection items with a notifier plate, from type 49 on; type 52 has
// no item of the collection.
constexpr int kFirstItemType = 49;
// The position is the type's offset from 49, so the order must stay as it is. The empty entry at
// index 3 keeps the later names aligned: "coin" at index 4 gives 53.
constexpr std::array<const char*, 27> kItemsByType = {
    "amber", "bluecrystall", "brooch",      "",          "coin",  "cup",   "feather", "figurine",  "flower",
    "gold",  "head",         "heads",       "helmet",    "knife", "kokos", "lupa",    "metalhead", "necklace",
    "plant", "pot",          "redcrystall", "sandglass", "scull", "shell", "snake",   "sword",     "wolf",
};

constexpr int kColumns = 2;

// Row r's anchor y is base + step r.
struct RowPlacement {
    float base, step;
};
RowPlacement rowPlacement(WindowShape shape) {
    switch (shape) {
        case WindowShape::Aspect4x3:
            return {0.395f, 0.075f};
        case WindowShape::Aspect5x4:
            return {0.4f, 0.073f};
        case WindowShape::Aspect16x10:
            return {0.332f, 0.09f};
        case WindowShape::Other:
            break;
    }
    // Shapes without a case of their own end here: rows 0 to 3 then stand at 0.29, 0.39, 0.49 and
    // 0.59.
    return {0.29f, 0.1f};
}

// The statue's uniform scale and shift by window shape; the disc's
// correction undoes the shift and lowers the disc a little more.
struct StatuePlacement {
    float scale, shiftX, shiftZ, discShiftZ;
};
StatuePlacement statuePlacement(WindowShape shape) {
    switch (shape) {
        case WindowShape::Aspect4x3:
            return {0.75f, -7.2f, 20.0f, -23.0f};
        case WindowShape::Aspect5x4:
            return {0.71f, -8.2f, 24.0f, -27.0f};
        case WindowShape::Aspect16x10:
            return {0.9f, -2.7f, 8.0f, -9.0f};
        case WindowShape::Other:
            break;
    }
    return {1.0f, 0.0f, 0.0f, 0.0f};
}

}  // namespace

bool stageOpen(const std::string& stageName, const CPlayerProfile& profile) {
    if (stageName == "get_scores") return true;
    // A match returns at once, so a story stage depends on its own lock and ignores the
    // three-mechanics lock.
    for (const StoryLock& entry : kStoryLocks)
        if (stageName == entry.stage) return !(profile.*entry.lock);
    return !profile.storyLock3Mechanics;
}

WindowShape windowShape(int width, int height) {
    if (kiln::isAspect4x3(width, height)) return WindowShape::Aspect4x3;
    if (kiln::isAspect5x4(width, height)) return WindowShape::Aspect5x4;
    if (kiln::isAspect16x10(width, height)) return WindowShape::Aspect16x10;
    return WindowShape::Other;
}

Anchor stageButtonAnchor(int button, WindowShape shape) {
    const int column = button % kColumns, row = button / kColumns;
    const RowPlacement rows = rowPlacement(shape);
    // Button 5 is column 1, row 2: x is 0.85, and y is 0.29 + 2 x 0.1 = 0.49 for the shape Other.
    return {0.15f + 0.7f * static_cast<float>(column), rows.base + rows.step * static_cast<float>(row)};
}

int stageButtonStyle(int button) {
    const int column = button % kColumns, row = button / kColumns;
    // Shifting the style by the column gives neighbours in a row different pictures: buttons 0 to
    // 7 get 1, 2, 2, 3, 3, 1, 1, 2.
    return ((row % 3) + column) % 3 + 1;
}

float playColumnAnchorY(WindowShape shape) {
    switch (shape) {
        case WindowShape::Aspect4x3:
            return 0.92f;
        case WindowShape::Aspect5x4:
            return 0.905f;
        case WindowShape::Aspect16x10:
            return 0.9575f;
        case WindowShape::Other:
            break;
    }
    return 0.995f;
}

int openedPieces(int levelCount, int level) {
    if (levelCount <= 0) return 0;
    // The division drops its remainder before the multiplication: 3 levels open 2 pieces each, so
    // level 2 gives 4.
    return (8 / levelCount) * level;
}

float pieceOpacity(int piece, int opened, bool playOpening) {
    const int shown = playOpening ? piece + 1 : piece;
    return shown < opened ? 1.0f : 0.0f;
}

int collectionNoticeType(const std::string& itemName) {
    // Must come before the search, or an empty name would match the empty entry and return type
    // 52.
    if (itemName.empty()) return 0;
    for (size_t i = 0; i < kItemsByType.size(); ++i)
        if (itemName == kItemsByType[i]) return kFirstItemType + static_cast<int>(i);
    return 0;
}

kiln::Matrix4 statueMatrix(WindowShape shape) {
    const StatuePlacement p = statuePlacement(shape);
    // Scaling first leaves the shift in unscaled units, which lets discCorrection cancel it with
    // the plain negated number.
    return matrixProduct(scaleMatrix(p.scale), kiln::Matrix4::translation(p.shiftX, 0.0f, p.shiftZ));
}

kiln::Matrix4 discCorrection(WindowShape shape) {
    const StatuePlacement p = statuePlacement(shape);
    // On a 4:3 window the statue's z shift of 20 and this -23 leave the disc 3 lower; for the
    // shape Other nothing moves.
    return kiln::Matrix4::translation(-p.shiftX, 0.0f, p.discShiftZ);
}

}  // namespace puzzlehub
