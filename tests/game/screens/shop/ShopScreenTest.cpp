// The shop screen on the screen manager, headless (no pictures): the first
// state of each face and the first-purchase hints, the purchases from the
// buy buttons through their confirmations, the unlock plates the shop
// follows, and an unload that leaves nothing behind.

#include <gtest/gtest.h>

#include <string>

#include "game/data/PlayerProfile.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/shop/ShopPurchases.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/screens/ziggurat/ZigguratGrowthPopupScreen.h"
#include "game/screens/ziggurat/ZigguratGrowthScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/EventNotifier.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kRed = 4;
constexpr int kWhite = 5;
constexpr int kDynamite = 0;

// Level `n` of every item costs base + n; the red totem's base is 100 and
// dynamite's 50 less one, so their first levels cost 101 and 50.
std::string priceItem(const char* element, const char* name, int base) {
    std::string levels;
    for (int n = 1; n <= 4; ++n)
        levels += "<level name=\"" + std::to_string(n) + "\" price=\"" + std::to_string(base + n) + "\"/>";
    return std::string("<") + element + " name=\"" + name + "\">" + levels + "</" + element + ">";
}

class ShopScreenTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        resetScreenManager();
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        CPlayerProfile::release();
        CTutorialFlags::getInstance().Reset();
        documents["shop_totems_prices"] = "<document>" + priceItem("totem", "red", 100) + "</document>";
        documents["shop_bonuses_prices"] = "<document>" + priceItem("bonus", "explosion", 49) + "</document>";
        documents["shop_ziggurat_prices"] = "<document>" + priceItem("decoration", "fence", 99) + "</document>";
    }
    void TearDown() override {
        resetScreenManager();
        CEventNotifier::release();
        CPlayerProfile::release();
        CTutorialFlags::getInstance().Reset();
        DataFixture::TearDown();
    }

    static CPlayerProfile& profile() { return CPlayerProfile::getInstance(); }
    static ItemLevel& record(int index) { return profile().itemLevels[static_cast<size_t>(index)]; }
    static ItemLevel& totem(int t) { return record(t); }
    static ItemLevel& bonus(int b) { return record(shop::kTotemCount + b); }

    // The shop of that game kind switched to, loaded and shown.
    static ShopScreen& open(int gameKind) {
        profile().gameKind = gameKind;
        auto* screen = new ShopScreen();
        switchScreen(screen, true, false, false, 1.0f);
        updateScreens(0.0f);
        EXPECT_EQ(getTopScreen(), screen);
        return *screen;
    }

    // The confirmation a click on `button` raised (applied to the stack).
    static ConfirmationScreen* confirmationAfterClick(ShopScreen& screen, CGuiContainer* button) {
        screen.OnEvent(button, IEventCallback::kClicked, 0);
        updateScreens(0.0f);
        return dynamic_cast<ConfirmationScreen*>(getTopScreen());
    }

    static std::u16string ringsText(const ShopScreen& screen) { return screen.ringsLabel->GetText(); }

    // The profile saves itself when it goes: into a folder of the test's own.
    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

std::array<bool, 3> suppressedPanels(const ShopScreen& screen) {
    std::array<bool, 3> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = screen.tutorialPanels[i]->suppressed;
    return out;
}

// ---------------------------------------------------------------- first state

