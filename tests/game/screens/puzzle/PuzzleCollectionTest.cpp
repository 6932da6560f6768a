// The puzzle collection page, headless on a null device with a small atlas
// and glow scene of the test's own: the slots it shows for the store's
// items, their badges, the one-time glow and the viewed marks, the hover
// frame and tooltip handed from slot to slot, and the fade out to the pop.
// A page without any of its pictures still loads, draws and takes input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PuzzleStore.h"
#include "game/screens/puzzle/PuzzleCollectionScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/game/ui/GuiTestSupport.h"
#include "tests/kiln/src/graphics/VtaTestSupport.h"

namespace {

using guitest::DrawnPicture;

constexpr const char* kAtlas = "collection_screen_atlas";
constexpr int kItemsInAtlas = 30;
// Backs wider than the grid's step, so that neighbouring slots overlap.
constexpr int kBackSize = 200;

std::string itemName(int i) {
    return "item" + std::to_string(i);
}

// The atlas list: every picture of the page, each a part of one small texture.
std::string atlasList() {
    std::string list;
    auto add = [&list](const std::string& name, int w, int h) {
        list += name + ",0,0," + std::to_string(w) + "," + std::to_string(h) + ",0,0,0,0\n";
    };
    add("collection_plate.png", 1200, 800);
    for (const char* back : {"back_collection_gold.png", "back_collection_silver.png", "back_collection_bronze.png"})
        add(back, kBackSize, kBackSize);
    add("number.png", 40, 40);
    add("collection_frame_active.png", 170, 170);
    for (const char* state : {"active.png", "hover.png", "pressed.png"}) add(state, 60, 60);
    for (int i = 0; i < kItemsInAtlas; ++i) {
        add(itemName(i) + "_active.png", 120, 120);
        add(itemName(i) + "_unactive.png", 120, 120);
    }
    return list;
}

class PuzzleCollectionTest : public graphicstest::PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        resetScreenManager();
        CPuzzleStore::release();
    }
    void TearDown() override {
        resetScreenManager();
        CPuzzleStore::release();
        kiln::LocaleManager::release();
        for (kiln::Picture* p : probes) p->release();
        PictureFixture::TearDown();
    }

    // The page's atlas, the tooltip frame and a glow scene a quarter second long.
    void loadPageContent() {
        graphicstest::writePng(dir.file("page.png"), 16, 16, [](int, int) { return 0xFFFFFFFFu; });
        testsupport::writeFile(dir.file("page.txt"), atlasList());
        testsupport::writeFile(dir.file("tooltip.txt"),
                               "Tooltip_1.png,0,0,360,40,0,0,0,0\nTooltip_2.png,0,0,360,120,0,0,0,0\n"
                               "Tooltip_3.png,0,0,360,40,0,0,0,0\n");
        const std::vector<uint8_t> glow = vtatest::sceneBytes("length 0.25\nobject glow\n");
        testsupport::writeFile(dir.file("glow.vta"), std::string(glow.begin(), glow.end()));
        loadList(R"(<resource id="page" type="texture"><params file="page.png" mip="false" /></resource>
            <resource id="collection_screen_atlas" type="texture_atlas"><params textureId="page" file="page.txt" /></resource>
            <resource id="tooltip_frame_atlas" type="texture_atlas"><params textureId="page" file="tooltip.txt" /></resource>
            <resource id="collection_glow_vta" type="vta"><params file="glow.vta" /></resource>)");
    }

    // Items "item0" ... of tiers 0, 1, 2, 0, ..., obtained `count` times each.
    static void giveItems(int n, int count = 0, bool viewed = true) {
        std::vector<PuzzleReward>& items = CPuzzleStore::getInstance().GetRewardList();
        for (int i = 0; i < n; ++i) {
            PuzzleReward item;
            item.name = itemName(i);
            item.rarity = i % 3;
            item.count = count;
            item.viewed = viewed;
            items.push_back(item);
        }
    }
    static PuzzleReward& item(int i) { return CPuzzleStore::getInstance().GetRewardList()[static_cast<size_t>(i)]; }

    // A new page on top of the stack, loaded.
    static PuzzleCollectionScreen& open() {
        auto* page = new PuzzleCollectionScreen();
        pushScreen(page, true, false, false, 1.0f);
        updateScreens(0.0f);
        EXPECT_EQ(getTopScreen(), page);
        return *page;
    }

    // Puts a probe picture of the same size in place of the image's, so that
    // its draws can be told apart.
    void probe(CGuiImage* image, const std::string& name) {
        kiln::Picture* p = image->GetPicture();
        auto* replacement = new guitest::ProbePicture(name, p ? p->getWidth() : 10, p ? p->getHeight() : 10);
        probes.push_back(replacement);
        image->SetPicture(replacement);
    }

    // The page drawn once: what the probes received.
    static std::vector<DrawnPicture> draw(PuzzleCollectionScreen& page) {
        guitest::drawnPictures().clear();
        page.Draw();
        return guitest::flushDraws();
    }
    static bool drew(const std::vector<DrawnPicture>& draws, const std::string& name) {
        for (const DrawnPicture& d : draws)
            if (d.name == name) return true;
        return false;
    }

    // The screens run for that long, in frames of at most 0.1 s (the longest
    // frame the screen manager passes on).
    static void advance(float seconds) {
        for (; seconds > 0.1f + 1e-6f; seconds -= 0.1f) updateScreens(0.1f);
        updateScreens(seconds);
    }

    static void moveTo(float x, float y) {
        const InputEvent move = guitest::move(x, y);
        postInputEvent(&move);
        updateScreens(0.0f);
    }
    static void moveOnto(CGuiContainer& widget) {
        const GuiRect r = widget.GetRect();
        moveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    std::vector<kiln::Picture*> probes;
};

