/*
 * Keeps one process-wide flag, false until set, behind a setter and a getter.
 */
#include "kiln/src/app/DeveloperFlags.h"

namespace kiln {
namespace {

bool g_developerExtras = false;

}  // namespace

void setMarkerFilePresent(bool present) {
    g_developerExtras = present;
}

bool isMarkerFilePresent() {
    return g_developerExtras;
}

}  // namespace kiln
