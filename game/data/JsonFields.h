#pragma once
// Reading members of the save document without trusting it. The JSON
// library's own accessors throw on a member of an unconvertible kind (a text
// where a number belongs, a negative number read as unsigned); these answer
// the fallback instead, so a hand-edited save never stops a load halfway.

#include <cstdint>
#include <string>
#include <string_view>

#include <json/json.h>

namespace jsonfield {

// The member `key` of `object`, or a null value when `object` is not an
// object or has no such member.
const Json::Value& member(const Json::Value& object, std::string_view key);

// The member `key` of `object` as an object to write into; a member of
// another kind is replaced by an empty object.
Json::Value& objectMember(Json::Value& object, std::string_view key);

bool readBool(const Json::Value& object, std::string_view key, bool fallback);
int32_t readInt(const Json::Value& object, std::string_view key, int32_t fallback);
uint32_t readUInt(const Json::Value& object, std::string_view key, uint32_t fallback);
uint64_t readUInt64(const Json::Value& object, std::string_view key, uint64_t fallback);
double readDouble(const Json::Value& object, std::string_view key, double fallback);
// The text of a string member; `fallback` for any other kind.
std::string readString(const Json::Value& object, std::string_view key, const std::string& fallback);

}  // namespace jsonfield
