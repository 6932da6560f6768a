#include "game/screens/shop/ShopPrices.h"

#include <cstdlib>
#include <cstring>

#include <tinyxml.h>

#include "game/data/XmlDocument.h"
#include "kiln/src/app/Log.h"

namespace shop {
namespace {

// One price document: its item element, the names of its rows and the rows.
struct PriceDocument {
    const char* id;
    const char* itemElement;
    const char* (*rowName)(size_t row);
    PriceRow* rows;
    size_t rowCount;
    // The decorations' levels must name both their level and price.
    bool strictLevels;
};

const char* totemName(size_t row) {
    return kTotems[row].priceElement;
}
const char* bonusName(size_t row) {
    return kBonuses[row].priceElement;
}
const char* decorationName(size_t row) {
    return kDecorations[row].priceElement;
}

PriceRow* findRow(const PriceDocument& document, const char* name) {
    for (size_t row = 0; row < document.rowCount; ++row)
        if (std::strcmp(document.rowName(row), name) == 0) return &document.rows[row];
    return nullptr;
}

// A decimal number as the documents write it; text that is no number reads 0.
int32_t decimal(const char* text) {
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

// Reads the <level> children of an item into its row.
bool readLevels(const PriceDocument& document, const TiXmlElement* item, PriceRow& row) {
    const TiXmlElement* level = item->FirstChildElement("level");
    if (!level) return false;
    for (; level; level = level->NextSiblingElement()) {
        const char* name = level->Attribute("name");
        const char* price = level->Attribute("price");
        if (!name || (document.strictLevels && !price)) return false;
        const int32_t n = decimal(name);
        if (n < 1 || n > kLevelCount) {
            kiln::Log::getInstance().warning("ShopPrices: '%s' names level '%s' of '%s'; levels are 1 to %d\n",
                                             document.id, name, item->Attribute("name"), kLevelCount);
            return false;
        }
        if (price) row[static_cast<size_t>(n - 1)] = decimal(price);
    }
    return true;
}

bool readPriceDocument(const PriceDocument& document) {
    TiXmlDocument doc;
    const TiXmlElement* root = openDocumentRoot(document.id, doc);
    const TiXmlElement* item = root ? root->FirstChildElement(document.itemElement) : nullptr;
    if (!item) return false;
    for (; item; item = item->NextSiblingElement()) {
        const char* name = item->Attribute("name");
        if (!name) return false;
        PriceRow* row = findRow(document, name);
        if (!row) {
            kiln::Log::getInstance().warning("ShopPrices: '%s' sells no %s named '%s'\n", document.id,
                                             document.itemElement, name);
            return false;
        }
        if (!readLevels(document, item, *row)) return false;
    }
    return true;
}

int32_t priceAt(const PriceRow* rows, int count, int item, int level) {
    if (item < 0 || item >= count || level < 1 || level > kLevelCount) return 0;
    return rows[item][static_cast<size_t>(level - 1)];
}

}  // namespace

bool ShopPrices::loadShopPrices(int32_t gameKind) {
    return gameKind == CPlayerProfile::GameOther ? loadDecorationPrices() : loadUpgradePrices();
}

bool ShopPrices::loadUpgradePrices() {
    return readPriceDocument(
               {"shop_totems_prices", "totem", totemName, totemPrices.data(), totemPrices.size(), false}) &&
           readPriceDocument(
               {"shop_bonuses_prices", "bonus", bonusName, bonusPrices.data(), bonusPrices.size(), false});
}

bool ShopPrices::loadDecorationPrices() {
    return readPriceDocument(
        {"shop_ziggurat_prices", "decoration", decorationName, decorationPrices.data(), decorationPrices.size(), true});
}

int32_t ShopPrices::getTotemPrice(int totem, int level) const {
    return priceAt(totemPrices.data(), kTotemCount, totem, level);
}

int32_t ShopPrices::getBonusPrice(int bonus, int level) const {
    return priceAt(bonusPrices.data(), kBonusCount, bonus, level);
}

int32_t ShopPrices::getDecorationPrice(int decoration, int level) const {
    return priceAt(decorationPrices.data(), kDecorationCount, decoration, level);
}

}  // namespace shop
