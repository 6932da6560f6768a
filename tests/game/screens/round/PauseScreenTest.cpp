// The pause menu, the boss-fight loss screen and the big-boom task list on
// the screen manager, headless: where each pause button leads (with the
// leaving question answered yes or no), the leave that waits for the pause
// screen's next update, the boss fight's retry through the level start, and
// the task list's rows and its fade out.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/data/Documents.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/modes/BigBoomMode.h"
#include "game/screens/round/BigBoomInfoScreen.h"
#include "game/screens/round/BossFightLossScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/round/PauseScreen.h"
#include "game/screens/round/RoundNavigation.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using screentest::Marker;

std::string topName() {
    BaseScreen* top = getTopScreen();
    if (auto* marker = dynamic_cast<Marker*>(top)) return marker->name;
    if (dynamic_cast<GameScreen*>(top)) return "game";
    if (dynamic_cast<PauseScreen*>(top)) return "pause";
    if (dynamic_cast<ConfirmationScreen*>(top)) return "question";
    if (dynamic_cast<BossFightLossScreen*>(top)) return "loss";
    return top ? "other" : "none";
}

// Every screen route answers a marker of its destination, and tells which
// flags it was asked with.
struct NavigationRecorder {
    std::string flags;
    void install() {
        screenRouteHook() = [this](const ScreenRequest& request) -> std::unique_ptr<BaseScreen> {
            switch (request.route) {
                case ScreenRoute::Help:
                    return std::make_unique<Marker>("help");
                case ScreenRoute::Options:
                    return std::make_unique<Marker>("options");
                case ScreenRoute::MainMenu:
                    flags = request.fromDebugLauncher ? "debug" : "plain";
                    return std::make_unique<Marker>("main menu");
                case ScreenRoute::StoryMap:
                    return std::make_unique<Marker>("story map");
                case ScreenRoute::StoryLevels:
                    return std::make_unique<Marker>("story levels");
                case ScreenRoute::QuestMap:
                    return std::make_unique<Marker>("quest map");
                case ScreenRoute::PuzzleHub:
                    flags = std::string(request.playIntro ? "i" : "-") + (request.playOpening ? "o" : "-") +
                            (request.fromDebugLauncher ? "b" : "-");
                    return std::make_unique<Marker>("puzzles");
                case ScreenRoute::DebugStart:
                    return std::make_unique<Marker>("debug start");
                default:
                    return nullptr;
            }
        };
    }
};

class PauseTest : public testing::Test {
protected:
    void SetUp() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
        setLargeMemoryQuery([] { return true; });  // no loading screen unless a test asks
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.gameKind = CPlayerProfile::GameOther;
        profile.mechanicsName = "common";
    }
    void TearDown() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
        setLargeMemoryQuery(nullptr);
        CPlayerProfile::getInstance().difficultuHard = false;
    }

    // The round (a marker) with the pause screen pushed over it.
    PauseScreen& pauseOverRound() {
        pushScreen(new Marker("round"), true, false, false, 1.0f);
        auto* pause = new PauseScreen();
        pushScreen(pause, true, false, false, 1.0f);
        updateScreens(0.0f);
        EXPECT_EQ(topName(), "pause");
        return *pause;
    }

    // Answers the question on top (yes or no) the way its buttons do.
    static void answer(bool yes) {
        auto* question = dynamic_cast<ConfirmationScreen*>(getTopScreen());
        ASSERT_NE(question, nullptr);
        question->result = yes;
        popScreen(false, false);
    }
};

// ---------------------------------------------------------------- routing

struct RouteCase {
    PauseScreen::Button button;
    int gameKind;
    const char* mechanics;
    int answer;  // -1 no question, 0 no, 1 yes
    const char* top;
    const char* flags;
};

