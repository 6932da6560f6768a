#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/data/GameSettings.h"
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
#include "game/modes/RoundModeFactory.h"
#include "game/modes/SacredFireMode.h"
#include "game/modes/SnakeMode.h"
#include "game/modes/SpringMode.h"
#include "tests/game/board/BoardTestSupport.h"

// Every mechanics name, in the order the factory tests them, and what it
// makes while only the collect modes and the common rules exist; then names
// that are nearly right and must make nothing.
TEST(RoundModeFactory, MakesTheModeOfEachNameAndNothingForNearMisses) {
    CGameSettings::getInstance().Clear();
    const struct {
        const char* name;
        const std::type_info* made;  // null: no mode
    } cases[] = {
        {"dudodaruvo", &typeid(CDudodaruvoRoundMode)},
        {"combo", &typeid(CComboMode)},
        {"memory_game", &typeid(CMemoryGameRoundMode)},
        {"ice", &typeid(CIceRoundMode)},
        {"gold_rush", &typeid(CGoldRushMode)},
        {"sacred_fire", &typeid(CSacredFireRoundMode)},
        {"get_crystals", &typeid(CGetCrystalsRoundMode)},
        {"spring", &typeid(CSpringRoundMode)},
        {"get_color", &typeid(CGetColorRoundMode)},
        {"mosaic", &typeid(CMosaicRoundMode)},
        {"get_scores", &typeid(CGetScoresRoundMode)},
        {"harvest", &typeid(CHarvestRoundMode)},
        // The common rules are the base class itself.
        {"common", &typeid(CRoundMode)},
        {"mad_rush", &typeid(CMadRushRoundMode)},
        {"catch_the_frog", &typeid(CCatchTheFrogRoundMode)},
        {"save_the_frog", &typeid(CDisconnectRoundMode)},
        {"snake_hunter", &typeid(CDisconnectRoundMode)},
        {"dark_mode", &typeid(CDarkRoundMode)},
        {"archeology", &typeid(CArcheologyRoundMode)},
        {"puzzle", &typeid(CPuzzleRoundMode)},
        {"dooms_day", &typeid(CDoomsDayMachineRoundMode)},
        {"quest", &typeid(CQuestRoundMode)},
        {"big_boom", &typeid(CBigBoomMode)},
        // Near misses: another case, a trailing blank, nothing, a longer or shorter name.
        {"Big_boom", nullptr},
        {"big_boom ", nullptr},
        {"", nullptr},
        {"Common", nullptr},
        {" common", nullptr},
        {"icecream", nullptr},
        {"get_score", nullptr},
        {"get_scores\n", nullptr},
    };
    for (size_t i = 0; i < std::size(kMechanicsNames); ++i) EXPECT_STREQ(kMechanicsNames[i], cases[i].name);
    // The built names are exactly those that make a mode, in the same order.
    std::vector<std::string> built;
    for (size_t i = 0; i < std::size(kMechanicsNames); ++i)
        if (cases[i].made) built.emplace_back(cases[i].name);
    EXPECT_EQ(builtRoundModeNames(), built);
    for (const auto& c : cases) {
        std::unique_ptr<CRoundMode> mode(createRoundMode(c.name));
        if (!c.made) {
            EXPECT_EQ(mode, nullptr) << "'" << c.name << "'";
            continue;
        }
        ASSERT_NE(mode, nullptr) << c.name;
        EXPECT_EQ(typeid(*mode), *c.made) << c.name;
    }
    // A name with a zero byte inside is not the name before it.
    EXPECT_EQ(createRoundMode(std::string("ice\0x", 5)), nullptr);
    EXPECT_EQ(createRoundMode(std::string("common\0", 7)), nullptr);
}
