/*
 * Builds the pause menu as a tree of anchored widgets and draws it in passes that differ in
 * projection and depth. Load hangs the title and frames on the background and each button on its
 * frame; Update advances one clock, from which Draw derives the flames, the frame scene and the
 * creatures. Input runs from HandleEvent through a button to OnEvent, which pops, switches or
 * pushes a screen. A leave takes a longer way: a question is pushed, OnScreenResult stores the
 * target, and the next Update or HandleEvent switches to it.
 */
#include "game/screens/round/PauseScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

#include "game/data/PlayerProfile.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/round/RoundNavigation.h"
#include "game/ui/Ambience.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"
#include "platform/particles/MagicParticles.h"

namespace {

constexpr const char* kAtlas = "pause_more_atlas";
constexpr const char* kEmitterName = "emitter_scene_particles";
constexpr int kEmitterLayer = 4;
// Passed on as the loading mode, so it must stay equal to kLoadingLeaveRound in LoadingScreen.h.
constexpr int kLoadingLeavingRound = 2;

// Shares its index with kCreatureLoops and the creatures array; an entry moved here must move
// there too.
constexpr const char* kCreatureNames[PauseScreen::kCreatureCount] = {
    "bug_1_vta",  "bug_3_vta",  "butterfly_1_vta", "butterfly_2_vta", "butterfly_3_vta",
    "leaf_1_vta", "leaf_2_vta", "leaf_3_vta",      "leaf_4_vta"};

// Where each creature's loop stands at clock t: an offset and a period, the
// first two drawn behind the menu, the others over it.
struct CreatureLoop {
    // The loop time is fmod(clock + offset, period): with {10, 30}, clock 0 stands at 10 and clock
    // 25 at 5.
    float offset, period;
};
constexpr CreatureLoop kCreatureLoops[PauseScreen::kCreatureCount] = {{10, 30}, {5, 25}, {10, 15}, {10, 25}, {5, 25},
                                                                      {0, 20},  {3, 18}, {5, 22},  {7, 16}};

struct FrameLayout {
    float x, y;
    const char* picture;
    float depth;
};
// Indexed by the Button enum. The picture numbers do not follow it: kHelp, index 2, takes
// button_frame5.png. Each frame has a depth of its own, 0.01 apart.
constexpr FrameLayout kFrames[PauseScreen::kButtonCount] = {
    {0.5f, 0.2532f, "button_frame1.png", -0.55f},    {0.5f, 0.3703f, "button_frame2.png", -0.56f},
    {0.4961f, 0.4831f, "button_frame5.png", -0.57f}, {0.4984f, 0.5972f, "button_frame4.png", -0.58f},
    {0.5016f, 0.7002f, "button_frame6.png", -0.59f}, {0.4992f, 0.833f, "button_frame3.png", -0.6f},
};

struct ButtonLayout {
    float x, y;
    // Spliced into four picture names in Load: "02" gives buttons_active_02.png and its disabled,
    // pressed and hover versions.
    const char* number;
    const char* caption;
    const char* tooltip;
};
constexpr ButtonLayout kButtons[PauseScreen::kButtonCount] = {
    {0.5047f, 0.4292f, "01", "resume", "pause_resume"}, {0.5f, 0.4598f, "02", "replay", "pause_restart"},
    {0.5251f, 0.445f, "05", "help", "pause_help"},      {0.5188f, 0.4509f, "04", "options", "pause_settings"},
    {0.4984f, 0.5841f, "05", "map", "pause_map"},       {0.5031f, 0.4208f, "03", "main_menu", "pause_mainmenu"},
};

// Whole pixels: sx(400) in a window 1280 wide is floor(266.67) = 266. Negate the result, not the
// argument: there -sx(2) is -1, while sx(-2) would floor to -2.
float sx(float n) {
    return std::floor(guiWindowWidth() * n / 1920.0f);
}
float sy(float n) {
    return std::floor(guiWindowHeight() * n / 1080.0f);
}

kiln::Renderer* currentRenderer() {
    return kiln::DeviceManager::exists() ? kiln::DeviceManager::getInstance().getRenderer() : nullptr;
}

bool windowIs4x3Or5x4() {
    if (!kiln::DeviceManager::exists()) return false;
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    return device.isAspect4x3() || device.isAspect5x4();
}

kiln::Picture* pausePicture(const std::string& name) {
    return atlasPicture(kAtlas, name.c_str());
}

std::u16string text(const char* key) {
    return kiln::LocaleManager::getInstance().getText(key);
}

// The level-map button names the story's and the puzzles' level choice
// "levels", the quest map and the developer start "map".
bool levelMapIsLevels(int gameKind) {
    return gameKind == CPlayerProfile::GameStory || gameKind == CPlayerProfile::GamePuzzle;
}

// Row 3 is scaled as well, so a translation shrinks with the shape: 100 at scale 0.9 becomes 90.
// Column 3 is left alone to keep w unchanged.
void scaleRows(kiln::Matrix4& m, float s) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) m.at(row, column) *= s;
}

