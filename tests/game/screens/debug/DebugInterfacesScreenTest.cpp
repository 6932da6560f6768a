// The developer screen launcher without a window: what each button opens and
// how, the plates "Notify" queues, the sample popups that answer no one, the
// developer game kind and the tooltip delay.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/debug/DebugInterfacesScreen.h"
#include "game/screens/debug/DebugScreens.h"
#include "game/screens/menu/HelpScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MoreScreen.h"
#include "game/screens/menu/OptionsScreen.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/screens/records/AchievementsScreen.h"
#include "game/screens/records/HiscoresScreen.h"
#include "game/screens/records/StatsScreen.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/round/PauseScreen.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/screens/story/ConversationScreen.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/EditScreen.h"
#include "game/ui/EventNotifier.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiTooltip.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/support/TestSupport.h"

namespace {

using Launcher = DebugInterfacesScreen;

// The launcher alone on the stack, loaded, on a fresh profile in a save
// folder of its own.
class DebugInterfacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPlayerProfile::release();
        resetScreenManager();
        kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
        CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameStory;
        switchScreen(launcher = new Launcher(), true, false, false, 1.0f);
        updateScreens(0.01f);
    }
    void TearDown() override {
        resetScreenManager();
        CEventNotifier::release();
        CPlayerProfile::release();
        kiln::DeviceManager::release();
    }
    // Clicks `button` and lets the stack change run.
    void click(int button) {
        launcher->OnEvent(launcher->buttons[button].get(), IEventCallback::kClicked, 0);
        updateScreens(0.01f);
    }

    Launcher* launcher = nullptr;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

template <class Screen>
bool is(BaseScreen* screen) {
    return dynamic_cast<Screen*>(screen) != nullptr;
}

// The opened screen's own arguments: true when they are the launcher's.
template <class Screen>
std::function<bool(BaseScreen*)> with(std::function<bool(const Screen&)> arguments) {
    return [arguments](BaseScreen* screen) {
        const auto* opened = dynamic_cast<Screen*>(screen);
        return opened && arguments(*opened);
    };
}

TEST_F(DebugInterfacesTest, EachButtonOpensItsScreenPushedOrSwitchedTo) {
    enum How { kPush, kSwitch, kPopUp };  // kPopUp: pushed at once, no fade
    struct Row {
        Launcher::Button button;
        How how;
        std::function<bool(BaseScreen*)> opens;
    };
    const std::vector<Row> rows = {
        {Launcher::kPuzzle, kPush,
         with<PuzzleScreen>([](const PuzzleScreen& s) { return s.playIntro && !s.playOpening && !s.returnToDebug; })},
        {Launcher::kStats, kPush, is<StatsScreen>},
        {Launcher::kConversation, kPopUp, is<ConversationScreen>},
        {Launcher::kMain, kSwitch, with<MainScreen>([](const MainScreen& s) { return s.openedFromDebugStart; })},
        {Launcher::kStory, kSwitch, with<StoryScreen>([](const StoryScreen& s) { return s.fromDebug; })},
        {Launcher::kExit, kPopUp, is<ConfirmationScreen>},
        {Launcher::kPause, kPush, is<PauseScreen>},
        {Launcher::kHelp, kPush, is<HelpScreen>},
        {Launcher::kEdit, kPush, with<EditScreen>([](const EditScreen& s) { return !s.listener; })},
        {Launcher::kMore, kPush, is<MoreScreen>},
        {Launcher::kLevelResults, kSwitch, is<LevelResultsScreen>},
        {Launcher::kOptions, kPush, is<OptionsScreen>},
        {Launcher::kAchievements, kSwitch,
         with<AchievementsScreen>([](const AchievementsScreen& s) { return s.fromDebugLauncher; })},
        {Launcher::kMessageBox, kPopUp, is<ConfirmationScreen>},
        {Launcher::kProfile, kPush, is<ProfileScreen>},
        {Launcher::kShop, kPush, is<ShopScreen>},
        {Launcher::kHiscores, kPush, is<HiscoresScreen>},
        {Launcher::kQuest, kSwitch, is<QuestScreen>},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        const Launcher::Opening opening = Launcher::OpeningFor(row.button);
        EXPECT_TRUE(row.opens(opening.screen.get()));
        EXPECT_EQ(opening.push, row.how != kSwitch);
        EXPECT_EQ(opening.animated, row.how != kPopUp);
    }
}

TEST_F(DebugInterfacesTest, ReturnAndCheatingOpenWhatTheDeveloperFactoriesMake) {
    struct Row {
        Launcher::Button button;
        bool push;
        std::unique_ptr<BaseScreen> (*factory)();
        const char* missing;  // the log line while the factory has no screen
    };
    for (const Row& row : {Row{Launcher::kReturn, false, createDebugStartScreen, "no debug start screen yet"},
                           Row{Launcher::kCheating, true, createCheatingScreen, "no cheat screen yet"}}) {
        SCOPED_TRACE(row.missing);
        testsupport::CapturedOutput log;
        const std::unique_ptr<BaseScreen> made = row.factory();
        const Launcher::Opening opening = Launcher::OpeningFor(row.button);
        if (made) {
            ASSERT_NE(opening.screen, nullptr);
            EXPECT_EQ(typeid(*opening.screen), typeid(*made));
            EXPECT_EQ(opening.push, row.push);
            EXPECT_TRUE(opening.animated);
        } else {
            EXPECT_EQ(opening.screen, nullptr);
            EXPECT_TRUE(log.contains(row.missing));
        }
    }
}

