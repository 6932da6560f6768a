#pragma once
// What the shop's panels show, apart from the widgets: the locale keys and
// picture names of every item and level, the level the details panel shows,
// and the state of a level star. Pure functions, so the rules are testable
// without a device.
//
// Upgrades are named by kind and shop index (ShopCatalogue.h): `bonus` true
// for the eight bonuses, false for the seven totems.

#include <cstdint>
#include <string>

#include "game/screens/shop/ShopCatalogue.h"

namespace shop {

// Shop indexes the panels treat apart.
inline constexpr int kRedTotem = CPlayerProfile::TotemRed;
inline constexpr int kCrystalsBonus = CPlayerProfile::BonusCrystals - CPlayerProfile::kTotemCount;

// The picture atlas of the item, level and decoration pictures.
inline constexpr const char* kUpgradesAtlas = "shop_upgrades_atlas";

// The highest level a decoration or an upgrade reaches.
inline constexpr int kMaxLevel = 4;

// --- Upgrade texts and pictures ----------------------------------------------
// "shop_<word>_header": the item's name, shown while it is not bought.
std::string upgradeHeaderKey(bool bonus, int item);
// "shop_<word>_level%d": what a level gives (%d = the level), and that key
// of one level.
std::string upgradeLevelFormat(bool bonus, int item);
std::string upgradeLevelKey(bool bonus, int item, int level);
// "shop_buy_<word>_level<level>": the buy button's hint for buying it.
std::string upgradeBuyKey(bool bonus, int item, int level);
// "unlock_<word>_<level>": the description of a bought level.
std::string upgradeUnlockKey(bool bonus, int item, int level);
// The picture of an item that is not bought (of kUpgradesAtlas).
std::string upgradeLockedPicture(bool bonus, int item);
// The level picture of crystals and supermode (of kUpgradesAtlas): level 0,
// not bought, shows the first level in grey. Empty for the other bonuses.
std::string bonusLevelPicture(int bonus, int level);
// The colour and alpha streams of a totem's idle video at a bought level.
std::string totemIdleVideo(int totem, int level);
std::string totemIdleAlphaVideo(int totem, int level);

// --- Decoration texts and pictures -------------------------------------------
// The decoration's picture at `level` (of kUpgradesAtlas).
std::string decorationPicture(int decoration, int level);
// "shop_<word>_level<level>": what the decoration's level looks like.
std::string decorationLevelKey(int decoration, int level);
// "shop_buy_<word>_level<level>": the buy button's hint.
std::string decorationBuyKey(int decoration, int level);
// "shop_buy_<word>_maximum": the buy button's hint once at the last level.
std::string decorationMaximumKey(int decoration);

// --- Rules ---------------------------------------------------------------------
// The level the details panel shows: the bought level, or the level of the
// star under the pointer when that is higher (compared as unsigned 16-bit
// numbers, so a hovered star never shows less than what is bought).
int detailsLevel(int16_t bought, int hoveredStar);
// The level whose price the details panel shows: the shown level, but at
// least the next one to buy.
int detailsPriceLevel(int shownLevel, int bought);
// The rings pay for the price, read as an unsigned 32-bit number.
bool ringsCover(uint64_t rings, int32_t price);

// A level star of the details panel: bought, ready to be bought (unlocked,
// not yet bought) or empty (not unlocked; not drawn).
enum class LevelStar { Bought, Ready, Empty };
LevelStar levelStar(int index, int bought, int available);

// The hint of a bought star: `header` with its "%param%" replaced by
// `level`, one blank, then `levelText`.
std::u16string boughtStarTooltip(std::u16string header, int level, const std::u16string& levelText);

}  // namespace shop
