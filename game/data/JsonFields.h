#pragma once
// Readers and writers of the profile's JSON document that never throw. The
// save document may hold a member of an unexpected kind; such a member reads
// as the caller's fallback instead of raising the JSON library's error.

#include <json/value.h>

#include <string>

// The member `key` of `object`; a null value when `object` is not an object
// or has no such member.
const Json::Value& jsonMember(const Json::Value& object, const std::string& key);

// The value converted as the JSON library converts it (reals truncated,
// booleans 0 or 1); `fallback` when it is null (a missing member) or cannot
// be converted.
int jsonInt(const Json::Value& value, int fallback);
bool jsonBool(const Json::Value& value, bool fallback);
// The text of a string value; `fallback` for any other kind.
std::string jsonString(const Json::Value& value, const std::string& fallback);

// The member `key` of `object` (made an object first when it is not one),
// made an object when it is missing or of another kind.
Json::Value& jsonObjectMember(Json::Value& object, const std::string& key);
