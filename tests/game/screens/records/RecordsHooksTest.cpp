// The menus' hooks to the records' screens: the main menu's achievements
// button and the more menu's hiscores and statistics each get a hook that
// makes a fresh screen of its kind (the menu hands it to the screen manager,
// which owns it), the achievements opened as the menu's own and not the
// developer launcher's; the hooks of the other libraries' screens stay as
// they were, and installing again changes nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/screens/menu/MenuNavigation.h"
#include "game/screens/records/AchievementsScreen.h"
#include "game/screens/records/HiscoresScreen.h"
#include "game/screens/records/RecordsScreenHooks.h"
#include "game/screens/records/StatsScreen.h"

namespace {

// The program's hooks are put back when a test leaves.
class RecordsHooksTest : public testing::Test {
protected:
    void TearDown() override { menuNavigation() = saved; }
    MenuNavigation saved = menuNavigation();
};

// Two screens from one hook: both of kind T, and not the same screen.
template <class T>
testing::AssertionResult MakesFreshScreens(const std::function<BaseScreen*()>& hook, const char* name) {
    if (!hook) return testing::AssertionFailure() << "the " << name << " hook is empty";
    BaseScreen* const one = hook();
    BaseScreen* const other = hook();
    // A screen handed out twice is left alone: the hook may hand it out again.
    if (one && one == other) return testing::AssertionFailure() << "the " << name << " hook hands out one screen twice";
    const std::unique_ptr<BaseScreen> first(one), second(other);
    if (!dynamic_cast<T*>(one) || !dynamic_cast<T*>(other))
        return testing::AssertionFailure() << "the " << name << " hook makes a screen of another kind";
    return testing::AssertionSuccess();
}

TEST_F(RecordsHooksTest, EachRecordsHookMakesAFreshScreenOfItsKind) {
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "installed " << round << " time(s)");
        installRecordsScreenHooks();
        const MenuNavigation& hooks = menuNavigation();
        EXPECT_TRUE(MakesFreshScreens<HiscoresScreen>(hooks.createHiscoresScreen, "hiscores"));
        EXPECT_TRUE(MakesFreshScreens<StatsScreen>(hooks.createStatsScreen, "statistics"));
        ASSERT_TRUE(MakesFreshScreens<AchievementsScreen>(hooks.createAchievementsScreen, "achievements"));
        // Opened from the main menu, the achievements lead back to it.
        const std::unique_ptr<BaseScreen> achievements(hooks.createAchievementsScreen());
        EXPECT_FALSE(dynamic_cast<AchievementsScreen&>(*achievements).fromDebugLauncher);
    }
}

TEST_F(RecordsHooksTest, TheOtherScreensHooksAreLeftAsTheyWere) {
    // Hooks the other libraries filled before: each counts its calls.
    int calls = 0;
    const auto other = [&calls] {
        ++calls;
        return static_cast<BaseScreen*>(nullptr);
    };
    MenuNavigation& hooks = menuNavigation();
    hooks = {};
    hooks.createStoryScreen = hooks.createQuestScreen = hooks.createPuzzleScreen = other;
    hooks.createMoreScreen = hooks.createProfileScreen = hooks.createHelpScreen = other;
    hooks.createProfileScreenDroppingSlot = [&calls](int) {
        ++calls;
        return static_cast<BaseScreen*>(nullptr);
    };

    installRecordsScreenHooks();
    for (const std::function<BaseScreen*()>* hook :
         {&hooks.createStoryScreen, &hooks.createQuestScreen, &hooks.createPuzzleScreen, &hooks.createMoreScreen,
          &hooks.createProfileScreen, &hooks.createHelpScreen}) {
        ASSERT_TRUE(*hook) << "a hook of another screen was emptied";
        EXPECT_EQ((*hook)(), nullptr) << "a hook of another screen was replaced";
    }
    ASSERT_TRUE(hooks.createProfileScreenDroppingSlot) << "the damaged profile's hook was emptied";
    EXPECT_EQ(hooks.createProfileScreenDroppingSlot(2), nullptr) << "the damaged profile's hook was replaced";
    EXPECT_EQ(calls, 7) << "a hook of another screen was replaced";
}

}  // namespace
