#include "game/screens/puzzle/PuzzleCollectionScreen.h"

// Stubs: filled by the collection's task.
PuzzleCollectionScreen::PuzzleCollectionScreen() = default;
PuzzleCollectionScreen::~PuzzleCollectionScreen() = default;
void PuzzleCollectionScreen::Load() {}
void PuzzleCollectionScreen::Unload() {}
void PuzzleCollectionScreen::Update(float) {}
void PuzzleCollectionScreen::Draw() {}
void PuzzleCollectionScreen::HandleEvent(const InputEvent&) {}
void PuzzleCollectionScreen::Reload() {}
void PuzzleCollectionScreen::OnEvent(CGuiContainer*, int, int) {}
void PuzzleCollectionScreen::BuildSlots() {}
void PuzzleCollectionScreen::UpdateHoveredSlot(float, float) {}
void PuzzleCollectionScreen::DrawSlots(float) {}
void PuzzleCollectionScreen::DrawTooltip() {}
