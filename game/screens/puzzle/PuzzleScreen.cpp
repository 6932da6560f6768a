/*
 * Builds the puzzle hub's widgets, scenes and timelines, adapts them to a changed window, and
 * takes them down again. Load makes the scenes first, then the widgets that point to them, settles
 * the selected stage, and only then works out pieces, completion, notices and tutorial hints. The
 * selected stage and its record in the puzzle store are the shared state: RefreshPieces shows the
 * progress, while CheckStageCompleted resets it and hands out the reward. Widgets refer to scenes
 * and to other widgets by plain pointers, so Unload goes in the opposite direction.
 */
#include "game/screens/puzzle/PuzzleScreen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/Services.h"
#include "game/data/ShopUpgrades.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/puzzle/PuzzleRules.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/EventNotifier.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/MenuMusic.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/sound/Sound.h"

namespace {

constexpr const char* kScreenAtlas = "puzzle_screen_atlas";
constexpr const char* kBackAtlas = "back_button_atlas";
constexpr const char* kMainButtonsAtlas = "main_buttons_atlas";
constexpr const char* kCollectionAtlas = "collection_screen_atlas";
constexpr int kAllItemsAchievement = 31;
constexpr float kPi = 3.14159f;

// Reads the window's size on each call instead of keeping it, so Reload gets the new shape without
// further steps.
puzzlehub::WindowShape currentShape() {
    return puzzlehub::windowShape(static_cast<int>(guiWindowWidth()), static_cast<int>(guiWindowHeight()));
}

// The length of a scene's model in seconds; 0 without one.
float sceneLength(const kiln::VTAScene* scene) {
    // A scene that failed to load gives a segment of length 0 instead of stopping the set-up.
    return scene && scene->getModel() ? scene->getModel()->getDuration() : 0.0f;
}

// The old segments are cleared first, so setting up a timeline a second time replaces its segments
// instead of adding to them.
void restartTimeline(kiln::CSegmentTimeline& timeline, std::initializer_list<float> segments) {
    timeline.Clear();
    for (float seconds : segments) timeline.AddSegment(seconds);
}

// A statue scene that writes depth, so that the parts in front hide the rest.
std::unique_ptr<kiln::VTAScene> makeSolidScene(const std::string& id) {
    std::unique_ptr<kiln::VTAScene> scene = makeVtaScene(id);
    // Set here once, right after creation, so the statue's parts cannot differ in it; a missing
    // scene is passed on as null.
    if (scene) scene->getModel()->setDepthWrite(true);
    return scene;
}

// The stage of the store at `index`; the store's empty record when there is none.
PuzzleStage& stageAt(int index) {
    // The result refers to the store's own record, so a change made through it, such as
    // CheckStageCompleted's reset of the level, stays in the store.
    CPuzzleStore& store = CPuzzleStore::getInstance();
    return store.FindStage(store.GetStageName(index));
}

// ---------------------------------------------------------------- widgets

std::unique_ptr<CGuiImage> makeImage(const GuiAnchor& anchor, kiln::Picture* picture, float depth = 0.0f) {
    auto image = std::make_unique<CGuiImage>(anchor);
    image->SetPicture(picture);
    // A depth of 0 means the caller did not ask for one, and the widget keeps the depth it was
    // created with.
    if (depth != 0.0f) image->SetDepth(depth);
    return image;
}

// The normal, disabled, pressed and hover pictures of a button.
struct ButtonPictures {
    const char* atlas;
    std::string normal, disabled, pressed, hover;
};

// The hover scene stays owned by the screen, and several buttons may share one. It must therefore
// exist before the button is made and outlive it, which Load and Unload ensure by their order.
std::unique_ptr<CGuiButton> makeButton(const GuiAnchor& anchor, const ButtonPictures& pictures,
                                       kiln::VTAScene* hoverScene, IEventCallback* listener) {
    auto button = std::make_unique<CGuiButton>(anchor);
    button->SetPicture(atlasPicture(pictures.atlas, pictures.normal.c_str()));
    button->SetDisabledPicture(atlasPicture(pictures.atlas, pictures.disabled.c_str()));
    button->SetPressedPicture(atlasPicture(pictures.atlas, pictures.pressed.c_str()));
    button->SetHoverPicture(atlasPicture(pictures.atlas, pictures.hover.c_str()));
    button->SetHoverScene(hoverScene);
    button->SetListener(listener, 0);
    return button;
}

// A big menu button ("buttons_<state>_<number>.png") with its caption.
std::unique_ptr<CGuiButton> makeMenuButton(const GuiAnchor& anchor, const char* number, const char* textKey,
                                           const char* tooltipKey, PuzzleScreen& screen) {
    // Number "05" gives "_05.png", so the normal picture becomes "buttons_active_05.png".
    const std::string suffix = std::string("_") + number + ".png";
    std::unique_ptr<CGuiButton> button =
        makeButton(anchor,
                   {kMainButtonsAtlas, "buttons_active" + suffix, "buttons_inactive" + suffix,
                    "buttons_pressed" + suffix, "buttons_hover" + suffix},
                   screen.bigHoverScene.get(), &screen);
    button->SetFont("menu_font");
    button->SetText(localeText(textKey));
    button->SetPressOffset(-layoutWidth(2), layoutHeight(2));
    button->SetTooltipText(localeText(tooltipKey));
    return button;
}

// Plates are made before the button and label placed on them, because an anchor takes the address
// of its parent widget.
void buildBackAndTitle(PuzzleScreen& screen) {
    screen.background = makeImage(GuiAnchor(0.5f, 0.5f), pictureResource("puzzle_background_picture"), -0.9f);
    screen.backPlate = makeImage(GuiAnchor(0, 1, 0, 1), atlasPicture(kBackAtlas, "back.png"), -0.8f);
    screen.backButton =
        makeButton(GuiAnchor(0.463f, 0.3723f, screen.backPlate.get()),
                   {kBackAtlas, "back_active.png", "back_inactive.png", "back_pressed.png", "back_hover.png"},
                   screen.backHoverScene.get(), &screen);
    screen.backButton->SetTooltipText(localeText("back_button"));

    screen.titlePlate = makeImage(GuiAnchor(0.5f, 0, 0.5f, 0), atlasPicture(kBackAtlas, "screen_name_plate.png"));
    auto title = std::make_unique<CGuiLabel>(GuiAnchor(0.49f, 0.53f, screen.titlePlate.get()));
    title->SetFont("header_font");
    title->SetText(localeText("puzzle"));
    title->SetSize(layoutWidth(500), layoutHeight(150));
    title->SetScale(0.55f, 0.55f);
    // Taken from the plate's own depth plus a small step, so the caption keeps its distance from
    // the plate if the plate's depth is changed.
    title->SetDepth(screen.titlePlate->GetDepth() + 0.01f);
    screen.titleLabel = std::move(title);
}

// The right plate must exist before the shop button, and the shop button before its notice, since
// each is the anchor of the next.
void buildShopAndPlay(PuzzleScreen& screen) {
    screen.rightPlate = makeImage(GuiAnchor(0.8524f, 1.0f, 0.5f, 1.0f), atlasPicture(kScreenAtlas, "right.png"), -0.8f);
    screen.shopButton =
        makeMenuButton(GuiAnchor(0.5242f, 0.4015f, screen.rightPlate.get()), "05", "shop", "shop_button", screen);
    screen.shopNotice = makeImage(GuiAnchor(0.8f, 0, screen.shopButton.get()),
                                  atlasPicture("level_results_atlas", "update_notification.png"));
    screen.shopNoticeScene = makeVtaScene("level_results_notifier_vta");

    // The column's height depends on the window's shape, so Reload sets this anchor again. The
    // play button is anchored to the column and needs no anchor of its own recomputed.
    screen.playColumn = makeImage(GuiAnchor(0.5f, puzzlehub::playColumnAnchorY(currentShape())),
                                  atlasPicture(kScreenAtlas, "play_colomn_bottom.png"), -0.8f);
    screen.playButton = makeMenuButton(GuiAnchor(0.5112f, 0.1917f, screen.playColumn.get()), "04", "play",
                                       "puzzle_screen_play_button", screen);
    screen.playIdleScene = makeVtaScene("button_idle_vta");
}

void buildCollectionButton(PuzzleScreen& screen) {
    screen.collectionFrame =
        makeImage(GuiAnchor(0.85f, 0, 0.5f, 0), atlasPicture(kMainButtonsAtlas, "profile_button_frame.png"));
    screen.collectionButton = makeButton(GuiAnchor(0.506f, 0.454f, screen.collectionFrame.get()),
                                         {kMainButtonsAtlas, "profile_button_active.png", "profile_button_inactive.png",
                                          "profile_button_pressed.png", "profile_button_hover.png"},
                                         screen.profileHoverScene.get(), &screen);
    CGuiButton* button = screen.collectionButton.get();
    button->SetFont("menu_font");
    button->SetText(localeText("puzzle_collection_button"));
    button->SetTextScale(0.7f, 0.7f);
    button->SetPressOffset(-layoutWidth(2), layoutHeight(2));
    button->SetTooltipText(localeText("puzzle_screen_collection_button"));
    screen.collectionNotice =
        makeImage(GuiAnchor(1.0f, 1.0f, 0.5f, 0.5f, button), atlasPicture(kScreenAtlas, "update_notification.png"));
    // Hidden at first because the reward of a stage just completed may still change the answer;
    // Load decides after CheckStageCompleted.
    screen.collectionNotice->SetVisible(false);
}

// Shared by the first build and Reload, so that the tooltip's area has the same size rule in both.
void sizeCircleArea(CGuiContainer& area) {
    area.SetSize(layoutWidth(300), layoutHeight(300));
}

void buildCircleArea(PuzzleScreen& screen) {
    screen.circleArea = std::make_unique<CGuiContainer>(GuiAnchor(0.5f, 0.57f));
    sizeCircleArea(*screen.circleArea);
    screen.circleArea->SetTooltipText(localeText("puzzle_screen_circle"));
}

// "button<style>_<state>.png" of the screen atlas.
kiln::Picture* stagePicture(int button, const char* state) {
    // Button 3 has style 3, so the state "hover" gives "button3_hover.png".
    const std::string name = "button" + std::to_string(puzzlehub::stageButtonStyle(button)) + "_" + state + ".png";
    return atlasPicture(kScreenAtlas, name.c_str());
}

GuiAnchor stageAnchor(int button) {
    const puzzlehub::Anchor anchor = puzzlehub::stageButtonAnchor(button, currentShape());
    return GuiAnchor(anchor.x, anchor.y);
}

// The caption's text: the stage's mechanics label, the stage being named
// after its round mode; empty for a stage without a name.
std::u16string stageCaption(int index) {
    PuzzleLevel named;
    named.roundMode = CPuzzleStore::getInstance().GetStageName(index);
    const std::string key = CPuzzleStore::GetMechanicLabelKey(named);
    return key.empty() ? std::u16string() : localeText(key);
}

// Needs the stage hover scene made beforehand. The button's index is also its stage's index in the
// store, which ties caption, lock and place together.
std::unique_ptr<CGuiButton> makeStageButton(PuzzleScreen& screen, int index) {
    auto button = std::make_unique<CGuiButton>(stageAnchor(index));
    button->SetPicture(stagePicture(index, "active"));
    button->SetHoverPicture(stagePicture(index, "hover"));
    button->SetPressedPicture(stagePicture(index, "pressed"));
    button->SetDisabledPicture(stagePicture(index, "inactive"));
    button->SetHoverScene(screen.stageHoverScene.get());
    button->SetFont("menu_font");
    button->SetText(stageCaption(index));
    button->SetPressOffset(-layoutWidth(5), layoutHeight(3));
    button->SetListener(&screen, 0);
    // The same lock test as in SetButtonsEnabled, so a locked stage is disabled from the start and
    // stays so when the others are enabled again.
    button->SetEnabled(screen.IsStageOpen(index));
    return button;
}

// The eight buttons with their glows, and the selection: the remembered
// stage, or the first open one when the remembered stage is locked.
void buildStageButtons(PuzzleScreen& screen) {
    // The store may hold fewer stages than there are buttons, so the remembered index is checked
    // against the smaller of the two counts.
    const int stageCount = static_cast<int>(CPuzzleStore::getInstance().GetStages().size());
    int selected = CPuzzleStore::getInstance().lastSelectedStage;
    // A remembered stage the store does not hold (a save of other content) falls back to the first.
    if (selected < 0 || selected >= std::min(stageCount, PuzzleScreen::kStageCount)) selected = 0;
    for (int i = 0; i < PuzzleScreen::kStageCount; ++i) {
        screen.stageButtons[i] = makeStageButton(screen, i);
        // Scene names count from 1 while the buttons count from 0: button 0 gets "glow_1_vta".
        screen.glows[i] = PuzzleScreen::StageGlow{makeVtaScene("glow_" + std::to_string(i + 1) + "_vta"), 0.0f, false};
        // Once an open stage has been taken the first test fails, so later ones cannot replace it.
        // With 5 remembered but locked, and 2 and 4 open, the result is 2. If no stage is open the
        // remembered index stays.
        if (!screen.IsStageOpen(selected) && screen.IsStageOpen(i)) selected = i;
    }
    // Styled once the selection is settled: styled inside the loop, a locked
    // remembered stage would leave the stage chosen in its place unstyled.
    screen.selectedStage = selected;
    screen.SelectStageButtons(selected);
}

// ---------------------------------------------------------------- scenes

void loadAnimationScenes(PuzzleScreen& screen) {
    // The statue's own parts are made solid; the sky, disc, pieces, eyes and effects keep their
    // model's depth setting.
    screen.statueBottomScene = makeSolidScene("godess_bottom_vta");
    screen.cloudsScene = makeVtaScene("clouds_vta");
    screen.birdsScene = makeVtaScene("birds_vta");
    screen.statueTopScene = makeSolidScene("godess_top_1_vta");
    screen.statueSpinScene = makeSolidScene("godess_top_spin_1_vta");
    screen.discScene = makeVtaScene("godess_circle_vta");
    for (int i = 0; i < PuzzleScreen::kPieceCount; ++i)
        screen.pieceScenes[i] = makeVtaScene("godess_circle_" + std::to_string(i + 1) + "_vta");
    screen.openEmitterScene = makeVtaScene("emitter_puzzle_open_vta");
    screen.idlePoseScene = makeSolidScene("godess_idle_pose_vta");
    screen.leftEyeScene = makeVtaScene("godess_eye_left_vta");
    screen.rightEyeScene = makeVtaScene("godess_eye_right_vta");
    screen.selectedGlowScene = makeVtaScene("puzzle_button_hover_effect_vta");
}

// The intro's timelines run over the statue's rising top. One play of the
// play button's idle animation lasts as long as the profile button's hover.
void startSceneTimelines(PuzzleScreen& screen) {
    // Must run after loadAnimationScenes and after the profile hover scene is made, because the
    // lengths come from their models.
    const float introLength = sceneLength(screen.statueTopScene.get());
    restartTimeline(screen.introTimeline, {introLength});
    restartTimeline(screen.introTopTimeline, {introLength});
    // Waits, then slides for one second so that the slide ends together with the intro: an intro
    // of 4 s gives 3 + 1. For an intro under one second the wait is cut to 0, as a segment cannot
    // have a negative length.
    restartTimeline(screen.slideTimeline, {std::max(introLength - 1.0f, 0.0f), 1.0f});
    // The first segment is empty, so the rise itself is segment 1 and begins without a wait.
    restartTimeline(screen.discRiseTimeline, {0.0f, 1.5f});
    restartTimeline(screen.spinTimeline, {sceneLength(screen.statueSpinScene.get())});
    // A timeline just filled would count as running; finishing it keeps the spin still when the
    // hub opens.
    screen.spinTimeline.Finish();
    restartTimeline(screen.playIdleTimeline, {sceneLength(screen.profileHoverScene.get())});
}

// Puts the intro's timelines at their end, for a hub shown without its intro. They must have their
// segments by then, so Load calls this after startSceneTimelines.
void finishIntro(PuzzleScreen& screen) {
    for (kiln::CSegmentTimeline* timeline :
         {&screen.introTimeline, &screen.introTopTimeline, &screen.discRiseTimeline, &screen.slideTimeline})
        timeline->Finish();
}

bool anyItemNew() {
    const std::vector<PuzzleReward>& items = CPuzzleStore::getInstance().GetRewardList();
    return std::any_of(items.begin(), items.end(), [](const PuzzleReward& item) { return !item.viewed; });
}

// One more of the item drawn, marked new; owning every item earns the
// collector's achievement.
void awardItem(const std::string& name) {
    // A reference to the store's list, so the new count and mark stay there. The mark is also what
    // anyItemNew looks for.
    std::vector<PuzzleReward>& items = CPuzzleStore::getInstance().GetRewardList();
    for (PuzzleReward& item : items) {
        if (item.name != name) continue;
        ++item.count;
        item.viewed = false;
    }
    // Checked after the count has gone up, so the item that completes the collection already
    // counts.
    const bool ownsAll =
        std::all_of(items.begin(), items.end(), [](const PuzzleReward& item) { return item.count >= 1; });
    if (ownsAll) CPlayerProfile::getInstance().achievements[kAllItemsAchievement].Add(1);
}

// ---------------------------------------------------------------- hints

float centreX(const GuiRect& rect) {
    return (rect.left + rect.right) / 2;
}

}  // namespace

