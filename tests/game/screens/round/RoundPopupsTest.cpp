// The self-closing popups on the shipped art, fonts and texts, drawn
// headless on a null device: the unlock badges 0 to 6 with their pictures,
// texts and timing (0.3 s in, 3.0 s held, 0.3 s out, frozen while covered),
// badges out of range, and the quest-complete popup's fade around its close
// button.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "game/screens/round/BadgeScreen.h"
#include "game/screens/round/PopupFade.h"
#include "game/screens/round/QuestCompletePopupScreen.h"
#include "game/screens/round/RoundPopups.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/game/screens/ShippedScreenTest.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"

namespace {

// Drives the popups through the shared screen stack and reads their fields from outside. A pushed
// screen takes its place during a later update, so the stack tests follow a push with a
// zero-length update before they check anything. Time then passes in small frames while fades,
// clocks and the stack's size are compared with the expected schedule. A screen that closes also
// leaves the stack during an update, so the closing tests run one more zero-length frame before
// counting. The last test needs no stack and checks the ray matrix as a plain function of time.
constexpr float kPi = std::numbers::pi_v<float>;

class RoundPopupsTest : public screentest::ShippedScreenTest {
protected:
    void SetUp() override {
        // A fatal failure inside a helper returns only from that helper. The macro stops SetUp as
        // well, and the test body is then not run against half-loaded content.
        ASSERT_NO_FATAL_FAILURE(LoadShipped({"xml/materials.xml", "xml/badges.xml", "xml/fonts_sd.xml"}));
    }

    // Advances the stack by dt in steps of at most 0.05 s.
    static void run(float seconds) {
        // The small threshold keeps rounding left over from the repeated subtraction from adding a
        // stray, almost empty frame.
        while (seconds > 1e-6f) {
            const float dt = std::min(seconds, 0.05f);
            updateScreens(dt);
            seconds -= dt;
        }
    }
};

TEST_F(RoundPopupsTest, EveryBadgeShowsItsPictureAndText) {
    struct Case {
        int kind;
        const char* picture;
        const char* key;
    };
    // The keys are written out because they cannot be derived from the picture names: kind 5 shows
    // puzzle.png with the text badge_unlock_3_new.
    const Case cases[] = {
        {0, "dudodaruvo.png", "badge_unlock_dudodaruvo"},
        {1, "spring.png", "badge_unlock_spring"},
        {2, "ice.png", "badge_unlock_ice"},
        {3, "frog.png", "badge_unlock_frog"},
        {4, "archeology.png", "badge_unlock_archeology"},
        {5, "puzzle.png", "badge_unlock_3_new"},
        {6, "quest.png", "badge_unlock_quest"},
    };
    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    kiln::Picture* plaque = atlasPicture(kBadgesAtlas, "mechanics_frame.png");
    ASSERT_NE(plaque, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        kiln::Picture* picture = atlasPicture(kBadgesAtlas, c.picture);
        ASSERT_NE(picture, nullptr);
        const std::u16string text = locale.getText(c.key);
        // A missing key reads as a "Not_Found" text. Without this check the label comparison below
        // could pass with the same placeholder on both sides.
        ASSERT_EQ(text.find(u"Not_Found"), std::u16string::npos);
        std::unique_ptr<BaseScreen> screen = createBadgeScreen(c.kind);
        // The raw pointer is taken before the move gives the screen to the stack, so its widgets
        // can still be inspected.
        auto* badge = dynamic_cast<BadgeScreen*>(screen.get());
        ASSERT_NE(badge, nullptr);
        pushScreen(std::move(screen), false, false, 1.0f);
        updateScreens(0.0f);
        EXPECT_EQ(badge->text->GetText(), text);
        EXPECT_EQ(badge->text->fontId, "small_white_font");
        if (c.kind == BadgeScreen::kQuestKind) {
            // The quests' card takes the frame's place, with the text under it at twice the width.
            EXPECT_EQ(badge->frame->GetPicture(), picture);
            EXPECT_EQ(badge->badge->GetPicture(), nullptr);
            EXPECT_FLOAT_EQ(badge->text->GetAnchor().anchorY, 0.85f);
            EXPECT_FLOAT_EQ(badge->text->GetWidth(), popupWidth(600));
        } else {
            EXPECT_EQ(badge->frame->GetPicture(), plaque);
            EXPECT_EQ(badge->badge->GetPicture(), picture);
            EXPECT_FLOAT_EQ(badge->text->GetAnchor().anchorX, 0.73f);
            EXPECT_FLOAT_EQ(badge->text->GetWidth(), popupWidth(300));
            // The medallion sits in the plaque's left part, the text in its right.
            EXPECT_LT(badge->badge->GetRect().right, badge->text->GetRect().left + 1);
        }
        renderer.draws.clear();
        // Half a second is past the 0.3 s fade-in and well inside the hold, so the badge is drawn
        // fully visible.
        run(0.5f);
        badge->Draw();
        EXPECT_FALSE(renderer.draws.empty());
        resetScreenManager();
    }
}

TEST_F(RoundPopupsTest, ABadgeAppearsHoldsThreeSecondsAndDisappearsByItself) {
    // This screen stays underneath, so the stack counts 2 while the badge lives and 1 once it has
    // gone.
    pushScreen(new BaseScreen(), true, false, false, 1.0f);  // the level results
    pushScreen(createBadgeScreen(2), false, false, 1.0f);
    updateScreens(0.0f);
    auto* badge = dynamic_cast<BadgeScreen*>(getTopScreen());
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->opaque);
    // Appearing on the raised cosine.
    EXPECT_FLOAT_EQ(badge->GetFade(), 0.0f);
    updateScreens(0.1f);
    // 0.1 s is a third of the fade, so the expected value is (1 - cos 60°) / 2 = 0.25, where a
    // linear fade would give 0.33.
    EXPECT_NEAR(badge->GetFade(), (1 - std::cos(kPi * 0.1f / 0.3f)) / 2, 1e-5f);
    run(0.2f);
    EXPECT_FLOAT_EQ(badge->GetFade(), 1.0f);
    // Input does not close it.
    InputEvent press;
    press.type = kInputButtonDown;
    press.x = 640;
    press.y = 360;
    postInputEvent(&press);
    // Held for 3.0 s, its clock running with the hold.
    run(2.85f);
    // The press came at the start of the hold, so a badge that reacted to it would have closed
    // long before this check.
    EXPECT_TRUE(badge->open);
    EXPECT_NEAR(badge->clock, badge->holdTimeline.time, 1e-4f);
    EXPECT_GT(badge->clock, 2.8f);
    run(0.15f);
    EXPECT_FALSE(badge->open);
    EXPECT_GT(badge->GetFade(), 0.5f);
    run(0.15f);
    EXPECT_EQ(screenStackSize(), 2);
    // With the 0.15 s before it, this makes 0.35 s since closing began, just over the 0.3 s
    // fade-out.
    run(0.2f);
    updateScreens(0.0f);
    EXPECT_EQ(screenStackSize(), 1) << "0.3 s in, 3.0 s held and 0.3 s out";
}

