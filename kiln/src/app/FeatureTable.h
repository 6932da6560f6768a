#pragma once
// The graphics quality table "store/config.csv": one row per optional
// graphics feature with its mark (on, off or a level), its costs for the
// processor, the memory and the graphics card, and the threshold rows that
// turn measured test times into budgets.
//
// The file is text: lines end at line feeds, cells are separated by commas
// (no quoting; an empty cell between two commas counts, a trailing comma adds
// none; a carriage return stays part of the last cell). Row 0 names the
// columns: "metha" (marks), "Feature type" (names), "CPU (200)", "RAM (300)",
// "GPU (500)" (costs) and the threshold columns "CPU_TIME", "CPU_WEIGHT",
// "RAM_TIME", "RAM_WEIGHT", "GPU_TIME", "GPU_WEIGHT" (rows 1 to 5). Header
// cells are compared whole, trimmed and without regard to case. Rows 1 to 12
// are the feature rows, ending at the first row without a name. Marks: "X",
// "x" or empty on, "-" off, "1" to "4" a level.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "kiln/src/app/Singleton.h"

namespace kiln {

class FeatureTable : public Singleton<FeatureTable> {
public:
    static constexpr size_t kMarkCount = 12;
    // The table the device manager reads before it creates the device.
    static constexpr const char* kPath = "store/config.csv";
    using Marks = std::array<int8_t, kMarkCount>;

    // Created empty on first use; release() deletes it. The marks start on
    // ("X") for every row but the third, which starts at level 1.
    FeatureTable();

    // Reads the table resource `path` through the content manager (the
    // device manager passes kPath).
    // A missing resource logs an error and leaves the table empty, so every
    // feature counts as on.
    bool parse(const std::string& path);
    // Reads the table from its text. The marks stay as they were: the file's
    // mark column is what the lookups answer until setFeatureMarks or
    // evaluateBenchmark writes the marks into the table.
    void parseText(std::string_view text);

    // A feature the table does not list counts as on and has level -1.
    bool isFeatureEnabled(std::string_view name) const;
    int getFeatureLevel(std::string_view name) const;
    std::string getFeatureMark(std::string_view name) const;

    void setScore(int score) { score_ = score; }
    int getScore() const { return score_; }
    // A benchmark score above 15000.
    bool isHighPerformance() const { return score_ > 15000; }

    // Keeps the first 12 marks given (fewer leave the rest as they were),
    // writes them into the table and sets the quality percentage from the
    // rows that got "1" or "X".
    void setFeatureMarks(std::span<const int8_t> marks);
    // Copies up to 12 marks into `out`; answers how many.
    size_t getFeatureMarks(std::span<int8_t> out) const;
    const Marks& featureMarks() const { return marks_; }
    int getQualityPercentage() const { return quality_; }

    // Judges the machine from the three measured test times (milliseconds) and
    // switches features off until each resource's cost fits its budget.
    // `shadersEnabled` is the renderer's answer; without shaders the graphics
    // time counts 3000 more.
    void evaluateBenchmark(float cpuTime, float ramTime, float gpuTime, bool shadersEnabled);

    // Table operations.
    int findColumn(size_t row, std::string_view name) const;   // -1 when missing
    int findRow(int column, std::string_view name) const;      // exact; feature rows only; -1 when missing
    const std::string& getCell(size_t row, int column) const;  // empty when out of range
    float sumColumn(std::string_view columnName) const;
    void lowerCostliestFeature(std::string_view columnName);
    void insertMarkColumn();

    const std::vector<std::vector<std::string>>& rows() const { return rows_; }

private:
    int markColumn() const { return findColumn(0, "metha"); }
    int nameColumn() const { return findColumn(0, "Feature type"); }
    // Writes the marks into rows 1 to 12; answers how many rows got "1" or "X".
    int writeMarks();
    int budgetFor(const char* timeColumn, const char* weightColumn, float measured) const;

    std::vector<std::vector<std::string>> rows_;
    int quality_ = 0;
    Marks marks_;
    int score_ = 0;
};

// The quality percentage shown for `counted` features switched on: the share
// of the 12 feature rows, to the nearest ten, at most 100.
int qualityPercentage(int counted);

}  // namespace kiln
