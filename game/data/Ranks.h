#pragma once
// The experience ranks: a table that turns the player's experience into a
// rank with a title and a temple (ziggurat) level, read from
// "rank_experience":
//   <document>
//     <rank idx="1" exp="300"/>  <rank idx="2" exp="340" zlevel="1"/> ...
//   </document>
// idx is the rank number (1..1000), exp the experience the rank spans (at
// least 1), zlevel an optional 1-based temple level.

#include <cstdint>
#include <string>
#include <vector>

struct RankRecord {
    uint64_t exp = 1;    // experience span of the rank, at least 1
    uint64_t start = 0;  // experience at which the rank begins
    std::u16string title;
    int32_t rank = 0;           // rank number from 1; 0: not filled yet
    int32_t zigguratLevel = 0;  // 0-based

    // The default record of rank n: title from "rank_<n>", span 1, temple
    // level n * 14 / 100.
    static RankRecord makeDefault(int32_t n);
};

using RankTable = std::vector<RankRecord>;

// Fills `table` from "rank_experience": at least 100 ranks, contiguous from
// experience 0, temple levels never falling along the table. An unreadable
// document or one without ranks prints its line to the standard output and
// keeps the table, or gives it the 100 default ranks when it is empty.
void ReadRankTable(RankTable& table);

// The rank whose range holds `experience`; the last rank at or beyond the end
// of the table. An empty table answers an unfilled record.
const RankRecord& FindRank(const RankTable& table, uint64_t experience);
