#include <vector>

#include "game/data/AchievementCounter.h"
#include "game/data/Ranks.h"
#include "tests/game/data/DataFixture.h"

namespace {

class AchievementTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAchievementEventSink([this](int event, int parameter) { events.push_back({event, parameter}); });
    }
    void TearDown() override { setAchievementEventSink(nullptr); }

    std::vector<std::pair<int, int>> events;
};

class RankTest : public DataFixture {
protected:
    RankTable read(const std::string& document, std::string* out = nullptr) {
        documents["rank_experience"] = document;
        RankTable table;
        const std::string text = printed([&] { ReadRankTable(table); });
        if (out) *out = text;
        return table;
    }
};

}  // namespace

TEST_F(AchievementTest, CompletesOnceAtItsThresholdAndAnnouncesIt) {
    CAchievementCounter frenzy(6);
    frenzy.Add(60);
    EXPECT_FALSE(frenzy.complete);
    EXPECT_TRUE(events.empty());
    frenzy.Add(50);
    EXPECT_TRUE(frenzy.complete);
    EXPECT_EQ(frenzy.count, 110);
    frenzy.Add(5);
    frenzy.ResetUnlessComplete();
    EXPECT_EQ(frenzy.count, 110);
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{41, 1}}));

    CAchievementCounter crystals(3);
    crystals.Add(0);
    EXPECT_FALSE(crystals.complete);
    crystals.Add(4);
    EXPECT_TRUE(crystals.complete);
    EXPECT_EQ(events.back(), std::make_pair(27, 1));

    CAchievementCounter turn(2);
    turn.Add(39);
    turn.ResetUnlessComplete();
    EXPECT_EQ(turn.count, 0);
    turn.Reset();
    EXPECT_FALSE(turn.complete);
}

TEST_F(AchievementTest, MemoryCardsCompletePastTheTargetShown) {
    CAchievementCounter cards(7);
    cards.Add(130);
    EXPECT_FALSE(cards.complete);
    EXPECT_EQ(cards.GetProgressText(), " (130/130)");
    cards.Add(1);
    EXPECT_TRUE(cards.complete);
    EXPECT_EQ(cards.GetProgressText(), "");
    EXPECT_EQ(events.back(), std::make_pair(47, 1));
}

TEST_F(AchievementTest, KindTable) {
    // Every kind completes at its threshold with its own event.
    std::vector<int> seen;
    for (int kind = 0; kind < CAchievementCounter::kKindCount; ++kind) {
        CAchievementCounter counter(kind);
        counter.Add(CAchievementCounter::Threshold(kind) - 1);
        EXPECT_FALSE(counter.complete) << kind;
        counter.Add(1);
        EXPECT_TRUE(counter.complete) << kind;
        seen.push_back(events.back().first);
    }
    std::vector<int> expected;
    for (int e = 16; e <= 48; ++e)
        if (e != 31) expected.push_back(e);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, expected);

    struct Row {
        int kind;
        const char* key;
        const char* progress;  // after Add(3)
    };
    for (const Row& row :
         {Row{0, "achievement1", " (3/100000)"}, Row{2, "achievement3", ""}, Row{7, "achievement20", " (3/130)"},
          Row{17, "achievement21", " (3/1000)"}, Row{18, "achievement17", ""}, Row{23, "achievement22", " (3/10)"},
          Row{24, "achievement28", ""}, Row{26, "achievement26", ""}, Row{31, "achievement32", ""}}) {
        CAchievementCounter counter(row.kind);
        counter.Add(3);
        EXPECT_EQ(counter.GetTextKey(), row.key);
        EXPECT_EQ(counter.GetProgressText(), row.progress) << row.kind;
    }
    CAchievementCounter unknown(32);
    unknown.Add(1000000);
    EXPECT_FALSE(unknown.complete);
    EXPECT_EQ(unknown.GetTextKey(), "");
}

TEST_F(AchievementTest, CountSaturatesAndWorksWithoutASink) {
    setAchievementEventSink(nullptr);
    CAchievementCounter rings(5);
    rings.Add(-2147483647);
    rings.Add(-10);
    EXPECT_EQ(rings.count, INT32_MIN);
    rings.Add(25000);
    EXPECT_FALSE(rings.complete);
    CAchievementCounter boss(24);
    boss.Add(1);
    EXPECT_TRUE(boss.complete);
}

