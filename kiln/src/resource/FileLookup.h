#pragma once
// Finding files named by data. Names may use "\" as separator and may differ
// in letter case from the files on disk (the data was written for a file
// system that ignores case).

#include <string>
#include <string_view>
#include <vector>

namespace kiln {

// The path of the regular file that `name` names, or empty when there is none.
// "\" becomes "/" and runs of "/" fold into one. When the path does not exist
// as written, each component that is missing is matched against its folder's
// entries ignoring ASCII case; when several match, the first in byte order wins.
std::string findFile(std::string_view name);

// The same for a folder; "" and "." name the working folder (answered as ".").
std::string findFolder(std::string_view name);

// The names of the regular files in `folder`, in byte order. Answers false and
// sets `errorCode` (an errno value) when the folder cannot be listed.
bool listFiles(const std::string& folder, std::vector<std::string>& names, int& errorCode);

// ASCII-only comparisons, as file names in data are ASCII.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace kiln
