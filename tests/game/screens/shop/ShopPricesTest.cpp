// The price documents: what fills which slot, where a faulty document stops
// the load, and the shipped documents' completeness.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <tinyxml.h>

#include "game/data/Documents.h"
#include "game/screens/shop/ShopPrices.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

class ShopPricesTest : public DataFixture {
protected:
    // A missing or broken price document is not the shop's to report; the
    // names it cannot take are.
    static void expectLogged(const std::string& output, const char* line) {
        if (line)
            EXPECT_NE(output.find(line), std::string::npos) << output;
        else
            EXPECT_EQ(output.find("ShopPrices"), std::string::npos) << output;
    }

    shop::ShopPrices prices;
};

// <item name="name"> with levels 1-4 priced base + level, or `levels` as written.
std::string item(const char* element, const std::string& name, int base, const std::string& levels = "") {
    std::string body = levels;
    if (body.empty())
        for (int n = 1; n <= 4; ++n)
            body += "<level name=\"" + std::to_string(n) + "\" price=\"" + std::to_string(base + n) + "\"/>";
    return std::string("<") + element + " name=\"" + name + "\">" + body + "</" + element + ">";
}

std::string document(const std::string& items) {
    return "<document>" + items + "</document>";
}

// Every totem priced 100 x (index + 1) + level, in catalogue order.
std::string allTotems() {
    std::string items;
    for (size_t t = 0; t < shop::kTotems.size(); ++t)
        items += item("totem", shop::kTotems[t].priceElement, 100 * static_cast<int>(t + 1));
    return items;
}

std::string allBonuses() {
    std::string items;
    for (size_t b = 0; b < shop::kBonuses.size(); ++b)
        items += item("bonus", shop::kBonuses[b].priceElement, 1000 + 100 * static_cast<int>(b));
    return items;
}

TEST_F(ShopPricesTest, UpgradeDocumentsFillEverySlotOfTheirItems) {
    documents["shop_totems_prices"] = document(allTotems());
    documents["shop_bonuses_prices"] = document(allBonuses());
    EXPECT_TRUE(prices.loadShopPrices(0));
    EXPECT_EQ(prices.getTotemPrice(0, 1), 101);
    EXPECT_EQ(prices.getTotemPrice(6, 4), 704);
    EXPECT_EQ(prices.getBonusPrice(0, 2), 1002);  // "explosion"
    EXPECT_EQ(prices.getBonusPrice(7, 3), 1703);
    // The other face's prices are never read.
    EXPECT_EQ(prices.getDecorationPrice(0, 1), 0);
}

TEST_F(ShopPricesTest, LevelsFillTheirOwnSlotsInAnyOrder) {
    documents["shop_totems_prices"] =
        document(item("totem", "red", 0,
                      R"(<level name="4" price="40"/><level name="3" price="30"/><level name="2" price="20"/>)"
                      R"(<level name="1" price="10"/>)"));
    documents["shop_bonuses_prices"] = document(item("bonus", "hint", 0));
    EXPECT_TRUE(prices.loadUpgradePrices());
    EXPECT_EQ(prices.totemPrices[4], (shop::PriceRow{10, 20, 30, 40}));
}

TEST_F(ShopPricesTest, PriceAttributes) {
    documents["shop_totems_prices"] = document(
        item("totem", "blue", 0, R"(<level name="1" price="many"/><level name="2"/><level name="3" price="7"/>)"));
    documents["shop_bonuses_prices"] = document(item("bonus", "hint", 0));
    prices.totemPrices[0][1] = 55;
    EXPECT_TRUE(prices.loadUpgradePrices());
    // Not a number: 0; no price: the slot keeps what it held.
    EXPECT_EQ(prices.totemPrices[0], (shop::PriceRow{0, 55, 7, 0}));
}

// A fault ends the load: what was read stays, the rest stays 0.
struct FaultCase {
    const char* name;
    std::string totems;
    std::string bonuses;
    int totemsRead;       // totem rows filled before the fault
    const char* logLine;  // what the shop logs; null: nothing
};

TEST_F(ShopPricesTest, FaultsEndTheUpgradeLoad) {
    const std::string blue = item("totem", "blue", 0);
    const FaultCase cases[] = {
        {"capital letter", document(blue + item("totem", "Green", 0) + item("totem", "red", 0)), document(allBonuses()),
         1, "sells no totem named 'Green'"},
        {"item without a name", document(blue + "<totem><level name=\"1\" price=\"1\"/></totem>"),
         document(allBonuses()), 1, nullptr},
        {"item without levels", document(blue + "<totem name=\"green\"/>"), document(allBonuses()), 1, nullptr},
        {"level without a name", document(blue + item("totem", "green", 0, R"(<level price="3"/>)")),
         document(allBonuses()), 1, nullptr},
        {"level 5", document(blue + item("totem", "green", 0, R"(<level name="5" price="3"/>)")),
         document(allBonuses()), 1, "names level '5' of 'green'; levels are 1 to 4"},
        {"level 0", document(blue + item("totem", "green", 0, R"(<level name="0" price="3"/>)")),
         document(allBonuses()), 1, "names level '0' of 'green'"},
        {"sibling of another name", document(blue + item("bonus", "hint", 0)), document(allBonuses()), 1,
         "sells no totem named 'hint'"},
        {"no document element", "<prices/>", document(allBonuses()), 0, nullptr},
        {"not XML", "<document><totem", document(allBonuses()), 0, nullptr},
        {"no totems document", "", document(allBonuses()), 0, nullptr},
        {"no bonus", document(allTotems()), document(""), 7, nullptr},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        documents.clear();
        if (!c.totems.empty()) documents["shop_totems_prices"] = c.totems;
        documents["shop_bonuses_prices"] = c.bonuses;
        prices = {};
        const std::string output = printed([&] { EXPECT_FALSE(prices.loadShopPrices(1)); });
        expectLogged(output, c.logLine);
        for (int t = 0; t < shop::kTotemCount; ++t) EXPECT_EQ(prices.getTotemPrice(t, 1) != 0, t < c.totemsRead) << t;
        EXPECT_EQ(prices.getBonusPrice(7, 4), 0);
    }
}

