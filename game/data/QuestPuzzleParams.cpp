/*
 * Reads typed key and value children of an XML element into a setting map, and turns short unlock
 * names into table indexes by building each possible name and comparing.
 */
#include "game/data/QuestPuzzleParams.h"

#include <tinyxml.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Out-of-range doubles become infinities, as the hardware conversion gives,
// without relying on an undefined conversion.
float narrowToFloat(double value) {
    // A NaN fails both comparisons and reaches the cast, which keeps it a NaN.
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
}

void applyPass(const TiXmlElement* element, const char* kind, SettingMap& params) {
    for (const TiXmlElement* child = element->FirstChildElement(kind); child; child = child->NextSiblingElement(kind)) {
        const TiXmlAttribute* attribute = child->FirstAttribute();
        if (!attribute) continue;
        const char* text = attribute->Value();
        SettingValue value;
        // The first letter of the element name selects the type, so a further kind needs its own
        // initial.
        if (kind[0] == 'i') {
            value.type = 1;
            // atoi rules; a value beyond 32 bits wraps instead of being undefined.
            value.intValue = static_cast<int>(std::strtol(text, nullptr, 10));
        } else if (kind[0] == 'f') {
            value.type = 0;
            value.floatValue = narrowToFloat(std::strtod(text, nullptr));
        } else {
            value.type = 2;
            value.text = text;
        }
        params[attribute->Name()] = std::move(value);
    }
}

// The position here determines the index, so reordering renumbers the unlock types. The order
// differs from CPlayerProfile::Item: green is 0 here, blue is 0 there.
constexpr const char* kUnlockItems[15] = {"green",     "purple",    "white",    "yellow",     "red",
                                          "blue",      "orange",    "dynamite", "crystal",    "onecolor",
                                          "supermode", "extratime", "lighting", "multiplier", "hint"};

}  // namespace

// The order of the passes decides between types: with <text a="x"/> before <int a="5"/>, key a
// still ends as the text "x".
void applyTypedParams(const TiXmlElement* element, SettingMap& params) {
    if (!element) return;
    applyPass(element, "int", params);
    applyPass(element, "float", params);
    applyPass(element, "text", params);
}

// Four levels per item, after 0 for none: "white_3" is item 2, level 3, so 1 + 8 + 2 = 11.
int unlockTypeIndex(const std::string& shortName) {
    for (int item = 0; item < 15; ++item) {
        for (int level = 1; level <= 4; ++level) {
            if (shortName == std::string(kUnlockItems[item]) + "_" + std::to_string(level))
                return 1 + 4 * item + (level - 1);
        }
    }
    return 0;
}
