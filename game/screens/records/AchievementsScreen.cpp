/*
 * Shows the achievements as icons on a sliding strip in front of the temple model, and ties
 * clicks, hovering and page turns to both. Load builds the widgets in dependency order, since
 * later ones are anchored to earlier ones. The input handlers set the selection, the highlight,
 * the timers and the page step; Update and FixedUpdate advance them and Draw reads them. A
 * selection moves the temple's camera at once while cameraReady is set, otherwise after a wait.
 * The temple is one shared instance, so Load, Show and Reload claim it and Unload returns it to
 * idle.
 */
#include "game/screens/records/AchievementsScreen.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "game/data/PlayerProfile.h"
#include "game/data/Services.h"
#include "game/screens/records/AchievementsNavigation.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/Ambience.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/InputEvent.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Renderer.h"

namespace {

constexpr const char* kControlsAtlas = "achievements_controls_atlas";
constexpr const char* kIconsAtlas = "achievements_atlas";
constexpr const char* kPanelAtlas = "tooltip_frame_atlas";
// How long a selection waits for the camera while cameraReady is false; each new selection in that
// time starts the wait again.
constexpr float kCameraWait = 1.0f;
// panelDelay counts from 0 when an icon is first hovered. The panel is drawn from 1 on, and
// counting stops at 2, so the value does not grow while the pointer rests.
constexpr float kPanelOpens = 1.0f;
constexpr float kPanelDelayEnd = 2.0f;

// The strip's sheets show the left 90 % of the scroll picture.
constexpr float kSheetLeft = 0.0010417f, kSheetRight = 0.9010417f;
// Fractions of a sheet: the eight icons of a page run from x 0.1641 to 0.8361.
constexpr float kFirstIconX = 0.1641f, kIconStepX = 0.096f, kIconY = 0.442f;

// One pointer position and held flag serve every achievements screen.
float previousPointerX = 0, previousPointerY = 0;
bool pointerHeld = false;

struct AspectValues {
    float aspect4x3, aspect5x4, aspect16x10, other;
};

float byAspect(const AspectValues& values) {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    if (device.isAspect4x3()) return values.aspect4x3;
    if (device.isAspect5x4()) return values.aspect5x4;
    if (device.isAspect16x10()) return values.aspect16x10;
    return values.other;
}

bool narrowWindow() {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    return device.isAspect4x3() || device.isAspect5x4();
}

std::unique_ptr<kiln::VTAScene> makeFoliageScene() {
    return makeVtaScene(narrowWindow() ? "foliage_back_4x3_vta" : "foliage_back_vta");
}

kiln::Matrix4 scaled(const kiln::Matrix4& m, float s) {
    kiln::Matrix4 out = m;
    // Column 3 stays as it is, but row 3, the translation, is scaled along with the axes. The
    // order of moving and scaling therefore matters to the two callers below.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) out.at(row, column) *= s;
    return out;
}

// Moved first, then scaled by 0.9.
kiln::Matrix4 foliageMatrix() {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    kiln::Matrix4 moved = kiln::Matrix4::identity();
    if (device.isAspect4x3())
        moved = kiln::Matrix4::translation(-15, 0, -20);
    else if (device.isAspect5x4())
        moved = kiln::Matrix4::translation(-15, 0, -30);
    else if (device.isAspect16x10())
        moved = kiln::Matrix4::translation(30, 0, 10);
    // At 4:3 the move of (-15, 0, -20) ends up as (-13.5, 0, -18). A window of none of the three
    // aspects gets the plain scale of 0.9.
    return scaled(moved, 0.9f);
}

// Scaled first, then moved back.
kiln::Matrix4 frameMatrix() {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    struct Placement {
        float scale, z;
    };
    Placement p{1, 0};
    if (device.isAspect4x3())
        p = {0.77f, -50};
    else if (device.isAspect5x4())
        p = {0.73f, -60};
    else if (device.isAspect16x10())
        p = {0.9f, -20};
    kiln::Matrix4 m = scaled(kiln::Matrix4::identity(), p.scale);
    // Written after the scaling, so the offset keeps its full size: at 4:3 it is -50, not -38.5.
    m.at(3, 2) = p.z;
    return m;
}

void flush() {
    kiln::flushDrawQueue(0, 0, -1);
}

void draw(CGuiContainer* widget) {
    if (widget) widget->Draw();
}

std::unique_ptr<CGuiLabel> makePanelLabel(CGuiContainer* parent, float anchorY, const char* font, float scale) {
    auto label = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, anchorY, parent));
    label->SetText(u"");
    label->SetFont(font);
    label->SetScale(scale, scale);
    label->SetDepth(1);
    return label;
}

