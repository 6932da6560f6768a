/*
 * Turns clicks on the shop's buttons into purchases and shows what they changed. A buy click only
 * opens a confirmation popup tagged with a request id; the purchase itself runs from
 * OnScreenResult once that popup answers with a non-zero result. The selected bonus or totem is
 * read twice, first to choose the question and again when the answer arrives. The shop:: purchase
 * functions take the profile and prices and return a PurchaseResult, from which the methods here
 * decide on sound, refreshed texts, tutorial panels and effects.
 */
#include "game/screens/shop/ShopScreen.h"

#include <cmath>
#include <memory>

#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/shop/ShopPurchases.h"
#include "game/screens/ziggurat/ZigguratGrowthPopupScreen.h"
#include "game/screens/ziggurat/ZigguratGrowthScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/sound/Sound.h"

namespace {

constexpr int kDynamite = 0;
constexpr int kRedTotem = 4;
// The tutorial panels a first purchase closes.
constexpr size_t kDynamitePanel = 0;
constexpr size_t kRedTotemPanel = 2;

void askConfirmation(IScreenCallback* listener, int requestId, const char* textKey) {
    auto popup = std::make_unique<ConfirmationScreen>(listener, requestId);
    popup->SetText(localeText(textKey));
    pushScreen(std::move(popup), false, false, 1.0f);
}

// A null or already finished panel is left alone, so callers can run this after every purchase of
// the item, not just the first.
void closeTutorialPanel(TutorialPopupScreen* panel) {
    if (panel && !panel->IsFinished()) panel->Dismiss();
}

// The buy and replay buttons of the decorations, by decoration index.
std::array<CGuiButton*, shop::kDecorationCount> decorationBuyButtons(const ShopScreen& screen) {
    // The order must match shop::kDecorations, because the index found in this array is used
    // directly to look up that table. The replay array below follows the same rule.
    return {screen.wallBuyButton.get(), screen.skinBuyButton.get(), screen.auraBuyButton.get()};
}

std::array<CGuiButton*, shop::kDecorationCount> decorationReplayButtons(const ShopScreen& screen) {
    return {screen.fenceReplayButton.get(), screen.skinReplayButton.get(), screen.auraReplayButton.get()};
}

// The decoration whose button `sender` is in `buttons`, or -1.
int decorationOf(const std::array<CGuiButton*, shop::kDecorationCount>& buttons, const CGuiContainer* sender) {
    // Empty slots are skipped, so a missing button can never match, whatever the sender is.
    for (size_t d = 0; d < buttons.size(); ++d)
        if (buttons[d] && buttons[d] == sender) return static_cast<int>(d);
    return -1;
}

void playFromStart(kiln::SoundBank& bank, const char* name) {
    kiln::Sound* sound = bank.get(name);
    if (!sound) return;
    // Stopping first makes a second purchase restart the sound while the first one is still
    // playing.
    sound->stop();
    sound->play();
}

}  // namespace

void ShopScreen::OnEvent(CGuiContainer* sender, int, int) {
    if (!sender) return;
    if (sender == backButton.get()) {
        popScreen(true, true);
        return;
    }
    if (sender == buyButton.get()) {
        // A selected bonus wins over a selected totem. With neither selected the click ends here
        // and no popup opens.
        if (selectedBonus != shop::kNoBonus)
            askConfirmation(this, kUpgradeRequest, "shop_bonus_purchase_confirm");
        else if (selectedTotem != shop::kNoTotem)
            askConfirmation(this, kUpgradeRequest, "shop_totem_purchase_confirm");
        return;
    }
    if (const int d = decorationOf(decorationBuyButtons(*this), sender); d >= 0) {
        // The request id carries the decoration index: the skin button has index 1, so the popup
        // reports kDecorationRequestBase + 1 and OnScreenResult subtracts the base to get 1 back.
        askConfirmation(this, kDecorationRequestBase + d, shop::kDecorations[static_cast<size_t>(d)].confirmText);
        return;
    }
    // Replaying costs nothing and needs no confirmation, so the growth screen opens straight away.
    if (const int d = decorationOf(decorationReplayButtons(*this), sender); d >= 0)
        pushScreen(std::make_unique<ZigguratGrowthScreen>(shop::kDecorations[static_cast<size_t>(d)].growthKind), false,
                   false, 1.0f);
}

void ShopScreen::OnScreenResult(BaseScreen*, int requestId, intptr_t result) {
    if (result == 0) return;
    if (requestId == kUpgradeRequest) {
        if (selectedBonus != shop::kNoBonus) buySelectedBonus(selectedBonus);
        if (selectedTotem != shop::kNoTotem) buySelectedTotem(selectedTotem);
        return;
    }
    const int decoration = requestId - kDecorationRequestBase;
    // The range check drops ids that belong to no decoration before they can index the table.
    if (decoration >= 0 && decoration < shop::kDecorationCount) buyDecoration(decoration);
}

