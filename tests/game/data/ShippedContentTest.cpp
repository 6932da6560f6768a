// The data documents the game ships with: every one loads without a line of
// complaint, and what they name exists (locale keys, round modes, stages).

#include <fstream>
#include <set>
#include <sstream>

#include <tinyxml.h>

#include "game/data/AchievementCounter.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/Ranks.h"
#include "game/data/StoryDialogs.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

const std::string kContent = buildpaths::contentDir();

class ShippedContentTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        readResourceList("files/params/game.xml");
        readLocale("locale/English.txt");
        setDocumentProvider([this](const std::string& id, std::string& text) {
            auto it = files.find(id);
            if (it == files.end()) {
                ADD_FAILURE() << "no file resource " << id;
                return false;
            }
            text = testsupport::readFile(kContent + "/files/" + it->second);
            return !text.empty();
        });
        setLocaleTextSource([this](const std::string& key) {
            auto it = texts.find(key);
            if (it == texts.end()) missingKeys.insert(key);
            return kiln::utf8ToWide(it == texts.end() ? "" : it->second);
        });
    }
    void TearDown() override {
        EXPECT_TRUE(missingKeys.empty()) << "missing locale key, e.g. " << *missingKeys.begin();
        CGameSettings::release();
        CStoryStore::release();
        CStoryDialogs::release();
        DataFixture::TearDown();
    }

    void readResourceList(const std::string& path) {
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile((kContent + "/" + path).c_str())) << path;
        for (const TiXmlElement* r = doc.RootElement()->FirstChildElement("resource"); r;
             r = r->NextSiblingElement("resource")) {
            const std::string type = r->Attribute("type");
            if (type == "file")
                files[r->Attribute("id")] = r->FirstChildElement("params")->Attribute("file");
            else if (type == "int")
                ints[r->Attribute("id")] = std::atoi(r->GetText());
        }
    }

    void readLocale(const std::string& path) {
        std::istringstream in(testsupport::readFile(kContent + "/" + path));
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            const size_t tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << line;
            texts[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }

    void requireText(const std::string& key) { (void)localeText(key); }

    std::map<std::string, std::string> files;
    std::set<std::string> missingKeys;
};

const std::set<std::string> kRoundModes = {
    "dudodaruvo",   "combo",    "memory_game",    "ice",           "gold_rush",    "sacred_fire",
    "get_crystals", "spring",   "get_color",      "mosaic",        "get_scores",   "harvest",
    "common",       "mad_rush", "catch_the_frog", "save_the_frog", "snake_hunter", "dark_mode",
    "archeology",   "puzzle",   "dooms_day",      "quest",         "big_boom"};

}  // namespace

TEST_F(ShippedContentTest, SettingsDocumentsLoadEveryGroupAndLevel) {
    CGameSettings* settings = &CGameSettings::getInstance();
    const std::string out = printed([&] {
        EXPECT_TRUE(settings->LoadGroup("game_settings_common", "game_elements", 0));
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile((kContent + "/files/" + files.at("game_settings_roundmodes")).c_str()));
        for (const TiXmlElement* g = doc.RootElement()->FirstChildElement("group"); g;
             g = g->NextSiblingElement("group")) {
            int levels = 0;
            for (const TiXmlElement* l = g->FirstChildElement("level"); l; l = l->NextSiblingElement("level")) ++levels;
            EXPECT_TRUE(kRoundModes.count(g->Attribute("name"))) << g->Attribute("name");
            EXPECT_TRUE(settings->LoadGroup("game_settings_roundmodes", g->Attribute("name"), levels));
        }
    });
    EXPECT_EQ(out, "");
    EXPECT_EQ(settings->GetText("colors_mask", ""), "bgoprwy");
    EXPECT_EQ(settings->GetInt("timer_mode", -1), 0);
}

