// The common round rules: settings read at construction, the order in which
// elements are updated, the story opening layouts, crystal placement, bonus
// picking and spawning, and how a decided round ends.

#include "game/board/RoundMode.h"

#include <gtest/gtest.h>
#include <memory>

#include <set>
#include <string>
#include <vector>

#include "game/board/Bonus.h"
#include "game/board/RoundElementSeams.h"
#include "game/board/SandElements.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"

namespace {

using boardtest::TestBoard;

// The settings, the profile's game kind and shop levels and the story
// position, put back after each test.
class RoundModeTest : public testing::Test {
protected:
    // Settings are cleared before anything else because a mode reads them while it is constructed,
    // so an entry left by another test would change its colours, iron limits or bonus slots. Only
    // the values saved here are put back later. A test that writes other shared state, such as the
    // round record, leaves it changed.
    void SetUp() override {
        CGameSettings::getInstance().Clear();
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        savedKind_ = profile.gameKind;
        savedItems_ = profile.itemLevels;
        savedStage_ = CStoryStore::getInstance().storyCurrentStage;
        savedLevel_ = CStoryStore::getInstance().currentLevel;
    }
    // Runs after a failed assertion as well, so a test may return early without leaking its story
    // position or shop levels into the next one.
    void TearDown() override {
        CGameSettings::getInstance().Clear();
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.gameKind = savedKind_;
        profile.itemLevels = savedItems_;
        CStoryStore::getInstance().storyCurrentStage = savedStage_;
        CStoryStore::getInstance().currentLevel = savedLevel_;
        // The update-order test installs a factory whose elements only log their keys. Dropping it
        // here keeps later modes from being built out of those recorders.
        setRoundElementFactory(nullptr);
    }
    // Stage and level count from zero, so (0, 2) is the level the cases below call story 1-3. It
    // also sets the game kind to story, so a test that wants a quest or a puzzle must set the kind
    // after this call.
    static void PlayStory(int stage, int level) {
        CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameStory;
        CStoryStore::getInstance().storyCurrentStage = stage;
        CStoryStore::getInstance().currentLevel = level;
    }

private:
    int32_t savedKind_ = 0;
    std::array<ItemLevel, CPlayerProfile::ItemCount> savedItems_{};
    int32_t savedStage_ = 0, savedLevel_ = 0;
};

TEST_F(RoundModeTest, SettingsGiveColoursIronAndBonusSlots) {
    struct Case {
        const char* mask;  // null: not set
        uint32_t colours;
    };
    // Each known letter adds one bit in either case, and other characters are skipped. "R g B"
    // gives 7, "y" 32 and "Wp" 80, which leaves 8 for "o" in the full 127. A mask without a known
    // letter, such as "zq!", falls back to 7, while a mask that was not set at all allows all 127.
    const Case masks[] = {
        {nullptr, 127}, {"y", 32}, {"", 7}, {"zq!", 7}, {"R g B", 7}, {"bgoprwy", 127}, {"Wp", 64 | 16},
    };
    for (const Case& c : masks) {
        CGameSettings::getInstance().Clear();
        if (c.mask) CGameSettings::getInstance().SetText("colors_mask", c.mask);
        // Built after the entry is written, since a mode made earlier would still hold the
        // previous mask.
        CRoundMode mode;
        EXPECT_EQ(mode.colorsMask, c.colours) << (c.mask ? c.mask : "(default)");
    }
    {
        CGameSettings::getInstance().Clear();
        CRoundMode defaults;
        EXPECT_EQ(defaults.ironMax, 5);
        EXPECT_FLOAT_EQ(defaults.ironChance, 0.1f);
        // An entry of the wrong type keeps the default.
        CGameSettings::getInstance().SetText("iron_max", "9");
        // The text "9" above is not converted, so the iron limit stays 5, while this float has the
        // expected type and replaces the default 0.1.
        CGameSettings::getInstance().SetFloat("iron_chance", 0.25f);
        CRoundMode set;
        EXPECT_EQ(set.ironMax, 5);
        EXPECT_FLOAT_EQ(set.ironChance, 0.25f);
    }

    // A slot's level is the shop level clamped to the stage's min and max (defaults 0 and 4).
    struct Slot {
        const char* what;
        int item;
        const char* maxKey;
        const char* minKey;
        int owned, stageMax, stageMin;  // -1: not set
        int kind, level;
    };
    // The item and the kind are separate numberings: the first picks the profile's shop level, the
    // second the mode's slot. Traced through the clamp, owned 7 with no stage limits gives 4,
    // owned 3 with a maximum of 1 gives 1, and owned 0 with a minimum of 2 gives 2, so a stage can
    // lend a bonus the player does not own.
    const Slot slots[] = {
        {"owned level", CPlayerProfile::BonusDynamite, "bonus_dynamite_stage_max", "bonus_dynamite_stage_min", 2, -1,
         -1, BONUS_DYNAMITE, 2},
        {"capped by the default max", CPlayerProfile::BonusLightning, "bonus_lightning_stage_max",
         "bonus_lightning_stage_min", 7, -1, -1, BONUS_LIGHTNING, 4},
        {"capped by the stage", CPlayerProfile::BonusExtratime, "bonus_extra_time_stage_max",
         "bonus_extra_time_stage_min", 3, 1, -1, BONUS_EXTRA_TIME, 1},
        {"raised by the stage", CPlayerProfile::BonusMultiplier, "bonus_score_multiplier_stage_max",
         "bonus_score_multiplier_stage_min", 0, -1, 2, BONUS_SCORE_MULTIPLIER, 2},
        {"not owned: off", CPlayerProfile::BonusHint, "bonus_hint_stage_max", "bonus_hint_stage_min", 0, -1, -1,
         BONUS_HINT, 0},
        {"switched off by the stage", CPlayerProfile::BonusOnecolor, "bonus_color_discard_stage_max",
         "bonus_color_discard_stage_min", 3, 0, -1, BONUS_COLOR_DISCARD, 0},
    };
    for (const Slot& s : slots) {
        CGameSettings::getInstance().Clear();
        // Every shop level goes back to zero, so that only the item under test can raise a slot.
        CPlayerProfile::getInstance().itemLevels = {};
        CPlayerProfile::getInstance().itemLevels[static_cast<size_t>(s.item)].current_level =
            static_cast<int16_t>(s.owned);
        // Zero is a real limit here, as a maximum of 0 switches the bonus off even when its level
        // is 3. That is why -1 stands for an entry left out.
        if (s.stageMax >= 0) CGameSettings::getInstance().SetInt(s.maxKey, s.stageMax);
        if (s.stageMin >= 0) CGameSettings::getInstance().SetInt(s.minKey, s.stageMin);
        CRoundMode mode;
        const CRoundMode::BonusSlot& slot = mode.bonusSlots[static_cast<size_t>(s.kind)];
        EXPECT_EQ(slot.level, s.level) << s.what;
        // Level 0 and a disabled slot go together: a slot is enabled exactly when its clamped
        // level is not zero.
        EXPECT_EQ(slot.enabled, s.level != 0) << s.what;
    }
}

// Shared by all recorders, which append their key as they are updated. It has to be cleared before
// each pass that is compared.
std::vector<std::string> g_updates;

class RecordingElement : public CRoundElement {
public:
    explicit RecordingElement(std::string key) : key_(std::move(key)) {}
    // The controller is never touched, which is what lets the test below pass null for it.
    void Update(CGameController*, float) override { g_updates.push_back(key_); }

private:
    std::string key_;
};

TEST_F(RoundModeTest, ElementsUpdateByDepthThenKeyInTwoPasses) {
    // Installed before the mode is built, because the standard elements come from this factory.
    // They turn up in the log without the test adding them.
    setRoundElementFactory([](const std::string& key) -> std::unique_ptr<CRoundElement> {
        return std::make_unique<RecordingElement>(key);
    });
    CRoundMode mode;
    // A mode's own element joins by its depth: equal depth in key order.
    auto* target = new RecordingElement("target");
    // The raw pointer is used to set the depth before AddElement takes ownership. At -100 the
    // element joins the first pass, between the head and the timer. At 50 the panel below lands in
    // the second pass.
    placeElement(*target, 0, 0, -100);
    mode.AddElement("target", std::unique_ptr<CRoundElement>(target));
    auto* panel = new RecordingElement("a_panel");
    placeElement(*panel, 0, 0, 50);
    mode.AddElement("a_panel", std::unique_ptr<CRoundElement>(panel));

    g_updates.clear();
    mode.UpdateElements(nullptr, 0.25f, false);
    EXPECT_EQ(g_updates, (std::vector<std::string>{"background", "gamefield", "head", "target", "timer", "jewels",
                                                   "sand", "scores"}));
    g_updates.clear();
    // The flag selects the other group of elements. No key appears in both lists, so an element is
    // updated once for each pair of calls.
    mode.UpdateElements(nullptr, 0.25f, true);
    EXPECT_EQ(g_updates, (std::vector<std::string>{"a_panel", "lose_sequence", "start_sequence", "win_sequence"}));
    // Both passes add to the round time.
    EXPECT_FLOAT_EQ(mode.roundTime, 0.5f);
}

// Asks the mode for a chip for each cell and keeps only its kind. The chip is destroyed at the end
// of the statement and never enters a cell, so the board's contents do not change between calls.
std::vector<uint32_t> createdKinds(TestBoard& t) {
    std::vector<uint32_t> kinds;
    // Rows run from the bottom up and cells from left to right, so cell (3, 2) is entry 2 * 8 + 3
    // = 19. layoutKinds must produce the same order for the lists to be comparable.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            kinds.push_back(t.mode().CreateChip(&t.board(), static_cast<float>(x), 10, x, y, 0, 2, 30)->kind);
        }
    return kinds;
}

