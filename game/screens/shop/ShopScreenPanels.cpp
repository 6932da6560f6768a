/*
 * Fills the shop's details, decorations and information panels from the player's profile and the
 * shop's rules. A refresh reads owned levels and rings from CPlayerProfile, lets the shop::
 * functions turn them into picture names, locale keys and prices, and puts the results into the
 * screen's widgets and picture fields. refreshBonusDetails and refreshTotemDetails check the index
 * and meet in refreshDetails, which remembers the shown level and the selection so that an
 * unchanged choice is not rebuilt. drawLevelStars reads the same selection. The information panel
 * is separate: opening it sets its text, placement and fade, and resetInfoPanel clears that state.
 */
#include <algorithm>
#include <array>
#include <mutex>

#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/screens/shop/ShopPanelRules.h"
#include "game/screens/shop/ShopPurchases.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/WebMVideo.h"

// The details, decorations and information panel refreshes, and the level
// stars of the details panel. Widgets that are not built yet are skipped.

namespace {

// The counter of the achievement for a fully decorated temple.
constexpr int kAllDecorationsAchievement = 25;
constexpr float kInfoFadeSeconds = 0.45f;

// The pictures the details show on a bonus's chip are larger than a totem's.
constexpr float kBonusPictureScale = 1.3f;
constexpr float kTotemPictureScale = 1.0f;
constexpr float kRedTotemPictureScale = 0.9f;

// A shift in layout units; layoutOffset has to convert it before it is used on screen.
struct Offset {
    float x, y;
};

// By totem index: where its locked picture sits in the details frame.
constexpr std::array<Offset, shop::kTotemCount> kTotemPictureOffsets = {{
    {-18, 14},  // blue
    {4, 10},    // green
    {-16, 18},  // orange
    {-8, 14},   // purple
    {-12, 16},  // red
    {14, 12},   // white
    {-8, 10},   // yellow
}};
constexpr Offset kCrystalsPictureOffset{4, 30};

// Bonuses and totems share the profile's one itemLevels array, and bonusRecord or totemRecord
// gives the slot. The index is not checked here, so an item outside the tables must be turned away
// before the call. The result refers into the live profile, so later changes show through it.
const ItemLevel& upgradeRecord(bool bonus, int item) {
    const int record = bonus ? shop::bonusRecord(item) : shop::totemRecord(item);
    return CPlayerProfile::getInstance().itemLevels[static_cast<size_t>(record)];
}

kiln::Picture* upgradesPicture(const std::string& name) {
    return atlasPicture(shop::kUpgradesAtlas, name.c_str());
}

// Both axes go through layoutWidth, so a shift is converted alike across and down.
kiln::Vector3 layoutOffset(Offset offset) {
    return {layoutWidth(offset.x), layoutWidth(offset.y), 0};
}

void setText(CGuiLabel* label, const std::u16string& text) {
    if (label) label->SetText(text);
}

// Takes a locale key and looks it up itself, unlike setText, which wants the finished text.
void setTooltip(CGuiContainer* widget, const std::string& key) {
    if (widget) widget->SetTooltipText(localeText(key));
}

void setEnabled(CGuiContainer* widget, bool enabled) {
    if (widget) widget->SetEnabled(enabled);
}

void setVisible(CGuiContainer* widget, bool visible) {
    if (widget) widget->SetVisible(visible);
}

// The scene a bought bonus shows in the details panel at `level`.
std::unique_ptr<kiln::VTAScene> bonusDetailsScene(int bonus, int level) {
    const shop::BonusItem& item = shop::kBonuses[static_cast<size_t>(bonus)];
    // The bonuses with a level picture have one scene for every level.
    std::unique_ptr<kiln::VTAScene> scene =
        makeVtaScene(item.levelPicture ? std::string(item.previewScene) : kiln::formatString(item.previewScene, level));
    // The crystals grow with the level: scale 0.5 at level 1, 0.7 at level 3.
    if (scene && bonus == shop::kCrystalsBonus) scene->getModel()->setScale(0.4f + 0.1f * static_cast<float>(level));
    return scene;
}

// The picture a bought bonus shows under its scene: its level picture, or
// the chip of its colour.
kiln::Picture* bonusDetailsPicture(const ShopScreen& screen, int bonus, int level) {
    const shop::BonusItem& item = shop::kBonuses[static_cast<size_t>(bonus)];
    if (item.levelPicture) return upgradesPicture(shop::bonusLevelPicture(bonus, level));
    // None stands for no chip, so it must be turned away before the colour is used as an index.
    if (item.chip == shop::ChipColour::None) return nullptr;
    return screen.chipPictures[static_cast<size_t>(item.chip)];
}

kiln::WebMVideo* startTotemIdleVideo(int totem, int level) {
    // Reference-counted engine object: the shop frees it with release().
    auto* video = new kiln::WebMVideo();
    // Held from before the streams are set until play() has returned, so another thread that takes
    // videoLock() cannot find the video half set up.
    std::lock_guard<std::recursive_mutex> hold(video->videoLock());
    video->setStreams(shop::totemIdleVideo(totem, level), shop::totemIdleAlphaVideo(totem, level));
    video->loop = 1;
    video->play();
    return video;
}

// The widgets of one decoration plate.
struct DecorationPlate {
    // Points at the screen's own picture field, so that a refresh can replace the picture. The
    // other members borrow widgets and may be null.
    kiln::Picture** picture;
    CGuiContainer* slot;
    CGuiButton* buyButton;
    CGuiLabel* priceLabel;
    CGuiLabel* priceCaption;
    CGuiImage* ringIcon;
};

// Gathers the widgets of one decoration, so that refreshDecoration needs no branch for each kind.
// Index 0 is the fence, 1 the skin, and any other value falls through to the aura, so the caller
// must keep the index in range.
DecorationPlate decorationPlate(ShopScreen& screen, int decoration) {
    if (decoration == 0)
        return {&screen.fencePicture,
                screen.fenceSlot.get(),
                screen.wallBuyButton.get(),
                screen.fencePriceLabel.get(),
                screen.fencePriceCaptionLabel.get(),
                screen.priceRingIcon.get()};
    if (decoration == 1)
        return {&screen.skinPicture,
                screen.skinSlot.get(),
                screen.skinBuyButton.get(),
                screen.skinPriceLabel.get(),
                screen.skinPriceCaptionLabel.get(),
                screen.skinRingIcon.get()};
    return {&screen.auraPicture,
            screen.auraSlot.get(),
            screen.auraBuyButton.get(),
            screen.auraPriceLabel.get(),
            screen.auraPriceCaptionLabel.get(),
            screen.auraRingIcon.get()};
}

void refreshDecoration(ShopScreen& screen, int decoration, int32_t level, uint64_t rings) {
    const DecorationPlate plate = decorationPlate(screen, decoration);
    // The plate offers the next level, not the owned one: owned level 0 shows level 1. At the top
    // there is no next level, so the clamp holds the picture and the keys at kMaxLevel.
    const int shown = std::clamp(level + 1, 1, shop::kMaxLevel);
    *plate.picture = upgradesPicture(shop::decorationPicture(decoration, shown));
    setTooltip(plate.slot, shop::decorationLevelKey(decoration, shown));
    setTooltip(plate.buyButton, shop::decorationBuyKey(decoration, shown));
    // Nothing is left to buy. The early return keeps the price code below from filling the labels
    // or switching the button on again, and the maximum tooltip replaces the buy tooltip set
    // above.
    if (level >= shop::kMaxLevel) {
        setText(plate.priceLabel, u"");
        setText(plate.priceCaption, u"");
        setVisible(plate.ringIcon, false);
        setEnabled(plate.buyButton, false);
        setTooltip(plate.buyButton, shop::decorationMaximumKey(decoration));
        return;
    }
    const int32_t price = screen.prices.getDecorationPrice(decoration, shown);
    setText(plate.priceLabel, shop::formatInt64(price));
    setVisible(plate.ringIcon, true);
    setText(plate.priceCaption, localeText("price"));
    const bool affordable = shop::ringsCover(rings, price);
    setEnabled(plate.buyButton, affordable);
    // Has to come after the buy tooltip, which it replaces when the rings fall short.
    if (!affordable) setTooltip(plate.buyButton, "shop_buy_button_nomoney");
}

}  // namespace

