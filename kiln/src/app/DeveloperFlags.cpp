#include "kiln/src/app/DeveloperFlags.h"

#include "kiln/src/app/AppGlobals.h"

namespace kiln {

void setMarkerFilePresent(bool present) {
    g_markerFilePresent = present;
}

bool isMarkerFilePresent() {
    return g_markerFilePresent;
}

}  // namespace kiln
