// The developer's road through every mechanics, from the program's own
// start-up on the GL device and the shipped content, as a developer start
// ("debug" on the command line with the marker file beside the program)
// with every button of the debug start screen open: the intro leads to the
// debug start screen; each of its seventeen round buttons, clicked through
// the window's own mouse events, starts a round of its mechanics; once the
// round plays, fully shown, its frame is kept, Esc pauses it and the pause
// screen's level map button, confirmed, leads back to a new debug start
// screen for the next one.
//
// Each round's frame is kept as debug_<mechanics>.png in the test's build
// folder (and in G4_SHOT_DIR when that is set), the start screen's as
// debug_start.png. The log must hold no error.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppScreens.h"
#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/debug/DebugStartScreen.h"
#include "game/screens/quest/QuestInfoScreen.h"
#include "game/screens/round/BigBoomInfoScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/PauseScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/e2e/LogFaults.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/game/screens/round/WindowInput.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::top;

constexpr int kWidth = 1280, kHeight = 720;
// A safety stop: each round takes some hundred frames to load and start.
constexpr int kMaxFrames = 20000;
// Frames a round may take from its button to its play.
constexpr int kRoundStartFrames = 1500;
// Frames a screen is given to settle before its frame is kept or clicked.
constexpr int kSettleFrames = 20;
// Frames after which a key or click that changed nothing goes again.
constexpr int kRetryFrames = 40;

struct Mechanics {
    int button;
    const char* name;
};

// The buttons that start a round, with the mechanics each writes into the
// profile (the screen's own table, which its unit test checks).
std::vector<Mechanics> roundButtons() {
    std::vector<Mechanics> out;
    for (int button = 0; button < DebugStartScreen::kButtonCount; ++button)
        if (const char* name = DebugStartScreen::MechanicsOf(button)) out.push_back({button, name});
    return out;
}
const std::vector<Mechanics> kMechanics = roundButtons();
// Every mechanics of the round-mode factory but six.
constexpr size_t kRoundButtonCount = 17;

// What one round button led to.
struct Visit {
    std::string mechanics;  // the profile's, once the round played
    int gameKind = -1;
    size_t colours = 0;      // colour boxes of its frame on a grid of every eighth pixel
    bool startLeft = false;  // no debug start screen under the playing round
    bool backToNewStart = false;
};

std::string topClass() {
    BaseScreen* screen = getTopScreen();
    return screen ? screenClassName(*screen) : "none";
}

void clickWidget(CGuiContainer* widget) {
    windowinput::clickCentre(widget->GetRect());
}

enum Step { kIntro, kStart, kRound, kPause, kQuestion, kDone, kStuck };

struct DebugDriver : roundgl::StepMachine<Step> {
    size_t current = 0;
    int pauseFrames = 0, infoFrames = 0;
    bool startShot = false, allButtonsShown = false;
    std::vector<Visit> visits;
    std::string stuckAt;

    void stuck(const std::string& what) {
        stuckAt = what + " (top " + topClass();
        if (auto* round = top<GameScreen>(); round && round->GetController())
            stuckAt += ", level state " + std::to_string(round->GetController()->levelState) + ", fade " +
                       std::to_string(round->fade);
        stuckAt += ")";
        finish(kStuck);
    }

    size_t keepShot(const std::string& name) {
        std::vector<uint32_t> pixels;
        if (!roundgl::readWindow(kWidth, kHeight, pixels)) return 0;
        roundgl::keepShot(name, kWidth, kHeight, pixels);
        return roundgl::colourBoxCount(pixels, kWidth, kHeight);
    }

    void frame() {
        if (!tick(kMaxFrames)) return;
        switch (step) {
            case kIntro:
                if (!roundgl::clickThroughStart() && top<DebugStartScreen>()) go(kStart);
                return;
            case kStart:
                return pressRoundButton();
            case kRound:
                return pauseThePlayingRound();
            case kPause:
                return leaveToLevelMap();
            case kQuestion:
                return confirmLeaving();
            case kDone:
            case kStuck:
                return;
        }
    }

    void pressRoundButton() {
        auto* start = top<DebugStartScreen>();
        if (!start || start->IsFading() || stepFrames < kSettleFrames) {
            if (stepFrames > kRoundStartFrames) stuck("waiting for the debug start screen");
            return;
        }
        // The screen the round left is gone (the round replaced it), so the
        // one on top now was made anew. (Its address says nothing: a new
        // screen may well take the freed one's memory.)
        if (!visits.empty()) visits.back().backToNewStart = visits.back().startLeft;
        if (!startShot) {
            startShot = keepShot("debug_start.png") > 0;
            allButtonsShown = true;
            for (CGuiButton* button : start->buttons) allButtonsShown &= button->IsVisible() && button->IsEnabled();
        }
        if (current == kMechanics.size()) return finish(kDone);
        clickWidget(start->buttons[kMechanics[current].button]);
        visits.emplace_back();
        go(kRound);
    }

