#include "game/data/JsonFields.h"

#include <cmath>

namespace jsonfield {

const Json::Value& member(const Json::Value& object, std::string_view key) {
    static const Json::Value none;
    if (!object.isObject()) return none;
    const Json::Value* found = object.find(key.data(), key.data() + key.size());
    return found ? *found : none;
}

Json::Value& objectMember(Json::Value& object, std::string_view key) {
    if (!object.isObject()) object = Json::Value(Json::objectValue);
    Json::Value& m = object[std::string(key)];
    if (!m.isObject()) m = Json::Value(Json::objectValue);
    return m;
}

bool readBool(const Json::Value& object, std::string_view key, bool fallback) {
    const Json::Value& v = member(object, key);
    if (v.isBool()) return v.asBool();
    if (v.isNumeric() && !std::isnan(v.asDouble())) return v.asDouble() != 0.0;
    return fallback;
}

int32_t readInt(const Json::Value& object, std::string_view key, int32_t fallback) {
    const Json::Value& v = member(object, key);
    if (v.isInt()) return v.asInt();
    if (v.isBool()) return v.asBool() ? 1 : 0;
    if (v.isDouble() && v.isConvertibleTo(Json::intValue)) return v.asInt();
    return fallback;
}

uint32_t readUInt(const Json::Value& object, std::string_view key, uint32_t fallback) {
    const Json::Value& v = member(object, key);
    if (v.isUInt()) return v.asUInt();
    if (v.isBool()) return v.asBool() ? 1u : 0u;
    if (v.isDouble() && v.isConvertibleTo(Json::uintValue)) return v.asUInt();
    return fallback;
}

uint64_t readUInt64(const Json::Value& object, std::string_view key, uint64_t fallback) {
    const Json::Value& v = member(object, key);
    if (v.isUInt64()) return v.asUInt64();
    if (v.isBool()) return v.asBool() ? 1u : 0u;
    if (v.isDouble()) {
        const double d = v.asDouble();
        if (d >= 0.0 && d < 18446744073709551616.0) return static_cast<uint64_t>(d);
    }
    return fallback;
}

double readDouble(const Json::Value& object, std::string_view key, double fallback) {
    const Json::Value& v = member(object, key);
    if (v.isDouble()) return v.asDouble();
    if (v.isBool()) return v.asBool() ? 1.0 : 0.0;
    return fallback;
}

std::string readString(const Json::Value& object, std::string_view key, const std::string& fallback) {
    const Json::Value& v = member(object, key);
    return v.isString() ? v.asString() : fallback;
}

}  // namespace jsonfield
