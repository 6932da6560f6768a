// The story level choice on the screen manager, headless (no pictures, so
// the tests give the wheel and its icons their shipped sizes): the wheel's
// geometry and its short way round, hover picking through the inverse of an
// icon's placement, what a new stage, medals and a state change show, the
// selection that prepares a level and the play that starts it, the centre's
// press and release, the buttons, and the run by itself after the results'
// next button.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "game/data/Documents.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/story/StoryLevelScreen.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/game/ui/ScopedRoutes.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr float kFrame = 0.05f;
constexpr float kPi = 3.14159265f;
constexpr float kStep = 2 * kPi / 14;

using screentest::Marker;

std::string topName() {
    if (auto* marker = dynamic_cast<Marker*>(getTopScreen())) return marker->name;
    if (auto* loading = dynamic_cast<LoadingScreen*>(getTopScreen())) {
        const bool game = dynamic_cast<const GameScreen*>(loading->PendingScreen()) != nullptr;
        return game ? "round behind loading " + std::to_string(loading->GetMode()) : "loading what?";
    }
    if (dynamic_cast<StoryLevelScreen*>(getTopScreen())) return "levels";
    if (dynamic_cast<StoryScreen*>(getTopScreen())) return "map";
    if (dynamic_cast<GameScreen*>(getTopScreen())) return "game";
    return "other";
}

InputEvent event(int type, float x, float y) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

// Where the point (0, 0) goes under a row-vector matrix.
void origin(const kiln::Matrix4& m, float& x, float& y) {
    x = m.m[12];
    y = m.m[13];
}

const char* const kRoundModes = R"(<document>
  <group name="ice"><common><int ice_hp="5"/></common><level value="1"><int ice_hp="6"/></level></group>
  <group name="mosaic"><common><int mosaic_size="4"/></common></group>
</document>)";

class StoryLevelTest : public testing::Test {
protected:
    void SetUp() override {
        resetScreenManager();
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        // The profile replaces the story's stages when it is made: made first.
        static_cast<void>(CPlayerProfile::getInstance());
        setDocumentProvider([](const std::string& id, std::string& text) {
            if (id != "game_settings_roundmodes") return false;
            text = kRoundModes;
            return true;
        });
        setResourceIntSource([](const std::string& id) { return id == "red_totem_progress" ? 0 : -1; });
        CStoryStore& story = CStoryStore::getInstance();
        saved = story.stages;
        StoryStage stage;
        stage.name = "red";
        for (int i = 0; i < 14; ++i) {
            StoryLevel level;
            level.name = std::to_string(i + 1);
            level.roundmode = i % 2 ? "mosaic" : "ice";
            level.roundmode_level = 1;
            stage.levels.push_back(level);
        }
        story.stages = {stage};
        story.storyCurrentStage = 0;
        story.storyProgress = 1;  // past the first stage's hint
        story.currentLevel = 0;
        story.unlockall = false;
        // A round starts behind its loading screen.
        setLargeMemoryQuery([] { return false; });
    }
    void TearDown() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
        setLargeMemoryQuery(nullptr);
        setDocumentProvider(nullptr);
        setResourceIntSource(nullptr);
        CStoryStore& story = CStoryStore::getInstance();
        story.stages = saved;
        story.storyCurrentStage = 0;
        story.currentLevel = 0;
        StoryLevelScreen::pointerHeld = false;
        CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameOther;
        CGameSettings::getInstance().Clear();
    }

    static StoryStage& stage() { return CStoryStore::getInstance().stages.front(); }
    // Levels 0 .. n-1 passed with these states, the next one open.
    static void pass(std::initializer_list<int> states) {
        int i = 0;
        for (int s : states) stage().levels[i++].state = s;
    }

    // The screen switched to and shown, with its wheel and icons at their
    // shipped sizes.
    StoryLevelScreen& open(bool fromNext) {
        auto* screen = new StoryLevelScreen(fromNext);
        switchScreen(screen, true, false, false, 1.0f);
        updateScreens(0.0f);
        EXPECT_EQ(getTopScreen(), screen);
        screen->wheel->SetSize(480, 480);
        screen->hoverImage->SetSize(93, 93);
        for (const std::unique_ptr<CGuiImage>& icon : screen->previousIcons) icon->SetSize(77, 77);
        return *screen;
    }

    // The window point of level i's icon centre on the screen's wheel now.
    static void iconCentre(StoryLevelScreen& screen, int level, float& x, float& y) {
        const GuiRect r = screen.hoverImage->GetRect();
        float dx = 0, dy = 0;
        origin(screen.IconPlacement(level), dx, dy);
        x = std::floor((r.left + r.right) / 2) + dx;
        y = std::floor((r.top + r.bottom) / 2) + dy;
    }

    static void frames(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) updateScreens(kFrame);
    }

    std::vector<StoryStage> saved;
};

}  // namespace

