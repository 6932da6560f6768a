// The orders of the shop's items: shop index, price element, profile record,
// panel column, unlock plate, unlock type and the story map's colour bits,
// each row written out from the game's own numbers.

#include <gtest/gtest.h>

#include <string>

#include "game/screens/results/RoundEvaluation.h"
#include "game/screens/shop/ShopCatalogue.h"
#include "game/screens/story/StoryMapRules.h"

namespace {

// One totem's numbers in each of the orders. The index is its place in kTotems and the column its
// place on the panel, and the two can differ: red is index 4 but column 0. firstUnlockType opens
// level 1, and levels 2 to 4 take the next three types.
struct TotemRow {
    const char* colour;
    int index;
    int record;
    int column;
    int event;
    int firstUnlockType;
    uint32_t storyBit;
};

TEST(ShopCatalogueTest, TotemOrders) {
    // The unlock types form blocks of four without gaps: green 1 to 4, purple 5 to 8, and so on up
    // to orange 25 to 28. The events run 1 to 7 in index order.
    const TotemRow rows[] = {
        {"blue", 0, CPlayerProfile::TotemBlue, 2, 1, 21, 32},
        {"green", 1, CPlayerProfile::TotemGreen, 1, 2, 1, 2},
        {"orange", 2, CPlayerProfile::TotemOrange, 5, 3, 25, 64},
        {"purple", 3, CPlayerProfile::TotemPurple, 4, 4, 5, 1},
        {"red", 4, CPlayerProfile::TotemRed, 0, 5, 17, 16},
        {"white", 5, CPlayerProfile::TotemWhite, 3, 6, 9, 4},
        {"yellow", 6, CPlayerProfile::TotemYellow, 6, 7, 13, 8},
    };
    for (const TotemRow& row : rows) {
        SCOPED_TRACE(row.colour);
        const shop::TotemItem& item = shop::kTotems[static_cast<size_t>(row.index)];
        EXPECT_STREQ(item.colour, row.colour);
        EXPECT_STREQ(item.priceElement, row.colour);
        EXPECT_STREQ(CPlayerProfile::ItemName(shop::totemRecord(row.index)), row.colour);
        EXPECT_EQ(shop::totemRecord(row.index), row.record);
        EXPECT_EQ(item.column, row.column);
        EXPECT_EQ(item.notifierEvent, row.event);
        EXPECT_EQ(std::string(item.levelText), std::string("shop_") + row.colour + "_level%d");
        // Only the first letter of the colour goes into the file name: blue gives b_locked_4.png.
        EXPECT_EQ(std::string(item.lockedHead), std::string(1, row.colour[0]) + "_locked_4.png");
        // The unlock types of the totem open its record, levels 1 to 4.
        for (int level = 1; level <= 4; ++level) {
            // Start values that no row expects, so a lookup that succeeds without writing its
            // results still fails the checks. For blue at level 3 the type asked for is 21 + 3 - 1
            // = 23.
            int record = -1, unlocked = 0;
            ASSERT_TRUE(unlockTypeTarget(row.firstUnlockType + level - 1, record, unlocked));
            EXPECT_EQ(record, row.record);
            EXPECT_EQ(unlocked, level);
        }
        // The shop's totem index is the story map's colour index.
        EXPECT_STREQ(storymap::kColours[static_cast<size_t>(row.index)].name, row.colour);
        EXPECT_EQ(storymap::kColours[static_cast<size_t>(row.index)].unlockBit, row.storyBit);
    }
}

// A bonus goes by separate names in the save record, the price list and the unlock texts. The one
// saved as dynamite is priced as explosion, so one string can't stand in for another.
struct BonusRow {
    const char* saveName;
    int index;
    const char* priceElement;
    const char* unlockWord;
    int column;
    int event;
    int firstUnlockType;
    shop::ChipColour chip;
};

TEST(ShopCatalogueTest, BonusOrders) {
    using shop::ChipColour;
    // The events fill 8 to 15, following the totems' 1 to 7, but not in index order. The unlock
    // types start at 29, right after the last totem block, and the rows' first types lie four
    // apart.
    const BonusRow rows[] = {
        {"dynamite", 0, "explosion", "dynamite", 0, 10, 29, ChipColour::White},
        {"crystals", 1, "crystals", "crystal", 5, 9, 33, ChipColour::None},
        {"onecolor", 2, "onecolor", "onecolor", 1, 8, 37, ChipColour::Green},
        {"supermode", 3, "supermode", "supermode", 2, 14, 41, ChipColour::None},
        {"extratime", 4, "extratime", "extratime", 3, 15, 45, ChipColour::Violet},
        {"lightning", 5, "lightning", "lighting", 4, 12, 49, ChipColour::Red},
        {"multiplier", 6, "multiplier", "multiplier", 6, 13, 53, ChipColour::Blue},
        {"hint", 7, "hint", "hint", 7, 11, 57, ChipColour::Orange},
    };
    for (const BonusRow& row : rows) {
        SCOPED_TRACE(row.saveName);
        const shop::BonusItem& item = shop::kBonuses[static_cast<size_t>(row.index)];
        const int record = shop::bonusRecord(row.index);
        EXPECT_STREQ(CPlayerProfile::ItemName(record), row.saveName);
        EXPECT_STREQ(item.priceElement, row.priceElement);
        EXPECT_STREQ(item.unlockWord, row.unlockWord);
        EXPECT_EQ(item.column, row.column);
        EXPECT_EQ(item.notifierEvent, row.event);
        // The same event must also be found by going from the record back to the catalogue, not
        // only by reading the item.
        EXPECT_EQ(shop::notifierEventOfRecord(record), row.event);
        EXPECT_EQ(item.chip, row.chip);
        // A per-level picture exactly where there is no chip to show.
        EXPECT_EQ(item.levelPicture != nullptr, row.chip == ChipColour::None);
        int unlocked = -1, level = 0;
        ASSERT_TRUE(unlockTypeTarget(row.firstUnlockType, unlocked, level));
        EXPECT_EQ(unlocked, record);
        EXPECT_EQ(level, 1);
    }
}

TEST(ShopCatalogueTest, DecorationOrder) {
    struct Row {
        const char* textWord;
        const char* priceElement;
        // A pointer to member names a profile field without needing a profile, so the test
        // compares which field an item refers to, not the value in it.
        int32_t CPlayerProfile::*level;
        int growthKind;
    };
    const Row rows[] = {
        {"wall", "fence", &CPlayerProfile::fenceLevel, 6},
        {"skin", "ziggurat", &CPlayerProfile::decorationsLevel, 7},
        {"aura", "aura", &CPlayerProfile::auraLevel, 8},
    };
    for (size_t d = 0; d < std::size(rows); ++d) {
        SCOPED_TRACE(rows[d].priceElement);
        EXPECT_STREQ(shop::kDecorations[d].textWord, rows[d].textWord);
        EXPECT_STREQ(shop::kDecorations[d].priceElement, rows[d].priceElement);
        EXPECT_EQ(shop::kDecorations[d].level, rows[d].level);
        // The text key is built on textWord, not on priceElement: the first row expects
        // shop_wall_purchase_confirm although its price stands under fence.
        EXPECT_EQ(std::string(shop::kDecorations[d].confirmText),
                  std::string("shop_") + rows[d].textWord + "_purchase_confirm");
        EXPECT_EQ(shop::kDecorations[d].growthKind, rows[d].growthKind);
    }
}

TEST(ShopCatalogueTest, RecordsOutsideTheCatalogueHaveNoPlate) {
    // These two values lie just outside the record range, one at each end. A result of 0 can't be
    // mistaken for a plate, since the events in the rows above start at 1.
    for (int record : {-1, static_cast<int>(CPlayerProfile::ItemCount)})
        EXPECT_EQ(shop::notifierEventOfRecord(record), 0) << record;
}

}  // namespace