TEST_F(ShippedContentTest, StoryDocumentsHoldSevenStagesOfFourteenLevels) {
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard" : "normal");
        CStoryStore* store = &CStoryStore::getInstance();
        EXPECT_EQ(printed([&] { EXPECT_TRUE(store->LoadDefinitions(hard)); }), "");
        EXPECT_FALSE(store->unlockall);
        const std::vector<StoryStage>& stages = store->GetStages();
        ASSERT_EQ(stages.size(), 7u);
        std::set<int> unlocks;
        int unlockCount = 0;
        for (int number = 0; number < 7; ++number) {
            const StoryStage& stage = stages[static_cast<size_t>(number)];
            EXPECT_EQ(getTotemColourForStage(number), stage.name);
            ASSERT_EQ(stage.levels.size(), 14u);
            for (size_t i = 0; i < 14; ++i) {
                const StoryLevel& level = stage.levels[i];
                SCOPED_TRACE(stage.name + " " + level.name);
                EXPECT_EQ(level.name, std::to_string(i + 1));
                EXPECT_TRUE(kRoundModes.count(level.roundmode));
                EXPECT_GE(level.roundmode_level, 1);
                requireText("mech_" + level.roundmode);
                if (level.unlockType != 0) {
                    unlocks.insert(level.unlockType);
                    ++unlockCount;
                }
                EXPECT_GT(level.bronze_base_exp, 0);
                EXPECT_LT(level.bronze_base_exp, level.silver_base_exp);
                EXPECT_LT(level.silver_base_exp, level.gold_base_exp);
                EXPECT_LT(level.bronze_base_light_rings, level.gold_base_light_rings);
                const float gold = level.params.at("timer_medal_gold").floatValue;
                const float silver = level.params.at("timer_medal_silver").floatValue;
                const float bronze = level.params.at("timer_medal_bronze").floatValue;
                EXPECT_EQ(level.params.at("timer_medal_bronze").type, SettingValue::kFloat);
                EXPECT_LT(0.0f, gold);
                EXPECT_LT(gold, silver);
                EXPECT_LT(silver, bronze);
            }
        }
        // Every upgrade level is unlocked by exactly one level of the story.
        EXPECT_EQ(unlocks.size(), 60u);
        EXPECT_EQ(unlockCount, 60);
        for (int type : unlocks) requireText(CStoryStore::GetUnlockTypeName(type));
    }
    requireText("story_level_label");
    requireText("mech_boss_fight");
    EXPECT_NE(texts.at("story_level_label").find("%param%"), std::string::npos);
    EXPECT_NE(texts.at("story_level_label").find("%param1%"), std::string::npos);
}

TEST_F(ShippedContentTest, DialogsCoverEveryTotemBeforeAndAfter) {
    CStoryDialogs* dialogs = &CStoryDialogs::getInstance();
    EXPECT_EQ(printed([&] { dialogs->Load("story_dialogs"); }), "");
    for (int16_t totem = 0; totem < 7; ++totem) {
        const TotemDialogs* lists = dialogs->FindTotem(totem);
        ASSERT_NE(lists, nullptr) << totem;
        EXPECT_FALSE(lists->before.empty()) << totem;
        EXPECT_FALSE(lists->after.empty()) << totem;
    }
}

TEST_F(ShippedContentTest, RanksAndAchievementsHaveTheirTexts) {
    RankTable table;
    EXPECT_EQ(printed([&] { ReadRankTable(table); }), "");
    ASSERT_EQ(table.size(), 100u);
    for (size_t i = 1; i < table.size(); ++i) {
        EXPECT_GE(table[i].exp, table[i - 1].exp);
        EXPECT_FALSE(table[i].title.empty());
    }
    EXPECT_EQ(table.front().zigguratLevel, 0);
    EXPECT_EQ(table.back().zigguratLevel, 14);

    for (int kind = 0; kind < CAchievementCounter::kKindCount; ++kind) {
        const std::string key = CAchievementCounter(kind).GetTextKey();
        requireText(key + "_header");
        requireText(key + "_description");
    }
}

TEST_F(ShippedContentTest, NewProfileSavesAndLoadsWithTheShippedStores) {
    testsupport::TempDir appdata;
    testsupport::ScopedEnv env("APPDATA", appdata.path().c_str());
    const std::string out = printed([&] {
        EXPECT_TRUE(CQuestStore::getInstance().Load("game_quest_mod"));
        EXPECT_TRUE(CPuzzleStore::getInstance().Load("game_puzzle_mod"));
        CPlayerProfile* profile = &CPlayerProfile::getInstance(0);
        EXPECT_EQ(profile->name, kiln::utf8ToWide(texts.at("default_name")));
        EXPECT_EQ(profile->zigguratLevel, 0);
        EXPECT_EQ(CStoryStore::getInstance().GetStages().size(), 7u);
        CStoryStore::getInstance().stages[2].levels[3].state = 3;
        CPuzzleStore::getInstance().GetStages().front().level = 2;
        const Json::Value before = profile->BuildDocument();
        CPlayerProfile::release();
        profile = &CPlayerProfile::getInstance(0);
        EXPECT_FALSE(profile->corrupted);
        EXPECT_EQ(profile->BuildDocument(), before);
        CPlayerProfile::release();
    });
    EXPECT_EQ(out, "");
    CQuestStore::release();
    CPuzzleStore::release();
    CTutorialFlags::release();
}