// Takes the bottom row first, the reverse of the pictures given to Fill, whose last string is row
// 0.
std::vector<uint32_t> layoutKinds(const std::vector<std::string>& rowsBottomUp) {
    std::vector<uint32_t> kinds;
    for (const std::string& row : rowsBottomUp)
        for (char c : row) kinds.push_back(boardtest::kindOfLetter(c));
    return kinds;
}

TEST_F(RoundModeTest, FirstStoryLevelsOpenOnFixedLayouts) {
    const std::vector<uint32_t> a =
        layoutKinds({"wgvvrrgg", "gvggvbbr", "rwrgrbgg", "wbwwgwbb", "vrwbbgwb", "vbggrrww", "gwwrwbbr", "bgwrgvgw"});
    // Differs from the first layout only in its third and fourth strings, the rows y = 2 and y =
    // 3.
    const std::vector<uint32_t> b =
        layoutKinds({"wgvvrrgg", "gvggvbbr", "wrwggrgg", "rbrwrwrb", "vrwbbgwb", "vbggrrww", "gwwrwbbr", "bgwrgvgw"});
    const std::vector<uint32_t> c =
        layoutKinds({"vgbvgwbr", "vrwrvwgg", "gwrgwgbb", "gbgvrggr", "brvgrvvg", "brvrwwvw", "rwrwvwbb", "bwrgbrww"});
    const struct {
        const char* what;
        int kind, stage, level;
        bool firstFill;
        const std::vector<uint32_t>* layout;  // null: random
    } cases[] = {
        {"story 1-1", CPlayerProfile::GameStory, 0, 0, true, &a},
        {"story 1-2", CPlayerProfile::GameStory, 0, 1, true, &a},
        {"story 1-3", CPlayerProfile::GameStory, 0, 2, true, &b},
        {"story 2-2", CPlayerProfile::GameStory, 1, 1, true, &c},
        {"story 1-2 after the first fill", CPlayerProfile::GameStory, 0, 1, false, nullptr},
        {"story 1-4", CPlayerProfile::GameStory, 0, 3, true, nullptr},
        {"story 2-1", CPlayerProfile::GameStory, 1, 0, true, nullptr},
        {"quest at the same place", CPlayerProfile::GameQuest, 0, 0, true, nullptr},
        {"puzzle at the same place", CPlayerProfile::GamePuzzle, 0, 1, true, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        PlayStory(k.stage, k.level);
        // PlayStory has just set the story kind, so the case's own kind must be written after it.
        // Otherwise the quest and puzzle cases would open on the fixed layouts.
        CPlayerProfile::getInstance().gameKind = k.kind;
        TestBoard t;
        // The fixed layouts apply to the first fill only, so the flag is set before any chip is
        // asked for.
        t.board().firstFill = k.firstFill;
        const std::vector<uint32_t> kinds = createdKinds(t);
        if (k.layout) {
            EXPECT_EQ(kinds, *k.layout);
        } else {
            // A random fill is compared with all three layouts, not just the one nearest in the
            // story. Matching one by luck would take 64 agreeing draws, so the check is stable in
            // practice.
            for (const std::vector<uint32_t>* layout : {&a, &b, &c}) EXPECT_NE(kinds, *layout);
        }
    }
}

TEST_F(RoundModeTest, IronChipsStayUnderTheirLimit) {
    // With a chance of 1 each new chip would be iron, so only the limit can explain a chip that is
    // not.
    CGameSettings::getInstance().SetFloat("iron_chance", 1.0f);
    CGameSettings::getInstance().SetInt("iron_max", 2);
    TestBoard t;
    t.Fill({
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "........",
        "i.......",
    });
    // One iron chip is already on the board and the limit is 2, so this one may still be iron. The
    // released pointer is owned by nobody until it is put into a cell.
    CChip* iron = t.mode().CreateChip(&t.board(), 1, 10, 1, 0, 0, 2, 30).release();
    EXPECT_EQ(iron->kind, CHIP_TYPE_IRON);
    EXPECT_EQ(iron->markMask, 5u);
    t.board().cells[1][0].chip = iron;  // the board deletes it
    // Two iron chips now fill the limit. Each chip made here is dropped at the end of its turn, so
    // the count stays at 2 and all twenty tries meet the same condition.
    for (int i = 0; i < 20; ++i) {
        const std::unique_ptr<CChip> chip = t.mode().CreateChip(&t.board(), 2, 10, 2, 0, 0, 2, 30);
        EXPECT_NE(chip->kind, CHIP_TYPE_IRON);
        EXPECT_EQ(chip->markMask, 7u);
    }
}

// Returns the number of crystals and lists the cells holding them, which differ when one chip
// carries several. The list is emptied first so it can be reused, and it is ordered by column and
// then by row, the order the expected lists must follow.
int crystalsAt(const CBoard& b, std::vector<std::pair<int, int>>& cells) {
    int total = 0;
    cells.clear();
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (b.cells[x][y].chip && b.cells[x][y].chip->crystals > 0) {
                total += b.cells[x][y].chip->crystals;
                cells.emplace_back(x, y);
            }
    return total;
}

TEST_F(RoundModeTest, CrystalsGoOnNewChipsWithinTheAllowance) {
    const std::vector<std::string> full = {"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg",
                                           "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"};
    // Cell codes from 0 to 63 name the whole board as new. Codes 0 to 4 further down are the first
    // five cells of the bottom row.
    std::vector<int32_t> all;
    for (int code = 0; code < 64; ++code) all.push_back(code);
    std::vector<std::pair<int, int>> cells;

    // The first story level: four crystals on fixed cells of the first fill, whatever the allowance, and never later.
    PlayStory(0, 0);
    {
        TestBoard t;
        t.Fill(full);
        auto* jewels = dynamic_cast<CJewelsElement*>(t.mode().GetElement("jewels"));
        ASSERT_NE(jewels, nullptr);
        // An allowance of 0 would forbid any crystal, so the four that appear can only come from
        // the fixed cells.
        jewels->allowance = 0;
        t.board().firstFill = true;
        t.mode().PlaceCrystals(all.data(), 64);
        EXPECT_EQ(crystalsAt(t.board(), cells), 4);
        EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{2, 2}, {3, 2}, {3, 6}, {5, 7}}));
        EXPECT_EQ(jewels->crystalsOnBoard, 4);
        // Now the allowance is generous but the fill is no longer the first, and the total still
        // stays at 4.
        jewels->allowance = 50;
        t.board().firstFill = false;
        t.mode().PlaceCrystals(all.data(), 64);
        EXPECT_EQ(crystalsAt(t.board(), cells), 4);
    }

    // Elsewhere: up to the allowance, only on the new chips, only colour chips without crystals.
    PlayStory(0, 1);
    {
        TestBoard t;
        t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "iirgbrgb"});
        auto* jewels = dynamic_cast<CJewelsElement*>(t.mode().GetElement("jewels"));
        jewels->allowance = 3;
        // The tube's count and the chip's crystal are set together, since the test bypasses the
        // code that normally keeps them in step.
        jewels->crystalsOnBoard = 1;
        t.board().cells[2][0].chip->crystals = 1;
        const int32_t codes[] = {0, 1, 2, 3, 4};  // two iron chips, one with a crystal, two free chips
        t.mode().PlaceCrystals(codes, 5);
        // An allowance of 3 less the 1 on the board leaves 2 to place. Cells 0 and 1 are iron and
        // cell 2 already has a crystal, so exactly cells 3 and 4 remain, and the result does not
        // depend on any random choice.
        EXPECT_EQ(crystalsAt(t.board(), cells), 3);
        EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{2, 0}, {3, 0}, {4, 0}}));
        EXPECT_EQ(jewels->crystalsOnBoard, 3);
        // The allowance is used up.
        const int32_t more[] = {5, 6, 7};
        // These three chips could all take a crystal, but 3 - 3 leaves nothing to place.
        t.mode().PlaceCrystals(more, 3);
        EXPECT_EQ(crystalsAt(t.board(), cells), 3);
    }
}