kiln::Matrix4 product(const kiln::Matrix4& a, const kiln::Matrix4& b) {
    kiln::Matrix4 out;
    kiln::multiplyMatrices(out, a, b);
    return out;
}

kiln::Matrix4 scaling(float k) {
    kiln::Matrix4 m = kiln::Matrix4::identity();
    m.m[0] = m.m[5] = m.m[10] = k;
    return m;
}

}  // namespace

void applyUniformScale(kiln::Matrix4& matrix, float s) {
    // Right-multiplying by Scale(s, s, s) scales the first three columns.
    scaleRows(matrix, s);
}

kiln::Matrix4 menuFrameMatrix() {
    kiln::Matrix4 m = kiln::Matrix4::identity();
    if (!kiln::DeviceManager::exists()) return m;
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    // The factors are ratios of aspects: 5:4 over 4:3 is 0.9375, and 16:10 over 16:9 is 0.9. Other
    // windows keep the identity.
    if (device.isAspect5x4())
        applyUniformScale(m, 0.9375f);
    else if (device.isAspect16x10())
        applyUniformScale(m, 0.9f);
    return m;
}

// Multiplies three sine waves of different speeds into a brightness factor f, and takes the scale
// from a fourth, slower one. Layer 0 at clock 0 has every wave at 0.5, so f = 0.75 x 0.75 x 0.75 =
// 0.42, alpha = 53 and scale = 1.125.
FlameLook flameLook(int layer, float clock) {
    static constexpr float kPhase[3] = {0.0f, 0.2f, 0.4f};
    static constexpr float kBase[3] = {1.1f, 1.0f, 0.9f};
    // Keeps the table reads in bounds: layer -1 is treated as 0 and layer 7 as 2.
    layer = layer < 0 ? 0 : layer > 2 ? 2 : layer;
    // One full turn per second, so the factors on d below are waves per second; the phases shift
    // the layers by 0.2 s each.
    const float d = 2.0f * std::numbers::pi_v<float> * (clock + kPhase[layer]);
    auto wave = [](float x) { return (std::sin(x) + 1.0f) / 2.0f; };
    const float slow = (wave(0.4f * d) + 1.0f) / 2.0f;
    float f = 0.0f;
    // No layer goes fully dark: f stays at or above 0.125 for layer 0, 0.075 for layer 1 and 0.08
    // for layer 2, and none exceeds 1.
    switch (layer) {
        case 0:
            f = (wave(1.1f * d) + 1.0f) / 2.0f * slow * ((wave(2.5f * d) + 1.0f) / 2.0f);
            break;
        case 1:
            f = (0.3f + 0.7f * wave(1.1f * d)) * slow * ((wave(2.5f * d) + 1.0f) / 2.0f);
            break;
        default:
            f = (0.2f + 0.8f * wave(1.1f * d)) * slow * (0.8f + 0.2f * wave(2.5f * d));
            break;
    }
    FlameLook look;
    // Half of full opacity is the ceiling, so alpha ends at 127.
    look.alpha = static_cast<int>(255.0f * 0.5f * f);
    look.scale = kBase[layer] + 0.05f * wave(0.1f * d);
    return look;
}

PauseScreen::PauseScreen() {
    opaque = true;
}

PauseScreen::~PauseScreen() {
    // Works after an earlier Unload too, since the resets accept null and the emitter pointer is
    // cleared. Unload leaves pendingScreen alone, hence the separate reset below.
    PauseScreen::Unload();
    // A leave that was answered but never switched to goes with the screen.
    pendingScreen.reset();
}