// Sets up only the timelines with fixed lengths; those that depend on a scene's model wait for
// Load. The timelines for switch, flash and opening are finished at once, so none of them plays
// until something resets it.
PuzzleScreen::PuzzleScreen(bool intro, bool opening, bool toDebug)
    : returnToDebug(toDebug), playIntro(intro), playOpening(opening) {
    opaque = true;
    restartTimeline(fadeInTimeline, {1.0f});
    restartTimeline(switchTimeline, {1.0f});
    switchTimeline.Finish();
    restartTimeline(flashTimeline, {0.5f});
    flashTimeline.Finish();
    restartTimeline(openingTimeline, {1.0f, 0.5f, 1.0f});
    openingTimeline.Finish();
    restartTimeline(idlePeriodTimeline, {10.0f});
}

PuzzleScreen::~PuzzleScreen() {
    // A hub deleted without its Unload (the manager's reset) leaves nothing behind.
    Unload();
}

// The order matters throughout. Hover scenes come before the buttons that point to them, animation
// scenes before the timelines measured from them, and the stage buttons before whatever depends on
// the selected stage.
void PuzzleScreen::Load() {
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GamePuzzle;
    backHoverScene = makeVtaScene("backbutton_hover_vta");
    bigHoverScene = makeVtaScene("main_big_hover_vta");
    profileHoverScene = makeVtaScene("main_profile_hover_vta");
    stageHoverScene = makeVtaScene("puzzle_hover_vta");
    buildBackAndTitle(*this);
    buildShopAndPlay(*this);
    if (shop::hasNewShopUpgrade(CPlayerProfile::getInstance())) shopNoticeTime = 0.0f;
    // Reference-counted: released, never deleted.
    fadeRect = new kiln::ColorRect(guiWindowWidth(), guiWindowHeight());
    fadeInTimeline.Reset();
    loadAnimationScenes(*this);
    // Fills the intro's timelines, which finishIntro below can then move to their end; the other
    // way round they would start afresh.
    startSceneTimelines(*this);
    buildCircleArea(*this);
    buildStageButtons(*this);
    buildCollectionButton(*this);
    if (!playIntro) finishIntro(*this);
    // Must come before CheckStageCompleted, which sets a finished stage's level back to 0. After
    // that reset the disc would be drawn without its pieces just when the completion is shown.
    RefreshPieces();
    CheckStageCompleted();
    // The completion has its own timelines and takes the place of the opening, so the two never
    // run together.
    if (stageCompleted) playOpening = false;
    // Asked after the reward has been handed out, so an item won a moment ago already lights the
    // notice.
    collectionNotice->SetVisible(anyItemNew());
    if (playOpening) {
        // The player cannot leave or switch stage while the opening plays; this call only turns
        // the buttons off.
        SetButtonsEnabled(false);
        openingTimeline.Reset();
    }
    inputSeen = false;
    playIdleTimeline.Finish();
    idlePeriodTimeline.Reset();
    // Comes late because the choice of hint depends on stageCompleted, and its pointer on the
    // places of finished buttons.
    QueueTutorialHint();
    startMenuMusic();
}

