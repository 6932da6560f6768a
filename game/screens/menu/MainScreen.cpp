/*
 * Runs the main menu: six buttons on a frame over the temple, a sliding profile panel, a looping
 * logo, chains on the locked modes and the camera flights that lead into them. Load builds the
 * widgets, and RefreshLocks copies the lock state from the profile. Update moves the clocks that
 * Draw reads, so the two share timers rather than calling each other. Button clicks arrive in
 * OnEvent, which starts a flight, pushes a screen or parks one for HandleEvent to switch to. Once
 * a flight starts, `flightTarget` governs input, zoom and fade until the screen switches or the
 * flight is given up.
 */
#include "game/screens/menu/MainScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/MoreScreen.h"
#include "game/screens/menu/ProfileCreationScreen.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/Ambience.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/MenuMusic.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/graphics/Widget.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "kiln/src/resource/VTAResource.h"
#include "kiln/src/sound/Sound.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kLogoPauseSeconds = 4.0f;
// One idle loop of the chains lasts 1 / 0.3, about 3.3 seconds.
constexpr float kChainLoopsPerSecond = 0.3f;

// The pointer of the temple drag: one for every menu.
float g_lastPointerX = 0, g_lastPointerY = 0;
// Set and cleared by HandleEvent, and kept outside the screen, so it outlives any one menu.
bool g_dragging = false;

// Turns a width in the 1920 by 1080 reference frame into whole window pixels: wpx(15) is 10 in a
// window 1280 wide.
float wpx(float n) {
    return std::floor(n * guiWindowWidth() / 1920.0f);
}
float hpx(float n) {
    return std::floor(n * guiWindowHeight() / 1080.0f);
}

// Chooses between the two sets of frame pictures, leaves and button anchors. Without a device
// manager the wide set is used.
bool narrowWindow() {
    if (!kiln::DeviceManager::exists()) return false;
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    return device.isAspect4x3() || device.isAspect5x4();
}

// The decoration's camera: the menus' ambience camera with a slightly wider view.
constexpr float kDecorationFieldOfView = 26.3f;
constexpr int kAlphaTestReference = 128;
constexpr int kDecorationParticleLayer = 3;

// scale(s, s, s) moved by (0, 0, lift).
kiln::Matrix4 scaledLift(float s, float lift) {
    kiln::Matrix4 m = kiln::Matrix4::identity();
    m.at(0, 0) = m.at(1, 1) = m.at(2, 2) = s;
    m.at(3, 2) = lift;
    return m;
}

// A decoration scene; the leaves test alpha against 128.
std::unique_ptr<kiln::VTAScene> makeDecorationScene(const char* id, bool alphaTested = false) {
    std::unique_ptr<kiln::VTAScene> scene = makeVtaScene(id, true);
    if (!scene) {
        KILN_WARNING("MainScreen: the decoration scene \"%s\" is missing; it is left out\n", id);
        return nullptr;
    }
    // Set on the scene's model, so it holds for each later draw of the scene.
    if (alphaTested) scene->getModel()->setAlphaTest(kAlphaTestReference);
    return scene;
}

// `scale` enlarges what is drawn in window coordinates. It stays in force until the next
// projection is set, so each stage of Draw sets its own.
void setOrtho(float scale) {
    kiln::Renderer* renderer = kiln::currentRenderer();
    if (!renderer) return;
    renderer->setOrthoScaled(static_cast<int>(guiWindowWidth()), static_cast<int>(guiWindowHeight()), -1000.0f, 1000.0f,
                             scale);
}

// Lets the next layer draw over the ones before it whatever their depths were.
void clearDepth() {
    if (kiln::Renderer* renderer = kiln::currentRenderer()) renderer->clearDepth();
}

// Null when the id names no resource or one of another type; pictureOf passes that null on as a
// missing picture.
kiln::TextureAtlasResource* atlas(const char* id) {
    return dynamic_cast<kiln::TextureAtlasResource*>(kiln::ResourceManager::getInstance().getResource(id));
}

kiln::Picture* pictureOf(kiln::TextureAtlasResource* from, const std::string& name) {
    return from ? from->getPicture(name) : nullptr;
}

// The number has at least two digits: ("idle", 7) gives "idle07.png".
std::string frameName(const char* stem, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%.2d.png", stem, n);
    return text;
}

// The wide anchors serve most windows, the narrow ones 4:3 and 5:4. A null caption leaves the
// button without text.
struct ButtonRow {
    float wideX, wideY, narrowX, narrowY;
    int picture;          // buttons_*_0N.png
    bool hasDisabled;     // a buttons_inactive picture
    const char* caption;  // locale key or null
    const char* tooltip;  // locale key
    bool pressOffset;
};

// Achievements, more, quest, story, puzzle, exit, as fractions of the frame.
constexpr ButtonRow kButtons[6] = {
    {0.07461f, 0.4319f, 0.07461f, 0.314f, 1, true, nullptr, "mainmenu_achievement_button", false},
    {0.0875f, 0.8062f, 0.08438f, 0.8574f, 2, true, "more", "mainmenu_options_button", true},
    {0.2598f, 0.8213f, 0.259f, 0.873f, 3, false, "quest", "mainmenu_quest_button", true},
    {0.498f, 0.81f, 0.4988f, 0.8613f, 4, true, "story", "mainmenu_story_button", true},
    {0.7469f, 0.835f, 0.7476f, 0.8808f, 5, false, "puzzle", "mainmenu_puzzle_button", true},
    {0.9302f, 0.7784f, 0.9324f, 0.8325f, 6, true, "exit", "mainmenu_exit_button", true},
};

// The three segments run in order: the flight in clear view, the fade to `fadeColour`, and a short
// hold under the full colour.
struct FlightRow {
    float segments[3];
    uint32_t fadeColour;  // 0x00RRGGBB
    int32_t templeState;  // the temple's flight
    const char* name;     // for the log
};

// Indexed by the flight target. Row 0 stands for no flight, so the rows must keep the order of the
// flight constants.
constexpr FlightRow kFlights[4] = {
    {{0, 0, 0}, 0, kZigguratIdle, ""},
    {{2.7f, 0.5f, 0.1f}, 0x000000, kZigguratFlyToStory, "story"},
    {{2.6f, 0.5f, 0.2f}, 0xFFFFFF, kZigguratFlyToQuest, "quest"},
    {{3.1f, 0.5f, 0.2f}, 0xFFFFFF, kZigguratFlyToPuzzle, "puzzle"},
};

// The slowest machines (a benchmark score above 15000: the score is the
// graphics test's time) show a flat picture of the temple and fly nowhere.
bool templeIn3D() {
    // The negation follows from the score being a time: a high one means a slow machine.
    return !kiln::FeatureTable::getInstance().isHighPerformance();
}

