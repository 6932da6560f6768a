/*
 * Runs the menu of six framed buttons that lead to further screens. Load builds the widgets and
 * the backdrop, Update advances the clock and keeps the frame time, and Draw feeds both to the
 * backdrop's steps. A click comes back through OnEvent, which finds the button by its address and
 * pushes the screen that screenFor makes for its index. The widgets are null before Load and after
 * Unload, so the loops over them test for null.
 */
#include "game/screens/menu/MoreScreen.h"

#include <memory>
#include <string>

#include "game/screens/menu/CreditsScreen.h"
#include "game/screens/menu/HelpScreen.h"
#include "game/screens/menu/OptionsScreen.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/VTAModel.h"

namespace {

constexpr const char* kAtlas = "pause_more_atlas";

// One row of the menu: the frame is placed in the background panel and the button inside that
// frame.
struct FramedButton {
    const char* frame;
    float frameX, frameY, frameDepth;
    const char* pictureSet;
    float x, y;  // in the frame
    const char* caption;
    const char* tooltip;
};
// The row index is what OnEvent passes to screenFor, so the rows must stay in the order of the
// constants in its switch. The frames step in depth by 0.01 from -0.55 to -0.6, so no two share a
// depth. Picture set "05" serves two rows.
constexpr FramedButton kButtons[MoreScreen::kButtonCount] = {
    {"button_frame1.png", 0.5f, 0.2532f, -0.55f, "01", 0.5016f, 0.4292f, "profiles", "options_players_button"},
    {"button_frame2.png", 0.5f, 0.3703f, -0.56f, "02", 0.5f, 0.4598f, "hiscores", "options_records_button"},
    {"button_frame5.png", 0.4961f, 0.4831f, -0.57f, "05", 0.5251f, 0.445f, "statistics", "options_statistic_button"},
    {"button_frame4.png", 0.4984f, 0.5972f, -0.58f, "04", 0.5188f, 0.4509f, "help", "options_help_button"},
    {"button_frame6.png", 0.5016f, 0.7002f, -0.59f, "05", 0.4984f, 0.5841f, "options", "options_settings_button"},
    {"button_frame3.png", 0.4992f, 0.833f, -0.6f, "03", 0.5031f, 0.4208f, "credits", "options_credits_button"},
};

// State "active" and set "01" give "buttons_active_01.png".
kiln::Picture* buttonPicture(const char* state, const char* set) {
    return atlasPicture(kAtlas, (std::string("buttons_") + state + "_" + set + ".png").c_str());
}

// The screen a route makes, or null with a log line naming it.
std::unique_ptr<BaseScreen> fromRoute(ScreenRoute route, const char* what) {
    if (std::unique_ptr<BaseScreen> screen = openScreenRoute(route)) return screen;
    KILN_WARNING("MoreScreen: no %s screen yet; the menu stays\n", what);
    return nullptr;
}

}  // namespace

MoreScreen::MoreScreen() {
    opaque = true;
}

MoreScreen::~MoreScreen() {
    // The qualified name shows that this class's own Unload runs, as virtual calls in a destructor
    // don't reach derived classes. After an earlier Unload it finds nothing left to free.
    MoreScreen::Unload();
}

// The order matters: the title and the frames anchor to the background, and buildButtons() needs
// the frames and the hover scene.
void MoreScreen::Load() {
    background = makeMenuBackground();
    header = makeMenuHeader(background.get(), "more", 1.0f);
    back.Build(this, -0.5f);
    for (int i = 0; i < kButtonCount; ++i) {
        frames[i] = std::make_unique<CGuiImage>(GuiAnchor(kButtons[i].frameX, kButtons[i].frameY, background.get()));
        frames[i]->SetPicture(atlasPicture(kAtlas, kButtons[i].frame));
        frames[i]->SetDepth(kButtons[i].frameDepth);
    }
    buttonHoverScene = makeVtaScene("pause_more_hover_vta");
    buildButtons();
    // The emitter starts playing here already, before any Show.
    backdrop.create();
}