ZigguratModel& temple() {
    return ZigguratModel::getInstance();
}

void showTempleAchievements() {
    temple().Load();
    temple().SetState(kZigguratAchievements);
}

}  // namespace

AchievementsScreen::AchievementsScreen(bool fromDebugLauncher) : fromDebugLauncher(fromDebugLauncher) {}

AchievementsScreen::~AchievementsScreen() {
    // Does nothing when the screen was never loaded or was unloaded before, as Unload checks for
    // that itself.
    Unload();
    hintTimeline.Clear();
}

// ---- Life.

void AchievementsScreen::Load() {
    pages.Reset();
    panelVisible = selectionMarkVisible = cameraReady = refreshPanelTexts = false;
    // Negative means stopped for both clocks: UpdateCameraWait returns at once, and FixedUpdate
    // counts panelDelay only from 0 up.
    cameraWaitTime = panelDelay = -1;
    selectedIndex = hoveredIndex = -1;
    dragIdleTime = 0;
    panelTextIndex = 0;
    CPlayerProfile::getInstance().gameKind = kGameKind;
    screenTime = 0;

    // The order matters. LoadArrows needs the hover scenes and the stone made by LoadControls,
    // BuildIcons hangs the icons on its sheets, and LoadHint measures the first sheet.
    LoadControls();
    LoadArrows();
    LoadPanel();
    BuildIcons();
    showTempleAchievements();
    LoadScenes();
    LoadHint();
}

void AchievementsScreen::LoadControls() {
    backHoverScene = makeVtaScene("backbutton_hover_vta");
    backwardsHoverScene = makeVtaScene("help_right_arrow_hover_vta");
    forwardsHoverScene = makeVtaScene("help_left_arrow_hover_vta");
    shopHoverScene = makeVtaScene("main_big_hover_vta");

    stoneImage = makeAtlasImage(GuiAnchor(0.5f, 1, 0.5f, 1), kControlsAtlas, "achievments_stone.png", -0.6f);
    CGuiContainer* previous = nullptr;
    for (std::unique_ptr<CGuiImage>& sheet : scrollImages) {
        // Each sheet is anchored to the one before it, so the first carries the whole strip and
        // MoveStrip has only that one to shift.
        const GuiAnchor anchor = previous ? GuiAnchor(0.9f, 0, 0, 0, previous) : GuiAnchor(0, 0, 0, 0);
        sheet = makeAtlasImage(anchor, kControlsAtlas, "achievments_scroll.png", -0.5f);
        sheet->SetPictureRect(kSheetLeft, 0, kSheetRight, 1);
        previous = sheet.get();
    }
    selectPicture = atlasPicture(kControlsAtlas, "achievments_select.png");
    highlightPicture = atlasPicture(kControlsAtlas, "achievments_active.png");
}

