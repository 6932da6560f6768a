#include "game/data/GameSettings.h"

#include <cstdio>

#include <tinyxml.h>

#include "game/data/XmlDocument.h"

namespace {

// The first `level` child whose integer `value` is `number`.
const TiXmlElement* findLevel(const TiXmlElement* group, int number) {
    for (const TiXmlElement* e = group->FirstChildElement("level"); e; e = e->NextSiblingElement("level")) {
        int value = 0;
        if (e->QueryIntAttribute("value", &value) == TIXML_SUCCESS && value == number) return e;
    }
    return nullptr;
}

}  // namespace

void CGameSettings::SetInt(const std::string& key, int value) {
    values_[key] = SettingValue::fromInt(value);
}

void CGameSettings::SetFloat(const std::string& key, float value) {
    values_[key] = SettingValue::fromFloat(value);
}

void CGameSettings::SetText(const std::string& key, const std::string& value) {
    values_[key] = SettingValue::fromText(value);
}

int CGameSettings::GetInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == SettingValue::kInt ? it->second.intValue : fallback;
}

float CGameSettings::GetFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == SettingValue::kFloat ? it->second.floatValue : fallback;
}

std::string CGameSettings::GetText(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == SettingValue::kText ? it->second.text : fallback;
}

void CGameSettings::ApplyParams(const TiXmlElement* block) {
    applyTypedParams(block, values_);
}

bool CGameSettings::LoadGroup(const std::string& documentId, const std::string& groupName, int level,
                              bool onlyThatLevel) {
    TiXmlDocument doc;
    const TiXmlElement* root = openDocumentRoot(documentId, doc);
    if (!root) return false;

    const TiXmlElement* group = root->FirstChildElement("group");
    if (!group) {
        std::fputs("FAILED: can't find any group", stdout);
        return false;
    }
    for (; group; group = group->NextSiblingElement("group")) {
        const char* name = group->Attribute("name");
        if (name && groupName == name) break;
    }
    if (!group) {
        std::printf("FAILED: can't find <group = '%s' >\n", groupName.c_str());
        return false;
    }

    ApplyParams(group->FirstChildElement("common"));

    const bool hasLevels = group->FirstChildElement("level") != nullptr;
    for (long long i = onlyThatLevel ? level : 1; i <= level; ++i) {
        if (i < 1) continue;
        if (!hasLevels) {
            std::fputs("Not found any level\n", stdout);
            continue;
        }
        const TiXmlElement* block = findLevel(group, static_cast<int>(i));
        if (!block) {
            std::fputs("Not found aproppriate level\n", stdout);
            return true;
        }
        ApplyParams(block);
    }
    return true;
}
