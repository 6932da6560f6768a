// The graphics feature table: lookups, marks, the quality figure and the
// benchmark's budgets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/resource/ContentManager.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using kiln::FeatureTable;

std::string runFolder() {
    return buildpaths::runDir();
}

// Feature rows named F1..Fn with the given marks and GPU costs; CPU and memory
// cost nothing and have generous budgets; the GPU thresholds (time, weight)
// from row 1 to row 5 are (5000, 10), (4000, 20), (3300, 30), (1000, 40), (300, 100).
std::string gpuTable(const std::vector<std::pair<std::string, std::string>>& features) {
    static const char* thresholds[] = {"5000,10", "4000,20", "3300,30", "1000,40", "300,100"};
    std::string text =
        "metha,Feature type,CPU (200),RAM (300),GPU (500),CPU_TIME,CPU_WEIGHT,RAM_TIME,RAM_WEIGHT,"
        "GPU_TIME,GPU_WEIGHT\n";
    for (size_t i = 0; i < features.size() || i < 5; ++i) {
        if (i < features.size())
            text += features[i].first + ",F" + std::to_string(i + 1) + ",0,0," + features[i].second;
        else
            text += ",,,,";
        text += i < 5 ? std::string(",100000,1000,100000,1000,") + thresholds[i] : std::string(",,,,,,");
        text += "\n";
    }
    return text;
}

std::vector<std::string> markColumn(const FeatureTable& table) {
    std::vector<std::string> marks;
    for (size_t row = 1; row < table.rows().size(); ++row) marks.push_back(table.getCell(row, 0));
    return marks;
}

}  // namespace

TEST(FeatureTable, SplitsLinesAndCellsAsWritten) {
    FeatureTable table;
    table.parseText("a,,b,\nc\n\nd,e\r\n");
    const std::vector<std::vector<std::string>> expected = {{"a", "", "b"}, {"c"}, {}, {"d", "e\r"}};
    EXPECT_EQ(table.rows(), expected);
    EXPECT_EQ(table.getCell(0, 1), "");
    EXPECT_EQ(table.getCell(1, 1), "");  // past the row's end
    EXPECT_EQ(table.getCell(9, 0), "");
    EXPECT_EQ(table.getCell(0, -1), "");
}

TEST(FeatureTable, FindsColumnsByTheWholeHeaderCell) {
    FeatureTable table;
    table.parseText(
        " Metha ,feature TYPE,CPU,CPU (200),Feature,,GPU (500)\r\n"
        "x,LOWER_X\n"
        ",EMPTY_MARK\n"
        "-,OFF\n"
        "2,LEVEL2\n"
        "X,ON\n");
    EXPECT_EQ(table.findColumn(0, "metha"), 0);
    EXPECT_EQ(table.findColumn(0, "Feature type"), 1);
    EXPECT_EQ(table.findColumn(0, "CPU (200)"), 3);  // not the prefix "CPU"
    EXPECT_EQ(table.findColumn(0, "CPU"), 2);
    EXPECT_EQ(table.findColumn(0, "GPU (500)"), 6);   // the carriage return is trimmed
    EXPECT_EQ(table.findColumn(0, "RAM (300)"), -1);  // the empty header cell matches nothing
    EXPECT_EQ(table.findColumn(7, "metha"), -1);
    EXPECT_EQ(table.findRow(1, "ON"), 5);
    EXPECT_EQ(table.findRow(1, "on"), -1);
    EXPECT_EQ(table.findRow(-1, "ON"), -1);

    const struct {
        const char* name;
        bool enabled;
        int level;
        const char* mark;
    } cases[] = {
        {"LOWER_X", true, 0, "x"}, {"EMPTY_MARK", true, 0, ""}, {"OFF", false, 0, "-"},
        {"LEVEL2", false, 2, "2"}, {"ON", true, 0, "X"},        {"ABSENT", true, -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table.isFeatureEnabled(c.name), c.enabled) << c.name;
        EXPECT_EQ(table.getFeatureLevel(c.name), c.level) << c.name;
        EXPECT_EQ(table.getFeatureMark(c.name), c.mark) << c.name;
    }
}