// ---------------------------------------------------------------- geometry

TEST(StoryLevelWheel, LevelsStandClockwiseFromTheTopAndTheTurnBringsThePositionToTheTop) {
    const float r = 172;
    for (float position : {0.0f, 3.0f, 12.5f, -1.0f, 15.0f})
        for (int i = 0; i < 14; ++i) {
            kiln::Matrix4 m;
            kiln::multiplyMatrices(m, levelPlacement(i, r), wheelTurn(position));
            float x = 0, y = 0;
            origin(m, x, y);
            const float a = (static_cast<float>(i) - position) * kStep;
            EXPECT_NEAR(x, r * std::sin(a), 1e-3f) << i << " at " << position;
            EXPECT_NEAR(y, -r * std::cos(a), 1e-3f) << i << " at " << position;
        }
    // Level 5 (index 4) stands right of the centre, a little below it.
    float x = 0, y = 0;
    origin(levelPlacement(4, 100), x, y);
    EXPECT_GT(x, 95.0f);
    EXPECT_GT(y, 0.0f);
}

TEST(StoryLevelWheel, TheWheelTurnsTheShortWayRound) {
    struct Case {
        int from, to;
        float start;  // the position the turn starts from; it ends at `to`
    };
    const Case cases[] = {
        {1, 12, 15},  // from level 2 to level 13: the position runs from 15 down to 12
        {12, 1, -2}, {13, 0, -1}, {0, 13, 14}, {3, 5, 3},
        {5, 3, 5},   {0, 7, 0},   {7, 0, 7},  // exactly half the wheel: the direction of the difference
        {2, 10, 16}, {10, 2, -4},
    };
    for (const Case& c : cases) {
        const float start = shortWayStart(c.from, c.to);
        EXPECT_EQ(start, c.start) << c.from << " -> " << c.to;
        EXPECT_LE(std::fabs(start - static_cast<float>(c.to)), 7.0f) << c.from << " -> " << c.to;
    }
}

TEST(StoryLevelWheel, InversionUndoesAPlacementAndRefusesASingularMatrix) {
    kiln::Matrix4 q;
    kiln::multiplyMatrices(q, kiln::Matrix4::translation(-640, -360, 0), levelPlacement(5, 172));
    kiln::multiplyMatrices(q, q, wheelTurn(2.3f));
    kiln::multiplyMatrices(q, q, kiln::Matrix4::translation(640, 360, 0));
    kiln::Matrix4 inverse = q;
    ASSERT_TRUE(invertMatrix(inverse));
    kiln::Matrix4 product;
    kiln::multiplyMatrices(product, q, inverse);
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(product.m[k], k % 5 == 0 ? 1.0f : 0.0f, 1e-4f) << k;

    kiln::Matrix4 flat = kiln::Matrix4::identity();
    flat.m[5] = 0;  // y squashed away
    const kiln::Matrix4 before = flat;
    EXPECT_FALSE(invertMatrix(flat));
    EXPECT_EQ(flat, before);

    const GuiRect inner = insetRect(GuiRect{100, 50, 601, 351}, 0.6f * 501, 0.6f * 301);
    EXPECT_EQ(inner.left, 250);
    EXPECT_FLOAT_EQ(inner.right - inner.left, 501 - 0.6f * 501);
    EXPECT_EQ(inner.top, 140);
}

