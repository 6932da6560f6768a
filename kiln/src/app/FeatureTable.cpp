/*
 * Keeps a comma-separated table of graphics features in memory and turns measured test times into
 * marks that say which features stay on. Marks live twice: as text in the table's cells, which the
 * lookups by feature name read, and as bytes in marks_. writeMarks carries the bytes into the
 * cells, and evaluateBenchmark lowers the cells and reads them back into the bytes. A table has to
 * be parsed before either matters, since marks written to an empty table reach no cell. Numbers
 * that cannot be read count as 0, so a short row or absent column adds no cost.
 */
#include "kiln/src/app/FeatureTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

#include "kiln/src/app/Log.h"
#include "kiln/src/resource/ContentManager.h"
#include "kiln/src/resource/ResourceData.h"

namespace kiln {

namespace {

// The whole resource through the content manager; false when it cannot be read.
bool readResourceText(const std::string& name, std::string& text) {
    std::unique_ptr<ResourceData> data = ContentManager::getInstance().openResource(name);
    // A resource of zero bytes counts as unreadable too, so parse reports it as an error.
    if (!data || data->size() <= 0) return false;
    const uint8_t* content = data->data();
    if (!content) return false;
    text.assign(reinterpret_cast<const char*>(content), static_cast<size_t>(data->size()));
    return true;
}

// The carriage return matters here: it lets the last header cell of a line ending in CR LF still
// match once trimmed.
constexpr std::string_view kSpace = " \t\r\n\v\f";

bool isSpace(char c) {
    return kSpace.find(c) != std::string_view::npos;
}

std::string_view trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The leading integer of a text (white space, sign, digits); 0 when there is none.
long leadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1L << 40);
    return negative ? -value : value;
}

// The leading decimal number of a text; 0 when there is none.
double leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const std::string_view rest = text.substr(i);
    const bool digitFirst =
        !rest.empty() && (std::isdigit(static_cast<unsigned char>(rest[0])) ||
                          (rest[0] == '.' && rest.size() > 1 && std::isdigit(static_cast<unsigned char>(rest[1]))));
    // Without this test from_chars would also accept words such as "inf" and "nan", and a second
    // minus sign after the one already taken.
    if (!digitFirst) return 0.0;
    double value = 0.0;
    std::from_chars(rest.data(), rest.data() + rest.size(), value);
    return negative ? -value : value;
}

