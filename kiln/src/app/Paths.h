#pragma once
// Path and file helpers. Names from data may use "\" as separator.

#include <string>
#include <string_view>

namespace kiln {

// The text after the last "."; the whole path when it has none.
std::string fileExtension(std::string_view path);

// The text up to and including the last "\" or "/"; empty when there is none.
std::string pathFolder(std::string_view path);

// A copy with every "/" replaced by "\".
std::string toBackslashPath(std::string_view path);

// In place: every "\" becomes "/", then runs of "/" fold into one.
void normalizePath(std::string& path);

bool fileExists(const std::string& path);
bool removeFile(const std::string& path);

// The system's temporary folder ($TMPDIR, else /tmp), without a trailing slash.
std::string getTempFolder();

}  // namespace kiln