// ---------------------------------------------------------------- the screen

TEST_F(StoryLevelTest, ANewStageOpensLevelOneAndPreparesItAtTheLastSelectedPlace) {
    StoryLevelScreen& screen = open(false);
    EXPECT_EQ(screen.selectedLevel, 0);
    EXPECT_EQ(screen.wheelPosition, 0.0f);
    EXPECT_EQ(screen.shownStates[0], -1);
    EXPECT_TRUE(screen.previousIcons[0]->IsVisible());
    EXPECT_TRUE(screen.previousIcons[0]->IsEnabled());
    for (int i = 1; i < 14; ++i) {
        EXPECT_FALSE(screen.previousIcons[i]->IsVisible()) << i;
        EXPECT_FALSE(screen.previousIcons[i]->IsEnabled()) << i;
    }
    // The selection prepared level 1.
    EXPECT_EQ(CPlayerProfile::getInstance().mechanicsName, "ice");
    EXPECT_EQ(CPlayerProfile::getInstance().gameKind, CPlayerProfile::GameStory);
    EXPECT_EQ(CGameSettings::getInstance().GetInt("ice_hp", 0), 6);
    ASSERT_NE(screen.preview, nullptr);
}

TEST_F(StoryLevelTest, MedalsShowPerStateAndAChangedLevelWaitsTwoSecondsBeforeTheWheelTurns) {
    pass({3, 2, 1, 0});
    StoryLevel& changed = stage().levels[3];
    changed.previousState = -1;
    changed.stateChanged = true;
    stage().levels[4].state = -1;
    stage().newUnlockedLevel = true;
    stage().lastSelectedLevel = 3;
    StoryLevelScreen& screen = open(false);
    EXPECT_EQ((std::vector<int>(screen.shownStates.begin(), screen.shownStates.begin() + 6)),
              (std::vector<int>{3, 2, 1, 0, -1, -1}));
    EXPECT_TRUE(screen.previousIcons[4]->IsVisible());   // the newly open level
    EXPECT_FALSE(screen.previousIcons[5]->IsVisible());  // locked
    EXPECT_EQ(screen.changedLevel, 3);
    EXPECT_FALSE(changed.stateChanged);
    EXPECT_FALSE(stage().newUnlockedLevel);
    EXPECT_EQ(stage().lastSelectedLevel, 4);
    EXPECT_EQ(screen.selectedLevel, 4);
    EXPECT_FLOAT_EQ(screen.changeDelay, 2.0f);

    frames(1.9f);
    EXPECT_EQ(screen.wheelPosition, 3.0f);  // still waiting
    frames(0.2f);
    EXPECT_GT(screen.wheelPosition, 3.0f);
    frames(1.0f);
    EXPECT_FLOAT_EQ(screen.wheelPosition, 4.0f);
    EXPECT_EQ(screen.rotationProgress, 0.0f);
}

