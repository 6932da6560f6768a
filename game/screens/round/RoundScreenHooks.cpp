/*
 * Gives the game screen's empty hooks captureless factories, each of which makes a new screen when
 * called, so nothing is built at installation.
 */
#include "game/screens/round/RoundScreenHooks.h"

#include "game/screens/round/BossFightLossScreen.h"
#include "game/screens/round/GameScreenHooks.h"
#include "game/screens/round/PauseScreen.h"

void installRoundScreenHooks() {
    GameScreenHooks& hooks = gameScreenHooks();
    if (!hooks.createPauseScreen) hooks.createPauseScreen = []() -> BaseScreen* { return new PauseScreen(); };
    if (!hooks.createBossFightLoss)
        hooks.createBossFightLoss = []() -> BaseScreen* { return new BossFightLossScreen(); };
}