TEST_F(RoundModeTest, BonusKindsFollowGroupSizeAndEnabledSlots) {
    const struct {
        const char* what;
        std::set<int> enabled;
        int groupSize;
        // The numbers are the BONUS_ kinds used as slot indices, and -1 is what PickBonusKind
        // returns when nothing can be spawned.
        std::set<int> picked;  // every kind a pick can give; {-1}: none
    } cases[] = {
        {"three never", {0, 1, 2, 3, 4, 5}, 3, {-1}},
        {"four from dynamite, lightning and hint", {0, 1, 2, 3, 4, 5}, 4, {0, 1, 4}},
        {"four without them spawns nothing", {2, 3, 5}, 4, {-1}},
        {"four with the hint alone", {4}, 4, {4}},
        {"five from every enabled slot", {0, 1, 2, 3, 4, 5}, 5, {0, 1, 2, 3, 4, 5}},
        {"six from the long ones too", {2, 5}, 6, {2, 5}},
        {"five with no slot", {}, 5, {-1}},
    };
    CRoundMode mode;
    for (const auto& c : cases) {
        // One mode serves all the cases, so every slot is rewritten each time, the disabled ones
        // included.
        for (int kind = 0; kind < BONUS_KIND_COUNT; ++kind)
            mode.bonusSlots[static_cast<size_t>(kind)] = {c.enabled.count(kind) != 0, 1};
        std::set<int> picked;
        // Repeated so that the set holds every kind that can come up. If six kinds are drawn
        // evenly, the chance that 300 picks miss one of them is about 1 in 10 to the 23rd.
        for (int i = 0; i < 300; ++i) picked.insert(mode.PickBonusKind(c.groupSize));
        EXPECT_EQ(picked, c.picked) << c.what;
    }
}

