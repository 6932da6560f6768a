#pragma once
// Every text a player sees, for every language of the locale text set
// "locales/QLX_2.1" (format in LocaleSet.h), answered by key in the selected
// language.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "kiln/src/app/Singleton.h"

namespace kiln {

class LocaleManager : public Singleton<LocaleManager> {
public:
    // Created on first use; release() deletes it (a later getInstance makes a fresh one).

    LocaleManager() = default;
    LocaleManager(const LocaleManager&) = delete;
    LocaleManager& operator=(const LocaleManager&) = delete;

    // Reads the text set resource `name`. A missing resource loads nothing and
    // writes no message. Answers whether a set was loaded.
    bool load(const std::string& name);

    // Reads a text set from its bytes; it replaces what was loaded before and
    // the first language is current. A set that ends early keeps every text
    // read before the end, with one warning line. Answers false only when
    // nothing at all could be read (then every lookup answers "Not_Found:" +
    // key).
    bool loadFromMemory(const uint8_t* data, size_t size);

    // Makes the language of that name current, compared without regard to
    // ASCII case; false (and no change) when the set has no such language.
    bool selectLanguage(std::string_view name);

    // The text of `key` in the current language (UTF-8, "|" already turned
    // into line feeds), or "Not_Found:" followed by the key.
    std::string getTextUtf8(std::string_view key) const;

    // The same as UTF-16 (characters beyond the basic plane as surrogate
    // pairs). A text that is not valid UTF-8 logs an error and answers the
    // part before the first bad byte.
    std::u16string getText(std::string_view key) const;

    int getCurrentLanguage() const { return currentLanguage_; }
    // The name given to the last successful selection, in lower case.
    const std::string& getSelectedLanguageName() const { return selectedName_; }
    const std::vector<std::string>& getLanguageNames() const { return languageNames_; }
    const std::vector<std::string>& getKeys() const { return keys_; }

private:
    void clear();

    using TextMap = std::map<std::string, std::string, std::less<>>;

    int currentLanguage_ = 0;
    std::string selectedName_;
    std::vector<TextMap> texts_;  // one per language, in the order of the names
    std::vector<std::string> keys_;
    std::vector<std::string> languageNames_;
};

// The text of "locale.ini" made safe for use as the language name and the
// resource root folder: white space around it is trimmed, and anything but a
// plain folder name (empty, "." or "..", containing "..", a "/" or "\", or a
// control character, or longer than 255 bytes) gives "English" with a warning.
std::string languageFromLocaleIni(std::string_view text);

}  // namespace kiln