void AchievementsScreen::LoadArrows() {
    // The y of 0 is a placeholder for both frames; PlaceArrowFrames sets it by the window's aspect
    // just below.
    leftFrameImage = makeAtlasImage(GuiAnchor(0.05437f, 0), kControlsAtlas, "arrow_frame_1.png", 0.1f);
    rightFrameImage = makeAtlasImage(GuiAnchor(0.9472f, 0), kControlsAtlas, "arrow_frame_2.png", 0.1f);
    PlaceArrowFrames();
    backwardsButton = makeAtlasButton(GuiAnchor(0.5211f, 0.4275f, leftFrameImage.get()),
                                      {kControlsAtlas, "button_active_01.png", "button_inactive_01.png",
                                       "button_pressed_01.png", "button_hover_01.png"},
                                      backwardsHoverScene.get(), this);
    forwardsButton = makeAtlasButton(GuiAnchor(0.4897f, 0.5685f, rightFrameImage.get()),
                                     {kControlsAtlas, "button_active_02.png", "button_inactive_02.png",
                                      "button_pressed_02.png", "button_hover_02.png"},
                                     forwardsHoverScene.get(), this);
    // Frame, button and return icon are stacked in steps of 0.01: depths 0.1, 0.11 and 0.12.
    backwardsButton->SetDepth(leftFrameImage->GetDepth() + 0.01f);
    forwardsButton->SetDepth(rightFrameImage->GetDepth() + 0.01f);
    backwardsButton->SetTooltipText(localeText("achievements_backwards_button"));
    forwardsButton->SetTooltipText(localeText("achievements_forwards_button"));
    backwardsReturnIcon = makeAtlasImage(GuiAnchor(0.5f, 0.5f, backwardsButton.get()), kControlsAtlas,
                                         "button_return_01.png", backwardsButton->GetDepth() + 0.01f);
    forwardsReturnIcon = makeAtlasImage(GuiAnchor(0.5f, 0.5f, forwardsButton.get()), kControlsAtlas,
                                        "button_return_02.png", forwardsButton->GetDepth() + 0.01f);

    backButton = makeAtlasButton(
        GuiAnchor(0.05547f, 0.5f, stoneImage.get()),
        {"back_button_atlas", "back_active.png", "back_inactive.png", "back_pressed.png", "back_hover.png"},
        backHoverScene.get(), this);
    backButton->SetTooltipText(localeText("back_button"));
    shopButton = makeAtlasButton(GuiAnchor(0.8945f, 0.5833f, stoneImage.get()),
                                 {"main_buttons_atlas", "buttons_active_05.png", "buttons_inactive_05.png",
                                  "buttons_pressed_05.png", "buttons_hover_05.png"},
                                 shopHoverScene.get(), this);
    shopButton->SetFont("menu_font");
    shopButton->SetText(localeText("shop"));
    shopButton->SetPressOffset(-layoutWidth(2), layoutHeight(2));
    shopButton->SetTooltipText(localeText("shop_button"));
}

void AchievementsScreen::PlaceArrowFrames() {
    // Split from LoadArrows because Reload must choose the heights again when the window's aspect
    // has changed. Only y varies; the left frame sits 0.01 lower than the right one in each case.
    leftFrameImage->SetAnchor(GuiAnchor(0.05437f, byAspect({0.08f, 0.07f, 0.1f, 0.11f})));
    rightFrameImage->SetAnchor(GuiAnchor(0.9472f, byAspect({0.07f, 0.06f, 0.09f, 0.1f})));
}

void AchievementsScreen::LoadPanel() {
    std::unique_ptr<CGuiImage>& top = panelImages[0];
    top = makeAtlasImage(GuiAnchor(0.5f, 0.25f), kPanelAtlas, "Tooltip_1.png");
    for (size_t i = 1; i < panelImages.size(); ++i) {
        // The first part is the top and the last the bottom; those between repeat the middle
        // picture. Each hangs from the lower edge of its predecessor, so moving the top moves the
        // whole panel.
        const char* picture = i + 1 < panelImages.size() ? "Tooltip_2.png" : "Tooltip_3.png";
        panelImages[i] = makeAtlasImage(GuiAnchor(0, 1, 0, 0, panelImages[i - 1].get()), kPanelAtlas, picture);
    }
    for (const std::unique_ptr<CGuiImage>& part : panelImages) part->Move(0, -2);
    // The three labels hang from the second part, so the panel needs at least two. Their anchors
    // reach beyond it: -0.2 lies above its top edge and 1.65 below its bottom edge.
    CGuiImage* middle = panelImages[1].get();
    headerLabel = makePanelLabel(middle, -0.2f, "menu_font", 0.75f);
    progressLabel = makePanelLabel(middle, 0.5f, "info_font", 0.6f);
    descriptionLabel = makePanelLabel(middle, 1.65f, "info_font", 0.6f);
    SizePanelLabels();
}

