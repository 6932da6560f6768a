// The level start's two halves on small settings documents: what a selection
// (the first half) leaves in the profile, the story store and the settings,
// what the round's start (the second half) switches to, and the values of the
// story's levels and of the boss fight.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/data/Documents.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/data/StoryStore.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/support/TestSupport.h"

namespace {

using screentest::Marker;

std::string topName() {
    if (auto* marker = dynamic_cast<Marker*>(getTopScreen())) return marker->name;
    if (auto* loading = dynamic_cast<LoadingScreen*>(getTopScreen());
        loading && dynamic_cast<const GameScreen*>(loading->PendingScreen()))
        return "round behind loading mode " + std::to_string(loading->GetMode());
    return "other";
}

const char* const kCommon = R"(<document>
  <group name="game_elements">
    <common><int elements="1"/><text colors_mask="bgr"/></common>
    <level value="1"><int elements="2"/></level>
  </group>
</document>)";

// Each level block writes "step" and a key of its own, so the blocks applied
// and their order both show.
const char* const kRoundModes = R"(<document>
  <group name="ice">
    <common><int step="0"/><int ice_hp="5"/><float speed="1.5"/><text look="plain"/></common>
    <level value="1"><int step="1"/><int l1="1"/></level>
    <level value="2"><int step="2"/><int l2="1"/></level>
    <level value="3"><int step="3"/><int l3="1"/></level>
    <level value="4"><int step="4"/><int l4="1"/></level>
  </group>
  <group name="dooms_day">
    <common><int boss_hp="100"/><int boss_speed="2"/></common>
    <level value="1"><int boss_hp="150"/></level>
  </group>
</document>)";

class LevelStartTest : public testing::Test {
protected:
    void SetUp() override {
        resetScreenManager();
        // The profile replaces the story's stages when it is made: made first.
        static_cast<void>(CPlayerProfile::getInstance());
        setDocumentProvider([](const std::string& id, std::string& text) {
            const std::map<std::string, std::string> documents = {{"game_settings_common", kCommon},
                                                                  {"game_settings_roundmodes", kRoundModes}};
            auto it = documents.find(id);
            if (it == documents.end()) return false;
            text = it->second;
            return true;
        });
        // Stage 0 is the red totem's.
        setResourceIntSource([](const std::string& id) { return id == "red_totem_progress" ? 0 : -1; });
        CStoryStore& story = CStoryStore::getInstance();
        savedStages = story.stages;
        StoryStage stage;
        stage.name = "red";
        stage.lastSelectedLevel = 5;
        for (const char* name : {"1", "2", "3"}) {
            StoryLevel level;
            level.name = name;
            level.roundmode = "ice";
            stage.levels.push_back(level);
        }
        stage.levels[1].roundmode_level = 3;
        stage.levels[1].params["ice_hp"] = SettingValue::fromInt(9);
        stage.levels[1].params["speed"] = SettingValue::fromFloat(0.25f);
        stage.levels[1].params["look"] = SettingValue::fromText("frosted");
        stage.levels[1].params["own"] = SettingValue::fromFloat(75.5f);
        stage.levels[2].roundmode = "no_such_mode";
        story.stages = {stage};
        story.storyCurrentStage = 0;
        story.currentLevel = 0;

        // The round starts behind a loading screen.
        setLargeMemoryQuery([] { return false; });
        pushScreen(new Marker("launcher"), true, false, false, 1.0f);
        updateScreens(0.0f);
    }
    void TearDown() override {
        resetScreenManager();
        setLargeMemoryQuery(nullptr);
        setDocumentProvider(nullptr);
        setResourceIntSource(nullptr);
        CStoryStore& story = CStoryStore::getInstance();
        story.stages = savedStages;
        story.storyCurrentStage = 0;
        story.currentLevel = 0;
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.mechanicsName.clear();
        profile.gameKind = CPlayerProfile::GameOther;
        profile.difficultuHard = false;
        CGameSettings::getInstance().Clear();
    }

    static const SettingMap& values() { return CGameSettings::getInstance().GetValues(); }
    static StoryStage& stage() { return CStoryStore::getInstance().stages.front(); }

    std::vector<StoryStage> savedStages;
};

}  // namespace

