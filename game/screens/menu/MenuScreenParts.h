#pragma once
// What the front-end screens drawn over the menu backdrop share: the relief
// panel, the title over it, the back button on its plate in the bottom-left
// corner, and the first steps of their drawing (backdrop camera, panel,
// insects, title, flames).
//
// Lengths are those of the 1920 x 1080 reference layout (layoutWidth and
// layoutHeight of PopupParts.h). Main thread only.

#include <memory>
#include <string>

class CGuiButton;
class CGuiImage;
class CGuiLabel;
class IEventCallback;
class MenuBackdrop;

namespace kiln {
class Renderer;
class VTAScene;
}  // namespace kiln

// A 4:3 or a 5:4 window.
bool isNarrowMenuWindow();

// The relief panel at the window centre: "menu_relief_bg_5x4" in a narrow
// window, else "menu_relief_bg_8x5"; depth -0.8.
std::unique_ptr<CGuiImage> makeMenuBackground();

// The title over `background`: anchor (0.5, 0.075) in a narrow window, else
// (0.5, 0.105); 1000 by 100 reference pixels in "header_font" at `scale`,
// showing the text of locale key `key`.
std::unique_ptr<CGuiLabel> makeMenuHeader(CGuiImage* background, const char* key, float scale);

// The text of locale key `key`.
std::u16string menuText(const char* key);

// The back button on its plate in the bottom-left corner of the window, with
// its hover animation; the screen that builds it owns it.
struct MenuBackButton {
    MenuBackButton();
    ~MenuBackButton();

    std::unique_ptr<CGuiImage> plate;
    std::unique_ptr<CGuiButton> button;
    std::unique_ptr<kiln::VTAScene> hoverScene;

    // The hover scene over "backbutton_hover_vta", the plate "back.png" of
    // "back_button_atlas" at depth `plateDepth`, the button at (0.2669,
    // 0.3597) of the plate with its four pictures, heard by `listener` with
    // id 0, tooltip "back_button".
    void Build(IEventCallback* listener, float plateDepth);
    void Free();
    // The plate, then the button.
    void Draw();
};

// The window's 2D projection (width W, height H, depth -100 ... 100), or
// null without a renderer.
kiln::Renderer* setMenuProjection();

// The first steps the backdrop screens draw: the backdrop camera; the
// projection, the panel, flush; the plain camera, the insects; the
// projection, the title, flush; the projection, a depth clear, the flames.
// Answers the renderer (null: nothing drawn).
kiln::Renderer* drawMenuUnderlay(MenuBackdrop& backdrop, CGuiImage* background, CGuiLabel* header, float clock);
