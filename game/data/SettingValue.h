#pragma once
// One typed value of the settings store and of every level or step parameter
// map. All four fields are always present; the two that the type does not
// name hold 0 and the empty text.

#include <map>
#include <string>

struct SettingValue {
    int intValue = 0;         // meaningful when type is 1
    float floatValue = 0.0f;  // meaningful when type is 0
    std::string text;         // meaningful when type is 2
    int type = 0;             // 0 float, 1 int, 2 text
};

// Key (compared byte by byte) to value.
using SettingMap = std::map<std::string, SettingValue>;
