#pragma once
// Reading members of the save document. A member present in any kind is
// converted as the JSON library's own accessors convert it (a number read as
// text gives its decimal form, a boolean read as a number gives 0 or 1, a
// real read as an int is cut toward zero, null gives 0, false or ""). Only a
// member the library cannot convert (an object read as a number, a text read
// as a boolean, a negative number read as unsigned, a number out of range)
// gives the fallback; `convert*` answer nothing for it, so a reader can tell.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <json/json.h>

namespace jsonfield {

// The member `key` of `object`, or a null value when `object` is not an
// object or has no such member.
const Json::Value& member(const Json::Value& object, std::string_view key);
// The member `key` of `object`, or null when it has none.
const Json::Value* find(const Json::Value& object, std::string_view key);

// The member `key` of `object` as an object to write into; a member of
// another kind is replaced by an empty object.
Json::Value& objectMember(Json::Value& object, std::string_view key);

// The library's conversions; nothing where the accessor would fail.
std::optional<bool> convertBool(const Json::Value& value);
std::optional<int32_t> convertInt(const Json::Value& value);
std::optional<uint32_t> convertUInt(const Json::Value& value);
std::optional<uint64_t> convertUInt64(const Json::Value& value);
std::optional<double> convertDouble(const Json::Value& value);
std::optional<std::string> convertString(const Json::Value& value);

// A missing member, or one the library cannot convert, gives `fallback`.
bool readBool(const Json::Value& object, std::string_view key, bool fallback);
int32_t readInt(const Json::Value& object, std::string_view key, int32_t fallback);
uint32_t readUInt(const Json::Value& object, std::string_view key, uint32_t fallback);
uint64_t readUInt64(const Json::Value& object, std::string_view key, uint64_t fallback);
double readDouble(const Json::Value& object, std::string_view key, double fallback);
std::string readString(const Json::Value& object, std::string_view key, const std::string& fallback);

}  // namespace jsonfield
