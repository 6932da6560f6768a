// The scorer: points, praise, texts and size classes of scoring events under
// a fixed tuning, the praise of fast and bonus-rich cascades, and how added
// points reach the displayed score and the listeners.

#include "game/board/Scorer.h"

#include <gtest/gtest.h>
#include <memory>

#include <string>
#include <vector>

#include "game/board/BoardSimulation.h"
#include "game/board/SandElements.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

const char* const kTuning = R"(<?xml version="1.0" encoding="utf-8"?>
<document>
  <resource id="ScoreForMatch3" type="int">50</resource>
  <resource id="ScoreForChip" type="int">10</resource>
  <resource id="ScoreForJewel" type="int">100</resource>
  <resource id="ScoreForBonus" type="int">150</resource>
  <resource id="ComboWeight" type="float">0.25</resource>
  <resource id="UseCrystalMultiplierForAllScore" type="int">0</resource>
  <resource id="score_value_for_enjoy_five_match3_two_seconds" type="int">500</resource>
  <resource id="score_value_for_enjoy_three_bonuses" type="int">400</resource>
  <resource id="score_value_for_enjoy_seven" type="int">700</resource>
  <resource id="score_value_for_enjoy_five" type="int">300</resource>
  <resource id="score_value_for_enjoy_double_match3" type="int">200</resource>
  <resource id="score_value_for_enjoy_two_crystals" type="int">200</resource>
  <resource id="score_value_for_enjoy_three_crystals" type="int">300</resource>
</document>
)";

