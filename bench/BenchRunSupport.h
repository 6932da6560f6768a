#pragma once
// What the benchmarks that run the game's own screens share: a save folder
// of their own, and a quiet standard output.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

// A save folder of the run's own: APPDATA points at a fresh temporary folder
// (named from `prefix`) while the object lives; then the folder goes with
// everything in it and APPDATA is given back as it was.
class TemporaryAppData {
public:
    explicit TemporaryAppData(const char* prefix) {
        if (const char* old = std::getenv("APPDATA")) {
            old_ = old;
            hadOld_ = true;
        }
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / (std::string(prefix) + "_XXXXXX")).string();
        if (!error && mkdtemp(pattern.data())) path_ = pattern;
        if (!path_.empty()) setenv("APPDATA", path_.c_str(), 1);
    }
    ~TemporaryAppData() {
        if (hadOld_)
            setenv("APPDATA", old_.c_str(), 1);
        else
            unsetenv("APPDATA");
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryAppData(const TemporaryAppData&) = delete;
    TemporaryAppData& operator=(const TemporaryAppData&) = delete;
    bool made() const { return !path_.empty(); }

private:
    std::string path_, old_;
    bool hadOld_ = false;
};

// Sends the standard output (the log's echo) to /dev/null while alive.
class QuietOutput {
public:
    QuietOutput() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    ~QuietOutput() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int saved_ = -1;
};

}  // namespace bench
