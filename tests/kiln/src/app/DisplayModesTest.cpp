// Window size choice, fullscreen rule, aspect classes, scale factors and the
// adapter record, fed with made-up displays.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kiln/src/app/DisplayModes.h"

namespace {

using kiln::DisplayModes;
using kiln::DisplaySize;
using kiln::WindowSizeResult;

// What a typical monitor lists (sizes repeat once per refresh rate).
const std::vector<DisplaySize> kUsualModes = {
    {640, 480},  {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},
    {1280, 800}, {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},  {1440, 900},
    {1600, 900}, {1680, 1050}, {1920, 1080}, {1920, 1080}, {1680, 1050},
};

// The hooks capture this object by pointer, so a FakeDisplay has to stay in place and outlive each
// DisplayModes built from its hooks. Fields changed after hooks() was called are seen by the next
// hook call, which the scale test relies on. The tests compare the whole calls list, so the order
// of entries matters; asking for the screen size or the layout reference leaves no entry.
struct FakeDisplay {
    FakeDisplay(DisplaySize screenSize, std::vector<DisplaySize> listedModes)
        : screen(screenSize), modes(std::move(listedModes)) {}

    DisplaySize screen;
    std::vector<DisplaySize> modes;
    std::vector<std::string> calls;
    DisplayModes::LayoutReference reference;

