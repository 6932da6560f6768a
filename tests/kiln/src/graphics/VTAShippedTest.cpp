// The shipped scenes: every VTA id the game asks for loads from the
// working folder with the textures it names, and plays as the game expects
// (the hint arrow's fade start and length, the temple's skin slots).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kiln/src/graphics/Picture.h"
#include "kiln/src/resource/VTAResource.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

class ShippedScenes : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string runDir = buildpaths::runDir();
        cwd = std::make_unique<testsupport::ScopedCwd>(runDir);
        kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
        engine = std::make_unique<vtatest::EngineScope>();
        vtatest::loadShippedLists({"xml/materials.xml", "xml/game_field.xml", "xml/ziggurat.xml",
                                   "xml/board_elements.xml", "xml/story_screen.xml", "xml/level_results_screen.xml",
                                   "xml/pause_more_screen.xml", "xml/quest_screen.xml", "xml/menu.xml",
                                   "xml/shop_screen.xml"});
    }
    void TearDown() override { engine.reset(); }
    kiln::VTAModel* model(const std::string& id) {
        auto* r = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource(id));
        return r ? r->model() : nullptr;
    }

    std::unique_ptr<testsupport::ScopedCwd> cwd;
    std::unique_ptr<vtatest::EngineScope> engine;
    vtatest::GeometryRecorder renderer;
};

// The scenes of the board and the round: the frame's leaves and keeper, the
// start, win and lose sequences, the timer's and the board effects' scenes,
// the sand bar's and the crystal tube's, and the goal panels'.
std::vector<std::string> roundSceneIds() {
    std::vector<std::string> ids = {"game_frame_leaves_vta",
                                    "orrik_sneeze_vta",
                                    "orrik_giggling_vta",
                                    "orrik_speak_vta",
                                    "orrik_smile_vta",
                                    "orrik_angry_vta",
                                    "orrik_cry_vta",
                                    "orrik_idle_vta",
                                    "vta_board_start",
                                    "vta_board_win",
                                    "vta_board_lose",
                                    "vta_lose_boss",
                                    "finish_gold_vta",
                                    "finish_silver_vta",
                                    "finish_bronze_vta",
                                    "finish_completed_1_3_vta",
                                    "finish_completed_2_3_vta",
                                    "finish_completed_3_3_vta",
                                    "endless_glow_vta",
                                    "emitter_time_sparks_vta",
                                    "timer_effect_vta",
                                    "vta_board_glow",
                                    "vta_board_match_3",
                                    "vta_combo_mult_1",
                                    "vta_combo_mult_2",
                                    "vta_board_chip_explode_sand",
                                    "vta_board_crystal_dust",
                                    "vta_board_crystal_mult",
                                    "vta_board_crystal_scale_mult",
                                    "vta_emitter_ice_finish",
                                    "vta_emitter_get_score_finish",
                                    "vta_get_score_progress_effect",
                                    "vta_sacred_fire_crash"};
    for (const char* colour : {"red", "blue", "green", "orange", "violet", "yellow", "gray"})
        for (int variant = 1; variant <= 3; ++variant)
            ids.push_back(std::string("vta_board_chip_death_") + colour + "_" + std::to_string(variant));
    return ids;
}

// The story map's scenes: each totem colour's glow, crystal, door, flash,
// break and slot, the comet, the boss portal and the ambience.
std::vector<std::string> storyMapSceneIds() {
    std::vector<std::string> ids = {"vta_crystal_comet", "portal_1_vta",   "portal_2_vta",   "story_frame_vta",
                                    "story_bug1_vta",    "story_bug2_vta", "story_bug3_vta", "story_powder_vta",
                                    "story_ray_vta",     "story_sand_vta", "story_dust_vta"};
    for (const std::string colour : {"blue", "green", "orange", "purple", "red", "white", "yellow"}) {
        for (const char* side : {"_unlocked_back", "_unlocked_front"}) ids.push_back("vta_effects_" + colour + side);
        for (const char* part : {"", "_stand", "_door", "_flash", "_razlom", "_slot"})
            ids.push_back("vta_crystal_" + colour + part);
    }
    return ids;
}

