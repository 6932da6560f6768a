#pragma once
// The tuning table of the round being started: text key to a typed value.
// A level launcher clears it, loads the common element settings and the
// group of the round mode from the settings documents, then copies the
// level's own parameters over them; the round reads its values by key, each
// with its own default.
//
// Settings document:
//   <document>
//     <group name="ice">
//       <common> typed parameters </common>
//       <level value="1"> typed parameters </level>  <level value="2"> ... </level>
//     </group>
//   </document>
// Level N of a group is its common block overlaid with levels 1, 2 ... N in
// turn, so a level block names only what changes from the level below.

#include <string>

#include "game/data/SettingValue.h"
#include "kiln/src/app/Singleton.h"

class TiXmlElement;

class CGameSettings : public kiln::Singleton<CGameSettings> {
public:
    void Clear() { values_.clear(); }

    // Each writes the whole entry of the key, whatever its type was before.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetText(const std::string& key, const std::string& value);
    void Set(const std::string& key, const SettingValue& value) { values_[key] = value; }

    // The value when the key holds one of that type, else the default (no
    // conversion between types).
    int GetInt(const std::string& key, int fallback) const;
    float GetFloat(const std::string& key, float fallback) const;
    std::string GetText(const std::string& key, const std::string& fallback) const;

    // Applies the typed parameter children of `block` (applyTypedParams).
    void ApplyParams(const TiXmlElement* block);

    // Loads group `group` of settings document `documentId` for `level`: its
    // common block, then levels 1..level in turn (or, with onlyThatLevel, the
    // given level alone). True when the group was found, also when a level
    // was missing; messages go to the standard output.
    bool LoadGroup(const std::string& documentId, const std::string& group, int level, bool onlyThatLevel = false);

    const SettingMap& GetValues() const { return values_; }

private:
    friend class kiln::Singleton<CGameSettings>;
    CGameSettings() = default;

    SettingMap values_;
};