void PuzzleScreen::FixedUpdate(float dt) {
    // The casts give the list a single element type, as the area is a container and the others are
    // buttons. Widgets are null before Load and after Unload, hence the test.
    for (CGuiContainer* widget :
         {circleArea.get(), static_cast<CGuiContainer*>(shopButton.get()),
          static_cast<CGuiContainer*>(collectionButton.get()), static_cast<CGuiContainer*>(playButton.get()),
          static_cast<CGuiContainer*>(backButton.get())})
        if (widget) widget->Update(dt);
}

// Recomputes what was derived from the window's size or shape. Each widget is tested first, so a
// call before Load or after Unload does nothing to it.
void PuzzleScreen::Reload() {
    if (titleLabel) titleLabel->SetSize(layoutWidth(500), layoutHeight(150));
    if (playColumn) playColumn->SetAnchor(GuiAnchor(0.5f, puzzlehub::playColumnAnchorY(currentShape())));
    if (circleArea) sizeCircleArea(*circleArea);
    for (int i = 0; i < kStageCount; ++i) {
        if (!stageButtons[i]) continue;
        stageButtons[i]->SetAnchor(stageAnchor(i));
        stageButtons[i]->SetPicture(stagePicture(i, "active"));
    }
    if (collectionButton) collectionButton->SetPicture(atlasPicture(kMainButtonsAtlas, "profile_button_active.png"));
    if (fadeRect) {
        // The rectangle takes its size when it is created, so a new window size needs a new one.
        // The old one is released first, or its reference would be lost.
        fadeRect->release();
        fadeRect = new kiln::ColorRect(guiWindowWidth(), guiWindowHeight());
    }
    // Comes after the anchors have been set again, since the hints point at the buttons' current
    // rectangles.
    PointTutorialHints();
}

