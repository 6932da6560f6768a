#pragma once
// What the game screen opens that lives in screens of their own (the pause
// screen, the level results, the boss-fight loss screen, the loading
// screen, the quest details). Each is a named hook the owner of that screen fills; an empty
// hook is told in one log line and the round goes on as if nothing had been
// asked.

#include <functional>
#include <vector>

class BaseScreen;
class CGameController;
class QuestTaskBase;

struct GameScreenHooks {
    // The pause screen that Esc, the menu button and the loss of the window
    // focus push over the round (owned by the screen manager).
    std::function<BaseScreen*()> createPauseScreen;
    // The level results of the round that reached its results state, filled
    // from the controller (the evaluation writes the round into the profile).
    std::function<BaseScreen*(CGameController& controller)> createLevelResults;
    // The screen of a lost boss fight, shown instead of the results.
    std::function<BaseScreen*()> createBossFightLoss;
    // A loading screen of `mode` (2 leaving a round, 3 starting one) that
    // switches on to `next` after its work and owns it until then. Empty:
    // the target is switched to directly.
    std::function<BaseScreen*(int mode, BaseScreen* next)> createLoadingScreen;
    // The quest details popup over a quest round: its goals, which it shows
    // and does not own.
    std::function<BaseScreen*(const std::vector<QuestTaskBase*>& goals)> createQuestInfo;
};

GameScreenHooks& gameScreenHooks();
