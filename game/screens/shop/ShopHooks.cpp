/*
 * Points both navigation hooks at one function that allocates a new ShopScreen on each call.
 */
#include "game/screens/shop/ShopHooks.h"

#include "game/screens/results/ResultsNavigation.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/screens/story/StoryLevelNavigation.h"

void installShopHooks() {
    const auto openShop = []() -> BaseScreen* { return new ShopScreen(); };
    resultsNavigation().shop = openShop;
    storyLevelNavigation().shop = openShop;
}
