/*
 * Turns a screen request into a new screen object and installs that factory as the shared route
 * hook. Code that knows only the destination can then open a screen without including its class.
 * The caller owns the screen returned.
 */
#include "app/AppRoutes.h"

#include <vector>

#include "game/screens/debug/DebugScreens.h"
#include "game/screens/menu/HelpScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/OptionsScreen.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/screens/quest/QuestInfoScreen.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/screens/records/AchievementsScreen.h"
#include "game/screens/records/HiscoresScreen.h"
#include "game/screens/records/StatsScreen.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/screens/story/StoryLevelScreen.h"
#include "game/screens/story/StoryScreen.h"
#include "game/screens/ziggurat/ZigguratGrowthPopupScreen.h"

// Every destination has its case and there is no default: a destination
// added to ScreenRoute without a screen here fails the build.
#pragma GCC diagnostic error "-Wswitch"
std::unique_ptr<BaseScreen> makeRouteScreen(const ScreenRequest& request) {
    // Each case reads only the request fields its screen takes and ignores the rest:
    // fromDebugLauncher has no effect on an Options request, for example. A new field must be
    // passed on here to reach a screen.
    switch (request.route) {
        case ScreenRoute::MainMenu:
            return std::make_unique<MainScreen>(request.fromDebugLauncher);
        case ScreenRoute::Options:
            return std::make_unique<OptionsScreen>();
        case ScreenRoute::Help:
            return std::make_unique<HelpScreen>();
        case ScreenRoute::StoryMap:
            return std::make_unique<StoryScreen>(request.fromDebugLauncher);
        case ScreenRoute::StoryLevels:
            return std::make_unique<StoryLevelScreen>(request.fromNext);
        case ScreenRoute::QuestMap:
            return std::make_unique<QuestScreen>();
        case ScreenRoute::QuestInfo: {
            // Stands in when the request has no goals. It is static so that a reference to it
            // stays valid after this function returns.
            static const std::vector<QuestTaskBase*> kNoGoals;
            return std::make_unique<QuestInfoScreen>(request.goals ? *request.goals : kNoGoals);
        }
        case ScreenRoute::PuzzleHub:
            return std::make_unique<PuzzleScreen>(request.playIntro, request.playOpening, request.fromDebugLauncher);
        case ScreenRoute::LevelResults: {
            // Held by its own type first, because the evaluation is called on the results screen
            // and not on the base class. Without a controller the evaluation is skipped and the
            // screen is returned as constructed. As the evaluation changes the profile, making
            // this screen twice for one round is not the same as making it once.
            auto screen = std::make_unique<LevelResultsScreen>();
            // The evaluation writes the finished round into the profile.
            if (request.controller) screen->EvaluateRound(*request.controller);
            return screen;
        }
        case ScreenRoute::TempleGrowth:
            return std::make_unique<ZigguratGrowthPopupScreen>(request.kind, request.offerReplay);
        case ScreenRoute::Shop:
            return std::make_unique<ShopScreen>();
        case ScreenRoute::Achievements:
            return std::make_unique<AchievementsScreen>(request.fromDebugLauncher);
        case ScreenRoute::Hiscores:
            return std::make_unique<HiscoresScreen>();
        case ScreenRoute::Statistics:
            return std::make_unique<StatsScreen>();
        case ScreenRoute::DebugStart:
            // The two debug destinations come from factory functions, so their classes need not be
            // known here.
            return createDebugStartScreen();
        case ScreenRoute::DebugLauncher:
            return createDebugInterfacesScreen();
    }
    // Reached only when the route holds a number that is none of the enumerators, which the
    // compiler's check cannot see.
    return nullptr;
}

void installScreenRoutes() {
    // Taken by reference, so the assignment below changes the shared hook and not a copy.
    ScreenRouteHook& hook = screenRouteHook();
    // A factory set earlier, such as a test's, stays in place, and a second call changes nothing.
    if (!hook) hook = makeRouteScreen;
}
