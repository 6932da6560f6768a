/*
 * Sets up the quest map when the screen opens, refits it to a changed window and gives everything
 * back at the end. Load passes the screen through free helper functions that fill its public
 * fields, and the later ones read what the earlier ones left there: scenes give the camera its
 * anchor, the camera gives the matrices, and the matrices place the marks. Store values are copied
 * into the screen on the way, and finish bits are written back. Reload repeats just the steps that
 * depend on window size. Tutorial hints are chosen once, at the end of Load, and afterwards are
 * merely pointed again.
 */
#include "game/screens/quest/QuestScreen.h"

#include <cstdio>

#include "game/data/PlayerProfile.h"
#include "game/data/QuestStore.h"
#include "game/data/Services.h"
#include "game/data/ShopUpgrades.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/quest/QuestMapRules.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/MenuMusic.h"
#include "game/ui/PopupParts.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/sound/Sound.h"

namespace {

constexpr const char* kQuestAtlas = "quest_atlas";
constexpr const char* kMainButtonsAtlas = "main_buttons_atlas";
// A quarter turn in radians, the angle of the pointer at the amulet slot; pointers at markers use
// 0.
constexpr float kHalfPi = 1.5707964f;
// Length of the single segment in hintDelay, armed when a hint is queued.
constexpr float kHintDelay = 1.0f;

// 4:3 and 5:4 count as one shape here, for the field of view and for the choice of foliage. 16:10
// does not count as narrow; mapFieldOfView asks for it separately.
bool narrowWindow() {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    return device.isAspect4x3() || device.isAspect5x4();
}

// Load and Reload both take the angle from here, so a resized window ends with the same view as a
// freshly loaded one: 31.5 on 4:3, 29.5 on 16:10, 27.5 on 16:9.
float mapFieldOfView() {
    return questmap::fieldOfView(narrowWindow(), kiln::DeviceManager::getInstance().isAspect16x10());
}

// A map scene; `alphaTest` drops the model's nearly clear pixels (reference 1).
std::unique_ptr<kiln::VTAScene> makeMapScene(const std::string& id, bool alphaTest = false) {
    std::unique_ptr<kiln::VTAScene> scene = makeVtaScene(id);
    // A missing resource leaves the scene null, and that null goes on into the screen's field, so
    // code using a map scene has to test it first.
    if (scene && alphaTest) scene->getModel()->setAlphaTest(1);
    return scene;
}

// The position of a scene's object; the origin when the scene or the object
// is missing (the resource manager and the model tell which).
kiln::Vector3 objectPosition(const kiln::VTAScene* scene, const char* name) {
    // The zero start value is the fallback itself: sceneObjectPosition leaves it untouched on
    // failure, which is why its result can be ignored.
    kiln::Vector3 position{0, 0, 0};
    questmap::sceneObjectPosition(scene, name, position);
    return position;
}

// Compares with the screen's copies of the medallion positions, so the answer holds once
// detectReveals has copied them from the store. The unset value kNoTemple is 6 and matches none of
// the indexes 0 to 4.
bool medallionTemple(const QuestScreen& screen, int temple) {
    return temple == screen.goodMedallionTemple || temple == screen.evilMedallionTemple;
}

// ---------------------------------------------------------------- Load steps

void placeAmuletSlot(QuestScreen& screen) {
    // Starts again from identity, so Load and Reload can both call this without adding up offsets.
    // Elements 12 and 13 are the x and y translation of a row-vector matrix; a 1280 x 720 window
    // gives floor(114.67) = 114 and floor(85.33) = 85.
    screen.amuletSlotTransform = kiln::Matrix4::identity();
    screen.amuletSlotTransform.m[12] = layoutWidth(172);
    screen.amuletSlotTransform.m[13] = layoutHeight(128);
}

void buildTitle(QuestScreen& screen) {
    screen.leftCornerImage = makeAtlasImage(GuiAnchor(0, 0, 0, 0), kQuestAtlas, "left.png", -0.9f);
    screen.rightCornerImage = makeAtlasImage(GuiAnchor(1, 0, 1, 0), kQuestAtlas, "right.png", -0.9f);
    screen.titlePlateImage = makeAtlasImage(GuiAnchor(0.5f, 0, 0.5f, 0), kQuestAtlas, "screen_name_plate.png");
    // The label is anchored to the plate through a raw pointer, so the plate has to exist first
    // and be freed later, the order Unload keeps.
    auto title = std::make_unique<CGuiLabel>(GuiAnchor(0.49f, 0.53f, screen.titlePlateImage.get()));
    title->SetFont("header_font");
    title->SetText(localeText("quest"));
    title->SetSize(layoutWidth(500), layoutHeight(150));
    // Taken relative to the plate's depth, so the two stay apart by the same step if the plate's
    // depth changes.
    title->SetDepth(screen.titlePlateImage->GetDepth() + 0.01f);
    title->SetScale(0.55f, 0.55f);
    screen.titleLabel = std::move(title);
}

void fetchAmuletPictures(QuestScreen& screen) {
    placeAmuletSlot(screen);
    // These pointers are borrowed from the atlas. Unload sets them to null and must not delete
    // them.
    screen.emptySlotPicture = atlasPicture(kQuestAtlas, "empty_slot.png");
    screen.onlyGreenPicture = atlasPicture(kQuestAtlas, "only_green.png");
    screen.onlyRedPicture = atlasPicture(kQuestAtlas, "only_red.png");
    screen.bothPicture = atlasPicture(kQuestAtlas, "red_green.png");
}

void buildBottomControls(QuestScreen& screen) {
    screen.stoneImage =
        makeAtlasImage(GuiAnchor(0.5f, 1, 0.5f, 1), "achievements_controls_atlas", "achievments_stone.png", -0.6f);
    // The stone carries the back and shop buttons, and the shop button in turn carries the
    // notifier image. Building runs down that chain and Unload runs up it.
    CGuiImage* stone = screen.stoneImage.get();

    // The button receives a raw pointer to its hover scene while the screen owns the scene, so the
    // scene is made before the button and freed after it. The shop and restart buttons follow the
    // same rule.
    screen.backHoverScene = makeVtaScene("backbutton_hover_vta");
    screen.backButton = makeAtlasButton(
        GuiAnchor(0.05547f, 0.5f, stone),
        {"back_button_atlas", "back_active.png", "back_inactive.png", "back_pressed.png", "back_hover.png"},
        screen.backHoverScene.get(), &screen);
    screen.backButton->SetTooltipText(localeText("back_button"));

    screen.shopHoverScene = makeVtaScene("main_big_hover_vta");
    screen.shopButton = makeAtlasButton(GuiAnchor(0.8945f, 0.5833f, stone),
                                        {kMainButtonsAtlas, "buttons_active_05.png", "buttons_inactive_05.png",
                                         "buttons_pressed_05.png", "buttons_hover_05.png"},
                                        screen.shopHoverScene.get(), &screen);
    CGuiButton* shop = screen.shopButton.get();
    shop->SetFont("menu_font");
    shop->SetText(localeText("quest_shop_button"));
    shop->SetPressOffset(-layoutWidth(5), layoutHeight(3));
    shop->SetTooltipText(localeText("shop_button"));

    screen.notifierImage = makeAtlasImage(GuiAnchor(0.8f, 0, shop), "level_results_atlas", "update_notification.png");
    screen.notifierScene = makeVtaScene("level_results_notifier_vta");
    // 0 starts the notifier's clock and -1 keeps it hidden. The shop is asked once per load, so an
    // upgrade that becomes available later shows on the next visit.
    screen.notifierTimer = shop::hasNewShopUpgrade(CPlayerProfile::getInstance()) ? 0.0f : -1.0f;
}

void buildRestartButton(QuestScreen& screen) {
    // The frame is the restart button's anchor, so it is built first; the button's coordinates are
    // relative to it.
    screen.restartFrameImage =
        makeAtlasImage(GuiAnchor(0.85f, 0, 0.5f, 0), kMainButtonsAtlas, "profile_button_frame.png");
    screen.restartHoverScene = makeVtaScene("main_profile_hover_vta");
    screen.restartButton =
        makeAtlasButton(GuiAnchor(0.506f, 0.454f, screen.restartFrameImage.get()),
                        {kMainButtonsAtlas, "profile_button_active.png", "profile_button_inactive.png",
                         "profile_button_pressed.png", "profile_button_hover.png"},
                        screen.restartHoverScene.get(), &screen);
    CGuiButton* restart = screen.restartButton.get();
    restart->SetFont("menu_font");
    restart->SetText(localeText("quest_restart_button"));
    restart->SetTextScale(0.7f, 0.7f);
    restart->SetPressOffset(-layoutWidth(2), layoutHeight(2));
}

void buildWidgets(QuestScreen& screen) {
    buildTitle(screen);
    fetchAmuletPictures(screen);
    buildBottomControls(screen);
    buildRestartButton(screen);
    screen.amuletArea = std::make_unique<CGuiContainer>(GuiAnchor(0.1f, 0.1f));
    screen.amuletArea->SetSize(layoutWidth(200), layoutHeight(200));
}

void loadScenery(QuestScreen& screen) {
    screen.backgroundScene = makeMapScene("quest_background");
    // Scene names count from 1 and array slots from 0: cloudScenes[0] holds "quest_clouds_1". The
    // loop takes its length from the array, so a larger array needs matching resources.
    for (size_t i = 0; i < screen.cloudScenes.size(); ++i)
        screen.cloudScenes[i] = makeMapScene("quest_clouds_" + std::to_string(i + 1));
    for (size_t i = 0; i < screen.birdScenes.size(); ++i)
        screen.birdScenes[i] = makeMapScene("quest_bird_" + std::to_string(i + 1));
    screen.fogScene = makeMapScene("quest_fog");
    screen.templeGlowScene = makeMapScene("quest_temple_glow");
    screen.oceanAScene = makeMapScene("quest_ocean_a");
    screen.oceanBScene = makeMapScene("quest_ocean_b");
    screen.waterfallScenes = {makeMapScene("quest_waterfall_a"), makeMapScene("quest_waterfall_b"),
                              makeMapScene("quest_waterfall_c")};
    screen.capTagScene = makeMapScene("quest_cap_tags");
    screen.cameraTagScene = makeMapScene("quest_camera_tag");
    // Read here because createMapCamera places the camera at this point. If the tag is missing,
    // the camera stands at the origin.
    screen.cameraAnchor = objectPosition(screen.cameraTagScene.get(), "tag_Camera");
}

void loadCapScenes(QuestScreen& screen) {
    // The order must match the CapLook enum, because the look value indexes both this table and
    // capScenes.
    static constexpr const char* kLooks[QuestScreen::kCapLookCount] = {"bronze", "closed", "gold", "opened", "silver"};
    // The evil caps first, as their models are listed.
    for (int style : {1, 0})
        for (int look = 0; look < QuestScreen::kCapLookCount; ++look) {
            // The opened evil cap is the one cap loaded without the alpha test. Style 1 with look
            // 3 gives "quest_cap_evil_opened" and passes false; the other nine pass true.
            const bool evilOpened = style == 1 && look == QuestScreen::kCapOpened;
            const std::string id = std::string("quest_cap_") + (style == 0 ? "good_" : "evil_") + kLooks[look];
            screen.capScenes[style][look] = makeMapScene(id, !evilOpened);
        }
    screen.hoverStartScene = makeMapScene("quest_hover_start_vta", true);
    if (screen.hoverStartScene) screen.hoverStartScene->setAlpha(1.0f);
    screen.hoverIdleScene = makeMapScene("quest_hover_idle_vta", true);
    screen.availableGlowScenes = {makeMapScene("quest_cap_good_available", true),
                                  makeMapScene("quest_cap_evil_available", true)};
    screen.openedArrowScene = makeMapScene("quest_cap_opened_effect_arrow");
    screen.openedPoleScene = makeMapScene("quest_cap_opened_effect_pole");
}

void loadTempleScenes(QuestScreen& screen) {
    using questmap::kTemples;
    // The scene arrays share the index of kTemples, 0 alpha to 4 echo, so one temple number finds
    // a temple's standing, collapsed, dust and success scenes.
    for (int i = 0; i < QuestScreen::kTempleCount; ++i) screen.templeScenes[i] = makeMapScene(kTemples[i].templeScene);
    screen.zigguratScene = makeMapScene("quest_ziggurat");
    for (int i = 0; i < QuestScreen::kTempleCount; ++i) {
        screen.collapsedScenes[i] = makeMapScene(kTemples[i].collapsedScene);
        screen.dustScenes[i] = makeMapScene(kTemples[i].dustScene);
    }
    for (int i = 0; i < QuestScreen::kTempleCount; ++i)
        screen.successScenes[i] = makeMapScene(kTemples[i].successScene);
    screen.foliageScene = makeMapScene(narrowWindow() ? "foliage_back_4x3_vta" : "foliage_back_vta");
    screen.achievementsFrameScene = makeMapScene("achievements_frame_vta");
}

void createMapCamera(QuestScreen& screen) {
    auto camera = std::make_unique<kiln::Camera>(static_cast<uint32_t>(guiWindowWidth()),
                                                 static_cast<uint32_t>(guiWindowHeight()));
    camera->setUp({0, 1, 0});
    camera->setFieldOfView(mapFieldOfView());
    camera->setPosition(screen.cameraAnchor);
    camera->setTarget({0, -17, 0});
    camera->setNear(1.0f);
    camera->setFar(-1.0f);
    // The camera moves into the screen before ApplyMapCamera, which works on the screen's own
    // camera. The view-projection matrix it computes is what detectReveals projects with next.
    screen.camera = std::move(camera);
    screen.ApplyMapCamera();
}

void loadSounds(QuestScreen& screen) {
    // The load results are dropped on purpose: a sound that fails to load does not stop the map
    // from opening.
    static_cast<void>(screen.sounds.LoadSound("store/sfx/quest_artefect.wav", "sfx_quest_medallion"));
    static_cast<void>(screen.sounds.LoadSound("store/sfx/quest_full.wav", "sfx_quest_full"));
    static_cast<void>(screen.sounds.LoadSound("store/sfx/quest_failed.wav", "sfx_quest_failed"));
}

// Every completed temple gets its mark over its spawn point; a temple whose
// reveal has not played yet gets its finish bit now and an appearing mark,
// and the last of them plays its reveal on this visit.
void detectReveals(QuestScreen& screen, CQuestStore& store) {
    screen.revealTemple = QuestScreen::kNoTemple;
    // The set and both medallion positions are copied before the loop, since medallionTemple reads
    // the screen's copies and not the store.
    screen.completedSet = store.completedPaths;
    screen.goodMedallionTemple = store.goodMedallionPos;
    screen.evilMedallionTemple = store.evilMedallionPos;
    // Emptied first, so loading the same screen again does not double the marks.
    screen.marks.clear();
    for (int temple = 0; temple < QuestScreen::kTempleCount; ++temple) {
        // One bit per temple: a completed set of 5 is binary 101, so alpha (bit 0) and charlie
        // (bit 2) get marks and the other three are skipped.
        const uint32_t bit = 1u << temple;
        if ((screen.completedSet & bit) == 0) continue;
        const questmap::Temple& t = questmap::kTemples[temple];
        const questmap::Ndc spawn = questmap::projectToNdc(
            screen.viewProjection, objectPosition(screen.successScenes[temple].get(), t.spawnObject));
        QuestMapMark mark;
        // Moves device coordinates from -1..1 to the mark's 0..2 range and turns y over so that it
        // grows downward: (0.5, 0.5) becomes (1.5, 0.5), right of centre and in the upper half.
        mark.x = spawn.x + 1.0f;
        mark.y = 1.0f - spawn.y;
        const bool medallion = medallionTemple(screen, temple);
        if (static_cast<uint32_t>(store.finishAnimationsPlayed) & bit) {
            mark.kind = medallion ? QuestMapMark::kCheckShown : QuestMapMark::kCrossShown;
        } else {
            // Setting the bit as the reveal is scheduled, not when it ends, makes the next load
            // take the branch above and show the finished mark at once.
            store.finishAnimationsPlayed |= static_cast<int>(bit);
            // Later temples overwrite earlier ones. If bravo (1) and delta (3) are both new, both
            // marks appear, but revealTemple ends as 3.
            screen.revealTemple = temple;
            screen.revealRunning = true;
            mark.kind = medallion ? QuestMapMark::kCheckAppearing : QuestMapMark::kCrossAppearing;
        }
        screen.marks.push_back(mark);
    }
}

void loadMarkScenes(QuestScreen& screen) {
    screen.checkInScene = makeVtaScene("check_map_in_vta");
    screen.checkIdleScene = makeVtaScene("check_map_idle_vta");
    screen.crossInScene = makeVtaScene("x_map_in_vta");
    screen.crossIdleScene = makeVtaScene("x_map_idle_vta");
}

// The amulet tooltip is chosen from these copies, so Load calls this before RefreshAmuletTooltip.
// Note that prizePaid mirrors the store's restart-confirmation flag.
void copyStoreFlags(QuestScreen& screen, const CQuestStore& store) {
    screen.goodDiscovered = store.goodMedallionDiscovered;
    screen.evilDiscovered = store.evilMedallionDiscovered;
    screen.amuletCompletionShown = store.completedMedallionAnimationShowed;
    screen.prizePaid = store.restartConfirmationShown;
}

// ---------------------------------------------------------------- hints

void pointAtAmuletSlot(const QuestScreen& screen, TutorialPopupScreen& hint) {
    // Half the picture's width shifts the pointer from the slot's translation to its middle.
    // Without the picture the shift is 0 and the pointer goes to the translation itself.
    const float halfSlot = screen.emptySlotPicture ? screen.emptySlotPicture->getWidth() / 2 : 0.0f;
    hint.SetPointer(screen.amuletSlotTransform.m[12] + halfSlot, screen.amuletSlotTransform.m[13], kHalfPi);
}

void pointAtMarker(TutorialPopupScreen& hint, const QuestStepMarker& marker) {
    const auto x = static_cast<float>(marker.screenX), y = static_cast<float>(marker.screenY);
    // Window y grows downward, so subtracting lifts the tip above the cap: at 1080 pixels high, a
    // marker at y 600 is pointed at from 580. The marker must already be projected.
    hint.SetPointer(x, y - layoutHeight(20), 0.0f);
}

// The first step's hint also lets the clicks on that step through.
void pointAtFirstStep(TutorialPopupScreen& hint, const QuestStepMarker& marker) {
    pointAtMarker(hint, marker);
    const auto x = static_cast<float>(marker.screenX), y = static_cast<float>(marker.screenY);
    const float dx = layoutWidth(20), dy = layoutHeight(20);
    // A square around the marker, given as left, top, right, bottom. At 1920 x 1080 a marker at
    // (800, 600) lets clicks through from (780, 580) to (820, 620).
    hint.SetPassThroughArea(x - dx, y - dy, x + dx, y + dy);
}

}  // namespace

