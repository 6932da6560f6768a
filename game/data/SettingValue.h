#pragma once
// One typed tuning value (int, float or text) and the typed parameter
// elements that documents write them with:
//
//   <int dooms_day_ice_hits="3"/>  <float timer_medal_gold="75.5"/>  <text colors_mask="bgry"/>
//
// The element's first attribute carries both the key (its name) and the value.

#include <cstdint>
#include <map>
#include <string>

class TiXmlElement;

struct SettingValue {
    enum Type : int32_t { kFloat = 0, kInt = 1, kText = 2 };

    int32_t intValue = 0;     // meaningful when type is kInt
    float floatValue = 0.0f;  // meaningful when type is kFloat
    std::string text;         // meaningful when type is kText
    int32_t type = kFloat;

    static SettingValue fromInt(int32_t value);
    static SettingValue fromFloat(float value);
    static SettingValue fromText(std::string value);

    bool operator==(const SettingValue&) const = default;
};

// Keys compare byte by byte.
using SettingMap = std::map<std::string, SettingValue>;

// Applies the typed children of `block` to `params` in three passes: every
// `int` child in document order, then every `float`, then every `text`, each
// writing its whole entry (so for one key the float beats the int and the
// text beats both). Values convert like the C library's atoi and atof (the
// latter narrowed to single precision); an element without attributes is
// skipped and attributes after the first are ignored.
void applyTypedParams(const TiXmlElement* block, SettingMap& params);

// atof narrowed to float; values beyond the float range become infinities.
float narrowToFloat(double value);
