// The display questions of the device manager: window size among the display
// modes, fullscreen, aspect classes, scale factors, memory and the graphics
// adapter. These bodies are the plain first form: the window keeps the size
// asked for, and the machine's facts come straight from the platform layer
// (win32::getDisplayModes, win32::getScreenSize, win32::getTotalPhysicalMemory,
// win32::getDisplayAdapters).

#include <algorithm>
#include <cstring>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "platform/win32/System.h"

namespace kiln {
namespace {

constexpr uint64_t kLargeMemoryBytes = 2000453632ull;

float longOverShort(unsigned width, unsigned height) {
    const float a = static_cast<float>(width), b = static_cast<float>(height);
    return std::max(a, b) / std::min(a, b);
}

}  // namespace

bool DeviceManager::updateWindowSize(int& width, int& height) {
    displayModes_.clear();
    preferredSizes_ = {{1280, 1024}, {1024, 768}, {1920, 1080}, {1680, 1050}, {1366, 768}, {1440, 900}, {1280, 720}};
    for (const win32::DisplayMode& mode : win32::getDisplayModes()) {
        const ModeSize size{mode.width, mode.height};
        if (mode.width > 799 && mode.height > 599 &&
            std::find(preferredSizes_.begin(), preferredSizes_.end(), size) != preferredSizes_.end() &&
            std::find(displayModes_.begin(), displayModes_.end(), size) == displayModes_.end())
            displayModes_.push_back(size);
    }
    const win32::Size native = screen();
    KILN_WARNING("updateWindowSize resolution native %ix%i and current %ix%i\n", native.width, native.height, width,
                 height);
    width_ = static_cast<unsigned>(std::max(width, 0));
    height_ = static_cast<unsigned>(std::max(height, 0));
    return true;
}

void DeviceManager::setFullscreen(bool wanted) {
    const win32::Size s = screen();
    if (s.height > 0 && static_cast<float>(s.width) / static_cast<float>(s.height) > 1.0f) {
        // Leaving fullscreen gives the display its desktop mode back.
        if (fullscreen_ && !wanted)
            KILN_WARNING("Restore original screen width and height %ix%i\n", desktopWidth_, desktopHeight_);
        fullscreen_ = wanted;
    } else {
        fullscreen_ = false;
    }
}

bool DeviceManager::hasLargeMemory() const {
    return win32::getTotalPhysicalMemory() > kLargeMemoryBytes;
}

bool DeviceManager::isAspectWide() const {
    return longOverShort(width_, height_) > 1.6f;
}

bool DeviceManager::isAspect16x10() const {
    const float r = longOverShort(width_, height_);
    return r > 1.5f && r <= 1.6f;
}

bool DeviceManager::isAspect4x3() const {
    const float r = longOverShort(width_, height_);
    return r >= 1.3f && r < 1.5f;
}

bool DeviceManager::isAspect5x4() const {
    return longOverShort(width_, height_) < 1.3f;
}

float DeviceManager::getScale() const {
    const float w = hooks_.getResourceFloat ? hooks_.getResourceFloat("RESOURCES_WIDTH") : 1920.0f;
    const float h = hooks_.getResourceFloat ? hooks_.getResourceFloat("RESOURCES_HEIGHT") : 1080.0f;
    return static_cast<float>(width_ + height_) / (w + h);
}

float DeviceManager::getScaleX() const {
    const float w = hooks_.getResourceFloat ? hooks_.getResourceFloat("RESOURCES_WIDTH") : 1920.0f;
    return static_cast<float>(width_) / w;
}

float DeviceManager::getScaleY() const {
    const float h = hooks_.getResourceFloat ? hooks_.getResourceFloat("RESOURCES_HEIGHT") : 1080.0f;
    return static_cast<float>(height_) / h;
}

bool DeviceManager::getGpuInfo() {
    std::vector<win32::DisplayAdapter> kept;
    for (const win32::DisplayAdapter& adapter : win32::getDisplayAdapters()) {
        if (adapter.vendorId < 0) KILN_ERROR("DeviceManager::getGpuInfo() Can't determine GPU vendor ID\n");
        if (adapter.deviceId < 0) KILN_ERROR("DeviceManager::getGpuInfo() Can't determine GPU device ID\n");
        const int vendor = std::max(adapter.vendorId, 0), device = std::max(adapter.deviceId, 0);
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const win32::DisplayAdapter& k) {
            return k.vendorId == vendor && k.deviceId == device;
        });
        if (seen) continue;
        win32::DisplayAdapter copy = adapter;
        copy.vendorId = vendor;
        copy.deviceId = device;
        kept.push_back(copy);
    }
    // The adapter showing the window: with one display, the first one.
    if (!kept.empty()) {
        std::memset(gpu_.deviceName, 0, sizeof gpu_.deviceName);
        std::strncpy(gpu_.deviceName, kept.front().deviceName.c_str(), sizeof gpu_.deviceName - 1);
        gpu_.vendorId = kept.front().vendorId;
        gpu_.deviceId = kept.front().deviceId;
    }
    return true;
}

}  // namespace kiln
