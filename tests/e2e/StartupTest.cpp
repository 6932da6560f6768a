// The real program on the shipped content, in a scratch save folder.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

struct RunResult {
    int exitCode = -1;
    std::string savesFolder;
};

RunResult runGame(const testsupport::TempDir& home, const std::string& args) {
    const std::string command = "APPDATA='" + home.path() + "' '" + G4_GAME_EXE + "' " + args + " > '" +
                                home.file("stdout.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.savesFolder = home.path() + "/BrindlewoodEntertainment/NQD/Glimmerstone4/saves";
    return r;
}

}  // namespace

TEST(Startup, RunsAndLeavesAFinishedLog) {
    testsupport::TempDir home;
    const RunResult r = runGame(home, "");
    EXPECT_EQ(r.exitCode, 0);
    const std::string page = testsupport::readFile(r.savesFolder + "/game.html");
    EXPECT_EQ(page.rfind("<html>\n<head>\n\t<title>Kiln Log</title>", 0), 0u) << page;
    const std::string last = "\t\t<li class=\"warning\">Execution finished.</li>\n\t</ul>\n</body>\n</html>\n";
    ASSERT_GE(page.size(), last.size());
    EXPECT_EQ(page.substr(page.size() - last.size()), last);
    EXPECT_NE(testsupport::readFile(home.file("stdout.txt")).find("[WARNING] Execution finished."), std::string::npos);
}
