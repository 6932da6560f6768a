// The round host on the screen manager, headless: the level start (and its
// refusal of a mechanics without a mode), the round's frame at the round's
// speed, the pause that Esc, the menu button and the loss of the focus ask
// for, the hint queue in front of the board, and where a finished round goes.

#include <gtest/gtest.h>

#include <memory>

#include <functional>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/data/Documents.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "game/modes/IceMode.h"
#include "game/screens/round/BossFightLossScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/round/PauseScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/screens/round/RoundHostSupport.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using roundhost::event;
using roundhost::frame;
using roundhost::HintArt;

constexpr float kFrame = 0.05f;
constexpr int kWindowDeactivated = 4;

using screentest::Marker;

std::string topName() {
    BaseScreen* top = getTopScreen();
    if (auto* marker = dynamic_cast<Marker*>(top)) return marker->name;
    if (dynamic_cast<GameScreen*>(top)) return "game";
    if (dynamic_cast<PauseScreen*>(top)) return "pause";
    if (dynamic_cast<BossFightLossScreen*>(top)) return "boss_loss";
    if (auto* loading = dynamic_cast<LoadingScreen*>(top))
        return "loading mode " + std::to_string(loading->GetMode()) +
               (dynamic_cast<const GameScreen*>(loading->PendingScreen()) ? " to a round" : "");
    return "other";
}

class RoundHostTest : public testing::Test {
protected:
    void SetUp() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
        setLargeMemoryQuery([] { return true; });  // no loading screen unless a test asks
        CPlayerProfile::getInstance().mechanicsName.clear();
    }
    void TearDown() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
        setLargeMemoryQuery(nullptr);
        roundSpeedFactor = 1.0f;
    }

    // A round of `mechanics` started through the level start, with its screen on top.
    GameScreen& startRound(const char* mechanics) {
        LevelStart level;
        level.mechanics = mechanics;
        EXPECT_TRUE(startLevel(level));
        updateScreens(0.0f);
        auto* screen = dynamic_cast<GameScreen*>(getTopScreen());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }

    // Frames until the round plays.
    void playUntilPlaying(GameScreen& screen) {
        for (int i = 0; i < 400 && screen.GetController()->levelState != CGameController::kPlaying; ++i) frame(kFrame);
        ASSERT_EQ(screen.GetController()->levelState, CGameController::kPlaying);
    }
};

// ---------------------------------------------------------------- level start

TEST_F(RoundHostTest, TheLevelStartFillsTheProfileAndTheSettingsThenSwitchesToTheRound) {
    pushScreen(new Marker("launcher"), true, false, false, 1.0f);
    updateScreens(0.0f);
    CGameSettings::getInstance().SetInt("left_over_from_the_last_round", 1);
    LevelStart level;
    level.mechanics = "ice";
    level.gameKind = CPlayerProfile::GameStory;
    level.setsStoryPlace = true;
    level.storyStage = 3;
    level.storyLevel = 6;
    level.roundModeLevel = 3;
    level.params["ice_hp"] = SettingValue::fromInt(7);                  // over the group's
    level.params["timer_medal_gold"] = SettingValue::fromFloat(75.5f);  // the level's own
    ASSERT_TRUE(startLevel(level));

    const CGameSettings& settings = CGameSettings::getInstance();
    EXPECT_EQ(settings.GetInt("left_over_from_the_last_round", -1), -1);
    EXPECT_EQ(settings.GetText("colors_mask", ""), "bgoprwy");  // "game_elements"
    EXPECT_EQ(settings.GetInt("ice_target_value", 0), 20);      // the ice group at level 3
    EXPECT_EQ(settings.GetInt("ice_hp", 0), 7);
    EXPECT_FLOAT_EQ(settings.GetFloat("timer_medal_gold", 0), 75.5f);
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    EXPECT_EQ(profile.mechanicsName, "ice");
    EXPECT_EQ(profile.gameKind, CPlayerProfile::GameStory);
    EXPECT_EQ(CStoryStore::getInstance().storyCurrentStage, 3);
    EXPECT_EQ(CStoryStore::getInstance().currentLevel, 6);

    EXPECT_EQ(topName(), "launcher");  // queued until the next frame
    updateScreens(0.0f);
    auto* screen = dynamic_cast<GameScreen*>(getTopScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screenStackSize(), 1);
    ASSERT_NE(screen->GetController(), nullptr);
    EXPECT_NE(dynamic_cast<CIceRoundMode*>(screen->GetController()->GetCurrentRoundMode()), nullptr);
    EXPECT_EQ(screen->GetMusicId(), "music_story_3");  // overall level 48
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameOther;
}

