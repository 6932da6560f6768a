// The developer start screen without a window: which buttons the
// "DebugScreenOpenAll" gate lets through, the game kind its opening sets,
// where each button leads, the settings a round button loads, and the
// damaged-profile message followed by the profile screen.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/debug/DebugScreens.h"
#include "game/screens/debug/DebugStartScreen.h"
#include "game/screens/menu/IntroScreen.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/screens/round/RoundStartSupport.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using screentest::Marker;

// The settings documents: the round groups' level blocks must not apply.
const char* const kCommon = R"(<document>
  <group name="game_elements">
    <common><int elements="5"/></common>
    <level value="1"><int elements="6"/></level>
  </group>
</document>)";
const char* const kRoundModes = R"(<document>
  <group name="harvest">
    <common><int step="0"/><int crop="3"/></common>
    <level value="1"><int step="1"/></level>
  </group>
</document>)";

std::string topName() {
    BaseScreen* screen = getTopScreen();
    if (auto* marker = dynamic_cast<Marker*>(screen)) return marker->name;
    if (std::string round = roundstart::loadingRoundName(screen); !round.empty()) return round;
    return screen ? screenClassName(*screen) : "none";
}

class DebugStartScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPlayerProfile::release();
        resetScreenManager();
        setOpenAll(0);
        // The round starts behind a loading screen that stands for both.
        roundStart.emplace(kCommon, kRoundModes);
    }
    void TearDown() override {
        resetScreenManager();
        roundStart.reset();
        // The main menu button's menu loads the temple.
        ZigguratModel::Unload();
        CPlayerProfile::release();
    }

    static void setOpenAll(int value) { kiln::ResourceManager::getInstance().setInt("DebugScreenOpenAll", value); }

    // A new debug start screen alone on the stack, loaded.
    static DebugStartScreen* open() {
        auto* screen = new DebugStartScreen();
        switchScreen(screen, true, false, false, 1.0f);
        updateScreens(0.0f);
        return screen;
    }

    static void click(DebugStartScreen* screen, int button) {
        screen->OnEvent(screen->buttons[button].get(), 0, 0);
        updateScreens(0.0f);
    }

    std::optional<roundstart::ScopedRoundStart> roundStart;
    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

TEST_F(DebugStartScreenTest, TheGateShowsTheFiveGatedButtonsOnlyAboveZero) {
    const std::set<int> gated = {DebugStartScreen::kSaveTheFrog, DebugStartScreen::kSnakeHunter,
                                 DebugStartScreen::kDarkMode, DebugStartScreen::kPuzzle, DebugStartScreen::kVtaViewer};
    for (const int openAll : {0, -1, 1, 2}) {
        SCOPED_TRACE(openAll);
        setOpenAll(openAll);
        DebugStartScreen* screen = open();
        for (int i = 0; i < DebugStartScreen::kButtonCount; ++i) {
            const bool shown = !gated.contains(i) || openAll > 0;
            ASSERT_NE(screen->buttons[i], nullptr);
            EXPECT_EQ(screen->buttons[i]->IsVisible(), shown) << i;
            EXPECT_EQ(screen->buttons[i]->IsEnabled(), shown) << i;
        }
    }
    // The shipped lists define the gate, closed.
    kiln::ResourceManager& lists = kiln::ResourceManager::getInstance();
    std::string errors;
    ASSERT_TRUE(lists.loadListFile(buildpaths::contentDir() + "/files/params/game.xml", 0, 0, errors, false)) << errors;
    ASSERT_TRUE(lists.hasValue("DebugScreenOpenAll"));
    EXPECT_EQ(lists.getInt("DebugScreenOpenAll"), 0);
}

TEST_F(DebugStartScreenTest, OpeningMakesTheGameKindDeveloperAndTheIntroAndRoundsLeadToTheScreen) {
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameStory;
    DebugStartScreen* screen = open();
    EXPECT_EQ(CPlayerProfile::getInstance().gameKind, CPlayerProfile::GameOther);
    // The intro knows the screen by its class name and loads only what a developer start needs.
    EXPECT_EQ(introLoadingMode(screen, true), kLoadingDeveloper);
    EXPECT_EQ(introLoadingMode(screen, false), kLoadingDeveloper);
    // The way back after a developer round (the developer start route) makes a new start screen.
    std::unique_ptr<BaseScreen> back(createDebugStartScreen());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(screenClassName(*back), "class DebugStartScreen");
    EXPECT_NE(back.get(), screen);
}