TEST_F(ShopPricesTest, DecorationDocument) {
    documents["shop_ziggurat_prices"] =
        document(item("decoration", "aura", 10) + item("decoration", "fence", 20) + item("decoration", "ziggurat", 30));
    EXPECT_TRUE(prices.loadShopPrices(3));
    EXPECT_EQ(prices.decorationPrices[0], (shop::PriceRow{21, 22, 23, 24}));
    EXPECT_EQ(prices.decorationPrices[1], (shop::PriceRow{31, 32, 33, 34}));
    EXPECT_EQ(prices.decorationPrices[2], (shop::PriceRow{11, 12, 13, 14}));
    EXPECT_EQ(prices.getTotemPrice(0, 1), 0);
}

TEST_F(ShopPricesTest, FaultsEndTheDecorationLoad) {
    const std::string fence = item("decoration", "fence", 20);
    const struct {
        const char* name;
        std::string text;
        const char* logLine;
    } cases[] = {
        {"unknown decoration", document(fence + item("decoration", "statue", 0)), "sells no decoration named 'statue'"},
        {"level without a price", document(fence + item("decoration", "aura", 0, R"(<level name="1"/>)")), nullptr},
        {"level without a name", document(fence + item("decoration", "aura", 0, R"(<level price="1"/>)")), nullptr},
        {"level 5", document(fence + item("decoration", "aura", 0, R"(<level name="5" price="1"/>)")),
         "names level '5' of 'aura'"},
        {"no levels", document(fence + "<decoration name=\"aura\"/>"), nullptr},
        {"item without a name", document(fence + "<decoration/>"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        documents["shop_ziggurat_prices"] = c.text;
        prices = {};
        const std::string output = printed([&] { EXPECT_FALSE(prices.loadDecorationPrices()); });
        expectLogged(output, c.logLine);
        EXPECT_EQ(prices.decorationPrices[0], (shop::PriceRow{21, 22, 23, 24}));
        EXPECT_EQ(prices.decorationPrices[2], (shop::PriceRow{}));
    }
}

TEST_F(ShopPricesTest, LookupsOutsideTheTableAreFree) {
    prices.totemPrices.fill({1, 2, 3, 4});
    prices.bonusPrices.fill({1, 2, 3, 4});
    prices.decorationPrices.fill({1, 2, 3, 4});
    using Lookup = int32_t (shop::ShopPrices::*)(int, int) const;
    const struct {
        Lookup lookup;
        int item, level;
    } outside[] = {
        {&shop::ShopPrices::getTotemPrice, -1, 1},     {&shop::ShopPrices::getTotemPrice, 7, 1},
        {&shop::ShopPrices::getTotemPrice, 0, 0},      {&shop::ShopPrices::getTotemPrice, 0, 5},
        {&shop::ShopPrices::getBonusPrice, 8, 1},      {&shop::ShopPrices::getBonusPrice, 7, 5},
        {&shop::ShopPrices::getDecorationPrice, 3, 1}, {&shop::ShopPrices::getDecorationPrice, 2, 5},
    };
    for (const auto& o : outside) EXPECT_EQ((prices.*o.lookup)(o.item, o.level), 0) << o.item << " " << o.level;
    EXPECT_EQ(prices.getBonusPrice(7, 4), 4);
    EXPECT_EQ(prices.getDecorationPrice(2, 1), 1);
}

// The documents the game ships, found through the shop's resource list.
TEST(ShippedShopPricesTest, EveryItemAndLevelHasAPrice) {
    const std::string content = buildpaths::contentDir() + "/files/";
    std::map<std::string, std::string> files;
    TiXmlDocument list;
    ASSERT_TRUE(list.LoadFile((content + "xml/shop_screen.xml").c_str()));
    for (const TiXmlElement* r = list.RootElement()->FirstChildElement("resource"); r;
         r = r->NextSiblingElement("resource"))
        if (const char* file = r->FirstChildElement("params")->Attribute("file")) files[r->Attribute("id")] = file;
    setDocumentProvider([&](const std::string& id, std::string& text) {
        auto it = files.find(id);
        if (it == files.end()) return false;
        text = testsupport::readFile(content + it->second);
        return !text.empty();
    });
    shop::ShopPrices prices;
    EXPECT_TRUE(prices.loadShopPrices(0));
    EXPECT_TRUE(prices.loadShopPrices(3));
    setDocumentProvider(nullptr);
    for (int level = 1; level <= shop::kLevelCount; ++level) {
        for (int t = 0; t < shop::kTotemCount; ++t) EXPECT_GT(prices.getTotemPrice(t, level), 0) << t << " " << level;
        for (int b = 0; b < shop::kBonusCount; ++b) EXPECT_GT(prices.getBonusPrice(b, level), 0) << b << " " << level;
        for (int d = 0; d < shop::kDecorationCount; ++d)
            EXPECT_GT(prices.getDecorationPrice(d, level), 0) << d << " " << level;
    }
}

}  // namespace
