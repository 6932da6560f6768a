/*
 * Shows the help document as a book, one page at a time, on a golden frame over the menu backdrop.
 * Load builds the fixed widgets, counts the pages and builds the first; clicks come back through
 * OnEvent to turnBack and turnForward, which rebuild the item lists and keep the arrows' enabled
 * state in step with currentPage. Widgets are anchored to the background or the frame by raw
 * pointer, so those two are made first and dropped after them. Draw alternates backdrop layers and
 * widgets, and its order decides what covers what.
 */
#include "game/screens/menu/HelpScreen.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include "game/data/Documents.h"
#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Renderer.h"

namespace {

constexpr const char* kImagesAtlas = "help_images_atlas";
constexpr const char* kArrowsAtlas = "help_button_atlas";

// A widget at the window centre showing a picture resource.
std::unique_ptr<CGuiImage> centredImage(const char* picture, float depth) {
    auto image = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    image->SetPicture(pictureResource(picture));
    image->SetDepth(depth);
    return image;
}

// Only 4:3 and 5:4 count as narrow. The answer picks the background picture, the button places and
// the header's height, so Load asks once and passes it on.
bool narrowWindow() {
    const BackdropAspect aspect = MenuBackdrop::currentAspect();
    return aspect == BackdropAspect::k4x3 || aspect == BackdropAspect::k5x4;
}

void flush() {
    kiln::flushDrawQueue(0, 0, -1);
}

void clearDepth() {
    if (kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer()) renderer->clearDepth();
}

}  // namespace

HelpScreen::HelpScreen() {
    opaque = true;
}

HelpScreen::~HelpScreen() {
    Unload();
}

// ---- Life.

void HelpScreen::Load() {
    const bool narrow = narrowWindow();
    background = centredImage(narrow ? "help_bg_5x4" : "help_bg_8x5", -0.9f);
    goldenFrame = centredImage("help_golden_frame_picture", -0.7f);
    // The hover scenes come before loadButtons, which copies their raw pointers into its table;
    // made later, they would be passed as null.
    backHoverScene = makeVtaScene("backbutton_hover_vta");
    rightArrowHoverScene = makeVtaScene("help_right_arrow_hover_vta");
    leftArrowHoverScene = makeVtaScene("help_left_arrow_hover_vta");
    loadButtons(narrow);
    backdrop.create();
    loadHeader(narrow);
    pageCount = CountPages();
    currentPage = 1;
    // turnForward disables this arrow only on reaching the last page by a turn, which a one-page
    // book never does.
    if (pageCount == 1) nextButton->SetEnabled(false);
    BuildPage(currentPage);
}

void HelpScreen::loadButtons(bool narrow) {
    struct ButtonSpec {
        std::unique_ptr<CGuiButton>* button;
        float wideX, wideY, narrowX, narrowY;
        const char* atlas;
        const char* normal;
        const char* disabled;
        const char* pressed;
        const char* hover;
        kiln::VTAScene* scene;
        const char* tooltip;
    };
    const ButtonSpec specs[] = {
        {&previousButton, 0.4383f, 0.8325f, 0.4391f, 0.8808f, kArrowsAtlas, "button_active_01.png",
         "button_inactive_01.png", "button_pressed_01.png", "button_hover_01.png", rightArrowHoverScene.get(),
         "help_screen_button1"},
        {&nextButton, 0.5664f, 0.835f, 0.5658f, 0.8794f, kArrowsAtlas, "button_active_02.png", "button_inactive_02.png",
         "button_pressed_02.png", "button_hover_02.png", leftArrowHoverScene.get(), "help_screen_button2"},
        {&backButton, 0.05469f, 0.8487f, 0.05391f, 0.8906f, "back_button_atlas", "back_active.png", "back_inactive.png",
         "back_pressed.png", "back_hover.png", backHoverScene.get(), "back_button"},
    };
    for (const ButtonSpec& spec : specs) {
        // On a 4:3 window the back button is anchored at 0.05391, 0.8906 of the background,
        // otherwise at 0.05469, 0.8487.
        auto button = std::make_unique<CGuiButton>(
            GuiAnchor(narrow ? spec.narrowX : spec.wideX, narrow ? spec.narrowY : spec.wideY, background.get()));
        button->SetPicture(atlasPicture(spec.atlas, spec.normal));
        button->SetDisabledPicture(atlasPicture(spec.atlas, spec.disabled));
        button->SetPressedPicture(atlasPicture(spec.atlas, spec.pressed));
        button->SetHoverPicture(atlasPicture(spec.atlas, spec.hover));
        button->SetHoverScene(spec.scene);
        // All three register with the same 0, so OnEvent tells them apart by the sender's address.
        button->SetListener(this, 0);
        button->SetTooltipText(localeText(spec.tooltip));
        *spec.button = std::move(button);
    }
    previousButton->SetEnabled(false);
}

