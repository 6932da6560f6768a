// The round's heads-up display and tutorial script, headless: where the
// buttons sit for each window shape and after a relayout, the mix button's
// cooldown, which hint panels a round queues, the two-click swap lessons
// (only the lesson's cells take a click), and the details button's popups.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "game/modes/BigBoomMode.h"
#include "game/modes/QuestMode.h"
#include "game/screens/round/BigBoomInfoScreen.h"
#include "game/screens/round/GameHud.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/screens/round/PauseScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/round/TutorialScript.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/screens/round/RoundHostSupport.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/support/TestSupport.h"

namespace {

using roundhost::event;
using roundhost::frame;
using roundhost::HintArt;

constexpr float kFrame = 0.05f;

using screentest::Marker;

class RoundHudTest : public testing::Test {
protected:
    void SetUp() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
        setLargeMemoryQuery([] { return true; });
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        oldWidth_ = device.getWidth();
        oldHeight_ = device.getHeight();
        setWindow(1920, 1080);
    }
    void TearDown() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
        setLargeMemoryQuery(nullptr);
        kiln::DeviceManager::getInstance().setWindowSize(oldWidth_, oldHeight_);
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.gameKind = CPlayerProfile::GameOther;
        for (ItemLevel& item : profile.itemLevels) item.current_level = 0;
    }

    static void setWindow(unsigned width, unsigned height) {
        kiln::DeviceManager::getInstance().setWindowSize(width, height);
        relayoutBoard();
    }
    // The board's cells follow the window.
    static void relayoutBoard() {
        if (auto* screen = dynamic_cast<GameScreen*>(getTopScreen()))
            if (screen->GetController()) screen->GetController()->Relayout();
    }

    GameScreen& startRound(const LevelStart& level) {
        EXPECT_TRUE(startLevel(level));
        updateScreens(0.0f);
        auto* screen = dynamic_cast<GameScreen*>(getTopScreen());
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    GameScreen& startRound(const char* mechanics, int gameKind = CPlayerProfile::GameOther) {
        LevelStart level;
        level.mechanics = mechanics;
        level.gameKind = gameKind;
        return startRound(level);
    }
    GameScreen& startStory(int stage, int level) {
        LevelStart start;
        start.mechanics = "common";
        start.gameKind = CPlayerProfile::GameStory;
        start.setsStoryPlace = true;
        start.storyStage = stage;
        start.storyLevel = level;
        return startRound(start);
    }
    void playUntilPlaying(GameScreen& screen) {
        for (int i = 0; i < 400 && screen.GetController()->levelState != CGameController::kPlaying; ++i) frame(kFrame);
        ASSERT_EQ(screen.GetController()->levelState, CGameController::kPlaying);
    }

private:
    unsigned oldWidth_ = 0, oldHeight_ = 0;
};

float meanScale(float w, float h) {
    return 0.5f * ((w + h) / 3000.0f + h / 1080.0f);
}

void expectAnchor(CGuiContainer* widget, float x, float y, const std::string& what) {
    ASSERT_NE(widget, nullptr) << what;
    EXPECT_FLOAT_EQ(widget->GetAnchor().anchorX, x) << what;
    EXPECT_FLOAT_EQ(widget->GetAnchor().anchorY, y) << what;
}

// ---------------------------------------------------------------- layout

struct ShapeCase {
    unsigned width, height;
    HudAspect aspect;
    HudPoint menu, hint, mix, details, plate;
};

const ShapeCase kShapes[] = {
    {1024,
     768,
     HudAspect::k4x3,
     {0.2012f, 0.08536f},
     {0.1129f, 0.5141f},
     {0.2908f, 0.5129f},
     {0.2f, 0.43f},
     {0.22f, 0.425f}},
    {1280,
     1024,
     HudAspect::k5x4,
     {0.1864f, 0.09223f},
     {0.09565f, 0.5141f},
     {0.2799f, 0.5139f},
     {0.19f, 0.435f},
     {0.19f, 0.425f}},
    {1680,
     1050,
     HudAspect::k16x10,
     {0.2372f, 0.06588f},
     {0.1623f, 0.5154f},
     {0.3151f, 0.5152f},
     {0.24f, 0.425f},
     {0.24f, 0.425f}},
    {1920,
     1080,
     HudAspect::kWide,
     {0.2559f, 0.05278f},
     {0.1852f, 0.5167f},
     {0.3289f, 0.5181f},
     {0.2595f, 0.4211f},
     {0.255f, 0.4211f}},
    {1280,
     720,
     HudAspect::kWide,
     {0.2559f, 0.05278f},
     {0.1852f, 0.5167f},
     {0.3289f, 0.5181f},
     {0.2595f, 0.4211f},
     {0.255f, 0.4211f}},
};