TEST_F(ShopScreenTest, TheFirstStateFollowsTheGameKindAndTheFirstPurchaseHints) {
    struct Case {
        const char* what;
        int gameKind;
        bool dynamiteShown;  // tutorial 7 already shown
        uint64_t rings;
        uint64_t ringsAfter;
        int32_t selectedTotem;
        std::array<bool, 3> suppressed;
    };
    const Case cases[] = {
        {"story, dynamite hint", CPlayerProfile::GameStory, false, 10, 50, shop::kNoTotem, {false, false, true}},
        {"story, rings above the price",
         CPlayerProfile::GameStory,
         false,
         70,
         70,
         shop::kNoTotem,
         {false, false, true}},
        {"story, red totem hint", CPlayerProfile::GameStory, true, 10, 101, kRed, {true, true, false}},
        {"quest", CPlayerProfile::GameQuest, false, 10, 10, kRed, {true, true, true}},
        {"puzzle", CPlayerProfile::GamePuzzle, false, 10, 10, kRed, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetScreenManager();
        CTutorialFlags::getInstance().Reset();
        CTutorialFlags::getInstance().parts[ShopScreen::kTutorialIds[0]] = c.dynamiteShown;
        profile().light_rings = c.rings;
        bonus(kDynamite) = ItemLevel{0, 1, false};
        totem(kRed) = ItemLevel{0, 1, false};

        ShopScreen& screen = open(c.gameKind);
        EXPECT_EQ(profile().light_rings, c.ringsAfter);
        EXPECT_EQ(ringsText(screen), shop::formatUInt64(c.ringsAfter));
        const bool dynamite = c.suppressed[0] == false;
        EXPECT_EQ(screen.selectedTotem, c.selectedTotem);
        EXPECT_EQ(screen.selectedBonus, dynamite ? kDynamite : shop::kNoBonus);
        EXPECT_EQ(suppressedPanels(screen), c.suppressed);
        EXPECT_TRUE(screen.tutorialPanels[1]->closeButtonVisible);
        EXPECT_FALSE(screen.tutorialPanels[0]->closeButtonVisible);
        // The highlight of the hinted item (else of the red totem) sits on the panels' plane.
        EXPECT_FLOAT_EQ((dynamite ? screen.bonusSelectedMatrix : screen.totemSelectedMatrix).m[14], -0.6f);
        EXPECT_EQ(screen.shownLevel, 0);  // the selected item as bought, no star hovered
        EXPECT_TRUE(screen.upgradePending);
        // Only the upgrades face has one ring icon, beside the details price.
        EXPECT_EQ(screen.priceRingIcon->GetAnchor().parent, screen.priceLabel.get());
        EXPECT_EQ(screen.skinRingIcon.get(), nullptr);
    }
}

TEST_F(ShopScreenTest, TheDecorationsFaceHasThreeRingIconsAndReplaysOnlyBoughtDecorations) {
    profile().decorationsLevel = 2;
    totem(kRed) = ItemLevel{0, 1, true};  // a mark the decorations face does not announce
    ShopScreen& screen = open(CPlayerProfile::GameOther);
    EXPECT_EQ(screen.priceRingIcon->GetAnchor().parent, screen.fencePriceLabel.get());
    EXPECT_EQ(screen.skinRingIcon->GetAnchor().parent, screen.skinPriceLabel.get());
    EXPECT_EQ(screen.auraRingIcon->GetAnchor().parent, screen.auraPriceLabel.get());
    EXPECT_FALSE(screen.fenceReplayButton->IsEnabled());
    EXPECT_TRUE(screen.skinReplayButton->IsEnabled());
    EXPECT_FALSE(screen.auraReplayButton->IsEnabled());
    EXPECT_EQ(screen.selectedTotem, shop::kNoTotem);
    EXPECT_EQ(screen.selectedBonus, shop::kNoBonus);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(screen.tutorialPanels[i]->suppressed) << i;
    EXPECT_TRUE(CEventNotifier::getInstance().queue.empty());
    EXPECT_FALSE(screen.upgradePending);
}

// ---------------------------------------------------------------- purchases

TEST_F(ShopScreenTest, YesBuysTheSelectedTotemAndNoChangesNothing) {
    struct Case {
        const char* what;
        uint64_t rings;
        bool yes;
        uint64_t ringsAfter;
        int levelAfter;
    };
    const Case cases[] = {
        {"yes", 1000, true, 899, 1},
        {"no", 1000, false, 1000, 0},
        {"past 32 bits", (1ull << 32) + 5, true, (1ull << 32) + 5 - 101, 1},
        {"too few rings", 100, true, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetScreenManager();
        profile().light_rings = c.rings;
        totem(kRed) = ItemLevel{0, 2, false};
        ShopScreen& screen = open(CPlayerProfile::GameQuest);
        ConfirmationScreen* popup = confirmationAfterClick(screen, screen.buyButton.get());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->text, u"?shop_totem_purchase_confirm");
        EXPECT_EQ(popup->requestId, ShopScreen::kUpgradeRequest);
        screen.OnScreenResult(popup, popup->requestId, c.yes ? 1 : 0);
        EXPECT_EQ(profile().light_rings, c.ringsAfter);
        EXPECT_EQ(totem(kRed).current_level, c.levelAfter);
        EXPECT_EQ(ringsText(screen), shop::formatUInt64(c.ringsAfter));
    }
}

TEST_F(ShopScreenTest, BuyingTheHintedDynamiteClosesItsPanelOnly) {
    profile().light_rings = 10;
    bonus(kDynamite) = ItemLevel{0, 1, false};
    ShopScreen& screen = open(CPlayerProfile::GameStory);
    screen.selectedBonus = kDynamite;  // as the details refresh leaves it
    ConfirmationScreen* popup = confirmationAfterClick(screen, screen.buyButton.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text, u"?shop_bonus_purchase_confirm");
    screen.OnScreenResult(popup, popup->requestId, 1);
    EXPECT_EQ(bonus(kDynamite).current_level, 1);
    EXPECT_EQ(profile().light_rings, 0u);
    EXPECT_TRUE(screen.tutorialPanels[0]->IsDismissed());
    EXPECT_FALSE(screen.tutorialPanels[1]->IsDismissed());
}

TEST_F(ShopScreenTest, ADecorationPurchasePushesItsGrowthAndAtTheCapNothingHappens) {
    profile().light_rings = 500;
    ShopScreen& screen = open(CPlayerProfile::GameOther);
    ConfirmationScreen* popup = confirmationAfterClick(screen, screen.wallBuyButton.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text, u"?shop_wall_purchase_confirm");
    EXPECT_NE(popup->requestId, ShopScreen::kUpgradeRequest);
    screen.OnScreenResult(popup, popup->requestId, 1);
    EXPECT_EQ(profile().fenceLevel, 1);
    EXPECT_EQ(profile().light_rings, 400u);
    EXPECT_TRUE(screen.fenceReplayButton->IsEnabled());
    updateScreens(0.0f);
    // The card starts with its cinematic over it.
    auto* growth = dynamic_cast<ZigguratGrowthPopupScreen*>(getScreenBelowTop());
    ASSERT_NE(growth, nullptr);
    EXPECT_EQ(growth->kind, 6);
    EXPECT_FALSE(growth->offerReplay);

    profile().fenceLevel = 4;
    screen.OnScreenResult(popup, popup->requestId, 1);
    EXPECT_EQ(profile().fenceLevel, 4);
    EXPECT_EQ(profile().light_rings, 400u);
}

TEST_F(ShopScreenTest, AReplayButtonReplaysItsDecorationsGrowth) {
    profile().auraLevel = 1;
    ShopScreen& screen = open(CPlayerProfile::GameOther);
    screen.OnEvent(screen.auraReplayButton.get(), IEventCallback::kClicked, 0);
    updateScreens(0.0f);
    auto* growth = dynamic_cast<ZigguratGrowthScreen*>(getTopScreen());
    ASSERT_NE(growth, nullptr);
    EXPECT_EQ(growth->kind, 8);
}

// ---------------------------------------------------------------- unlock plates

TEST_F(ShopScreenTest, AnUnlockPlateClearsOnlyItsRecordsMarkOnce) {
    totem(kRed) = ItemLevel{0, 1, true};
    totem(kWhite) = ItemLevel{0, 1, true};
    ShopScreen& screen = open(CPlayerProfile::GameQuest);
    // Red's plate goes before white's.
    ASSERT_EQ(CEventNotifier::getInstance().currentType, 5);
    screen.Update(0.01f);
    EXPECT_EQ(screen.lastNotifierEvent, 5);
    EXPECT_FALSE(totem(kRed).playUnlockAnimation);
    EXPECT_TRUE(totem(kWhite).playUnlockAnimation);
    // While the same plate stays up it is not handled again.
    totem(kRed).playUnlockAnimation = true;
    screen.Update(0.01f);
    EXPECT_TRUE(totem(kRed).playUnlockAnimation);
}

// ---------------------------------------------------------------- unload

TEST_F(ShopScreenTest, UnloadLeavesNothingAndTheShopLoadsAgain) {
    for (int kind : {CPlayerProfile::GameStory, CPlayerProfile::GameOther}) {
        resetScreenManager();
        ShopScreen& screen = open(kind);
        screen.Unload();
        EXPECT_EQ(screen.background.get(), nullptr);
        EXPECT_EQ(screen.buyButton.get(), nullptr);
        EXPECT_EQ(screen.ringsLabel.get(), nullptr);
        EXPECT_EQ(screen.fenceSlot.get(), nullptr);
        EXPECT_EQ(screen.levelStarImages[0].get(), nullptr);
        EXPECT_EQ(screen.auraStars[3].get(), nullptr);
        EXPECT_EQ(screen.tutorialPanels[2].get(), nullptr);
        EXPECT_EQ(screen.soundBank.size(), 0u);
        screen.Load();
        EXPECT_NE(screen.buyButton.get(), nullptr);
    }
}

}  // namespace
