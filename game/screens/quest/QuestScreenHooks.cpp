/*
 * Connects the quest screens to the shared hook tables as factories; each call creates a new
 * screen and hands it to the caller as a raw pointer.
 */
#include "game/screens/quest/QuestScreenHooks.h"

#include "game/screens/menu/MenuNavigation.h"
#include "game/screens/quest/QuestInfoScreen.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/screens/results/ResultsNavigation.h"
#include "game/screens/round/GameScreenHooks.h"
#include "game/screens/round/RoundNavigation.h"

void installQuestScreenHooks() {
    GameScreenHooks& hooks = gameScreenHooks();
    // An existing factory is kept here, whereas the three map hooks are overwritten.
    if (!hooks.createQuestInfo)
        hooks.createQuestInfo = [](const std::vector<QuestTaskBase*>& goals) -> BaseScreen* {
            return new QuestInfoScreen(goals);
        };
    const auto openMap = []() -> BaseScreen* { return new QuestScreen(); };
    menuNavigation().createQuestScreen = openMap;
    resultsNavigation().questMap = openMap;
    roundNavigation().questMap = openMap;
}
