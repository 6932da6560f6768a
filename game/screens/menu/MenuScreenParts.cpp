/*
 * Builds the panel, title and back button that the menu screens share, and draws the lower layers
 * of such a screen. Widgets anchor to one another by raw pointer, so a parent is built first.
 * Drawing alternates between the 2D projection and the backdrop's camera, and queued 2D items are
 * flushed before each switch to the camera.
 */
#include "game/screens/menu/MenuScreenParts.h"

#include "game/screens/menu/MenuBackdrop.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

constexpr const char* kBackAtlas = "back_button_atlas";

}  // namespace

bool isNarrowMenuWindow() {
    if (!kiln::DeviceManager::exists()) return false;
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    return device.isAspect4x3() || device.isAspect5x4();
}

std::u16string menuText(const char* key) {
    return kiln::LocaleManager::getInstance().getText(key);
}

std::unique_ptr<CGuiImage> makeMenuBackground() {
    auto background = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    background->SetPicture(pictureResource(isNarrowMenuWindow() ? "menu_relief_bg_5x4" : "menu_relief_bg_8x5"));
    background->SetDepth(-0.8f);
    return background;
}

// The anchor is relative to `background`, which therefore has to be built first.
std::unique_ptr<CGuiLabel> makeMenuHeader(CGuiImage* background, const char* key, float scale) {
    auto header = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, isNarrowMenuWindow() ? 0.075f : 0.105f, background));
    header->SetSize(layoutWidth(1000), layoutHeight(100));
    header->SetFont("header_font");
    header->SetScale(scale, scale);
    header->SetText(menuText(key));
    return header;
}

// Constructor and destructor live here, where the widget types that the header just declares are
// complete.
MenuBackButton::MenuBackButton() = default;

MenuBackButton::~MenuBackButton() = default;

// The hover scene and the plate come first because the button is handed raw pointers to both.
void MenuBackButton::Build(IEventCallback* listener, float plateDepth) {
    hoverScene = makeVtaScene("backbutton_hover_vta");
    plate = std::make_unique<CGuiImage>(GuiAnchor(0.0f, 1.0f, 0.0f, 1.0f));
    plate->SetPicture(atlasPicture(kBackAtlas, "back.png"));
    plate->SetDepth(plateDepth);
    button = std::make_unique<CGuiButton>(GuiAnchor(0.2669f, 0.3597f, plate.get()));
    button->SetPicture(atlasPicture(kBackAtlas, "back_active.png"));
    button->SetDisabledPicture(atlasPicture(kBackAtlas, "back_inactive.png"));
    button->SetPressedPicture(atlasPicture(kBackAtlas, "back_pressed.png"));
    button->SetHoverPicture(atlasPicture(kBackAtlas, "back_hover.png"));
    button->SetHoverScene(hoverScene.get());
    button->SetListener(listener, 0);
    button->SetTooltipText(menuText("back_button"));
}

// The button goes first, as it was given pointers to the other two. Calling this again is
// harmless, since the pointers are null by then.
void MenuBackButton::Free() {
    button.reset();
    plate.reset();
    hoverScene.reset();
}

void MenuBackButton::Draw() {
    if (plate) plate->Draw();
    if (button) button->Draw();
}

kiln::Renderer* setMenuProjection() {
    return kiln::DeviceManager::exists() ? beginPopupDraw(100.0f) : nullptr;
}

// The camera made here is left in the backdrop for the caller's later applyCamera() and is dropped
// by flushScenes().
kiln::Renderer* drawMenuUnderlay(MenuBackdrop& backdrop, CGuiImage* background, CGuiLabel* header, float clock) {
    if (!setMenuProjection()) return nullptr;
    backdrop.makeCamera();
    if (background) background->Draw();
    // The queued panel has to be drawn now, under the 2D projection and before the insects, so
    // that they appear over it.
    kiln::flushDrawQueue(0, 0, -1);
    backdrop.applyCamera(false);
    backdrop.drawInsects(clock);
    // applyCamera() replaced the 2D projection, which the title needs back.
    setMenuProjection();
    if (header) header->Draw();
    kiln::flushDrawQueue(0, 0, -1);
    kiln::Renderer* renderer = setMenuProjection();
    // Without this, depth left by the panel and title could hide the flames.
    renderer->clearDepth();
    backdrop.drawFlames(clock);
    return renderer;
}
