#include "kiln/src/app/DeveloperFlags.h"

#include <atomic>

namespace {
std::atomic<bool> g_markerFilePresent{false};
}  // namespace

namespace kiln {

void setMarkerFilePresent(bool present) {
    g_markerFilePresent.store(present);
}

bool isMarkerFilePresent() {
    return g_markerFilePresent.load();
}

}  // namespace kiln
