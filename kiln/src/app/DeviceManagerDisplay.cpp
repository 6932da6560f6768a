// The display questions of the device manager: window size among the display
// modes, fullscreen, aspect classes, scale factors, memory and the graphics
// adapter. The rules live in DisplayModes; this file feeds them the machine's
// facts from the platform layer and keeps the window fields in step.

#include <cstdio>
#include <cstdlib>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/resource/ResourceManager.h"
#include "platform/win32/System.h"
#include "platform/win32/Window.h"

namespace kiln {

void DeviceManager::installDisplayHooks() {
    DisplayModes::Hooks hooks;
    hooks.enumeratePrimaryDisplay = [this] {
        PrimaryDisplay display;
        const win32::DisplayDevice device = win32::getPrimaryDisplayDevice();
        display.deviceName = device.name;
        display.deviceDescription = device.description;
        const std::vector<win32::DisplayMode> modes =
            hooks_.displayModes ? hooks_.displayModes() : win32::getDisplayModes();
        for (const win32::DisplayMode& mode : modes) display.modes.push_back({mode.width, mode.height});
        return display;
    };
    hooks.screenSize = [this] {
        const win32::Size s = screen();
        return DisplaySize{s.width, s.height};
    };
    hooks.setWindowShown = [this](bool shown) {
        if (!window_) return;
        win32::showWindow(window_, shown ? win32::ShowCommand::Show : win32::ShowCommand::Hide);
        pumpMessages();
    };
    hooks.showMessage = [this](const char* key) { showMessage(key); };
    // Fullscreen here takes the desktop's own mode, so leaving it needs no restore.
    hooks.restoreDisplayMode = nullptr;
    hooks.layoutReference = [this] {
        // The resource lists give the layout's size; without them it is 1920 x
        // 1080. Every picture asks as it draws, so the size read is kept while
        // no entry has changed.
        if (layoutGeneration_ != ResourceManager::entriesGeneration()) {
            ResourceManager& resources = ResourceManager::getInstance();
            DisplayModes::LayoutReference reference;
            if (resources.hasValue("RESOURCES_WIDTH")) reference.width = resources.getFloat("RESOURCES_WIDTH");
            if (resources.hasValue("RESOURCES_HEIGHT")) reference.height = resources.getFloat("RESOURCES_HEIGHT");
            layoutReference_ = reference;
            layoutGeneration_ = ResourceManager::entriesGeneration();
        }
        return layoutReference_;
    };
    display_.setHooks(std::move(hooks));
}

bool DeviceManager::updateWindowSize(int& width, int& height) {
    display_.setFullscreen(fullscreen_);
    switch (display_.updateWindowSize(width, height)) {
        case WindowSizeResult::Chosen:
            width_ = static_cast<unsigned>(width);
            height_ = static_cast<unsigned>(height);
            return true;
        case WindowSizeResult::NoWindowedFit:
            return false;
        case WindowSizeResult::StartupFailure:
            break;
    }
    // Nothing fits the screen at all: the player has been told, and the
    // program cannot start.
    std::fflush(stdout);
    std::exit(kDisplayStartupFailureExitCode);
}

void DeviceManager::setFullscreen(bool wanted) {
    display_.setDesktopSize({desktopWidth_, desktopHeight_});
    display_.setFullscreen(fullscreen_);
    display_.setFullscreen(wanted);
    fullscreen_ = display_.isFullscreen();
    updateSoundWindowState();
}

bool DeviceManager::hasLargeMemory() const {
    return kiln::hasLargeMemory(win32::getTotalPhysicalMemory());
}

bool DeviceManager::isAspectWide() const {
    return kiln::isAspectWide(static_cast<int>(width_), static_cast<int>(height_));
}
bool DeviceManager::isAspect16x10() const {
    return kiln::isAspect16x10(static_cast<int>(width_), static_cast<int>(height_));
}
bool DeviceManager::isAspect4x3() const {
    return kiln::isAspect4x3(static_cast<int>(width_), static_cast<int>(height_));
}
bool DeviceManager::isAspect5x4() const {
    return kiln::isAspect5x4(static_cast<int>(width_), static_cast<int>(height_));
}

float DeviceManager::getScale() const {
    return scaleModes().getScale();
}
float DeviceManager::getScaleX() const {
    return scaleModes().getScaleX();
}
float DeviceManager::getScaleY() const {
    return scaleModes().getScaleY();
}

const DisplayModes& DeviceManager::scaleModes() const {
    display_.setWindowSize({static_cast<int>(width_), static_cast<int>(height_)});
    return display_;
}

bool DeviceManager::getGpuInfo() {
    // The kernel names adapters by card and gives their PCI ids as numbers;
    // the record is built from the same hardware-id text other systems give.
    std::vector<DisplayAdapter> adapters;
    for (const win32::DisplayAdapter& adapter : win32::getDisplayAdapters()) {
        char id[64];
        std::snprintf(id, sizeof id, "PCI\\VEN_%04X&DEV_%04X", adapter.vendorId < 0 ? 0xFFFFF : adapter.vendorId,
                      adapter.deviceId < 0 ? 0xFFFFF : adapter.deviceId);
        std::string text = id;
        // An unreadable id stays unreadable in the text.
        if (adapter.vendorId < 0) text.replace(8, 4, "????");
        if (adapter.deviceId < 0) text.replace(17, 4, "????");
        adapters.push_back({adapter.deviceName, text, false});
    }
    // With one display, the window is on the first adapter.
    gpu_ = adapters.empty() ? GpuRecord{} : findGpuRecord(adapters, adapters.front().deviceName);
    return true;
}

}  // namespace kiln
