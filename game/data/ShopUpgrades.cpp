#include "game/data/ShopUpgrades.h"

#include <algorithm>

namespace shop {

bool upgradesFace(const CPlayerProfile& profile) {
    return profile.gameKind != CPlayerProfile::GameOther;
}

bool hasNewShopUpgrade(const CPlayerProfile& profile) {
    return upgradesFace(profile) && std::any_of(profile.itemLevels.begin(), profile.itemLevels.end(),
                                                [](const ItemLevel& r) { return r.playUnlockAnimation; });
}

bool hasPendingShopUpgrade(const CPlayerProfile& profile) {
    return upgradesFace(profile) && std::any_of(profile.itemLevels.begin(), profile.itemLevels.end(),
                                                [](const ItemLevel& r) { return r.current_level < r.max_level; });
}

}  // namespace shop