TEST_F(RankTest, GapsTakeDefaultsAndStartsChain) {
    texts = {{"rank_2", "Second"}};
    const RankTable table = read(R"(<document><rank idx="1" exp="100"/><rank idx="3" exp="300"/></document>)");
    ASSERT_EQ(table.size(), 100u);
    EXPECT_EQ(table[0].start, 0u);
    EXPECT_EQ(table[1].start, 100u);
    EXPECT_EQ(table[1].exp, 1u);
    EXPECT_EQ(kiln::wideToUtf8(table[1].title), "Second");
    EXPECT_EQ(table[2].start, 101u);
    EXPECT_EQ(table[3].start, 401u);
    EXPECT_EQ(table[99].rank, 100);
    EXPECT_EQ(FindRank(table, 0).rank, 1);
    EXPECT_EQ(FindRank(table, 99).rank, 1);
    EXPECT_EQ(FindRank(table, 100).rank, 2);
    EXPECT_EQ(FindRank(table, 101).rank, 3);
    EXPECT_EQ(FindRank(table, 400).rank, 3);
    EXPECT_EQ(FindRank(table, 401).rank, 4);
    EXPECT_EQ(FindRank(table, table[99].start).rank, 100);
    EXPECT_EQ(FindRank(table, UINT64_MAX).rank, 100);
}

TEST_F(RankTest, BadElementsAreSkippedAndTheTableGrows) {
    const RankTable table = read(R"(<document>
        <rank idx="1001" exp="5"/><rank idx="0" exp="5"/><rank idx="2" exp="0"/><rank exp="5"/><rank idx="2"/>
        <rank idx="150" exp="7"/><rank idx="1" exp="2"/><rank idx="1" exp="3"/></document>)");
    ASSERT_EQ(table.size(), 150u);
    EXPECT_EQ(table[0].exp, 3u);  // a later element for the same rank wins
    EXPECT_EQ(table[1].exp, 1u);
    EXPECT_EQ(table[149].exp, 7u);
    EXPECT_EQ(table[149].start, 3u + 148u);
    EXPECT_EQ(table[149].zigguratLevel, 21);
}

TEST_F(RankTest, TempleLevelsNeverFall) {
    const RankTable plain = read(R"(<document><rank idx="1" exp="10"/></document>)");
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(plain[n - 1].zigguratLevel, n <= 7 ? 0 : 1) << n;

    const RankTable raised = read(R"(<document><rank idx="5" exp="10" zlevel="3"/><rank idx="30" exp="1"
        zlevel="1"/></document>)");
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(raised[n - 1].zigguratLevel, 0) << n;
    for (int n = 5; n <= 21; ++n) EXPECT_EQ(raised[n - 1].zigguratLevel, 2) << n;  // default of 15..21 is 2
    EXPECT_EQ(raised[21].zigguratLevel, 3);                                        // rank 22: 22 * 14 / 100
    EXPECT_EQ(raised[29].zigguratLevel, 4);  // zlevel 1 is raised to the default before it
    EXPECT_EQ(raised[99].zigguratLevel, 14);
}

TEST_F(RankTest, UnusableDocumentsGiveTheDefaultRanks) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {Case{"<document><rank", "error: can't parse params document\n"},
                          Case{"<ranks/>", "FAILED: can't find <document>\n"},
                          Case{"<document><level idx='1' exp='5'/></document>", "FAILED: can't find any <rank>\n"}}) {
        SCOPED_TRACE(c.text);
        std::string out;
        const RankTable table = read(c.text, &out);
        EXPECT_EQ(out, c.message);
        ASSERT_EQ(table.size(), 100u);
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].rank, static_cast<int>(i + 1));
            EXPECT_EQ(table[i].start, i);
        }
        EXPECT_EQ(FindRank(table, 42).rank, 43);
    }
    documents.clear();
    RankTable kept(3, RankRecord::makeDefault(1));
    ReadRankTable(kept);  // an unreadable document keeps a filled table
    EXPECT_EQ(kept.size(), 3u);

    const RankTable empty;
    EXPECT_EQ(FindRank(empty, 5).rank, 0);
}
