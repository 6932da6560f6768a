#pragma once
// Helpers for the unit tests: scratch folders, environment overrides, files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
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

// Collects what is written to the standard output (log lines are echoed
// there with "[WARNING] " or "[FATAL_ERROR] " in front).
class CapturedOutput {
public:
    CapturedOutput() { testing::internal::CaptureStdout(); }
    ~CapturedOutput() {
        if (!taken_) testing::internal::GetCapturedStdout();
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // Ends the capture (once) and answers the text.
    const std::string& text() {
        if (!taken_) {
            text_ = testing::internal::GetCapturedStdout();
            taken_ = true;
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

}  // namespace testsupport