// Can be called twice: the destructor runs it again after a normal Unload, and by then the
// pointers are null and the queue is empty.
void PuzzleScreen::Unload() {
    // Widgets before the widgets they are placed on.
    shopNotice.reset();
    // Placed on the collection button, as the shop notice is on the shop button, so both notices
    // go before the buttons do.
    collectionNotice.reset();
    titleLabel.reset();
    for (std::unique_ptr<CGuiButton>* button : {&backButton, &shopButton, &playButton, &collectionButton})
        button->reset();
    for (std::unique_ptr<CGuiButton>& button : stageButtons) button.reset();
    circleArea.reset();
    for (std::unique_ptr<CGuiImage>* image :
         {&background, &backPlate, &titlePlate, &rightPlate, &playColumn, &collectionFrame})
        image->reset();
    // The assignment also clears the lit mark and the clock, so no old selection is left for a
    // later Load.
    for (StageGlow& glow : glows) {
        glow.scene.reset();
        glow = StageGlow{};
    }
    // Scenes go after the buttons, which still hold plain pointers to the hover scenes until they
    // are destroyed.
    for (std::unique_ptr<kiln::VTAScene>* scene :
         {&shopNoticeScene, &playIdleScene, &backHoverScene, &bigHoverScene, &profileHoverScene, &stageHoverScene,
          &selectedGlowScene, &statueBottomScene, &cloudsScene, &birdsScene, &statueTopScene, &statueSpinScene,
          &discScene, &openEmitterScene, &idlePoseScene, &leftEyeScene, &rightEyeScene})
        scene->reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : pieceScenes) scene.reset();
    hintQueue.clear();
    if (fadeRect) fadeRect->release();
    // Set to null so that a second Unload does not release the same reference again.
    fadeRect = nullptr;
    rewardPicture = nullptr;
}

