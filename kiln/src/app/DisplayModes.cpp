#include "kiln/src/app/DisplayModes.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "kiln/src/app/Log.h"

namespace kiln {

namespace {

// long side / short side; NaN (which answers false to every comparison) for
// a degenerate size.
float aspectRatio(int width, int height) {
    if (width <= 0 || height <= 0) return std::numeric_limits<float>::quiet_NaN();
    const auto longSide = static_cast<float>(std::max(width, height));
    const auto shortSide = static_cast<float>(std::min(width, height));
    return longSide / shortSide;
}

// One mode goes before another only when it is smaller in both dimensions.
bool smallerInBoth(DisplaySize a, DisplaySize b) {
    return a.width < b.width && a.height < b.height;
}

int readIdAt(const std::string& text, size_t position) {
    if (position >= text.size()) return -1;
    return parseHexId(std::string_view(text).substr(position, 4));
}

}  // namespace

bool isAspectWide(int width, int height) {
    return aspectRatio(width, height) > 1.6f;
}

bool isAspect16x10(int width, int height) {
    const float r = aspectRatio(width, height);
    return r > 1.5f && r <= 1.6f;
}

bool isAspect4x3(int width, int height) {
    const float r = aspectRatio(width, height);
    return r >= 1.3f && r < 1.5f;
}

bool isAspect5x4(int width, int height) {
    return aspectRatio(width, height) < 1.3f;
}

bool hasLargeMemory(uint64_t physicalMemoryBytes) {
    return physicalMemoryBytes > 2000453632ULL;
}

DisplaySize DisplayModes::screenSize() const {
    return hooks_.screenSize ? hooks_.screenSize() : DisplaySize{};
}

DisplayModes::LayoutReference DisplayModes::layoutReference() const {
    LayoutReference reference = hooks_.layoutReference ? hooks_.layoutReference() : LayoutReference{};
    if (!(reference.width > 0.0f)) reference.width = 1920.0f;
    if (!(reference.height > 0.0f)) reference.height = 1080.0f;
    return reference;
}

float DisplayModes::getScale() const {
    const LayoutReference reference = layoutReference();
    return static_cast<float>(window_.width + window_.height) / (reference.width + reference.height);
}

float DisplayModes::getScaleX() const {
    return static_cast<float>(window_.width) / layoutReference().width;
}

float DisplayModes::getScaleY() const {
    return static_cast<float>(window_.height) / layoutReference().height;
}

void DisplayModes::rebuildModes() {
    preferred_ = {{1280, 1024}, {1024, 768}, {1920, 1080}, {1680, 1050}, {1366, 768}, {1440, 900}, {1280, 720}};
    const PrimaryDisplay display = hooks_.enumeratePrimaryDisplay ? hooks_.enumeratePrimaryDisplay() : PrimaryDisplay{};
    KILN_WARNING("EnumDisplayDevices select: %s:%s\n", display.deviceName.c_str(), display.deviceDescription.c_str());
    for (const DisplaySize mode : display.modes) {
        if (mode.width <= 799 || mode.height <= 599) continue;
        if (std::find(preferred_.begin(), preferred_.end(), mode) == preferred_.end()) continue;
        if (std::find(modes_.begin(), modes_.end(), mode) != modes_.end()) continue;
        modes_.push_back(mode);
        KILN_WARNING("EnumDisplaySettings resolution: %ix%i\n", mode.width, mode.height);
    }
}

// The window size rules:
//  1. The mode list is rebuilt from the display on every call that finds it
//     filled: the modes of at least 800 x 600 that are one of the preferred
//     sizes, each once, ordered so that a mode comes before another only when
//     it is smaller in both dimensions (others keep their order), and then
//     1280 x 720 and 1280 x 1024 trade places when both are listed.
//  2. Fullscreen takes the last mode equal to the screen size, else the last
//     one no larger than the screen in either dimension.
//  3. Windowed (or fullscreen without a choice) walks from the last mode to
//     the first looking for modes smaller than the screen in both dimensions:
//     the first such is taken when the screen is more than 50 pixels taller,
//     otherwise the second such is taken; a lone first one is taken at the end.
//  4. Nothing fits: the window is hidden. In fullscreen or on a portrait
//     screen that is the end ("screen_resolution"); otherwise
//     "screen_position" is shown, the window comes back and the caller may
//     retry in fullscreen.
WindowSizeResult DisplayModes::updateWindowSize(int& width, int& height) {
    if (!modes_.empty()) {
        modes_.clear();
        preferred_.clear();
    }
    if (preferred_.empty()) rebuildModes();
    for (size_t i = 1; i < modes_.size(); ++i) {
        const DisplaySize mode = modes_[i];
        size_t j = i;
        for (; j > 0 && smallerInBoth(mode, modes_[j - 1]); --j) modes_[j] = modes_[j - 1];
        modes_[j] = mode;
    }
    const auto wide = std::find(modes_.begin(), modes_.end(), DisplaySize{1280, 720});
    const auto tall = std::find(modes_.begin(), modes_.end(), DisplaySize{1280, 1024});
    if (wide != modes_.end() && tall != modes_.end()) std::iter_swap(wide, tall);

    const DisplaySize native = screenSize();
    KILN_WARNING("updateWindowSize resolution native %ix%i and current %ix%i\n", native.width, native.height, width,
                 height);
    const auto choose = [&](DisplaySize mode) {
        width = mode.width;
        height = mode.height;
        window_ = mode;
        return WindowSizeResult::Chosen;
    };

    if (fullscreen_) {
        for (auto it = modes_.rbegin(); it != modes_.rend(); ++it) {
            KILN_WARNING("it->width:%i == nativeWidth:%i && it->height:%i == nativeHeight:%i\n", it->width,
                         native.width, it->height, native.height);
            if (*it == native) return choose(*it);
        }
        for (auto it = modes_.rbegin(); it != modes_.rend(); ++it) {
            KILN_WARNING("it->width:%i <= nativeWidth:%i && it->height:%i <= nativeHeight:%i\n", it->width,
                         native.width, it->height, native.height);
            if (it->width <= native.width && it->height <= native.height) return choose(*it);
        }
    }

    int candidates = 0;
    DisplaySize remembered;
    for (auto it = modes_.rbegin(); it != modes_.rend(); ++it) {
        KILN_WARNING("it->width:%i < nativeWidth:%i && it->height:%i < nativeHeight:%i\n", it->width, native.width,
                     it->height, native.height);
        if (it->width >= native.width || it->height >= native.height) continue;
        if (++candidates > 1 || native.height - it->height > 50) return choose(*it);
        remembered = *it;
    }
    if (candidates == 1) return choose(remembered);
    return nothingFits(native);
}

WindowSizeResult DisplayModes::nothingFits(DisplaySize native) {
    if (hooks_.setWindowShown) hooks_.setWindowShown(false);
    if (fullscreen_ || native.height > native.width) {
        if (hooks_.showMessage) hooks_.showMessage("screen_resolution");
        KILN_ERROR("DeviceManager::updateWindowSize() No display mode fits the screen %ix%i\n", native.width,
                   native.height);
        return WindowSizeResult::StartupFailure;
    }
    if (hooks_.showMessage) hooks_.showMessage("screen_position");
    if (hooks_.setWindowShown) hooks_.setWindowShown(true);
    return WindowSizeResult::NoWindowedFit;
}

void DisplayModes::setFullscreen(bool wanted) {
    const DisplaySize screen = screenSize();
    const bool landscape =
        screen.height > 0 && static_cast<float>(screen.width) / static_cast<float>(screen.height) > 1.0f;
    if (!landscape) {
        fullscreen_ = false;
        return;
    }
    if (fullscreen_ && !wanted) {
        KILN_WARNING("Restore original screen width and height %ix%i\n", desktop_.width, desktop_.height);
        if (hooks_.restoreDisplayMode) hooks_.restoreDisplayMode(desktop_);
    }
    fullscreen_ = wanted;
}

int parseHexId(std::string_view text) {
    const std::string copy(text);
    unsigned int value = 0;
    if (std::sscanf(copy.c_str(), "%x", &value) != 1) return -1;
    return static_cast<int>(value & 0x7FFFFFFF);
}

GpuRecord findGpuRecord(const std::vector<DisplayAdapter>& adapters, std::string_view monitorDeviceName) {
    std::vector<GpuRecord> kept;
    for (const DisplayAdapter& adapter : adapters) {
        if (adapter.mirroring) continue;
        GpuRecord record;
        record.deviceName = adapter.deviceName.substr(0, 31);
        // The PCI hardware id: "PCI\VEN_vvvv&DEV_dddd&...".
        record.vendorId = readIdAt(adapter.deviceId, 8);
        if (record.vendorId < 0) {
            record.vendorId = 0;
            KILN_ERROR("DeviceManager::getGpuInfo() Can't determine GPU vendor ID\n");
        }
        record.deviceId = readIdAt(adapter.deviceId, 17);
        if (record.deviceId < 0) {
            record.deviceId = 0;
            KILN_ERROR("DeviceManager::getGpuInfo() Can't determine GPU device ID\n");
        }
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const GpuRecord& k) {
            return k.vendorId == record.vendorId && k.deviceId == record.deviceId;
        });
        if (!seen) kept.push_back(std::move(record));
    }
    const std::string_view monitor = monitorDeviceName.substr(0, 31);
    for (const GpuRecord& record : kept)
        if (record.deviceName == monitor) return record;
    return {};
}

}  // namespace kiln
