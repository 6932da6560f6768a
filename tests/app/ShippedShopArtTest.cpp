#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/ShippedArtFixture.h"

namespace {

using ShippedShopArt = ShippedArt;

// The shop's trays are hit-tested and filled by fixed offsets from their
// left and top edges: each head or chip and each star row must stand inside
// its own column, and the rows inside the tray's hit band.
TEST_F(ShippedShopArt, TheTraysColumnsHoldTheirItemsAndStars) {
    const struct {
        const char* name;
        double inset, margin;
        int columns;
        std::vector<double> items;
        double starsLeft, starsStep, starsTop;
        const char* highlight;
    } kTrays[] = {
        {"slot_totems.png", 24, 60, 7, {113, 288, 460, 630, 805, 978, 1153}, 65, 173, 209, "slot_selected_totems.png"},
        {"slot_bonuses.png",
         44,
         90,
         8,
         {117, 270, 414, 574, 727, 876, 1030, 1180},
         71,
         151.9,
         206,
         "slot_selected.png"}};
    for (const auto& tray : kTrays) {
        SCOPED_TRACE(tray.name);
        kiln::Picture* panel = picture("shop_atlas", tray.name);
        ASSERT_NE(panel, nullptr);
        const double width = (panel->pixelWidth - tray.margin) / tray.columns;
        for (int c = 0; c < tray.columns; ++c) {
            const double left = tray.inset + c * width, right = left + width;
            EXPECT_TRUE(left < tray.items[c] && tray.items[c] < right) << "item of column " << c;
            const double firstStar = tray.starsLeft + c * tray.starsStep, lastStar = firstStar + 3 * 31;
            EXPECT_TRUE(left < firstStar && lastStar < right) << "stars of column " << c;
        }
        EXPECT_LE(tray.starsTop + 15, panel->pixelHeight - 40);
        kiln::Picture* light = picture("shop_atlas", tray.highlight);
        ASSERT_NE(light, nullptr);
        EXPECT_LE(light->pixelWidth, width);
    }
}

TEST_F(ShippedShopArt, TheAtlasesHoldEveryPictureTheShopNames) {
    std::vector<std::string> shop = {"details_plate.png", "totem_plate.png",         "coin_amount.png",
                                     "coin_price.png",    "upgrade_bought_star.png", "upgrade_active.png",
                                     "star_small.png",    "star_small_inactive.png", "slot_hover_totems.png",
                                     "slot_hover.png",    "replay_frame.png"};
    for (const char* state : {"active", "inactive", "pressed", "hover"})
        for (const char* button : {"button_", "replay_"}) shop.push_back(std::string(button) + state + ".png");
    for (const std::string& name : shop) EXPECT_NE(picture("shop_atlas", name), nullptr) << name;

    std::vector<std::string> upgrades = {"crystal_lvl_1_gray.png", "timer_lvl_1_gray.png"};
    for (const char* colour : {"blue", "red", "green", "orange", "white", "violet"})
        for (const char* look : {"_chip.png", "_desature.png"}) upgrades.push_back(colour + std::string(look));
    for (const char* locked :
         {"dinamite_locked", "crystals_locked", "color_discard_locked", "timer_locked", "time_locked",
          "lighting_blocked", "multiplier_locked", "hint_locked", "blue_locked", "green_locked", "orange_locked",
          "purple_locked", "red_locked", "white_locked", "yellow_locked"})
        upgrades.push_back(locked + std::string(".png"));
    for (const char* head : {"r", "g", "b", "w", "p", "o", "y"})
        upgrades.push_back(head + std::string("_locked_4.png"));
    for (int level = 1; level <= 4; ++level) {
        const std::string n = std::to_string(level);
        for (const char* stem : {"crystal_lvl_", "timer_lvl_", "fense_lvl_", "ziggurat_lvl_", "magic_ring_icon_lvl"})
            upgrades.push_back(stem + n + ".png");
    }
    for (const std::string& name : upgrades) EXPECT_NE(picture("shop_upgrades_atlas", name), nullptr) << name;
}

}  // namespace
