/*
 * Turns a requested destination into a screen through one replaceable function, and gives each
 * destination a name for the log. Both ways of opening end in the same hook call; the short one
 * builds a request whose other fields keep their defaults. The caller owns the screen it gets
 * back.
 */
#include "game/ui/ScreenRoutes.h"

#include "game/ui/BaseScreen.h"

const char* screenRouteName(ScreenRoute route) {
    switch (route) {
        case ScreenRoute::MainMenu:
            return "main menu";
        case ScreenRoute::Options:
            return "options";
        case ScreenRoute::Help:
            return "help";
        case ScreenRoute::StoryMap:
            return "story map";
        case ScreenRoute::StoryLevels:
            return "story level choice";
        case ScreenRoute::QuestMap:
            return "quest map";
        case ScreenRoute::QuestInfo:
            return "quest details";
        case ScreenRoute::PuzzleHub:
            return "puzzle";
        case ScreenRoute::LevelResults:
            return "level results";
        case ScreenRoute::TempleGrowth:
            return "temple growth";
        case ScreenRoute::Shop:
            return "shop";
        case ScreenRoute::Achievements:
            return "achievements";
        case ScreenRoute::Hiscores:
            return "hiscores";
        case ScreenRoute::Statistics:
            return "statistics";
        case ScreenRoute::DebugStart:
            return "developer start";
        case ScreenRoute::DebugLauncher:
            return "developer screen launcher";
    }
    // Reached by a value outside the enumerators; having no default case lets a compiler warn
    // about an unnamed new route.
    return "unknown";
}

ScreenRouteHook& screenRouteHook() {
    static ScreenRouteHook hook;
    return hook;
}

std::unique_ptr<BaseScreen> openScreenRoute(const ScreenRequest& request) {
    const ScreenRouteHook& hook = screenRouteHook();
    // Calling an empty std::function throws, so an unfilled hook answers null instead.
    return hook ? hook(request) : nullptr;
}

std::unique_ptr<BaseScreen> openScreenRoute(ScreenRoute route) {
    ScreenRequest request;
    request.route = route;
    return openScreenRoute(request);
}
