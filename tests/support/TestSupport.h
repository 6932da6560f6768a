#pragma once
// Helpers for the unit tests: scratch folders, environment overrides, files,
// waiting for a condition, and the display and OpenGL the drawing tests need.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(std::string_view name) const;

private:
    std::string path_;
};

// Sets (or with a null value, unsets) an environment variable for the
// object's lifetime, then restores what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool hadOld_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, std::string_view bytes);

// Makes `folder` the working folder for the object's lifetime.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& folder) {
        char buffer[PATH_MAX];
        if (::getcwd(buffer, sizeof buffer)) old_ = buffer;
        EXPECT_EQ(::chdir(folder.c_str()), 0) << folder;
    }
    ~ScopedCwd() {
        if (!old_.empty() && ::chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_;
    }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::string old_;
};

// A capture of the standard output starts (true) or ends (false). While one
// runs, a failed check is also reported on the standard error: its report on
// the standard output would be swallowed by the capture.
void echoFailuresWhileCapturing(bool capturing);

// Collects what is written to the standard output (log lines are echoed
// there with "[WARNING] " or "[FATAL_ERROR] " in front).
class CapturedOutput {
public:
    CapturedOutput() {
        echoFailuresWhileCapturing(true);
        testing::internal::CaptureStdout();
    }
    ~CapturedOutput() {
        if (!taken_) static_cast<void>(text());
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Ends the capture (once) and answers the text.
    const std::string& text() {
        if (!taken_) {
            text_ = testing::internal::GetCapturedStdout();
            taken_ = true;
            echoFailuresWhileCapturing(false);
        }
        return text_;
    }
    bool contains(const std::string& part) { return text().find(part) != std::string::npos; }
    int count(const std::string& part) {
        int n = 0;
        for (size_t at = text().find(part); at != std::string::npos; at = text().find(part, at + part.size())) ++n;
        return n;
    }

private:
    std::string text_;
    bool taken_ = false;
};

// The outside test sets kept in tests/testdata (for example "pngsuite").
std::string testDataFolder();

// Asks `condition` every `step` until it holds or `deadline` has passed, and
// answers whether it held (it is asked once more at the deadline). Tests wait
// for what they look for this way, with a deadline generous enough for a
// loaded machine, instead of sleeping a fixed time.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline,
               std::chrono::milliseconds step = std::chrono::milliseconds(20));

// Empty when the test's X display answers and gives an OpenGL 3.3 core
// context; otherwise what is missing. Found once per test program.
std::string displayGlProblem();

// Ends the running test because `why` (the display or OpenGL is missing): as
// a failure when G4_REQUIRE_GL=1 (scripts/test sets it), else as a skip. Call
// it as `return testsupport::glUnavailable(why);` from a test body or SetUp.
void glUnavailable(const std::string& why);

}  // namespace testsupport

// For a test body or SetUp that draws or starts the program on the display:
// returns from it through glUnavailable() when displayGlProblem() finds
// something missing.
#define G4_NEEDS_DISPLAY_GL()                                                                        \
    do {                                                                                             \
        if (const std::string g4GlProblem = ::testsupport::displayGlProblem(); !g4GlProblem.empty()) \
            return ::testsupport::glUnavailable(g4GlProblem);                                        \
    } while (false)