TEST_F(StoryLevelTest, HoverPicksTheIconUnderThePointerThroughItsTurnedPlacement) {
    pass({1, 2, 3, 0, 1, 1, 2, 0, 3, 3, 1, 2});  // 12 passed, 13 open, 14 locked
    stage().lastSelectedLevel = 3;
    StoryLevelScreen& screen = open(false);
    screen.wheelPosition = 2.6f;  // mid-turn placements
    const GuiRect hub = screen.hoverImage->GetRect();
    const float cx = std::floor((hub.left + hub.right) / 2), cy = std::floor((hub.top + hub.bottom) / 2);
    struct Case {
        const char* where;
        float x, y;
        int level;
    };
    std::vector<Case> cases = {{"the wheel's centre", cx, cy, -1}};
    for (int i : {0, 3, 7, 12}) {
        float x = 0, y = 0;
        iconCentre(screen, i, x, y);
        cases.push_back({"an icon's centre", x, y, i});
        // 30 pixels outward along the spoke: still on the icon (77 wide).
        const float a = (static_cast<float>(i) - 2.6f) * kStep;
        cases.push_back({"an icon's outer part", x + 30 * std::sin(a), y - 30 * std::cos(a), i});
    }
    float x = 0, y = 0;
    iconCentre(screen, 13, x, y);
    cases.push_back({"the locked level", x, y, -1});
    // Inside the ring of icons, half-way between levels 5 and 6.
    const float r = std::hypot(x - cx, y - cy) - 45, between = (5.5f - 2.6f) * kStep;
    cases.push_back({"between two icons", cx + r * std::sin(between), cy - r * std::cos(between), -1});
    for (const Case& c : cases) {
        screen.HandleEvent(event(kInputPointerMoved, c.x, c.y));
        EXPECT_EQ(screen.hoveredLevel, c.level) << c.where << " (" << c.x << ", " << c.y << ")";
    }
    // While the button is held outside the centre, hovering waits.
    screen.HandleEvent(event(kInputButtonDown, 5, 5));
    iconCentre(screen, 0, x, y);
    screen.HandleEvent(event(kInputPointerMoved, x, y));
    EXPECT_EQ(screen.hoveredLevel, -1);
    screen.HandleEvent(event(kInputButtonUp, 5, 5));
    screen.HandleEvent(event(kInputPointerMoved, x, y));
    EXPECT_EQ(screen.hoveredLevel, 0);
}

