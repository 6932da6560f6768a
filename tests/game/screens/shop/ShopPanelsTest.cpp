// The shop's panels refreshed from the profile, headless (no pictures or
// scenes): the details panel of a hovered, locked, unaffordable or finished
// item, the idle video of a bought totem, the level stars, the decoration
// plates with their achievement, the information panel, and the locale
// texts of every item and level.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/screens/shop/ShopPanelRules.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiTooltip.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr int kDynamite = 0;
constexpr int kBlue = 0;

std::string text(const CGuiLabel* label) {
    return kiln::wideToUtf8(label->GetText());
}

std::string tooltip(const CGuiContainer* widget) {
    return widget->GetTooltip() ? kiln::wideToUtf8(widget->GetTooltip()->text->text) : std::string();
}

// A shop with the widgets the refreshes fill, and every locale text its own
// key (the star header "L%param%:").
class ShopPanelsTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        setLocaleTextSource([](const std::string& key) {
            return kiln::utf8ToWide(key == "shop_star_tooltip_header" ? "L%param%:" : key);
        });
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        profile = &CPlayerProfile::getInstance(0);
        profile->gameKind = CPlayerProfile::GameStory;
        // Level n of any item costs 100 x n rings.
        const shop::PriceRow row = {100, 200, 300, 400};
        screen.prices.totemPrices.fill(row);
        screen.prices.bonusPrices.fill(row);
        screen.prices.decorationPrices.fill(row);
        buildWidgets();
    }
    void TearDown() override {
        for (const std::function<void()>& free : frees) free();
        screen.detailsScene.reset();
        if (screen.totemVideo) screen.totemVideo->release();
        screen.totemVideo = nullptr;
        CPlayerProfile::release();
        CStoryStore::release();
        DataFixture::TearDown();
    }

    template <typename W>
    void make(std::unique_ptr<W>& field) {
        field = std::make_unique<W>(GuiAnchor());
        frees.push_back([&field] { field.reset(); });
    }
    void buildWidgets() {
        make(screen.buyButton);
        make(screen.descriptionLabel);
        make(screen.priceCaptionLabel);
        make(screen.priceLabel);
        make(screen.priceRingIcon);
        make(screen.infoHeaderLabel);
        make(screen.infoLevelLabel);
        for (std::unique_ptr<CGuiImage>& star : screen.levelStarImages) make(star);
        for (std::unique_ptr<CGuiButton>* b : {&screen.wallBuyButton, &screen.skinBuyButton, &screen.auraBuyButton})
            make(*b);
        for (std::unique_ptr<CGuiContainer>* s : {&screen.fenceSlot, &screen.skinSlot, &screen.auraSlot}) make(*s);
        for (std::unique_ptr<CGuiLabel>* l :
             {&screen.fencePriceLabel, &screen.skinPriceLabel, &screen.auraPriceLabel, &screen.fencePriceCaptionLabel,
              &screen.skinPriceCaptionLabel, &screen.auraPriceCaptionLabel})
            make(*l);
        make(screen.skinRingIcon);
        make(screen.auraRingIcon);
    }

    ItemLevel& bonus(int b) { return profile->itemLevels[static_cast<size_t>(shop::bonusRecord(b))]; }
    ItemLevel& totem(int t) { return profile->itemLevels[static_cast<size_t>(shop::totemRecord(t))]; }
    void setRecord(ItemLevel& r, int current, int max) {
        r.current_level = static_cast<int16_t>(current);
        r.max_level = static_cast<int16_t>(max);
    }

    testsupport::TempDir appdata;
    testsupport::ScopedEnv env{"APPDATA", appdata.path().c_str()};
    CPlayerProfile* profile = nullptr;
    ShopScreen screen;
    std::vector<std::function<void()>> frees;
};

