// The save tool run as a player would run it: a save out to JSON, edited,
// and back into a save the game reads.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "game/data/SaveFile.h"
#include "kiln/src/app/Paths.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

ToolRun runTool(const testsupport::TempDir& dir, const std::string& arguments) {
    const std::string command = std::string("'") + buildpaths::program("savetool") + "' " + arguments + " > '" +
                                dir.file("stdout.txt") + "' 2> '" + dir.file("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::readFile(dir.file("stdout.txt")),
            testsupport::readFile(dir.file("stderr.txt"))};
}

Json::Value decoded(const std::string& path) {
    Json::Value root;
    std::string error;
    EXPECT_TRUE(savefile::decodeDocument(testsupport::readFile(path), root, error)) << error;
    return root;
}

}  // namespace

TEST(SaveTool, DecryptEditEncrypt) {
    testsupport::TempDir dir;
    Json::Value root(Json::objectValue);
    root["light_rings"] = Json::UInt64(120);
    root["quality"] = "1,1,0";
    testsupport::writeFile(dir.file("save0.g4s"), savefile::encodeDocument(root));

    ToolRun run = runTool(dir, "decrypt '" + dir.file("save0.g4s") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("\n  \"light_rings\" : 120"), std::string::npos) << run.output;  // readable

    testsupport::writeFile(dir.file("edited.json"),
                           "// raised by hand\n{\"light_rings\": 999, \"quality\": \"1,1,0\"}");
    run = runTool(dir, "encrypt '" + dir.file("edited.json") + "' '" + dir.file("save0.g4s") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(decoded(dir.file("save0.g4s"))["light_rings"].asUInt64(), 999u);

    run = runTool(dir, "decrypt '" + dir.file("save0.g4s") + "' '" + dir.file("out.json") + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    Json::Value again;
    std::string error;
    ASSERT_TRUE(savefile::parseDocument(testsupport::readFile(dir.file("out.json")), again, error)) << error;
    EXPECT_EQ(again["light_rings"].asUInt64(), 999u);
    EXPECT_EQ(again["quality"].asString(), "1,1,0");
}

TEST(SaveTool, RefusesWhatItCannotUse) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("junk.g4s"), "seventeen bytes!!");
    testsupport::writeFile(dir.file("bad.json"), "{\"light_rings\": ");
    testsupport::writeFile(dir.file("save1.g4s"), "keep me");
    const struct {
        std::string arguments;
        int exitCode;
        const char* error;
    } cases[] = {
        {"decrypt '" + dir.file("junk.g4s") + "'", 1, "does not decrypt"},
        {"decrypt '" + dir.file("none.g4s") + "'", 1, "does not exist"},
        {"encrypt '" + dir.file("bad.json") + "' '" + dir.file("save1.g4s") + "'", 1, "is not a save document"},
        {"encrypt '" + dir.file("bad.json") + "'", 2, "usage"},
        {"", 2, "usage"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(dir, c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << c.arguments << ": " << run.errors;
    }
    EXPECT_EQ(testsupport::readFile(dir.file("save1.g4s")), "keep me");

    // A save that decrypts to something other than a document comes out raw.
    testsupport::writeFile(dir.file("raw.g4s"), savefile::encrypt("not json"));
    const ToolRun run = runTool(dir, "decrypt '" + dir.file("raw.g4s") + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "not json");
}