// The order of building matters: the background comes before the title and frames anchored to it,
// and each frame before its button.
void PauseScreen::Load() {
    const bool narrow = windowIs4x3Or5x4();
    background = std::make_unique<CGuiImage>(GuiAnchor(0.5f, 0.5f));
    background->SetPicture(pictureResource(narrow ? "menu_relief_bg_5x4" : "menu_relief_bg_8x5"));
    background->SetDepth(-0.8f);

    title = std::make_unique<CGuiLabel>(GuiAnchor(0.5f, narrow ? 0.075f : 0.105f, background.get()));
    title->SetText(text("pause"));
    title->SetSize(sx(400), sy(100));
    title->SetFont("header_font");
    title->SetScale(0.9f, 0.9f);

    for (int i = 0; i < kButtonCount; ++i) {
        frames[i] = std::make_unique<CGuiImage>(GuiAnchor(kFrames[i].x, kFrames[i].y, background.get()));
        frames[i]->SetPicture(pausePicture(kFrames[i].picture));
        frames[i]->SetDepth(kFrames[i].depth);
    }
    // One scene serves all six buttons, which get only a raw pointer, so it must exist before the
    // loop below and outlive them.
    hoverScene = makeVtaScene("pause_more_hover_vta", true);

    const int gameKind = CPlayerProfile::getInstance().gameKind;
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonLayout& layout = kButtons[i];
        auto button = std::make_unique<CGuiButton>(GuiAnchor(layout.x, layout.y, frames[i].get()));
        const std::string number = layout.number;
        button->SetPicture(pausePicture("buttons_active_" + number + ".png"));
        button->SetDisabledPicture(pausePicture("buttons_disable_" + number + ".png"));
        button->SetPressedPicture(pausePicture("buttons_pressed_" + number + ".png"));
        button->SetHoverPicture(pausePicture("buttons_hover_" + number + ".png"));
        button->SetHoverScene(hoverScene.get());
        // Every button registers with the same 0; OnEvent tells them apart by the sender's
        // address.
        button->SetListener(this, 0);
        button->SetFont("menu_font");
        const bool levels = i == kLevelMap && levelMapIsLevels(gameKind);
        button->SetText(text(levels ? "levels" : layout.caption));
        button->SetTooltipText(text(levels ? "pause_levels" : layout.tooltip));
        if (i != kLevelMap) button->SetPressOffset(-sx(2), sy(4));
        buttons[i] = std::move(button);
    }

    frameScene = makeVtaScene(narrow ? "pause_more_frame_4x3_vta" : "pause_more_frame_vta", true);
    frameMatrix = menuFrameMatrix();

    emitter = nullptr;
    if (kiln::MP_Manager* particles = kiln::MP_Manager::current()) {
        // The preset serves only as a source. The screen works on a duplicate in its own layer, so
        // stopping or deleting it does not touch the preset.
        if (kiln::MP_Emitter* source = particles->findEmitter(kEmitterName)) {
            emitter = particles->getEmitter(particles->duplicateEmitter(source->id, kEmitterLayer));
            if (emitter) {
                emitter->setScale(guiWindowHeight() * 1.5f / 1080.0f);
                emitter->setState(1);
            }
        }
    }
    // Reached without a particle manager, without the preset or when the copy fails. The emitter
    // is then null, and each later use tests for that.
    if (!emitter) KILN_WARNING("PauseScreen: there is no emitter '%s': the pause shows no motes\n", kEmitterName);

    for (int i = 0; i < kCreatureCount; ++i) creatures[i] = makeVtaScene(kCreatureNames[i], true);
}

// The buttons go before hoverScene, whose raw pointer they were given. The emitter belongs to the
// particle manager and is deleted there by id; if the manager is gone, the pointer is just
// dropped.
void PauseScreen::Unload() {
    background.reset();
    for (std::unique_ptr<CGuiButton>& button : buttons) button.reset();
    for (std::unique_ptr<CGuiImage>& frame : frames) frame.reset();
    frameScene.reset();
    hoverScene.reset();
    title.reset();
    if (emitter) {
        if (kiln::MP_Manager* particles = kiln::MP_Manager::current()) particles->deleteEmitter(emitter->id);
        emitter = nullptr;
    }
    for (std::unique_ptr<kiln::VTAScene>& scene : creatures) scene.reset();
}

void PauseScreen::Show() {
    // Sets the motes going again after OnEvent stopped them for the options screen.
    if (emitter) emitter->setState(1);
}

void PauseScreen::Update(float dt) {
    clock += dt;
    // Kept for Draw, which advances the motes by it.
    lastFrameTime = dt;
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->UpdateHover(dt);
    // Stands last, so that nothing here runs on this screen after the switch.
    SwitchToPendingScreen();
}

void PauseScreen::FixedUpdate(float step) {
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->Update(step);
}

void PauseScreen::HandleEvent(const InputEvent& event) {
    // Resume is asked first, and an event it takes reaches no other button. Otherwise the
    // remaining five are all offered the event, even if one of them takes it.
    if (buttons[kResume] && !buttons[kResume]->HandleEvent(&event)) {
        for (int i : {kHelp, kOptions, kRestart, kLevelMap, kMainMenu})
            if (buttons[i]) buttons[i]->HandleEvent(&event);
    }
    SwitchToPendingScreen();
}