// The factory makes no mode for these names: the launcher stays, and nothing
// of the profile or the settings changes.
TEST_F(RoundHostTest, AMechanicsWithoutAModeIsRefusedBeforeAnythingChanges) {
    pushScreen(new Marker("launcher"), true, false, false, 1.0f);
    updateScreens(0.0f);
    CPlayerProfile::getInstance().mechanicsName = "common";
    CGameSettings::getInstance().SetInt("kept", 3);
    for (const char* name : {"no_such_mode", "", "Ice", "quest "}) {
        testsupport::CapturedOutput out;
        LevelStart level;
        level.mechanics = name;
        level.gameKind = CPlayerProfile::GameQuest;
        EXPECT_FALSE(startLevel(level)) << name;
        EXPECT_TRUE(out.contains(std::string("no round mode for the mechanics '") + name + "'")) << name << "\n"
                                                                                                 << out.text();
        updateScreens(0.0f);
        EXPECT_EQ(topName(), "launcher") << name;
        EXPECT_EQ(CPlayerProfile::getInstance().mechanicsName, "common");
        EXPECT_EQ(CPlayerProfile::getInstance().gameKind, CPlayerProfile::GameOther);
        EXPECT_EQ(CGameSettings::getInstance().GetInt("kept", 0), 3);
    }
}

TEST_F(RoundHostTest, OnAMachineThatAsksForItTheRoundStartsBehindALoadingScreen) {
    LevelStart level;
    level.mechanics = "common";
    ASSERT_TRUE(startLevel(level));  // a large-memory machine: directly
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "game");
    setLargeMemoryQuery([] { return false; });
    ASSERT_TRUE(startLevel(level));
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "loading mode 3 to a round");
}

// ---------------------------------------------------------------- the round's end

struct EndCase {
    const char* mechanics;
    bool won;
    const char* target;
    bool bossFightComplete;
};

TEST_F(RoundHostTest, AFinishedRoundGoesToTheResultsALostBossFightToItsLossScreen) {
    testsupport::CapturedOutput out;
    int results = 0;
    screenRouteHook() = [&](const ScreenRequest& request) -> std::unique_ptr<BaseScreen> {
        EXPECT_EQ(request.route, ScreenRoute::LevelResults);
        EXPECT_NE(request.controller, nullptr);
        ++results;
        return std::make_unique<Marker>("results");
    };
    const EndCase cases[] = {
        {"common", true, "results", false},
        {"common", false, "results", false},
        {"dooms_day", false, "boss_loss", false},
        {"dooms_day", true, "results", true},
    };
    CGameController controller;
    for (const EndCase& c : cases) {
        CStoryStore::getInstance().bossFightComplete = false;
        ASSERT_TRUE(leaveFinishedRound(controller, c.mechanics, c.won));
        updateScreens(0.0f);
        EXPECT_EQ(topName(), c.target) << c.mechanics << " " << c.won;
        EXPECT_EQ(screenStackSize(), 1);
        EXPECT_EQ(CStoryStore::getInstance().bossFightComplete, c.bossFightComplete) << c.mechanics << " " << c.won;
    }
    EXPECT_EQ(results, 3);

    // Behind the loading screen of a round's end when the machine asks.
    setLargeMemoryQuery([] { return false; });
    ASSERT_TRUE(leaveFinishedRound(controller, "dooms_day", false));
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "loading mode 2");

    // Without the screen to go to, nothing is switched.
    screenRouteHook() = nullptr;
    EXPECT_FALSE(leaveFinishedRound(controller, "common", true));
    EXPECT_TRUE(out.contains("no level results screen")) << out.text();
    CStoryStore::getInstance().bossFightComplete = false;
}

