// GameScreen's heads-up display: the menu, hint and mix buttons with their
// hover scenes, the mix cooldown's recharge overlay and the ready glow, the
// icons on the small buttons, the tooltip areas over the timer and the
// progress element, the details button of a quest round (the task plate of
// a big-boom round) and the developer dump button.

#include "game/screens/round/GameHud.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/data/PlayerProfile.h"
#include "game/modes/BigBoomMode.h"
#include "game/modes/QuestMode.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/RoundPopups.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/DisplayModes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "kiln/src/resource/VTAResource.h"

namespace {

constexpr float kDetailsWidth = 350.0f, kDetailsHeight = 40.0f;
constexpr float kQuestCaptionScale = 0.8f, kTaskCaptionScale = 0.7f;
constexpr float kHoveredCaptionGrowth = 1.125f;
constexpr uint32_t kDetailsCaptionColor = 0xFF00FFFF;
constexpr float kTooltipDelay = 1.0f;

float windowWidth() {
    return static_cast<float>(kiln::DeviceManager::getInstance().getWidth());
}
float windowHeight() {
    return static_cast<float>(kiln::DeviceManager::getInstance().getHeight());
}
float currentScale() {
    return hudScale(windowWidth(), windowHeight());
}
// The shape is judged from whole pixels, so a resized window can move to another set of anchors;
// Reload places the widgets again for that.
HudAnchors currentAnchors() {
    return hudAnchorsFor(hudAspectOf(static_cast<int>(windowWidth()), static_cast<int>(windowHeight())));
}

std::u16string localeText(const char* key) {
    return kiln::LocaleManager::getInstance().getText(key);
}

// The HUD atlas's picture of that name; null (quietly: the missing atlas was
// told once when the HUD was built) without the atlas.
kiln::Picture* hudPicture(const char* name) {
    // The picture stays the atlas's own. Callers keep a plain pointer, and a change made to the
    // picture shows wherever the same name is used.
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    if (!resources.hasValue(kHudAtlas)) return nullptr;
    auto* atlas = dynamic_cast<kiln::TextureAtlasResource*>(resources.getResource(kHudAtlas));
    return atlas ? atlas->getPicture(name) : nullptr;
}

std::unique_ptr<kiln::VTAScene> makeScene(const char* id) {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    // Only an unknown id is logged. A resource of another type, or one without a model, gives null
    // without a word, so users of a scene test it first.
    if (!resources.hasValue(id)) {
        KILN_WARNING("GameScreen: the HUD scene '%s' is missing\n", id);
        return nullptr;
    }
    auto* resource = dynamic_cast<kiln::VTAResource*>(resources.getResource(id));
    return resource && resource->model() ? std::make_unique<kiln::VTAScene>(resource->model(), 0) : nullptr;
}

// A button of the atlas pictures "<stem>.png", "<stem>_inactive.png",
// "<stem>_pressed.png" and "<stem>_hover.png" at the anchor.
std::unique_ptr<CGuiButton> makeAtlasButton(const HudPoint& at, const char* stem, kiln::VTAScene* hover,
                                            const char* tooltip, IEventCallback* listener) {
    auto button = std::make_unique<CGuiButton>(GuiAnchor(at.x, at.y));
    const std::string name(stem);
    button->SetPicture(hudPicture((name + ".png").c_str()));
    button->SetDisabledPicture(hudPicture((name + "_inactive.png").c_str()));
    button->SetPressedPicture(hudPicture((name + "_pressed.png").c_str()));
    button->SetHoverPicture(hudPicture((name + "_hover.png").c_str()));
    // The button gets a plain pointer while GameScreen keeps the scene. The scene therefore has to
    // be made before the button and deleted after it.
    button->SetHoverScene(hover);
    button->SetFont("menu_font");
    button->SetTooltipText(localeText(tooltip));
    // The HUD's buttons all register with id 0, so OnEvent tells them apart by the sender's
    // address.
    button->SetListener(listener, 0);
    return button;
}

std::unique_ptr<CGuiContainer> makeTipArea(const HudPoint& at, float width, float height,
                                           const std::u16string& tooltip) {
    auto area = std::make_unique<CGuiContainer>(GuiAnchor(at.x, at.y));
    area->SetSize(width, height);
    // An empty text leaves an area without a tooltip, which is what a mechanics without a progress
    // key gets.
    if (!tooltip.empty()) {
        area->SetTooltipText(tooltip);
        area->SetTooltipDelay(kTooltipDelay);
    }
    return area;
}

// The centre of a widget's rectangle in whole pixels.
HudPoint centreOf(CGuiContainer& widget) {
    // Rounds down to whole pixels, so the icons placed here sit on the pixel grid: edges at 10 and
    // 21 give 15, not 15.5.
    const GuiRect r = widget.GetRect();
    return {std::floor((r.left + r.right) / 2), std::floor((r.top + r.bottom) / 2)};
}

}  // namespace

