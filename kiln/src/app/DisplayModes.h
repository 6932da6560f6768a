#pragma once
// The layout and machine questions the device manager answers: the window
// size chosen among the display modes of the primary display, the fullscreen
// rule, the aspect class of the window, its scale factors against the layout
// reference (1920 x 1080 unless the resource lists say otherwise), the memory
// test and the graphics adapter record.
//
// Nothing here talks to the system: the platform layer feeds the display
// modes, the screen size, the adapters and the memory size through the hooks
// and arguments below, and the device manager delegates to these functions.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

struct DisplaySize {
    int width = 0;
    int height = 0;
    bool operator==(const DisplaySize&) const = default;
};

// What the platform reports about the primary display (the first display
// device flagged primary, else the last one enumerated).
struct PrimaryDisplay {
    std::string deviceName;
    std::string deviceDescription;
    std::vector<DisplaySize> modes;  // every display setting, in enumeration order
};

enum class WindowSizeResult {
    Chosen,          // a mode was chosen, written back and kept as the window size
    NoWindowedFit,   // "screen_position" was shown and the window shown again; the caller retries in fullscreen
    StartupFailure,  // "screen_resolution" was shown; the caller must end the process with
                     // kDisplayStartupFailureExitCode (the error line is already logged)
};

constexpr int kDisplayStartupFailureExitCode = 1;

// The aspect class of a size, with long / short as floats: wide above 1.6,
// 16:10 above 1.5 up to 1.6, 4:3 from 1.3 below 1.5, 5:4 below 1.3. A ratio of
// exactly 1.5 is none of them; so is a size with a side of 0 or less.
bool isAspectWide(int width, int height);
bool isAspect16x10(int width, int height);
bool isAspect4x3(int width, int height);
bool isAspect5x4(int width, int height);

// More than 2,000,453,632 bytes of physical memory.
bool hasLargeMemory(uint64_t physicalMemoryBytes);

class DisplayModes {
public:
    // The layout size every screen is written for.
    struct LayoutReference {
        float width = 1920.0f;
        float height = 1080.0f;
    };

    // Every hook may be left empty: no enumeration gives no mode, no screen
    // size gives 0 x 0, the window and message hooks then do nothing and the
    // layout reference is 1920 x 1080.
    struct Hooks {
        std::function<PrimaryDisplay()> enumeratePrimaryDisplay;
        std::function<DisplaySize()> screenSize;  // the screen's current size
        // Hides or shows the window, updates it and pumps the messages once.
        std::function<void(bool shown)> setWindowShown;
        // A message box with the localized text of `key`, an empty caption and the warning icon.
        std::function<void(const char* key)> showMessage;
        // Puts the display back to that size after fullscreen.
        std::function<void(DisplaySize)> restoreDisplayMode;
        // The resource manager's "RESOURCES_WIDTH" and "RESOURCES_HEIGHT".
        std::function<LayoutReference()> layoutReference;
    };

    DisplayModes() = default;
    explicit DisplayModes(Hooks hooks) : hooks_(std::move(hooks)) {}
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Chooses the window size for the wished `width` x `height` (written back
    // with the choice) among the primary display's modes, in fullscreen or
    // windowed as set; see the rules in the source.
    WindowSizeResult updateWindowSize(int& width, int& height);

    // On a screen wider than tall the wish is taken (leaving fullscreen puts
    // the desktop size back); on any other screen fullscreen stays off.
    void setFullscreen(bool wanted);
    bool isFullscreen() const { return fullscreen_; }

    // The screen size read when the device manager starts.
    void setDesktopSize(DisplaySize size) { desktop_ = size; }
    DisplaySize getDesktopSize() const { return desktop_; }

    DisplaySize getWindowSize() const { return window_; }
    void setWindowSize(DisplaySize size) { window_ = size; }

    const std::vector<DisplaySize>& getModes() const { return modes_; }
    const std::vector<DisplaySize>& getPreferredSizes() const { return preferred_; }

    bool isAspectWide() const { return kiln::isAspectWide(window_.width, window_.height); }
    bool isAspect16x10() const { return kiln::isAspect16x10(window_.width, window_.height); }
    bool isAspect4x3() const { return kiln::isAspect4x3(window_.width, window_.height); }
    bool isAspect5x4() const { return kiln::isAspect5x4(window_.width, window_.height); }

    // Window size against the layout reference: (w + h) / (W + H), w / W, h / H.
    // A reference side that is not above 0 counts as 1920, respectively 1080.
    float getScale() const;
    float getScaleX() const;
    float getScaleY() const;

private:
    DisplaySize screenSize() const;
    LayoutReference layoutReference() const;
    void rebuildModes();
    WindowSizeResult nothingFits(DisplaySize native);

    Hooks hooks_;
    std::vector<DisplaySize> modes_;
    std::vector<DisplaySize> preferred_;
    DisplaySize desktop_;
    DisplaySize window_;
    bool fullscreen_ = false;
};

// One display adapter as the platform enumerates it. `deviceId` is the PCI
// hardware id text ("PCI\VEN_xxxx&DEV_xxxx&..."), `mirroring` marks a
// mirroring driver.
struct DisplayAdapter {
    std::string deviceName;
    std::string deviceId;
    bool mirroring = false;
};

// The adapter that shows the window.
struct GpuRecord {
    std::string deviceName;  // at most 31 bytes
    int vendorId = 0;
    int deviceId = 0;
    bool operator==(const GpuRecord&) const = default;
};

// The text read as a hexadecimal number ("%x"); -1 when nothing can be read.
int parseHexId(std::string_view text);

// Keeps the adapters in order, skipping mirroring drivers and any whose vendor
// and device ids repeat a kept one (ids that cannot be read are 0, with an
// error line), and answers the first kept one named `monitorDeviceName` (the
// device of the monitor nearest the window); an empty record when none is.
GpuRecord findGpuRecord(const std::vector<DisplayAdapter>& adapters, std::string_view monitorDeviceName);

}  // namespace kiln