// The state is set after every load, so the temple starts idle even when a flight had left it in
// another state.
void showTemple() {
    ZigguratModel& temple = ZigguratModel::getInstance();
    temple.Load();
    temple.SetState(kZigguratIdle);
}

// The temple from scratch: the profile may have changed under it.
void reloadTemple() {
    ZigguratModel::Unload();
    showTemple();
}

}  // namespace

// ---- The pure parts.

float MainScreen::SlideAnchor(float restingAnchor, float t, bool slidingIn) {
    // The cosine eases the slide at both ends. With 0.995 in place of 1, k runs from -0.0025 to
    // 0.9975. For a resting anchor of 0.78, sliding out ends at 0.9945 and sliding in at about
    // 0.7805, and OnEvent tells the two apart by comparing with 0.99.
    const float k = (0.995f - std::cos(kPi * t)) * 0.5f;
    const float g = (0.995f - restingAnchor) * k;
    return slidingIn ? 0.995f - g : restingAnchor + g;
}

// Opening has 47 frames and closing 54, numbered from 1. Opening at t = 0.5 gives 23 + 1 = 24; at
// t = 1 the sum is 48 and is held to 47, which also covers the last step of a slide, where t
// passes 1.
int MainScreen::ArrowFrame(float t, bool opening) {
    const int last = opening ? 47 : 54;
    return std::min(static_cast<int>(static_cast<float>(last) * t) + 1, last);
}

// Phase 0.5 gives 1 + 30 = 31. The limit matters at phase 1, where the sum would be 62.
int MainScreen::ChainIdleFrame(float phase) {
    return std::min(1 + static_cast<int>(61.0f * phase), 61);
}

// The pull has 23 frames over one second; the limit holds the last one while `pullTime` runs on.
int MainScreen::ChainPullFrame(float pullTime) {
    return std::min(1 + static_cast<int>(23.0f * pullTime), 23);
}

// The break has 37 frames over one second, numbered from 1.
int MainScreen::ChainBreakFrame(float breakTime) {
    return std::min(1 + static_cast<int>(37.0f * breakTime), 37);
}

float MainScreen::FlightSeconds(int target) {
    if (target < kStoryFlight || target > kPuzzleFlight) return 0;
    const FlightRow& row = kFlights[target];
    return row.segments[0] + row.segments[1] + row.segments[2];
}

// Levels up to 5 take the first picture, 6 to 12 the second and 13 upwards the third.
const char* MainScreen::TemplePicture(int zigguratLevel) {
    if (zigguratLevel < 6) return "scene_stage_01_picture";
    if (zigguratLevel <= 12) return "scene_stage_02_picture";
    return "scene_stage_03_picture";
}

// The first flag that is set wins; a window of any other shape gets the struct's default values.
MainScreen::DecorationPlacement MainScreen::DecorationPlacementFor(bool aspect4x3, bool aspect5x4, bool aspect16x10) {
    if (aspect4x3) return {0.74f, -65.0f, 175.0f};
    if (aspect5x4) return {0.688f, -59.0f, 175.0f};
    if (aspect16x10) return {0.89f, -6.0f, 75.0f};
    return {};
}

// Gives the time within a repeating effect, or -1 while it rests. With period 60 and duration 20,
// 70 seconds give 10, while 30 seconds give -1. `offset` moves the start: 20 in a period of 30
// starts the effect 10 seconds after the menu appears.
float MainScreen::DecorationTime(float shown, float offset, float period, float duration) {
    const float t = std::fmod(shown + offset, period);
    return t < duration ? t : -1.0f;
}

// Lists what DrawDecoration draws without drawing anything itself. The leaves form one pass and
// the rest a second one, and the order within a list is the order of drawing.
MainScreen::DecorationPass MainScreen::DecorationDraws() const {
    DecorationPass pass;
    const kiln::DeviceManager* device = kiln::DeviceManager::exists() ? &kiln::DeviceManager::getInstance() : nullptr;
    const DecorationPlacement place =
        device ? DecorationPlacementFor(device->isAspect4x3(), device->isAspect5x4(), device->isAspect16x10())
               : DecorationPlacement{};
    // All the decoration grows with the frame while a flight zooms in.
    const float z = zoom();
    const kiln::Matrix4 m0 = scaledLift(z, 0.0f);
    // The zoom first, then the window's placement.
    const kiln::Matrix4 leaves = scaledLift(z * place.leafScale, place.leafLift);
    const kiln::Matrix4 deep = scaledLift(z, place.depth);
    auto add = [](std::vector<DecorationDraw>& into, kiln::VTAScene* scene, const kiln::Matrix4& world, float t) {
        // Drops both a scene that failed to load and an effect that is resting, since
        // DecorationTime answers -1 for the latter.
        if (scene && t >= 0.0f) into.push_back({scene, world, t});
    };
    // The still leaves stay at time 0; the other scenes run on the time since the menu was shown.
    add(pass.leaves, leavesStaticScene.get(), leaves, 0.0f);
    add(pass.leaves, leavesAnimScene.get(), leaves, shownTime);
    add(pass.leaves, fallingLeavesScene.get(), leaves, DecorationTime(shownTime, 0.0f, 60.0f, 20.0f));
    add(pass.front, dustScene.get(), m0, shownTime);
    add(pass.front, causticScene.get(), deep, shownTime);
    if (kiln::FeatureTable::getInstance().isFeatureEnabled("CS_SUN_STAFF_ZICURATE"))
        add(pass.front, godraysScene.get(), m0, shownTime);
    // The two spark scenes take turns: the first plays from 0 to 10 seconds, the second from 10 to
    // 20, and both rest until 30.
    add(pass.front, sparksScene.get(), deep, DecorationTime(shownTime, 0.0f, 30.0f, 10.0f));
    add(pass.front, sparks2Scene.get(), deep, DecorationTime(shownTime, 20.0f, 30.0f, 10.0f));
    return pass;
}

// ---- Life.

MainScreen::MainScreen(bool fromDebugStart) : openedFromDebugStart(fromDebugStart) {}

// Unload clears each pointer it frees, so running it here after an earlier Unload is harmless.
MainScreen::~MainScreen() {
    Unload();
}

