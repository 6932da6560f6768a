#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kiln/src/resource/TextureAtlasResource.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

// The totems' content the shop reads from the working folder: the heads of
// the totem panel (an atlas per colour and bought level, with its texture,
// in the shop's resource list and in the menus' loading lists) and the idle
// clips of the details panel (a colour and an alpha stream per level).
namespace {

const char* const kColours[] = {"blue", "green", "orange", "purple", "red", "white", "yellow"};
constexpr int kLevels = 4, kFrames = 39;

std::string runFolder() {
    return buildpaths::runDir() + "/";
}

// The "params" of every resource of a list, by id.
std::map<std::string, const TiXmlElement*> paramsById(const TiXmlDocument& list) {
    std::map<std::string, const TiXmlElement*> params;
    for (const TiXmlElement* r = list.RootElement()->FirstChildElement("resource"); r;
         r = r->NextSiblingElement("resource"))
        params[r->Attribute("id")] = r->FirstChildElement("params");
    return params;
}

std::set<std::string> idsOf(const TiXmlDocument& list) {
    std::set<std::string> ids;
    for (const TiXmlElement* r = list.RootElement()->FirstChildElement("resource"); r;
         r = r->NextSiblingElement("resource"))
        ids.insert(r->Attribute("id"));
    return ids;
}

std::string headStem(const std::string& colour, int level) {
    return "shop_" + colour + "_totem_head_" + std::to_string(level);
}

TEST(ShopTotemContent, EveryHeadAtlasHoldsItsLoopAndIsLoadedWithTheMenus) {
    const std::string run = runFolder();
    ASSERT_FALSE(run.empty()) << "G4_RUN_DIR names the assembled working folder";
    TiXmlDocument shop, menu, menu4x3;
    ASSERT_TRUE(shop.LoadFile((run + "xml/shop_screen.xml").c_str()));
    ASSERT_TRUE(menu.LoadFile((run + "store/loading_menu.xml").c_str()));
    ASSERT_TRUE(menu4x3.LoadFile((run + "store/loading_menu_4x3.xml").c_str()));
    const auto params = paramsById(shop);
    const std::set<std::string> loaded = idsOf(menu), loaded4x3 = idsOf(menu4x3);
    for (const char* colour : kColours)
        for (int level = 1; level <= kLevels; ++level) {
            const std::string atlas = headStem(colour, level) + "_atlas";
            SCOPED_TRACE(atlas);
            ASSERT_EQ(params.count(atlas), 1u);
            const char* textureId = params.at(atlas)->Attribute("textureId");
            ASSERT_TRUE(textureId && params.count(textureId));
            EXPECT_TRUE(std::filesystem::is_regular_file(run + params.at(textureId)->Attribute("file")));
            for (const std::string& id : {atlas, std::string(textureId)})
                EXPECT_TRUE(loaded.count(id) && loaded4x3.count(id)) << id;

            bool incomplete = true;
            const auto records =
                kiln::parseAtlasList(testsupport::readFile(run + params.at(atlas)->Attribute("file")), incomplete);
            EXPECT_FALSE(incomplete);
            ASSERT_EQ(records.size(), static_cast<size_t>(kFrames));
            for (int frame = 1; frame <= kFrames; ++frame) {
                const kiln::AtlasRecord& r = records[static_cast<size_t>(frame - 1)];
                EXPECT_EQ(r.name, colour + std::string(frame < 10 ? "0" : "") + std::to_string(frame) + ".png");
                // All frames alike, as tall as a head stands in the panel.
                EXPECT_EQ(r.width, records[0].width);
                EXPECT_EQ(r.height, records[0].height);
                EXPECT_GE(r.height, 120);
                EXPECT_LE(r.height, 150);
            }
        }
}

TEST(ShopTotemContent, EveryLevelHasItsIdleClipWithItsAlphaStream) {
    const std::string run = runFolder();
    ASSERT_FALSE(run.empty()) << "G4_RUN_DIR names the assembled working folder";
    for (const char* colour : kColours)
        for (int level = 1; level <= kLevels; ++level) {
            const std::string u = std::to_string(level);
            const std::string stem =
                run + "effects/video/" + colour + "_totem/lvl" + u + "/" + colour + "_totem_lvl" + u + "_idle";
            for (const std::string& file : {stem + ".mkv", stem + "_alpha.mkv"})
                EXPECT_TRUE(std::filesystem::is_regular_file(file) && std::filesystem::file_size(file) > 0) << file;
        }
}

}  // namespace
