#pragma once
// The per-user application-data folder, where the Windows build of the game
// kept its saves and log under "APPDATA".

#include <string>

namespace win32 {

// "APPDATA" when it is set and not empty; else $XDG_DATA_HOME when it is an
// absolute path; else "<home>/.local/share". Never ends in a slash.
std::string getAppDataFolder();

// Creates the folder and every missing parent (mode 0700 for new ones).
// True when the folder exists afterwards.
bool createFolders(const std::string& path);

}  // namespace win32