TEST_F(PuzzleCollectionTest, ShowsTheFirst24ItemsOnTheirTierBacksAndMarksThemViewed) {
    loadPageContent();
    struct Case {
        int items, slots;
    };
    for (const Case c : {Case{0, 0}, Case{5, 5}, Case{24, 24}, Case{30, 24}}) {
        SCOPED_TRACE(c.items);
        giveItems(c.items, 0, false);
        if (c.items > 0) item(0).rarity = 3;  // a tier without a back
        PuzzleCollectionScreen& page = open();
        ASSERT_EQ(page.slots.size(), static_cast<size_t>(c.slots));
        for (int i = 0; i < c.items; ++i) EXPECT_EQ(item(i).viewed, i < c.slots) << i;
        const char* backs[] = {"back_collection_gold.png", "back_collection_silver.png", "back_collection_bronze.png"};
        for (int i = 0; i < c.slots; ++i) {
            const CollectionSlot& slot = page.slots[static_cast<size_t>(i)];
            EXPECT_EQ(slot.back->GetPicture(), i == 0 ? nullptr : atlasPicture(kAtlas, backs[i % 3])) << i;
            EXPECT_EQ(slot.active->GetPicture(), atlasPicture(kAtlas, (itemName(i) + "_active.png").c_str()));
            EXPECT_EQ(slot.inactive->GetPicture(), atlasPicture(kAtlas, (itemName(i) + "_unactive.png").c_str()));
        }
        // Six to a row, left to right, then down.
        if (c.slots > 6) {
            const GuiRect first = page.slots[1].back->GetRect(), second = page.slots[2].back->GetRect();
            const GuiRect below = page.slots[8].back->GetRect();
            EXPECT_GT(second.left, first.left);
            EXPECT_EQ(second.top, first.top);
            EXPECT_EQ(below.left, second.left);
            EXPECT_GT(below.top, second.top);
        }
        resetScreenManager();
        CPuzzleStore::release();
    }
}

TEST_F(PuzzleCollectionTest, ShowsTheActivePictureOnceObtainedAndABadgeCappedAt99) {
    loadPageContent();
    struct Case {
        int count;
        const char* picture;
        const char16_t* badge;  // null: no badge
    };
    const Case cases[] = {{0, "inactive", nullptr},
                          {1, "active", nullptr},
                          {2, "active", u"2"},
                          {99, "active", u"99"},
                          {150, "active", u"99"}};
    giveItems(1);
    PuzzleCollectionScreen& page = open();
    CollectionSlot& slot = page.slots[0];
    probe(slot.active.get(), "active");
    probe(slot.inactive.get(), "inactive");
    probe(slot.badge.get(), "badge");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The page follows the store while it is open.
        item(0).count = c.count;
        const std::vector<DrawnPicture> draws = draw(page);
        EXPECT_TRUE(drew(draws, c.picture));
        EXPECT_FALSE(drew(draws, c.count < 1 ? "active" : "inactive"));
        EXPECT_EQ(drew(draws, "badge"), c.badge != nullptr);
        if (c.badge) {
            EXPECT_EQ(slot.count->GetText(), c.badge);
        }
    }
}

TEST_F(PuzzleCollectionTest, ItemsNewAtOpeningGlowOnceAndNotAgainWhenReopened) {
    loadPageContent();
    giveItems(3);
    item(0).viewed = item(2).viewed = false;
    item(0).count = item(2).count = 1;
    {
        PuzzleCollectionScreen& page = open();
        ASSERT_NE(page.slots[0].glow, nullptr);
        EXPECT_EQ(page.slots[1].glow, nullptr);
        ASSERT_NE(page.slots[2].glow, nullptr);
        // The glow plays for its quarter second by the frame times, then stays done.
        const float expected[] = {0.1f, 0.2f, 0.3f, 0.3f};
        for (float glowTime : expected) {
            advance(0.1f);
            draw(page);
            EXPECT_FLOAT_EQ(page.slots[0].glowTime, glowTime);
            EXPECT_FLOAT_EQ(page.slots[2].glowTime, glowTime);
        }
        EXPECT_FLOAT_EQ(page.slots[1].glowTime, 0.0f);
    }
    resetScreenManager();
    PuzzleCollectionScreen& again = open();
    for (const CollectionSlot& slot : again.slots) EXPECT_EQ(slot.glow, nullptr);
}