void PauseScreen::OnEvent(CGuiContainer* sender, int /*kind*/, int /*id*/) {
    if (sender == buttons[kResume].get()) {
        popScreen(true, true);
    } else if (sender == buttons[kRestart].get()) {
        // The profile and the settings still hold the level: a new round host replays it.
        switchScreen(std::make_unique<GameScreen>(), true, true, 1.0f);
    } else if (sender == buttons[kHelp].get()) {
        // The route is opened before anything else changes, so a missing screen leaves the menu as
        // it was.
        std::unique_ptr<BaseScreen> help = openScreenRoute(ScreenRoute::Help);
        if (!help) {
            KILN_WARNING("PauseScreen: there is no help screen to show\n");
            return;
        }
        pushScreen(std::move(help), true, true, 1.0f);
    } else if (sender == buttons[kOptions].get()) {
        std::unique_ptr<BaseScreen> options = openScreenRoute(ScreenRoute::Options);
        if (!options) {
            KILN_WARNING("PauseScreen: there is no options screen to show\n");
            return;
        }
        if (emitter) emitter->setState(0);
        pushScreen(std::move(options), true, true, 1.0f);
    } else if (sender == buttons[kLevelMap].get() || sender == buttons[kMainMenu].get()) {
        // The request id comes back in OnScreenResult and is the only record of which button
        // asked.
        auto question = std::make_unique<ConfirmationScreen>(
            this, sender == buttons[kMainMenu].get() ? kAskMainMenu : kAskLevelMap);
        question->SetText(text("main_menu_confirmation"));
        pushScreen(std::move(question), false, false, 1.0f);
    }
}

void PauseScreen::OnScreenResult(BaseScreen* /*sender*/, int requestId, intptr_t result) {
    // A zero answer declines the leave and the menu stays.
    if (result == 0) return;
    std::unique_ptr<BaseScreen> target;
    if (requestId == kAskMainMenu) {
        target = createMainMenuScreen();
    } else if (requestId == kAskLevelMap) {
        const CPlayerProfile& profile = CPlayerProfile::getInstance();
        target = createLevelMapScreen(profile.gameKind, profile.mechanicsName);
    }
    // A map or menu that could not be made leaves pendingScreen as it was.
    if (!target) return;
    pendingScreen = std::move(target);
}

void PauseScreen::SwitchToPendingScreen() {
    if (!pendingScreen) return;
    // The move empties pendingScreen before the switch runs, so a further call from Update or
    // HandleEvent returns at once.
    switchScreen(behindLoadingScreen(kLoadingLeavingRound, std::move(pendingScreen)), true, true, 1.0f);
}

void PauseScreen::DrawCreature(int index, float sceneTime, bool now) {
    kiln::VTAScene* scene = creatures[index].get();
    // A period longer than the model's duration makes a pause between appearances: a 6 s model in
    // a 15 s loop is absent for 9 s.
    if (!scene || !scene->getModel() || sceneTime >= scene->getModel()->getDuration()) return;
    if (now)
        scene->drawNow(frameMatrix, sceneTime, sceneTime, false, 0xFFFFFFFF);
    else
        scene->enqueue(frameMatrix, sceneTime, sceneTime, false, 0xFFFFFFFF);
}

void PauseScreen::DrawFlames() {
    // Asks hasValue first, so a missing picture just means no flames.
    kiln::Picture* flame =
        kiln::ResourceManager::getInstance().hasValue("flame_picture") ? pictureResource("flame_picture") : nullptr;
    if (!flame) return;
    flame->additive = 1;
    const float w = flame->getWidth();
    struct Placement {
        float preX, preY, right;
    };
    const Placement placements[3] = {
        {w / 2, -(sy(540) + sy(200)), sx(1420)},
        {w / 2 - sx(100), sy(150) - sy(540), sx(1420) + sx(200)},
        {w / 2 - sx(200), sy(300) - sy(540), sx(1420) + 2 * sx(200)},
    };
    for (int layer = 0; layer < 3; ++layer) {
        const FlameLook look = flameLook(layer, clock);
        const Placement& p = placements[layer];
        // The offset is applied before the scale, so a flame grows about the point (-w/2,
        // sy(1080)) at the window's bottom. In a window 1080 high, layer 0 has its y origin at
        // -740 + 1080 = 340 at scale 1.
        const kiln::Matrix4 left = product(product(kiln::Matrix4::translation(p.preX, p.preY, 0), scaling(look.scale)),
                                           kiln::Matrix4::translation(-w / 2, sy(1080), 0));
        // Alpha goes into the top byte over white: 53 gives 0x35FFFFFF.
        flame->setColor(static_cast<uint32_t>(look.alpha) << 24 | 0xFFFFFF);
        flame->draw(left);
        // The shift stands before the scale and is scaled with it: 1420 at scale 1.125 moves the
        // copy 1597.5.
        flame->draw(product(kiln::Matrix4::translation(p.right, 0, 0), left));
    }
}

