// The shop's input routing and relayout on a headless 1280 x 720 window,
// with the few widgets each case needs built by hand: which widgets keys
// reach, what a press on the back button stops, the column hover and
// selection of pointer moves and releases, the tutorial panel that lets
// only the buy button through, and the anchors and label sizes a change of
// window shape gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/shop/ShopLayout.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/game/ui/GuiTestSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"

namespace {

using guitest::move;
using guitest::press;
using guitest::release;

// Counts the events a widget is offered.
template <class Widget>
class Counting : public Widget {
public:
    using Widget::Widget;
    // Counts before passing the event on, so an event the widget ignores or refuses is counted
    // too. The result is the widget's own, which leaves the shop's routing unchanged.
    bool HandleEvent(const InputEvent* event) override {
        ++offered;
        return Widget::HandleEvent(event);
    }
    int offered = 0;
};
using CountingButton = Counting<CGuiButton>;
using CountingImage = Counting<CGuiImage>;
using CountingLabel = Counting<CGuiLabel>;

// A widget put into one of the shop's fields, which owns it from then on.
template <class W, class Field, class... Args>
W* give(std::unique_ptr<Field>& field, Args&&... args) {
    // The raw pointer is taken before the move, with the widget's full type, so a test can read
    // the counter that the field's type hides. It is valid only while the field holds this widget;
    // giving the field another one destroys it.
    auto widget = std::make_unique<W>(std::forward<Args>(args)...);
    W* shown = widget.get();
    field = std::move(widget);
    return shown;
}

InputEvent key(int type) {
    InputEvent e;
    e.type = type;
    e.code = 13;
    e.key.up = type == kInputKeyUp ? 1 : 0;
    return e;
}

// Exact comparison is enough here, because the matrices compared are either copies of each other
// or computed by the same function from the same input.
bool sameMatrix(const kiln::Matrix4& a, const kiln::Matrix4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

class ShopInputTest : public guitest::GuiTest {
protected:
    // The game kind is set before the shop is constructed, so the constructor already sees story
    // mode.
    void SetUp() override {
        GuiTest::SetUp();
        CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameStory;
        shop = std::make_unique<ShopScreen>();
    }
    void TearDown() override {
        // The tutorial panels go first, then the shop, and the base fixture's teardown comes last,
        // so both are destroyed while what the fixture set up still exists.
        shop->tutorialPanels = {};
        shop.reset();
        GuiTest::TearDown();
    }

    // The two item panels (900 x 300 each) and the details panel, where the
    // window's layout puts them.
    void buildPanels() {
        give<CGuiImage>(shop->totemPanel, GuiAnchor(0.6422f, 0.3536f));
        shop->totemPanel->SetPicture(picture("slot_totems.png", 900, 240));
        give<CGuiImage>(shop->bonusPanel, GuiAnchor(0.6422f, 0.6861f));
        shop->bonusPanel->SetPicture(picture("slot_bonuses.png", 900, 240));
        give<CGuiImage>(shop->detailsPanel, GuiAnchor(0.1593f, 0.5028f));
        shop->detailsPanel->SetPicture(picture("details_plate.png", 300, 500));
        // Taken from the rect the details panel has once its anchor and picture are set. A case
        // that moves or resizes the panel afterwards has to compute it again.
        shop->detailsHotRect = shop::detailsHotRectOf(shop->detailsPanel->GetRect());
    }

    // The point in the middle of a panel column.
    static std::array<float, 2> columnCentre(CGuiImage* panel, const shop::ColumnGrid& grid, int column) {
        const GuiRect r = panel->GetRect();
        // The half column puts the point in the middle, well away from the borders: column 4 gives
        // x0 + 4.5 * width.
        return {grid.x0 + (column + 0.5f) * grid.width, (r.top + r.bottom) / 2};
    }
    std::array<float, 2> totemColumn(int column) {
        // 1280 is the width of the fixture's window; the grid has to be computed for the same
        // width the shop uses, or the point may fall in another column.
        return columnCentre(shop->totemPanel.get(), shop::totemGrid(shop->totemPanel->GetRect(), 1280), column);
    }
    std::array<float, 2> bonusColumn(int column) {
        return columnCentre(shop->bonusPanel.get(), shop::bonusGrid(shop->bonusPanel->GetRect(), 1280), column);
    }

    std::unique_ptr<ShopScreen> shop;
};

// Gives the counting widgets to the shop's fields and reads from their counters how far an event
// got. The counts add up over the whole test: two key events first, then one press.
TEST_F(ShopInputTest, KeysReachOnlyTheRoutedWidgetsAndABackPressStopsThere) {
    buildPanels();
    auto* back = give<CountingButton>(shop->backButton, GuiAnchor(0.05f, 0.85f));
    back->SetPicture(picture("back_active.png", 100, 100));
    auto* rings = give<CountingLabel>(shop->ringsLabel, GuiAnchor(0.5f, 0.9f));
    auto* buy = give<CountingButton>(shop->buyButton, GuiAnchor(0.16f, 0.8f));
    buy->SetPicture(picture("button_active.png", 120, 40));
    auto* wallBuy = give<CountingButton>(shop->wallBuyButton, GuiAnchor(0.16f, 0.8f));
    std::array<CountingImage*, 4> stars{};
    for (size_t i = 0; i < stars.size(); ++i) stars[i] = give<CountingImage>(shop->levelStarImages[i], GuiAnchor());
    // A selected totem puts the details panel on its item face, which is why the buy button and
    // stars hear the keys and the wall's buy button doesn't.
    shop->selectedTotem = shop::totemOfColumn(2);

    for (int type : {kInputKeyDown, kInputKeyUp}) shop->HandleEvent(key(type));
    EXPECT_EQ(back->offered, 2);
    EXPECT_EQ(rings->offered, 2);
    EXPECT_EQ(buy->offered, 2);
    for (CountingImage* star : stars) EXPECT_EQ(star->offered, 2);
    EXPECT_EQ(wallBuy->offered, 0);  // the other face's widget
    // Key events must leave the selection and both hover highlights as they were.
    EXPECT_EQ(shop->selectedTotem, shop::totemOfColumn(2));
    EXPECT_FALSE(shop->totemHoverVisible || shop->bonusHoverVisible);

    // The back button takes a press on it: nothing after it hears it.
    const GuiRect r = back->GetRect();
    shop->HandleEvent(press((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // The back button's count goes from 2 to 3 while the label and the buy button stay at 2, which
    // shows that it is asked before them.
    EXPECT_EQ(back->offered, 3);
    EXPECT_EQ(rings->offered, 2);
    EXPECT_EQ(buy->offered, 2);
}

TEST_F(ShopInputTest, PointerMovesHighlightTheColumnUnderThePointerUnlessSelected) {
    buildPanels();
    shop->selectedBonus = shop::bonusOfColumn(3);

    const auto totem = totemColumn(4);
    shop->HandleEvent(move(totem[0], totem[1]));
    EXPECT_TRUE(shop->totemHoverVisible);
    EXPECT_FALSE(shop->bonusHoverVisible);
    const GuiRect panel = shop->totemPanel->GetRect();
    // The expected matrix comes from the layout functions for column 4, so this checks that the
    // shop picked the right column and not the placement formula itself.
    EXPECT_TRUE(
        sameMatrix(shop->totemHoverMatrix, shop::totemHoverPlacement(shop::totemGrid(panel, 1280), panel, 1280, 4)));

    // Onto the selected bonus column: its hover stays off, the totem's goes.
    const auto bonus = bonusColumn(3);
    shop->HandleEvent(move(bonus[0], bonus[1]));
    EXPECT_FALSE(shop->totemHoverVisible);
    EXPECT_FALSE(shop->bonusHoverVisible);
    // A bonus column that isn't selected does light up, so the hover was off before because of the
    // selection and not because the panel was missed.
    const auto other = bonusColumn(5);
    shop->HandleEvent(move(other[0], other[1]));
    EXPECT_TRUE(shop->bonusHoverVisible);

    // A point in the window's top right corner, off both panels, has to clear whichever hover was
    // showing.
    shop->HandleEvent(move(1270, 10));
    EXPECT_FALSE(shop->totemHoverVisible || shop->bonusHoverVisible);
}

TEST_F(ShopInputTest, AReleaseOverTheSelectedTotemKeepsItsHighlightAndOtherColumnsTakeTheirs) {
    buildPanels();
    const int selected = shop::totemOfColumn(1);
    shop->selectedTotem = selected;
    shop->selectedBonus = shop::bonusOfColumn(0);
    // A matrix that the layout wouldn't produce. If it is still there after the release, the shop
    // didn't write the highlight again.
    const kiln::Matrix4 marker = kiln::Matrix4::translation(1, 2, 3);
    shop->totemSelectedMatrix = marker;

    const auto same = totemColumn(1);
    shop->HandleEvent(release(same[0], same[1]));
    EXPECT_TRUE(sameMatrix(shop->totemSelectedMatrix, marker));
    // A release on a totem column drops the bonus selection even when that totem was already
    // selected.
    EXPECT_EQ(shop->selectedBonus, shop::kNoBonus);
    EXPECT_FALSE(shop->totemHoverVisible);

    const auto next = totemColumn(5);
    // No pointer move comes before this release, so the release itself has to work out the hover
    // matrix that the selection then takes over.
    shop->HandleEvent(release(next[0], next[1]));
    EXPECT_TRUE(sameMatrix(shop->totemSelectedMatrix, shop->totemHoverMatrix));
    // Guards against the check above passing only because both matrices still hold the marker.
    EXPECT_FALSE(sameMatrix(shop->totemSelectedMatrix, marker));

    // A release on a bonus column selects no totem and moves the bonus highlight.
    const auto bonus = bonusColumn(6);
    shop->HandleEvent(release(bonus[0], bonus[1]));
    // Totem and bonus selections exclude each other in this direction too.
    EXPECT_EQ(shop->selectedTotem, shop::kNoTotem);
    EXPECT_TRUE(sameMatrix(shop->bonusSelectedMatrix, shop->bonusHoverMatrix));
}

// Builds the widgets with starting anchors, changes the window to 1024 x 768 and calls Reload,
// which has to replace the anchors but keep their parent.
TEST_F(ShopInputTest, ANarrowWindowTakesItsAnchorsAndLabelSizesOnRelayout) {
    auto* background = give<CGuiImage>(shop->background, GuiAnchor());
    give<CGuiButton>(shop->backButton, GuiAnchor(0.05547f, 0.8487f, background));
    give<CGuiImage>(shop->ringCounterIcon, GuiAnchor(0.5602f, 0.895f, background));
    give<CGuiLabel>(shop->shopTitleLabel, GuiAnchor(0.5f, 0.105f, background));
    give<CGuiLabel>(shop->ringsLabel, GuiAnchor(0.535f, 0.89f, 1.0f, 0.5f, background));
    // Ordered in threes, first titles, then price captions, then prices, because the size check
    // below picks the expected width by i / 3.
    const std::array<std::unique_ptr<CGuiLabel>*, 9> decorationFields{
        &shop->fenceTitleLabel,        &shop->skinTitleLabel,        &shop->auraTitleLabel,
        &shop->fencePriceCaptionLabel, &shop->skinPriceCaptionLabel, &shop->auraPriceCaptionLabel,
        &shop->fencePriceLabel,        &shop->skinPriceLabel,        &shop->auraPriceLabel};
    std::array<CGuiLabel*, 9> decorationLabels{};
    for (size_t i = 0; i < decorationLabels.size(); ++i)
        decorationLabels[i] = give<CGuiLabel>(*decorationFields[i], GuiAnchor());

    // The new size must be set before Reload, which reads the window's shape.
    kiln::DeviceManager::getInstance().setWindowSize(1024, 768);
    shop->Reload();

    const shop::ShapeAnchors expected = shop::shapeAnchors(shop::WindowShape::Narrow);
    const std::array<std::pair<CGuiContainer*, GuiAnchor>, 4> anchored{
        {{shop->backButton.get(), expected.backButton},
         {shop->ringCounterIcon.get(), expected.ringCounterIcon},
         {shop->shopTitleLabel.get(), expected.title},
         {shop->ringsLabel.get(), expected.ringsLabel}}};
    for (const auto& [widget, anchor] : anchored) {
        EXPECT_FLOAT_EQ(widget->GetAnchor().anchorX, anchor.anchorX);
        EXPECT_FLOAT_EQ(widget->GetAnchor().anchorY, anchor.anchorY);
        // A relayout that took the anchor from the table as it stands would lose the background as
        // parent.
        EXPECT_EQ(widget->GetAnchor().parent, background);
    }
    // Written out as a number, so that the test doesn't rest only on the table it compares
    // against. The button started at 0.8487.
    EXPECT_FLOAT_EQ(shop->backButton->GetAnchor().anchorY, 0.8907f);
    EXPECT_FLOAT_EQ(shop->ringsLabel->GetAnchor().pivotX, 1.0f);
    // 1024 wide: 400 -> 213, 300 -> 160, 450 -> 240, 50 -> 26.
    const std::array<float, 3> widths{213, 160, 240};
    for (size_t i = 0; i < decorationLabels.size(); ++i) {
        // Label 4 is the skin's price caption: 4 / 3 is 1, so it expects 160.
        EXPECT_FLOAT_EQ(decorationLabels[i]->width, widths[i / 3]) << i;
        // Sizes are cut to whole pixels, not rounded: 50 * 1024 / 1920 is 26.67 and gives 26.
        EXPECT_FLOAT_EQ(decorationLabels[i]->height, 26) << i;
    }
}

TEST_F(ShopInputTest, TheBonusPanelShowsOnlyUnlockedStarsAndTheSelectionOverItsColumn) {
    buildPanels();
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    // Clears the levels of the shared profile, so that the one record set below is the only one
    // with open levels. The last line of the test clears them again for the tests that follow.
    profile.itemLevels = {};
    const int bonus = shop::bonusOfColumn(2);
    ItemLevel& record = profile.itemLevels[static_cast<size_t>(shop::bonusRecord(bonus))];
    record.max_level = 3;
    record.current_level = 1;
    shop->starFullPicture = picture("star_small.png", 20, 20);
    shop->starEmptyPicture = picture("star_small_inactive.png", 20, 20);
    shop->bonusSelectedPicture = picture("slot_selected.png", 100, 200);
    shop->selectedBonus = bonus;
    // The x of 7 marks this placement, so the count below can tell the selection drawn here from
    // one drawn elsewhere.
    shop->bonusSelectedMatrix = kiln::Matrix4::translation(7, 8, -0.6f);
    // Column 2 belongs to the supermode bonus, so this is the level picture expected in it.
    shop->supermodePicture = picture("timer_lvl_1.png", 40, 40);

    shop->Draw();
    const std::vector<guitest::DrawnPicture> drawn = guitest::flushDraws();
    std::vector<guitest::DrawnPicture> stars;
    // The prefix test catches both star pictures, full and inactive, and keeps the order in which
    // they were drawn.
    for (const guitest::DrawnPicture& d : drawn)
        if (d.name.rfind("star_small", 0) == 0) stars.push_back(d);
    const std::vector<shop::StarMark> expected =
        shop::bonusStarRow(shop->bonusPanel->GetRect(), 1280, 2, record.current_level, record.max_level);
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(stars.size(), expected.size());  // the other columns have no level open
    for (size_t i = 0; i < stars.size(); ++i) {
        EXPECT_EQ(stars[i].name, expected[i].full ? "star_small.png" : "star_small_inactive.png");
        EXPECT_FLOAT_EQ(stars[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(stars[i].y, expected[i].y);
    }
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                            [](const guitest::DrawnPicture& d) { return d.name == "slot_selected.png" && d.x == 7; }),
              1);
    // The column's level picture stands on its item point, whatever its scale.
    const GuiRect panel = shop->bonusPanel->GetRect();
    const auto timer = std::find_if(drawn.begin(), drawn.end(),
                                    [](const guitest::DrawnPicture& d) { return d.name == "timer_lvl_1.png"; });
    // The iterator is dereferenced next, so a picture that wasn't drawn must end the test here.
    ASSERT_NE(timer, drawn.end());
    EXPECT_FLOAT_EQ(timer->x, panel.left + shop::bonusItemX(2, 1280));
    EXPECT_FLOAT_EQ(timer->y, panel.top + shop::bonusItemY(1280));
    profile.itemLevels = {};
}

// The first tutorial panel over the details lets a click on the buy button
// through to the shop and keeps every other click.
TEST(ShopTutorialInputTest, TheFirstPanelPassesOnlyTheBuyButton) {
    // This case runs without the fixture above, so it sets the window, resource lists, language,
    // flags and game kind itself and has to release the singletons at the end.
    graphicstest::ShippedScope shipped;
    kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
    // A fatal failure inside the helper only returns from the helper; the macro makes it end this
    // test as well.
    ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(
        {"xml/materials.xml", "xml/tutorial.xml", "xml/confirmation_screen.xml", "xml/ui.xml", "xml/fonts_sd.xml"}));
    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    ASSERT_TRUE(locale.load("locales/QLX_2.1"));
    static_cast<void>(locale.selectLanguage("English"));
    CTutorialFlags::getInstance().Reset();
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameStory;

    // Declared before the shop, so it is destroyed after it: the tutorial panel held by the shop
    // is anchored to this image through a pointer.
    CGuiImage details(GuiAnchor(0.16f, 0.5f));
    ShopScreen shop;
    CountingButton& buy = *give<CountingButton>(shop.buyButton, GuiAnchor(0.16f, 0.8f));
    buy.SetSize(120, 40);
    CountingButton& back = *give<CountingButton>(shop.backButton, GuiAnchor(0.05f, 0.85f));
    back.SetSize(100, 100);
    shop.tutorialPanels[0] =
        std::make_unique<TutorialPopupScreen>(7, GuiAnchor(1.0f, 0.5f, 0.0f, 1.0f, &details), false);
    // With an inactive panel the clicks below would say nothing about what it lets through.
    ASSERT_TRUE(shop.tutorialPanels[0]->IsActive());
    // The layout is settled here, before the rects that the clicks aim at are read.
    shop.Reload();

    const GuiRect r = buy.GetRect();
    shop.HandleEvent(press((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // The press is offered to the back button first, which lies elsewhere and doesn't take it, and
    // then reaches the buy button. Both counts become 1.
    EXPECT_EQ(back.offered, 1);
    EXPECT_EQ(buy.offered, 1);
    const GuiRect b = back.GetRect();
    shop.HandleEvent(press((b.left + b.right) / 2, (b.top + b.bottom) / 2));
    // The panel holds this press back before any of the shop's widgets is asked, so even the
    // button under the pointer isn't offered it.
    EXPECT_EQ(back.offered, 1);
    EXPECT_EQ(buy.offered, 1);

    // The panels are dropped before the flags and the locale are released, so none of them
    // outlives these singletons.
    shop.tutorialPanels = {};
    CTutorialFlags::release();
    kiln::LocaleManager::release();
    kiln::clearDrawQueue();
}

}  // namespace
