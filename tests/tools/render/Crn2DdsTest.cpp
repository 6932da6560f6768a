// The CRN to DDS tool run from the command line on the known-answer files of
// tests/testdata/crn: the DDS file it writes, and its refusals.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/crn/CrnToDds.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string errors;
};

ToolRun runCrn2Dds(const testsupport::TempDir& dir, const std::string& arguments) {
    const std::string command =
        "'" + buildpaths::program("crn2dds") + "' " + arguments + " 2> '" + dir.file("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::readFile(dir.file("stderr.txt"))};
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

const std::string& knownAnswers() {
    static const std::string folder = testsupport::testDataFolder() + "/crn/";
    return folder;
}

}  // namespace

TEST(Crn2Dds, WritesTheConversionOfTheFile) {
    testsupport::TempDir dir;
    for (const char* name : {"p128_dxt1_mips", "a64_dxt5_mips", "tiny13x7_dxt1"}) {
        SCOPED_TRACE(name);
        const std::string in = knownAnswers() + "crn/" + name + ".crn", out = dir.file(std::string(name) + ".dds");
        const ToolRun run = runCrn2Dds(dir, quoted(in) + " " + quoted(out));
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.errors, "");

        // The conversion's bytes, whose levels are the crunch tool's decoding.
        const std::string crn = testsupport::readFile(in), written = testsupport::readFile(out);
        size_t size = 0;
        std::string error;
        uint8_t* dds = crn::convertToDds(reinterpret_cast<const uint8_t*>(crn.data()), crn.size(), &size, &error);
        ASSERT_NE(dds, nullptr) << error;
        EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(dds), size));
        crn::releaseDds(dds);
        const std::string answer = testsupport::readFile(knownAnswers() + "dds/" + name + ".dds");
        ASSERT_GT(answer.size(), 128u);
        ASSERT_EQ(written.size(), answer.size());
        EXPECT_EQ(written.compare(128, std::string::npos, answer, 128), 0) << "the levels differ";
    }
}

TEST(Crn2Dds, FailsWithOneLineNamingTheInput) {
    testsupport::TempDir dir;
    const std::string good = knownAnswers() + "crn/p128_dxt1.crn";
    std::string damaged = testsupport::readFile(good);
    ASSERT_FALSE(damaged.empty());
    damaged.back() = static_cast<char>(damaged.back() ^ 0x10);
    testsupport::writeFile(dir.file("damaged.crn"), damaged);
    testsupport::writeFile(dir.file("picture.png"), "\x89PNG\r\n\x1a\n not a CRN file");
    testsupport::writeFile(dir.file("keep.dds"), "keep me");
    const struct {
        const char* what;
        std::string arguments;
        std::string line;  // the start of the one line on the standard error
    } cases[] = {
        {"damaged", quoted(dir.file("damaged.crn")) + " " + quoted(dir.file("keep.dds")),
         "crn2dds: " + dir.file("damaged.crn") + ": cannot be converted: "},
        {"not a CRN file", quoted(dir.file("picture.png")) + " " + quoted(dir.file("keep.dds")),
         "crn2dds: " + dir.file("picture.png") + ": cannot be converted: "},
        {"missing", quoted(dir.file("none.crn")) + " " + quoted(dir.file("keep.dds")),
         "crn2dds: " + dir.file("none.crn") + ": cannot be read: "},
        {"output unwritable", quoted(good) + " " + quoted(dir.file("no/such/folder/out.dds")),
         "crn2dds: " + good + ": cannot write '" + dir.file("no/such/folder/out.dds") + "': "},
        {"no output", quoted(good), "crn2dds: " + good + ": usage: crn2dds <in.crn> <out.dds>"},
        {"no arguments", "", "crn2dds: usage: crn2dds <in.crn> <out.dds>"},
        {"too many", quoted(good) + " a.dds b.dds", "crn2dds: " + good + ": usage: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = runCrn2Dds(dir, c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors.rfind(c.line, 0), 0u) << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    }
    EXPECT_EQ(testsupport::readFile(dir.file("keep.dds")), "keep me");
}
