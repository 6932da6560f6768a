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
// Each click and key must act: one that leaves the screen on top as it was
// within a stated number of frames fails the run, naming its step and
// showing the log's last lines. The rounds run on a fixed seed (printed at
// the start; G4_TEST_SEED sets another), so a failure replays.
//
// Once a round's chips all rest, its picture is taken on a held clock: the
// chips show their own colours (nothing covers the board, no chip has
// another's picture or place) and the menu button stands where it is
// clicked. Each round's frame is kept as debug_<mechanics>.png in the
// test's build folder (and in G4_SHOT_DIR when that is set), the start
// screen's as debug_start.png. The log must hold no error.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppScreens.h"
#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/debug/DebugStartScreen.h"
#include "game/screens/menu/IntroScreen.h"
#include "game/screens/menu/MoveScreen.h"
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
#include "tests/e2e/RunReport.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/game/screens/round/WindowInput.h"
#include "tests/support/ScreenProbes.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::top;

constexpr int kWidth = 1280, kHeight = 720;
// A safety stop: each round takes some hundred frames to load and start.
constexpr int kMaxFrames = 20000;
// Frames a step may wait for what it waits for: a round from its button to
// its play and to its board at rest, a screen to open.
constexpr int kRoundStartFrames = 1500;
// ... and the start-up from its intro to the debug start screen.
constexpr int kStartupFrames = 4000;
// Frames a screen is given to settle before its frame is kept or clicked.
constexpr int kSettleFrames = 20;
// Frames a click or key is given to change the screen on top (through a
// fade and a load).
constexpr int kSwitchFrames = 150;
// Frames a click on a splash page is given to hurry it.
constexpr int kActFrames = 30;
// Chips at rest each round's picture must read.
constexpr int kBoardChips = 20;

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
    size_t colours = 0;               // colour boxes of its frame on a grid of every eighth pixel
    std::vector<std::string> faults;  // what the probes of its frame found wrong
    bool startLeft = false;           // no debug start screen under the playing round
    bool backToNewStart = false;
};

std::string topClass() {
    BaseScreen* screen = getTopScreen();
    return screen ? screenClassName(*screen) : "none";
}

void clickWidget(CGuiContainer* widget) {
    windowinput::clickCentre(widget->GetRect());
}

// Every chip of the board rests on its cell.
bool boardAtRest(const CBoard& board) {
    for (const auto& column : board.cells)
        for (const CBoard::Cell& cell : column)
            if (cell.chip && (!cell.chip->IsResting() || cell.chip->posX != static_cast<float>(cell.chip->cellX) ||
                              cell.chip->posY != static_cast<float>(cell.chip->cellY)))
                return false;
    return true;
}

enum Step { kIntro, kStart, kRound, kPause, kQuestion, kDone, kStuck };
constexpr const char* kStepNames[] = {"intro", "start", "round", "pause", "question", "done", "stuck"};

struct DebugDriver : roundgl::StepMachine<Step> {
    size_t current = 0;
    bool startShot = false, allButtonsShown = false;
    std::vector<Visit> visits;
    e2e::RunFailure failure;
    // The intro: pages left when the last click went out.
    size_t clickedPage = 0;
    // The input out now that must act, what it must change and the step
    // that sent it.
    e2e::ExpectedAct act;
    std::function<std::string()> watched;
    std::string actStep;
    // The round's picture, taken on a held clock.
    e2e::HoldableClock clock;
    e2e::ProbedPicture picture;
    bool pictureTaken = false;
    int infoFrames = 0;

    // The step, with the mechanics of the round it is about.
    std::string stepName() const {
        std::string name = kStepNames[step];
        if ((step == kRound || step == kPause || step == kQuestion) && current < kMechanics.size())
            name += std::string(" of ") + kMechanics[current].name;
        return name;
    }

    void stuck(const std::string& what) { stuckAt(stepName(), what); }
    void stuckAt(const std::string& stepNamed, const std::string& what) {
        std::string where = what + " (top " + topClass();
        if (auto* round = top<GameScreen>(); round && round->GetController())
            where += ", level state " + std::to_string(round->GetController()->levelState) + ", fade " +
                     std::to_string(round->fade);
        failure.fail(stepNamed, where + ")");
        go(kStuck);
    }

    // The input `what` just went out; it must change the screen on top
    // within kSwitchFrames.
    void expectSwitch(const std::string& what) {
        watched = topClass;
        actStep = stepName();
        act.sent(what, watched(), kSwitchFrames);
    }

