/*
 * Looks up pictures and scenes by name and turns them into widgets, scales lengths of the
 * reference layout to the window, and holds the common part of popup screens. The projection from
 * beginPopupDraw has to be set before drawDimRect and PopupPanel::Draw, which work in window
 * pixels. Living popups stand in one list, filled by the PopupScreen constructor and emptied by
 * its destructor; a dying listener walks it to clear the pointers to itself.
 */
#include "game/ui/PopupParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/ui/FadeLayer.h"
#include "game/ui/GuiContainer.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "kiln/src/resource/VTAResource.h"

// The disabled picture keeps its colour.
void colourButtonPictures(CGuiButton* button, uint32_t argb) {
    for (kiln::Picture* p : {button->GetPicture(), button->GetHoverPicture(), button->GetPressedPicture()})
        if (p) p->setColor(argb);
}

// The dynamic_cast also turns a resource of another kind under that id into null, so a wrong id
// ends like a missing one.
kiln::Picture* atlasPicture(const char* atlas, const char* name) {
    auto* resource = dynamic_cast<kiln::TextureAtlasResource*>(kiln::ResourceManager::getInstance().getResource(atlas));
    // The resource manager reports a missing atlas.
    return resource ? resource->getPicture(name) : nullptr;
}

std::unique_ptr<CGuiImage> makeAtlasImage(const GuiAnchor& anchor, const char* atlas, const char* name, float depth) {
    auto image = std::make_unique<CGuiImage>(anchor);
    image->SetPicture(atlasPicture(atlas, name));
    // Because 0 means "leave it", a depth of exactly 0 has to be set on the image afterwards.
    if (depth != 0.0f) image->SetDepth(depth);
    return image;
}

std::unique_ptr<CGuiButton> makeAtlasButton(const GuiAnchor& anchor, const AtlasButtonPictures& pictures,
                                            kiln::VTAScene* hoverScene, IEventCallback* listener) {
    auto button = std::make_unique<CGuiButton>(anchor);
    button->SetPicture(atlasPicture(pictures.atlas, pictures.normal));
    button->SetDisabledPicture(atlasPicture(pictures.atlas, pictures.disabled));
    button->SetPressedPicture(atlasPicture(pictures.atlas, pictures.pressed));
    button->SetHoverPicture(atlasPicture(pictures.atlas, pictures.hover));
    button->SetHoverScene(hoverScene);
    button->SetListener(listener, 0);
    return button;
}

kiln::Picture* pictureResource(const char* id) {
    auto* resource = dynamic_cast<kiln::PictureResource*>(kiln::ResourceManager::getInstance().getResource(id));
    return resource ? resource->picture() : nullptr;
}

std::unique_ptr<kiln::VTAScene> makeVtaScene(const std::string& id, bool quiet) {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    // Asked before getResource, which would report an unknown id in the log.
    if (quiet && !resources.hasValue(id)) return nullptr;
    auto* resource = dynamic_cast<kiln::VTAResource*>(resources.getResource(id));
    if (!resource || !resource->model()) return nullptr;
    return std::make_unique<kiln::VTAScene>(resource->model(), 0);
}

// Floors towards minus infinity: in a window 1280 wide, 100 gives 66 (from 66.67) but -100 gives
// -67.
float layoutWidth(float n) {
    return std::floor(guiWindowWidth() * n / 1920.0f);
}

float layoutHeight(float n) {
    return std::floor(guiWindowHeight() * n / 1080.0f);
}

// The distance from the centre scales with the width, the centre itself with the height. At 1280 x
// 720, v = 640 gives floor(66.67) + 360 = 426.
float layoutCenterOffset(float v) {
    return std::floor(guiWindowWidth() * (v - 540.0f) / 1920.0f) + std::floor(guiWindowHeight() * 540.0f / 1080.0f);
}

// Full progress gives floor(114.75) = 114, so the colour is 0x72000000.
uint32_t popupDimColor(float progress) {
    return static_cast<uint32_t>(std::floor(progress * 0.45f * 255.0f)) << 24;
}

