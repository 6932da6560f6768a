// The rules of a purchase on a profile in a scratch "APPDATA": the 64-bit
// ring payment, the level cap and max_level before any price, what the
// screen is asked to play, the decorations, and the shop's questions about
// the upgrade records.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/screens/shop/ShopPurchases.h"
#include "game/ui/EventNotifier.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using shop::PurchaseOutcome;

class ShopPurchasesTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        profile = &CPlayerProfile::getInstance(0);
        profile->gameKind = CPlayerProfile::GameStory;
        // Level n of item i costs 10 x i + n rings.
        for (int i = 0; i < shop::kTotemCount; ++i)
            for (int n = 1; n <= 4; ++n) prices.totemPrices[i][n - 1] = 10 * i + n;
        for (int i = 0; i < shop::kBonusCount; ++i)
            for (int n = 1; n <= 4; ++n) prices.bonusPrices[i][n - 1] = 10 * i + n;
        for (int i = 0; i < shop::kDecorationCount; ++i)
            for (int n = 1; n <= 4; ++n) prices.decorationPrices[i][n - 1] = 10 * i + n;
    }
    void TearDown() override {
        CEventNotifier::release();
        CPlayerProfile::release();
        CStoryStore::release();
        DataFixture::TearDown();
    }
    ItemLevel& record(int r) { return profile->itemLevels[static_cast<size_t>(r)]; }

    testsupport::TempDir appdata;
    testsupport::ScopedEnv env{"APPDATA", appdata.path().c_str()};
    CPlayerProfile* profile = nullptr;
    shop::ShopPrices prices;
};

TEST(ShopPayRingsTest, ComparesAndSubtractsInSixtyFourBits) {
    const struct {
        uint64_t rings;
        int32_t price;
        bool paid;
        uint64_t after;
    } cases[] = {
        {(1ull << 32) + 5, 10, true, (1ull << 32) - 5},
        {10, 10, true, 0},
        {9, 10, false, 9},
        {0, 0, true, 0},
        // A negative price reads as a large unsigned one.
        {1000, -1, false, 1000},
        {1ull << 32, -1, true, 1},
    };
    for (const auto& c : cases) {
        uint64_t rings = c.rings;
        EXPECT_EQ(shop::payRings(rings, c.price), c.paid) << c.rings << " " << c.price;
        EXPECT_EQ(rings, c.after) << c.rings << " " << c.price;
    }
}

TEST(ShopRingTextTest, FullRangeOfSixtyFourBits) {
    EXPECT_EQ(shop::formatUInt64(UINT64_MAX), u"18446744073709551615");
    EXPECT_EQ(shop::formatUInt64(0), u"0");
    EXPECT_EQ(shop::formatInt64(-1), u"-1");
    EXPECT_EQ(shop::formatInt64(INT64_MIN), u"-9223372036854775808");
}

struct UpgradeCase {
    const char* name;
    int16_t current, max;
    uint64_t rings;
    PurchaseOutcome outcome;
    int16_t levelAfter;
    uint64_t ringsAfter;
};

