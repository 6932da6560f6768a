#pragma once
// Helpers for the unit tests: scratch folders, environment overrides, files.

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

// The shared outside test sets (for example "pngsuite").
std::string testDataFolder();

}  // namespace testsupport