TEST_F(PuzzleCollectionTest, FrameAndTooltipWaitForThePointerToRestOnASlot) {
    loadPageContent();
    giveItems(8, 1);
    PuzzleCollectionScreen& page = open();
    probe(page.hoverFrame.get(), "frame");
    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();

    // Rested for 0.3 s on the first slot: the frame around it, the tooltip fading in at 5 a second.
    moveOnto(*page.slots[0].back);
    EXPECT_EQ(page.hoveredSlot, 0);
    advance(0.2f);
    EXPECT_FALSE(drew(draw(page), "frame"));
    EXPECT_FLOAT_EQ(page.tooltipLevel, 0.0f);
    advance(0.1f);
    ASSERT_FLOAT_EQ(page.hoverLevel, 1.0f);
    std::vector<DrawnPicture> draws = draw(page);
    ASSERT_TRUE(drew(draws, "frame"));
    const GuiRect first = page.slots[0].back->GetRect();
    EXPECT_EQ(page.hoverFrame->GetRect().left + page.hoverFrame->GetWidth() / 2, (first.left + first.right) / 2);
    EXPECT_FLOAT_EQ(page.tooltipLevel, 0.5f);
    EXPECT_EQ(page.tooltipTitle->GetText(), locale.getText("collection_item0_header"));
    EXPECT_EQ(page.tooltipText->GetText(), locale.getText("collection_item0_description"));
    // The tooltip stands on the slot's top edge.
    EXPECT_EQ(page.tooltipBottom->GetRect().bottom, first.top);
    advance(0.1f);
    draw(page);
    EXPECT_FLOAT_EQ(page.tooltipLevel, 1.0f);

    // Where two backs overlap, the later slot wins; the frame and tooltip wait again.
    const GuiRect second = page.slots[1].back->GetRect();
    ASSERT_LT(second.left, first.right);
    moveTo((second.left + first.right) / 2, (first.top + first.bottom) / 2);
    EXPECT_EQ(page.hoveredSlot, 1);
    EXPECT_FLOAT_EQ(page.hoverLevel, 0.0f);
    advance(0.1f);
    EXPECT_FALSE(drew(draw(page), "frame"));
    EXPECT_FLOAT_EQ(page.tooltipLevel, 0.5f);
    advance(0.2f);
    draws = draw(page);
    EXPECT_TRUE(drew(draws, "frame"));
    EXPECT_EQ(page.tooltipTitle->GetText(), locale.getText("collection_item1_header"));

    // Off the slots: no frame, the tooltip fades out.
    moveTo(2, 2);
    EXPECT_EQ(page.hoveredSlot, -1);
    advance(0.1f);
    EXPECT_FALSE(drew(draw(page), "frame"));
    EXPECT_FLOAT_EQ(page.tooltipLevel, 0.5f);
}

TEST_F(PuzzleCollectionTest, TheCloseButtonFadesThePageOutAndPopsIt) {
    loadPageContent();
    giveItems(2);
    pushScreen(new BaseScreen(), true, false, false, 1.0f);  // the puzzle hub below
    PuzzleCollectionScreen& page = open();
    ASSERT_EQ(screenStackSize(), 2);
    EXPECT_FALSE(page.opaque);
    probe(page.plate.get(), "plate");
    auto plateAlpha = [&page] {
        for (const DrawnPicture& d : draw(page))
            if (d.name == "plate") return d.color >> 24;
        return 0xFFFFFFFFu;
    };
    // A linear fade in over 0.3 s.
    advance(0.15f);
    EXPECT_NEAR(plateAlpha(), 127u, 1u);
    advance(0.2f);
    EXPECT_EQ(plateAlpha(), 255u);

    const GuiRect close = page.closeButton->GetRect();
    const float x = (close.left + close.right) / 2, y = (close.top + close.bottom) / 2;
    const InputEvent down = guitest::press(x, y), up = guitest::release(x, y);
    postInputEvent(&down);
    postInputEvent(&up);
    updateScreens(0.0f);
    EXPECT_FALSE(page.open);
    EXPECT_EQ(plateAlpha(), 255u);
    advance(0.15f);
    EXPECT_NEAR(plateAlpha(), 127u, 1u);
    advance(0.1f);
    EXPECT_EQ(screenStackSize(), 2);
    advance(0.06f);       // the fade ends: the pop is asked for
    updateScreens(0.0f);  // and done
    EXPECT_EQ(screenStackSize(), 1);
}

TEST_F(PuzzleCollectionTest, APageWithoutItsPicturesStillLoadsDrawsAndTakesInput) {
    giveItems(3, 2, false);
    PuzzleCollectionScreen& page = open();
    ASSERT_EQ(page.slots.size(), 3u);
    EXPECT_EQ(page.plate->GetPicture(), nullptr);
    EXPECT_EQ(page.slots[0].glow, nullptr);
    moveTo(960, 540);
    advance(0.5f);
    draw(page);
    page.Reload();
    draw(page);
    EXPECT_TRUE(item(0).viewed);
}

}  // namespace
