// The main menu's decoration in front of the temple, without a window: which
// leaf models each window shape takes and where the scenes sit, when the
// timed scenes play, the light rays following their feature, and the scenes
// reaching the renderer over the flat temple picture too. Every scene is a
// one-square model of its own written by the scene tool's writer.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/resource/VTAResource.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

const char* const kScenes[] = {"main_menu_leaves_anim_vta",    "main_menu_leaves_anim_4x3_vta",
                               "main_menu_leaves_static_vta",  "main_menu_leaves_static_4x3_vta",
                               "main_menu_falling_leaves_vta", "godrays_vta",
                               "main_menu_sparks_vta",         "main_menu_sparks_02_vta",
                               "main_menu_dust_vta",           "main_menu_caustic_vta"};

// A feature table with the light rays' feature, on or off.
void setLightRays(bool on) {
    kiln::FeatureTable& table = kiln::FeatureTable::getInstance();
    table.parseText(std::string("metha,Feature type,CPU (200),RAM (300),GPU (500),CPU_TIME,CPU_WEIGHT,RAM_TIME,"
                                "RAM_WEIGHT,GPU_TIME,GPU_WEIGHT,Note\n") +
                    (on ? "X" : "-") + ",CS_SUN_STAFF_ZICURATE,10,10,40,20,200,60,300,30,520,rays\n");
}

class MainMenuDecorationTest : public vtatest::VtaFixture {
protected:
    void SetUp() override {
        VtaFixture::SetUp();
        CPlayerProfile::release();
        resetScreenManager();
        screenRouteHook() = nullptr;
        std::string list;
        for (const char* id : kScenes) {
            const std::string file = std::string(id) + ".vta";
            const std::vector<uint8_t> bytes =
                vtatest::sceneBytes("length 30\nobject square\n  texture 1 tex\n  quad 0 0 0 10 10 0 0 1 1\n");
            testsupport::writeFile(dir.file(file),
                                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            list += "<resource id=\"" + std::string(id) + "\" type=\"vta\"><params file=\"" + file + "\" /></resource>";
        }
        loadList(list);
        CPlayerProfile::getInstance().nameNotApproved = false;
        setLightRays(true);
    }
    void TearDown() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
        ZigguratModel::Unload();
        kiln::FeatureTable::release();
        kiln::FeatureTable::getInstance().setScore(0);
        CPlayerProfile::release();
        VtaFixture::TearDown();
    }