bool PuzzleScreen::IsStageOpen(int stage) const {
    // An index without a stage record has nothing to play.
    const std::string name = CPuzzleStore::getInstance().GetStageName(stage);
    return !name.empty() && puzzlehub::stageOpen(name, CPlayerProfile::getInstance());
}

void PuzzleScreen::RefreshPieces() {
    const PuzzleStage& stage = stageAt(selectedStage);
    // With 8 levels and 3 of them won, 3 pieces count as opened.
    const int opened = puzzlehub::openedPieces(static_cast<int>(stage.levels.size()), stage.level);
    for (int i = 0; i < kPieceCount; ++i)
        if (pieceScenes[i]) pieceScenes[i]->setAlpha(puzzlehub::pieceOpacity(i, opened, playOpening));
    // Remembered in the store, where buildStageButtons reads it when the hub is next loaded.
    CPuzzleStore::getInstance().lastSelectedStage = selectedStage;
}

// Starts the completion when the selected stage has as many levels won as it holds. It changes the
// store, so it is more than a test: the level goes back to 0 and a reward is counted.
void PuzzleScreen::CheckStageCompleted() {
    PuzzleStage& stage = stageAt(selectedStage);
    // A stage without levels has nothing to complete.
    stageCompleted = !stage.levels.empty() && stage.level >= static_cast<int>(stage.levels.size());
    if (!stageCompleted) return;
    // Reset as the completion starts, not when it ends. A further check then finds level 0 and
    // hands out no second reward, even if the player leaves the hub midway.
    stage.level = 0;
    restartTimeline(discTimeline, {sceneLength(discScene.get())});
    restartTimeline(emitterTimeline, {sceneLength(openEmitterScene.get())});
    // rewardPop reads these segments by position: it shows the reward from segment 1 and fades it
    // in segment 3, so the four must keep their order.
    restartTimeline(completionTimeline, {1.5f, 1.0f, 1.0f, 0.5f});
    // A stage whose rewards all have chance 0 hands out nothing (the store logs it).
    rewardName = CPuzzleStore::getInstance().PickReward(stage).name;
    // Without a name there is neither an item to count nor a picture to find. With one, "amber"
    // leads to "amber_active.png".
    if (!rewardName.empty()) {
        awardItem(rewardName);
        rewardPicture = atlasPicture(kCollectionAtlas, (rewardName + "_active.png").c_str());
    }
    // Applies even when no reward was drawn, as the disc and emitter timelines have been started
    // either way.
    SetButtonsEnabled(false);
}