class ScorerTest : public testing::Test {
protected:
    void SetUp() override {
        std::string errors;
        ASSERT_TRUE(kiln::ResourceManager::getInstance().loadList(kTuning, 0, 0, errors, true)) << errors;
        reloadScoreTuning();
        CPlayerProfile::getInstance().roundRecord = RoundRecord{};
    }
    void TearDown() override {
        ASSERT_TRUE(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
        reloadScoreTuning();
    }
    // A match event as the match effect fills it in.
    void MatchEvent(int size, int bonuses = 0, bool doubleMatch = false) {
        scorer().BeginEvent();
        scorer().comboCount += 1;
        scorer().doubleMatch = doubleMatch;
        scorer().matchLength = scorer().chips = size;
        scorer().bonuses = bonuses;
    }
    struct Result {
        int32_t points = 0, sizeClass = 0;
        std::u16string a, b, c, d;
    };
    Result Evaluate() {
        Result r;
        scorer().Evaluate(r.points, r.sizeClass, r.a, r.b, r.c, r.d);
        return r;
    }
    CScorer& scorer() { return *board.board().scorer; }

    boardtest::TestBoard board;
};

std::u16string praiseText(const char* key) {
    return key ? kiln::LocaleManager::getInstance().getText(key) : std::u16string();
}

TEST_F(ScorerTest, EventsScoreByTheTable) {
    struct Case {
        const char* what;
        int matchLength;  // 0: a single chip
        int chips, bonuses, crystals, combo, multiplier, extraPerChip, sizeAdjust, frenzy, collected;
        bool doubleMatch;
        int points, sizeClass;
        std::u16string a;
        const char* praise;
        std::u16string c, d;
    };
    const Case cases[] = {
        {"three in a row", 3, 3, 0, 0, 1, 1, 0, 0, 0, 0, false, 50, 0, u"50", nullptr, u"1", u""},
        {"four: two lines' worth", 4, 4, 0, 0, 1, 1, 0, 0, 0, 0, false, 100, 0, u"100", nullptr, u"1", u""},
        {"five: three and praise", 5, 5, 0, 0, 1, 1, 0, 0, 0, 0, false, 450, 0, u"+450", "enjoy_five", u"1", u""},
        {"seven", 7, 7, 0, 0, 1, 1, 0, 0, 0, 0, false, 950, 0, u"+950", "enjoy_seven", u"1", u""},
        {"second group of a swap", 3, 3, 0, 0, 1, 1, 0, 0, 0, 0, true, 250, 0, u"+250", "enjoy_double_match3", u"1",
         u""},
        {"second of a cascade: a quarter more, truncated", 3, 3, 0, 0, 2, 1, 0, 0, 0, 0, false, 62, 0, u"62", nullptr,
         u"2", u""},
        {"third of a cascade: half more", 4, 4, 0, 0, 3, 1, 0, 0, 0, 0, false, 150, 0, u"150", nullptr, u"3", u""},
        {"a fired bonus", 3, 3, 1, 0, 1, 1, 0, 0, 0, 0, false, 200, 0, u"200", nullptr, u"1", u""},
        {"bonus multiplier on a match shows the combo", 3, 3, 1, 0, 1, 2, 0, 0, 0, 0, false, 400, 0, u"200x2=400",
         nullptr, u"1", u"2"},
        {"400 points times 3", 0, 1, 0, 0, 0, 3, 390, -1, 0, 0, false, 1200, 0, u"400x3=1200", nullptr, u"0", u"3"},
        {"frenzy doubles", 3, 3, 0, 0, 1, 1, 0, 0, 1, 0, false, 100, 0, u"100", nullptr, u"1", u""},
        {"x3 frenzy triples", 3, 3, 0, 0, 1, 1, 0, 0, 2, 0, false, 150, 0, u"150", nullptr, u"1", u""},
        {"a chip", 0, 1, 0, 0, 0, 1, 0, -1, 0, 0, false, 10, 0, u"10", nullptr, u"", u""},
        {"a chip with extra points", 0, 1, 0, 0, 0, 1, 5, -1, 0, 0, false, 15, 0, u"15", nullptr, u"", u""},
        {"a crystal chip", 0, 1, 0, 1, 0, 1, 0, -1, 0, 0, false, 110, 0, u"110", nullptr, u"", u""},
        {"two crystals", 0, 1, 0, 2, 0, 1, 0, -1, 0, 0, false, 410, 0, u"+410", "enjoy_two_crystals", u"", u""},
        {"three crystals", 0, 1, 0, 3, 0, 1, 0, -1, 0, 0, false, 610, 0, u"+610", "enjoy_three_crystals", u"", u""},
        {"12 crystals collected: crystals count 3 times", 0, 1, 0, 1, 0, 1, 0, -1, 0, 12, false, 310, 0, u"310",
         nullptr, u"", u""},
        {"50 collected: the multiplier stops at 8", 0, 1, 0, 1, 0, 1, 0, -1, 0, 50, false, 810, 0, u"810", nullptr, u"",
         u""},
        {"1050 points: small", 0, 1, 0, 0, 0, 1, 1040, 0, 0, 0, false, 1050, 0, u"1050", nullptr, u"", u""},
        {"1051 points: class 1", 0, 1, 0, 0, 0, 1, 1041, 0, 0, 0, false, 1051, 1, u"1051", nullptr, u"", u""},
        {"5051 points: class 2", 0, 1, 0, 0, 0, 1, 5041, 0, 0, 0, false, 5051, 2, u"5051", nullptr, u"", u""},
        {"a single chip lowers the class", 0, 1, 0, 0, 0, 1, 5041, -1, 0, 0, false, 5051, 1, u"5051", nullptr, u"",
         u""},
    };
    auto* jewels = new CJewelsElement(0, 0, 0);
    board.mode().AddElement("jewels", std::unique_ptr<CRoundElement>(jewels));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scorer().Reset();
        scorer().BeginEvent();
        scorer().comboCount = c.combo;
        scorer().matchLength = c.matchLength;
        scorer().chips = c.chips;
        scorer().bonuses = c.bonuses;
        scorer().crystals = c.crystals;
        scorer().doubleMatch = c.doubleMatch;
        scorer().extraScorePerChip = c.extraPerChip;
        scorer().sizeAdjust = c.sizeAdjust;
        if (c.multiplier != 1) scorer().SetBonusMultiplier(c.multiplier);
        board.board().sand.frenzyLevel = c.frenzy;
        jewels->crystalCount.value = c.collected;
        const Result r = Evaluate();
        EXPECT_EQ(r.points, c.points);
        EXPECT_EQ(r.sizeClass, c.sizeClass);
        EXPECT_EQ(r.a, c.a);
        EXPECT_EQ(r.b, praiseText(c.praise));
        EXPECT_EQ(r.c, c.c);
        EXPECT_EQ(r.d, c.d);
        EXPECT_EQ(scorer().sizeAdjust, 0);
    }
}

TEST_F(ScorerTest, ScoreFeedsTheRoundRecordParts) {
    // Two crystals in a doubled-frenzy chip event with a bonus multiplier of 2 and 12 collected crystals.
    auto* jewels = new CJewelsElement(0, 0, 0);
    board.mode().AddElement("jewels", std::unique_ptr<CRoundElement>(jewels));
    jewels->crystalCount.value = 12;
    board.board().sand.frenzyLevel = 1;
    scorer().BeginEvent();
    scorer().chips = 1;
    scorer().bonuses = 1;
    scorer().crystals = 2;
    scorer().SetBonusMultiplier(2);
    const Result r = Evaluate();
    // s = 150 + 10 + praise 200 = 360; crystals 2 x 100 x 3 = 600; x2 frenzy = 1920; x2 = 3840.
    EXPECT_EQ(r.points, 3840);
    const RoundRecord& record = CPlayerProfile::getInstance().roundRecord;
    EXPECT_EQ(record.chipScore, 10);
    EXPECT_EQ(record.bonusScore, 150);
    EXPECT_EQ(record.praiseScore, 200);
    EXPECT_EQ(record.comboScore, 0);
    EXPECT_EQ(record.crystalScore, 200);
    EXPECT_EQ(record.crystalMultiplierExtra, 400);
    EXPECT_EQ(record.frenzyExtra, 960 * 2);
    EXPECT_EQ(record.bonusMultiplierExtra, 1920);
}