void HelpScreen::loadHeader(bool narrow) {
    header = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, narrow ? 0.075f : 0.105f, background.get()));
    header->SetText(localeText("help"));
    header->SetFont("header_font");
    header->SetScale(0.9f, 0.9f);
    header->SetSize(layoutWidth(500), layoutHeight(150));
}

void HelpScreen::Unload() {
    // Page items and buttons go before the frame and background their anchors point to, and the
    // hover scenes go after the buttons that were given them.
    ClearPage();
    for (std::unique_ptr<CGuiButton>* button : {&previousButton, &nextButton, &backButton}) button->reset();
    header.reset();
    goldenFrame.reset();
    background.reset();
    for (std::unique_ptr<kiln::VTAScene>* scene : {&backHoverScene, &rightArrowHoverScene, &leftArrowHoverScene})
        scene->reset();
    backdrop.destroy();
}

// ---- The book.

std::string HelpScreen::document() {
    std::string text;
    // A failed read becomes an empty text, which the page readers take as a document without
    // pages.
    if (!readDocument("help_pages", text)) text.clear();
    return text;
}

unsigned HelpScreen::CountPages() const {
    return countHelpPages(document());
}

void HelpScreen::BuildPage(unsigned number) {
    // The page is found by its "number" attribute while pageCount counts elements, so the document
    // must number its pages from 1 to the count; a gap would show an empty page.
    const HelpPage page = readHelpPage(document(), number);
    for (const HelpText& text : page.texts) AddText(text);
    for (const HelpImage& image : page.images) AddImage(image);
}

GuiAnchor HelpScreen::onTheFrame(int x, int y) const {
    // Scaled reference pixels are divided by the frame's size to give a fraction: an x that scales
    // to 200 on a frame 800 wide becomes 0.25. A frame without size gives 0 instead of a division
    // by zero.
    const float fw = goldenFrame->GetWidth(), fh = goldenFrame->GetHeight();
    return {fw > 0 ? layoutWidth(static_cast<float>(x)) / fw : 0.0f,
            fh > 0 ? layoutHeight(static_cast<float>(y)) / fh : 0.0f, 0.0f, 0.0f, goldenFrame.get()};
}

void HelpScreen::AddText(const HelpText& text) {
    auto label = std::make_unique<CGuiLabel>(onTheFrame(text.x, text.y));
    label->SetFont(text.font.c_str());
    label->SetText(localeText(text.textKey));
    label->SetScale(text.scale, text.scale);
    label->SetAlignment(text.alignment);
    label->SetLineGap(-layoutWidth(15));
    label->SetSize(layoutWidth(static_cast<float>(text.width)), layoutHeight(static_cast<float>(text.height)));
    pageTexts.push_back(std::move(label));
}

void HelpScreen::AddImage(const HelpImage& image) {
    kiln::Picture* picture = atlasPicture(kImagesAtlas, image.file.c_str());
    // Only this item is dropped; the rest of the page is still built.
    if (!picture) return;  // the atlas has told which picture it lacks
    auto item = std::make_unique<CGuiImage>(onTheFrame(image.x, image.y));
    item->SetPicture(picture);
    pageImages.push_back(std::move(item));
}