TEST_F(LevelStartTest, SelectingAStoryLevelWritesTheProfileAndTheSettingsButStaysOnTheLauncher) {
    CGameSettings::getInstance().SetInt("left_over", 1);
    ASSERT_TRUE(prepareLevel(storyLevelStart(1)));
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "launcher");
    EXPECT_EQ(CPlayerProfile::getInstance().mechanicsName, "ice");
    EXPECT_EQ(CPlayerProfile::getInstance().gameKind, CPlayerProfile::GameStory);
    EXPECT_EQ(CStoryStore::getInstance().currentLevel, 1);
    EXPECT_EQ(CStoryStore::getInstance().storyCurrentStage, 0);
    EXPECT_EQ(stage().lastSelectedLevel, 5);  // only a start remembers the level
    EXPECT_EQ(values().count("left_over"), 0u);

    // The common elements' group at level 0 (its common block alone), then
    // the mechanics group's common block and its blocks 1, 2 and 3 in turn,
    // then the level's own parameters over them, each of its own type.
    const SettingMap expected = {
        {"elements", SettingValue::fromInt(1)},
        {"colors_mask", SettingValue::fromText("bgr")},
        {"step", SettingValue::fromInt(3)},
        {"l1", SettingValue::fromInt(1)},
        {"l2", SettingValue::fromInt(1)},
        {"l3", SettingValue::fromInt(1)},
        {"ice_hp", SettingValue::fromInt(9)},
        {"speed", SettingValue::fromFloat(0.25f)},
        {"look", SettingValue::fromText("frosted")},
        {"own", SettingValue::fromFloat(75.5f)},
    };
    EXPECT_EQ(values(), expected);
    // A float parameter is the entry (0, value, "", float).
    const SettingValue& own = values().at("own");
    EXPECT_EQ(own.intValue, 0);
    EXPECT_EQ(own.text, "");
    EXPECT_EQ(own.type, SettingValue::kFloat);
}

TEST_F(LevelStartTest, StartingRemembersTheLevelAndTwiceInARowLeavesTheSameSettings) {
    ASSERT_TRUE(startLevel(storyLevelStart(1)));
    const SettingMap first = values();
    updateScreens(0.0f);
    EXPECT_EQ(topName(), "round behind loading mode 3");
    EXPECT_EQ(stage().lastSelectedLevel, 1);

    CGameSettings::getInstance().SetInt("written_by_the_round", 4);
    ASSERT_TRUE(startLevel(storyLevelStart(1)));
    EXPECT_EQ(values(), first);

    // Without the loading policy asking, the game screen itself is switched to.
    setLargeMemoryQuery([] { return true; });
    ASSERT_TRUE(prepareLevel(storyLevelStart(0)));
    enterLevel(storyLevelStart(0));
    EXPECT_EQ(stage().lastSelectedLevel, 0);
}

TEST_F(LevelStartTest, TheBossFightReadsItsGroupAtTheDifficultysLevelAndLeavesTheStagesAlone) {
    struct Case {
        bool hard;
        int bossHp;
    };
    for (const Case c : {Case{false, 100}, Case{true, 150}}) {
        CPlayerProfile::getInstance().difficultuHard = c.hard;
        const LevelStart boss = bossFightStart();
        EXPECT_EQ(boss.mechanics, "dooms_day");
        EXPECT_TRUE(boss.params.empty());
        ASSERT_TRUE(startLevel(boss));
        EXPECT_EQ(CGameSettings::getInstance().GetInt("boss_hp", 0), c.bossHp) << c.hard;
        EXPECT_EQ(CGameSettings::getInstance().GetInt("boss_speed", 0), 2) << c.hard;
        EXPECT_EQ(CPlayerProfile::getInstance().gameKind, CPlayerProfile::GameStory);
        EXPECT_EQ(CStoryStore::getInstance().storyCurrentStage, -1);
        EXPECT_EQ(CStoryStore::getInstance().currentLevel, -1);
        EXPECT_EQ(stage().lastSelectedLevel, 5);
        CStoryStore::getInstance().storyCurrentStage = 0;
    }
}

// A level the store does not hold has the empty record's mechanics, and a
// mechanics without a round mode is refused: nothing changes and the
// launcher stays.
TEST_F(LevelStartTest, ALevelWithoutARoundModeIsRefusedAndTheLauncherStays) {
    ASSERT_TRUE(prepareLevel(storyLevelStart(0)));
    const SettingMap before = values();
    for (int index : {2, 13, -1}) {
        testsupport::CapturedOutput out;
        EXPECT_FALSE(startLevel(storyLevelStart(index))) << index;
        EXPECT_TRUE(out.contains("no round mode for the mechanics")) << index;
        updateScreens(0.0f);
        EXPECT_EQ(topName(), "launcher");
        EXPECT_EQ(CPlayerProfile::getInstance().mechanicsName, "ice");
        EXPECT_EQ(CStoryStore::getInstance().currentLevel, 0);
        EXPECT_EQ(values(), before);
        EXPECT_EQ(stage().lastSelectedLevel, 5);
    }
}