void ShopScreen::buySelectedBonus(int bonus) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    const shop::PurchaseResult result = shop::buySelectedBonus(profile, prices, bonus);
    // The sound has its own condition and is handled before the early return, so it does not
    // depend on bought().
    if (result.playBuySound()) playFromStart(soundBank, shop::kBuySound);
    if (!result.bought()) return;
    setBonusPreviewScene(bonus, result.level);
    setBonusLevelPicture(bonus, result.level);
    if (bonus == kDynamite) closeTutorialPanel(tutorialPanels[kDynamitePanel].get());
    // Level 0 means that no star is hovered, the same value hoverLevelStar uses, so the details
    // are refreshed without a hovered level.
    refreshBonusDetails(bonus, 0);
    // profile is a reference, so light_rings is read as it stands after the purchase call.
    refreshRingsLabel(profile.light_rings);
    showPurchaseEffect(detailsImage.get(), result.starIndex);
}

// Follows the same steps as a bonus purchase, but has no preview scene or level picture to
// replace.
void ShopScreen::buySelectedTotem(int totem) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    const shop::PurchaseResult result = shop::buySelectedTotem(profile, prices, totem);
    if (result.playBuySound()) playFromStart(soundBank, shop::kBuySound);
    if (!result.bought()) return;
    if (totem == kRedTotem) closeTutorialPanel(tutorialPanels[kRedTotemPanel].get());
    refreshTotemDetails(totem, 0);
    refreshRingsLabel(profile.light_rings);
    showPurchaseEffect(detailsImage.get(), result.starIndex);
}

void ShopScreen::buyDecoration(int decoration) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    const shop::PurchaseResult result = shop::buyDecoration(profile, prices, decoration);
    if (!result.bought()) return;
    // Runs after every successful purchase, so enabling an already enabled button must stay
    // harmless.
    if (CGuiButton* replay = decorationReplayButtons(*this)[static_cast<size_t>(decoration)]) {
        replay->SetEnabled(true);
        replay->SetTooltipText(localeText("shop_decoration_replay"));
    }
    refreshRingsLabel(profile.light_rings);
    refreshDecorations();
    // Pushed last, so the labels and stars of the shop are already up to date when the popup
    // covers it.
    pushScreen(std::make_unique<ZigguratGrowthPopupScreen>(result.growthKind, false), true, false, 1.0f);
}

void ShopScreen::showPurchaseEffect(CGuiImage* image, int starIndex) {
    if (!image || !ringCounterIcon.get()) return;
    const GuiRect target = image->GetRect();
    // Stars sit 65 reference units apart, starting 99 from the image's left edge: starIndex 2
    // gives 99 + 130 = 229 units, converted by layoutWidth.
    const float starX = target.left + layoutWidth(99) + static_cast<float>(starIndex) * layoutWidth(65);
    const float starY = std::floor((target.top + target.bottom) / 2) - layoutWidth(8);
    const GuiRect counter = ringCounterIcon->GetRect();
    const float fromX = std::floor((counter.left + counter.right) / 2);
    const float fromY = std::floor((counter.top + counter.bottom) / 2);
    using kiln::TweenCurve;
    // The comet moves in a straight line from the centre of the ring counter to the bought star.
    // The returned value is discarded because nothing here follows the tween once it has started.
    static_cast<void>(kiln::addVTASceneTween("game", 0, "vta_totem_effect_yellow_comet", 0.5f, 1.0f, 1.0f,
                                             TweenCurve::linear(fromX, starX), TweenCurve::linear(fromY, starY),
                                             TweenCurve::constant(0), TweenCurve::constant(1), TweenCurve::constant(0),
                                             false, 0xFFFFFFFFu));
    // The glow uses constant curves for both coordinates, so it stays on the star, 4 units right
    // of the comet's end point.
    static_cast<void>(kiln::addVTASceneTween("game", 0, "shop_upgrade_glow_vta", 2.0f, 1.0f, 1.0f,
                                             TweenCurve::constant(starX + layoutWidth(4)), TweenCurve::constant(starY),
                                             TweenCurve::constant(0), TweenCurve::constant(1), TweenCurve::constant(0),
                                             false, 0xFFFFFFFFu));
}

void ShopScreen::refreshRingsLabel(uint64_t rings) {
    if (ringsLabel.get()) ringsLabel->SetText(shop::formatUInt64(rings));
}
