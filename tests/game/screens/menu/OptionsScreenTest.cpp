// The options without a window: the sliders' silence rule and what every
// control writes into the profile, the tutorial flags and the device, and
// the fullscreen box's device reset, which runs after the frame's input and
// brings the screen back showing the display mode in force.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/menu/OptionsScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiSlider.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/support/TestSupport.h"

namespace {

// The options loaded on top of an empty stack, on a fresh profile in a save
// folder of its own.
class OptionsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPlayerProfile::release();
        CTutorialFlags::getInstance().Reset();
        resetScreenManager();
    }
    void TearDown() override {
        resetScreenManager();
        CTutorialFlags::getInstance().Reset();
        CPlayerProfile::release();
        kiln::DeviceManager::release();
    }
    OptionsScreen* open() {
        auto* options = new OptionsScreen();
        pushScreen(options, true, false, false, 1.0f);
        updateScreens(0.01f);
        return options;
    }
    static void click(OptionsScreen* options, CGuiCheckBox* box) {
        box->SetChecked(!box->IsChecked());
        options->OnEvent(box, IEventCallback::kClicked, 0);
    }
    CPlayerProfile& profile() { return CPlayerProfile::getInstance(); }

    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

TEST_F(OptionsScreenTest, SliderValuesBelowTheThresholdAreSilence) {
    struct Row {
        float value, volume;
    };
    for (const Row row : {Row{0.0f, 0.0f}, Row{0.0049f, 0.0f}, Row{0.005f, 0.005f}, Row{0.5f, 0.5f}, Row{1.0f, 1.0f}})
        EXPECT_EQ(OptionsScreen::SliderVolume(row.value), row.volume) << row.value;
}

TEST_F(OptionsScreenTest, EveryDragStepOfASliderSetsItsProfileVolume) {
    profile().sound_volume = 0.8f;
    profile().music_volume = 0.3f;
    OptionsScreen* options = open();
    EXPECT_FLOAT_EQ(options->soundSlider->GetValue(), 0.8f);
    EXPECT_FLOAT_EQ(options->musicSlider->GetValue(), 0.3f);
    struct Row {
        float value, stored;
    };
    for (const Row row : {Row{0.62f, 0.62f}, Row{0.003f, 0.0f}}) {
        SCOPED_TRACE(row.value);
        // A drag step that leaves the thumb where it is still reports the value.
        options->soundSlider->SetValue(row.value);
        options->soundSlider->DragBy(0);
        EXPECT_EQ(profile().sound_volume, row.stored);
        options->musicSlider->SetValue(row.value);
        options->musicSlider->DragBy(0);
        EXPECT_EQ(profile().music_volume, row.stored);
    }
}

TEST_F(OptionsScreenTest, TheTutorialBoxTurnsHintsOnAfresh) {
    struct Row {
        bool enabledBefore;
        // Expected after the click: tutorials on, the seen hint still seen.
        bool enabled, hintSeen;
    };
    for (const Row row : {Row{false, true, false}, Row{true, false, true}}) {
        SCOPED_TRACE(row.enabledBefore);
        profile();  // a new profile starts its tutorials afresh
        CTutorialFlags& flags = CTutorialFlags::getInstance();
        flags.enableFlag = row.enabledBefore;
        flags.parts[3] = true;
        OptionsScreen* options = open();
        ASSERT_EQ(options->tutorialBox->IsChecked(), row.enabledBefore);
        click(options, options->tutorialBox.get());
        EXPECT_EQ(flags.enableFlag, row.enabled);
        EXPECT_EQ(flags.parts[3], row.hintSeen);
        resetScreenManager();
    }
}

TEST_F(OptionsScreenTest, TheCursorBoxWritesTheProfile) {
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before);
        profile().systemCursor = before;
        OptionsScreen* options = open();
        ASSERT_EQ(options->cursorBox->IsChecked(), before);
        click(options, options->cursorBox.get());
        EXPECT_EQ(profile().systemCursor, !before);
        resetScreenManager();
    }
}

// A renderer host whose device reset reloads the stacked screens, as the
// real one does, and counts; its first frame runs the test's scenario.
class ResettingRenderer : public kiln::IRendererHost {
public:
    ResettingRenderer(kiln::DeviceManager& device, std::function<void()> scenario)
        : device_(device), scenario_(std::move(scenario)) {}
    bool createDirect3D() override { return true; }
    bool onApplicationInit() override { return true; }
    void renderFrame() override {
        if (scenario_) std::exchange(scenario_, nullptr)();
        device_.quit();
    }
    void resetDevice() override {
        ++resets;
        reloadScreens();
    }
    bool needsOpenGLWindow() const override { return false; }

    static inline int resets = 0;

private:
    kiln::DeviceManager& device_;
    std::function<void()> scenario_;
};

TEST_F(OptionsScreenTest, TheFullscreenBoxResetsTheDeviceAfterTheInputAndShowsTheModeInForce) {
    testsupport::ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
    testsupport::ScopedEnv headless{"G4_HEADLESS", "1"};
    struct Row {
        const char* what;
        win32::Size desktop;
        bool fullscreenBefore;
        bool fullscreenAfter;  // the device, the box and the profile
    };
    const Row rows[] = {
        {"windowed to fullscreen", {1920, 1080}, false, true},
        {"fullscreen to windowed", {1920, 1080}, true, false},
        {"a portrait desktop stays windowed", {1080, 1920}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        kiln::DeviceManagerHooks hooks;
        hooks.screenSize = [&row] { return row.desktop; };
        hooks.displayModes = [] { return std::vector<win32::DisplayMode>{{1024, 768}}; };
        hooks.onWindowEvent = [](int) {};
        device.setHooks(std::move(hooks));
        ResettingRenderer::resets = 0;
        bool ran = false;
        device.useRendererHost(std::make_unique<ResettingRenderer>(device, [&] {
            ran = true;
            device.setFullscreen(row.fullscreenBefore);
            // The profile still holds the other mode (as after Alt+Enter): the box shows the device's.
            profile().fullscreen = !row.fullscreenBefore;
            OptionsScreen* options = open();
            ASSERT_EQ(options->fullscreenBox->IsChecked(), row.fullscreenBefore);
            EXPECT_EQ(profile().fullscreen, row.fullscreenBefore);

            click(options, options->fullscreenBox.get());
            EXPECT_EQ(ResettingRenderer::resets, 0) << "no reset inside the box's own event";
            EXPECT_EQ(profile().fullscreen, !row.fullscreenBefore);

            updateScreens(0.01f);
            EXPECT_EQ(ResettingRenderer::resets, 1);
            EXPECT_EQ(device.isFullscreen(), row.fullscreenAfter);
            EXPECT_EQ(options->fullscreenBox->IsChecked(), row.fullscreenAfter);
            EXPECT_EQ(profile().fullscreen, row.fullscreenAfter);
            updateScreens(0.01f);
            EXPECT_EQ(ResettingRenderer::resets, 1) << "one reset per click";
            resetScreenManager();
        }));
        device.useSoundHost(nullptr);
        int w = 1024, h = 768;
        ASSERT_TRUE(device.updateWindowSize(w, h));
        ASSERT_TRUE(device.Init());
        EXPECT_TRUE(ran);
        kiln::DeviceManager::release();
    }
}

}  // namespace