QuestScreen::QuestScreen() {
    opaque = true;
}

QuestScreen::~QuestScreen() {
    // A map deleted without its Unload (the manager's reset) leaves nothing behind.
    Unload();
}

void QuestScreen::Load() {
    CQuestStore& store = CQuestStore::getInstance();
    CPlayerProfile::getInstance().gameKind = CPlayerProfile::GameQuest;
    fullSoundPlayed = false;
    failedSoundPlayed = false;
    buildWidgets(*this);
    loadScenery(*this);
    loadCapScenes(*this);
    loadTempleScenes(*this);
    introTimeline.Clear();
    introTimeline.AddSegment(0.5f);
    // Reference-counted: Unload gives it back with release(), never delete.
    fadeRect = new kiln::ColorRect(guiWindowWidth(), guiWindowHeight());
    // Needs the anchor read in loadScenery, and must precede detectReveals, which projects the
    // spawn points with the new matrices.
    createMapCamera(*this);
    // hoveredMarker points into this vector, so changing its size while a marker is hovered would
    // leave that pointer dangling.
    markers.assign(static_cast<uint16_t>(store.GetStepCount()), QuestStepMarker{});
    loadSounds(*this);
    detectReveals(*this, store);
    loadMarkScenes(*this);
    copyStoreFlags(*this, store);
    RefreshAmuletTooltip();
    // True starts the effect of newly opened steps. The call also consumes the store's new-open
    // flags, so a second call would not find them.
    SyncStepMarkers(true);
    LoadWaypointScenes();
    // Comes after the reveals and the markers, because the choice of hint depends on revealTemple
    // and the pointers need marker positions.
    QueueTutorialHints();
    startMenuMusic();
}

