// Where the achievements' back button leads: the developer launcher for a
// screen opened from it (the main menu, with a log line, while no route
// answers for the launcher), else the main menu.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/screens/menu/MainScreen.h"
#include "game/screens/records/AchievementsNavigation.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/game/ui/ScopedRoutes.h"
#include "tests/support/TestSupport.h"

namespace {

using screentest::Marker;

// Walks all four combinations of the two inputs through achievementsBackTarget, giving each row
// its own routes and log capture, then checks the returned screen's type and whether the fallback
// was logged.
TEST(AchievementsNavigation, BackLeadsToTheLauncherOnlyForAScreenOpenedFromIt) {
    struct Row {
        bool fromDebugLauncher;
        bool hookFilled;
        bool toLauncher;
        bool logged;
    };
    for (const Row row : {Row{false, false, false, false}, Row{false, true, false, false}, Row{true, true, true, false},
                          Row{true, false, false, true}}) {
        // The bools print as digits, so a failure in the last row is labelled "1 0".
        SCOPED_TRACE(std::to_string(row.fromDebugLauncher) + " " + std::to_string(row.hookFilled));
        // Must be in place before the target is requested; an unfilled row passes an empty Maker
        // instead of a launcher route.
        const screentest::ScopedRoutes routes{
            row.hookFilled ? screentest::ScopedRoutes::only(
                                 ScreenRoute::DebugLauncher,
                                 [](const ScreenRequest&) { return std::make_unique<Marker>("launcher"); })
                           : screentest::ScopedRoutes::Maker{}};
        testsupport::CapturedOutput log;
        const std::unique_ptr<BaseScreen> target = achievementsBackTarget(row.fromDebugLauncher);
        if (row.toLauncher) {
            // A screen of another type casts to null, and the ASSERT then ends the whole test,
            // before the name is read through the pointer.
            const auto* marker = dynamic_cast<Marker*>(target.get());
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->name, "launcher");
        } else {
            const auto* menu = dynamic_cast<MainScreen*>(target.get());
            ASSERT_NE(menu, nullptr);
            EXPECT_FALSE(menu->openedFromDebugStart);
        }
        // Compared in both directions: the line must also be absent from the three rows that need
        // no fallback.
        EXPECT_EQ(log.contains("AchievementsScreen: no developer screen launcher; back to the main menu"), row.logged);
    }
}

}  // namespace