void PuzzleScreen::NotifyCollectionItem() {
    const int type = puzzlehub::collectionNoticeType(rewardName);
    // Type 0 covers both an empty reward name and an item without a plate, so neither pushes an
    // event.
    if (type != 0) CEventNotifier::getInstance().PushEvent(type, 1);
}

// Goes over the whole row, not just the old and new stage, so it needs no knowledge of the
// previous selection. An index outside the row leaves no stage selected.
void PuzzleScreen::SelectStageButtons(int stage) {
    for (int i = 0; i < kStageCount; ++i) {
        const bool selected = i == stage;
        // Set before the button is tested, so the glow follows the selection even where a button
        // is missing.
        glows[i].lit = selected;
        CGuiButton* button = stageButtons[i].get();
        if (!button) continue;
        // The selected button wears the active version of the pressed picture; the one that loses
        // the selection gets the plain version back here.
        button->SetPressedPicture(stagePicture(i, selected ? "active_pressed" : "pressed"));
        button->SetHoverDisabled(selected);
        button->SetLocked(selected);
        button->SetSelected(selected);
    }
}

void PuzzleScreen::SetButtonsEnabled(bool enabled) {
    for (CGuiButton* button : {backButton.get(), shopButton.get(), playButton.get(), collectionButton.get()})
        if (button) button->SetEnabled(enabled);
    // Enabling still respects the locks, so turning the buttons on after an animation cannot open
    // a locked stage.
    for (int i = 0; i < kStageCount; ++i)
        if (stageButtons[i]) stageButtons[i]->SetEnabled(enabled && IsStageOpen(i));
}