// Updates the three widgets that are given tooltips in this code. The casts bring buttons and
// container to one pointer type for the list, and null entries are skipped.
void QuestScreen::FixedUpdate(float dt) {
    for (CGuiContainer* widget : {static_cast<CGuiContainer*>(backButton.get()), amuletArea.get(),
                                  static_cast<CGuiContainer*>(shopButton.get())})
        if (widget) widget->Update(dt);
}

void QuestScreen::Reload() {
    if (titleLabel) titleLabel->SetSize(layoutWidth(500), layoutHeight(150));
    placeAmuletSlot(*this);
    // The rectangle has its size fixed at construction here, so a new window size means a new one;
    // the old reference is released first or it would leak.
    if (fadeRect) fadeRect->release();
    fadeRect = new kiln::ColorRect(guiWindowWidth(), guiWindowHeight());
    if (camera) {
        camera->setWidth(static_cast<uint32_t>(guiWindowWidth()));
        camera->setHeight(static_cast<uint32_t>(guiWindowHeight()));
        camera->setFieldOfView(mapFieldOfView());
        // The markers are projected with the new window's matrices.
        ApplyMapCamera();
    }
    // False, because a relayout is not a new visit and should start no opening effects.
    SyncStepMarkers(false);
    // Has to follow ApplyMapCamera, whose matrices it uses, and precede PointTutorialHints, which
    // reads the resulting screen positions.
    ProjectStepMarkers();
    PointTutorialHints();
}

