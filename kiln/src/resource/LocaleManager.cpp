/*
 * Turns a parsed text set into one key-to-text map per language and answers lookups from the map
 * of the current language. load fetches the bytes and hands them to loadFromMemory, which parses
 * them with readLocaleSet and rebuilds maps, keys and names together. selectLanguage then moves
 * the index that getTextUtf8 reads, and getText converts that answer to UTF-16. loadFromMemory
 * resets the selection, so a language has to be selected again after it.
 */
#include "kiln/src/resource/LocaleManager.h"

#include <algorithm>

#include "kiln/src/app/Log.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/resource/ContentManager.h"
#include "kiln/src/resource/LocaleSet.h"

namespace kiln {

namespace {

std::string toLowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

constexpr std::string_view kNotFound = "Not_Found:";

}  // namespace

bool LocaleManager::load(const std::string& name) {
    // A missing set loads nothing; the lookup has already said so.
    std::unique_ptr<ResourceData> data = ContentManager::getInstance().openResource(name);
    // Returning here leaves an earlier set and its selection in place, because only loadFromMemory
    // clears them.
    if (!data || data->size() <= 0) return false;
    const uint8_t* bytes = data->data();
    if (!bytes) return false;
    return loadFromMemory(bytes, static_cast<size_t>(data->size()));
}

void LocaleManager::clear() {
    currentLanguage_ = 0;
    selectedName_.clear();
    texts_.clear();
    keys_.clear();
    languageNames_.clear();
}

bool LocaleManager::loadFromMemory(const uint8_t* data, size_t size) {
    clear();
    LocaleSetData set;
    std::string error;
    const bool whole = readLocaleSet(data, size, set, error);
    if (!whole)
        KILN_WARNING("LocaleManager::load() The locale text set ends early (%s); keeping what was read before\n",
                     error.c_str());
    if (set.skippedEntries > 0)
        KILN_WARNING("LocaleManager::load() Passed over %zu texts whose key index is outside the keys\n",
                     set.skippedEntries);
    texts_.resize(set.languages.size());
    for (size_t language = 0; language < set.blocks.size(); ++language) {
        // The index needs no range check here: readLocaleSet keeps only entries that point into
        // the keys. A text "A|B" is stored as two lines, A and B.
        for (auto& [index, text] : set.blocks[language].entries) {
            std::replace(text.begin(), text.end(), '|', '\n');
            // Later entries for a key replace earlier ones.
            texts_[language][set.keys[static_cast<size_t>(index)]] = std::move(text);
        }
    }
    // Moved only after the loop, which still copies each map key out of set.keys.
    keys_ = std::move(set.keys);
    languageNames_ = std::move(set.languages);
    // A complete set without languages still counts as loaded, while data cut off inside the first
    // count gives false.
    return whole || !languageNames_.empty() || !keys_.empty();
}

bool LocaleManager::selectLanguage(std::string_view name) {
    const std::string wanted = toLowerAscii(name);
    for (size_t i = 0; i < languageNames_.size(); ++i) {
        // Of several names that differ only in case, the first in file order wins.
        if (toLowerAscii(languageNames_[i]) == wanted) {
            currentLanguage_ = static_cast<int>(i);
            selectedName_ = wanted;
            return true;
        }
    }
    return false;
}

std::string LocaleManager::getTextUtf8(std::string_view key) const {
    // With no set loaded the index is 0 and texts_ is empty, so the lookup falls through to the
    // marker.
    if (static_cast<size_t>(currentLanguage_) < texts_.size()) {
        const TextMap& texts = texts_[static_cast<size_t>(currentLanguage_)];
        if (const auto it = texts.find(key); it != texts.end()) return it->second;
    }
    std::string missing(kNotFound);
    missing.append(key);
    return missing;
}

std::u16string LocaleManager::getText(std::string_view key) const {
    const std::string text = getTextUtf8(key);
    // Measuring first lets the buffer be allocated once at its exact size; a negative length marks
    // invalid UTF-8.
    const int length = utf8ToUtf16Length(text.data(), text.size());
    if (length < 0) {
        const std::string shownKey(key);
        KILN_ERROR("LocaleManager::getText() The text of '%s' is not valid UTF-8\n", shownKey.c_str());
        return utf8ToWide(text);
    }
    std::u16string wide(static_cast<size_t>(length), u'\0');
    if (length > 0) utf8ToUtf16(text.data(), text.size(), wide.data(), wide.size());
    return wide;
}

std::string languageFromLocaleIni(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    const size_t last = text.find_last_not_of(kSpace);
    // For " French\r\n" first is 1 and last is 6, which gives 6 characters from position 1. Pure
    // white space has no first position and gives an empty name, refused below.
    const std::string_view name =
        first == std::string_view::npos ? std::string_view{} : text.substr(first, last - first + 1);
    const bool plain = !name.empty() && name.size() <= 255 && name.find("..") == std::string_view::npos &&
                       name != "." && std::none_of(name.begin(), name.end(), [](char c) {
                           // Without the unsigned cast, bytes from 0x80 up would be negative where
                           // char is signed and count as control characters, so names with UTF-8
                           // letters would be refused.
                           return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
                       });
    if (plain) return std::string(name);
    const std::string shown(name.substr(0, 64));
    KILN_WARNING("locale.ini: '%s' is not a plain folder name; using English\n", shown.c_str());
    return "English";
}

}  // namespace kiln