TEST_F(RoundModeTest, SpawnedBonusesLandOnTheChosenCellOnceThenAtRandom) {
    TestBoard t;
    t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"});
    CRoundMode& mode = t.mode();
    // Only the hint stays enabled, and it is allowed from a group of four, so the kind of each
    // spawn is known in advance. Level 3 shows that the bonus takes its level from the slot.
    for (auto& slot : mode.bonusSlots) slot = {false, 0};
    mode.bonusSlots[BONUS_HINT] = {true, 3};
    // Adds a cell once for each bonus on its chip, so the size counts bonuses even if two of them
    // share a chip.
    auto bonusCells = [&] {
        std::vector<std::pair<int, int>> cells;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                const CChip* chip = t.board().cells[x][y].chip;
                if (!chip) continue;
                for (const auto& bonus : chip->bonuses) {
                    EXPECT_EQ(builtInBonusKind(bonus.get()), BONUS_HINT);
                    EXPECT_EQ(bonus->level, 3);
                    cells.emplace_back(x, y);
                }
            }
        return cells;
    };
    mode.SetNextBonusCell(5, 2);
    mode.SpawnBonus(&t.board(), 4);
    EXPECT_EQ(bonusCells(), (std::vector<std::pair<int, int>>{{5, 2}}));
    // The chosen cell serves a single spawn and is then forgotten.
    EXPECT_FALSE(mode.nextBonusCellSet);
    mode.SpawnBonus(&t.board(), 3);  // too short: nothing
    EXPECT_EQ(bonusCells().size(), 1u);
    // No cell is chosen any more, so the chip is random and only the number of bonuses can be
    // checked.
    mode.SpawnBonus(&t.board(), 4);
    EXPECT_EQ(bonusCells().size(), 2u);

    // A chosen cell without a chip gets no bonus, and no other chip gets
    // one in its place: the draw is not even made.
    delete t.board().cells[0][7].chip;
    // The board deletes the chips in its cells, so the pointer must be nulled after the delete,
    // both to make the cell empty and to avoid a second delete.
    t.board().cells[0][7].chip = nullptr;
    mode.SetNextBonusCell(0, 7);
    // The sequence is rehearsed first: seed, skip one draw, note the next. After the same seed, a
    // spawn that draws only the kind leaves the generator at the noted value, while an extra draw
    // for a chip would shift it.
    kiln::seedRandom(5);
    static_cast<void>(kiln::randomInt());  // the kind's draw
    const int nextDraw = kiln::randomInt();
    kiln::seedRandom(5);
    mode.SpawnBonus(&t.board(), 5);
    EXPECT_EQ(bonusCells().size(), 2u);
    EXPECT_FALSE(mode.nextBonusCellSet);
    EXPECT_EQ(kiln::randomInt(), nextDraw) << "no draw of a chip";
}