void MainScreen::Load() {
    static_cast<void>(kiln::LocaleManager::getInstance());
    shownTime = 0;
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    if (templeIn3D()) {
        showTemple();
    } else {
        // The picture is chosen once, from the ziggurat level the profile has at this moment.
        templePictureImage = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
        templePictureImage->SetPicture(pictureResource(TemplePicture(profile.zigguratLevel)));
    }

    // Has to exist before loadButtons, which anchors the six buttons to it.
    frameImage = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    frameImage->SetPicture(
        pictureResource(narrowWindow() ? "main_menu_frame_5x4_picture" : "main_menu_frame_8x5_picture"));
    frameImage->SetDepth(-0.9f);

    leafScene = makeVtaScene("profile_leaf_vta", true);
    leafTimeline.Clear();
    // Without a model the timeline still gets a segment of 1 second, so it can be reset and
    // finished as usual.
    leafTimeline.AddSegment(leafScene && leafScene->getModel() ? leafScene->getModel()->getLength() : 1.0f);
    // Starts finished, so Draw leaves the leaf out until the panel is sent away and OnEvent resets
    // the timeline.
    leafTimeline.Finish();

    loadLeaves();
    fallingLeavesScene = makeDecorationScene("main_menu_falling_leaves_vta");
    godraysScene = makeDecorationScene("godrays_vta");
    sparks2Scene = makeDecorationScene("main_menu_sparks_02_vta");
    sparksScene = makeDecorationScene("main_menu_sparks_vta");
    dustScene = makeDecorationScene("main_menu_dust_vta");
    causticScene = makeDecorationScene("main_menu_caustic_vta");

    // Made before the buttons, which are handed plain pointers to these scenes.
    templeHoverScene = makeVtaScene("main_ziggurat_hover_vta", true);
    profileHoverScene = makeVtaScene("main_profile_hover_vta", true);
    bigHoverScene = makeVtaScene("main_big_hover_vta", true);
    smallHoverScene = makeVtaScene("main_small_hover_vta", true);

    // These pointers are borrowed from the resource manager, and Unload does not release them. A
    // null atlas shows up later as missing pictures.
    arrowLeftAtlas = atlas("profile_arrow_left_atlas");
    arrowRightAtlas = atlas("profile_arrow_right_atlas");
    buttonsAtlas = atlas("main_buttons_atlas");
    chainIdle1Atlas = atlas("chain_idle_1_atlas");
    chainIdle2Atlas = atlas("chain_idle_2_atlas");
    chainPullAtlas = atlas("chain_pull_atlas");
    chainBreak1Atlas = atlas("chain_break_1_atlas");
    chainBreak2Atlas = atlas("chain_break_2_atlas");

    loadButtons();
    loadProfilePanel();

    // Reference-counted engine objects: the videos and the fade rectangle
    // stay plain pointers, each freed with release().
    logoDropVideo = new kiln::WebMVideo();
    logoDropVideo->setStreams("screens\\main\\logo_drop.mkv", "screens\\main\\logo_drop_alpha.mkv");
    logoRoundVideo = new kiln::WebMVideo();
    logoRoundVideo->setStreams("screens\\main\\logo_round.mkv", "screens\\main\\logo_round_alpha.mkv");
    for (kiln::WebMVideo* video : {logoDropVideo, logoRoundVideo}) {
        // A video's state is changed under its own lock, here as in updateLogo.
        std::lock_guard<std::recursive_mutex> hold(video->videoLock());
        // With looping off each video comes to an end, which updateLogo waits for to move on to
        // the next stage.
        video->loop = 0;
        video->averageScale = 1;
        video->play();
    }
    logoPauseTimeline.Clear();
    logoPauseTimeline.AddSegment(kLogoPauseSeconds);

    fadeRect = new kiln::ColorRect(wpx(1920), hpx(1080));
    // Asks first whether the name exists; without the picture drawFlightCloud draws nothing.
    cloudPicture = kiln::ResourceManager::getInstance().hasValue("main_cloud_picture")
                       ? pictureResource("main_cloud_picture")
                       : nullptr;

    // Comes after loadButtons, as it also switches the hover of the quest and puzzle buttons.
    RefreshLocks();

    std::printf("MainScreen: music init...\n");
    if (sounds.LoadSound("store/sfx/chains.wav", "chains_break"))
        if (kiln::Sound* chains = sounds.get("chains_break")) chains->setVolume(1.2f);
    static_cast<void>(sounds.LoadSound("store/sfx/camera_flying.wav", "camera_flying"));
    std::printf("MainScreen: music init finished\n");
    applySoundVolumes(profile.sound_volume, profile.music_volume);
    startMenuMusic();

    // Only a Yes button is offered. The answer reaches OnScreenResult under this request id, and
    // the next Show then acts on it.
    if (profile.corrupted) {
        auto notice = std::make_unique<ConfirmationScreen>(this, kCorruptNoticeRequest);
        notice->SetText(kiln::LocaleManager::getInstance().getText("corrupted_file"));
        notice->SetButtons(ConfirmationScreen::kYes);
        pushScreen(std::move(notice), false, false, 1.0f);
    }
}

// Called by Load and again by Reload, because the window's shape decides between two sets of
// leaves. The old scenes are freed before the new ones are made.
void MainScreen::loadLeaves() {
    leavesAnimScene.reset();
    leavesStaticScene.reset();
    const bool narrow = narrowWindow();
    leavesAnimScene = makeDecorationScene(narrow ? "main_menu_leaves_anim_4x3_vta" : "main_menu_leaves_anim_vta", true);
    leavesStaticScene =
        makeDecorationScene(narrow ? "main_menu_leaves_static_4x3_vta" : "main_menu_leaves_static_vta", true);
}

void MainScreen::loadButtons() {
    // The three arrays below and kButtons share one order, and the index ties them together; a new
    // button has to take the same place in each.
    std::unique_ptr<CGuiButton>* targets[6] = {&achievementsButton, &moreButton,   &questButton,
                                               &storyButton,        &puzzleButton, &exitButton};
    // Several buttons share one scene: the three mode buttons use the big one, the more and exit
    // buttons the small one.
    kiln::VTAScene* hovers[6] = {templeHoverScene.get(), smallHoverScene.get(), bigHoverScene.get(),
                                 bigHoverScene.get(),    bigHoverScene.get(),   smallHoverScene.get()};
    const kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    for (int i = 0; i < 6; ++i) {
        const ButtonRow& row = kButtons[i];
        auto button = std::make_unique<CGuiButton>(GuiAnchor(row.wideX, row.wideY, frameImage.get()));
        const std::string n = "_0" + std::to_string(row.picture) + ".png";
        button->SetPicture(pictureOf(buttonsAtlas, "buttons_active" + n));
        if (row.hasDisabled) button->SetDisabledPicture(pictureOf(buttonsAtlas, "buttons_inactive" + n));
        button->SetPressedPicture(pictureOf(buttonsAtlas, "buttons_pressed" + n));
        button->SetHoverPicture(pictureOf(buttonsAtlas, "buttons_hover" + n));
        button->SetHoverScene(hovers[i]);
        // Every button reports with id 0, so OnEvent tells them apart by the sender.
        button->SetListener(this, 0);
        button->SetFont("menu_font");
        if (row.caption) button->SetText(locale.getText(row.caption));
        if (row.pressOffset) button->SetPressOffset(-wpx(2), hpx(2));
        button->SetTooltipText(locale.getText(row.tooltip));
        *targets[i] = std::move(button);
    }
    // The anchors given above are the wide ones; this call puts in the narrow ones where needed
    // and then places the chains.
    placeButtons();
}

