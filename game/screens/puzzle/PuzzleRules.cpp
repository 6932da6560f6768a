#include "game/screens/puzzle/PuzzleRules.h"

#include "game/data/PlayerProfile.h"

namespace puzzlehub {

// Stubs: filled by the screen's task.
bool stageOpen(const std::string&, const CPlayerProfile&) {
    return true;
}
WindowShape windowShape(int, int) {
    return WindowShape::Other;
}
Anchor stageButtonAnchor(int, WindowShape) {
    return {};
}
int stageButtonStyle(int) {
    return 1;
}
float playColumnAnchorY(WindowShape) {
    return 0.995f;
}
int openedPieces(int, int) {
    return 0;
}
float pieceOpacity(int, int, bool) {
    return 0;
}
int collectionNoticeType(const std::string&) {
    return 0;
}
kiln::Matrix4 statueMatrix(WindowShape) {
    return kiln::Matrix4::identity();
}
kiln::Matrix4 discCorrection(WindowShape) {
    return kiln::Matrix4::identity();
}

}  // namespace puzzlehub
