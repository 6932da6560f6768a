#pragma once
// What the data stores take from the engine besides their documents: the
// player-visible text of a locale key, and the int values of the resource
// lists. By default they come from the locale manager and the resource
// manager; tests install their own tables.

#include <functional>
#include <string>

// Answers the text shown for a locale key.
using LocaleTextSource = std::function<std::u16string(const std::string& key)>;
// Answers the int value that the resource lists give an id.
using ResourceIntSource = std::function<int(const std::string& id)>;

// An empty source restores the default: the locale manager's text and the
// resource manager's int.
void setLocaleTextSource(LocaleTextSource source);
void setResourceIntSource(ResourceIntSource source);

std::u16string localeText(const std::string& key);
int resourceInt(const std::string& id);
