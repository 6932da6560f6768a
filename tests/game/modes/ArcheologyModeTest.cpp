#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/RoundElement.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/modes/ArcheologyMode.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/app/Text.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/modes/ModeTestSupport.h"

using boardtest::TestBoard;
using testsupport::CapturedOutput;

namespace {

using M = CArcheologyRoundMode;
constexpr float kPi = 3.14159265f;

struct Statue {
    int32_t id, width, height;
};

// A countdown clock, the statues, the landfall time and the cover setting.
void archeologySettings(const std::vector<Statue>& statues, float landfall = 7.0f, int32_t cover = 1) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
    settings.SetInt("archeology_artifacts_on_level", static_cast<int32_t>(statues.size()));
    settings.SetFloat("archeology_time_to_landfall", landfall);
    settings.SetInt("archeology_cover_aritfact_with_land", cover);
    int32_t i = 1;
    for (const Statue& s : statues) {
        settings.SetInt(kiln::formatString("archeology_artifact_id_%i", i), s.id);
        settings.SetInt(kiln::formatString("archeology_artifact_hsize_%i", i), s.width);
        settings.SetInt(kiln::formatString("archeology_artifact_vsize_%i", i), s.height);
        ++i;
    }
}

// A chip destroyed at a board position at a round time.
void destroyAt(TestBoard& t, int32_t x, int32_t y, float now) {
    auto& mode = dynamic_cast<M&>(t.mode());
    mode.roundTime = now;
    CChip chip(&t.board(), CHIP_TYPE_RED, 0, true, 7u, static_cast<float>(x) + 0.4f, static_cast<float>(y) + 0.7f, x, y,
               0, 0, 0);
    mode.OnChipDestroyed(&chip);
}

M::ArcheologyCell& cellOf(M& mode, int32_t x, int32_t y) {
    return mode.cells[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

CArcheologyTargetElement& targetOf(M& mode) {
    return *mode.Target();
}

// Every statue lies on the board, apart from the others, and its cells name it and their part.
void expectPlacementConsistent(M& mode) {
    std::set<std::pair<int32_t, int32_t>> taken;
    for (size_t i = 0; i < mode.artifacts.size(); ++i) {
        const auto& a = mode.artifacts[i];
        EXPECT_EQ(a.right, a.left + a.width - 1);
        EXPECT_EQ(a.top, a.bottom + a.height - 1);
        EXPECT_GE(a.left, 0);
        EXPECT_GE(a.bottom, 0);
        EXPECT_LE(a.right, 7);
        EXPECT_LE(a.top, 7);
        EXPECT_EQ(a.partsFound.size(), static_cast<size_t>(a.width * a.height));
        for (int32_t r = 0; r < a.height; ++r)
            for (int32_t q = 0; q < a.width; ++q) {
                EXPECT_TRUE(taken.insert({a.left + q, a.bottom + r}).second) << "statues overlap";
                const auto& cell = cellOf(mode, a.left + q, a.bottom + r);
                EXPECT_EQ(cell.artifact, static_cast<int32_t>(i));
                EXPECT_EQ(cell.part, q + r * a.width);
            }
    }
    int32_t marked = 0;
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) marked += cellOf(mode, x, y).artifact >= 0 ? 1 : 0;
    EXPECT_EQ(marked, static_cast<int32_t>(taken.size()));
}

}  // namespace

// Defaults: four 1 x 1 statues of picture 1 on four different cells, all
// land covered, the field's picture and a panel counting to four. Settings
// of another type do not count.
TEST(ArcheologyMode, DefaultsPlaceFourSingleCellStatues) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetFloat("archeology_artifacts_on_level", 2.0f);
    settings.SetInt("archeology_time_to_landfall", 3);
    settings.SetFloat("archeology_cover_aritfact_with_land", 0.0f);
    auto* mode = new M();
    TestBoard t(mode);
    EXPECT_EQ(mode->artifactsLeft, 4);
    EXPECT_FLOAT_EQ(mode->timeToLandfall, 7.0f);
    EXPECT_TRUE(mode->coverArtifactWithLand);
    ASSERT_EQ(mode->artifacts.size(), 4u);
    for (const auto& a : mode->artifacts) {
        EXPECT_EQ(a.id, 1);
        EXPECT_EQ(a.width * a.height, 1);
    }
    expectPlacementConsistent(*mode);
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) EXPECT_EQ(cellOf(*mode, x, y).land, 1);
    EXPECT_EQ(dynamic_cast<CGameFieldElement&>(*mode->GetElement("gamefield")).fieldPicture,
              "archeology_field_picture");
    EXPECT_EQ(targetOf(*mode).targetCount, 4);
    EXPECT_EQ(mode->GetResult(), 0);
}