// Queues at most one hint, in a fixed order: play first, then pieces, then collection. The pieces
// hint needs at least one level won and no completion; the collection hint needs a completion, so
// the player has an item to look at.
void PuzzleScreen::QueueTutorialHint() {
    const CTutorialFlags& tutorial = CTutorialFlags::getInstance();
    float delay = 1.0f;
    if (tutorial.IsPending(kPlayHint)) {
        hintQueue.push_back(makeTutorialHint(kPlayHint, 0.5f, 0.4f, true));
    } else if (tutorial.IsPending(kPiecesHint) && !stageCompleted && stageAt(selectedStage).level > 0) {
        hintQueue.push_back(makeTutorialHint(kPiecesHint, 0.5f, 0.25f, true));
    } else if (tutorial.IsPending(kCollectionHint) && stageCompleted) {
        hintQueue.push_back(makeTutorialHint(kCollectionHint, 0.5f, 0.3f, false));
        // Longer than the completion's 1.5 + 1.0 + 1.0 + 0.5 = 4 seconds, so the hint does not
        // cover the reward.
        delay = 5.0f;
    } else {
        // No hint is due, so the tutorial timeline is left as it was.
        return;
    }
    restartTimeline(tutorialTimeline, {delay});
    // The hint just made has no target yet; the same function serves Reload, so both give it the
    // same one.
    PointTutorialHints();
}

