#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/screens/round/LoadingScreen.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

using kiln::ResourceManager;

// The id lists the loading screen swaps, as shipped: each names resources the
// start's lists define, a 4:3 twin names what its plain list names, and no
// resource is in two groups (a round start would release what the round
// needs, or the way back what the menus need).
TEST(ShippedContent, TheLoadingListsNameDefinedResourcesInSeparateGroups) {
    const std::string runDir = buildpaths::runDir();
    resourcetest::ScopedCwd cwd(runDir);
    ResourceManager::release();
    ResourceManager& manager = ResourceManager::getInstance();
    resourcetest::CapturedOutput out;
    std::string errors;
    for (const char* list : kiln::kStartupResourceLists) ASSERT_TRUE(manager.loadListFile(list, 0, 0, errors, true));

    std::map<std::string, std::vector<std::string>> lists;
    for (const char* name : {"loading_main", "loading_game", "loading_game_4x3", "loading_menu", "loading_menu_4x3"}) {
        EXPECT_TRUE(readResourceIdList(name, lists[name])) << name << "\n" << out.text();
        EXPECT_FALSE(lists[name].empty()) << name;
        for (const std::string& id : lists[name]) {
            const kiln::ResourceValue* entry = manager.findEntry(id);
            EXPECT_TRUE(entry && entry->kind() == kiln::ResourceValue::kResource) << name << ": " << id;
        }
    }
    EXPECT_EQ(lists["loading_game_4x3"], lists["loading_game"]);
    EXPECT_EQ(lists["loading_menu_4x3"], lists["loading_menu"]);
    std::map<std::string, std::string> group;
    for (const char* name : {"loading_main", "loading_game", "loading_menu"})
        for (const std::string& id : lists[name]) {
            const auto [at, fresh] = group.emplace(id, name);
            EXPECT_TRUE(fresh) << id << " is in " << at->second << " and " << name;
        }
    // The screen's own pictures come and go with the screen, in no group.
    for (int n = 1; n <= 3; ++n) {
        const std::string back = "loading_back_" + std::to_string(n);
        EXPECT_TRUE(manager.hasValue(back + "_texture") && manager.hasValue(back + "_picture")) << back;
        EXPECT_EQ(group.count(back + "_texture"), 0u) << back;
    }
    EXPECT_TRUE(manager.hasValue("loading_texture") && manager.hasValue("loading_atlas"));
    EXPECT_EQ(group.count("loading_texture"), 0u);
    ResourceManager::release();
}