    kiln::VTAModel* model(const char* id) {
        auto* resource = dynamic_cast<kiln::VTAResource*>(kiln::ResourceManager::getInstance().getResource(id));
        return resource ? resource->model() : nullptr;
    }
    // The menu, loaded as the top screen on a window of that size.
    MainScreen* openMenu(unsigned width, unsigned height) {
        kiln::DeviceManager::getInstance().setWindowSize(width, height);
        auto* menu = new MainScreen(false);
        switchScreen(menu, true, false, false, 1.0f);
        updateScreens(0.0f);
        return menu;
    }
    // The scene -> time of a pass.
    static std::map<kiln::VTAScene*, float> times(const std::vector<MainScreen::DecorationDraw>& draws) {
        std::map<kiln::VTAScene*, float> out;
        for (const auto& d : draws) out[d.scene] = d.time;
        return out;
    }

    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

TEST_F(MainMenuDecorationTest, EachWindowShapePlacesTheLeavesAndTheDeepScenesAndPicksItsLeafModels) {
    const struct {
        unsigned width, height;
        float scale, lift, depth;
        bool narrow;
    } rows[] = {
        {1024, 768, 0.74f, -65.0f, 175.0f, true},    // 4:3
        {1280, 1024, 0.688f, -59.0f, 175.0f, true},  // 5:4
        {1680, 1050, 0.89f, -6.0f, 75.0f, false},    // 16:10
        {1920, 1080, 1.0f, 0.0f, 0.0f, false},       // any other shape
        {1280, 720, 1.0f, 0.0f, 0.0f, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        resetScreenManager();
        MainScreen* menu = openMenu(row.width, row.height);
        EXPECT_EQ(menu->leavesStaticScene->getModel(),
                  model(row.narrow ? "main_menu_leaves_static_4x3_vta" : "main_menu_leaves_static_vta"));
        EXPECT_EQ(menu->leavesAnimScene->getModel(),
                  model(row.narrow ? "main_menu_leaves_anim_4x3_vta" : "main_menu_leaves_anim_vta"));
        const MainScreen::DecorationPass pass = menu->DecorationDraws();
        ASSERT_EQ(pass.leaves.size(), 3u);
        for (const auto& d : pass.leaves) {
            EXPECT_FLOAT_EQ(d.world.at(0, 0), row.scale);
            EXPECT_FLOAT_EQ(d.world.at(2, 2), row.scale);
            EXPECT_FLOAT_EQ(d.world.at(3, 2), row.lift);
        }
        for (const auto& d : pass.front) {
            EXPECT_FLOAT_EQ(d.world.at(0, 0), 1.0f);
            const bool deep = d.scene == menu->causticScene.get() || d.scene == menu->sparksScene.get();
            EXPECT_FLOAT_EQ(d.world.at(3, 2), deep ? row.depth : 0.0f);
        }
        // The leaves take the alpha test; the scenes behind them do not.
        EXPECT_EQ(menu->leavesStaticScene->getModel()->objects()[0]->attributes()[kiln::kAttrAlphaRef].value, 128);
        EXPECT_EQ(menu->dustScene->getModel()->objects()[0]->attributes()[kiln::kAttrAlphaRef].value, 0);
    }
    // The table tests 4:3, then 5:4, then 16:10.
    EXPECT_EQ(MainScreen::DecorationPlacementFor(true, true, true), (MainScreen::DecorationPlacement{0.74f, -65, 175}));
    EXPECT_EQ(MainScreen::DecorationPlacementFor(false, true, true),
              (MainScreen::DecorationPlacement{0.688f, -59, 175}));
}

TEST_F(MainMenuDecorationTest, TimedScenesPlayInTheirWindowsAndTheZoomCarriesEveryScene) {
    MainScreen* menu = openMenu(1920, 1080);
    kiln::VTAScene* falling = menu->fallingLeavesScene.get();
    kiln::VTAScene* sparks = menu->sparksScene.get();
    kiln::VTAScene* sparks2 = menu->sparks2Scene.get();
    const float kOff = -1.0f;
    // shown time -> falling leaves, sparks, second sparks (kOff: not drawn).
    const struct {
        float shown, falling, sparks, sparks2;
    } rows[] = {
        {0.0f, 0.0f, 0.0f, kOff},   {9.5f, 9.5f, 9.5f, kOff},  {10.0f, 10.0f, kOff, 0.0f},
        {19.5f, 19.5f, kOff, 9.5f}, {20.0f, kOff, kOff, kOff}, {31.0f, kOff, 1.0f, kOff},
        {45.0f, kOff, kOff, 5.0f},  {61.0f, 1.0f, 1.0f, kOff}, {72.5f, 12.5f, kOff, 2.5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        menu->shownTime = row.shown;
        const MainScreen::DecorationPass pass = menu->DecorationDraws();
        const auto leaves = times(pass.leaves), front = times(pass.front);
        EXPECT_FLOAT_EQ(leaves.at(menu->leavesStaticScene.get()), 0.0f) << "the still leaves stay at their first pose";
        EXPECT_FLOAT_EQ(leaves.at(menu->leavesAnimScene.get()), row.shown);
        EXPECT_FLOAT_EQ(front.at(menu->dustScene.get()), row.shown);
        EXPECT_FLOAT_EQ(front.at(menu->causticScene.get()), row.shown);
        EXPECT_FLOAT_EQ(front.at(menu->godraysScene.get()), row.shown);
        auto check = [](const std::map<kiln::VTAScene*, float>& pass, kiln::VTAScene* scene, float expected) {
            if (expected < 0) {
                EXPECT_EQ(pass.count(scene), 0u);
            } else {
                ASSERT_EQ(pass.count(scene), 1u);
                EXPECT_NEAR(pass.at(scene), expected, 1e-4f);
            }
        };
        check(leaves, falling, row.falling);
        check(front, sparks, row.sparks);
        check(front, sparks2, row.sparks2);
    }

    // In flight the decoration grows with the menu.
    menu->flightTarget = MainScreen::kStoryFlight;
    menu->zoomTimeline.Clear();
    menu->zoomTimeline.AddSegment(2.0f);
    menu->zoomTimeline.AddSegment(0.7f);
    menu->zoomTimeline.Finish();
    const MainScreen::DecorationPass zoomed = menu->DecorationDraws();
    for (const auto* draws : {&zoomed.leaves, &zoomed.front})
        for (const auto& d : *draws) EXPECT_FLOAT_EQ(d.world.at(1, 1), 3.0f);
    menu->flightTarget = MainScreen::kNoFlight;
}

TEST_F(MainMenuDecorationTest, WithoutTheLightRaysFeatureDustAndCausticsStillDraw) {
    setLightRays(false);
    MainScreen* menu = openMenu(1920, 1080);
    const auto front = times(menu->DecorationDraws().front);
    EXPECT_EQ(front.count(menu->godraysScene.get()), 0u);
    EXPECT_EQ(front.count(menu->dustScene.get()), 1u);
    EXPECT_EQ(front.count(menu->causticScene.get()), 1u);
}

TEST_F(MainMenuDecorationTest, TheFlatTemplePictureGetsTheDecorationToo) {
    kiln::FeatureTable::getInstance().setScore(15001);
    MainScreen* menu = openMenu(1024, 768);
    ASSERT_NE(menu->templePictureImage, nullptr);
    menu->shownTime = 1.0f;
    geometry.draws.clear();
    menu->Draw();
    // Still and swaying leaves, falling leaves, dust, caustics, rays, sparks.
    EXPECT_EQ(geometry.draws.size(), 7u);
    int leaves = 0;
    for (const auto& d : geometry.draws)
        if (d.world.at(0, 0) == 0.74f && d.world.at(3, 2) == -65.0f) ++leaves;
    EXPECT_EQ(leaves, 3);
}

TEST_F(MainMenuDecorationTest, ReloadRefitsTheLeavesToANewWindowShapeAndUnloadLeavesNoScene) {
    MainScreen* menu = openMenu(1920, 1080);
    menu->shownTime = 12.0f;
    kiln::DeviceManager::getInstance().setWindowSize(1024, 768);
    menu->Reload();
    EXPECT_EQ(menu->leavesStaticScene->getModel(), model("main_menu_leaves_static_4x3_vta"));
    EXPECT_EQ(menu->leavesAnimScene->getModel(), model("main_menu_leaves_anim_4x3_vta"));
    EXPECT_EQ(menu->leavesAnimScene->getModel()->objects()[0]->attributes()[kiln::kAttrAlphaRef].value, 128);
    EXPECT_FLOAT_EQ(menu->shownTime, 12.0f) << "a reload keeps the decoration's clock";

    menu->Unload();
    for (kiln::VTAScene* scene : {menu->leavesAnimScene.get(), menu->leavesStaticScene.get(),
                                  menu->fallingLeavesScene.get(), menu->godraysScene.get(), menu->sparksScene.get(),
                                  menu->sparks2Scene.get(), menu->dustScene.get(), menu->causticScene.get()})
        EXPECT_EQ(scene, nullptr);
}

}  // namespace