// Dynamite bought to level 1 of 3: the hovered third star previews level 3
// and its price, while the button still buys level 2, and only while the
// rings cover the price shown.
TEST_F(ShopPanelsTest, AHoveredStarPreviewsItsLevelAndPriceWhileTheButtonBuysTheNextLevel) {
    setRecord(bonus(kDynamite), 1, 3);
    struct Case {
        uint64_t rings;
        int hovered;
        int shown;
        const char* price;
        bool enabled;
        const char* buyTooltip;
        const char* description;
    } cases[] = {
        {350, 3, 3, "300", true, "shop_buy_dynamite_level2", "unlock_dynamite_3"},
        {250, 3, 3, "300", false, "shop_buy_button_nomoney", "unlock_dynamite_3"},
        {250, 0, 1, "200", true, "shop_buy_dynamite_level2", "unlock_dynamite_1"},
        // A star below the bought level shows the bought level.
        {250, 1, 1, "200", true, "shop_buy_dynamite_level2", "unlock_dynamite_1"},
        {150, 2, 2, "200", false, "shop_buy_button_nomoney", "unlock_dynamite_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rings << " rings, star " << c.hovered);
        profile->light_rings = c.rings;
        screen.selectedBonus = shop::kNoBonus;  // a fresh selection refreshes in full
        screen.refreshBonusDetails(kDynamite, c.hovered);
        EXPECT_EQ(screen.selectedBonus, kDynamite);
        EXPECT_EQ(screen.shownLevel, c.shown);
        EXPECT_EQ(text(screen.priceLabel.get()), c.price);
        EXPECT_EQ(text(screen.priceCaptionLabel.get()), "price");
        EXPECT_TRUE(screen.priceRingIcon->IsVisible());
        EXPECT_EQ(screen.buyButton->IsEnabled(), c.enabled);
        EXPECT_EQ(tooltip(screen.buyButton.get()), c.buyTooltip);
        EXPECT_EQ(text(screen.descriptionLabel.get()), c.description);
        EXPECT_FLOAT_EQ(screen.detailsPictureScale, 1.3f);
    }
}

// Bought up to what is unlocked: two bought stars and no ready one, a locked
// button, and still the price of the level after.
TEST_F(ShopPanelsTest, AnItemBoughtUpToItsUnlockedLevelLocksTheButtonAndShowsTheNextPrice) {
    setRecord(totem(shop::kRedTotem), 2, 2);
    profile->light_rings = 100000;
    screen.refreshTotemDetails(shop::kRedTotem, 0);
    EXPECT_FALSE(screen.buyButton->IsEnabled());
    EXPECT_EQ(tooltip(screen.buyButton.get()), "shop_buy_button_locked");
    EXPECT_EQ(text(screen.priceLabel.get()), "300");
    EXPECT_EQ(text(screen.descriptionLabel.get()), "unlock_red_2");
    // The red totem's picture is smaller and placed by the 1920 reference on a
    // 1280 window: (-12, 16) -> (-8, 10).
    EXPECT_FLOAT_EQ(screen.detailsPictureScale, 0.9f);
    EXPECT_FLOAT_EQ(screen.detailsPictureOffset.x, -8.0f);
    EXPECT_FLOAT_EQ(screen.detailsPictureOffset.y, 10.0f);

    screen.drawLevelStars();
    const std::string tips[] = {"L1: shop_red_level1", "L2: shop_red_level2", "shop_star_empty", "shop_star_empty"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(screen.levelStarImages[i]->IsVisible(), i < 2) << i;
        EXPECT_EQ(tooltip(screen.levelStarImages[i].get()), tips[i]) << i;
    }
    // With more unlocked, the stars between are ready to buy.
    setRecord(totem(shop::kRedTotem), 1, 3);
    screen.drawLevelStars();
    const std::string readyTips[] = {"L1: shop_red_level1", "shop_star_ready", "shop_star_ready", "shop_star_empty"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(screen.levelStarImages[i]->IsVisible(), i < 3) << i;
        EXPECT_EQ(tooltip(screen.levelStarImages[i].get()), readyTips[i]) << i;
    }
}

TEST_F(ShopPanelsTest, AnItemAtTheLastLevelShowsNoPriceAndCannotBeBought) {
    setRecord(bonus(kDynamite), 4, 4);
    setRecord(totem(kBlue), 4, 4);
    profile->light_rings = 100000;
    for (bool isBonus : {true, false}) {
        SCOPED_TRACE(isBonus ? "bonus" : "totem");
        screen.priceRingIcon->SetVisible(true);
        if (isBonus)
            screen.refreshBonusDetails(kDynamite, 0);
        else
            screen.refreshTotemDetails(kBlue, 0);
        EXPECT_FALSE(screen.buyButton->IsEnabled());
        EXPECT_EQ(tooltip(screen.buyButton.get()), isBonus ? "shop_buy_button_max_bonus" : "shop_buy_button_max_totem");
        EXPECT_EQ(text(screen.priceLabel.get()), "");
        EXPECT_EQ(text(screen.priceCaptionLabel.get()), "shop_item_max_level");
        EXPECT_FALSE(screen.priceRingIcon->IsVisible());
    }
}

// A bought totem plays the idle video of the level shown; the same refresh
// again keeps it, another level replaces it.
TEST_F(ShopPanelsTest, ABoughtTotemLoopsTheIdleVideoOfItsShownLevelAndARepeatedRefreshKeepsIt) {
    setRecord(totem(kBlue), 2, 4);
    screen.refreshTotemDetails(kBlue, 0);
    kiln::WebMVideo* video = screen.totemVideo;
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->streamName[0], "effects/video/blue_totem/lvl2/blue_totem_lvl2_idle.mkv");
    EXPECT_EQ(video->streamName[1], "effects/video/blue_totem/lvl2/blue_totem_lvl2_idle_alpha.mkv");
    EXPECT_EQ(video->loop, 1);
    EXPECT_EQ(screen.detailsPicture, nullptr);

    screen.refreshTotemDetails(kBlue, 0);
    screen.refreshTotemDetails(kBlue, 1);  // a star below the bought level
    EXPECT_EQ(screen.totemVideo, video);

    screen.refreshTotemDetails(kBlue, 3);
    ASSERT_NE(screen.totemVideo, nullptr);
    EXPECT_EQ(screen.totemVideo->streamName[0], "effects/video/blue_totem/lvl3/blue_totem_lvl3_idle.mkv");
    // Not bought: no video, the description is the item's name.
    setRecord(totem(kBlue), 0, 1);
    screen.refreshTotemDetails(kBlue, 0);
    EXPECT_EQ(screen.totemVideo, nullptr);
    EXPECT_EQ(text(screen.descriptionLabel.get()), "shop_blue_header");
}

