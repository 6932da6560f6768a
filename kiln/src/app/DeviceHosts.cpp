/*
 * Stores the registered window pointer without owning it; null until one is set.
 */
#include "kiln/src/app/DeviceHosts.h"

namespace kiln {
namespace {

DeviceWindow* g_window = nullptr;

}  // namespace

DeviceWindow* deviceWindow() {
    return g_window;
}

void setDeviceWindow(DeviceWindow* window) {
    g_window = window;
}

}  // namespace kiln