void ShopScreen::refreshBonusDetails(int bonus, int hoveredStar) {
    if (bonus >= 0 && bonus < shop::kBonusCount) refreshDetails(true, bonus, hoveredStar);
}

void ShopScreen::refreshTotemDetails(int totem, int hoveredStar) {
    if (totem >= 0 && totem < shop::kTotemCount) refreshDetails(false, totem, hoveredStar);
}

// Common path of both kinds. The item must already be checked against its table, since it is used
// as an array index. A shown level of 0 gives the locked picture and the header text; from 1 up
// the item's scene or video is made.
void ShopScreen::refreshDetails(bool isBonus, int item, int hoveredStar) {
    const ItemLevel& record = upgradeRecord(isBonus, item);
    const int shown = shop::detailsLevel(record.current_level, hoveredStar);

    // Worked out on every call, before the early return. Both start from zero so that an item with
    // no shift of its own does not inherit the last one's.
    detailsPictureOffset = {0, 0, 0};
    detailsSceneOffset = {0, 0, 0};
    if (!isBonus) {
        detailsPictureScale = item == shop::kRedTotem ? kRedTotemPictureScale : kTotemPictureScale;
        detailsPictureOffset = layoutOffset(kTotemPictureOffsets[static_cast<size_t>(item)]);
    } else if (item == shop::kCrystalsBonus) {
        detailsPictureOffset = layoutOffset(kCrystalsPictureOffset);
        // The shift shrinks as the crystals grow: 60 less 5 layout units at level 1, 60 less 15 at
        // level 3.
        if (shown > 0) detailsSceneOffset = {0, layoutWidth(60) - layoutWidth(5.0f * static_cast<float>(shown)), 0};
    }

    // A reference, so that the write further down lands in the selection of the right kind. The
    // other kind's selection is left alone.
    int32_t& selected = isBonus ? selectedBonus : selectedTotem;
    // Keeps a repeated call, say for a pointer resting on one star, from restarting the video or
    // remaking the scene. The text, price and button code lies below it too, so it runs only when
    // the level or the item has changed.
    if (shown == shownLevel && selected == item) return;

    if (isBonus) {
        detailsScene.reset();
    } else {
        // The video is reference-counted but held by a plain pointer: stop it, give the reference
        // back, then clear the pointer so that a later refresh cannot release it twice.
        if (totemVideo) {
            totemVideo->stop();
            totemVideo->release();
            totemVideo = nullptr;
        }
        // A totem at level 1 or above shows its video alone; the picture is set again only for the
        // locked look.
        detailsPicture = nullptr;
    }

    std::string descriptionKey;
    if (shown > 0) {
        descriptionKey = shop::upgradeUnlockKey(isBonus, item, shown);
        if (isBonus) {
            detailsScene = bonusDetailsScene(item, shown);
            detailsPicture = bonusDetailsPicture(*this, item, shown);
        } else {
            totemVideo = startTotemIdleVideo(item, shown);
        }
    } else {
        descriptionKey = shop::upgradeHeaderKey(isBonus, item);
        detailsPicture = upgradesPicture(shop::upgradeLockedPicture(isBonus, item));
    }

    // max_level is the limit for this item now, kMaxLevel the end of the scale. Below that end, a
    // record at 2 with max_level 2 turns the button off with the locked tooltip, though the price
    // is still shown; with max_level 3 the ring count decides.
    const bool unlocked = record.current_level < record.max_level;
    setEnabled(buyButton.get(), unlocked);
    if (!unlocked) setTooltip(buyButton.get(), "shop_buy_button_locked");

    if (isBonus) detailsPictureScale = kBonusPictureScale;
    shownLevel = shown;
    selected = item;
    setText(descriptionLabel.get(), localeText(descriptionKey));

    // An item at the top can fail the locked test as well, so this comes later and its tooltip
    // wins. The return keeps a price from being looked up for a finished item.
    if (record.current_level >= shop::kMaxLevel) {
        setEnabled(buyButton.get(), false);
        setTooltip(buyButton.get(), isBonus ? "shop_buy_button_max_bonus" : "shop_buy_button_max_totem");
        setText(priceLabel.get(), u"");
        setText(priceCaptionLabel.get(), localeText("shop_item_max_level"));
        setVisible(priceRingIcon.get(), false);
        return;
    }
    const int priceLevel = shop::detailsPriceLevel(shown, record.current_level);
    const int32_t price = isBonus ? getBonusPrice(item, priceLevel) : getTotemPrice(item, priceLevel);
    setText(priceLabel.get(), shop::formatInt64(price));
    if (unlocked) {
        if (shop::ringsCover(CPlayerProfile::getInstance().light_rings, price)) {
            // Names the level after the owned one, even when a hovered star makes the panel show
            // another.
            setTooltip(buyButton.get(), shop::upgradeBuyKey(isBonus, item, record.current_level + 1));
        } else {
            setEnabled(buyButton.get(), false);
            setTooltip(buyButton.get(), "shop_buy_button_nomoney");
        }
    }
    setText(priceCaptionLabel.get(), localeText("price"));
    setVisible(priceRingIcon.get(), true);
}