// A plate is for sale exactly below level 4 and while the rings cover its
// next level; all three at level 4 count the achievement.
TEST_F(ShopPanelsTest, ADecorationIsForSaleBelowTheLastLevelWhileTheRingsCoverTheNextOne) {
    struct Case {
        int fence, skin, aura;
        uint64_t rings;
        bool enabled[3];
        int achievementCount;
    } cases[] = {
        {0, 1, 2, 300, {true, true, true}, 0},
        {0, 1, 2, 250, {true, true, false}, 0},
        {3, 4, 4, 100000, {true, false, false}, 0},
        {4, 4, 4, 100000, {false, false, false}, 1},
    };
    CGuiButton* buttons[] = {screen.wallBuyButton.get(), screen.skinBuyButton.get(), screen.auraBuyButton.get()};
    CGuiContainer* slots[] = {screen.fenceSlot.get(), screen.skinSlot.get(), screen.auraSlot.get()};
    CGuiLabel* prices[] = {screen.fencePriceLabel.get(), screen.skinPriceLabel.get(), screen.auraPriceLabel.get()};
    CGuiImage* icons[] = {screen.priceRingIcon.get(), screen.skinRingIcon.get(), screen.auraRingIcon.get()};
    const char* words[] = {"wall", "ornamentation", "circle"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fence << c.skin << c.aura << ", " << c.rings << " rings");
        profile->fenceLevel = c.fence;
        profile->decorationsLevel = c.skin;
        profile->auraLevel = c.aura;
        profile->light_rings = c.rings;
        profile->achievements[25].Reset();
        screen.refreshDecorations();
        const int levels[] = {c.fence, c.skin, c.aura};
        for (int d = 0; d < 3; ++d) {
            const int next = std::min(levels[d] + 1, 4);
            const std::string word = words[d];
            EXPECT_EQ(buttons[d]->IsEnabled(), c.enabled[d]) << word;
            EXPECT_EQ(tooltip(slots[d]), "shop_" + word + "_level" + std::to_string(next));
            if (levels[d] == 4) {
                EXPECT_EQ(tooltip(buttons[d]), "shop_buy_" + word + "_maximum");
                EXPECT_EQ(text(prices[d]), "");
                EXPECT_FALSE(icons[d]->IsVisible());
            } else {
                EXPECT_EQ(tooltip(buttons[d]), c.enabled[d] ? "shop_buy_" + word + "_level" + std::to_string(next)
                                                            : std::string("shop_buy_button_nomoney"));
                EXPECT_EQ(text(prices[d]), std::to_string(100 * next));
                EXPECT_TRUE(icons[d]->IsVisible());
            }
        }
        EXPECT_EQ(profile->achievements[25].count, c.achievementCount);
    }
}

TEST_F(ShopPanelsTest, TheInformationPanelNamesTheItemAndItsBoughtLevelAndFadesInOnce) {
    setRecord(bonus(5), 2, 4);  // lightning
    kiln::Matrix4 placement = kiln::Matrix4::identity();
    placement.m[12] = 300;
    screen.openBonusInfoPanel(5, placement, 1);
    EXPECT_EQ(text(screen.infoHeaderLabel.get()), "shop_lighting_header");
    EXPECT_EQ(text(screen.infoLevelLabel.get()), "shop_lighting_level2");
    EXPECT_FLOAT_EQ(screen.infoDelay, 0.0f);
    EXPECT_EQ(screen.infoFromPanel, 1);
    EXPECT_FLOAT_EQ(screen.infoMatrix.m[12], 300.0f);
    // Moving over the items again keeps one fade of 0.45 s.
    screen.infoTimeline.Advance(0.2f);
    setRecord(totem(kBlue), 0, 1);
    screen.openTotemInfoPanel(kBlue, kiln::Matrix4::identity(), 0);
    EXPECT_EQ(text(screen.infoHeaderLabel.get()), "shop_blue_header");
    EXPECT_EQ(text(screen.infoLevelLabel.get()), "shop_blue_level0");
    EXPECT_EQ(screen.infoFromPanel, 0);
    EXPECT_FLOAT_EQ(screen.infoTimeline.GetTotal(), 0.45f);
    EXPECT_FLOAT_EQ(screen.infoTimeline.time, 0.2f);

    screen.infoPanelOpen = true;
    screen.resetInfoPanel();
    EXPECT_FALSE(screen.infoPanelOpen);
    EXPECT_FLOAT_EQ(screen.infoDelay, -1.0f);
    EXPECT_FLOAT_EQ(screen.infoTimeline.time, 0.0f);
}