    DisplayModes::Hooks hooks() {
        DisplayModes::Hooks h;
        h.enumeratePrimaryDisplay = [this] {
            calls.push_back("enumerate");
            return kiln::PrimaryDisplay{"\\\\.\\DISPLAY1", "Test adapter", modes};
        };
        h.screenSize = [this] { return screen; };
        h.setWindowShown = [this](bool shown) { calls.push_back(shown ? "show" : "hide"); };
        h.showMessage = [this](const char* key) { calls.push_back(std::string("message ") + key); };
        h.restoreDisplayMode = [this](DisplaySize s) {
            calls.push_back("restore " + std::to_string(s.width) + "x" + std::to_string(s.height));
        };
        h.layoutReference = [this] { return reference; };
        return h;
    }
};

// Comparing sizes as text makes a failed check print them as 1440x900.
std::string str(DisplaySize s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

}  // namespace

TEST(DisplayModes, ModeListKeepsPreferredSizesInPartialOrder) {
    // Of these ten entries five survive: the second 1920x1080 is dropped, and 800x600, 1600x900,
    // 640x480 and 1366x700 are not preferred sizes. 1280x1024 moves ahead of 1680x1050 because it
    // is smaller in both dimensions, while 1280x720 and 1024x768 have no order between them, each
    // being smaller in one dimension only.
    FakeDisplay display{{1920, 1080},
                        {{1920, 1080},
                         {1280, 720},
                         {800, 600},
                         {1024, 768},
                         {1680, 1050},
                         {1280, 1024},
                         {1600, 900},
                         {640, 480},
                         {1920, 1080},
                         {1366, 700}}};
    DisplayModes modes(display.hooks());
    int width = 1280, height = 720;
    modes.updateWindowSize(width, height);
    // Sorted only where a mode is smaller in both dimensions, then 1280x720
    // and 1280x1024 trade places.
    const std::vector<DisplaySize> expected = {{1280, 1024}, {1024, 768}, {1280, 720}, {1680, 1050}, {1920, 1080}};
    EXPECT_EQ(modes.getModes(), expected);
    EXPECT_EQ(modes.getPreferredSizes().size(), 7u);

    // Every call that finds the list filled builds it again.
    modes.updateWindowSize(width, height);
    EXPECT_EQ(modes.getModes(), expected);
    // Comparing the full list also proves that neither call hid the window or showed a message.
    EXPECT_EQ(display.calls, (std::vector<std::string>{"enumerate", "enumerate"}));
}

TEST(DisplayModes, ChoosesTheWindowSize) {
    // A windowed size must be smaller than the screen in both dimensions; in fullscreen an equal
    // size also fits. On 1920x1080 the window passes over 1680x1050 (1080 - 1050 = 30) for
    // 1440x900 (180 lower). On 1366x768, 1024x768 is as high as the screen, so 1280x720 is the
    // only candidate and stays although it is just 48 lower. The portrait screen fails outright
    // even when windowed, since fullscreen is no way out there.
    const struct {
        const char* what;
        DisplaySize screen;
        std::vector<DisplaySize> modes;
        bool fullscreen;
        WindowSizeResult result;
        DisplaySize size;
    } cases[] = {
        // clang-format off
        {"1920x1080 windowed: 1680x1050 is only 30 px lower", {1920, 1080}, kUsualModes, false,
         WindowSizeResult::Chosen, {1440, 900}},
        {"1680x1050 windowed: the first candidate is low enough", {1680, 1050}, kUsualModes, false,
         WindowSizeResult::Chosen, {1440, 900}},
        {"1366x768 windowed: the lone candidate is kept", {1366, 768}, {{1024, 768}, {1280, 720}, {1366, 768}}, false,
         WindowSizeResult::Chosen, {1280, 720}},
        {"only the native size: nothing for a window", {1920, 1080}, {{1920, 1080}}, false,
         WindowSizeResult::NoWindowedFit, {1280, 720}},
        {"only the native size in fullscreen", {1920, 1080}, {{1920, 1080}}, true,
         WindowSizeResult::Chosen, {1920, 1080}},
        {"fullscreen at the native size", {1920, 1080}, kUsualModes, true,
         WindowSizeResult::Chosen, {1920, 1080}},
        {"fullscreen on 2560x1440: the largest that fits", {2560, 1440}, kUsualModes, true,
         WindowSizeResult::Chosen, {1920, 1080}},
        {"fullscreen on 1600x900: not a preferred size", {1600, 900}, kUsualModes, true,
         WindowSizeResult::Chosen, {1440, 900}},
        {"no mode at all", {1920, 1080}, {}, false,
         WindowSizeResult::NoWindowedFit, {1280, 720}},
        {"fullscreen with nothing small enough", {1000, 700}, kUsualModes, true,
         WindowSizeResult::StartupFailure, {1280, 720}},
        {"portrait screen, nothing fits", {768, 1366}, {{1366, 768}, {1024, 768}}, false,
         WindowSizeResult::StartupFailure, {1280, 720}},
        // clang-format on
    };
    // Each case gets its own display and DisplayModes, so no mode list or fullscreen state leaks
    // into the next one.
    for (const auto& c : cases) {
        FakeDisplay display{c.screen, c.modes};
        DisplayModes modes(display.hooks());
        modes.setFullscreen(c.fullscreen);
        int width = 1280, height = 720;
        EXPECT_EQ(modes.updateWindowSize(width, height), c.result) << c.what;
        EXPECT_EQ(str({width, height}), str(c.size)) << c.what;
        // The stored window size is compared only after a choice. For the other results the case
        // pins just the return value and the two reference arguments, which read 1280x720
        // afterwards.
        if (c.result == WindowSizeResult::Chosen) {
            EXPECT_EQ(str(modes.getWindowSize()), str(c.size)) << c.what;
        }
    }
}

TEST(DisplayModes, NothingFittingHidesTheWindowAndTellsWhy) {
    // Windowed on a landscape screen: the caller may retry in fullscreen.
    FakeDisplay landscape{{1920, 1080}, {{1920, 1080}}};
    DisplayModes windowed(landscape.hooks());
    int width = 1280, height = 720;
    EXPECT_EQ(windowed.updateWindowSize(width, height), WindowSizeResult::NoWindowedFit);
    // The window is hidden before the message and shown again after it, because the caller can
    // still go on. The startup failure further down has no closing "show".
    EXPECT_EQ(landscape.calls, (std::vector<std::string>{"enumerate", "hide", "message screen_position", "show"}));

    // The retry in fullscreen succeeds at the native size.
    windowed.setFullscreen(true);
    // The only listed mode equals the screen, which a window may not do but fullscreen may. This
    // call also leaves 1920x1080 in width and height, and the failing call below starts from those
    // values.
    EXPECT_EQ(windowed.updateWindowSize(width, height), WindowSizeResult::Chosen);
    EXPECT_EQ(str(windowed.getWindowSize()), "1920x1080");

    // In fullscreen nothing fitting ends the start with a failure, an error
    // line and a non-zero exit code for the caller.
    FakeDisplay small{{1000, 700}, kUsualModes};
    DisplayModes fullscreen(small.hooks());
    fullscreen.setFullscreen(true);
    // GoogleTest allows one stdout capture at a time, so this one must be ended by
    // GetCapturedStdout before another begins.
    testing::internal::CaptureStdout();
    EXPECT_EQ(fullscreen.updateWindowSize(width, height), WindowSizeResult::StartupFailure);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[FATAL_ERROR] DeviceManager::updateWindowSize()"),
              std::string::npos);
    EXPECT_EQ(small.calls, (std::vector<std::string>{"enumerate", "hide", "message screen_resolution"}));
    EXPECT_NE(kiln::kDisplayStartupFailureExitCode, 0);
}