void PauseScreen::Draw() {
    kiln::Renderer* renderer = currentRenderer();
    if (!renderer) return;
    const int width = static_cast<int>(guiWindowWidth()), height = static_cast<int>(guiWindowHeight());
    auto* technique = dynamic_cast<kiln::RenderTechniqueResource*>(
        kiln::ResourceManager::getInstance().getResource("base_shader_technique"));
    if (technique && technique->technique()) renderer->setTechnique(technique->technique());

    const std::unique_ptr<kiln::Camera> camera =
        makeAmbienceCamera(static_cast<float>(width), static_cast<float>(height));
    const kiln::Matrix4 identity = kiln::Matrix4::identity();

    renderer->setOrthoScaled(width, height, -100.0f, 100.0f, 1.0f);
    if (background) background->Draw();
    // Queued items are drawn at the flush, so each pass must flush before the next projection or
    // camera is set.
    kiln::flushDrawQueue(0, 0, -1);

    applyCameraOnce(*renderer, *camera);
    // The first two creatures are drawn at once, which puts them over the background but under the
    // title and the menu.
    DrawCreature(0, std::fmod(clock + kCreatureLoops[0].offset, kCreatureLoops[0].period), true);
    DrawCreature(1, std::fmod(clock + kCreatureLoops[1].offset, kCreatureLoops[1].period), true);

    renderer->setOrthoScaled(width, height, -100.0f, 100.0f, 1.0f);
    if (title) title->Draw();
    kiln::flushDrawQueue(0, 0, -1);

    renderer->setOrthoScaled(width, height, -100.0f, 100.0f, 1.0f);
    // Drops the depth left by the passes so far, so that it cannot hide the flames, frames and
    // buttons.
    renderer->clearDepth();
    renderer->SetMatrix(kiln::kTransformWorld, &identity);
    DrawFlames();

    for (const std::unique_ptr<CGuiImage>& frame : frames)
        if (frame) frame->Draw();
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->Draw();
    kiln::flushDrawQueue(0, 0, -1);
    renderer->clearDepth();

    const bool anyScene =
        frameScene || std::any_of(creatures.begin() + 2, creatures.end(),
                                  [](const std::unique_ptr<kiln::VTAScene>& s) { return s != nullptr; });
    if (anyScene) {
        applyCameraOnce(*renderer, *camera);
        kiln::Matrix4 view;
        renderer->getTransform(kiln::kTransformView, &view);
        Magic_SetViewMatrix(view.m);
        if (frameScene) frameScene->enqueue(frameMatrix, clock, clock, false, 0xFFFFFFFF);
        for (int i = 2; i < kCreatureCount; ++i)
            DrawCreature(i, std::fmod(clock + kCreatureLoops[i].offset, kCreatureLoops[i].period), false);
        kiln::flushDrawQueue(0, 1024, 0);
        renderer->clearDepth();
    }

    renderer->setOrthoScaled(width, height, -10000.0f, 10000.0f, 1.0f);
    if (emitter) {
        emitter->setScale(1.0f);
        emitter->setPosition(sx(960), sy(1080), 0);
        emitter->setDirection(kiln::makeEmitterDirection(3));
        // Seconds become milliseconds here: a frame of 0.016 s advances the emitter by 16.
        emitter->update(static_cast<double>(lastFrameTime) * 1000.0);
    }
    renderer->clearDepth();
    // Tooltips wait until the frame scene and creatures are drawn, so that these do not cover
    // them.
    for (const std::unique_ptr<CGuiButton>& button : buttons)
        if (button) button->DrawTooltip();
    kiln::flushDrawQueue(0, 0, -1);

    if (kiln::MP_Manager* particles = kiln::MP_Manager::current()) {
        kiln::Matrix4 view;
        renderer->getTransform(kiln::kTransformView, &view);
        // The particle library may still hold the camera's view from the scene pass, so it is
        // given the current one before the motes are rendered.
        Magic_SetViewMatrix(view.m);
        renderer->SetMatrix(kiln::kTransformWorld, &identity);
        particles->renderEmitters(kEmitterLayer);
        kiln::updateEmitterLayer(kEmitterLayer, lastFrameTime);
    }
}