// Each statue takes its left column, then its bottom row from the generator,
// drawing again while the place is off the board or taken.
TEST(ArcheologyMode, PlacementFollowsTheGeneratorAndKeepsStatuesApart) {
    archeologySettings({{1, 1, 1}});
    // The draws of the common rules come first (a first round makes what is
    // made once per program).
    { CRoundMode first; }
    kiln::seedRandom(77);
    { CRoundMode common; }
    const int32_t left = kiln::randomInt() % 8, bottom = kiln::randomInt() % 8;
    kiln::seedRandom(77);
    M single;
    ASSERT_EQ(single.artifacts.size(), 1u);
    EXPECT_EQ(single.artifacts[0].left, left);
    EXPECT_EQ(single.artifacts[0].bottom, bottom);

    archeologySettings({{1, 1, 1}, {2, 1, 2}, {3, 2, 1}, {4, 2, 2}, {5, 2, 3}, {6, 3, 1}});
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        kiln::seedRandom(seed);
        M mode;
        SCOPED_TRACE(seed);
        ASSERT_EQ(mode.artifacts.size(), 6u);
        expectPlacementConsistent(mode);
        EXPECT_EQ(mode.artifacts[5].width, 3);
        EXPECT_EQ(mode.artifacts[5].height, 1);
    }
}

