#include "game/screens/shop/ShopPanelRules.h"

#include <algorithm>
#include <array>

#include "game/screens/shop/ShopCatalogue.h"
#include "kiln/src/app/Text.h"

namespace shop {
namespace {

// By bonus index.
constexpr std::array<const char*, kBonusCount> kLockedBonusPictures = {
    "dinamite_locked.png", "crystals_locked.png",  "color_discard_locked.png", "timer_locked.png",
    "time_locked.png",     "lighting_blocked.png", "multiplier_locked.png",    "hint_locked.png"};

struct DecorationNames {
    const char* picture;  // %d = level
    const char* word;     // of the locale keys
};

// By decoration index.
constexpr std::array<DecorationNames, kDecorationCount> kDecorationNames = {{
    {"fense_lvl_%d.png", "wall"},
    {"ziggurat_lvl_%d.png", "ornamentation"},
    {"magic_ring_icon_lvl%d.png", "circle"},
}};

template <size_t N, typename T>
const T& entry(const std::array<T, N>& table, int index) {
    return table[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(N) - 1))];
}

// The word of the item's shop texts ("shop_<word>_header").
const char* textWord(bool bonus, int item) {
    return bonus ? entry(kBonuses, item).textWord : entry(kTotems, item).colour;
}

// The word of the item's unlock texts ("unlock_<word>_1").
const char* unlockWord(bool bonus, int item) {
    return bonus ? entry(kBonuses, item).unlockWord : entry(kTotems, item).colour;
}

}  // namespace

std::string upgradeHeaderKey(bool bonus, int item) {
    return kiln::formatString("shop_%s_header", textWord(bonus, item));
}

std::string upgradeLevelFormat(bool bonus, int item) {
    return kiln::formatString("shop_%s_level%%d", textWord(bonus, item));
}

std::string upgradeLevelKey(bool bonus, int item, int level) {
    return kiln::formatString("shop_%s_level%d", textWord(bonus, item), level);
}

std::string upgradeBuyKey(bool bonus, int item, int level) {
    return kiln::formatString("shop_buy_%s_level%d", textWord(bonus, item), level);
}

std::string upgradeUnlockKey(bool bonus, int item, int level) {
    return kiln::formatString("unlock_%s_%d", unlockWord(bonus, item), level);
}

std::string upgradeLockedPicture(bool bonus, int item) {
    return bonus ? entry(kLockedBonusPictures, item) : kiln::formatString("%s_locked.png", entry(kTotems, item).colour);
}

std::string bonusLevelPicture(int bonus, int level) {
    const char* pattern = entry(kBonuses, bonus).levelPicture;
    if (!pattern) return std::string();
    std::string name = kiln::formatString(pattern, std::max(level, 1));
    if (level == 0) name.insert(name.size() - std::string(".png").size(), "_gray");
    return name;
}

std::string totemIdleVideo(int totem, int level) {
    const char* colour = entry(kTotems, totem).colour;
    return kiln::formatString("effects/video/%s_totem/lvl%d/%s_totem_lvl%d_idle.mkv", colour, level, colour, level);
}

std::string totemIdleAlphaVideo(int totem, int level) {
    const char* colour = entry(kTotems, totem).colour;
    return kiln::formatString("effects/video/%s_totem/lvl%d/%s_totem_lvl%d_idle_alpha.mkv", colour, level, colour,
                              level);
}

std::string decorationPicture(int decoration, int level) {
    return kiln::formatString(entry(kDecorationNames, decoration).picture, level);
}

std::string decorationLevelKey(int decoration, int level) {
    return kiln::formatString("shop_%s_level%d", entry(kDecorationNames, decoration).word, level);
}

std::string decorationBuyKey(int decoration, int level) {
    return kiln::formatString("shop_buy_%s_level%d", entry(kDecorationNames, decoration).word, level);
}

std::string decorationMaximumKey(int decoration) {
    return kiln::formatString("shop_buy_%s_maximum", entry(kDecorationNames, decoration).word);
}

int detailsLevel(int16_t bought, int hoveredStar) {
    return std::max(static_cast<uint16_t>(bought), static_cast<uint16_t>(hoveredStar));
}

int detailsPriceLevel(int shownLevel, int bought) {
    return std::max(shownLevel, bought + 1);
}

bool ringsCover(uint64_t rings, int32_t price) {
    return rings >= static_cast<uint32_t>(price);
}

LevelStar levelStar(int index, int bought, int available) {
    if (index < bought) return LevelStar::Bought;
    if (index < available) return LevelStar::Ready;
    return LevelStar::Empty;
}

std::u16string boughtStarTooltip(std::u16string header, int level, const std::u16string& levelText) {
    static const std::u16string kParam = u"%param%";
    const size_t at = header.find(kParam);
    if (at != std::u16string::npos) header.replace(at, kParam.size(), kiln::utf8ToWide(std::to_string(level)));
    return header + u" " + levelText;
}

}  // namespace shop