TEST(FeatureTable, MarksAreWrittenIntoTheTwelveFeatureRows) {
    // Fourteen feature rows: the two past the twelfth keep their cells.
    std::string text = "metha,Feature type\n";
    for (int i = 1; i <= 14; ++i) text += "X,F" + std::to_string(i) + "\n";
    FeatureTable table;
    table.parseText(text);

    std::array<int8_t, 20> marks;
    marks.fill(0);
    marks[0] = -1;
    marks[1] = 1;
    marks[2] = 2;
    marks[3] = 4;
    marks[4] = 9;  // not a mark: the cell stays
    table.setFeatureMarks(marks);
    const std::vector<std::string> expected = {"X", "1", "2", "4", "X", "-", "-", "-", "-", "-", "-", "-", "X", "X"};
    EXPECT_EQ(markColumn(table), expected);
    EXPECT_EQ(table.getQualityPercentage(), 20);  // "X" and "1" count: 2 * 833 / 100 = 16 -> 20

    std::array<int8_t, 3> firstThree{};
    EXPECT_EQ(table.getFeatureMarks(firstThree), 3u);
    EXPECT_EQ(firstThree, (std::array<int8_t, 3>{-1, 1, 2}));
    std::array<int8_t, 30> all{};
    EXPECT_EQ(table.getFeatureMarks(all), 12u);

    // Fewer marks than rows leave the rest as they were.
    const int8_t one[] = {0};
    table.setFeatureMarks(one);
    EXPECT_EQ(table.featureMarks()[0], 0);
    EXPECT_EQ(table.featureMarks()[3], 4);
}

TEST(FeatureTable, MarkColumnIsInsertedWhenTheHeaderLacksIt) {
    FeatureTable table;
    table.parseText("Feature type,GPU (500)\nA,10\nB,20\n");
    EXPECT_TRUE(table.isFeatureEnabled("A"));
    const int8_t marks[] = {0, -1};
    table.setFeatureMarks(marks);
    EXPECT_EQ(table.rows()[0], (std::vector<std::string>{"metha", "Feature type", "GPU (500)"}));
    EXPECT_FALSE(table.isFeatureEnabled("A"));
    EXPECT_TRUE(table.isFeatureEnabled("B"));
    EXPECT_EQ(table.sumColumn("GPU (500)"), 20.0f);
}

TEST(FeatureTable, QualityIsOneCappedFormula) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 10}, {3, 20}, {6, 50}, {10, 80}, {11, 90}, {12, 100}, {20, 100}};
    for (const auto& [counted, percent] : cases) EXPECT_EQ(kiln::qualityPercentage(counted), percent) << counted;

    std::string text = "metha,Feature type,GPU (500)\n";
    for (int i = 1; i <= 12; ++i) text += "-,F" + std::to_string(i) + ",0\n";
    FeatureTable table;
    table.parseText(text);
    std::array<int8_t, 12> on;
    on.fill(-1);
    table.setFeatureMarks(on);
    EXPECT_EQ(table.getQualityPercentage(), 100);

    // The benchmark's figure agrees with the marks' figure.
    on[0] = on[1] = 0;
    table.setFeatureMarks(on);
    const int fromMarks = table.getQualityPercentage();
    table.evaluateBenchmark(1, 1, 1, true);
    EXPECT_EQ(table.getQualityPercentage(), fromMarks);
    EXPECT_EQ(fromMarks, 80);
}

TEST(FeatureTable, SumsCountOnlyNamedFeaturesThatAreNotOff) {
    FeatureTable table;
    table.parseText("metha,Feature type,GPU (500)\nX,A,10\n-,B,100\n1,C,2.5\nX,,1000\nX,D,12abc\nX,E,abc\nX,F,inf\n");
    EXPECT_FLOAT_EQ(table.sumColumn("GPU (500)"), 24.5f);
    EXPECT_EQ(table.sumColumn("RAM (300)"), 0.0f);
}

TEST(FeatureTable, LowersTheFeatureWithTheHighestCostPerLevel) {
    FeatureTable table;
    table.parseText(gpuTable({{"X", "10"}, {"1", "30"}, {"2", "40"}, {"X", "15"}, {"-", "90"}}));
    testing::internal::CaptureStdout();
    table.lowerCostliestFeature("GPU (500)");  // 10/1, 30/2, 40/3, 15/1: F2 and F4 tie, the first wins
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Disable feature: GPU (500) witch score: F2"),
              std::string::npos);
    EXPECT_EQ(table.getFeatureMark("F2"), "-");
    table.lowerCostliestFeature("GPU (500)");
    EXPECT_EQ(table.getFeatureMark("F4"), "-");
    table.lowerCostliestFeature("GPU (500)");
    EXPECT_EQ(table.getFeatureMark("F3"), "-");
}

