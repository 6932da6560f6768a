/*
 * Cuts a log into items, each running from one error or warning mark to the next, and keeps the
 * faults in log order.
 */
#include "tests/e2e/LogFaults.h"

#include <algorithm>

namespace e2e {
namespace {

const std::string kErrorMark = "[FATAL_ERROR] ", kWarningMark = "[WARNING] ";

// Where the log's next warning or error item begins at or after `from`.
size_t nextLogItem(const std::string& log, size_t from) {
    // npos is the largest size_t, so a mark that is found wins: no error and a warning at 40 give
    // 40; npos comes back only when neither is left.
    return std::min(log.find(kErrorMark, from), log.find(kWarningMark, from));
}

}  // namespace

std::vector<std::string> faultItems(const std::string& log) {
    static const char* const kFaultWords[] = {"Not_Found:", "Not found", "Can't",  "can't", "missing",
                                              "not exists", "No ",       "Failed", "failed"};
    std::vector<std::string> faults;
    for (size_t at = nextLogItem(log, 0); at != std::string::npos;) {
        // Starting one past `at` keeps the search from finding this item's own mark again.
        const size_t next = nextLogItem(log, at + 1);
        // Unmarked lines before the next mark belong to this item, so their words count too.
        const std::string item = log.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        if (item.starts_with(kErrorMark)) {
            if (item.find("Device support DXT") == std::string::npos) faults.push_back(item);
            continue;
        }
        for (const char* word : kFaultWords)
            if (item.find(word) != std::string::npos) {
                faults.push_back(item);
                // An item with both "Can't" and "missing" is listed once.
                break;
            }
    }
    return faults;
}

}  // namespace e2e