TEST_F(DebugStartScreenTest, EachButtonLeadsToItsRoundOrScreen) {
    setOpenAll(1);
    struct Row {
        int button;
        const char* mechanics;  // written into the profile; null: none
    };
    const Row rounds[] = {
        {DebugStartScreen::kGetScores, "get_scores"},
        {DebugStartScreen::kSacredFire, "sacred_fire"},
        {DebugStartScreen::kBossFight, "dooms_day"},
        {DebugStartScreen::kSlotomania, "dudodaruvo"},
        {DebugStartScreen::kArcheology, "archeology"},
        {DebugStartScreen::kBigBoom, "big_boom"},
        {DebugStartScreen::kIce, "ice"},
        {DebugStartScreen::kCatchTheFrog, "catch_the_frog"},
        {DebugStartScreen::kSaveTheFrog, "save_the_frog"},
        {DebugStartScreen::kSpring, "spring"},
        {DebugStartScreen::kHarvest, "harvest"},
        {DebugStartScreen::kDarkMode, "dark_mode"},
        {DebugStartScreen::kMosaic, "mosaic"},
        {DebugStartScreen::kMemoryGame, "memory_game"},
        {DebugStartScreen::kPuzzle, "puzzle"},
        {DebugStartScreen::kSnakeHunter, "snake_hunter"},
        {DebugStartScreen::kQuest, "quest"},
    };
    for (const Row& row : rounds) {
        SCOPED_TRACE(row.mechanics);
        CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameQuest;
        click(open(), row.button);
        EXPECT_EQ(topName(), roundstart::roundBehindLoading(kLoadingStartRound));
        EXPECT_EQ(CPlayerProfile::getInstance().mechanicsName, row.mechanics);
        EXPECT_EQ(CPlayerProfile::getInstance().gameKind, CPlayerProfile::GameOther);
    }

    click(open(), DebugStartScreen::kMainMenu);
    EXPECT_EQ(topName(), "class MainScreen");

    // The launcher comes from its factory; without one the screen stays.
    const std::unique_ptr<BaseScreen> launcher(createDebugInterfacesScreen());
    click(open(), DebugStartScreen::kInterfaces);
    EXPECT_EQ(topName(), launcher ? screenClassName(*launcher) : "class DebugStartScreen");

    // The file chooser goes over the screen, which stays below it.
    DebugStartScreen* screen = open();
    click(screen, DebugStartScreen::kVtaViewer);
    EXPECT_TRUE(getTopScreen() == screen || getScreenBelowTop() == screen);
}

TEST_F(DebugStartScreenTest, TwoClicksOfTheSameRoundLoadTheSameCommonBlocks) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.SetInt("left_over", 1);
    click(open(), DebugStartScreen::kHarvest);
    const SettingMap first = settings.GetValues();
    const SettingMap expected = {
        {"elements", SettingValue::fromInt(5)}, {"step", SettingValue::fromInt(0)}, {"crop", SettingValue::fromInt(3)}};
    EXPECT_EQ(first, expected);

    settings.SetInt("written_by_the_round", 4);
    click(open(), DebugStartScreen::kHarvest);
    EXPECT_EQ(settings.GetValues(), first);
}

TEST_F(DebugStartScreenTest, ADamagedProfileShowsTheMessageThenTheProfileScreenDroppingItsSlot) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    profile.corrupted = true;
    DebugStartScreen* screen = open();
    updateScreens(0.0f);
    auto* notice = dynamic_cast<ConfirmationScreen*>(getTopScreen());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(getScreenBelowTop(), screen);
    EXPECT_EQ(notice->buttonMode, ConfirmationScreen::kYes) << "one button only";

    // An answer of another request, or a closing without the button, changes nothing.
    screen->OnScreenResult(nullptr, DebugStartScreen::kCorruptNoticeRequest + 1, 1);
    screen->OnScreenResult(nullptr, DebugStartScreen::kCorruptNoticeRequest, 0);
    EXPECT_FALSE(screen->profileResetConfirmed);

    notice->OnEvent(notice->widgets.left.get(), 0, 0);
    for (int i = 0; i < 3; ++i) updateScreens(0.1f);
    EXPECT_TRUE(screen->profileResetConfirmed);
    // The profile screen, over the start screen, has dropped the damaged slot
    // (its name popup may already stand over it).
    auto* profiles = dynamic_cast<ProfileScreen*>(getTopScreen());
    if (!profiles) profiles = dynamic_cast<ProfileScreen*>(getScreenBelowTop());
    ASSERT_NE(profiles, nullptr) << topName();
    EXPECT_EQ(profiles->currentSlot, profile.slot);
}

}  // namespace
