// The locale text set reader: any bytes give a set (whole or up to where they
// end), and what is read writes back into a set that reads the same, whole.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kiln/src/app/Log.h"
#include "kiln/src/app/Paths.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/LocaleSet.h"

// Every refused input logs a line: keep the log in a scratch folder, closed,
// and its echo off the standard output.
namespace {
std::string g_scratch;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_scratch = kiln::getTempFolder() + "/fuzz_locale_XXXXXX";
    if (!mkdtemp(g_scratch.data())) std::abort();
    setenv("APPDATA", g_scratch.c_str(), 1);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_scratch, ec);
    });
    kiln::Log::getInstance().close();
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiln::LocaleSetData set;
    std::string error;
    const bool whole = kiln::readLocaleSet(data, size, set, error);
    {
        std::vector<uint8_t> bytes;
        kiln::LocaleSetData again;
        if (!kiln::writeLocaleSet(set, bytes, error)) std::abort();
        if (!kiln::readLocaleSet(bytes.data(), bytes.size(), again, error)) std::abort();
        again.skippedEntries = set.skippedEntries;
        if (!(again == set)) std::abort();
    }

    kiln::LocaleManager locale;
    const bool something = !set.languages.empty() || !set.keys.empty();
    if (locale.loadFromMemory(data, size) != (whole || something)) std::abort();
    if (!locale.getLanguageNames().empty()) locale.selectLanguage(locale.getLanguageNames().back());
    for (const std::string& key : locale.getKeys()) (void)locale.getText(key);
    const std::string missing = "\x01missing";
    const auto& keys = locale.getKeys();
    if (std::find(keys.begin(), keys.end(), missing) == keys.end() &&
        locale.getTextUtf8(missing) != "Not_Found:" + missing)
        std::abort();
    return 0;
}
