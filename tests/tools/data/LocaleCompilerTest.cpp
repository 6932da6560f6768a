// The locale compiler run as the build runs it: sources in, a text set out.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kiln/src/app/Paths.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/LocaleSet.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

struct CompilerRun {
    int exitCode = -1;
    std::string errors;
};

CompilerRun runCompiler(const testsupport::TempDir& dir, const std::string& output,
                        const std::vector<std::string>& sources) {
    std::string command = std::string("'") + buildpaths::program("localec") + "' '" + output + "'";
    for (const auto& source : sources) command += " '" + source + "'";
    command += " 2> '" + dir.file("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::readFile(dir.file("stderr.txt"))};
}

}  // namespace

TEST(LocaleCompiler, CompiledSourcesLoadAsWritten) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("English.txt"),
                           "# comment\n"
                           "\n"
                           "greeting\tHello|world\r\n"
                           "empty\t\n"
                           "dup\tfirst\n"
                           "tabbed\ta\tb\n"
                           "dup\tsecond\n"
                           "only_en\tjust English");  // no final line feed
    testsupport::writeFile(dir.file("Deutsch.txt"), "greeting\tHallo\nde_only\tnur Deutsch\n");
    const std::string output = dir.file("out/locales/QLX_2.1");

    const CompilerRun run = runCompiler(dir, output, {dir.file("English.txt"), dir.file("Deutsch.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    const std::string bytes = testsupport::readFile(output);
    kiln::LocaleSetData set;
    std::string error;
    ASSERT_TRUE(kiln::readLocaleSet(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), set, error)) << error;
    EXPECT_EQ(set.languages, (std::vector<std::string>{"English", "Deutsch"}));
    EXPECT_EQ(set.keys, (std::vector<std::string>{"greeting", "empty", "dup", "tabbed", "only_en", "de_only"}));
    ASSERT_EQ(set.blocks.size(), 2u);
    EXPECT_EQ(set.blocks[0].tag, "English");
    EXPECT_EQ(set.blocks[0].entries.size(), 5u);                // the duplicate is folded into one entry
    EXPECT_EQ(set.blocks[0].entries[0].second, "Hello|world");  // "|" is kept in the file

    kiln::LocaleManager locale;
    ASSERT_TRUE(locale.loadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(locale.getTextUtf8("greeting"), "Hello\nworld");
    EXPECT_EQ(locale.getTextUtf8("empty"), "");
    EXPECT_EQ(locale.getTextUtf8("dup"), "second");
    EXPECT_EQ(locale.getTextUtf8("tabbed"), "a\tb");
    EXPECT_EQ(locale.getTextUtf8("only_en"), "just English");
    EXPECT_EQ(locale.getTextUtf8("de_only"), "Not_Found:de_only");
    ASSERT_TRUE(locale.selectLanguage("Deutsch"));
    EXPECT_EQ(locale.getTextUtf8("greeting"), "Hallo");
    EXPECT_EQ(locale.getTextUtf8("only_en"), "Not_Found:only_en");
}

TEST(LocaleCompiler, FaultySourceFailsTheBuildAndWritesNothing) {
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"ok\tfine\nno tab here\n", "Bad.txt:2: no tab"},
        {"ok\tfine\n\n\ttext without key\n", "Bad.txt:3: empty key"},
        {"bad\tab\xC3\x28\n", "Bad.txt:1: not valid UTF-8"},
        {"long\t" + std::string(kiln::kLocaleStringMax + 1, 'x') + "\n", "Bad.txt:1: key or text longer"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        testsupport::writeFile(dir.file("Bad.txt"), c.text);
        const std::string output = dir.file("QLX_2.1");
        const CompilerRun run = runCompiler(dir, output, {dir.file("Bad.txt")});
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_FALSE(kiln::fileExists(output)) << c.message;
    }
}
