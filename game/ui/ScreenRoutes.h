#pragma once
// The way a screen opens a screen of a library above its own (the round's
// pause screen the main menu, the level results the shop, the story map the
// developer launcher...). The caller names the destination and its
// arguments; one hook, which the program fills at start-up with a switch over
// every destination, makes the screen. A screen of its own library, or of one
// its library links, is made directly and never goes through here.
//
// The caller keeps its push or switch, its fade and its timing. A route that
// answers nothing (an empty hook, or a destination the hook cannot make)
// leaves the player where they are; the caller says so in its log line.
// Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "game/ui/BaseScreen.h"

class CGameController;
class QuestTaskBase;

enum class ScreenRoute {
    MainMenu,  // fromDebugLauncher
    Options,
    Help,
    StoryMap,     // fromDebugLauncher
    StoryLevels,  // fromNext
    QuestMap,
    QuestInfo,     // goals
    PuzzleHub,     // playIntro, playOpening, fromDebugLauncher (back leads there)
    LevelResults,  // controller
    TempleGrowth,  // kind, offerReplay
    Shop,
    Achievements,  // fromDebugLauncher
    Hiscores,
    Statistics,
    DebugStart,
    DebugLauncher,
};

// A destination and its arguments; a destination reads only the fields its
// line above names, the others keep their defaults.
struct ScreenRequest {
    ScreenRoute route = ScreenRoute::MainMenu;
    // Opened from the developer screen launcher (its back button leads there).
    bool fromDebugLauncher = false;
    // The story level choice opened by the results' next button.
    bool fromNext = false;
    // The puzzle hub plays the goddess intro / opens the pieces just won.
    bool playIntro = false;
    bool playOpening = false;
    // The temple growth popup's kind (5: the temple rises) and its replay offer.
    int kind = 0;
    bool offerReplay = false;
    // The finished round the level results evaluate (written into the profile).
    CGameController* controller = nullptr;
    // The quest goals the details popup shows (it does not own them).
    const std::vector<QuestTaskBase*>* goals = nullptr;
};

// The destination's name in log lines ("main menu", "shop", ...).
const char* screenRouteName(ScreenRoute route);

using ScreenRouteHook = std::function<std::unique_ptr<BaseScreen>(const ScreenRequest& request)>;

// The program's maker of every destination; empty until the program (or a
// test) fills it.
ScreenRouteHook& screenRouteHook();

// The screen of `request` made through the hook, for the caller to push or
// switch; null when the hook is empty or makes none.
std::unique_ptr<BaseScreen> openScreenRoute(const ScreenRequest& request);
// The same for a destination that takes no argument.
std::unique_ptr<BaseScreen> openScreenRoute(ScreenRoute route);
