#pragma once
// Interim helpers of the quest and puzzle stores, kept in this one place so
// that they can give way to the settings store's typed-parameter reader and
// the story store's unlock-type table when those land.

#include <string>

#include "game/data/SettingValue.h"

class TiXmlElement;

// Applies the typed parameter children of `element` to `params` in three
// passes: every <int> child in document order, then every <float>, then every
// <text>. An element's first attribute names the key and carries the value
// (int: atoi rules, float: atof rules narrowed to single precision, text:
// unchanged); further attributes are ignored, an element without attributes
// is skipped. A later write of a key replaces the whole entry.
void applyTypedParams(const TiXmlElement* element, SettingMap& params);

// Index 0..60 of a short unlock-type name ("green_1" 1 ... "hint_4" 60);
// 0 ("none") for "none", an unknown name and the empty text. Exact, case-sensitive.
int unlockTypeIndex(const std::string& shortName);
