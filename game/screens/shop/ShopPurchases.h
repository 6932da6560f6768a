#pragma once
// The rules of a purchase in the shop and the shop's questions about the
// profile's upgrade records. A purchase takes its price from the profile's
// light rings and raises one level; the screen plays what the returned
// result asks for. Nothing here saves the profile, raises a max_level or
// marks an unlock.

#include <cstdint>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/data/ShopUpgrades.h"
#include "game/screens/shop/ShopPrices.h"

namespace shop {

enum class PurchaseOutcome {
    Bought,
    TooFewRings,
    AtCap,        // already at the last level
    NotUnlocked,  // the next level lies above the record's max_level
    NoSuchItem
};

// What a purchase did and what the screen shows for it.
struct PurchaseResult {
    PurchaseOutcome outcome = PurchaseOutcome::NoSuchItem;
    int32_t price = 0;       // paid; 0 when nothing was bought
    int32_t level = 0;       // the item's level afterwards
    int32_t starIndex = -1;  // upgrades: the level star the purchase effect flies to; -1 none
    int32_t growthKind = 0;  // decorations: the temple growth popup to push; 0 none

    bool bought() const { return outcome == PurchaseOutcome::Bought; }
    // "shop_buy_item" plays for a bought upgrade only.
    bool playBuySound() const { return bought() && starIndex >= 0; }
};

inline constexpr const char* kBuySound = "shop_buy_item";

// Takes `price` (read as an unsigned 32-bit number) from the rings; false,
// with the rings unchanged, when they do not cover it.
bool payRings(uint64_t& rings, int32_t price);

// Buys the next level of a totem or bonus (shop index): refused at level 4,
// above max_level and when the rings do not cover the price. The cap and
// max_level are checked before the price is looked up.
PurchaseResult buySelectedTotem(CPlayerProfile& profile, const ShopPrices& prices, int totem);
PurchaseResult buySelectedBonus(CPlayerProfile& profile, const ShopPrices& prices, int bonus);
// Buys the next level of a decoration: refused at level 4 and when the rings
// do not cover the price.
PurchaseResult buyDecoration(CPlayerProfile& profile, const ShopPrices& prices, int decoration);

// Pushes one notifier plate (parameter: the record's max_level) for every
// record that waits to announce its unlock, in kUnlockPlateOrder; none in
// the decorations face. The marks stay set.
void pushShopUnlockEvents(const CPlayerProfile& profile);

// The decimal text of a ring count or score, as the ring counter and the
// hiscores show it.
std::u16string formatInt64(int64_t value);
std::u16string formatUInt64(uint64_t value);

}  // namespace shop
