/*
 * Builds a settings page whose widgets are laid out on one background picture, and applies changes
 * at once to the profile, the tutorial flags, the sound manager or the device. Load creates the
 * background first, because sliders, captions and boxes anchor to it. HandleEvent feeds input to
 * the widgets, which call back into OnEvent with themselves as sender. Only the device reset after
 * a change of display mode is put off, to the next Update. Draw paints in layers, using the clock
 * and frame time that Update left behind.
 */
#include "game/screens/menu/OptionsScreen.h"

#include <cstdio>
#include <initializer_list>

#include "game/data/PlayerProfile.h"
#include "game/data/TutorialFlags.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/GuiSlider.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/sound/SoundManager.h"

namespace {

constexpr const char* kSliderAtlas = "options_atlas";
constexpr const char* kBoxAtlas = "check_box_atlas";
constexpr float kSilence = 0.005f;
constexpr float kSliderMargin = 0.2f;
// The tooltips of the boxes open on this side of them.
constexpr int kBoxTooltipSide = 1;

// One caption: its anchor on the background, its text key, its width in layout units and its
// alignment. buildBoxes reuses y, so a box stays level with its caption.
struct LabelLayout {
    float x, y;
    const char* key;
    float width;
    int16_t alignment;
};
constexpr LabelLayout kSoundLabel{0.5f, 0.2519f, "sound", 350, kGuiAlignCentre};
constexpr LabelLayout kMusicLabel{0.5f, 0.4231f, "music", 350, kGuiAlignCentre};
constexpr LabelLayout kFullscreenLabel{0.4138f, 0.615f, "fullscreen", 450, kGuiAlignRight};
constexpr LabelLayout kTutorialLabel{0.4138f, 0.6975f, "tutorial", 450, kGuiAlignRight};
constexpr LabelLayout kCursorLabel{0.4138f, 0.7788f, "system_cursor", 450, kGuiAlignRight};
constexpr float kBoxX = 0.57f;

// Null without a device manager, or when that has no sound manager; OnEvent then still stores the
// volume in the profile.
kiln::SoundManager* soundManager() {
    return kiln::DeviceManager::exists() ? kiln::DeviceManager::getInstance().getSoundManager() : nullptr;
}

std::unique_ptr<CGuiLabel> makeLabel(CGuiImage* background, float x, float y, float width, const char* font,
                                     float scale) {
    auto label = std::make_unique<CGuiLabel>(GuiAnchor(x, y, background));
    label->SetSize(layoutWidth(width), layoutHeight(50));
    label->SetFont(font);
    label->SetScale(scale, scale);
    return label;
}

std::unique_ptr<CGuiLabel> makeCaption(CGuiImage* background, const LabelLayout& layout) {
    std::unique_ptr<CGuiLabel> label = makeLabel(background, layout.x, layout.y, layout.width, "gui_font", 1.0f);
    label->SetAlignment(layout.alignment);
    label->SetText(menuText(layout.key));
    return label;
}

std::unique_ptr<CGuiSlider> makeSlider(CGuiImage* background, float y, float value, IEventCallback* listener) {
    auto slider = std::make_unique<CGuiSlider>(GuiAnchor(0.5f, y, background));
    slider->SetTrackPicture(atlasPicture(kSliderAtlas, "bar.png"));
    slider->SetThumbPicture(atlasPicture(kSliderAtlas, "slider.png"));
    slider->SetPressedThumbPicture(atlasPicture(kSliderAtlas, "slider_ptessed.png"));
    slider->SetMargin(kSliderMargin);
    // Set before the listener, so that filling in the stored volume can't come back to OnEvent as
    // a change by the player.
    slider->SetValue(value);
    slider->SetListener(listener, 0);
    return slider;
}

std::unique_ptr<CGuiCheckBox> makeBox(CGuiImage* background, float y, bool checked, const char* tooltip,
                                      IEventCallback* listener) {
    auto box = std::make_unique<CGuiCheckBox>(GuiAnchor(kBoxX, y, background));
    box->SetPicture(atlasPicture(kBoxAtlas, "box.png"));
    box->SetHoverPicture(atlasPicture(kBoxAtlas, "box_hover.png"));
    box->SetCheckPicture(atlasPicture(kBoxAtlas, "check.png"));
    box->SetChecked(checked);
    // Sliders and boxes all register with the same 0, so OnEvent has to tell them apart by the
    // sender pointer.
    box->SetListener(listener, 0);
    box->SetTooltipText(menuText(tooltip));
    box->SetTooltipPlacement(kBoxTooltipSide);
    return box;
}

using Widgets = std::initializer_list<CGuiContainer*>;

}  // namespace