TEST_F(PauseTest, EachButtonLeadsWhereItSays) {
    const RouteCase cases[] = {
        {PauseScreen::kResume, 3, "common", -1, "round", ""},
        {PauseScreen::kRestart, 3, "common", -1, "game", ""},
        {PauseScreen::kHelp, 3, "common", -1, "help", ""},
        {PauseScreen::kOptions, 3, "common", -1, "options", ""},
        {PauseScreen::kMainMenu, 3, "common", 1, "main menu", "plain"},
        // Answering no to the question leaves the pause menu as it was.
        {PauseScreen::kMainMenu, 3, "common", 0, "pause", ""},
        {PauseScreen::kLevelMap, 0, "common", 0, "pause", ""},
        // The boss fight leads to the story map, any other story round to the level choice.
        {PauseScreen::kLevelMap, 0, "dooms_day", 1, "story map", ""},
        {PauseScreen::kLevelMap, 0, "ice", 1, "story levels", ""},
        {PauseScreen::kLevelMap, 1, "common", 1, "quest map", ""},
        {PauseScreen::kLevelMap, 2, "common", 1, "puzzles", "---"},
        {PauseScreen::kLevelMap, 3, "common", 1, "debug start", ""},
    };
    for (const RouteCase& c : cases) {
        SetUp();
        NavigationRecorder recorder;
        recorder.install();
        CPlayerProfile::getInstance().gameKind = c.gameKind;
        CPlayerProfile::getInstance().mechanicsName = c.mechanics;
        PauseScreen& pause = pauseOverRound();
        const int stackBefore = screenStackSize();
        pause.OnEvent(pause.buttons[c.button].get(), IEventCallback::kClicked, 0);
        updateScreens(0.0f);
        if (c.answer >= 0) {
            ASSERT_EQ(topName(), "question") << c.button;
            answer(c.answer == 1);
            updateScreens(0.0f);  // the question goes; its answer reaches the pause
        }
        updateScreens(0.0f);
        EXPECT_EQ(topName(), c.top) << "button " << c.button << ", kind " << c.gameKind << ", " << c.mechanics;
        EXPECT_EQ(recorder.flags, c.flags) << c.button;
        if (std::string(c.top) == "pause") {
            EXPECT_EQ(screenStackSize(), stackBefore);
        }
    }
}

TEST_F(PauseTest, TheLevelMapButtonSaysLevelsInStoryAndPuzzleRoundsAndMapElsewhere) {
    const struct {
        int kind;
        const char* caption;
    } cases[] = {{0, "Levels"}, {1, "Map"}, {2, "Levels"}, {3, "Map"}};
    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    ASSERT_TRUE(locale.load(buildpaths::runDir() + "/locales/QLX_2.1"));
    ASSERT_TRUE(locale.selectLanguage("English"));
    for (const auto& c : cases) {
        SetUp();
        CPlayerProfile::getInstance().gameKind = c.kind;
        PauseScreen& pause = pauseOverRound();
        const std::u16string* caption = pause.buttons[PauseScreen::kLevelMap]->GetText();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(*caption, std::u16string(c.caption, c.caption + std::char_traits<char>::length(c.caption))) << c.kind;
    }
    kiln::LocaleManager::release();
}

TEST_F(PauseTest, AMissingScreenIsLoggedAndThePauseStays) {
    // No navigation at all: help, options and a confirmed leave go nowhere.
    PauseScreen& pause = pauseOverRound();
    const int stack = screenStackSize();
    testsupport::CapturedOutput out;
    for (PauseScreen::Button button : {PauseScreen::kHelp, PauseScreen::kOptions}) {
        pause.OnEvent(pause.buttons[button].get(), IEventCallback::kClicked, 0);
        updateScreens(0.0f);
        EXPECT_EQ(topName(), "pause");
    }
    pause.OnEvent(pause.buttons[PauseScreen::kMainMenu].get(), IEventCallback::kClicked, 0);
    updateScreens(0.0f);
    answer(true);
    updateScreens(0.0f);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "pause");
    EXPECT_EQ(screenStackSize(), stack);
    EXPECT_TRUE(out.contains("no help screen"));
    EXPECT_TRUE(out.contains("no options screen"));
    EXPECT_TRUE(out.contains("no main menu screen"));
}

TEST_F(PauseTest, WithoutTheMotesEmitterThePauseShowsDrawsAndGoes) {
    // The headless test has no particle manager, so the pause has no emitter.
    testsupport::CapturedOutput out;
    NavigationRecorder recorder;
    recorder.install();
    PauseScreen& pause = pauseOverRound();
    EXPECT_EQ(pause.emitter, nullptr);
    EXPECT_TRUE(out.contains("emitter_scene_particles"));
    pause.Show();
    pause.Draw();
    pause.OnEvent(pause.buttons[PauseScreen::kOptions].get(), IEventCallback::kClicked, 0);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "options");
    popScreen(false, false);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "pause");
}

// ---------------------------------------------------------------- the deferred leave

TEST_F(PauseTest, AConfirmedLeaveWaitsForThePausesNextUpdate) {
    NavigationRecorder recorder;
    recorder.install();
    PauseScreen& pause = pauseOverRound();
    // The answer arrives while the question is destroyed: nothing switches yet.
    pause.OnScreenResult(nullptr, PauseScreen::kAskMainMenu, 1);
    ASSERT_NE(pause.pendingScreen, nullptr);
    EXPECT_EQ(topName(), "pause");
    pause.Update(0.01f);
    EXPECT_EQ(pause.pendingScreen, nullptr);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "main menu");
    EXPECT_EQ(screenStackSize(), 1);
}