TEST(FeatureTable, BenchmarkJudgesWithoutShadersThreeSecondsSlower) {
    const std::string text = gpuTable({{"X", "40"}, {"X", "30"}, {"X", "20"}});

    FeatureTable withShaders;
    withShaders.parseText(text);
    withShaders.evaluateBenchmark(1, 1, 200.7f, true);  // budget 100: the sum 90 fits
    EXPECT_EQ(withShaders.getScore(), 200);
    // The table's own marks are written first: the third row starts at level 1.
    EXPECT_EQ(markColumn(withShaders), (std::vector<std::string>{"X", "X", "1", "X", "X"}));

    FeatureTable without;
    without.parseText(text);
    without.evaluateBenchmark(1, 1, 200.7f, false);  // judged as 3200.7: budget 30
    EXPECT_EQ(without.getScore(), 200);
    EXPECT_EQ(markColumn(without), (std::vector<std::string>{"-", "-", "1", "X", "X"}));
    EXPECT_EQ(without.featureMarks()[0], 0);
    EXPECT_EQ(without.featureMarks()[2], 1);
    EXPECT_EQ(without.featureMarks()[3], -1);
    EXPECT_EQ(without.getQualityPercentage(), kiln::qualityPercentage(1));
}

TEST(FeatureTable, TextureQualityClimbsLevelsAndIsNeverSwitchedOff) {
    FeatureTable table;
    std::string text = gpuTable({{"1", "60"}, {"X", "20"}});
    text.replace(text.find(",F1,"), 4, ",CS_TEXTURE_QUALITY,");
    table.parseText(text);
    table.evaluateBenchmark(1, 1, 9000, true);  // slower than every threshold: budget 0
    EXPECT_EQ(table.getFeatureMark("CS_TEXTURE_QUALITY"), "3");
    EXPECT_EQ(table.getFeatureMark("F2"), "-");
    EXPECT_EQ(table.featureMarks()[0], 3);
    EXPECT_EQ(table.featureMarks()[1], 0);
}

TEST(FeatureTable, ParseLeavesTheMarksAndTheFileAnswersUntilTheyAreWritten) {
    FeatureTable::Marks constructed;
    constructed.fill(-1);
    constructed[2] = 1;
    FeatureTable table;
    EXPECT_EQ(table.featureMarks(), constructed);

    table.parseText(gpuTable({{"-", "1"}, {"x", "1"}, {"3", "1"}, {"", "1"}}));
    EXPECT_EQ(table.featureMarks(), constructed);
    // Until the marks are written, the lookups answer the file's mark column.
    EXPECT_FALSE(table.isFeatureEnabled("F1"));
    EXPECT_EQ(table.getFeatureLevel("F3"), 3);
    // The benchmark writes the marks first: what the file switched off comes on.
    table.evaluateBenchmark(1, 1, 1, true);
    EXPECT_EQ(markColumn(table), (std::vector<std::string>{"X", "X", "1", "X", "X"}));
    EXPECT_TRUE(table.isFeatureEnabled("F1"));

    // Marks once set survive a new parse, which shows the file's column again.
    const int8_t off[] = {0};
    table.setFeatureMarks(off);
    table.parseText(gpuTable({{"X", "1"}}));
    EXPECT_EQ(table.featureMarks()[0], 0);
    EXPECT_TRUE(table.isFeatureEnabled("F1"));
}

