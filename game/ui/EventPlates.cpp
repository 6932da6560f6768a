/*
 * Turns an event type and its parameter into what a plate needs: icon and atlas, localized title
 * and description, sound flag and resting height. One constant table holds a picture and a
 * description per type, and its row order is the type numbering. The builder finds the row, then
 * the range the type falls in decides the rest, so what a group shares is written once in the code
 * and not in its rows. Nothing is kept between calls; the texts are looked up afresh each time.
 */
#include "game/ui/EventPlates.h"

#include "kiln/src/app/Text.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

// The position is the type: row 0 is type 1 and row 74 is type 75, so inserting or moving a row
// renumbers its neighbours and can break the group limits below. A surplus row does not compile,
// but a missing one does and leaves null pointers in the last entry. fixedText is read only for
// the collection rows; in the other groups it has no effect.
constexpr EventPlateEntry kEntries[kLastEventType] = {
    // Totem colours.
    {"blue.png", "unlock_blue_%d", false},
    {"green.png", "unlock_green_%d", false},
    {"orange.png", "unlock_orange_%d", false},
    {"purple.png", "unlock_purple_%d", false},
    {"red.png", "unlock_red_%d", false},
    {"white.png", "unlock_white_%d", false},
    {"yellow.png", "unlock_yellow_%d", false},
    // Bonuses.
    {"color.png", "unlock_onecolor_%d", false},
    {"crystals.png", "unlock_crystal_%d", false},
    {"explosion.png", "unlock_dynamite_%d", false},
    {"hint.png", "unlock_hint_%d", false},
    {"lightning.png", "unlock_lighting_%d", false},
    {"multipler.png", "unlock_multiplier_%d", false},
    {"supermode.png", "unlock_supermode_%d", false},
    {"time.png", "unlock_extratime_%d", false},
    // Achievements.
    {"adventurer.png", "achievement30_header", false},
    {"bingo.png", "achievement16_header", false},
    {"chameleon.png", "achievement12_header", false},
    {"coins.png", "achievement6_header", false},
    {"collector.png", "achievement32_header", false},
    {"crystals_pale.png", "achievement2_header", false},
    {"domestication_of_fate.png", "achievement11_header", false},
    {"eruption.png", "achievement9_header", false},
    {"esthete.png", "achievement25_header", false},
    {"eternal_fire.png", "achievement21_header", false},
    {"excellent_condition.png", "achievement17_header", false},
    {"gold_digger.png", "achievement4_header", false},
    {"hero.png", "achievement28_header", false},
    {"hoarse.png", "achievement26_header", false},
    {"impatient.png", "achievement27_header", false},
    {"nimbus.png", "achievement20_header", false},  // the same key as the twins
    {"perfectionist.png", "achievement31_header", false},
    {"prof.png", "achievement24_description", false},
    {"restless.png", "achievement22_header", false},
    {"sand_mountains.png", "achievement1_header", false},
    {"sand_storm.png", "achievement3_header", false},
    {"shine_in_eyes.png", "achievement5_header", false},
    {"skilled.png", "achievement23_description", false},
    {"spring_of_life.png", "achievement19_header", false},
    {"stone_frog.png", "achievement18_header", false},
    {"super.png", "achievement7_header", false},
    {"super_hero.png", "achievement29_header", false},
    {"thundercloud.png", "achievement8_header", false},
    {"time_forward.png", "achievement13_header", false},
    {"treasure_chest.png", "achievement10_header", false},
    {"treasure_key.png", "achievement14_header", false},
    {"twins.png", "achievement20_header", false},
    {"wiseacre.png", "achievement15_header", false},
    // Collection items.
    {"amber_active.png", "collection_amber_header", false},
    {"bluecrystall_active.png", "collection_bluecrystall_header", false},
    {"brooch_active.png", "collection_brooch_header", false},
    {"calendar_active.png", "collection_calendar_header", false},
    {"coin_active.png", "collection_coin_header", false},
    {"cup_active.png", "collection_cup_header", false},
    {"feather_active.png", "collection_feather_header", false},
    {"figurine_active.png", "collection_figurine_header", false},
    {"flower_active.png", "Flower", true},
    {"gold_active.png", "collection_gold_header", false},
    {"head_active.png", "collection_head_header", false},
    {"heads_active.png", "collection_heads_header", false},
    {"helmet_active.png", "collection_helmet_header", false},
    {"knife_active.png", "collection_knife_header", false},
    {"kokos_active.png", "collection_kokos_header", false},
    {"lupa_active.png", "collection_lupa_header", false},
    {"metalhead_active.png", "collection_metalhead_header", false},
    {"necklace_active.png", "collection_necklace_header", false},
    {"plant_active.png", "Plant", true},
    {"pot_active.png", "collection_pot_header", false},
    {"redcrystall_active.png", "collection_redcrystall_header", false},
    {"sandglass_active.png", "collection_sandglass_header", false},
    {"scull_active.png", "collection_scull_header", false},
    {"shell_active.png", "collection_shell_header", false},
    {"snake_active.png", "collection_snake_header", false},
    {"sword_active.png", "Sword", true},
    {"wolf_active.png", "collection_wolf_header", false},
};

// Last types of the first two groups, which must agree with the table: 7 colours and 8 bonuses end
// at 15, and 33 achievements more end at 48.
constexpr int kLastUnlock = 15;
constexpr int kLastAchievement = 48;

}  // namespace

bool isEventType(int type) {
    return type >= kFirstEventType && type <= kLastEventType;
}

// Types start at 1 and rows at 0, so type 16 gives row 15, the first achievement. The range check
// comes first, so 0, negative types and 76 never index the table.
const EventPlateEntry* eventPlateEntry(int type) {
    return isEventType(type) ? &kEntries[type - 1] : nullptr;
}

// A type outside the catalogue returns before the plate is touched, so the caller's old contents
// stay.
bool buildEventPlate(int type, int parameter, EventPlate& plate) {
    const EventPlateEntry* entry = eventPlateEntry(type);
    if (!entry) return false;
    const kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    // Clears a plate the caller reuses, so nothing of the previous event carries over.
    plate = EventPlate();
    plate.picture = entry->picture;
    if (type <= kLastUnlock) {
        plate.atlas = "events_icons_atlas";
        plate.title = locale.getText("totem_bonus_unlock_header");
        // The row's pattern becomes a key before the lookup: type 1 with parameter 3 asks for
        // "unlock_blue_3", and that text follows the shared prefix and a space. Only this group
        // uses the parameter.
        plate.description = locale.getText("totem_bonus_unlock_prefix") + u" " +
                            locale.getText(kiln::formatString(entry->description, parameter));
        plate.sound = false;
        plate.restY = 0.85f;
    } else if (type <= kLastAchievement) {
        plate.atlas = "events_icons_atlas";
        plate.title = locale.getText("achievement_unlocked_header");
        plate.description = locale.getText(entry->description);
        plate.sound = true;
        plate.restY = 0.15f;
    } else {
        plate.atlas = "collection_screen_atlas";
        plate.title = locale.getText("collection_unlock_header");
        // A fixed text is converted from UTF-8 and skips the locale lookup, so type 57 reads
        // "Flower" whatever the language.
        plate.description =
            entry->fixedText ? kiln::utf8ToWide(entry->description) : locale.getText(entry->description);
        plate.sound = true;
        plate.restY = 0.85f;
    }
    return true;
}
