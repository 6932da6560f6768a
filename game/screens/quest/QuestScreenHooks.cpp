#include "game/screens/quest/QuestScreenHooks.h"

#include "game/screens/quest/QuestInfoScreen.h"
#include "game/screens/round/GameScreenHooks.h"

void installQuestScreenHooks() {
    GameScreenHooks& hooks = gameScreenHooks();
    if (!hooks.createQuestInfo)
        hooks.createQuestInfo = [](const std::vector<QuestTaskBase*>& goals) -> BaseScreen* {
            return new QuestInfoScreen(goals);
        };
}