TEST(FeatureTable, ScoreAndMissingTable) {
    FeatureTable table;
    table.setScore(15000);
    EXPECT_FALSE(table.isHighPerformance());
    table.setScore(15001);
    EXPECT_TRUE(table.isHighPerformance());

    testsupport::TempDir dir;
    testsupport::ScopedCwd here(dir.path());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(table.parse("store/config.csv"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[FATAL_ERROR] FeatureTable::parse()"), std::string::npos);
    EXPECT_TRUE(table.isFeatureEnabled("SHADER"));
    table.evaluateBenchmark(1, 1, 1, false);  // nothing to judge, nothing to break
    EXPECT_EQ(table.getQualityPercentage(), 0);
}

TEST(ShippedFeatureTable, KeepsShadersOnAndNamesEveryFeature) {
    ASSERT_FALSE(runFolder().empty());
    testsupport::ScopedCwd here(runFolder());
    // The table is read through the content manager: one made in this folder.
    kiln::ContentManager::release();
    FeatureTable shipped;
    ASSERT_TRUE(shipped.parse("store/config.csv"));
    kiln::ContentManager::release();
    for (const char* column : {"metha", "Feature type", "CPU (200)", "RAM (300)", "GPU (500)", "CPU_TIME", "CPU_WEIGHT",
                               "RAM_TIME", "RAM_WEIGHT", "GPU_TIME", "GPU_WEIGHT"})
        EXPECT_GE(shipped.findColumn(0, column), 0) << column;
    const char* features[] = {"SHADER",
                              "CS_SHADER",
                              "CS_TEXTURE_QUALITY",
                              "CS_HIGTH_PARTICLE_GAME_PLAY",
                              "CS_SUN_STAFF_ZICURATE",
                              "CS_ENABLE_GRASS_ZICURATE",
                              "CS_CLOUD_ZICURATE",
                              "CS_FOG_ZICURATE",
                              "CS_PARTICLE_ZICURATE",
                              "CS_LENS_FLARE_ZICURATE",
                              "CS_HIGTH_WATER_ZICURATE"};
    for (const char* name : features) EXPECT_GT(shipped.findRow(1, name), 0) << name;
    EXPECT_EQ(shipped.rows().size(), 13u);
    // Before the benchmark the file's marks answer: the shaders are on.
    EXPECT_TRUE(shipped.isFeatureEnabled("SHADER"));
    EXPECT_TRUE(shipped.isFeatureEnabled("CS_SHADER"));
    EXPECT_EQ(shipped.getFeatureLevel("CS_TEXTURE_QUALITY"), 1);

    const std::string text = testsupport::readFile(runFolder() + "/store/config.csv");
    auto judged = [&](float cpu, float ram, float gpu, bool shaders) {
        auto table = std::make_unique<FeatureTable>();
        table->parseText(text);
        table->evaluateBenchmark(cpu, ram, gpu, shaders);
        return table;
    };

    // A fast machine keeps every feature.
    auto fast = judged(5, 20, 10, true);
    for (const char* name : features) {
        if (std::string(name) != "CS_TEXTURE_QUALITY") {
            EXPECT_TRUE(fast->isFeatureEnabled(name)) << name;
        }
    }
    EXPECT_EQ(fast->getFeatureLevel("CS_TEXTURE_QUALITY"), 1);
    EXPECT_EQ(fast->getQualityPercentage(), 100);

    // Mesa's software renderer with two threads measures about 40 ms; three
    // times that still keeps the shaders, as does the slowest tier that has
    // a budget, where the other features go until each resource fits
    // (budgets 40, 120 and 120).
    for (float gpu : {40.0f, 130.0f, 1000.0f}) {
        auto t = judged(5, 20, gpu, true);
        EXPECT_TRUE(t->isFeatureEnabled("SHADER")) << gpu;
        EXPECT_TRUE(t->isFeatureEnabled("CS_SHADER")) << gpu;
    }
    auto slow = judged(150, 300, 800, true);
    EXPECT_LE(slow->sumColumn("CPU (200)"), 40.0f);
    EXPECT_LE(slow->sumColumn("RAM (300)"), 120.0f);
    EXPECT_LE(slow->sumColumn("GPU (500)"), 120.0f);
    EXPECT_TRUE(slow->isFeatureEnabled("SHADER"));
    EXPECT_NE(slow->getFeatureMark("CS_TEXTURE_QUALITY"), "-");
    EXPECT_FALSE(slow->isFeatureEnabled("CS_HIGTH_PARTICLE_GAME_PLAY"));
    EXPECT_LT(slow->getQualityPercentage(), 80);

    // Slower than every tier, or judged 3 s slower for want of shaders, the
    // graphics budget is 0: the shaders go with every other feature that
    // costs the graphics card, and the texture quality ends at level 3.
    for (const auto& t : {judged(5, 20, 2000, true), judged(5, 20, 10, false)}) {
        EXPECT_FALSE(t->isFeatureEnabled("SHADER"));
        EXPECT_FALSE(t->isFeatureEnabled("CS_SHADER"));
        EXPECT_FALSE(t->isFeatureEnabled("CS_SUN_STAFF_ZICURATE"));
        EXPECT_EQ(t->getFeatureLevel("CS_TEXTURE_QUALITY"), 3);
    }
}