// Turns the lowest end of the slider into true silence: 0.004 becomes 0, while 0.005 and above
// pass unchanged.
float OptionsScreen::SliderVolume(float value) {
    return value < kSilence ? 0.0f : value;
}

OptionsScreen::OptionsScreen() {
    opaque = true;
}

OptionsScreen::~OptionsScreen() {
    OptionsScreen::Unload();
}

void OptionsScreen::Load() {
    background = makeMenuBackground();
    back.Build(this, -0.6f);
    buildSliders();
    buildLabels();
    buildBoxes();
    backdrop.create();
}

void OptionsScreen::buildSliders() {
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    soundSlider = makeSlider(background.get(), 0.3381f, profile.sound_volume, this);
    musicSlider = makeSlider(background.get(), 0.5131f, profile.music_volume, this);
    // Only the effects slider clicks when its thumb is grabbed.
    musicSlider->SetClickSound(nullptr);
}

void OptionsScreen::buildLabels() {
    header = makeMenuHeader(background.get(), "options", 0.9f);
    // snprintf cuts the text to fit, so at most 31 characters are shown.
    char version[32];
    std::snprintf(version, sizeof version, "v. %s", kVersion);
    versionLabel = makeLabel(background.get(), 0.5f, 0.85f, 350, "gui_font", 0.7f);
    versionLabel->SetText(kiln::utf8ToWide(version));
    soundLabel = makeCaption(background.get(), kSoundLabel);
    musicLabel = makeCaption(background.get(), kMusicLabel);
    fullscreenLabel = makeCaption(background.get(), kFullscreenLabel);
    tutorialLabel = makeCaption(background.get(), kTutorialLabel);
    cursorLabel = makeCaption(background.get(), kCursorLabel);
}

void OptionsScreen::buildBoxes() {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    // The box shows the display mode in force, whatever the profile last asked for.
    if (kiln::DeviceManager::exists()) profile.fullscreen = kiln::DeviceManager::getInstance().isFullscreen();
    fullscreenBox =
        makeBox(background.get(), kFullscreenLabel.y, profile.fullscreen, "settings_screen_fullscreen", this);
    // This state lives in the tutorial flags, not in the profile as for the other two boxes.
    tutorialBox = makeBox(background.get(), kTutorialLabel.y, CTutorialFlags::getInstance().enableFlag,
                          "settings_screen_tutorial", this);
    cursorBox = makeBox(background.get(), kCursorLabel.y, profile.systemCursor, "system_cursor_tooltip", this);
}

void OptionsScreen::Unload() {
    background.reset();
    back.Free();
    soundSlider.reset();
    musicSlider.reset();
    header.reset();
    soundLabel.reset();
    musicLabel.reset();
    fullscreenLabel.reset();
    fullscreenBox.reset();
    tutorialLabel.reset();
    tutorialBox.reset();
    cursorLabel.reset();
    cursorBox.reset();
    versionLabel.reset();
    backdrop.destroy();
}

void OptionsScreen::Update(float dt) {
    // Runs first, outside any widget's event. The reset replaces the widgets, so the lines below
    // must look them up afterwards, as back.button does.
    if (deviceResetPending) resetDevice();
    clock += dt;
    lastFrameTime = dt;
    if (back.button) back.button->UpdateHover(dt);
}

void OptionsScreen::FixedUpdate(float step) {
    for (CGuiContainer* widget : Widgets{fullscreenBox.get(), tutorialBox.get(), cursorBox.get(), back.button.get()})
        if (widget) widget->Update(step);
}