// Moves the existing buttons to the anchors for the window's present shape, so Reload can use it
// without rebuilding them.
void MainScreen::placeButtons() {
    const bool narrow = narrowWindow();
    CGuiButton* buttons[6] = {achievementsButton.get(), moreButton.get(),   questButton.get(),
                              storyButton.get(),        puzzleButton.get(), exitButton.get()};
    for (int i = 0; i < 6; ++i) {
        if (!buttons[i]) continue;
        const ButtonRow& row = kButtons[i];
        buttons[i]->SetAnchor(narrow ? GuiAnchor(row.narrowX, row.narrowY, frameImage.get())
                                     : GuiAnchor(row.wideX, row.wideY, frameImage.get()));
    }
    // Must follow the anchors, since the chains are placed from the buttons' rectangles.
    placeChains();
}

// Each chain hangs at its button's centre, 15 reference pixels lower and, in a narrow window, also
// 15 to the right. The matrices are kept until the next call, so whatever moves the buttons has to
// call this again.
void MainScreen::placeChains() {
    const bool narrow = narrowWindow();
    auto place = [narrow](CGuiButton* button, kiln::Matrix4& m) {
        // Without a button the matrix is left as the identity rather than holding an old place.
        m = kiln::Matrix4::identity();
        if (!button) return;
        const GuiRect r = button->GetRect();
        const float cx = std::floor((r.left + r.right) / 2.0f), cy = std::floor((r.top + r.bottom) / 2.0f);
        m = kiln::Matrix4::translation(narrow ? cx + wpx(15) : cx, cy + hpx(15), 0.1f);
    };
    place(questButton.get(), questChainMatrix);
    place(puzzleButton.get(), puzzleChainMatrix);
}

void MainScreen::loadProfilePanel() {
    const kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    // Stays the panel's resting place for good: updateSlide moves the image and reads the goal
    // from here.
    profileAnchor = GuiAnchor(0.78f, 0.5f, 0.0f, 0.5f);
    profileFrameImage = std::make_unique<CGuiImage>(profileAnchor);
    profileFrameImage->SetPicture(pictureOf(buttonsAtlas, "profile_frame.png"));
    profileFrameImage->SetDepth(0.5f);

    // The name, the arrow and the button's frame are anchored to the panel, and the change button
    // to that frame, so the slide has to move nothing but the panel.
    profileNameLabel = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, 0.3868f, profileFrameImage.get()));
    profileNameLabel->SetFont("menu_font");
    profileNameLabel->SetSize(profileFrameImage->GetWidth(), profileFrameImage->GetHeight());
    profileNameLabel->SetText(CPlayerProfile::getInstance().name);

    profileArrowButton = std::make_unique<CGuiButton>(GuiAnchor(0.0f, 0.38f, 0.8f, 0.5f, profileFrameImage.get()));
    profileArrowButton->SetPicture(pictureOf(buttonsAtlas, "L_glow.png"));
    profileArrowButton->SetHoverPicture(pictureOf(buttonsAtlas, "L_glow.png"));
    profileArrowButton->SetListener(this, 0);
    profileArrowButton->SetHoverDisabled(true);
    profileArrowButton->SetTooltipText(locale.getText("mainmenu_profile_arrow1"));

    profileButtonFrameImage = std::make_unique<CGuiImage>(GuiAnchor(0.4867f, 0.6547f, profileFrameImage.get()));
    profileButtonFrameImage->SetPicture(pictureOf(buttonsAtlas, "profile_button_frame.png"));

    changeProfileButton = std::make_unique<CGuiButton>(GuiAnchor(0.506f, 0.454f, profileButtonFrameImage.get()));
    changeProfileButton->SetPicture(pictureOf(buttonsAtlas, "profile_button_active.png"));
    changeProfileButton->SetPressedPicture(pictureOf(buttonsAtlas, "profile_button_pressed.png"));
    changeProfileButton->SetHoverPicture(pictureOf(buttonsAtlas, "profile_button_hover.png"));
    changeProfileButton->SetHoverScene(profileHoverScene.get());
    changeProfileButton->SetListener(this, 0);
    changeProfileButton->SetFont("menu_font");
    changeProfileButton->SetText(locale.getText("change_profile"));
    changeProfileButton->SetTextScale(0.7f, 0.7f);
    changeProfileButton->SetPressOffset(-wpx(2), hpx(2));
    changeProfileButton->SetTooltipText(locale.getText("mainmenu_profile_change"));
}

// Every pointer freed here is also cleared, so a second call, such as the destructor's, finds
// nothing to do.
void MainScreen::Unload() {
    sounds.clear();
    if (fadeRect) fadeRect->release();
    fadeRect = nullptr;
    // Children before the widgets they are placed on.
    for (std::unique_ptr<CGuiButton>* button : {&achievementsButton, &moreButton, &questButton, &storyButton,
                                                &puzzleButton, &exitButton, &changeProfileButton, &profileArrowButton})
        button->reset();
    profileNameLabel.reset();
    for (std::unique_ptr<CGuiImage>* image :
         {&profileButtonFrameImage, &profileFrameImage, &frameImage, &templePictureImage})
        image->reset();
    // Comes after the buttons, which held plain pointers to the hover scenes.
    for (std::unique_ptr<kiln::VTAScene>* scene :
         {&leafScene, &templeHoverScene, &profileHoverScene, &bigHoverScene, &smallHoverScene, &leavesAnimScene,
          &leavesStaticScene, &fallingLeavesScene, &godraysScene, &sparksScene, &sparks2Scene, &dustScene,
          &causticScene})
        scene->reset();
    // The references let the loop clear the members themselves; a list of plain pointers would
    // clear copies and leave the members dangling.
    for (kiln::WebMVideo*& video : {std::ref(logoDropVideo), std::ref(logoRoundVideo)}) {
        if (!video) continue;
        video->stop();
        video->release();
        video = nullptr;
    }
    pendingScreen.reset();
}

void MainScreen::Reload() {
    // A rectangle keeps the size it was made with, so a changed window needs a new one.
    if (fadeRect) fadeRect->release();
    fadeRect = new kiln::ColorRect(wpx(1920), hpx(1080));
    if (templeIn3D()) reloadTemple();
    if (frameImage)
        frameImage->SetPicture(
            pictureResource(narrowWindow() ? "main_menu_frame_5x4_picture" : "main_menu_frame_8x5_picture"));
    loadLeaves();
    // Follows the frame's new picture, because the buttons are anchored to the frame and the
    // chains are measured from the buttons.
    placeButtons();
    // A running flight is abandoned: the menu stays.
    flightTarget = kNoFlight;
    if (profileFrameImage) profileFrameImage->SetPicture(pictureOf(buttonsAtlas, "profile_frame.png"));
    if (profileButtonFrameImage)
        profileButtonFrameImage->SetPicture(pictureOf(buttonsAtlas, "profile_button_frame.png"));
    if (changeProfileButton) changeProfileButton->SetPicture(pictureOf(buttonsAtlas, "profile_button_active.png"));
}