TEST_F(PauseTest, WhenTheMachineAsksALeaveGoesThroughLoadingModeTwoButRestartNever) {
    NavigationRecorder recorder;
    recorder.install();
    setLargeMemoryQuery([] { return false; });
    PauseScreen& pause = pauseOverRound();
    pause.OnScreenResult(nullptr, PauseScreen::kAskLevelMap, 1);
    pause.HandleEvent(InputEvent{});  // input switches as well as the update
    updateScreens(0.0f);
    auto* loading = dynamic_cast<LoadingScreen*>(getTopScreen());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetMode(), 2);
    const auto* next = dynamic_cast<const Marker*>(loading->PendingScreen());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->name, "debug start");

    PauseScreen& again = pauseOverRound();
    again.OnEvent(again.buttons[PauseScreen::kRestart].get(), IEventCallback::kClicked, 0);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "game");
}

TEST(PauseFrame, TheUniformScaleAppliesAfterTheMatrixOwnTransform) {
    kiln::Matrix4 m = kiln::Matrix4::translation(10, 20, 30);
    applyUniformScale(m, 0.5f);
    // A point at the origin goes through the translation, then the scale.
    EXPECT_FLOAT_EQ(m.at(3, 0), 5.0f);
    EXPECT_FLOAT_EQ(m.at(3, 1), 10.0f);
    EXPECT_FLOAT_EQ(m.at(3, 2), 15.0f);
    EXPECT_FLOAT_EQ(m.at(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(m.at(3, 3), 1.0f);
}

TEST(PauseFrame, TheFlameLayersFlickerWithinHalfOpacityAndBreatheAroundTheirBase) {
    const float bases[3] = {1.1f, 1.0f, 0.9f};
    for (int layer = 0; layer < 3; ++layer) {
        int lowest = 255, highest = 0;
        for (float t = 0; t < 20.0f; t += 0.05f) {
            const FlameLook look = flameLook(layer, t);
            lowest = std::min(lowest, look.alpha);
            highest = std::max(highest, look.alpha);
            EXPECT_GE(look.scale, bases[layer] - 1e-5f);
            EXPECT_LE(look.scale, bases[layer] + 0.05f + 1e-5f);
        }
        EXPECT_LE(highest, 127) << layer;
        EXPECT_GT(highest - lowest, 30) << layer;
    }
    // Out of step: the layers' phases differ.
    EXPECT_NE(flameLook(0, 1.3f).alpha, flameLook(1, 1.3f).alpha);
}

// ---------------------------------------------------------------- boss-fight loss

class BossFightLossTest : public PauseTest {};

TEST_F(BossFightLossTest, TheQuestionComesAfterTwoSecondsOfThePicture) {
    switchScreen(std::make_unique<BossFightLossScreen>(), false, false, 1.0f);
    for (int i = 0; i < 19; ++i) updateScreens(0.1f);  // frames are at most 0.1 s
    EXPECT_EQ(topName(), "loss");
    updateScreens(0.1f);
    updateScreens(0.1f);  // the question is pushed by now ...
    updateScreens(0.0f);  // ... and on top after the next
    EXPECT_EQ(topName(), "question");
    for (int i = 0; i < 30; ++i) updateScreens(0.1f);
    EXPECT_EQ(screenStackSize(), 2);  // asked once
}

TEST_F(BossFightLossTest, YesStartsTheBossFightAgainAtTheLevelOfTheDifficulty) {
    // The boss fight's settings at level 0 and 1 differ in one value here.
    const std::string common = "<document><group name=\"game_elements\"><common/></group></document>";
    const std::string modes =
        "<document><group name=\"dooms_day\"><common><int dooms_day_ice_hits=\"3\"/></common>"
        "<level value=\"1\"><int dooms_day_ice_hits=\"5\"/></level></group></document>";
    setDocumentProvider([&](const std::string& id, std::string& text) {
        if (id == "game_settings_common")
            text = common;
        else if (id == "game_settings_roundmodes")
            text = modes;
        else
            return false;
        return true;
    });
    const struct {
        bool hard;
        int iceHits;
    } cases[] = {{false, 3}, {true, 5}};
    for (const auto& c : cases) {
        SetUp();
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.difficultuHard = c.hard;
        profile.gameKind = CPlayerProfile::GameQuest;
        CStoryStore::getInstance().storyCurrentStage = 2;
        CStoryStore::getInstance().currentLevel = 4;
        CGameSettings::getInstance().SetInt("left_over", 1);
        auto* loss = new BossFightLossScreen();
        switchScreen(loss, true, false, false, 1.0f);
        updateScreens(0.0f);
        loss->OnScreenResult(nullptr, 0, 1);
        updateScreens(0.0f);  // the retry runs the level start
        updateScreens(0.0f);
        EXPECT_EQ(topName(), "game") << c.hard;
        EXPECT_EQ(profile.mechanicsName, "dooms_day");
        EXPECT_EQ(profile.gameKind, CPlayerProfile::GameStory);
        EXPECT_EQ(CStoryStore::getInstance().storyCurrentStage, -1);
        EXPECT_EQ(CStoryStore::getInstance().currentLevel, -1);
        const CGameSettings& settings = CGameSettings::getInstance();
        EXPECT_EQ(settings.GetInt("left_over", -1), -1);
        EXPECT_EQ(settings.GetInt("dooms_day_ice_hits", 0), c.iceHits) << c.hard;
    }
    setDocumentProvider(nullptr);
}

TEST_F(BossFightLossTest, NoLeavesForTheMainMenuOrAsksAgainWithoutOne) {
    auto* loss = new BossFightLossScreen();
    switchScreen(loss, true, false, false, 1.0f);
    updateScreens(0.0f);
    testsupport::CapturedOutput out;
    loss->OnScreenResult(nullptr, 0, 0);
    updateScreens(0.0f);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "question");  // no main menu yet: the player is asked again
    EXPECT_TRUE(out.contains("no main menu screen"));

    NavigationRecorder recorder;
    recorder.install();
    answer(false);
    updateScreens(0.0f);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "main menu");
    EXPECT_EQ(recorder.flags, "plain");
}