TEST_F(RoundPopupsTest, ACoveredBadgeStandsStill) {
    std::unique_ptr<BaseScreen> ownedBadge = createBadgeScreen(0);
    BaseScreen* badgeScreen = ownedBadge.get();
    pushScreen(std::move(ownedBadge), false, false, 1.0f);
    updateScreens(0.0f);
    auto* badge = dynamic_cast<BadgeScreen*>(badgeScreen);
    ASSERT_NE(badge, nullptr);
    run(1.0f);
    const float clock = badge->clock;
    EXPECT_GT(badge->lastFrameTime, 0.0f);
    pushScreen(new BaseScreen(), true, false, false, 1.0f);
    updateScreens(0.0f);
    // Five seconds exceed the badge's whole life of 3.6 s, so a timer that kept running would have
    // closed it.
    run(5.0f);
    EXPECT_FLOAT_EQ(badge->clock, clock);
    EXPECT_FLOAT_EQ(badge->lastFrameTime, 0.0f) << "its particle layer is not advanced";
    EXPECT_TRUE(badge->open);
    popScreen(false, false);
    // The clock goes on from about 0.7 s to 1.7 s, short of the 3.0 s hold, so the badge still
    // exists when it is read.
    run(1.0f);
    EXPECT_GT(badge->clock, clock);
}