void ShopScreen::setBonusPreviewScene(int bonus, int level) {
    if (bonus < 0 || bonus >= shop::kBonusCount) return;
    const shop::BonusItem& item = shop::kBonuses[static_cast<size_t>(bonus)];
    // The scene of these bonuses is the same at every level, so there is nothing to remake.
    if (item.levelPicture) return;
    std::unique_ptr<kiln::VTAScene>& scene = bonusPreviewScenes[static_cast<size_t>(bonus)];
    // The old scene is destroyed before the next is made, so the two never exist side by side.
    scene.reset();
    scene = makeVtaScene(kiln::formatString(item.previewScene, level));
}

// An empty name means there is no level picture to set. Otherwise the crystals have their own
// field and any other bonus writes supermodePicture, so a further bonus with level pictures needs
// a field and a case here.
void ShopScreen::setBonusLevelPicture(int bonus, int level) {
    const std::string name = shop::bonusLevelPicture(bonus, level);
    if (name.empty()) return;
    (bonus == shop::kCrystalsBonus ? crystalsPicture : supermodePicture) = upgradesPicture(name);
}

void ShopScreen::refreshDecorations() {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    bool allAtTop = true;
    for (int d = 0; d < shop::kDecorationCount; ++d) {
        // The table holds pointers to members of the profile, so one loop can read each
        // decoration's own level field.
        const int32_t level = profile.*(shop::kDecorations[static_cast<size_t>(d)].level);
        refreshDecoration(*this, d, level, profile.light_rings);
        // One decoration below the top is enough to clear this, but the loop goes on because each
        // plate needs its refresh.
        allAtTop = allAtTop && level >= shop::kMaxLevel;
    }
    if (allAtTop) profile.achievements[kAllDecorationsAchievement].Add(1);
}

