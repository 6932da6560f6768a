#include "game/data/JsonFields.h"

namespace jsonfield {

namespace {

// Runs one of the library's accessors; its failure (an exception of the
// library) becomes an empty answer.
template <typename T, typename Accessor>
std::optional<T> convert(const Json::Value& value, Accessor accessor) {
    try {
        return static_cast<T>(accessor(value));
    } catch (const Json::Exception&) {
        return std::nullopt;
    }
}

template <typename T>
T read(const Json::Value& object, std::string_view key, T fallback, std::optional<T> (*converter)(const Json::Value&)) {
    const Json::Value* value = find(object, key);
    if (!value) return fallback;
    return converter(*value).value_or(fallback);
}

}  // namespace

const Json::Value* find(const Json::Value& object, std::string_view key) {
    if (!object.isObject()) return nullptr;
    return object.find(key.data(), key.data() + key.size());
}

const Json::Value& member(const Json::Value& object, std::string_view key) {
    static const Json::Value none;
    const Json::Value* found = find(object, key);
    return found ? *found : none;
}

Json::Value& objectMember(Json::Value& object, std::string_view key) {
    if (!object.isObject()) object = Json::Value(Json::objectValue);
    Json::Value& m = object[std::string(key)];
    if (!m.isObject()) m = Json::Value(Json::objectValue);
    return m;
}

std::optional<bool> convertBool(const Json::Value& value) {
    return convert<bool>(value, [](const Json::Value& v) { return v.asBool(); });
}
std::optional<int32_t> convertInt(const Json::Value& value) {
    return convert<int32_t>(value, [](const Json::Value& v) { return v.asInt(); });
}
std::optional<uint32_t> convertUInt(const Json::Value& value) {
    return convert<uint32_t>(value, [](const Json::Value& v) { return v.asUInt(); });
}
std::optional<uint64_t> convertUInt64(const Json::Value& value) {
    return convert<uint64_t>(value, [](const Json::Value& v) { return v.asUInt64(); });
}
std::optional<double> convertDouble(const Json::Value& value) {
    return convert<double>(value, [](const Json::Value& v) { return v.asDouble(); });
}
std::optional<std::string> convertString(const Json::Value& value) {
    return convert<std::string>(value, [](const Json::Value& v) { return v.asString(); });
}

bool readBool(const Json::Value& object, std::string_view key, bool fallback) {
    return read(object, key, fallback, convertBool);
}
int32_t readInt(const Json::Value& object, std::string_view key, int32_t fallback) {
    return read(object, key, fallback, convertInt);
}
uint32_t readUInt(const Json::Value& object, std::string_view key, uint32_t fallback) {
    return read(object, key, fallback, convertUInt);
}
uint64_t readUInt64(const Json::Value& object, std::string_view key, uint64_t fallback) {
    return read(object, key, fallback, convertUInt64);
}
double readDouble(const Json::Value& object, std::string_view key, double fallback) {
    return read(object, key, fallback, convertDouble);
}
std::string readString(const Json::Value& object, std::string_view key, const std::string& fallback) {
    return read(object, key, fallback, convertString);
}

}  // namespace jsonfield