// Can run twice, since the destructor calls it again after a normal Unload: reset() on an empty
// pointer does nothing, and fadeRect is tested and then set to null.
void QuestScreen::Unload() {
    // Widgets before the widgets they are placed on.
    notifierImage.reset();
    // The buttons go before the stone and frame they are anchored to, and also before their hover
    // scenes in the long list below.
    for (std::unique_ptr<CGuiButton>* button : {&backButton, &shopButton, &restartButton}) button->reset();
    titleLabel.reset();
    amuletArea.reset();
    for (std::unique_ptr<CGuiImage>* image :
         {&stoneImage, &leftCornerImage, &rightCornerImage, &titlePlateImage, &restartFrameImage})
        image->reset();
    for (std::unique_ptr<kiln::VTAScene>* scene : {&backgroundScene,
                                                   &fogScene,
                                                   &templeGlowScene,
                                                   &oceanAScene,
                                                   &oceanBScene,
                                                   &cameraTagScene,
                                                   &capTagScene,
                                                   &hoverStartScene,
                                                   &hoverIdleScene,
                                                   &openedArrowScene,
                                                   &openedPoleScene,
                                                   &zigguratScene,
                                                   &foliageScene,
                                                   &backHoverScene,
                                                   &shopHoverScene,
                                                   &restartHoverScene,
                                                   &achievementsFrameScene,
                                                   &checkInScene,
                                                   &checkIdleScene,
                                                   &crossInScene,
                                                   &crossIdleScene,
                                                   &notifierScene})
        scene->reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : cloudScenes) scene.reset();
    // The list needs arrays of one type, so these two of three scenes share a loop, while the four
    // clouds have their own.
    for (auto* scenes : {&birdScenes, &waterfallScenes})
        for (std::unique_ptr<kiln::VTAScene>& scene : *scenes) scene.reset();
    for (auto& style : capScenes)
        for (std::unique_ptr<kiln::VTAScene>& scene : style) scene.reset();
    for (std::unique_ptr<kiln::VTAScene>& scene : availableGlowScenes) scene.reset();
    for (auto* scenes : {&templeScenes, &successScenes, &collapsedScenes, &dustScenes})
        for (std::unique_ptr<kiln::VTAScene>& scene : *scenes) scene.reset();
    camera.reset();
    FreeWaypointScenes();
    // Cleared together with the markers, as it points into that vector.
    hoveredMarker = nullptr;
    markers.clear();
    hintQueue.clear();
    if (fadeRect) fadeRect->release();
    fadeRect = nullptr;
    emptySlotPicture = onlyGreenPicture = onlyRedPicture = bothPicture = nullptr;
    sounds.clear();
}

