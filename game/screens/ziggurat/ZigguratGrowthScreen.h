#pragma once
// The full-window cinematic of a temple change: the temple scene plays the
// growth state `kind` (5 the temple rises a level, 6 a new wall ring, 7 a new
// skin, 8 a new crystal ring) between two black letterbox bars, under a
// pulsing skip hint. It comes out of black over 0.3 s and, once the scene's
// timers have run out or the player presses a button or a key, goes back to
// black over 0.3 s and pops itself. Pushed owned, at once.
//
// Main thread only.

#include <cstdint>
#include <memory>

#include "game/ui/BaseScreen.h"
#include "kiln/src/graphics/SegmentTimeline.h"

namespace kiln {
class ColorRect;
}  // namespace kiln

class CGuiLabel;

class ZigguratGrowthScreen : public BaseScreen, public IEventCallback {
public:
    explicit ZigguratGrowthScreen(int32_t kind);
    ~ZigguratGrowthScreen() override;

    // Bars, hint and a fresh temple scene in the growth state.
    void Load() override;
    // Stops the rise's rumble; the temple scene stays for the screens below.
    void Unload() override;
    void Update(float dt) override;
    void Draw() override;
    // A button or key press while running skips to the closing fade.
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* /*sender*/, int /*kind*/, int /*id*/) override {}

    // The alpha of the black cover: falling out of black while running,
    // rising to black after.
    float GetFade() const;

    kiln::ColorRect* fadeRect = nullptr;   // one reference held
    kiln::ColorRect* topBar = nullptr;     // one reference held
    kiln::ColorRect* bottomBar = nullptr;  // one reference held
    std::unique_ptr<CGuiLabel> skipLabel;
    float lastFrameTime = 0.0f;
    float clock = 0.0f;
    bool running = false;
    kiln::CSegmentTimeline fadeTimeline;
    int32_t kind = 0;

private:
    // The scene's timers of the state have all run out.
    bool animationOver() const;
    void stopRunning();
    void drawBarsAndHint();
};
