/*
 * Checks the plate data that buildEventPlate fills in for event types 1 to 75, without drawing
 * anything. The fixture serialises a small two-language text set, loads it into the LocaleManager
 * singleton, and the tests then build plates and compare their fields. Titles and most
 * descriptions are looked up in the language in force at that moment, so the texts must be loaded,
 * and a language selected, before a plate is built.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/ui/EventPlates.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/LocaleSet.h"

namespace {

// Two languages whose texts name their language, so a plate's texts show
// where they came from.
class EventPlatesTest : public testing::Test {
protected:
    void SetUp() override {
        // A key absent from this list reads as "Not_Found:" plus the key. The lightning case
        // depends on that: adding unlock_lighting_2 here would make it fail.
        // collection_flower_header is present, so the plate reading "Flower" shows that this key
        // is not used.
        const std::vector<std::string> keys = {
            "totem_bonus_unlock_header",
            "totem_bonus_unlock_prefix",
            "unlock_blue_4",
            "unlock_blue_3",
            "achievement_unlocked_header",
            "achievement20_header",
            "collection_unlock_header",
            "collection_flower_header",
            "collection_wolf_header",
            "achievement24_description",
        };
        kiln::LocaleSetData set;
        set.keys = keys;
        for (const char* language : {"English", "Deutsch"}) {
            set.languages.push_back(language);
            kiln::LocaleBlock block;
            block.tag = language;
            // An entry's id is the index of its key in set.keys, so both must follow the same
            // order: id 2 is unlock_blue_4 and holds "English:unlock_blue_4" in the first block.
            for (size_t i = 0; i < keys.size(); ++i)
                block.entries.push_back({static_cast<int32_t>(i), std::string(language) + ":" + keys[i]});
            set.blocks.push_back(block);
        }
        std::vector<uint8_t> bytes;
        std::string error;
        // A fatal failure here or on the load keeps the test body from running, so no plate is
        // compared against missing texts.
        ASSERT_TRUE(kiln::writeLocaleSet(set, bytes, error)) << error;
        ASSERT_TRUE(kiln::LocaleManager::getInstance().loadFromMemory(bytes.data(), bytes.size()));
    }
    void TearDown() override { kiln::LocaleManager::release(); }

    // Uses EXPECT_TRUE because the ASSERT macros need a function returning void. After a failed
    // build the caller still gets p and goes on comparing.
    static EventPlate plate(int type, int parameter) {
        EventPlate p;
        EXPECT_TRUE(buildEventPlate(type, parameter, p)) << type;
        return p;
    }
};

TEST_F(EventPlatesTest, EachGroupHasItsAtlasTitleSoundAndRestingPlace) {
    struct Group {
        int first, last;
        std::string atlas;
        std::u16string title;
        bool sound;
        float restY;
    };
    const Group groups[] = {
        {1, 15, "events_icons_atlas", u"English:totem_bonus_unlock_header", false, 0.85f},
        {16, 48, "events_icons_atlas", u"English:achievement_unlocked_header", true, 0.15f},
        {49, 75, "collection_screen_atlas", u"English:collection_unlock_header", true, 0.85f},
    };
    // Equal names collapse in the set, so its size counts distinct pictures. The inclusive ranges
    // above give 15 + 33 + 27 = 75 types, and one shared picture would leave 74.
    std::set<std::string> pictures;
    for (const Group& g : groups)
        for (int type = g.first; type <= g.last; ++type) {
            SCOPED_TRACE(type);
            const EventPlate p = plate(type, 1);
            EXPECT_EQ(p.atlas, g.atlas);
            EXPECT_EQ(p.title, g.title);
            EXPECT_EQ(p.sound, g.sound);
            EXPECT_FLOAT_EQ(p.restY, g.restY);
            // This does not prove that the key exists, since a failed lookup also gives a text
            // that isn't empty.
            EXPECT_FALSE(p.description.empty());
            pictures.insert(p.picture);
            // The collection's icons are its "*_active.png" pictures.
            if (type >= 49) {
                EXPECT_TRUE(std::string(p.picture).ends_with("_active.png")) << p.picture;
            }
        }
    EXPECT_EQ(pictures.size(), 75u);  // every type has an icon of its own
}

TEST_F(EventPlatesTest, TheRowsGiveTheirPicturesAndDescriptionsAsWritten) {
    struct Case {
        const char* what;
        int type, parameter;
        std::string picture;
        std::u16string description;
    };
    const Case cases[] = {
        {"a totem's level fills its key's pattern", 1, 4, "blue.png",
         u"English:totem_bonus_unlock_prefix English:unlock_blue_4"},
        {"another level, another key", 1, 3, "blue.png", u"English:totem_bonus_unlock_prefix English:unlock_blue_3"},
        {"a bonus with a key the texts lack", 12, 2, "lightning.png",
         u"English:totem_bonus_unlock_prefix Not_Found:unlock_lighting_2"},
        {"nimbus shares its key with the twins", 31, 1, "nimbus.png", u"English:achievement20_header"},
        {"the twins share their key with nimbus", 47, 1, "twins.png", u"English:achievement20_header"},
        {"the professor shows a description key", 33, 1, "prof.png", u"English:achievement24_description"},
        {"the flower reads Flower, not its header", 57, 1, "flower_active.png", u"Flower"},
        {"the plant's text is fixed", 67, 1, "plant_active.png", u"Plant"},
        {"the sword's text is fixed", 74, 1, "sword_active.png", u"Sword"},
        {"the last collection item", 75, 1, "wolf_active.png", u"English:collection_wolf_header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EventPlate p = plate(c.type, c.parameter);
        EXPECT_EQ(p.picture, c.picture);
        EXPECT_EQ(p.description, c.description);
    }
}

// The language is switched before the plates are built, so looked-up texts turn German while the
// fixed ones stay as they are.
TEST_F(EventPlatesTest, FixedTextsStayInEveryLanguageAndTypesOutsideTheCatalogueBuildNothing) {
    ASSERT_TRUE(kiln::LocaleManager::getInstance().selectLanguage("Deutsch"));
    EXPECT_EQ(plate(57, 1).description, u"Flower");
    EXPECT_EQ(plate(74, 1).description, u"Sword");
    EXPECT_EQ(plate(75, 1).description, u"Deutsch:collection_wolf_header");
    EXPECT_EQ(plate(16, 1).title, u"Deutsch:achievement_unlocked_header");

    // 0 and 76 lie just outside the valid range of 1 to 75. The builder and the entry lookup must
    // agree on these limits.
    for (int type : {-1, 0, 76, 1000}) {
        EventPlate p;
        EXPECT_FALSE(buildEventPlate(type, 1, p)) << type;
        EXPECT_EQ(eventPlateEntry(type), nullptr);
    }
}

}  // namespace
