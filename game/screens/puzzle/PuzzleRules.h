#pragma once
// The puzzle hub's rules that need no device: which stages the profile's
// locks leave open, where the stage buttons stand and which picture style
// they wear, how many disc pieces a stage's progress opens, the event type
// of a collection item's notice, and the statue's placement by window shape.

#include <string>

#include "kiln/src/render/Matrix4.h"

class CPlayerProfile;

namespace puzzlehub {

// Open by name: "get_scores" always; the five story mechanics unless their
// story lock is set; any other stage unless the three-mechanics lock is set.
bool stageOpen(const std::string& stageName, const CPlayerProfile& profile);

// Button i (0..7): column i mod 2 at x = 0.15 + 0.7 c, row i div 2 at a y
// by window shape; picture style 1..3.
struct Anchor {
    float x = 0, y = 0;
};
enum class WindowShape { Aspect4x3, Aspect5x4, Aspect16x10, Other };
WindowShape windowShape(int width, int height);
Anchor stageButtonAnchor(int button, WindowShape shape);
int stageButtonStyle(int button);
// The play column's anchor y by window shape.
float playColumnAnchorY(WindowShape shape);

// Pieces opened by `level` levels won of a stage of `levelCount` levels:
// (8 div levelCount) x level; 0 for a stage without levels.
int openedPieces(int levelCount, int level);
// The opacity of piece `piece` at Load or a refresh (during an opening the
// pieces of the level just won wait).
float pieceOpacity(int piece, int opened, bool playOpening);

// The notifier type of a collection item's name (amber 49 ... wolf 75), or
// 0 for a name without one.
int collectionNoticeType(const std::string& itemName);

// The statue's base matrix and the disc's correction by window shape.
kiln::Matrix4 statueMatrix(WindowShape shape);
kiln::Matrix4 discCorrection(WindowShape shape);

}  // namespace puzzlehub