// The controller's results state hands the round, still whole, to the
// results once; the game screen goes with the switch.
TEST_F(RoundHostTest, TheResultsStateHandsTheWholeRoundToTheResultsOnce) {
    int calls = 0;
    screenRouteHook() = [&](const ScreenRequest& request) -> std::unique_ptr<BaseScreen> {
        ++calls;
        EXPECT_EQ(request.route, ScreenRoute::LevelResults);
        if (!request.controller) return nullptr;
        const CGameController& controller = *request.controller;
        EXPECT_EQ(controller.levelState, CGameController::kResults);
        EXPECT_NE(controller.GetBoard(), nullptr);
        EXPECT_TRUE(CPlayerProfile::getInstance().roundRecord.won);
        return std::make_unique<Marker>("results");
    };
    GameScreen& screen = startRound("common");
    playUntilPlaying(screen);
    screen.ForceWinRound();
    for (int i = 0; i < 600 && calls == 0; ++i) frame(kFrame);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(topName(), "game");  // until the next frame
    frame(kFrame);
    EXPECT_EQ(topName(), "results");
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- pause

TEST_F(RoundHostTest, EscTheMenuButtonAndTheLossOfFocusPauseTheRoundOnce) {
    const std::vector<std::pair<const char*, std::function<void(GameScreen&)>>> askers = {
        {"Esc", [](GameScreen& s) { s.HandleEvent(event(kInputKeyDown, 0, 0, 27)); }},
        {"menu button", [](GameScreen& s) { s.OnEvent(s.menuButton.get(), IEventCallback::kClicked, 0); }},
        {"focus loss", [](GameScreen&) { screenManagerWindowEvent(kWindowDeactivated); }},
    };
    for (const auto& [what, ask] : askers) {
        GameScreen& screen = startRound("common");
        screen.menuButton = std::make_unique<CGuiButton>(GuiAnchor(0.1f, 0.1f));
        playUntilPlaying(screen);
        ask(screen);
        ask(screen);  // asked twice before the pause shows: one pause screen
        frame(kFrame);
        EXPECT_EQ(topName(), "pause") << what;
        EXPECT_EQ(screenStackSize(), 2) << what;
        EXPECT_TRUE(screen.PauseRequested()) << what;
        // Covered, the round stands still.
        EXPECT_TRUE(screen.GetController()->paused) << what;
        const float elapsed = screen.GetController()->elapsed[CGameController::kPlaying];
        frame(kFrame);
        EXPECT_EQ(screen.GetController()->elapsed[CGameController::kPlaying], elapsed) << what;
        EXPECT_EQ(screen.GetScaledFrameTime(), 0.0f) << what;

        resumeTopScreen();
        popScreen(false, false);
        frame(kFrame);
        EXPECT_EQ(topName(), "game") << what;
        EXPECT_FALSE(screen.PauseRequested()) << what;
        EXPECT_FALSE(screen.GetController()->paused) << what;
        frame(kFrame);
        EXPECT_GT(screen.GetController()->elapsed[CGameController::kPlaying], elapsed) << what;
    }
}

// ---------------------------------------------------------------- frame

// Slow motion scales the round's time but not the HUD's cooldown; a new
// round plays at full speed again.
TEST_F(RoundHostTest, TheRoundRunsOnScaledTimeTheHudOnTheFrameTime) {
    GameScreen& screen = startRound("common");
    playUntilPlaying(screen);
    toggleSlowMotion();
    EXPECT_FLOAT_EQ(roundSpeedFactor, 0.1f);
    screen.mixCooldown = 1.0f;
    const float before = screen.GetController()->elapsed[CGameController::kPlaying];
    frame(0.08f);
    EXPECT_FLOAT_EQ(screen.GetScaledFrameTime(), 0.008f);
    EXPECT_NEAR(screen.GetController()->elapsed[CGameController::kPlaying] - before, 0.008f, 1e-5f);
    EXPECT_FLOAT_EQ(screen.mixCooldown, 0.92f);
    roundSpeedFactor = 0.5f;
    toggleSlowMotion();
    EXPECT_FLOAT_EQ(roundSpeedFactor, 1.0f);  // anything but 1.0 goes back to 1.0
    toggleSlowMotion();
    delete new GameScreen();
    EXPECT_FLOAT_EQ(roundSpeedFactor, 1.0f);
}

// A press on a HUD button is the button's; the board never sees it.
TEST_F(RoundHostTest, InputGoesToTheWidgetsBeforeTheBoard) {
    GameScreen& screen = startRound("common");
    playUntilPlaying(screen);
    CBoard& board = *screen.GetController()->GetBoard();
    const float x = boardCellToScreenX(2), y = boardCellToScreenY(3);
    screen.HandleEvent(event(kInputButtonDown, x, y, 1));
    screen.HandleEvent(event(kInputButtonUp, x, y, 1));
    ASSERT_NE(board.selected, nullptr);
    EXPECT_EQ(board.selected, board.cells[2][3].chip);

    board.selected = nullptr;
    kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
    screen.menuButton = std::make_unique<CGuiButton>(GuiAnchor(x / 1280.0f, y / 720.0f));
    screen.menuButton->SetSize(80, 80);
    screen.HandleEvent(event(kInputButtonDown, x, y, 1));
    EXPECT_EQ(board.selected, nullptr);
}

// ---------------------------------------------------------------- hints

TEST_F(RoundHostTest, AHintPanelHoldsTheInputAndStopsTheRoundOnceItsDelayEnds) {
    HintArt art;
    GameScreen& screen = startRound("common");
    playUntilPlaying(screen);
    CGameController& controller = *screen.GetController();
    CBoard& board = *controller.GetBoard();
    const CTutorialFlags& flags = CTutorialFlags::getInstance();
    // The first panel lets presses on cell (1, 1) through to the board.
    auto firstPanel = std::make_unique<TutorialPopupScreen>(10, GuiAnchor(0.5f, 0.1f), false);
    TutorialPopupScreen* first = firstPanel.get();
    const float cellHalf = (boardCellToScreenX(1) - boardCellToScreenX(0)) / 2;
    first->SetPassThroughArea(boardCellToScreenX(1) - cellHalf, boardCellToScreenY(1) - cellHalf,
                              boardCellToScreenX(1) + cellHalf, boardCellToScreenY(1) + cellHalf);
    screen.hintQueue.clear();
    screen.hintQueue.push_back(std::move(firstPanel));
    screen.hintQueue.push_back(std::make_unique<TutorialPopupScreen>(28, GuiAnchor(0.5f, 0.1f), false));
    screen.hintQueue.push_back(std::make_unique<TutorialPopupScreen>(29, GuiAnchor(0.5f, 0.1f), false));
    screen.hintDelay.AddSegment(GameScreen::HintDelayFor(10));
    EXPECT_FLOAT_EQ(GameScreen::HintDelayFor(10), 2.0f);
    auto press = [&](int x, int y) {
        screen.HandleEvent(event(kInputButtonDown, boardCellToScreenX(x), boardCellToScreenY(y), 1));
        screen.HandleEvent(event(kInputButtonUp, boardCellToScreenX(x), boardCellToScreenY(y), 1));
    };

    // While the delay runs every input is dropped, Esc and the pass-through area too, and the round runs.
    for (int i = 0; i < 30; ++i) frame(kFrame);
    screen.HandleEvent(event(kInputKeyDown, 0, 0, 27));
    press(1, 1);
    EXPECT_EQ(board.selected, nullptr);
    EXPECT_TRUE(board.hints.active);
    for (int i = 0; i < 11; ++i) frame(kFrame);
    EXPECT_FALSE(screen.PauseRequested());
    EXPECT_NE(topName(), "pause");
    // The delay is over: the panel shows and the round stands still; it
    // swallows a press off its area and lets one on it through.
    EXPECT_FALSE(board.hints.active);
    press(3, 3);
    EXPECT_EQ(board.selected, nullptr);
    press(1, 1);
    EXPECT_NE(board.selected, nullptr);

    // Id 28 follows without a delay: it shows at once and the round is not stopped for it.
    first->Dismiss();
    for (int i = 0; i < 20 && screen.hintQueue.size() == 3; ++i) frame(kFrame);
    ASSERT_EQ(screen.hintQueue.size(), 2u);
    EXPECT_FALSE(flags.IsPending(10));
    EXPECT_TRUE(flags.IsPending(28));
    EXPECT_TRUE(board.hints.active);
    EXPECT_TRUE(screen.hintDelay.IsFinished());

    // What is left of the queue goes with the round, and marks its hints shown.
    getTopScreen()->Unload();
    EXPECT_TRUE(screen.hintQueue.empty());
    EXPECT_FALSE(flags.IsPending(28));
    EXPECT_FALSE(flags.IsPending(29));
}

}  // namespace