TEST_F(RoundHudTest, TheButtonsTakeTheAnchorsOfTheWindowShapeAndTheMeanScale) {
    EXPECT_FLOAT_EQ(hudScale(1920, 1080), 1.0f);
    for (const ShapeCase& c : kShapes) {
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        setWindow(c.width, c.height);
        EXPECT_EQ(hudAspectOf(static_cast<int>(c.width), static_cast<int>(c.height)), c.aspect) << what;
        const float s = meanScale(static_cast<float>(c.width), static_cast<float>(c.height));
        for (const char* mechanics : {"quest", "big_boom"}) {
            GameScreen& screen = startRound(mechanics);
            const std::string round = what + " " + mechanics;
            expectAnchor(screen.menuButton.get(), c.menu.x, c.menu.y, round + " menu");
            expectAnchor(screen.hintButton.get(), c.hint.x, c.hint.y, round + " hint");
            expectAnchor(screen.mixButton.get(), c.mix.x, c.mix.y, round + " mix");
            const HudPoint details = std::string(mechanics) == "quest" ? c.details : c.plate;
            expectAnchor(screen.detailsButton.get(), details.x, details.y, round + " details");
            EXPECT_EQ(screen.detailsButton->GetWidth(), std::floor(350 * s)) << round;
            EXPECT_EQ(screen.detailsButton->GetHeight(), std::floor(40 * s)) << round;
            EXPECT_EQ(screen.timerTipArea->GetWidth(), std::floor(300 * s)) << round;
            EXPECT_EQ(screen.timerTipArea->GetHeight(), std::floor(80 * s)) << round;
            EXPECT_EQ(screen.progressTipArea->GetWidth(), std::floor(280 * s)) << round;
            EXPECT_EQ(screen.dumpButton->GetWidth(), std::floor(150 * s)) << round;
            // The menu caption moves down and to the left while pressed.
            EXPECT_FLOAT_EQ(screen.menuButton->pressOffsetX, -2 * s) << round;
            EXPECT_FLOAT_EQ(screen.menuButton->pressOffsetY, 2 * s) << round;
            // The hint icon sits 6 s right of the hint button's whole-pixel centre.
            const GuiRect hint = screen.hintButton->GetRect();
            EXPECT_FLOAT_EQ(screen.hintIconTransform.at(3, 0),
                            std::floor((hint.left + hint.right) / 2) + std::floor(6 * s))
                << round;
            EXPECT_FLOAT_EQ(screen.hintIconTransform.at(3, 1), std::floor((hint.top + hint.bottom) / 2)) << round;
        }
    }
    // Only quest and big-boom rounds have the details button.
    EXPECT_EQ(startRound("common").detailsButton, nullptr);
}

// On 1920 x 1080 a relayout gives the tooltip areas their load sizes; on
// other windows a relayout sizes them by the half-window formula instead.
TEST_F(RoundHudTest, ARelayoutPlacesTheHudForTheNewWindowAndKeepsTheRound) {
    GameScreen& screen = startRound("quest");
    playUntilPlaying(screen);
    CBoard* board = screen.GetController()->GetBoard();
    const int state = screen.GetController()->levelState;
    screen.Reload();
    EXPECT_EQ(screen.timerTipArea->GetWidth(), 300);
    EXPECT_EQ(screen.timerTipArea->GetHeight(), 80);
    EXPECT_EQ(screen.progressTipArea->GetWidth(), 280);
    EXPECT_EQ(screen.progressTipArea->GetHeight(), 280);

    setWindow(1024, 768);
    const float s = meanScale(1024, 768);
    screen.Reload();
    EXPECT_EQ(screen.timerTipArea->GetWidth(), std::floor(512 - 660 * s));
    EXPECT_EQ(screen.timerTipArea->GetHeight(), std::floor(384 - 460 * s));
    EXPECT_EQ(screen.progressTipArea->GetWidth(), std::floor(512 - 680 * s));
    EXPECT_EQ(screen.progressTipArea->GetHeight(), std::floor(384 - 260 * s));
    const ShapeCase& shape = kShapes[0];
    expectAnchor(screen.menuButton.get(), shape.menu.x, shape.menu.y, "menu");
    expectAnchor(screen.hintButton.get(), shape.hint.x, shape.hint.y, "hint");
    expectAnchor(screen.mixButton.get(), shape.mix.x, shape.mix.y, "mix");
    expectAnchor(screen.detailsButton.get(), shape.details.x, shape.details.y, "details");
    EXPECT_EQ(screen.GetController()->GetBoard(), board);
    EXPECT_EQ(screen.GetController()->levelState, state);
    // The rebuilt menu button still pauses.
    screen.OnEvent(screen.menuButton.get(), IEventCallback::kClicked, 0);
    updateScreens(0.0f);
    EXPECT_NE(dynamic_cast<PauseScreen*>(getTopScreen()), nullptr);
}

