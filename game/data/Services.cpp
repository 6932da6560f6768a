#include "game/data/Services.h"

#include "kiln/src/app/Text.h"

namespace {

std::u16string missingText(const std::string& key) {
    return kiln::utf8ToWide("Not_Found:" + key);
}

int undefinedInt(const std::string& /*id*/) {
    return -1;
}

LocaleTextSource& textSource() {
    static LocaleTextSource current = missingText;
    return current;
}

ResourceIntSource& intSource() {
    static ResourceIntSource current = undefinedInt;
    return current;
}

}  // namespace

void setLocaleTextSource(LocaleTextSource source) {
    textSource() = source ? std::move(source) : LocaleTextSource(missingText);
}

void setResourceIntSource(ResourceIntSource source) {
    intSource() = source ? std::move(source) : ResourceIntSource(undefinedInt);
}

std::u16string localeText(const std::string& key) {
    return textSource()(key);
}

int resourceInt(const std::string& id) {
    return intSource()(id);
}