TEST_F(DebugInterfacesTest, ClicksPushOverTheLauncherAndOthersChangeNothing) {
    click(Launcher::kEdit);
    EXPECT_TRUE(is<EditScreen>(getTopScreen()));
    EXPECT_EQ(getScreenBelowTop(), launcher);
    popScreen(false, false);
    updateScreens(0.01f);
    ASSERT_EQ(getTopScreen(), launcher);

    // "Notify" and senders that are no button of the launcher open nothing.
    click(Launcher::kNotify);
    GuiAnchor nowhere;
    CGuiButton stranger(nowhere);
    launcher->OnEvent(&stranger, IEventCallback::kClicked, 0);
    launcher->OnEvent(nullptr, IEventCallback::kClicked, 0);
    updateScreens(0.01f);
    EXPECT_EQ(getTopScreen(), launcher);
    EXPECT_EQ(screenStackSize(), 1);
}

TEST_F(DebugInterfacesTest, NotifyTwiceQueuesFourBonusPlatesInOrder) {
    click(Launcher::kNotify);
    click(Launcher::kNotify);
    CEventNotifier& notifier = CEventNotifier::getInstance();
    std::vector<std::pair<int, int>> queued;
    for (const CEventNotifier::Event& event : notifier.queue) queued.emplace_back(event.type, event.parameter);
    EXPECT_EQ(queued, (std::vector<std::pair<int, int>>{{14, 1}, {10, 1}, {14, 1}, {10, 1}}));
    EXPECT_EQ(notifier.currentType, 14) << "the first plate shows at once";
    EXPECT_FLOAT_EQ(notifier.plate->GetDepth(), 0.5f);
    EXPECT_FLOAT_EQ(notifier.title->GetDepth(), 0.6f);
}

TEST_F(DebugInterfacesTest, TheSamplePopupsAnswerNoOne) {
    struct Row {
        Launcher::Button button;
        const char16_t* text;
        int buttons;
    };
    for (const Row& row :
         {Row{Launcher::kExit, u"Hi there. Don't look surprised! It's MAGIC!", ConfirmationScreen::kBoth},
          Row{Launcher::kMessageBox, u"You've clicked me? You've clicked ME!!! F...K!!!!", ConfirmationScreen::kYes}}) {
        SCOPED_TRACE(row.button);
        click(row.button);
        const auto* popup = dynamic_cast<ConfirmationScreen*>(getTopScreen());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->listener, nullptr);
        EXPECT_EQ(popup->text, row.text);
        EXPECT_EQ(popup->buttonMode, row.buttons);
        popScreen(false, false);
        updateScreens(0.01f);
        EXPECT_EQ(getTopScreen(), launcher);
    }
}

TEST_F(DebugInterfacesTest, LoadingAndReloadingMakeTheGameKindTheDevelopersOne) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    EXPECT_EQ(profile.gameKind, Launcher::kGameKind);
    profile.gameKind = CPlayerProfile::GameQuest;
    launcher->Reload();
    EXPECT_EQ(profile.gameKind, Launcher::kGameKind);
    EXPECT_NE(launcher->buttons[Launcher::kConversation], nullptr);
}

TEST_F(DebugInterfacesTest, StoryAndHelpShowTheirTooltipsAfterTheDelayInFixedSteps) {
    for (const Launcher::Button which : {Launcher::kStory, Launcher::kHelp}) {
        SCOPED_TRACE(which);
        CGuiButton* button = launcher->buttons[which].get();
        // Without the atlas the buttons have no size of their own.
        button->SetSize(200, 60);
        const GuiRect r = button->GetRect();
        InputEvent move;
        move.type = kInputPointerMoved;
        move.x = (r.left + r.right) / 2;
        move.y = (r.top + r.bottom) / 2;
        postInputEvent(&move);
        CGuiTooltip* tooltip = button->GetTooltip();
        ASSERT_NE(tooltip, nullptr);
        // Frames of one fixed step each, the move handled in the first.
        const int stepsBefore = static_cast<int>(tooltip->delay / 0.01f) - 2;
        for (int i = 0; i < stepsBefore; ++i) updateScreens(0.01f);
        EXPECT_TRUE(tooltip->IsStarted());
        EXPECT_FALSE(tooltip->IsShown());
        for (int i = 0; i < 4; ++i) updateScreens(0.01f);
        EXPECT_TRUE(tooltip->IsShown());

        move.x = move.y = 0;
        postInputEvent(&move);
        updateScreens(0.01f);
        EXPECT_FALSE(tooltip->IsStarted());
    }
}

}  // namespace
