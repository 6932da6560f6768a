// The boss's ice attack on the board: where the ice goes, what it skips, and
// a board without room for it; the blizzard leaves the board alone.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "game/board/Bonuses.h"
#include "game/board/Chip.h"
#include "game/board/DoomsdayElement.h"
#include "game/board/TotemVideo.h"
#include "game/board/WolfEffects.h"
#include "game/data/GameSettings.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {

const std::vector<std::string> kPlainBoard = {"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg",
                                              "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"};

// The common rules without refills, with the machine under "ddm".
class MachineMode : public boardtest::NoRefillMode {
public:
    MachineMode() {
        useFixedTotemClips(30.0f, 0.5f);
        AddElement("ddm", std::make_unique<CDoomsDayMachineElement>(100.0f, 0, 0, 0));
    }
    CDoomsDayMachineElement& Machine() { return dynamic_cast<CDoomsDayMachineElement&>(*GetElement("ddm")); }
};

void iceSettings(int32_t pieces, int32_t hits) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("dooms_day_ice_per_attack", pieces);
    settings.SetInt("dooms_day_ice_hits", hits);
}

int32_t iceLayersAt(const CBoard& board, int32_t x, int32_t y) {
    const CChip* chip = board.ChipAt(x, y);
    if (!chip) return 0;
    for (const auto& bonus : chip->bonuses)
        if (bonus->name == "bonus_ice") return bonus->hits;
    return 0;
}

// Takes every cell of columns and rows 0 to 6 but the free ones with a fire token.
void takeCells(TestBoard& t, CRoundMode* mode, const std::set<std::pair<int32_t, int32_t>>& free) {
    for (int32_t x = 0; x < 7; ++x)
        for (int32_t y = 0; y < 7; ++y)
            if (!free.count({x, y}))
                t.board().cells[x][y].chip->bonuses.push_back(std::make_unique<CFireBonus>(&t.board(), mode, 10));
}

}  // namespace

// Over many seeds the ice goes only to columns and rows 0 to 6, to cells
// without bonuses, as many pieces as the setting asks; when it lands each
// target chip gets one ice bonus of the setting's layers, and the machine's
// face is asked for the ice mask when the attack starts.
TEST(WolfAttacks, IceGoesToFreeCellsOfTheFirstSevenColumnsAndRows) {
    std::set<std::pair<int32_t, int32_t>> seen;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        iceSettings(4, 2);
        auto* mode = new MachineMode;
        TestBoard t(mode);
        t.Fill(kPlainBoard);
        // A taken cell: a chip that already carries a bonus.
        t.board().cells[2][2].chip->bonuses.push_back(std::make_unique<CFireBonus>(&t.board(), mode, 10));
        kiln::seedRandom(seed);
        CWolfGFAttackEffect attack(&t.board(), mode);
        ASSERT_EQ(attack.targets.size(), 4u);
        EXPECT_FLOAT_EQ(attack.duration, 1.5f);
        for (const auto& target : attack.targets) {
            EXPECT_LE(target.x, 6);
            EXPECT_LE(target.y, 6);
            EXPECT_FALSE(target.x == 2 && target.y == 2);
            seen.insert({target.x, target.y});
        }
        attack.Begin();
        EXPECT_EQ(mode->Machine().nextMask, CDoomsDayMachineElement::kIce);
        attack.Finish();
        for (const auto& target : attack.targets) EXPECT_EQ(iceLayersAt(t.board(), target.x, target.y), 2);
        int32_t iced = 0;
        for (int32_t x = 0; x < 8; ++x)
            for (int32_t y = 0; y < 8; ++y) iced += iceLayersAt(t.board(), x, y) > 0 ? 1 : 0;
        std::set<std::pair<int32_t, int32_t>> distinct;
        for (const auto& target : attack.targets) distinct.insert({target.x, target.y});
        EXPECT_EQ(iced, static_cast<int32_t>(distinct.size()));
    }
    EXPECT_GT(seen.size(), 30u);
}

// When it lands the attack skips a target whose chip is gone or has taken a
// bonus in the meantime, and a cell drawn twice gets its ice once.
TEST(WolfAttacks, IceSkipsCellsTakenSinceTheAttackStarted) {
    iceSettings(3, 3);
    auto* mode = new MachineMode;
    TestBoard t(mode);
    t.Fill(kPlainBoard);
    // Only (3, 3) and (5, 1) are free in columns and rows 0 to 6.
    takeCells(t, mode, {{3, 3}, {5, 1}});
    // A seed whose draws hit both free cells, one of them twice.
    std::unique_ptr<CWolfGFAttackEffect> attack;
    for (uint32_t seed = 1; seed < 200 && !attack; ++seed) {
        kiln::seedRandom(seed);
        attack = std::make_unique<CWolfGFAttackEffect>(&t.board(), mode);
        std::set<std::pair<int32_t, int32_t>> cells;
        for (const auto& target : attack->targets) cells.insert({target.x, target.y});
        ASSERT_EQ(attack->targets.size(), 3u);
        if (cells.size() != 2) attack.reset();
    }
    ASSERT_TRUE(attack);
    t.board().cells[5][1].chip->bonuses.push_back(std::make_unique<CFrogBonus>(&t.board(), mode));
    attack->Finish();
    EXPECT_EQ(t.board().cells[5][1].chip->bonuses.size(), 1u);  // the frog alone
    EXPECT_EQ(t.board().cells[3][3].chip->bonuses.size(), 1u);  // one ice, however often drawn
    EXPECT_EQ(iceLayersAt(t.board(), 3, 3), 3);
}

// A board with no free cell in columns and rows 0 to 6 (every chip there
// carries a bonus, row and column 7 stay free) gets no ice: the attack picks
// no target instead of drawing forever. The blizzard changes nothing on the
// board.
TEST(WolfAttacks, NoRoomForIceBringsNone) {
    iceSettings(3, 3);
    auto* mode = new MachineMode;
    TestBoard t(mode);
    t.Fill(kPlainBoard);
    takeCells(t, mode, {});
    CWolfGFAttackEffect attack(&t.board(), mode);
    EXPECT_TRUE(attack.targets.empty());
    attack.Begin();
    attack.Finish();
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(iceLayersAt(t.board(), x, y), 0) << x << "," << y;

    CWolfPBAttackEffect blizzard(&t.board(), mode);
    EXPECT_FLOAT_EQ(blizzard.duration, 0.6f);  // no blizzard scene headless: its delay alone
    blizzard.Begin();
    EXPECT_EQ(mode->Machine().bar.Pending(), 0u);
}
