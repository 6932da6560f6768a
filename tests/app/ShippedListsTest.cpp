/*
 * Checks the shipped resource lists in two ways: by loading them all, and by comparing their names
 * with the files on disk. The first test reads the start's lists and the font lists into one
 * resource manager on a null device, loads each resource they define, and then looks closer at
 * some textures, atlases, techniques and sizes. The second loads nothing: it pins the order of the
 * start's lists and matches them against the content folder. The first needs the working folder
 * that the build assembles, the second the content folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "kiln/src/resource/TextureResource.h"
#include "tests/kiln/src/render/DeviceRenderer.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

using kiln::ResourceManager;

// Every shipped list (the start's lists and both font lists) reads without a
// problem, and every resource it defines loads without an error line.
TEST(ShippedContent, ResourceListsLoadClean) {
    const std::string runDir = buildpaths::runDir();
    // The lists are named by relative paths such as "xml/menu.xml", so the working folder has to
    // be current before the first one is read.
    resourcetest::ScopedCwd cwd(runDir);
    ResourceManager::release();
    // This reference is good only until the `release()` at the end of the test, so everything that
    // uses the manager stands before that call.
    ResourceManager& manager = ResourceManager::getInstance();
    // Textures, shader programs and techniques are made on a null device
    // that takes shader byte code, as the GL device does, with shaders on.
    auto script = std::make_shared<d3d9::NullScript>();
    // The capabilities are set before the renderer is built from the script. Both shader versions
    // get the same major number, 3.
    script->caps.vertexShaderMajor = script->caps.pixelShaderMajor = 3;
    rendertest::DeviceRenderer renderer(script);
    renderer.shadersEnabled = true;
    kiln::installRenderResourceHooks();
    kiln::installGraphicsResourceHooks();

    // Capturing starts before the first list is read and is evaluated after the last resource is
    // loaded, so the counts at the end cover both stages.
    resourcetest::CapturedOutput out;
    std::string errors;
    // `EXPECT` lets the loop go on after a bad list, so one run names all lists that fail. The
    // problems of every list are gathered in `errors`, which is compared once after both loops.
    for (const char* list : kiln::kStartupResourceLists)
        EXPECT_TRUE(manager.loadListFile(list, 0, 0, errors, true)) << list;
    // Both font lists are read into the same manager, after the start's lists, so each is tested
    // whatever the screen size would select.
    for (const char* list : {kiln::kFontListHD, kiln::kFontListSD})
        EXPECT_TRUE(manager.loadListFile(list, 0, 0, errors, true)) << list;
    EXPECT_EQ(errors, "");
    for (const std::string& id : manager.getIds()) {
        // Lists also define plain values, such as the RESOURCES_WIDTH number read further down.
        // These have nothing to load and are skipped.
        if (manager.findEntry(id)->kind() != kiln::ResourceValue::kResource) continue;
        const kiln::Resource* resource = manager.getResource(id);
        EXPECT_TRUE(resource && resource->isLoaded()) << id;
    }
    // The first texture is drawn at build time; the techniques take the fixed-function path.
    const auto* gem = dynamic_cast<const kiln::TextureResource*>(manager.getResource("gem_texture"));
    // The test stops here if the texture is missing, since the next line reads through the
    // pointer.
    ASSERT_TRUE(gem && gem->texture());
    EXPECT_EQ(gem->texture()->getWidth(), 128);
    // The chips: one sheet, a picture of each colour and of iron cut from it,
    // each with its glow mask and its crystal mark.
    auto* chips = dynamic_cast<kiln::TextureAtlasResource*>(manager.getResource("chips_jewels_atlas"));
    ASSERT_NE(chips, nullptr);
    // Eight chips (seven colours and iron) with three pictures each make 24, and the artifact part
    // makes 25. The exact count also catches a picture that nobody listed here.
    EXPECT_EQ(chips->pictures().size(), 8u * 3 + 1);
    std::vector<std::string> chipNames = {"artifact_part.png"};
    // Builds the names of the three pictures of each chip, so "red.png" also gives
    // "specular_red.png" and "jewel_red.png". With the artifact part that is the full set of 25
    // counted above.
    for (const char* name :
         {"red.png", "blue.png", "green.png", "orange.png", "purple.png", "yellow.png", "white.png", "iron.png"})
        for (const char* prefix : {"", "specular_", "jewel_"}) chipNames.push_back(std::string(prefix) + name);
    for (const std::string& name : chipNames) {
        kiln::Picture* picture = chips->getPicture(name);
        // A missing picture ends the test, because the checks after it read through the pointer.
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->getTextureName(), "chips_jewels_texture");
        EXPECT_FLOAT_EQ(picture->pixelWidth, 128.0f) << name;
        EXPECT_NE(picture->getTexture(), nullptr) << name;
    }
    // The artifact's parts as they lie in the board: as many as a shipped
    // harvest level places (up to six), each the size of a chip.
    auto* parts = dynamic_cast<kiln::TextureAtlasResource*>(manager.getResource("chip_harvest_artifact_1_atlas"));
    ASSERT_NE(parts, nullptr);
    for (int part = 1; part <= 6; ++part) {
        // The parts are named by number alone, from "1.png" to "6.png".
        kiln::Picture* picture = parts->getPicture(std::to_string(part) + ".png");
        ASSERT_NE(picture, nullptr) << part;
        EXPECT_FLOAT_EQ(picture->pixelWidth, 128.0f) << part;
    }
    for (const char* id : {"ffp_technique", "base_shader_technique", "improved_shader_technique",
                           "glow_shader_technique", "blur_shader_technique"}) {
        // The resource being there is not enough: `technique()` must be set too, which shows that
        // the technique was really made on the device.
        const auto* t = dynamic_cast<const kiln::RenderTechniqueResource*>(manager.getResource(id));
        EXPECT_TRUE(t && t->technique()) << id;
    }
    // The shipped pictures are laid out for a 1920 by 1080 screen, and the lists have to state
    // that size themselves.
    EXPECT_FLOAT_EQ(manager.getFloat("RESOURCES_WIDTH"), 1920.0f);
    EXPECT_FLOAT_EQ(manager.getFloat("RESOURCES_HEIGHT"), 1080.0f);
    // A loader may print a problem without returning a failure, so the captured text is searched
    // as well. The whole text is shown when a count is not zero.
    EXPECT_EQ(out.count("[FATAL_ERROR]"), 0) << out.text();
    EXPECT_EQ(out.count("Error!"), 0) << out.text();
    EXPECT_EQ(out.count("FAILED"), 0) << out.text();
    // The manager lets go of its resources first, then the deletes that were put off are carried
    // out, and the hooks are removed last, once nothing made through them is left.
    ResourceManager::release();
    kiln::deleteAllDeferred();
    kiln::removeRenderResourceHooks();
    kiln::removeGraphicsResourceHooks();
}

// The start reads its 41 lists in this order (a later list may redefine an
// id of an earlier one), and the content ships no list the start leaves
// unread: a screen's resources belong in one of these.
TEST(ShippedContent, TheStartReadsEveryShippedListInItsOrder) {
    const std::vector<std::string> expected = {"gls4.xml",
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
                                               "xml/loading.xml"};
    // The names are copied into strings so that the comparison goes by text and not by the address
    // of the literals. Comparing vectors makes the order count, which matters because a later list
    // can override an earlier one.
    const std::vector<std::string> read(kiln::kStartupResourceLists.begin(), kiln::kStartupResourceLists.end());
    EXPECT_EQ(read, expected);

    namespace fs = std::filesystem;
    // This looks at the content itself and not at the assembled working folder, so a list added
    // there is noticed directly.
    const fs::path files = fs::path(buildpaths::contentDir()) / "files";
    std::set<std::string> shipped;
    // Each folder is read without its subfolders. The path is taken relative to `files` and
    // written with forward slashes, which gives the same form as the expected names, for example
    // "xml/menu.xml".
    for (const char* folder : {"xml", "params"})
        for (const auto& entry : fs::directory_iterator(files / folder))
            if (entry.path().extension() == ".xml") shipped.insert(fs::relative(entry.path(), files).generic_string());
    // Lists lying directly in `files`, such as "gls4.xml", are expected by their bare file name.
    for (const auto& entry : fs::directory_iterator(files))
        if (entry.path().extension() == ".xml") shipped.insert(entry.path().filename().string());
    // Order plays no part on disk, so sets are compared. The test fails both ways: for a shipped
    // list that the start does not read, and for a list the start reads that is not shipped.
    EXPECT_EQ(shipped, std::set<std::string>(expected.begin(), expected.end()));
}