HudAspect hudAspectOf(int width, int height) {
    // The first match wins, and a shape that matches none of the three tests counts as wide.
    if (kiln::isAspect4x3(width, height)) return HudAspect::k4x3;
    if (kiln::isAspect5x4(width, height)) return HudAspect::k5x4;
    if (kiln::isAspect16x10(width, height)) return HudAspect::k16x10;
    return HudAspect::kWide;
}

float hudScale(float width, float height) {
    // Averages two ratios, one from width plus height and one from height alone. For 1024 x 768
    // they are 1792 / 3000 = 0.597 and 768 / 1080 = 0.711, so the scale is about 0.654.
    return 0.5f * ((width + height) / 3000.0f + height / 1080.0f);
}

float hudSize(float n, float s) {
    // Rounds down after scaling: at a scale of 0.654 a size of 40 becomes 26.16 and then 26.
    return std::floor(n * s);
}

HudAnchors hudAnchorsFor(HudAspect aspect) {
    // The pairs follow the field order of HudAnchors: menu, hint, mix, details, task plate. They
    // are positional, so reordering the struct's fields would silently swap widgets.
    switch (aspect) {
        case HudAspect::k4x3:
            return {{0.2012f, 0.08536f}, {0.1129f, 0.5141f}, {0.2908f, 0.5129f}, {0.2f, 0.43f}, {0.22f, 0.425f}};
        case HudAspect::k5x4:
            return {{0.1864f, 0.09223f}, {0.09565f, 0.5141f}, {0.2799f, 0.5139f}, {0.19f, 0.435f}, {0.19f, 0.425f}};
        case HudAspect::k16x10:
            return {{0.2372f, 0.06588f}, {0.1623f, 0.5154f}, {0.3151f, 0.5152f}, {0.24f, 0.425f}, {0.24f, 0.425f}};
        // The wide shape shares the return after the switch, which also catches a value outside
        // the enum. On a 1920 pixel wide window its menu button is centred at 0.2559 x 1920, about
        // 491.
        case HudAspect::kWide:
            break;
    }
    return {{0.2559f, 0.05278f}, {0.1852f, 0.5167f}, {0.3289f, 0.5181f}, {0.2595f, 0.4211f}, {0.255f, 0.4211f}};
}

const char* progressTooltipKey(const std::string& mechanics) {
    static const char* const kKeys[][2] = {
        {"dudodaruvo", "gamefield_progress_dudodaruvo"},
        {"memory_game", "gamefield_progress_memory_game"},
        {"ice", "gamefield_progress_ice"},
        {"sacred_fire", "gamefield_progress_sacred_fire"},
        {"spring", "gamefield_progress_spring"},
        {"mosaic", "gamefield_progress_mosaic"},
        {"get_scores", "gamefield_progress_get_scores"},
        {"harvest", "gamefield_progress_harvest"},
        {"catch_the_frog", "gamefield_progress_catch_the_frog"},
        {"archeology", "gamefield_progress_archeology"},
        {"dooms_day", "gamefield_progress_dooms_day"},
        {"big_boom", "gamefield_progress_big_boom"},
    };
    // Compares whole names, so a mechanics that is not in the table, such as "quest", falls
    // through to null.
    for (const auto& entry : kKeys)
        if (mechanics == entry[0]) return entry[1];
    return nullptr;
}