    // Clicks the close button of the popup `Info` on top once it settled;
    // true while one is on top.
    template <class Info>
    bool closeRoundInfo() {
        auto* info = top<Info>();
        if (!info || !info->closeButton) return false;
        if (++infoFrames >= kSettleFrames) {
            infoFrames = 0;
            clickWidget(info->closeButton);
        }
        return true;
    }

    void pauseThePlayingRound() {
        // A big-boom round opens on its task list, a quest on its goals: the
        // developer closes them.
        if (closeRoundInfo<BigBoomInfoScreen>() || closeRoundInfo<QuestInfoScreen>()) return;
        // Playing, the round is given frames to settle: its fade-in (half a
        // second) is over by then. A popup over its start ends that fade
        // where it stood, and the fade is no longer drawn.
        GameScreen* round = roundgl::playingRound();
        if (!round) {
            if (stepFrames > kRoundStartFrames) stuck(std::string("starting ") + kMechanics[current].name);
            return;
        }
        Visit& visit = visits.back();
        if (visit.gameKind < 0) {
            visit.mechanics = CPlayerProfile::getInstance().mechanicsName;
            visit.gameKind = CPlayerProfile::getInstance().gameKind;
            visit.startLeft = screenStackSize() == 1 || !dynamic_cast<DebugStartScreen*>(getScreenBelowTop());
            stepFrames = 0;
            return;
        }
        if (stepFrames < kSettleFrames) return;
        visit.colours = keepShot(std::string("debug_") + kMechanics[current].name + ".png");
        windowinput::pressEscape();
        go(kPause);
    }

    void leaveToLevelMap() {
        auto* pause = top<PauseScreen>();
        if (!pause) {
            if (stepFrames % kRetryFrames == 0 && roundgl::playingRound()) windowinput::pressEscape();
            if (stepFrames > kRoundStartFrames) stuck("pausing");
            return;
        }
        // The pause comes without a fade of its own: it is given frames to settle.
        if (++pauseFrames < kSettleFrames) return;
        pauseFrames = 0;
        clickWidget(pause->buttons[PauseScreen::kLevelMap]);
        go(kQuestion);
    }

    void confirmLeaving() {
        auto* question = top<ConfirmationScreen>();
        if (!question || !question->timeline.IsFinished() || stepFrames < 5) {
            if (stepFrames > kRoundStartFrames) stuck("the question of leaving");
            return;
        }
        clickWidget(question->widgets.left);
        ++current;
        go(kStart);
    }
};

// The developer flags as the start-up sets them for a developer start.
struct DeveloperStart {
    DeveloperStart() {
        kiln::setMarkerFilePresent(true);
        g_debugMode = true;
    }
    ~DeveloperStart() {
        kiln::setMarkerFilePresent(false);
        g_debugMode = false;
    }
};

}  // namespace

TEST(DebugStartOnGl, EverySeventeenMechanicsStartsFromTheDebugStartAndLeadsBackToIt) {
    G4_NEEDS_DISPLAY_GL();
    testsupport::TempDir home, dataHome, cacheHome;
    testsupport::ScopedEnv homeEnv("HOME", home.path().c_str());
    testsupport::ScopedEnv dataEnv("XDG_DATA_HOME", dataHome.path().c_str());
    testsupport::ScopedEnv cacheEnv("XDG_CACHE_HOME", cacheHome.path().c_str());
    const DeveloperStart developer;

    DebugDriver driver;
    std::string log;
    const auto start = [] {
        kiln::ResourceManager::getInstance().setInt("DebugScreenOpenAll", 1);
        switchToFirstScreen();
    };
    ASSERT_EQ(roundgl::runDriver(start, driver, log), RunResult::Finished) << log;
    ASSERT_EQ(driver.step, kDone) << "stuck at " << driver.stuckAt << " after " << driver.frames << " frames\n" << log;
    EXPECT_TRUE(driver.startShot);
    EXPECT_TRUE(driver.allButtonsShown);
    ASSERT_EQ(kMechanics.size(), kRoundButtonCount);
    ASSERT_EQ(driver.visits.size(), kMechanics.size());
    for (size_t i = 0; i < kMechanics.size(); ++i) {
        const Visit& visit = driver.visits[i];
        SCOPED_TRACE(kMechanics[i].name);
        EXPECT_EQ(visit.mechanics, kMechanics[i].name);
        EXPECT_EQ(visit.gameKind, CPlayerProfile::GameOther);
        // A painted round, not an empty or flat window.
        EXPECT_GE(visit.colours, 40u);
        EXPECT_TRUE(visit.backToNewStart);
    }
    EXPECT_EQ(e2e::faultItems(log), std::vector<std::string>{});
}
