/*
 * Loads the whole set of resource lists from an assembled working folder and checks that each
 * resource they define loads on a null graphics device. The order of setup matters: the working
 * folder comes first because the list paths are relative, then a fresh manager, the renderer and
 * its hooks, and only then the lists. Standard output is captured meanwhile, so a logged error
 * fails the test even where the calls report success. Teardown runs while the renderer still
 * exists.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureResource.h"
#include "tests/render/DeviceRenderer.h"
#include "tests/resource/ResourceTestSupport.h"

using kiln::ResourceManager;

namespace {

// The resource lists the game reads at start, in their order.
const char* const kLists[] = {
    "gls4.xml",
    "xml/intro.xml",
    "xml/materials.xml",
    "xml/vta_object.xml",
    "xml/scores.xml",
    "xml/ziggurat.xml",
    "xml/menu.xml",
    "xml/screen_common.xml",
    "xml/main_screen.xml",
    "xml/story_screen.xml",
    "xml/story_level_select_screen.xml",
    "xml/pause_more_screen.xml",
    "xml/options_screen.xml",
    "xml/help_screen.xml",
    "xml/hiscores_stats_screen.xml",
    "xml/level_results_screen.xml",
    "xml/growth.xml",
    "xml/profiles_screen.xml",
    "xml/achievements_screen.xml",
    "xml/shop_screen.xml",
    "xml/confirmation_screen.xml",
    "xml/quest_screen.xml",
    "xml/puzzle_screen.xml",
    "xml/conversation_screen.xml",
    "xml/boss_fight.xml",
    "xml/badges.xml",
    "xml/tutorial.xml",
    "xml/ui.xml",
    "xml/events.xml",
    "xml/tooltip.xml",
    "xml/board_elements.xml",
    "xml/bonuses.xml",
    "xml/totems.xml",
    "xml/chips.xml",
    "params/game.xml",
    "params/board_effects.xml",
    "params/bonus_effects.xml",
    "params/totems_effects.xml",
    "xml/special_objects.xml",
    "xml/game_field.xml",
    "xml/loading.xml",
};

}  // namespace

// Every shipped list reads without a problem, and every resource it defines
// loads without an error line.
TEST(ShippedContent, ResourceListsLoadClean) {
    const char* runDir = std::getenv("G4_RUN_DIR");
    // An unset variable fails the test instead of skipping it, so a wrongly set up run cannot pass
    // unnoticed.
    ASSERT_NE(runDir, nullptr) << "G4_RUN_DIR names the assembled working folder";
    resourcetest::ScopedCwd cwd(runDir);
    // Drops what an earlier test in the same process may have loaded, so that the ids walked below
    // come from these lists.
    ResourceManager::releaseInstance();
    ResourceManager& manager = ResourceManager::getInstance();
    // Textures, shader programs and techniques are made on a null device.
    rendertest::DeviceRenderer renderer;
    kiln::installRenderResourceHooks();
    // Adding or removing a list must be matched here, which keeps one from being lost by accident.
    static_assert(std::size(kLists) == 41);

    resourcetest::CapturedOutput out;
    std::string errors;
    // EXPECT lets the loop go on after a failure, so one run names each list that fails.
    for (const char* list : kLists) EXPECT_TRUE(manager.loadListFile(list, 0, 0, errors, true)) << list;
    EXPECT_EQ(errors, "");
    for (const std::string& id : manager.getIds()) {
        // Entries of other kinds, such as plain values, have nothing to load.
        if (manager.findEntry(id)->kind() != kiln::ResourceValue::kResource) continue;
        const kiln::Resource* resource = manager.getResource(id);
        EXPECT_TRUE(resource && resource->isLoaded()) << id;
    }
    // The first texture is drawn at build time; the techniques take the fixed-function path.
    const auto* gem = dynamic_cast<const kiln::TextureResource*>(manager.getResource("gem_texture"));
    ASSERT_TRUE(gem && gem->texture());
    EXPECT_EQ(gem->texture()->getWidth(), 128);
    for (const char* id : {"ffp_technique", "base_shader_technique"}) {
        const auto* t = dynamic_cast<const kiln::RenderTechniqueResource*>(manager.getResource(id));
        EXPECT_TRUE(t && t->technique()) << id;
    }
    EXPECT_FLOAT_EQ(manager.getFloat("RESOURCES_WIDTH"), 1920.0f);
    EXPECT_FLOAT_EQ(manager.getFloat("RESOURCES_HEIGHT"), 1080.0f);
    // The first count ends the capture and later ones search the same stored text, so these checks
    // must come after the last load. Output from the teardown below is not examined.
    EXPECT_EQ(out.count("[FATAL_ERROR]"), 0) << out.text();
    EXPECT_EQ(out.count("Error!"), 0) << out.text();
    EXPECT_EQ(out.count("FAILED"), 0) << out.text();
    // Resources made on the device are released before the local renderer, which owns that device,
    // is destroyed at the end of the scope.
    ResourceManager::releaseInstance();
    kiln::deleteAllDeferred();
    kiln::removeRenderResourceHooks();
}
