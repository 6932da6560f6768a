#include "game/screens/round/RoundNavigation.h"

#include "game/data/PlayerProfile.h"
#include "kiln/src/app/Log.h"

namespace {

BaseScreen* made(const std::function<BaseScreen*()>& make, const char* what) {
    BaseScreen* screen = make ? make() : nullptr;
    if (!screen) KILN_WARNING("RoundNavigation: there is no %s screen to go to\n", what);
    return screen;
}

}  // namespace

RoundNavigation& roundNavigation() {
    static RoundNavigation navigation;
    return navigation;
}

BaseScreen* createLevelMapScreen(int gameKind, const std::string& mechanics) {
    const RoundNavigation& navigation = roundNavigation();
    switch (gameKind) {
        case CPlayerProfile::GameStory:
            if (mechanics == "dooms_day") return made(navigation.storyMap, "story map");
            return made(navigation.storyLevels, "story level choice");
        case CPlayerProfile::GameQuest:
            return made(navigation.questMap, "quest map");
        case CPlayerProfile::GamePuzzle:
            return made(
                [&navigation] { return navigation.puzzles ? navigation.puzzles(false, false, false) : nullptr; },
                "puzzle");
        default:
            return made(navigation.debugStart, "developer start");
    }
}

BaseScreen* createMainMenuScreen() {
    const RoundNavigation& navigation = roundNavigation();
    return made([&navigation] { return navigation.mainMenu ? navigation.mainMenu(false) : nullptr; }, "main menu");
}
