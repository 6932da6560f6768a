#pragma once
#include <memory>
// The options: the effects and music volumes on two sliders, fullscreen or
// windowed, the tutorial hints on or off and the system cursor or the
// game's own, with the program version under them. Every change takes
// effect at once and goes into the current profile in memory; the profile's
// next save writes it.
//
// The fullscreen box's device reset reloads every stacked screen, this one
// too, so it does not run inside the box's own event: the box only asks for
// it, and the reset runs in the next Update, after the frame's input. The
// reload then rebuilds every control from the values in force (the box shows
// the display mode the device actually took).
//
// Opened by the more menu and by the pause screen; the back button pops it.
// Main thread only.

#include "game/screens/menu/MenuBackdrop.h"
#include "game/screens/menu/MenuScreenParts.h"
#include "game/ui/BaseScreen.h"

class CGuiCheckBox;
class CGuiImage;
class CGuiLabel;
class CGuiSlider;

class OptionsScreen : public BaseScreen, public IEventCallback {
public:
    static constexpr const char* kVersion = "1.1.1";

    OptionsScreen();
    ~OptionsScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    // Runs an asked-for device reset first.
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // The volume a slider value stands for: below 0.005 it is silence (0),
    // which dragging alone never reaches.
    static float SliderVolume(float value);

    std::unique_ptr<CGuiImage> background;
    MenuBackButton back;
    std::unique_ptr<CGuiSlider> soundSlider;
    std::unique_ptr<CGuiSlider> musicSlider;
    std::unique_ptr<CGuiLabel> header;
    std::unique_ptr<CGuiLabel> soundLabel;
    std::unique_ptr<CGuiLabel> musicLabel;
    std::unique_ptr<CGuiLabel> fullscreenLabel;
    std::unique_ptr<CGuiCheckBox> fullscreenBox;
    std::unique_ptr<CGuiLabel> tutorialLabel;
    std::unique_ptr<CGuiCheckBox> tutorialBox;
    std::unique_ptr<CGuiLabel> cursorLabel;
    std::unique_ptr<CGuiCheckBox> cursorBox;
    std::unique_ptr<CGuiLabel> versionLabel;
    float clock = 0;
    float lastFrameTime = 0;
    MenuBackdrop backdrop{MenuBackdropVariant::options()};
    // The fullscreen box asked for a device reset that has not run yet.
    bool deviceResetPending = false;

private:
    void buildSliders();
    void buildLabels();
    void buildBoxes();
    void applyFullscreen(bool wanted);
    void resetDevice();
};
