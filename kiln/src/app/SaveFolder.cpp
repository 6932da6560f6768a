#include "kiln/src/app/SaveFolder.h"

#include "platform/win32/AppData.h"

namespace kiln {

std::string getSaveFolder() {
    std::string folder = win32::getAppDataFolder() + "/BrindlewoodEntertainment/NQD/Glimmerstone4/saves";
    // A folder that cannot be made shows up as failing opens, which their
    // callers report; nothing else to do here.
    win32::createFolders(folder);
    return folder;
}

}  // namespace kiln