// The level results' scenes (the panels' light, a row's glow, the bar's
// flash, the level-up badges' light by tier), the menu buttons' hover and
// the quest-complete popup's flare.
std::vector<std::string> resultsSceneIds() {
    std::vector<std::string> ids = {"level_results_frame_vta", "level_results_quest_frame_vta",
                                    "text_glow_vta",           "lvl_up_vta",
                                    "pause_more_hover_vta",    "artefact_flare_vta"};
    for (const char* kind : {"lvl_up_", "ziggurate_up_"})
        for (const char* tier : {"bronze", "silver", "gold"}) ids.push_back(std::string(kind) + tier + "_vta");
    return ids;
}

// The shop's scenes: the stars' sparkle, a purchase's glow, the crystals'
// and the hourglass's previews and the frame round the window.
std::vector<std::string> shopSceneIds() {
    return {"shop_star_glow_vta",  "shop_star_pulse_vta", "shop_upgrade_glow_vta", "bonus_extra_crystals_vta",
            "bonus_supermode_vta", "shop_frame_vta",      "shop_frame_4x3_vta"};
}

TEST_F(ShippedScenes, EveryShippedSceneLoadsAndDrawsWithItsTextures) {
    testsupport::CapturedOutput out;
    std::vector<std::string> ids = {"vta_board_cursor_corner_border", "vta_hint_arrow", "vta_sparks_area_effect",
                                    "vta_ziggurat", "vta_plants_static"};
    for (const std::string& id : roundSceneIds()) ids.push_back(id);
    for (const std::string& id : storyMapSceneIds()) ids.push_back(id);
    for (const std::string& id : resultsSceneIds()) ids.push_back(id);
    for (const std::string& id : shopSceneIds()) ids.push_back(id);
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        kiln::VTAModel* m = model(id);
        ASSERT_NE(m, nullptr);
        ASSERT_FALSE(m->objects().empty());
        for (const kiln::VTAObject* o : m->objects()) {
            EXPECT_GT(o->record().vertexCount, 0) << o->name();
            EXPECT_NE(kiln::findTextureResource(o->textureName(1)), nullptr) << o->name();
        }
        // Drawn in the middle of its common phase, every object reaches the renderer textured.
        renderer.draws.clear();
        kiln::VTAScene scene(m, 0);
        const float middle = (m->getAppearEnd() + m->getCommonEnd()) / 2;
        scene.drawNow(kiln::Matrix4::identity(), middle, middle, false, 0xFFFFFFFF);
        scene.enqueue(kiln::Matrix4::identity(), middle, middle, false, 0xFFFFFFFF);
        kiln::flushDrawQueue(0, 0, -1);
        EXPECT_FALSE(renderer.draws.empty());
        for (const vtatest::GeometryDraw& d : renderer.draws)
            EXPECT_NE(d.material.textures[kiln::kSlotDiffuse], nullptr);
    }
    EXPECT_EQ(out.count("[FATAL_ERROR]"), 0) << out.text();
}

TEST_F(ShippedScenes, TheComboCountersHaveTheObjectsTheFlyingScoreRetextures) {
    // One digit on "number" and its glow's shape on "number_glow"; a second
    // digit on "number_02" and "number_glow_02".
    const struct {
        const char* id;
        std::vector<const char*> objects;
    } kCases[] = {{"vta_combo_mult_1", {"number", "number_glow"}},
                  {"vta_combo_mult_2", {"number", "number_glow", "number_02", "number_glow_02"}}};
    for (const auto& c : kCases) {
        kiln::VTAModel* m = model(c.id);
        ASSERT_NE(m, nullptr) << c.id;
        for (const char* name : c.objects) EXPECT_NE(m->findObject(name), nullptr) << c.id << " " << name;
    }
    // The digits' textures are shipped under the names the score gives them.
    for (int digit = 0; digit < 10; ++digit)
        for (const char* prefix : {"combo_mult_", "combo_mult_glow_"})
            EXPECT_NE(kiln::findTextureResource(prefix + std::to_string(digit)), nullptr) << prefix << digit;
}