// Builds the part of the HUD that does not depend on the round mode. Load calls it before the
// controller exists; BuildRoundHud adds the rest once the round is there.
void GameScreen::BuildHud() {
    const float s = currentScale();
    const HudAnchors anchors = currentAnchors();
    // The hover scenes come first because the buttons below take pointers to them.
    menuHoverScene = makeScene(kMenuHoverScene);
    smallButtonHoverScene = makeScene(kSmallHoverScene);
    if (!kiln::ResourceManager::getInstance().hasValue(kHudAtlas))
        KILN_WARNING("GameScreen: the HUD atlas '%s' is missing; the buttons have no pictures\n", kHudAtlas);

    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    timerTipArea =
        makeTipArea({0.2567f, 0.135f}, hudSize(300, s), hudSize(80, s),
                    localeText(profile.gameKind == CPlayerProfile::GameStory ? "gamefield_timer_story"
                                                                             : "gamefield_timer_puzzle_quest"));
    // Null for a mechanics without its own text; the area is still built, with an empty tooltip.
    const char* progressKey = progressTooltipKey(profile.mechanicsName);
    progressTipArea = makeTipArea({0.2567f, 0.3f}, hudSize(280, s), hudSize(280, s),
                                  progressKey ? localeText(progressKey) : std::u16string());

    BuildMenuButton();
    // The hint and mix buttons share one hover scene object, so there is a single scene behind
    // both.
    hintButton = makeAtlasButton(anchors.hint, "button_2", smallButtonHoverScene.get(), "gamefield_hint", this);
    mixButton = makeAtlasButton(anchors.mix, "button_3", smallButtonHoverScene.get(), "gamefield_mix", this);

    // The enabled face of the mix button, uncovered from the bottom while the cooldown runs.
    kiln::Picture* face = hudPicture("button_3.png");
    // The face belongs to the atlas and outlives this HUD, so a crop left by an earlier cooldown
    // has to be undone here.
    if (face) face->setVisibleArea(0, 0, 1, 1);
    // Anchored to the middle of the mix button rather than to the window, which is why PlaceHud
    // does not place it.
    mixRechargeImage = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f, mixButton.get()));
    mixRechargeImage->SetPicture(face);
    mixRechargeImage->SetDepth(0.001f);

    // The icons are separate from the button pictures. DrawHud queues them itself with the
    // transforms PlaceHud works out.
    hintIcon = hudPicture("hint.png");
    mixIcon = hudPicture("mix.png");

    dumpButton = std::make_unique<CGuiButton>(GuiAnchor(0.039f, 0.7375f));
    dumpButton->SetSize(hudSize(150, s), hudSize(50, s));
    dumpButton->SetFont("test_font");
    dumpButton->SetText(u"dump");
    dumpButton->SetListener(this, 0);
    // Comes last because the icon transforms are read from the rectangles of buttons that must
    // already exist.
    PlaceHud();
}

// Kept apart from BuildHud because Reload throws the menu button away and builds it again. The
// hover scene is reused, so it must have been made before.
void GameScreen::BuildMenuButton() {
    const float s = currentScale();
    menuButton = makeAtlasButton(currentAnchors().menu, "button_1", menuHoverScene.get(), "gamefield_menu", this);
    menuButton->SetText(localeText("menu"));
    menuButton->SetLabelAnchor(GuiAnchor(0.525f, 0.45f));
    // The press offset is in pixels and fixed at build time, so a new window scale needs a new
    // button.
    menuButton->SetPressOffset(-2 * s, 2 * s);
}

// Expects CreateRound to have run: the last call reads the round mode to fill in the big-boom
// caption. Without a controller the button is still built, but its caption stays unset.
void GameScreen::BuildRoundHud() {
    const std::string& mechanics = CPlayerProfile::getInstance().mechanicsName;
    const bool quest = mechanics == "quest", bigBoom = mechanics == "big_boom";
    if (quest || bigBoom) {
        // Asks for the info popup once; UpdateRoundInfo opens it when the intro reaches the right
        // state.
        showInfoAtStart = true;
        detailsTextScale = quest ? kQuestCaptionScale : kTaskCaptionScale;
        detailsButton = std::make_unique<CGuiButton>(GuiAnchor());
        detailsButton->SetFont("menu_font");
        detailsButton->SetTextScale(detailsTextScale, detailsTextScale);
        detailsButton->SetTextColor(kDetailsCaptionColor);
        // A quest's caption is fixed here, while a big-boom round gets its task text from
        // UpdateRoundInfo.
        if (quest) detailsButton->SetText(localeText("details"));
        detailsButton->SetListener(this, 0);
    }
    mixGlowScene = makeScene(kMixGlowScene);
    // Needed a second time: the details button has just been created with a default anchor and no
    // size.
    PlaceHud();
    UpdateRoundInfo();
}