// Shows one text with no medallion found, another with one of them, and removes the tooltip once
// both are found. It reads the screen's flags, so it must be called again after they change.
void QuestScreen::RefreshAmuletTooltip() {
    if (!amuletArea) return;
    if (goodDiscovered && evilDiscovered)
        amuletArea->RemoveTooltip();
    else
        amuletArea->SetTooltipText(localeText(goodDiscovered || evilDiscovered ? "quest_amulet_half" : "quest_amulet"));
}

// Queues the hints of at most one case, the first that fits. With one completed step but alpha's
// second step still not open, the second case fails and the empty-temple case is tried.
void QuestScreen::QueueTutorialHints() {
    const CQuestStore& store = CQuestStore::getInstance();
    const CTutorialFlags& tutorial = CTutorialFlags::getInstance();
    const int medals = store.CountCompletedSteps();
    if (medals == 0 && tutorial.IsPending(kAmuletHint)) {
        hintQueue.push_back(makeTutorialHint(kAmuletHint, 0.65f, 0.25f, true));
        // The first step's hint follows once the amulet's closes; a quest
        // document without steps has nothing to point at.
        if (store.GetStepCount() > 0) hintQueue.push_back(makeTutorialHint(kFirstStepHint, 0.3f, 0.25f, false));
    } else if (medals == 1 && tutorial.IsPending(kSecondStepHint) && store.GetStepStatus(0, 2) == QuestStep::kOpened) {
        hintQueue.push_back(makeTutorialHint(kSecondStepHint, 0.3f, 0.25f, true));
    } else if (tutorial.IsPending(kEmptyTempleHint) &&
               // Only with a reveal: an empty temple found on an earlier
               // visit would otherwise bring the hint back on every visit.
               revealTemple != kNoTemple && !medallionTemple(*this, revealTemple)) {
        hintQueue.push_back(makeTutorialHint(kEmptyTempleHint, 0.5f, 0.5f, true));
    } else {
        // Leaves before the delay is armed, so hintDelay is touched just when there is something
        // to show.
        return;
    }
    // Cleared first, so that queuing again restarts the delay and does not append a second segment
    // to it.
    hintDelay.Clear();
    hintDelay.AddSegment(kHintDelay);
    PointTutorialHints();
}

void QuestScreen::PointTutorialHints() {
    for (const std::unique_ptr<TutorialPopupScreen>& hint : hintQueue) {
        switch (hint->GetId()) {
            case kAmuletHint:
                pointAtAmuletSlot(*this, *hint);
                break;
            case kFirstStepHint:
                // The front marker is the first step in store order. The test guards front(),
                // which is undefined on an empty vector.
                if (!markers.empty()) pointAtFirstStep(*hint, markers.front());
                break;
            case kSecondStepHint:
                // FindMarker answers null when alpha has no second step; the hint then keeps the
                // pointer state it had.
                if (const QuestStepMarker* marker = FindMarker(0, 2)) pointAtMarker(*hint, *marker);
                break;
            // The empty-temple hint ends up here: it has no target on the map, so a relayout
            // leaves it alone.
            default:
                break;
        }
    }
}