void HelpScreen::ClearPage() {
    pageTexts.clear();
    pageImages.clear();
}

void HelpScreen::TurnPage(int direction) {
    // The size of the direction does not matter: 2 turns one page forward, while 0 and -2 turn one
    // back.
    if (direction > 0)
        turnForward();
    else
        turnBack();
}

void HelpScreen::turnBack() {
    if (currentPage <= 1) return;
    ClearPage();
    BuildPage(--currentPage);
    nextButton->SetEnabled(true);
    if (currentPage == 1) previousButton->SetEnabled(false);
}

void HelpScreen::turnForward() {
    // Also stops a book without pages, where currentPage is 1 and pageCount 0.
    if (currentPage >= pageCount) return;
    ClearPage();
    BuildPage(++currentPage);
    previousButton->SetEnabled(true);
    // Only arriving at the last page gets past this line, so each such arrival adds 1 to the
    // achievement, repeated ones in the same visit included.
    if (currentPage != pageCount) return;
    nextButton->SetEnabled(false);
    CPlayerProfile::getInstance().achievements[kReadToTheEndAchievement].Add(1);
}

// ---- Frame.

void HelpScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (sender == backButton.get())
        popScreen(true, true);
    else if (sender == previousButton.get())
        turnBack();
    else if (sender == nextButton.get())
        turnForward();
}

void HelpScreen::Update(float dt) {
    clock += dt;
    // Kept for Draw, which gets no time of its own but steps the emitter and the particles.
    lastFrameTime = dt;
    for (CGuiButton* button : {backButton.get(), previousButton.get(), nextButton.get()})
        if (button) button->UpdateHover(dt);
}

void HelpScreen::FixedUpdate(float step) {
    for (CGuiButton* button : {previousButton.get(), nextButton.get(), backButton.get()})
        if (button) button->Update(step);
}

void HelpScreen::HandleEvent(const InputEvent& event) {
    // The three buttons are made and dropped together, so testing this one covers the arrows. An
    // event it takes is not offered to them.
    if (!backButton || backButton->HandleEvent(&event)) return;
    previousButton->HandleEvent(&event);
    nextButton->HandleEvent(&event);
}

void HelpScreen::Draw() {
    backdrop.makeCamera();
    beginPopupDraw();
    background->Draw();
    // Queued widgets are drawn at the flush, so the background has to go out before the backdrop's
    // camera is applied.
    flush();
    backdrop.applyCamera(false);
    backdrop.drawInsects(clock);
    // Sets the popup drawing up again after the backdrop's camera, before the header is queued.
    beginPopupDraw();
    header->Draw();
    flush();
    beginPopupDraw();
    clearDepth();
    backdrop.drawFlames(clock);
    goldenFrame->Draw();
    for (CGuiButton* button : {backButton.get(), previousButton.get(), nextButton.get()}) button->Draw();
    // Sends the frame and buttons out before the page items, which belong on top of the frame.
    flush();
    DrawPageItems();
    clearDepth();
    backdrop.applyCamera(true);
    backdrop.queueScenes(clock);
    backdrop.flushScenes();
    backdrop.stepEmitter(lastFrameTime);
    backdrop.setTooltipProjection();
    // Tooltips get a loop of their own after the scenes, so that no button or scene is drawn over
    // them; only the particles follow.
    for (CGuiButton* button : {previousButton.get(), nextButton.get(), backButton.get()}) button->DrawTooltip();
    flush();
    backdrop.drawParticles(lastFrameTime);
}

void HelpScreen::DrawPageItems() {
    for (const std::unique_ptr<CGuiLabel>& label : pageTexts) label->Draw();
    for (const std::unique_ptr<CGuiImage>& image : pageImages) image->Draw();
    // The items must go out before Draw clears the depth and returns to the backdrop's camera.
    flush();
}
