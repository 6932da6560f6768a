#include "game/data/Services.h"

#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

std::u16string engineText(const std::string& key) {
    return kiln::LocaleManager::getInstance().getText(key);
}

int engineInt(const std::string& id) {
    return kiln::ResourceManager::getInstance().getInt(id);
}

LocaleTextSource& textSource() {
    static LocaleTextSource current = engineText;
    return current;
}

ResourceIntSource& intSource() {
    static ResourceIntSource current = engineInt;
    return current;
}

}  // namespace

void setLocaleTextSource(LocaleTextSource source) {
    textSource() = source ? std::move(source) : LocaleTextSource(engineText);
}

void setResourceIntSource(ResourceIntSource source) {
    intSource() = source ? std::move(source) : ResourceIntSource(engineInt);
}

std::u16string localeText(const std::string& key) {
    return textSource()(key);
}

int resourceInt(const std::string& id) {
    return intSource()(id);
}