TEST(DisplayModes, FullscreenOnlyOnLandscapeScreens) {
    FakeDisplay display{{1920, 1080}, {}};
    DisplayModes modes(display.hooks());
    // The desktop size has to be known before fullscreen is left, as it is the size handed to the
    // restore hook. Entering fullscreen records no call of its own.
    modes.setDesktopSize({1920, 1080});
    modes.setFullscreen(true);
    EXPECT_TRUE(modes.isFullscreen());
    modes.setFullscreen(false);  // leaving fullscreen puts the desktop size back
    EXPECT_FALSE(modes.isFullscreen());
    modes.setFullscreen(false);  // already windowed: nothing to put back
    EXPECT_EQ(display.calls, (std::vector<std::string>{"restore 1920x1080"}));

    // Width must be strictly greater than height, so the square 1000x1000 and the empty 0x0 are
    // refused just like the portrait screen. The request is ignored without an error, and
    // isFullscreen() is the way to find out.
    for (const DisplaySize screen : {DisplaySize{1080, 1920}, DisplaySize{1000, 1000}, DisplaySize{0, 0}}) {
        FakeDisplay other{screen, {}};
        DisplayModes portrait(other.hooks());
        portrait.setFullscreen(true);
        EXPECT_FALSE(portrait.isFullscreen()) << str(screen);
    }
}

TEST(DisplayModes, AspectClasses) {
    // The classes follow from the longer side divided by the shorter, so 900x1440 counts as 1.6
    // just like 1440x900. Above 1.6 is Wide, above 1.5 up to 1.6 is W16x10, 1.3 up to but not
    // including 1.5 is W4x3, and 1.0 up to but not including 1.3 is W5x4. Exactly 1.5 belongs to
    // no class, and neither does a size with a zero side.
    enum Class { None, Wide, W16x10, W4x3, W5x4 };
    const struct {
        int width, height;
        Class expected;
    } cases[] = {
        {1920, 1080, Wide},   {1366, 768, Wide},   {1601, 1000, Wide}, {1440, 900, W16x10}, {1680, 1050, W16x10},
        {1501, 1000, W16x10}, {900, 1440, W16x10}, {1440, 960, None},  {1500, 1000, None},  {1499, 1000, W4x3},
        {1024, 768, W4x3},    {1300, 1000, W4x3},  {1299, 1000, W5x4}, {1280, 1024, W5x4},  {1000, 1000, W5x4},
        {0, 0, None},         {1280, 0, None},
    };
    for (const auto& c : cases) {
        const std::string size = str({c.width, c.height});
        EXPECT_EQ(kiln::isAspectWide(c.width, c.height), c.expected == Wide) << size;
        EXPECT_EQ(kiln::isAspect16x10(c.width, c.height), c.expected == W16x10) << size;
        EXPECT_EQ(kiln::isAspect4x3(c.width, c.height), c.expected == W4x3) << size;
        EXPECT_EQ(kiln::isAspect5x4(c.width, c.height), c.expected == W5x4) << size;
    }
    // The member versions judge the stored window size and work without hooks.
    DisplayModes modes;
    modes.setWindowSize({1440, 960});
    EXPECT_FALSE(modes.isAspectWide() || modes.isAspect16x10() || modes.isAspect4x3() || modes.isAspect5x4());
    modes.setWindowSize({1440, 900});
    EXPECT_TRUE(modes.isAspect16x10());
}

