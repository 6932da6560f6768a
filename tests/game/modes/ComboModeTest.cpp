#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/modes/ComboMode.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/support/TestSupport.h"

using boardtest::TestBoard;

namespace {

constexpr uint32_t R = CHIP_TYPE_RED, G = CHIP_TYPE_GREEN, B = CHIP_TYPE_BLUE;

void comboSettings(int32_t count, int32_t minimum, int32_t maximum) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
    settings.SetInt("combo_mode_combo_count", count);
    settings.SetInt("combo_mode_combo_lenth_min", minimum);
    settings.SetInt("combo_mode_combo_lenth_max", maximum);
}

CComboMode::Combo comboOf(std::initializer_list<uint32_t> colours) {
    CComboMode::Combo combo;
    for (uint32_t c : colours) combo.push_back({c, false});
    return combo;
}

// A mode whose combos are the given rows.
void setCombos(CComboMode& mode, std::initializer_list<CComboMode::Combo> rows) {
    mode.combos.assign(rows.begin(), rows.end());
    mode.combosLeft = static_cast<int32_t>(mode.combos.size());
    mode.current = 0;
}

std::vector<bool> filledOf(const CComboMode::Combo& combo) {
    std::vector<bool> filled;
    for (const auto& item : combo) filled.push_back(item.filled);
    return filled;
}

}  // namespace

// Combo lengths stay within the range, every one of them is drawn, and each
// item is an unfilled colour of the round's mask. A range given the wrong way
// round is swapped and one holding lengths below one is raised to one, each
// with a line in the log instead of an empty combo or a draw modulo zero.
TEST(ComboMode, CombosLieWithinTheLengthRange) {
    const struct {
        int32_t minimum, maximum;
        int32_t low, high;
        bool logged;
    } cases[] = {
        {2, 5, 2, 5, false}, {3, 3, 3, 3, false}, {5, 2, 2, 5, true},   {4, 3, 3, 4, true},
        {0, 2, 1, 2, true},  {0, 0, 1, 1, true},  {-3, -6, 1, 1, true}, {1, 1, 1, 1, false},
    };
    kiln::seedRandom(5);
    for (const auto& c : cases) {
        comboSettings(60, c.minimum, c.maximum);
        CGameSettings::getInstance().SetText("colors_mask", "rgb");
        testsupport::CapturedOutput log;
        CComboMode mode;
        EXPECT_EQ(log.text().find("Combo: length range") != std::string::npos, c.logged)
            << c.minimum << ".." << c.maximum << ": " << log.text();
        ASSERT_EQ(mode.combos.size(), 60u);
        std::set<size_t> lengths;
        for (const auto& combo : mode.combos) {
            lengths.insert(combo.size());
            for (const auto& item : combo) {
                EXPECT_TRUE(item.colour == R || item.colour == G || item.colour == B) << item.colour;
                EXPECT_FALSE(item.filled);
            }
        }
        EXPECT_EQ(*lengths.begin(), static_cast<size_t>(c.low)) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(*lengths.rbegin(), static_cast<size_t>(c.high)) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(lengths.size(), static_cast<size_t>(c.high - c.low + 1));
    }
    // The defaults: four combos of two to five colours.
    CGameSettings::getInstance().Clear();
    CComboMode defaults;
    EXPECT_EQ(defaults.combosLeft, 4);
    ASSERT_EQ(defaults.combos.size(), 4u);
    for (const auto& combo : defaults.combos) {
        EXPECT_GE(combo.size(), 2u);
        EXPECT_LE(combo.size(), 5u);
    }
}

// The walk over a swap's line colours: each fills the first open item of its
// colour; a completed combo moves on and the walk restarts at the first
// colour still free, so a second line can fill the next combo; colours after
// the last combo are ignored.
TEST(ComboMode, SwapColoursWalkTheCombos) {
    const struct {
        const char* what;
        std::initializer_list<CComboMode::Combo> combos;
        std::vector<uint32_t> colours;
        int32_t current;
        std::vector<bool> filledAfter;  // of the combo current afterwards (or the last one)
    } cases[] = {
        {"one colour fills one item", {comboOf({R, G}), comboOf({B})}, {R}, 0, {true, false}},
        {"the first open item of the colour", {comboOf({R, R, G})}, {R, R}, 0, {true, true, false}},
        {"a colour not wanted fills nothing", {comboOf({R, G})}, {B}, 0, {false, false}},
        {"the second line fills the next combo", {comboOf({R}), comboOf({G, B})}, {R, G}, 1, {true, false}},
        {"a colour left free fills the next combo", {comboOf({G}), comboOf({R, B})}, {R, G}, 1, {true, false}},
        {"both combos completed by one swap", {comboOf({R}), comboOf({G})}, {R, G}, 2, {true}},
        {"a spent colour fills nothing more", {comboOf({R}), comboOf({R})}, {R}, 1, {false}},
        {"after the last combo nothing counts", {comboOf({R})}, {R, R}, 1, {true}},
    };
    comboSettings(1, 1, 1);
    for (const auto& c : cases) {
        CComboMode mode;
        setCombos(mode, c.combos);
        mode.FillFrom(c.colours);
        EXPECT_EQ(mode.current, c.current) << c.what;
        EXPECT_EQ(mode.combosLeft, static_cast<int32_t>(c.combos.size()) - c.current) << c.what;
        const size_t shown = std::min(static_cast<size_t>(c.current), mode.combos.size() - 1);
        EXPECT_EQ(filledOf(mode.combos[shown]), c.filledAfter) << c.what;
    }
}

