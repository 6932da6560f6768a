#pragma once
// What the profile's upgrade records tell the screens that lead to the shop:
// whether an unlock waits to be announced there and whether a level may be
// bought. The decorations face (game kind 3) has neither.

#include "game/data/PlayerProfile.h"

namespace shop {

// The profile's game kind opens the shop on its upgrades face.
bool upgradesFace(const CPlayerProfile& profile);
// Some record waits to announce its unlock.
bool hasNewShopUpgrade(const CPlayerProfile& profile);
// Some record has a level that may be bought and is not yet.
bool hasPendingShopUpgrade(const CPlayerProfile& profile);

}  // namespace shop