// Red totem (shop index 4) and hint bonus (7): level n costs 40 + n and 70 + n.
TEST_F(ShopPurchasesTest, UpgradeRules) {
    const UpgradeCase totemCases[] = {
        {"first level", 0, 1, 100, PurchaseOutcome::Bought, 1, 59},
        {"exact rings", 2, 4, 43, PurchaseOutcome::Bought, 3, 0},
        {"one ring short", 2, 4, 42, PurchaseOutcome::TooFewRings, 2, 42},
        {"not unlocked", 1, 1, 1000, PurchaseOutcome::NotUnlocked, 1, 1000},
        {"never unlocked", 0, 0, 1000, PurchaseOutcome::NotUnlocked, 0, 1000},
        {"at the cap", 4, 4, 1000, PurchaseOutcome::AtCap, 4, 1000},
        {"cap before a bad max_level", 4, 7, 1000, PurchaseOutcome::AtCap, 4, 1000},
    };
    for (const UpgradeCase& c : totemCases) {
        SCOPED_TRACE(c.name);
        record(CPlayerProfile::TotemRed) = {c.current, c.max, false};
        profile->light_rings = c.rings;
        const shop::PurchaseResult result = shop::buySelectedTotem(*profile, prices, 4);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(record(CPlayerProfile::TotemRed).current_level, c.levelAfter);
        EXPECT_EQ(record(CPlayerProfile::TotemRed).max_level, c.max);
        EXPECT_EQ(profile->light_rings, c.ringsAfter);
        EXPECT_EQ(result.level, c.levelAfter);
        // The sound and the effect follow a purchase only; the effect flies to
        // the star of the level bought.
        EXPECT_EQ(result.playBuySound(), result.bought());
        EXPECT_EQ(result.starIndex, result.bought() ? c.levelAfter - 1 : -1);
        EXPECT_EQ(result.price, static_cast<int32_t>(c.rings - c.ringsAfter));
        EXPECT_EQ(result.growthKind, 0);
    }
}

TEST_F(ShopPurchasesTest, BonusesBuyTheirOwnRecordAtTheirOwnPrice) {
    record(CPlayerProfile::BonusHint) = {2, 4, false};
    profile->light_rings = 1000;
    const shop::PurchaseResult result = shop::buySelectedBonus(*profile, prices, 7);
    EXPECT_TRUE(result.bought());
    EXPECT_EQ(result.price, 73);
    EXPECT_EQ(result.starIndex, 2);
    EXPECT_EQ(profile->light_rings, 927u);
    for (int r = 0; r < CPlayerProfile::ItemCount; ++r)
        EXPECT_EQ(record(r).current_level, r == CPlayerProfile::BonusHint ? 3 : 0) << r;
}

TEST_F(ShopPurchasesTest, AMissingPriceIsFree) {
    prices.bonusPrices[1][0] = 0;
    record(CPlayerProfile::BonusCrystals) = {0, 1, false};
    profile->light_rings = 0;
    EXPECT_TRUE(shop::buySelectedBonus(*profile, prices, 1).bought());
    EXPECT_EQ(record(CPlayerProfile::BonusCrystals).current_level, 1);
}

TEST_F(ShopPurchasesTest, ItemsOutsideTheCatalogueBuyNothing) {
    for (ItemLevel& r : profile->itemLevels) r = {0, 4, false};
    profile->light_rings = 1000;
    for (int item : {-1, 7, 8, 9}) {
        EXPECT_EQ(shop::buySelectedTotem(*profile, prices, item).outcome, PurchaseOutcome::NoSuchItem) << item;
        if (item != 7) {
            EXPECT_EQ(shop::buySelectedBonus(*profile, prices, item).outcome, PurchaseOutcome::NoSuchItem) << item;
        }
        EXPECT_EQ(shop::buyDecoration(*profile, prices, item).outcome, PurchaseOutcome::NoSuchItem) << item;
    }
    EXPECT_EQ(profile->light_rings, 1000u);
}