TEST_F(ScorerTest, FastAndBonusRichCascadesArePraised) {
    CBoard& b = board.board();
    // Five match events within two seconds of board time: the fifth is praised and the history restarts.
    for (int i = 0; i < 5; ++i) {
        b.clock = 10.0f + 0.4f * static_cast<float>(i);
        MatchEvent(3);
        EXPECT_EQ(Evaluate().b, praiseText(i == 4 ? "enjoy_five_match3_two_seconds" : nullptr)) << i;
    }
    EXPECT_EQ(scorer().CountRecentEvents(2.0f), 0);
    // Spread out over more than two seconds, nothing is praised.
    scorer().Reset();
    for (int i = 0; i < 6; ++i) {
        b.clock = 20.0f + 0.6f * static_cast<float>(i);
        MatchEvent(3);
        EXPECT_EQ(Evaluate().b, u"") << i;
    }
    EXPECT_EQ(scorer().CountRecentEvents(2.0f), 4);
    // Three match events in a row that fire bonuses: the third is praised, then the streak restarts.
    scorer().Reset();
    const std::vector<int> bonuses = {1, 2, 1, 1, 0, 1};
    const std::vector<const char*> praise = {nullptr, nullptr, "enjoy_three_bonuses", nullptr, nullptr, nullptr};
    for (size_t i = 0; i < bonuses.size(); ++i) {
        b.clock = 40.0f + 5.0f * static_cast<float>(i);
        MatchEvent(3, bonuses[i]);
        EXPECT_EQ(Evaluate().b, praiseText(praise[i])) << i;
    }
}

TEST_F(ScorerTest, HistoryKeepsTheNewerHalfPastAThousand) {
    for (int i = 0; i < 1000; ++i) scorer().PushEventTime(static_cast<float>(i));
    EXPECT_EQ(scorer().eventTimes.size(), 1000u);
    scorer().PushEventTime(1000.0f);
    EXPECT_EQ(scorer().eventTimes.size(), 501u);
    EXPECT_FLOAT_EQ(scorer().eventTimes.front(), 500.0f);
    EXPECT_EQ(scorer().CountEventsWithin(1000.0f, 2.0f), 3);
}

TEST_F(ScorerTest, AddedPointsCountUpOverASecondAndReachListeners) {
    struct Listener : CScorerListener {
        std::vector<std::pair<int32_t, int32_t>> heard;
        void OnScore(int32_t points, int32_t source) override { heard.emplace_back(points, source); }
    } first, second;
    scorer().AddListener(&first);
    scorer().AddListener(&second);
    const uint64_t totalBefore = CPlayerProfile::getInstance().statistics.totalScoreCount;
    scorer().AddScore(600, 6);
    scorer().AddScore(7, 8);
    EXPECT_EQ(first.heard, (std::vector<std::pair<int32_t, int32_t>>{{600, 6}, {7, 8}}));
    EXPECT_EQ(second.heard, first.heard);
    EXPECT_EQ(CPlayerProfile::getInstance().statistics.totalScoreCount, totalBefore + 607);
    EXPECT_FALSE(scorer().IsSettled());
    scorer().Update(0.5f);
    EXPECT_GT(scorer().GetScore(), 0);
    EXPECT_LT(scorer().GetScore(), 607);
    scorer().Update(0.51f);
    EXPECT_EQ(scorer().GetScore(), 607);
    EXPECT_TRUE(scorer().IsSettled());
    // Reset ends the cascade but keeps the score; ResetScore drops it with what is pending.
    scorer().comboCount = 4;
    scorer().Reset();
    EXPECT_EQ(scorer().comboCount, 0);
    EXPECT_EQ(scorer().GetScore(), 607);
    scorer().AddScore(100, 6);
    scorer().ResetScore();
    scorer().Update(2.0f);
    EXPECT_EQ(scorer().GetScore(), 0);
    scorer().RemoveListener(&first);
    scorer().RemoveListener(&second);
}

}  // namespace
