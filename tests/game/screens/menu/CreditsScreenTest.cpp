// The credits without a window: how fast they scroll, where they lead when
// they end (once, however many reasons to end come together), and the text
// staying in step with the scroll across a reload.

#include <gtest/gtest.h>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/CreditsScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "game/ui/SkipHint.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/TextObject.h"
#include "tests/support/TestSupport.h"

namespace {

// A fresh profile, an empty screen stack and a 1920 x 1080 window.
class CreditsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPlayerProfile::release();
        resetScreenManager();
        screenRouteHook() = nullptr;
        kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
        CPlayerProfile::getInstance().nameNotApproved = false;
    }
    void TearDown() override {
        resetScreenManager();
        ZigguratModel::Unload();
        CPlayerProfile::release();
        kiln::DeviceManager::release();
    }

    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

// The more menu the credits are pushed over.
struct Below : BaseScreen {};

InputEvent eventOf(int32_t type) {
    InputEvent event;
    event.type = type;
    return event;
}

void settle() {
    for (int i = 0; i < 40; ++i) updateScreens(0.1f);
}

TEST_F(CreditsScreenTest, ScrollsSixtyReferencePixelsPerSecondFromAboutHalfTheWindow) {
    struct Row {
        unsigned height;
        float start, perSecond;
    };
    for (const Row row : {Row{1080, 540, 60}, Row{720, 360, 40}, Row{1081, 541, 60}}) {
        SCOPED_TRACE(row.height);
        kiln::DeviceManager::getInstance().setWindowSize(1920, row.height);
        CreditsScreen credits(0);
        EXPECT_EQ(credits.scrollOffset, row.start);
        for (int i = 0; i < 100; ++i) credits.FixedUpdate(0.01f);
        EXPECT_NEAR(credits.scrollOffset, row.start - row.perSecond, 1e-3f);
        EXPECT_FLOAT_EQ(credits.lastStep, 0.01f);
    }
}

TEST_F(CreditsScreenTest, SkipHintPulsesOnceASecond) {
    struct Row {
        float clock;
        uint32_t alpha;
    };
    for (const Row row : {Row{0.0f, 127}, Row{0.25f, 255}, Row{0.75f, 0}, Row{1.25f, 255}}) {
        SCOPED_TRACE(row.clock);
        EXPECT_EQ(skipHintColor(row.clock), (row.alpha << 24) | 0xFFFFFFu);
    }
}

TEST_F(CreditsScreenTest, APressAloneDoesNotEndTheCredits) {
    auto* credits = new CreditsScreen(0);
    switchScreen(credits, true, false, false, 1.0f);
    settle();
    InputEvent press = eventOf(kInputButtonDown);
    postInputEvent(&press);
    settle();
    EXPECT_EQ(getTopScreen(), credits);
    EXPECT_FALSE(credits->ended);
}

TEST_F(CreditsScreenTest, EndsOnceAndLeadsWhereTheyWereOpenedFrom) {
    struct Row {
        const char* what;
        int afterOutro;
        bool scrolledOut;  // else a release and a key in one frame
    };
    const Row rows[] = {
        {"from the more menu, a release and a key", 0, false},
        {"from the more menu, the text scrolled out, then a key", 0, true},
        {"after the outro, a release and a key", 1, false},
        {"after the outro, the text scrolled out, then a key", 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        resetScreenManager();
        auto* below = new Below();
        switchScreen(below, true, false, false, 1.0f);
        auto* credits = new CreditsScreen(row.afterOutro);
        pushScreen(credits, true, false, false, 1.0f);
        settle();
        ASSERT_EQ(getTopScreen(), credits);
        if (row.scrolledOut) {
            credits->scrollOffset = -credits->endDistance - 1.0f;
            updateScreens(0.0f);
        } else {
            InputEvent release = eventOf(kInputButtonUp);
            postInputEvent(&release);
        }
        InputEvent key = eventOf(kInputKeyDown);
        postInputEvent(&key);
        settle();
        ASSERT_EQ(screenStackSize(), 1);
        if (row.afterOutro)
            EXPECT_NE(dynamic_cast<MainScreen*>(getTopScreen()), nullptr);
        else
            EXPECT_EQ(getTopScreen(), below);
    }
}

TEST_F(CreditsScreenTest, ReloadKeepsTheTextInStepWithTheScroll) {
    CreditsScreen credits(0);
    credits.Load();
    ASSERT_NE(credits.text, nullptr);
    const float home = credits.text->y;
    EXPECT_EQ(home, CreditsScreen::StartOffset(1080));
    for (int i = 0; i < 250; ++i) credits.FixedUpdate(0.01f);
    const float offset = credits.scrollOffset;
    credits.clock = 3.5f;
    credits.Reload();
    ASSERT_NE(credits.text, nullptr);
    EXPECT_EQ(credits.text->y, home) << "the scroll offset would count twice";
    EXPECT_EQ(credits.scrollOffset, offset);
    EXPECT_EQ(credits.clock, 3.5f);
}

TEST_F(CreditsScreenTest, TheTempleTurnsAtThirtyPercentUnderTheCreditsAndIsLeftIdle) {
    CreditsScreen credits(0);
    credits.Load();
    ZigguratModel& temple = ZigguratModel::getInstance();
    EXPECT_EQ(temple.state(), kZigguratAchievements);
    temple.turnSpeed = 5.0f;  // left turning fast by a drag on the menu
    const float angle = temple.orbitAngle();
    credits.FixedUpdate(0.01f);
    EXPECT_NEAR(temple.orbitAngle() - angle, 5.0f * 0.003f * 0.1f, 1e-7f);
    EXPECT_FLOAT_EQ(temple.turnSpeed, 4.6f);
    temple.zoom = 2.0f;
    temple.achievementsShown = true;
    credits.FixedUpdate(0.01f);
    EXPECT_FLOAT_EQ(temple.zoom, 1.0f);
    credits.Unload();
    EXPECT_EQ(temple.state(), kZigguratIdle);
    EXPECT_FALSE(temple.achievementsShown);
}

}  // namespace
