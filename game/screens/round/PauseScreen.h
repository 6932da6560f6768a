#pragma once
// The pause menu over a round: resume, restart, help, options, the level map
// of the round's game kind and the main menu (the last two ask
// "main_menu_confirmation" first). It covers the window (the round below is
// neither drawn nor given input) over a relief background, with a title,
// flames rising at both sides, a decorative frame with insects and leaves
// when their scenes are shipped, and motes rising from the bottom edge.
//
// A confirmed leave is not switched to while the confirmation is still being
// destroyed: the answer only marks the screen to go to, and the pause screen
// switches on its next update or input (behind a loading screen of mode 2
// when the machine asks for one). Restart replays the level directly.
//
// The screens it leads to that live in libraries above the round's are
// reached through the screen routes (game/ui/ScreenRoutes.h, and
// RoundNavigation.h for the maps); a missing one leaves the pause as it is,
// with a log line.
//
// Sizes: s(n) = floor(W x n / 1920), h(n) = floor(H x n / 1080) for the
// window's W x H pixels. Main thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "game/ui/BaseScreen.h"
#include "kiln/src/render/Matrix4.h"

class CGuiButton;
class CGuiImage;
class CGuiLabel;

namespace kiln {
class MP_Emitter;
class Picture;
class VTAScene;
}  // namespace kiln

// matrix := matrix x Scale(s, s, s) (row vectors: the scale applies after
// the matrix's own transform).
void applyUniformScale(kiln::Matrix4& matrix, float s);

// The base matrix of the menus' frame scene in this window: the identity,
// scaled by 0.9375 on 5:4 windows and by 0.9 on 16:10 windows.
kiln::Matrix4 menuFrameMatrix();

// The alpha (0 ... 255) and the scale of flame layer `layer` (0 ... 2) at
// `clock` seconds: the layers flicker out of step and breathe slowly.
struct FlameLook {
    int alpha = 0;
    float scale = 1.0f;
};
FlameLook flameLook(int layer, float clock);

class PauseScreen : public BaseScreen, public IEventCallback, public IScreenCallback {
public:
    // The buttons, in the order of their frames.
    enum Button : int { kResume, kRestart, kHelp, kOptions, kLevelMap, kMainMenu, kButtonCount };
    // The confirmation's request ids.
    static constexpr int kAskMainMenu = 1;
    static constexpr int kAskLevelMap = 2;
    // The creature scenes, in their drawing order's names.
    static constexpr int kCreatureCount = 9;

    PauseScreen();
    ~PauseScreen() override;

    void Load() override;
    void Unload() override;
    // Starts the emitter (the base active flag is not touched).
    void Show() override;
    void Hide() override {}
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override;

    std::unique_ptr<BaseScreen> pendingScreen;  // until switched to
    std::unique_ptr<CGuiLabel> title;
    std::unique_ptr<CGuiImage> background;
    std::array<std::unique_ptr<CGuiImage>, kButtonCount> frames;
    std::array<std::unique_ptr<CGuiButton>, kButtonCount> buttons;
    float clock = 0.0f;
    std::unique_ptr<kiln::VTAScene> frameScene;
    std::unique_ptr<kiln::VTAScene> hoverScene;
    kiln::Matrix4 frameMatrix = kiln::Matrix4::identity();
    kiln::MP_Emitter* emitter = nullptr;  // null when the particle presets have none
    float lastFrameTime = 0.0f;
    std::array<std::unique_ptr<kiln::VTAScene>, kCreatureCount> creatures;

private:
    void SwitchToPendingScreen();
    void DrawFlames();
    void DrawCreature(int index, float sceneTime, bool now);
};