TEST_F(StoryLevelTest, AClickTurnsTheShortWayAndPreparesTheLevelClicksWhileTurningAreIgnored) {
    pass({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    stage().lastSelectedLevel = 1;
    StoryLevelScreen& screen = open(false);
    frames(0.6f);  // the panel slides in
    float x = 0, y = 0;
    iconCentre(screen, 1, x, y);
    screen.HandleEvent(event(kInputPointerMoved, x, y));
    screen.HandleEvent(event(kInputButtonDown, x, y));  // the selected level: nothing
    EXPECT_EQ(screen.rotationProgress, 0.0f);
    screen.HandleEvent(event(kInputButtonUp, x, y));

    iconCentre(screen, 12, x, y);
    screen.HandleEvent(event(kInputPointerMoved, x, y));
    screen.HandleEvent(event(kInputButtonDown, x, y));
    screen.HandleEvent(event(kInputButtonUp, x, y));
    EXPECT_EQ(screen.selectedLevel, 12);
    EXPECT_EQ(screen.rotationStart, 15.0f);
    EXPECT_EQ(CStoryStore::getInstance().currentLevel, 12);
    EXPECT_EQ(CPlayerProfile::getInstance().mechanicsName, "ice");  // level 13 prepared over level 2's mosaic
    EXPECT_EQ(CGameSettings::getInstance().GetInt("ice_hp", 0), 6);
    EXPECT_EQ(CGameSettings::getInstance().GetInt("mosaic_size", -1), -1);

    // The position runs down from 15 to 12; a click on another level meanwhile is ignored.
    float last = screen.wheelPosition;
    for (int f = 0; f < 24; ++f) {
        updateScreens(kFrame);
        EXPECT_LE(screen.wheelPosition, last);
        EXPECT_GE(screen.wheelPosition, 12.0f);
        last = screen.wheelPosition;
        if (f == 5) {
            iconCentre(screen, 6, x, y);
            screen.HandleEvent(event(kInputPointerMoved, x, y));
            screen.HandleEvent(event(kInputButtonDown, x, y));
            screen.HandleEvent(event(kInputButtonUp, x, y));
            EXPECT_EQ(screen.selectedLevel, 12);
        }
    }
    EXPECT_FLOAT_EQ(screen.wheelPosition, 12.0f);
    EXPECT_GT(screen.accumulatedRotation, -3.01f);
    EXPECT_LT(screen.accumulatedRotation, -2.99f);
    EXPECT_EQ(topName(), "levels");
}

TEST_F(StoryLevelTest, OnlyAPressAndReleaseInsideTheCentreStartsTheLevel) {
    pass({2, 2, 2});
    StoryLevelScreen& screen = open(false);
    frames(0.6f);
    const GuiRect inner = screen.InnerCentre();
    const float ix = (inner.left + inner.right) / 2, iy = (inner.top + inner.bottom) / 2;
    const float ox = inner.right + 10, oy = iy;  // on the wheel, short of the icons
    // Press, leave, come back and release inside: the leave cancelled it.
    screen.HandleEvent(event(kInputButtonDown, ix, iy));
    EXPECT_TRUE(screen.centrePressed);
    screen.HandleEvent(event(kInputPointerMoved, ox, oy));
    screen.HandleEvent(event(kInputPointerMoved, ix, iy));
    screen.HandleEvent(event(kInputButtonUp, ix, iy));
    // Press outside, release inside.
    screen.HandleEvent(event(kInputButtonDown, ox, oy));
    screen.HandleEvent(event(kInputPointerMoved, ix, iy));
    screen.HandleEvent(event(kInputButtonUp, ix, iy));
    updateScreens(kFrame);
    EXPECT_EQ(topName(), "levels");
    EXPECT_EQ(stage().lastSelectedLevel, 0);

    screen.HandleEvent(event(kInputButtonDown, ix, iy));
    screen.HandleEvent(event(kInputButtonUp, ix + 1, iy + 1));
    updateScreens(kFrame);
    EXPECT_EQ(topName(), "round behind loading 3");
    EXPECT_EQ(stage().lastSelectedLevel, 0);
    EXPECT_EQ(CPlayerProfile::getInstance().mechanicsName, "ice");
}

TEST_F(StoryLevelTest, ButtonsStartTheLevelReturnToTheMapOrOpenTheShopWhenThereIsOne) {
    pass({1, 1});
    {
        StoryLevelScreen& screen = open(false);
        testsupport::CapturedOutput out;
        screen.OnEvent(screen.shopButton.get(), IEventCallback::kClicked, 0);
        EXPECT_TRUE(out.contains("there is no shop")) << out.text();
        updateScreens(kFrame);
        EXPECT_EQ(topName(), "levels");

        screenRouteHook() = screentest::ScopedRoutes::only(
            ScreenRoute::Shop, [](const ScreenRequest&) { return std::make_unique<Marker>("shop"); });
        screen.OnEvent(screen.shopButton.get(), IEventCallback::kClicked, 0);
        updateScreens(kFrame);
        EXPECT_EQ(topName(), "shop");
        EXPECT_EQ(screenStackSize(), 2);
        popScreen(false, false);
        updateScreens(kFrame);
        EXPECT_EQ(topName(), "levels");

        // The back button's map is switched to at the end of the input event.
        screen.OnEvent(screen.backButton.get(), IEventCallback::kClicked, 0);
        screen.HandleEvent(event(kInputPointerMoved, 1, 1));
        updateScreens(kFrame);
        EXPECT_EQ(topName(), "map");
    }
    // A level without a round mode is refused by its selection: the title
    // names it, and play leaves the player here.
    stage().levels[1].roundmode = "no_such_mode";
    StoryLevelScreen& screen = open(false);
    testsupport::CapturedOutput out;
    screen.selectedLevel = 1;
    screen.SelectLevel();
    EXPECT_EQ(CStoryStore::getInstance().currentLevel, 1);
    EXPECT_NE(screen.label->GetText().find(u"mech_no_such_mode"), std::u16string::npos);
    screen.OnEvent(screen.playButton.get(), IEventCallback::kClicked, 0);
    updateScreens(kFrame);
    EXPECT_EQ(topName(), "levels");

    // Play enters the level the selection prepared, as it was prepared.
    screen.selectedLevel = 2;
    screen.SelectLevel();
    EXPECT_NE(screen.label->GetText().find(u"mech_ice"), std::u16string::npos);
    EXPECT_EQ(CGameSettings::getInstance().GetInt("ice_hp", 0), 6);
    CGameSettings::getInstance().SetInt("ice_hp", 42);
    screen.OnEvent(screen.playButton.get(), IEventCallback::kClicked, 0);
    updateScreens(kFrame);
    EXPECT_EQ(topName(), "round behind loading 3");
    EXPECT_EQ(stage().lastSelectedLevel, 2);
    EXPECT_EQ(CStoryStore::getInstance().currentLevel, 2);
    EXPECT_EQ(CGameSettings::getInstance().GetInt("ice_hp", 0), 42);  // not prepared again
}

TEST_F(StoryLevelTest, OpenedByNextTheWheelTurnsOnAndTheLevelStartsBehindDisabledButtons) {
    struct Case {
        const char* what;
        std::vector<int> states;  // the rest stay -1
        int lastSelected;
        float from;     // where the turn starts
        int next;       // the level started
        float seconds;  // until it starts, without input
    };
    const std::vector<int> all(14, 2);
    const Case cases[] = {
        {"a fully passed stage from its last level", all, 13, -1, 0, 2.0f},
        {"a fully passed stage", all, 4, 4, 5, 2.0f},
        {"the newest open level", {3, 3, 1}, 0, 0, 3, 2.0f},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < 14; ++i) stage().levels[i].state = i < c.states.size() ? c.states[i] : -1;
        stage().lastSelectedLevel = c.lastSelected;
        StoryLevelScreen& screen = open(true);
        EXPECT_FALSE(screen.playButton->IsEnabled()) << c.what;
        EXPECT_FALSE(screen.shopButton->IsEnabled()) << c.what;
        EXPECT_FALSE(screen.backButton->IsEnabled()) << c.what;
        EXPECT_EQ(screen.rotationStart, c.from) << c.what;
        EXPECT_EQ(screen.selectedLevel, c.next) << c.what;
        frames(c.seconds - 0.1f);
        EXPECT_EQ(topName(), "levels") << c.what;
        frames(0.2f);
        updateScreens(0.0f);
        EXPECT_EQ(topName(), "round behind loading 3") << c.what;
        EXPECT_EQ(stage().lastSelectedLevel, c.next) << c.what;
        EXPECT_EQ(CStoryStore::getInstance().currentLevel, c.next) << c.what;
    }

    // A press makes the wait run three times as fast.
    for (size_t i = 0; i < 14; ++i) stage().levels[i].state = 2;
    stage().lastSelectedLevel = 4;
    StoryLevelScreen& screen = open(true);
    screen.HandleEvent(event(kInputButtonDown, 1, 1));
    frames(0.8f);
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "round behind loading 3");
}

TEST_F(StoryLevelTest, TheHintShowsOnlyOnTheFirstLevelOfTheStoryAndLetsThePlayButtonThrough) {
    CTutorialFlags::getInstance().Reset();
    CStoryStore& story = CStoryStore::getInstance();
    story.storyProgress = 0;
    stage().lastSelectedLevel = 1;
    pass({1});
    EXPECT_FALSE(open(false).hint->IsActive());  // level 2 selected
    stage().lastSelectedLevel = 0;
    StoryLevelScreen& screen = open(false);
    ASSERT_TRUE(screen.hint->IsActive());
    // Elsewhere the hint takes the press; on the play button it passes.
    float x = 0, y = 0;
    iconCentre(screen, 1, x, y);
    screen.HandleEvent(event(kInputPointerMoved, x, y));
    EXPECT_EQ(screen.hoveredLevel, -1);
    const GuiRect play = screen.playButton->GetRect();
    EXPECT_EQ(screen.hint->passThrough.left, play.left);
    EXPECT_EQ(screen.hint->passThrough.bottom, play.bottom);
}
