#include "game/screens/quest/QuestScreen.h"

// Stubs: filled by the screen's task.
QuestScreen::QuestScreen() {
    opaque = true;
}
QuestScreen::~QuestScreen() = default;
void QuestScreen::Load() {}
void QuestScreen::Unload() {}
void QuestScreen::FixedUpdate(float) {}
void QuestScreen::Reload() {}
void QuestScreen::QueueTutorialHints() {}
void QuestScreen::PointTutorialHints() {}
void QuestScreen::RefreshAmuletTooltip() {}