TEST_F(RoundPopupsTest, ABadgeOutOfRangeShowsNothing) {
    // The first two values lie directly outside the valid kinds 0 to 6, the third far beyond them.
    for (int kind : {-1, 7, 1000}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(createBadgeScreen(kind), nullptr);
        EXPECT_EQ(badgeKind(kind), nullptr);
        // Made directly, it draws nothing and is gone at once.
        pushScreen(new BaseScreen(), true, false, false, 1.0f);
        auto* badge = new BadgeScreen(kind);
        pushScreen(badge, true, false, false, 1.0f);
        updateScreens(0.0f);
        ASSERT_EQ(getTopScreen(), badge);
        renderer.draws.clear();
        badge->Draw();
        // Draws may still be waiting in the queue, so it is flushed before the empty list counts
        // as proof.
        kiln::flushDrawQueue(0, 0, -1);
        EXPECT_TRUE(renderer.draws.empty());
        // No time passes in this frame, so the badge leaves without any fade or hold.
        updateScreens(0.0f);
        EXPECT_EQ(screenStackSize(), 1);
        resetScreenManager();
    }
}

TEST_F(RoundPopupsTest, TheQuestCompletePopupComesOutOfBlackAndFadesOutWhenClosed) {
    pushScreen(new BaseScreen(), true, false, false, 1.0f);  // the quest map
    auto* popup = new QuestCompletePopupScreen();
    pushScreen(popup, true, false, false, 1.0f);
    updateScreens(0.0f);
    EXPECT_FALSE(popup->opaque);
    EXPECT_TRUE(popup->shown);
    // The black cover falls from opaque over 0.3 s.
    EXPECT_FLOAT_EQ(popup->GetFade(), 1.0f);
    updateScreens(0.1f);
    // The cover runs the curve backwards, so the cosine takes the 0.2 s still left: (1 - cos 120°)
    // / 2 = 0.75.
    EXPECT_NEAR(popup->GetFade(), (1 - std::cos(kPi * 0.2f / 0.3f)) / 2, 1e-5f);
    // Closed during its first 0.3 s: the fade starts again, from full opacity.
    popup->OnEvent(popup->closeButton.get(), 1, 0);
    EXPECT_FALSE(popup->open);
    EXPECT_FLOAT_EQ(popup->GetFade(), 1.0f);
    popup->Draw();
    // At 0.25 s the closing fade is unfinished and the popup must still be there; the next 0.1 s
    // carries it past 0.3 s.
    run(0.25f);
    EXPECT_EQ(screenStackSize(), 2);
    run(0.1f);
    updateScreens(0.0f);
    EXPECT_EQ(screenStackSize(), 1);
}

TEST_F(RoundPopupsTest, TheQuestCompleteClockRunsWhileCoveredButItsFadeWaits) {
    auto* popup = new QuestCompletePopupScreen();
    pushScreen(popup, true, false, false, 1.0f);
    updateScreens(0.0f);
    pushScreen(new BaseScreen(), true, false, false, 1.0f);
    updateScreens(0.0f);
    EXPECT_FALSE(popup->shown);
    run(1.0f);
    EXPECT_NEAR(popup->clock, 1.0f, 1e-4f);
    // A second is over three times the fade's length, so a fade that ran under the cover would
    // have reached zero.
    EXPECT_FLOAT_EQ(popup->GetFade(), 1.0f);
}

TEST(QuestRays, TurnAndSwellWithTheClock) {
    struct Case {
        float t, angle, scale;
    };
    // The angle follows a sine that peaks at 0.01 pi, or 1.8 degrees, at half a second. The scale
    // swells to 1.31 at 0.25 s but stays at 1.3 at 0.75 s, where a full sine would have shrunk it
    // to 1.29.
    const Case cases[] = {
        {0.0f, 0.0f, 1.3f},
        {0.25f, 0.01f * kPi * std::sin(kPi * 0.25f), 1.31f},
        {0.5f, 0.01f * kPi, 1.3f},
        {0.75f, 0.01f * kPi * std::sin(kPi * 0.75f), 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const kiln::Matrix4 m = questRaysMatrix(c.t);
        EXPECT_NEAR(m.m[0], c.scale * std::cos(c.angle), 1e-5f);
        EXPECT_NEAR(m.m[1], c.scale * std::sin(c.angle), 1e-5f);
        // The minus sign fixes the direction of the turn, which the cosine terms alone could not
        // tell.
        EXPECT_NEAR(m.m[4], -c.scale * std::sin(c.angle), 1e-5f);
        EXPECT_NEAR(m.m[10], c.scale, 1e-5f);
        // A zero here means the rays are not shifted along x as they turn.
        EXPECT_FLOAT_EQ(m.m[12], 0.0f);
    }
}

}  // namespace
