/*
 * Runs the program's screen manager hooks against the real screen manager, to see that a window
 * close request and a finished achievement reach the right place. A close request queues a
 * confirmation popup, the next update puts it on the stack, and a click followed by another update
 * removes it and passes the answer to the device manager. Achievements go from a counter to the
 * event notifier, whose clock is moved by the same screen updates. The tests share global state,
 * so the fixture resets it around each one.
 */
#include <gtest/gtest.h>

#include "app/AppScreens.h"
#include "game/data/AchievementCounter.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/EventNotifier.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/render/DirectX9SceneManagerHooks.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/support/TestSupport.h"

namespace {

class AppPopups : public testing::Test {
protected:
    void SetUp() override {
        resetScreenManager();
        screenManagerHooks() = ScreenManagerHooks{};
        installScreenManagerHooks();
    }
    void TearDown() override {
        resetScreenManager();
        destroyEventNotifier();
        screenManagerHooks() = ScreenManagerHooks{};
        // `installScreenManagerHooks` sets this hook as well, and it lives outside
        // `screenManagerHooks()`, so resetting that structure alone would leave it in place.
        kiln::sceneManagerHooks().reloadScreens = nullptr;
        kiln::ResourceManager::release();
        kiln::DeviceManager::release();
    }
    testsupport::CapturedOutput quiet;
};

TEST_F(AppPopups, ClosingTheWindowAsksAndOnlyYesEndsTheMainLoop) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        // A fresh device manager starts each pass without a quit request, so the answer of one
        // pass cannot show up in the next.
        kiln::DeviceManager::release();
        screenManagerWindowEvent(5);
        screenManagerWindowEvent(5);  // a second close request while asking adds nothing
        updateScreens(0.016f);
        ASSERT_EQ(screenStackSize(), 1);
        auto* popup = dynamic_cast<ConfirmationScreen*>(getTopScreen());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->text, kiln::LocaleManager::getInstance().getText("exit_confirmation"));
        EXPECT_EQ(popup->buttonMode, ConfirmationScreen::kBoth);

        // The left button means yes and the right one no.
        popup->OnEvent((yes ? popup->widgets.left : popup->widgets.right).get(), IEventCallback::kClicked, 0);
        updateScreens(0.016f);  // the pop deletes the popup, which answers
        EXPECT_EQ(screenStackSize(), 0);
        EXPECT_EQ(kiln::DeviceManager::getInstance().isQuitRequested(), yes);
        EXPECT_FALSE(closeCallBackListener().exitDialogOpen);
    }
}

TEST_F(AppPopups, CompletedAchievementsAndEveryFrameReachTheEventNotifier) {
    // The first kind whose threshold one addition reaches.
    CAchievementCounter counter(0);
    counter.Add(CAchievementCounter::Threshold(0));
    ASSERT_TRUE(counter.complete);
    CEventNotifier& notifier = CEventNotifier::getInstance();
    EXPECT_EQ(notifier.currentType, CAchievementCounter::EventNumber(0));

    // The screen manager's frames drive it; the pause overlay's zero frames do not.
    updateScreens(0.5f);  // a frame counts at most 0.1 s
    EXPECT_NEAR(notifier.clock, 0.1f, 1e-6f);
    updateScreens(0.0f);
    EXPECT_NEAR(notifier.clock, 0.1f, 1e-6f);

    // After the shutdown's step completions are only stored.
    destroyEventNotifier();
    // `exists()` is asked here because `getInstance()` would create the notifier again and hide
    // what is being tested.
    EXPECT_FALSE(CEventNotifier::exists());
    CAchievementCounter another(1);
    another.Add(CAchievementCounter::Threshold(1));
    EXPECT_TRUE(another.complete);
    EXPECT_FALSE(CEventNotifier::exists());
}

}  // namespace