void AchievementsScreen::SizePanelLabels() {
    // These sizes come from the layout scale of the current window, which is why Reload runs this
    // again.
    headerLabel->SetSize(layoutWidth(430), layoutHeight(120));
    progressLabel->SetSize(layoutWidth(330), layoutHeight(120));
    progressLabel->SetLineGap(-layoutHeight(20));
    descriptionLabel->SetSize(layoutWidth(330), layoutHeight(120));
    descriptionLabel->SetLineGap(-layoutWidth(8));
}

void AchievementsScreen::BuildIcons() {
    for (int i = 0; i < kAchievementCount; ++i) {
        float x = kFirstIconX;
        for (int slot = 0; slot < i % AchievementsPages::kIconsPerPage; ++slot) x += kIconStepX;
        // Achievement i belongs to sheet i / 8, slot i % 8. For i = 10 that is sheet 1, slot 2, x
        // 0.3561, with pictures numbered 11. The sheets must suffice for kAchievementCount, or the
        // index runs past scrollImages.
        const GuiAnchor anchor(x, kIconY, scrollImages[i / AchievementsPages::kIconsPerPage].get());
        const std::string stem = "achievment_" + std::to_string(i + 1);
        // Both pictures are made in advance on the same anchor. DrawIcons chooses between them
        // each frame, so a newly earned achievement shows without rebuilding the icons.
        iconImages[i].first = makeAtlasImage(anchor, kIconsAtlas, (stem + "_active.png").c_str());
        iconImages[i].second = makeAtlasImage(anchor, kIconsAtlas, (stem + "_unactive.png").c_str());
    }
}

void AchievementsScreen::LoadScenes() {
    foliageScene = makeFoliageScene();
    frameScene = makeVtaScene("achievements_frame_vta");
}

void AchievementsScreen::LoadHint() {
    // The hint lets no click through to the screen: its close button is the
    // player's way past it.
    std::unique_ptr<TutorialPopupScreen> hint = makeTutorialHint(kHint, 0.5f, 0.6f, true);
    // Dropped at once when shown before, or when tutorials are off.
    if (hint->IsActive()) {
        hintQueue.push_back(std::move(hint));
        AimHint();
    }
    // Cleared first so that loading again does not add a second segment to the hint's delay.
    hintTimeline.Clear();
    hintTimeline.AddSegment(1.0f);
}

void AchievementsScreen::AimHint() {
    // Reload calls this too, when the hint may have left the queue already.
    if (hintQueue.empty() || !scrollImages[0]) return;
    hintQueue.front()->SetPointer(layoutWidth(980), scrollImages[0]->GetHeight(), 3.14159265f);
}

void AchievementsScreen::Show() {
    BaseScreen::Show();
    // Another screen may have changed the shared temple in the meantime, so its state is set again
    // whenever this screen is shown.
    showTempleAchievements();
}

void AchievementsScreen::Unload() {
    if (!stoneImage) return;  // not loaded, or unloaded already
    for (std::unique_ptr<CGuiImage>* image :
         {&stoneImage, &leftFrameImage, &rightFrameImage, &forwardsReturnIcon, &backwardsReturnIcon})
        image->reset();
    // The buttons go before the hover scenes, to which LoadArrows gave them raw pointers.
    for (std::unique_ptr<CGuiButton>* button : {&backButton, &shopButton, &backwardsButton, &forwardsButton})
        button->reset();
    for (std::unique_ptr<CGuiImage>& image : panelImages) image.reset();
    for (std::unique_ptr<CGuiLabel>* label : {&headerLabel, &descriptionLabel, &progressLabel}) label->reset();
    for (std::unique_ptr<kiln::VTAScene>* scene :
         {&foliageScene, &frameScene, &shopHoverScene, &backHoverScene, &backwardsHoverScene, &forwardsHoverScene})
        scene->reset();
    for (std::unique_ptr<CGuiImage>& sheet : scrollImages) sheet.reset();
    for (auto& [earned, locked] : iconImages) {
        earned.reset();
        locked.reset();
    }
    // Stops a step that was cut short, so IsTurning is false from here on.
    pages.scrollRemaining = pages.scrollProgress = 0;
    temple().SetState(kZigguratIdle);
    temple().achievementsShown = false;
    // Deleting the hint records it as shown.
    hintQueue.clear();
    pendingScreen.reset();
}