// A mode whose outcome the test dictates: 1 is won, -1 is lost and 0 is undecided. The counter
// shows whether CheckRoundEnd really asked again.
class DecidedMode : public CRoundMode {
public:
    int32_t GetResult() override {
        ++asked;
        return result;
    }
    int32_t result = 0;
    int asked = 0;
};

TEST_F(RoundModeTest, DecidedRoundsEndOnceWonAndKeepAskingWhenLost) {
    {
        TestBoard t;
        EXPECT_FALSE(t.mode().CheckRoundEnd()) << "a common round never ends by itself";
        EXPECT_EQ(t.board().phase, BOARD_PLAYING);
    }
    {
        // The mode is handed to the TestBoard and not deleted here, so the pointer may be used
        // only while that board lives.
        auto* lost = new DecidedMode;
        lost->result = -1;
        lost->fireBonusesAtEnd = false;
        TestBoard t(lost);
        // Starts opposite to the mode's setting, so the false found at the end shows that the
        // mode's choice was copied to the board.
        t.board().fireBonusesAtEnd = true;
        EXPECT_TRUE(lost->CheckRoundEnd());
        EXPECT_TRUE(lost->CheckRoundEnd());
        EXPECT_EQ(lost->asked, 2);
        // A lost round is not marked finished, which is why the second check asks for the result
        // again and answers true once more.
        EXPECT_FALSE(lost->finished);
        EXPECT_EQ(t.board().phase, BOARD_LOST_PENDING);
        EXPECT_FALSE(t.board().fireBonusesAtEnd);
    }
    {
        auto* won = new DecidedMode;
        won->result = 1;
        TestBoard t(won);
        won->AddElement("timer", nullptr);  // a round without a timer
        // A value set beforehand makes it visible that the medal was left alone, not merely zero
        // from the start.
        CPlayerProfile::getInstance().roundRecord.medal = 2;
        t.board().clock = 12.5f;
        EXPECT_TRUE(won->CheckRoundEnd());
        // The first check marked the round finished, so this one returns false without asking, and
        // the count stays at 1.
        EXPECT_FALSE(won->CheckRoundEnd());
        EXPECT_EQ(won->asked, 1);
        EXPECT_TRUE(won->finished);
        EXPECT_EQ(t.board().phase, BOARD_WON_PENDING);
        EXPECT_FLOAT_EQ(CPlayerProfile::getInstance().roundRecord.roundTime, 12.5f);
        EXPECT_EQ(CPlayerProfile::getInstance().roundRecord.medal, 2) << "no round timer: the medal stays";
    }
    {
        // A forced win fires the bonuses left whatever the mode says.
        auto* forced = new DecidedMode;
        forced->fireBonusesAtEnd = false;
        TestBoard t(forced);
        t.board().clock = 3.0f;
        // The result is still 0 here, so the round ends because of this call and not because the
        // mode reports a win.
        t.controller->ForceWin();
        EXPECT_TRUE(forced->finished);
        EXPECT_TRUE(t.board().fireBonusesAtEnd);
        EXPECT_EQ(t.board().phase, BOARD_WON_PENDING);
        EXPECT_EQ(t.controller->levelState, CGameController::kEndCheck);
        EXPECT_FLOAT_EQ(CPlayerProfile::getInstance().roundRecord.roundTime, 3.0f);
    }
}

}  // namespace
