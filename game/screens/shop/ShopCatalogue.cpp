/*
 * Holds the constant tables behind the shop's items and maps a profile record to its notifier
 * event. Rows are found by shop index, while the column inside a row gives the place on the panel,
 * so the two must not be mixed: red has index 4 but column 0. Totem and bonus rows must also
 * follow the profile's record order, because records are computed from the index.
 */
#include "game/screens/shop/ShopCatalogue.h"

namespace shop {

// The columns must stay a permutation of 0 to 6, since totemOfColumn searches for them.
const std::array<TotemItem, kTotemCount> kTotems = {{
    {"blue", "blue", 2, 1, "shop_blue_level%d", "b_locked_4.png"},
    {"green", "green", 1, 2, "shop_green_level%d", "g_locked_4.png"},
    {"orange", "orange", 5, 3, "shop_orange_level%d", "o_locked_4.png"},
    {"purple", "purple", 4, 4, "shop_purple_level%d", "p_locked_4.png"},
    {"red", "red", 0, 5, "shop_red_level%d", "r_locked_4.png"},
    {"white", "white", 3, 6, "shop_white_level%d", "w_locked_4.png"},
    {"yellow", "yellow", 6, 7, "shop_yellow_level%d", "y_locked_4.png"},
}};

// Spellings differ within a row, such as lighting and lightning, because they name separate
// resources; keep them as they are.
const std::array<BonusItem, kBonusCount> kBonuses = {{
    {"dynamite", "dynamite", "explosion", 0, 10, ChipColour::White, "vta_bonus_dynamite_level_%i", nullptr},
    {"crystals", "crystal", "crystals", 5, 9, ChipColour::None, "bonus_extra_crystals_vta", "crystal_lvl_%d.png"},
    {"onecolor", "onecolor", "onecolor", 1, 8, ChipColour::Green, "vta_bonus_color_discard_level_%i", nullptr},
    {"supermode", "supermode", "supermode", 2, 14, ChipColour::None, "bonus_supermode_vta", "timer_lvl_%d.png"},
    {"extratime", "extratime", "extratime", 3, 15, ChipColour::Violet, "vta_bonus_extra_time_level_%i", nullptr},
    {"lighting", "lighting", "lightning", 4, 12, ChipColour::Red, "vta_bonus_lightning_level_%i", nullptr},
    {"multiplier", "multiplier", "multiplier", 6, 13, ChipColour::Blue, "vta_bonus_score_multiplier_level_%i", nullptr},
    {"hint", "hint", "hint", 7, 11, ChipColour::Orange, "vta_bonus_hint_level_%i", nullptr},
}};

const std::array<DecorationItem, kDecorationCount> kDecorations = {{
    {"wall", "fence", &CPlayerProfile::fenceLevel, "shop_wall_purchase_confirm", 6},
    {"skin", "ziggurat", &CPlayerProfile::decorationsLevel, "shop_skin_purchase_confirm", 7},
    {"aura", "aura", &CPlayerProfile::auraLevel, "shop_aura_purchase_confirm", 8},
}};

// List each record once: a missing entry would become 0 and repeat the first totem.
const std::array<int, CPlayerProfile::ItemCount> kUnlockPlateOrder = {
    CPlayerProfile::TotemGreen,     CPlayerProfile::TotemBlue,       CPlayerProfile::TotemOrange,
    CPlayerProfile::TotemPurple,    CPlayerProfile::TotemYellow,     CPlayerProfile::TotemRed,
    CPlayerProfile::TotemWhite,     CPlayerProfile::BonusDynamite,   CPlayerProfile::BonusCrystals,
    CPlayerProfile::BonusOnecolor,  CPlayerProfile::BonusSupermode,  CPlayerProfile::BonusExtratime,
    CPlayerProfile::BonusLightning, CPlayerProfile::BonusMultiplier, CPlayerProfile::BonusHint};

// Record 9 is bonus 9 - 7 = 2, onecolor, giving event 8. Out-of-range records give 0, which no row
// uses.
int32_t notifierEventOfRecord(int record) {
    if (record < 0 || record >= CPlayerProfile::ItemCount) return 0;
    if (record < kTotemCount) return kTotems[static_cast<size_t>(record)].notifierEvent;
    return kBonuses[static_cast<size_t>(record - kTotemCount)].notifierEvent;
}

}  // namespace shop