void AchievementsScreen::Reload() {
    // The model is dropped first, so the call after it loads the temple afresh instead of keeping
    // the old one.
    ZigguratModel::Unload();
    showTempleAchievements();
    PlaceArrowFrames();
    SizePanelLabels();
    foliageScene.reset();
    foliageScene = makeFoliageScene();
    // Selection and highlight are dropped because their matrices hold pixel positions taken from
    // the old window. The camera goes back to no selection by the same rule as in
    // SelectAchievement.
    selectionMarkVisible = false;
    temple().achievementsShown = false;
    selectedIndex = -1;
    if (cameraReady) {
        temple().SetCameraView(-1);
        cameraWaitTime = -1;
    } else {
        cameraWaitTime = 0;
    }
    panelVisible = false;
    panelDelay = -1;
    // Forgetting the hovered icon lets the next pointer move over it set up the highlight again
    // with new positions.
    hoveredIndex = -1;
    AimHint();
}

// ---- The medallions.

bool AchievementsScreen::IsUnlocked(int index) const {
    return CPlayerProfile::getInstance().achievements[index].complete;
}

int16_t AchievementsScreen::HitTestIcon(float x, float y) {
    std::array<GuiRect, kAchievementCount> rects{};
    for (int i = 0; i < kAchievementCount; ++i)
        if (iconImages[i].first) rects[i] = iconImages[i].first->GetRect();
    return firstRectHolding(rects.data(), kAchievementCount, x, y);
}

void AchievementsScreen::SelectAchievement(int16_t index) {
    // An index of -1 clears the selection and sends the camera to its view without one. While the
    // camera is not ready only the wait is started; UpdateCameraWait later sends whatever
    // selectedIndex holds by then.
    temple().achievementsShown = index >= 0;
    selectedIndex = index;
    if (cameraReady) {
        temple().SetCameraView(index);
        cameraWaitTime = -1;
    } else {
        cameraWaitTime = 0;
    }
}

void AchievementsScreen::HighlightIcon(int16_t index) {
    // The index must come from a hit test, since the icon is used without a null check.
    CGuiImage* icon = iconImages[index].first.get();
    panelTextIndex = index;
    // The texts are fetched in DrawInfoPanel, once per change of icon rather than in each frame.
    refreshPanelTexts = true;
    highlightMatrix = iconMarkMatrix(icon->GetRect(), icon->GetDepth(), guiWindowHeight());
    panelVisible = true;
}

void AchievementsScreen::MoveStrip(float delta) {
    GuiAnchor strip = scrollImages[0]->GetAnchor();
    // The other sheets and the icons are anchored, directly or through a neighbour, to this sheet
    // and follow it.
    strip.SetAnchorX(strip.GetAnchorX() + delta);
    scrollImages[0]->SetAnchor(strip);
}

// ---- Input.

void AchievementsScreen::HandleEvent(const InputEvent& event) {
    if (!hintQueueLetsThrough(hintQueue, hintTimeline, event)) return;
    // The presses in AchievementsPages do not guard against a running step, so input is dropped
    // here until it ends. Hit tests on moving icons are avoided as well.
    if (pages.IsTurning()) return;
    DragTemple(event);
    if (event.type == kInputButtonUp)
        ReleaseAt(event.x, event.y);
    else if (event.type == kInputPointerMoved)
        HoverAt(event.x, event.y);
    for (CGuiButton* button : {backButton.get(), shopButton.get(), backwardsButton.get(), forwardsButton.get()})
        button->HandleEvent(&event);
    // OnEvent only stores the back target. Switching waits until the loop above is done, because
    // it walks buttons that Unload destroys.
    if (!pendingScreen) return;
    switchScreen(std::move(pendingScreen), true, true, 1.0f);
}

