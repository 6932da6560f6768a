/*
 * Turns a round's game kind, and for story rounds its mechanics, into a screen route and opens it.
 * Both public functions go through one helper, which logs a failed route and still passes the null
 * on, so callers must test the result before they switch screens.
 */
#include "game/screens/round/RoundNavigation.h"

#include <memory>
#include <utility>

#include "game/data/PlayerProfile.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/Log.h"

namespace {

std::unique_ptr<BaseScreen> made(ScreenRoute route, const char* what) {
    std::unique_ptr<BaseScreen> screen = openScreenRoute(route);
    if (!screen) KILN_WARNING("RoundNavigation: there is no %s screen to go to\n", what);
    return screen;
}

}  // namespace

std::unique_ptr<BaseScreen> createLevelMapScreen(int gameKind, const std::string& mechanics) {
    switch (gameKind) {
        case CPlayerProfile::GameStory:
            // Mechanics count only in a story round; the other kinds ignore them.
            if (mechanics == "dooms_day") return made(ScreenRoute::StoryMap, "story map");
            return made(ScreenRoute::StoryLevels, "story level choice");
        case CPlayerProfile::GameQuest:
            return made(ScreenRoute::QuestMap, "quest map");
        case CPlayerProfile::GamePuzzle:
            return made(ScreenRoute::PuzzleHub, "puzzle");
        // An unknown game kind ends here as well, not in a null.
        default:
            return made(ScreenRoute::DebugStart, "developer start");
    }
}

std::unique_ptr<BaseScreen> createMainMenuScreen() {
    return made(ScreenRoute::MainMenu, "main menu");
}
