/*
 * Maps a mechanics name to a newly made round mode through two parallel arrays, one of names and
 * one of maker functions. createRoundMode finds the name's position and calls the maker there,
 * while builtRoundModeNames lists the names that have a maker. Two names, save_the_frog and
 * snake_hunter, produce the same class, so the class of a mode does not tell which name was asked
 * for.
 */
#include "game/modes/RoundModeFactory.h"

#include "game/board/RoundMode.h"
#include "game/modes/ArcheologyMode.h"
#include "game/modes/BigBoomMode.h"
#include "game/modes/CatchTheFrogMode.h"
#include "game/modes/CollectModes.h"
#include "game/modes/ComboMode.h"
#include "game/modes/DarkMode.h"
#include "game/modes/DoomsdayMode.h"
#include "game/modes/DudodaruvoMode.h"
#include "game/modes/GoldRushMode.h"
#include "game/modes/HarvestMode.h"
#include "game/modes/IceMode.h"
#include "game/modes/MadRushMode.h"
#include "game/modes/MemoryGameMode.h"
#include "game/modes/MosaicMode.h"
#include "game/modes/PuzzleMode.h"
#include "game/modes/QuestMode.h"
#include "game/modes/SacredFireMode.h"
#include "game/modes/SnakeMode.h"
#include "game/modes/SpringMode.h"

// A new name needs its maker at the same position and both array sizes raised. "quest" is at 21,
// and so is its maker; a maker left out at the end becomes null without a compile error.
const std::array<const char*, 23> kMechanicsNames = {
    "dudodaruvo",   "combo",    "memory_game",    "ice",           "gold_rush",    "sacred_fire",
    "get_crystals", "spring",   "get_color",      "mosaic",        "get_scores",   "harvest",
    "common",       "mad_rush", "catch_the_frog", "save_the_frog", "snake_hunter", "dark_mode",
    "archeology",   "puzzle",   "dooms_day",      "quest",         "big_boom",
};

namespace {

// Gives every mode the same function type so that the makers fit in one array. Mode must derive
// from CRoundMode and have a default constructor.
template <typename Mode>
std::unique_ptr<CRoundMode> make() {
    return std::make_unique<Mode>();
}

using ModeMaker = std::unique_ptr<CRoundMode> (*)();

// The maker of each name, in the order of kMechanicsNames; null while its mode is not built.
constexpr std::array<ModeMaker, 23> kMakers = {
    &make<CDudodaruvoRoundMode>,       // dudodaruvo
    &make<CComboMode>,                 // combo
    &make<CMemoryGameRoundMode>,       // memory_game
    &make<CIceRoundMode>,              // ice
    &make<CGoldRushMode>,              // gold_rush
    &make<CSacredFireRoundMode>,       // sacred_fire
    &make<CGetCrystalsRoundMode>,      // get_crystals
    &make<CSpringRoundMode>,           // spring
    &make<CGetColorRoundMode>,         // get_color
    &make<CMosaicRoundMode>,           // mosaic
    &make<CGetScoresRoundMode>,        // get_scores
    &make<CHarvestRoundMode>,          // harvest
    &make<CRoundMode>,                 // common
    &make<CMadRushRoundMode>,          // mad_rush
    &make<CCatchTheFrogRoundMode>,     // catch_the_frog
    &make<CDisconnectRoundMode>,       // save_the_frog
    &make<CDisconnectRoundMode>,       // snake_hunter
    &make<CDarkRoundMode>,             // dark_mode
    &make<CArcheologyRoundMode>,       // archeology
    &make<CPuzzleRoundMode>,           // puzzle
    &make<CDoomsDayMachineRoundMode>,  // dooms_day
    &make<CQuestRoundMode>,            // quest
    &make<CBigBoomMode>,               // big_boom
};

}  // namespace

// A linear search over 23 short names, with ownership of the new mode passing to the caller. The
// mode's constructor runs inside this call.
std::unique_ptr<CRoundMode> createRoundMode(const std::string& name) {
    for (size_t i = 0; i < kMechanicsNames.size(); ++i)
        if (name == kMechanicsNames[i]) return kMakers[i] ? kMakers[i]() : nullptr;
    return nullptr;
}

std::vector<std::string> builtRoundModeNames() {
    std::vector<std::string> names;
    // Uses the same null test as createRoundMode, so each name returned here is one that function
    // has a maker for.
    for (size_t i = 0; i < kMechanicsNames.size(); ++i)
        if (kMakers[i]) names.emplace_back(kMechanicsNames[i]);
    return names;
}