void AchievementsScreen::DragTemple(const InputEvent& event) {
    const float dx = event.x - previousPointerX;
    // Kept up to date on moves without a held button too, so a drag starts from the pointer's
    // latest place and not from the end of the last drag.
    previousPointerX = event.x;
    previousPointerY = event.y;
    if (event.type == kInputButtonDown) pointerHeld = true;
    if (event.type == kInputButtonUp) pointerHeld = false;
    if (event.type == kInputPointerMoved && pointerHeld) {
        // Update adds dt to this and acts only above 0, so the temple keeps the player's spin for
        // two seconds after the last drag movement.
        dragIdleTime = -2;
        // Moving 8 pixels to the right adds -2 to the turn speed.
        temple().AddTurnSpeed(dx * -0.25f);
    }
}

void AchievementsScreen::ReleaseAt(float x, float y) {
    hoveredIndex = -1;
    panelVisible = false;
    // Stops the panel's clock, so after a click the delay runs anew from the next pointer move
    // over an icon.
    panelDelay = -1;
    const int16_t c = HitTestIcon(x, y);
    if (c < 0) {
        selectionMarkVisible = false;
        SelectAchievement(-1);
    } else if (c == selectedIndex) {
        selectionMarkVisible = false;
        SelectAchievement(-1);
        cameraReady = false;
        HighlightIcon(c);
    } else {
        CGuiImage* icon = iconImages[c].first.get();
        selectMatrix = iconMarkMatrix(icon->GetRect(), icon->GetDepth(), guiWindowHeight());
        selectionMarkVisible = true;
        SelectAchievement(c);
    }
}

void AchievementsScreen::HoverAt(float x, float y) {
    const int16_t c = HitTestIcon(x, y);
    if (c >= 0 && c != hoveredIndex) {
        HighlightIcon(c);
        // Moving straight from one icon to another keeps the clock: with 1.4 already counted, the
        // panel stays open and only changes its texts and place. Leaving the icons resets it.
        if (panelDelay < 0) panelDelay = 0;
        hoveredIndex = c;
    } else if (c < 0 && panelVisible) {
        panelVisible = false;
        panelDelay = -1;
        hoveredIndex = -1;
    }
}

void AchievementsScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (sender == backButton.get()) {
        pendingScreen = achievementsBackTarget(fromDebugLauncher);
    } else if (sender == shopButton.get()) {
        pushScreen(std::make_unique<ShopScreen>(), true, true, 1.0f);
    } else if (sender == forwardsButton.get() || sender == backwardsButton.get()) {
        const bool started = sender == forwardsButton.get() ? pages.PressForwards() : pages.PressBackwards();
        // A press that only arms the arrow at an end page answers false and leaves the camera
        // ready.
        if (started) cameraReady = false;
    }
}

// ---- Time.

void AchievementsScreen::Update(float dt) {
    // The hint queue runs even while the screen is inactive; everything after the check stands
    // still then.
    updateHintQueue(hintQueue, hintTimeline, dt);
    if (!active) return;
    lastDt = dt;
    screenTime += dt;
    temple().Update(dt);
    dragIdleTime += dt;
    if (dragIdleTime > 0) {
        // Each update closes a tenth of the gap to a speed of 1: from -4 it goes to -3.5, then
        // -3.05. The rate depends on the number of updates, not on dt.
        temple().turnSpeed = 0.9f * temple().turnSpeed + 0.1f;
        temple().zoom = 1.0f;
    }
    UpdateCameraWait(dt);
    for (CGuiButton* button : {backButton.get(), shopButton.get(), backwardsButton.get(), forwardsButton.get()})
        button->UpdateHover(dt);
    pages.ExpireEndPress(dt);
    StepPageTurn(dt);
}

void AchievementsScreen::UpdateCameraWait(float dt) {
    if (cameraWaitTime < 0) return;
    cameraWaitTime += dt;
    if (cameraWaitTime < kCameraWait) return;
    // Reads the selection as it is now, which may be -1 if it was cleared during the wait. From
    // here on selections move the camera directly.
    temple().SetCameraView(selectedIndex);
    cameraWaitTime = -1;
    cameraReady = true;
}

void AchievementsScreen::StepPageTurn(float dt) {
    const bool turning = pages.IsTurning();
    // Set before the early return, so that the first update after a step allows hovering again.
    backwardsButton->SetHoverDisabled(turning);
    forwardsButton->SetHoverDisabled(turning);
    if (!turning) return;
    MoveStrip(pages.Step(dt));
}

