#include "game/data/SettingValue.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <tinyxml.h>

SettingValue SettingValue::fromInt(int32_t value) {
    SettingValue v;
    v.intValue = value;
    v.type = kInt;
    return v;
}

SettingValue SettingValue::fromFloat(float value) {
    SettingValue v;
    v.floatValue = value;
    v.type = kFloat;
    return v;
}

SettingValue SettingValue::fromText(std::string value) {
    SettingValue v;
    v.text = std::move(value);
    v.type = kText;
    return v;
}

float narrowToFloat(double value) {
    if (value > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);  // NaN stays NaN
}

namespace {

SettingValue convert(const char* kind, const char* text) {
    switch (kind[0]) {
        case 'i':
            return SettingValue::fromInt(std::atoi(text));
        case 'f':
            return SettingValue::fromFloat(narrowToFloat(std::atof(text)));
        default:
            return SettingValue::fromText(text);
    }
}

}  // namespace

void applyTypedParams(const TiXmlElement* block, SettingMap& params) {
    if (!block) return;
    for (const char* kind : {"int", "float", "text"}) {
        for (const TiXmlElement* e = block->FirstChildElement(kind); e; e = e->NextSiblingElement(kind)) {
            const TiXmlAttribute* first = e->FirstAttribute();
            if (!first) continue;
            params[first->Name()] = convert(kind, first->Value());
        }
    }
}