void MainScreen::Show() {
    BaseScreen::Show();
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    // Needs both the answer to the notice and a profile still marked corrupted. The profile screen
    // is told which slot to drop, and the rest of the refresh is skipped.
    if (corruptNoticeAnswered && profile.corrupted) {
        auto screen = std::make_unique<ProfileScreen>();
        screen->DropCorruptProfile(static_cast<int16_t>(profile.slot));
        pushScreen(std::move(screen), true, true, 1.0f);
        return;
    }
    // The name and the locks may have changed while another screen was on top.
    if (profileNameLabel) profileNameLabel->SetText(profile.name);
    RefreshLocks();
    if (templeIn3D()) {
        reloadTemple();
        // Starts the decoration's clock anew, and with it the turns of the sparks and falling
        // leaves.
        shownTime = 0;
    }
}

// ---- Locks.

void MainScreen::RefreshLocks() {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    // Copies the locks, then looks for ones that can now be lifted. An unlock stays pending until
    // updateChains has played it to the end and marked it finished in the profile, so one that was
    // interrupted is played again.
    questLocked = profile.questLocked;
    puzzleLocked = profile.puzzleLocked;
    questUnlockPending = !profile.questUnlockAnimFinished;
    puzzleUnlockPending = !profile.puzzleUnlockAnimFinished;
    if (puzzleLocked) {
        // While a lock holds there is nothing to break. This keeps the hanging chain and the
        // breaking one from being drawn on the same button.
        puzzleUnlockPending = false;
        const bool anyOpen = !profile.storyLockSpring || !profile.storyLockIce || !profile.storyLockDudodaruvo ||
                             !profile.storyLockCatchTheFrog || !profile.storyLockArcheology ||
                             !profile.storyLock3Mechanics;
        // One open story lock out of the six is enough to free the puzzle mode.
        if (anyOpen) {
            // Sets the screen's copy and the profile together, so the next refresh does not unlock
            // it a second time.
            puzzleLocked = profile.puzzleLocked = false;
            puzzleUnlockPending = true;
            profile.puzzleUnlockAnimFinished = false;
        }
    }
    if (questLocked) {
        questUnlockPending = false;
        // The quest mode depends on a single story lock.
        if (!profile.storyLockQuest) {
            questLocked = profile.questLocked = false;
            questUnlockPending = true;
            profile.questUnlockAnimFinished = false;
        }
    }
    // Only the hover goes: a click on a locked button still reaches OnEvent, which explains the
    // lock.
    if (puzzleButton) puzzleButton->SetHoverDisabled(puzzleLocked);
    if (questButton) questButton->SetHoverDisabled(questLocked);
}

// ---- Frame.

void MainScreen::Update(float dt) {
    // Kept for Draw, which moves the temple, the tweens and the particles by the same step.
    lastDt = dt;
    shownTime += dt;
    kiln::clearActiveWidgets();
    if (templeIn3D()) ZigguratModel::getInstance().Update(dt);
    dragIdleTime += dt;
    if (dragIdleTime > 0 && templeIn3D()) {
        // The turning settles back to speed 1 two seconds after the last drag.
        ZigguratModel& temple = ZigguratModel::getInstance();
        // Each frame closes a tenth of the gap to 1: a speed of 3 becomes 2.8, then 2.62.
        temple.turnSpeed = 0.9f * temple.turnSpeed + 0.1f;
        temple.zoom = 1.0f;
    }
    // Stands before the early returns below, so the logo keeps playing under a popup request and
    // at the end of a flight.
    updateLogo(dt);

    CPlayerProfile& profile = CPlayerProfile::getInstance();
    // The name stays unapproved until the popup answers, so without the test of `active` a new
    // popup would be pushed on every frame.
    if (profile.nameNotApproved && active) {
        auto popup = std::make_unique<ProfileCreationScreen>(this, kCreationRequest);
        popup->SetName(profile.name);
        pushScreen(std::move(popup), false, false, 1.0f);
        return;
    }
    if (flightTarget != kNoFlight && flightTimeline.IsFinished()) {
        // The flight's own fade already covers the window here, so the switch does not wait for
        // another fade-out. The queued flag keeps later frames from asking again.
        if (!flightSwitchQueued) switchToFlightTarget(false);
        return;
    }
    // These clocks run on during a flight, up to the frame that finds it finished.
    updateSlide(dt);
    updateChains(dt);
    cloudTimeline.Advance(dt);
    zoomTimeline.Advance(dt);
    flightTimeline.Advance(dt);
    leafTimeline.Advance(dt);
    for (CGuiButton* button : {achievementsButton.get(), moreButton.get(), questButton.get(), storyButton.get(),
                               puzzleButton.get(), exitButton.get(), changeProfileButton.get()})
        if (button) button->UpdateHover(dt);
}

// Runs the logo in stages: the drop video once, a pause of 4 seconds, the round video once, then
// pause and round video in turn for as long as the menu lives.
void MainScreen::updateLogo(float dt) {
    if (!logoDropVideo || !logoRoundVideo) return;
    {
        // The inner block gives this lock back before the second video's lock is taken, so the two
        // are not held together.
        std::lock_guard<std::recursive_mutex> hold(logoDropVideo->videoLock());
        if (!logoDropVideo->hasEnded()) {
            if (logoDropVideo->playing) logoDropVideo->advance(dt);
            return;
        }
    }
    if (!logoPauseTimeline.IsFinished()) {
        logoPauseTimeline.Advance(dt);
        return;
    }
    std::lock_guard<std::recursive_mutex> hold(logoRoundVideo->videoLock());
    if (logoRoundVideo->playing) logoRoundVideo->advance(dt);
    if (logoRoundVideo->hasEnded()) {
        // Rewound as soon as it ends, so the first picture stands through the pause that Reset
        // starts.
        logoRoundVideo->play();
        logoRoundVideo->setPlayTime(0);
        logoPauseTimeline.Reset();
    }
}

void MainScreen::updateSlide(float dt) {
    if (!profileFrameImage || !profileArrowButton) return;
    // The frame that takes the time past 1 still places the panel; the next one comes here, gives
    // the arrow its new picture and tooltip, and makes it respond to hovering again.
    if (slideTime > 1.0f) {
        const bool wasIn = slideDirection > 0;
        profileArrowButton->SetHoverPicture(pictureOf(buttonsAtlas, wasIn ? "R_glow.png" : "L_glow.png"));
        profileArrowButton->SetTooltipText(
            kiln::LocaleManager::getInstance().getText(wasIn ? "mainmenu_profile_arrow1" : "mainmenu_profile_arrow2"));
        profileArrowButton->SetHoverDisabled(false);
        slideDirection = 0;
        slideTime = 0;
    }
    // A direction of 1 brings the panel in, -1 sends it out, and 0 means it rests.
    if (slideDirection == 0) return;
    slideTime += dt;
    // The slide takes one second, so its time serves directly as the 0 to 1 argument.
    const float x = SlideAnchor(profileAnchor.GetAnchorX(), slideTime, slideDirection > 0);
    profileFrameImage->SetAnchor(GuiAnchor(x, 0.5f, 0.0f, 0.5f));
    SetArrowFrame(slideTime, slideDirection > 0);
}