int truncateToInt(double value) {
    // Both range tests are negated so that NaN fails the first one and becomes 0. Casting NaN or
    // an out-of-range double to int would be undefined behaviour.
    if (!(value > INT_MIN)) return std::isnan(value) ? 0 : INT_MIN;
    if (!(value < INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

int8_t toMarkByte(long value) {
    return static_cast<int8_t>(std::clamp(value, -128L, 127L));
}

// A mark cell as a mark byte: "-" off, "X", "x" or empty on, else its level.
int8_t markFromText(std::string_view mark) {
    if (mark == "-") return 0;
    if (mark.empty() || mark == "X" || mark == "x") return -1;
    return toMarkByte(leadingInt(mark));
}

std::vector<std::string> splitCells(std::string_view line) {
    std::vector<std::string> cells;
    // "a,,b," gives "a", "" and "b": the position after the trailing comma equals the size and
    // ends the loop. An empty line gives no cells at all.
    for (size_t pos = 0; pos < line.size();) {
        size_t end = line.find(',', pos);
        if (end == std::string_view::npos) end = line.size();
        cells.emplace_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    return cells;
}

// getCell answers by reference, so its out-of-range answer needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

int qualityPercentage(int counted) {
    // 833 / 100 approximates 100 / 12 in whole numbers. 7 features give 5831 / 100 = 58, rounded
    // up to 60; 3 give 24, rounded down to 20; 12 give 99, rounded up to 100.
    int percent = std::max(counted, 0) * 833 / 100;
    const int lastDigit = percent % 10;
    percent += lastDigit >= 5 ? 10 - lastDigit : -lastDigit;
    return std::min(percent, 100);
}

FeatureTable::FeatureTable() {
    marks_.fill(-1);
    marks_[2] = 1;
}

bool FeatureTable::parse(const std::string& path) {
    std::string text;
    if (!readResourceText(path, text)) {
        // Only the table and the percentage are reset; marks_ and score_ survive a failed read.
        quality_ = 0;
        rows_.clear();
        KILN_ERROR("FeatureTable::parse() Can't read the feature table '%s'\n", path.c_str());
        return false;
    }
    parseText(text);
    return true;
}

void FeatureTable::parseText(std::string_view text) {
    quality_ = 0;
    rows_.clear();
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        // A blank line still becomes a row, without cells, so later rows keep the numbers that
        // marks_ and the thresholds rely on.
        rows_.push_back(splitCells(text.substr(pos, end - pos)));
        pos = end + 1;
    }
}

int FeatureTable::findColumn(size_t row, std::string_view name) const {
    if (row >= rows_.size()) return -1;
    const std::string_view wanted = trim(name);
    const auto& cells = rows_[row];
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::string_view cell = trim(cells[i]);
        // Blank header cells are skipped, so an empty name finds nothing. With duplicate headers
        // the leftmost one wins.
        if (!cell.empty() && equalsNoCase(cell, wanted)) return static_cast<int>(i);
    }
    return -1;
}

int FeatureTable::findRow(int column, std::string_view name) const {
    // Accepts the -1 of a failed findColumn, so callers can chain the two lookups and test only
    // the result.
    if (column < 0) return -1;
    for (size_t row = 1; row < rows_.size(); ++row) {
        const auto& cells = rows_[row];
        if (static_cast<size_t>(column) < cells.size() && cells[static_cast<size_t>(column)] == name)
            return static_cast<int>(row);
    }
    return -1;
}

const std::string& FeatureTable::getCell(size_t row, int column) const {
    if (row >= rows_.size() || column < 0 || static_cast<size_t>(column) >= rows_[row].size()) return kEmpty;
    return rows_[row][static_cast<size_t>(column)];
}

std::string FeatureTable::getFeatureMark(std::string_view name) const {
    const int column = markColumn();
    const int row = findRow(nameColumn(), name);
    // The empty answer for an unlisted feature is the same text as an empty mark, which is what
    // makes isFeatureEnabled treat it as on.
    if (column < 0 || row < 0) return {};
    return getCell(static_cast<size_t>(row), column);
}

int FeatureTable::getFeatureLevel(std::string_view name) const {
    const int column = markColumn();
    const int row = findRow(nameColumn(), name);
    if (column < 0 || row < 0) return -1;
    // Marks without a leading number, such as "X" and "-", give level 0; -1 is left for a feature
    // or column that is not found.
    return static_cast<int>(std::clamp(leadingInt(getCell(static_cast<size_t>(row), column)), -1000L, 1000L));
}

bool FeatureTable::isFeatureEnabled(std::string_view name) const {
    const std::string mark = getFeatureMark(name);
    // A level such as "2" answers false here; levels are read through getFeatureLevel.
    return mark.empty() || mark == "X" || mark == "x";
}

void FeatureTable::insertMarkColumn() {
    if (rows_.empty()) return;
    // Shifts each existing column one to the right, so a column index found before this call is
    // stale afterwards.
    for (auto& cells : rows_) cells.insert(cells.begin(), std::string());
    rows_[0][0] = "metha";
}

int FeatureTable::writeMarks() {
    if (rows_.empty()) return 0;
    if (rows_[0].empty() || rows_[0][0] != "metha") insertMarkColumn();
    int counted = 0;
    // Only the 12 feature rows have a mark; rows past them keep their cells.
    for (size_t row = 1; row < rows_.size() && row <= kMarkCount; ++row) {
        const char* text;
        switch (marks_[row - 1]) {
            case 0:
                text = "-";
                break;
            case 1:
                text = "1";
                break;
            case 2:
                text = "2";
                break;
            case 3:
                text = "3";
                break;
            case 4:
                text = "4";
                break;
            case -1:
                text = "X";
                break;
            default:
                // A byte outside -1 to 4 leaves the cell's old text in place and is not counted.
                continue;
        }
        auto& cells = rows_[row];
        if (cells.empty()) cells.emplace_back();
        cells[0] = text;
        // Levels 2 to 4 are written but not counted, whereas evaluateBenchmark counts each mark
        // other than "-".
        if (marks_[row - 1] == 1 || marks_[row - 1] == -1) ++counted;
    }
    return counted;
}

void FeatureTable::setFeatureMarks(std::span<const int8_t> marks) {
    std::copy_n(marks.begin(), std::min(marks.size(), kMarkCount), marks_.begin());
    const int counted = writeMarks();
    KILN_WARNING("_qualityGraphic: %d", counted);
    quality_ = qualityPercentage(counted);
}

size_t FeatureTable::getFeatureMarks(std::span<int8_t> out) const {
    const size_t n = std::min(out.size(), kMarkCount);
    std::copy_n(marks_.begin(), n, out.begin());
    return n;
}

float FeatureTable::sumColumn(std::string_view columnName) const {
    const int column = findColumn(0, columnName);
    const int marks = markColumn();
    const int names = nameColumn();
    double sum = 0.0;
    for (size_t row = 1; row < rows_.size(); ++row) {
        // Rows without a name are skipped rather than ending the sum. A mark's level does not
        // scale the cost.
        if (getCell(row, marks) == "-" || getCell(row, names).empty()) continue;
        sum += leadingNumber(getCell(row, column));
    }
    return static_cast<float>(sum);
}

void FeatureTable::lowerCostliestFeature(std::string_view columnName) {
    const int column = findColumn(0, columnName);
    const int marks = markColumn();
    const int names = nameColumn();
    if (marks < 0) return;
    size_t chosen = 0;
    long chosenLevel = 0;
    double best = 0.0;
    for (size_t row = 1; row < rows_.size() && !getCell(row, names).empty(); ++row) {
        const std::string& mark = getCell(row, marks);
        if (!mark.empty() && mark[0] == '-') continue;
        const long level = leadingInt(mark);
        const double cost = leadingNumber(getCell(row, column));
        // Weighs cost by level: "X" reads as level 0, so a cost of 40 stays 40, while 90 at level
        // 1 gives 45 and is chosen first. From level 3 on, the value is 0 and the row cannot be
        // chosen.
        const double value = level >= 3 || level < 0 ? 0.0 : cost / static_cast<double>(level + 1);
        // The strict comparison keeps the earliest of equal rows and never picks a zero cost, so
        // chosen stays 0, the header row, when there is nothing to lower.
        if (value > best) {
            best = value;
            chosen = row;
            chosenLevel = level;
        }
    }
    if (chosen == 0) return;
    // Copied because resizing the same row below may move its cells and leave a reference
    // dangling.
    const std::string name = getCell(chosen, names);
    auto& cells = rows_[chosen];
    if (cells.size() <= static_cast<size_t>(marks)) cells.resize(static_cast<size_t>(marks) + 1);
    // Texture quality moves up one level, "X" to "1" or "1" to "2"; other features are switched
    // off whatever their level.
    cells[static_cast<size_t>(marks)] = name == "CS_TEXTURE_QUALITY" ? std::to_string(chosenLevel + 1) : "-";
    const std::string shownColumn(columnName);
    KILN_WARNING("Disable feature: %s witch score: %s", shownColumn.c_str(), name.c_str());
}

int FeatureTable::budgetFor(const char* timeColumn, const char* weightColumn, float measured) const {
    const int times = findColumn(0, timeColumn);
    const int weights = findColumn(0, weightColumn);
    // Searches from row 5 up to row 1 and takes the first time above the measured one. With 1000,
    // 2000 and 3000 in rows 5, 4 and 3, a measured 2500 gets the weight of row 3. A time that no
    // row exceeds gets budget 0.
    for (size_t row = 5; row >= 1; --row) {
        const int time = truncateToInt(leadingNumber(getCell(row, times)));
        if (static_cast<float>(time) > measured) return truncateToInt(leadingNumber(getCell(row, weights)));
    }
    return 0;
}

void FeatureTable::evaluateBenchmark(float cpuTime, float ramTime, float gpuTime, bool shadersEnabled) {
    // The score keeps the raw graphics time; the 3000 added without shaders affects only the
    // budget.
    score_ = truncateToInt(gpuTime);
    // Must precede the column lookups, as it may insert the mark column. It also replaces the
    // file's marks with marks_, so judging starts from those.
    writeMarks();
    const float judgedGpuTime = shadersEnabled ? gpuTime : gpuTime + 3000.0f;

    struct Resource {
        const char* column;
        int budget;
        float time;
    };
    const Resource resources[] = {
        {"CPU (200)", budgetFor("CPU_TIME", "CPU_WEIGHT", cpuTime), cpuTime},
        {"RAM (300)", budgetFor("RAM_TIME", "RAM_WEIGHT", ramTime), ramTime},
        {"GPU (500)", budgetFor("GPU_TIME", "GPU_WEIGHT", judgedGpuTime), judgedGpuTime},
    };
    for (const auto& r : resources) KILN_WARNING("%s: %d  test:%f\n", r.column, r.budget, static_cast<double>(r.time));
    // Resources are handled in order, and a feature switched off for one also lowers the sums of
    // those after it. The step limit ends the loop when nothing more can be lowered and the sum
    // still exceeds the budget.
    for (const auto& r : resources)
        for (int step = 0; step < 29 && sumColumn(r.column) > static_cast<float>(r.budget); ++step)
            lowerCostliestFeature(r.column);

    const int marks = markColumn();
    const int names = nameColumn();
    int counted = 0;
    for (size_t row = 1; row < rows_.size() && row <= kMarkCount && !getCell(row, names).empty(); ++row) {
        const std::string& mark = getCell(row, marks);
        KILN_WARNING("%s: %s\n", getCell(row, names).c_str(), mark.c_str());
        // Brings marks_ back in line with the lowered table; entries past the first nameless row
        // keep their old value.
        marks_[row - 1] = markFromText(mark);
        if (mark != "-") ++counted;
    }
    KILN_WARNING("_qualityGraphic: %d", counted);
    quality_ = qualityPercentage(counted);
}

}  // namespace kiln
