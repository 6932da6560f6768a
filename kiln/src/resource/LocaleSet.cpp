/*
 * Converts the locale text set between its binary form and LocaleSetData. Reading goes through a
 * Reader that holds the position and the first error; once a read has failed, later ones fail too,
 * so readLocaleSet can walk languages, keys and blocks in order and look at the outcome once at
 * the end. Writing checks each string and index before appending it, and refuses sets that the
 * reader would cut short or pass over in part.
 */
#include "kiln/src/resource/LocaleSet.h"

#include "kiln/src/app/ByteOrder.h"
#include "kiln/src/app/Text.h"

namespace kiln {

namespace {

// Big-endian reads that never step past the end. The first read that would
// reach past the data (or a string with a negative length) ends the set: it
// and every later read fail, and where it happened is kept.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // Each read checks the room left before it advances, so pos_ never exceeds size_ and this
    // subtraction cannot wrap.
    size_t remaining() const { return size_ - pos_; }
    // The message doubles as the end flag, so end must always store a non-empty one.
    bool ended() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    bool readInt32(int32_t& value, const char* what) {
        if (ended()) return false;
        if (remaining() < 4) return end(what, "is cut off");
        value = static_cast<int32_t>(loadBE32(data_ + pos_));
        pos_ += 4;
        return true;
    }

    bool readString(std::string& value, const char* what) {
        if (ended()) return false;
        if (remaining() < 2) return end(what, "length is cut off");
        const unsigned length = loadBE16(data_ + pos_);
        // The length is loaded unsigned: 0x8000 arrives as 32768, above the limit, and would be
        // negative as a signed 16-bit value.
        if (length > kLocaleStringMax) return end(what, "has a negative length");
        // The check for two bytes above keeps this subtraction from wrapping. With the bytes 00 02
        // 48 69, two bytes remain after the length, the value becomes "Hi" and pos_ moves by 4.
        if (remaining() - 2 < length) return end(what, "runs past the end");
        value.assign(reinterpret_cast<const char*>(data_ + pos_ + 2), length);
        pos_ += 2 + length;
        return true;
    }

    // A count; 0 or below means none. The items are read one by one until the
    // data ends, so a count larger than the data reserves nothing.
    bool readCount(size_t& count, const char* what) {
        int32_t value = 0;
        count = 0;
        if (!readInt32(value, what)) return false;
        if (value > 0) count = static_cast<size_t>(value);
        return true;
    }

private:
    bool end(const char* what, const char* problem) {
        // A failed read has not moved pos_, so the offset is where the item starts; for a string
        // that is its length field.
        error_ = formatString("%s %s at byte %zu", what, problem, pos_);
        return false;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    std::string error_;
};

void putInt32(std::vector<uint8_t>& out, int32_t value) {
    appendBE32(out, static_cast<uint32_t>(value));
}

// The caller must have checked the size against kLocaleStringMax, since the cast would drop the
// high bits of a size above 65535.
void putString(std::vector<uint8_t>& out, const std::string& value) {
    appendBE16(out, static_cast<uint16_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
}

}  // namespace

bool readLocaleSet(const uint8_t* data, size_t size, LocaleSetData& out, std::string& error) {
    out = {};
    error.clear();
    Reader in(data, size);
    size_t count = 0;

    if (in.readCount(count, "language count")) {
        // The count is tested before the read, so the loop ends without taking bytes from the next
        // section. readString assigns the whole value, which makes reusing the moved-from name
        // well defined.
        for (std::string name; count > 0 && in.readString(name, "language name"); --count)
            out.languages.push_back(std::move(name));
    }
    if (in.readCount(count, "key count")) {
        for (std::string key; count > 0 && in.readString(key, "key"); --count) out.keys.push_back(std::move(key));
    }
    // Every language has its block, even when the data ended before it.
    out.blocks.resize(out.languages.size());
    for (LocaleBlock& block : out.blocks) {
        // Leaving here keeps the remaining blocks empty but present, so blocks still match
        // languages one to one.
        if (!in.readString(block.tag, "block tag") || !in.readCount(count, "entry count")) break;
        for (; count > 0; --count) {
            int32_t index = 0;
            std::string text;
            // This break leaves only the inner loop; the tag read of the next block then fails as
            // well and ends the outer one. An index whose text is cut off adds no entry.
            if (!in.readInt32(index, "key index") || !in.readString(text, "text")) break;
            // A text for a key the set does not have cannot be looked up: it is passed over.
            if (index < 0 || static_cast<size_t>(index) >= out.keys.size()) {
                ++out.skippedEntries;
                continue;
            }
            block.entries.emplace_back(index, std::move(text));
        }
    }
    if (!in.ended()) return true;
    error = in.error();
    return false;
}

bool writeLocaleSet(const LocaleSetData& set, std::vector<uint8_t>& out, std::string& error) {
    if (set.blocks.size() != set.languages.size()) {
        error = formatString("%zu text blocks for %zu languages", set.blocks.size(), set.languages.size());
        return false;
    }
    const auto tooLong = [&](const std::string& s) {
        if (s.size() <= kLocaleStringMax) return false;
        error = formatString("a string of %zu bytes is longer than %zu", s.size(), kLocaleStringMax);
        return true;
    };
    // Counts are stored as signed 32-bit values; a larger one would turn negative, which the
    // reader takes as none.
    if (set.languages.size() > INT32_MAX || set.keys.size() > INT32_MAX) {
        error = "too many languages or keys";
        return false;
    }
    // Filled locally and moved to out only after the last check, so a failure halfway leaves out
    // as it was. A single language "en" starts it with 00 00 00 01 00 02 65 6E.
    std::vector<uint8_t> bytes;
    putInt32(bytes, static_cast<int32_t>(set.languages.size()));
    for (const auto& name : set.languages) {
        if (tooLong(name)) return false;
        putString(bytes, name);
    }
    putInt32(bytes, static_cast<int32_t>(set.keys.size()));
    for (const auto& key : set.keys) {
        if (tooLong(key)) return false;
        putString(bytes, key);
    }
    for (const auto& block : set.blocks) {
        if (tooLong(block.tag)) return false;
        if (block.entries.size() > INT32_MAX) {
            error = "too many entries";
            return false;
        }
        putString(bytes, block.tag);
        putInt32(bytes, static_cast<int32_t>(block.entries.size()));
        for (const auto& [index, text] : block.entries) {
            if (index < 0 || static_cast<size_t>(index) >= set.keys.size()) {
                error = formatString("key index %d is outside the %zu keys", index, set.keys.size());
                return false;
            }
            if (tooLong(text)) return false;
            putInt32(bytes, index);
            putString(bytes, text);
        }
    }
    out = std::move(bytes);
    return true;
}

}  // namespace kiln