// Aura (index 2): level n costs 20 + n.
TEST_F(ShopPurchasesTest, DecorationRules) {
    const struct {
        const char* name;
        int32_t level;
        uint64_t rings;
        PurchaseOutcome outcome;
        int32_t levelAfter;
        uint64_t ringsAfter;
    } cases[] = {
        {"first level", 0, 100, PurchaseOutcome::Bought, 1, 79},
        {"last level", 3, 24, PurchaseOutcome::Bought, 4, 0},
        {"too few rings", 3, 23, PurchaseOutcome::TooFewRings, 3, 23},
        {"at the cap", 4, 1000, PurchaseOutcome::AtCap, 4, 1000},
        {"beyond the cap", 9, 1000, PurchaseOutcome::AtCap, 9, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profile->auraLevel = c.level;
        profile->light_rings = c.rings;
        const shop::PurchaseResult result = shop::buyDecoration(*profile, prices, 2);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(profile->auraLevel, c.levelAfter);
        EXPECT_EQ(profile->light_rings, c.ringsAfter);
        // A bought decoration grows the temple; none plays the upgrade sound or effect.
        EXPECT_EQ(result.growthKind, result.bought() ? 8 : 0);
        EXPECT_FALSE(result.playBuySound());
        EXPECT_EQ(result.starIndex, -1);
    }
    EXPECT_EQ(profile->fenceLevel, 0);
    EXPECT_EQ(profile->decorationsLevel, 0);
}

TEST_F(ShopPurchasesTest, EachDecorationRaisesItsOwnLevel) {
    profile->light_rings = 1000;
    const struct {
        int decoration;
        int32_t CPlayerProfile::*level;
        int growthKind;
    } rows[] = {{0, &CPlayerProfile::fenceLevel, 6},
                {1, &CPlayerProfile::decorationsLevel, 7},
                {2, &CPlayerProfile::auraLevel, 8}};
    for (const auto& row : rows) {
        EXPECT_EQ(shop::buyDecoration(*profile, prices, row.decoration).growthKind, row.growthKind);
        EXPECT_EQ(profile->*row.level, 1) << row.decoration;
    }
    EXPECT_EQ(profile->light_rings, 1000u - 1 - 11 - 21);
}

TEST_F(ShopPurchasesTest, NewAndPendingUpgrades) {
    const struct {
        const char* name;
        int32_t gameKind;
        ItemLevel hint;
        bool isNew, pending;
    } cases[] = {
        {"nothing", CPlayerProfile::GameStory, {0, 0, false}, false, false},
        {"all bought", CPlayerProfile::GameQuest, {2, 2, false}, false, false},
        {"level to buy", CPlayerProfile::GamePuzzle, {1, 2, false}, false, true},
        {"unlock to show", CPlayerProfile::GameStory, {2, 2, true}, true, false},
        {"temple face", CPlayerProfile::GameOther, {1, 2, true}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        profile->gameKind = c.gameKind;
        record(CPlayerProfile::BonusHint) = c.hint;
        EXPECT_EQ(shop::hasNewShopUpgrade(*profile), c.isNew);
        EXPECT_EQ(shop::hasPendingShopUpgrade(*profile), c.pending);
    }
}

std::vector<int> pushedEvents() {
    std::vector<int> types;
    for (const CEventNotifier::Event& e : CEventNotifier::getInstance().queue) types.push_back(e.type);
    return types;
}

TEST_F(ShopPurchasesTest, UnlockPlatesGoOutInTheirOwnOrder) {
    for (ItemLevel& r : profile->itemLevels) r = {0, 3, true};
    shop::pushShopUnlockEvents(*profile);
    EXPECT_EQ(pushedEvents(), (std::vector<int>{2, 1, 3, 4, 7, 5, 6, 10, 9, 8, 14, 15, 12, 13, 11}));
    EXPECT_EQ(CEventNotifier::getInstance().queue.front().parameter, 3);
    // The marks stay for the screen to clear as the plates show.
    EXPECT_TRUE(shop::hasNewShopUpgrade(*profile));
}

TEST_F(ShopPurchasesTest, UnlockPlatesOfMarkedRecordsOnly) {
    record(CPlayerProfile::TotemRed) = {0, 2, true};
    record(CPlayerProfile::TotemYellow) = {0, 1, true};
    shop::pushShopUnlockEvents(*profile);
    EXPECT_EQ(pushedEvents(), (std::vector<int>{7, 5}));
    CEventNotifier::release();
    profile->gameKind = CPlayerProfile::GameOther;
    shop::pushShopUnlockEvents(*profile);
    EXPECT_TRUE(pushedEvents().empty());
}

}  // namespace