// ---------------------------------------------------------------- big-boom task list

std::vector<BigBoomTask> tasksDone(const std::vector<bool>& done) {
    std::vector<BigBoomTask> tasks(done.size());
    for (size_t i = 0; i < done.size(); ++i) {
        EXPECT_TRUE(tasks[i].Parse("collect chip " + std::to_string(10 + i)));
        tasks[i].done = done[i];
    }
    return tasks;
}

TEST(BigBoomInfo, RowsStandThirteenAColumnWithChecksOnTheDoneTasks) {
    std::vector<bool> done(14, false);
    done[0] = done[13] = true;
    const std::vector<BigBoomTask> tasks = tasksDone(done);
    BigBoomInfoScreen popup(&tasks);
    popup.Load();
    ASSERT_EQ(popup.rows.size(), 14u);
    const struct {
        int row;
        float x, y;
    } places[] = {{0, 0.2f, 0.12f}, {12, 0.2f, 0.12f + 0.0605f * 12}, {13, 0.6f, 0.12f}};
    for (const auto& p : places) {
        const GuiAnchor anchor = popup.rows[p.row].text->GetAnchor();
        EXPECT_FLOAT_EQ(anchor.GetAnchorX(), p.x) << p.row;
        EXPECT_FLOAT_EQ(anchor.GetAnchorY(), p.y) << p.row;
        EXPECT_EQ(anchor.parent, popup.panel.get());
    }
    for (size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(popup.rows[i].check != nullptr, tasks[i].done) << i;
        EXPECT_EQ(popup.rows[i].text->GetText(), tasks[i].GetText()) << i;
        EXPECT_EQ(popup.rows[i].bullet->GetAnchor().parent, popup.rows[i].text.get());
    }
    popup.Unload();
    EXPECT_TRUE(popup.rows.empty());
}

TEST(BigBoomInfo, WithoutTasksOnlyThePanelTitleAndCloseButtonShow) {
    const std::vector<BigBoomTask> none;
    BigBoomInfoScreen popup(&none);
    popup.Load();
    EXPECT_TRUE(popup.rows.empty());
    EXPECT_NE(popup.panel, nullptr);
    EXPECT_NE(popup.title, nullptr);
    EXPECT_NE(popup.closeButton, nullptr);
}

TEST(BigBoomInfo, TheCloseButtonFadesThePopupOutThenPopsIt) {
    resetScreenManager();
    const std::vector<BigBoomTask> tasks = tasksDone({false, true});
    pushScreen(new Marker("round"), true, false, false, 1.0f);
    auto* popup = new BigBoomInfoScreen(&tasks);
    pushScreen(popup, true, false, false, 1.0f);
    updateScreens(0.0f);
    for (int i = 0; i < 3; ++i) updateScreens(0.05f);
    EXPECT_NEAR(popup->Opacity(), 0.5f, 0.01f);
    for (int i = 0; i < 3; ++i) updateScreens(0.1f);
    EXPECT_FLOAT_EQ(popup->Opacity(), 1.0f);
    popup->OnEvent(popup->closeButton.get(), IEventCallback::kClicked, 0);
    EXPECT_FALSE(popup->open);
    updateScreens(0.1f);
    EXPECT_GT(popup->Opacity(), 0.5f);  // fading out from full
    EXPECT_EQ(screenStackSize(), 2);
    for (int i = 0; i < 3; ++i) updateScreens(0.1f);  // the fade has ended: it pops itself
    updateScreens(0.0f);
    EXPECT_EQ(screenStackSize(), 1);
    EXPECT_EQ(topName(), "round");
    resetScreenManager();
}

}  // namespace
