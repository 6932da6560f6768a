#include "game/screens/puzzle/PuzzleScreen.h"

// Stubs: filled by the screen's task.
PuzzleScreen::PuzzleScreen(bool intro, bool opening, bool toDebug)
    : returnToDebug(toDebug), playIntro(intro), playOpening(opening) {
    opaque = true;
}
PuzzleScreen::~PuzzleScreen() = default;
void PuzzleScreen::Load() {}
void PuzzleScreen::Unload() {}
void PuzzleScreen::FixedUpdate(float) {}
void PuzzleScreen::Reload() {}
bool PuzzleScreen::IsStageOpen(int) const {
    return true;
}
void PuzzleScreen::RefreshPieces() {}
void PuzzleScreen::CheckStageCompleted() {}
void PuzzleScreen::NotifyCollectionItem() {}
void PuzzleScreen::SelectStageButtons(int) {}
void PuzzleScreen::SetButtonsEnabled(bool) {}
void PuzzleScreen::QueueTutorialHint() {}
void PuzzleScreen::PointTutorialHints() {}