// Goes from the outside in, since each anchor takes a plain pointer to the widget made before it.
// Call it on an empty or freed panel: assigning over old widgets would delete the old panel while
// its frames still stand on it.
void PopupPanel::Build(IEventCallback* listener, float rightFrameY) {
    panel = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    panel->SetPicture(atlasPicture(kPopupAtlas, "popup.png"));
    panel->SetDepth(-0.7f);

    leftFrame = std::make_unique<CGuiImage>(GuiAnchor(0.3466f, 0.7688f, panel.get()));
    leftFrame->SetPicture(atlasPicture(kPopupAtlas, "button_frame_1.png"));
    leftFrame->SetDepth(-0.6f);
    rightFrame = std::make_unique<CGuiImage>(GuiAnchor(0.6023f, rightFrameY, panel.get()));
    rightFrame->SetPicture(atlasPicture(kPopupAtlas, "button_frame_2.png"));
    rightFrame->SetDepth(-0.6f);

    left = std::make_unique<CGuiButton>(GuiAnchor(0.5039f, 0.4648f, leftFrame.get()));
    left->SetPicture(atlasPicture(kPopupAtlas, "button_1_active.png"));
    left->SetPressedPicture(atlasPicture(kPopupAtlas, "button_1_pressed.png"));
    left->SetHoverPicture(atlasPicture(kPopupAtlas, "button_1_hover.png"));
    left->SetListener(listener, 0);

    right = std::make_unique<CGuiButton>(GuiAnchor(0.5171f, 0.4718f, rightFrame.get()));
    right->SetPicture(atlasPicture(kPopupAtlas, "button_2_active.png"));
    right->SetPressedPicture(atlasPicture(kPopupAtlas, "button_2_pressed.png"));
    right->SetHoverPicture(atlasPicture(kPopupAtlas, "button_2_hover.png"));
    right->SetListener(listener, 0);
}

PopupPanel::~PopupPanel() {
    Free();
}

// Each reset leaves a null pointer, so a second call does nothing.
void PopupPanel::Free() {
    left.reset();
    right.reset();
    leftFrame.reset();
    rightFrame.reset();
    panel.reset();
}

// Null checks let this run before Build or after Free. The hover and pressed pictures are not
// touched.
void PopupPanel::Whiten() {
    for (CGuiImage* image : {panel.get(), leftFrame.get(), rightFrame.get()})
        if (image) image->SetColor(0xFFFFFFFF);
    for (CGuiButton* button : {left.get(), right.get()})
        if (button && button->GetPicture()) button->GetPicture()->setColor(0xFFFFFFFF);
}

// Needs Build first, as none of the widgets is checked for null.
void PopupPanel::Draw() {
    panel->Draw();
    leftFrame->Draw();
    rightFrame->Draw();
    kiln::flushDrawQueue(0, 0, -1);
    left->Draw();
    right->Draw();
}

kiln::Renderer* beginPopupDraw(float depth) {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    kiln::Renderer* renderer = device.getRenderer();
    if (!renderer) return nullptr;
    auto* technique = dynamic_cast<kiln::RenderTechniqueResource*>(
        kiln::ResourceManager::getInstance().getResource("base_shader_technique"));
    // When the technique is missing, the renderer keeps its current one and still gets the
    // projection.
    if (technique && technique->technique()) renderer->setTechnique(technique->technique());
    renderer->setOrthoScaled(static_cast<int>(device.getWidth()), static_cast<int>(device.getHeight()), -depth, depth,
                             1.0f);
    return renderer;
}

void drawDimRect(kiln::ColorRect* rect) {
    if (!rect) return;
    kiln::Matrix4 m = windowCentreMatrix(static_cast<int>(guiWindowWidth()), static_cast<int>(guiWindowHeight()));
    // Element 14 is the shift in depth; -0.8 lies behind the panel at -0.7 and the frames at -0.6.
    m.m[14] = -0.8f;
    rect->drawNow(m);
}

// The size is that of the window at this moment, so a resized window needs a new rectangle.
kiln::ColorRect* makeDimRect(uint32_t argb) {
    // Reference-counted: the caller drops it with release().
    auto* rect = new kiln::ColorRect(guiWindowWidth(), guiWindowHeight());
    rect->setColor(argb);
    return rect;
}

namespace {

// The popups alive now; screens live on the main thread only.
std::vector<PopupScreen*>& livePopups() {
    // Built on first use, so it exists before the first popup registers itself.
    static std::vector<PopupScreen*> popups;
    return popups;
}

}  // namespace

// Runs for every listener that dies, so a popup that outlives its listener finds null instead of a
// dangling pointer.
IScreenCallback::~IScreenCallback() {
    PopupScreen::forgetListener(this);
}

PopupScreen::PopupScreen(IScreenCallback* listenerValue, int requestIdValue)
    : listener(listenerValue), requestId(requestIdValue) {
    livePopups().push_back(this);
}

PopupScreen::~PopupScreen() {
    auto& popups = livePopups();
    popups.erase(std::remove(popups.begin(), popups.end(), this), popups.end());
    freeDim();
}

void PopupScreen::forgetListener(const IScreenCallback* gone) {
    for (PopupScreen* popup : livePopups())
        if (popup->listener == gone) popup->listener = nullptr;
}

// May be called again: the timeline starts over and the previous rectangle is released before the
// new one replaces it.
void PopupScreen::startDim(float seconds, uint32_t colour) {
    timeline.Clear();
    timeline.AddSegment(seconds);
    freeDim();
    dim = makeDimRect(colour);
    dimColor = colour;
}

void PopupScreen::freeDim() {
    if (dim) dim->release();
    // Cleared so that the destructor's own call does not release the same reference twice.
    dim = nullptr;
}
