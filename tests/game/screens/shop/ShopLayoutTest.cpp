// The shop's layout arithmetic without a device: star rows, column hit
// tests, window shapes and their anchors, the totem head frames, the
// scenery clock and scales, and the flames' placement.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/screens/shop/ShopCatalogue.h"
#include "game/screens/shop/ShopLayout.h"

namespace {

const GuiRect kPanel{100, 200, 1000, 500};

void expectAnchor(const GuiAnchor& anchor, float x, float y) {
    EXPECT_FLOAT_EQ(anchor.anchorX, x);
    EXPECT_FLOAT_EQ(anchor.anchorY, y);
}

TEST(ShopLayoutTest, StarRowsShowOnlyUnlockedLevelsWithBoughtOnesFull) {
    EXPECT_TRUE(shop::bonusStarRow(kPanel, 1920, 0, 0, 0).empty());
    const std::vector<shop::StarMark> row = shop::bonusStarRow(kPanel, 1920, 2, 1, 3);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_TRUE(row[0].full);
    EXPECT_FALSE(row[1].full);
    EXPECT_FALSE(row[2].full);
    // On the reference: x0 = left + 71 + 2 x 151.9, one star every 31.
    EXPECT_FLOAT_EQ(row[0].x, std::floor(100 + 71 + 2 * 151.9f));
    EXPECT_FLOAT_EQ(row[2].x, std::floor(100 + 71 + 2 * 151.9f + 62));
    EXPECT_FLOAT_EQ(row[0].y, 200 + 206);
    const std::vector<shop::StarMark> totems = shop::totemStarRow(kPanel, 1920, 1, 0, 1);
    ASSERT_EQ(totems.size(), 1u);
    EXPECT_FLOAT_EQ(totems[0].x, 100 + 65 + 173);
    EXPECT_FLOAT_EQ(totems[0].y, 200 + 209);
}

TEST(ShopLayoutTest, BonusRowOn1280WideWindowKeepsFractionsUntilEachStar) {
    const GuiRect panel{10.2f, 0, 800, 300};
    const std::vector<shop::StarMark> row = shop::bonusStarRow(panel, 1280, 0, 0, 2);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_FLOAT_EQ(row[0].x, 57);  // floor(10.2 + 47.33)
    // 57.53 + 20.67 = 78.2: rounding the start first would give 77.
    EXPECT_FLOAT_EQ(row[1].x, 78);
}

TEST(ShopLayoutTest, SparkleGlowsTwoSecondsThenPulses) {
    EXPECT_EQ(shop::sparklePhase(1.5f).scene, 0);
    EXPECT_FLOAT_EQ(shop::sparklePhase(1.5f).time, 1.5f);
    EXPECT_EQ(shop::sparklePhase(2.5f).scene, 1);
    EXPECT_FLOAT_EQ(shop::sparklePhase(2.5f).time, 0.5f);
}

TEST(ShopLayoutTest, ColumnBordersAndBandEdgesBelongToNoColumn) {
    // Width 900 on the reference: bonus columns of (900 - 90) / 8 from 144.
    const shop::ColumnGrid bonuses = shop::bonusGrid(kPanel, 1920);
    EXPECT_FLOAT_EQ(bonuses.x0, 144);
    EXPECT_FLOAT_EQ(bonuses.width, 101.25f);
    const float middle = 300;
    EXPECT_EQ(shop::hitColumn(bonuses, kPanel, 1920, 144, middle), -1);
    EXPECT_EQ(shop::hitColumn(bonuses, kPanel, 1920, 144.5f, middle), 0);
    EXPECT_EQ(shop::hitColumn(bonuses, kPanel, 1920, 144 + 101.25f, middle), -1);
    EXPECT_EQ(shop::hitColumn(bonuses, kPanel, 1920, 144 + 101.5f, middle), 1);
    EXPECT_EQ(shop::hitColumn(bonuses, kPanel, 1920, 144 + 8 * 101.25f + 1, middle), -1);
    // The band: top + 30 and bottom - 40 are inside, one pixel beyond is not.
    EXPECT_EQ(shop::hitColumn(bonuses, kPanel, 1920, 150, 230), 0);
    EXPECT_EQ(shop::hitColumn(bonuses, kPanel, 1920, 150, 229), -1);
    EXPECT_EQ(shop::hitColumn(bonuses, kPanel, 1920, 150, 460), 0);
    EXPECT_EQ(shop::hitColumn(bonuses, kPanel, 1920, 150, 461), -1);

    const shop::ColumnGrid totems = shop::totemGrid(kPanel, 1920);
    EXPECT_FLOAT_EQ(totems.width, (900 - 60) / 7.0f);
    EXPECT_EQ(shop::hitColumn(totems, kPanel, 1920, 124 + 3 * 120, middle), -1);
    EXPECT_EQ(shop::hitColumn(totems, kPanel, 1920, 124 + 3 * 120 + 1, middle), 3);
}

TEST(ShopLayoutTest, HighlightsCentreOnTheirColumn) {
    const shop::ColumnGrid totems = shop::totemGrid(kPanel, 1920);
    const kiln::Matrix4 hover = shop::totemHoverPlacement(totems, kPanel, 1920, 1);
    EXPECT_FLOAT_EQ(hover.m[12], std::floor(124 + 120 + 60 + 2));
    EXPECT_FLOAT_EQ(hover.m[13], 350 + 5);
    EXPECT_FLOAT_EQ(hover.m[14], -0.6f);
    // The selection after a relayout spreads the columns over width - 50.
    const kiln::Matrix4 selected = shop::totemSelectionPlacement(kPanel, 1920, 1);
    EXPECT_FLOAT_EQ(selected.m[12], std::floor(124 + 1.5f * 850 / 7));
    const kiln::Matrix4 bonus = shop::bonusSelectionPlacement(kPanel, 1920, 0);
    EXPECT_FLOAT_EQ(bonus.m[12], std::floor(144 + 0.5f * 810 / 8));
}

TEST(ShopLayoutTest, ColumnsMapToTheirItems) {
    for (int totem = 0; totem < shop::kTotemCount; ++totem)
        EXPECT_EQ(shop::totemOfColumn(shop::kTotems[static_cast<size_t>(totem)].column), totem);
    for (int bonus = 0; bonus < shop::kBonusCount; ++bonus)
        EXPECT_EQ(shop::bonusOfColumn(shop::kBonuses[static_cast<size_t>(bonus)].column), bonus);
}

TEST(ShopLayoutTest, DetailsHotRectIsTheUpperMiddleOfThePanel) {
    const GuiRect r = shop::detailsHotRectOf({0, 0, 401, 301});
    EXPECT_FLOAT_EQ(r.left, 200 - 100.25f);
    EXPECT_FLOAT_EQ(r.right, 200 + 100.25f);
    EXPECT_FLOAT_EQ(r.top, 150 - 0.4f * 301);
    EXPECT_FLOAT_EQ(r.bottom, 150);
}

TEST(ShopLayoutTest, WindowShapesChooseAnchorsAndScenery) {
    EXPECT_EQ(shop::windowShape(1920, 1080), shop::WindowShape::Wide);
    EXPECT_EQ(shop::windowShape(1680, 1050), shop::WindowShape::Wide);
    EXPECT_EQ(shop::windowShape(1024, 768), shop::WindowShape::Narrow);
    EXPECT_EQ(shop::windowShape(1280, 1024), shop::WindowShape::Narrow);
    EXPECT_EQ(shop::windowShape(1500, 1000), shop::WindowShape::Even);

    const shop::ShapeAnchors wide = shop::shapeAnchors(shop::WindowShape::Wide);
    const shop::ShapeAnchors narrow = shop::shapeAnchors(shop::WindowShape::Narrow);
    const shop::ShapeAnchors even = shop::shapeAnchors(shop::WindowShape::Even);
    expectAnchor(wide.backButton, 0.05547f, 0.8487f);
    expectAnchor(wide.ringCounterIcon, 0.5602f, 0.895f);
    expectAnchor(wide.title, 0.5f, 0.105f);
    expectAnchor(wide.ringsLabel, 0.535f, 0.89f);
    expectAnchor(narrow.backButton, 0.0542f, 0.8907f);
    expectAnchor(narrow.ringCounterIcon, 0.5602f, 0.925f);
    expectAnchor(narrow.title, 0.5f, 0.075f);
    expectAnchor(narrow.ringsLabel, 0.535f, 0.922f);
    EXPECT_FLOAT_EQ(narrow.ringsLabel.pivotX, 1.0f);
    // Exactly 1.5: the back button of the narrow shapes, the rest of the wide.
    expectAnchor(even.backButton, 0.0542f, 0.8907f);
    expectAnchor(even.ringCounterIcon, 0.5602f, 0.895f);
    expectAnchor(even.title, 0.5f, 0.105f);
    EXPECT_STREQ(shop::backgroundResource(shop::WindowShape::Even), "shop_bg_8x5");
    EXPECT_STREQ(shop::backgroundResource(shop::WindowShape::Narrow), "shop_bg_5x4");
    EXPECT_STREQ(shop::frameResource(shop::WindowShape::Narrow), "shop_frame_4x3_vta");
    EXPECT_STREQ(shop::foliageResource(shop::WindowShape::Wide), "foliage_back_vta");
}

TEST(ShopLayoutTest, TotemHeadsRunThirtyNineFramesAtFifteenPerSecond) {
    EXPECT_EQ(shop::totemHeadFrame(0), 1);
    EXPECT_EQ(shop::totemHeadFrame(1.0f / 15 + 0.001f), 2);
    EXPECT_EQ(shop::totemHeadFrame(38.5f / 15), 39);
    EXPECT_EQ(shop::totemHeadFrame(39.5f / 15), 1);
    EXPECT_EQ(shop::totemHeadAtlas(4, 2), "shop_red_totem_head_2_atlas");
    EXPECT_EQ(shop::totemHeadPicture(4, 8.5f / 15), "red09.png");
}

TEST(ShopLayoutTest, SceneryPlaysOncePerPeriodAndScalesByShape) {
    EXPECT_FLOAT_EQ(shop::sceneryTime(0, 0), 10);  // the first bug
    EXPECT_FLOAT_EQ(shop::sceneryTime(5, 0), 0);   // the first leaf
    EXPECT_FLOAT_EQ(shop::sceneryTime(0, 25), 5);  // fmod(35, 30)
    EXPECT_FLOAT_EQ(shop::sceneryTime(8, 10), 1);  // fmod(17, 16)

    EXPECT_FLOAT_EQ(shop::sceneryScale(1680, 1050), 0.9f);
    EXPECT_FLOAT_EQ(shop::frameScale(1680, 1050), 0.9f);
    EXPECT_FLOAT_EQ(shop::sceneryScale(1280, 1024), 0.9375f);
    EXPECT_FLOAT_EQ(shop::frameScale(1280, 1024), 0.92f);
    EXPECT_FLOAT_EQ(shop::sceneryScale(1920, 1080), 1.0f);
    EXPECT_FLOAT_EQ(shop::foliageMatrix(1024, 768).m[14], -20);
    EXPECT_FLOAT_EQ(shop::foliageMatrix(1280, 1024).m[14], -30);
    EXPECT_FLOAT_EQ(shop::foliageMatrix(1680, 1050).m[12], -5);
}

TEST(ShopLayoutTest, FirstFlameRisesByWidthTheOthersByHeight) {
    // 1280 x 1024: s(200) = 133, s(1080) = 720, floor(H / 2) = 512.
    const shop::FlamePlacement first = shop::flamePlacement(0, 1280, 1024);
    EXPECT_FLOAT_EQ(first.dy, -512 - 133);
    EXPECT_FLOAT_EQ(first.ty, 720);
    EXPECT_FLOAT_EQ(first.c, 946);
    const shop::FlamePlacement third = shop::flamePlacement(2, 1280, 1024);
    EXPECT_FLOAT_EQ(third.dx, -133);
    EXPECT_FLOAT_EQ(third.dy, 200 - 512);
    EXPECT_FLOAT_EQ(third.ty, 1024);
    EXPECT_FLOAT_EQ(third.c, 946 + 266);
}

TEST(ShopLayoutTest, TooltipStripSpacesItsPiecesByTheirHeights) {
    const std::array<float, 7> offsets = shop::tooltipStripOffsets(30, 50, 40);
    EXPECT_FLOAT_EQ(offsets[0], 0);
    EXPECT_FLOAT_EQ(offsets[1], 39);
    EXPECT_FLOAT_EQ(offsets[5], 39 + 200);
    EXPECT_FLOAT_EQ(offsets[6], 239 + 43);
}

}  // namespace