// ---------------------------------------------------------------- rare resources

namespace {

struct RareCase {
    const char* document;
    const char* message;  // printed; empty when the list is applied
};

// The ids of "loading_rare" are unloaded when the game screen goes; a list
// that cannot be read is told and skipped.
TEST_F(RoundHostTest, TheRareResourcesGoWithTheScreen) {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    const RareCase cases[] = {
        {"<document", "error: can't parse params document"},
        {"<list><resource id=\"game_quest_mod\"/></list>", "FAILED: can't find <document>"},
        {"<document><thing id=\"game_quest_mod\"/></document>", "FAILED: can't find any resource"},
        {"<document><resource id=\"game_quest_mod\"/></document>", ""},
    };
    for (const RareCase& c : cases) {
        // Kept: the entry stays while its data is unloaded.
        kiln::Resource* quests = resources.getResource("game_quest_mod");
        ASSERT_NE(quests, nullptr);
        ASSERT_TRUE(quests->isLoaded());
        setDocumentProvider([&c](const std::string& id, std::string& text) {
            text = c.document;
            return id == "loading_rare";
        });
        testsupport::CapturedOutput out;
        delete new GameScreen();
        setDocumentProvider(nullptr);
        if (*c.message) {
            EXPECT_TRUE(out.contains(c.message)) << c.document;
        }
        EXPECT_EQ(quests->isLoaded(), *c.message != 0) << c.document;
    }
}

}  // namespace