TEST_F(ShippedScenes, TheResultsLightIsDarkWhereTheResultsHoldIt) {
    // The results keep the bar's flash at time 0 while no rank is reached,
    // and a badge's light at 0 before the badge shows and at 3 s once it has
    // gone.
    const struct {
        const char* id;
        float time;
    } kCases[] = {{"lvl_up_vta", 0.0f},
                  {"lvl_up_bronze_vta", 0.0f},
                  {"lvl_up_silver_vta", 3.0f},
                  {"ziggurate_up_gold_vta", 0.0f},
                  {"ziggurate_up_gold_vta", 3.0f}};
    for (const auto& c : kCases) {
        kiln::VTAModel* m = model(c.id);
        ASSERT_NE(m, nullptr) << c.id;
        renderer.draws.clear();
        kiln::VTAScene scene(m, 0);
        scene.enqueue(kiln::Matrix4::identity(), c.time, c.time, false, 0xFFFFFFFF);
        kiln::flushDrawQueue(0, 0, -1);
        EXPECT_TRUE(renderer.draws.empty()) << c.id << " at " << c.time;
    }
}

TEST_F(ShippedScenes, TheHintArrowFadesAfterItsLoopingPulse) {
    kiln::VTAModel* arrow = model("vta_hint_arrow");
    ASSERT_NE(arrow, nullptr);
    // The hints fade from the common end over the rest of the duration.
    EXPECT_FLOAT_EQ(arrow->getCommonEnd(), 1.3f);
    EXPECT_NEAR(arrow->getDuration() - arrow->getCommonEnd(), 0.3f, 1e-5);
    kiln::VTAScene scene(arrow, 0);
    scene.drawNow(kiln::Matrix4::identity(), 1.58f, 0, true, 0xFFFFFFFF);
    scene.drawNow(kiln::Matrix4::identity(), 5.0f, 0, true, 0xFFFFFFFF);
    ASSERT_EQ(renderer.draws.size(), 0u) << "faded below the threshold near its end";
    scene.drawNow(kiln::Matrix4::identity(), 5.0f, 0, false, 0xFFFFFFFF);
    EXPECT_EQ(renderer.draws.size(), 1u) << "still shown while looping";
}

TEST_F(ShippedScenes, TheTemplesLandscapeFindsEveryTextureItNames) {
    std::vector<std::string> ids = {"vta_zigurat_entrance",
                                    "vta_ziggurat_entrance_door_animations",
                                    "vta_ziggurat_entrance_dust",
                                    "vta_ziggurat_entrance_fire",
                                    "vta_ziggurat_ground",
                                    "vta_bottom",
                                    "vta_ziggurat_skybox",
                                    "vta_water",
                                    "vta_fog",
                                    "vta_fog_water",
                                    "vta_plants_animated",
                                    "vta_plants_animated_low",
                                    "vta_shadows_ground",
                                    "vta_shadow_stage_5",
                                    "vta_waterfalls",
                                    "vta_waterfalls_dust",
                                    "vta_clouds",
                                    "vta_reflections"};
    for (int level = 1; level <= 5; ++level) ids.push_back("vta_walls_level_" + std::to_string(level));
    for (const std::string& id : ids) {
        kiln::VTAModel* m = model(id);
        ASSERT_NE(m, nullptr) << id;
        ASSERT_FALSE(m->objects().empty()) << id;
        for (const kiln::VTAObject* o : m->objects())
            for (int slot : {1, 6}) {
                const std::string& texture = o->textureName(slot);
                if (!texture.empty()) {
                    EXPECT_NE(kiln::findTextureResource(texture), nullptr) << id << " " << o->name();
                }
            }
    }
    // The water's two layers are the objects the drawing names.
    ASSERT_NE(model("vta_water"), nullptr);
    for (const char* layer : {"water", "Object789"}) EXPECT_NE(model("vta_water")->findObject(layer), nullptr);
}

TEST_F(ShippedScenes, TheTempleTakesItsTexturesFromEverySkin) {
    kiln::VTAModel* temple = model("vta_ziggurat");
    ASSERT_NE(temple, nullptr);
    // The terraces and the stair wear the stone of the skin, the shrine its ornament.
    for (const char* name : {"terraces", "stair", "shrine"}) {
        const kiln::VTAObject* o = temple->findObject(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->getTextureSlot(1), std::string(name) == "shrine" ? "ziggurat_2_diffuse" : "ziggurat_1_diffuse");
    }
    // Skin levels 0 to 4: the plain names, then the suffixes 2 to 5.
    for (const char* suffix : {"", "_2", "_3", "_4", "_5"})
        for (const char* base : {"ziggurat_1_diffuse", "ziggurat_2_diffuse"})
            EXPECT_NE(kiln::findTextureResource(std::string(base) + suffix), nullptr) << base << suffix;
}

}  // namespace
