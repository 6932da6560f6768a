#pragma once
// Helpers shared by the resource tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace resourcetest {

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

}  // namespace resourcetest
