#include <gtest/gtest.h>

#include <sys/stat.h>

#include "kiln/src/app/SaveFolder.h"
#include "tests/support/TestSupport.h"

namespace {
bool isFolder(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
constexpr const char* kSub = "/BrindlewoodEntertainment/NQD/Glimmerstone4/saves";
}  // namespace

TEST(SaveFolder, ChoosesTheRootAndCreatesTheFolder) {
    testsupport::TempDir dir;
    const struct {
        const char* name;
        const char* appdata;
        const char* xdg;
        const char* home;
        std::string expectedRoot;
    } cases[] = {
        {"APPDATA wins", "APPDATA_ROOT", "XDG_ROOT", "HOME_ROOT", dir.file("appdata")},
        {"XDG data home next", nullptr, "XDG_ROOT", "HOME_ROOT", dir.file("xdg")},
        {"empty APPDATA is unset", "", "XDG_ROOT", "HOME_ROOT", dir.file("xdg")},
        {"relative XDG is ignored", nullptr, "relative/xdg", "HOME_ROOT", dir.file("home") + "/.local/share"},
        {"home last", nullptr, nullptr, "HOME_ROOT", dir.file("home") + "/.local/share"},
    };
    auto resolve = [&](const char* v) -> std::string {
        if (!v) return {};
        const std::string s = v;
        if (s == "APPDATA_ROOT") return dir.file("appdata");
        if (s == "XDG_ROOT") return dir.file("xdg");
        if (s == "HOME_ROOT") return dir.file("home");
        return s;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string a = resolve(c.appdata), x = resolve(c.xdg), h = resolve(c.home);
        testsupport::ScopedEnv e1("APPDATA", c.appdata ? a.c_str() : nullptr);
        testsupport::ScopedEnv e2("XDG_DATA_HOME", c.xdg ? x.c_str() : nullptr);
        testsupport::ScopedEnv e3("HOME", h.c_str());
        const std::string folder = kiln::getSaveFolder();
        EXPECT_EQ(folder, c.expectedRoot + kSub);
        EXPECT_TRUE(isFolder(folder));
    }
}

TEST(SaveFolder, BackslashesAndTrailingSlashInAppdata) {
    testsupport::TempDir dir;
    const std::string appdata = dir.path() + "\\roaming/";
    testsupport::ScopedEnv e("APPDATA", appdata.c_str());
    EXPECT_EQ(kiln::getSaveFolder(), dir.path() + "/roaming" + kSub);
}