// Only the groups holding a chip the player moved count, in group order, and
// only at the first group index of a pass; lines of falling chips fill
// nothing.
TEST(ComboMode, OnlyTheSwapsLinesCount) {
    comboSettings(1, 1, 1);
    CComboMode mode;
    setCombos(mode, {comboOf({R, G, B})});
    MatchRecord red{0, static_cast<int32_t>(R)}, green{1, static_cast<int32_t>(G)}, blue{2, static_cast<int32_t>(B)};
    MatchGroup groups[3] = {{&red}, {&green}, {&blue}};
    const uint8_t fallen[3] = {0, 0, 0};
    const uint8_t swapped[3] = {0, 1, 1};
    const int32_t order[3] = {0, 1, 2};
    mode.OnMatch(groups, 3, 0, fallen, order);
    EXPECT_EQ(filledOf(mode.combos[0]), (std::vector<bool>{false, false, false}));
    mode.OnMatch(groups, 3, 1, swapped, order);
    EXPECT_EQ(filledOf(mode.combos[0]), (std::vector<bool>{false, false, false}));
    mode.OnMatch(groups, 3, 0, swapped, order);
    EXPECT_EQ(filledOf(mode.combos[0]), (std::vector<bool>{false, true, true}));
}

// A real swap on the board making a red and a blue line completes a combo of
// those two; the completed row slides 600 pixels within a second and the
// list moves up one row within a second and a half; the round is then won.
TEST(ComboMode, ASwapOnTheBoardCompletesTheCombo) {
    comboSettings(1, 1, 1);
    auto* mode = new CComboMode();
    TestBoard t(mode);
    setCombos(*mode, {comboOf({B, R})});
    t.Fill({"........", "........", "........", "........", "........", "........", "........", "rrbrbb.."});
    ASSERT_TRUE(t.board().HandleClick(2, 0));
    ASSERT_TRUE(t.board().HandleClick(3, 0));
    while (t.board().groupCount == 0 && t.board().clock < 1) t.Steps(1);
    EXPECT_EQ(mode->current, 1);
    EXPECT_EQ(mode->GetResult(), 1);
    mode->UpdateElements(t.controller.get(), 0.4f, false);
    EXPECT_GT(mode->slide.value, 200.0f);
    EXPECT_EQ(mode->listOffsetPixels, 0);
    mode->UpdateElements(t.controller.get(), 1.2f, false);
    EXPECT_NEAR(mode->slide.value, 600.0f, 1e-2f);
    EXPECT_EQ(mode->listOffsetPixels, CComboMode::kRowStep);
}

// Combos left against 0, then the round timer.
TEST(ComboMode, WinOnTheCombosLoseOnTheTime) {
    const struct {
        int32_t left;
        bool timeOver;
        int32_t result;
    } cases[] = {{2, false, 0}, {1, true, -1}, {0, false, 1}, {0, true, 1}, {-1, false, 1}};
    for (const auto& c : cases) {
        comboSettings(2, 2, 5);
        TestBoard t(new CComboMode());
        auto& mode = dynamic_cast<CComboMode&>(t.mode());
        mode.combosLeft = c.left;
        if (c.timeOver) dynamic_cast<CTimerElement&>(*mode.GetElement("timer")).time.value = 0;
        EXPECT_EQ(mode.GetResult(), c.result) << c.left << (c.timeOver ? " time over" : "");
    }
    // No combo asked for: won at the first check.
    comboSettings(0, 2, 5);
    CComboMode none;
    EXPECT_TRUE(none.combos.empty());
    EXPECT_EQ(none.GetResult(), 1);
}
