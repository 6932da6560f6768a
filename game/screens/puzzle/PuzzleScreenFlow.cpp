#include "game/screens/puzzle/PuzzleScreen.h"

// Stubs: filled by the flow's task.
void PuzzleScreen::Update(float) {}
void PuzzleScreen::HandleEvent(const InputEvent&) {}
void PuzzleScreen::OnEvent(CGuiContainer*, int, int) {}
void PuzzleScreen::StartRound() {}