void MainScreen::SetArrowFrame(float t, bool opening) {
    if (!profileArrowButton) return;
    const int n = ArrowFrame(t, opening);
    kiln::Picture* p =
        opening ? pictureOf(arrowLeftAtlas, frameName("left", n)) : pictureOf(arrowRightAtlas, frameName("right", n));
    // A missing frame keeps the previous picture instead of blanking the arrow.
    if (p) profileArrowButton->SetPicture(p);
}

void MainScreen::updateChains(float dt) {
    // The idle phase runs only while a chain hangs, and one phase serves both chains, so they
    // swing in step.
    if (questLocked || puzzleLocked) {
        chainIdlePhase += kChainLoopsPerSecond * dt;
        if (chainIdlePhase > 1.0f) chainIdlePhase = 0;
    }
    if (!questUnlockPending && !puzzleUnlockPending) return;
    // Both unlocks share these timers: a second of pulling, then a second of breaking. If the two
    // are pending at once, they play together and end in the same frame.
    chainPullTime += dt;
    if (chainPullTime <= 1.0f) return;
    chainBreakTime += dt;
    if (chainBreakTime <= 1.0f) return;
    // Reset for a later unlock, which would otherwise start at its end.
    chainPullTime = chainBreakTime = 0;
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    if (questUnlockPending) {
        questUnlockPending = false;
        // From now on RefreshLocks no longer finds this unlock pending.
        profile.questUnlockAnimFinished = true;
    }
    if (puzzleUnlockPending) {
        puzzleUnlockPending = false;
        profile.puzzleUnlockAnimFinished = true;
    }
}

void MainScreen::FixedUpdate(float step) {
    for (CGuiButton* button :
         {achievementsButton.get(), moreButton.get(), questButton.get(), storyButton.get(), puzzleButton.get(),
          exitButton.get(), profileArrowButton.get(), changeProfileButton.get()})
        if (button) button->Update(step);
}

// ---- Input.

void MainScreen::HandleEvent(const InputEvent& event) {
    // During a flight the buttons get no input. A click or a key press cuts it short with an
    // ordinary fade-out, and once it has finished or the switch is queued, events are dropped.
    if (flightTarget != kNoFlight) {
        if (flightTimeline.IsFinished() || flightSwitchQueued) return;
        if (event.type == kInputButtonDown || event.type == kInputKeyDown) switchToFlightTarget(true);
        return;
    }
    // The temple drag: the temple turns with the pointer while the button is held.
    const float dx = event.x - g_lastPointerX;
    // Updated on every event, not just while dragging, so a drag starts from where the button went
    // down and does not jump.
    g_lastPointerX = event.x;
    g_lastPointerY = event.y;
    if (event.type == kInputButtonDown) g_dragging = true;
    if (event.type == kInputButtonUp) g_dragging = false;
    if (event.type == kInputPointerMoved && g_dragging) {
        // Counts up to 0 in Update, which holds back the settling for two seconds after the last
        // move.
        dragIdleTime = -2.0f;
        // Moving 10 pixels to the right adds -2.5 to the turning speed.
        if (templeIn3D()) ZigguratModel::getInstance().AddTurnSpeed(dx * -0.25f);
    }

    // The first four buttons all see the event, even if one of them uses it. If the more button
    // took it, the remaining four are passed over, as another screen has been pushed.
    bool moreTook = false;
    for (CGuiButton* button :
         {profileArrowButton.get(), changeProfileButton.get(), achievementsButton.get(), moreButton.get()}) {
        if (!button) continue;
        const bool handled = button->HandleEvent(&event);
        if (button == moreButton.get()) moreTook = handled;
    }
    if (moreTook) return;
    for (CGuiButton* button : {questButton.get(), storyButton.get(), puzzleButton.get(), exitButton.get()})
        if (button) button->HandleEvent(&event);
    // OnEvent only parks the achievements screen; the switch is made here, after the buttons have
    // finished with the event.
    if (pendingScreen) {
        switchScreen(std::move(pendingScreen), true, true, 1.0f);
    }
}

void MainScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (sender == exitButton.get()) {
        pushExitQuestion();
    } else if (sender == storyButton.get()) {
        StartFlight(kStoryFlight);
    } else if (sender == questButton.get()) {
        // A locked mode answers with a notice instead of a flight; the puzzle button below does
        // the same.
        if (questLocked)
            pushNotice("locked_mech_quest");
        else
            StartFlight(kQuestFlight);
    } else if (sender == puzzleButton.get()) {
        if (puzzleLocked)
            pushNotice("locked_mech_puzzle");
        else
            StartFlight(kPuzzleFlight);
    } else if (sender == achievementsButton.get()) {
        if (std::unique_ptr<BaseScreen> screen = openScreenRoute(ScreenRoute::Achievements)) {
            pendingScreen = std::move(screen);
        } else {
            KILN_WARNING("MainScreen: no achievements screen yet; the menu stays\n");
        }
    } else if (sender == moreButton.get()) {
        pushScreen(std::make_unique<MoreScreen>(), true, true, 1.0f);
    } else if (sender == profileArrowButton.get()) {
        // Reads the panel's present place: about 0.78 means it is in and is now sent out, while
        // 0.9945, where a slide out ends, brings it back. The leaf plays on the way out only.
        if (profileFrameImage && profileFrameImage->GetAnchor().GetAnchorX() < 0.99f) {
            leafTimeline.Reset();
            slideDirection = -1;
        } else {
            slideDirection = 1;
        }
        // Stays off until updateSlide ends the slide.
        profileArrowButton->SetHoverDisabled(true);
    } else if (sender == changeProfileButton.get()) {
        pushScreen(std::make_unique<ProfileScreen>(), true, true, 1.0f);
    }
}

void MainScreen::pushExitQuestion() {
    auto question = std::make_unique<ConfirmationScreen>(this, kExitRequest);
    question->SetText(kiln::LocaleManager::getInstance().getText("exit_confirmation"));
    pushScreen(std::move(question), false, false, 1.0f);
}

void MainScreen::pushNotice(const char* key) {
    // Made without a listener or request id, so no answer comes back to OnScreenResult.
    auto notice = std::make_unique<ConfirmationScreen>();
    notice->SetText(kiln::LocaleManager::getInstance().getText(key));
    notice->SetButtons(ConfirmationScreen::kYes);
    pushScreen(std::move(notice), false, false, 1.0f);
}

