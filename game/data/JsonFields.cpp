#include "game/data/JsonFields.h"

namespace {
const Json::Value& nullValue() {
    static const Json::Value value;
    return value;
}
}  // namespace

const Json::Value& jsonMember(const Json::Value& object, const std::string& key) {
    if (!object.isObject()) return nullValue();
    const Json::Value* found = object.find(key.data(), key.data() + key.size());
    return found ? *found : nullValue();
}

int jsonInt(const Json::Value& value, int fallback) {
    return !value.isNull() && value.isConvertibleTo(Json::intValue) ? value.asInt() : fallback;
}

bool jsonBool(const Json::Value& value, bool fallback) {
    return !value.isNull() && value.isConvertibleTo(Json::booleanValue) ? value.asBool() : fallback;
}

std::string jsonString(const Json::Value& value, const std::string& fallback) {
    return value.isString() ? value.asString() : fallback;
}

Json::Value& jsonObjectMember(Json::Value& object, const std::string& key) {
    if (!object.isObject()) object = Json::Value(Json::objectValue);
    Json::Value& member = object[key];
    if (!member.isObject()) member = Json::Value(Json::objectValue);
    return member;
}
