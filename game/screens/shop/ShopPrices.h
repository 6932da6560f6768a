#pragma once
// The shop's price table and the three price documents that fill it:
// "shop_totems_prices" and "shop_bonuses_prices" for the upgrades face,
// "shop_ziggurat_prices" for the decorations face. Every slot starts at 0;
// a slot a document does not fill stays 0, and such an item is free.
//
// A document is
//   <document><totem name="blue"><level name="1" price="120"/>...</totem>...</document>
// with <bonus> or <decoration> items in the other two. Item and level
// elements are the first of their kind and then every following sibling.

#include <array>
#include <cstdint>

#include "game/screens/shop/ShopCatalogue.h"

namespace shop {

using PriceRow = std::array<int32_t, kLevelCount>;

struct ShopPrices {
    // Fills the table from the documents of one face: the decorations face
    // for game kind 3, the upgrades face for any other. True when the
    // documents were read to their end; on a fault the rows read so far stay.
    bool loadShopPrices(int32_t gameKind);
    bool loadUpgradePrices();
    bool loadDecorationPrices();

    // The price of buying `level` (1-4); 0 for an item or level outside the
    // catalogue.
    int32_t getTotemPrice(int totem, int level) const;
    int32_t getBonusPrice(int bonus, int level) const;
    int32_t getDecorationPrice(int decoration, int level) const;

    std::array<PriceRow, kTotemCount> totemPrices{};
    std::array<PriceRow, kBonusCount> bonusPrices{};
    std::array<PriceRow, kDecorationCount> decorationPrices{};
};

}  // namespace shop