void MainScreen::OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    if (requestId == kCreationRequest) {
        // Zero means the popup was cancelled, and the player is asked about leaving the game. The
        // name stays unapproved, so if the player stays, Update brings the popup back.
        if (result == 0) {
            pushExitQuestion();
            return;
        }
        const auto* popup = dynamic_cast<ProfileCreationScreen*>(sender);
        // If the sender is not the creation popup, the difficulty falls back to not hard.
        profile.SetHardDifficulty(popup && popup->IsHard());
        // For this request a result other than zero is the address of the entered name, so it is
        // copied into the profile right away.
        const auto& entered = *reinterpret_cast<const std::u16string*>(result);
        profile.name = entered.empty() ? kiln::LocaleManager::getInstance().getText("default_name") : entered;
        profile.nameNotApproved = false;
        if (profileNameLabel) profileNameLabel->SetText(profile.name);
    } else if (requestId == kCorruptNoticeRequest) {
        // Only noted here; Show does the work.
        corruptNoticeAnswered = true;
    } else if (result != 0 && kiln::DeviceManager::exists()) {
        // What is left is the exit question, where any answer but zero quits.
        kiln::DeviceManager::getInstance().quit();
    }
}

// ---- Flights.

std::unique_ptr<BaseScreen> MainScreen::flightScreen(int target) {
    // Builds the screen a flight leads to. An unknown target gives null, which
    // switchToFlightTarget handles like a screen that could not be made.
    ScreenRequest request;
    switch (target) {
        case kStoryFlight:
            request.route = ScreenRoute::StoryMap;
            break;
        case kQuestFlight:
            request.route = ScreenRoute::QuestMap;
            break;
        case kPuzzleFlight:
            // The main menu plays the goddess intro.
            request.route = ScreenRoute::PuzzleHub;
            request.playIntro = true;
            break;
        default:
            return nullptr;
    }
    return openScreenRoute(request);
}

bool MainScreen::StartFlight(int target) {
    if (target < kStoryFlight || target > kPuzzleFlight) return false;
    // Tested before any state changes, so a refusal leaves the menu as it was.
    if (!screenRouteHook()) {
        KILN_WARNING("MainScreen: no %s screen yet; the menu stays\n", kFlights[target].name);
        return false;
    }
    flightTarget = target;
    flightSwitchQueued = false;
    flightTimeline.Clear();
    for (float seconds : kFlights[target].segments) flightTimeline.AddSegment(seconds);
    zoomTimeline.Clear();
    // A hold of 2 seconds and a zoom of 0.7. For the story flight the two add up to its first
    // segment of 2.7, so the fade begins as the zoom ends.
    zoomTimeline.AddSegment(2.0f);
    zoomTimeline.AddSegment(0.7f);
    if (target == kQuestFlight) {
        cloudTimeline.Clear();
        // The cloud waits a second and then has 3 seconds to form; the quest flight lasts 3.3, so
        // the switch comes before the cloud's end.
        cloudTimeline.AddSegment(1.0f);
        cloudTimeline.AddSegment(3.0f);
    }
    if (templeIn3D())
        ZigguratModel::getInstance().SetState(kFlights[target].templeState);
    else
        switchToFlightTarget(true);
    if (kiln::Sound* flying = sounds.get("camera_flying"); flying && !flying->isPlaying()) flying->play();
    return true;
}

void MainScreen::switchToFlightTarget(bool waitFadeOut) {
    const int target = flightTarget;
    std::unique_ptr<BaseScreen> screen = flightScreen(target);
    if (!screen) {
        KILN_WARNING("MainScreen: the %s screen could not be made; the menu stays\n", kFlights[target].name);
        // Giving up the target returns input, zoom and fade to normal, so a failure leaves a
        // working menu.
        flightTarget = kNoFlight;
        return;
    }
    switchScreen(std::move(screen), waitFadeOut, false, 1.0f);
    flightSwitchQueued = true;
}

float MainScreen::zoom() const {
    // The timeline keeps its values from an earlier flight, so an abandoned one must not leave the
    // menu enlarged.
    if (flightTarget == kNoFlight) return 1.0f;
    // Grows from 1 to 3 during the timeline's second segment and is still 1 through the hold
    // before it.
    return 1.0f + 2.0f * zoomTimeline.GetSegmentProgress(1, kiln::kCurveSquareRise);
}

// ---- Drawing.

void MainScreen::Draw() {
    // Paints from back to front: background, cloud, frame and buttons, decoration, logo and
    // profile panel, leaf, fade. Between layers the queue is flushed and the depth cleared, so a
    // later layer covers the earlier ones.
    if (!frameImage) return;
    kiln::Renderer* renderer = kiln::currentRenderer();
    if (renderer) {
        auto* technique = dynamic_cast<kiln::RenderTechniqueResource*>(
            kiln::ResourceManager::getInstance().getResource("base_shader_technique"));
        if (technique && technique->technique()) renderer->setTechnique(technique->technique());
    }
    DrawBackground();

    // The cloud is drawn unzoomed, as it scales itself.
    setOrtho(1.0f);
    if (flightTarget == kQuestFlight) drawFlightCloud();

    setOrtho(zoom());
    frameImage->Draw();
    for (CGuiButton* button : {achievementsButton.get(), moreButton.get(), questButton.get(), storyButton.get(),
                               puzzleButton.get(), exitButton.get()})
        if (button) button->Draw();
    if (questLocked || puzzleLocked) DrawLockedChains();
    if (questUnlockPending || puzzleUnlockPending) DrawChainBreak();
    // What was queued has to be drawn before DrawDecoration replaces the projection with its
    // camera.
    kiln::flushDrawQueue(0, 0, -1);
    clearDepth();

    DrawDecoration();

    // Tweens and emitters are moved on here rather than in Update, with the step Update kept.
    kiln::updatePictureTweens(2, lastDt);
    kiln::updateEmitterTweens(kiln::kAllEmitterLayers, lastDt);
    kiln::updateVTASceneTweens(2, lastDt);
    kiln::updateEmitterLayer(kiln::kAllEmitterLayers, lastDt);
    kiln::flushDrawQueue(0, 0, -1);
    clearDepth();

    // The decoration left its own camera in force, so the window projection is set again.
    setOrtho(zoom());
    kiln::WebMVideo* logo = logoDropVideo;
    // The round video takes over as soon as the drop has ended, so it also stands through the
    // pauses.
    if (logoDropVideo && logoDropVideo->hasEnded()) logo = logoRoundVideo;
    if (logo) logo->enqueue(kiln::Matrix4::translation(wpx(960), hpx(150), 0.0f));

    // No null tests are needed: Load makes these widgets along with the frame tested at the top.
    profileFrameImage->Draw();
    profileNameLabel->Draw();
    profileButtonFrameImage->Draw();
    changeProfileButton->Draw();
    profileArrowButton->Draw();
    // A pass of its own after all the buttons, so no tooltip is covered by a button drawn later.
    for (CGuiButton* button :
         {achievementsButton.get(), moreButton.get(), questButton.get(), storyButton.get(), puzzleButton.get(),
          exitButton.get(), profileArrowButton.get(), changeProfileButton.get()})
        if (button) button->DrawTooltip();

    // Shown from the moment OnEvent resets the timeline until the model's length has passed.
    if (leafScene && !leafTimeline.IsFinished()) {
        // Turned upright about the x axis, over the panel.
        kiln::Matrix4 m = kiln::Matrix4::identity();
        m.at(1, 1) = 0.0f;
        m.at(1, 2) = 1.0f;
        m.at(2, 1) = -1.0f;
        m.at(2, 2) = 0.0f;
        m.at(3, 0) = wpx(1360);
        m.at(3, 1) = hpx(470);
        leafScene->drawNow(m, leafTimeline.GetTimeInSegment(0), 0.0f, false, 0xFFFFFFFF);
    }
    kiln::flushDrawQueue(0, 0, -1);

    // Comes last, so the colour covers the whole menu.
    drawFlightFade();
}

