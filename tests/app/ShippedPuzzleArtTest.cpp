// The puzzle hub's and the collection page's shipped pictures and texts:
// every picture they name is in its atlas (an obtained and a missing look
// for every collection item the shipped puzzle hands out), the pictures
// that take turns in one place share a size, and every text they show is in
// the shipped locale set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PuzzleStore.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/app/ShippedArtFixture.h"

namespace {

using ShippedPuzzleArt = ShippedArt;

const char* const kStageButtonLooks[] = {"active", "hover", "pressed", "active_pressed", "inactive"};

std::vector<std::string> hubPictures() {
    std::vector<std::string> names = {"right.png", "play_colomn_bottom.png", "update_notification.png"};
    for (int style = 1; style <= 3; ++style)
        for (const char* look : kStageButtonLooks)
            names.push_back("button" + std::to_string(style) + "_" + look + ".png");
    for (int frame = 1; frame <= 10; ++frame) names.push_back(std::to_string(frame) + ".png");
    return names;
}

// The collection items the shipped puzzle hands out.
std::vector<PuzzleReward> shippedItems() {
    CPuzzleStore store;
    EXPECT_TRUE(store.Load("game_puzzle_mod"));
    return store.GetRewardList();
}

// The mean brightness (0..255) of a picture's opaque half.
double meanBrightness(const Sheet& sheet, const kiln::Picture& picture) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < static_cast<int>(picture.pixelHeight); ++y)
        for (int x = 0; x < static_cast<int>(picture.pixelWidth); ++x) {
            const uint8_t* p = sheet.at(picture, x, y);
            if (p[3] < 128) continue;
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++count;
        }
    return count ? sum / count : 0;
}

TEST_F(ShippedPuzzleArt, TheAtlasesHoldEveryPictureTheHubAndThePageName) {
    const struct {
        const char* atlas;
        std::vector<std::string> names;
    } kPictures[] = {
        {"puzzle_screen_atlas", hubPictures()},
        {"back_button_atlas",
         {"back.png", "screen_name_plate.png", "back_active.png", "back_inactive.png", "back_pressed.png",
          "back_hover.png"}},
        {"main_buttons_atlas",
         {"buttons_active_04.png", "buttons_inactive_04.png", "buttons_pressed_04.png", "buttons_hover_04.png",
          "buttons_active_05.png", "buttons_inactive_05.png", "buttons_pressed_05.png", "buttons_hover_05.png",
          "profile_button_frame.png", "profile_button_active.png", "profile_button_inactive.png",
          "profile_button_pressed.png", "profile_button_hover.png"}},
        {"level_results_atlas", {"update_notification.png"}},
        {"collection_screen_atlas",
         {"collection_plate.png", "active.png", "hover.png", "pressed.png", "back_collection_gold.png",
          "back_collection_silver.png", "back_collection_bronze.png", "number.png", "collection_frame_active.png"}},
        {"tooltip_frame_atlas", {"Tooltip_1.png", "Tooltip_2.png", "Tooltip_3.png"}},
    };
    for (const auto& entry : kPictures)
        for (const std::string& name : entry.names)
            EXPECT_NE(picture(entry.atlas, name), nullptr) << entry.atlas << " " << name;
    for (const char* id : {"puzzle_background_picture", "collection_glow_vta"})
        EXPECT_NE(kiln::ResourceManager::getInstance().getResource(id), nullptr) << id;
}

// A slot shows the item's obtained or missing look centred on its back:
// both share one size that fits the back, and the missing look is darker.
TEST_F(ShippedPuzzleArt, EveryItemHasAnObtainedAndADarkerMissingLookThatFitItsSlot) {
    const std::vector<PuzzleReward> items = shippedItems();
    ASSERT_FALSE(items.empty());
    EXPECT_LE(items.size(), 24u) << "the page shows 24 slots";
    kiln::Picture* back = picture("collection_screen_atlas", "back_collection_gold.png");
    ASSERT_NE(back, nullptr);
    Sheet sheet("textures/collection_screen.png");
    ASSERT_TRUE(sheet.ok());
    for (const PuzzleReward& item : items) {
        SCOPED_TRACE(item.name);
        kiln::Picture* active = picture("collection_screen_atlas", item.name + "_active.png");
        kiln::Picture* missing = picture("collection_screen_atlas", item.name + "_unactive.png");
        ASSERT_NE(active, nullptr);
        ASSERT_NE(missing, nullptr);
        EXPECT_EQ(active->pixelWidth, missing->pixelWidth);
        EXPECT_EQ(active->pixelHeight, missing->pixelHeight);
        EXPECT_LE(active->pixelWidth, back->pixelWidth);
        EXPECT_LE(active->pixelHeight, back->pixelHeight);
        EXPECT_LT(meanBrightness(sheet, *missing), 0.6 * meanBrightness(sheet, *active));
    }
}

