#include "game/data/Ranks.h"

#include <algorithm>
#include <cstdio>

#include <tinyxml.h>

#include "game/data/Services.h"
#include "game/data/XmlDocument.h"

namespace {

constexpr size_t kMinimumRanks = 100;
constexpr int kMaximumRank = 1000;

// Fills the unfilled entries with their defaults, chains the starts and keeps
// the temple levels from falling.
void completeTable(RankTable& table) {
    int32_t level = 0;
    uint64_t start = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        RankRecord& record = table[i];
        if (record.rank == 0) record = RankRecord::makeDefault(static_cast<int32_t>(i + 1));
        if (record.zigguratLevel < level)
            record.zigguratLevel = level;
        else
            level = record.zigguratLevel;
        record.start = start;
        start += record.exp;
    }
}

}  // namespace

RankRecord RankRecord::makeDefault(int32_t n) {
    RankRecord record;
    record.title = localeText("rank_" + std::to_string(n));
    record.exp = 1;
    record.start = 0;
    record.rank = n;
    record.zigguratLevel = n * 14 / 100;
    return record;
}

void ReadRankTable(RankTable& table) {
    TiXmlDocument doc;
    const TiXmlElement* root = openDocumentRoot("rank_experience", doc);
    const TiXmlElement* rank = root ? root->FirstChildElement("rank") : nullptr;
    if (root && !rank) std::fputs("FAILED: can't find any <rank>\n", stdout);
    if (!rank) {
        if (table.empty()) {
            table.resize(kMinimumRanks);
            completeTable(table);
        }
        return;
    }

    table.assign(kMinimumRanks, RankRecord());
    for (; rank; rank = rank->NextSiblingElement("rank")) {
        const int idx = intAttribute(rank, "idx", -1);
        const int exp = intAttribute(rank, "exp", -1);
        const int zlevel = intAttribute(rank, "zlevel", -1);
        if (idx < 1 || idx > kMaximumRank || exp < 1) continue;
        if (table.size() < static_cast<size_t>(idx)) table.resize(static_cast<size_t>(idx));
        RankRecord record = RankRecord::makeDefault(idx);
        record.exp = static_cast<uint64_t>(exp);
        if (zlevel > 0) record.zigguratLevel = zlevel - 1;
        table[static_cast<size_t>(idx) - 1] = std::move(record);
    }
    completeTable(table);
}

const RankRecord& FindRank(const RankTable& table, uint64_t experience) {
    static const RankRecord unfilled;
    if (table.empty()) return unfilled;
    // The first rank starting beyond the experience; the one before holds it.
    auto after = std::upper_bound(table.begin(), table.end(), experience,
                                  [](uint64_t e, const RankRecord& r) { return e < r.start; });
    return after == table.begin() ? table.front() : *(after - 1);
}
