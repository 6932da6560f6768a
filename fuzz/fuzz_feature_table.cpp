// The graphics quality table ("store/config.csv") from anywhere. Input: the
// table's text, then optionally a zero byte and the three measured test times
// (three floats). The table is read, asked about every feature it names, and
// judged with those times, with and without shaders; the marks taken back and
// the quality percentage must stay in their ranges.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "kiln/src/app/FeatureTable.h"

namespace {

constexpr std::array<std::string_view, 6> kCostColumns = {"CPU (200)", "RAM (300)",  "GPU (500)",
                                                          "CPU_TIME",  "GPU_WEIGHT", "metha"};

void checkMarks(const kiln::FeatureTable& table) {
    std::array<int8_t, kiln::FeatureTable::kMarkCount + 2> out{};
    if (table.getFeatureMarks(out) > kiln::FeatureTable::kMarkCount) std::abort();
    const int quality = table.getQualityPercentage();
    if (quality < 0 || quality > 100) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\0');
    const std::string text = bytes.substr(0, split);
    std::array<float, 3> times = {100.0f, 200.0f, 300.0f};
    if (split != std::string::npos) {
        const std::string rest = bytes.substr(split + 1);
        std::memcpy(times.data(), rest.data(), std::min(rest.size(), sizeof times));
    }
    for (const bool shaders : {true, false}) {
        kiln::FeatureTable table;
        table.parseText(text);
        for (size_t row = 0; row < table.rows().size() && row < 40; ++row)
            for (size_t column = 0; column < table.rows()[row].size() && column < 40; ++column) {
                const std::string& cell = table.getCell(row, static_cast<int>(column));
                (void)table.isFeatureEnabled(cell);
                (void)table.getFeatureLevel(cell);
                (void)table.getFeatureMark(cell);
                (void)table.findColumn(row, cell);
            }
        for (const std::string_view column : kCostColumns) (void)table.sumColumn(column);
        checkMarks(table);
        table.evaluateBenchmark(times[0], times[1], times[2], shaders);
        checkMarks(table);
        // Marks written back into the table read back the same.
        const kiln::FeatureTable::Marks marks = table.featureMarks();
        table.setFeatureMarks(marks);
        if (table.featureMarks() != marks) std::abort();
        checkMarks(table);
        if (!shaders) {
            table.insertMarkColumn();
            table.lowerCostliestFeature("GPU (500)");
            checkMarks(table);
        }
    }
    return 0;
}