// ---------------------------------------------------------------- mix cooldown

TEST_F(RoundHudTest, AfterAMixTheButtonRestsForTheSettingsSecondsThenGlows) {
    HintArt art({"xml/game_field.xml"});
    // The glow scene's model is read from its file.
    kiln::installGraphicsResourceHooks();
    kiln::ResourceManager::getInstance().setInt(kMixCooldownSetting, 2);
    GameScreen& screen = startRound("common");
    playUntilPlaying(screen);
    ASSERT_NE(screen.mixButton, nullptr);
    ASSERT_NE(screen.mixGlowScene, nullptr);
    frame(kFrame);
    EXPECT_TRUE(screen.mixButton->IsEnabled());
    screen.OnEvent(screen.mixButton.get(), IEventCallback::kClicked, 0);
    EXPECT_FALSE(screen.mixButton->IsEnabled());
    EXPECT_FLOAT_EQ(screen.mixCooldown, 2.0f);
    // Slow motion does not slow the cooldown.
    toggleSlowMotion();
    for (int i = 0; i < 30; ++i) frame(kFrame);
    EXPECT_FALSE(screen.mixButton->IsEnabled());
    EXPECT_NEAR(screen.mixCooldown, 0.5f, 1e-4f);
    EXPECT_EQ(screen.mixGlowTime, 0.0f);
    for (int i = 0; i < 12; ++i) frame(kFrame);
    EXPECT_EQ(screen.mixCooldown, 0.0f);
    EXPECT_TRUE(screen.mixButton->IsEnabled());
    // The glow plays once, from its start.
    const float glow = screen.mixGlowScene->getModel()->getDuration();
    EXPECT_GT(glow, 0.0f);
    EXPECT_GT(screen.mixGlowTime, 0.0f);
    EXPECT_LE(screen.mixGlowTime, glow);
    for (int i = 0; i < 40; ++i) frame(kFrame);
    EXPECT_EQ(screen.mixGlowTime, 0.0f);
    roundSpeedFactor = 1.0f;
    resetScreenManager();
    kiln::removeGraphicsResourceHooks();
}

// ---------------------------------------------------------------- tutorial script

struct BlockCase {
    int gameKind, stage, level;
    const char* mechanics;
    int dynamite, redTotem;
    bool pending;
    std::vector<int> ids;
    bool beginsModeTutorial;
};