// Puts the widgets where the current window wants them. Each one is tested first, because BuildHud
// calls this before the details button exists and many rounds never get one.
void GameScreen::PlaceHud() {
    const float s = currentScale();
    const HudAnchors anchors = currentAnchors();
    if (detailsButton) {
        const std::string& mechanics = CPlayerProfile::getInstance().mechanicsName;
        const HudPoint at = mechanics == "big_boom" ? anchors.taskPlate : anchors.details;
        detailsButton->SetAnchor(GuiAnchor(at.x, at.y));
        detailsButton->SetSize(hudSize(kDetailsWidth, s), hudSize(kDetailsHeight, s));
    }
    if (hintButton) {
        hintButton->SetAnchor(GuiAnchor(anchors.hint.x, anchors.hint.y));
        const HudPoint c = centreOf(*hintButton);
        // Moves the hint icon right by a scaled 6 pixels, rounded down: 6 on a 1920 x 1080 window,
        // 3 on 1024 x 768. The added 0.01 keeps its depth apart from the button's.
        hintIconTransform = kiln::Matrix4::translation(c.x + std::floor(6 * s), c.y, hintButton->GetDepth() + 0.01f);
    }
    if (mixButton) {
        mixButton->SetAnchor(GuiAnchor(anchors.mix.x, anchors.mix.y));
        const HudPoint c = centreOf(*mixButton);
        // Takes the hint button's depth when there is one, so both icons get the same depth.
        mixIconTransform =
            kiln::Matrix4::translation(c.x, c.y, (hintButton ? hintButton->GetDepth() : mixButton->GetDepth()) + 0.01f);
    }
}

// Fits the living round to a changed window: widgets are moved or resized in place, and only the
// menu button is rebuilt.
void GameScreen::Reload() {
    const float s = currentScale();
    const float w = windowWidth(), h = windowHeight();
    PlaceHud();
    // Sizes are measured from the middle of the window. On 1920 x 1080 this gives 960 - 660 = 300
    // by 540 - 460 = 80, the size BuildHud uses there.
    if (timerTipArea) timerTipArea->SetSize(std::floor(w / 2 - 660 * s), std::floor(h / 2 - 460 * s));
    if (progressTipArea) progressTipArea->SetSize(std::floor(w / 2 - 680 * s), std::floor(h / 2 - 260 * s));
    if (menuButton) {
        menuButton.reset();
        BuildMenuButton();
    }
    if (controller_) controller_->Relayout();
    // Every queued panel is aimed again, not just the front one, since the others will show later
    // in the same window.
    for (const auto& panel : hintQueue) AimHintPanel(*panel);
}

// Leaves each HUD pointer null, and drawing, updating and events test for that. A second call, as
// when the destructor follows Unload, finds nothing left to do.
void GameScreen::DeleteHud() {
    // The buttons go before the hover scenes they point to.
    for (std::unique_ptr<CGuiButton>* button : {&menuButton, &hintButton, &mixButton, &dumpButton, &detailsButton})
        button->reset();
    mixRechargeImage.reset();
    timerTipArea.reset();
    progressTipArea.reset();
    for (std::unique_ptr<kiln::VTAScene>* scene : {&menuHoverScene, &smallButtonHoverScene, &mixGlowScene})
        scene->reset();
    // These pictures belong to the atlas, so they are forgotten here, not deleted.
    hintIcon = mixIcon = nullptr;
}