// The back button goes first, and an event it takes reaches nothing else. The others each see
// every remaining event, whether or not one of them has used it. The list holds plain pointers
// gathered before the loop, so no handler may destroy widgets while it runs.
void OptionsScreen::HandleEvent(const InputEvent& event) {
    if (back.button && back.button->HandleEvent(&event)) return;
    for (CGuiContainer* widget :
         Widgets{soundSlider.get(), musicSlider.get(), fullscreenBox.get(), tutorialBox.get(), cursorBox.get()})
        if (widget) widget->HandleEvent(&event);
}

void OptionsScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    if (sender == back.button.get()) {
        popScreen(true, true);
    } else if (sender == soundSlider.get()) {
        profile.sound_volume = SliderVolume(soundSlider->GetValue());
        if (kiln::SoundManager* sound = soundManager()) sound->setEffectsVolume(profile.sound_volume);
    } else if (sender == musicSlider.get()) {
        profile.music_volume = SliderVolume(musicSlider->GetValue());
        if (kiln::SoundManager* sound = soundManager()) sound->setMusicVolume(profile.music_volume);
    } else if (sender == fullscreenBox.get()) {
        applyFullscreen(fullscreenBox->IsChecked());
    } else if (sender == tutorialBox.get()) {
        CTutorialFlags::getInstance().SetEnabled(tutorialBox->IsChecked());
    } else if (sender == cursorBox.get()) {
        profile.systemCursor = cursorBox->IsChecked();
        if (kiln::DeviceManager::exists()) kiln::DeviceManager::getInstance().useSystemCursor(profile.systemCursor);
    }
}

// Without a device the wish is only stored. With one, the reload after the reset goes through
// buildBoxes, which overwrites the stored wish with the mode really in force.
void OptionsScreen::applyFullscreen(bool wanted) {
    CPlayerProfile::getInstance().fullscreen = wanted;
    if (!kiln::DeviceManager::exists()) return;
    kiln::DeviceManager::getInstance().setFullscreen(wanted);
    // The reset reloads this screen and deletes the box whose event is running: it waits for Update.
    deviceResetPending = true;
}

void OptionsScreen::resetDevice() {
    // Cleared before the call, so the reload it sets off can't find the request still pending and
    // start another reset. getInstance is called without a check because the flag is only raised
    // after exists() has answered true.
    deviceResetPending = false;
    if (kiln::IRendererHost* host = kiln::DeviceManager::getInstance().getRendererHost()) host->resetDevice();
}

// Paints from back to front: the underlay, the controls, the frame, the back button, the scenes,
// the tooltips and the particles. Queued items are flushed before the camera, projection or depth
// changes, so each layer is drawn under the settings it was queued for. Without a renderer nothing
// after the underlay is attempted.
void OptionsScreen::Draw() {
    kiln::Renderer* renderer = drawMenuUnderlay(backdrop, background.get(), header.get(), clock);
    if (!renderer) return;
    for (CGuiContainer* widget : Widgets{soundSlider.get(), musicSlider.get(), soundLabel.get(), musicLabel.get(),
                                         fullscreenLabel.get(), fullscreenBox.get(), tutorialLabel.get(),
                                         tutorialBox.get(), cursorLabel.get(), cursorBox.get(), versionLabel.get()})
        if (widget) widget->Draw();
    kiln::flushDrawQueue(0, 0, -1);
    renderer->clearDepth();
    backdrop.applyCamera(true);
    backdrop.queueFrame(clock);
    kiln::flushDrawQueue(0, 0, -1);
    // The frame was drawn with the backdrop's camera; the back button belongs to the menu layout
    // and needs the menu projection again.
    setMenuProjection();
    renderer->clearDepth();
    back.Draw();
    kiln::flushDrawQueue(0, 0, -1);
    renderer->clearDepth();
    backdrop.applyCamera(true);
    backdrop.queueScenes(clock);
    backdrop.flushScenes();
    backdrop.stepEmitter(lastFrameTime);
    backdrop.setTooltipProjection();
    // Tooltips have a pass of their own after the frame and the scenes, so that these don't cover
    // them.
    for (CGuiContainer* widget : Widgets{fullscreenBox.get(), tutorialBox.get(), cursorBox.get(), back.button.get()})
        if (widget) widget->DrawTooltip();
    kiln::flushDrawQueue(0, 0, -1);
    backdrop.drawParticles(lastFrameTime);
}