TEST(DisplayModes, ScaleFactorsAgainstTheLayoutReference) {
    // Without hooks the reference is 1920x1080. getScale() divides the sums of the sides, (1280 +
    // 720) / (1920 + 1080), and is not the mean of the two axis factors.
    DisplayModes defaults;
    defaults.setWindowSize({1280, 720});
    EXPECT_FLOAT_EQ(defaults.getScale(), 2000.0f / 3000.0f);
    EXPECT_FLOAT_EQ(defaults.getScaleX(), 1280.0f / 1920.0f);
    EXPECT_FLOAT_EQ(defaults.getScaleY(), 720.0f / 1080.0f);

    FakeDisplay display{{1920, 1080}, {}};
    // Against 1280x800 the width matches (1280 / 1280 = 1) and the height gives 720 / 800 = 0.9,
    // while the sums give 2000 / 2080.
    display.reference = {1280.0f, 800.0f};
    DisplayModes modes(display.hooks());
    modes.setWindowSize({1280, 720});
    EXPECT_FLOAT_EQ(modes.getScale(), 2000.0f / 2080.0f);
    EXPECT_FLOAT_EQ(modes.getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(modes.getScaleY(), 0.9f);

    // The reference is asked for again at each query, so this change takes effect without a new
    // DisplayModes. A zero or negative value falls back to 1920 for the width or 1080 for the
    // height.
    display.reference = {0.0f, -5.0f};  // values the resource lists lack
    EXPECT_FLOAT_EQ(modes.getScaleX(), 1280.0f / 1920.0f);
    EXPECT_FLOAT_EQ(modes.getScaleY(), 720.0f / 1080.0f);
}

TEST(DisplayModes, LargeMemoryIsAboveTwoGigabytes) {
    // The limit itself does not count as large; one more does. It lies below 2 GiB, which is
    // 2147483648.
    EXPECT_FALSE(kiln::hasLargeMemory(2000453632ULL));
    EXPECT_TRUE(kiln::hasLargeMemory(2000453633ULL));
    EXPECT_TRUE(kiln::hasLargeMemory(16ULL << 30));
    EXPECT_FALSE(kiln::hasLargeMemory(0));
}

TEST(GpuRecord, TakesTheAdapterOfTheWindowsMonitor) {
    const std::vector<kiln::DisplayAdapter> adapters = {
        {"\\\\.\\DISPLAYV1", "PCI\\VEN_1234&DEV_0001", true},  // mirroring driver
        {"\\\\.\\DISPLAY1", "PCI\\VEN_10DE&DEV_1C82&SUBSYS_11BF1458&REV_A1", false},
        {"\\\\.\\DISPLAY2", "PCI\\VEN_10DE&DEV_1C82&SUBSYS_11BF1458&REV_A1", false},  // same adapter again
        {"\\\\.\\DISPLAY3", "ROOT\\BasicRender", false},
    };
    EXPECT_EQ(kiln::findGpuRecord(adapters, "\\\\.\\DISPLAY1"), (kiln::GpuRecord{"\\\\.\\DISPLAY1", 0x10DE, 0x1C82}));
    // DISPLAY2 repeats the device string of DISPLAY1 and is skipped, so a window there gets an
    // empty record, as does one on the mirroring entry.
    EXPECT_EQ(kiln::findGpuRecord(adapters, "\\\\.\\DISPLAY2"), kiln::GpuRecord{});
    EXPECT_EQ(kiln::findGpuRecord(adapters, "\\\\.\\DISPLAYV1"), kiln::GpuRecord{});

    testing::internal::CaptureStdout();
    // An adapter whose device string has no VEN_ or DEV_ part still yields a record with its name.
    // Both ids are then 0, not the -1 that parseHexId gives for unreadable text, and each missing
    // id prints its own line.
    EXPECT_EQ(kiln::findGpuRecord(adapters, "\\\\.\\DISPLAY3"), (kiln::GpuRecord{"\\\\.\\DISPLAY3", 0, 0}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Can't determine GPU vendor ID"), std::string::npos);
    EXPECT_NE(out.find("Can't determine GPU device ID"), std::string::npos);

    EXPECT_EQ(kiln::parseHexId("10DE"), 0x10DE);
    EXPECT_EQ(kiln::parseHexId("zz"), -1);
    EXPECT_EQ(kiln::parseHexId(""), -1);
}
