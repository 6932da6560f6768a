#pragma once
// What the shop sells: seven totems and eight bonuses of four levels each
// for the rounds, and three temple decorations of four levels each.
//
// Items have several orders. The shop index of a totem (blue, green, orange,
// purple, red, white, yellow) is also the story map's colour index; the shop
// index of a bonus follows the price documents (dynamite first). The profile
// keeps the totems' upgrade records first, then the bonuses'
// (CPlayerProfile::Item). The panel column is the left-to-right place of an
// item in its panel, and the unlock plates go out in a fixed order of their
// own.

#include <array>
#include <cstdint>

#include "game/data/PlayerProfile.h"

namespace shop {

inline constexpr int kTotemCount = 7;
inline constexpr int kBonusCount = 8;
inline constexpr int kDecorationCount = 3;
inline constexpr int kLevelCount = 4;

// The selection values that mean nothing is selected.
inline constexpr int32_t kNoBonus = 9;
inline constexpr int32_t kNoTotem = 8;

// The chip colours a bonus is shown on, in the order of the shop's chip
// pictures.
enum class ChipColour { None = -1, Blue, Red, Green, Orange, White, Violet };

struct TotemItem {
    const char* colour;
    const char* priceElement;  // name in "shop_totems_prices"
    int32_t column;
    int32_t notifierEvent;  // CEventNotifier type of its unlock plate
    const char* levelText;  // locale key pattern, %d = level
    const char* lockedHead;
};

struct BonusItem {
    const char* textWord;      // of its locale keys ("shop_<word>_header")
    const char* unlockWord;    // of its unlock names ("unlock_<word>_<level>")
    const char* priceElement;  // name in "shop_bonuses_prices"
    int32_t column;
    int32_t notifierEvent;
    ChipColour chip;
    const char* previewScene;  // pattern: %i = level when the scene changes by level
    const char* levelPicture;  // per-level picture pattern, or null
};

struct DecorationItem {
    const char* textWord;      // of its locale keys ("shop_<word>_purchase_confirm")
    const char* priceElement;  // name in "shop_ziggurat_prices"
    int32_t CPlayerProfile::*level;
    const char* confirmText;
    int32_t growthKind;  // of the temple growth popup and screen
};

// In shop index order.
extern const std::array<TotemItem, kTotemCount> kTotems;
extern const std::array<BonusItem, kBonusCount> kBonuses;
extern const std::array<DecorationItem, kDecorationCount> kDecorations;

// The profile's upgrade record of a totem or bonus.
inline constexpr int totemRecord(int totem) {
    return totem;
}
inline constexpr int bonusRecord(int bonus) {
    return kTotemCount + bonus;
}

// The order in which pending unlocks are announced, as profile records.
extern const std::array<int, CPlayerProfile::ItemCount> kUnlockPlateOrder;

// The catalogue's notifier event of a profile record.
int32_t notifierEventOfRecord(int record);

}  // namespace shop
