// The intro's rules without a window: the "splash.ini" lines, what each
// moment of a page draws, the hurrying of the sequence and its way on to the
// loading screen, and the Shift key's clearing of the launch count.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/debug/DebugStartScreen.h"
#include "game/screens/menu/IntroScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/support/TestSupport.h"

namespace {

struct Target : BaseScreen {};

TEST(IntroSplashLines, KeepsPageLinesAndDropsTheNamesLastCharacter) {
    struct Row {
        const char* what;
        const char* text;
        std::vector<SplashLine> expected;
    };
    const Row rows[] = {
        {"a CR LF line", "logo=4;1.5;textures/a.png\r\n", {{4, 1.5f, "textures/a.png"}}},
        {"a bare LF loses the name's own last character", "logo=4;1.5;textures/a.png\n", {{4, 1.5f, "textures/a.pn"}}},
        {"the last line without a line end", "a=1;2;x.png\r\nb=3;0.5e1;y.png\r", {{1, 2, "x.png"}, {3, 5, "y.png"}}},
        {"a comment", "#logo=4;1.5;textures/a.png\r\n", {}},
        {"two fields", "logo=4;1.5\r\n", {}},
        {"an empty field", "logo=4;;a.png\r\n", {}},
        {"no value", "logo=\r\nlogo\r\n", {}},
        {"the value ends at the next '='", "logo=2;1;a.png\r=junk\r\n", {{2, 1, "a.png"}}},
        {"fields that are no number read 0", "logo=soon;-1.5s;a.png\r\n", {{0, -1.5f, "a.png"}}},
        {"an empty key", "=2;1;a.png\r\n", {{2, 1, "a.png"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<SplashLine> lines = parseSplashLines(row.text);
        ASSERT_EQ(lines.size(), row.expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_FLOAT_EQ(lines[i].showDuration, row.expected[i].showDuration);
            EXPECT_FLOAT_EQ(lines[i].fadeDuration, row.expected[i].fadeDuration);
            EXPECT_EQ(lines[i].image, row.expected[i].image);
        }
    }
}

TEST(IntroFrame, FadesFromBlackInShowsAndFadesOrCrossFades) {
    using L = IntroLayer;
    constexpr uint32_t kPage = 0x123456, kNext = 0xFFFFFF;
    struct Row {
        const char* what;
        float time;
        std::optional<uint32_t> next;
        std::vector<IntroDraw> expected;
    };
    // A quarter into each one-second segment: a rise is at 63, a fall at 191.
    const Row rows[] = {
        {"black turns into the page colour", 0.25f, kNext, {{L::Base, 0xFF000000}, {L::Cover, 0x3F123456}}},
        {"the picture fades in",
         1.25f,
         kNext,
         {{L::Base, 0xFF123456}, {L::Picture, 0xFFFFFFFF}, {L::Cover, 0xBF123456}}},
        {"shown", 2.25f, kNext, {{L::Base, 0xFF123456}, {L::Picture, 0xFFFFFFFF}}},
        {"the last page fades to black",
         3.25f,
         std::nullopt,
         {{L::Base, 0xFF123456}, {L::Picture, 0xFFFFFFFF}, {L::Cover, 0x3F000000}}},
        {"a cross-fade to the next page",
         3.25f,
         kNext,
         {{L::Base, 0xFF123456}, {L::Picture, 0xBFFFFFFF}, {L::Base, 0x3FFFFFFF}, {L::NextPicture, 0x3FFFFFFF}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        kiln::CSegmentTimeline timeline;
        for (int i = 0; i < 4; ++i) timeline.AddSegment(1.0f);
        timeline.SetTime(row.time);
        EXPECT_EQ(introFrame(timeline, kPage, row.next), row.expected);
    }
    EXPECT_EQ(introFrame(kiln::CSegmentTimeline{}, std::nullopt, std::nullopt),
              (std::vector<IntroDraw>{{L::Base, 0xFF000000}}));
}

// A fresh profile in a save folder of its own, and an empty screen stack.
class IntroScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPlayerProfile::release();
        resetScreenManager();
    }
    void TearDown() override {
        resetScreenManager();
        CPlayerProfile::release();
        kiln::DeviceManager::release();
    }
    // The loading screen the stack holds after the intro's switch, or null.
    LoadingScreen* loadingScreenAfterSwitch() {
        updateScreens(0.0f);
        return dynamic_cast<LoadingScreen*>(getTopScreen());
    }

    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

InputEvent click() {
    InputEvent event;
    event.type = kInputButtonDown;
    return event;
}

TEST_F(IntroScreenTest, AClickHurriesAFadeOrEndsTheShowUntilTheNextPageStarts) {
    IntroScreen intro(std::make_unique<Target>());
    intro.pages = {{0, nullptr, nullptr, 2.0f, 3.0f}, {0xFFFFFF, nullptr, nullptr, 0.5f, 1.0f}};
    intro.StartFirstPage();
    intro.Show();

    intro.Update(1.0f);
    intro.HandleEvent(click());  // during the fade from black: five times faster
    EXPECT_EQ(intro.pageTimeline.index, 0);
    intro.Update(0.5f);
    EXPECT_FLOAT_EQ(intro.pageTimeline.time, 3.5f);
    intro.Update(0.2f);
    EXPECT_EQ(intro.pageTimeline.index, 2);
    intro.HandleEvent(click());  // shown: straight to the cross-fade
    EXPECT_FLOAT_EQ(intro.pageTimeline.time, 7.0f);
    intro.Update(0.4f);

    // The second page starts shown, with its own show and fade after 1 s fades, at normal speed.
    ASSERT_EQ(intro.pages.size(), 1u);
    EXPECT_EQ(intro.pageTimeline.durations, (std::vector<float>{1.0f, 1.0f, 1.0f, 0.5f}));
    EXPECT_FLOAT_EQ(intro.pageTimeline.time, 2.0f);
    EXPECT_FALSE(intro.skipping);
    intro.Update(1.4f);
    EXPECT_FALSE(intro.leaving);
    intro.Update(0.1f);
    EXPECT_TRUE(intro.leaving);
}

TEST_F(IntroScreenTest, HoldingShiftWhileTheIntroIsShownClearsTheLaunchCount) {
    struct Row {
        bool shown, shift;
        int launchCount;
    };
    const std::function<bool()> platform = shiftHeldQuery();
    for (const Row row : {Row{true, true, 0}, Row{true, false, 7}, Row{false, true, 7}}) {
        SCOPED_TRACE(testing::Message() << (row.shown ? "shown" : "hidden") << (row.shift ? ", Shift held" : ""));
        CPlayerProfile::getInstance().launchCount = 7;
        shiftHeldQuery() = [&row] { return row.shift; };
        IntroScreen intro(std::make_unique<Target>());
        intro.pages = {{0, nullptr, nullptr, 1.0f, 1.0f}};
        intro.StartFirstPage();
        if (row.shown) intro.Show();
        intro.Update(0.1f);
        EXPECT_EQ(CPlayerProfile::getInstance().launchCount, row.launchCount);
    }
    shiftHeldQuery() = platform;
}

TEST_F(IntroScreenTest, ANewIntroWaitsUntilShown) {
    IntroScreen intro(std::make_unique<Target>());
    intro.Update(1.0f);
    EXPECT_FALSE(intro.leaving);
}

// The game may end during the pages (a closed window, SIGTERM): the screen
// that was to follow goes with the intro.
TEST_F(IntroScreenTest, AnIntroEndedBeforeItsPagesAreOverTakesItsTargetWithIt) {
    struct Watched : BaseScreen {
        explicit Watched(bool& gone) : gone(gone) {}
        ~Watched() override { gone = true; }
        bool& gone;
    };
    bool gone = false;
    std::make_unique<IntroScreen>(std::make_unique<Watched>(gone)).reset();
    EXPECT_TRUE(gone);
}

TEST_F(IntroScreenTest, WithoutPagesTheLoadingScreenFollowsAtOnceWithTheTarget) {
    struct Row {
        const char* what;
        BaseScreen* target;
        int mode;
    };
    const Row rows[] = {
        {"the trailer", new Target, shouldUseLoadingScreen() ? kLoadingFirstStrict : kLoadingFirstRelaxed},
        {"the developer start", new DebugStartScreen, kLoadingDeveloper},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        auto owned = std::make_unique<IntroScreen>(std::unique_ptr<BaseScreen>(row.target));
        IntroScreen* intro = owned.get();
        switchScreen(std::move(owned), false, false, 1.0f);
        updateScreens(0.0f);  // loads the intro: no "splash.ini", no listed pages
        ASSERT_TRUE(intro->pages.empty());
        intro->Update(0.01f);
        intro->Update(0.01f);
        LoadingScreen* loading = loadingScreenAfterSwitch();
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->GetMode(), row.mode);
        EXPECT_EQ(loading->PendingScreen(), row.target);
        resetScreenManager();
    }
}

}  // namespace
