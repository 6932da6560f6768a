// The quest map's shipped scenes hold what the map reads from them: a cap tag
// for every step of the shipped quest document, a spawn point over every
// temple, the waypoint scenes the paths need, and a camera that shows every
// cap inside the window with hit boxes that never overlap.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "tests/game/screens/quest/QuestMapTestSupport.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"

namespace {

using questmaptest::kNames;
using questmaptest::MapView;

std::map<std::string, int> shippedStepCounts(const std::string& runDir) {
    std::map<std::string, int> counts;
    TiXmlDocument quest;
    if (!quest.LoadFile((runDir + "/store/game_quest_mod.xml").c_str())) return counts;
    for (const TiXmlElement* path = quest.RootElement()->FirstChildElement("path"); path;
         path = path->NextSiblingElement("path")) {
        int steps = 0;
        for (const TiXmlElement* s = path->FirstChildElement("step"); s; s = s->NextSiblingElement("step")) ++steps;
        counts[path->Attribute("name")] = steps;
    }
    return counts;
}

TEST(QuestMapScenes, EveryStepHasACapTagAndEveryTempleASpawnPoint) {
    const std::string run = questmaptest::runDir();
    const std::map<std::string, int> steps = shippedStepCounts(run);
    ASSERT_EQ(steps.size(), 5u);
    const auto tags = questmaptest::loadModel(run, "quest_cap_tags");
    ASSERT_NE(tags, nullptr);
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        ASSERT_GT(steps.at(name), 1);
        for (int step = 1; step <= steps.at(name); ++step) {
            char tag[24];
            std::snprintf(tag, sizeof tag, "tag_%s_%.2d", name, step);
            EXPECT_NE(questmaptest::objectPosition(*tags, tag), std::nullopt) << tag;
        }
        const auto success = questmaptest::loadModel(run, std::string("quest_success_") + name);
        ASSERT_NE(success, nullptr);
        EXPECT_NE(questmaptest::objectPosition(*success, std::string("spawn_") + name), std::nullopt);
    }
}

// Every scene the map creates by name is defined by the start's lists, the
// waypoints as many as each path asks for and no more.
TEST(QuestMapScenes, TheStartsListsDefineEverySceneTheMapCreates) {
    const std::string run = questmaptest::runDir();
    resourcetest::ScopedCwd cwd(run.c_str());
    kiln::ResourceManager::release();
    kiln::ResourceManager& manager = kiln::ResourceManager::getInstance();
    resourcetest::CapturedOutput out;
    std::string errors;
    for (const char* list : kiln::kStartupResourceLists) ASSERT_TRUE(manager.loadListFile(list, 0, 0, errors, true));
    auto defined = [&](const std::string& id) {
        const kiln::ResourceValue* entry = manager.findEntry(id);
        return entry && entry->kind() == kiln::ResourceValue::kResource;
    };
    for (const std::string& id : questmaptest::mapSceneIds()) EXPECT_TRUE(defined(id)) << id;
    const std::map<std::string, int> steps = shippedStepCounts(run);
    // Charlie and delta have no waypoint before their first step; bravo's and
    // echo's first one leads from the path they leave.
    const std::map<char, int> waypoints = {{'a', steps.at("alpha")},
                                           {'b', steps.at("bravo")},
                                           {'c', steps.at("charlie") - 1},
                                           {'d', steps.at("delta") - 1},
                                           {'e', steps.at("echo")}};
    for (const auto& [letter, count] : waypoints) {
        for (int k = 1; k <= count + 1; ++k) {
            const std::string id = std::string("wp_") + letter + "_" + std::to_string(k);
            EXPECT_EQ(defined(id), k <= count) << id;
            EXPECT_EQ(defined(id + "_inactive"), k <= count) << id;
        }
    }
    kiln::ResourceManager::release();
}

// Seen from the camera tag on a wide window, every cap and spawn point lies
// in the window below the title, and the caps' hit boxes (40 x 35 reference
// pixels) never overlap, so every step can be picked.
TEST(QuestMapScenes, TheCameraShowsEveryCapWithItsOwnHitBox) {
    const std::string run = questmaptest::runDir();
    const std::unique_ptr<MapView> view = MapView::fromShippedScenes(run, 1920, 1080);
    ASSERT_NE(view, nullptr);
    std::vector<std::pair<std::string, questmaptest::ScreenPoint>> caps;
    for (const auto& [tag, point] : view->capPoints()) {
        SCOPED_TRACE(tag);
        EXPECT_GT(point.x, 0.04 * 1920);
        EXPECT_LT(point.x, 0.96 * 1920);
        EXPECT_GT(point.y, 0.1 * 1080);
        EXPECT_LT(point.y, 0.9 * 1080);
        for (const auto& [other, at] : caps)
            EXPECT_TRUE(std::fabs(at.x - point.x) >= 40 || std::fabs(at.y - point.y) >= 35) << "overlaps " << other;
        caps.emplace_back(tag, point);
    }
    EXPECT_EQ(caps.size(), 25u);
    for (int temple = 0; temple < 5; ++temple) {
        const questmaptest::ScreenPoint spawn = view->spawnPoint(temple);
        EXPECT_GT(spawn.x, 0.1 * 1920) << kNames[temple];
        EXPECT_LT(spawn.x, 0.9 * 1920) << kNames[temple];
        EXPECT_GT(spawn.y, 0.05 * 1080) << kNames[temple];
        EXPECT_LT(spawn.y, 0.85 * 1080) << kNames[temple];
    }
}

}  // namespace