void MoreScreen::buildButtons() {
    for (int i = 0; i < kButtonCount; ++i) {
        const FramedButton& layout = kButtons[i];
        auto button = std::make_unique<CGuiButton>(GuiAnchor(layout.x, layout.y, frames[i].get()));
        button->SetPicture(buttonPicture("active", layout.pictureSet));
        button->SetDisabledPicture(buttonPicture("disable", layout.pictureSet));
        button->SetPressedPicture(buttonPicture("pressed", layout.pictureSet));
        button->SetHoverPicture(buttonPicture("hover", layout.pictureSet));
        // One hover scene is shared by the six buttons.
        button->SetHoverScene(buttonHoverScene.get());
        button->SetListener(this, 0);
        button->SetFont("menu_font");
        button->SetText(menuText(layout.caption));
        button->SetPressOffset(-layoutWidth(2), layoutHeight(4));
        button->SetTooltipText(menuText(layout.tooltip));
        buttons[i] = std::move(button);
    }
}

void MoreScreen::Unload() {
    header.reset();
    background.reset();
    // Buttons are freed before the frames and the hover scene whose raw pointers they were given.
    for (std::unique_ptr<CGuiButton>& button : buttons) button.reset();
    for (std::unique_ptr<CGuiImage>& frame : frames) frame.reset();
    back.Free();
    buttonHoverScene.reset();
    backdrop.destroy();
}

void MoreScreen::Show() {
    backdrop.setEmitterState(1);
}

void MoreScreen::Hide() {
    backdrop.setEmitterState(0);
}

// Hover animation runs on the frame time here, while the buttons' own Update runs on the fixed
// step.
void MoreScreen::Update(float dt) {
    clock += dt;
    lastFrameTime = dt;
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->UpdateHover(dt);
    if (back.button) back.button->UpdateHover(dt);
}

void MoreScreen::FixedUpdate(float step) {
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->Update(step);
    if (back.button) back.button->Update(step);
}

void MoreScreen::HandleEvent(const InputEvent& event) {
    // An event the back button handles stops here; otherwise the six buttons are all offered it.
    if (back.button && back.button->HandleEvent(&event)) return;
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->HandleEvent(&event);
}

// The listeners are registered with id 0 throughout, so the sender's address is what tells the
// buttons apart.
void MoreScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (sender == back.button.get()) {
        popScreen(true, true);
        return;
    }
    for (int i = 0; i < kButtonCount; ++i)
        if (sender == buttons[i].get()) {
            // A route without a screen gives null, and the menu stays as it is.
            if (std::unique_ptr<BaseScreen> screen = screenFor(i)) pushScreen(std::move(screen), true, true, 1.0f);
            return;
        }
}

std::unique_ptr<BaseScreen> MoreScreen::screenFor(int button) const {
    switch (button) {
        case kProfiles:
            return std::make_unique<ProfileScreen>();
        case kHiscores:
            return fromRoute(ScreenRoute::Hiscores, "hiscores");
        case kStatistics:
            return fromRoute(ScreenRoute::Statistics, "statistics");
        case kHelp:
            return std::make_unique<HelpScreen>();
        case kOptions:
            return std::make_unique<OptionsScreen>();
        case kCredits:
            // Opened from here, the credits pop back to this menu at their end.
            return std::make_unique<CreditsScreen>(0);
        default:
            return nullptr;
    }
}

// Works from back to front: underlay, 2D widgets, camera scenes, tooltips, particles. A null
// renderer ends it before anything is drawn.
void MoreScreen::Draw() {
    kiln::Renderer* renderer = drawMenuUnderlay(backdrop, background.get(), header.get(), clock);
    if (!renderer) return;
    setMenuProjection();
    back.Draw();
    for (const std::unique_ptr<CGuiImage>& frame : frames)
        if (frame) frame->Draw();
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->Draw();
    // Draws the queued widgets while the 2D projection still holds; after the next line they would
    // be seen through the camera.
    kiln::flushDrawQueue(0, 0, -1);
    backdrop.applyCamera(true);
    backdrop.queueScenes(clock);
    // Has to follow queueScenes(), and ends the use of the camera for this frame.
    backdrop.flushScenes();
    backdrop.stepEmitter(lastFrameTime);
    // Returns to 2D and clears the depth so that the scenes can't cover the tooltips.
    backdrop.setTooltipProjection();
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->DrawTooltip();
    if (back.button) back.button->DrawTooltip();
    kiln::flushDrawQueue(0, 0, -1);
    // Comes after the tooltip flush, so the particles are drawn over everything else.
    backdrop.drawParticles(lastFrameTime);
}