TEST(ShopPanelRules, IrregularNamesOfPicturesAndTexts) {
    EXPECT_EQ(shop::upgradeLockedPicture(true, 0), "dinamite_locked.png");
    EXPECT_EQ(shop::upgradeLockedPicture(true, 5), "lighting_blocked.png");
    EXPECT_EQ(shop::upgradeLockedPicture(false, 3), "purple_locked.png");
    EXPECT_EQ(shop::upgradeUnlockKey(true, 1, 2), "unlock_crystal_2");
    EXPECT_EQ(shop::upgradeHeaderKey(true, 1), "shop_crystals_header");
    EXPECT_EQ(shop::upgradeBuyKey(true, 5, 3), "shop_buy_lighting_level3");
    EXPECT_EQ(shop::bonusLevelPicture(1, 0), "crystal_lvl_1_gray.png");
    EXPECT_EQ(shop::bonusLevelPicture(3, 0), "timer_lvl_1_gray.png");
    EXPECT_EQ(shop::bonusLevelPicture(3, 2), "timer_lvl_2.png");
    EXPECT_EQ(shop::bonusLevelPicture(0, 2), "");
    EXPECT_EQ(shop::decorationPicture(0, 3), "fense_lvl_3.png");
    EXPECT_EQ(shop::decorationPicture(2, 1), "magic_ring_icon_lvl1.png");
    EXPECT_EQ(shop::decorationLevelKey(1, 4), "shop_ornamentation_level4");
}

// Every text the shop looks up is in the English texts: a missing one would
// show its key to the player.
TEST(ShopTexts, EveryKeyOfEveryItemAndLevelIsInTheEnglishTexts) {
    std::set<std::string> keys;
    std::istringstream in(testsupport::readFile(buildpaths::contentDir() + "/locale/English.txt"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') keys.insert(line.substr(0, line.find('\t')));

    std::vector<std::string> used = {"shop",
                                     "totems",
                                     "bonuses",
                                     "level",
                                     "price",
                                     "buy",
                                     "back_button",
                                     "shop_money_count",
                                     "shop_buy_button",
                                     "shop_buy_button_locked",
                                     "shop_buy_button_nomoney",
                                     "shop_buy_button_max_bonus",
                                     "shop_buy_button_max_totem",
                                     "shop_item_max_level",
                                     "shop_star_tooltip_header",
                                     "shop_star_ready",
                                     "shop_star_empty",
                                     "shop_star_full",
                                     "shop_bonus_purchase_confirm",
                                     "shop_totem_purchase_confirm",
                                     "shop_wall_purchase_confirm",
                                     "shop_skin_purchase_confirm",
                                     "shop_aura_purchase_confirm",
                                     "shop_decoration_replay",
                                     "shop_decoration_replay_disabled",
                                     "ziggurat_walls_header",
                                     "ziggurat_skin_header",
                                     "ziggurat_aura_header",
                                     "tutorial_8",
                                     "tutorial_9",
                                     "tutorial_16"};
    for (bool isBonus : {false, true}) {
        for (int item = 0; item < (isBonus ? shop::kBonusCount : shop::kTotemCount); ++item) {
            used.push_back(shop::upgradeHeaderKey(isBonus, item));
            // The information panel names level 0 too.
            for (int level = 0; level <= 4; ++level) used.push_back(shop::upgradeLevelKey(isBonus, item, level));
            for (int level = 1; level <= 4; ++level) {
                used.push_back(shop::upgradeBuyKey(isBonus, item, level));
                used.push_back(shop::upgradeUnlockKey(isBonus, item, level));
            }
        }
    }
    for (int d = 0; d < shop::kDecorationCount; ++d) {
        used.push_back(shop::decorationMaximumKey(d));
        for (int level = 1; level <= 4; ++level) {
            used.push_back(shop::decorationLevelKey(d, level));
            used.push_back(shop::decorationBuyKey(d, level));
        }
    }
    for (const std::string& key : used) EXPECT_TRUE(keys.count(key)) << key;
}

}  // namespace
