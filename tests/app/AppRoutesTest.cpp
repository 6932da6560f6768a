// The program's end of the screen routes: every destination, made through
// the hook the start-up installs, is a fresh screen of its class made with
// the request's arguments.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/AppRoutes.h"
#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/screens/quest/QuestInfoScreen.h"
#include "game/screens/records/AchievementsScreen.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/story/StoryLevelScreen.h"
#include "game/screens/story/StoryScreen.h"
#include "game/screens/ziggurat/ZigguratGrowthPopupScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/support/TestSupport.h"

namespace {

// A cast to a reference throws `std::bad_cast` on a screen of another class, so a wrong route
// fails the test with an exception and the checks need no null test.
template <class T>
const T& as(const BaseScreen& screen) {
    return dynamic_cast<const T&>(screen);
}

TEST(AppRoutes, EveryRouteMakesAFreshScreenOfItsClassWithTheRequestsArguments) {
    testsupport::TempDir saves;
    // Profiles are stored below APPDATA, so it points to a temporary folder for the length of the
    // test. The folder is declared first because its path is used here, and because locals are
    // destroyed in reverse order: the variable is put back before the folder goes.
    testsupport::ScopedEnv appData("APPDATA", saves.path().c_str());
    testsupport::CapturedOutput quiet;
    CPlayerProfile::release();
    resetScreenManager();
    // The hook is emptied first, so that finding it set afterwards proves that
    // `installScreenRoutes` did it.
    screenRouteHook() = nullptr;
    installScreenRoutes();
    ASSERT_TRUE(static_cast<bool>(screenRouteHook()));

    // The controller and the goals are handed to the requests by address, so both are declared
    // before the table and outlive each screen made from it.
    CGameController controller;
    const std::vector<QuestTaskBase*> goals;
    // One row for each destination: `ask` fills in the arguments that the route takes, and `check`
    // looks for them in the finished screen. Routes without arguments use `none` and `nothing`,
    // and for them the class name and the freshness are what is tested.
    struct Row {
        ScreenRoute route;
        const char* className;
        std::function<void(ScreenRequest&)> ask;  // the arguments
        std::function<void(const BaseScreen&)> check;
    };
    const auto none = [](ScreenRequest&) {};
    const auto nothing = [](const BaseScreen&) {};
    const Row rows[] = {
        {ScreenRoute::MainMenu, "class MainScreen", [](ScreenRequest& r) { r.fromDebugLauncher = true; },
         [](const BaseScreen& s) { EXPECT_TRUE(as<MainScreen>(s).openedFromDebugStart); }},
        {ScreenRoute::Options, "class OptionsScreen", none, nothing},
        {ScreenRoute::Help, "class HelpScreen", none, nothing},
        {ScreenRoute::StoryMap, "class StoryScreen", [](ScreenRequest& r) { r.fromDebugLauncher = true; },
         [](const BaseScreen& s) { EXPECT_TRUE(as<StoryScreen>(s).fromDebug); }},
        {ScreenRoute::StoryLevels, "class StoryLevelScreen", [](ScreenRequest& r) { r.fromNext = true; },
         [](const BaseScreen& s) { EXPECT_TRUE(as<StoryLevelScreen>(s).fromNext); }},
        {ScreenRoute::QuestMap, "class QuestScreen", none, nothing},
        {ScreenRoute::QuestInfo, "class QuestInfoScreen", [&goals](ScreenRequest& r) { r.goals = &goals; },
         [&goals](const BaseScreen& s) { EXPECT_EQ(as<QuestInfoScreen>(s).goals, goals); }},
        {ScreenRoute::PuzzleHub, "class PuzzleScreen",
         [](ScreenRequest& r) {
             // Two of the three flags are set and the intro flag is left at its default. The check
             // below expects exactly that pattern, so a route that mixed up the flags would be
             // noticed.
             r.playOpening = true;
             r.fromDebugLauncher = true;
         },
         [](const BaseScreen& s) {
             const auto& hub = as<PuzzleScreen>(s);
             EXPECT_FALSE(hub.playIntro);
             EXPECT_TRUE(hub.playOpening);
             EXPECT_TRUE(hub.returnToDebug);
         }},
        // The evaluation wrote the finished round into the results.
        {ScreenRoute::LevelResults, "class LevelResultsScreen",
         [&controller](ScreenRequest& r) { r.controller = &controller; },
         [](const BaseScreen& s) { EXPECT_TRUE(as<LevelResultsScreen>(s).result.evaluated); }},
        {ScreenRoute::TempleGrowth, "class ZigguratGrowthPopupScreen",
         [](ScreenRequest& r) {
             // The value 5 only has to differ from the default to show that the kind is passed on,
             // and `offerReplay` is set for the same reason.
             r.kind = 5;
             r.offerReplay = true;
         },
         [](const BaseScreen& s) {
             const auto& popup = as<ZigguratGrowthPopupScreen>(s);
             EXPECT_EQ(popup.kind, 5);
             EXPECT_TRUE(popup.offerReplay);
         }},
        {ScreenRoute::Shop, "class ShopScreen", none, nothing},
        // The menu's achievements lead back to the menu.
        {ScreenRoute::Achievements, "class AchievementsScreen", none,
         [](const BaseScreen& s) { EXPECT_FALSE(as<AchievementsScreen>(s).fromDebugLauncher); }},
        {ScreenRoute::Hiscores, "class HiscoresScreen", none, nothing},
        {ScreenRoute::Statistics, "class StatsScreen", none, nothing},
        {ScreenRoute::DebugStart, "class DebugStartScreen", none, nothing},
        {ScreenRoute::DebugLauncher, "class DebugInterfacesScreen", none, nothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(screenRouteName(row.route));
        // The request is built anew for each row, so the arguments of one route cannot leak into
        // the next.
        ScreenRequest request;
        request.route = row.route;
        row.ask(request);
        // Both screens are kept alive at the same time. If the first were deleted before the
        // second was made, the allocator could hand out the same address again and the comparison
        // of pointers would mean nothing.
        const std::unique_ptr<BaseScreen> first = openScreenRoute(request);
        const std::unique_ptr<BaseScreen> second = openScreenRoute(request);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first.get(), second.get()) << "one screen handed out twice";
        EXPECT_EQ(screenClassName(*first), row.className);
        // Only the first screen is checked for its arguments, since the second came from the same
        // unchanged request.
        row.check(*first);
    }
    // The screens are already gone here, because their owners end with each pass of the loop. The
    // hook and the shared objects are then cleared so that later tests start without them.
    screenRouteHook() = nullptr;
    resetScreenManager();
    CPlayerProfile::release();
    kiln::DeviceManager::release();
}

}  // namespace