    void frame() {
        clock.install();
        if (failure.failed() || !tick(kMaxFrames)) return;
        if (picture.active()) {
            if (picture.advance()) keepPicture();
            return;
        }
        switch (act.check(act.pending() ? watched() : std::string())) {
            case e2e::ExpectedAct::Outcome::kNoEffect:
                return stuckAt(actStep, act.noEffect());
            case e2e::ExpectedAct::Outcome::kWaiting:
                return;
            default:
                break;
        }
        switch (step) {
            case kIntro:
                return passIntro();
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

    // One click on each splash page once it is fully shown, one on the
    // trailer; each must hurry what it clicked.
    void passIntro() {
        if (top<DebugStartScreen>()) return go(kStart);
        if (stepFrames > kStartupFrames) return stuck("waiting for the debug start screen");
        if (auto* intro = top<IntroScreen>()) {
            if (intro->pageTimeline.index != 2 || intro->pages.size() == clickedPage) return;
            clickedPage = intro->pages.size();
            windowinput::click(kWidth / 2, kHeight / 2);
            watched = [] {
                const auto* page = top<IntroScreen>();
                return page ? std::to_string(page->pages.size()) + " pages left, at segment " +
                                  std::to_string(page->pageTimeline.index)
                            : topClass();
            };
            actStep = stepName();
            return act.sent("the click on a splash page", watched(), kActFrames);
        }
        if (auto* movie = top<MoveScreen>(); movie && !movie->skipRequested && movie->video) {
            windowinput::click(kWidth / 2, kHeight / 2);
            return expectSwitch("the click on the trailer");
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
            std::vector<uint32_t> pixels;
            startShot = roundgl::readWindow(kWidth, kHeight, pixels);
            if (startShot) roundgl::keepShot("debug_start.png", kWidth, kHeight, pixels);
            allButtonsShown = true;
            for (const std::unique_ptr<CGuiButton>& button : start->buttons)
                allButtonsShown &= button->IsVisible() && button->IsEnabled();
        }
        if (current == kMechanics.size()) return finish(kDone);
        clickWidget(start->buttons[kMechanics[current].button].get());
        expectSwitch(std::string("the click on the button of ") + kMechanics[current].name);
        visits.emplace_back();
        pictureTaken = false;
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
            clickWidget(&*info->closeButton);  // a plain or an owning pointer
            expectSwitch("the click on the close button of " + topClass());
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
        // The picture is taken once every chip rests on its cell.
        if (!pictureTaken) {
            if (!boardAtRest(*round->GetController()->GetBoard())) {
                if (stepFrames > kRoundStartFrames) stuck("waiting for the board to rest");
                return;
            }
            std::vector<e2e::Standing> standing{e2e::standingWidget("the menu button", round->menuButton.get())};
            picture.start(clock, kWidth, kHeight, std::move(standing), [round](const e2e::Frame& frame) {
                return e2e::chipFaults("the board", e2e::readChips(frame, *round->GetController()->GetBoard()),
                                       kBoardChips);
            });
            return;
        }
        windowinput::pressEscape();
        expectSwitch("Esc");
        go(kPause);
    }

    void keepPicture() {
        roundgl::keepShot(std::string("debug_") + kMechanics[current].name + ".png", kWidth, kHeight,
                          picture.frame.pixels);
        visits.back().colours = roundgl::colourBoxCount(picture.frame.pixels, kWidth, kHeight);
        visits.back().faults = picture.faults;
        pictureTaken = true;
    }

    void leaveToLevelMap() {
        auto* pause = top<PauseScreen>();
        if (!pause) {
            if (stepFrames > kRoundStartFrames) stuck("pausing");
            return;
        }
        // The pause comes without a fade of its own: it is given frames to settle.
        if (stepFrames < kSettleFrames) return;
        clickWidget(pause->buttons[PauseScreen::kLevelMap].get());
        expectSwitch("the click on the level map button");
        go(kQuestion);
    }

    void confirmLeaving() {
        auto* question = top<ConfirmationScreen>();
        if (!question || !question->timeline.IsFinished() || stepFrames < 5) {
            if (stepFrames > kRoundStartFrames) stuck("the question of leaving");
            return;
        }
        clickWidget(question->widgets.left.get());
        expectSwitch("the click on yes");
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
    const e2e::SeededRun seeded;
    SCOPED_TRACE(seeded.replayNote());

    DebugDriver driver;
    std::string log;
    const auto start = [] {
        kiln::ResourceManager::getInstance().setInt("DebugScreenOpenAll", 1);
        switchToFirstScreen();
    };
    ASSERT_EQ(roundgl::runDriver(start, driver, log), RunResult::Finished)
        << e2e::failureReport("the program did not run", seeded, log);
    const std::string where = " after " + std::to_string(driver.frames) + " frames";
    ASSERT_FALSE(driver.failure.failed()) << e2e::failureReport(driver.failure.text() + where, seeded, log);
    ASSERT_EQ(driver.step, kDone) << e2e::failureReport("stopped at step " + driver.stepName() + where, seeded, log);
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
        // Its board shows its chips, nothing covers them, and the menu button stands.
        EXPECT_EQ(visit.faults, std::vector<std::string>{});
        EXPECT_TRUE(visit.backToNewStart);
    }
    EXPECT_EQ(e2e::faultItems(log), std::vector<std::string>{});
}