TEST(TutorialScript, EachRoundQueuesAtMostOneBlockByItsPlaceOwnedItemsAndPendingHints) {
    const BlockCase cases[] = {
        {0, 0, 0, "common", 0, 0, true, {2, 3, 4, 5}, false},
        {0, 0, 1, "common", 0, 0, true, {}, false},  // no dynamite yet
        {0, 0, 1, "common", 1, 0, true, {9, 10, 11, 12, 13}, false},
        {0, 0, 2, "common", 3, 0, true, {}, false},  // no red totem yet
        {0, 0, 2, "common", 0, 1, true, {16, 17, 42}, false},
        {0, 0, 3, "common", 0, 0, true, {22}, false},
        {0, 0, 4, "common", 0, 0, true, {}, false},
        {0, 0, 5, "common", 0, 0, true, {19, 20}, false},
        {0, 1, 1, "common", 0, 0, true, {26, 27}, false},
        {0, 1, 3, "common", 0, 0, true, {41}, false},
        {0, 2, 0, "common", 0, 0, true, {24, 25}, false},
        {0, 2, 2, "common", 0, 0, true, {23}, false},
        {0, 3, 1, "common", 0, 0, true, {21}, false},
        {0, 0, 0, "common", 0, 0, false, {2, 3, 4, 5}, false},  // the story asks no flags
        {1, 0, 0, "quest", 0, 0, true, {}, false},
        {3, 0, 0, "common", 0, 0, true, {}, false},
        {2, 0, 0, "memory_game", 0, 0, true, {28, 29}, true},
        {2, 0, 0, "memory_game", 0, 0, false, {}, false},
        {2, 0, 0, "harvest", 0, 0, true, {30}, true},
        {2, 0, 0, "big_boom", 0, 0, true, {31, 43}, false},
        {2, 0, 0, "big_boom", 0, 0, false, {}, false},
        {2, 0, 0, "ice", 0, 0, true, {}, false},
        {3, 0, 0, "memory_game", 0, 0, true, {}, false},
    };
    for (const BlockCase& c : cases) {
        TutorialRound round;
        round.gameKind = c.gameKind;
        round.storyStage = c.stage;
        round.storyLevel = c.level;
        round.mechanics = c.mechanics;
        round.dynamiteLevel = c.dynamite;
        round.redTotemLevel = c.redTotem;
        round.pending = [&c](int) { return c.pending; };
        const TutorialBlock block = tutorialBlockFor(round);
        std::vector<int> ids;
        for (const TutorialPanelPlan& panel : block.panels) ids.push_back(panel.id);
        const std::string what = std::to_string(c.gameKind) + " " + std::to_string(c.stage) + "," +
                                 std::to_string(c.level) + " " + c.mechanics + " pending " + std::to_string(c.pending);
        EXPECT_EQ(ids, c.ids) << what;
        EXPECT_EQ(block.beginsModeTutorial, c.beginsModeTutorial) << what;
    }
}

// Story stage 0, level 0 queues ids 2, 3, 4, 5: the first shows a second
// after playing begins, id 3 a second after id 2 finishes, id 4 a second
// after id 3, id 5 half a second after id 4.
TEST_F(RoundHudTest, TheFirstStoryLevelQueuesItsFourHintsWithTheirDelays) {
    GameScreen& screen = startStory(0, 0);
    std::vector<int> ids;
    std::vector<bool> closeButtons;
    for (const auto& panel : screen.hintQueue) {
        ids.push_back(panel->GetId());
        closeButtons.push_back(panel->closeButtonVisible);
    }
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(closeButtons, (std::vector<bool>{false, false, true, true}));
    EXPECT_FALSE(screen.hintDelay.IsFinished());
    EXPECT_FLOAT_EQ(screen.hintDelay.GetTotal(), 1.0f);
    EXPECT_FLOAT_EQ(GameScreen::HintDelayFor(3), 1.0f);
    EXPECT_FLOAT_EQ(GameScreen::HintDelayFor(4), 1.0f);
    EXPECT_FLOAT_EQ(GameScreen::HintDelayFor(5), 0.5f);
    // Id 3's second arrow points right at the timer's side of the window.
    const float s = 1.0f;
    const TutorialPopupScreen& second = *screen.hintQueue[1];
    EXPECT_TRUE(second.pointers[1].enabled);
    EXPECT_FLOAT_EQ(second.pointers[1].x, std::floor(960 + 710 * s));
    EXPECT_FLOAT_EQ(second.pointers[1].y, std::floor(540 - 290 * s));

    // A puzzle round of memory cards starts the mode's own tutorial first.
    CTutorialFlags::getInstance().Reset();
    GameScreen& puzzle = startRound("memory_game", CPlayerProfile::GamePuzzle);
    EXPECT_TRUE(puzzle.GetController()->GetCurrentRoundMode()->tutorialActive);
    ASSERT_EQ(puzzle.hintQueue.size(), 2u);
    EXPECT_EQ(puzzle.hintQueue[0]->GetId(), 28);
    CTutorialFlags::release();
}

struct LessonCase {
    int stage, level;
    int dynamite;
    int id;
    int firstX, firstY, secondX, secondY;
    bool arrowRight;   // the arrow stands right of the second cell, else above it
    bool placesBonus;  // the round's next bonus goes to (5, 2)
};

