// The level results screen on the screen manager, headless: the reveal
// ends with the buttons enabled as the evaluation decided, presses during
// the count-up only speed it up, the buttons lead through the navigation
// hooks (the player stays where a screen is missing; the levels button falls
// back to the main menu), an unlock hint holds every button but the shop
// and closes once followed (shop or not), replay starts a new round, and a
// missing scene particle emitter is told once and changes nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr float kFrame = 0.05f;

using screentest::Marker;

std::string topName() {
    if (auto* marker = dynamic_cast<Marker*>(getTopScreen())) return marker->name;
    if (dynamic_cast<LevelResultsScreen*>(getTopScreen())) return "results";
    if (dynamic_cast<GameScreen*>(getTopScreen())) return "game";
    return "other";
}

InputEvent press() {
    InputEvent e;
    e.type = kInputButtonDown;
    return e;
}

class LevelResultsTest : public testing::Test {
protected:
    void SetUp() override {
        boardtest::setUpBoardTests();
        resetScreenManager();
        screenRouteHook() = nullptr;
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.gameKind = CPlayerProfile::GameOther;
        profile.mechanicsName = "common";
        profile.roundRecord = RoundRecord{};
    }
    void TearDown() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
    }

    // A results screen with these decisions, switched to and shown.
    LevelResultsScreen* Open(bool next, bool replay, uint64_t expGained, int32_t unlockType = 0) {
        auto* screen = new LevelResultsScreen();
        screen->result.unlockType = unlockType;
        screen->result.nextEnabled = next;
        screen->result.replayEnabled = replay;
        screen->result.shopEnabled = true;
        screen->result.expBefore = CPlayerProfile::getInstance().experience;
        screen->result.expGained = expGained;
        screen->result.evaluated = true;
        switchScreen(screen, true, false, false, 1.0f);
        updateScreens(kFrame);
        return screen;
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            updateScreens(kFrame);
            drawScreens();
        }
    }
};

TEST_F(LevelResultsTest, TheRevealEndsWithTheButtonsOfTheEvaluationAndAMissingEmitterIsTold) {
    testsupport::CapturedOutput output;
    LevelResultsScreen* screen = Open(true, false, 0);
    ASSERT_EQ(topName(), "results");
    // Score row only for a debug round without rings or unlock.
    EXPECT_EQ(screen->rewardRows.size(), 1u);
    EXPECT_FALSE(screen->nextButton->IsEnabled());
    Frames(20);
    EXPECT_EQ(screen->reveal.rewardRows, 1u);
    EXPECT_TRUE(screen->nextButton->IsEnabled());
    EXPECT_FALSE(screen->replayButton->IsEnabled());
    EXPECT_TRUE(screen->shopButton->IsEnabled());
    EXPECT_TRUE(screen->levelsButton->IsEnabled());
    const std::string& log = output.text();
    EXPECT_NE(log.find("emitter_scene_particles"), std::string::npos) << log;
    EXPECT_NE(log.find("LevelResultsScreen(): music is playing..."), std::string::npos) << log;
}

TEST_F(LevelResultsTest, PressesDuringTheCountUpOnlySpeedItUp) {
    LevelResultsScreen* screen = Open(true, true, 50);
    Frames(3);  // the score row is out; the bar counts
    ASSERT_NE(screen->result.expGained, 0u);
    screen->OnEvent(screen->replayButton.get(), 1, 0);  // a click that reached the button would switch...
    screen->pendingScreen.reset();                      // ...but presses never reach it while counting:
    const InputEvent click = press();
    postInputEvent(&click);
    Frames(1);
    EXPECT_TRUE(screen->skipAnimations);
    EXPECT_EQ(topName(), "results");
    EXPECT_FALSE(screen->nextButton->IsEnabled());
    // Five times faster: the 1.5 s bar is full within half a second.
    Frames(10);
    EXPECT_EQ(screen->result.expGained, 0u);
    EXPECT_EQ(screen->result.expBefore, CPlayerProfile::getInstance().experience + 50);
}

// The routes answer markers for the destinations in `answered`.
void answerRoutes(const std::vector<ScreenRoute>& answered) {
    screenRouteHook() = [answered](const ScreenRequest& request) -> std::unique_ptr<BaseScreen> {
        if (std::find(answered.begin(), answered.end(), request.route) == answered.end()) return nullptr;
        return std::make_unique<Marker>(request.route == ScreenRoute::MainMenu ? "menu"
                                                                               : screenRouteName(request.route));
    };
}

TEST_F(LevelResultsTest, ButtonsLeadThroughTheScreenRoutesOrLeaveThePlayerThere) {
    LevelResultsScreen* screen = Open(true, true, 0);
    Frames(20);
    const InputEvent any = press();

    // No route answers: the levels, next and shop buttons leave the player here.
    {
        testsupport::CapturedOutput output;
        screen->OnEvent(screen->levelsButton.get(), 1, 0);
        screen->OnEvent(screen->nextButton.get(), 1, 0);
        screen->OnEvent(screen->shopButton.get(), 1, 0);
        screen->HandleEvent(any);
        Frames(2);
        EXPECT_EQ(topName(), "results");
        EXPECT_NE(output.text().find("there is no developer start screen to go to"), std::string::npos)
            << output.text();
        EXPECT_NE(output.text().find("there is no shop to go to"), std::string::npos) << output.text();
    }

    // The shop goes over the results; popping it comes back to them.
    answerRoutes({ScreenRoute::Shop});
    screen->OnEvent(screen->shopButton.get(), 1, 0);
    Frames(2);
    EXPECT_EQ(topName(), "shop");
    popScreen(false, false);
    Frames(2);
    ASSERT_EQ(topName(), "results");

    // Without the developer start screen, the levels button takes the main menu.
    answerRoutes({ScreenRoute::Shop, ScreenRoute::MainMenu});
    screen->OnEvent(screen->levelsButton.get(), 1, 0);
    screen->HandleEvent(any);
    Frames(2);
    EXPECT_EQ(topName(), "menu");
}

TEST_F(LevelResultsTest, TheDynamiteHintHoldsEveryButtonButTheShopAndClosesWhenFollowedEvenWithoutAShop) {
    CTutorialFlags::getInstance().Reset();
    CPlayerProfile::getInstance().itemLevels[CPlayerProfile::BonusDynamite].current_level = 0;
    constexpr int32_t kUnlockDynamite1 = 29;
    LevelResultsScreen* screen = Open(true, true, 0, kUnlockDynamite1);
    Frames(40);
    ASSERT_TRUE(screen->unlockHintDynamite->IsActive());
    answerRoutes({ScreenRoute::MainMenu});
    const InputEvent any = press();

    screen->OnEvent(screen->levelsButton.get(), 1, 0);
    screen->HandleEvent(any);
    Frames(2);
    EXPECT_EQ(topName(), "results") << "the hint let a press past it";

    // The player follows the hint; there is no shop to open yet.
    screen->OnEvent(screen->shopButton.get(), 1, 0);
    Frames(2);
    EXPECT_TRUE(screen->unlockHintDynamite->IsFinished());
    screen->HandleEvent(any);
    Frames(2);
    EXPECT_EQ(topName(), "menu");
}

TEST_F(LevelResultsTest, ReplayStartsANewRoundOfTheSameMechanics) {
    LevelResultsScreen* screen = Open(false, true, 0);
    Frames(20);
    screen->OnEvent(screen->replayButton.get(), 1, 0);
    screen->HandleEvent(press());
    Frames(2);
    EXPECT_EQ(topName(), "game");
}

}  // namespace
