#include "game/screens/shop/ShopPurchases.h"

#include <algorithm>

#include "game/ui/EventNotifier.h"
#include "kiln/src/app/Text.h"

namespace shop {
namespace {

PurchaseResult refused(PurchaseOutcome outcome, int32_t level) {
    PurchaseResult result;
    result.outcome = outcome;
    result.level = level;
    return result;
}

// The shared steps of a purchase at `level`: cap, then price, then payment.
template <typename PriceOf>
PurchaseResult buyLevel(uint64_t& rings, int32_t level, int32_t unlockedLevel, PriceOf priceOf) {
    if (level < 0 || level >= kLevelCount) return refused(PurchaseOutcome::AtCap, level);
    if (level >= unlockedLevel) return refused(PurchaseOutcome::NotUnlocked, level);
    const int32_t price = priceOf(level + 1);
    if (!payRings(rings, price)) return refused(PurchaseOutcome::TooFewRings, level);
    PurchaseResult result;
    result.outcome = PurchaseOutcome::Bought;
    result.price = price;
    result.level = level + 1;
    return result;
}

PurchaseResult buyUpgrade(CPlayerProfile& profile, int record, const ShopPrices& prices,
                          int32_t (ShopPrices::*priceOf)(int, int) const, int item) {
    ItemLevel& r = profile.itemLevels[static_cast<size_t>(record)];
    PurchaseResult result = buyLevel(profile.light_rings, r.current_level, r.max_level,
                                     [&](int level) { return (prices.*priceOf)(item, level); });
    if (!result.bought()) return result;
    r.current_level = static_cast<int16_t>(result.level);
    result.starIndex = result.level - 1;
    return result;
}

}  // namespace

bool payRings(uint64_t& rings, int32_t price) {
    const uint64_t cost = static_cast<uint32_t>(price);
    if (rings < cost) return false;
    rings -= cost;
    return true;
}

PurchaseResult buySelectedTotem(CPlayerProfile& profile, const ShopPrices& prices, int totem) {
    if (totem < 0 || totem >= kTotemCount) return {};
    return buyUpgrade(profile, totemRecord(totem), prices, &ShopPrices::getTotemPrice, totem);
}

PurchaseResult buySelectedBonus(CPlayerProfile& profile, const ShopPrices& prices, int bonus) {
    if (bonus < 0 || bonus >= kBonusCount) return {};
    return buyUpgrade(profile, bonusRecord(bonus), prices, &ShopPrices::getBonusPrice, bonus);
}

PurchaseResult buyDecoration(CPlayerProfile& profile, const ShopPrices& prices, int decoration) {
    if (decoration < 0 || decoration >= kDecorationCount) return {};
    const DecorationItem& item = kDecorations[static_cast<size_t>(decoration)];
    int32_t& level = profile.*item.level;
    PurchaseResult result = buyLevel(profile.light_rings, level, kLevelCount,
                                     [&](int next) { return prices.getDecorationPrice(decoration, next); });
    if (!result.bought()) return result;
    level = result.level;
    result.growthKind = item.growthKind;
    return result;
}

void pushShopUnlockEvents(const CPlayerProfile& profile) {
    if (!upgradesFace(profile)) return;
    for (int record : kUnlockPlateOrder) {
        const ItemLevel& r = profile.itemLevels[static_cast<size_t>(record)];
        if (r.playUnlockAnimation) CEventNotifier::getInstance().PushEvent(notifierEventOfRecord(record), r.max_level);
    }
}

std::u16string formatInt64(int64_t value) {
    return kiln::utf8ToWide(std::to_string(value));
}

std::u16string formatUInt64(uint64_t value) {
    return kiln::utf8ToWide(std::to_string(value));
}

}  // namespace shop