void GameScreen::DrawHud() {
    for (CGuiButton* button : {menuButton.get(), mixButton.get(), hintButton.get()})
        if (button) button->Draw();
    if (detailsButton) {
        const bool grown = detailsButton->IsMouseOver() && !detailsButton->IsPressed();
        // Starts from the stored base scale on each frame, so the growth does not build up: a
        // quest caption goes from 0.8 to 0.9 under the pointer and back again.
        const float scale = detailsTextScale * (grown ? kHoveredCaptionGrowth : 1.0f);
        detailsButton->SetTextScale(scale, scale);
        detailsButton->Draw();
    }
    if (mixRechargeImage) {
        kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
        // Without the setting the full time is 0, which turns the overlay off and keeps the
        // division below from dividing by zero.
        const float full = resources.hasValue(kMixCooldownSetting) ? resources.getFloat(kMixCooldownSetting) : 0.0f;
        if (mixCooldown > 0.0f && full > 0.0f) {
            // The top edge is the share of the cooldown still to run. With 3 of 12 seconds left it
            // is 0.25, so the lower three quarters of the face show. The cap keeps it at 1 if the
            // cooldown exceeds the setting.
            mixRechargeImage->SetPictureRect(0, std::fmin(mixCooldown / full, 1.0f), 1, 1);
            mixRechargeImage->Draw();
        } else if (kiln::Picture* face = mixRechargeImage->GetPicture(); face && face->visibleTop != 0.0f) {
            // The mix button shares the face: whole again once the cooldown is over.
            face->setVisibleArea(0, 0, 1, 1);
        }
    }
    // The icons are only queued here; the flush below draws them ahead of the glow, which is drawn
    // at once.
    if (hintIcon) hintIcon->enqueue(hintIconTransform);
    if (mixIcon) mixIcon->enqueue(mixIconTransform);
    kiln::flushDrawQueue(0, 0, -1);
    if (mixGlowTime > 0.0f && mixGlowScene) {
        const float s = currentScale();
        // The remaining time counts down while the scene plays forwards: with a 2 second scene and
        // 0.5 seconds left, it is drawn at 1.5.
        const float duration = mixGlowScene->getModel()->getDuration();
        mixGlowScene->drawNow(kiln::Matrix4::translation(std::floor(windowWidth() / 2 - 333 * s),
                                                         std::floor(windowHeight() / 2 + 20 * s), 0),
                              duration - mixGlowTime, duration - mixGlowTime, false, 0xFFFFFFFF);
    }
}

// Opens the popup for the current mechanics, at the start of the round and again from the details
// button. Mechanics other than these two do nothing.
void GameScreen::ShowRoundInfo() {
    CRoundMode* mode = controller_ ? controller_->GetCurrentRoundMode() : nullptr;
    const std::string& mechanics = CPlayerProfile::getInstance().mechanicsName;
    if (mechanics == "quest") {
        auto* quest = dynamic_cast<CQuestRoundMode*>(mode);
        // The name alone is not enough: the mode must really be of this type. The cast also gives
        // null when there is no controller or mode.
        if (!quest) return;
        ScreenRequest request;
        request.route = ScreenRoute::QuestInfo;
        // The request holds only the address of this local list, so the popup has to be opened
        // before the block ends.
        const std::vector<QuestTaskBase*> goals = quest->Goals();
        request.goals = &goals;
        std::unique_ptr<BaseScreen> popup = openScreenRoute(request);
        if (!popup) {
            KILN_WARNING("GameScreen: the quest's goals were asked for, but there is no quest details popup to show\n");
            return;
        }
        pushScreen(std::move(popup), false, false, 1.0f);
    } else if (mechanics == "big_boom") {
        auto* bigBoom = dynamic_cast<CBigBoomMode*>(mode);
        if (!bigBoom) return;
        if (std::unique_ptr<BaseScreen> popup = createBigBoomInfoScreen(*bigBoom))
            pushScreen(std::move(popup), false, false, 1.0f);
    }
}

// Called once while the HUD is built and then on each update of the running round, so the big-boom
// caption follows the mode's task text.
void GameScreen::UpdateRoundInfo() {
    if (!controller_) return;
    if (auto* bigBoom = dynamic_cast<CBigBoomMode*>(controller_->GetCurrentRoundMode()); bigBoom && detailsButton)
        detailsButton->SetText(bigBoom->GetTaskText());
    if (showInfoAtStart && controller_->levelState == CGameController::kIntro3) {
        // Cleared before the popup opens, so the automatic showing happens once even if no popup
        // could be made.
        showInfoAtStart = false;
        ShowRoundInfo();
    }
}

void GameScreen::DumpBoardLayout() {
    CBoard* board = controller_ ? controller_->GetBoard() : nullptr;
    if (!board) return;
    // Goes to standard output, not to the log.
    std::printf("GameScreen: the board's layout:\n%s\n", board->Dump().c_str());
}