// Placement is bounded: sizes out of 1 .. 8 and counts out of 0 .. 64 are
// taken at the nearest bound with a line; a statue with no free place left is
// skipped with a line and off both the count to find and the panel's count.
TEST(ArcheologyMode, PlacementIsBoundedAndSkipsWhatDoesNotFit) {
    const struct {
        const char* what;
        std::vector<Statue> statues;
        size_t placed;
        const char* line;  // expected in the log, or null
    } cases[] = {
        {"size 0", {{1, 0, -3}}, 1, "Archeology: statue 1 width 0 refused, using 1"},
        {"size 9", {{1, 9, 2}}, 1, "Archeology: statue 1 width 9 refused, using 8"},
        {"a full board, then one more", {{1, 8, 8}, {2, 1, 1}}, 1, "Archeology: no place for statue 2 (1 x 1)"},
        {"a row left free, filled", {{1, 8, 7}, {2, 8, 1}}, 2, nullptr},
        {"a row left free, then two more", {{1, 8, 7}, {2, 8, 1}, {3, 1, 1}}, 2, "no place for statue 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        archeologySettings(c.statues);
        kiln::seedRandom(3);
        std::string log;
        M* mode = nullptr;
        {
            CapturedOutput out;
            mode = new M();
            log = out.text();
        }
        TestBoard t(mode);
        ASSERT_EQ(mode->artifacts.size(), c.placed);
        expectPlacementConsistent(*mode);
        EXPECT_EQ(mode->artifactsLeft, static_cast<int32_t>(c.placed));
        EXPECT_EQ(targetOf(*mode).targetCount, static_cast<int32_t>(c.placed));
        if (c.line) {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
        // Digging every cell finds every placed statue: the round is won.
        for (int32_t x = 0; x < 8; ++x)
            for (int32_t y = 0; y < 8; ++y) destroyAt(t, x, y, 1.0f);
        EXPECT_EQ(mode->artifactsLeft, 0);
        mode->UpdateElements(t.controller.get(), 2.5f, false);
        EXPECT_EQ(mode->GetResult(), 1);
    }

    for (const int32_t count : {-3, 100}) {
        CGameSettings::getInstance().Clear();
        CGameSettings::getInstance().SetInt("archeology_artifacts_on_level", count);
        std::string log;
        std::unique_ptr<M> mode;
        {
            CapturedOutput out;
            mode = std::make_unique<M>();
            log = out.text();
        }
        const int32_t used = count < 0 ? 0 : 64;
        EXPECT_NE(log.find(kiln::formatString("Archeology: %i statues refused, using %i", count, used)),
                  std::string::npos)
            << log;
        EXPECT_EQ(static_cast<int32_t>(mode->artifacts.size()), used);
        EXPECT_EQ(mode->artifactsLeft, used);
    }
}

// A 2 x 3 statue is found only when all six cells are open at once. With the
// cover setting 0 a part whose land falls back must be dug again; with 1 its
// parts stay open. The panel counts the find two seconds later, and the
// round is won then.
TEST(ArcheologyMode, AStatueIsFoundWhenAllItsCellsAreOpen) {
    for (const int32_t cover : {1, 0}) {
        SCOPED_TRACE(cover);
        archeologySettings({{5, 2, 3}}, 4.0f, cover);
        auto* mode = new M();
        TestBoard t(mode);
        const auto a = mode->artifacts[0];
        // Five parts dug at time 0, then a wait past the landfall time.
        for (int32_t p = 0; p < 5; ++p) destroyAt(t, a.left + p % 2, a.bottom + p / 2, 0.0f);
        EXPECT_FALSE(mode->artifacts[0].found);
        mode->roundTime = 4.5f;
        mode->Landfall();
        EXPECT_EQ(cellOf(*mode, a.left, a.bottom).land, cover ? 0 : 1);
        destroyAt(t, a.left + 1, a.bottom + 2, 4.5f);
        EXPECT_EQ(mode->artifacts[0].found, cover == 1);
        if (!cover) {
            for (int32_t p = 0; p < 5; ++p) destroyAt(t, a.left + p % 2, a.bottom + p / 2, 5.0f);
            EXPECT_TRUE(mode->artifacts[0].found);
        }
        EXPECT_EQ(mode->artifactsLeft, 0);
        auto& target = targetOf(*mode);
        mode->UpdateElements(t.controller.get(), 1.9f, false);
        EXPECT_EQ(target.foundCount.value, 0);
        EXPECT_EQ(mode->GetResult(), 0);
        mode->UpdateElements(t.controller.get(), 0.2f, false);
        EXPECT_EQ(target.foundCount.value, 1);
        EXPECT_EQ(mode->GetResult(), 1);
        // Found for the rest of the round, even under land again.
        mode->roundTime += 100;
        mode->Landfall();
        destroyAt(t, a.left, a.bottom, mode->roundTime);
        EXPECT_TRUE(mode->artifacts[0].found);
        EXPECT_EQ(mode->artifactsLeft, 0);
    }
}

// Land falls back on a cell left alone for more than the landfall time of the
// round clock, counted from the last chip destroyed on it (digging an open
// cell restarts the wait); with the cover setting 1 never on a statue part.
// A round without a renderer gets it from the back pass.
TEST(ArcheologyMode, LandFallsBackAfterTheLandfallTime) {
    const struct {
        int32_t cover;
        bool statueCell;
        float wait;
        int32_t land;
    } cases[] = {
        {1, false, 5.0f, 0}, {1, false, 5.01f, 1}, {1, true, 50.0f, 0},
        {0, false, 5.0f, 0}, {0, false, 5.01f, 1}, {0, true, 5.01f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cover << " " << c.statueCell << " " << c.wait);
        archeologySettings({{1, 2, 1}}, 5.0f, c.cover);
        auto* mode = new M();
        TestBoard t(mode);
        const auto& a = mode->artifacts[0];
        int32_t x = a.left, y = a.bottom;
        if (!c.statueCell) {
            x = a.left > 0 ? a.left - 1 : a.right + 1;
        }
        destroyAt(t, x, y, 1.0f);
        EXPECT_EQ(cellOf(*mode, x, y).land, 0);
        // Dug again while open: the wait starts anew.
        destroyAt(t, x, y, 3.0f);
        EXPECT_EQ(cellOf(*mode, x, y).land, 0);
        mode->roundTime = 3.0f + c.wait - 0.5f;
        mode->UpdateElements(t.controller.get(), 0.5f, true);
        mode->UpdateElements(t.controller.get(), 0.0f, false);
        EXPECT_EQ(cellOf(*mode, x, y).land, c.land);
        if (c.statueCell) {
            EXPECT_EQ(mode->artifacts[0].partsFound[0], c.land == 0);
        }
    }
}

// The land tile of every mask: its picture and turn.
TEST(ArcheologyMode, TileTableGivesPictureAndTurn) {
    const struct {
        int32_t mask;
        const char* picture;
        float angle;
    } cases[] = {
        {-1, nullptr, 0},
        {0x00, "full.png", 0},
        {0x0F, "center.png", 0},
        {0xFF, "center.png", 0},
        {0x01, "side.png", kPi},
        {0xA1, "side_2.png", kPi},
        {0x21, "side_l.png", kPi},
        {0x81, "side_r.png", kPi},
        {0x51, "side.png", kPi},
        {0x04, "side.png", 0},
        {0x54, "side_2.png", 0},
        {0x14, "side_r.png", 0},
        {0x44, "side_l.png", 0},
        {0x02, "side.png", -kPi / 2},
        {0xC2, "side_2.png", -kPi / 2},
        {0x42, "side_r.png", -kPi / 2},
        {0x82, "side_l.png", -kPi / 2},
        {0x08, "side.png", kPi / 2},
        {0x38, "side_2.png", kPi / 2},
        {0x18, "side_l.png", kPi / 2},
        {0x28, "side_r.png", kPi / 2},
        {0x05, "road.png", 0},
        {0xF5, "road.png", 0},
        {0x0A, "road.png", kPi / 2},
        {0x0C, "turn.png", 0},
        {0x1C, "turn_split.png", 0},
        {0x06, "turn.png", -kPi / 2},
        {0x46, "turn_split.png", -kPi / 2},
        {0x09, "turn.png", kPi / 2},
        {0x29, "turn_split.png", kPi / 2},
        {0x03, "turn.png", kPi},
        {0x83, "turn_split.png", kPi},
        {0x07, "end.png", 0},
        {0x0E, "end.png", kPi / 2},
        {0x0D, "end.png", kPi},
        {0x0B, "end.png", -kPi / 2},
        {0xF0, "full_4.png", 0},
        {0x40, "full_1.png", 0},
        {0x10, "full_1.png", kPi / 2},
        {0x20, "full_1.png", kPi},
        {0x80, "full_1.png", -kPi / 2},
        {0x50, "full_2.png", 0},
        {0x30, "full_2.png", kPi / 2},
        {0xA0, "full_2.png", kPi},
        {0xC0, "full_2.png", -kPi / 2},
        {0x90, "full_2_split.png", 0},
        {0x60, "full_2_split.png", kPi / 2},
        {0xD0, "full_3.png", 0},
        {0x70, "full_3.png", kPi / 2},
        {0xB0, "full_3.png", kPi},
        {0xE0, "full_3.png", -kPi / 2},
    };
    for (const auto& c : cases) {
        const M::TilePicture tile = M::TileFor(c.mask);
        if (!c.picture) {
            EXPECT_EQ(tile.picture, nullptr);
            continue;
        }
        ASSERT_NE(tile.picture, nullptr) << c.mask;
        EXPECT_STREQ(tile.picture, c.picture) << std::hex << c.mask;
        EXPECT_FLOAT_EQ(tile.angle, c.angle) << std::hex << c.mask;
    }
}

// The mask of a cell from its open neighbours; off the board counts as
// covered. A covered cell whose eight neighbours are open shows "center.png";
// one whose down-left neighbour alone is open shows "full_1.png" unrotated.
TEST(ArcheologyMode, TileMasksComeFromTheOpenNeighbours) {
    archeologySettings({});
    M mode;
    EXPECT_EQ(mode.TileMask(3, 3), 0);
    for (int32_t x = 2; x <= 4; ++x)
        for (int32_t y = 2; y <= 4; ++y)
            if (x != 3 || y != 3) cellOf(mode, x, y).land = 0;
    EXPECT_EQ(mode.TileMask(3, 3), 0xFF);
    EXPECT_STREQ(M::TileFor(mode.TileMask(3, 3)).picture, "center.png");
    EXPECT_EQ(mode.TileMask(2, 2), -1);
    // Around the open block: (5, 5) sees only its down-left neighbour (4, 4).
    EXPECT_EQ(mode.TileMask(5, 5), 0x40);
    EXPECT_STREQ(M::TileFor(0x40).picture, "full_1.png");
    EXPECT_EQ(mode.TileMask(1, 3), 0x04 | 0x20 | 0x80);
    EXPECT_EQ(mode.TileMask(3, 5), 0x08 | 0x40 | 0x80);
    // Corner cells: the sides off the board stay covered.
    cellOf(mode, 1, 0).land = 0;
    cellOf(mode, 1, 1).land = 0;
    EXPECT_EQ(mode.TileMask(0, 0), 0x04 | 0x20);
}

// A tile change starts a half-second cross-fade from the old tile to the new
// one, which then shows alone; a dug cell fades its tile out. The lower of the
// two masks (no tile counting as the greatest) is drawn first.
TEST(ArcheologyMode, TileChangesCrossFade) {
    archeologySettings({});
    auto* mode = new M();
    TestBoard t(mode);
    mode->UpdateTiles(0.1f);
    EXPECT_EQ(cellOf(*mode, 4, 4).tile, 0);
    EXPECT_EQ(cellOf(*mode, 4, 4).fade, 0);
    destroyAt(t, 4, 4, 1.0f);
    mode->UpdateTiles(0.1f);
    const auto& dug = cellOf(*mode, 4, 4);
    EXPECT_EQ(dug.tile, -1);
    EXPECT_EQ(dug.previousTile, 0);
    EXPECT_FLOAT_EQ(dug.fade, 0.5f);
    EXPECT_EQ(cellOf(*mode, 5, 4).tile, 0x01);
    EXPECT_FLOAT_EQ(cellOf(*mode, 5, 4).fade, 0.5f);
    EXPECT_EQ(cellOf(*mode, 6, 4).fade, 0);
    mode->UpdateTiles(0.3f);
    EXPECT_FLOAT_EQ(dug.fade, 0.2f);
    mode->UpdateTiles(0.3f);
    EXPECT_EQ(dug.fade, 0);

    const struct {
        int32_t tile, previous;
        float fade;
        M::TileDraw first, second;
    } cases[] = {
        // A dug cell: no tile is the greatest, so the new (none) goes first.
        {-1, 0, 0.5f, {-1, 0.0f, 0}, {0, 1.0f, 10}},
        {-1, 0, 0.1f, {-1, 1.0f, 0}, {0, 0.4f, 10}},
        // Covered again: the old "no tile" goes first, under the new one.
        {0, -1, 0.5f, {-1, 1.0f, -10}, {0, 0.0f, 0}},
        {0x04, 0x0C, 0.3f, {0x0C, 1.0f, -10}, {0x04, 0.8f, 0}},
        {0x0C, 0x04, 0.05f, {0x0C, 1.0f, 0}, {0x04, 0.2f, 10}},
    };
    for (const auto& c : cases) {
        M::ArcheologyCell cell;
        cell.tile = c.tile;
        cell.previousTile = c.previous;
        cell.fade = c.fade;
        const auto draws = M::FadeDraws(cell);
        for (const auto& [got, want] : {std::pair{draws[0], c.first}, std::pair{draws[1], c.second}}) {
            EXPECT_EQ(got.mask, want.mask) << c.tile << " " << c.previous << " " << c.fade;
            EXPECT_NEAR(got.alpha, want.alpha, 1e-5f) << c.tile << " " << c.previous << " " << c.fade;
            EXPECT_EQ(got.zBase, want.zBase) << c.tile << " " << c.previous << " " << c.fade;
        }
    }
}

// Won when the panel has counted every statue, even when the time is out;
// lost when the time runs out first. With no statues the round is won at
// the first end check.
TEST(ArcheologyMode, WinAndLoss) {
    archeologySettings({{1, 1, 1}, {2, 1, 2}});
    auto* mode = new M();
    TestBoard t(mode);
    modetest::timerOf(*mode).time.value = 0;
    EXPECT_EQ(mode->GetResult(), -1);
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) destroyAt(t, x, y, 1.0f);
    mode->UpdateElements(t.controller.get(), 2.5f, false);
    EXPECT_EQ(mode->GetResult(), 1);

    archeologySettings({});
    auto* empty = new M();
    TestBoard u(empty);
    EXPECT_EQ(targetOf(*empty).targetCount, 0);
    EXPECT_EQ(empty->GetResult(), 1);
}

// On its story level, with the level's settings, the board digs under every
// chip it destroys and the story's rounds place their single-cell statues.
TEST(ArcheologyMode, TheBoardDigsUnderDestroyedChipsOnAStoryLevel) {
    modetest::OnStoryLevel story(3, 1);
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("archeology_artifacts_on_level", 3);
    settings.SetFloat("archeology_time_to_landfall", 8.0f);
    auto* mode = new M();
    TestBoard t(mode);
    mode->BeginTutorial();
    ASSERT_EQ(mode->artifacts.size(), 3u);
    expectPlacementConsistent(*mode);
    t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"});
    const auto& a = mode->artifacts[1];
    ASSERT_TRUE(t.board().ScheduleCellAction(a.left, a.bottom, 0.01f, -1, -1, MARK_FORCED, 0, MARK_SOURCE_SWEEP));
    t.Steps(100);
    EXPECT_EQ(cellOf(*mode, a.left, a.bottom).land, 0);
    EXPECT_TRUE(mode->artifacts[1].found);
    EXPECT_EQ(mode->artifactsLeft, 2);
    int32_t open = 0;
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) open += cellOf(*mode, x, y).land == 0 ? 1 : 0;
    EXPECT_EQ(open, 1);
}