void MainScreen::DrawBackground() {
    if (templeIn3D()) {
        ZigguratModel::getInstance().Draw(kiln::Matrix4::identity(), lastDt);
        return;
    }
    // The flat picture is drawn without the flight's zoom. It is flushed and its depth cleared, so
    // the menu that follows covers it.
    setOrtho(1.0f);
    if (templePictureImage) templePictureImage->Draw();
    kiln::flushDrawQueue(0, 0, -1);
    clearDepth();
}

// Drawn on every machine, over the flat temple picture too.
void MainScreen::DrawDecoration() {
    kiln::Renderer* renderer = kiln::currentRenderer();
    if (!renderer) return;
    // The camera is built anew on each frame from the window's present size.
    const std::unique_ptr<kiln::Camera> camera =
        makeAmbienceCamera(guiWindowWidth(), guiWindowHeight(), kDecorationFieldOfView);
    applyCameraOnce(*renderer, *camera);
    // The particles take the view set just above, so this must follow the camera.
    handViewToParticles(*renderer);

    // Along the camera's direction (target minus position).
    constexpr float kDx = 0.0f, kDy = 1024.0f, kDz = 0.0f;
    const DecorationPass pass = DecorationDraws();
    for (const DecorationDraw& draw : pass.leaves)
        draw.scene->enqueue(draw.world, draw.time, draw.time, false, 0xFFFFFFFF);
    // The leaves are drawn out and their depth cleared before the front pass, so dust, light and
    // sparks are not hidden behind them.
    kiln::flushDrawQueue(kDx, kDy, kDz);
    renderer->clearDepth();
    for (const DecorationDraw& draw : pass.front)
        draw.scene->enqueue(draw.world, draw.time, draw.time, false, 0xFFFFFFFF);
    // The layer's emitters join the same queue as the front scenes and are drawn by the flush
    // below.
    if (kiln::MP_Manager* particles = kiln::MP_Manager::current())
        static_cast<void>(particles->renderEmitters(kDecorationParticleLayer));
    kiln::flushDrawQueue(kDx, kDy, kDz);
}

void MainScreen::DrawLockedChains() {
    const int n = ChainIdleFrame(chainIdlePhase);
    // The 61 idle frames are split over two atlases: 1 to 41 in the first, 42 to 61 in the second.
    kiln::Picture* p =
        n <= 41 ? pictureOf(chainIdle1Atlas, frameName("idle", n)) : pictureOf(chainIdle2Atlas, frameName("idle", n));
    if (!p) return;
    if (questLocked) p->enqueue(questChainMatrix);
    if (puzzleLocked) p->enqueue(puzzleChainMatrix);
}

void MainScreen::DrawChainBreak() {
    // The sound is tied to the first frame that is drawn, and the flag keeps the following frames
    // from starting it again.
    if (!chainBreakSoundPlayed) {
        if (kiln::Sound* chains = sounds.get("chains_break")) chains->play();
        chainBreakSoundPlayed = true;
    }
    kiln::Picture* p = nullptr;
    // `chainPullTime` stays above 1 during the break, so this test alone picks the stage.
    if (chainPullTime <= 1.0f) {
        p = pictureOf(chainPullAtlas, frameName("pull", ChainPullFrame(chainPullTime)));
    } else {
        const int n = ChainBreakFrame(chainBreakTime);
        // Break frames 1 to 23 are in the first atlas and 24 to 37 in the second: a break time of
        // 0.6 gives frame 23, and 0.65 gives 25.
        p = pictureOf(n <= 23 ? chainBreak1Atlas : chainBreak2Atlas, frameName("break", n));
    }
    if (!p) return;
    if (questUnlockPending) p->enqueue(questChainMatrix);
    if (puzzleUnlockPending) p->enqueue(puzzleChainMatrix);
}

void MainScreen::drawFlightCloud() {
    if (!cloudPicture) return;
    const float p = cloudTimeline.GetSegmentProgress(1, kiln::kCurveCosineRise);
    // The cloud thickens fast and stops at 0.7: from p = 0.35 on, alpha stays at 178 of 255.
    const auto alpha = static_cast<uint32_t>(255.0f * std::min(2.0f * p, 0.7f));
    cloudPicture->setColor((alpha << 24) | 0xFFFFFFu);
    kiln::Matrix4 m = kiln::Matrix4::translation(wpx(960), hpx(540), 0.0f);
    // Shrinks from 2.2 to 1.2 times its size as p goes from 0 to 1.
    const float s = 2.2f - p;
    m.at(0, 0) = s;
    m.at(1, 1) = s;
    cloudPicture->enqueue(m);
    kiln::flushDrawQueue(0, 0, -1);
}

void MainScreen::drawFlightFade() {
    if (flightTarget == kNoFlight || !fadeRect) return;
    // Fully covered from the end of the fade segment until the switch.
    const float p = flightTimeline.GetSegmentProgress(1, kiln::kCurveLinearRise);
    // Nothing is drawn before the fade segment begins.
    if (p <= 0.0f) return;
    const auto alpha = static_cast<uint32_t>(255.0f * p);
    // The table's colour has no alpha of its own, so it goes in at the top: halfway through the
    // fade it is 127.
    fadeRect->setColor((alpha << 24) | kFlights[flightTarget].fadeColour);
    clearDepth();
    // Unzoomed, so the rectangle made for the full window fits it exactly.
    setOrtho(1.0f);
    fadeRect->drawNow(kiln::Matrix4::translation(wpx(960), hpx(540), 0.0f));
}
