#pragma once
// The resource lists the game reads at start, in their order (a later list
// may redefine an id of an earlier one, so the order matters), and the two
// font lists of which the start reads one.

#include <array>

namespace kiln {

inline constexpr std::array<const char*, 41> kStartupResourceLists = {
    "gls4.xml",
    "xml/intro.xml",
    "xml/materials.xml",
    "xml/vta_object.xml",
    "xml/scores.xml",
    "xml/ziggurat.xml",
    "xml/menu.xml",
    "xml/screen_common.xml",
    "xml/main_screen.xml",
    "xml/story_screen.xml",
    "xml/story_level_select_screen.xml",
    "xml/pause_more_screen.xml",
    "xml/options_screen.xml",
    "xml/help_screen.xml",
    "xml/hiscores_stats_screen.xml",
    "xml/level_results_screen.xml",
    "xml/growth.xml",
    "xml/profiles_screen.xml",
    "xml/achievements_screen.xml",
    "xml/shop_screen.xml",
    "xml/confirmation_screen.xml",
    "xml/quest_screen.xml",
    "xml/puzzle_screen.xml",
    "xml/conversation_screen.xml",
    "xml/boss_fight.xml",
    "xml/badges.xml",
    "xml/tutorial.xml",
    "xml/ui.xml",
    "xml/events.xml",
    "xml/tooltip.xml",
    "xml/board_elements.xml",
    "xml/bonuses.xml",
    "xml/totems.xml",
    "xml/chips.xml",
    "params/game.xml",
    "params/board_effects.xml",
    "params/bonus_effects.xml",
    "params/totems_effects.xml",
    "xml/special_objects.xml",
    "xml/game_field.xml",
    "xml/loading.xml",
};

// The font list of a window wider than 1280 pixels, and of the others.
inline constexpr const char* kFontListHD = "xml/fonts.xml";
inline constexpr const char* kFontListSD = "xml/fonts_sd.xml";

}  // namespace kiln