void AchievementsScreen::FixedUpdate(float step) {
    for (CGuiButton* button : {shopButton.get(), backButton.get(), backwardsButton.get(), forwardsButton.get()})
        button->Update(step);
    if (panelDelay >= 0 && panelDelay < kPanelDelayEnd) panelDelay += step;
}

// ---- Drawing.

void AchievementsScreen::Draw() {
    beginPopupDraw();
    temple().Draw(baseMatrix, lastDt);
    // Called again because the temple has drawn in between. Clearing the depth then keeps the
    // temple from hiding the stone and the sheets.
    kiln::Renderer* renderer = beginPopupDraw();
    if (!renderer) return;
    renderer->clearDepth();
    draw(stoneImage.get());
    for (const std::unique_ptr<CGuiImage>& sheet : scrollImages) draw(sheet.get());
    DrawIcons();
    if (panelVisible) DrawInfoPanel();
    if (selectionMarkVisible && selectPicture) selectPicture->enqueue(selectMatrix);
    draw(backButton.get());
    draw(shopButton.get());
    flush();
    for (CGuiContainer* widget : std::initializer_list<CGuiContainer*>{leftFrameImage.get(), rightFrameImage.get(),
                                                                       backwardsButton.get(), forwardsButton.get()})
        draw(widget);
    // The return icon shows only while a first press is armed; during the wind the state is 2 or
    // -2 and neither icon is drawn.
    if (pages.endPressState == 1) draw(forwardsReturnIcon.get());
    if (pages.endPressState == -1) draw(backwardsReturnIcon.get());
    flush();
    // The jungle and the frame come over the widgets, on the same depth.
    DrawScenes();
    // DrawScenes has put its own camera on the renderer, so the view for widgets is set again. The
    // cleared depth keeps foliage and frame from covering tooltips and hint.
    beginPopupDraw(10000.0f);
    renderer->clearDepth();
    for (CGuiButton* button : {backwardsButton.get(), forwardsButton.get(), backButton.get(), shopButton.get()})
        button->DrawTooltip();
    if (!hintQueue.empty() && hintTimeline.IsFinished()) hintQueue.front()->Draw();
    flush();
}

void AchievementsScreen::DrawIcons() {
    for (int i = 0; i < kAchievementCount; ++i)
        draw(IsUnlocked(i) ? iconImages[i].first.get() : iconImages[i].second.get());
}

void AchievementsScreen::DrawScenes() {
    kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer();
    applyAmbienceCamera(*renderer);
    handViewToParticles(*renderer);
    for (auto [scene, matrix] :
         {std::pair{foliageScene.get(), foliageMatrix()}, std::pair{frameScene.get(), frameMatrix()}})
        if (scene) scene->enqueue(matrix, screenTime, screenTime, false, 0xFFFFFFFFu);
    flush();
}

void AchievementsScreen::DrawInfoPanel() {
    if (refreshPanelTexts) {
        refreshPanelTexts = false;
        const CAchievementCounter& counter = CPlayerProfile::getInstance().achievements[panelTextIndex];
        const std::string key = counter.GetTextKey();
        headerLabel->SetText(localeText(key + "_header"));
        descriptionLabel->SetText(localeText(key + "_description"));
        progressLabel->SetText(kiln::utf8ToWide(counter.GetProgressText()));
    }
    if (highlightPicture) highlightPicture->enqueue(highlightMatrix);
    // The highlight appears at once on hovering, the panel only after its delay.
    if (panelDelay < kPanelOpens) return;
    CGuiImage* top = panelImages[0].get();
    // Row 3 holds the mark's centre in pixels and the anchor wants a fraction: 480 in a window
    // 1920 wide gives 0.25. Only x follows the icon, and the parts and labels below follow the
    // top.
    top->SetAnchor(GuiAnchor(highlightMatrix.at(3, 0) / guiWindowWidth(), 0.25f));
    for (const std::unique_ptr<CGuiImage>& part : panelImages) {
        part->SetColor(0xFFFFFFFFu);
        part->Draw();
    }
    for (CGuiLabel* label : {headerLabel.get(), progressLabel.get(), descriptionLabel.get()}) label->Draw();
}
