/*
 * Checks a log that writes each line as an HTML list item to a page and echoes it to standard
 * output with a level prefix. Most tests go through runLog, which captures standard output, lets a
 * callback write to a fresh log, destroys the log and reads the page back. The expected page is
 * the fixed head, the items and the fixed tail, compared byte for byte, so a change to the markup
 * must be repeated in the constants here.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiln/src/app/Log.h"
#include "tests/support/TestSupport.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

const std::string kHead =
    "<html>\n<head>\n\t<title>Kiln Log</title>\n\t<style>\n"
    "body { background-color: #888; font }\n"
    ".info { color: #00F; font-family: Tahoma; }\n"
    ".warning { color: #8F0; }\n"
    ".error { color: #F00; }\n"
    "\t</style>\n</head>\n<body>\n\t<ul>\n";
const std::string kTail = "\t</ul>\n</body>\n</html>\n";

// The writer is a plain function pointer, so only lambdas without captures can be passed.
std::string runLog(const std::string& path, void (*writer)(kiln::Log&), std::string* out = nullptr) {
    CaptureStdout();
    {
        // The inner scope matters: the destructor writes the tail, and the page is complete only
        // after it has run.
        kiln::Log log(path);
        writer(log);
    }
    const std::string echoed = GetCapturedStdout();
    if (out) *out = echoed;
    return testsupport::readFile(path);
}

}  // namespace

TEST(Log, PageHoldsHeadItemAndTail) {
    testsupport::TempDir dir;
    std::string echoed;
    const std::string page = runLog(
        dir.file("game.html"), [](kiln::Log& log) { log.warning("Execution finished."); }, &echoed);
    EXPECT_EQ(page, kHead + "\t\t<li class=\"warning\">Execution finished.</li>\n" + kTail);
    EXPECT_EQ(echoed, "[WARNING] Execution finished.\n");
}

TEST(Log, LinesAsWrittenToPageAndStandardOutput) {
    struct Case {
        const char* name;
        void (*writer)(kiln::Log&);
        std::string item;
        std::string echoed;
    };
    const Case cases[] = {
        {"warning keeps its own line feed and gets one more on stdout",
         [](kiln::Log& l) { l.warning("System memory size: %i kb\n", 42); },
         "\t\t<li class=\"warning\">System memory size: 42 kb\n</li>\n", "[WARNING] System memory size: 42 kb\n\n"},
        {"error gets no added line feed", [](kiln::Log& l) { l.error("DeviceManager::Init() failed.\n"); },
         "\t\t<li class=\"error\">DeviceManager::Init() failed.\n</li>\n",
         "[FATAL_ERROR] DeviceManager::Init() failed.\n"},
        {"markup is escaped on the page only", [](kiln::Log& l) { l.warning("a<b & c>d"); },
         "\t\t<li class=\"warning\">a&lt;b &amp; c&gt;d</li>\n", "[WARNING] a<b & c>d\n"},
        {"empty format writes nothing",
         [](kiln::Log& l) {
             const char* empty = "";
             l.warning("%s", "");  // an empty text is still a line
             l.warning(empty);
             l.error(empty);
         },
         "\t\t<li class=\"warning\"></li>\n", "[WARNING] \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        std::string echoed;
        const std::string page = runLog(dir.file("game.html"), c.writer, &echoed);
        EXPECT_EQ(page, kHead + c.item + kTail);
        EXPECT_EQ(echoed, c.echoed);
    }
}

TEST(Log, LongLineIsCutToTheBuffer) {
    testsupport::TempDir dir;
    const std::string page = runLog(dir.file("game.html"), [](kiln::Log& log) {
        const std::string longText(5000, 'x');
        log.warning("%s", longText.c_str());
    });
    // The buffer keeps one byte for the terminator, and the surrounding tags do not count against
    // it. The test needs a buffer smaller than the 5000 characters written; with a much larger one
    // nothing would be cut and the comparison would fail.
    const std::string item =
        "\t\t<li class=\"warning\">" + std::string(kiln::Log::kLineBufferSize - 1, 'x') + "</li>\n";
    EXPECT_EQ(page, kHead + item + kTail);
}

TEST(Log, FailedOpenGoesOnWithStandardOutputOnly) {
    testsupport::TempDir dir;
    CaptureStdout();
    {
        // The folder is never created, so opening fails.
        kiln::Log log(dir.file("missing-folder/game.html"));
        EXPECT_FALSE(log.isOpen());
        log.warning("still here");
        log.close();
    }
    const std::string echoed = GetCapturedStdout();
    // Searching backwards from position 0 matches only at the very start, so the open error must
    // come before any other output.
    EXPECT_EQ(echoed.rfind("Can't open log file error #", 0), 0u) << echoed;
    EXPECT_NE(echoed.find("[WARNING] still here\n"), std::string::npos);
}

TEST(Log, ReopeningEmptiesThePreviousRun) {
    testsupport::TempDir dir;
    runLog(dir.file("game.html"), [](kiln::Log& log) { log.warning("first run"); });
    // Same path as the first run, so opening must truncate the page.
    const std::string page = runLog(dir.file("game.html"), [](kiln::Log& log) { log.warning("second run"); });
    EXPECT_EQ(page.find("first run"), std::string::npos);
    EXPECT_NE(page.find("second run"), std::string::npos);
}

TEST(Log, CloseWritesTheTailOnce) {
    testsupport::TempDir dir;
    const std::string page = runLog(dir.file("game.html"), [](kiln::Log& log) {
        // With the destructor there are three closes in all, yet one tail is expected, and the
        // line written after closing must not reach the page.
        log.close();
        log.close();
        log.warning("after close");
    });
    EXPECT_EQ(page, kHead + kTail);
}