// Works from the current layout and may be repeated: a further call overwrites the earlier
// targets. A hint whose button is missing keeps the pointer it had.
void PuzzleScreen::PointTutorialHints() {
    for (const std::unique_ptr<TutorialPopupScreen>& hint : hintQueue) {
        switch (hint->GetId()) {
            case kPlayHint:
                if (playButton) {
                    const GuiRect play = playButton->GetRect();
                    // Aims at the middle of the button's top edge with no turn.
                    hint->SetPointer(centreX(play), play.top, 0.0f);
                }
                break;
            case kPiecesHint:
                // The pieces are drawn scenes without a widget to ask for a rectangle, so the
                // target is a fixed place in layout units.
                hint->SetPointer(layoutWidth(950), layoutHeight(500), 0.0f);
                break;
            case kCollectionHint:
                if (collectionButton) {
                    const GuiRect collection = collectionButton->GetRect();
                    // This button hangs from the top of the window, so the pointer sits at its
                    // lower edge and is turned by half a circle.
                    hint->SetPointer(centreX(collection), collection.bottom, kPi);
                    // The area is the button's own rectangle, so it has to be set again together
                    // with the pointer when the layout changes.
                    hint->SetPassThroughArea(collection.left, collection.top, collection.right, collection.bottom);
                }
                break;
            default:
                break;
        }
    }
}
