// The statistics screen without a window: the play-time format, the temple's
// stages and the experience bar's fill as tables, the dotted leader (bounded
// when the label cannot be measured), and the table's rows built from a
// prepared profile.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/screens/records/StatsScreen.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Text.h"
#include "tests/support/TestSupport.h"

namespace {

std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

std::string playTime(float seconds) {
    char buffer[64];
    formatPlayTime(buffer, sizeof buffer, seconds);
    return buffer;
}

// A fresh profile and screen stack in a 1920 x 1080 window.
class StatsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPlayerProfile::release();
        resetScreenManager();
        kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
    }
    void TearDown() override {
        resetScreenManager();
        CPlayerProfile::release();
        kiln::DeviceManager::release();
    }

    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

}  // namespace

TEST(StatsFormats, PlayTimeShowsTwoDigitPartsAndPlainDays) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {0, "00s"},
        {59.9f, "59s"},
        {60, "01m 00s"},
        {3599, "59m 59s"},
        {3600, "01h 00m 00s"},
        {3605, "01h 00m 05s"},
        {86399, "23h 59m 59s"},
        {86400, "1d 00h 00m 00s"},
        {86400 + 3661, "1d 01h 01m 01s"},
        {40 * 86400 + 5, "40d 00h 00m 05s"},
    };
    for (const auto& c : cases) EXPECT_EQ(playTime(c.seconds), c.text) << c.seconds;
}

TEST(StatsFormats, TheTempleRisesInSixStages) {
    const struct {
        int rank;
        float lowering, markerY;
    } cases[] = {
        {1, 0.8f, 0.79f},    {5, 0.8f, 0.79f},    {6, 0.64f, 0.674f},  {20, 0.64f, 0.674f},
        {21, 0.48f, 0.558f}, {40, 0.48f, 0.558f}, {41, 0.32f, 0.442f}, {60, 0.32f, 0.442f},
        {61, 0.16f, 0.326f}, {90, 0.16f, 0.326f}, {91, 0.0f, 0.21f},   {100, 0.0f, 0.21f},
    };
    for (const auto& c : cases) {
        const ZigguratStage stage = StatsScreen::zigguratStage(c.rank);
        EXPECT_FLOAT_EQ(stage.lowering, c.lowering) << c.rank;
        EXPECT_FLOAT_EQ(stage.markerY, c.markerY) << c.rank;
    }
}

TEST(StatsFormats, TheExperienceBarFillsAcrossTheRankAndIsFullAtTheLast) {
    RankRecord rank;
    rank.rank = 7;
    rank.start = 1000;
    rank.exp = 400;
    EXPECT_FLOAT_EQ(StatsScreen::experienceFill(rank, 1000), 0.0f) << "at the rank's start the bar is empty";
    EXPECT_FLOAT_EQ(StatsScreen::experienceFill(rank, 1100), 0.25f);
    EXPECT_FLOAT_EQ(StatsScreen::experienceFill(rank, 5000), 1.0f) << "beyond the span the bar stays full";
    rank.rank = 100;
    EXPECT_FLOAT_EQ(StatsScreen::experienceFill(rank, 1000), 1.0f) << "the last rank is always full";
}

TEST_F(StatsScreenTest, TheDottedLeaderStopsShortOfItsTargetAndIsBoundedWithoutAFont) {
    // Without a font the label measures 0 however many dots it gets: the
    // leader must still end.
    CGuiLabel far(GuiAnchor(0.1f, 0.5f, 0.0f, 0.5f));
    CGuiImage farTarget(GuiAnchor(0.9f, 0.5f, 0.0f, 0.5f));
    StatsScreen::FillDottedLeader(&far, &farTarget);
    EXPECT_EQ(far.GetText().size(), 2u * StatsScreen::kMaxLeaderPairs);
    EXPECT_EQ(far.GetText().substr(0, 4), u" . .");

    // A label that already ends within 20 px of its target gets no dots.
    CGuiLabel near(GuiAnchor(0.5f, 0.5f, 0.0f, 0.5f));
    near.SetText(u"Crystals");
    CGuiImage nearTarget(GuiAnchor(0.505f, 0.5f, 0.0f, 0.5f));
    StatsScreen::FillDottedLeader(&near, &nearTarget);
    EXPECT_EQ(near.GetText(), u"Crystals");
}

TEST_F(StatsScreenTest, TheRowsShowTheProfilesCountsInTheirFormats) {
    ProfileStatistics& s = CPlayerProfile::getInstance().statistics;
    s.levelCrystalCount = 9999;
    s.totalCrystalCount = 10000;
    s.levelChipsCount = 12999;
    s.totalChipsCount = 9999999;
    s.levelTotemCount = 0;
    s.totalTotemCount = 10000000;
    s.levelBonusCount = 3;
    s.totalBonusCount = 45;
    s.levelFrenzyCount = 123456;
    s.totalFrenzyCount = 98765432;
    s.totalScoreCount = 2500000;
    s.totalGameTime = 86400 + 3661;
    s.goldReward = 4000000000u;
    s.silverReward = 12;
    s.bronzeReward = 0;

    StatsScreen screen;
    screen.Load();
    ASSERT_EQ(screen.rows.size(), 10u);
    const struct {
        const char* first;  // null: a one-value row
        const char* second;
    } expected[] = {
        {"9999", "10k"},
        {"12k", "9999k"},
        {"0", "10kk"},
        {"3", "45"},
        {"123456", "98765432"},
        {nullptr, "2500k"},
        {nullptr, "1d 01h 01m 01s"},
        {nullptr, "4000kk"},
        {nullptr, "12"},
        {nullptr, "0"},
    };
    for (size_t i = 0; i < screen.rows.size(); ++i) {
        const StatsRow& row = screen.rows[i];
        ASSERT_NE(row.name, nullptr) << i;
        ASSERT_NE(row.secondValue, nullptr) << i;
        EXPECT_EQ(narrow(row.secondValue->GetText()), expected[i].second) << "row " << i + 1;
        if (!expected[i].first) {
            EXPECT_EQ(row.firstValue, nullptr) << "row " << i + 1;
            EXPECT_EQ(row.leader, nullptr) << "row " << i + 1;
            continue;
        }
        ASSERT_NE(row.firstValue, nullptr) << "row " << i + 1;
        ASSERT_NE(row.leader, nullptr) << "row " << i + 1;
        EXPECT_EQ(narrow(row.firstValue->GetText()), expected[i].first) << "row " << i + 1;
    }
    screen.Unload();
    EXPECT_TRUE(screen.rows.empty());
    EXPECT_EQ(screen.statisticsFrame, nullptr);
}

TEST_F(StatsScreenTest, TheRankPlacesTheTempleMarkerAndTheLastRankShowsNoNumber) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    profile.experience = 0;
    StatsScreen first;
    first.Load();
    EXPECT_FLOAT_EQ(first.zigguratMarker->GetAnchor().anchorY, 0.79f) << "rank 1 stands lowest";
    EXPECT_EQ(first.experienceText->GetText(), localeText("level_results_exp"));
    first.Unload();

    profile.experience = UINT64_MAX;
    StatsScreen last;
    last.Load();
    EXPECT_FLOAT_EQ(last.zigguratMarker->GetAnchor().anchorY, 0.21f) << "the last rank stands highest";
    EXPECT_EQ(last.experienceText->GetText(), localeText("level_results_exp_max"));
    last.Unload();
}
