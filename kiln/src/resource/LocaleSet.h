#pragma once
// The locale text set: every text of every language in one binary file.
//
// Byte order: big-endian throughout.
//
//   string   uint16 length n (at most 32767: the value is signed), then n bytes
//            of UTF-8 without terminator
//   int32    language count L, then L strings (the language names)
//   int32    key count K, then K strings (the keys)
//   then, for each language in the order of the names: a string (the block's
//   tag, unused by the reader), int32 entry count N, then N entries of
//   (int32 key index into the keys, string text)
//
// A count of 0 or below means none; with no language there is no block. In a
// text "|" stands for a line feed. A set that ends early (a read that would
// reach past the data, or a string with a negative length) keeps everything
// read before that point; counts are never trusted beyond the data. Entries
// whose key index is outside the keys are passed over. Bytes after the last
// block are ignored.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kiln {

struct LocaleBlock {
    std::string tag;
    std::vector<std::pair<int32_t, std::string>> entries;  // (key index, text) in file order

    bool operator==(const LocaleBlock&) const = default;
};

struct LocaleSetData {
    std::vector<std::string> languages;
    std::vector<std::string> keys;
    std::vector<LocaleBlock> blocks;  // one per language, same order
    size_t skippedEntries = 0;        // entries passed over for a key index outside the keys

    bool operator==(const LocaleSetData&) const = default;
};

// The longest string the format can hold, in bytes.
constexpr size_t kLocaleStringMax = 0x7FFF;

// Parses a set. Answers true when it was read to its end; false when it ended
// early, with `out` holding what was read before that point and `error`
// saying where (the byte offset) and why.
bool readLocaleSet(const uint8_t* data, size_t size, LocaleSetData& out, std::string& error);

// Serialises a set. Fails (false, `error` set, `out` untouched) when the
// blocks do not match the languages one to one, a key index is outside the
// keys, or a string is longer than kLocaleStringMax.
bool writeLocaleSet(const LocaleSetData& set, std::vector<uint8_t>& out, std::string& error);

}  // namespace kiln