void ShopScreen::openTotemInfoPanel(int totem, const kiln::Matrix4& placement, int fromPanel) {
    if (totem < 0 || totem >= shop::kTotemCount) return;
    // Capped so that the key built from it cannot name a level above the top.
    const int level = std::min<int>(upgradeRecord(false, totem).current_level, shop::kMaxLevel);
    openInfoPanel(shop::upgradeHeaderKey(false, totem).c_str(), shop::upgradeLevelFormat(false, totem).c_str(), level,
                  placement, fromPanel);
}

void ShopScreen::openBonusInfoPanel(int bonus, const kiln::Matrix4& placement, int fromPanel) {
    if (bonus < 0 || bonus >= shop::kBonusCount) return;
    const int level = std::min<int>(upgradeRecord(true, bonus).current_level, shop::kMaxLevel);
    openInfoPanel(shop::upgradeHeaderKey(true, bonus).c_str(), shop::upgradeLevelFormat(true, bonus).c_str(), level,
                  placement, fromPanel);
}

// The level text takes two steps: levelFormat and level make a locale key, which is then looked
// up. Both callers pass pointers into temporary strings that live only until this call returns, so
// they must not be stored.
void ShopScreen::openInfoPanel(const char* headerKey, const char* levelFormat, int level,
                               const kiln::Matrix4& placement, int fromPanel) {
    infoDelay = 0;
    setText(infoHeaderLabel.get(), localeText(headerKey));
    setText(infoLevelLabel.get(), localeText(kiln::formatString(levelFormat, level)));
    infoMatrix = placement;
    // One fade segment: the panel fades in once per opening, however often
    // the pointer moves over the items meanwhile.
    if (infoTimeline.GetSegmentCount() == 0) infoTimeline.AddSegment(kInfoFadeSeconds);
    infoFromPanel = fromPanel;
}

void ShopScreen::resetInfoPanel() {
    infoTimeline.Reset();
    infoDelay = -1;
    infoPanelOpen = false;
}

void ShopScreen::drawLevelStars() {
    int bought = 0;
    int available = 0;
    // A bonus wins when both selections are set, so a totem's stars show only while selectedBonus
    // is kNoBonus. With neither chosen, both counts stay 0.
    const bool bonus = selectedBonus != shop::kNoBonus;
    const int item = bonus ? selectedBonus : selectedTotem;
    if (bonus || selectedTotem != shop::kNoTotem) {
        const ItemLevel& record = upgradeRecord(bonus, item);
        bought = record.current_level;
        available = record.max_level;
    }
    for (int i = 0; i < shop::kLevelCount; ++i) {
        CGuiImage* star = levelStarImages[static_cast<size_t>(i)].get();
        if (!star) continue;
        const shop::LevelStar state = shop::levelStar(i, bought, available);
        if (state == shop::LevelStar::Bought) {
            // Stars count from 0 and levels from 1, so star 0 carries the text of level 1.
            star->SetPicture(starBoughtPicture);
            star->SetTooltipText(shop::boughtStarTooltip(localeText("shop_star_tooltip_header"), i + 1,
                                                         localeText(shop::upgradeLevelKey(bonus, item, i + 1))));
        } else if (state == shop::LevelStar::Ready) {
            star->SetPicture(starReadyPicture);
            star->SetTooltipText(localeText("shop_star_ready"));
        } else {
            star->SetTooltipText(localeText("shop_star_empty"));
        }
        // An empty star is hidden, which is why its branch leaves the old picture in place.
        star->SetVisible(state != shop::LevelStar::Empty);
        star->Draw();
    }
}
