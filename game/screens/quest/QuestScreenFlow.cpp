#include "game/screens/quest/QuestScreen.h"

// Stubs: filled by the flow's task.
void QuestScreen::Update(float) {}
void QuestScreen::HandleEvent(const InputEvent&) {}
void QuestScreen::OnEvent(CGuiContainer*, int, int) {}
void QuestScreen::OnScreenResult(BaseScreen*, int, intptr_t) {}
void QuestScreen::StartQuestRound(const QuestStep&) {}
void QuestScreen::GrantPrizeAndOfferRestart() {}
void QuestScreen::RestartQuest() {}
void QuestScreen::DiscoverRevealedMedallion() {}