// Pictures that replace one another in one place share its size: a stage
// button's looks, the slot backs of the three tiers, and the frames of the
// light under the disc (which must also change from frame to frame).
TEST_F(ShippedPuzzleArt, PicturesThatTakeTurnsInOnePlaceShareASize) {
    const std::vector<std::string> hub = hubPictures();
    const struct {
        const char* atlas;
        std::vector<std::string> names;
    } kGroups[] = {
        {"puzzle_screen_atlas", {hub.begin() + 3, hub.begin() + 18}},  // the stage buttons
        {"puzzle_screen_atlas", {hub.begin() + 18, hub.end()}},        // the light's frames
        {"collection_screen_atlas",
         {"back_collection_gold.png", "back_collection_silver.png", "back_collection_bronze.png"}},
        {"collection_screen_atlas", {"active.png", "hover.png", "pressed.png"}},
    };
    for (const auto& group : kGroups) {
        kiln::Picture* first = picture(group.atlas, group.names.front());
        ASSERT_NE(first, nullptr) << group.names.front();
        for (const std::string& name : group.names) {
            kiln::Picture* other = picture(group.atlas, name);
            ASSERT_NE(other, nullptr) << name;
            EXPECT_EQ(other->pixelWidth, first->pixelWidth) << name;
            EXPECT_EQ(other->pixelHeight, first->pixelHeight) << name;
        }
    }

    Sheet sheet("textures/puzzle_screen_atlas.png");
    ASSERT_TRUE(sheet.ok());
    for (int frame = 1; frame <= 10; ++frame) {
        kiln::Picture* now = picture("puzzle_screen_atlas", std::to_string(frame) + ".png");
        kiln::Picture* next = picture("puzzle_screen_atlas", std::to_string(frame % 10 + 1) + ".png");
        ASSERT_TRUE(now && next);
        int changed = 0;
        for (int y = 0; y < static_cast<int>(now->pixelHeight); y += 2)
            for (int x = 0; x < static_cast<int>(now->pixelWidth); x += 2)
                changed += sheet.at(*now, x, y)[3] != sheet.at(*next, x, y)[3];
        EXPECT_GT(changed, 100) << "frame " << frame;
    }
}

TEST_F(ShippedPuzzleArt, TheShippedLocaleHasEveryTextTheHubAndThePageShow) {
    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    ASSERT_TRUE(locale.load("locales/QLX_2.1"));
    ASSERT_TRUE(locale.selectLanguage("English"));
    std::vector<std::string> keys = {"puzzle", "shop", "play", "back_button", "shop_button", "puzzle_collection_button",
                                     "puzzle_screen_play_button", "puzzle_screen_collection_button",
                                     "puzzle_screen_circle", "puzzle_collection_header",
                                     // The hints of the play button, the disc's pieces and a new item.
                                     "tutorial_39", "tutorial_40", "tutorial_41"};
    CPuzzleStore store;
    ASSERT_TRUE(store.Load("game_puzzle_mod"));
    for (PuzzleStage& stage : store.GetStages())
        for (const PuzzleLevel& level : stage.levels) keys.push_back(CPuzzleStore::GetMechanicLabelKey(level));
    for (const PuzzleReward& item : store.GetRewardList()) {
        keys.push_back("collection_" + item.name + "_header");
        keys.push_back("collection_" + item.name + "_description");
    }
    for (const std::string& key : keys) EXPECT_EQ(locale.getTextUtf8(key).find("Not_Found:"), std::string::npos) << key;
    kiln::LocaleManager::release();
}

}  // namespace