TEST_F(RoundHudTest, ASwapLessonTakesOnlyItsTwoCellsAndSwapsThem) {
    HintArt art;
    const LessonCase lessons[] = {
        {0, 0, 0, 2, 5, 2, 5, 3, false, false},
        {0, 1, 1, 9, 1, 2, 1, 3, false, true},
        {1, 3, 0, 41, 0, 6, 1, 6, true, false},
    };
    for (const LessonCase& c : lessons) {
        const std::string what = "hint " + std::to_string(c.id);
        CTutorialFlags::getInstance().Reset();
        CPlayerProfile::getInstance().itemLevels[CPlayerProfile::BonusDynamite].current_level =
            static_cast<int16_t>(c.dynamite);
        GameScreen& screen = startStory(c.stage, c.level);
        ASSERT_NO_FATAL_FAILURE(playUntilPlaying(screen));
        for (int i = 0; i < 25; ++i) frame(kFrame);  // the first delay ends, the panel shows
        ASSERT_FALSE(screen.hintQueue.empty()) << what;
        TutorialPopupScreen& panel = *screen.hintQueue.front();
        ASSERT_EQ(panel.GetId(), c.id);
        ASSERT_TRUE(panel.IsActive()) << what;
        CBoard& board = *screen.GetController()->GetBoard();
        CRoundMode& mode = *screen.GetController()->GetCurrentRoundMode();
        auto at = [](int x, int y) { return std::pair(boardCellToScreenX(x), boardCellToScreenY(y)); };
        auto press = [&](int x, int y, int type) {
            const auto [px, py] = at(x, y);
            screen.HandleEvent(event(type, px, py, 1));
        };

        // Off the lesson's cell nothing happens, the second cell neither.
        press(c.secondX, c.secondY, kInputButtonDown);
        press(c.secondX, c.secondY, kInputButtonUp);
        press(3, 7, kInputButtonDown);
        press(3, 7, kInputButtonUp);
        EXPECT_EQ(board.selected, nullptr) << what;
        EXPECT_EQ(panel.step, 0) << what;

        // The first cell selects its chip and moves the lesson on to the second cell.
        CChip* first = board.cells[c.firstX][c.firstY].chip;
        press(c.firstX, c.firstY, kInputButtonDown);
        EXPECT_EQ(board.selected, first) << what;
        EXPECT_EQ(panel.step, 1) << what;
        press(c.firstX, c.firstY, kInputButtonUp);  // swallowed: the area has moved
        EXPECT_EQ(board.selected, first) << what;
        const BoardRect cell = boardCellRect(c.secondX, c.secondY);
        EXPECT_EQ(panel.passThrough.left, cell.left) << what;
        EXPECT_EQ(panel.passThrough.top, cell.top) << what;
        EXPECT_FLOAT_EQ(panel.pointers[0].x, c.arrowRight ? cell.right : (cell.left + cell.right) / 2) << what;
        EXPECT_FLOAT_EQ(panel.pointers[0].y, c.arrowRight ? (cell.top + cell.bottom) / 2 : cell.top) << what;
        EXPECT_EQ(mode.nextBonusCellSet, c.placesBonus) << what;
        if (c.placesBonus) {
            EXPECT_EQ(mode.nextBonusX, 5);
            EXPECT_EQ(mode.nextBonusY, 2);
        }
        // A relayout keeps the lesson at its second cell.
        screen.Reload();
        EXPECT_EQ(panel.passThrough.left, cell.left) << what;
        EXPECT_EQ(panel.step, 1) << what;

        // Elsewhere still nothing; the second cell closes the panel and swaps the chips.
        press(3, 7, kInputButtonDown);
        press(3, 7, kInputButtonUp);
        EXPECT_FALSE(panel.IsDismissed()) << what;
        press(c.secondX, c.secondY, kInputButtonDown);
        EXPECT_TRUE(panel.IsDismissed()) << what;
        press(c.secondX, c.secondY, kInputButtonUp);
        for (int i = 0; i < 4; ++i) frame(kFrame);
        EXPECT_NE(board.cells[c.firstX][c.firstY].chip, first) << what;
    }
}

