#include "game/screens/quest/QuestScreen.h"

// Stubs: filled by the drawing's task.
void QuestScreen::Draw() {}
void QuestScreen::DrawTemples() {}
void QuestScreen::DrawTempleCollapse(int) {}
void QuestScreen::DrawAmuletSlot() {}
void QuestScreen::DrawMedallionReveal(int) {}
void QuestScreen::DrawAmuletCompletion() {}
void QuestScreen::DrawMarks() {}