// The mix and hint lessons close on the release that clicks their button.
TEST_F(RoundHudTest, AButtonLessonClosesOnTheReleaseThatClicksTheButton) {
    HintArt art;
    kiln::ResourceManager::getInstance().setInt(kMixCooldownSetting, 5);
    CPlayerProfile::getInstance().itemLevels[CPlayerProfile::BonusDynamite].current_level = 1;
    GameScreen& screen = startStory(0, 1);
    // Straight to the mix lesson.
    for (int i = 0; i < 2; ++i) {
        screen.hintQueue.erase(screen.hintQueue.begin());
    }
    ASSERT_EQ(screen.hintQueue.front()->GetId(), 11);
    // The button's picture gives it its size; without the atlas it gets one here.
    screen.mixButton->SetSize(100, 100);
    screen.AimHintPanel(*screen.hintQueue.front());
    ASSERT_NO_FATAL_FAILURE(playUntilPlaying(screen));
    for (int i = 0; i < 25; ++i) frame(kFrame);
    TutorialPopupScreen& panel = *screen.hintQueue.front();
    ASSERT_TRUE(panel.IsActive());
    const GuiRect mix = screen.mixButton->GetRect();
    EXPECT_EQ(panel.passThrough.left, mix.left);
    EXPECT_FLOAT_EQ(panel.pointers[0].x, mix.right);
    const float x = (mix.left + mix.right) / 2, y = (mix.top + mix.bottom) / 2;
    screen.HandleEvent(event(kInputPointerMoved, x, y));
    screen.HandleEvent(event(kInputButtonDown, x, y, 1));
    EXPECT_FALSE(panel.IsDismissed());
    screen.HandleEvent(event(kInputButtonUp, x, y, 1));
    EXPECT_TRUE(panel.IsDismissed());
    EXPECT_GT(screen.mixCooldown, 0.0f);  // the release clicked the button too
}

// ---------------------------------------------------------------- details

TEST_F(RoundHudTest, TheDetailsButtonOpensTheRoundsGoalsOnceAtTheStartAndOnClick) {
    std::vector<size_t> shown;
    screenRouteHook() = [&](const ScreenRequest& request) -> std::unique_ptr<BaseScreen> {
        if (request.route != ScreenRoute::QuestInfo || !request.goals) return nullptr;
        shown.push_back(request.goals->size());
        return std::make_unique<Marker>();
    };
    LevelStart level;
    level.mechanics = "quest";
    level.gameKind = CPlayerProfile::GameQuest;
    level.loadsRoundModeGroup = false;
    level.params["quest_task_1"] = SettingValue::fromText("collect red 10");
    level.params["quest_task_2"] = SettingValue::fromText("collect blue 10");
    GameScreen& screen = startRound(level);
    EXPECT_TRUE(screen.showInfoAtStart);
    auto* quest = dynamic_cast<CQuestRoundMode*>(screen.GetController()->GetCurrentRoundMode());
    ASSERT_NE(quest, nullptr);
    ASSERT_EQ(quest->Goals().size(), 2u);
    EXPECT_EQ(quest->Goals()[1], quest->tasks[1].get());
    for (int i = 0; i < 200 && shown.empty(); ++i) frame(kFrame);
    EXPECT_EQ(shown, std::vector<size_t>{2});
    EXPECT_FALSE(screen.showInfoAtStart);
    frame(kFrame);
    EXPECT_EQ(screenStackSize(), 2);
    popScreen(false, false);
    frame(kFrame);
    screen.OnEvent(screen.detailsButton.get(), IEventCallback::kClicked, 0);
    EXPECT_EQ(shown, (std::vector<size_t>{2, 2}));

    // Without the popup the click is told and the round goes on.
    frame(kFrame);
    popScreen(false, false);
    frame(kFrame);
    screenRouteHook() = nullptr;
    testsupport::CapturedOutput out;
    screen.OnEvent(screen.detailsButton.get(), IEventCallback::kClicked, 0);
    frame(kFrame);
    EXPECT_TRUE(out.contains("no quest details popup")) << out.text();
    EXPECT_EQ(screenStackSize(), 1);

    // A big-boom round's task plate shows the mode's task and opens the task
    // list over the round.
    GameScreen& boom = startRound("big_boom");
    auto* bigBoom = dynamic_cast<CBigBoomMode*>(boom.GetController()->GetCurrentRoundMode());
    ASSERT_NE(bigBoom, nullptr);
    for (int i = 0; i < 200 && boom.showInfoAtStart; ++i) frame(kFrame);
    EXPECT_FALSE(boom.showInfoAtStart);
    ASSERT_NE(boom.detailsButton->GetText(), nullptr);
    EXPECT_EQ(*boom.detailsButton->GetText(), bigBoom->GetTaskText());
    while (screenStackSize() > 1) {
        popScreen(false, false);
        frame(kFrame);
    }
    boom.OnEvent(boom.detailsButton.get(), IEventCallback::kClicked, 0);
    frame(kFrame);
    EXPECT_NE(dynamic_cast<BigBoomInfoScreen*>(getTopScreen()), nullptr);
}

}  // namespace
